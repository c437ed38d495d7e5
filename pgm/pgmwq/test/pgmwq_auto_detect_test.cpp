// Auto-detect: the scanned chain of a simulated board, or the fixed device
// list of the regression setting, as the window's rows; OpenOCD scanning the
// same board is the peer; the scan codes' messages and the listing file.
#include "pgmwq_chain_scan_fixture.h"

#include "simbitbang_openocd.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace pgmwq_tree_test;

class PgmwqAutoDetect : public PgmwqChainScan
{
protected:
    void SetUp() override
    {
        PgmwqChainScan::SetUp();
        PGM_SAMPLE_DATABASE::install();
    }
    std::vector<std::string> row_names() const
    {
        std::vector<std::string> names;
        for (PGM_CHAIN_ELEMENT* element : m_model->get_device_chain())
            names.push_back(text(m_model->get_index_from_element(element), 1).toStdString());
        return names;
    }
    std::vector<std::string> row_devices() const
    {
        std::vector<std::string> names;
        for (const PGM_CHAIN_ELEMENT* element : m_model->get_device_chain())
            names.push_back(element->get_device()->get_name());
        return names;
    }
    // Auto Detect on the fixed list: the count, then per device its id,
    // mask, IR length, features and name.
    void detect_from_text(const std::string& text)
    {
        cfg_set_value("PGMWQ_REGTEST_REQUEST_HARDWARE_INFO", text);
        m_frame->standalone_auto_detect(true, nullptr, false);
    }
};

// The peer: OpenOCD finds the IDCODEs and IR lengths the rows were made
// from, in the same order (it lists the TAP nearest TDO first).
TEST_F(PgmwqAutoDetect, RowsFollowTheScanAsOpenOcdSeesIt)
{
    select_cable();
    QPushButton* button = m_frame->findChild<QPushButton*>(QStringLiteral("Auto Detect"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    MSG_CAPTURE capture;
    button->click();
    EXPECT_TRUE(capture.of_kind(MSG_KIND_OUTPUT).empty());
    // The two devices the index lacks become user-defined devices, their
    // ids unpadded.
    const std::vector<std::string> expected = {"ZT1A", "UNKNOWN_1A2B3EFD", "UNKNOWN_C0D4EFD"};
    EXPECT_EQ(row_names(), expected);
    EXPECT_EQ(row_devices(), expected);
    EXPECT_EQ(m_frame->get_manager()->m_device_chain, m_model->get_device_chain());
    std::vector<std::pair<unsigned, unsigned>> rows;
    for (const PGM_CHAIN_ELEMENT* element : m_model->get_device_chain())
    {
        const PGM_JTAG_INFO* info = element->get_device()->get_jtag_info();
        ASSERT_NE(info, nullptr);
        rows.insert(rows.begin(), {info->idcode(0), info->get_ir_length()});
    }

    if (std::system("command -v openocd >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "openocd is not installed";
    vji_test_reset();  // the board's lock goes to the server
    SIMBITBANG_OPENOCD peer;
    peer.start("sample");
    ASSERT_TRUE(peer.started());
    const std::string printed = peer.run({"scan_chain"});
    const std::regex tap("auto[0-9]+\\.tap\\s+Y\\s+0x([0-9a-f]{8})\\s+0x[0-9a-f]{8}\\s+([0-9]+) ");
    std::vector<std::pair<unsigned, unsigned>> found;
    for (auto it = std::sregex_iterator(printed.begin(), printed.end(), tap); it != std::sregex_iterator(); ++it)
        found.emplace_back(unsigned(std::stoul((*it)[1], nullptr, 16)), unsigned(std::stoul((*it)[2])));
    EXPECT_EQ(found, rows) << printed;
}

TEST_F(PgmwqAutoDetect, RowNamesForWhatTheIndexKnowsOrLacks)
{
    const struct
    {
        const char* devices;
        std::vector<std::string> rows;
        std::vector<std::string> devices_found;
    } cases[] = {
        // An unknown IR length marks the row.
        {"2, 0x020B1EFD, 0xFFFFFFFF, 0, 0, ZT1A, 0x00AB12CD, 0xFFFFFFFF, 5, 0, ZQNONE",
         {"ZT1A!", "UNKNOWN_AB12CD"},
         {"ZT1A", "UNKNOWN_AB12CD"}},
        {"1, 0, 0, 4, 0, ZQNONE", {"UNKNOWN_NO_JTAG_ID"}, {"UNKNOWN_NO_JTAG_ID"}},
        // Quiet: a shared id takes the first device; a shared id under a
        // single name takes that name.
        {"2, 0, 0, 4, 0, ZWT4/ZWT8, 0x0AB010DD, 0xFFFFFFFF, 4, 0, ZWM2", {"ZWT4", "ZWM2"}, {"ZWT4", "ZWM2"}},
        // Sollen devices go by silicon id, which no cable reads: the first
        // device under the scanned name.
        {"1, 0, 0, 4, 0, ZWA/ZWB", {"ZWA/ZWB"}, {"ZWA"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.devices);
        MSG_CAPTURE capture;
        detect_from_text(c.devices);
        EXPECT_TRUE(capture.of_kind(MSG_KIND_INTERNAL_ERROR).empty());
        EXPECT_EQ(row_names(), c.rows);
        EXPECT_EQ(row_devices(), c.devices_found);
    }
    // A user-defined device keeps the scanned IR length and id.
    const PGM_DEVICE* unknown = PGM_DEVICE_INDEX::lookup_device("UNKNOWN_AB12CD");
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->get_jtag_info()->idcode(0), 0x00AB12CDu);
    EXPECT_EQ(unknown->get_jtag_info()->get_ir_length(), 5u);
}

// A flash CPLD whose JTAG id ZB2C80, ZB2C80Z and ZBV80 share, which the
// server names ZBV80: Auto Detect names the device its silicon id tells,
// among the devices of the id (the dialog, made to be shown, offers the
// Marrele sizes instead of them).
TEST_F(PgmwqAutoDetect, SiliconIdNamesACpldOfASharedId)
{
    const struct
    {
        const char* silicon_id;
        const char* device;
    } cases[] = {
        {R"("ZENTRL07\u0000\u0000")", "ZB2C80Z"},
        {R"("ZENTRL10\u00001")", "ZBV80"},
        {R"("ZENTRL04\u0000\u0000")", "ZB2C80"},
    };
    int board = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.silicon_id);
        // An empty window: a chain of the same ids would keep the rows.
        clear_chain();
        const std::string name = "pgmwq_shared_id_" + std::to_string(board++);
        use_boards(write_board(name + ".json", R"({"name": ")" + name + R"(",
            "cable": {"name": "ByteLancer II", "port": "USB-7", "id": 41},
            "devices": [{"name": "ZBV80", "model": "brelk_cpld", "boundary_length": 40, "ufm_start": 2048,
                         "ufm_bits": 8192, "address_bits": 12, "silicon_id": )" + c.silicon_id + "}]}"));
        select_cable();
        QPushButton* button = m_frame->findChild<QPushButton*>(QStringLiteral("Auto Detect"));
        ASSERT_NE(button, nullptr);
        MSG_CAPTURE capture;
        button->click();
        EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{});
        EXPECT_EQ(row_names(), std::vector<std::string>{c.device});
        EXPECT_EQ(row_devices(), std::vector<std::string>{c.device});
        EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty());
    }
}

TEST_F(PgmwqAutoDetect, FailedScanIsToldAndTheRowsStay)
{
    select_cable();
    ASSERT_TRUE(m_tree->add_item(device("ZT1A"), 0, nullptr, nullptr));
    const struct
    {
        const char* fault;
        const char* told;
    } cases[] = {
        {"port_in_use", "Unable to scan device chain. Port is in use."},
        {"disconnected", "Unable to scan device chain. Hardware is not connected."},
        {"disabled", "Unable to scan device chain. On-board programming hardware is disabled."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fault);
        set_fault(c.fault);
        MSG_CAPTURE capture;
        m_frame->standalone_auto_detect(true, nullptr, false);
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>{c.told});
        EXPECT_EQ(row_names(), std::vector<std::string>{"ZT1A"});
        // Quiet: nothing is told.
        capture.clear();
        m_frame->standalone_auto_detect(true, nullptr, true);
        EXPECT_TRUE(capture.of_kind(MSG_KIND_OUTPUT).empty());
    }
    // Neither a cable nor a fixed list.
    m_frame->get_manager()->set_vji_hardware(0);
    MSG_CAPTURE capture;
    m_frame->standalone_auto_detect(true, nullptr, true);
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>{"Specify programming hardware setup"});
    EXPECT_EQ(row_names(), std::vector<std::string>{"ZT1A"});
}

TEST_F(PgmwqAutoDetect, ListingModeWritesTheChainAndAddsNoRow)
{
    ASSERT_TRUE(m_tree->add_item(device("ZT1A"), 0, nullptr, nullptr));
    const QString old_folder = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_folder.path()));
    auto* devices = new VJI_DEVICE[1]{};
    devices[0] = {0x020B1EFD, 0xFFFFFFFF, 10, 0, new char[5]{'Z', 'T', '1', 'A', '\0'}};
    const bool ok = m_frame->add_device_list(1, devices, true, nullptr, true, false);
    PGMWQ_FRAME_WND::release_device_list(devices, 1);
    QDir::setCurrent(old_folder);
    EXPECT_TRUE(ok);
    std::ifstream file(m_folder.path().toStdString() + "/pgmwq_jtagserver_devices_name_regtest.txt");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "Chain: 1 device(s)\n\t0 - ZT1A\n\t\t\tPass\n\n");
    EXPECT_EQ(m_model->rowCount(), 0);
}

}  // namespace

namespace {

using namespace pgmwq_tree_test;

// The flashes a loader design in the FPGA finds become its row's children.
TEST_F(PgmwqAutoDetect, LoaderDesignsGiveTheirFlashesAsChildren)
{
    const std::string data = PGMWQ_TEST_BOARDS;
    const struct
    {
        std::string board;
        bool old_node_ids;
        std::vector<std::string> children;
    } cases[] = {
        {"pfl", false, {"CFI_512Mb", "CFI_512Mb"}},
        {"qpfl", false, {"QSPI_128Mb"}},
        {"npfl", false, {"NAND_512Mb"}},
        // The serial flash loader's flash is named "KELSO16" by the engine,
        // which the device index has no record of: no child.
        {"sfl_loaded", false, {}},
        // The old quad-SPI node id counts only with the setting.
        {data + "/qpfl_old.json", false, {}},
        {data + "/qpfl_old.json", true, {"QSPI_128Mb"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.board + (c.old_node_ids ? " with old node ids" : ""));
        cfg_set_value("pgm_enable_old_pfl_node_id", c.old_node_ids ? "on" : "off");
        use_boards(c.board);
        select_cable();
        m_frame->get_manager()->set_sld_hardware(m_frame->get_manager()->get_vji_hardware()->persistent_id);
        m_frame->standalone_auto_detect(true, nullptr, false);
        ASSERT_GE(m_model->rowCount(), 1);
        const QModelIndex fpga = row(0);
        std::vector<std::string> children;
        for (int i = 0; i < m_model->rowCount(fpga); ++i)
            children.push_back(text(m_model->index(i, 1, fpga), 1).trimmed().toStdString());
        EXPECT_EQ(children, c.children);
        // A serial-flash child is claimed only where its row stands.
        EXPECT_FALSE(m_model->get_element(fpga)->has_sfl_child);
    }
    cfg_set_value("pgm_enable_old_pfl_node_id", "");
}

}  // namespace

namespace {

using namespace pgmwq_tree_test;

// Auto Detect over rows the user set up, on the fixed device list of the
// regression setting: the rows come back with their files and ticks when
// the scan finds the same chain or the user keeps them. Both versions, the
// scratch file's (false) and the in-memory one (true), which needs a cable.
class PgmwqAutoDetectOverChain : public PgmwqAutoDetect, public testing::WithParamInterface<bool>
{
protected:
    // The scratch chain descriptions stay in the test's folder.
    void SetUp() override
    {
        PgmwqAutoDetect::SetUp();
        if (in_memory())
            select_cable();
        const char* old = std::getenv("TMPDIR");
        m_old_tmpdir = old ? old : "";
        setenv("TMPDIR", m_folder.path().toLocal8Bit().constData(), 1);
    }
    void TearDown() override
    {
        if (m_old_tmpdir.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", m_old_tmpdir.c_str(), 1);
        PgmwqAutoDetect::TearDown();
    }
    // A .sof with Program ticked on ZT1A, then the other devices without file.
    void set_up_rows(const std::vector<std::string>& others)
    {
        PGM_CHAIN_ELEMENT* fpga = file_element("ZT1A", "design.sof");
        fpga->set_operation_mask(PGM_OP_PROGRAM);
        add({fpga});
        add_devices(others);
    }
    std::vector<std::string> files_and_masks() const
    {
        std::vector<std::string> rows;
        for (const PGM_CHAIN_ELEMENT* element : m_model->get_device_chain())
            rows.push_back(element->get_device()->get_name() + " " +
                           QFileInfo(QString::fromStdString(element->get_filename())).fileName().toStdString() +
                           " " + std::to_string(element->get_operation_mask()));
        return rows;
    }
    bool in_memory() const { return GetParam(); }
    void auto_detect(const std::string& scanned)
    {
        cfg_set_value("PGMWQ_REGTEST_REQUEST_HARDWARE_INFO", scanned);
        if (in_memory())
            m_frame->on_auto_detect_action_old();
        else
            m_frame->on_auto_detect_action();
    }
    bool scratch_file_written() const { return !QDir(m_folder.path()).entryList({"*.cdf"}).isEmpty(); }
    std::string m_old_tmpdir;
};

const char* const k_zt1a = "0x020B1EFD, 0xFFFFFFFF, 10, 0, ZT1A";
const char* const k_zwm2 = "0x0AB020DD, 0xFFFFFFFF, 10, 0, ZWM2";

TEST_P(PgmwqAutoDetectOverChain, TheSameChainKeepsTheRowsAndAnotherAsks)
{
    const std::string same = std::string("2, ") + k_zt1a + ", " + k_zwm2;
    const std::string three = std::string("3, ") + k_zt1a + ", " + k_zwm2 + ", " + k_zwm2;
    const std::string other_id = std::string("2, ") + k_zt1a + ", 0x00AB12CD, 0xFFFFFFFF, 5, 0, ZQNONE";
    const std::vector<std::string> kept = {"ZT1A design.sof 1", "ZWM2  0"};
    const struct
    {
        const char* name;
        std::string scanned;
        std::vector<int> answers;  // of OVERWRITE_DEVICE_CHAIN_TREE
        std::vector<std::string> rows;
    } cases[] = {
        {"the same two devices", same, {}, kept},
        {"three devices, kept", three, {MSG_ANSWER_NO}, kept},
        {"three devices, overwritten", three, {MSG_ANSWER_YES}, {"ZT1A  0", "ZWM2  0", "ZWM2  0"}},
        {"another id, kept", other_id, {MSG_ANSWER_NO}, kept},
        {"another id, overwritten", other_id, {MSG_ANSWER_YES}, {"ZT1A  0", "UNKNOWN_AB12CD  0"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        clear_chain();
        set_up_rows({"ZWM2"});
        MSG_CAPTURE capture;
        for (int answer : c.answers)
            capture.push_answer(answer);
        auto_detect(c.scanned);
        EXPECT_EQ(scratch_file_written(), !in_memory());
        EXPECT_EQ(capture.of_kind(MSG_KIND_YES_NO).size(), c.answers.size());
        EXPECT_EQ(capture.contains(MSG_KIND_YES_NO, 212049), !c.answers.empty());
        EXPECT_TRUE(capture.of_kind(MSG_KIND_OUTPUT).empty());
        EXPECT_EQ(files_and_masks(), c.rows);
        EXPECT_EQ(m_frame->get_manager()->m_device_chain, m_model->get_device_chain());
    }
}

// The sample board through the cable: the devices the index lacks are kept
// in the scratch file too, so the user's file and tick come back.
TEST_P(PgmwqAutoDetectOverChain, TheBoardsChainWithUnknownDevicesKeepsTheRows)
{
    if (in_memory())
        GTEST_SKIP() << "the button runs the scratch-file version";
    select_cable();
    QPushButton* button = m_frame->findChild<QPushButton*>(QStringLiteral("Auto Detect"));
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_EQ(row_devices(), (std::vector<std::string>{"ZT1A", "UNKNOWN_1A2B3EFD", "UNKNOWN_C0D4EFD"}));
    clear_chain();
    set_up_rows({"UNKNOWN_1A2B3EFD", "UNKNOWN_C0D4EFD"});
    MSG_CAPTURE capture;
    button->click();
    EXPECT_TRUE(capture.of_kind(MSG_KIND_YES_NO).empty());
    EXPECT_TRUE(capture.of_kind(MSG_KIND_OUTPUT).empty());
    EXPECT_EQ(files_and_masks(),
              (std::vector<std::string>{"ZT1A design.sof 1", "UNKNOWN_1A2B3EFD  0", "UNKNOWN_C0D4EFD  0"}));
}

// The flashes a loader design showed are part of the chain: a scan that
// finds none behind the same FPGA asks, and no brings the flashes back.
TEST_P(PgmwqAutoDetectOverChain, FlashesGoneFromTheDesignAsk)
{
    add({loader(2)});
    MSG_CAPTURE capture;
    capture.push_answer(MSG_ANSWER_NO);
    auto_detect(std::string("1, ") + k_zt1a);
    EXPECT_TRUE(capture.contains(MSG_KIND_YES_NO, 212049));
    ASSERT_EQ(m_model->get_device_chain().size(), 1u);
    EXPECT_EQ(m_model->rowCount(row(0)), 2);
}

// A device record's id mask: a scan that differs only outside it is the
// same device. With the setting that turns comparing off the scan always
// stands.
TEST_P(PgmwqAutoDetectOverChain, MaskedIdsMatchAndTheOriginalFlowNeverCompares)
{
    // A chain that does not match would ask whether to overwrite.
    add_devices({"ZWM1"});
    MSG_CAPTURE capture;
    auto_detect("1, 0x1AB010DD, 0xFFFFFFFF, 10, 0, ZWM1");
    EXPECT_TRUE(capture.of_kind(MSG_KIND_YES_NO).empty());
    EXPECT_EQ(files_and_masks(), std::vector<std::string>{"ZWM1  0"});
    auto_detect("1, 0x1AB020DD, 0xFFFFFFFF, 10, 0, ZWM1");
    EXPECT_TRUE(capture.contains(MSG_KIND_YES_NO, 212049));
    capture.clear();

    cfg_set_value("PGM_ORI_AUTO_DETECT", "on");
    clear_chain();
    set_up_rows({"ZWM2"});
    auto_detect(std::string("2, ") + k_zt1a + ", " + k_zwm2);
    cfg_set_value("PGM_ORI_AUTO_DETECT", "");
    EXPECT_TRUE(capture.of_kind(MSG_KIND_YES_NO).empty());
    EXPECT_EQ(files_and_masks(), (std::vector<std::string>{"ZT1A  0", "ZWM2  0"}));
}

// Examined data lives only in memory: each such row asks, one yes lets the
// scan replace the rows, all noes leave them as they were.
TEST_P(PgmwqAutoDetectOverChain, UnsavedExaminedRowsAskEach)
{
    const struct
    {
        std::vector<int> answers;
        bool replaced;
    } cases[] = {
        {{MSG_ANSWER_NO, MSG_ANSWER_NO}, false},
        {{MSG_ANSWER_NO, MSG_ANSWER_YES}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.replaced ? "replaced" : "kept");
        clear_chain();
        add_devices({"ZWM2", "ZWM2"});
        for (PGM_CHAIN_ELEMENT* element : m_model->get_device_chain())
            element->set_filename("untitled1.pof*");
        MSG_CAPTURE capture;
        for (int answer : c.answers)
            capture.push_answer(answer);
        auto_detect(std::string("1, ") + k_zt1a);
        EXPECT_EQ(capture.of_kind(MSG_KIND_YES_NO).size(), 2u);
        EXPECT_TRUE(capture.contains(MSG_KIND_YES_NO, 212051));
        const std::vector<std::string> replaced = {"ZT1A  0"};
        const std::vector<std::string> kept = {"ZWM2 untitled1.pof* 0", "ZWM2 untitled1.pof* 0"};
        EXPECT_EQ(files_and_masks(), c.replaced ? replaced : kept);
    }
}

// A scan of the same loader design gives back the FPGA's file and tick and
// the first flash's file and ticks (the old version from memory, through
// the normal file change, which reads the flash's data too).
TEST_P(PgmwqAutoDetectOverChain, LoaderFlashesKeepTheirFilesAndTicks)
{
    use_boards("pfl");
    select_cable();
    m_frame->get_manager()->set_sld_hardware(m_frame->get_manager()->get_vji_hardware()->persistent_id);
    m_frame->standalone_auto_detect(true, nullptr, false);
    ASSERT_EQ(m_model->rowCount(row(0)), 2);
    // The design gives the FPGA the data the flash's blocks go into.
    const std::string design = make_file("ZT1A", "design.sof");
    ASSERT_TRUE(m_tree->change_file_confirm(QString::fromStdString(design), row(0)));
    ASSERT_EQ(m_model->rowCount(row(0)), 2);
    const std::string flash_file = make_file("CFI_512Mb", "flash.pof", "--seed 9 --size 1024");
    ASSERT_TRUE(m_tree->change_file_confirm(QString::fromStdString(flash_file), row(0, 0)));
    PGM_CHAIN_ELEMENT* fpga = m_model->get_element(row(0));
    fpga->set_operation_mask(PGM_OP_PROGRAM);
    fpga->set_child_operation_mask(PGM_OP_PROGRAM | PGM_OP_VERIFY, 0);
    MSG_CAPTURE capture;
    if (in_memory())
        m_frame->on_auto_detect_action_old();
    else
        m_frame->on_auto_detect_action();
    EXPECT_TRUE(capture.of_kind(MSG_KIND_YES_NO).empty());
    ASSERT_EQ(m_model->rowCount(row(0)), 2);
    fpga = m_model->get_element(row(0));
    EXPECT_EQ(fpga->get_filename(), design);
    EXPECT_EQ(fpga->get_operation_mask(), PGM_OP_PROGRAM);
    std::string file;
    fpga->get_child_filename(0, file);
    EXPECT_EQ(file, flash_file);
    // The chain description names a flash's file but does not read it.
    if (in_memory())
    {
        EXPECT_EQ(flash_block(fpga, 0), file_block(flash_file));
    }
    EXPECT_EQ(fpga->get_child_operation_mask(0), unsigned(PGM_OP_PROGRAM | PGM_OP_VERIFY));
    EXPECT_EQ(ticked(row(0, 0)), unsigned(PGM_OP_PROGRAM | PGM_OP_VERIFY));
    EXPECT_EQ(m_frame->get_manager()->m_device_chain, m_model->get_device_chain());
}

// With the setting that brings the old version back, the menu's Auto
// Detect keeps the rows in memory while the button still writes the scratch
// file.
TEST_P(PgmwqAutoDetectOverChain, TheOldFlowSettingTurnsOnlyTheMenuItem)
{
    if (in_memory())
        GTEST_SKIP() << "one window of each kind is enough";
    cfg_set_value("PGM_REVERT_OLD_AUTO_DETECT_FLOW", "on");
    auto* window = qobject_cast<PGMWQ_FRAME_WND*>(zui_test_open(true, &VFC_CLSID_PGMW_CDF_DOC));
    cfg_set_value("PGM_REVERT_OLD_AUTO_DETECT_FLOW", "");
    ASSERT_NE(window, nullptr);
    VJI_HARDWARE cable{};
    ASSERT_EQ(vji_find_hardware("ByteLancer II", &cable, 0), VJI_NO_ERROR);
    ASSERT_TRUE(window->get_manager()->set_vji_hardware(cable.persistent_id));
    window->update();
    ASSERT_TRUE(window->get_device_tree()->add_item(device("ZT1A"), 0, nullptr, nullptr));
    pgmwq_manager_set_device_chain(window->get_manager(), window->get_device_tree_model()->get_device_chain());
    cfg_set_value("PGMWQ_REGTEST_REQUEST_HARDWARE_INFO", std::string("1, ") + k_zt1a);
    window->update_action(QModelIndex());
    QAction* action = nullptr;
    for (QAction* candidate : window->findChildren<QAction*>())
        if (candidate->text() == "Auto Detect")
            action = candidate;
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    EXPECT_FALSE(scratch_file_written());
    window->findChild<QPushButton*>(QStringLiteral("Auto Detect"))->click();
    EXPECT_TRUE(scratch_file_written());
    EXPECT_EQ(window->get_device_tree_model()->rowCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(BothVersions, PgmwqAutoDetectOverChain, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("InMemory") : std::string("ScratchFile");
                         });

}  // namespace


// The configuration-device model over real project trees: rows and parents,
// the address and input-file texts, adding devices with their reserved
// partitions, partition updates and removals with the notifications they
// make, and the Quenby option question over an image made by pgmfile.
#include "pfg_gui_test_support.h"

#include "pfg_file_assistant.h"
#include "pfg_model_config_device.h"
#include "pfg_tree_config_device.h"

#include "messaging.h"
#include "pgm_common_export.h"
#include "settings.h"
#include "vfcq_gui_test.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
// Every notification of the model, in order.
struct RECORDER
{
    explicit RECORDER(PFG_MODEL_CONFIG_DEVICE* model)
    {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex& p, int a, int) {
            seen.push_back("inserted " + std::to_string(p.isValid() ? p.row() : -1) + ":" + std::to_string(a));
        });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex& p, int a, int) {
            seen.push_back("removed " + std::to_string(p.isValid() ? p.row() : -1) + ":" + std::to_string(a));
        });
        QObject::connect(model, &QAbstractItemModel::dataChanged, [this](const QModelIndex& a, const QModelIndex& b) {
            seen.push_back("changed " + std::to_string(a.row()) + ":" + std::to_string(a.column()) + "-" +
                           std::to_string(b.column()));
        });
        QObject::connect(model, &PFG_MODEL_CONFIG_DEVICE::config_device_changed, [this] { seen.push_back("device"); });
        QObject::connect(model, &PFG_MODEL_CONFIG_DEVICE::partition_changed, [this] { seen.push_back("partition"); });
        QObject::connect(model, &QAbstractItemModel::modelReset, [this] { seen.push_back("reset"); });
    }
    std::vector<std::string> seen;
};

class PfgConfigDeviceModel : public PfgGuiTest
{
protected:
    void SetUp() override
    {
        PfgGuiTest::SetUp();
        m_model = std::make_unique<PFG_MODEL_CONFIG_DEVICE>(m_pfg, m_cache);
        m_tester = std::make_unique<QAbstractItemModelTester>(m_model.get(),
                                                              QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void set(PGM_COMMON_XML_PFG_CMD_OPT_ENUM group, const PFG_PARAM_LIST& list)
    {
        ASSERT_TRUE(PFG_FILE_ASSISTANT::set(m_pfg.get(), group, list));
    }
    void device(const std::string& id, const std::string& type = "ZS128")
    {
        set(PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, id}, {PFG_CMD_PARAM_FLASH_DEVICE_TYPE, type}});
    }
    void partition(const std::string& id, const std::string& start = "auto", const std::string& input = "",
                   bool has_page = false, unsigned page = 0)
    {
        m_model->add_partition(id, false, start, "auto", input, "Flash_Device_1", 0, 0, false, false, has_page, page);
    }
    void bitstream(const std::string& id, const std::vector<std::string>& files)
    {
        for (const std::string& file : files)
            set(PFG_CMD_OPT_BITSTREAM, {{PFG_CMD_PARAM_BITSTREAM_ID, id}, {PFG_CMD_PARAM_BITSTREAM_PATH, file}});
    }
    QString text(int row, int column, const QModelIndex& parent) const
    {
        return m_model->index(row, column, parent).data().toString();
    }
    QModelIndex top(int row) const { return m_model->index(row, 0); }

    std::shared_ptr<PGM_COMMON_XML_PFG_PFG> m_pfg = std::make_shared<PGM_COMMON_XML_PFG_PFG>();
    std::shared_ptr<PFG_FRAME_WND_CACHE> m_cache = std::make_shared<PFG_FRAME_WND_CACHE>();
    std::unique_ptr<PFG_MODEL_CONFIG_DEVICE> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

TEST_F(PfgConfigDeviceModel, AProjectWithoutFlashDevicesHasNoRows)
{
    EXPECT_EQ(m_model->rowCount(), 0);
    EXPECT_EQ(m_model->get_device(0), "");
    EXPECT_EQ(m_model->headerData(3, Qt::Horizontal).toString(), "Input File");
    EXPECT_FALSE(m_model->headerData(4, Qt::Horizontal).isValid());
}

// The texts glibc gives for strtoul in base 16 and "0x%08X" are the
// column's, "auto" alone is the marker.
TEST_F(PfgConfigDeviceModel, AddressTextsReadAsStrtoulAndPrintAsEightUpperCaseDigits)
{
    device("Flash_Device_1");
    const char* starts[] = {"auto", "  0x1f", "fffff", "123456789", "AUTO", "0"};
    for (const char* start : starts)
        partition(std::string("P_") + std::to_string(m_model->rowCount(top(0))), start);
    for (int row = 0; row < int(std::size(starts)); ++row)
    {
        std::string expected = "<auto>";
        if (std::string(starts[row]) != "auto")
        {
            char printed[16];
            std::snprintf(printed, sizeof printed, "0x%08X", unsigned(std::strtoul(starts[row], nullptr, 16)));
            expected = printed;
        }
        EXPECT_EQ(text(row, 1, top(0)).toStdString(), expected) << starts[row];
        EXPECT_EQ(text(row, 2, top(0)), "<auto>");
    }
    EXPECT_EQ(text(3, 1, top(0)), "0x23456789") << "the low 32 bits";
    EXPECT_EQ(text(4, 1, top(0)), "0x0000000A") << "AUTO is the digit A";
}

TEST_F(PfgConfigDeviceModel, TheInputColumnNamesTheFilesTheirPageOrTheUserFlashSource)
{
    make_sof("a.sof", "ZC10A");
    make_sof("b.sof", "ZC10A");
    m_cache->family = DEV_FAMILY_ENUM(45);
    m_cache->mode = PGMIO_AS_X4;
    device("Flash_Device_1");
    bitstream("B1", {at("a.sof"), at("b.sof")});
    set(PFG_CMD_OPT_RAW_FILE, {{PFG_CMD_PARAM_RAW_FILE_ID, "Raw_File_1"}, {PFG_CMD_PARAM_RAW_FILE_RAW_FILE, at("d.hex")}});
    partition("P1", "auto", "B1", true, 1);
    partition("P2", "auto", "Raw_File_1");
    partition("P3");
    partition("UFM", "auto", "B1");
    const QString page = text(0, 3, top(0));
    EXPECT_TRUE(page == "B1 (a.sof, b.sof at page 1)" || page == "B1 (a.sof, b.sof)") << page.toStdString();
    EXPECT_EQ(text(1, 3, top(0)), "d.hex");
    EXPECT_EQ(text(2, 3, top(0)), "None");
    const struct
    {
        const char* source;
        const char* file;
        const char* shown;
    } sources[] = {{"0", "", "CFM0"}, {"1", "", "CFM1"}, {"2", "/mem/user flash.hex", "user flash.hex"}, {"5", "", "CFM0"}};
    for (const auto& s : sources)
    {
        set(PFG_CMD_OPT_FLASH_DEVICE, {{PFG_CMD_PARAM_FLASH_DEVICE_ID, "Flash_Device_1"},
                                       {PFG_CMD_PARAM_FLASH_DEVICE_UFM_SOURCE, s.source},
                                       {PFG_CMD_PARAM_FLASH_DEVICE_UFM_SOURCE_FILE, s.file}});
        EXPECT_EQ(text(3, 3, top(0)), s.shown) << s.source;
    }
}

// The first free id; the outputs name it before its reserved partitions
// arrive, each with its own notification.
TEST_F(PfgConfigDeviceModel, AddDeviceTakesTheFirstFreeIdAndNamesItInTheOutputsFirst)
{
    device("Flash_Device_1");
    device("Flash_Device_3");
    set(PFG_CMD_OPT_OUTPUT_FILE, {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE,
                                   PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PGM_COMMON_XML_ENUM_JIC)},
                                  {PFG_CMD_PARAM_OUTPUT_FILE_NAME, "o"}, {PFG_CMD_PARAM_OUTPUT_FILE_DIRECTORY, "."}});
    m_cache->family = DEV_FAMILY_ENUM(45);
    m_cache->bitstream_mode = PGMIO_AS_X4;
    RECORDER recorder(m_model.get());
    EXPECT_EQ(m_model->add_device("ZS256", false), 2);
    EXPECT_EQ(m_model->get_device(2), "ZS256");
    EXPECT_EQ(m_model->index(2, 0).data().toString(), "ZS256");
    const PFG_FLASH_DEVICE_LIST devices = PFG_FILE_ASSISTANT::get_flash_device_elements(m_pfg.get());
    EXPECT_EQ(devices[2]->read_attribute_string("id"), "Flash_Device_2");
    const auto outputs = PFG_FILE_ASSISTANT::get_output_file_elements(m_pfg.get());
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(outputs[0]->flash_device_id.size(), 1u);
    ASSERT_GE(recorder.seen.size(), 2u);
    EXPECT_EQ(recorder.seen[0], "inserted -1:2");
    EXPECT_EQ(recorder.seen[1], "device");
    const size_t reserved = PFG_FILE_ASSISTANT::get_partition_elements(m_pfg.get(), "Flash_Device_2").size();
    EXPECT_EQ(recorder.seen.size(), 2 + 2 * reserved) << "an insertion and a notice per reserved partition";
    for (size_t i = 0; i < reserved; ++i)
    {
        EXPECT_EQ(recorder.seen[2 + 2 * i], "inserted 2:" + std::to_string(i));
        EXPECT_EQ(recorder.seen[3 + 2 * i], "partition");
    }
}

// A rename carries the assignment and its page; the whole row is announced.
TEST_F(PfgConfigDeviceModel, UpdatesCarryTheAssignmentToANewIdAndAnnounceTheWholeRow)
{
    make_sof("a.sof", "ZC10A");
    device("Flash_Device_1");
    bitstream("B1", {at("a.sof")});
    partition("P0");
    partition("P1", "0x1000", "B1", true, 3);
    RECORDER recorder(m_model.get());
    m_model->update_partition("P9", "0x2000", "auto", "B1", "P1", "Flash_Device_1", true, false, true, 3);
    EXPECT_EQ(PFG_FILE_ASSISTANT::get_assignment_element(m_pfg.get(), "P1"), nullptr) << "nothing under the old id";
    PGM_COMMON_XML_PFG_ASSIGNMENT* moved = PFG_FILE_ASSISTANT::get_assignment_element(m_pfg.get(), "P9");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->attribute.page, 3u);
    EXPECT_EQ(PFG_FILE_ASSISTANT::get_assignment_elements(m_pfg.get()).size(), 1u);
    EXPECT_EQ(text(1, 0, top(0)), "P9");
    EXPECT_EQ(text(1, 1, top(0)), "0x00001000") << "a fixed start keeps its address";
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"partition", "changed 1:0-3"}));

    recorder.seen.clear();
    m_model->update_partition("P9", "auto", "auto", "", "P9", "Flash_Device_1", false, false, false, 0);
    EXPECT_EQ(PFG_FILE_ASSISTANT::get_assignment_element(m_pfg.get(), "P9"), nullptr);
    EXPECT_EQ(text(1, 3, top(0)), "None");
}

// Removals announce each row before its notice; an id that names no
// partition of the device announces nothing.
TEST_F(PfgConfigDeviceModel, RemovalsAnnounceTheirRowsAndAnMbrIdRemovesNothing)
{
    device("Flash_Device_1");
    for (const char* id : {"P1", "P2", "P3"})
        partition(id);
    RECORDER recorder(m_model.get());
    m_model->remove_partition("MBR_1", "Flash_Device_1");
    m_model->remove_mbr_partition("P1", "MBR_1", "Flash_Device_1");
    EXPECT_EQ(recorder.seen, std::vector<std::string>{"partition"}) << "no row goes";
    EXPECT_EQ(m_model->rowCount(top(0)), 3);

    recorder.seen.clear();
    m_model->remove_device("Flash_Device_1");
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"removed 0:0", "partition", "removed 0:0", "partition",
                                                       "removed 0:0", "partition", "removed -1:0", "device"}));
    EXPECT_EQ(m_model->rowCount(), 0);

    recorder.seen.clear();
    m_model->refresh();
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"device", "partition", "reset"}));
}

// A Quenby partition given a design whose options differ from the device's
// asks first; No keeps the device's, Yes takes the design's.
TEST_F(PfgConfigDeviceModel, AQuenbyDesignWithOtherOptionsAsksBeforeTakingThem)
{
    make_sof("q.sof", "ZQ02SA");
    const ZENTREL_PROGRAM_RUN made = tool("pgmfile", {"embed-compile", "q.sof", "--icb", "2,0,0,1,0,0,0,1"});
    ASSERT_EQ(made.status, 0) << made.err;
    m_cache->family = DEV_FAMILY_ENUM(67);
    device("Flash_Device_1", "ZQ02SA");
    bitstream("B1", {at("q.sof")});
    partition("CFM0");
    const auto options = [this] {
        DSET_QNBY_DEV_OPTIONS_INFO current;
        EXPECT_TRUE(PFG_FILE_ASSISTANT::get_internal_configuration_options(m_pfg.get(), current, "Flash_Device_1"));
        return current;
    };
    const DSET_QNBY_DEV_OPTIONS_INFO before = options();
    for (const int answer : {MSG_ANSWER_NO, MSG_ANSWER_YES})
    {
        MSG_CAPTURE capture;
        capture.push_answer(answer);
        m_model->update_partition("CFM0", "auto", "auto", "B1", "CFM0", "Flash_Device_1", false, false, false, 0);
        EXPECT_EQ(capture.of_kind(MSG_KIND_YES_NO).size(), 1u) << answer;
        if (answer == MSG_ANSWER_NO)
            EXPECT_TRUE(options() == before);
        else
            EXPECT_FALSE(options() == before);
    }
    MSG_CAPTURE again;
    m_model->update_partition("CFM0", "auto", "auto", "B1", "CFM0", "Flash_Device_1", false, false, false, 0);
    EXPECT_TRUE(again.of_kind(MSG_KIND_YES_NO).empty()) << "equal options ask nothing";
}
// Writing a device's options leaves out what a closed settings gate hides:
// JTAG security, the SPI mode group and the test options (a code bound to
// the build) each reach the project only with their setting open.
TEST_F(PfgConfigDeviceModel, DeviceOptionsBehindAClosedSettingAreNotWritten)
{
    const PGM_COMMON_INI_STRUCT& test_row =
        PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_ENUM_LIST[PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_QUENBY_TEST_OPTIONS];
    const auto test_code = [&](bool with_build) {
        return PGM_COMMON_SECURITY::gen_timing_password(
                   test_row.key_name + "QUENBY_ENABLE_TEST_OPTIONS", 0,
                   test_row.check_value, 8, false, with_build, true) +
               "@ON";
    };
    struct GATED
    {
        bool jtag, spi, fallback, ssmclk, test;
        bool operator==(const GATED&) const = default;
    };
    const struct
    {
        const char* setting;
        std::string value;
        GATED written;
    } cases[] = {
        {"", "", {false, false, false, false, false}},
        {"QUENBY_ENABLE_JTAG_SECURITY_OPTION", "on", {true, false, false, false, false}},
        {"QUENBY_ENABLE_SPI_MODE_OPTIONS", "on", {false, true, true, true, false}},
        {"QUENBY_ENABLE_TEST_OPTIONS", test_code(true), {false, false, false, false, true}},
        {"QUENBY_ENABLE_TEST_OPTIONS", "on", {false, false, false, false, false}},
        {"QUENBY_ENABLE_TEST_OPTIONS", test_code(false), {false, false, false, false, false}},
    };
    const auto options = [this] {
        DSET_QNBY_DEV_OPTIONS_INFO current;
        EXPECT_TRUE(PFG_FILE_ASSISTANT::get_internal_configuration_options(m_pfg.get(), current, "Flash_Device_1"));
        return current;
    };
    for (const auto& c : cases)
    {
        CFG_TEST_OVERRIDE settings;
        if (*c.setting)
            settings.set(c.setting, c.value);
        m_pfg = std::make_shared<PGM_COMMON_XML_PFG_PFG>();
        m_model->set_pfg(m_pfg);
        device("Flash_Device_1", "ZQ02SA");
        const DSET_QNBY_DEV_OPTIONS_INFO before = options();
        DSET_QNBY_DEV_OPTIONS_INFO wanted = before;
        wanted.m_jtag_security = !before.m_jtag_security;
        wanted.m_spi_mode = !before.m_spi_mode;
        wanted.m_fallback_address_given = true;
        wanted.m_fallback_address = 0x1000;
        wanted.m_force_ssmclk_to_ismclk = !before.m_force_ssmclk_to_ismclk;
        wanted.m_test_enable = !before.m_test_enable;
        wanted.m_test_disable = !before.m_test_disable;
        wanted.m_isp_source = !before.m_isp_source;
        m_model->update_device("Flash_Device_1", wanted);
        const DSET_QNBY_DEV_OPTIONS_INFO after = options();
        const GATED written = {after.m_jtag_security != before.m_jtag_security, after.m_spi_mode != before.m_spi_mode,
                               after.m_fallback_address_given && after.m_fallback_address == 0x1000,
                               after.m_force_ssmclk_to_ismclk != before.m_force_ssmclk_to_ismclk,
                               after.m_test_enable != before.m_test_enable &&
                                   after.m_test_disable != before.m_test_disable};
        EXPECT_TRUE(written == c.written) << c.setting << "=" << c.value;
        EXPECT_EQ(after.m_isp_source, wanted.m_isp_source) << "an ungated option is written: " << c.setting;
    }
}

// The tree keeps every row open after a rebuild and opens a new device at
// once; its partitions carry no fixed size.
TEST_F(PfgConfigDeviceModel, TheTreeOpensEveryRowAndRelaysTheModelsSignals)
{
    PFG_TREE_CONFIG_DEVICE tree(m_pfg, m_cache);
    tree.refresh();
    m_cache->family = DEV_FAMILY_ENUM(45);
    m_cache->bitstream_mode = PGMIO_AS_X4;
    QSignalSpy devices(&tree, SIGNAL(config_device_changed()));
    QSignalSpy partitions(&tree, SIGNAL(partition_changed()));
    QSignalSpy current(&tree, SIGNAL(current_changed(const QModelIndex&, const QModelIndex&)));
    ASSERT_EQ(tree.add_device("ZS128", false), 0);
    EXPECT_TRUE(tree.isExpanded(tree.get_model()->index(0, 0)));
    EXPECT_EQ(devices.count(), 1);
    const int reserved = partitions.count();
    tree.add_partition("P1", false, "auto", "auto", "", "Flash_Device_1", false, false, false, 0);
    EXPECT_EQ(partitions.count(), reserved + 1);
    const PFG_PARTITION_LIST all = PFG_FILE_ASSISTANT::get_partition_elements(m_pfg.get(), "Flash_Device_1");
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back()->read_attribute_string("id"), "P1");
    EXPECT_EQ(all.back()->read_attribute_value("size"), 0u);
    tree.collapse(tree.get_model()->index(0, 0));
    tree.refresh();
    EXPECT_TRUE(tree.isExpanded(tree.get_model()->index(0, 0)));
    tree.setCurrentIndex(tree.get_model()->index(0, 0, tree.get_model()->index(0, 0)));
    EXPECT_EQ(current.count(), 1);
    EXPECT_EQ(tree.get_device(0), "ZS128");
    EXPECT_EQ(tree.get_device(1), "");
    tree.resize(700, 300);
    vfcq_test_screenshot(&tree);
}
} // namespace

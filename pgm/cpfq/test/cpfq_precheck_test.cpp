// The pre-generation check of the converter window: trees built row by row
// (the kinds of rows the window's commands make), the check run into a
// fresh conversion setup, and what the setup holds afterwards read back
// through its getters; the messages the user would see, from the capture;
// the keyboard focus after a refusal.
#include "cpfq_frame_wnd.h"

#include "cpfq.h"
#include "cpfq_test_support.h"
#include "pgmio_compile_info.h"
#include "zentrel_program_test.h"

#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <fstream>

namespace {

using FRAME = CPFQ_FRAME_WND;

// One row of a test tree: its level (0 top), kind and file (a name in the
// test's folder, made when it ends in .sof or .hex and `missing` is not
// set).
struct ROW
{
    // A row of level 1 or 2 hangs below the latest row one level up, so the list has to name a
    // parent before its children.
    int level;
    FRAME::TREE_TYPE type;
    std::string file = std::string();
    // Keeps build from writing the file, so that the check meets a path with nothing behind it.
    bool missing = false;
};

// Where a file is expected in the setup. The members stand in the order in which get_sof_path
// takes them: position in the chain, lane, page.
struct PLACE
{
    std::string file;
    unsigned sof, lane, page;
};

// Gives each test a window with one extra device, an output name and an empty conversion setup. A
// test builds a tree, runs check, and then reads the setup, the captured messages and the focus.
class CpfqPrecheck : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = zentrel_test_folder("cpfq_");
        // build gives its rows and its SOF files the device ZTPR19, so that device has to be in
        // the list before the window opens.
        cpfq_test_install_default_devices(0, {cpfq_test_fpga_row("ZTPR19", 3201, DEV_FAMILY_ENUM(19))});
        zui_test_reset();
        m_frame = cpfq_test_open();
        ASSERT_NE(m_frame, nullptr);
        // The type is chosen before the name is set, because leaving the name edit gives the name
        // the extension of the current type.
        cpfq_test_choose(m_frame->m_pft_combo, "Programmer Object File (.pof)");
        m_frame->m_filename_edit->setText(QString::fromStdString((m_folder / "out.pof").string()));
        // Called directly in place of a real loss of focus. Setting the text alone would leave
        // m_output_file at its old value.
        m_frame->on_kill_focus_filename();
    }
    void TearDown() override
    {
        // Read before the reset below, so the list still holds what the test left behind.
        EXPECT_EQ(zui_get_unanswered_dialogs(), QStringList{}) << "a dialog opened that no step answered";
        // Takes back the library result a test may have forced. The value is held outside the
        // fixture and would otherwise decide the checks of later tests too.
        fileconvert_gui_test_set_library_precheck_code(-1);
        zui_test_reset();
        cpfq_test_clear_devices();
        std::filesystem::remove_all(m_folder);
    }
    std::string path(const std::string& name) const { return (m_folder / name).string(); }
    // Replaces the tree with the rows; returns the records by row.
    std::vector<FRAME::TREE_ITEM*> build(const std::vector<ROW>& rows)
    {
        // The tree is emptied first, so a test can call build again. It should then use the newly
        // returned records and not those of the earlier call.
        m_frame->reset_file_tree();
        std::vector<FRAME::TREE_ITEM*> items;
        // The latest rows of level 0 and level 1. Plain model indexes are not updated by the
        // model, but rows are only appended here, so the stored row numbers still hold.
        QModelIndex parents[2];
        for (const ROW& row : rows)
        {
            // A SOF is written for the device the items name. Files ending in .pof are not written
            // here, so a test that needs one creates it after build.
            if (!row.missing && row.file.ends_with(".sof"))
                cpfq_test_write_sof(path(row.file), {"ZTPR19"});
            if (!row.missing && row.file.ends_with(".hex"))
                std::ofstream(path(row.file)) << ":00000001FF\n";
            // Made with new and handed to the window's tree. The fixture keeps no owner for it,
            // and the returned pointers are for looking and for changing fields before check runs.
            auto* item = new FRAME::TREE_ITEM(row.type, FIO_PATH(row.file.empty() ? "" : path(row.file)), "ZTPR19", 1,
                                              FRAME::HEX_ADDR_ABSOLUTE);
            items.push_back(item);
            if (row.level == 0)
            {
                const int at = m_frame->m_file_tree_model->rowCount();
                m_frame->add_parent_row(at, item, row.file, "");
                parents[0] = m_frame->m_file_tree_model->index(at, 0);
            }
            else
            {
                // The parent is found one level up: level 1 uses parents[0] and level 2 uses
                // parents[1]. A level above 2 has no place in the array.
                m_frame->add_child_row(parents[row.level - 1], item, row.file, "");
                const QStandardItem* parent = m_frame->m_file_tree_model->itemFromIndex(parents[row.level - 1]);
                // Only a level 1 row can take children of its own here. Its index is read from the
                // parent's last child, which relies on add_child_row appending.
                if (row.level == 1)
                    parents[1] = parent->child(parent->rowCount() - 1)->index();
            }
        }
        // In the order of the rows and regardless of level, so items[3] is the record of the
        // fourth row.
        return items;
    }
    // The check as a slot runs it: an internal error ends it (and fails).
    bool check()
    {
        // Stays false when an internal error ends the guarded run before precheck has returned.
        bool passed = false;
        msg_run_guarded([&] { passed = m_frame->precheck(m_setup.get()); });
        // Goes through the whole capture, so an internal error raised earlier, while the tree was
        // built, fails the test here as well.
        for (const MSG_CAPTURED& error : m_capture.of_kind(MSG_KIND_INTERNAL_ERROR))
            ADD_FAILURE() << "internal error: " << error.text;
        return passed;
    }
    void mode(const QString& name) { cpfq_test_choose(m_frame->m_mode_combo, name); }
    // Messages to the user only. Errors of the library arrive under another kind and are read
    // separately.
    std::vector<std::string> shown() const { return m_capture.texts(MSG_KIND_OUTPUT); }
    std::string not_found(const std::string& name) const { return "Cannot find file " + path(name); }
    // Asks the window and not the application, so the answer does not depend on the test window
    // being the active one on the desktop.
    QWidget* focus() const { return m_frame->window()->focusWidget(); }

    std::filesystem::path m_folder;
    CPFQ_FRAME_WND* m_frame = nullptr;
    // Each check writes into this setup. Tests that run the check several times put a new one here
    // first, so that nothing of an earlier round is read back.
    std::unique_ptr<PGMIO_CCF> m_setup =
        std::make_unique<PGMIO_CCF>(FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true);
    // Captures from before SetUp until the fixture goes away. Messages add up over several checks,
    // so a test that compares the exact list again has to clear it in between.
    MSG_CAPTURE m_capture;
};

// ------------------------------------------------------------ tree walk

struct PLACES_CASE
{
    // Becomes part of the test's name in GoogleTest, so it has to be unique in its list and made
    // of letters and digits.
    const char* name;
    QString mode;
    std::vector<ROW> rows;
    std::vector<PLACE> places;
};

// The parameter comes in through WithParamInterface, so the shared fixture stays free of it and
// also serves the plain tests.
class CpfqPrecheckPlaces : public CpfqPrecheck, public testing::WithParamInterface<PLACES_CASE>
{
};

TEST_P(CpfqPrecheckPlaces, EachFileSitsAtItsSofLaneAndPage)
{
    // The mode is set before the rows are built, so that a change of mode cannot alter the tree
    // under test.
    mode(GetParam().mode);
    build(GetParam().rows);
    // The result is not looked at: what counts here is where the walk has put the files, whether
    // or not the check passes in the end.
    check();
    for (const PLACE& place : GetParam().places)
    {
        // Fatal, because the next line reads the entry at this position: position 1 needs at least
        // two files in that lane and page.
        ASSERT_GT(m_setup->get_n_sof_files(place.lane, place.page), place.sof) << place.file;
        EXPECT_EQ(m_setup->get_sof_path(place.sof, place.lane, place.page), path(place.file));
    }
    EXPECT_TRUE(m_capture.of_kind(MSG_KIND_INTERNAL_ERROR).empty());
}

// Lanes are counted by the rows and not by the files. In the first case the empty second BIT row
// still uses up lane 1, so c.sof in the third row gets lane 2, and d.sof beside it is number 1 of
// the same lane. In the last case each data row is a page of its own, so c.sof starts again at
// position 0 on page 1.
INSTANTIATE_TEST_SUITE_P(
    Trees, CpfqPrecheckPlaces,
    testing::Values(
        PLACES_CASE{"FourBitPassiveSerialStartsAtLaneZero", "4-bit Passive Serial",
                    {{0, FRAME::SOF_DATA_TT}, {1, FRAME::BIT_TT}, {2, FRAME::SOF_FILE_TT, "a.sof"}, {1, FRAME::BIT_TT},
                     {1, FRAME::BIT_TT}, {2, FRAME::SOF_FILE_TT, "c.sof"}, {2, FRAME::SOF_FILE_TT, "d.sof"},
                     {1, FRAME::BIT_TT}},
                    {{"a.sof", 0, 0, 0}, {"c.sof", 0, 2, 0}, {"d.sof", 1, 2, 0}}},
        PLACES_CASE{"ActiveParallelLanesInTreeOrder", "Active Parallel",
                    {{0, FRAME::SOF_DATA_TT}, {1, FRAME::CONFIGURATION_MASTER_TT}, {2, FRAME::SOF_FILE_TT, "m.sof"},
                     {1, FRAME::LOW_BYTE_TT}, {2, FRAME::SOF_FILE_TT, "l.sof"}, {1, FRAME::HIGH_BYTE_TT},
                     {2, FRAME::SOF_FILE_TT, "h.sof"}},
                    {{"m.sof", 0, 0, 0}, {"l.sof", 0, 1, 0}, {"h.sof", 0, 2, 0}}},
        PLACES_CASE{"OneBitPagesAndChains", "1-bit Passive Serial",
                    {{0, FRAME::SOF_DATA_TT}, {1, FRAME::SOF_FILE_TT, "a.sof"}, {1, FRAME::SOF_FILE_TT, "b.sof"},
                     {0, FRAME::SOF_DATA_TT}, {1, FRAME::SOF_FILE_TT, "c.sof"}},
                    {{"a.sof", 0, 0, 0}, {"b.sof", 1, 0, 0}, {"c.sof", 0, 0, 1}}}),
    [](const testing::TestParamInfo<PLACES_CASE>& info) { return std::string(info.param.name); });

TEST_F(CpfqPrecheck, HexPagesGiveTheirFilesTheirBlocksInTreeOrder)
{
    std::vector<FRAME::TREE_ITEM*> items =
        build({{0, FRAME::HEX_DATA_TT}, {1, FRAME::HEX_FILE_TT, "one.hex"}, {0, FRAME::HEX_DATA_TT},
               {1, FRAME::HEX_FILE_TT, "two.hex"}, {0, FRAME::MAIN_BLOCK_DATA_TT}, {1, FRAME::HEX_FILE_TT, "main.hex"},
               {0, FRAME::BOTTOM_BOOT_DATA_TT}, {1, FRAME::HEX_FILE_TT, "boot.hex"}});
    // Entry 3 is the file two.hex, the second file of the tree, so its address must turn up as the
    // offset of raw[1] below.
    items[3]->hex_start_address = 0x4000;
    // The check fails, yet the raw files are there afterwards: the walk fills the setup before the
    // refusal comes.
    EXPECT_FALSE(check()) << "no writer places parallel-flash blocks";
    const std::vector<PGMIO_CCF_RAW_FILE>& raw = m_setup->get_raw_files();
    // Fatal, since the loop uses the same index for the expected list, which has four entries.
    ASSERT_EQ(raw.size(), 4u);
    const std::vector<std::pair<std::string, PGMIO_CCF_RAW_ROLE>> expected = {
        {"one.hex", PGMIO_RAW_PARTITION}, {"two.hex", PGMIO_RAW_PARTITION}, {"main.hex", PGMIO_RAW_MAIN_BLOCK},
        {"boot.hex", PGMIO_RAW_BOTTOM_BOOT}};
    for (size_t i = 0; i < raw.size(); ++i)
    {
        EXPECT_EQ(raw[i].m_file.path.fullpath(), path(expected[i].first));
        EXPECT_EQ(raw[i].m_role, expected[i].second);
        // Comes from the absolute addressing that build gives each of its records.
        EXPECT_TRUE(raw[i].m_file.absolute_address);
    }
    EXPECT_EQ(raw[1].m_file.address_offset, 0x4000u);
    EXPECT_EQ(focus(), m_frame->m_file_tree) << "code 12 moves the focus to the tree";
}

// ------------------------------------------------------------ refusals

struct REFUSAL_CASE
{
    const char* name;
    std::vector<ROW> rows;
    std::vector<std::string> shown;  // file names stand for "Cannot find file <path>"
};

class CpfqPrecheckRefusals : public CpfqPrecheck, public testing::WithParamInterface<REFUSAL_CASE>
{
};

TEST_P(CpfqPrecheckRefusals, TheCheckFailsWithItsMessagesInOrder)
{
    // Uses the type and output name from SetUp and no particular mode, so the rows alone make the
    // difference between the cases.
    build(GetParam().rows);
    EXPECT_FALSE(check());
    std::vector<std::string> expected;
    for (const std::string& text : GetParam().shown)
        expected.push_back(text.ends_with(".sof") || text.ends_with(".hex") ? not_found(text) : text);
    // The whole list is compared, so an extra message fails the case just as a missing or
    // misplaced one does.
    EXPECT_EQ(shown(), expected);
    EXPECT_TRUE(m_capture.of_kind(MSG_KIND_INTERNAL_ERROR).empty());
}

// The walk reports every missing file below one top row and then stops: a.sof and b.sof are named,
// but c.sof of the second page is not. The top boot case is refused without any message.
INSTANTIATE_TEST_SUITE_P(
    Trees, CpfqPrecheckRefusals,
    testing::Values(
        REFUSAL_CASE{"EmptyTree", {}, {"No input file specified"}},
        REFUSAL_CASE{"OptionsOnly", {{0, FRAME::OPTIONS_TT}}, {"No input file specified"}},
        REFUSAL_CASE{"EmptySofPage", {{0, FRAME::SOF_DATA_TT}}, {"No input file specified"}},
        REFUSAL_CASE{"TwoMissingFilesOfOneRow",
                     {{0, FRAME::SOF_DATA_TT}, {1, FRAME::SOF_FILE_TT, "a.sof", true}, {1, FRAME::SOF_FILE_TT, "b.sof", true},
                      {0, FRAME::SOF_DATA_TT}, {1, FRAME::SOF_FILE_TT, "c.sof", true}},
                     {"a.sof", "b.sof"}},
        REFUSAL_CASE{"FirstMissingSecondPresent",
                     {{0, FRAME::SOF_DATA_TT}, {1, FRAME::SOF_FILE_TT, "a.sof", true}, {1, FRAME::SOF_FILE_TT, "b.sof"}},
                     {"a.sof"}},
        REFUSAL_CASE{"TopBootDataSaysNothing", {{0, FRAME::TOP_BOOT_DATA_TT}}, {}},
        REFUSAL_CASE{"HexPageWithoutFile", {{0, FRAME::HEX_DATA_TT}}, {"HEX Data item missing input file"}},
        REFUSAL_CASE{"MissingHexFile", {{0, FRAME::HEX_DATA_TT}, {1, FRAME::HEX_FILE_TT, "gone.hex", true}},
                     {"gone.hex"}}),
    [](const testing::TestParamInfo<REFUSAL_CASE>& info) { return std::string(info.param.name); });

TEST_F(CpfqPrecheck, AnEncryptedSofOutsideAPageIsNamed)
{
    // The file row stands at the top level with no data row above it. build has put secret.sof on
    // disk, so the message does not depend on the file being absent.
    std::vector<FRAME::TREE_ITEM*> items = build({{0, FRAME::SOF_FILE_TT, "secret.sof"}});
    items[0]->encryption = true;
    EXPECT_FALSE(check());
    EXPECT_EQ(shown(), std::vector<std::string>{not_found("secret.sof")});
}

TEST_F(CpfqPrecheck, ACompressedPrSofOfACvpImageShowsBothCompressionMessages)
{
    build({{0, FRAME::PMSF_DATA_TT}, {1, FRAME::PMSF_FILE_TT, "pr.sof"}});
    // Written after build, which has already made a plain pr.sof under this name. In the other
    // order the plain file would replace the CvP image.
    cpfq_test_write_sof(path("pr.sof"), {"ZTPR19", PGMIO_IMAGE_CVP_PCIE, PGMIO_PS_X1, true});
    // Index 1 is the second row of the tree, the file below its data row.
    FRAME::TREE_ITEM* file = m_frame->get_tree_item_from_index(m_frame->get_tree_index(1));
    file->compression = true;
    file->pr_capable = true;
    EXPECT_FALSE(check());
    EXPECT_EQ(shown(), (std::vector<std::string>{
                           "Partial Reconfiguration compression feature is not supported when CvP feature is enabled",
                           "Cannot generate a Partial Reconfiguration bitstream with the Compression option enabled."}));

    // The setting lets the second rule pass.
    m_capture.clear();
    // The object is kept in a variable because the setting is meant to hold through the check
    // below. The CvP rule is not affected by it, so the check still fails, now with one message.
    CPFQ_TEST_SETTINGS allow({{std::string("pgm_allow_drvv_pr_compression"), std::string("on")}});
    m_setup = std::make_unique<PGMIO_CCF>(FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true);
    EXPECT_FALSE(check());
    EXPECT_EQ(shown(), (std::vector<std::string>{
                           "Partial Reconfiguration compression feature is not supported when CvP feature is enabled"}));
}

TEST_F(CpfqPrecheck, UpdatePofsNeedTheirPofAndNameTheirDifferenceFile)
{
    // Changing the type is followed by entering the name again and leaving the edit, so that
    // m_output_file is worked out under the new type.
    cpfq_test_choose(m_frame->m_pft_combo, "Programmer Object File for Remote Update (.pof)");
    m_frame->m_filename_edit->setText(QString::fromStdString(path("out.pof")));
    m_frame->on_kill_focus_filename();
    // For the update types the data row stands for a POF. Without a child the refusal names the
    // missing POF and moves the focus to the tree.
    build({{0, FRAME::SOF_DATA_TT}});
    EXPECT_FALSE(check());
    EXPECT_EQ(shown(), std::vector<std::string>{"POF Data item missing input file"});
    EXPECT_EQ(focus(), m_frame->m_file_tree);

    build({{0, FRAME::SOF_DATA_TT}, {1, FRAME::SOF_FILE_TT, "update.pof"}});
    // build writes SOF and HEX files only, so the POF it has just named has to be created here.
    cpfq_test_write_pof(path("update.pof"), "ZC10A", nullptr);
    // The difference file takes the output's name, _diff and the extension of the chosen format:
    // out.pof with .jbc gives out_diff.jbc. NONE leaves the path empty.
    const struct
    {
        QString difference;
        std::string expected;
    } cases[] = {{"Jam STAPL Byte Code 2.0 (.jbc)", path("out_diff.jbc")}, {"NONE", ""}};
    for (const auto& c : cases)
    {
        m_frame->m_ru_lu_combo->setCurrentText(c.difference);
        // setCurrentText does nothing on a combo that cannot be edited when the text is not among
        // its entries, so this makes a changed caption fail here and not further down.
        ASSERT_EQ(m_frame->m_ru_lu_combo->currentText(), c.difference);
        m_setup = std::make_unique<PGMIO_CCF>(FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true);
        check();
        EXPECT_EQ(m_setup->get_difference_file().fullpath(), c.expected) << c.difference.toStdString();
        EXPECT_TRUE(m_setup->m_remote_update_pof);
    }
}

// ------------------------------------------------------------ settings

TEST_F(CpfqPrecheck, ClockAndDivisorTextsBecomeTheirSettings)
{
    build({{0, FRAME::SOF_DATA_TT}, {1, FRAME::SOF_FILE_TT, "a.sof"}});
    // Empty texts fall back to 10 MHz, a divisor of 1.0 and user code 0. The code is read as
    // hexadecimal, so 1A2B gives 0x1A2B, while xyz is no number and gives 0. Only the exact word
    // Internal means the internal clock: in lower case it counts as external.
    const struct
    {
        QString frequency, source, divisor, user_code;
        std::string setup_frequency;
        bool external;
        double setup_divisor;
        unsigned setup_user_code;
    } cases[] = {
        {"", "Internal", "", "", "10 MHz", false, 1.0, 0},
        {"33 MHz", "internal", "2.5", "1A2B", "33 MHz", true, 2.5, 0x1A2B},
        {"50 MHz", "External", "4", "xyz", "50 MHz", true, 4.0, 0},
    };
    for (const auto& c : cases)
    {
        m_frame->m_int_clock_frequency = c.frequency;
        m_frame->m_clock_source = c.source;
        m_frame->m_freq_divider = c.divisor;
        m_frame->m_user_code = c.user_code;
        m_setup = std::make_unique<PGMIO_CCF>(FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true);
        // The result is ignored, because the settings are in the setup whichever way the check
        // ends.
        check();
        EXPECT_EQ(m_setup->get_int_clk_freq(), c.setup_frequency);
        EXPECT_EQ(m_setup->get_ext_clk(), c.external) << c.source.toStdString();
        EXPECT_DOUBLE_EQ(m_setup->get_freq_div(), c.setup_divisor);
        EXPECT_EQ(m_setup->get_user_code(), c.setup_user_code);
    }
}

TEST_F(CpfqPrecheck, TheChosenBootPageGivesTheBootMode)
{
    build({{0, FRAME::SOF_DATA_TT}, {1, FRAME::SOF_FILE_TT, "a.sof"}});
    // Two pages, so that the names Page_0 and Page_1 in the cases both stand for a page the window
    // knows.
    m_frame->m_boot_pages = QStringList{"Page_0", "Page_1"};
    const QString keyword = QString::fromStdString(CPFQ_QNBY_UFM_LOAD_FILE_KEYWORD);
    // A page name gives its number as the boot mode. The keyword followed by a file name gives
    // mode 2 with the rest as the file, but with nothing except blanks after it the mode is 0 and
    // the file stays empty.
    const struct
    {
        QString name;
        int mode;
        std::string file;
    } cases[] = {{"Page_1", 1, ""}, {"Page_0", 0, ""}, {keyword + "data.hex", 2, "data.hex"}, {keyword + "  \t ", 0, ""}};
    for (const auto& c : cases)
    {
        m_frame->m_boot_page_name = c.name;
        // The record belongs to the window and lasts from one round to the next, so it is emptied
        // to keep a file name from an earlier row out of this one.
        m_frame->m_boot_info = PGMIO_CCF_BOOT_INFO();
        m_setup = std::make_unique<PGMIO_CCF>(FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true);
        check();
        // The setup holds a pointer to the window's record and not a copy, so the window must
        // outlive any use of the setup's boot info. The checks below read the window's fields for
        // that reason.
        ASSERT_EQ(m_setup->get_boot_info(), &m_frame->m_boot_info);
        EXPECT_EQ(m_frame->m_boot_info.m_boot_mode, c.mode) << c.name.toStdString();
        EXPECT_EQ(m_frame->m_boot_mode, c.mode);
        EXPECT_EQ(m_frame->m_boot_info.m_load_memory_file, c.file);
    }
}

TEST_F(CpfqPrecheck, ScrubbingRefusesVerticallyOverlappedRegionsUnlessTheSettingIgnoresThem)
{
    build({{0, FRAME::SOF_DATA_TT}, {1, FRAME::SOF_FILE_TT, "pr.sof"}});
    // Runs after build, because the program adds the two regions to the pr.sof that build has
    // written.
    const ZENTREL_PROGRAM_RUN embedded = zentrel_run_in(
        m_folder, {zentrel_program("pgmfile"), "embed-compile", path("pr.sof"), "--pr", "--pr-region", "0,0,9,4",
                   "--pr-region", "5,6,12,9"});
    // Fatal, with the program's error text: without the regions the file would give the check
    // nothing to refuse.
    ASSERT_EQ(embedded.status, 0) << embedded.err;
    FRAME::TREE_ITEM* file = m_frame->get_tree_item_from_index(m_frame->get_tree_index(1));
    file->pr_capable = true;
    file->pr_scrub = true;
    // Set directly instead of choosing the type in the combo, which leaves the tree built above as
    // it is.
    m_frame->m_is_prrbf_pft = true;
    EXPECT_FALSE(check());
    EXPECT_EQ(shown(), std::vector<std::string>{"Found Partial Reconfiguration regions vertically overlapped in SCRUB mode"});

    m_capture.clear();
    CPFQ_TEST_SETTINGS ignore({{std::string("cpfq_ignore_pr_region_vertical_overlap"), std::string("on")}});
    // Code 0 makes the library's own check succeed, so the result below depends on the window's
    // rules alone.
    fileconvert_gui_test_set_library_precheck_code(0);
    m_setup = std::make_unique<PGMIO_CCF>(FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true);
    EXPECT_TRUE(check());
    EXPECT_TRUE(shown().empty());
}

// ------------------------------------------------------------ library codes

TEST_F(CpfqPrecheck, EachLibraryCodeMovesTheFocusToItsControl)
{
    // A tree with one present file, so that the window's own walk finds nothing to refuse and the
    // forced library code is what decides.
    build({{0, FRAME::SOF_DATA_TT}, {1, FRAME::SOF_FILE_TT, "a.sof"}});
    // Qt does not give the focus to a disabled widget, so the row for code 17 could not succeed
    // without this.
    m_frame->m_fif_check->setEnabled(true);
    // Several codes share a control. Where a debug text is given it is checked too, and 42 stands
    // for any code the window has no case for.
    const struct
    {
        int code;
        QWidget* focus;
        const char* debug;
    } cases[] = {
        {1, m_frame->m_device_combo, nullptr},
        {4, m_frame->m_device_combo, nullptr},
        {2, m_frame->m_file_tree, nullptr},
        {7, m_frame->m_file_tree, nullptr},
        {12, m_frame->m_file_tree, nullptr},
        {3, m_frame->m_mode_combo, nullptr},
        {9, m_frame->m_mode_combo, nullptr},
        {5, m_frame->m_filename_edit, nullptr},
        {13, m_frame->m_file_tree, "Newer device (HLCV, OMBV...) 8 LSB address must be all 0's"},
        {17, m_frame->m_fif_check, "FIF file only support uncompressed RBF file"},
        {18, m_frame->m_pft_combo, "Device does not support encryption and compression features simultaneously."},
        {19, m_frame->m_pft_combo, "Unknown error during Convert Programming Files"},
        {42, m_frame->m_pft_combo, "error_code not recognized"},
    };
    for (const auto& c : cases)
    {
        MSG_CAPTURE debug(MSG_CAPTURE::WITH_DEBUG);
        // Puts the focus in a known place before each round, so a move to another control can be
        // seen. For the rows that expect the type combo itself, the debug line is what shows that
        // the code was handled.
        m_frame->m_pft_combo->setFocus(Qt::OtherFocusReason);
        fileconvert_gui_test_set_library_precheck_code(c.code);
        m_setup = std::make_unique<PGMIO_CCF>(FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true);
        EXPECT_FALSE(check()) << c.code;
        EXPECT_EQ(focus(), c.focus) << c.code;
        const std::vector<std::string> lines = debug.texts(MSG_KIND_DEBUG);
        if (c.debug)
        {
            // Looked up among the lines and not compared as a whole list, so other debug output
            // does not disturb the test.
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.debug), lines.end()) << c.code;
        }
    }
}

// No library code is forced here, so the refusals come from the library itself and have to arrive
// at the same controls as in the table of codes.
TEST_F(CpfqPrecheck, RealRefusalsOfTheLibraryReachTheirControls)
{
    build({{0, FRAME::SOF_DATA_TT}, {1, FRAME::SOF_FILE_TT, "a.sof"}, {1, FRAME::SOF_FILE_TT, "b.sof"}});
    EXPECT_FALSE(check());
    EXPECT_EQ(focus(), m_frame->m_file_tree) << "two inputs for one output";
    // The library reports its refusal under the error kind, which shown() does not include.
    EXPECT_FALSE(m_capture.texts(MSG_KIND_ERROR).empty());

    build({{0, FRAME::SOF_DATA_TT}, {1, FRAME::SOF_FILE_TT, "a.sof"}});
    // The first refusal left the focus on the tree, so it is moved away before the next one.
    m_frame->m_pft_combo->setFocus(Qt::OtherFocusReason);
    m_frame->m_fif_check->setEnabled(true);
    // Enabled and then checked through the widget, as the check takes the wish for a
    // fault-injection file from the box.
    m_frame->m_fif_check->setChecked(true);
    m_setup = std::make_unique<PGMIO_CCF>(FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true);
    EXPECT_FALSE(check());
    EXPECT_EQ(focus(), m_frame->m_fif_check) << "a fault-injection file";

    // Undone before the output is removed, so that the missing output file is the one reason left
    // for a refusal.
    m_frame->m_fif_check->setChecked(false);
    // Cleared in the window's field and not in the edit, whose text stays. The check therefore
    // goes by m_output_file and not by what the edit shows.
    m_frame->m_output_file = FIO_PATH("");
    m_setup = std::make_unique<PGMIO_CCF>(FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true);
    EXPECT_FALSE(check());
    EXPECT_EQ(focus(), m_frame->m_filename_edit) << "no output file";
}

}  // namespace

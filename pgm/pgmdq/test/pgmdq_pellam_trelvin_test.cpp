// The board-test page on real widgets with the real board-test core: the
// selectors over the rig tables, the command list and its buttons, test
// creation, the hardware of both sides through the programmer window's
// dialog loaded by name, a run on the simulated rig, and saving the list.
#include "pgmdq_pellam_trelvin.h"

#include "pgmd_manager_fixture.h"
#include "pgmd_pltv_generator.h"
#include "pgmd_pltv_generator_tables.h"
#include "pgmd_pltv_manager.h"
#include "pgmdq_hardware_dialog.h"
#include "pgmdq_miscellaneous.h"
#include "pgmdq_test_support.h"
#include "threads.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gmock/gmock.h>

#include <QFileDialog>
#include <QTableWidget>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

QStringList entries(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

QStringList lines_of(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

const QString kelsq = QString::fromStdString(PGMD_PLTV_FLASH_LIST[6].name);

std::string file_text(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PgmdqPellamTrelvin : public PGMD_MANAGER_FIXTURE
{
protected:
    void SetUp() override
    {
        PGMD_MANAGER_FIXTURE::SetUp();
        setenv("ZENTREL_SH", (std::string(ZENTREL_BINARY_DIR) + "/bin/zentrel_sh").c_str(), 1);
        zui_set_test_mode(true);
        m_page = std::make_unique<PGMDQ_PELLAM_TRELVIN>(nullptr);
        m_page->resize(1000, 600);
        m_page->show();
    }
    void TearDown() override
    {
        m_page.reset();
        EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty()) << zui_get_unanswered_dialogs().join(", ").toStdString();
        zui_test_reset();
        zui_set_test_mode(false);
        unsetenv("ZENTREL_SH");
        PGMD_MANAGER_FIXTURE::TearDown();
    }
    // Chooses the hardware of a side in the programmer window's dialog.
    void choose_hardware(bool dut, const QString& entry)
    {
        pgmdq_choose_hardware(dut ? m_page->m_dut_hw_button : m_page->m_pellam_hw_button, entry);
    }
    // "Save msg" answered with the name in the file dialog.
    void save_as(const std::string& name)
    {
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 60000);
        vfcq_test_on_next_modal([name](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Save Message");
            dialog->selectFile(QString::fromStdString(name));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        m_page->on_save_msg();
    }
    // Both sides of the rig set on the page's engine, as the dialog would.
    void set_both_sides()
    {
        select_both_sides(*m_page->m_manager->m_engine);
        m_page->m_hardware_set = 3;
    }
    // Cancels the dialog (its window is closed without a choice).
    void cancel_hardware(bool dut)
    {
        zui_prepare_for_modal_dlg_if_in_test("expr 0", 60000);
        QTest::mouseClick(dut ? m_page->m_dut_hw_button : m_page->m_pellam_hw_button, Qt::LeftButton);
    }
    void choose(QComboBox* combo, const QString& text)
    {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
    }
    // Answers the next process dialog: the body edits it, then Ok. Another
    // dialog in its place is closed at once: left open, it would wait for the
    // answer's time-out, which runs on Qt's real timers.
    void answer_process_dialog(std::function<void(PGMDQ_PROCESS_DLG*)> body)
    {
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 60000);
        vfcq_test_on_next_modal([body](QWidget* widget) {
            auto* dialog = qobject_cast<PGMDQ_PROCESS_DLG*>(widget);
            if (!dialog)
            {
                ADD_FAILURE() << "not the process dialog: " << widget->metaObject()->className();
                if (auto* other = qobject_cast<QDialog*>(widget))
                    other->reject();
                return;
            }
            body(dialog);
            QTest::mouseClick(&dialog->m_ok_button, Qt::LeftButton);
        });
    }
    std::unique_ptr<PGMDQ_PELLAM_TRELVIN> m_page;
};

TEST_F(PgmdqPellamTrelvin, StateAfterConstruction)
{
    EXPECT_EQ(m_page->m_dut_combo->currentText(), "None");
    EXPECT_EQ(entries(m_page->m_dut_combo).size(), 4);
    for (QComboBox* combo : {m_page->m_scheme_combo, m_page->m_vccpgm_combo, m_page->m_flash_combo,
                             m_page->m_freq_combo})
        EXPECT_EQ(combo->count(), 0);
    for (QPushButton* button : {m_page->m_claim_button, m_page->m_create_button, m_page->m_save_button,
                                m_page->m_delete_button, m_page->m_run_button, m_page->m_reinit_chain_button,
                                m_page->m_desired_chain_button})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
    EXPECT_TRUE(m_page->m_pellam_hw_edit->text().isEmpty());
    EXPECT_TRUE(m_page->m_dut_hw_edit->text().isEmpty());
    EXPECT_EQ(m_page->m_scheme | m_page->m_vccpgm | m_page->m_flash | m_page->m_freq | m_page->m_dut_index, 0u);
    EXPECT_EQ(m_page->m_chain_view->scene()->items().size(), 0);
}

TEST_F(PgmdqPellamTrelvin, SelectorsFollowTheDutAndTheScheme)
{
    choose(m_page->m_dut_combo, QString::fromStdString(PGMD_PLTV_DATABASE_LIST[1].name));
    EXPECT_EQ(entries(m_page->m_scheme_combo),
              (QStringList{"Passive Serial", "Fast Passive Parallel x8", "Fast Passive Parallel x16",
                           "Fast Passive Parallel x32", "Active Serial", "Active Serial x4", "All"}));
    EXPECT_EQ(m_page->m_scheme, 1u);
    EXPECT_EQ(entries(m_page->m_vccpgm_combo), (QStringList{"1.8 V", "2.5 V", "3.0 V", "All"}));
    EXPECT_EQ(entries(m_page->m_freq_combo), (QStringList{"DCLK", "All"}));
    EXPECT_EQ(m_page->m_flash_combo->count(), 7);  // six passive memories and "All"
    EXPECT_TRUE(m_page->m_create_button->isEnabled());
    EXPECT_TRUE(m_page->m_claim_button->isEnabled());

    choose(m_page->m_vccpgm_combo, "2.5 V");
    EXPECT_EQ(m_page->get_selected_vccpgm(), 2u);
    choose(m_page->m_vccpgm_combo, "All");
    EXPECT_EQ(m_page->get_selected_vccpgm(), 7u);

    // An active scheme: its side's values only; the VCCPGM choice starts afresh.
    choose(m_page->m_scheme_combo, "Active Serial");
    EXPECT_EQ(entries(m_page->m_vccpgm_combo), (QStringList{"3.0 V", "All"}));
    EXPECT_EQ(entries(m_page->m_flash_combo), (QStringList{kelsq, "All"}));
    EXPECT_EQ(m_page->m_freq_combo->count(), 6);
    EXPECT_EQ(m_page->m_vccpgm, 4u);

    // "All": the union of both sides.
    choose(m_page->m_scheme_combo, "All");
    EXPECT_EQ(m_page->get_selected_scheme(), 63u);
    EXPECT_EQ(entries(m_page->m_vccpgm_combo), (QStringList{"1.8 V", "2.5 V", "3.0 V", "All"}));
    EXPECT_EQ(m_page->m_flash_combo->count(), 8);
    EXPECT_EQ(m_page->m_freq_combo->count(), 7);
    choose(m_page->m_flash_combo, "All");
    EXPECT_EQ(m_page->get_selected_flash(), 127u);

    choose(m_page->m_dut_combo, "None");
    for (QComboBox* combo : {m_page->m_scheme_combo, m_page->m_vccpgm_combo, m_page->m_flash_combo,
                             m_page->m_freq_combo})
        EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(m_page->m_scheme | m_page->m_vccpgm | m_page->m_flash | m_page->m_freq, 0u);
    EXPECT_FALSE(m_page->m_create_button->isEnabled());
}

TEST_F(PgmdqPellamTrelvin, EnforceValidEnum)
{
    const struct
    {
        uint32_t value;
        unsigned count;
        const char* error;
    } cases[] = {
        {32, 6, ""}, {1, 6, ""}, {64, 6, "found @PGMDQ"}, {0, 6, "enumerator > 0 @PGMDQ"},
        {3, 6, "value == 1 @PGMDQ"}, {1, 0, "found @PGMDQ"},
    };
    for (const auto& c : cases)
    {
        MSG_CAPTURE capture;
        const bool passed = msg_run_guarded([&] { PGMDQ_PELLAM_TRELVIN::enforce_valid_enum(c.value, c.count); });
        const std::vector<MSG_CAPTURED> errors = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
        EXPECT_EQ(errors.empty() ? std::string() : errors[0].text + " @" + errors[0].module, c.error) << c.value;
        EXPECT_EQ(passed, *c.error == '\0') << c.value;
    }
}

// Command and process lines are not added when a listed line begins with
// them; result lines always are.
TEST_F(PgmdqPellamTrelvin, AddCmdPrefixRuleAndColours)
{
    const struct
    {
        const char* text;
        unsigned color;
        bool added;
        Qt::GlobalColor shown;
    } cases[] = {
        {"CMD @a @b", PGMDQ_CMD_COLOR, true, Qt::darkYellow},
        {"CMD @a @b", PGMDQ_CMD_COLOR, false, Qt::darkYellow},
        {"CMD @a", PGMDQ_CMD_COLOR, false, Qt::darkYellow},
        {"CMD @a @b @c", PGMDQ_CMD_COLOR, true, Qt::darkYellow},
        {"PROCESS +x", PGMDQ_PROCESS_COLOR, true, Qt::blue},
        {"PROCESS +", PGMDQ_PROCESS_COLOR, false, Qt::blue},
        {"RESULT 0 ==> x - Pass", PGMDQ_PASS_RESULT_COLOR, true, Qt::darkGreen},
        {"RESULT 0 ==> x - Pass", PGMDQ_PASS_RESULT_COLOR, true, Qt::darkGreen},
        {"RESULT 1 ==> x - Fail", PGMDQ_FAIL_RESULT_COLOR, true, Qt::red},
    };
    for (const auto& c : cases)
    {
        const int before = m_page->m_cmd_widget->count();
        m_page->add_cmd(c.text, c.color);
        ASSERT_EQ(m_page->m_cmd_widget->count(), before + (c.added ? 1 : 0)) << c.text;
        if (c.added)
        {
            EXPECT_EQ(m_page->m_cmd_widget->item(before)->foreground().color(), QColor(c.shown)) << c.text;
        }
    }
    const int count = m_page->m_cmd_widget->count();
    EXPECT_EQ(internal_error_of([this] { m_page->add_cmd("RESULT", 4); }), "Invalid color @PGMDQ");
    EXPECT_EQ(m_page->m_cmd_widget->count(), count);
}

TEST_F(PgmdqPellamTrelvin, ValidTestCases)
{
    choose(m_page->m_dut_combo, QString::fromStdString(PGMD_PLTV_DATABASE_LIST[1].name));
    const struct
    {
        uint32_t scheme, vccpgm, flash, freq;
        bool valid;
    } cases[] = {
        {1, 0, 0, 0, true},      // the scheme alone
        {1, 8, 0, 0, false},     // 3.3 V: neither side
        {1, 0, 64, 0, false},    // Kelsq: active only
        {16, 0, 64, 0, true},
        {1, 0, 0, 1, false},     // internal 12.5 MHz: active only
        {16, 0, 0, 1, true},
        {16, 4, 64, 16, true},
        {16, 1, 64, 1, false},   // 1.8 V: passive only
        {1, 1, 32, 32, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_page->is_valid_test_case(c.scheme, c.vccpgm, c.flash, c.freq), c.valid)
            << c.scheme << " " << c.vccpgm << " " << c.flash << " " << c.freq;
    // Once invalid, later values are not checked.
    EXPECT_FALSE(m_page->is_valid_test_case(1, 8, 3, 0));
    EXPECT_EQ(internal_error_of([this] { m_page->is_valid_test_case(64, 0, 0, 0); }), "found @PGMDQ");
    EXPECT_EQ(internal_error_of([this] { m_page->is_valid_test_case(3, 0, 0, 0); }), "value == 1 @PGMDQ");
}

TEST_F(PgmdqPellamTrelvin, CreateTestWithAllEverywhere)
{
    const struct
    {
        unsigned dut;
        int lines;
        const char* last_vccpgm;
    } cases[] = {{1, 82, "3.0 V"}, {2, 102, "3.3 V"}};
    for (const auto& c : cases)
    {
        m_page->m_cmd_widget->clear();
        const QString dut = QString::fromStdString(PGMD_PLTV_DATABASE_LIST[c.dut].name);
        choose(m_page->m_dut_combo, dut);
        for (QComboBox* combo : {m_page->m_scheme_combo, m_page->m_vccpgm_combo, m_page->m_flash_combo,
                                 m_page->m_freq_combo})
            choose(combo, "All");
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        QTest::mouseClick(m_page->m_create_button, Qt::LeftButton);
        const QStringList lines = lines_of(m_page->m_cmd_widget);
        ASSERT_EQ(lines.size(), c.lines) << c.dut;
        EXPECT_EQ(lines.first(), "CMD @" + dut + " @Passive Serial @1.8 V @P30 2Gb 16-bits CFI flash @DCLK");
        EXPECT_EQ(lines.last(), "CMD @" + dut + " @Active Serial x4 @" + c.last_vccpgm + " @" + kelsq + " @External CLKUSR");
        EXPECT_TRUE(m_page->m_save_button->isEnabled());
        EXPECT_FALSE(m_page->m_run_button->isEnabled());  // no hardware yet
        EXPECT_THAT(capture.texts(MSG_KIND_DEBUG),
                    Contains("For dut " + dut.toStdString() +
                             ", combination of configure scheme - Passive Serial, VCCPGM - 1.8 V and memory storage - " +
                             kelsq.toStdString() + " is invalid"));
        QTest::mouseClick(m_page->m_create_button, Qt::LeftButton);
        EXPECT_EQ(m_page->m_cmd_widget->count(), c.lines);
    }
}

TEST_F(PgmdqPellamTrelvin, HardwareThroughTheProgrammerDialog)
{
    choose_hardware(false, "ByteLancer II");
    EXPECT_EQ(m_page->m_pellam_hw_edit->text(), rig_name);
    EXPECT_EQ(m_page->m_hardware_set, 2u);
    choose_hardware(true, "ByteLancer II");
    EXPECT_EQ(m_page->m_dut_hw_edit->text(), rig_name);
    EXPECT_EQ(m_page->m_hardware_set, 3u);

    EXPECT_FALSE(m_page->m_run_button->isEnabled());  // no test command line yet
    choose(m_page->m_dut_combo, QString::fromStdString(PGMD_PLTV_DATABASE_LIST[1].name));
    QTest::mouseClick(m_page->m_create_button, Qt::LeftButton);
    EXPECT_TRUE(m_page->m_run_button->isEnabled());

    // The dialog's "No Hardware" is refused; a cancelled dialog clears the side.
    choose_hardware(true, "No Hardware");
    EXPECT_EQ(m_page->m_dut_hw_edit->text(), "No hardware");
    EXPECT_EQ(m_page->m_hardware_set, 2u);
    EXPECT_FALSE(m_page->m_run_button->isEnabled());
    cancel_hardware(false);
    EXPECT_EQ(m_page->m_pellam_hw_edit->text(), "No hardware");
    EXPECT_EQ(m_page->m_hardware_set, 0u);
    vfcq_test_screenshot(m_page.get(), "board-test");
}

TEST_F(PgmdqPellamTrelvin, DeletingLinesFollowsTheButtons)
{
    set_both_sides();
    choose(m_page->m_dut_combo, QString::fromStdString(PGMD_PLTV_DATABASE_LIST[1].name));
    QTest::mouseClick(m_page->m_create_button, Qt::LeftButton);
    m_page->add_cmd("RESULT 0 ==> x - Pass", PGMDQ_PASS_RESULT_COLOR);
    ASSERT_EQ(m_page->m_cmd_widget->count(), 2);
    m_page->m_cmd_widget->item(0)->setSelected(true);
    EXPECT_TRUE(m_page->m_delete_button->isEnabled());
    QTest::mouseClick(m_page->m_delete_button, Qt::LeftButton);
    EXPECT_EQ(lines_of(m_page->m_cmd_widget), QStringList{"RESULT 0 ==> x - Pass"});
    EXPECT_FALSE(m_page->m_run_button->isEnabled());
    EXPECT_TRUE(m_page->m_save_button->isEnabled());
    m_page->m_cmd_widget->item(0)->setSelected(true);
    QTest::mouseClick(m_page->m_delete_button, Qt::LeftButton);
    EXPECT_FALSE(m_page->m_save_button->isEnabled());
    EXPECT_FALSE(m_page->m_delete_button->isEnabled());
}

// The chosen name gets ".txt"; a file that cannot be written is reported
// with its name and nothing is left behind.
TEST_F(PgmdqPellamTrelvin, SaveMsgWritesTheListLineByLine)
{
    const struct
    {
        std::vector<const char*> lines;
        std::string expected;
    } cases[] = {
        {{"CMD @a", "PROCESS -b", "RESULT 0 ==> CMD @a - Pass"}, "CMD @a\nPROCESS -b\nRESULT 0 ==> CMD @a - Pass\n"},
        {{}, ""},
    };
    for (const auto& c : cases)
    {
        m_page->m_cmd_widget->clear();
        for (const char* line : c.lines)
            m_page->add_cmd(line, line[0] == 'R' ? PGMDQ_PASS_RESULT_COLOR : PGMDQ_CMD_COLOR);
        fs::remove(m_work + "/saved.txt");
        save_as(m_work + "/saved");
        EXPECT_EQ(file_text(m_work + "/saved.txt"), c.expected);
    }
    fs::create_directories(m_work + "/taken.txt");
    MSG_CAPTURE capture;
    save_as(m_work + "/taken");
    EXPECT_THAT(capture.texts(MSG_KIND_ERROR), Contains("Can't save or open file " + m_work + "/taken.txt"));
    EXPECT_TRUE(fs::is_directory(m_work + "/taken.txt"));
}

// Without the rig the raw file cannot be made: the failure is posted and
// no test runs.
TEST_F(PgmdqPellamTrelvin, RawFileFailureStopsTheRun)
{
    choose(m_page->m_dut_combo, QString::fromStdString(PGMD_PLTV_DATABASE_LIST[1].name));
    QTest::mouseClick(m_page->m_create_button, Qt::LeftButton);
    answer_process_dialog([](PGMDQ_PROCESS_DLG*) {});
    MSG_CAPTURE capture;
    testing::internal::CaptureStdout();
    m_page->on_run_test();
    testing::internal::GetCapturedStdout();
    EXPECT_THAT(capture.texts(MSG_KIND_ERROR),
                Contains("Can't generate the raw test-command file and projects of the test batch; no test is run"));
    for (const QString& line : lines_of(m_page->m_cmd_widget))
        EXPECT_FALSE(line.startsWith("RESULT")) << line.toStdString();
}

// Escape in the process dialog ends the run with the ordered lines only.
TEST_F(PgmdqPellamTrelvin, ClosedProcessDialogRunsNothing)
{
    set_both_sides();
    choose(m_page->m_dut_combo, QString::fromStdString(PGMD_PLTV_DATABASE_LIST[1].name));
    QTest::mouseClick(m_page->m_create_button, Qt::LeftButton);
    m_page->add_cmd("RESULT 0 ==> old - Fail", PGMDQ_FAIL_RESULT_COLOR);
    zui_prepare_for_modal_dlg_if_in_test("expr 0", 60000);
    QTest::mouseClick(m_page->m_run_button, Qt::LeftButton);
    const QStringList lines = lines_of(m_page->m_cmd_widget);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("CMD @HLCVD410X2 @Passive Serial @1.8 V @P30 2Gb 16-bits CFI flash @DCLK !"))
        << lines[0].toStdString();
    EXPECT_FALSE(m_page->m_skip_flash);
}

}  // namespace

namespace {

const char* const card_line = "CMD @HLCVD410X2 @Fast Passive Parallel x16 @1.8 V @P30 2Gb 16-bits CFI flash @DCLK";

// The page on the rig with flash card 1 in slot 1 (the loader design reading
// page 1 at `page1`) and one line of the Halcor V over the card in the list.
class PgmdqPellamTrelvinCardLine : public PgmdqPellamTrelvin
{
protected:
    void set_up_line(uint64_t page1)
    {
        use_flash_card_rig(page1);
        ready_rig();
        set_both_sides();
        choose(m_page->m_dut_combo, QString::fromStdString(PGMD_PLTV_DATABASE_LIST[1].name));
        choose(m_page->m_scheme_combo, "Fast Passive Parallel x16");
        choose(m_page->m_flash_combo, "P30 2Gb 16-bits CFI flash");
        QTest::mouseClick(m_page->m_create_button, Qt::LeftButton);
    }
    // Run Test with every generation step skipped (`skip_steps`) or left on,
    // and the two options as given.
    void run(bool skip_flash, bool skip_engine, bool skip_steps = true)
    {
        answer_process_dialog([=](PGMDQ_PROCESS_DLG* dialog) {
            QCheckBox* all = dialog->m_check_boxes[0];
            while (all->checkState() != (skip_steps ? Qt::Checked : Qt::Unchecked))
                all->click();
            if (skip_flash)
                dialog->m_skip_flash_box.click();
            if (skip_engine)
                dialog->m_skip_engine_box.click();
        });
        testing::internal::CaptureStdout();
        QTest::mouseClick(m_page->m_run_button, Qt::LeftButton);
        testing::internal::GetCapturedStdout();
    }
    // The result line and its details, all in dark green.
    void expect_passing_result(const QStringList& lines, int first)
    {
        ASSERT_GT(lines.size(), first + 1);
        EXPECT_EQ(lines[first], "RESULT 0 ==> " + QString(card_line) + " - Pass");
        for (int i = first; i < lines.size(); ++i)
        {
            EXPECT_EQ(m_page->m_cmd_widget->item(i)->foreground().color(), QColor(Qt::darkGreen)) << i;
            if (i > first)
            {
                EXPECT_TRUE(lines[i].startsWith("==========> ")) << lines[i].toStdString();
            }
        }
        for (const char* design : {"CONST-0", "CONST-1"})
            EXPECT_TRUE(lines.contains(QString("==========> Successfully detect usermode string or JTAG ID - ") + design))
                << design;
    }
};

// The line with the card's files ready where the generator's steps put
// them, so that the run skips making them.
class PgmdqPellamTrelvinRun : public PgmdqPellamTrelvinCardLine
{
protected:
    void SetUp() override
    {
        PgmdqPellamTrelvinCardLine::SetUp();
        set_up_line(0x10000);
        const std::vector<std::string> fitted = {"HLCVD410X2", "Flash Card 1", "OMBVD520Y4", "DRVVD630Z6"};
        bool dut_found = false, card_found = false;
        PGMD_PLTV_GENERATOR& generator = *m_page->m_manager->m_generator;
        make_flash_card_files(generator.get_pfl_path(0, 2, 0, fitted, dut_found, card_found),
                              generator.get_pfl_pof_path(0));
    }
};

// The line with nothing made beforehand: the generator's steps compile the
// designs and the loader and have the real converter write the card's
// content from its text setup. The loader reads page 1 where the Halcor V's
// content puts it.
class PgmdqPellamTrelvinGenerated : public PgmdqPellamTrelvinCardLine
{
protected:
    void SetUp() override
    {
        PgmdqPellamTrelvinCardLine::SetUp();
        set_up_line(0x2100000);
    }
};

}  // namespace

namespace {

// The whole road of a passing line: the ordered line, the process lines as
// the dialog left them, the card programmed through zentrel_pgm, the DUT
// configured from both pages of the card, and the result in dark green with
// its details; the rig's chain is free again afterwards.
TEST_F(PgmdqPellamTrelvinRun, PassingLineConfiguresTheDut)
{
    MSG_CAPTURE capture;
    run(false, false);
    const QStringList lines = lines_of(m_page->m_cmd_widget);
    ASSERT_GT(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QString(card_line) + " !")) << lines[0].toStdString();
    EXPECT_EQ(lines.mid(1, 3), (QStringList{"PROCESS -Generate SOF @HLCVD410X2",
                                            "PROCESS -Generate PFL IP @HLCVD410X2 @Fast Passive Parallel x16 @P30 2Gb "
                                            "16-bits CFI flash",
                                            "PROCESS -Generate PFL POF @HLCVD410X2"}));
    expect_passing_result(lines, 4);
    EXPECT_THAT(capture.texts(MSG_KIND_INFO),
                Contains(HasSubstr("Process 3 : Succesful to generate file - " + m_work +
                                   "/pof_HLCVD410X2/pof_HLCVD410X2.pof already exists")));
    EXPECT_THAT(recorded(), Contains("run zentrel_pgm 94=256"));
    EXPECT_EQ(configurations(0), "2") << "page 0 and page 1 of the card";
    EXPECT_TRUE(other_process_takes_chain());
    vfcq_test_screenshot(m_page.get(), "results");
}

// The same line with the generation steps left on: the process lines as the
// dialog marked them, each step making its file (the loader project, the
// designs, the card's content written by zentrel_cpf from the text setup),
// and the DUT configured from both pages that the converter put on the card.
TEST_F(PgmdqPellamTrelvinGenerated, GeneratedFilesConfigureTheDut)
{
    MSG_CAPTURE capture;
    run(false, false, false);
    const QStringList lines = lines_of(m_page->m_cmd_widget);
    ASSERT_GT(lines.size(), 5) << lines.join(" | ").toStdString();
    EXPECT_EQ(lines.mid(1, 3), (QStringList{"PROCESS +Generate SOF @HLCVD410X2",
                                            "PROCESS +Generate PFL IP @HLCVD410X2 @Fast Passive Parallel x16 @P30 2Gb "
                                            "16-bits CFI flash",
                                            "PROCESS +Generate PFL POF @HLCVD410X2"}));
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty()) << capture.texts(MSG_KIND_ERROR).front();
    const std::string pof = m_work + "/pof_HLCVD410X2/pof_HLCVD410X2.pof";
    EXPECT_THAT(capture.texts(MSG_KIND_INFO), Not(Contains(HasSubstr("already exists"))));
    EXPECT_TRUE(fs::exists(pof));
    EXPECT_THAT(recorded(), Contains(StartsWith("run zentrel_cpf")));
    expect_passing_result(lines, 4);
    EXPECT_THAT(recorded(), Contains("run zentrel_pgm 94=256"));
    EXPECT_EQ(configurations(0), "2") << "page 0 and page 1 of the card";
    EXPECT_EQ(run_program("zentrel_pgm", {"-c", rig_name, "-m", "JTAG", "-o", "v;" + pof + "@1"}), 0)
        << "the card holds what the converter wrote";
    EXPECT_TRUE(other_process_takes_chain());
}

// The two options of the process choice: without flash programming the
// erased card leaves the DUT unconfigured (a red result, its details red,
// zentrel_pgm never run); without the engine the steps still run and no
// test does.
TEST_F(PgmdqPellamTrelvinRun, SkipOptionsReachTheRun)
{
    const struct
    {
        bool skip_flash, skip_engine;
        const char* result;
        Qt::GlobalColor color;
    } cases[] = {{true, false, " - Fail", Qt::red}, {false, true, nullptr, Qt::black}};
    for (const auto& c : cases)
    {
        MSG_CAPTURE capture;
        run(c.skip_flash, c.skip_engine);
        EXPECT_EQ(m_page->m_skip_flash, c.skip_flash);
        EXPECT_EQ(m_page->m_skip_engine, c.skip_engine);
        const QStringList lines = lines_of(m_page->m_cmd_widget);
        EXPECT_THAT(capture.texts(MSG_KIND_INFO),
                    Contains(HasSubstr("Process 2 : Succesful to generate file - ")));
        if (c.result)
        {
            ASSERT_GT(lines.size(), 5);
            EXPECT_EQ(lines[4], "RESULT 0 ==> " + QString(card_line) + c.result);
            for (int i = 4; i < lines.size(); ++i)
                EXPECT_EQ(m_page->m_cmd_widget->item(i)->foreground().color(), QColor(c.color)) << i;
        }
        else
        {
            EXPECT_EQ(lines.size(), 4) << lines.join(" | ").toStdString();
        }
        EXPECT_THAT(recorded(), Not(Contains("run zentrel_pgm 94=256")));
        EXPECT_EQ(configurations(0), "0");
    }
}

}  // namespace

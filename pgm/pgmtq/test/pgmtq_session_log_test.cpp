// The session log: its entry kinds, progress rows, which command entries can
// be applied again and what they hand the debugging tab, and the saved SVF
// file, byte for byte, through the save dialog too.
#include "pgmtq_session_log.h"

#include "pgmtq_msgs.h"
#include "vfcq_gui_test.h"
#include "widgets.h"
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QSignalSpy>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Reads in binary mode, so line ends and UTF-8 bytes reach the comparison unchanged. A file that
// can't be opened gives an empty string, which fails a comparison with expected text instead of
// throwing.
std::string file_text(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class PgmtqSessionLog : public testing::Test
{
protected:
    // The failed-save test counts what lies directly in this folder, so nothing but the tests' own
    // files may be put here.
    void SetUp() override { m_folder = zentrel_test_folder("pgmtq_log_"); }
    // An information entry, a warning, an error and two commands.
    void fill()
    {
        // The order matters: these five entries take rows 0 to 4, and tests that add more count on
        // row 5 being the next one.
        m_log.update_session_log(QString("JTAG chain connection is good. Detected 1 device(s)"), PGMTQ_LOG_INFO);
        m_log.update_session_log(QString("Gerät ist warm \u00b0C"), PGMTQ_LOG_WARNING);
        m_log.update_session_log(MSG_PGMTQ::E::JTAG_DEBUGGER_INVALID_TCK(), PGMTQ_LOG_ERROR);
        m_log.update_session_log(QString("STATE IDLE;"), PGMTQ_LOG_COMMAND);
        m_log.update_session_log(QString("SIR 10 TDI (3FF);    !TDO (3FF)"), PGMTQ_LOG_COMMAND);
    }
    // The validity check and update_actions() take no row, they work on the current one, so a row
    // has to be selected before either is called.
    void select(int row) { m_log.setCurrentRow(row); }

    std::filesystem::path m_folder;
    // A new log for each test, without a parent widget, so row numbers start at 0 every time.
    PGMTQ_SESSION_LOG m_log{nullptr};
};

// The expected rows stand in the order fill() writes them, so the loop index serves both the table
// and the list.
TEST_F(PgmtqSessionLog, EntriesCarryPrefixIconAndCommandFlag)
{
    fill();
    const struct
    {
        const char* text;
        PGMTQ_LOG_TYPE type;
    } rows[] = {
        {"Info: JTAG chain connection is good. Detected 1 device(s)", PGMTQ_LOG_INFO},
        {"Warning: Gerät ist warm \u00b0C", PGMTQ_LOG_WARNING},
        {"Error: Incorrect clock value", PGMTQ_LOG_ERROR},
        {"Command: STATE IDLE;", PGMTQ_LOG_COMMAND},
    };
    for (int row = 0; row < 4; ++row)
    {
        const QListWidgetItem* entry = m_log.item(row);
        EXPECT_EQ(entry->text(), QString::fromUtf8(rows[row].text));
        // The kind is also kept as a flag under Qt::UserRole, true for commands alone, so code can
        // tell a command without parsing the translated or prefixed text.
        EXPECT_EQ(entry->data(Qt::UserRole).toBool(), rows[row].type == PGMTQ_LOG_COMMAND);
        // QIcon has no equality operator; copies of one icon share a cache key, so equal keys mean
        // the same icon.
        EXPECT_EQ(entry->icon().cacheKey(), pgmtq_log_type_icon(rows[row].type).cacheKey());
    }
    // A number outside the known kinds, such as 7, falls back to information.
    EXPECT_EQ(PGMTQ_SESSION_LOG::get_session_log_type_from_int(7), PGMTQ_LOG_INFO);
    EXPECT_EQ(PGMTQ_SESSION_LOG::get_session_log_type_from_int(2), PGMTQ_LOG_ERROR);
    // A suppressed information message still makes an entry, of the text it gives.
    MSG_TEST_SUPPRESS suppress({211003});
    // Five entries from fill() and this one make the six expected below.
    m_log.add_msg(MSG_PGMTQ::I::JTAG_DEBUGGER_INTEGRITY_GOOD(1), PGMTQ_LOG_INFO);
    EXPECT_EQ(m_log.count(), 6);
}

TEST_F(PgmtqSessionLog, ProgressRowsAreReplacedInPlace)
{
    fill();
    int parser = -1;
    int engine = -1;
    m_log.create_progress_blank_item("Parsing", &parser);
    m_log.create_progress_blank_item("Executing", &engine);
    // fill() used rows 0 to 4, so the two blank rows become 5 and 6. The caller keeps these
    // numbers and passes them back for each update.
    EXPECT_EQ(parser, 5);
    EXPECT_EQ(engine, 6);
    m_log.update_progress_item("Parsed 10 of 20 lines", parser);
    // A row that doesn't exist is ignored: no entry is added, and the count below stays at 7.
    m_log.update_progress_item("nowhere", 40);
    EXPECT_EQ(m_log.item(parser)->text(), "Info: Parsed 10 of 20 lines");
    EXPECT_EQ(m_log.item(engine)->text(), "Info: Executing");
    EXPECT_EQ(m_log.count(), 7);
}

TEST_F(PgmtqSessionLog, OnlyTheDebuggingTabsOwnCommandsCanBeAppliedAgain)
{
    // Rows 0 to 5 hold commands the log must refuse to apply again, rows 6 to 10 those it accepts.
    // The loops below rely on this split.
    for (const char* line : {"ENDIR IDLE;", "ENDDR DRPAUSE;", "TIR 0;", "TDR 0;", "HIR 14 TDI (3FFF);", "HDR 0;",
                             "RUNTEST IDLE 100 TCK;", "SIR 10 TDI (3FF);    !TDO (3FF)", "SDR 8 TDI (A5);    !TDO (5A)",
                             "STATE DRPAUSE;", "STATE NOWHERE;"})
        m_log.update_session_log(QString(line), PGMTQ_LOG_COMMAND);
    // Row 11 has the same text as row 6 but is an information entry, so its refusal shows that the
    // kind counts and not only the wording.
    m_log.update_session_log(QString("RUNTEST IDLE 100 TCK;"), PGMTQ_LOG_INFO);
    QSignalSpy spy(&m_log, &PGMTQ_SESSION_LOG::emit_update_chain_debugging);
    m_log.set_execute_allowed(true);
    for (int row = 0; row < 6; ++row)
    {
        select(row);
        EXPECT_FALSE(m_log.check_valid_svf_command()) << row;
        m_log.update_actions();
        EXPECT_FALSE(m_log.get_execute_action()->isEnabled()) << row;
        // Calling the slot directly goes past the disabled action, so the double click has to
        // check the command itself.
        m_log.on_double_clicked(m_log.currentItem());
    }
    select(11);
    EXPECT_FALSE(m_log.check_valid_svf_command());
    EXPECT_EQ(spy.count(), 0);

    // What each accepted row must hand over. Row 7, "SIR 10 TDI (3FF); !TDO (3FF)", gives its
    // length "10" in the clock field and "3FF" as data, with the commented TDO part left out. Row
    // 10 names an unknown state and is still applied, with state -1.
    const struct
    {
        int row;
        int command;
        int state;
        const char* clk;
        const char* tdi;
    } cases[] = {
        {6, PGMTQ_COMMAND_RUNTEST, 1, "100", ""}, {7, PGMTQ_COMMAND_SIR, 16, "10", "3FF"},
        {8, PGMTQ_COMMAND_SDR, 16, "8", "A5"},    {9, PGMTQ_COMMAND_STATE, PGMTQ_STATE_DRPAUSE, "", ""},
        {10, PGMTQ_COMMAND_STATE, -1, "", ""},
    };
    for (const auto& c : cases)
    {
        select(c.row);
        m_log.update_actions();
        EXPECT_TRUE(m_log.get_execute_action()->isEnabled()) << c.row;
        m_log.on_double_clicked(m_log.currentItem());
        ASSERT_EQ(spy.count(), 1) << c.row;
        // Taking the signal out empties the spy, so the count of 1 holds for every row and not
        // just the first.
        const QList<QVariant> arguments = spy.takeFirst();
        EXPECT_EQ(arguments[0].toInt(), c.command) << c.row;
        EXPECT_EQ(arguments[1].toInt(), c.state) << c.row;
        EXPECT_EQ(arguments[2].toString(), c.clk) << c.row;
        EXPECT_EQ(arguments[3].toString(), c.tdi) << c.row;
        EXPECT_TRUE(arguments[4].toBool());
    }
    // Outside the debugging tab nothing is applied.
    m_log.set_execute_allowed(false);
    // Row 6 was applied above, so only set_execute_allowed(false) can be what stops it now.
    select(6);
    m_log.update_actions();
    EXPECT_FALSE(m_log.get_execute_action()->isEnabled());
    m_log.on_double_clicked(m_log.currentItem());
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(PgmtqSessionLog, ClearingEmptiesTheListAndTellsTheManager)
{
    QSignalSpy spy(&m_log, &PGMTQ_SESSION_LOG::emit_blank_session_log);
    m_log.update_actions();
    EXPECT_FALSE(m_log.get_save_action()->isEnabled());
    // Clearing a log that is already empty emits the signal too, which is why the spy ends at 2.
    m_log.on_clear_log();
    fill();
    m_log.update_actions();
    EXPECT_TRUE(m_log.get_clear_action()->isEnabled());
    m_log.on_clear_log();
    EXPECT_EQ(m_log.count(), 0);
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(PgmtqSessionLog, SavedFilesAreTheEntriesByteForByteWithTheSvfExtension)
{
    fill();
    // Entries other than commands are written behind "!", which starts a comment in SVF, and
    // commands lose their "Command: " prefix. The literal is split before "C" because a hex escape
    // takes every hex digit that follows, and C is one.
    const std::string all = "!Info: JTAG chain connection is good. Detected 1 device(s)\n"
                            "!Warning: Ger\xC3\xA4t ist warm \xC2\xB0" "C\n"
                            "!Error: Incorrect clock value\n"
                            "STATE IDLE;\n"
                            "SIR 10 TDI (3FF);    !TDO (3FF)\n";
    // The extension is replaced when there is another one and added when there is none: all.txt
    // becomes all.svf, and commands becomes commands.svf.
    ASSERT_TRUE(m_log.save_log(QString::fromStdString((m_folder / "all.txt").string()), false));
    EXPECT_EQ(file_text(m_folder / "all.svf"), all);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "all.txt"));
    ASSERT_TRUE(m_log.save_log(QString::fromStdString((m_folder / "commands").string()), true));
    EXPECT_EQ(file_text(m_folder / "commands.svf"), "STATE IDLE;\nSIR 10 TDI (3FF);    !TDO (3FF)\n");
    // A second save replaces the file whole.
    m_log.on_clear_log();
    // Shorter than the earlier content, so any bytes left over from the first save would show up
    // in the comparison.
    m_log.update_session_log(QString("STATE RESET;"), PGMTQ_LOG_COMMAND);
    ASSERT_TRUE(m_log.save_log(QString::fromStdString((m_folder / "commands.svf").string()), true));
    EXPECT_EQ(file_text(m_folder / "commands.svf"), "STATE RESET;\n");
}

// A message or a file name of several lines stays comment on every line: a
// player of the saved file must not take any of it for a command.
TEST_F(PgmtqSessionLog, EntriesOfSeveralLinesAreSavedAsCommentOnEachLine)
{
    // Covers all three line breaks. "\r\n" has to count as one, or an empty "!" line would appear
    // between the second and third lines.
    m_log.update_session_log(QString("first\nRUNTEST IDLE 5 TCK;\r\nthird\rfourth"), PGMTQ_LOG_WARNING);
    // The folder in this path doesn't exist, so the save fails and the error entry carries the
    // line break of the path into the log.
    const std::string odd = (m_folder / "odd\nSIR 8 TDI (FF);" / "log.svf").string();
    EXPECT_FALSE(m_log.save_log(QString::fromStdString(odd), false));
    m_log.update_session_log(QString("STATE IDLE;"), PGMTQ_LOG_COMMAND);
    ASSERT_TRUE(m_log.save_log(QString::fromStdString((m_folder / "lines").string()), false));
    EXPECT_EQ(file_text(m_folder / "lines.svf"),
              "!Warning: first\n!RUNTEST IDLE 5 TCK;\n!third\n!fourth\n"
              "!Error: Cannot save session log file " + (m_folder / "odd").string() + "\n!SIR 8 TDI (FF);/log.svf\n"
              "STATE IDLE;\n");
}

TEST_F(PgmtqSessionLog, AFailedSaveIsReportedAndLeavesWhatWasThere)
{
    fill();
    // A directory that isn't empty stands where the file should go, so the save can neither open
    // it nor replace it.
    std::filesystem::create_directories(m_folder / "taken.svf" / "inside");
    // The parent folders are missing, and the save reports that instead of creating them.
    const std::string missing = (m_folder / "no" / "such" / "log.svf").string();
    const std::string taken = (m_folder / "taken.svf").string();
    EXPECT_FALSE(m_log.save_log(QString::fromStdString(missing), false));
    EXPECT_FALSE(m_log.save_log(QString::fromStdString(taken), false));
    // The failures are logged after the five entries of fill(), in the order of the calls, each
    // with its full path.
    EXPECT_EQ(m_log.item(5)->text().toStdString(), "Error: Cannot save session log file " + missing);
    EXPECT_EQ(m_log.item(6)->text().toStdString(), "Error: Cannot save session log file " + taken);
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / "taken.svf" / "inside"));
    // Nothing half-written is left beside it.
    size_t entries = 0;
    // Looks at the top level only and skips the directory made above, so a leftover temporary file
    // would be counted.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        entries += entry.path().filename() != "taken.svf";
    EXPECT_EQ(entries, 0u);
}

TEST_F(PgmtqSessionLog, TheSaveDialogAsksForTheFileAndTheCommandsOnlyChoice)
{
    fill();
    const std::string path = (m_folder / "dialog").string();
    QString title;
    // Has to be set before on_save_log(), which blocks in the modal dialog. The lambda runs during
    // that call, so its references to path and title are still valid.
    vfcq_test_on_next_modal([&](QWidget* widget) {
        auto* dialog = qobject_cast<VFCQ_FILE_DLG*>(widget);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        ASSERT_NE(dialog->get_checkbox(), nullptr);
        EXPECT_EQ(dialog->get_checkbox()->text(), "Save command only");
        dialog->get_checkbox()->setChecked(true);
        dialog->selectFile(QString::fromStdString(path));
        dialog->accept();
    });
    m_log.on_save_log();
    EXPECT_EQ(title, "Save Session Log File As");
    // The checked box leaves out the three entries that aren't commands, and the name typed
    // without an extension gets .svf.
    EXPECT_EQ(file_text(path + ".svf"), "STATE IDLE;\nSIR 10 TDI (3FF);    !TDO (3FF)\n");
    EXPECT_FALSE(vfcq_test_screenshot(&m_log, "entries").isEmpty());
}

}  // namespace

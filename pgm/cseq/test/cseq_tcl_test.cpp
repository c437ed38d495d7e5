// The package "::zentrel::cseq" in the framework's real interpreter, driving
// the real pin state window offscreen. Every modal dialog is answered only
// by the answers the package's commands arm in test mode; a spy (a Tcl
// procedure in place of an answering command) records the words an answer
// gave and what the dialog in front showed when it ran.
#include "cseq_frame_wnd.h"
#include "cseq_tcl.h"
#include "cseq_test_support.h"
#include "cseq_widget.h"
#include "messaging.h"
#include "tclbind.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// "cseq_test_front": what the modal dialog in front shows, as "box: text"
// or "file: its title", else its class; empty without one.
int front_dialog(ClientData, Tcl_Interp* interp, int, const char**)
{
    QWidget* front = QApplication::activeModalWidget();
    QString seen;
    if (auto* box = qobject_cast<QMessageBox*>(front))
        seen = "box: " + box->text();
    else if (auto* dialog = qobject_cast<QFileDialog*>(front))
        seen = "file: " + dialog->windowTitle();
    else if (front != nullptr)
        seen = front->metaObject()->className();
    const QByteArray text = seen.toUtf8();
    Tcl_SetResult(interp, const_cast<char*>(text.constData()), TCL_VOLATILE);
    return TCL_OK;
}

// "cseq_test_file_name_box": the file-name box of the open file dialog,
// also while a box of its own is in front of it.
int file_name_box(ClientData, Tcl_Interp* interp, int, const char**)
{
    QString seen;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog != nullptr && dialog->isVisible())
            seen = dialog->findChild<QLineEdit*>()->text();
    const QByteArray text = seen.toUtf8();
    Tcl_SetResult(interp, const_cast<char*>(text.constData()), TCL_VOLATILE);
    return TCL_OK;
}

// A definition as the package's table reads: "name arg:kind:need ...".
std::string described(const VTCL_CMD_DEFINITION& definition)
{
    std::ostringstream text;
    text << definition.name;
    for (const VTCL_ARG_DEFINITION* row = definition.args; row->number != 0; ++row)
        text << ' ' << definition.argument_name(row->number) << ':'
             << (row->kind == VTCL_ARG_FLAG ? "flag" : row->kind == VTCL_ARG_LIST ? "list" : "text") << ':'
             << ((row->flags & VTCL_ARG_OPTIONAL) ? "opt" : "req");
    return text.str();
}

TEST(CseqTclDefinitions, EveryCommandHasItsArguments)
{
    const char* const table[] = {
        "cseq_frame_trigger_select_device device:text:opt family:text:opt reject:flag:opt",
        "cseq_frame_trigger_open_file device:text:opt family:text:opt path:text:opt reject:flag:opt "
        "select_device:flag:opt",
        "cseq_frame_trigger_save path:text:opt",
        "cseq_frame_trigger_save_as path:text:req",
        "cseq_frame_trigger_cell_changed cell:list:opt",
        "cseq_dlg_trigger_select_device device:text:req family:text:req path:text:opt select_device:flag:opt",
        "cseq_dlg_trigger_file_dialog path:text:req",
        "cseq_modal_dialog_accept",
        "cseq_frame_trigger_close path:text:opt answer:text:opt",
    };
    for (int slot = 0; slot < 9; ++slot)
    {
        const VTCL_CMD_DEFINITION* definition = cseq_auto_definition(slot);
        EXPECT_STREQ(definition->package, "cseq");
        EXPECT_EQ(described(*definition), table[slot]) << "slot " << slot;
        EXPECT_EQ(definition->value_name, nullptr) << "no keywords";
    }
    EXPECT_EQ(cseq_auto_get_argument_enum_by_string(""), 11);
    EXPECT_EQ(cseq_auto_get_argument_enum_by_string("sel"), 0) << "abbreviations are the commands'";
    EXPECT_EQ(cseq_auto_get_frame_trigger_save_argument_enum_by_string("cell"), 0);
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([] { cseq_auto_get_string_by_argument_enum(11); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR),
              std::vector<std::string>{"The calling function has passed an illegal CSEQ_AUTO_ARGUMENT_ENUM"});
}

// The answers' texts: plain values (blanks too) as they stand in double
// quotes; a value that Tcl would act on inside them reads back unchanged.
TEST(CseqTclAnswers, PlainValuesStandAsTheyAreAndOthersReadBackUnchanged)
{
    const struct
    {
        std::string answer;
        const char* text;
    } cases[] = {
        {cseq_tcl_select_device_answer(false, "Sollen", ""), R"(cseq_dlg_trigger_select_device -family "Sollen")"},
        {cseq_tcl_select_device_answer(false, "Brelk V", "ZBV100"),
         R"(cseq_dlg_trigger_select_device -family "Brelk V" -device "ZBV100")"},
        {cseq_tcl_select_device_answer(false, "", ""), "cseq_dlg_trigger_select_device"},
        {cseq_tcl_select_device_answer(true, "Sollen", "ZB2C100"), ""},
        {cseq_tcl_open_file_answer(false, true, "", "", ""),
         R"(cseq_dlg_trigger_select_device -select_device -family "" -device "" -path "")"},
        {cseq_tcl_open_file_answer(false, false, "Sollen", "ZB2C100", "my pins/a.ips"),
         R"(cseq_dlg_trigger_file_dialog -path "my pins/a.ips")"},
        {cseq_tcl_open_file_answer(true, true, "Sollen", "ZB2C100", "a.ips"), ""},
        {cseq_tcl_save_answer("b.ips").value_or("none"), R"(cseq_frame_trigger_save_as -path "b.ips")"},
        {cseq_tcl_save_answer("").value_or("none"), "none"},
        {cseq_tcl_file_dialog_answer(R"(a[set ::pwned 1]$x".ips)"),
         R"(cseq_dlg_trigger_file_dialog -path "a\[set ::pwned 1\]\$x\".ips")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.answer, c.text);
}

class CseqTcl : public CseqTest
{
protected:
    void SetUp() override
    {
        CseqTest::SetUp();
        m_frame = open_window();
        ASSERT_NE(m_frame, nullptr);
        m_widget = m_frame->get_widget();
        Tcl_CreateCommand(vtcl_get_interpreter(), "cseq_test_front", front_dialog, nullptr, nullptr);
        Tcl_CreateCommand(vtcl_get_interpreter(), "cseq_test_file_name_box", file_name_box, nullptr, nullptr);
        m_dir = path_of("my pins");
        std::filesystem::create_directories(m_dir);
        ok("set ::seen {}");
    }
    int eval(const std::string& script, std::string* result = nullptr) const
    {
        QString text;
        const int status = zui_test_eval(QString::fromStdString(script), &text);
        if (result != nullptr)
            *result = text.toStdString();
        return status;
    }
    std::string ok(const std::string& script) const
    {
        std::string result;
        EXPECT_EQ(eval(script, &result), TCL_OK) << script << ": " << result;
        return result;
    }
    // How a spied command answers: as itself, or it runs and answers 0
    // (the dialog is rejected), or it stands in without running and answers 0.
    enum SPY
    {
        AS_ITSELF,
        THEN_REJECT,
        STAND_IN,
    };
    // The command records its words and the dialog in front in ::seen,
    // then answers.
    void spy(const std::string& command, SPY how = AS_ITSELF) const
    {
        const std::string run =
            how == STAND_IN ? "set r 0" : "set r [uplevel #0 [list ::cseq_spied_" + command + " {*}$args]]";
        ok("rename " + command + " ::cseq_spied_" + command + "; proc " + command +
           " args { lappend ::seen [list [info level 0] [cseq_test_front]]; " + run + "; return " +
           (how == AS_ITSELF ? "$r" : "0") + " }");
    }
    void unspy(const std::string& command) const
    {
        ok("rename " + command + " {}; rename ::cseq_spied_" + command + " " + command + "; set ::seen {}");
    }
    std::string write_file(const std::string& name, const std::string& text) const
    {
        const std::string path = m_dir + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    void choose_zb2c100() const { ok("cseq_frame_trigger_select_device -family Sollen -device ZB2C100"); }

    CSEQ_FRAME_WND* m_frame = nullptr;
    CSEQ_WIDGET* m_widget = nullptr;
    std::string m_dir;
};

// One small script from device to saved file, a screenshot after each
// stage. The first open is of a file for another device: the device
// dialog, the file dialog and the message box are answered in turn.
TEST_F(CseqTcl, AScriptDrivesTheWindowFromDeviceToSavedFile)
{
    const std::string other = write_file("other.ips", "ZENTREL_IPS 1\nDEVICE ZBV100\n");
    const std::string good = write_file("good.ips", "ZENTREL_IPS 1\nDEVICE ZB2C100\nPIN IO1 0 clk\n");
    for (const char* command : {"cseq_dlg_trigger_select_device", "cseq_dlg_trigger_file_dialog",
                                "cseq_modal_dialog_accept"})
        spy(command);
    // The device is chosen but the file refused: the command fails with its
    // own word and the refusal's box, not a result of its answers.
    std::string result;
    EXPECT_EQ(eval("cseq_frame_trigger_open_file -select_device -family Sollen -device ZB2C100 -path {" + other + "}",
                   &result),
              TCL_ERROR);
    EXPECT_EQ(result, "failed: no pin state file was opened: (207001) I/O Pin State File " + other +
                          " is incompatible with selected device: " + other +
                          ": line 2: the file is for device ZBV100, not ZB2C100");
    EXPECT_EQ(ok("llength $::seen"), "3");
    EXPECT_EQ(ok("lindex $::seen 0 0"), ok("list cseq_dlg_trigger_select_device -select_device -family Sollen "
                                           "-device ZB2C100 -path {" + other + "}"));
    EXPECT_EQ(ok("lindex $::seen 1 0"), ok("list cseq_dlg_trigger_file_dialog -path {" + other + "}"));
    EXPECT_EQ(ok("lindex $::seen 1 1"), "file: Select I/O Pin State File");
    EXPECT_EQ(ok("lindex $::seen 2 1"),
              "box: I/O Pin State File " + other + " is incompatible with selected device");
    EXPECT_EQ(m_widget->m_device_edit->text(), "ZB2C100");
    EXPECT_EQ(m_widget->m_file_edit->text(), "untitled.ips");
    EXPECT_FALSE(vfcq_test_screenshot(m_frame, "1-device").isEmpty());

    ok("cseq_frame_trigger_open_file -path {" + good + "}");
    EXPECT_EQ(m_widget->m_file_edit->text().toStdString(), good);
    EXPECT_EQ(m_widget->m_table->item(1, 1)->text(), "clk");
    EXPECT_EQ(m_widget->m_table->item(1, 2)->text(), "Low");
    EXPECT_FALSE(vfcq_test_screenshot(m_frame, "2-opened").isEmpty());

    ok("cseq_frame_trigger_cell_changed -cell {3 2}");
    EXPECT_EQ(cseq_test_buttons(m_widget), "SONTVA");
    EXPECT_FALSE(vfcq_test_screenshot(m_frame, "3-cell").isEmpty());

    // The accept armed for a message after the good open found none; it
    // must not answer this Save As under the opened file's name.
    ok("cseq_frame_trigger_save_as -path {" + m_dir + "/out}");
    const std::string out = m_dir + "/out.ips";
    EXPECT_EQ(m_widget->m_file_edit->text().toStdString(), out);
    const std::string saved = cseq_test_read_file(out);
    for (const char* line : {"DEVICE ZB2C100\n", "PIN IO1 0 clk\n", "PIN IO3 S test\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;
    EXPECT_EQ(cseq_test_read_file(good), "ZENTREL_IPS 1\nDEVICE ZB2C100\nPIN IO1 0 clk\n");
    EXPECT_FALSE(vfcq_test_screenshot(m_frame, "4-saved").isEmpty());
}

// The device dialog's answer by the frame command's words (abbreviations
// included), seen by a stand-in that rejects the dialog.
TEST_F(CseqTcl, TheDeviceDialogGetsTheAnswerOfTheWordsGiven)
{
    const struct
    {
        const char* command;
        const char* words;
    } cases[] = {
        {"cseq_frame_trigger_select_device -family Sollen", "cseq_dlg_trigger_select_device -family Sollen"},
        {"cseq_frame_trigger_select_device -d ZBV100 -f {Brelk V}",
         "cseq_dlg_trigger_select_device -family {Brelk V} -device ZBV100"},
        {"cseq_frame_trigger_open_file -select_device",
         "cseq_dlg_trigger_select_device -select_device -family {} -device {} -path {}"},
        {"cseq_frame_trigger_open_file -s -f Sollen -d ZB2C100 -p x.ips",
         "cseq_dlg_trigger_select_device -select_device -family Sollen -device ZB2C100 -path x.ips"},
        {"cseq_frame_trigger_open_file -sel -p x.ips",
         "cseq_dlg_trigger_select_device -select_device -family {} -device {} -path x.ips"},
    };
    spy("cseq_dlg_trigger_select_device", STAND_IN);
    for (const auto& c : cases)
    {
        ok("set ::seen {}");
        std::string result;
        EXPECT_EQ(eval(c.command, &result), TCL_ERROR) << c.command;
        EXPECT_EQ(result.rfind("failed: ", 0), 0u) << c.command << ": " << result;
        EXPECT_EQ(ok("lindex $::seen 0 0"), ok(std::string("list ") + c.words)) << c.command;
        EXPECT_EQ(ok("lindex $::seen 0 1"), "PGMWQ_DEVICE_DLG") << c.command;
        EXPECT_EQ(m_widget->m_device_edit->text(), "") << "the dialog was rejected";
    }
    unspy("cseq_dlg_trigger_select_device");
    // The real answer chooses a family with a blank in its name.
    ok("cseq_frame_trigger_select_device -family {Brelk V} -device ZBV100");
    EXPECT_EQ(m_widget->m_device_edit->text(), "ZBV100");
    // Its own abbreviations, outside any dialog: it chose nothing, 0.
    EXPECT_EQ(ok("cseq_dlg_trigger_select_device -s -f Sollen -d ZB2C100"), "0");
    EXPECT_EQ(ok("cseq_dlg_trigger_select_device -sel -fam Sollen -dev ZB2C100 -pa x.ips"), "0");
}

// A path that Tcl would act on reaches the file dialog unchanged and runs
// nothing. Qt's dialog reads a double quote as the start of another file
// name and finds none: its "File not found" box is answered, and the file
// dialog, which stays open after an accept, is cancelled rather than left
// waiting for good.
TEST_F(CseqTcl, APathIsOneLiteralWordForTheFileDialog)
{
    choose_zb2c100();
    const std::string odd = m_dir + "/a[set ::pwned 1]$x\".ips";
    std::ofstream(odd) << "ZENTREL_IPS 1\nDEVICE ZB2C100\n";
    spy("cseq_dlg_trigger_file_dialog");
    ok("rename cseq_modal_dialog_accept ::cseq_saved_accept; proc cseq_modal_dialog_accept args { "
       "lappend ::seen [cseq_test_front] [cseq_test_file_name_box]; ::cseq_saved_accept }");
    std::string result;
    EXPECT_EQ(eval("cseq_frame_trigger_open_file -path " + vtcl_quote(odd), &result), TCL_ERROR);
    EXPECT_EQ(result, "failed: no pin state file was opened");
    EXPECT_EQ(ok("info exists ::pwned"), "0");
    ASSERT_EQ(ok("llength $::seen"), "3") << ok("set ::seen");
    EXPECT_EQ(ok("lindex $::seen 0 0"), ok("list cseq_dlg_trigger_file_dialog -path " + vtcl_quote(odd)));
    EXPECT_NE(ok("lindex $::seen 1").find("File not found"), std::string::npos) << ok("lindex $::seen 1");
    EXPECT_EQ(ok("lindex $::seen 2"), odd);
    EXPECT_EQ(m_widget->m_file_edit->text(), "untitled.ips");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Save arms nothing without a path: in a fresh window Save is disabled and
// nothing opens; once a device is chosen its Save As dialog finds no
// answer. A disabled button arms nothing for the next dialog and fails its
// command, and words the commands do not take are refused and click nothing.
TEST_F(CseqTcl, SaveWithoutAPathArmsNothingAndRefusedWordsClickNothing)
{
    std::string why;
    EXPECT_EQ(eval("cseq_frame_trigger_save", &why), TCL_ERROR);
    EXPECT_EQ(why, "failed: Save is not available now");
    EXPECT_EQ(eval("cseq_frame_trigger_save_as -path {" + m_dir + "/early.ips}", &why), TCL_ERROR);
    EXPECT_EQ(why, "failed: Save As... is not available now");
    EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty());
    choose_zb2c100();
    EXPECT_EQ(m_widget->m_device_edit->text(), "ZB2C100") << "the device dialog got its own answer";
    for (const char* refused : {"cseq_frame_trigger_save -cell {1 2}", "cseq_frame_trigger_save_as",
                                "cseq_frame_trigger_save -path", "cseq_frame_trigger_open_file -select_device 1",
                                "cseq_dlg_trigger_file_dialog", "cseq_modal_dialog_accept -path x"})
    {
        std::string result;
        EXPECT_EQ(eval(refused, &result), TCL_ERROR) << refused;
        EXPECT_FALSE(result.empty()) << refused;
    }
    EXPECT_NE(ok("cseq_frame_trigger_save_as -he"), "") << "help is served";
    EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty()) << "no dialog opened";

    EXPECT_EQ(eval("cseq_frame_trigger_save", &why), TCL_ERROR);
    EXPECT_EQ(why, "failed: the pin state file was not saved");
    EXPECT_EQ(zui_get_unanswered_dialogs(), QStringList{"Save As"});
    EXPECT_TRUE(m_widget->m_untitled) << "nothing was saved";
    zui_clear_modal_answers();

    // Titled, Save writes without a dialog and its path arms nothing for the
    // next one.
    ok("cseq_frame_trigger_save_as -path {" + m_dir + "/a.ips}");
    ok("cseq_frame_trigger_cell_changed -cell {2 1}");
    ok("cseq_frame_trigger_save -path {" + m_dir + "/ignored.ips}");
    EXPECT_NE(cseq_test_read_file(m_dir + "/a.ips").find("PIN IO2 S test\n"), std::string::npos);
    ok("cseq_frame_trigger_save_as -path {" + m_dir + "/b.ips}");
    EXPECT_EQ(m_widget->m_file_edit->text().toStdString(), m_dir + "/b.ips");
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/ignored.ips"));
}

TEST_F(CseqTcl, CellChangedMakesTheCellCurrentAndNamesRowsAfterTheFirst)
{
    choose_zb2c100();
    const struct
    {
        const char* cell;
        int status;
        int row, column;       // current afterwards
        const char* buttons;   // "SONTVA"
        const char* name;      // of that row
    } cases[] = {
        {"{3 2}", TCL_OK, 3, 2, "SONTVA", "test"},
        {"{0 1}", TCL_OK, 0, 1, "SONTVA", ""},
        {"{7 2}", TCL_OK, 7, 2, "SON-VA", "test"},  // a locked state
        {"{x 1}", TCL_ERROR, 7, 2, "SON-VA", "test"},  // not a number
        {"{4x 1}", TCL_ERROR, 7, 2, "SON-VA", "test"},
        {"{4 2 9}", TCL_ERROR, 7, 2, "SON-VA", "test"},
        {"{4 2}", TCL_OK, 4, 2, "SONTVA", "test"},
        {"{5}", TCL_ERROR, 4, 2, "SONTVA", "test"},
        {"{}", TCL_ERROR, 4, 2, "SONTVA", "test"},
        {"{12 1}", TCL_ERROR, 4, 2, "SONTVA", "test"},
        {"{-1 1}", TCL_ERROR, 4, 2, "SONTVA", "test"},
        {"{4294967297 2}", TCL_ERROR, 4, 2, "SONTVA", "test"},  // not row 1 of a 32-bit cut
    };
    for (const auto& c : cases)
    {
        std::string result;
        EXPECT_EQ(eval(std::string("cseq_frame_trigger_cell_changed -cell ") + c.cell, &result), c.status) << c.cell;
        EXPECT_EQ(result.empty(), c.status == TCL_OK) << c.cell << ": " << result;
        EXPECT_EQ(m_widget->m_table->currentRow(), c.row) << c.cell;
        EXPECT_EQ(m_widget->m_table->currentColumn(), c.column) << c.cell;
        EXPECT_EQ(cseq_test_buttons(m_widget), c.buttons) << c.cell;
        EXPECT_EQ(m_widget->m_table->item(c.row, 1)->text(), c.name) << c.cell;
    }
    std::string result;
    EXPECT_EQ(eval("cseq_frame_trigger_cell_changed", &result), TCL_ERROR);
    EXPECT_EQ(result, "cseq_frame_trigger_cell_changed: -cell needs two values, a row and a column");
    EXPECT_EQ(eval("cseq_frame_trigger_cell_changed -cell {99999999999 2}", &result), TCL_ERROR);
    EXPECT_EQ(result, "cseq_frame_trigger_cell_changed: cell 99999999999 2 is not in the table");
}

// The accept answer needs no window; every other command does.
TEST_F(CseqTcl, TheAcceptAnswerOnlySetsOneAndTheOthersNeedTheWindow)
{
    choose_zb2c100();
    const QStringList before = cseq_test_rows(m_widget);
    EXPECT_EQ(ok("cseq_modal_dialog_accept"), "1");
    EXPECT_EQ(cseq_test_rows(m_widget), before);
    EXPECT_EQ(cseq_test_buttons(m_widget), "SO--VA");

    zui_test_reset();
    EXPECT_EQ(ok("cseq_modal_dialog_accept"), "1");
    for (const char* command : {"cseq_frame_trigger_save", "cseq_dlg_trigger_file_dialog -path x"})
    {
        zui_prepare_for_modal_dlg_if_in_test("cseq_modal_dialog_accept", 1000);  // the error's box
        std::string result;
        EXPECT_EQ(eval(command, &result), TCL_ERROR) << command;
        EXPECT_EQ(result, "Internal Error: frame != NULL") << command;
    }
    EXPECT_EQ(zui_get_internal_error_boxes(), (std::vector<std::string>{"frame != NULL", "frame != NULL"}));
}

// What a user may get wrong fails each command without a hang, without a
// dialog left waiting and without a file written anywhere.
TEST_F(CseqTcl, WrongValuesEndTheCommandAndChangeNothing)
{
    choose_zb2c100();
    const std::string good = write_file("good.ips", "ZENTREL_IPS 1\nDEVICE ZB2C100\nPIN IO1 0 clk\n");
    const std::string long_name(5000, 'n');
    const char* const commands[] = {
        "cseq_frame_trigger_select_device -family Sollen -device NOPE",
        "cseq_frame_trigger_select_device -family Nope -device ZB2C100",
        "cseq_frame_trigger_select_device",
        "cseq_frame_trigger_open_file -path {}",
        "cseq_frame_trigger_open_file -path {@/nowhere/x.ips}",
        "cseq_frame_trigger_open_file -path {@}",
        "cseq_frame_trigger_save_as -path {@/nowhere/x.ips}",
        "cseq_frame_trigger_save_as -path {@}",
        "cseq_frame_trigger_save_as -path {@/LONG}",
    };
    for (std::string command : commands)
    {
        if (const size_t at = command.find('@'); at != std::string::npos)
            command.replace(at, 1, m_dir);
        if (const size_t at = command.find("LONG"); at != std::string::npos)
            command.replace(at, 4, long_name);
        SCOPED_TRACE(command.substr(0, 120));
        std::string result;
        EXPECT_EQ(eval(command, &result), TCL_ERROR);
        EXPECT_EQ(result.rfind("failed: ", 0), 0u) << result;
        EXPECT_EQ(m_widget->m_device_edit->text(), "ZB2C100");
        EXPECT_EQ(m_widget->m_file_edit->text(), "untitled.ips");
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        zui_clear_modal_answers();  // the empty device answer's refusal leaves its dialog unanswered
    }
    const auto entries = [](const std::filesystem::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".ips")
                names.push_back(entry.path().filename().string());
        return names;
    };
    EXPECT_EQ(entries(m_dir), std::vector<std::string>{"good.ips"});
    EXPECT_EQ(entries(std::filesystem::current_path()), std::vector<std::string>{}) << "nothing beside the test";
    // Open with the device dialog's answer once the device is chosen: Open
    // goes straight to its file dialog, which the answer fills.
    ok("cseq_frame_trigger_open_file -select_device -family Sollen -device ZB2C100 -path {" + good + "}");
    EXPECT_EQ(m_widget->m_file_edit->text().toStdString(), good);
}

}  // namespace

// The commands of "::zentrel::cseq": each checks its words, finds the pin
// state window as the application's main frame window, arms the answer of
// the dialog its action opens and applies a test operation to the window.
// The answers chain: the device dialog's answer arms the file dialog's, and
// the file dialog's arms an accept for a message that may follow it.
#include "cseq_tcl.h"
#include "cseq_widget.h"

#include "appframe.h"
#include "cseq.h"
#include "cseq_test.h"
#include "messaging.h"
#include "tclbind.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

namespace {

const char k_source[] = "cseq_tcl";

#define CSEQ_TCL_COMMAND(name) VTCL_AUTO_COMMAND(cseq, name)

ZUI_FRAME_WND& frame(int line)
{
    ZUI_FRAME_WND* found = zui_get_main_frame_wnd();
    if (found == nullptr)
        MSG_INTERNAL_ERROR::report("frame != NULL", "CSEQ", k_source, line);
    return *found;
}

#define CSEQ_FRAME() frame(__LINE__)

// A window whose close was accepted goes at the next turn of the event
// loop: until then a command would still click its buttons and write its
// files for a window the user no longer has.
bool window_closed(Tcl_Interp* interp, const char* command)
{
    const ZUI_FRAME_WND* found = zui_get_main_frame_wnd();
    if (found == nullptr || !found->is_closed())
        return false;
    const std::string message = std::string(command) + ": the pin state editor is closed";
    Tcl_SetObjResult(interp, Tcl_NewStringObj(message.c_str(), -1));
    return true;
}

#define CSEQ_OPEN_WINDOW(command)           \
    if (window_closed(interp, "cseq_" #command)) \
    return TCL_ERROR

std::string text(const VTCL_ARGS& args, int argument)
{
    const char* value = args.get_one_arg_option(argument);
    return value != nullptr ? value : std::string();
}

// A script's relative name is in its working folder, not in the folder the
// file dialog showed last.
std::string script_path(const std::string& path)
{
    std::error_code status;
    const std::filesystem::path absolute = path.empty() ? std::filesystem::path() : std::filesystem::absolute(path, status);
    return path.empty() || status ? path : absolute.lexically_normal().string();
}

QString qtext(const std::string& value)
{
    return QString::fromLocal8Bit(value.c_str());
}

// What the frame commands leave as their result: nothing, whatever the
// answers of their dialogs left in the interpreter.
int no_result(Tcl_Interp* interp)
{
    Tcl_ResetResult(interp);
    return TCL_OK;
}

int answered(Tcl_Interp* interp)
{
    Tcl_SetResult(interp, const_cast<char*>("1"), TCL_STATIC);
    return TCL_OK;
}

// A button command's result: nothing when its action was done, else a
// failure that names the button and why.
int click_result(Tcl_Interp* interp, CSEQ_TEST_FRAME_WND::CLICK outcome, const char* button, const char* not_done)
{
    if (outcome == CSEQ_TEST_FRAME_WND::CLICK::DONE)
        return no_result(interp);
    const std::string why = outcome == CSEQ_TEST_FRAME_WND::CLICK::NOT_AVAILABLE
                                ? std::string(button) + " is not available now"
                                : std::string(not_done);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(("failed: " + why).c_str(), -1));
    return TCL_ERROR;
}

// What did not happen, with the window's final word on it when it said one.
std::string with_final_word(std::string not_done, const ZUI_FINAL_MESSAGE& final_word)
{
    const std::string said = final_word.said();
    if (!said.empty())
        not_done += ": " + said;
    return not_done;
}

// A decimal number; one beyond the range of an int stays beyond every
// table. False for a text that is no number.
bool cell_number(const char* text, int* number)
{
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0')
        return false;
    *number = int(std::clamp<long long>(value, INT_MIN, INT_MAX));
    return true;
}

int cell_error(Tcl_Interp* interp, const std::string& message)
{
    const std::string result = "cseq_frame_trigger_cell_changed: " + message;
    Tcl_SetResult(interp, const_cast<char*>(result.c_str()), TCL_VOLATILE);
    return TCL_ERROR;
}

// The script's answer is yes for the file it named only: another file that
// the extension makes of the name and that is there already is kept, and
// this names it (empty when the name is the script's own).
std::string other_file_kept(const std::string& path)
{
    const std::string target = cseq_ips_path_of(path);
    std::error_code status;
    if (path.empty() || target == path || !std::filesystem::is_regular_file(target, status))
        return std::string();
    return target + " already exists and was not overwritten: the script named " + path;
}

// The close question's buttons by the words a script gives.
const std::map<std::string, const char*> k_close_answers = {
    {"save", "Save"},
    {"discard", "Discard"},
    {"cancel", "Cancel"},
};

int close_error(Tcl_Interp* interp, const std::string& message)
{
    Tcl_SetObjResult(interp, Tcl_NewStringObj(("cseq_frame_trigger_close: " + message).c_str(), -1));
    return TCL_ERROR;
}

}  // namespace

std::string cseq_tcl_quoted(const std::string& value)
{
    return '"' + vtcl_quote_in_quotes(value) + '"';
}

std::string cseq_tcl_select_device_answer(bool reject, const std::string& family, const std::string& device)
{
    if (reject)
        return std::string();
    std::string answer = "cseq_dlg_trigger_select_device";
    if (!family.empty())
        answer += " -family " + cseq_tcl_quoted(family);
    if (!device.empty())
        answer += " -device " + cseq_tcl_quoted(device);
    return answer;
}

std::string cseq_tcl_open_file_answer(bool reject, bool select_device, const std::string& family,
                                      const std::string& device, const std::string& path)
{
    if (reject)
        return std::string();
    if (select_device)
        return "cseq_dlg_trigger_select_device -select_device -family " + cseq_tcl_quoted(family) + " -device " +
               cseq_tcl_quoted(device) + " -path " + cseq_tcl_quoted(path);
    return cseq_tcl_file_dialog_answer(path);
}

std::string cseq_tcl_file_dialog_answer(const std::string& path)
{
    return "cseq_dlg_trigger_file_dialog -path " + cseq_tcl_quoted(path);
}

CSEQ_TCL_ANSWER cseq_tcl_save_answer(const std::string& path)
{
    if (path.empty())
        return std::nullopt;
    return "cseq_frame_trigger_save_as -path " + cseq_tcl_quoted(path);
}

void cseq_tcl_arm(const std::string& answer)
{
    zui_prepare_for_modal_dlg_if_in_test(QString::fromStdString(answer), 1000);
}

// The device choice and the open replace the table: with edits it holds
// unsaved the window would ask first, a question the commands' answers
// are not meant for. The script saves them first (or closes the window).
static std::string unsaved_edits(ZUI_FRAME_WND& window)
{
    const CSEQ_WIDGET* widget = CSEQ_TEST_FRAME_WND::cseq_get_central_widget(window);
    if (widget == nullptr || !widget->has_unsaved_edits())
        return std::string();
    return "the edits of " + widget->m_file_name.toLocal8Bit().toStdString() + " are not saved";
}

CSEQ_TCL_COMMAND(frame_trigger_select_device)
{
    CSEQ_OPEN_WINDOW(frame_trigger_select_device);
    const std::string kept = unsaved_edits(CSEQ_FRAME());
    if (!kept.empty())
        return click_result(interp, CSEQ_TEST_FRAME_WND::CLICK::NOT_DONE, "Select Device...",
                            ("no device was chosen: " + kept).c_str());
    const std::string family = text(args, CSEQ_AUTO_ARG_FAMILY);
    const std::string device = text(args, CSEQ_AUTO_ARG_DEVICE);
    const bool reject = args.get_no_arg_option(CSEQ_AUTO_ARG_REJECT);
    return click_result(interp,
                        CSEQ_TEST_FRAME_WND::test_frame_trigger_select_device(
                            CSEQ_FRAME(), qtext(family), qtext(device),
                            cseq_tcl_select_device_answer(reject, family, device)),
                        "Select Device...", "no device was chosen");
}

// A file the editor refused names the refusal's box.
CSEQ_TCL_COMMAND(frame_trigger_open_file)
{
    CSEQ_OPEN_WINDOW(frame_trigger_open_file);
    const std::string kept = unsaved_edits(CSEQ_FRAME());
    if (!kept.empty())
        return click_result(interp, CSEQ_TEST_FRAME_WND::CLICK::NOT_DONE, "Open IPS File...",
                            ("no pin state file was opened: " + kept).c_str());
    const std::string answer = cseq_tcl_open_file_answer(
        args.get_no_arg_option(CSEQ_AUTO_ARG_REJECT), args.get_no_arg_option(CSEQ_AUTO_ARG_SELECT_DEVICE),
        text(args, CSEQ_AUTO_ARG_FAMILY), text(args, CSEQ_AUTO_ARG_DEVICE), text(args, CSEQ_AUTO_ARG_PATH));
    const ZUI_FINAL_MESSAGE final_word;
    const CSEQ_TEST_FRAME_WND::CLICK outcome = CSEQ_TEST_FRAME_WND::test_frame_trigger_open_file(CSEQ_FRAME(), answer);
    std::string not_done = with_final_word("no pin state file was opened", final_word);
    const CSEQ_WIDGET* widget = CSEQ_FRAME().findChild<CSEQ_WIDGET*>();
    if (widget != nullptr && !widget->m_open_refusal.empty())
        not_done += ": " + widget->m_open_refusal;
    return click_result(interp, outcome, "Open IPS File...", not_done.c_str());
}

CSEQ_TCL_COMMAND(frame_trigger_save)
{
    CSEQ_OPEN_WINDOW(frame_trigger_save);
    const ZUI_FINAL_MESSAGE final_word;
    const CSEQ_TEST_FRAME_WND::CLICK outcome =
        CSEQ_TEST_FRAME_WND::test_frame_trigger_save(CSEQ_FRAME(), cseq_tcl_save_answer(text(args, CSEQ_AUTO_ARG_PATH)));
    return click_result(interp, outcome, "Save", with_final_word("the pin state file was not saved", final_word).c_str());
}

// The script's answer is yes for the file it named, not for another one
// the extension makes of the name and that is there already.
CSEQ_TCL_COMMAND(frame_trigger_save_as)
{
    CSEQ_OPEN_WINDOW(frame_trigger_save_as);
    const std::string path = script_path(text(args, CSEQ_AUTO_ARG_PATH));
    const std::string other = other_file_kept(path);
    if (!other.empty())
        return click_result(interp, CSEQ_TEST_FRAME_WND::CLICK::NOT_DONE, "Save As...", other.c_str());
    const ZUI_FINAL_MESSAGE final_word;
    const CSEQ_TEST_FRAME_WND::CLICK outcome =
        CSEQ_TEST_FRAME_WND::test_frame_trigger_save_as(CSEQ_FRAME(), cseq_tcl_file_dialog_answer(path));
    return click_result(interp, outcome, "Save As...",
                        with_final_word("the pin state file was not saved", final_word).c_str());
}

// Closes the window as a user does: with unsaved edits the window asks
// Save / Discard / Cancel, answered by -answer (unanswered, it stays). Save
// of an untitled file names it by -path, as Save As... does.
CSEQ_TCL_COMMAND(frame_trigger_close)
{
    CSEQ_OPEN_WINDOW(frame_trigger_close);
    ZUI_FRAME_WND& window = CSEQ_FRAME();
    const char* answer = args.get_one_arg_option(CSEQ_AUTO_ARG_ANSWER);
    const auto button = answer != nullptr ? k_close_answers.find(answer) : k_close_answers.end();
    if (answer != nullptr && button == k_close_answers.end())
        return close_error(interp, std::string("no answer ") + answer + " (save, discard or cancel)");
    const std::string path = script_path(text(args, CSEQ_AUTO_ARG_PATH));
    const bool saves = answer != nullptr && button->first == "save";
    if (!path.empty() && !saves)
        return close_error(interp, "-path names the file Save writes: it goes with -answer save");
    const std::string other = other_file_kept(path);
    if (!other.empty())
        return close_error(interp, other);
    const CSEQ_WIDGET* widget = CSEQ_TEST_FRAME_WND::cseq_get_central_widget(window);
    const std::string file = widget != nullptr ? widget->m_file_name.toLocal8Bit().toStdString() : std::string();
    // An answer the close did not take (no edits ask nothing, a titled
    // file is saved without a dialog) must not answer a later dialog.
    const ZUI_MODAL_ANSWER_SCOPE answers;
    if (answer != nullptr)
        cseq_tcl_arm("zui_click_button_in_active_modal_dialog " + std::string(button->second) + " -fullcontrol true");
    if (!path.empty())
        cseq_tcl_arm(cseq_tcl_file_dialog_answer(path));
    const ZUI_FINAL_MESSAGE final_word;
    if (!window.close())
        return close_error(interp, with_final_word("the window stays open: the pin state edits of " + file +
                                                       " are not saved",
                                                   final_word));
    return no_result(interp);
}

CSEQ_TCL_COMMAND(frame_trigger_cell_changed)
{
    CSEQ_OPEN_WINDOW(frame_trigger_cell_changed);
    const VTCL_STRING_LIST* cell = args.get_mult_arg_option(CSEQ_AUTO_ARG_CELL);
    if (cell == nullptr || cell->size() != 2)
        return cell_error(interp, "-cell needs two values, a row and a column");
    int row = 0;
    int column = 0;
    for (const auto& [value, number] : {std::pair{(*cell)[0], &row}, std::pair{(*cell)[1], &column}})
        if (!cell_number(value, number))
            return cell_error(interp, "-cell value \"" + std::string(value) + "\" is no number");
    if (!CSEQ_TEST_FRAME_WND::test_frame_trigger_cell_changed(CSEQ_FRAME(), row, column))
        return cell_error(interp, "cell " + std::string((*cell)[0]) + " " + (*cell)[1] + " is not in the table");
    return no_result(interp);
}

// Fills the file dialog and arms the accept of a message that may follow.
static int answer_file_dialog(Tcl_Interp* interp, const std::string& path)
{
    cseq_tcl_arm("cseq_modal_dialog_accept");
    CSEQ_TEST_FRAME_WND::test_dlg_trigger_file_dialog(qtext(script_path(path)));
    return answered(interp);
}

// With a device chosen already, Open IPS File... goes straight to its file
// dialog, which takes the answer meant for the device dialog: the answer
// then fills it, as the file-dialog answer it would have armed (accepting
// the empty dialog would leave it open for good).
CSEQ_TCL_COMMAND(dlg_trigger_select_device)
{
    CSEQ_FRAME();
    const std::string path = text(args, CSEQ_AUTO_ARG_PATH);
    const bool then_file = args.get_no_arg_option(CSEQ_AUTO_ARG_SELECT_DEVICE);
    if (then_file && CSEQ_TEST_FRAME_WND::test_is_file_dialog_in_front())
        return answer_file_dialog(interp, path);
    if (then_file)
        cseq_tcl_arm(cseq_tcl_file_dialog_answer(path));
    // A device the dialog does not list is not chosen: the dialog is
    // rejected rather than accepted with the device it started with.
    const int chosen = CSEQ_TEST_FRAME_WND::test_dlg_trigger_select_device(qtext(text(args, CSEQ_AUTO_ARG_FAMILY)),
                                                                           qtext(text(args, CSEQ_AUTO_ARG_DEVICE)));
    Tcl_SetResult(interp, const_cast<char*>(chosen ? "1" : "0"), TCL_STATIC);
    return TCL_OK;
}

CSEQ_TCL_COMMAND(dlg_trigger_file_dialog)
{
    CSEQ_FRAME();
    return answer_file_dialog(interp, text(args, CSEQ_AUTO_ARG_PATH));
}

CSEQ_TCL_COMMAND(modal_dialog_accept)
{
    return answered(interp);
}

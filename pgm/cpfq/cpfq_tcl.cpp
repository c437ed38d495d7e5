// The commands of "::zentrel::cpfq" that act on the converter window: each
// registers the answer of the dialog its button opens, then presses the
// button, so the window's own handler runs as for a user's click.
#include "cpfq_tcl.h"

#include "cpfq_frame_wnd.h"
#include "cpfq_test.h"
#include "cpfq_msgs.h"
#include "filepaths.h"
#include "messaging.h"
#include "tclbind.h"

#include <algorithm>
#include <memory>

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#define CPFQ_TCL_SOURCE "pgm/cpfq/cpfq_tcl"

int cpfq_tcl_result(Tcl_Interp* interp, const char* text)
{
    Tcl_SetResult(interp, const_cast<char*>(text), TCL_VOLATILE);
    return TCL_OK;
}

CPFQ_FRAME_WND& cpfq_tcl_frame(const char* source, int line)
{
    // The converter as the main window or opened beside another (File >
    // Convert Programming Files...).
    return vtcl_window_or_internal_error([] { return zui_find_frame_wnd<CPFQ_FRAME_WND>(VFC_CLSID_PGMW_COF_DOC); },
                                         "frame != NULL", "CPFQ", source, line);
}

std::string cpfq_tcl_quoted(const std::string& value)
{
    return '"' + (value.empty() ? std::string() : vtcl_quote(value)) + '"';
}

std::string cpfq_tcl_text(const VTCL_ARGS& args, int argument)
{
    const char* text = args.get_one_arg_option(argument);
    return text ? text : std::string();
}

void cpfq_tcl_answer(const std::string& text)
{
    zui_prepare_for_modal_dlg_if_in_test(QString::fromStdString(text), 1000);
}

namespace {

// The rows of the file tree, children included.
int tree_rows(const CPFQ_FRAME_WND& window)
{
    int rows = 0;
    while (window.get_tree_index(rows).isValid())
        ++rows;
    return rows;
}

CPFQ_FRAME_WND& frame(int line)
{
    return cpfq_tcl_frame(CPFQ_TCL_SOURCE, line);
}

#define CPFQ_FRAME() frame(__LINE__)

// Registers the answer, then presses the window's button. A disabled
// button opens no dialog, and its answer would fill the next one.
template <typename BUTTON>
bool press(const std::string& answer, BUTTON* CPFQ_FRAME_WND::*button, const char* then = nullptr)
{
    CPFQ_FRAME_WND& window = CPFQ_FRAME();
    if (!(window.*button)->isEnabled())
        return false;
    // What the button's dialogs did not take (an accept that renews itself
    // included) must not answer a later command's dialog.
    ZUI_MODAL_ANSWER_SCOPE answers;
    cpfq_tcl_answer(answer);
    if (then)
        cpfq_tcl_answer(then);
    (window.*button)->click();
    return true;
}

// Presses a button whose handler opens no dialog to answer; false when it
// is disabled.
template <typename BUTTON>
bool click(BUTTON* CPFQ_FRAME_WND::*button)
{
    CPFQ_FRAME_WND& window = CPFQ_FRAME();
    if (!(window.*button)->isEnabled())
        return false;
    (window.*button)->click();
    return true;
}

// The button's text without its mnemonic, for a refusal that names it.
template <typename BUTTON>
std::string button_name(BUTTON* CPFQ_FRAME_WND::*button)
{
    return (CPFQ_FRAME().*button)->text().remove(QLatin1Char('&')).toStdString();
}

// A command whose button was disabled did nothing: it fails naming it.
template <typename BUTTON>
int pressed_or_fail(Tcl_Interp* interp, bool pressed, BUTTON* CPFQ_FRAME_WND::*button)
{
    return pressed ? TCL_OK : vtcl_fail(interp, "the button " + button_name(button) + " is not available now");
}

// A command that adds to the file tree succeeds only when the tree grew.
template <typename BUTTON>
int added_or_fail(Tcl_Interp* interp, bool pressed, int rows_before, BUTTON* CPFQ_FRAME_WND::*button,
                  const std::string& what)
{
    if (!pressed)
        return pressed_or_fail(interp, false, button);
    return tree_rows(CPFQ_FRAME()) > rows_before ? TCL_OK : vtcl_fail(interp, what + " was not added");
}

std::string file_answer(const VTCL_ARGS& args)
{
    return "cpfq_dlg_trigger_file_dialog -path " + cpfq_tcl_quoted(cpfq_tcl_text(args, CPFQ_AUTO_ARG_PATH));
}

[[noreturn]] void invalid_keyword(int line)
{
    MSG_INTERNAL_ERROR::report("Invalid enum returned from target type", "CPFQ", CPFQ_TCL_SOURCE, line);
}

// "-hex_address_mode absolute " or "... relative " with its start address.
std::string hex_mode_part(int mode, const std::string& start)
{
    if (mode == CPFQ_AUTO_VALUE_EMPTY)
        return std::string();
    if (mode == CPFQ_AUTO_VALUE_ABSOLUTE)
        return "-hex_address_mode absolute ";
    if (mode != CPFQ_AUTO_VALUE_RELATIVE)
        invalid_keyword(__LINE__);
    std::string part = "-hex_address_mode relative ";
    if (!start.empty())
        part += "-hex_start " + cpfq_tcl_quoted(start) + ' ';
    return part;
}

// The answer of "Propert&ies" by the arguments given (the first that
// applies), then the key-file paths and the method.
std::string properties_answer(const VTCL_ARGS& args)
{
    const std::string start = cpfq_tcl_text(args, CPFQ_AUTO_ARG_START_HEX);
    const std::string end = cpfq_tcl_text(args, CPFQ_AUTO_ARG_END_HEX);
    const int compression = args.get_enum_arg_option(CPFQ_AUTO_ARG_COMPRESSION);
    const int address_mode = args.get_enum_arg_option(CPFQ_AUTO_ARG_ADDRESS_MODE);
    const int hex_mode = args.get_enum_arg_option(CPFQ_AUTO_ARG_HEX_ADDRESS_MODE);
    const int key_file = args.get_enum_arg_option(CPFQ_AUTO_ARG_KEY_FILE);
    const VTCL_STRING_LIST* pages = args.get_mult_arg_option(CPFQ_AUTO_ARG_PAGE);
    const std::string hex_start = cpfq_tcl_text(args, CPFQ_AUTO_ARG_HEX_START);
    const std::string start_part = start.empty() ? std::string() : "-start_hex " + cpfq_tcl_quoted(start) + ' ';
    std::string answer;
    if (compression != CPFQ_AUTO_VALUE_EMPTY)
    {
        if (compression != CPFQ_AUTO_VALUE_TRUE && compression != CPFQ_AUTO_VALUE_FALSE)
            invalid_keyword(__LINE__);
        answer = std::string("cpfq_dlg_trigger_soff_properties -compression ") +
                 (compression == CPFQ_AUTO_VALUE_TRUE ? "true" : "false");
    }
    else if (pages || address_mode != CPFQ_AUTO_VALUE_EMPTY || !start.empty() || !end.empty())
    {
        answer = "cpfq_dlg_trigger_sofd_properties ";
        if (pages)
        {
            answer += "-page ";
            for (const char* page : *pages)
                answer += cpfq_tcl_quoted(page) + ' ';
        }
        switch (address_mode)
        {
        case CPFQ_AUTO_VALUE_EMPTY: break;
        case CPFQ_AUTO_VALUE_BLOCK:
            answer += "-address_mode block " + start_part;
            if (!end.empty())
                answer += "-end_hex " + cpfq_tcl_quoted(end);
            break;
        case CPFQ_AUTO_VALUE_START: answer += "-address_mode start " + start_part; break;
        case CPFQ_AUTO_VALUE_AUTO: answer += "-address_mode auto "; break;
        default: invalid_keyword(__LINE__);
        }
    }
    else if (hex_mode != CPFQ_AUTO_VALUE_EMPTY || !hex_start.empty())
        answer = "cpfq_dlg_trigger_hex_dialog " + hex_mode_part(hex_mode, hex_start);
    else if (args.get_no_arg_option(CPFQ_AUTO_ARG_ADD_KEY_ENTRY))
        answer = "cpfq_dlg_trigger_bse_properties -add_key_entry ";
    else if (key_file != CPFQ_AUTO_VALUE_EMPTY)
    {
        if (key_file != CPFQ_AUTO_VALUE_SAME && key_file != CPFQ_AUTO_VALUE_DIFF)
            invalid_keyword(__LINE__);
        answer = std::string("cpfq_dlg_trigger_bse_use_keyfile -key_file ") +
                 (key_file == CPFQ_AUTO_VALUE_SAME ? "same " : "diff ");
    }
    for (const int path : {int(CPFQ_AUTO_ARG_PATH1), int(CPFQ_AUTO_ARG_PATH2)})
    {
        const std::string text = cpfq_tcl_text(args, path);
        if (!text.empty())
            answer += (path == CPFQ_AUTO_ARG_PATH1 ? "-path1 " : "-path2 ") + cpfq_tcl_quoted(text) + ' ';
    }
    bool method_given = false;
    const int method = args.get_int_arg_option(CPFQ_AUTO_ARG_METHOD, &method_given);
    if (method_given)
        answer += "-method " + std::to_string(method) + ' ';
    return answer;
}

// An answer of a command and the words of an argument list: a well-formed
// Tcl list passed on word by word, each quoted, so the list's text cannot
// turn into other commands.
std::string list_answer(Tcl_Interp* interp, const char* command, const std::string& list, bool* ok)
{
    int count = 0;
    const char** words = nullptr;
    *ok = Tcl_SplitList(interp, list.c_str(), &count, &words) == TCL_OK;
    std::string answer = command;
    for (int i = 0; *ok && i < count; ++i)
        answer += ' ' + vtcl_quote(words[i]);
    if (words)
        Tcl_Free(reinterpret_cast<char*>(words));
    return answer;
}

}  // namespace

CPFQ_TCL_COMMAND(frame_trigger_open_cof_file)
{
    if (press(file_answer(args), &CPFQ_FRAME_WND::m_config_open_button) && CPFQ_FRAME().m_setup_taken)
        return TCL_OK;
    Tcl_SetResult(interp, const_cast<char*>("the conversion setup was not opened"), TCL_STATIC);
    return TCL_ERROR;
}

// The box that tells how the save went is taken note of.
CPFQ_TCL_COMMAND(frame_trigger_save_cof_file)
{
    if (press(file_answer(args), &CPFQ_FRAME_WND::m_config_save_button, "cpfq_modal_dialog_accept") &&
        CPFQ_FRAME().m_setup_taken)
        return TCL_OK;
    Tcl_SetResult(interp, const_cast<char*>("the conversion setup was not saved"), TCL_STATIC);
    return TCL_ERROR;
}

CPFQ_TCL_COMMAND(frame_trigger_programming_file_type_selection)
{
    const int index = args.get_int_arg_option(CPFQ_AUTO_ARG_INDEX);
    if (CPFQ_TEST_FRAME_WND::test_frame_trigger_programming_file_type_selection(CPFQ_FRAME(), index))
        return TCL_OK;
    return vtcl_fail(interp, "the programming file type " + std::to_string(index) + " cannot be chosen now");
}

CPFQ_TCL_COMMAND(frame_trigger_configuration_device_selection)
{
    const std::string device = cpfq_tcl_text(args, CPFQ_AUTO_ARG_DEVICE);
    if (CPFQ_TEST_FRAME_WND::test_frame_trigger_configuration_device_selection(CPFQ_FRAME(),
                                                                             QString::fromStdString(device)))
        return TCL_OK;
    return vtcl_fail(interp, "the configuration device \"" + device + "\" cannot be chosen now");
}

CPFQ_TCL_COMMAND(frame_trigger_mode_selection)
{
    const std::string mode = cpfq_tcl_text(args, CPFQ_AUTO_ARG_MODE);
    if (CPFQ_TEST_FRAME_WND::test_frame_trigger_mode_selection(CPFQ_FRAME(), QString::fromStdString(mode)))
        return TCL_OK;
    return vtcl_fail(interp, "the mode \"" + mode + "\" cannot be chosen now");
}

// The start address wins over the internal-configuration arguments.
CPFQ_TCL_COMMAND(frame_trigger_options)
{
    const std::string start = cpfq_tcl_text(args, CPFQ_AUTO_ARG_START_HEX);
    const std::string list = cpfq_tcl_text(args, CPFQ_AUTO_ARG_INTERNAL_CONFIGURATION_ARGUMENTS);
    std::string answer;
    if (!start.empty())
        answer = "cpfq_dlg_trigger_options_dialog -start_hex " + cpfq_tcl_quoted(start);
    else if (!list.empty())
    {
        bool ok = false;
        answer = list_answer(interp, "cpfq_frame_set_internal_configuration_options", list, &ok);
        if (!ok)
            return TCL_ERROR;  // the list's fault is the interpreter's result
    }
    return pressed_or_fail(interp, press(answer, &CPFQ_FRAME_WND::m_options_button), &CPFQ_FRAME_WND::m_options_button);
}

CPFQ_TCL_COMMAND(frame_trigger_advanced)
{
    const std::string argument = cpfq_tcl_text(args, CPFQ_AUTO_ARG_ARGUMENT);
    std::string answer = "cpfq_modal_dialog_accept";
    if (!argument.empty())
    {
        bool ok = false;
        answer = list_answer(interp, "cpfq_frame_advanced_dlg_trigger_options", argument, &ok);
        if (!ok)
            return TCL_ERROR;  // the list's fault is the interpreter's result
    }
    return pressed_or_fail(interp, press(answer, &CPFQ_FRAME_WND::m_advanced_button),
                           &CPFQ_FRAME_WND::m_advanced_button);
}

CPFQ_TCL_COMMAND(frame_trigger_output_filename)
{
    if (press(file_answer(args), &CPFQ_FRAME_WND::m_browse_button) && CPFQ_FRAME().m_browse_taken)
        return TCL_OK;
    Tcl_SetResult(interp, const_cast<char*>("the output file name was not taken"), TCL_STATIC);
    return TCL_ERROR;
}

// The name typed into the edit, then the focus taken away: the window's
// handler of a finished edit runs.
CPFQ_TCL_COMMAND(frame_trigger_output_filename_lineedit)
{
    CPFQ_FRAME_WND& window = CPFQ_FRAME();
    // A relative name is the working folder's; an absolute one stays where
    // it points, not under the working folder.
    const std::string given = cpfq_tcl_text(args, CPFQ_AUTO_ARG_PATH);
    const FIO_PATH path = QFileInfo(QString::fromLocal8Bit(given.c_str())).isAbsolute()
                              ? FIO_PATH(given)
                              : FIO_PATH(FIO_FILE_SYSTEM::get_current_directory(), given);
    window.m_filename_edit->setFocus(Qt::OtherFocusReason);
    window.m_filename_edit->setText(QString::fromLocal8Bit(path.fullpath().c_str()));
    window.m_file_tree->setFocus(Qt::OtherFocusReason);
    window.on_kill_focus_filename();
    return TCL_OK;
}

CPFQ_TCL_COMMAND(frame_trigger_add_sof_data)
{
    const int rows_before = tree_rows(CPFQ_FRAME());
    return added_or_fail(interp, click(&CPFQ_FRAME_WND::m_add_sof_data_button), rows_before,
                         &CPFQ_FRAME_WND::m_add_sof_data_button, "no SOF data page");
}

// An address without "relative" is not passed on.
CPFQ_TCL_COMMAND(frame_trigger_add_hex)
{
    std::string answer = "cpfq_dlg_trigger_hex_dialog " +
                         hex_mode_part(args.get_enum_arg_option(CPFQ_AUTO_ARG_HEX_ADDRESS_MODE),
                                       cpfq_tcl_text(args, CPFQ_AUTO_ARG_HEX_START));
    const std::string path = cpfq_tcl_text(args, CPFQ_AUTO_ARG_PATH);
    if (!path.empty() && !QFileInfo(QString::fromLocal8Bit(path.c_str())).isFile())
        return vtcl_fail(interp, "no such file: " + path);
    if (!path.empty())
        answer += "-path " + cpfq_tcl_quoted(path);
    const int rows_before = tree_rows(CPFQ_FRAME());
    return added_or_fail(interp, press(answer, &CPFQ_FRAME_WND::m_add_hex_data_button), rows_before,
                         &CPFQ_FRAME_WND::m_add_hex_data_button, "the HEX data " + path);
}

CPFQ_TCL_COMMAND(frame_trigger_file_tree_selection)
{
    CPFQ_FRAME_WND& window = CPFQ_FRAME();
    const int row = args.get_int_arg_option(CPFQ_AUTO_ARG_ROW);
    const QModelIndex index = row < 0 ? QModelIndex() : window.get_tree_index(row);
    if (row >= 0 && !index.isValid())
    {
        const std::string text = "the file tree has no row " + std::to_string(row);
        Tcl_SetResult(interp, const_cast<char*>(text.c_str()), TCL_VOLATILE);
        return TCL_ERROR;
    }
    window.m_file_tree->setCurrentIndex(index);
    window.on_selchange_file_tree();
    return TCL_OK;
}

// The file must be there and the tree must grow by it.
CPFQ_TCL_COMMAND(frame_trigger_add_file)
{
    const std::string path = cpfq_tcl_text(args, CPFQ_AUTO_ARG_PATH);
    if (!QFileInfo(QString::fromLocal8Bit(path.c_str())).isFile())
        return vtcl_fail(interp, "no such file: " + path);
    const int rows_before = tree_rows(CPFQ_FRAME());
    if (press(file_answer(args), &CPFQ_FRAME_WND::m_add_file_button) && tree_rows(CPFQ_FRAME()) > rows_before)
        return TCL_OK;
    return vtcl_fail(interp, "the file was not added: " + path);
}

CPFQ_TCL_COMMAND(frame_trigger_add_device)
{
    std::string answer = "cpfq_dlg_trigger_add_device";
    const std::string family = cpfq_tcl_text(args, CPFQ_AUTO_ARG_FAMILY);
    const std::string device = cpfq_tcl_text(args, CPFQ_AUTO_ARG_DEVICE);
    if (!family.empty())
        answer += " -family " + cpfq_tcl_quoted(family);
    if (!device.empty())
        answer += " -device " + cpfq_tcl_quoted(device);
    const int rows_before = tree_rows(CPFQ_FRAME());
    return added_or_fail(interp, press(answer, &CPFQ_FRAME_WND::m_add_file_button), rows_before,
                         &CPFQ_FRAME_WND::m_add_file_button, "the device " + device);
}

CPFQ_TCL_COMMAND(frame_trigger_remove)
{
    return pressed_or_fail(interp, click(&CPFQ_FRAME_WND::m_remove_button), &CPFQ_FRAME_WND::m_remove_button);
}

CPFQ_TCL_COMMAND(frame_trigger_up)
{
    return pressed_or_fail(interp, click(&CPFQ_FRAME_WND::m_up_button), &CPFQ_FRAME_WND::m_up_button);
}

CPFQ_TCL_COMMAND(frame_trigger_down)
{
    return pressed_or_fail(interp, click(&CPFQ_FRAME_WND::m_down_button), &CPFQ_FRAME_WND::m_down_button);
}

CPFQ_TCL_COMMAND(frame_trigger_properties)
{
    return pressed_or_fail(interp, press(properties_answer(args), &CPFQ_FRAME_WND::m_properties_button),
                           &CPFQ_FRAME_WND::m_properties_button);
}

// The security dialog then stays open, without blocking, for the commands
// that fill it.
CPFQ_TCL_COMMAND(frame_trigger_properties_dlg)
{
    CPFQ_FRAME_WND& window = CPFQ_FRAME();
    window.m_bse_dlg_automation = 1;
    window.m_properties_button->click();
    return TCL_OK;
}

// A script must tell a written file from a refused one: the result is "ok"
// or "failed" and the id of the window's final word on it.
CPFQ_TCL_COMMAND(frame_trigger_generate)
{
    CPFQ_SHOWN_MESSAGES shown;
    const bool pressed = press("cpfq_modal_dialog_recursive_accept", &CPFQ_FRAME_WND::m_generate_button);
    const unsigned int success = std::unique_ptr<MSG_O>(MSG_CPFQ::O::COF_SUCCESSFULLY_GENERATED(""))->get_id();
    const std::vector<unsigned int>& ids = shown.ids();
    const bool generated = pressed && std::find(ids.begin(), ids.end(), success) != ids.end();
    const unsigned int final_id = generated ? success : ids.empty() ? 0u : ids.back();
    const std::string text = std::string(generated ? "ok" : "failed") + " " + std::to_string(final_id);
    Tcl_SetResult(interp, const_cast<char*>(text.c_str()), TCL_VOLATILE);
    return generated ? TCL_OK : TCL_ERROR;
}

CPFQ_TCL_COMMAND(frame_trigger_close)
{
    click(&CPFQ_FRAME_WND::m_close_button);
    return TCL_OK;
}

// The Tcl package "::zentrel::tstw" of the test window module.
#include "test_gui.h"
#include "tstw_frame_wnd.h"

#include <genutil.h>
#include <guisettings.h>
#include <tclbind.h>

#include <algorithm>

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>


namespace {

// The values are indexes into k_arg_names, so both must keep the same order. Numbering starts at 4
// because entry 0 is empty and 1 to 3 are the help options; TSTW_ARG_TITLE is 5 and finds "title".
// TSTW_ARG_NONE comes to 12, the length of the table.
enum TSTW_ARG
{
    TSTW_ARG_ACTION = 4,
    TSTW_ARG_TITLE,
    TSTW_ARG_PATH,
    TSTW_ARG_TEXT,
    TSTW_ARG_ANSWER,
    TSTW_ARG_NAME,
    TSTW_ARG_VALUE,
    TSTW_ARG_TIMEOUT,
    TSTW_ARG_NONE,
};
const char* const k_arg_names[] = {"", "h", "help", "long_help", "action", "title", "path", "text", "answer", "name", "value", "timeout"};

// Zero and numbers past the table give null, so the empty entry is never offered as an option
// name.
const char* arg_name(int n) { return n > 0 && n < TSTW_ARG_NONE ? k_arg_names[n] : nullptr; }
int arg_number(const char* name) { return vtcl_find_name(k_arg_names, TSTW_ARG_NONE, name); }

// Closes every argument list below. Its number 0 cannot clash with an option, since the options
// start at 1.
constexpr VTCL_ARG_DEFINITION k_end = {0, 0, 0, nullptr, nullptr};
const VTCL_ARG_DEFINITION k_no_args[] = {k_end};
const VTCL_ARG_DEFINITION k_action_args[] = {{TSTW_ARG_ACTION, VTCL_ARG_ONE, 0, nullptr, nullptr}, k_end};
const VTCL_ARG_DEFINITION k_title_args[] = {{TSTW_ARG_TITLE, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, nullptr, nullptr}, k_end};
const VTCL_ARG_DEFINITION k_path_args[] = {{TSTW_ARG_PATH, VTCL_ARG_ONE, 0, nullptr, nullptr}, k_end};
const VTCL_ARG_DEFINITION k_text_args[] = {{TSTW_ARG_TEXT, VTCL_ARG_ONE, 0, nullptr, nullptr}, k_end};
const VTCL_ARG_DEFINITION k_answer_args[] = {{TSTW_ARG_ANSWER, VTCL_ARG_ONE, 0, nullptr, nullptr},
                                             {TSTW_ARG_TIMEOUT, VTCL_ARG_UINT, VTCL_ARG_OPTIONAL, nullptr, nullptr},
                                             k_end};
const VTCL_ARG_DEFINITION k_name_args[] = {{TSTW_ARG_NAME, VTCL_ARG_ONE, 0, nullptr, nullptr}, k_end};
const VTCL_ARG_DEFINITION k_setting_args[] = {{TSTW_ARG_NAME, VTCL_ARG_ONE, 0, nullptr, nullptr},
                                              {TSTW_ARG_VALUE, VTCL_ARG_ONE, 0, nullptr, nullptr},
                                              k_end};

// The commands share the package prefix and the two name lookups; only the command name and its
// argument list differ.
constexpr VTCL_CMD_DEFINITION definition(const char* name, const VTCL_ARG_DEFINITION* args)
{
    return {"tstw", name, arg_name, arg_number, nullptr, nullptr, args, nullptr, nullptr};
}

// Parses the words; false (status set) when the command is to end here.
bool parse(const VTCL_CMD_DEFINITION& def, VTCL_CMD*& command, VTCL_ARGS& args, int argc, const char** argv,
           int* status)
{
    // Built on the first call and kept in the caller's pointer for later ones. It refers to the
    // definition, which therefore has to outlive it; the macro makes both at namespace scope.
    if (!command)
        command = new VTCL_CMD(&def);
    bool handled = false;
    *status = args.process_tcl_command_arguments(command, &handled, argc, argv);
    // A call the parser has handled itself also skips the body, yet its status stays TCL_OK, so
    // the script sees a success.
    return *status == TCL_OK && !handled;
}

void set_result(Tcl_Interp* interp, const QString& text)
{
    // Tcl copies the bytes during the call, so the temporary UTF-8 array may go right after it. A
    // length of -1 means up to the terminating null.
    Tcl_SetObjResult(interp, Tcl_NewStringObj(text.toUtf8().constData(), -1));
}

TSTW_FRAME_WND* test_frame()
{
    // The cast gives null both when no such window is open and when the window is of another type;
    // either one is reported.
    auto* frame = qobject_cast<TSTW_FRAME_WND*>(zui_get_main_frame_wnd_with_clsid(ZUI_CLSID_TEST_DOC));
    if (!frame)
        MSG_INTERNAL_ERROR::report("frame != NULL", "TSTW", __FILE__, __LINE__);
    return frame;
}

// Declares all a command needs and ends in the head of its body, so the braces after the macro
// become that body. TSTW_COMMAND(tstw_ask, k_text_args) makes tstw_ask_def, tstw_ask_cmd,
// tstw_ask_body and the entry tstw_ask, which parses the words and runs the body only if parse
// allows it. The Tcl name is the C++ name as text.
#define TSTW_COMMAND(NAME, ARGS)                                                          \
    const VTCL_CMD_DEFINITION NAME##_def = definition(#NAME, ARGS);                       \
    VTCL_CMD* NAME##_cmd = nullptr;                                                       \
    int NAME##_body(Tcl_Interp* interp, const VTCL_ARGS& args);                           \
    int NAME(ClientData, Tcl_Interp* interp, int argc, const char** argv)                 \
    {                                                                                     \
        VTCL_ARGS args;                                                                   \
        int status = TCL_OK;                                                              \
        return parse(NAME##_def, NAME##_cmd, args, argc, argv, &status) ? NAME##_body(interp, args) : status; \
    }                                                                                     \
    int NAME##_body(Tcl_Interp* interp, const VTCL_ARGS& args)

// Triggers the test window's menu action of that text.
TSTW_COMMAND(tstw_trigger, k_action_args)
{
    QAction* action = test_frame()->get_main_menu_action(QString::fromUtf8(args.get_one_arg_option(TSTW_ARG_ACTION)));
    if (!action)
    {
        set_result(interp, QStringLiteral("no such action"));
        return TCL_ERROR;
    }
    // TCL_OK means that the action was found and activated, not that its work succeeded.
    action->activate(QAction::Trigger);
    return TCL_OK;
}

// Runs a modal dialog with OK and Cancel; answers "accepted" or "rejected".
TSTW_COMMAND(tstw_open_dialog, k_title_args)
{
    // The dialog lives on the stack and owns the buttons and the layout, so they go with it when
    // the command returns.
    VFCQ_DIALOG dialog(test_frame());
    const char* title = args.get_one_arg_option(TSTW_ARG_TITLE);
    // The title is optional and comes back null when the script leaves it out.
    dialog.setWindowTitle(QString::fromUtf8(title ? title : "Test Dialog"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    (new QVBoxLayout(&dialog))->addWidget(buttons);
    // The command returns only when the dialog is closed, so a script must prepare its answer
    // beforehand. Escape counts as rejected.
    set_result(interp, dialog.exec() == QDialog::Accepted ? QStringLiteral("accepted") : QStringLiteral("rejected"));
    return TCL_OK;
}

// Runs a file dialog; answers the chosen file, empty when cancelled.
TSTW_COMMAND(tstw_open_file_dialog, k_no_args)
{
    (void)args;
    VFCQ_FILE_DLG dialog(test_frame());
    dialog.setWindowTitle(QStringLiteral("Open Test File"));
    // Accepts a name that does not exist yet, so a path can be answered without creating the file.
    dialog.setFileMode(QFileDialog::AnyFile);
    // The list is tested for being empty before its first entry is taken, as first() needs one.
    bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    set_result(interp, chosen ? dialog.selectedFiles().first() : QString());
    return TCL_OK;
}

// An answer: types the path into the open file dialog's name field.
TSTW_COMMAND(tstw_set_file_dialog, k_path_args)
{
    // The dialog has to be open and modal at this moment, so the command is meant to run as a
    // prepared answer. It only fills in the field and does not accept the dialog.
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    QLineEdit* edit = dialog ? dialog->findChild<QLineEdit*>() : nullptr;
    // No modal file dialog, or one without a line edit child, gives "0" with TCL_OK, so the script
    // can test the result instead of catching an error.
    if (!edit)
    {
        set_result(interp, QStringLiteral("0"));
        return TCL_OK;
    }
    edit->setText(QString::fromUtf8(args.get_one_arg_option(TSTW_ARG_PATH)));
    set_result(interp, QStringLiteral("1"));
    return TCL_OK;
}

// Asks a yes/no question (default No); answers 6 (yes) or 7 (no).
TSTW_COMMAND(tstw_ask, k_text_args)
{
    // The text goes in as an argument of the format and not as the format itself, so percent signs
    // in it are not read as placeholders.
    MSG_YN* question = msg_new<MSG_YN>(0, "%1!s!", args.get_one_arg_option(TSTW_ARG_TEXT));
    int answer = question->ask(test_frame());
    delete question;
    Tcl_SetObjResult(interp, Tcl_NewIntObj(answer));
    return TCL_OK;
}

// Hands over an answer for a modal dialog that is still to open, so it has to run before the
// command or menu item that opens it.
TSTW_COMMAND(tstw_prepare, k_answer_args)
{
    (void)interp;
    bool timeout_given = false;
    unsigned timeout_ms = args.get_uint_arg_option(TSTW_ARG_TIMEOUT, &timeout_given);
    // The separate flag tells a given 0 from a timeout left out, which becomes 1000. Larger values
    // are cut before the cast, so they fit an int: 90000 becomes 60000.
    zui_prepare_for_modal_dlg_if_in_test(QString::fromUtf8(args.get_one_arg_option(TSTW_ARG_ANSWER)),
                                         timeout_given ? static_cast<int>(std::min(timeout_ms, 60000u)) : 1000);
    return TCL_OK;
}

TSTW_COMMAND(tstw_unanswered, k_no_args)
{
    (void)args;
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    // Each name is appended as its own list element, so a name with spaces stays whole. With no
    // names the result is an empty list.
    for (const QString& name : zui_get_unanswered_dialogs())
        Tcl_ListObjAppendElement(interp, list, Tcl_NewStringObj(name.toUtf8().constData(), -1));
    Tcl_SetObjResult(interp, list);
    return TCL_OK;
}

// The windows' per-user values, in the programmer window's sub-key.
TSTW_COMMAND(tstw_set_setting, k_setting_args)
{
    CFGQ_REGISTRY_KEY key;
    bool stored = key.set_value(args.get_one_arg_option(TSTW_ARG_NAME),
                                QString::fromUtf8(args.get_one_arg_option(TSTW_ARG_VALUE)));
    // A failed store is a result of "0" and not a Tcl error, unlike the lookup of a missing name
    // in tstw_get_setting.
    set_result(interp, stored ? QStringLiteral("1") : QStringLiteral("0"));
    return TCL_OK;
}

// The stored text; an error for a name that holds none.
TSTW_COMMAND(tstw_get_setting, k_name_args)
{
    QVariant value = QString();
    if (!CFGQ_REGISTRY_KEY().get_value(args.get_one_arg_option(TSTW_ARG_NAME), &value))
    {
        set_result(interp, QStringLiteral("no such setting"));
        return TCL_ERROR;
    }
    set_result(interp, value.toString());
    return TCL_OK;
}

TSTW_COMMAND(tstw_fail, k_no_args)
{
    (void)interp;
    (void)args;
    MSG_INTERNAL_ERROR::report("tcl_result == TCL_OK", "TSTW", __FILE__, __LINE__);
}

// A command becomes known to Tcl only through its row here, so a new TSTW_COMMAND needs one too.
// The null row ends the table.
const VTCL_CALLBACK tstw_tstw_tcl_callbacks[] = {
    {tstw_trigger, "tstw_trigger", nullptr},
    {tstw_open_dialog, "tstw_open_dialog", nullptr},
    {tstw_open_file_dialog, "tstw_open_file_dialog", nullptr},
    {tstw_set_file_dialog, "tstw_set_file_dialog", nullptr},
    {tstw_ask, "tstw_ask", nullptr},
    {tstw_prepare, "tstw_prepare", nullptr},
    {tstw_unanswered, "tstw_unanswered", nullptr},
    {tstw_set_setting, "tstw_set_setting", nullptr},
    {tstw_get_setting, "tstw_get_setting", nullptr},
    {tstw_fail, "tstw_fail", nullptr},
    {nullptr, nullptr, nullptr},
};

}  // namespace

extern "C" int Tstw_Init(Tcl_Interp*)
{
    // The callbacks have to be registered between the begin and end calls. The interpreter passed
    // in is ignored; the binding library's own is used throughout.
    vtcl_begin_package_setup("::zentrel::tstw", "1.0", nullptr, nullptr, false);
    vtcl_register_callbacks(tstw_tstw_tcl_callbacks);
    vtcl_end_package_setup();
    Tcl_Interp* interp = vtcl_get_interpreter();
    if (!interp)
        MSG_INTERNAL_ERROR::report("A Tcl interpreter must exist before registering ::zentrel::tstw!", "TSTW",
                                   __FILE__, __LINE__);
    return Tcl_PkgProvideEx(interp, "::zentrel::tstw", "1.0", nullptr);
}

extern "C" int Tstw_Unload(Tcl_Interp*)
{
    Tcl_Interp* interp = vtcl_get_interpreter();
    // Without an interpreter there is nothing left to unregister, so this counts as success.
    if (!interp)
        return TCL_OK;
    vtcl_begin_package_setup("::zentrel::tstw", "1.0", "test_gui", "tstw_tstw", true);
    vtcl_unregister_package(interp);
    return vtcl_end_package_setup();
}

namespace {

// Registers the package when the module is loaded, as the window modules do.
struct TSTW_TCL_INIT
{
    TSTW_TCL_INIT()
    {
        // Tcl's load command finds Tstw_Init by symbol name in a library it loads itself.
        // Otherwise the function is made known here under the prefix "Tstw"; the null interpreter
        // says that it has not been run in one yet.
        if (!vtcl_is_dynamically_loading())
            Tcl_StaticPackage(nullptr, "Tstw", Tstw_Init, nullptr);
    }
    // Runs when the module is unloaded or the program ends, as the object is global. The package
    // is taken out only if gen_get_is_qt() holds.
    ~TSTW_TCL_INIT()
    {
        if (gen_get_is_qt())
            Tstw_Unload(nullptr);
    }
} g_tstw_tcl_init;

}  // namespace

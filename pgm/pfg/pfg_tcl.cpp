// The Tcl package "::zentrel::pfg": its command table, registration and the
// commands, which act on the open generator window.
#include "pfg_tcl.h"

#include "pfg_frame_wnd.h"
#include "pfg_tab_output_files.h"

#include <appframe.h>

#include <QLineEdit>
#include <QTabWidget>

#include <map>
#include <string>

namespace {

// A name's place is its number in PFG_AUTO_ARGUMENT_ENUM, so the two must stay in step: "path"
// stands at 4, which is PFG_AUTO_ARG_PATH. The empty string fills place 0,
// PFG_AUTO_ARG_NONE_MATCHED, which no argument has.
constexpr const char* k_argument_names[PFG_AUTO_ARG_EMPTY] = {"", "h", "help", "long_help", "path", "name", "answer"};

// Every argument table here closes with an all-zero row, so a command without arguments has a
// table of that row alone.
constexpr VTCL_ARG_DEFINITION k_no_args[] = {{0, 0, 0, nullptr, nullptr}};
constexpr VTCL_ARG_DEFINITION k_path_args[] = {
    {PFG_AUTO_ARG_PATH, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
constexpr VTCL_ARG_DEFINITION k_name_args[] = {
    {PFG_AUTO_ARG_NAME, VTCL_ARG_ONE, 0, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
// -answer is the one argument marked optional, so the close command has to cope with a null
// answer.
constexpr VTCL_ARG_DEFINITION k_close_args[] = {
    {PFG_AUTO_ARG_ANSWER, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, nullptr, nullptr},
    {0, 0, 0, nullptr, nullptr},
};

// The enumerators follow the rows of k_commands: PFG_AUTO_SLOT_CLOSE is 3 and its row is the
// fourth. A command added or moved in one list must be added or moved in the other.
enum PFG_AUTO_SLOT
{
    PFG_AUTO_SLOT_OPEN_PROJECT,
    PFG_AUTO_SLOT_GENERATE,
    PFG_AUTO_SLOT_OUTPUT_NAME,
    PFG_AUTO_SLOT_CLOSE,
};

constexpr VTCL_AUTO_COMMAND k_commands[] = {
    {pfg_frame_trigger_open_project, "pfg_frame_trigger_open_project", k_path_args},
    {pfg_frame_trigger_generate, "pfg_frame_trigger_generate", k_no_args},
    {pfg_frame_trigger_output_name, "pfg_frame_trigger_output_name", k_name_args},
    {pfg_frame_trigger_close, "pfg_frame_trigger_close", k_close_args},
};

// The row count is computed from k_commands, so a new command needs no change here.
constexpr VTCL_AUTO_PACKAGE k_package = {
    "pfg",   "::zentrel::pfg",   "1.0", "pfgen_gui", "Pfg", "PFG", "pgm/pfg/pfg_tcl", k_argument_names,
    PFG_AUTO_ARG_EMPTY, nullptr, 1, k_commands, int(sizeof k_commands / sizeof k_commands[0]),
};

VTCL_AUTO_LAYER& layer()
{
    return VTCL_AUTO<k_package>::layer();
}

// The four init functions differ in nothing but the slot they pass. Each must pass the slot of its
// own command, or its arguments would be handled under another command's table.
int pfg_init_frame_trigger_open_project(VTCL_ARGS* args, bool* help, int argc, const char** argv)
{
    return layer().init_command(PFG_AUTO_SLOT_OPEN_PROJECT, args, help, argc, argv);
}

int pfg_init_frame_trigger_generate(VTCL_ARGS* args, bool* help, int argc, const char** argv)
{
    return layer().init_command(PFG_AUTO_SLOT_GENERATE, args, help, argc, argv);
}

int pfg_init_frame_trigger_output_name(VTCL_ARGS* args, bool* help, int argc, const char** argv)
{
    return layer().init_command(PFG_AUTO_SLOT_OUTPUT_NAME, args, help, argc, argv);
}

int pfg_init_frame_trigger_close(VTCL_ARGS* args, bool* help, int argc, const char** argv)
{
    return layer().init_command(PFG_AUTO_SLOT_CLOSE, args, help, argc, argv);
}

// The close question's buttons by the words a script gives.
const std::map<std::string, const char*> k_close_answers = {
    {"save", "Save"},
    {"discard", "Discard"},
    {"cancel", "Cancel"},
};

// A window whose close was accepted is gone for a script, though it is
// deleted only at the next turn of the event loop.
PFG_FRAME_WND* find_window()
{
    PFG_FRAME_WND* window = zui_find_frame_wnd<PFG_FRAME_WND>(VFC_CLSID_PFG_DEFAULT_DOC);
    return window != nullptr && !window->is_closed() ? window : nullptr;
}

// The command's body run on the open window; without one the command fails.
template <typename BODY>
int in_window(Tcl_Interp* interp, BODY&& body)
{
    // The lookup function itself is passed, not a window, so no window pointer is kept from one
    // command to the next.
    return vtcl_in_window(interp, find_window, "no generator window is open", body);
}

}  // namespace

VTCL_AUTO_COMMAND(pfg, frame_trigger_open_project)
{
    return in_window(interp, [&](PFG_FRAME_WND& frame) {
        const char* path = args.get_one_arg_option(PFG_AUTO_ARG_PATH);
        if (path == nullptr || *path == '\0')
            return vtcl_fail(interp, "pfg_frame_trigger_open_project: no -path given");
        // Constructed before the open because it is asked afterwards for the error posted in
        // between.
        const ZUI_FINAL_MESSAGE final_word;
        if (frame.open_file(QString::fromLocal8Bit(path)))
            return TCL_OK;
        // The window's own refusal, else the first error the open posted.
        std::string cause = frame.get_output_name_refusal().toLocal8Bit().toStdString();
        if (cause.empty())
            cause = final_word.cause_said();
        // The cause is joined with a colon when there is one; without it the message ends at the
        // path, so no dangling colon is left.
        return vtcl_fail(interp, std::string("pfg_frame_trigger_open_project: cannot open the generator project ") +
                                     path + (cause.empty() ? "" : ": " + cause));
    });
}

VTCL_AUTO_COMMAND(pfg, frame_trigger_generate)
{
    return in_window(interp, [&](PFG_FRAME_WND& frame) {
        const ZUI_FINAL_MESSAGE final_word;
        QString verdict;
        unsigned int refusal_id = 0;
        // Stays false unless generate_and_wait returns true, so a run that ends early inside the
        // guard is reported as failed.
        bool generated = false;
        zui_run_guarded([&] { generated = frame.generate_and_wait(&verdict, &refusal_id); });
        Tcl_Obj* const text = Tcl_NewStringObj(verdict.toUtf8().constData(), -1);
        // Success is the window's box, which has no message id; a failure is
        // the first error posted, else the check's refusal shown in the box.
        const unsigned int cause = final_word.cause_id() != 0 ? final_word.cause_id() : refusal_id;
        Tcl_Obj* const succeeded[] = {Tcl_NewStringObj("ok", -1), text};
        Tcl_Obj* const failed[] = {Tcl_NewStringObj("failed", -1), Tcl_NewWideIntObj(Tcl_WideInt(cause)), text};
        // Success yields two elements and failure three, so a script finds the text at index 1
        // after "ok" but at index 2 after "failed", where index 1 holds the id.
        Tcl_SetObjResult(interp, generated ? Tcl_NewListObj(2, succeeded) : Tcl_NewListObj(3, failed));
        return generated ? TCL_OK : TCL_ERROR;
    });
}

VTCL_AUTO_COMMAND(pfg, frame_trigger_output_name)
{
    return in_window(interp, [&](PFG_FRAME_WND& frame) {
        const char* name = args.get_one_arg_option(PFG_AUTO_ARG_NAME);
        // The output-files page is expected to be the first tab. With another page there the cast
        // gives null and the command refuses, as it does while the Name box is disabled.
        auto* outputs = qobject_cast<PFG_TAB_OUTPUT_FILES*>(frame.get_tab_widget()->widget(0));
        if (name == nullptr || outputs == nullptr || !outputs->get_name_edit()->isEnabled())
            return vtcl_fail(interp, "pfg_frame_trigger_output_name: the Name box takes no name");
        // The name is tested before the box is touched, so a refused name leaves the old text in
        // place.
        const QString refusal = PFG_TAB_OUTPUT_FILES::refusal_of_name(QString::fromLocal8Bit(name));
        if (!refusal.isEmpty())
            return vtcl_fail(interp, "pfg_frame_trigger_output_name: " + refusal.toLocal8Bit().toStdString());
        outputs->get_name_edit()->setText(QString::fromLocal8Bit(name));
        // QLineEdit cuts text at its maximum length without an error, so the text is read back to
        // find out whether the whole name arrived.
        if (outputs->get_name_edit()->text() != QString::fromLocal8Bit(name))
            return vtcl_fail(interp, std::string("pfg_frame_trigger_output_name: the Name box refused ") + name);
        frame.update_modified_mark();
        return TCL_OK;
    });
}

VTCL_AUTO_COMMAND(pfg, frame_trigger_close)
{
    return in_window(interp, [&](PFG_FRAME_WND& frame) {
        // An answer the close did not take (an unmodified project asks
        // nothing) must not answer a later dialog.
        const ZUI_MODAL_ANSWER_SCOPE answers;
        const char* answer = args.get_one_arg_option(PFG_AUTO_ARG_ANSWER);
        if (answer != nullptr)
        {
            // The words are matched exactly: "save" is found, "Save" is not. An unknown word fails
            // before the close is attempted.
            const auto button = k_close_answers.find(answer);
            if (button == k_close_answers.end())
                return vtcl_fail(interp, std::string("pfg_frame_trigger_close: no answer ") + answer +
                                             " (save, discard or cancel)");
            // The click has to be arranged before close(), since the modal question holds close()
            // up until it is answered. For "discard" the script run is
            // "zui_click_button_in_active_modal_dialog Discard -fullcontrol true".
            zui_prepare_for_modal_dlg_if_in_test(
                QStringLiteral("zui_click_button_in_active_modal_dialog %1 -fullcontrol true").arg(button->second), 1000);
        }
        if (!frame.close())
            return vtcl_fail(interp, "pfg_frame_trigger_close: the window stays open");
        return TCL_OK;
    });
}

// Tcl's load finds the entry points by name, a capitalised prefix followed by _Init or _Unload,
// which is why they have C linkage and default visibility. The interpreter passed in is not used,
// as registration goes through the layer.
extern "C" __attribute__((visibility("default"))) int Pfg_Init(Tcl_Interp*)
{
    layer().register_tcl();
    return 0;
}

extern "C" __attribute__((visibility("default"))) int Pfg_Unload(Tcl_Interp*)
{
    layer().unregister_tcl();
    return 0;
}

PFG_AUTO_PFG_TCL_INIT::PFG_AUTO_PFG_TCL_INIT() : VTCL_AUTO_STATIC_PACKAGE(layer(), Pfg_Init, Pfg_Unload) {}

namespace {

// Nothing refers to this object by name; it exists for its constructor, which runs when the module
// is loaded. Without it the static package would not be registered.
const PFG_AUTO_PFG_TCL_INIT pfg_auto_pfg_tcl_init;

}  // namespace

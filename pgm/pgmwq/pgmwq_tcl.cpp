// The command bodies of "::zentrel::pgmwq": the modal answers and the script
// lists of nested answers (the frame and dialog commands have files of their own).
#include "pgmwq_tcl.h"

#include "pgmwq.h"
#include "pgmwq_tcl_internal.h"
#include "pgmwq_test.h"

#include <QPushButton>

#include <string>

namespace {

int press_yes_or_no(PGMWQ_AUTO_SLOT slot, bool yes, Tcl_Interp* interp, int argc, const char** argv)
{
    DIALOG_CALL call(slot, argc, argv);
    if (!call.go_on())
        return call.status;
    set_result(interp, "-1");
    // A following prompt is answered the same way.
    queue_answer(yes ? PGMWQ_TCL_MODAL_DIALOG_TRIGGER_YES_BUTTON : PGMWQ_TCL_MODAL_DIALOG_TRIGGER_NO_BUTTON);
    PGMWQ_TEST_FRAME_WND test(find_frame());
    if (QPushButton* button = test.pgmwq_find_no_button_from_yn_prompt(yes))
    {
        button->setFocus();
        button->click();
    }
    return call.status;
}

}  // namespace

QString pgmwq_tcl_extract_script(const VTCL_STRING_LIST* list)
{
    QString script;
    if (!list || list->empty())
        return script;
    script = QString::fromUtf8((*list)[0]);
    for (size_t i = 1; i < list->size(); ++i)
    {
        script += i == 1 ? QStringLiteral(" -script \"") : QStringLiteral(" \"");
        script += QString::fromStdString(vtcl_quote_in_quotes((*list)[i])) + QLatin1Char('"');
    }
    return script;
}

int pgmwq_force_modal_dialog_accept(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    PARSED call(PGMWQ_AUTO_SLOT_FORCE_MODAL_DIALOG_ACCEPT, argc, argv);
    if (call.go_on())
        set_result(interp, "1");
    return call.status;
}

int pgmwq_force_modal_dialog_recursive_accept(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    DIALOG_CALL call(PGMWQ_AUTO_SLOT_FORCE_MODAL_DIALOG_RECURSIVE_ACCEPT, argc, argv);
    if (!call.go_on())
        return call.status;
    const bool accept = call.args.get_enum_arg_option(PGMWQ_AUTO_ARG_ACCEPT_ENUM) == PGMWQ_AUTO_VALUE_TRUE;
    queue_answer(accept ? PGMWQ_TCL_MODAL_DIALOG_RECURSIVE_ACCEPT : PGMWQ_TCL_MODAL_DIALOG_RECURSIVE_REJECT);
    set_result(interp, accept ? "1" : "0");
    return call.status;
}

int pgmwq_trigger_modal_yes_button(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return press_yes_or_no(PGMWQ_AUTO_SLOT_TRIGGER_MODAL_YES_BUTTON, true, interp, argc, argv);
}

int pgmwq_trigger_modal_no_button(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    return press_yes_or_no(PGMWQ_AUTO_SLOT_TRIGGER_MODAL_NO_BUTTON, false, interp, argc, argv);
}

// What the command bodies of "::zentrel::pgmwq" share (pgmwq_tcl*.cpp):
// the parsed words of one call, the programmer window they act on, the Tcl
// result and the modal answers they queue.
#pragma once

#include "pgmwq_frame_wnd.h"
#include "pgmwq_tcl.h"

#include <appframe.h>
#include <messaging.h>
#include <tclbind.h>

#include <QApplication>
#include <QString>

#include <optional>

#include <string>

// The arguments of one command call, parsed for the slot's command.
struct PARSED
{
    VTCL_ARGS args;
    bool handled = false;
    int status = TCL_OK;

    PARSED(PGMWQ_AUTO_SLOT slot, int argc, const char** argv)
    {
        status = pgmwq_init_command(slot, &args, &handled, argc, argv);
    }
    // The words were valid and asked for no help: the command goes on.
    bool go_on() const { return status == TCL_OK && !handled; }
};

// A dialog command's (or a re-arming answer's) parsed words. Run as the answer of an open dialog, it
// queues the answers of the dialogs that follow for the flow it is part
// of; run straight from a script, no dialog of its is open, and the answers
// it queued go when it ends, so they cannot answer the script's next,
// unrelated dialog.
struct DIALOG_CALL : PARSED
{
    DIALOG_CALL(PGMWQ_AUTO_SLOT slot, int argc, const char** argv) : PARSED(slot, argc, argv)
    {
        if (!QApplication::activeModalWidget())
            scope.emplace();
    }
    // Made before any answer is queued: the parse queues none.
    std::optional<ZUI_MODAL_ANSWER_SCOPE> scope;
};

// The open programmer window; none is the internal error "frame != NULL".
inline PGMWQ_FRAME_WND* find_frame()
{
    return &vtcl_window_or_internal_error(
        [] { return qobject_cast<PGMWQ_FRAME_WND*>(zui_get_main_frame_wnd_with_clsid(VFC_CLSID_PGMW_CDF_DOC)); },
        "frame != NULL", "PGMWQ", "pgmwq_tcl", __LINE__);
}

inline void set_result(Tcl_Interp* interp, const char* text)
{
    Tcl_SetResult(interp, const_cast<char*>(text), TCL_VOLATILE);
}

// Queued for the next modal dialog that opens (test mode only).
inline void queue_answer(const QString& answer)
{
    zui_prepare_for_modal_dlg_if_in_test(answer, PGMWQ_TCL_MODAL_TIMEOUT_MS);
}

// Set by the frame commands that change a device or a flash device when the
// script asks to reject the dialog, cleared when the triggered action
// returns; the device dialog commands then answer "0".
inline bool m_force_reject_dialog = false;

// A text argument as a Qt string; an absent optional text is empty.
inline QString text_arg(const PARSED& call, int argument)
{
    const char* value = call.args.get_one_arg_option(argument);
    return value ? QString::fromUtf8(value) : QString();
}

// The script list of a command's answers; an empty list counts as none.
inline const VTCL_STRING_LIST* script_arg(const PARSED& call, int argument)
{
    const VTCL_STRING_LIST* script = call.args.get_mult_arg_option(argument);
    return script && !script->empty() ? script : nullptr;
}

// A value for a bare word of an answer: it reads back as exactly the value.
inline QString quoted_word(const QString& value)
{
    return QString::fromStdString(vtcl_quote(value.toStdString()));
}

// A value for the inside of a double-quoted word of an answer (the caller
// writes the quotes): it reads back as exactly the value, and a plain value
// stands as it is.
inline QString quoted_in_quotes(const QString& value)
{
    return value.isEmpty() ? QString() : quoted_word(value);
}

// Why the last Hardware Setup answer chose no cable (a name the dialog does
// not list), for the frame command that opened the dialog; empty when it
// chose one. Taken once.
std::string pgmwq_tcl_take_hardware_refusal();

// The command bodies of the Hardware Setup dialog and the two dialogs it
// opens (pgmwq_hsdlg_*). Each runs as the answer of the dialog it drives
// and queues the answer of the next one before it opens or closes its own.
// A password goes only into its dialog's masked field: never into a result,
// a message or a log.
#include "pgmwq.h"
#include "pgmwq_add_hardware_dlg.h"
#include "pgmwq_add_server_dlg.h"
#include "pgmwq_jtag_hardware_tab.h"
#include "pgmwq_jtag_server_tab.h"
#include "pgmwq_jtag_setup_dlg.h"
#include "pgmwq_tcl_internal.h"
#include "pgmwq_test.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <string>
#include <utility>

namespace {

const QString k_network_cable = QStringLiteral("EthernetLancer");
std::string g_hardware_refusal;

// The window runs its Hardware Setup under automation.
bool under_hardware_setup(PGMWQ_FRAME_WND* frame)
{
    return PGMWQ_TEST_FRAME_WND(frame).under_automation(PGMWQ_AUTOMATION_HARDWARE_SETUP_DIALOG);
}

// The answer of the next dialog: the script, or else the fallback.
void queue_script_or(const PARSED& call, const QString& fallback)
{
    const VTCL_STRING_LIST* script = script_arg(call, PGMWQ_AUTO_ARG_SCRIPT_ENUM);
    queue_answer(script ? pgmwq_tcl_extract_script(script) : fallback);
}

// The answers of a nested dialog's own answer: "-1" with a script (its
// button closes the dialog), else "1" and accepting what follows.
void answer_nested(Tcl_Interp* interp, const PARSED& call)
{
    set_result(interp, script_arg(call, PGMWQ_AUTO_ARG_SCRIPT_ENUM) ? "-1" : "1");
    queue_script_or(call, PGMWQ_TCL_MODAL_DIALOG_RECURSIVE_ACCEPT);
}

// The Hardware Setup dialog under automation, or null.
PGMWQ_JTAG_SETUP_DLG* setup_dialog(PGMWQ_FRAME_WND* frame)
{
    return under_hardware_setup(frame) ? PGMWQ_TEST_FRAME_WND(frame).pgmwq_find_jtag_setup_dialog() : nullptr;
}

int open_from_setup(PGMWQ_AUTO_SLOT slot, bool hardware, int argc, const char** argv)
{
    DIALOG_CALL call(slot, argc, argv);
    if (!call.go_on())
        return call.status;
    queue_script_or(call, PGMWQ_TCL_MODAL_DIALOG_RECURSIVE_REJECT);
    if (PGMWQ_JTAG_SETUP_DLG* dialog = setup_dialog(find_frame()))
        (hardware ? dialog->m_hardware_tab->m_add_button : dialog->m_server_tab->m_add_server_button)->click();
    return call.status;
}

void ok_or_cancel(QPushButton* ok, QPushButton* cancel)
{
    (ok->isEnabled() ? ok : cancel)->click();
}

// The server rows other than "Local", from the bottom up, so that the rows
// not visited yet stay where they are; or the first row of that name.
void remove_servers(PGMWQ_JTAG_SERVER_TAB& tab, const QString& server)
{
    QTableWidget* table = tab.m_server_table;
    const auto remove_row = [&](int row) {
        table->setCurrentItem(table->item(row, 0));
        if (tab.m_remove_server_button->isEnabled())
            tab.m_remove_server_button->click();
    };
    if (server.isEmpty())
    {
        for (int row = table->rowCount() - 1; row >= 0; --row)
            if (row < table->rowCount() && table->item(row, 0) && table->item(row, 0)->text() != QString::fromStdString(PGMWQ_LOCAL_STR))
                remove_row(row);
        return;
    }
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0) && table->item(row, 0)->text() == server)
            return remove_row(row);
}

void take_hardware_row(PGMWQ_JTAG_HARDWARE_TAB& tab, int row)
{
    tab.m_hardware_table->setCurrentItem(tab.m_hardware_table->item(row, 0));
    tab.mouse_click();
    tab.mouse_double_click();
}

// The first row of both names, else the last row of the hardware name;
// without a server, the first row of the name (each is taken as a click and
// a double click would). False when no row has the hardware name.
bool select_hardware(PGMWQ_JTAG_HARDWARE_TAB& tab, const QString& hardware, const QString& server)
{
    if (hardware.isEmpty())
    {
        tab.m_hardware_box->setCurrentIndex(0);
        tab.on_select_hardware();
        return true;
    }
    QTableWidget* table = tab.m_hardware_table;
    bool found = false;
    for (int row = 0; row < table->rowCount(); ++row)
    {
        const QTableWidgetItem* name = table->item(row, 0);
        if (!name || name->text() != hardware)
            continue;
        found = true;
        take_hardware_row(tab, row);
        const QTableWidgetItem* host = table->item(row, 1);
        if (server.isEmpty() || (host && host->text() == server))
        {
            take_hardware_row(tab, row);
            return true;
        }
    }
    return found;
}

}  // namespace

int pgmwq_hsdlg_trigger_add_hardware(ClientData, Tcl_Interp*, int argc, const char** argv)
{
    return open_from_setup(PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_ADD_HARDWARE, true, argc, argv);
}

int pgmwq_hsdlg_trigger_add_server(ClientData, Tcl_Interp*, int argc, const char** argv)
{
    return open_from_setup(PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_ADD_SERVER, false, argc, argv);
}

int pgmwq_hsdlg_trigger_add_ethernet_hardware(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    DIALOG_CALL call(PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_ADD_ETHERNET_HARDWARE, argc, argv);
    if (!call.go_on())
        return call.status;
    answer_nested(interp, call);
    PGMWQ_FRAME_WND* frame = find_frame();
    PGMWQ_ADD_HARDWARE_DLG* dialog =
        under_hardware_setup(frame) ? PGMWQ_TEST_FRAME_WND(frame).pgmwq_find_add_hardware_dialog() : nullptr;
    if (!dialog)
        return call.status;
    dialog->m_hardware_type_box->setCurrentIndex(dialog->m_hardware_type_box->findText(k_network_cable));
    dialog->m_auto_detect_button->click();
    dialog->m_server_port_edit->setText(text_arg(call, PGMWQ_AUTO_ARG_LANCER_ENUM));
    dialog->m_server_password_edit->setText(text_arg(call, PGMWQ_AUTO_ARG_PASSWORD_ENUM));
    ok_or_cancel(dialog->m_ok_button, dialog->m_cancel_button);
    return call.status;
}

int pgmwq_hsdlg_trigger_setup_server(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    DIALOG_CALL call(PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_SETUP_SERVER, argc, argv);
    if (!call.go_on())
        return call.status;
    answer_nested(interp, call);
    PGMWQ_FRAME_WND* frame = find_frame();
    PGMWQ_ADD_SERVER_DLG* dialog =
        under_hardware_setup(frame) ? PGMWQ_TEST_FRAME_WND(frame).pgmwq_find_add_server_dialog() : nullptr;
    if (!dialog)
        return call.status;
    dialog->m_server_edit->setText(text_arg(call, PGMWQ_AUTO_ARG_SERVER_ENUM));
    dialog->m_password_edit->setText(text_arg(call, PGMWQ_AUTO_ARG_PASSWORD_ENUM));
    ok_or_cancel(dialog->m_ok_button, dialog->m_cancel_button);
    return call.status;
}

int pgmwq_hsdlg_trigger_remove_server(ClientData, Tcl_Interp*, int argc, const char** argv)
{
    DIALOG_CALL call(PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_REMOVE_SERVER, argc, argv);
    if (!call.go_on())
        return call.status;
    // Confirmations that the removal brings up are accepted.
    queue_script_or(call, PGMWQ_TCL_MODAL_DIALOG_RECURSIVE_ACCEPT);
    if (PGMWQ_JTAG_SETUP_DLG* dialog = setup_dialog(find_frame()))
        remove_servers(*dialog->m_server_tab, text_arg(call, PGMWQ_AUTO_ARG_SERVER_ENUM));
    return call.status;
}

int pgmwq_hsdlg_trigger_select_hardware(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    DIALOG_CALL call(PGMWQ_AUTO_SLOT_HSDLG_TRIGGER_SELECT_HARDWARE, argc, argv);
    if (!call.go_on())
        return call.status;
    // Without a script the framework accepts the dialog, and the window
    // takes the selection.
    if (!script_arg(call, PGMWQ_AUTO_ARG_SCRIPT_ENUM))
        set_result(interp, "1");
    queue_script_or(call, PGMWQ_TCL_MODAL_DIALOG_RECURSIVE_ACCEPT);
    PGMWQ_JTAG_SETUP_DLG* dialog = setup_dialog(find_frame());
    const QString hardware = text_arg(call, PGMWQ_AUTO_ARG_HARDWARE_ENUM);
    if (!dialog || select_hardware(*dialog->m_hardware_tab, hardware, text_arg(call, PGMWQ_AUTO_ARG_SERVER_ENUM)))
        return call.status;
    // A name the list lacks (a typing slip) chooses no cable: the dialog is
    // left unanswered, and the command that opened it fails naming it.
    g_hardware_refusal = "the hardware list holds no " + hardware.toStdString();
    set_result(interp, g_hardware_refusal.c_str());
    return TCL_ERROR;
}

std::string pgmwq_tcl_take_hardware_refusal()
{
    return std::exchange(g_hardware_refusal, std::string());
}

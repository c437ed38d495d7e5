/*
 * Runs the hardware setup dialog modally for a caller that passes a pointer for the result, and
 * writes that result only after the dialog was accepted. While exec() runs its own event loop, a
 * file-local pointer names the dialog; the selecting function, called from within that loop, uses
 * it to reach the dialog's table, box and Close button.
 */
#include "pgmwq_hardware_exports.h"

#include "pgmwq_jtag_hardware_tab.h"
#include "pgmwq_jtag_setup_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The dialog an export is running; null at all other times.
PGMWQ_JTAG_SETUP_DLG* setup_dlg = nullptr;

// Runs the dialog modally as the export's; true when it was closed.
bool run_export(PGMWQ_JTAG_SETUP_DLG& dialog)
{
    dialog.setWindowIcon(vfcq_get_icon(479));
    setup_dlg = &dialog;
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The dialog dies with the caller's scope, so the pointer is dropped as soon as exec()
    // returns.
    setup_dlg = nullptr;
    return accepted;
}

}  // namespace

extern "C" bool pgmwq_export_hardware_dlg(unsigned* hardware_id)
{
    if (!hardware_id)
        return false;
    PGMWQ_JTAG_SETUP_DLG dialog(nullptr, *hardware_id, nullptr);
    if (!run_export(dialog))
        return false;
    *hardware_id = dialog.m_hardware_id;
    return true;
}

extern "C" bool pgmwq_export_hardware_dlg_get_hw_name(std::string* hw_name)
{
    if (!hw_name)
        return false;
    PGMWQ_JTAG_SETUP_DLG dialog(nullptr, 0, nullptr);
    if (!run_export(dialog))
        return false;
    dialog.get_current_hardware_name(hw_name);
    return true;
}

extern "C" bool pgmwq_select_hardware_and_close(QString name)
{
    if (!setup_dlg)
        return false;
    PGMWQ_JTAG_HARDWARE_TAB* tab = setup_dlg->m_hardware_tab;
    const QList<QTableWidgetItem*> items = tab->m_hardware_table->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!items.isEmpty())
    {
        tab->m_hardware_table->setCurrentItem(items.first());
        // Making the item current does not choose the cable yet; mouse_double_click() copies the
        // row into the box and makes it the choice.
        tab->mouse_click();
        tab->mouse_double_click();
    }
    else if (name == "No Hardware")
    {
        tab->m_hardware_box->setCurrentIndex(0);
        tab->on_select_hardware();
    }
    setup_dlg->m_button_box->button(QDialogButtonBox::Close)->click();
    return true;
}

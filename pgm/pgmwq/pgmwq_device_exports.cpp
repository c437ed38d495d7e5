#include "pgmwq_device_exports.h"

#include "pgmwq.h"
#include "pgmwq_device_dlg.h"
#include "pgmwq_list_widget.h"

#include <QPushButton>

namespace {

// The dialog the export is running; null at all other times.
PGMWQ_DEVICE_DLG* local_dlg = nullptr;

void store(bool* ok, bool result)
{
    if (ok)
        *ok = result;
}

}  // namespace

extern "C" bool pgmwq_export_device_dlg(const QString& device_name, const PGM_DEVICE** device, bool trait_families,
                                        bool* ok)
{
    PGMWQ_DEVICE_DLG dialog(nullptr, PGMWQ_DEVICE_DLG_DEFAULT_TITLE, 0);
    local_dlg = &dialog;
    dialog.m_single_selection = true;
    dialog.m_trait_families = trait_families;
    dialog.m_fixed_families = !trait_families;
    if (!device_name.isEmpty())
    {
        dialog.m_title = PGMWQ_SELECT_NEW_DEVICE_STR;
        dialog.m_start_device_name = device_name.toLocal8Bit().toStdString();
    }
    dialog.common_init();
    const bool result = dialog.exec() == QDialog::Accepted;
    if (result && device)
        *device = dialog.m_selected_devices.empty() ? nullptr : dialog.m_selected_devices.front();
    local_dlg = nullptr;
    store(ok, result);
    return result;
}

extern "C" bool pgmwq_select_device_and_close(const QString& family, const QString& device, bool* ok)
{
    if (!local_dlg)
    {
        store(ok, false);
        return false;
    }
    PGMWQ_DEVICE_DLG& dialog = *local_dlg;
    // A family or device the lists lack chooses nothing: OK would take the
    // device the dialog started with instead.
    if (!dialog.tcl_item_selection(family, device))
    {
        store(ok, false);
        return false;
    }
    if (dialog.tcl_item_selection(family, "NONE"))
        dialog.on_double_click_family(dialog.m_family_list->currentItem());
    dialog.tcl_double_click_device(device);
    if (dialog.m_ok_button->isEnabled())
        dialog.m_ok_button->click();
    store(ok, true);
    return true;
}

// Changing the device of a row through the device dialog, and following the
// user-defined devices the dialog edited or removed on every other row.
#include "pgmwq_device_tree.h"

#include "pgm_device.h"
#include "pgmwq.h"
#include "pgmwq_device_dlg.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_dialog_support.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_manager.h"
#include "pgmwq_msgs.h"

#include <QDialog>

namespace {

constexpr const char* k_source = "pgmwq_device_tree";

}  // namespace

void PGMWQ_DEVICE_TREE::change_device()
{
    const QModelIndex index = m_model->get_top_selected_index();
    if (!index.isValid())
        PGMWQ_INTERNAL_ERROR("no index selected", k_source);
    if (m_model->get_level(index) != 0)
        PGMWQ_INTERNAL_ERROR("selected index is not parent", k_source);
    PGM_CHAIN_ELEMENT* element = m_model->get_element(index);
    if (!element)
        PGMWQ_INTERNAL_ERROR("no element", k_source);
    const PGM_DEVICE* old_device = element->get_device();
    if (!old_device)
        PGMWQ_INTERNAL_ERROR("no device", k_source);

    PGMWQ_DEVICE_DLG dialog(this, PGMWQ_SELECT_NEW_DEVICE_STR, 0);
    dialog.m_start_device_name = old_device->get_name();
    dialog.m_mode = mode();
    dialog.common_init();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (!accepted || dialog.m_selected_devices.empty() || !dialog.m_selected_devices.front())
    {
        // Edits of user-defined devices stand also after Cancel.
        update_user_devices(dialog.m_old_user_devices, dialog.m_new_user_devices);
        return;
    }
    const PGM_DEVICE* new_device = dialog.m_selected_devices.front();
    if (new_device != old_device && !element->get_filename().empty() &&
        !pgmwq_ask_yes(MSG_PGMWQ::YN::INCOMPATIBLE_DEVICE(new_device->get_name(), old_device->get_name()), "no msg",
                       k_source))
        return;

    // A row whose device name stands for several candidates gets a fresh
    // element; any other is reset in place.
    const bool fresh = is_device_name_multiple(element->get_device_name());
    PGM_CHAIN_ELEMENT* made = create_chain_element(new_device, 0, fresh ? nullptr : element, std::string());
    if (!made)
        return;
    if (made != element)
        delete element;
    const QPersistentModelIndex row(index);
    m_model->set_element(row, made);
    update_user_devices(dialog.m_old_user_devices, dialog.m_new_user_devices);
    made->set_ips_filename(std::string());
    made->set_ekp_path(std::string());
    made->set_pr_filename(std::string());
    made->set_pr_element(nullptr);
    made->set_pr_operation_mask(0);
    delete_children(row);
    show_children(row, made);
    refresh_column_flags();
    reset_sort_order();
    update_all_rows();
    hand_chain_to_manager();
}

bool PGMWQ_DEVICE_TREE::update_user_devices(const std::deque<const PGM_DEVICE*>& edited,
                                            const std::deque<const PGM_DEVICE*>& replacements)
{
    if (edited.empty())
        return false;
    bool changed = false;
    m_row_rebuild = true;
    for (int row = m_model->rowCount() - 1; row >= 0; --row)
    {
        const QModelIndex index = m_model->index(row, 0);
        PGM_CHAIN_ELEMENT* element = m_model->get_element(index);
        if (!element)
            PGMWQ_INTERNAL_ERROR("no element", k_source);
        for (size_t k = 0; k < edited.size(); ++k)
        {
            if (element->get_device() != edited[k])
                continue;
            const PGM_DEVICE* replacement = k < replacements.size() ? replacements[k] : nullptr;
            PGM_CHAIN_ELEMENT* made =
                replacement ? create_chain_element(replacement, element->get_operation_mask(), element, std::string())
                            : nullptr;
            if (made)
            {
                m_model->set_element(index, made);
                set_display_data(index, 1, QString::fromStdString(replacement->get_name()), false);
            }
            else
            {
                // Removed, or no longer legal in the mode: the row goes.
                delete element;
                m_model->removeRow(row);
            }
            changed = true;
            break;
        }
    }
    m_model->update_selection(selectedIndexes());
    m_row_rebuild = false;
    if (changed)
    {
        // The manager must not keep an element deleted here.
        reset_sort_order();
        update_all_rows();
        hand_chain_to_manager();
    }
    return changed;
}

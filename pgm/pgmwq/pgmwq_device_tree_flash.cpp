// Flash children behind a parallel flash loader: removing them all, and
// deleting the selected one while the others keep their files and ticks.
#include "pgmwq_device_tree.h"

#include "pgm_device.h"
#include "pgmwq.h"
#include "pgmwq_device_dlg.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_dialog_support.h"
#include "pgmwq_element_queries.h"
#include "pgmwq_flash_children.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_manager.h"
#include "pgmwq_msgs.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace {

constexpr const char* k_source = "pgmwq_device_tree";
// The operations the flashes of a loader offer: Verify, Blank-Check,
// Examine and Erase.
constexpr uint32_t k_restored_flash_mask = 142;

bool on_chip_sector(const PGM_CHAIN_ELEMENT* element, unsigned i)
{
    const std::string name = element->get_child_user_display_name(i);
    const uint32_t kind = element->get_child_flash_map_type(i, PGM_POF_BLOCK_FLASH);
    return name.find("UFM") != std::string::npos || name.find("CFM") != std::string::npos ||
           kind == PGM_FLASH_MAP_CFM || kind == PGM_FLASH_MAP_UFM || kind == PGM_FLASH_MAP_ICB;
}

}  // namespace

int PGMWQ_DEVICE_TREE::backup_cfi_devices(const PGM_CHAIN_ELEMENT* element, const QModelIndex& selected,
                                          bool from_selection, FLASH_BACKUP& backup) const
{
    if (!element->has_pfl_child)
        PGMWQ_INTERNAL_ERROR("element->has_pfl_child()", k_source);
    backup = FLASH_BACKUP();
    const int sel_pos = m_model->get_tree_abs_position(selected);
    int parent_pos = -1;
    if (from_selection)
    {
        if (m_model->get_level(selected) != 1)
            PGMWQ_INTERNAL_ERROR("get_level(current_cfi_index) == 1", k_source);
        parent_pos = m_model->get_tree_abs_position(m_model->get_top_parent(selected));
    }
    int number = -1;
    bool seen = false;
    bool found = false;
    std::vector<uint32_t> current;
    for (unsigned i = 0; i < element->get_n_children(PGM_POF_BLOCK_FLASH); ++i)
    {
        if (on_chip_sector(element, i))
            continue;
        const std::string name = element->get_child_user_display_name(i);
        if (!is_pfl_child_name(name))
        {
            current.push_back(element->get_child_operation_mask(i));
            continue;
        }
        if (from_selection && !found)
        {
            ++number;
            found = parent_pos + 1 + int(i) == sel_pos;
        }
        if (seen)
            backup.masks.push_back(std::exchange(current, {}));
        backup.names.push_back(QString::fromStdString(name).trimmed().toStdString());
        std::string file;
        element->get_child_filename(i, file);
        backup.files.push_back(file.empty() ? file : FIO_PATH(file).fullpath());
        current.push_back(element->get_child_operation_mask(i));
        seen = true;
    }
    if (!seen)
        PGMWQ_INTERNAL_ERROR("found_cfi", k_source);
    if (!current.empty())
        backup.masks.push_back(current);
    if (from_selection && !found)
        PGMWQ_INTERNAL_ERROR("found_cfi_rank", k_source);
    return from_selection ? number : -1;
}

void PGMWQ_DEVICE_TREE::delete_flash_device(const QModelIndex& index)
{
    VFCQ_WAIT_CURSOR wait;
    const QModelIndex row = m_model->get_top_parent(index.isValid() ? index : m_model->get_top_selected_index());
    PGM_CHAIN_ELEMENT* old = m_model->get_element(row);
    if (old)
    {
        PGM_CHAIN_ELEMENT* made = old->get_filename().empty()
                                      ? create_chain_element(old->get_device(), 0, nullptr, std::string())
                                      : create_chain_element(old->get_filename(), 0, nullptr, false);
        if (made)
        {
            delete old;
            m_model->set_element(row, made);
            delete_children(row);
            show_children(row, made);
            reset_sort_order();
            update_all_rows();
        }
    }
    hand_chain_to_manager();
}

void PGMWQ_DEVICE_TREE::delete_flash_device_with_backup()
{
    VFCQ_WAIT_CURSOR wait;
    const QModelIndex selected = m_model->get_top_selected_index();
    const QPersistentModelIndex row(m_model->get_top_parent(selected));
    PGM_CHAIN_ELEMENT* element = m_model->get_element(row);
    if (!element)
        return;
    FLASH_BACKUP backup;
    int number = -1;
    const bool with_backup = element->has_pfl_child && element->is_multiple_flash();
    if (with_backup)
    {
        number = backup_cfi_devices(element, selected, true, backup);
        if (number > int(backup.names.size()))
            PGMWQ_INTERNAL_ERROR("delete_cfi <= n_cfi", k_source);
    }
    delete_flash_device(QModelIndex());
    if (!with_backup)
        return;
    element = m_model->get_element(row);
    if (!element)
        PGMWQ_INTERNAL_ERROR("element != NULL", k_source);
    std::unique_ptr<PGMIO_BITFIELD> copy(element->get_bitfield() ? new PGMIO_BITFIELD(*element->get_bitfield())
                                                                 : nullptr);
    backup.erase(unsigned(number));
    restore_flashes(row, element, backup, copy.get());
}

void PGMWQ_DEVICE_TREE::restore_flashes(const QModelIndex& row, PGM_CHAIN_ELEMENT* element,
                                        const FLASH_BACKUP& backup, const PGMIO_BITFIELD* data)
{
    const unsigned n = unsigned(backup.names.size());
    if (n == 1)
        element->setup_cfi_child_device(backup.names[0], 0, false);
    else if (n > 1)
        element->setup_cfi_child_devices(backup.names, k_restored_flash_mask, n);
    if (data)
        element->merge_flash_mapping(data, 0);
    // The flashes take their files back. A file put on a flash row is read
    // again, so that its data is the flash's again; one that can no longer
    // be read is refused as on its row.
    for (unsigned k = 0; k < n; ++k)
    {
        const std::string& file = backup.files[k];
        if (file.empty())
            continue;
        const std::string& own = element->get_filename();
        if (!own.empty() && file == FIO_PATH(own).fullpath())
            element->set_child_filename(element->get_n_page_before_flash_index(k), file);
        else if (!element->load_child_data(file, false, k))
            pgmwq_show_and_delete(MSG_PGMWQ::O::CANT_OPEN(file));
    }
    unsigned child = element->get_n_page_before_flash_index(0);
    for (const std::vector<uint32_t>& masks : backup.masks)
        for (uint32_t mask : masks)
        {
            if (child >= element->get_n_children(PGM_POF_BLOCK_FLASH))
                PGMWQ_INTERNAL_ERROR("total < (element->get_n_children())", k_source);
            element->set_child_operation_mask(mask, child++);
        }
    delete_children(row);
    show_children(row, element);
    update_all_rows();
    hand_chain_to_manager();
}

void PGMWQ_DEVICE_TREE::FLASH_BACKUP::erase(unsigned flash)
{
    if (flash >= names.size())
        return;
    names.erase(names.begin() + flash);
    files.erase(files.begin() + flash);
    if (flash < masks.size())
        masks.erase(masks.begin() + flash);
}

PGM_CHAIN_ELEMENT* PGMWQ_DEVICE_TREE::run_flash_dialog(bool change, PGM_CHAIN_ELEMENT* element, std::string& name,
                                                       bool& serial_device)
{
    const unsigned n_cfi = element ? element->get_number_of_flash_device() : 0;
    // Offer 3 lists serial configuration devices besides CFI flashes, 2 only
    // the flashes: a loader that has flashes, a flash FPGA or a second flash
    // takes no configuration device.
    unsigned offer = 3;
    if (element && !change && (element->has_sfl_child || element->has_pfl_child))
        offer = 2;
    if (element && element->is_quenby(true))
        offer = 2;
    if (element && change && n_cfi >= 2)
        offer = 2;
    PGMWQ_DEVICE_DLG dialog(parentWidget(), change ? "Select New Flash Device" : "Select Flash Device", offer);
    dialog.m_parent_element = element;
    dialog.m_single_selection = true;
    // A quad-SPI or NAND flash is only ever the single flash of its loader.
    const bool variants =
        element && (change ? n_cfi == 1 || element->has_qpfl_child || element->has_npfl_child || element->has_sfl_child
                           : !element->has_pfl_child);
    dialog.m_allow_qspi = variants;
    dialog.m_allow_nand = variants;
    dialog.common_init();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    update_user_devices(dialog.m_old_user_devices, dialog.m_new_user_devices);
    if (!accepted || dialog.m_selected_devices.empty())
        return nullptr;
    const PGM_DEVICE* chosen = dialog.m_selected_devices.front();
    if (!chosen)
        PGMWQ_INTERNAL_ERROR("device != NULL", k_source);
    const DEV_FAMILY_ENUM family = chosen->get_family_type();
    if (!pgm_family_has(family, PGM_FAMILY_FEATURE::ATTACHED_FLASH))
        return nullptr;
    name = chosen->get_name();
    const bool parallel = pgm_family_has(family, PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH);
    serial_device = pgm_family_has(family, PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE);
    if (parallel && dialog.get_flash_type() == PGMWQ_FLASH_TYPE_QSPI)
        name = convert_cfi_to_qspi(name);
    else if (parallel && dialog.get_flash_type() == PGMWQ_FLASH_TYPE_NAND)
        name = convert_cfi_to_nand(name);
    return const_cast<PGM_CHAIN_ELEMENT*>(dialog.m_parent_element);
}

void PGMWQ_DEVICE_TREE::change_flash_device(bool change)
{
    const QModelIndex selected = m_model->get_top_selected_index();
    const QPersistentModelIndex row(m_model->get_top_parent(selected));
    PGM_CHAIN_ELEMENT* element = m_model->get_element(row);
    std::string name;
    bool serial_device = false;
    if (!run_flash_dialog(change, element, name, serial_device) || !row.isValid())
        return;
    element = m_model->get_element(row);
    if (!element)
        return;
    VFCQ_WAIT_CURSOR wait;
    FLASH_BACKUP backup;
    int number = -1;
    if (element->has_pfl_child)
        number = backup_cfi_devices(element, selected, change, backup);
    if (change || element->has_pfl_child)
    {
        delete_flash_device(row);
        element = m_model->get_element(row);
        if (!element)
            PGMWQ_INTERNAL_ERROR("element != NULL", k_source);
    }
    if (serial_device)
    {
        element->setup_child_device(name, 0, true);
        finish_flash_change(row, element);
        return;
    }
    std::unique_ptr<PGMIO_BITFIELD> copy(element->get_bitfield() ? new PGMIO_BITFIELD(*element->get_bitfield())
                                                                 : nullptr);
    if (change && backup.names.size() >= 2)
    {
        if (number < 0 || unsigned(number) >= backup.names.size())
            PGMWQ_INTERNAL_ERROR("changed_cfi <= n_cfi", k_source);
        // The new flash takes the place of the old one without its file or
        // ticks: its one row keeps the mask it was built with.
        backup.names[unsigned(number)] = name;
        backup.files[unsigned(number)].clear();
        if (unsigned(number) < backup.masks.size())
            backup.masks[unsigned(number)] = {k_restored_flash_mask};
        restore_flashes(row, element, backup, copy.get());
        return;
    }
    if (!change && !backup.names.empty())
    {
        // The new flash comes last; the others keep their files and ticks.
        backup.names.push_back(name);
        backup.files.emplace_back();
        restore_flashes(row, element, backup, copy.get());
        return;
    }
    element->setup_cfi_child_device(name, 0, false);
    if (copy)
        element->merge_flash_mapping(copy.get(), 0);
    finish_flash_change(row, element);
}

void PGMWQ_DEVICE_TREE::finish_flash_change(const QModelIndex& row, PGM_CHAIN_ELEMENT* element)
{
    delete_children(row);
    show_children(row, element);
    reset_sort_order();
    update_all_rows();
    hand_chain_to_manager();
}

bool PGMWQ_DEVICE_TREE::change_child_file_confirm(const std::string& file, const QModelIndex& row, bool given_row)
{
    constexpr FIO_EXTENSION_TYPE k_pof = 85;
    constexpr FIO_EXTENSION_TYPE k_jic = 108;
    constexpr FIO_EXTENSION_TYPE k_soft_cpu_flash = 115;
    const QPersistentModelIndex parent(m_model->get_top_parent(row));
    PGM_CHAIN_ELEMENT* element = m_model->get_element(row);
    const unsigned child = m_model->get_child_user_data(row);
    const PGM_DEVICE* secondary = element->get_sec_device(0);
    const bool serial_flash = element->has_sfl_child ||
                              (element->ufp_element && secondary &&
                               secondary->has_feature(PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE)) ||
                              (given_row && pgmwq_is_jic(element));
    const FIO_EXTENSION_TYPE type = pgmwq_file_type(file);
    const auto unsupported = [&file] {
        pgmwq_show_and_delete(MSG_PGMWQ::O::UNSUPPORT_FILE_TYPE(FIO_PATH(file).extension()));
        return false;
    };
    if (type == k_soft_cpu_flash)
    {
        // Soft-CPU flash data: the flash's rows are rebuilt around it.
        if (!serial_flash)
            delete_children(parent);
        const bool taken = set_ufp_properties(element, FIO_PATH(file));
        if (!serial_flash)
            show_children(parent, element);
        if (!taken)
            return false;
    }
    else if (serial_flash)
    {
        if (type != k_jic)
            return unsupported();
        const std::string name = element->get_child_user_display_name(child);
        if (!element->setup_child_device(name, 0, true) || !element->load_child_data(file, true, 0))
        {
            pgmwq_show_and_delete(MSG_PGMWQ::O::CANT_OPEN(file));
            return false;
        }
        element->has_sfl_child = true;
    }
    else
    {
        if (type != k_pof)
            return unsupported();
        // The file's data becomes this flash's blocks in the element's data.
        std::unique_ptr<PGM_CHAIN_ELEMENT> read(create_chain_element(file, 0, nullptr, false));
        if (!read)
            return false;
        if (!is_cfi_device(read->get_device()))
        {
            pgmwq_show_and_delete(MSG_PGMWQ::O::ONLY_CFI_POF());
            return false;
        }
        if (!element->load_child_data(file, false, element->get_actual_flash_page_index(child)))
        {
            pgmwq_show_and_delete(MSG_PGMWQ::O::CANT_OPEN(file));
            return false;
        }
        delete_children(parent);
        show_children(parent, element);
    }
    element->set_child_filename(child, file);
    if (pgmwq_is_jic(element))
        element->set_filename(file);
    reset_sort_order();
    update_all_rows();
    hand_chain_to_manager();
    return true;
}

bool PGMWQ_DEVICE_TREE::set_ufp_properties(PGM_CHAIN_ELEMENT* element, const FIO_PATH&)
{
    // The flags stay changed when the properties dialog is cancelled.
    element->ufp_element = true;
    element->has_sfl_child = false;
    element->has_pfl_child = false;
    return m_manager->launch_ufp_properties(element);
}

// Chain elements made from programming files: the refusals, and what a
// replacement takes over from the element it replaces.
#include "pgmwq_device_tree.h"

#include "pgm_device.h"
#include "pgme_programmer.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_dialog_support.h"
#include "pgmwq_element_queries.h"
#include "pgmwq_file_properties.h"
#include "pgmwq_flash_children.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_manager.h"
#include "pgmwq_msgs.h"

#include <map>
#include <memory>
#include <vector>

namespace {

constexpr const char* k_source = "pgmwq_device_tree";
constexpr FIO_EXTENSION_TYPE k_sof = 84;
constexpr FIO_EXTENSION_TYPE k_rbf = 91;
const std::string k_bitstream_device = "bitstream";

// Shows the refusal; the element being made is dropped by the caller.
PGM_CHAIN_ELEMENT* refuse(MSG_O* message)
{
    pgmwq_show_and_delete(message);
    return nullptr;
}

// The device reads the security options of its SRAM object files: the
// secure device manager's devices, whose manager takes an encrypted design
// only as an encrypted raw binary file.
bool has_sof_options(const PGM_DEVICE* device)
{
    return device->get_device_info().use_sdm;
}

bool encryption_enabled(const PGM_CHAIN_ELEMENT* element)
{
    const std::map<std::string, bool>& options = element->get_options();
    const auto option = options.find(PGM_SOF_OPTION_ENCRYPTION);
    return option != options.end() && option->second;
}

// Two devices the same JTAG id answers to, or two without ids of one name.
bool compatible(const PGM_CHAIN_ELEMENT* replaced, const PGM_CHAIN_ELEMENT* made)
{
    const PGM_JTAG_INFO* old_info = replaced->get_device()->get_jtag_info();
    const PGM_JTAG_INFO* new_info = made->get_device()->get_jtag_info();
    if (!old_info || !new_info)
    {
        // A device without a TAP (a flash, the unrecognised bitstream)
        // matches only by name.
        return !old_info && !new_info && replaced->get_device_name() == made->get_device_name();
    }
    const uint32_t old_id = old_info->get_n_idcodes() > 0 ? old_info->idcode(0) : 0;
    const uint32_t new_id = new_info->get_n_idcodes() > 0 ? new_info->idcode(0) : 0;
    if (old_id == 0 && new_id == 0)
        return replaced->get_device_name() == made->get_device_name();
    return new_info->compare_idcode(old_id);
}

// The flashes behind the replaced element's loader come back by name on an
// element whose file brings none of its own; a flash keeps a file that was
// put on its row (its data is laid into the new element's data), not the
// replaced element's own pages, which the new file replaces.
void carry_cfi_flashes(const PGM_CHAIN_ELEMENT* replaced, PGM_CHAIN_ELEMENT* made)
{
    std::vector<std::string> names;
    for (unsigned flash = 0; flash < replaced->get_number_of_flash_device(); ++flash)
    {
        const std::string name = replaced->get_child_user_display_name(replaced->get_n_page_before_flash_index(flash));
        if (is_cfi_device(name))
            names.push_back(name);
    }
    if (names.empty() || !made->get_bitfield())
        return;
    if (!made->has_pfl_child && !made->setup_cfi_child_devices(names, 0, unsigned(names.size())))
        return;
    for (unsigned flash = 0; flash < names.size() && flash < made->get_number_of_flash_device(); ++flash)
    {
        std::string file;
        replaced->get_child_filename(replaced->get_n_page_before_flash_index(flash), file);
        // A file that can no longer be read leaves its flash without one.
        if (!file.empty() && file != replaced->get_filename())
            made->load_child_data(file, false, flash);
    }
}

void carry_flash_children(const PGM_CHAIN_ELEMENT* replaced, PGM_CHAIN_ELEMENT* made)
{
    if (replaced->has_pfl_child || replaced->pfl_loaded)
    {
        carry_cfi_flashes(replaced, made);
        return;
    }
    if ((replaced->sfl_loaded || replaced->has_sfl_child) && replaced->get_n_children(PGM_POF_BLOCK_FLASH) > 0)
    {
        const std::string name = replaced->get_child_user_display_name(0);
        std::string file;
        replaced->get_child_filename(0, file);
        if (!name.empty() && made->setup_child_device(name, 0, true) && !file.empty() &&
            made->load_child_data(file, true, 0))
            made->has_sfl_child = true;
    }
}

}  // namespace

PGM_CHAIN_ELEMENT* PGMWQ_DEVICE_TREE::create_chain_element(const std::string& path, unsigned mask,
                                                           PGM_CHAIN_ELEMENT* replaced, bool accept_bitstream)
{
    auto made = std::make_unique<PGM_CHAIN_ELEMENT>();
    made->set_filename(path);
    if (!lookup_device(made.get()) || !made->get_device())
        return refuse(MSG_PGMWQ::O::CANT_OPEN(path));
    const FIO_EXTENSION_TYPE type = pgmwq_file_type(path);
    if (type == k_sof)
    {
        std::vector<std::string> settings;
        std::string text;
        bool signed_file = false;
        if (!made->get_signing_settings(settings, text, path, signed_file, true))
            return refuse(MSG_PGMWQ::O::FAIL_TO_ADD_SOF_CONTAINS_ZKY(path));
        if (!settings.empty())
            PGMWQ_INTERNAL_ERROR("settings.size() == 0", k_source);
        if (has_sof_options(made->get_device()) && encryption_enabled(made.get()))
            return refuse(MSG_PGMWQ::O::FAIL_TO_ADD_SOF_ENCRYPTION_ENABLED(path));
    }
    if (mode() == PGM_JTAG && made->is_jtag_disabled())
        return refuse(MSG_PGMWQ::O::JTAG_DISABLE(path));
    unsigned legal = 0;
    if (!PGME_PROGRAMMER::device_is_legal(mode(), made->get_device(), &legal, FIO_PATH(path).extension(), true,
                                          made->is_sram_quenby(nullptr)))
        return refuse(MSG_PGMWQ::O::ILLEGAL_DEVICE(made->get_device()->get_name()));
    if (mode() == PGM_PASSIVE_SERIAL && type != k_sof && type != k_rbf)
        return refuse(MSG_PGMWQ::O::SOF_FILE_ONLY());
    if (mode() == PGM_JTAG && made->get_device()->get_name() == k_bitstream_device && !accept_bitstream)
    {
        if (!replaced)
            return refuse(MSG_PGMWQ::O::ILLEGAL_BITSTREAM());
        if (!pgmwq_ask_yes(MSG_PGMWQ::YN::CONTINUE_WITH_ILLEGAL_BITSTREAM(), "missing continue with illegal bitstream YN box", k_source))
            return nullptr;
        made->set_device(replaced->get_device());
    }
    if (replaced && !carry_over(replaced, made.get()))
        return nullptr;
    if (made->get_bitfield() && made->get_bitfield()->get_security() != 0)
        mask |= PGM_OP_SECURITY;
    made->set_operation_mask(mask);
    if (replaced)
        delete replaced;
    return made.release();
}

bool PGMWQ_DEVICE_TREE::carry_over(const PGM_CHAIN_ELEMENT* replaced, PGM_CHAIN_ELEMENT* made)
{
    const bool flash_fpga_with_serial_flash =
        (replaced->sfl_loaded || replaced->has_sfl_child) && made->is_quenby(true);
    if (m_show_ips_column)
        made->set_ips_filename(replaced->get_ips_filename());
    // A key file the new device's key area does not take is left behind.
    if (m_show_ekp_column)
        made->set_ekp_path(replaced->get_ekp_filename());
    if (!flash_fpga_with_serial_flash && !pgmwq_is_jic(made) && device_support_child_device(made->get_device()) &&
        !made->is_ekp(false))
        carry_flash_children(replaced, made);
    if (!compatible(replaced, made) &&
        !pgmwq_ask_yes(MSG_PGMWQ::YN::INCOMPATIBLE_FILE(made->get_filename(), made->get_device()->get_name(),
                                                  replaced->get_device()->get_name()),
                 "no msg", k_source))
        return false;
    const unsigned n = made->get_n_children(PGM_POF_BLOCK_FLASH);
    if (n != 0 && n == replaced->get_n_children(PGM_POF_BLOCK_FLASH))
        for (unsigned i = 0; i < n; ++i)
            made->set_child_operation_mask(replaced->get_child_operation_mask(i), i);
    made->modified = replaced->modified;
    if (pgmwq_has_prpof(replaced))
    {
        // A PR file that can no longer be read refuses the replacement like
        // the other refusals (its reader has shown why).
        PGM_CHAIN_ELEMENT* pr = create_chain_element(replaced->get_pr_filename(), 0, nullptr, true);
        if (!pr)
        {
            std::unique_ptr<MSG_D> line(MSG_PGMWQ::DEBUG_MSG("fail to regenerate prpof element"));
            if (line)
                line->post();
            return false;
        }
        made->set_pr_filename(replaced->get_pr_filename());
        made->set_pr_operation_mask(replaced->get_pr_operation_mask());
        made->set_pr_element(pr);
    }
    if (!pgmwq_is_jic(made) && pgmwq_has_fuse(replaced))
    {
        made->set_key_filename(replaced->get_key_filename());
        made->set_key_operation_mask(replaced->get_key_operation_mask());
    }
    return true;
}

bool PGMWQ_DEVICE_TREE::add_item(const QString& file, unsigned mask, PGM_CHAIN_ELEMENT* replaced)
{
    PGM_CHAIN_ELEMENT* made = create_chain_element(file.toLocal8Bit().toStdString(), mask, replaced, false);
    if (!made)
        return false;
    if (is_cfi_device(made->get_device()))
    {
        delete made;
        pgmwq_show_and_delete(MSG_PGMWQ::O::NO_CFI_POF_AT_TOP_LEVEL());
        return false;
    }
    constexpr FIO_EXTENSION_TYPE k_sof_type = 84;
    if (m_auto_check && pgmwq_file_type(made->get_filename()) == k_sof_type &&
        (get_legal_mask(made) & PGM_OP_PROGRAM) != 0)
        made->set_operation_mask(PGM_OP_PROGRAM);
    if (add_element_row(made))
        return true;
    delete made;
    return false;
}

void PGMWQ_DEVICE_TREE::add_file()
{
    VFCQ_FILE_DLG dialog(this);
    m_manager->setup_file_dialog(&dialog, PGMWQ_DLG_ADD_PF);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().first();
    {
        VFCQ_WAIT_CURSOR wait;
        if (add_item(file, 0, nullptr))
        {
            refresh_column_flags();
            hand_chain_to_manager();
        }
    }
    selectionChanged(QItemSelection(), QItemSelection());
    m_manager->set_file_directory(FIO_PATH(file.toLocal8Bit().toStdString()));
}

bool PGMWQ_DEVICE_TREE::change_file()
{
    const QModelIndex row = m_model->get_top_selected_index();
    if (!row.isValid())
        PGMWQ_INTERNAL_ERROR("index.isValid()", k_source);
    const int level = m_model->get_level(row);
    if (level != 0 && level != 1)
        PGMWQ_INTERNAL_ERROR("get_level(index) == 0 || get_level(index) == 1", k_source);
    const PGM_CHAIN_ELEMENT* element = m_model->get_element(row);
    if (!element)
        PGMWQ_INTERNAL_ERROR("element != NULL", k_source);
    VFCQ_FILE_DLG dialog(this);
    if (level == 0)
        m_manager->setup_file_dialog(&dialog, PGMWQ_DLG_CHANGE_PF);
    else if (element->has_sfl_child)
        m_manager->setup_file_dialog(&dialog, PGMWQ_DLG_CHANGE_SERIAL_FLASH_PF);
    else if (element->has_pfl_child)
        m_manager->setup_file_dialog(&dialog, PGMWQ_DLG_CHANGE_PARALLEL_FLASH_PF);
    else if (element->ufp_element && element->get_sec_device(0))
    {
        const PGM_DEVICE* flash = element->get_sec_device(0);
        if (flash->has_feature(PGM_FAMILY_FEATURE::ATTACHED_FLASH))
            m_manager->setup_file_dialog(&dialog, flash->has_feature(PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH)
                                                      ? PGMWQ_DLG_CHANGE_PARALLEL_FLASH_PF
                                                      : PGMWQ_DLG_CHANGE_SERIAL_FLASH_PF);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString file = dialog.selectedFiles().first();
    const bool changed = change_file_confirm(file, row);
    m_manager->set_file_directory(FIO_PATH(file.toLocal8Bit().toStdString()));
    return changed;
}

void PGMWQ_DEVICE_TREE::get_selected_item_properties()
{
    const QModelIndex row = m_model->get_top_selected_index();
    const PGM_CHAIN_ELEMENT* element = row.isValid() ? m_model->get_element(row) : nullptr;
    if (!element)
        return;
    PGMWQ_FILE_PROPERTIES(element, nullptr).exec();
}

bool PGMWQ_DEVICE_TREE::change_file_confirm(const QString& file, const QModelIndex& index)
{
    VFCQ_WAIT_CURSOR wait;
    const QModelIndex row = index.isValid() ? index : m_model->get_top_selected_index();
    if (!row.isValid())
        PGMWQ_INTERNAL_ERROR("index.isValid()", k_source);
    PGM_CHAIN_ELEMENT* old = m_model->get_element(row);
    if (!old)
        PGMWQ_INTERNAL_ERROR("element != NULL", k_source);
    if (m_model->get_level(row) == 1)
        return change_child_file_confirm(file.toLocal8Bit().toStdString(), row, index.isValid());
    if (m_model->get_level(row) != 0)
        PGMWQ_INTERNAL_ERROR("Invalid Index", k_source);
    PGM_CHAIN_ELEMENT* made = create_chain_element(file.toLocal8Bit().toStdString(), 0, old, false);
    if (!made)
        return false;
    m_model->set_element(row, made);
    delete_children(row);
    show_children(row, made);
    refresh_column_flags();
    reset_sort_order();
    update(QModelIndex());
    hand_chain_to_manager();
    return true;
}

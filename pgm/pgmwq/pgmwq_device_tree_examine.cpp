// Data an Examine read back: after the run it gets an untitled name with the
// unsaved mark ("*" after the extension) and the Examine boxes are cleared;
// Save writes the selected row's data as a POF, JIC, soft-CPU flash or fuse
// file and the row takes the written file.
//
// A save that fails says so (CANT_SAVE_FILE) and changes nothing: the data
// keeps its untitled name and stays unsaved, so it can be saved again. A
// flash that the loader's design found counts as found for naming even
// when only its child flag tells (auto-detect sets that one).
#include "pgmwq_device_tree.h"

#include "filepaths.h"
#include "pgm_device.h"
#include "pgmio_fuse.h"
#include "pgmwq.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_dialog_support.h"
#include "pgmwq_element_queries.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_manager.h"
#include "pgmwq_msgs.h"
#include "pgmwq_save_file_dlg.h"
#include "settings.h"
#include "widgets.h"

#include <QCheckBox>
#include <QDir>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

constexpr const char* k_source = "pgmwq_device_tree";
constexpr FIO_EXTENSION_TYPE k_pof = 85;
constexpr FIO_EXTENSION_TYPE k_jic = 108;
constexpr FIO_EXTENSION_TYPE k_flash = 115;
constexpr FIO_EXTENSION_TYPE k_fuse = 243;

// Shared by every window of the process.
int g_untitled_counter = 1;

bool is_unsaved(const std::string& path)
{
    const std::string extension = FIO_PATH(path).extension();
    return !extension.empty() && extension.back() == '*';
}

std::string without_unsave_indicator(std::string path)
{
    pgmwq_remove_unsave_indicator(&path);
    return path;
}

// Examined flash data lives behind the element: a loader found a flash,
// a serial flash child, a soft CPU's flash or a JIC.
bool has_flash_data(const PGM_CHAIN_ELEMENT* element)
{
    return element->sfl_loaded || element->pfl_loaded || element->has_sfl_child || element->has_pfl_child ||
           element->ufp_element || pgmwq_is_jic(element);
}

std::string child_filename(const PGM_CHAIN_ELEMENT* element, unsigned child)
{
    std::string file;
    if (child < element->get_n_children(PGM_POF_BLOCK_FLASH))
        element->get_child_filename(child, file);
    return file;
}

void tell_cant_save(const FIO_PATH& path)
{
    pgmwq_show_and_delete(MSG_PGMWQ::O::CANT_SAVE_FILE(path.fullpath()));
}

}  // namespace

// ---------------------------------------------------------------- names after an Examine

void PGMWQ_DEVICE_TREE::get_untitled_file_name(FIO_PATH& path, FIO_EXTENSION_TYPE type)
{
    const std::string old_extension = path.extension();
    char name[256];
    if (type == k_flash)
        std::snprintf(name, sizeof(name), "tmp%cuntitled", '/');
    else
        std::snprintf(name, sizeof(name), "untitled%d", g_untitled_counter++);
    std::string extension = old_extension;
    if (extension.empty())
    {
        extension = fio_get_extension_string(type);
        if (!extension.empty() && extension.front() == '.')
            extension.erase(0, 1);
    }
    if (extension.empty() || extension.back() != '*')
        extension += '*';
    path.filename(name);
    path.extension(extension);
}

void PGMWQ_DEVICE_TREE::update_examine_file_name(PGM_CHAIN_ELEMENT* element)
{
    if ((element->get_operation_mask() & PGM_OP_EXAMINE) != 0)
    {
        FIO_PATH file(element->get_filename());
        get_untitled_file_name(file, k_pof);
        element->set_filename(file);
    }
    if (has_flash_data(element))
    {
        const bool found_by_loader = element->pfl_loaded || element->qpfl_loaded || element->npfl_loaded ||
                                     element->has_pfl_child;
        for (unsigned i = 0; i < element->get_n_children(PGM_POF_BLOCK_FLASH); ++i)
        {
            if ((element->get_child_operation_mask(i) & PGM_OP_EXAMINE) == 0)
                continue;
            if (pgmwq_is_jic(element))
            {
                FIO_PATH file(element->get_filename());
                get_untitled_file_name(file, k_jic);
                element->set_filename(file);
                continue;
            }
            FIO_PATH file(child_filename(element, i));
            get_untitled_file_name(file, found_by_loader ? k_pof : element->ufp_element ? k_flash : k_jic);
            element->set_child_filename(i, file);
        }
    }
    else if ((element->get_key_operation_mask() & PGM_OP_EXAMINE) != 0)
    {
        FIO_PATH file(element->get_key_filename());
        file.extension(k_fuse);
        get_untitled_file_name(file, k_fuse);
        element->set_key_filename(file);
    }
}

void PGMWQ_DEVICE_TREE::uncheck_examine(PGM_CHAIN_ELEMENT* element)
{
    element->set_operation_mask(element->get_operation_mask() & ~PGM_OP_EXAMINE);
    element->set_key_operation_mask(element->get_key_operation_mask() & ~PGM_OP_EXAMINE);
    for (unsigned i = 0; i < element->get_n_children(PGM_POF_BLOCK_FLASH); ++i)
        element->set_child_operation_mask(element->get_child_operation_mask(i) & ~PGM_OP_EXAMINE, i);
}

void PGMWQ_DEVICE_TREE::update_examined_element(PGM_CHAIN_ELEMENT* element)
{
    const QModelIndex row = m_model->get_index_from_element(element);
    if (!row.isValid())
        return;
    delete_children(row);
    show_all_children();
    update_all_rows();
}

// ---------------------------------------------------------------- Save

bool PGMWQ_DEVICE_TREE::can_save_file() const
{
    static const bool enable_save = cfg_is_on("pgmw_enable_save_file", false);
    if (enable_save)
        return true;
    if (programming() || m_model->get_selection_count() != 1)
        return false;
    const QModelIndex row = m_model->get_top_selected_index();
    const PGM_CHAIN_ELEMENT* element = row.isValid() ? m_model->get_element(row) : nullptr;
    if (!element)
        return false;
    if (m_model->get_level(row) == 0)
        return !element->get_filename().empty() && (element->get_operation_mask() & PGM_OP_EXAMINE) == 0 &&
               !pgmwq_is_jic(element) &&
               (is_unsaved(element->get_filename()) || !element->get_ips_filename().empty() ||
                !element->get_ekp_filename().empty());
    if (pgmwq_examine_checked(element) || (!has_flash_data(element) && !pgmwq_has_fuse(element)))
        return false;
    const std::string file = pgmwq_is_jic(element)    ? element->get_filename()
                             : pgmwq_has_fuse(element) ? element->get_key_filename()
                                                       : child_filename(element, m_model->get_child_user_data(row));
    return is_unsaved(file);
}

void PGMWQ_DEVICE_TREE::save_file()
{
    m_save_done = false;
    const QModelIndex row = m_model->get_top_selected_index();
    PGM_CHAIN_ELEMENT* element = row.isValid() ? m_model->get_element(row) : nullptr;
    if (!element)
        return;
    if (m_model->get_level(row) == 0)
    {
        save_file(tr("POF Files (*.pof)"), row, true, element);
        if (m_save_done)
            change_file_confirm(QString::fromLocal8Bit(element->get_filename().c_str()), row);
    }
    else if (element->sfl_loaded || element->has_sfl_child || pgmwq_is_jic(element))
        save_file(tr("JIC Files (*.jic)"), row, false, element);
    else if (element->pfl_loaded || element->has_pfl_child)
    {
        if (!save_cfi_pof_file(tr("POF Files (*.pof)"), row, element))
            return;
        const QModelIndex element_row = m_model->get_index_from_element(element);
        if (element_row.isValid() && element->get_filename().find("pof") != std::string::npos)
            change_file_confirm(QString::fromLocal8Bit(element->get_filename().c_str()), element_row);
    }
    else if (element->ufp_element)
        save_flash_file(tr("FLASH Files (*.flash)"), row, element);
    else if (pgmwq_has_fuse(element))
        save_fuse_file(tr("FUSE Files (*.fuse)"), row, element);
}

bool PGMWQ_DEVICE_TREE::run_save_dialog(VFCQ_FILE_DLG& dialog, const QString& filter, const std::string& proposed,
                                        FIO_PATH& chosen)
{
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setWindowTitle(QString::fromStdString(PGMWQ_SAVE_DATA_STR));
    dialog.setNameFilter(filter);
    if (!proposed.empty())
        dialog.selectFile(QDir::toNativeSeparators(QString::fromLocal8Bit(without_unsave_indicator(proposed).c_str())));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        PGMWQ_INTERNAL_ERROR("!selected_files.isEmpty()", k_source);
    chosen = FIO_PATH(files.first().toLocal8Bit().toStdString());
    return true;
}

void PGMWQ_DEVICE_TREE::saved(const QModelIndex& index)
{
    update(index);
    hand_chain_to_manager();
    m_save_done = true;
}

void PGMWQ_DEVICE_TREE::save_file(const QString& filter, const QModelIndex& row, bool device_row,
                                  PGM_CHAIN_ELEMENT* element)
{
    if (!element)
        PGMWQ_INTERNAL_ERROR("element != NULL", k_source);
    const unsigned child = device_row ? 0 : m_model->get_child_user_data(row);
    const std::string child_file = device_row ? std::string() : child_filename(element, child);
    VFCQ_FILE_DLG dialog(this);
    if (device_row && (get_legal_mask(element) & PGM_OP_ISP_CLAMP) != 0)
        dialog.add_checkbox(tr("Include IPS file information"));
    const std::string proposed = device_row || (child_file.empty() && pgmwq_is_jic(element)) ? element->get_filename()
                                                                                            : child_file;
    FIO_PATH path;
    if (!run_save_dialog(dialog, filter, proposed, path))
        return;
    path.extension(device_row ? k_pof : k_jic);
    if (!element->write_pof(false, path.fullpath(), false))
    {
        tell_cant_save(path);
        return;
    }
    const PGM_DEVICE* device = element->get_device();
    if (device_row && device &&
        pgm_family_has(device->get_family_type(), PGM_FAMILY_FEATURE::FLASH_FPGA) &&
        !written_file_fits(row, element, path))
        return;
    if (!device_row && !child_file.empty())
        element->set_child_filename(child, path.fullpath());
    else
        element->set_filename(path.fullpath());
    saved(QModelIndex());
}

bool PGMWQ_DEVICE_TREE::written_file_fits(const QModelIndex& row, PGM_CHAIN_ELEMENT* element, const FIO_PATH& path)
{
    PGM_CHAIN_ELEMENT written;
    written.set_filename(path.fullpath());
    if (lookup_device(&written))
        return true;
    // The engine cannot read back what it wrote: the row starts over with
    // the device alone.
    PGM_CHAIN_ELEMENT* fresh = create_chain_element(element->get_device(), 0, nullptr, std::string());
    if (!fresh)
        return false;
    m_model->set_element(row, fresh);
    delete element;
    delete_children(row);
    show_children(row, fresh);
    refresh_column_flags();
    reset_sort_order();
    update_all_rows();
    hand_chain_to_manager();
    return false;
}

bool PGMWQ_DEVICE_TREE::save_cfi_pof_file(const QString& filter, const QModelIndex& row, PGM_CHAIN_ELEMENT* element)
{
    if (!element)
        PGMWQ_INTERNAL_ERROR("element != NULL", k_source);
    const unsigned child = m_model->get_child_user_data(row);
    PGMWQ_SAVE_FILE_DLG dialog(this);
    if (child < element->get_n_children(PGM_POF_BLOCK_FLASH) && element->get_child(child).has_option_address)
        dialog.m_address_edit->setText(QString::asprintf("0x%08X", element->get_child(child).option_address));
    const DEV_FAMILY_ENUM family = element->get_device() ? element->get_device()->get_family_type() : DEV_FAMILY_ENUM(0);
    dialog.m_verify_box->setChecked(!pgm_family_has(family, PGM_FAMILY_FEATURE::RECONFIGURED_AFTER_FLASH_LOADER));
    dialog.m_element = element;
    dialog.m_child_index = int(child);
    FIO_PATH path;
    if (!run_save_dialog(dialog, filter, child_filename(element, child), path))
        return false;
    path.extension(k_pof);
    // The flashes' examined data becomes the element's, with the flash
    // mapping of the data before.
    std::unique_ptr<PGMIO_BITFIELD> before(element->get_bitfield() ? new PGMIO_BITFIELD(*element->get_bitfield())
                                                                   : nullptr);
    element->set_operation_mask(0);
    for (unsigned i = 0; i < element->get_n_children(PGM_POF_BLOCK_FLASH); ++i)
        element->set_child_operation_mask(0, i);
    element->merge_cfi_bitfield();
    element->merge_flash_mapping(before.get(), 0);
    const QPersistentModelIndex element_row(m_model->get_top_parent(row));
    delete_children(element_row);
    show_children(element_row, element);
    reset_sort_order();
    update_all_rows();
    hand_chain_to_manager();
    if (!element->write_pof(false, path.fullpath(), true))
    {
        tell_cant_save(path);
        return false;
    }
    if (child < element->get_n_children(PGM_POF_BLOCK_FLASH))
        element->set_child_filename(child, path.fullpath());
    saved(QModelIndex());
    return true;
}

void PGMWQ_DEVICE_TREE::save_flash_file(const QString& filter, const QModelIndex& row, PGM_CHAIN_ELEMENT* element)
{
    if (!element)
        PGMWQ_INTERNAL_ERROR("element != NULL", k_source);
    const unsigned child = m_model->get_child_user_data(row);
    const std::string examined = without_unsave_indicator(child_filename(element, child));
    VFCQ_FILE_DLG dialog(this);
    FIO_PATH path;
    if (!run_save_dialog(dialog, filter, examined, path))
        return;
    path.extension(k_flash);
    // The soft-CPU flash engine left the examined data in a file of its own.
    std::error_code error;
    std::filesystem::rename(examined, path.fullpath(), error);
    if (error)
    {
        error.clear();
        std::filesystem::copy_file(examined, path.fullpath(), std::filesystem::copy_options::overwrite_existing,
                                   error);
        if (!error)
            std::filesystem::remove(examined, error);
        else
        {
            tell_cant_save(path);
            return;
        }
    }
    element->set_child_filename(child, path.fullpath());
    saved(QModelIndex());
}

void PGMWQ_DEVICE_TREE::save_fuse_file(const QString& filter, const QModelIndex&, PGM_CHAIN_ELEMENT* element)
{
    if (!element)
        PGMWQ_INTERNAL_ERROR("element != NULL", k_source);
    VFCQ_FILE_DLG dialog(this);
    FIO_PATH path;
    if (!run_save_dialog(dialog, filter, element->get_key_filename(), path))
        return;
    path.extension(k_fuse);
    if (!element->get_fuse_info()->write_fuse_file(path.fullpath()))
    {
        tell_cant_save(path);
        return;
    }
    element->set_key_filename(path.fullpath());
    saved(QModelIndex());
}

// The editing commands of the converter window's input-file tree: Add File
// (or a flash device under "Flash Loader"), Add Hex Data, Add SOF page,
// Remove, Up and Down, and the start addresses of hexadecimal data.
#include "cpfq_frame_wnd.h"

#include "cpfcore_family_traits.h"

#include "cpfq.h"
#include "cpfq_hex_file_prop_dlg.h"
#include "cpfq_internal_error.h"
#include "cpfq_msgs.h"
#include "cpfq_text.h"
#include "pgm_common_export.h"
#include "pgmio_compile_info.h"
#include "threads.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

// Read afresh at each Flash Loader click in on_click_add_file, so a name set through the exported
// function below takes effect with the next click.
std::string g_device_dialog_module = "prog_gui.dll";

using EXPORT_DEVICE_DLG = bool (*)(const QString&, const PGM_DEVICE**, bool, bool*);

// The filters of the file dialog and the expected extension, by the kind of
// the selected row.
struct FILE_CHOICE
{
    // An empty list makes on_click_add_file leave the dialog's name filters alone.
    QStringList filters;
    // For hex rows, on_click_add_file compares this with the extension of the chosen file and puts
    // it in place of one that is neither this nor the IHX extension.
    std::string extension;
};

QString filter_of(FIO_FILE_TYPE type)
{
    return QString::fromStdString(fio_get_file_type_filter(type, true));
}

// HEX and HEX_OR_IHX share one expected extension and differ only in the filters they offer, so
// the IHX extension has to be accepted separately where the chosen name is checked.
FILE_CHOICE file_choice_of(CPFQ_INPUT_KIND kind)
{
    switch (kind)
    {
    case CPFQ_INPUT_KIND::HEX: return {{filter_of(FIO_FILE_TYPE_HEX)}, fio_get_extension_string(49)};
    case CPFQ_INPUT_KIND::HEX_OR_IHX:
        return {{filter_of(FIO_FILE_TYPE_HEX), filter_of(FIO_FILE_TYPE_IHX)}, fio_get_extension_string(49)};
    case CPFQ_INPUT_KIND::POF: return {{filter_of(FIO_FILE_TYPE_POF)}, fio_get_extension_string(85)};
    case CPFQ_INPUT_KIND::SOF: return {{filter_of(FIO_FILE_TYPE_SOF)}, fio_get_extension_string(84)};
    case CPFQ_INPUT_KIND::MSF: return {{filter_of(FIO_FILE_TYPE_MSF)}, fio_get_extension_string(92)};
    case CPFQ_INPUT_KIND::PMSF: return {{filter_of(FIO_FILE_TYPE_PMSF)}, fio_get_extension_string(94)};
    case CPFQ_INPUT_KIND::NONE: break;
    }
    // Reached by NONE and by a value outside the enumeration. The empty result still lets the
    // caller open the dialog, only without name filters.
    cpfq_msg_debug("Unrecognized selection in tree.");
    return {};
}

// The lowest record address of a hexadecimal file and the address past its
// highest; false when it cannot be read.
bool read_hex_span(const FIO_PATH& path, uint32_t& lowest, uint32_t& end)
{
    // A pipe or a device would be waited on, or read without end.
    std::error_code error;
    // The error_code overload does not throw. A path whose status cannot be determined is neither
    // not_found nor regular and is refused like a directory, while a missing file is passed on to
    // the reader.
    const std::filesystem::file_type kind = std::filesystem::status(path.fullpath(), error).type();
    if (kind != std::filesystem::file_type::not_found && kind != std::filesystem::file_type::regular)
    {
        std::unique_ptr<MSG_E>(MSG_CPFQ::E::FILE_IO_ERROR(path.fullpath()))->post();
        return false;
    }
    PGMIO_HEX_READER reader;
    reader = path;
    const bool read = reader.read_hex_file(false, false);
    // The blocks are the caller's, also those of a failed read.
    struct RELEASE
    {
        // Points at the list held by the reader. The guard is declared after the reader and so is
        // destroyed before it, while the list can still be reached.
        PGMIO_HEX_LIST* list;
        // Runs on each way out after the read, including the early return of a failed one. The
        // data array goes first because it is reached through its block, and the list is emptied
        // so that no pointer to a deleted block stays in it.
        ~RELEASE()
        {
            if (!list)
                return;
            for (PGMIO_HEX* block : *list)
            {
                delete[] block->data;
                delete block;
            }
            list->clear();
        }
    } release{reader.m_hex_list};
    if (!read)
        return false;
    // Checked only after a successful read; a failed read may leave the pointer null, which the
    // guard above tolerates.
    if (!reader.m_hex_list)
        CPFQ_INTERNAL_ERROR("hex_list != NULL");
    // Both seeds lie at the far end of their range, so the first block replaces them.
    lowest = 0xFFFFFFFF;
    end = 0;
    for (const PGMIO_HEX* block : *reader.m_hex_list)
    {
        lowest = std::min<uint32_t>(lowest, block->base_address + block->start_address);
        // end_address is the last address in the block, so one is added to get the address past
        // it. A block with base 0x10000, start 0 and end 0xFF gives lowest 0x10000 and end
        // 0x10100, a span of 0x100 bytes.
        end = std::max<uint32_t>(end, block->base_address + block->end_address + 1);
    }
    return true;
}

}  // namespace

// A null name restores the default module.
extern "C" void fileconvert_gui_test_set_device_dialog_module(const char* name)
{
    g_device_dialog_module = name ? name : "prog_gui.dll";
}

// ------------------------------------------------------------ Add File

void CPFQ_FRAME_WND::on_click_add_file()
{
    static FIO_PATH filepath;  // the last file chosen, for the life of the process
    QModelIndex index = m_file_tree->currentIndex();
    // Taken before check_index, which may hand back a different index, so -1 means that nothing
    // was selected when the button was clicked. The same row number is later passed on as the
    // place for the new file.
    const int r = index.isValid() ? index.row() : -1;
    VFCQ_WAIT_CURSOR wait(true);
    index = check_index(index);
    m_file_tree->setCurrentIndex(index);
    if (r == -1)
    {
        // The wait cursor is ended before each modal dialog in this method, so that the user does
        // not work in it under a busy cursor, and begun again afterwards if work remains.
        VFCQ_WAIT_CURSOR::end();
        std::unique_ptr<MSG_O> message(MSG_CPFQ::O::NO_SELECTION_FOR_NEW_FILE());
        message->show(this);
        file_tree_changes();
        return;
    }
    // Shared exit of the paths that got past the selection check. The selection is dropped and the
    // buttons are disabled before file_tree_changes runs, so that call sees the tree with no
    // current row.
    const auto common_end = [this] {
        m_file_tree->setCurrentIndex(QModelIndex());
        disable_action_buttons();
        file_tree_changes();
    };
    TREE_ITEM* item = get_tree_item_from_index(index);
    if (!item)
        return common_end();
    if (item->tree_item_type == FLASH_LOADER_TT)
    {
        VFCQ_WAIT_CURSOR::end();
        THR_DRL_HANDLE module = thr_drl_load(g_device_dialog_module.c_str());
        // The dialog is looked up by name at run time. A missing module or function leaves the
        // pointer null, accepted stays false and no row is added. The cast is unchecked, so the
        // exported function must match EXPORT_DEVICE_DLG exactly.
        auto dialog = module ? reinterpret_cast<EXPORT_DEVICE_DLG>(
                                   thr_drl_find_function(module, "pgmwq_export_device_dlg"))
                             : nullptr;
        const PGM_DEVICE* device = nullptr;
        bool accepted = false;
        if (dialog)
            dialog(QString(), &device, true, &accepted);
        VFCQ_WAIT_CURSOR::begin();
        if (accepted && device)
        {
            // A flash row has no file behind it; its path field carries the device name instead.
            auto* flash = new TREE_ITEM(FLASH_DEVICE_TT, FIO_PATH(device->get_name()), std::string(), 1,
                                        HEX_ADDR_NONE);
            add_child_row(index, flash, device->get_name(), std::string());
            m_add_file_button->setEnabled(false);
        }
        return common_end();
    }

    const int type = item->tree_item_type;
    const int pft = m_pft_combo->currentIndex();
    // The row type alone does not settle the kind of file: the programming file type and the
    // position of the row in the tree count as well.
    const FILE_CHOICE choice =
        file_choice_of(cpfq_add_file_input(item->tree_item_type, pft, get_tree_abs_position(index)));
    VFCQ_FILE_DLG dialog(this);
    if (!choice.filters.isEmpty())
        dialog.setNameFilters(choice.filters);
    dialog.setWindowTitle(QString::fromStdString(CPFQ_SELECT_INPUT_FILE_STR));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    const QString working = ui_working_directory();
    if (!working.isEmpty())
        FIO_FILE_SYSTEM::set_current_directory(working.toLocal8Bit().toStdString());
    // The starting folder is set only until a file has been chosen in this process. The working
    // directory takes precedence, and the folder of the output file is used when there is none.
    if (filepath.fullpath().empty())
        dialog.setDirectory(!working.isEmpty() ? working
                                               : QString::fromStdString(m_output_file.full_directory()));
    cpfq_msg_debug("Current file directory is %s", dialog.directory().absolutePath().toLocal8Bit().constData());
    VFCQ_WAIT_CURSOR::end();
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    VFCQ_WAIT_CURSOR::begin();
    if (!chosen)
        return common_end();
    filepath = FIO_PATH(dialog.selectedFiles().front().toLocal8Bit().toStdString());
    // Only hex rows have their extension adjusted; for other rows the chosen name is used as it
    // is. The adjusted path is also the one kept in the static variable for the next click.
    const std::string lowered = cpfq_dotted_lower(filepath.extension());
    if (lowered != choice.extension && lowered != fio_get_extension_string(FIO_EXTENSION_IHX) &&
        (type == HEX_FILE_TT || type == HEX_DATA_TT))
        filepath.extension(choice.extension, std::string());

    switch (type)
    {
    // There is no break here, so CPFQ_INTERNAL_ERROR has to leave the function; otherwise control
    // would run on into the hex rows below. The HEX_FILE_TT case relies on the same thing.
    case TOP_BOOT_DATA_TT:
        CPFQ_INTERNAL_ERROR("Top Boot Data is no longer supported");
    case MAIN_BLOCK_DATA_TT:
    case BOTTOM_BOOT_DATA_TT:
    case HEX_DATA_TT:
        add_hex_file_to_row(r, index, item, filepath);
        break;
    case SOF_DATA_TT:
    case CONFIGURATION_MASTER_TT:
        add_file_to_sof_data(r, filepath, item);
        break;
    case MSF_DATA_TT:
        add_file_to_msf_data(r, filepath, item);
        break;
    case PMSF_DATA_TT:
        add_file_to_pmsf_data(r, filepath, item);
        break;
    case LOW_BYTE_TT:
    case HIGH_BYTE_TT:
        add_file_to_cascade_data(r, filepath, item);
        break;
    case HEX_FILE_TT:
        CPFQ_INTERNAL_ERROR("Cannot add hex file: at most one hex file");
    case BIT_TT:
        if (std::unique_ptr<PGM_CHAIN_ELEMENT> element = identify_file(filepath, current_scheme()))
        {
            // The image flags are looked at only for a POF, only for a file going to the first
            // lane of the second top-level row, and only while neither flag is set. Once one is
            // set, later files do not change it; on_click_remove clears both when the holding row
            // becomes empty.
            if (pft == POF_PFT && !m_two_page_image && !m_fixed_page_image && index.parent().isValid() &&
                index.parent().row() == 1 && index.row() == 0)
            {
                const uint32_t flags = element->get_bitfield()->get_image_flags();
                if (flags & PGMIO_IMAGE_TWO_PAGES)
                {
                    // Set before on_click_add_sof_data is called, because that method reads the
                    // flag to decide which row to select after adding the second page.
                    m_two_page_image = true;
                    if (m_n_sof_pages == 1)
                    {
                        on_click_add_sof_data();
                        enable_data_buttons(false, false);
                    }
                }
                else if (flags & PGMIO_IMAGE_FIXED_PAGE)
                    m_fixed_page_image = true;
            }
            auto* record = new TREE_ITEM;
            record->tree_item_type = SOF_FILE_TT;
            // The record is filled in from the element only once its row has been accepted; after
            // a refusal it is not touched again.
            if (add_file_row(r, index, record, filepath.filename(), element->get_device()->get_name()))
                update_item(element.get(), record, true, true, true, true);
        }
        break;
    // With a file row selected, the new file becomes its sibling: it goes under the parent of the
    // selected row, not under the file itself.
    case SOF_FILE_TT:
    {
        // AP_MODE is replaced by PP_X8_MODE before the lookup, so the file is identified with the
        // pgmio_mode of that entry.
        MODE_TYPE mode = current_mode();
        if (mode == AP_MODE)
            mode = PP_X8_MODE;
        if (!precheck_file(filepath))
            break;
        std::unique_ptr<PGM_CHAIN_ELEMENT> element = identify_file(filepath, m_mode_lookup[mode].pgmio_mode);
        if (!element)
            break;
        // This chain rule applies in AS_MODE only, not in AS_X4_MODE. A refused file is reported
        // by device name and the tree stays as it was.
        if (mode == AS_MODE && cpfcore_as_chain_rule(*element->get_device(), true) != CPFCORE_SCHEME_TAKEN)
        {
            std::unique_ptr<MSG_O> message(
                MSG_CPFQ::O::NOT_SUPPORTED_CONFIGURATION_SLAVE(element->get_device()->get_name()));
            message->show(this);
            break;
        }
        auto* record = new TREE_ITEM;
        record->tree_item_type = SOF_FILE_TT;
        if (add_file_row(r, index.parent(), record, filepath.filename(), element->get_device()->get_name()))
            update_item(element.get(), record, true, true, true, true);
        break;
    }
    default:
        cpfq_msg_debug("Unrecognized selection in tree.");
        break;
    }
    VFCQ_WAIT_CURSOR::end();
    common_end();
}

// The file row inherits address mode, start address and byte order from its data row. In the
// absolute and relative-start modes the file is read before anything is inserted, so an unreadable
// one leaves both the tree and the parent unchanged. In the other modes the file is not opened
// here and the start address of the parent stays.
void CPFQ_FRAME_WND::add_hex_file_to_row(int row, const QModelIndex& parent_index, TREE_ITEM* parent,
                                         const FIO_PATH& path)
{
    auto file = std::make_unique<TREE_ITEM>(HEX_FILE_TT, path, std::string(), 1, parent->hex_addr_mode);
    file->hex_start_address = parent->hex_start_address;
    file->hex_little_endian = parent->hex_little_endian;
    if (parent->hex_addr_mode == HEX_ADDR_ABSOLUTE || parent->hex_addr_mode == HEX_ADDR_RELATIVE_START)
    {
        if (!get_hex_start_address(file.get()))
            return;  // an unreadable file is discarded
        parent->start_address = file->start_address;
    }
    // release() gives up the item whatever the result, so file must not be used after this call.
    if (!add_file_row(row, parent_index, file.release(), path.filename(), std::string()))
        return;
    m_add_file_button->setEnabled(false);
    update_address_text(parent, parent_index.row());
    // Sorting comes last because the row number used for the address text is the one from before
    // the sort.
    sort_based_on_start_address();
}

// ------------------------------------------------------------ Add Hex Data

void CPFQ_FRAME_WND::on_click_add_hex_data()
{
    VFCQ_WAIT_CURSOR wait(true);
    CPFQ_HEX_FILE_PROP_DLG dialog(this);
    dialog.setWindowTitle("Add Hex Data");
    const MODE_TYPE mode = current_mode();
    // Little endian is preset in all modes except the two active serial ones; the user's answer is
    // read back from the dialog below.
    dialog.set_little_endian(!(mode == AS_MODE || mode == AS_X4_MODE));
    VFCQ_WAIT_CURSOR::end();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    VFCQ_WAIT_CURSOR::begin();
    if (accepted)
    {
        // The new row goes in at the top, and the code down to the sort addresses it as row 0.
        // Anything that moves rows must therefore stay after those uses.
        add_file_tree_item(HEX_DATA_TT, 0, 0, 0, 1, false, QString());
        TREE_ITEM* row = get_tree_item_from_standard_item(m_file_tree_model->item(0));
        row->hex_start_address = dialog.get_start_address();
        row->start_address = dialog.get_start_address();
        row->hex_little_endian = dialog.get_little_endian();
        // Radio choice 0 is absolute. Choice 1 is relative, with a start address if its box is
        // checked and without one otherwise. Any other value gives no addressing.
        row->hex_addr_mode = dialog.m_addressing_mode == 0   ? HEX_ADDR_ABSOLUTE
                             : dialog.m_addressing_mode == 1 ? (dialog.sa_is_checked() ? HEX_ADDR_RELATIVE_START
                                                                                        : HEX_ADDR_RELATIVE)
                                                             : HEX_ADDR_NONE;
        const FIO_PATH file(dialog.m_file_name.toLocal8Bit().toStdString());
        // Without a file name the data row is still added, empty, with the start address typed in
        // the dialog.
        if (!file.filename().empty())
        {
            auto item = std::make_unique<TREE_ITEM>(HEX_FILE_TT, file, std::string(), 1, row->hex_addr_mode);
            item->hex_start_address = row->hex_start_address;
            item->hex_little_endian = row->hex_little_endian;
            // The file is read only in the absolute and relative-start modes, since the earlier
            // tests end the expression for the other two. If that read fails, the item is freed
            // and the data row stays without a file.
            const bool placed = row->hex_addr_mode == HEX_ADDR_RELATIVE ||
                                row->hex_addr_mode == HEX_ADDR_NONE || get_hex_start_address(item.get());
            if (placed)
            {
                if (row->hex_addr_mode == HEX_ADDR_ABSOLUTE || row->hex_addr_mode == HEX_ADDR_RELATIVE_START)
                    row->start_address = item->start_address;
                m_file_tree->setCurrentIndex(QModelIndex());
                if (add_file_row(0, m_file_tree_model->index(0, 0), item.release(), file.filename(),
                                 std::string()))
                {
                    m_add_file_button->setEnabled(false);
                    m_cvp_check->setEnabled(false);
                }
            }
        }
        // The labels of the address modes start at entry 24 of the name table, so those entries
        // must stay in the order of the HEX_ADDR_ values.
        set_item(0, 1, m_tree_page_names[24 + row->hex_addr_mode]);
        update_address_text(row, 0);
        sort_based_on_start_address();
    }
    VFCQ_WAIT_CURSOR::end();
    m_file_tree->setCurrentIndex(QModelIndex());
    disable_action_buttons();
}

// ------------------------------------------------------------ Add SOF page

void CPFQ_FRAME_WND::on_click_add_sof_data()
{
    const MODE_TYPE mode = current_mode();
    // In these cases the new page goes below the existing rows; otherwise it goes in at the top
    // and pushes them down.
    const bool appended = mode == INT_CONF_MODE ||
                          pgm_family_has(get_selected_device_family_enum(), PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE);
    const int position = appended ? m_file_tree_model->rowCount() : 0;
    // Collects the page numbers claimed by any SOF row, since one row may hold several of them.
    std::array<bool, 8> used = {};
    for (int row = 0; row < m_file_tree_model->rowCount(); ++row)
    {
        const TREE_ITEM* page = get_tree_item_from_standard_item(m_file_tree_model->item(row));
        if (page && page->tree_item_type == SOF_DATA_TT)
            for (int k = 0; k < 8; ++k)
                used[k] = used[k] || page->pages[k];
    }
    // Takes the lowest free page and passes it on as a bit mask. With pages 0 and 2 in use, page
    // stops at 1 and the mask is 2. With all eight in use it stops at 8 and the mask is 0, so the
    // new row gets no page.
    int page = 0;
    while (page < 8 && used[page])
        ++page;
    add_file_tree_item(SOF_DATA_TT, position, 0, 0, page < 8 ? 1u << page : 0u, true, QString());
    TREE_ITEM* item = get_tree_item_from_standard_item(m_file_tree_model->item(position));
    item->page_comment = item->generate_prop_string(false);
    m_add_sof_data_button->setEnabled(add_sof_data_button_is_enable());
    if (mode == AP_MODE)
    {
        add_branch(position, 1, CONFIGURATION_MASTER_TT, std::string(), false);
        add_branch(position, 1, HIGH_BYTE_TT, std::string(), false);
        add_branch(position, 1, LOW_BYTE_TT, std::string(), false);
    }
    else if (m_mode_bits > 1)
        for (int lane = 0; lane < m_mode_bits; ++lane)
            add_file_tree_item(BIT_TT, position, 1, lane, 1, false, QString());
    // The mode, not the box position, decides (the box may show fewer modes).
    if (m_n_sof_pages == 1 && mode != AP_MODE && m_pft_index != SFL_PFT)
        add_option_reg(position + 1, false);
    sort_based_on_start_address();
    m_file_tree->setFocus();
    if (m_two_page_image && m_n_sof_pages == 2)
    {
        // Counted from where the page was inserted: the page the image's
        // file goes to, above the new page at the end (active serial) or
        // below the row the new page pushed down.
        const int target = mode == AS_MODE || mode == AS_X4_MODE ? position - 1 : position + 2;
        // An active serial page inserted at position 0 gives a target of -1, which is raised to
        // row 0; at position 3 the target is row 2. A target past the last row yields an invalid
        // index, which clears the selection.
        m_file_tree->setCurrentIndex(m_file_tree_model->index(std::max(0, target), 0));
    }
    else
        m_file_tree->setCurrentIndex(QModelIndex());
    disable_action_buttons();
    file_tree_update_item_cvp_property();
}

// ------------------------------------------------------------ Remove

void CPFQ_FRAME_WND::on_click_remove()
{
    QModelIndex index = check_index(m_file_tree->currentIndex());
    if (!index.isValid())
        return;
    // Whatever the cleanup needs is read before removeRows, because afterwards the index and the
    // item no longer stand for the removed row.
    const QModelIndex parent = index.parent();
    const int r = index.row();
    const int p = get_tree_abs_position(index);
    const int pft = m_pft_combo->currentIndex();
    TREE_ITEM* item = get_file_tree_item(index);
    const int type = item->tree_item_type;
    // The Add SOF button is evaluated again after clear_cvp_choice, so that it reflects the state
    // without the choice. Nothing happens when the choice was already off.
    const auto switch_cvp_off = [this] {
        if (!m_cvp_value)
            return;
        clear_cvp_choice();
        m_add_sof_data_button->setEnabled(add_sof_data_button_is_enable());
    };
    // Checked before the model is touched. Fixed rows such as the options, the lanes and the flash
    // loader cannot be removed on their own.
    if (type != MAIN_BLOCK_DATA_TT && type != HEX_DATA_TT && type != SOF_DATA_TT && type != MSF_FILE_TT &&
        type != PMSF_FILE_TT && type != HEX_FILE_TT && type != SOF_FILE_TT && type != FLASH_DEVICE_TT)
        CPFQ_INTERNAL_ERROR("Cannot delete this tree item type");
    // Cleared first, since Qt would otherwise make a neighbouring row current when the current one
    // is removed.
    m_file_tree->setCurrentIndex(QModelIndex());
    m_file_tree_model->removeRows(r, 1, parent);
    switch (type)
    {
    case MAIN_BLOCK_DATA_TT:
    case HEX_DATA_TT:
        m_n_hex_data = std::max(0, m_n_hex_data - 1);
        for (QPushButton* button : {m_add_file_button, m_remove_button, m_properties_button})
            button->setEnabled(false);
        break;
    case SOF_DATA_TT:
    {
        m_n_sof_pages = std::max(0, m_n_sof_pages - 1);
        // The options row goes together with the last SOF page. It is found by its label among the
        // top-level rows, so it must still carry the text from m_tree_page_names.
        if (m_n_sof_pages == 0)
        {
            const QList<QStandardItem*> options = m_file_tree_model->findItems(m_tree_page_names[OPTIONS_TT]);
            if (!options.isEmpty())
                m_file_tree_model->removeRow(options.front()->row());
        }
        m_add_sof_data_button->setEnabled(add_sof_data_button_is_enable());
        for (QPushButton* button : {m_add_file_button, m_remove_button, m_properties_button})
            button->setEnabled(false);
        switch_cvp_off();
        break;
    }
    case MSF_FILE_TT:
    case PMSF_FILE_TT:
        for (QPushButton* button : {m_add_file_button, m_remove_button, m_properties_button})
            button->setEnabled(false);
        // MSF and PMSF files share this one pair of fields, so removing either kind clears both.
        m_pmsf_msf_file.clear();
        m_pmsf_msf_device.clear();
        break;
    case HEX_FILE_TT:
        m_remove_button->setEnabled(false);
        m_properties_button->setEnabled(false);
        break;
    case SOF_FILE_TT:
    {
        m_add_sof_data_button->setEnabled(add_sof_data_button_is_enable());
        disable_action_buttons();
        if (p == 1 && (pft == RUPOF_PFT || pft == LUPOF_PFT))
            rupof_file_removed();
        if (pft == POF_PFT && (m_two_page_image || m_fixed_page_image))
        {
            // Rows above the removed one keep their positions, so p - 1 still names the row just
            // above it. At p 2 that row may be of any kind, at p 3 it must be an SOF page or a
            // lane, and at p 4 a lane.
            const QModelIndex holder = get_tree_index(p - 1);
            const TREE_ITEM* held = get_tree_item_from_index(holder);
            const bool holder_kind = held && (p == 2 || (p == 3 && (held->tree_item_type == SOF_DATA_TT ||
                                                                    held->tree_item_type == BIT_TT)) ||
                                              (p == 4 && held->tree_item_type == BIT_TT));
            // The flags are reset only when the holder has no file left. That lets
            // on_click_add_file examine the image flags of the next file again.
            if (holder_kind && m_file_tree_model->rowCount(holder) == 0)
                m_two_page_image = m_fixed_page_image = false;
        }
        switch_cvp_off();
        if (m_is_pmsf_pft)
        {
            m_pmsf_sof_file.clear();
            m_pmsf_sof_device.clear();
        }
        break;
    }
    case FLASH_DEVICE_TT:
        m_remove_button->setEnabled(false);
        break;
    default:
        break;
    }
    file_tree_update_item_cvp_property();
    file_tree_changes();
}

// ------------------------------------------------------------ Up and Down

void CPFQ_FRAME_WND::on_click_up()
{
    // A top-level row has no parent item here, so it is refused along with other kinds of rows and
    // with a file that is already first.
    const QModelIndex index = check_index(m_file_tree->currentIndex());
    const TREE_ITEM* item = get_tree_item_from_index(index);
    QStandardItem* parent = index.isValid() ? m_file_tree_model->itemFromIndex(index.parent()) : nullptr;
    if (!item || item->tree_item_type != SOF_FILE_TT || !parent || index.row() < 1)
    {
        cpfq_msg_debug("Can't move up a non-SOF file item");
        return file_tree_changes();
    }
    const int r = index.row();
    // The row is taken out before it is inserted again. With r = 2 it lands in row 1 and the file
    // that was there moves to row 2.
    parent->insertRow(r - 1, parent->takeRow(r));
    m_down_button->setEnabled(true);
    if (r == 1)
    {
        m_up_button->setEnabled(false);
        // In AP_MODE the first file may not be compressed. The file that arrives there loses both
        // compression flags, and the one it displaced gets mode_compression.
        if (current_mode() == AP_MODE)
        {
            TREE_ITEM* first = get_tree_item_from_standard_item(parent->child(0));
            TREE_ITEM* second = get_tree_item_from_standard_item(parent->child(1));
            first->mode_compression = false;
            first->compression = false;
            m_properties_button->setEnabled(false);
            if (second)
                second->mode_compression = true;
        }
    }
    m_file_tree->setFocus();
    m_file_tree->setCurrentIndex(parent->child(r - 1)->index());
    file_tree_changes();
}

void CPFQ_FRAME_WND::on_click_down()
{
    const QModelIndex index = check_index(m_file_tree->currentIndex());
    const TREE_ITEM* item = get_tree_item_from_index(index);
    QStandardItem* parent = index.isValid() ? m_file_tree_model->itemFromIndex(index.parent()) : nullptr;
    if (!item || item->tree_item_type != SOF_FILE_TT || !parent || index.row() + 1 >= parent->rowCount())
    {
        cpfq_msg_debug("Can't move down a non-SOF file item");
        return file_tree_changes();
    }
    const int r = index.row();
    parent->insertRow(r + 1, parent->takeRow(r));
    m_up_button->setEnabled(true);
    // After the move the file is in row r + 1. With three rows and r = 1 it is in row 2, the last
    // one, so it cannot go further down.
    if (r + 2 >= parent->rowCount())
        m_down_button->setEnabled(false);
    // The file that moved up into row r counts as the first one when there is no row above it or
    // that row is not an SOF file. In AP_MODE it then loses its compression flags, as in
    // on_click_up.
    const TREE_ITEM* above = r > 0 ? get_tree_item_from_standard_item(parent->child(r - 1)) : nullptr;
    if ((!above || above->tree_item_type != SOF_FILE_TT) && current_mode() == AP_MODE)
    {
        TREE_ITEM* now_first = get_tree_item_from_standard_item(parent->child(r));
        now_first->mode_compression = false;
        now_first->compression = false;
    }
    // Set in every mode: the moved file now has another file above it, so it is not the first.
    get_tree_item_from_standard_item(parent->child(r + 1))->mode_compression = true;
    m_properties_button->setEnabled(true);
    m_file_tree->setFocus();
    m_file_tree->setCurrentIndex(parent->child(r + 1)->index());
    file_tree_changes();
}

// ------------------------------------------------------------ HEX start addresses

bool CPFQ_FRAME_WND::get_hex_start_address(TREE_ITEM* item)
{
    uint32_t lowest = 0, end = 0;
    if (!read_hex_span(item->file_path, lowest, end))
        return false;
    if (m_loading_cof && item->hex_addr_mode == HEX_ADDR_RELATIVE_START)
    {
        // While a COF is loading, the stored value is the resulting start address, not the offset.
        // With 0x2000 stored and a file starting at 0x100, start_address becomes 0x2000 and the
        // offset 0x1F00. The copy must precede the subtraction, and a second call during loading
        // would subtract again.
        item->start_address = item->hex_start_address;
        item->hex_start_address -= lowest;
    }
    else
        item->start_address = lowest + item->hex_start_address;
    return true;
}

bool CPFQ_FRAME_WND::get_top_boot_start_address(TREE_ITEM* item)
{
    uint32_t lowest = 0, end = 0;
    const bool read = read_hex_span(item->file_path, lowest, end);
    // The start is counted back from the top of the 32-bit range by the length of the data: a span
    // of 0x4000 gives 0xFFFFBFFF. After a failed read the span is 0, so both fields become
    // 0xFFFFFFFF and the result is false, whereas get_hex_start_address leaves the item alone.
    const uint32_t span = read ? end - lowest : 0;
    item->start_address = 0xFFFFFFFF - span;
    item->hex_start_address = 0xFFFFFFFF - span;
    return read;
}

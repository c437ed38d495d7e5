// "Propert&ies": the dialog of the selected row by its kind, filled from
// the row and written back to it: HEX data addressing and bit order, a SOF
// or PMSF file's compression and partial-reconfiguration choices, the NAND
// flash reserved block's start.
//
// A file row whose device takes encryption (or every file row, with the
// setting "pgmw_show_encryption_dlg") gets the security dialog.
#include "cpfq_frame_wnd.h"

#include "cpfq.h"
#include "cpfq_hex_file_prop_dlg.h"
#include "cpfq_internal_error.h"
#include "cpfq_msgs.h"
#include "cpfq_nrb_prop_dlg.h"
#include "cpfq_sof_data_prop_dlg.h"
#include "cpfq_sof_file_prop_dlg.h"
#include "settings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QStandardItem>

// Shows the dialog that suits the kind of the selected tree row and, once it is accepted, stores
// the entered values in the row's TREE_ITEM or, for the NAND block, in window members. The row and
// its device family are kept in m_properties_item and m_properties_family, because the security
// route needs them later, possibly after this handler has returned. That route has a blocking and
// an automated form, and both deliver their results through on_bse_set_properties_confirm. The
// blocking dialogs end the wait cursor before exec() and begin it again afterwards, so new ones
// should keep that pairing.
void CPFQ_FRAME_WND::on_click_properties()
{
    VFCQ_WAIT_CURSOR wait(true);
    // The position is noted before a dialog runs, since the HEX and SOF Data handlers may re-sort
    // the tree. The selection is later restored from this number, so it returns to the same place,
    // which can then hold another row.
    const int position = get_tree_abs_position(m_file_tree->currentIndex());
    const QModelIndex index = check_index(m_file_tree->currentIndex());
    TREE_ITEM* item = get_file_tree_item(index);
    m_properties_item = item;
    if (!item)
        cpfq_msg_debug("The selection does not have any properties.");
    else
    {
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(item->file_device_name, nullptr);
        // An unknown device leaves family 0, for which key_bits_of_family reports a key length of
        // 0.
        m_properties_family = device ? device->get_family_type() : DEV_FAMILY_ENUM(0);
        const PR_PROPERTIES pr = setup_pr_file_properties(item);
        switch (item->tree_item_type)
        {
        case MAIN_BLOCK_DATA_TT:
        case HEX_DATA_TT: hex_data_properties(item, index.row()); break;
        case SOF_DATA_TT: sof_data_page_properties(item, index.row()); break;
        case PMSF_FILE_TT:
        case SOF_FILE_TT:
            // The plain dialog is the fallback for rows without encryption, and it shows nothing
            // when the row cannot be compressed either.
            if (item->aes_supported || cfg_is_on("pgmw_show_encryption_dlg", false))
                security_properties(item, pr);
            else
                sof_file_properties(item, pr);
            break;
        case NAND_RESERVED_BLOCK_TT: nand_reserved_block_properties(); break;
        default: cpfq_msg_debug("The selection does not have any properties."); break;
        }
    }
    VFCQ_WAIT_CURSOR::end();
    m_file_tree->setCurrentIndex(get_tree_index(position));
    m_file_tree->setFocus(Qt::OtherFocusReason);
    // Runs after a cancel too, because the handlers do not report whether their dialog was
    // accepted.
    file_tree_changes();
}

namespace {

// Gives the key length in bits with which fill_security_dialog builds both key lists. A family in
// neither group is no error: family 55 gives 128, family 7 gives 256, and family 0 posts a debug
// message and gives 0.
unsigned key_bits_of_family(DEV_FAMILY_ENUM family, const std::string& device_name)
{
    switch (int(family))
    {
    case 6: case 55: case 56: case 67: return 128;
    case 7: case 8: case 9: case 15: case 19: case 47: case 50: case 57: case 59: case 60: case 61: return 256;
    default: break;
    }
    cpfq_msg_debug(("Don't have a key length value for " + device_name).c_str());
    return 0;
}

// One test serves both the dialog's constructor and the PR_SECURITY_FAMILY bit of
// setup_pr_file_properties, so the two cannot disagree about a family.
bool takes_security_options(DEV_FAMILY_ENUM family)
{
    return pgm_family_has(family, PGM_FAMILY_FEATURE::BITSTREAM_SECURITY_OPTIONS);
}

}  // namespace

// Chooses between two lifetimes. The automated dialog lives on the heap, is owned through
// m_bse_dlg and outlasts this call; the blocking one lives on the stack, and m_bse_dlg points to
// it only until the results are taken.
void CPFQ_FRAME_WND::security_properties(TREE_ITEM* item, PR_PROPERTIES pr)
{
    if (m_bse_dlg_automation == 1)
    {
        // Shown without blocking; the Tcl commands fill it and its
        // acceptance (on_bse_set_properties_confirm) releases it.
        cancel_bse_automation();
        // cancel_bse_automation has just reset the flag and, if a dialog was open, cleared
        // m_properties_item as well, so both are set again for the new dialog.
        m_bse_dlg_automation = 1;
        m_properties_item = item;
        auto* dialog =
            new CPFQ_BSE_DLG(this, int(item->allow_cvp_mode), int(pr), takes_security_options(m_properties_family));
        fill_security_dialog(*dialog, item);
        dialog->set_show_key(item->show_keys);
        dialog->common_init();
        dialog->m_automation = true;
        m_bse_dlg = dialog;
        dialog->show();
        return;
    }
    CPFQ_BSE_DLG dialog(this, int(item->allow_cvp_mode), int(pr), takes_security_options(m_properties_family));
    fill_security_dialog(dialog, item);
    dialog.set_show_key(item->show_keys);
    dialog.common_init();
    // on_bse_set_properties_confirm reaches the dialog only through this member. It must be set
    // before that call and cleared before the stack object goes out of scope.
    m_bse_dlg = &dialog;
    VFCQ_WAIT_CURSOR::end();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    VFCQ_WAIT_CURSOR::begin();
    // Called after a cancel as well; it then returns without changing the row.
    on_bse_set_properties_confirm(accepted);
    m_bse_dlg = nullptr;
    delete dialog.m_element;  // left only when the results were not taken
    dialog.m_element = nullptr;
}

// Loads either form of the dialog from the row without changing the row. Callers run common_init
// afterwards, when the fields and key lists are already in place.
void CPFQ_FRAME_WND::fill_security_dialog(CPFQ_BSE_DLG& dialog, const TREE_ITEM* item) const
{
    // Must come before the key lists further down, which are constructed with this length.
    dialog.m_n_key_bits = key_bits_of_family(m_properties_family, item->file_device_name);
    dialog.m_use_key2 = cfg_is_on("pgmw_enable_key2", false);
    if (item->security_element)
    {
        // A borrowed pointer: the row keeps owning its element. The dialog's m_element is
        // different, as it is an owning pointer that take_security_results moves into the row.
        dialog.m_item_element = item->security_element.get();
        dialog.m_kpf_output_file = item->security_element->key_programming_path.c_str();
        // A key-programming file asked for stays asked for: OK without a
        // change would otherwise drop its name and keep the request.
        dialog.m_gen_kpf = item->security_element->key_programming_requested;
        dialog.m_gen_kpf_check->setChecked(dialog.m_gen_kpf);
        if (dialog.m_gen_kpf)
            dialog.m_gen_kpf_edit->setText(QString::fromLocal8Bit(item->security_element->key_programming_path.c_str()));
    }
    dialog.m_sof_file = item->file_path;
    dialog.m_encrypt = item->encryption;
    // Copied whole and without a length check, and copied back the same way in
    // take_security_results, so the two containers must have the same size.
    std::copy(item->security_options.begin(), item->security_options.end(), dialog.m_security_opt.begin());
    dialog.m_config_scheme = current_scheme();
    dialog.m_key1_list = std::make_unique<CPFQ_KEY_LIST>(dialog.m_n_key_bits, PGM_AES_KEY_1);
    dialog.m_key2_list = std::make_unique<CPFQ_KEY_LIST>(dialog.m_n_key_bits, PGM_AES_KEY_2);
    dialog.m_key1_list->set_key_text(item->key_texts[0].toStdString());
    dialog.m_key2_list->set_key_text(item->key_texts[1].toStdString());
    // Forced compression shows as checked and locked. Otherwise the box shows the row's own choice
    // and can be changed only if both the device and the mode compress: with device_compression
    // true and mode_compression false it stays disabled.
    dialog.m_compression->setChecked(item->compression || item->force_sof_file_compression);
    dialog.m_compression->setEnabled(item->device_compression && item->mode_compression &&
                                     !item->force_sof_file_compression);
    dialog.m_cvp->setChecked(item->is_cvp_mode);
    dialog.m_volatile_key->setChecked(item->volatile_key);
    // Partial-reconfiguration controls are loaded only for a capable row that holds such an image;
    // for other rows they keep the state the dialog gave them.
    if (item->pr_capable && item->pr_image)
    {
        dialog.m_pr_decompression->setChecked(item->pr_decompress);
        dialog.m_pr_decryption->setChecked(item->pr_decrypt);
        dialog.m_scrub_group->setChecked(item->pr_scrub);
        // The result is later read from m_scrub and not from the group box, so the member needs
        // the starting value as well as the control.
        dialog.m_scrub = item->pr_scrub;
        dialog.m_clear_set->setChecked(item->pr_clear_set);
        dialog.m_write_memory->setChecked(item->pr_write_memory);
        dialog.m_use_lock->setChecked(item->use_lock_file);
        dialog.m_enhanced_compression->setChecked(item->enhanced_compression);
    }
}

// Writes the accepted values in two tiers. Compression, CvP and partial-reconfiguration choices
// are stored every time, while encryption, keys and security options are stored only if the dialog
// marked them changed and built a new element.
void CPFQ_FRAME_WND::take_security_results(CPFQ_BSE_DLG& dialog, TREE_ITEM* item)
{
    item->compression = dialog.m_compression->isChecked();
    item->show_keys = dialog.m_show_key;
    item->is_cvp_mode = dialog.m_cvp->isChecked();
    // A SOF row takes only decompression and decryption from here; another partial-reconfiguration
    // row, such as a PMSF file, takes scrub, clear/set, memory writing and enhanced compression.
    // The dialog was filled with all of them, so the split has to be made on the way back.
    if (item->pr_capable && item->pr_image && item->tree_item_type == SOF_FILE_TT)
    {
        item->pr_decompress = dialog.m_pr_decompression->isChecked();
        item->pr_decrypt = dialog.m_pr_decryption->isChecked();
    }
    else if (item->pr_capable && item->pr_image)
    {
        item->pr_scrub = dialog.m_scrub;
        item->pr_clear_set = dialog.m_clear_set->isChecked();
        item->pr_write_memory = dialog.m_write_memory->isChecked();
        item->enhanced_compression = dialog.m_enhanced_compression->isChecked();
    }
    if (dialog.m_encryption_changed && dialog.m_element)
    {
        item->use_lock_file = dialog.m_use_lock->isChecked();
        item->volatile_key = dialog.m_volatile_key->isChecked();
        item->encryption = dialog.m_encrypt;
        // The order fixes the meaning of key_texts: 0 and 1 are the two keys, 2 and 3 their
        // vectors. fill_security_dialog relies on it when it reads entries 0 and 1 as key 1 and
        // key 2.
        const PGM_AES_KEY_TYPE key_slots[] = {PGM_AES_KEY_1, PGM_AES_KEY_2, PGM_AES_KEY_1_IV, PGM_AES_KEY_2_IV};
        for (size_t i = 0; i < 4; ++i)
            item->key_texts[i] = QString::fromStdString(dialog.get_key_text(key_slots[i]));
        std::copy(dialog.m_security_opt.begin(), dialog.m_security_opt.end(), item->security_options.begin());
        // The row takes ownership and its previous element is destroyed. Clearing the dialog's
        // pointer right after keeps the later delete of m_element in the callers from freeing the
        // element a second time.
        item->security_element.reset(dialog.m_element);
        dialog.m_element = nullptr;
        // Keys typed or chosen here need a vector to encrypt with, as keys
        // read from a setup get one; one taken from a key-programming file
        // stays.
        if (item->encryption && item->security_element->get_iv().empty())
            item->security_element->initialize_iv();
        // The setup names each key by its file and name; the digits stay
        // with the element.
        // Key 2 of the same file is read from key 1's: it names no file.
        const FIO_PATH none;
        const FIO_PATH* files[] = {&dialog.m_key1_file, dialog.m_use_same_file ? &none : &dialog.m_key2_file};
        for (unsigned key = 0; key < 2; ++key)
        {
            // A key without a file name is recorded with an empty path, so a bare folder is not
            // stored as if it were a key file.
            item->security_element->set_key_file_path(key, files[key]->filename().empty() ? std::string() : files[key]->fullpath());
            item->security_element->set_key_name(key, dialog.get_key_name(int(key)));
        }
    }
    else if (item->security_element)
    {
        // Without new key material the row keeps its element and only the key-programming request
        // changes. Withdrawing the request also clears the path, and a row without an element has
        // nothing to record it in.
        item->security_element->key_programming_requested = dialog.m_gen_kpf;
        item->security_element->key_programming_path =
            dialog.m_gen_kpf ? std::string(dialog.m_kpf_output_file) : std::string();
    }
}

// Drops an automated dialog that is still open. With the flag at any value but 1 it only resets
// the flag, so a blocking dialog on the stack is never deleted here.
void CPFQ_FRAME_WND::cancel_bse_automation()
{
    CPFQ_BSE_DLG* dialog = m_bse_dlg_automation == 1 ? m_bse_dlg : nullptr;
    m_bse_dlg_automation = 0;
    if (!dialog)
        return;
    // Both members are cleared before OnCancel, so if that call leads back to
    // on_bse_set_properties_confirm, it finds no dialog and no row and does nothing.
    m_bse_dlg = nullptr;
    m_properties_item = nullptr;
    dialog->OnCancel();
    delete dialog;
}

// The common end of both security routes; it needs m_bse_dlg and m_properties_item to be set. A
// call with confirm false leaves an automated dialog open and registered, to be accepted later or
// removed by cancel_bse_automation.
void CPFQ_FRAME_WND::on_bse_set_properties_confirm(bool confirm)
{
    TREE_ITEM* item = m_properties_item;
    if (!confirm || !m_bse_dlg || !item)
    {
        VFCQ_WAIT_CURSOR::end();
        return;
    }
    take_security_results(*m_bse_dlg, item);
    if (m_bse_dlg_automation == 1)
    {
        // The members are released first, and the dialog is destroyed through deleteLater, which
        // waits for the event loop, since this call may come from one of the dialog's own
        // handlers. A blocking dialog skips this block because its caller owns it.
        CPFQ_BSE_DLG* dialog = m_bse_dlg;
        m_bse_dlg = nullptr;
        m_bse_dlg_automation = 0;
        delete dialog->m_element;  // left only when the results were not taken
        dialog->m_element = nullptr;
        dialog->deleteLater();
    }
    // Checked after the results are stored, so it sees the final combination. On such a family
    // encryption wins: the user is told, and compression is switched off in the row.
    if (item->compression && item->encryption &&
        pgm_family_has(m_properties_family, PGM_FAMILY_FEATURE::ENCRYPTION_DROPS_COMPRESSION))
    {
        cpfq_show(MSG_CPFQ::O::CANT_USE_ENCRYPTION_WITH_COMPRESSION(item->file_device_name.c_str()), this);
        item->compression = false;
    }
    if (item->security_element)
        check_external_spi_clk(*item->security_element, item);
    file_tree_changes();
}

// Combines independent facts into a bit mask for the dialogs, except that a row that is not
// capable returns PR_NOT_CAPABLE alone. A capable row with an image, a file type other than
// PRRBF_PFT and an unknown device gives 0. A null item is an internal error.
PR_PROPERTIES CPFQ_FRAME_WND::setup_pr_file_properties(const TREE_ITEM* item) const
{
    if (!item)
        CPFQ_INTERNAL_ERROR("item != NULL");
    if (!item->pr_capable)
        return PR_NOT_CAPABLE;
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(item->file_device_name, nullptr);
    const bool security_family = device && takes_security_options(device->get_family_type());
    return (m_pft_combo->currentIndex() == PRRBF_PFT ? PR_PMSF_OUTPUT : 0) |
           (item->pr_image ? 0 : PR_NO_PR_IMAGE) | (security_family ? PR_SECURITY_FAMILY : 0);
}

namespace {

// The HEX file row of a "Hex Data" row: its one child, if it has exactly one.
QStandardItem* only_child(QStandardItemModel* model, int row)
{
    // item() gives null for a row without a cell, which ends like a row with no child or with
    // several: the caller gets null and leaves the file part out.
    QStandardItem* cell = model->item(row);
    return cell && cell->rowCount() == 1 ? cell->child(0) : nullptr;
}

}  // namespace

// Edits the "Hex Data" row and keeps its file child in step. The bit order is stored on every
// acceptance; addresses change only with a new mode or a start address entered by the user.
void CPFQ_FRAME_WND::hex_data_properties(TREE_ITEM* item, int row)
{
    CPFQ_HEX_FILE_PROP_DLG dialog(this);
    dialog.m_add_mode = false;
    dialog.setWindowTitle(QString::fromStdString(CPFQ_PROPERTIES_STR));
    // The dialog knows three values: 0 for absolute, -1 for no choice yet and 1 for relative. Both
    // relative modes become 1, and the start-address check box tells them apart.
    dialog.m_addressing_mode = item->hex_addr_mode == HEX_ADDR_ABSOLUTE ? 0 : item->hex_addr_mode == HEX_ADDR_NONE ? -1 : 1;
    dialog.m_little_endian = item->hex_little_endian;
    if (item->hex_addr_mode == HEX_ADDR_RELATIVE_START)
    {
        dialog.sa_check(true);
        dialog.start_address(item->hex_start_address);
    }
    dialog.common_init();
    VFCQ_WAIT_CURSOR::end();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    VFCQ_WAIT_CURSOR::begin();
    if (!accepted)
        return;
    QStandardItem* file_cell = only_child(m_file_tree_model, row);
    TREE_ITEM* file = file_cell ? get_tree_item_from_standard_item(file_cell) : nullptr;
    item->hex_little_endian = dialog.get_little_endian();
    if (file)
        file->hex_little_endian = item->hex_little_endian;
    // Absolute wins even if the start-address box is checked. Value 1 with the box checked gives
    // HEX_ADDR_RELATIVE_START; any other non-zero value without it gives HEX_ADDR_RELATIVE, so
    // HEX_ADDR_NONE never results from an acceptance.
    const HEX_ADDR_MODE chosen = dialog.m_addressing_mode == 0 ? HEX_ADDR_ABSOLUTE
                                 : dialog.sa_is_checked()      ? HEX_ADDR_RELATIVE_START
                                                               : HEX_ADDR_RELATIVE;
    // The same automatic choice again changes only the bit order.
    if (chosen == item->hex_addr_mode && chosen != HEX_ADDR_RELATIVE_START)
        return;
    // Zero for the modes without a user address, which also clears one left from an earlier
    // choice.
    const uint32_t user_start = chosen == HEX_ADDR_RELATIVE_START ? dialog.get_start_address() : 0;
    item->hex_addr_mode = chosen;
    item->hex_start_address = user_start;
    item->start_address = user_start;
    if (file)
    {
        file->hex_addr_mode = chosen;
        file->hex_start_address = user_start;
        file->start_address = 0;
        // The file's address was just reset to 0. It replaces the row's address only if the mode
        // is not plain relative and get_hex_start_address succeeds; otherwise the row keeps
        // user_start.
        if (chosen != HEX_ADDR_RELATIVE && get_hex_start_address(file))
            item->start_address = file->start_address;
    }
    // Both texts are written before sorting, because row may belong to another item afterwards.
    update_properties_text(item, row);
    update_address_text(item, row);
    if (file || chosen != HEX_ADDR_ABSOLUTE)
        sort_based_on_start_address();
}

void CPFQ_FRAME_WND::sof_data_page_properties(TREE_ITEM* item, int row)
{
    CPFQ_SOF_DATA_PROP_DLG dialog(this);
    const DEV_FAMILY_ENUM family = get_selected_device_family_enum();
    dialog.m_allow_start_address = current_mode() == AS_MODE || current_mode() == AS_X4_MODE ||
                                   pgm_family_has(family, PGM_FAMILY_FEATURE::PAGE_START_ADDRESS) || m_ccf_capability;
    dialog.m_address_mode = CPFQ_SOF_ADDRESS_MODE(item->sof_address_type);
    // Addresses appear in hexadecimal without a prefix, so 65536 shows as 10000; get_hex_uint
    // reads them back on acceptance.
    dialog.m_start_edit->setText(QString::number(item->start_address, 16));
    dialog.m_end_edit->setText(QString::number(item->end_address, 16));
    // Built from the pages as they are before the dialog. It serves as the default text and, after
    // acceptance, as the yardstick for whether the user typed a comment.
    const QString offered = item->generate_prop_string(true);
    const QString comment = item->page_comment.isEmpty() ? offered : item->page_comment;
    dialog.set_page_text(comment.toLocal8Bit().toStdString());
    // With a two-page image or the LUPOF_PFT file type the page boxes still show the assignment
    // but cannot be changed.
    const bool fixed_pages = m_two_page_image || m_pft_combo->currentIndex() == LUPOF_PFT;
    for (int page = 0; page < CPFQ_SOF_DATA_PROP_DLG::NUMBER_OF_PAGES; ++page)
    {
        dialog.set_page(page, item->pages[size_t(page)]);
        if (fixed_pages)
            dialog.enable_page_checkbox(page, false);
    }
    dialog.common_init();
    VFCQ_WAIT_CURSOR::end();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    VFCQ_WAIT_CURSOR::begin();
    if (!accepted)
        return;
    for (int page = 0; page < CPFQ_SOF_DATA_PROP_DLG::NUMBER_OF_PAGES; ++page)
        item->pages[size_t(page)] = dialog.get_page(page);
    // A comment the user typed stays; an offered one follows the pages.
    const QString chosen = QString::fromLocal8Bit(dialog.get_page_text().c_str());
    item->page_comment = chosen != offered ? chosen : item->generate_prop_string(true);
    set_item(row, 1, item->generate_prop_string(false));
    item->sof_address_type = dialog.m_address_mode;
    item->start_address = dialog.m_start_edit->get_hex_uint();
    item->end_address = dialog.m_end_edit->get_hex_uint();
    update_address_text(item, row);
    // Comes last, since the cell updates above address the item by its row number.
    sort_based_on_start_address();
}

// The dialog for rows without security settings. It returns without showing anything unless both
// the device and the mode support compression, even if the row has partial-reconfiguration
// choices.
void CPFQ_FRAME_WND::sof_file_properties(TREE_ITEM* item, PR_PROPERTIES pr)
{
    if (!item->device_compression || !item->mode_compression)
        return;
    CPFQ_SOF_FILE_PROP_DLG dialog(this, pr);
    dialog.m_compression_box->setChecked(item->compression || item->force_sof_file_compression);
    dialog.m_compression_box->setEnabled(!item->force_sof_file_compression);
    const bool pr_file = item->pr_capable && item->pr_image;
    const bool sof = item->tree_item_type == SOF_FILE_TT;
    // A SOF row offers decompression, any other partial-reconfiguration row scrub and memory
    // writing. The same two conditions guard the reading back, so values that were not loaded are
    // not stored.
    if (pr_file && sof)
        dialog.m_pr_decompression_box->setChecked(item->pr_decompress);
    if (pr_file && !sof)
    {
        dialog.m_scrub_box->setChecked(item->pr_scrub);
        dialog.m_write_memory_box->setChecked(item->pr_write_memory);
    }
    VFCQ_WAIT_CURSOR::end();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    VFCQ_WAIT_CURSOR::begin();
    if (!accepted)
        return;
    item->compression = dialog.m_compression_box->isChecked();
    if (pr_file && sof)
        item->pr_decompress = dialog.m_pr_decompression_box->isChecked();
    if (pr_file && !sof)
    {
        item->pr_scrub = dialog.m_scrub_box->isChecked();
        item->pr_write_memory = dialog.m_write_memory_box->isChecked();
    }
}

// Works on window members and not on the row, since the reserved block belongs to the selected
// flash. Reaching it with a device that is not NAND is an internal error.
void CPFQ_FRAME_WND::nand_reserved_block_properties()
{
    bool is_nand = false;
    const unsigned size = get_selected_nand_flash_info(is_nand);
    if (!is_nand)
        CPFQ_INTERNAL_ERROR("is_nand");
    CPFQ_NRB_PROP_DLG dialog(m_nrb_start_address, m_option_reg_address, size, this);
    VFCQ_WAIT_CURSOR::end();
    const bool accepted = dialog.exec() == QDialog::Accepted;
    VFCQ_WAIT_CURSOR::begin();
    if (!accepted)
        return;
    m_nrb_start_address = dialog.get_start_address();
    update_nrb_reg_addr(m_nrb_start_address, true);
}

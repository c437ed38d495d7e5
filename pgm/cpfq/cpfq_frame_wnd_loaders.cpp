// The loaders of the converter window: a file added to a data row is
// identified by the engine, checked against the output, and placed in the
// tree as a file row whose record carries the device, compression, AES,
// partial-reconfiguration, CvP and scheme marks; and the page bookkeeping of
// the remote- and local-update types.
#include "cpfq_frame_wnd.h"

#include "cpfcore_family_traits.h"
#include "cpfq_internal_error.h"
#include "cpfq_msgs.h"
#include "pgme_programmer.h"
#include "pgmio_compile_info.h"
#include "pgmio_pofio_util.h"
#include "pgmio_pr_interface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

DEV_FAMILY_ENUM family_of(const PGM_CHAIN_ELEMENT* element)
{
    return element && element->get_device() ? element->get_device()->get_user_family_type() : DEV_FAMILY_INVALID;
}

}  // namespace

CPFQ_FRAME_WND::MODE_TYPE CPFQ_FRAME_WND::current_mode() const
{
    return selection_to_mode(m_mode_value);
}

PGMIO_CONFIG_SCHEME CPFQ_FRAME_WND::current_scheme() const
{
    return m_mode_lookup[current_mode()].pgmio_mode;
}

std::unique_ptr<PGM_CHAIN_ELEMENT> CPFQ_FRAME_WND::identify_file(const FIO_PATH& path,
                                                                 PGMIO_CONFIG_SCHEME scheme) const
{
    auto element = std::make_unique<PGM_CHAIN_ELEMENT>();
    element->set_filename(path.fullpath());
    // Our engine's flags: no fit check against a device, keep the data, no
    // stand-in device for a file the index does not know.
    if (!PGME_PROGRAMMER::lookup_device(element.get(), scheme))
        return nullptr;
    const PGMIO_BITFIELD* data = element->get_bitfield();
    if (!data || !data->get_load_error().empty() || !element->get_device())
        return nullptr;
    return element;
}

bool CPFQ_FRAME_WND::precheck_file(const FIO_PATH& path)
{
    const PGM_DEVICE* device = nullptr;
    std::string text;
    if (PGMIO_POFIO_UTIL_EXPORT::precheck_pof(path, device, text, false, true))
        return true;
    std::unique_ptr<MSG_O> message(MSG_CPFQ::O::LOAD_FILE_FAILED(path.fullpath()));
    message->show(this);
    return false;
}

// ------------------------------------------------------------ loaders

void CPFQ_FRAME_WND::add_file_to_sof_data(int row, const FIO_PATH& path, TREE_ITEM* item)
{
    if (!precheck_file(path))
        return;
    std::unique_ptr<PGM_CHAIN_ELEMENT> element = identify_file(path, current_scheme());
    if (!element)
        return;
    const int type = m_pft_combo->currentIndex();
    const PGMIO_BITFIELD* data = element->get_bitfield();
    if (row == 0 && (type == RUPOF_PFT || type == LUPOF_PFT))
    {
        if (!rupof_load_pof(data, element->get_device(), path, type == RUPOF_PFT))
            return;
    }
    else if (row == 0 && type == RPD_PFT)
    {
        if (!rpd_load_pof(element->get_device()))
            return;
    }
    else if (check_valid_sof(type))
    {
        if (!pof_load_sof(element.get()))
            return;
        // The mode, not the box position, decides (the box may show fewer modes).
        const MODE_TYPE mode = current_mode();
        if (data->get_image_flags() & PGMIO_IMAGE_TWO_PAGES)
        {
            m_two_page_image = true;
            enable_data_buttons(false, false);
            if (m_n_sof_pages == 1)
            {
                on_click_add_sof_data();
                if (mode != AS_MODE)
                    ++row;
                item->pages.fill(false);
                item->pages[0] = true;
                item->page_comment = item->generate_prop_string(true);
                set_item(row, 1, item->page_comment);
            }
        }
        else if ((data->get_image_flags() & PGMIO_IMAGE_FIXED_PAGE) && m_n_sof_pages == 1)
        {
            m_fixed_page_image = true;
            m_properties_button->setEnabled(false);
            item->pages.fill(false);
            item->pages[0] = true;
            if (mode != AP_MODE)
                set_item(row, 1, item->generate_prop_string(true));
        }
    }
    else if (type == HIOF_PFT && !element->support_hps_iocsr(true, nullptr, false))
        return;
    if (!check_against_scheme(element.get(), current_scheme()))
        return;
    add_sof_file_to_tree(row, element.get());
    if (m_is_pmsf_pft)
    {
        m_pmsf_sof_file = path.fullpath();
        m_pmsf_sof_device = element->get_device()->get_name();
    }
}

void CPFQ_FRAME_WND::add_file_to_cascade_data(int row, const FIO_PATH& path, TREE_ITEM*)
{
    std::unique_ptr<PGM_CHAIN_ELEMENT> element = identify_file(path, m_mode_lookup[PP_X8_MODE].pgmio_mode);
    if (element)
        add_sof_file_to_tree(row, element.get());
}

// The engine's lookup reads no mask-file layout: the window reads a mask
// settings or partial-masked file itself (PGMIO_PR_INTERFACE, which posts why
// it refuses one) and gives the element the device the file names. The mask
// data is needed only to accept the file; generation reads the file again.
std::unique_ptr<PGM_CHAIN_ELEMENT> CPFQ_FRAME_WND::identify_mask_file(const FIO_PATH& path, bool pmsf) const
{
    PGMIO_PR_MASK_FILE contents;
    if (!PGMIO_PR_INTERFACE::read_mask_file(path.fullpath(), pmsf, contents) || contents.mask.n_bits() == 0)
        return nullptr;
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(contents.device_name);
    if (!device)
        return nullptr;
    auto element = std::make_unique<PGM_CHAIN_ELEMENT>();
    element->set_filename(path.fullpath());
    element->set_device(device);
    return element;
}

void CPFQ_FRAME_WND::add_file_to_msf_data(int row, const FIO_PATH& path, TREE_ITEM*)
{
    std::unique_ptr<PGM_CHAIN_ELEMENT> element = identify_mask_file(path, false);
    if (!element)
        return;
    add_msf_file_to_tree(row, element.get());
    if (m_is_pmsf_pft)
    {
        m_pmsf_msf_file = path.fullpath();
        m_pmsf_msf_device = element->get_device()->get_name();
    }
}

void CPFQ_FRAME_WND::add_file_to_pmsf_data(int row, const FIO_PATH& path, TREE_ITEM*)
{
    if (!precheck_file(path))
        return;
    std::unique_ptr<PGM_CHAIN_ELEMENT> element = identify_mask_file(path, true);
    if (element)
        add_pmsf_file_to_tree(row, element.get());
}

void CPFQ_FRAME_WND::add_sof_file_to_tree(int row, PGM_CHAIN_ELEMENT* element)
{
    const bool had_children = page_has_files();
    TREE_ITEM* record = add_identified_file_row(row, element, SOF_FILE_TT);
    if (!record)
        return;
    const int type = m_pft_combo->currentIndex();
    if (!had_children && (type == RUPOF_PFT || type == LUPOF_PFT || type == RPD_PFT || type == HEXPOF_PFT))
        m_add_file_button->setEnabled(false);
    update_item(element, record, true, true, true, true);
}

void CPFQ_FRAME_WND::add_msf_file_to_tree(int row, PGM_CHAIN_ELEMENT* element)
{
    const int type = m_pft_combo->currentIndex();
    if (type != PMSF_PFT && type != MERGE_MSF_PFT)
        CPFQ_INTERNAL_ERROR("(prog_file_type == PMSF_PFT) || (prog_file_type == MERGE_MSF_PFT)");
    if (TREE_ITEM* record = add_identified_file_row(row, element, MSF_FILE_TT))
        update_item(element, record, true, true, false, true);
}

void CPFQ_FRAME_WND::add_pmsf_file_to_tree(int row, PGM_CHAIN_ELEMENT* element)
{
    const int type = m_pft_combo->currentIndex();
    if (type != PRRBF_PFT && type != MERGE_PMSF_PFT)
        CPFQ_INTERNAL_ERROR("(prog_file_type == PRRBF_PFT) || (prog_file_type == MERGE_PMSF_PFT)");
    if (TREE_ITEM* record = add_identified_file_row(row, element, PMSF_FILE_TT))
        update_item(element, record, true, true, false, true);
}

bool CPFQ_FRAME_WND::page_has_files() const
{
    const QStandardItem* parent = m_file_tree_model->itemFromIndex(check_index(m_file_tree->currentIndex()));
    return parent && parent->rowCount() > 0;
}

CPFQ_FRAME_WND::TREE_ITEM* CPFQ_FRAME_WND::add_identified_file_row(int row, const PGM_CHAIN_ELEMENT* element,
                                                                  TREE_TYPE kind)
{
    const QModelIndex parent = check_index(m_file_tree->currentIndex());
    QStandardItem* parent_cell = m_file_tree_model->itemFromIndex(parent);
    if (!parent_cell)
        CPFQ_INTERNAL_ERROR("parent_item != NULL");
    if (parent_cell->rowCount() > 0)
    {
        const TREE_ITEM* first = get_tree_item_from_standard_item(parent_cell->child(0));
        if (!first)
            CPFQ_INTERNAL_ERROR("tree_item != NULL");
        if (first->tree_item_type != kind)
            CPFQ_INTERNAL_ERROR("CPFQ - Invalid Convert Programming File Tree");
    }
    auto* record = new TREE_ITEM;
    record->tree_item_type = kind;
    FIO_PATH file(element->get_filename());
    if (!add_file_row(row, parent, record, file.filename(), element->get_device()->get_name()))
        return nullptr;
    return record;
}

// ------------------------------------------------------------ item updates

void CPFQ_FRAME_WND::update_item(PGM_CHAIN_ELEMENT* element, TREE_ITEM* item, bool pr, bool cvp, bool fif, bool fill)
{
    if (fill)
    {
        item->file_device_name = element->get_device() ? element->get_device()->get_name() : std::string();
        item->file_path = FIO_PATH(element->get_filename());
    }
    update_item_compression(element, item);
    update_item_pr(element, item, pr);
    update_item_cvp(element, item, cvp, nullptr);
    update_item_fif(element, item, fif);
    update_item_prog_mode(element, item);
    update_item_int_conf_option(element);
}

void CPFQ_FRAME_WND::update_item_compression(const PGM_CHAIN_ELEMENT* element, TREE_ITEM* item)
{
    const CPFCORE_FAMILY_TRAITS traits = CPFCORE_FAMILY_TRAITS_TABLE::get(family_of(element));
    item->device_compression = traits.compression;
    switch (current_mode())
    {
    case AP_MODE: item->mode_compression = false; break;
    case PP_X8_MODE: item->mode_compression = traits.pp_x8_compression && item->device_compression; break;
    case PP_X16_MODE: item->mode_compression = traits.pp_x16_compression && item->device_compression; break;
    case PP_X32_MODE: item->mode_compression = traits.pp_x32_compression && item->device_compression; break;
    default: item->mode_compression = item->device_compression; break;
    }
    // Level 2 keeps what the record says; otherwise the device's design
    // security decides (our stand-in for the setup's AES query).
    if (m_aes_support_level != 2)
        item->aes_supported = element && element->get_device() && element->get_device()->get_key_length() > 0;
}

void CPFQ_FRAME_WND::update_item_pr(const PGM_CHAIN_ELEMENT* element, TREE_ITEM* item, bool check_image)
{
    if (!pgm_family_has(family_of(element), PGM_FAMILY_FEATURE::PARTIAL_RECONFIGURATION))
    {
        item->pr_capable = false;
        item->pr_image = false;
        return;
    }
    item->pr_capable = true;
    if (check_image)
        item->pr_image = element->is_pr_image();
}

void CPFQ_FRAME_WND::update_item_cvp(const PGM_CHAIN_ELEMENT* element, TREE_ITEM* item, bool check_image,
                                     QStandardItem* holder)
{
    int mask = int(item->allow_cvp_mode);
    set_cvp_mode(mask, 0, element && element->is_advanced_family());
    if (check_image)
        set_cvp_mode(mask, 1, element && element->is_cvp_pcie_image(true));
    set_cvp_mode(mask, 2, m_mode_bits == 1);
    set_cvp_mode(mask, 3, m_n_sof_pages == 1);
    bool single_child = false;
    if (holder)
    {
        if (holder->rowCount() <= 0)
            CPFQ_INTERNAL_ERROR("child_count > 0");
        single_child = holder->rowCount() == 1;
    }
    else
    {
        const QModelIndex current = m_file_tree->currentIndex();
        if (!current.isValid())
            single_child = true;
        else if (current.parent().isValid())
        {
            QStandardItem* parent = m_file_tree_model->itemFromIndex(check_index(current.parent()));
            if (!parent)
                CPFQ_INTERNAL_ERROR("parent_item != NULL");
            if (parent->rowCount() <= 0)
                CPFQ_INTERNAL_ERROR("child_count > 0");
            single_child = parent->rowCount() == 1;
        }
    }
    set_cvp_mode(mask, 4, single_child);
    set_cvp_mode(mask, 5, m_n_hex_data == 0);
    item->allow_cvp_mode = uint32_t(mask);
    if (mask != CVP_ALL_CONDITIONS)
    {
        item->is_cvp_mode = false;
        clear_cvp_choice();
    }
    else
        m_cvp_check->setEnabled(true);
    if (check_image)
        file_tree_update_item_cvp_property();
}

void CPFQ_FRAME_WND::clear_cvp_choice()
{
    m_cvp_value = false;
    m_cvp_check->setChecked(false);
    m_cvp_check->setEnabled(false);
    m_generate_button->setEnabled(true);
    m_add_hex_data_button->setEnabled(m_hex_data_allowed);
}

void CPFQ_FRAME_WND::file_tree_update_item_cvp_property()
{
    PGM_CHAIN_ELEMENT element;
    bool found = false;
    bool allowed = false;
    const auto refresh = [&](QStandardItem* cell, QStandardItem* holder) {
        TREE_ITEM* record = get_tree_item_from_standard_item(cell);
        if (!record || record->tree_item_type != SOF_FILE_TT || record->file_device_name.empty())
            return;
        element.set_device(PGM_DEVICE_INDEX::lookup_device(record->file_device_name));
        update_item_cvp(&element, record, false, holder);
        allowed = record->allow_cvp_mode == CVP_ALL_CONDITIONS;
        found = true;
    };
    visit_page_files(refresh);
    if (!found)
        clear_cvp_choice();
    m_cvp_check->setEnabled(allowed);
}

void CPFQ_FRAME_WND::update_item_fif(const PGM_CHAIN_ELEMENT* element, TREE_ITEM*, bool apply)
{
    if (!apply)
        return;
    if (pgm_family_has(family_of(element), PGM_FAMILY_FEATURE::FAULT_INJECTION_DATA))
        m_fif_check->setEnabled(m_pft_combo->currentIndex() == RBF_PFT);
    else
    {
        m_fif_check->setEnabled(false);
        m_fif_check->setChecked(false);
    }
}

void CPFQ_FRAME_WND::update_item_prog_mode(const PGM_CHAIN_ELEMENT* element, TREE_ITEM* item)
{
    if (!element || !element->get_bitfield())
        return;
    item->prog_mode = element->get_bitfield()->get_prog_mode();
    if (current_mode() != INT_CONF_MODE)
        return;
    item->force_sof_file_compression = item->prog_mode == PGMIO_SINGLE_COMPRESSED ||
                                       item->prog_mode == PGMIO_SINGLE_COMPRESSED_ERAM ||
                                       item->prog_mode == PGMIO_DUAL_COMPRESSED;
    if (!(item->prog_mode == PGMIO_SINGLE_IMAGE || item->prog_mode == PGMIO_SINGLE_IMAGE_ERAM ||
          item->force_sof_file_compression))
        CPFQ_INTERNAL_ERROR("item->prog_mode == PGMIO_SINGLE_INTERNAL_IMAGE || item->prog_mode == "
                            "PGMIO_SINGLE_INTERNAL_IMAGE_WITH_ERAM || item->force_sof_file_compression");
    if (item->force_sof_file_compression)
        item->compression = true;
}

void CPFQ_FRAME_WND::update_item_int_conf_option(const PGM_CHAIN_ELEMENT* element)
{
    const PGMIO_BITFIELD* data = element ? element->get_bitfield() : nullptr;
    if (!data || !data->has_icb_data())
        return;
    // The window's record with the eight fields the SOF records.
    DSET_QNBY_DEV_OPTIONS_INFO taken = m_int_conf_options;
    data->read_qnby_icb_data_for_sof(taken);
    if (taken == m_int_conf_options)
        return;
    VFCQ_WAIT_CURSOR wait(true);
    VFCQ_WAIT_CURSOR::end();
    std::unique_ptr<MSG_YN> question(MSG_CPFQ::YN::OVERWRITE_OPTIONS());
    const int answer = question->ask(this);
    VFCQ_WAIT_CURSOR::begin();
    if (answer == MSG_ANSWER_YES)
        m_int_conf_options = taken;
}

// ------------------------------------------------------------ update POFs

void CPFQ_FRAME_WND::rupof_update_pages(unsigned char pages, bool remote, unsigned int start)
{
    TREE_ITEM* pof = get_tree_item_from_standard_item(m_file_tree_model->item(0));
    if (!pof)
        CPFQ_INTERNAL_ERROR("pof_data != NULL");
    m_ru_default_page = -1;
    for (int page = 0; page < 8; ++page)
    {
        const bool free_page = (pages >> page) & 1;
        pof->pages[page] = !free_page;
        if (free_page && m_ru_default_page == -1)
            m_ru_default_page = page;
    }
    if (m_ru_default_page == -1)
        m_ru_default_page = 7;
    else if (m_ru_default_page > 1)
        --m_ru_default_page;
    // The page text follows the pages the POF holds now.
    pof->page_comment = pof->generate_prop_string(true);
    set_item(0, 1, pof->page_comment);
    for (int row = 1; row < m_file_tree_model->rowCount(); ++row)
    {
        TREE_ITEM* page = get_tree_item_from_standard_item(m_file_tree_model->item(row));
        if (!page || page->tree_item_type != SOF_DATA_TT)
            continue;
        bool any = false;
        for (int k = 0; k < 8; ++k)
        {
            if (pof->pages[k])
                page->pages[k] = false;
            any = any || page->pages[k];
        }
        if (!any)
            page->pages[m_ru_default_page] = true;
        page->page_comment = page->generate_prop_string(true);
        set_item(row, 1, page->page_comment);
        if (!remote)
        {
            page->sof_address_type = start != 0xFFFFFFFF ? 1 : 0;
            page->start_address = start != 0xFFFFFFFF ? start : 0;
            page->end_address = 0xFFFFFFFF;
            update_address_text(page, row);
        }
    }
}

void CPFQ_FRAME_WND::rupof_file_removed()
{
    m_options_button->setEnabled(false);
    // The POF's load left the serial configuration devices in the box,
    // which has no "NONE": the type's view comes back first.
    m_selected_device_name = QString::fromStdString(m_device_list[m_none_device_index].name);
    switch_device_list(ALL_DEVICES_AND_NONE_DLT, m_none_device_index);
    m_device_combo->setEnabled(false);
    switch_mode_list(ALL_MLT, PS_X1_MODE, true);
    set_item(0, 1, QString());
    m_ru_lu_combo->setEnabled(true);
}

bool CPFQ_FRAME_WND::pof_file_loaded() const
{
    const TREE_ITEM* item = get_tree_item_from_standard_item(m_file_tree_model->item(1));
    return item && item->tree_item_type == SOF_FILE_TT;
}

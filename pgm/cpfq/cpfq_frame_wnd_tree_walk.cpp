// The walk of the input-file tree inside the pre-generation check: every
// row becomes an input of the conversion setup (pages, lanes, SRAM object
// and programmer object files, hexadecimal data, options, the flash loader,
// the NAND reserved block and the boot page), with the checks only the
// window can make. A file's place is (SOF in its lane, lane, page).
#include "cpfq_frame_wnd.h"

#include "cpfcore_family_traits.h"

#include "cpfq_internal_error.h"
#include "cpfq_msgs.h"
#include "filepaths.h"
#include "pgmio_pr_interface.h"
#include "settings.h"

#include <QStandardItem>

namespace {

bool takes_encryption_or_compression(DEV_FAMILY_ENUM family)
{
    return pgm_family_has(family, PGM_FAMILY_FEATURE::BITSTREAM_SECURITY_OPTIONS);
}

DEV_FAMILY_ENUM family_of(const PGM_CHAIN_ELEMENT* element)
{
    const PGM_DEVICE* device = element ? element->get_device() : nullptr;
    return device ? device->get_family_type() : DEV_FAMILY_INVALID;
}

}  // namespace

bool CPFQ_FRAME_WND::walk_file_tree(PGMIO_CCF* data, int first_row, TREE_WALK& walk)
{
    for (int row = first_row; row < m_file_tree_model->rowCount(); ++row)
    {
        walk.row_ok = true;
        QStandardItem* top = m_file_tree_model->item(row);
        walk_item(data, row, top, walk);
        for (int i = 0; top && i < top->rowCount(); ++i)
        {
            QStandardItem* child = top->child(i);
            walk_item(data, row, child, walk);
            for (int j = 0; child && j < child->rowCount(); ++j)
                walk_item(data, row, child->child(j), walk);
        }
        if (!walk.row_ok)
            return false;
    }
    return true;
}

void CPFQ_FRAME_WND::walk_item(PGMIO_CCF* data, int row, QStandardItem* cell, TREE_WALK& walk)
{
    TREE_ITEM* item = cell ? get_tree_item_from_standard_item(cell) : nullptr;
    if (!item)
        CPFQ_INTERNAL_ERROR("tree_item != NULL");
    switch (item->tree_item_type)
    {
    case MAIN_BLOCK_DATA_TT:
    case BOTTOM_BOOT_DATA_TT:
    case HEX_DATA_TT:
        ++walk.n_hex_pages;
        walk.hex_page_type = item->tree_item_type;
        walk.row_ok = precheck_hex_data(row) && walk.row_ok;
        break;
    case SOF_DATA_TT:
    case PMSF_DATA_TT: walk_page(data, row, item, walk); break;
    case BIT_TT:
    case LOW_BYTE_TT:
    case HIGH_BYTE_TT:
        ++walk.lane;
        walk.sof = 0;
        break;
    case CONFIGURATION_MASTER_TT:
        if (!m_file_tree_model->item(row)->hasChildren())
        {
            show_tree_message(MSG_CPFQ::O::MISSING_INPUT_FILES());
            walk.row_ok = false;
        }
        ++walk.lane;
        walk.sof = 0;
        break;
    case PMSF_FILE_TT:
    case SOF_FILE_TT: walk_sof_item(data, item, walk); break;
    case HEX_FILE_TT: walk_hex_item(data, item, walk); break;
    case OPTIONS_TT: data->m_option_block = true; break;
    case FLASH_DEVICE_TT: data->set_hlpr_device(std::string(item->file_path)); break;
    case NAND_RESERVED_BLOCK_TT:
        if (!m_is_nand)
            CPFQ_INTERNAL_ERROR("m_is_nand");
        walk.found_nrb = true;
        break;
    case BOOT_INFO_TT:
        double_check_boot_page_name();
        data->set_boot_page_name(m_boot_page_name.toLocal8Bit().toStdString());
        break;
    case FLASH_LOADER_TT:
    case CMF_BOOT_INFO_TT: break;
    default: walk.row_ok = false; break;
    }
}

void CPFQ_FRAME_WND::walk_page(PGMIO_CCF* data, int row, TREE_ITEM* item, TREE_WALK& walk)
{
    if (!m_file_tree_model->item(row)->hasChildren())
    {
        show_tree_message(MSG_CPFQ::O::MISSING_INPUT_FILES());
        walk.row_ok = false;
    }
    ++walk.page;
    walk.lane = m_mode_lookup[current_mode()].n_bits > 1 ? -1 : 0;
    set_cof_options_page_flags(data, item, walk.page);
    if (item->tree_item_type == PMSF_DATA_TT)
        walk.has_pmsf = true;
    walk.sof = 0;
}

void CPFQ_FRAME_WND::walk_sof_item(PGMIO_CCF* data, TREE_ITEM* item, TREE_WALK& walk)
{
    const std::string path = item->file_path.fullpath();
    if (!FIO_FILE_SYSTEM::exists(path))
    {
        cpfq_show(MSG_CPFQ::O::CANT_ADD_SOF_FILE(path), this);
        walk.row_ok = false;
        return;
    }
    bool added = false;
    if (m_is_prrbf_pft && item->tree_item_type == PMSF_FILE_TT)
        added = add_pr_image_item(data, item, walk);
    else
        added = item->encryption ? add_encrypted_sof_item(data, item, walk) : add_plain_sof_item(data, item, walk);
    if (!added)
    {
        cpfq_show(MSG_CPFQ::O::CANT_ADD_SOF_FILE(path), this);
        walk.row_ok = false;
        return;
    }
    ++walk.sof;
}

bool CPFQ_FRAME_WND::add_plain_sof_item(PGMIO_CCF* data, TREE_ITEM* item, TREE_WALK& walk)
{
    // A file outside a page or lane has no place in the setup.
    if (walk.page < 0 || walk.lane < 0)
        return false;
    FIO_PATH file = item->file_path;
    if (!data->add_sof_file(&file, walk.place(), nullptr))
        return false;
    if (item->is_cvp_mode != m_cvp_value)
        CPFQ_INTERNAL_ERROR("tree_item->is_cvp_mode == m_cvp_value");
    const std::vector<PGM_CHAIN_ELEMENT*> chain = data->get_device_chain(0, 0);
    if (chain.size() <= 1 && walk.sof == 0)
    {
        if (!chain.empty())
        {
            walk.first_element = chain.front();
            walk.first_element->set_cvp_pcie_enabled_flag(m_cvp_value);
        }
    }
    else if (m_cvp_value)
        CPFQ_INTERNAL_ERROR("!m_cvp_value");
    if (item->compression && walk.first_element)
    {
        data->set_compress_bitstream(walk.place().sof, walk.place().lane, walk.place().page);
        if (item->tree_item_type == PMSF_FILE_TT && item->pr_capable)
            check_pr_compression(walk.first_element, walk);
    }
    process_pr_bitstream_options(item, data, walk.sof, walk.lane, walk.page);
    return true;
}

// The PR raw-binary output reads its partial-masked file as the image the
// library's PR commands are made from.
bool CPFQ_FRAME_WND::add_pr_image_item(PGMIO_CCF* data, TREE_ITEM* item, TREE_WALK& walk)
{
    if (walk.page < 0 || walk.sof > 0)
        return false;
    FIO_PATH file = item->file_path;
    if (!PGMIO_PR_INTERFACE::read_pmsf_file(data, file, item->compression, item->enhanced_compression, false, nullptr))
        return false;
    process_pr_bitstream_options(item, data, walk.sof, walk.lane, walk.page);
    return true;
}

bool CPFQ_FRAME_WND::add_encrypted_sof_item(PGMIO_CCF* data, TREE_ITEM* item, TREE_WALK& walk)
{
    if (walk.page < 0 || walk.lane < 0 || !item->security_element)
        return false;
    // The tree item keeps its element (and the marks the check sets on it)
    // from one check to the next; the setup borrows it.
    PGM_CHAIN_ELEMENT* element = item->security_element.get();
    if (!data->add_borrowed_chain_element(*element, walk.place()))
        return false;
    const PGMIO_CCF_PLACE place = walk.place();
    if (item->compression)
    {
        data->set_compress_bitstream(place.sof, place.lane, place.page);
        if (takes_encryption_or_compression(family_of(element)))
        {
            show_tree_message(MSG_CPFQ::O::BOTH_COMPRESSION_ENCRYPTION_ENABLED_ARE_NOT_SUPPORTED(item->file_device_name));
            walk.error_shown = true;
        }
        if (item->tree_item_type == PMSF_FILE_TT && item->pr_capable)
            check_pr_compression(element, walk);
    }
    if (element->generate_zlk)
    {
        data->set_gen_zcrypt_lockto(true, place);
        data->set_gen_zcrypt_lockto_path(FIO_PATH(element->zlk_output_path), place);
    }
    if (element->key_programming_requested)
    {
        FIO_PATH kpf(element->key_programming_path);
        data->set_gen_kpf(true, place.sof, place.lane, place.page);
        data->set_kpf_path(kpf, place.sof, place.lane, place.page);
    }
    for (int key = 0; key < 2; ++key)
    {
        const std::string& file = element->get_key_file_path(key);
        const std::string& name = element->get_key_name(key);
        if (!file.empty())
            key == 0 ? data->set_keyf1_path(FIO_PATH(file), place) : data->set_keyf2_path(FIO_PATH(file), place);
        if (!name.empty())
            key == 0 ? data->set_key1_id(name, place) : data->set_key2_id(name, place);
    }
    process_pr_bitstream_options(item, data, walk.sof, walk.lane, walk.page);
    if ((walk.page > 0 || walk.sof > 0) && m_cvp_value)
        CPFQ_INTERNAL_ERROR("!m_cvp_value");
    if (item->is_cvp_mode != m_cvp_value)
        CPFQ_INTERNAL_ERROR("tree_item->is_cvp_mode == m_cvp_value");
    element->set_cvp_pcie_enabled_flag(m_cvp_value);
    element->set_volatile_key(item->volatile_key);
    const unsigned options[] = {0, 1, 2, 5};
    for (unsigned i = 0; i < 4; ++i)
        element->set_zcrypt_security_opt(options[i], item->security_options[i]);
    return true;
}

void CPFQ_FRAME_WND::check_pr_compression(const PGM_CHAIN_ELEMENT* element, TREE_WALK& walk)
{
    const CPFCORE_PR_COMPRESSION_REFUSAL refusal = cpfcore_pr_compression_refusal(*element);
    if (refusal.with_cvp)
        show_tree_message(MSG_CPFQ::O::PR_COMPRESSION_NOT_SUPPORTED_WHEN_CVP_ENABLED());
    if (refusal.of_family)
        show_tree_message(MSG_CPFQ::O::PR_COMPRESSION_NOT_SUPPORTED());
    walk.error_shown = walk.error_shown || refusal.with_cvp || refusal.of_family;
}

void CPFQ_FRAME_WND::walk_hex_item(PGMIO_CCF* data, TREE_ITEM* item, TREE_WALK& walk)
{
    const std::string path = item->file_path.fullpath();
    bool added = false;
    if (FIO_FILE_SYSTEM::exists(path))
    {
        HEX_FILE record;
        record.path = item->file_path;
        record.absolute_address = item->hex_addr_mode == HEX_ADDR_ABSOLUTE;
        record.normal_bit_order = item->hex_little_endian;
        switch (walk.hex_page_type)
        {
        case BOTTOM_BOOT_DATA_TT: added = data->add_bottom_boot_file(record, 0, item->hex_start_address); break;
        case HEX_DATA_TT: added = data->add_hex_file(record, unsigned(walk.n_hex_files++), item->hex_start_address); break;
        case MAIN_BLOCK_DATA_TT: added = data->add_main_block_file(record, 0, item->hex_start_address); break;
        default: break;
        }
    }
    if (!added)
    {
        cpfq_show(MSG_CPFQ::O::CANT_ADD_SOF_FILE(path), this);
        walk.row_ok = false;
    }
}

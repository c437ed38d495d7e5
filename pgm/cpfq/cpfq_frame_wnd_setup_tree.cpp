// The input-file tree rebuilt from an opened conversion setup: its shape by
// the programming file type, the pages and raw data files in the order the
// setup keeps them, the lanes of active parallel and the bit chains of
// multi-bit passive serial, and each SRAM object file with its compression,
// partial-reconfiguration and security choices. The opposite direction is
// the pre-generation check's walk (cpfq_frame_wnd_tree_walk.cpp).
#include "cpfq_frame_wnd.h"

#include "cpfq_internal_error.h"
#include "cpfq_msgs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <memory>

namespace {

// A page's flags as the check wrote them: one page number per flag.
unsigned page_bits(const PGMIO_CCF& cof, unsigned page)
{
    const PGMIO_CCF_PAGE settings = cof.get_page_settings(page);
    if (settings.m_numbers & 0xFF)
        return settings.m_numbers & 0xFF;
    return settings.m_number_set && settings.m_number < 8 ? 1u << settings.m_number : 1u;
}

void take_page_placement(CPFQ_FRAME_WND::TREE_ITEM& item, const PGMIO_CCF& cof, unsigned page)
{
    const PGMIO_CCF_PAGE settings = cof.get_page_settings(page);
    item.sof_address_type = settings.m_addr_scheme;
    item.start_address = settings.m_start;
    item.end_address = settings.m_end;
}

// The ranking of a setup that names no order of its own: its pages in turn.
std::vector<PGMIO_CCF_RANK> rank_list_of(const PGMIO_CCF& cof)
{
    std::vector<PGMIO_CCF_RANK> ranks = cof.get_rank_list();
    for (const PGMIO_CCF_RANK& rank : ranks)
        if (rank.kind == PGMIO_RANK_PAGE)
            return ranks;
    for (unsigned page = 0; page < cof.get_n_pages(); ++page)
        ranks.push_back({PGMIO_RANK_PAGE, page});
    return ranks;
}

}  // namespace

void CPFQ_FRAME_WND::cof_file_tree(PGMIO_CCF* cof)
{
    if (!cof)
        CPFQ_INTERNAL_ERROR("cof != NULL");
    const DEV_FAMILY_ENUM family = get_selected_device_family_enum();
    reset_file_tree();
    m_mode_combo->setEnabled(true);
    switch (m_pft_combo->currentIndex())
    {
    case HEXOUT_PFT:
    case RBF_PFT:
    case TTF_PFT:
    case HIOF_PFT:
        cof_add_sof(cof, 0, 0);
        clear_page_address();
        break;
    case POF_PFT: cof_pof_tree(cof, family); break;
    case RUPOF_PFT:
    case LUPOF_PFT:
    case RPD_PFT:
    case HEXPOF_PFT: cof_pof_data_tree(cof); break;
    case SFL_PFT:
        cof_rank_file_tree(cof);
        add_branch(0, 0, FLASH_LOADER_TT, std::string(), false);
        if (!cof->get_hlpr_device().empty())
            add_branch(0, 1,
                       new TREE_ITEM(FLASH_DEVICE_TT, FIO_PATH(cof->get_hlpr_device()), std::string(), 1,
                                     HEX_ADDR_NONE),
                       std::string(), false);
        break;
    default: break;
    }
    file_tree_changes();
}

// A single page's row shows no address, as the file type's own tree.
void CPFQ_FRAME_WND::clear_page_address()
{
    set_item(0, 2, QString());
}

void CPFQ_FRAME_WND::cof_pof_tree(PGMIO_CCF* cof, DEV_FAMILY_ENUM family)
{
    if (current_mode() == INT_CONF_MODE)
    {
        m_options_button->setEnabled(true);
        m_device_combo->setEnabled(false);
        cof_rank_file_tree(cof);
        enable_data_buttons(add_sof_data_button_is_enable(), false);
        return;
    }
    if (pgm_family_has(family, PGM_FAMILY_FEATURE::SINGLE_PAGE))
    {
        m_mode_combo->setEnabled(false);
        m_memory_map_check->setEnabled(false);
        m_memory_map_check->setChecked(false);
        m_memory_map_value = false;
        cof_add_sof(cof, 0, 0);
        clear_page_address();
        return;
    }
    if (pgm_family_has(family, PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH))
    {
        m_option_reg_address = cof->get_nand().m_on ? cof->get_nand().m_option_start : cof->get_hex_start_address();
        if (m_is_nand)
            m_nrb_start_address = cof->get_nand().m_reserved_start;
        m_enhanced_bitstream_compression = cof->m_enhanced_compression;
        cof_rank_file_tree(cof);
        if (current_mode() == AP_MODE)
        {
            m_options_button->setEnabled(false);
            switch_device_list(FLASH_DEVICES_DLT, m_default_flash_device_index);
        }
        else if (m_n_sof_pages > 0 && cof->m_option_block)
            cof_add_options(m_option_reg_address);
        return;
    }
    if (pgm_family_has(family, PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE))
        m_options_button->setEnabled(true);
    cof_rank_file_tree(cof);
    // The window shows an option block only where it made one itself.
    if (pgm_family_has(family, PGM_FAMILY_FEATURE::FIXED_OPTION_BLOCK) && cof->m_option_block &&
        !cof->get_page_chain(0).empty())
        cof_add_options(FIXED_OPTION_BLOCK_ADDRESS);
}

void CPFQ_FRAME_WND::cof_add_options(unsigned address)
{
    auto* options = new TREE_ITEM(OPTIONS_TT, FIO_PATH("Options"), std::string(), 1, HEX_ADDR_NONE);
    add_branch(0, 0, options, std::string(), true);
    update_option_reg_addr(address, false);
    update_nrb_reg_addr(m_nrb_start_address, false);
}

void CPFQ_FRAME_WND::cof_pof_data_tree(PGMIO_CCF* cof)
{
    m_mode_combo->setEnabled(false);
    const bool update = m_pft_combo->currentIndex() == RUPOF_PFT || m_pft_combo->currentIndex() == LUPOF_PFT;
    auto* pof = new TREE_ITEM(SOF_DATA_TT, FIO_PATH("POF Data"), std::string(), update ? page_bits(*cof, 0) : 1,
                              HEX_ADDR_NONE);
    const std::string text = update ? pof->generate_prop_string(false).toStdString() : std::string();
    add_branch(0, 0, pof, text, false);
    const int row = cof_add_sof_files(cof, 0, 1, 0, 0);
    if (update && cof->get_n_pages() > 1)
    {
        cof_add_sof(cof, row, 1);
        // A remote update's pages show no address; a local update's show
        // where the POF places them, as loading the POF did.
        if (m_pft_combo->currentIndex() == RUPOF_PFT)
            set_item(row, 2, QString());
    }
}

int CPFQ_FRAME_WND::cof_rank_file_tree(PGMIO_CCF* cof)
{
    int row = 0;
    const bool ap = current_mode() == AP_MODE;
    for (const PGMIO_CCF_RANK& rank : rank_list_of(*cof))
        switch (rank.kind)
        {
        case PGMIO_RANK_PAGE:
            if (cof->get_format_level() > 3)
                row = ap ? cof_add_ap_sof(cof, row, int(rank.index)) : cof_add_sof(cof, row, int(rank.index));
            else
                row += cof_add_sof(cof, 0, int(rank.index));
            break;
        case PGMIO_RANK_HEX:
        case PGMIO_RANK_BOTTOM_BOOT: row = cof_add_hex(cof->get_raw_files().at(rank.index), row); break;
        case PGMIO_RANK_MAIN_BLOCK:
            cof_add_main_block(cof->get_raw_files().at(rank.index));
            row += 2;
            break;
        default: break;
        }
    return row;
}

int CPFQ_FRAME_WND::cof_add_hex(const PGMIO_CCF_RAW_FILE& raw, int row)
{
    const HEX_FILE& record = raw.m_file;
    auto* file = new TREE_ITEM(HEX_FILE_TT, record.path, std::string(), 1,
                               record.absolute_address ? HEX_ADDR_ABSOLUTE : HEX_ADDR_RELATIVE);
    std::unique_ptr<TREE_ITEM> child(file);
    child->hex_start_address = record.address_offset;
    child->hex_little_endian = record.normal_bit_order;
    if (child->hex_addr_mode == HEX_ADDR_RELATIVE && child->hex_start_address != 0)
        child->hex_addr_mode = HEX_ADDR_RELATIVE_START;
    auto* parent = new TREE_ITEM(HEX_DATA_TT, FIO_PATH(m_tree_page_names[HEX_DATA_TT].toStdString()), std::string(),
                                 1, child->hex_addr_mode);
    std::unique_ptr<TREE_ITEM> parent_owner(parent);
    const uint32_t given_start = child->hex_start_address;
    if (child->hex_addr_mode != HEX_ADDR_RELATIVE)
    {
        get_hex_start_address(child.get());
        parent->start_address = child->start_address;
    }
    // The parent keeps the address the file was given; the child's own is
    // where its records start.
    parent->hex_start_address = given_start;
    parent->hex_little_endian = child->hex_little_endian;
    add_branch(row, 0, parent_owner.release(), std::string(), true);
    add_branch(row, 1, child.release(), std::string(), false);
    return row + 1;
}

void CPFQ_FRAME_WND::cof_add_main_block(const PGMIO_CCF_RAW_FILE& raw)
{
    const HEX_FILE& record = raw.m_file;
    auto child = std::make_unique<TREE_ITEM>(HEX_FILE_TT, record.path, std::string(), 1,
                                             record.absolute_address ? HEX_ADDR_ABSOLUTE : HEX_ADDR_RELATIVE);
    child->hex_start_address = record.address_offset;
    if (child->hex_addr_mode == HEX_ADDR_RELATIVE)
    {
        get_top_boot_start_address(child.get());
        child->hex_addr_mode = HEX_ADDR_RELATIVE_START;
    }
    else
        get_hex_start_address(child.get());
    auto parent = std::make_unique<TREE_ITEM>(MAIN_BLOCK_DATA_TT,
                                              FIO_PATH(m_tree_page_names[MAIN_BLOCK_DATA_TT].toStdString()),
                                              std::string(), 1, child->hex_addr_mode);
    parent->hex_start_address = child->hex_start_address;
    parent->start_address = child->start_address;
    add_branch(0, 0, parent.release(), std::string(), true);
    add_branch(0, 1, child.release(), std::string(), false);
}

int CPFQ_FRAME_WND::cof_add_sof(PGMIO_CCF* cof, int row, int page)
{
    if (!cof)
        CPFQ_INTERNAL_ERROR("cof != NULL");
    if (row < 0)
        CPFQ_INTERNAL_ERROR("row > -1");
    const unsigned at = unsigned(page);
    auto* item = new TREE_ITEM(SOF_DATA_TT, FIO_PATH(m_tree_page_names[SOF_DATA_TT].toStdString()), std::string(),
                               page_bits(*cof, at), HEX_ADDR_NONE);
    take_page_placement(*item, *cof, at);
    const int bits = m_mode_lookup[current_mode()].n_bits;
    if (bits <= 1)
    {
        item->page_comment = QString::fromLocal8Bit(cof->get_page_settings(at).m_user_name.c_str());
        add_branch(row, 0, item, item->generate_prop_string(false).toStdString(), true);
        cof_add_sof_files(cof, row, 1, 0, page);
        return row + 1;
    }
    // The page shows its placement as the window's own pages do.
    add_branch(row, 0, item, std::string(), true);
    for (int bit = 0; bit < bits; ++bit)
    {
        const QString name = QString::asprintf("%s %d", m_tree_page_names[BIT_TT].toLatin1().constData(), bit);
        add_branch(row, 1, new TREE_ITEM(BIT_TT, FIO_PATH(name.toStdString()), std::string(), 1, HEX_ADDR_NONE),
                   std::string(), false);
        cof_add_sof_files(cof, row, 2, bit, page);
    }
    return row + 1;
}

int CPFQ_FRAME_WND::cof_add_ap_sof(PGMIO_CCF* cof, int row, int page)
{
    if (!cof)
        CPFQ_INTERNAL_ERROR("cof != NULL");
    const unsigned at = unsigned(page);
    auto* item = new TREE_ITEM(SOF_DATA_TT, FIO_PATH(m_tree_page_names[SOF_DATA_TT].toStdString()), std::string(),
                               page_bits(*cof, at), HEX_ADDR_NONE);
    take_page_placement(*item, *cof, at);
    add_branch(row, 0, item, item->generate_prop_string(false).toStdString(), true);
    const std::pair<TREE_TYPE, unsigned> lanes[] = {{CONFIGURATION_MASTER_TT, PGMIO_CCF::AP_CONF_MASTER},
                                                    {HIGH_BYTE_TT, PGMIO_CCF::AP_HIGH_BYTE},
                                                    {LOW_BYTE_TT, PGMIO_CCF::AP_LOW_BYTE}};
    for (const auto& [type, lane] : lanes)
    {
        add_branch(row, 1, type, std::string(), false);
        cof_add_sof_files(cof, row, 2, int(lane), page);
    }
    return row + 1;
}

int CPFQ_FRAME_WND::cof_add_sof_files(PGMIO_CCF* cof, int row, int level, int bit, int page)
{
    if (!cof)
        CPFQ_INTERNAL_ERROR("cof != NULL");
    const unsigned lane = unsigned(bit), at = unsigned(page);
    const std::vector<PGM_CHAIN_ELEMENT*> chain = cof->get_device_chain(at, lane);
    const unsigned n_files = cof->get_n_sof_files(lane, at);
    for (unsigned file = 0; file < chain.size() && file < n_files; ++file)
    {
        PGM_CHAIN_ELEMENT* element = chain[file];
        if (!element)
            CPFQ_INTERNAL_ERROR("element != NULL");
        const std::string device = element->get_device() ? element->get_device()->get_name() : std::string();
        auto* item = new TREE_ITEM(SOF_FILE_TT, FIO_PATH(cof->get_sof_path(file, lane, at)), device, 1, HEX_ADDR_NONE);
        add_branch(row, level, item, std::string(), false);
        update_item_cvp(element, item, true, nullptr);
        update_item_compression(element, item);
        if (item->device_compression)
        {
            item->compression = cof->get_compress_bitstream();
            // The choice stays with the item, whose walk hands it to the next setup.
            item->pr_decompress = cof->get_decompression_pr_bitstream();
        }
        update_item_prog_mode(element, item);
        update_item_pr(element, item, true);
        if (m_aes_support_level != 2 && item->aes_supported)
            cof_restore_security(cof, {file, lane, at}, item);
    }
    return row + 1;
}

void CPFQ_FRAME_WND::cof_restore_security(PGMIO_CCF* cof, const PGMIO_CCF_PLACE& place, TREE_ITEM* item)
{
    const std::string key_file1 = cof->get_keyf1_path(place.sof, place.lane, place.page).fullpath();
    const std::string key1 = cof->get_key1_id(place.sof, place.lane, place.page);
    if (key_file1.empty() || key1.empty())
        return;
    const PGM_CHAIN_ELEMENT* read = cof->get_element(place);
    // The item keeps an element of its own: the setup's goes with the setup.
    item->security_element = identify_file(item->file_path, current_scheme());
    if (!item->security_element)
        return;
    PGM_CHAIN_ELEMENT& element = *item->security_element;
    item->encryption = true;
    const DEV_FAMILY_ENUM family = element.get_device() ? element.get_device()->get_family_type() : DEV_FAMILY_INVALID;
    if (item->compression && pgm_family_has(family, PGM_FAMILY_FEATURE::BITSTREAM_SECURITY_OPTIONS))
    {
        item->compression = false;
        cpfq_show(MSG_CPFQ::O::CANT_USE_ENCRYPTION_WITH_COMPRESSION(item->file_device_name), this);
    }
    for (unsigned key = 0; key < 2; ++key)
    {
        const std::string file = (key == 0 ? cof->get_keyf1_path(place.sof, place.lane, place.page)
                                           : cof->get_keyf2_path(place.sof, place.lane, place.page))
                                     .fullpath();
        const std::string name = key == 0 ? key1 : cof->get_key2_id(place.sof, place.lane, place.page);
        if (!file.empty())
            element.set_key_file_path(key, file);
        if (!name.empty())
            element.set_key_name(key, name);
    }
    if (!cof_setup_ekp_keys(cof, &element, int(place.sof), int(place.page), int(place.lane)))
        cpfq_show(MSG_CPFQ::O::SETUP_KEY_FAILED(), this);
    if (cof->get_format_level() < 6)
        return;
    item->volatile_key = read->get_volatile_key();
    element.set_volatile_key(item->volatile_key);
    item->pr_decrypt = cof->get_decryption_pr_bitstream();
    if (cof->get_gen_kpf())
    {
        element.key_programming_requested = true;
        element.key_programming_path = cof->get_kpf_path().fullpath();
    }
    const PGMIO_CCF_FILE_SETTINGS& settings = cof->get_file_settings(place);
    if (settings.m_gen_zcrypt_lockto)
    {
        element.generate_zlk = true;
        element.zlk_output_path = settings.m_gen_zcrypt_lockto_path.fullpath();
    }
    const unsigned options[] = {0, 1, 2, 5};
    for (unsigned i = 0; i < 4; ++i)
    {
        item->security_options[i] = read->get_zcrypt_security_opt(options[i]);
        element.set_zcrypt_security_opt(options[i], item->security_options[i]);
    }
}

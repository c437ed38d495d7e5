// What the converter window and a conversion setup (PGMIO_CCF) exchange
// apart from the files: the settings of a SOF Data page and the partial-
// reconfiguration choices of a file go into the setup before a conversion;
// the file options of a setup come back into the window's option members
// when a setup file is opened or an update POF is loaded.
#include "cpfq_frame_wnd.h"

#include "cpfq_internal_error.h"
#include "cpfq_msgs.h"

#include <QComboBox>

namespace {

constexpr unsigned USER_CODE_OPTION = 10;
constexpr unsigned INT_CLOCK_OPTION = 29;

const PGMIO_OPTION* find_option(const PGMIO_FILE_OPTIONS& options, unsigned number)
{
    for (const PGMIO_OPTION& option : options.m_numbered_options)
        if (option.get_option() == number)
            return &option;
    return nullptr;
}

bool option_on(const PGMIO_FILE_OPTIONS& options, unsigned number)
{
    const PGMIO_OPTION* option = find_option(options, number);
    return option && option->is_on();
}

// A numbered option's value is its count while it is set; an option that is
// off or missing has the value 0.
unsigned option_value(const PGMIO_FILE_OPTIONS& options, unsigned number)
{
    const PGMIO_OPTION* option = find_option(options, number);
    return option && option->is_on() ? option->get_count() : 0;
}

QString int_clock_text(unsigned setting)
{
    static const char* const texts[] = {"10 MHz", "33 MHz", "50 MHz", "66 MHz"};
    if (setting < std::size(texts))
        return texts[setting];
    cpfq_msg_debug("Unknown clock frequency - using default value - 10 Mhz");
    return texts[0];
}

}  // namespace

void CPFQ_FRAME_WND::update_options(const PGMIO_FILE_OPTIONS& options)
{
    m_option_reg_address = options.m_hexout_start_address;
    m_hex_count_down = options.m_hexout_count_up ? 0 : 1;
    m_auto_inc_user_code = options.m_auto_inc_user_code;
    m_use_checksum_as_user_code = options.m_use_checksum_as_user_code;
    m_low_voltage = option_on(options, 15);
    m_compression = option_on(options, 28);
    m_disable_pull_ups = !option_on(options, 2);
    m_user_code = QString::asprintf("%X", option_value(options, USER_CODE_OPTION));
    m_freq_divider = QString::asprintf("%.1f", options.m_freq_divider);
    m_int_clock_frequency = int_clock_text(option_value(options, INT_CLOCK_OPTION));
    m_clock_source = option_on(options, 6) ? "External" : "Internal";
}

void CPFQ_FRAME_WND::set_cof_options_page_flags(PGMIO_CCF* cof_options, const TREE_ITEM* tree_item,
                                                int sof_data_page_number) const
{
    if (!cof_options)
        CPFQ_INTERNAL_ERROR("cof_options != NULL");
    if (!tree_item)
        CPFQ_INTERNAL_ERROR("tree_item != NULL");
    if (sof_data_page_number < 0)
        CPFQ_INTERNAL_ERROR("sof_data_page_number > -1");
    const unsigned page = unsigned(sof_data_page_number);
    cof_options->set_n_pages(page + 1);
    cof_options->set_page(page);
    cof_options->set_addr_scheme(page, tree_item->sof_address_type);
    cof_options->set_start_address(tree_item->start_address, page);
    cof_options->set_end_address(tree_item->end_address, page);
    // Every set flag is written in rising order: the highest one stays in
    // the page table.
    const std::string user_name = tree_item->page_comment.toStdString();
    for (unsigned flag = 0; flag < tree_item->pages.size(); ++flag)
    {
        if (!tree_item->pages[flag])
            continue;
        cof_options->set_page_table(flag, page);
        cof_options->set_page_number(flag, page);
        cof_options->set_page_user_name(user_name, page);
    }
}

void CPFQ_FRAME_WND::process_pr_bitstream_options(TREE_ITEM* item, PGMIO_CCF* data, int file_index, int page,
                                                  int bit) const
{
    if (!item)
        CPFQ_INTERNAL_ERROR("tree_item != NULL");
    if (!data)
        CPFQ_INTERNAL_ERROR("data != NULL");
    if (!item->pr_capable)
        return;
    if (item->pr_decompress)
        data->set_decompression_pr_bitstream(unsigned(file_index), unsigned(page), unsigned(bit));
    if (item->pr_decrypt)
        data->set_decryption_pr_bitstream(unsigned(file_index), unsigned(page), unsigned(bit));
    data->m_scrub = item->pr_scrub;
    data->m_clear_set_scrub = item->pr_clear_set;
    data->m_write_memory_contents = item->pr_write_memory;
    if (m_pft_combo->currentIndex() == PRRBF_PFT)
        data->m_enhanced_compression = item->enhanced_compression;
}

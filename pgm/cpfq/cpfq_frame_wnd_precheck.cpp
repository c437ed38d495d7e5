// The pre-generation check: the window's controls, remembered settings and
// input-file tree become one conversion setup, checked by the window and
// then by the library. Generate, Save and the PR raw-binary output go on
// only when it passes.
//
// The output file type is told to the library's writers through the output
// flags of the window's file options record (one flag per type; the record
// is the setup's, by pointer). precheck_list's bool is its quiet switch in
// this version: the library posts its messages, whether or not the tree
// holds a "PMSF Data" page.
#include "cpfq_frame_wnd.h"

#include "cpfq.h"
#include "cpfq_internal_error.h"
#include "cpfq_msgs.h"
#include "cpfq_nrb_prop_dlg.h"
#include "cpfq_text.h"
#include "genutil.h"
#include "settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <cstdio>
#include <optional>

namespace {

// The difference file's extension per position of the difference box.
const char* const k_difference_extensions[] = {"", "hexout", "jam", "jbc", "pof"};

// The file options' output flag of each programming file type (null: the
// type writes nothing through the file options).
bool PGMIO_FILE_OPTIONS::*output_flag(int file_type)
{
    switch (file_type)
    {
    case CPFQ_FRAME_WND::HEXOUT_PFT:
    case CPFQ_FRAME_WND::HEXPOF_PFT: return &PGMIO_FILE_OPTIONS::m_hexout_output;
    case CPFQ_FRAME_WND::POF_PFT:
    case CPFQ_FRAME_WND::RUPOF_PFT:
    case CPFQ_FRAME_WND::LUPOF_PFT: return &PGMIO_FILE_OPTIONS::m_pof_output;
    case CPFQ_FRAME_WND::RBF_PFT:
    case CPFQ_FRAME_WND::PRRBF_PFT: return &PGMIO_FILE_OPTIONS::m_rbf_output;
    case CPFQ_FRAME_WND::TTF_PFT: return &PGMIO_FILE_OPTIONS::m_ttf_output;
    case CPFQ_FRAME_WND::RPD_PFT: return &PGMIO_FILE_OPTIONS::m_rpd_output;
    case CPFQ_FRAME_WND::SFL_PFT: return &PGMIO_FILE_OPTIONS::m_jic_output;
    default: return nullptr;
    }
}

void set_output_flags(PGMIO_FILE_OPTIONS& options, int file_type)
{
    for (bool PGMIO_FILE_OPTIONS::*flag :
         {&PGMIO_FILE_OPTIONS::m_hexout_output, &PGMIO_FILE_OPTIONS::m_pof_output, &PGMIO_FILE_OPTIONS::m_rbf_output,
          &PGMIO_FILE_OPTIONS::m_ttf_output, &PGMIO_FILE_OPTIONS::m_rpd_output, &PGMIO_FILE_OPTIONS::m_jic_output})
        options.*flag = false;
    if (bool PGMIO_FILE_OPTIONS::*flag = output_flag(file_type))
        options.*flag = true;
}

FIO_PATH difference_file(const FIO_PATH& output, int difference)
{
    if (difference <= 0 || difference >= int(std::size(k_difference_extensions)))
        return FIO_PATH("");
    FIO_PATH path(output);
    path.base(output.base() + "_diff");
    path.extension(k_difference_extensions[difference]);
    return path;
}

unsigned read_user_code(const QString& text)
{
    unsigned code = 0;
    if (std::sscanf(text.toLatin1().constData(), "%X", &code) != 1)
        return 0;
    return code;
}

}  // namespace

bool CPFQ_FRAME_WND::precheck(PGMIO_CCF* data)
{
    if (!data)
        CPFQ_INTERNAL_ERROR("data != NULL");
    const int file_type = m_pft_combo->currentIndex();
    fill_setup_header(data, file_type);
    int page = -1;
    int first_row = 0;
    const bool ok = branch_on_file_type(data, file_type, page, first_row);
    if (m_file_tree_model->rowCount() == 0)
    {
        show_tree_message(MSG_CPFQ::O::MISSING_INPUT_FILES());
        return false;
    }
    if (!ok)
        return false;
    copy_window_settings(data);
    TREE_WALK walk;
    walk.page = page;
    const bool walked = walk_file_tree(data, first_row, walk);
    if (m_is_nand && !walk.found_nrb)
        CPFQ_INTERNAL_ERROR("found_nrb_tt");
    if (!walked)
        return false;
    if (walk.n_hex_pages == 0 && walk.page < 0)
    {
        show_tree_message(MSG_CPFQ::O::MISSING_INPUT_FILES());
        return false;
    }
    const bool overlap = scrub_overlap_refused(data, walk);
    set_boot_information(data);
    if (overlap || walk.error_shown)
        return false;
    return library_precheck(data, walk.has_pmsf);
}

void CPFQ_FRAME_WND::show_tree_message(MSG_O* message)
{
    cpfq_show(message, this);
    m_file_tree->setFocus(Qt::OtherFocusReason);
}

void CPFQ_FRAME_WND::fill_setup_header(PGMIO_CCF* data, int file_type)
{
    data->set_output_file(m_output_file);
    data->set_file_options(&m_file_options);
    data->set_cpf_advanced_options(&m_cpf_advanced_options);
    data->m_option_block = false;
    data->set_device(m_selected_device_name.toLocal8Bit().toStdString());
    data->m_enhanced_compression = m_enhanced_bitstream_compression;
    data->m_create_cvp = m_cvp_value;
    data->m_auto_rpd = m_auto_rpd_check->isChecked();
    data->m_rpd_little_endian = m_rpd_little_endian;
    data->m_create_fif = m_fif_check->isEnabled() && m_fif_check->isChecked();
    set_output_flags(m_file_options, file_type);
    m_file_options.m_fif_output = data->m_create_fif;
}

bool CPFQ_FRAME_WND::branch_on_file_type(PGMIO_CCF* data, int file_type, int& page, int& first_row)
{
    page = -1;
    first_row = 0;
    switch (file_type)
    {
    case HEXOUT_PFT: data->m_option_block = true; return true;
    case RUPOF_PFT:
    case LUPOF_PFT: break;
    case HEXPOF_PFT: data->m_config_device_hexout = true; return true;
    default: return true;
    }
    data->m_remote_update_pof = file_type == RUPOF_PFT;
    data->m_local_update_pof = file_type == LUPOF_PFT;
    data->set_difference_file(difference_file(m_output_file, m_ru_lu_combo->currentIndex()));
    page = 0;
    first_row = 1;
    const QModelIndex first = get_tree_index(0);
    if (first.isValid())
        set_cof_options_page_flags(data, get_file_tree_item(first), 0);
    const QModelIndex second = get_tree_index(1);
    TREE_ITEM* pof = second.isValid() ? get_file_tree_item(second) : nullptr;
    if (!pof || pof->tree_item_type != SOF_FILE_TT)
    {
        show_tree_message(MSG_CPFQ::O::POF_DATA_MISSING_INPUT_FILE());
        return false;
    }
    FIO_PATH file = pof->file_path;
    data->add_sof_file(&file, 0, 0, 0, nullptr);
    return true;
}

void CPFQ_FRAME_WND::copy_window_settings(PGMIO_CCF* data)
{
    const MODE_TYPE mode = current_mode();
    data->m_memory_map_file = m_memory_map_value = m_memory_map_check->isChecked();
    data->set_width(unsigned(m_mode_lookup[mode].n_bits));
    data->set_passive_prog_mode(m_mode_lookup[mode].pgmio_mode);
    data->set_hex_start_address(m_option_reg_address);
    data->set_hex_address_count_down(m_hex_count_down != 0);
    // The hexadecimal output's writer reads its placement from the options.
    m_file_options.m_hexout_start_address = m_option_reg_address;
    m_file_options.m_hexout_count_up = m_hex_count_down == 0;
    PGMIO_CCF_NAND nand;
    nand.m_on = m_is_nand;
    nand.m_option_start = m_option_reg_address;
    nand.m_reserved_start = m_nrb_start_address;
    nand.m_flash_size = m_nand_size > 0 ? unsigned(m_nand_size) : 0;
    if (m_is_nand)
        nand.m_reserved_size = cpfq_calculate_nand_reserved_size(nand.m_flash_size);
    data->set_nand(nand);
    data->set_low_voltage_eprom(m_low_voltage);
    data->set_auto_inc_user_code(m_auto_inc_user_code);
    data->set_prog_res(!m_disable_pull_ups);
    data->use_chksum_as_usercode(m_use_checksum_as_user_code);
    data->set_use_compression(m_compression);
    data->set_int_clk_freq(m_int_clock_frequency.isEmpty() ? "10 MHz" : m_int_clock_frequency.toStdString());
    data->set_ext_clk(m_clock_source != "Internal");
    data->set_freq_div(m_freq_divider.isEmpty() ? 1.0 : gen_local_atof(m_freq_divider.toLatin1().constData()));
    data->set_user_code(read_user_code(m_user_code));
}

bool CPFQ_FRAME_WND::scrub_overlap_refused(const PGMIO_CCF* data, const TREE_WALK& walk)
{
    if (!m_is_prrbf_pft || !data->m_scrub || !walk.first_element ||
        !walk.first_element->has_pr_regions_vertically_overlapped())
        return false;
    if (cfg_is_on("cpfq_ignore_pr_region_vertical_overlap", false))
        return false;
    show_tree_message(MSG_CPFQ::O::PR_REGION_OVERLAP_VERTICALLY_IN_SCRUB());
    return true;
}

void CPFQ_FRAME_WND::set_boot_information(PGMIO_CCF* data)
{
    data->set_boot_info(&m_boot_info);
    if (m_boot_pages.isEmpty())
        return;
    const int found = m_boot_pages.indexOf(m_boot_page_name);
    int mode = 0;
    if (found == 1)
        mode = 1;
    else if (found < 0)
    {
        const QString keyword = QString::fromStdString(CPFQ_QNBY_UFM_LOAD_FILE_KEYWORD);
        const QString file = m_boot_page_name.size() > keyword.size() && m_boot_page_name.startsWith(keyword)
                                 ? get_rid_white_space(m_boot_page_name.mid(keyword.size()))
                                 : QString();
        if (!file.isEmpty())
        {
            mode = 2;
            m_load_memory_file_name = file;
            m_boot_info.m_load_memory_file = file.toLocal8Bit().toStdString();
        }
    }
    m_boot_info.m_boot_mode = m_boot_mode = mode;
}

namespace {

// Test hook: the code the library's check is taken to return (none: the
// library is asked).
std::optional<unsigned> g_library_code;

}  // namespace

extern "C" void fileconvert_gui_test_set_library_precheck_code(int code)
{
    g_library_code = code < 0 ? std::nullopt : std::optional<unsigned>(unsigned(code));
}

bool CPFQ_FRAME_WND::library_precheck(PGMIO_CCF* data, bool)
{
    const unsigned code = g_library_code ? *g_library_code : data->precheck_list(false);
    switch (code)
    {
    case 0: return true;
    case 1:
    case 4: m_device_combo->setFocus(Qt::OtherFocusReason); break;
    case 2:
    case 7:
    case 12: m_file_tree->setFocus(Qt::OtherFocusReason); break;
    case 3:
    case 9: m_mode_combo->setFocus(Qt::OtherFocusReason); break;
    case 5: m_filename_edit->setFocus(Qt::OtherFocusReason); break;
    case 13:
        m_file_tree->setFocus(Qt::OtherFocusReason);
        cpfq_msg_debug("Newer device (HLCV, OMBV...) 8 LSB address must be all 0's");
        break;
    case 17:
        m_fif_check->setFocus(Qt::OtherFocusReason);
        cpfq_msg_debug("FIF file only support uncompressed RBF file");
        break;
    case 18: cpfq_msg_debug("Device does not support encryption and compression features simultaneously."); break;
    case 19: cpfq_msg_debug("Unknown error during Convert Programming Files"); break;
    default: cpfq_msg_debug("error_code not recognized"); break;
    }
    return false;
}

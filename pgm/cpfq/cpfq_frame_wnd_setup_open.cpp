// Opening a conversion setup file (.cof) into the converter window: the
// file is read into a fresh setup with records of its own, refused when the
// window cannot show it, and only then taken over: controls, options and
// the input-file tree (cpfq_frame_wnd_setup_tree.cpp) are set from it.
//
// The reader fills copies of the file options and advanced options, not the
// window's own: a refused or unreadable setup leaves the options that the
// next Generate uses as the controls show them.
#include "cpfq_frame_wnd.h"

#include "cpfcore_family_traits.h"
#include "cpfq.h"
#include "cpfq_internal_error.h"
#include "cpfq_msgs.h"
#include "filepaths.h"
#include "widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>

#include <cctype>
#include <memory>

namespace {

// The window's own conversion setup file format.
constexpr unsigned COF_VERSION = 10;

// The index of an extension is its position in m_ru_lu_combo, so the table and the combo box must
// keep the same order. cof_difference_file starts its search at 1 and never matches the first
// entry.
const char* const k_difference_extensions[] = {"", "hexout", "jam", "jbc", "pof"};

bool is_active_serial(PGMIO_CONFIG_SCHEME scheme)
{
    return scheme == PGMIO_AS || scheme == PGMIO_AS_X4;
}

// What one open reads into: the setup and the records it fills.
struct OPENED_SETUP
{
    // The setup keeps pointers to these three records, so they are declared before it: members are
    // destroyed in reverse order, and the records outlive the setup. What the window needs has to
    // be copied out before this object goes.
    PGMIO_FILE_OPTIONS file_options;
    PGMIO_CPF_ADVANCED_OPTIONS advanced;
    PGMIO_CCF_BOOT_INFO boot_info;
    PGMIO_CCF setup{FIO_PATH(""), "", nullptr, 1, 0, false, 10.0, 1.0, false, true};
    OPENED_SETUP()
    {
        setup.set_file_options(&file_options);
        setup.set_cpf_advanced_options(&advanced);
        setup.set_boot_info(&boot_info);
    }
};

// Clears a flag when the scope ends, however it ends.
struct FLAG_SCOPE
{
    bool& flag;
    explicit FLAG_SCOPE(bool& on) : flag(on) { flag = true; }
    // Sets false and does not restore an earlier value, so a nested scope on the same flag would
    // clear it too early for the outer one.
    ~FLAG_SCOPE() { flag = false; }
};

// The window's message of what the converter core refuses of a setup.
MSG_O* setup_refusal_message(const PGMIO_CCF& setup, const CPFCORE_SETUP_REFUSAL& refusal)
{
    // The rules use different parts of the refusal: the mixed-boot case needs both design and
    // other, the first case and the device case need neither. Rules without a case of their own
    // are reported as an illegal scheme, so the caller must filter out CPFCORE_SCHEME_TAKEN first.
    switch (refusal.rule)
    {
    case CPFCORE_INTERNAL_IMAGE_IN_AS:
        return MSG_CPFQ::O::NOT_SUPPORTED_CONFIGURATION_SCHEME("Internal Configuration", "Active Serial");
    case CPFCORE_NO_PASSIVE_SERIAL_SLAVE:
    case CPFCORE_NO_PASSIVE_SERIAL_MASTER:
        return MSG_CPFQ::O::NOT_SUPPORTED_CONFIGURATION_SLAVE(refusal.design->get_device_name());
    case CPFCORE_BOOT_KINDS_MIXED:
        return MSG_CPFQ::O::INCONSISTENT_INTERNAL_CONFIGURATION_DEVICES(refusal.design->get_device_name(),
                                                                          refusal.other->get_device_name());
    case CPFCORE_DEVICE_NOT_OFFERED: return MSG_CPFQ::O::UNKNOWN_DEVICE(setup.get_device());
    default: return MSG_CPFQ::O::ILLEGAL_CONFIGURATION_SCHEME(refusal.design->get_device_name());
    }
}

}  // namespace

// m_setup_taken is cleared first and set only after open_ccf succeeds. A cancelled or refused file
// leaves m_setup_file naming the previous setup.
void CPFQ_FRAME_WND::on_click_config_open()
{
    m_setup_taken = false;
    VFCQ_WAIT_CURSOR wait(true);
    VFCQ_FILE_DLG dialog(this);
    dialog.setNameFilter(QString::fromStdString(fio_get_extension_type_filter(fio_get_extension_type(".cof"), true)));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowTitle("Open");
    FIO_PATH path;
    if (!choose_setup_file(dialog, path))
        return;
    if (open_ccf(path))
    {
        m_setup_taken = true;
        m_setup_file = path;
        // cof_prog_file_type has by now put the setup's output file into m_output_file, so the
        // edit field shows the loaded name.
        m_filename_edit->setText(QString::fromLocal8Bit(m_output_file.fullpath().c_str()));
    }
    VFCQ_WAIT_CURSOR::end();
}

// Reads, then checks, then takes over. Every return before the takeover leaves the window's
// options untouched, and m_loading_cof is true for the whole call and reset on each way out.
bool CPFQ_FRAME_WND::open_ccf(FIO_PATH path)
{
    VFCQ_WAIT_CURSOR wait(true);
    OPENED_SETUP opened;
    const FLAG_SCOPE loading(m_loading_cof);
    m_cof_nand_pending = false;
    bool nand = false;
    // The reader posts why a file is refused: the message below points there.
    if (!PGMIO_CCF::read_cof(path, &opened.setup, &nand, true))
    {
        VFCQ_WAIT_CURSOR::end();
        cpfq_show(MSG_CPFQ::O::MISSING_FILE_IN_COF(path.fullpath()), this);
        if (ZUI_FRAME_WND* main = zui_get_app() ? zui_get_app()->get_main_window() : nullptr)
            main->set_active_msg_tab(0);
        return false;
    }
    if (cof_refused(opened.setup, path))
        return false;
    // For format levels up to 9 the bit order of raw files is derived from the scheme, replacing
    // what was read: false for the two active serial schemes, true for the others. A level 10 file
    // keeps its own values.
    if (opened.setup.get_format_level() <= 9)
        for (PGMIO_CCF_RAW_FILE& raw : opened.setup.get_raw_files())
            raw.m_file.normal_bit_order = !is_active_serial(opened.setup.get_passive_prog_mode());
    // The copies must be in place before cof_setup_controls, which passes m_file_options to
    // update_options and commits the advanced options.
    m_file_options = opened.file_options;
    m_cpf_advanced_options = opened.advanced;
    // Tells cof_device_name and cof_setup_controls that the setup describes a NAND flash. It is
    // true only while the controls are being set.
    m_cof_nand_pending = nand;
    cof_setup_controls(&opened.setup);
    m_cof_nand_pending = false;
    return true;
}

// Finds the first reason to refuse the setup and shows that one message. An outdated format is no
// refusal: levels 1 to 9 bring up a notice and loading continues, while level 0 counts as
// unrecognized.
bool CPFQ_FRAME_WND::cof_refused(const PGMIO_CCF& setup, const FIO_PATH& path)
{
    MSG_O* refusal = nullptr;
    if (setup.get_n_raw_files(PGMIO_RAW_TOP_BOOT) > 0)
        refusal = MSG_CPFQ::O::UNSUPPORT_TOP_BOOT_DATA();
    else if (setup.get_n_raw_files(PGMIO_RAW_MAIN_BLOCK) > 1)
        refusal = MSG_CPFQ::O::UNSUPPORT_MULTIPLE_HEX_FILES("Main Block Data");
    else if (setup.get_n_raw_files(PGMIO_RAW_BOTTOM_BOOT) > 1)
        refusal = MSG_CPFQ::O::UNSUPPORT_MULTIPLE_HEX_FILES("Bottom Boot Data");
    else if (setup.get_format_level() == 0 || mode_of_scheme(setup.get_passive_prog_mode()) == MODE_COUNT)
        // A scheme the window has no mode for cannot be shown either.
        refusal = MSG_CPFQ::O::UNRECOGNIZED_FILE_FORMAT();
    // What the window refuses when a design or the device is added.
    else if (const CPFCORE_SETUP_REFUSAL refused = cpfcore_setup_refusal(setup); refused.rule != CPFCORE_SCHEME_TAKEN)
        refusal = setup_refusal_message(setup, refused);
    // The wait cursor is off while a message may be open and comes back only if the setup is
    // accepted.
    VFCQ_WAIT_CURSOR::end();
    if (refusal)
    {
        cpfq_show(refusal, this);
        return true;
    }
    if (setup.get_format_level() < COF_VERSION)
        cpfq_show(MSG_CPFQ::O::NEW_FORMAT(path.fullpath()), this);
    VFCQ_WAIT_CURSOR::begin();
    return false;
}

// Moves an accepted setup into the controls. The order matters: the file type decides which lists
// are used, the mode selects the device list, the device is then looked up in it, and the tree
// follows.
void CPFQ_FRAME_WND::cof_setup_controls(PGMIO_CCF* cof)
{
    if (!cof)
        CPFQ_INTERNAL_ERROR("cof != NULL");
    // First, because the mode lists, the device name and later steps read the current index of
    // m_pft_combo.
    cof_prog_file_type(cof);
    update_options(m_file_options);
    // Runs after update_options and overwrites several of the same members, so where the two
    // differ, the setup's own fields win over the numbered options.
    cof_take_option_values(*cof);
    m_cpf_advanced_options.commit();
    // Copied by value, as the record belongs to the object that open_ccf destroys on return. A
    // setup without one leaves m_boot_info unchanged.
    if (const PGMIO_CCF_BOOT_INFO* boot = cof->get_boot_info())
        m_boot_info = *boot;
    const MODE_TYPE mode = pgmio_mode_to_mode(cof->get_passive_prog_mode());
    cof_mode_lists(mode);
    cof_device_name(*cof);
    cof_difference_file(*cof);
    m_memory_map_value = cof->m_memory_map_file;
    m_memory_map_check->setChecked(cof->m_memory_map_file);
    m_enhanced_bitstream_compression = cof->m_enhanced_compression;
    cof_file_tree(cof);
    // The reserved-block row is added once the file tree has been built. The flag is dropped
    // first, so the code run from here no longer sees a pending NAND setup.
    if (m_cof_nand_pending)
    {
        m_cof_nand_pending = false;
        add_nrb_reg(1);
        file_tree_changes();
    }
    cof_cvp(*cof);
    cof_boot_page_name(*cof, mode);
    // Only the two active serial modes and internal configuration offer the automatic RPD file. In
    // the other modes the box is disabled and the setup's value is not applied.
    const bool rpd = mode == AS_MODE || mode == AS_X4_MODE || mode == INT_CONF_MODE;
    m_auto_rpd_check->setEnabled(rpd);
    if (rpd)
        m_auto_rpd_check->setChecked(cof->m_auto_rpd);
    m_rpd_little_endian = cof->m_rpd_little_endian;
    if (m_fif_check->isEnabled())
        m_fif_check->setChecked(cof->m_create_fif);
    const int file_type = m_pft_combo->currentIndex();
    // A HIOF setup whose file list fails the check loses its tree and falls back to RBF. file_type
    // still holds the earlier selection for the test that follows.
    if (file_type == HIOF_PFT && cof->precheck_list(false) != 0)
    {
        reset_file_tree();
        prog_file_type_rbf();
    }
    // A remote-update POF with internal configuration is tied to one device, so the list is
    // reduced to the selected name and locked, and no difference file can be chosen.
    if (file_type == RUPOF_PFT && mode == INT_CONF_MODE)
    {
        m_device_combo->clear();
        m_device_combo->addItem(m_selected_device_name);
        m_device_combo->setEnabled(false);
        m_ru_lu_combo->setEnabled(false);
        m_ru_lu_combo->setCurrentIndex(0);
    }
}

// Derives the file type from the output file's extension, ignoring case. Where an extension is
// shared, the setup's flags decide: "pof" with both update flags set is taken as remote, and
// "hexout" depends on m_config_device_hexout. An unknown extension falls back to POF_PFT.
void CPFQ_FRAME_WND::cof_prog_file_type(PGMIO_CCF* cof)
{
    if (!cof)
        CPFQ_INTERNAL_ERROR("cof != NULL");
    m_output_file = cof->get_output_file();
    std::string extension = m_output_file.extension();
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    int position = POF_PFT;
    if (extension == "pof")
        position = cof->m_remote_update_pof ? RUPOF_PFT : cof->m_local_update_pof ? LUPOF_PFT : POF_PFT;
    else if (extension == "hexout")
        position = cof->m_config_device_hexout ? HEXPOF_PFT : HEXOUT_PFT;
    else if (extension == "rbf")
        position = RBF_PFT;
    else if (extension == "pmsf")
        position = PMSF_PFT;
    else if (extension == "ttf")
        position = TTF_PFT;
    else if (extension == "rpd")
        position = RPD_PFT;
    else if (extension == "jic")
        position = SFL_PFT;
    else if (extension == "hiof")
        position = HIOF_PFT;
    else
        cpfq_msg_debug("Unknown programming file type - default to POF_PFT");
    // -1 matches no position, so the handler cannot mistake the new type for the one already
    // shown. It is called directly because a combo box sends no change signal when its index stays
    // the same.
    m_pft_index = -1;
    m_pft_combo->setCurrentIndex(position);
    on_selchange_file_type();
}

// The values the window saved through the setup's own fields, which the
// file options' numbered options do not carry.
void CPFQ_FRAME_WND::cof_take_option_values(const PGMIO_CCF& cof)
{
    m_option_reg_address = cof.get_hex_start_address();
    m_hex_count_down = cof.get_hex_address_count_down() ? 1 : 0;
    m_low_voltage = cof.get_low_voltage_eprom();
    m_auto_inc_user_code = cof.get_auto_inc_user_code();
    m_disable_pull_ups = !cof.get_prog_res();
    m_use_checksum_as_user_code = cof.get_chksum_as_usercode();
    m_compression = cof.get_use_compression();
    // An empty frequency keeps the text update_options has set; the user code and the NAND start
    // below are likewise replaced only if the setup provides them.
    if (!cof.get_int_clk_freq().empty())
        m_int_clock_frequency = QString::fromStdString(cof.get_int_clk_freq());
    m_clock_source = cof.get_ext_clk() ? "External" : "Internal";
    // One decimal as the options show it, unless that changes the value.
    const double divisor = cof.get_freq_div();
    // A divisor of 1.5 becomes "1.5" and converts back to the same value. 1.25 would be rounded to
    // one decimal and no longer match, so it is written in its shortest exact form, "1.25".
    m_freq_divider = QString::asprintf("%.1f", divisor);
    if (m_freq_divider.toDouble() != divisor)
        m_freq_divider = QString::number(divisor, 'g', QLocale::FloatingPointShortest);
    if (cof.get_user_code_given())
        m_user_code = QString::asprintf("%X", cof.get_user_code());
    const PGMIO_CCF_NAND& nand = cof.get_nand();
    if (nand.m_on)
        m_nrb_start_address = nand.m_reserved_start;
}

// Selects the device and mode lists that belong to the mode. Internal configuration switches only
// the mode list and leaves the device list as the file type set it.
void CPFQ_FRAME_WND::cof_mode_lists(MODE_TYPE mode)
{
    switch (mode)
    {
    case AP_MODE:
        switch_device_list(FLASH_DEVICES_DLT, m_default_flash_device_index);
        switch_mode_list(CFI_MLT, mode, false);
        break;
    case INT_CONF_MODE: switch_mode_list(INT_CONF_MLT, mode, false); break;
    case AS_MODE:
    case AS_X4_MODE:
        // A .jic file shows its flash from m_sfl_device_name, while other active serial files use
        // the list of configuration devices with a default that depends on the mode.
        if (m_pft_combo->currentIndex() == SFL_PFT)
        {
            m_selected_device_name = QString::fromStdString(m_sfl_device_name);
            switch_device_list(SFL_DEVICE_DLT, 0);
        }
        else
            switch_device_list(ASC_DEVICES_DLT,
                               mode == AS_X4_MODE ? m_default_asc_x4_device_index : m_default_asc_device_index);
        switch_mode_list(ASC_MLT, mode, false);
        break;
    default:
        switch_device_list(ALL_DEVICES_AND_NONE_DLT, m_none_device_index);
        switch_mode_list(ALL_MLT, mode, false);
        break;
    }
    // Worked out after the mode list has been switched, since a selection index has meaning only
    // within the list being shown.
    m_mode_value = mode_to_selection(mode);
    m_mode_combo->setCurrentIndex(m_mode_value);
    m_mode_bits = m_mode_lookup[mode].n_bits;
}

void CPFQ_FRAME_WND::cof_device_name(const PGMIO_CCF& cof)
{
    QString name = QString::fromLocal8Bit(cof.get_device().c_str());
    // A pending NAND setup may name its flash like a CFI device with a size unit. The first three
    // characters are exchanged, so "CFI_1Gb" is looked up as "NAND_1Gb"; the name is expected to
    // begin with CFI.
    if (m_cof_nand_pending && name.contains("CFI") &&
        (name.contains("MB") || name.contains("GB") || name.contains("Mb") || name.contains("Gb")))
    {
        name.replace(0, 3, "NAND");
        m_is_nand = true;
    }
    if (m_pft_combo->currentIndex() == SFL_PFT)
    {
        // The flash of a .jic is the one the flow dialog chose; the setup names it.
        if (!name.isEmpty())
        {
            m_sfl_device_name = name.toStdString();
            m_selected_device_name = name;
            switch_device_list(SFL_DEVICE_DLT, 0);
        }
        return;
    }
    // The comparison ignores case, so the name is taken from the list to get its spelling. If
    // nothing matches, the current selection and m_selected_device_name stay.
    const int found = m_device_combo->findText(name, Qt::MatchFixedString);
    if (found >= 0)
    {
        m_device_combo->setCurrentIndex(found);
        m_selected_device_name = m_device_combo->itemText(found);
    }
    // The window's NAND state is the shown device's, as selecting it sets it.
    bool is_nand = false;
    // Replaces the NAND state guessed from the name above with that of the device really selected.
    // A size of -1 marks a device that is not NAND.
    const unsigned size = get_selected_nand_flash_info(is_nand);
    m_is_nand = is_nand;
    m_nand_size = is_nand ? int(size) : -1;
}

// Without a match, for instance when the setup has no difference file, the combo box keeps its
// current choice.
void CPFQ_FRAME_WND::cof_difference_file(const PGMIO_CCF& cof)
{
    std::string extension = cof.get_difference_file().extension();
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    for (int position = 1; position < int(std::size(k_difference_extensions)); ++position)
        if (extension == k_difference_extensions[position])
            m_ru_lu_combo->setCurrentIndex(position);
}

void CPFQ_FRAME_WND::cof_cvp(const PGMIO_CCF& cof)
{
    // The CvP file is considered only for exactly one SOF page and no HEX data. These counts
    // describe the loaded rows, so the tree has to be built before this call.
    if (m_n_sof_pages != 1 || m_n_hex_data != 0 || !cof.m_create_cvp)
        return;
    if (m_cvp_check->isEnabled())
    {
        m_cvp_check->setChecked(true);
        // Called explicitly because setChecked does not emit the clicked signal.
        on_click_cvp();
        return;
    }
    // The setup still loads if the box is disabled: a warning is posted and a message shown, and
    // the CvP request is dropped. The unique_ptr frees the warning once it is posted.
    std::unique_ptr<MSG_W>(MSG_CPFQ::W::COF_CVP_NOT_ENABLED_IN_SOF())->post();
    cpfq_show(MSG_CPFQ::O::COF_LOADED_WITH_CREATE_CVP_FILE_DISABLED(), this);
}

void CPFQ_FRAME_WND::cof_boot_page_name(const PGMIO_CCF& cof, MODE_TYPE mode)
{
    if (!m_boot_pages.isEmpty())
    {
        if (mode == INT_CONF_MODE)
        {
            // Boot mode 1 selects "Page_1" only if there are exactly two boot pages; mode 2 names
            // the memory file behind a keyword. Any other combination leaves the name as it was.
            if (m_boot_info.m_boot_mode == 0)
                m_boot_page_name = "Page_0";
            else if (m_boot_info.m_boot_mode == 1 && m_boot_pages.size() == 2)
                m_boot_page_name = "Page_1";
            else if (m_boot_info.m_boot_mode == 2)
                m_boot_page_name = QString::fromStdString(CPFQ_QNBY_UFM_LOAD_FILE_KEYWORD) +
                                   QString::fromLocal8Bit(m_boot_info.m_load_memory_file.c_str());
        }
        else if (mode == AS_MODE || mode == AS_X4_MODE)
            m_boot_page_name = QString::fromLocal8Bit(cof.get_boot_page_name().c_str());
    }
    // Runs even without boot pages, so the device handler sees the final selection. Internal
    // configuration skips it.
    if (mode != INT_CONF_MODE)
        on_selchange_device();
}

// The output section of the converter window: the output file name (browse,
// edit, the names of the extra files on the check boxes), the options
// dialogs by mode and type, "Create CvP files", the reset of the
// partial-reconfiguration state and the framework's file filter.
#include "cpfq_frame_wnd.h"

#include "cpfq.h"
#include "cpfq_advanced_dlg.h"
#include "cpfq_as_boot_info_dlg.h"
#include "cpfq_hexout_dlg.h"
#include "cpfq_internal_error.h"
#include "cpfq_msgs.h"
#include "cpfq_nrb_prop_dlg.h"
#include "pgm_common_export.h"
#include "settings.h"
#include "threads.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

std::string g_option_dialog_module = "devoption_dialogs.dll";

using CDO_DIALOG = bool (*)(QWidget*, DSET_CDO_INFO*);
using QNBY_DIALOG = bool (*)(QWidget*, DSET_QNBY_DEV_OPTIONS_INFO*, bool, bool, bool, bool, QStringList*, QString*,
                             int);

// The output file's dialog filter by programming file type.
FIO_FILE_TYPE output_filter_type(int prog_file_type)
{
    switch (prog_file_type)
    {
    case CPFQ_FRAME_WND::HEXOUT_PFT:
    case CPFQ_FRAME_WND::HEXPOF_PFT: return FIO_FILE_TYPE_HEXOUT;
    case CPFQ_FRAME_WND::POF_PFT:
    case CPFQ_FRAME_WND::RUPOF_PFT:
    case CPFQ_FRAME_WND::LUPOF_PFT: return FIO_FILE_TYPE_POF;
    case CPFQ_FRAME_WND::RBF_PFT:
    case CPFQ_FRAME_WND::PRRBF_PFT: return FIO_FILE_TYPE_RBF;
    case CPFQ_FRAME_WND::TTF_PFT: return FIO_FILE_TYPE_TTF;
    case CPFQ_FRAME_WND::RPD_PFT: return FIO_FILE_TYPE_RPD;
    case CPFQ_FRAME_WND::SFL_PFT: return FIO_FILE_TYPE_JIC;
    case CPFQ_FRAME_WND::PMSF_PFT:
    case CPFQ_FRAME_WND::MERGE_PMSF_PFT: return FIO_FILE_TYPE_PMSF;
    case CPFQ_FRAME_WND::MERGE_MSF_PFT: return FIO_FILE_TYPE_MSF;
    case CPFQ_FRAME_WND::HIOF_PFT: return FIO_FILE_TYPE_HIOF;
    default:
        cpfq_msg_debug("Unknown programming file type - default to POF_PFT");
        return FIO_FILE_TYPE_POF;
    }
}

// Loads the device-option module for one call and unloads it after.
template <class FUNCTION, class... ARGS>
void call_option_dialog(const char* name, ARGS... args)
{
    THR_DRL_HANDLE module = thr_drl_load(g_option_dialog_module.c_str());
    auto function = module ? reinterpret_cast<FUNCTION>(thr_drl_find_function(module, name)) : nullptr;
    if (!function)
    {
        const std::string error = thr_drl_get_error();
        if (module)
            thr_drl_unload(module);
        CPFQ_INTERNAL_ERROR(error.c_str());
    }
    function(args...);
    thr_drl_unload(module);
}

}  // namespace

extern "C" void fileconvert_gui_test_set_option_dialog_module(const char* name)
{
    g_option_dialog_module = name ? name : "devoption_dialogs.dll";
}

QString CPFQ_FRAME_WND::ui_working_directory() const
{
    const ZUI_APP* app = zui_get_app();
    const ZUI_PRJ_UI_MGR* manager = app ? app->get_prj_ui_mgr() : nullptr;
    return manager ? manager->get_project_directory() : QString();
}

// ------------------------------------------------------------ output file name

void CPFQ_FRAME_WND::on_click_browse()
{
    VFCQ_FILE_DLG dialog(this);
    VFCQ_WAIT_CURSOR wait(true);
    const QString working = ui_working_directory();
    dialog.setNameFilter(
        QString::fromStdString(fio_get_file_type_filter(output_filter_type(m_pft_combo->currentIndex()), true)));
    dialog.setWindowTitle(QString::fromStdString(CPFQ_SELECT_OUTPUT_FILE_STR));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setLabelText(QFileDialog::LookIn, "Save in:");
    dialog.setLabelText(QFileDialog::FileType, "Save as type:");
    const std::string folder = m_output_file.full_directory();
    if (!folder.empty() && FIO_PATH::is_path_length_within_operating_system_limits(m_output_file.fullpath()))
    {
        if (!working.isEmpty())
            FIO_FILE_SYSTEM::set_current_directory(working.toLocal8Bit().toStdString());
        dialog.setDirectory(QString::fromLocal8Bit(folder.c_str()));
    }
    VFCQ_WAIT_CURSOR::end();
    m_browse_taken = false;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_browse_taken = true;
    VFCQ_WAIT_CURSOR::begin();
    m_output_file = FIO_PATH(dialog.selectedFiles().front().toLocal8Bit().toStdString());
    set_filename_ext();
    if (!working.isEmpty())
        m_output_file = FIO_PATH(m_output_file.get_relative_to(working.toLocal8Bit().toStdString()));
    m_filename_edit->setText(QString::fromLocal8Bit(m_output_file.fullpath().c_str()));
    on_state_change_cvp();
    on_state_change_auto_rpd();
    on_state_change_fif();
}

void CPFQ_FRAME_WND::on_kill_focus_filename()
{
    m_output_file = FIO_PATH(m_filename_edit->text().toLocal8Bit().toStdString());
    if (m_output_file.base().empty())
        m_output_file.base(CPFQ_OUTPUT_FILE_STR);
    const QString working = ui_working_directory();
    if (!working.isEmpty())
        m_output_file = FIO_PATH(m_output_file.get_relative_to(working.toLocal8Bit().toStdString()));
    set_filename_ext();
    m_filename_edit->setText(QString::fromLocal8Bit(m_output_file.fullpath().c_str()));
    on_state_change_cvp();
    on_state_change_auto_rpd();
    on_state_change_fif();
}

void CPFQ_FRAME_WND::on_text_change_filename_edit()
{
    on_state_change_cvp();
    on_state_change_auto_rpd();
    on_state_change_fif();
}

namespace {

// The stem of the edit's text; "output_file" for an empty one.
std::string edit_stem(const QLineEdit* edit)
{
    const FIO_PATH path(edit->text().toLocal8Bit().toStdString());
    return path.base().empty() ? CPFQ_OUTPUT_FILE_STR : path.base();
}

// A check box's text naming a file: an '&' of the name is doubled, so that
// the box shows it instead of taking the next letter as its shortcut.
QString local(const std::string& text)
{
    return QString::fromLocal8Bit(text.c_str()).replace(QLatin1Char('&'), QLatin1String("&&"));
}

}  // namespace

void CPFQ_FRAME_WND::on_state_change_cvp()
{
    FIO_PATH path(m_filename_edit->text().toLocal8Bit().toStdString());
    if (path.base().empty())
        path.base(CPFQ_OUTPUT_FILE_STR);
    path.extension(get_filename_ext());
    const std::string stem = path.base();
    m_cvp_check->setText(local("Create CvP files (Generate " + stem + ".periph." + path.extension() + " and " + stem +
                               ".core.rbf)"));
    m_memory_map_check->setText(local("Create Memory Map File (Generate " + stem + ".map)"));
}

void CPFQ_FRAME_WND::on_state_change_auto_rpd()
{
    m_auto_rpd_check->setText(local("Create config data RPD (Generate " + edit_stem(m_filename_edit) + "_auto.rpd)"));
}

void CPFQ_FRAME_WND::on_state_change_fif()
{
    m_fif_check->setText(local("Create Fault Injection File (Generate " + edit_stem(m_filename_edit) + ".fif)"));
}

// ------------------------------------------------------------ options

void CPFQ_FRAME_WND::on_click_options()
{
    const MODE_TYPE mode = current_mode();
    if (mode == AS_MODE || mode == AS_X4_MODE)
    {
        double_check_boot_page_name();
        CPFQ_AS_BOOT_INFO_DLG dialog(m_boot_pages, m_boot_page_name, m_rpd_little_endian, nullptr);
        if (dialog.exec() != QDialog::Accepted)
            return;
        if (!m_boot_pages.isEmpty())
            m_boot_page_name = dialog.get_boot_page();
        m_rpd_little_endian = dialog.is_little_endian();
        return;
    }
    if (mode == INT_CONF_MODE)
    {
        double_check_ufm_page_name();
        QStringList pages = m_boot_pages;
        call_option_dialog<QNBY_DIALOG>(
            "dset_dyn_qnby_dev_options_dlg", static_cast<QWidget*>(this), &m_int_conf_options, true, m_dual_image,
            PGM_COMMON_INI::get_encrypted_timing_boolean(1, false, false, true, nullptr, nullptr),
            PGM_COMMON_INI::get_boolean(3, false), &pages, &m_boot_page_name, 0);
        m_rpd_little_endian = m_int_conf_options.m_reserved_flag;
        return;
    }
    VFCQ_WAIT_CURSOR wait(true);
    const int pft = m_pft_combo->currentIndex();
    if (pft == HEXOUT_PFT)
    {
        CPFQ_HEXOUT_DLG dialog(this);
        dialog.m_address = m_option_reg_address;
        (m_hex_count_down ? dialog.m_down_radio : dialog.m_up_radio)->setChecked(true);
        dialog.common_init();
        VFCQ_WAIT_CURSOR::end();
        if (dialog.exec() != QDialog::Accepted)
            return;
        VFCQ_WAIT_CURSOR::begin();
        m_option_reg_address = dialog.m_address;
        m_hex_count_down = dialog.m_count_buttons->checkedId();
    }
    else if (pft == POF_PFT &&
             pgm_family_has(get_selected_device_family_enum(), PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH))
    {
        bool is_nand = false;
        const unsigned size = get_selected_nand_flash_info(is_nand);
        if (is_nand && m_nrb_start_address == 0xFFFFFFFF)
            m_nrb_start_address = cpfq_calculate_nand_guarded_size(size);
        CPFQ_HEXOUT_DLG dialog(this);
        dialog.m_address = m_option_reg_address;
        dialog.m_nrb_start = m_nrb_start_address;
        if (is_nand)
        {
            dialog.m_nrb_end = m_nrb_start_address + cpfq_calculate_nand_reserved_size(size);
            dialog.m_flash_size = size;
        }
        dialog.m_is_nand = is_nand;
        dialog.m_title = QString::fromStdString(CPFQ_OPTIONS_STR);
        dialog.m_enhanced_compression = m_enhanced_bitstream_compression;
        dialog.common_init();
        VFCQ_WAIT_CURSOR::end();
        if (dialog.exec() != QDialog::Accepted)
            return;
        VFCQ_WAIT_CURSOR::begin();
        m_option_reg_address = dialog.m_address;
        m_nrb_start_address = dialog.m_nrb_start;
        update_option_reg_addr(m_option_reg_address, true);
        update_nrb_reg_addr(m_nrb_start_address, true);
        m_enhanced_bitstream_compression = dialog.m_compression_check->isChecked();
    }
    else if (pft == POF_PFT || pft == RUPOF_PFT || pft == LUPOF_PFT)
    {
        const bool update = pft != POF_PFT;
        m_cdo_info.m_device = get_selected_device_enum();
        m_cdo_info.m_use_checksum_as_usercode = update;
        m_cdo_info.m_auto_increment_usercode = update;
        if (!update && m_cdo_info.m_user_code.empty())
            m_cdo_info.m_user_code = CPFQ_8F_STR;
        VFCQ_WAIT_CURSOR::end();
        call_option_dialog<CDO_DIALOG>("dset_dyn_cdo_dlg", static_cast<QWidget*>(this), &m_cdo_info);
    }
    else
        cpfq_msg_debug("Don't have any options");
}

void CPFQ_FRAME_WND::on_click_advanced()
{
    // The dialog stores what it accepts in the record itself.
    CPFQ_ADVANCED_DLG dialog(this, &m_cpf_advanced_options, cfg_is_on("PGM_CPF_ENABLE_CIC", true));
    dialog.exec();
}

// ------------------------------------------------------------ Create CvP files

void CPFQ_FRAME_WND::on_click_cvp()
{
    const bool checked = m_cvp_check->isChecked();
    bool found = false;
    PGM_CHAIN_ELEMENT element;
    const auto take = [&](QStandardItem* cell, QStandardItem* holder) {
        TREE_ITEM* record = get_tree_item_from_standard_item(cell);
        if (!record || record->tree_item_type != SOF_FILE_TT || record->file_device_name.empty())
            return;
        element.set_device(PGM_DEVICE_INDEX::lookup_device(record->file_device_name));
        update_item_cvp(&element, record, false, holder);
        if (!(checked ^ record->is_cvp_mode))
            CPFQ_INTERNAL_ERROR("checked ^ tree_item->is_cvp_mode");
        if (record->allow_cvp_mode != 63)
            CPFQ_INTERNAL_ERROR("is_cvp_mode_supported(tree_item->allow_cvp_mode)");
        if (found)
            CPFQ_INTERNAL_ERROR("!found");
        record->is_cvp_mode = checked;
        found = true;
    };
    visit_page_files(take);
    if (!found)
        CPFQ_INTERNAL_ERROR("found");
    m_cvp_value = checked;
    m_add_sof_data_button->setEnabled(add_sof_data_button_is_enable());
    if (m_cvp_value)
    {
        m_add_file_button->setEnabled(false);
        m_add_hex_data_button->setEnabled(false);
    }
    else
    {
        if (m_file_tree->currentIndex().isValid())
            on_selchange_file_tree();
        m_add_hex_data_button->setEnabled(m_hex_data_allowed);
    }
}

// ------------------------------------------------------------ partial reconfiguration

void CPFQ_FRAME_WND::reset_pr_pft_env()
{
    m_is_pmsf_pft = false;
    m_is_prrbf_pft = false;
    m_is_merge_msf_pft = false;
    m_is_merge_pmsf_pft = false;
    m_pmsf_msf_file.clear();
    m_pmsf_sof_file.clear();
    m_pmsf_msf_device.clear();
    m_pmsf_sof_device.clear();
    m_advanced_button->setEnabled(true);
    m_config_save_button->setEnabled(true);
}

// The programming file types of the converter window: the slot that sets
// the window up for another type, the setup of each type and the extension
// of the output file.
#include "cpfq_frame_wnd.h"

#include "cpfq.h"
#include "cpfq_internal_error.h"
#include "cpfq_msgs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Indexed by the row of the file type box, so the order has to follow that box; row 7, for
// instance, gives ".jic". A new type needs its extension at its own place.
const char* const k_extensions[] = {".hexout", ".pof", ".rbf", ".ttf", ".pof", ".pof", ".rpd",
                                    ".jic",    ".pmsf", ".rbf", ".msf", ".pmsf", ".hiof", ".hexout"};

// Marks a type change under way until the setup ends, also by an internal
// error's unwind: a mark left set would make every later device change
// rebuild the tree.
class PFT_CHANGING
{
public:
    explicit PFT_CHANGING(bool& flag) : m_flag(flag) { m_flag = true; }
    ~PFT_CHANGING() { m_flag = false; }
    // Copying is ruled out because the destructor of a copy would clear the flag while the first
    // guard is still in use.
    PFT_CHANGING(const PFT_CHANGING&) = delete;
    PFT_CHANGING& operator=(const PFT_CHANGING&) = delete;

private:
    bool& m_flag;
};

}  // namespace

FIO_EXTENSION_TYPE CPFQ_FRAME_WND::get_filename_ext() const
{
    const int type = m_pft_combo->currentIndex();
    // A box without a selection reports row -1, which has to be caught before the table is read.
    if (type < 0 || type >= static_cast<int>(std::size(k_extensions)))
    {
        cpfq_msg_debug("Unknown programming file type - default to POF");
        return fio_get_extension_type(".pof");
    }
    return fio_get_extension_type(k_extensions[type]);
}

void CPFQ_FRAME_WND::set_filename_ext()
{
    m_output_file.extension(get_filename_ext());
}

void CPFQ_FRAME_WND::set_output_extension()
{
    set_filename_ext();
    m_filename_edit->setText(QString::fromStdString(m_output_file.fullpath()));
}

// Disabling also clears the tick and m_memory_map_value, so the stored value and the box stay in
// step. Enabling does not bring an earlier tick back.
void CPFQ_FRAME_WND::set_memory_map_enabled(bool enable)
{
    m_memory_map_check->setEnabled(enable);
    if (!enable)
    {
        m_memory_map_check->setChecked(false);
        m_memory_map_value = false;
    }
}

void CPFQ_FRAME_WND::set_fif_enabled(bool enable)
{
    m_fif_check->setEnabled(enable);
    if (!enable)
        m_fif_check->setChecked(false);
}

// Disabling returns the box to its first row, while enabling leaves the row as it is.
void CPFQ_FRAME_WND::set_ru_lu_enabled(bool enable)
{
    m_ru_lu_combo->setEnabled(enable);
    if (!enable)
        m_ru_lu_combo->setCurrentIndex(0);
}

// Appends a top-level branch after the last one, so the order of the calls is the order of the
// pages in the tree.
void CPFQ_FRAME_WND::seed_tree(TREE_TYPE type, const QString& label, unsigned page_bits, const std::string& properties)
{
    auto* item = new TREE_ITEM(type, FIO_PATH(label.toStdString()), std::string(), page_bits, HEX_ADDR_NONE);
    add_branch(m_file_tree_model->rowCount(), 0, item, properties, false);
}

// The row of the box is compared with m_pft_index, so choosing the same type again keeps the tree.
// Otherwise the tree is emptied and the setup of the new type runs under the PFT_CHANGING guard.
// file_tree_changes comes after the guard's block, when m_pft_changing is false again.
void CPFQ_FRAME_WND::on_selchange_file_type()
{
    cancel_bse_automation();
    if (m_pft_index == m_pft_combo->currentIndex())
        return;
    {
        const PFT_CHANGING changing(m_pft_changing);
        // on_selchange_device compares the new device with this value, so each new type starts out
        // as not NAND.
        m_is_nand = false;
        m_pft_index = m_pft_combo->currentIndex();
        m_add_file_button->setText(QString::fromStdString(CPFQ_ADD_FILE_STR));
        reset_file_tree();
        reset_pr_pft_env();
        // on_click_device raises an internal error for a type other than SFL_PFT, so the button
        // has to stay disabled for those.
        m_device_button->setEnabled(m_pft_index == SFL_PFT);
        switch (m_pft_index)
        {
        case HEXOUT_PFT: prog_file_type_hexout(); break;
        case RBF_PFT:
        case HIOF_PFT: prog_file_type_rbf(); break;
        case TTF_PFT: prog_file_type_ttf(); break;
        case RUPOF_PFT:
        case LUPOF_PFT: prog_file_type_rupof(); break;
        case RPD_PFT: prog_file_type_rpd(); break;
        case SFL_PFT: prog_file_type_sfl(); break;
        case PMSF_PFT:
            m_is_pmsf_pft = true;
            prog_file_type_pmsf();
            break;
        case PRRBF_PFT:
            m_is_prrbf_pft = true;
            prog_file_type_pr_rbf();
            break;
        case MERGE_MSF_PFT:
            m_is_merge_msf_pft = true;
            prog_file_type_merge_msf();
            break;
        case MERGE_PMSF_PFT:
            m_is_merge_pmsf_pft = true;
            prog_file_type_merge_pmsf();
            break;
        case HEXPOF_PFT: prog_file_type_hexpof(); break;
        default:
            // The Programmer Object File, also for an index outside the table.
            m_pft_index = POF_PFT;
            prog_file_type_pof();
            // m_pft_changing is still set during this call, so the tree that prog_file_type_pof
            // laid out is built again for the selected device. While a COF is loading the call is
            // left out and the tree of the setup stays.
            if (!m_loading_cof)
                on_selchange_device();
            break;
        }
    }
    file_tree_changes();
}

// The common steps of every setup, in their order: options button, device
// view and box, mode list and box, extension, difference box, check boxes,
// then (after the seeds) the data buttons.
void CPFQ_FRAME_WND::apply_file_type_setup(const FILE_TYPE_SETUP& setup)
{
    m_options_button->setEnabled(setup.options);
    // The position is a proposal, since switch_device_list keeps an earlier selected device that
    // the view still holds. Both indices count in the full list, so NONE_POSITION needs the view
    // that includes "NONE", and TALLOW_POSITION one that shows the full list with or without it.
    const int position = setup.position == FILE_TYPE_SETUP::NONE_POSITION     ? m_none_device_index
                         : setup.position == FILE_TYPE_SETUP::TALLOW_POSITION ? m_default_tallow_device_index
                                                                              : 0;
    switch_device_list(setup.view, position);
    // Has to follow switch_device_list, which enables the box on its own.
    m_device_combo->setEnabled(setup.device_box);
    switch_mode_list(setup.mode_list, setup.mode, false);
    m_mode_combo->setEnabled(setup.mode_box);
    set_output_extension();
    // True enables the difference box and keeps its row; false disables it and resets it to the
    // first row.
    if (setup.ru_lu)
        m_ru_lu_combo->setEnabled(true);
    else
        set_ru_lu_enabled(false);
    set_memory_map_enabled(setup.memory_map);
    m_auto_rpd_check->setEnabled(setup.auto_rpd);
    set_fif_enabled(false);
}

namespace {

using SETUP = CPFQ_FRAME_WND::FILE_TYPE_SETUP;
using FRAME = CPFQ_FRAME_WND;

// options, view, position, device box, mode list, mode, mode box, difference
// box, memory map, config data RPD.
const SETUP k_hexout_setup = {true,  FRAME::ALL_DEVICES_AND_NONE_DLT, SETUP::NONE_POSITION, false, FRAME::SINGLE_MLT,
                              FRAME::PS_X1_MODE, true, false, false, false};
const SETUP k_pof_setup = {true,  FRAME::ALL_DEVICES_DLT, SETUP::TALLOW_POSITION, true, FRAME::ALL_MLT,
                           FRAME::PS_X1_MODE, true, false, true, false};
const SETUP k_rbf_setup = {false, FRAME::ALL_DEVICES_AND_NONE_DLT, SETUP::NONE_POSITION, false, FRAME::SINGLE_MLT,
                           FRAME::PS_X1_MODE, true, false, false, false};
// A copy, so a change to k_rbf_setup changes this type too, and the definition has to stay below
// that one.
const SETUP k_ttf_setup = k_rbf_setup;
const SETUP k_rupof_setup = {false, FRAME::ALL_DEVICES_AND_NONE_DLT, SETUP::NONE_POSITION, false, FRAME::ALL_MLT,
                             FRAME::PS_X1_MODE, false, true, true, false};
const SETUP k_rpd_setup = {true,  FRAME::ALL_DEVICES_AND_NONE_DLT, SETUP::NONE_POSITION, false, FRAME::ASC_MLT,
                           FRAME::AS_MODE, true, false, false, false};
const SETUP k_sfl_setup = {false, FRAME::SFL_DEVICE_DLT, SETUP::ZERO_POSITION, true, FRAME::ASC_MLT,
                           FRAME::AS_MODE, true, false, true, true};
// Shared by the four types that are set up through setup_partial_type.
const SETUP k_partial_setup = {false, FRAME::ALL_DEVICES_AND_NONE_DLT, SETUP::NONE_POSITION, false,
                               FRAME::SINGLE_MLT, FRAME::PS_X1_MODE, false, false, false, false};
const SETUP k_hexpof_setup = {false, FRAME::ALL_DEVICES_AND_NONE_DLT, SETUP::TALLOW_POSITION, false, FRAME::ALL_MLT,
                              FRAME::PS_X1_MODE, false, false, false, false};

}  // namespace

void CPFQ_FRAME_WND::prog_file_type_hexout()
{
    apply_file_type_setup(k_hexout_setup);
    seed_tree(SOF_DATA_TT, m_tree_page_names[SOF_DATA_TT], 1, std::string());
    enable_data_buttons(false, false);
}

void CPFQ_FRAME_WND::prog_file_type_pof()
{
    apply_file_type_setup(k_pof_setup);
    const MODE_TYPE mode = selection_to_mode(m_mode_value);
    // k_pof_setup leaves this check box disabled, and here it is enabled for the active serial and
    // internal modes. If on_selchange_device runs afterwards, it sets the box again from the
    // device family.
    m_auto_rpd_check->setEnabled(mode == AS_MODE || mode == AS_X4_MODE || mode == INT_CONF_MODE);
    add_sof_data_page(add_option_reg(0, true), true);
    enable_data_buttons(true, true);
}

void CPFQ_FRAME_WND::prog_file_type_rbf()
{
    // RBF_PFT and HIOF_PFT share this setup, and the box tells them apart. For HIOF_PFT the mode
    // box has to be disabled after apply_file_type_setup, because k_rbf_setup enables it.
    const bool hps_io = m_pft_combo->currentIndex() == HIOF_PFT;
    apply_file_type_setup(k_rbf_setup);
    m_mode_combo->setEnabled(!hps_io);
    seed_tree(SOF_DATA_TT, m_tree_page_names[SOF_DATA_TT], 1, std::string());
    enable_data_buttons(false, false);
    m_advanced_button->setEnabled(!hps_io);
}

void CPFQ_FRAME_WND::prog_file_type_ttf()
{
    apply_file_type_setup(k_ttf_setup);
    seed_tree(SOF_DATA_TT, m_tree_page_names[SOF_DATA_TT], 1, std::string());
    enable_data_buttons(false, false);
}

void CPFQ_FRAME_WND::prog_file_type_rupof()
{
    apply_file_type_setup(k_rupof_setup);
    // The label is that of a POF page but the branch type is SOF_DATA_TT, so the type alone does
    // not tell this page from the next one. Their page bits, 1 and 2, differ.
    seed_tree(SOF_DATA_TT, m_tree_page_names[POF_DATA_TT], 1, std::string());
    // A temporary item that serves just to generate the property text of the second page.
    const TREE_ITEM page(SOF_DATA_TT, FIO_PATH(), std::string(), 2, HEX_ADDR_NONE);
    seed_tree(SOF_DATA_TT, m_tree_page_names[SOF_DATA_TT], 2, page.generate_prop_string(false).toStdString());
    enable_data_buttons(false, false);
}

void CPFQ_FRAME_WND::prog_file_type_rpd()
{
    apply_file_type_setup(k_rpd_setup);
    seed_tree(SOF_DATA_TT, m_tree_page_names[POF_DATA_TT], 1, std::string());
    enable_data_buttons(false, false);
}

void CPFQ_FRAME_WND::prog_file_type_sfl()
{
    apply_file_type_setup(k_sfl_setup);
    add_sof_data_page(add_branch(0, 0, FLASH_LOADER_TT, std::string(), false), true);
    enable_data_buttons(true, true);
}

void CPFQ_FRAME_WND::setup_partial_type(std::initializer_list<TREE_TYPE> seeds)
{
    // The seeds are added in the order given, so PMSF_PFT gets its MSF page above its SOF page.
    apply_file_type_setup(k_partial_setup);
    for (TREE_TYPE type : seeds)
        seed_tree(type, m_tree_page_names[type], 1, std::string());
    enable_data_buttons(false, false);
    m_advanced_button->setEnabled(false);
    m_config_save_button->setEnabled(false);
}

void CPFQ_FRAME_WND::prog_file_type_pmsf()
{
    setup_partial_type({MSF_DATA_TT, SOF_DATA_TT});
}

void CPFQ_FRAME_WND::prog_file_type_pr_rbf()
{
    setup_partial_type({PMSF_DATA_TT});
}

void CPFQ_FRAME_WND::prog_file_type_merge_msf()
{
    setup_partial_type({MSF_DATA_TT});
}

void CPFQ_FRAME_WND::prog_file_type_merge_pmsf()
{
    setup_partial_type({PMSF_DATA_TT});
}

void CPFQ_FRAME_WND::prog_file_type_hexpof()
{
    apply_file_type_setup(k_hexpof_setup);
    seed_tree(SOF_DATA_TT, m_tree_page_names[POF_DATA_TT], 1, std::string());
    enable_data_buttons(false, false);
}

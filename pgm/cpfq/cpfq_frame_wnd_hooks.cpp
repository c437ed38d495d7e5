// Operations of the converter window that its later parts fill: the editing
// commands, the loaders and item updates, the tree checks, the output-file
// commands and generation. Until then each is a hook with a safe result:
// the buttons they serve do nothing, the checks change nothing.
#include "cpfq_frame_wnd.h"

#include <QLineEdit>
#include <QPushButton>

void CPFQ_FRAME_WND::file_tree_changes()
{
}

bool CPFQ_FRAME_WND::add_sof_data_button_is_enable() const
{
    return m_n_sof_pages < 8;
}

void CPFQ_FRAME_WND::enable_data_buttons(bool sof_page, bool hex_data)
{
    m_add_sof_data_button->setEnabled(sof_page);
    m_add_hex_data_button->setEnabled(hex_data);
}

void CPFQ_FRAME_WND::disable_action_buttons()
{
    for (QPushButton* button : {m_remove_button, m_up_button, m_down_button, m_properties_button})
        button->setEnabled(false);
}

void CPFQ_FRAME_WND::file_tree_update_item_cvp_property()
{
}

void CPFQ_FRAME_WND::update_item_compression(PGM_CHAIN_ELEMENT&, TREE_ITEM*)
{
}

void CPFQ_FRAME_WND::reset_pr_pft_env()
{
    m_is_pmsf_pft = false;
    m_is_prrbf_pft = false;
    m_is_merge_msf_pft = false;
    m_is_merge_pmsf_pft = false;
    m_advanced_button->setEnabled(true);
    m_config_save_button->setEnabled(true);
}

void CPFQ_FRAME_WND::on_text_change_filename_edit()
{
    // The typed name keeps its folder and base name across type changes.
    m_output_file = FIO_PATH(m_filename_edit->text().toStdString());
}

void CPFQ_FRAME_WND::on_click_config_open() {}
void CPFQ_FRAME_WND::on_click_config_save() {}
void CPFQ_FRAME_WND::on_click_options() {}
void CPFQ_FRAME_WND::on_click_advanced() {}
void CPFQ_FRAME_WND::on_click_browse() {}
void CPFQ_FRAME_WND::on_click_add_sof_data() {}
void CPFQ_FRAME_WND::on_click_add_hex_data() {}
void CPFQ_FRAME_WND::on_click_add_file() {}
void CPFQ_FRAME_WND::on_click_remove() {}
void CPFQ_FRAME_WND::on_click_up() {}
void CPFQ_FRAME_WND::on_click_down() {}
void CPFQ_FRAME_WND::on_click_properties() {}
void CPFQ_FRAME_WND::on_click_generate() {}
void CPFQ_FRAME_WND::on_selchange_file_tree() {}
void CPFQ_FRAME_WND::on_kill_focus_filename() {}
void CPFQ_FRAME_WND::on_click_cvp() {}
void CPFQ_FRAME_WND::on_state_change_cvp() {}
void CPFQ_FRAME_WND::on_bse_set_properties_confirm(bool) {}
void CPFQ_FRAME_WND::on_state_change_auto_rpd() {}
void CPFQ_FRAME_WND::on_state_change_fif() {}

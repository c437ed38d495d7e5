// The checks of the converter window's input-file tree after every change
// (boot pages in the active serial modes, pages and device in internal
// configuration), the rules that keep the boot page and UFM source valid,
// and the button rules of the selected row and of the two data buttons.
#include "cpfq_frame_wnd.h"

#include "cpfq.h"
#include "cpfq_family_traits.h"
#include "cpfq_internal_error.h"
#include "cpfq_msgs.h"
#include "settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <functional>

namespace {

// Every row in display order (three levels), with its walk position.
void walk_tree(const QStandardItemModel* model, const std::function<void(QStandardItem*)>& visit)
{
    std::function<void(QStandardItem*)> walk = [&](QStandardItem* cell) {
        visit(cell);
        for (int child = 0; child < cell->rowCount(); ++child)
            walk(cell->child(child));
    };
    for (int row = 0; row < model->rowCount(); ++row)
        walk(model->item(row));
}

const PGM_DEVICE* device_of(const CPFQ_FRAME_WND::TREE_ITEM* item)
{
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(item->file_device_name);
    if (!device)
        CPFQ_INTERNAL_ERROR("device != NULL");
    return device;
}

DEV_FAMILY_ENUM family_of_name(const std::string& name)
{
    const PGM_DEVICE* device = name.empty() ? nullptr : PGM_DEVICE_INDEX::lookup_device(name);
    return device ? device->get_user_family_type() : DEV_FAMILY_INVALID;
}

}  // namespace

// ------------------------------------------------------------ after a change

void CPFQ_FRAME_WND::file_tree_changes()
{
    m_boot_pages.clear();
    m_dual_image = false;
    m_require_cmf = false;
    m_int_conf_device_name.clear();
    m_int_conf_device_enum = DEV_DEVICE_INVALID;
    const PGMIO_CONFIG_SCHEME scheme = current_scheme();
    if (scheme == PGMIO_AS || scheme == PGMIO_AS_X4)
    {
        QString page_text;
        int sof_index = -1;
        int position = 0;
        int boot_position = -1;
        walk_tree(m_file_tree_model, [&](QStandardItem* cell) {
            const TREE_ITEM* item = get_tree_item_from_standard_item(cell);
            const int type = item ? item->tree_item_type : NO_TT;
            if (type == SOF_DATA_TT)
            {
                page_text = item->generate_prop_string(false);
                sof_index = 0;
            }
            else if (type == SOF_FILE_TT)
            {
                if (sof_index < 0)
                    CPFQ_INTERNAL_ERROR("sof_file_index >= 0");
                if (sof_index == 0)
                {
                    const CPFQ_FAMILY_TRAITS traits =
                        CPFQ_FAMILY_TRAITS_TABLE::get(device_of(item)->get_user_family_type());
                    if (traits.requires_cmf)
                        m_require_cmf = true;
                    if (traits.boot_count >= 2)
                        m_boot_pages << page_text;
                    // The scheme check refuses the file that would mix them.
                    if (m_require_cmf && !m_boot_pages.isEmpty())
                        CPFQ_INTERNAL_ERROR("!(m_require_cmf && m_boot_pages.size() > 0)");
                }
                ++sof_index;
            }
            else if (type == BOOT_INFO_TT || type == CMF_BOOT_INFO_TT)
            {
                if (boot_position != -1)
                    CPFQ_INTERNAL_ERROR("detected_boot_tt_index == -1");
                boot_position = position;
                sof_index = -1;
            }
            else
                sof_index = -1;
            ++position;
        });
        if (m_require_cmf && boot_position == -1)
            add_input_file_tree_item(0, 0, CMF_BOOT_INFO_TT, false, 0);
        else if (!m_require_cmf && !m_boot_pages.isEmpty() && boot_position == -1)
            add_input_file_tree_item(0, 0, BOOT_INFO_TT, false, 0);
        else if (!m_require_cmf && m_boot_pages.isEmpty() && boot_position != -1)
        {
            if (boot_position != 0)
                CPFQ_INTERNAL_ERROR("detected_boot_tt_index == 0");
            m_file_tree_model->removeRow(0);
        }
        double_check_boot_page_name();
        m_options_button->setEnabled(true);
    }
    else if (scheme == PGMIO_INTERNAL)
    {
        int sof_index = -1;
        const auto after_top_row = [this] {
            m_add_sof_data_button->setEnabled(m_dual_image ? m_boot_pages.size() < 2 : m_boot_pages.isEmpty());
        };
        for (int row = 0; row < m_file_tree_model->rowCount(); ++row)
        {
            std::function<void(QStandardItem*)> walk = [&](QStandardItem* cell) {
                const TREE_ITEM* item = get_tree_item_from_standard_item(cell);
                const int type = item ? item->tree_item_type : NO_TT;
                if (type == SOF_DATA_TT)
                {
                    m_boot_pages << item->generate_prop_string(false);
                    sof_index = 0;
                }
                else if (type == SOF_FILE_TT)
                {
                    if (sof_index != 0)
                        CPFQ_INTERNAL_ERROR("sof_file_index == 0");
                    m_dual_image = item->prog_mode == PGMIO_DUAL_COMPRESSED;
                    m_int_conf_device_name = item->file_device_name;
                    const PGM_DEVICE* device = device_of(item);
                    if (m_int_conf_device_enum == DEV_DEVICE_INVALID)
                    {
                        m_int_conf_device_enum = device->get_die_type();
                        if (m_int_conf_device_enum == DEV_DEVICE_INVALID)
                            CPFQ_INTERNAL_ERROR("m_int_conf_device_enum != DEV_DEVICE_INVALID");
                    }
                    else if (m_int_conf_device_enum != device->get_die_type())
                        CPFQ_INTERNAL_ERROR("m_int_conf_device_enum == device->get_die_type()");
                    sof_index = 1;
                }
                else
                    CPFQ_INTERNAL_ERROR("CPFQ - Invalid Convert Programming File Tree");
                for (int child = 0; child < cell->rowCount(); ++child)
                    walk(cell->child(child));
            };
            walk(m_file_tree_model->item(row));
            after_top_row();
        }
        if (!m_boot_pages.isEmpty())
            double_check_ufm_page_name();
        else
            m_boot_page_name.clear();
    }
}

void CPFQ_FRAME_WND::double_check_boot_page_name()
{
    if (m_boot_pages.isEmpty())
        m_boot_page_name.clear();
    else if (!m_boot_pages.contains(m_boot_page_name))
        m_boot_page_name = m_boot_pages.back();
}

void CPFQ_FRAME_WND::double_check_ufm_page_name()
{
    if (m_boot_pages.isEmpty())
        CPFQ_INTERNAL_ERROR("m_boot_pages.size() > 0");
    const QString keyword = QString::fromStdString(CPFQ_QNBY_UFM_LOAD_FILE_KEYWORD);
    const bool memory_file = m_boot_page_name.size() > keyword.size() && m_boot_page_name.startsWith(keyword);
    if (!memory_file && !m_boot_pages.contains(m_boot_page_name))
        m_boot_page_name.clear();
}

// ------------------------------------------------------------ data buttons

void CPFQ_FRAME_WND::enable_data_buttons(bool sof_page, bool hex_data)
{
    m_hex_data_allowed = hex_data;
    m_add_hex_data_button->setEnabled(hex_data && !m_cvp_value);
    m_add_sof_data_button->setEnabled(sof_page && !m_cvp_value);
}

bool CPFQ_FRAME_WND::add_sof_data_button_is_enable()
{
    if (current_mode() == INT_CONF_MODE)
    {
        // The mode box may be set while the device box still shows an entry
        // the index lacks (a NAND flash, "NONE"): such a device takes the
        // usual two pages.
        const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(m_selected_device_name.toLocal8Bit().toStdString());
        const int limit = CPFQ_FAMILY_TRAITS_TABLE::has_single_image_trait(device) ? 1 : 2;
        return m_n_sof_pages < limit && !m_cvp_value;
    }
    if (m_n_sof_pages == 0)
    {
        m_cvp_value = false;
        m_cvp_check->setChecked(false);
        m_cvp_check->setEnabled(false);
    }
    return m_n_sof_pages < 8 && !m_cvp_value;
}

void CPFQ_FRAME_WND::disable_action_buttons()
{
    for (QPushButton* button : {m_add_file_button, m_remove_button, m_up_button, m_down_button, m_properties_button})
        button->setEnabled(false);
}

// ------------------------------------------------------------ selection rules

void CPFQ_FRAME_WND::on_selchange_file_tree()
{
    const QModelIndex index = check_index(m_file_tree->currentIndex());
    TREE_ITEM* item = get_file_tree_item(index);
    QStandardItem* cell = m_file_tree_model->itemFromIndex(index);
    const int position = get_tree_abs_position(index);
    const QModelIndex parent = index.parent();
    const DEV_FAMILY_ENUM device_family = get_selected_device_family_enum();
    const MODE_TYPE mode = current_mode();
    const int pft = m_pft_combo->currentIndex();
    PGM_CHAIN_ELEMENT element(item->file_device_name.empty() ? nullptr
                                                             : PGM_DEVICE_INDEX::lookup_device(item->file_device_name));
    disable_action_buttons();
    const bool no_children = cell->rowCount() == 0;
    const QString add_file = QString::fromStdString(CPFQ_ADD_FILE_STR);

    bool allowance = true;
    if (item->tree_item_type == SOF_DATA_TT)
    {
        if (cell->rowCount() == 1)
        {
            const TREE_ITEM* child = get_tree_item_from_standard_item(cell->child(0));
            allowance = mode != INT_CONF_MODE && !(child && child->is_cvp_mode);
        }
        if (mode == AS_MODE)
            for (int child = 0; child < cell->rowCount(); ++child)
            {
                const TREE_ITEM* record = get_tree_item_from_standard_item(cell->child(child));
                if (record && family_of_name(record->file_device_name) == DEV_FAMILY_QUENBY)
                    allowance = false;
            }
    }
    else if (item->tree_item_type == SOF_FILE_TT)
    {
        allowance = !item->is_cvp_mode && mode != INT_CONF_MODE;
        if (allowance && family_of_name(item->file_device_name) == DEV_FAMILY_QUENBY && mode == AS_MODE)
            allowance = cfg_is_on("pgm_allow_brelk10_as_multi_device_configuration", false);
    }

    switch (item->tree_item_type)
    {
    case MAIN_BLOCK_DATA_TT:
    case BOTTOM_BOOT_DATA_TT:
    case HEX_DATA_TT:
        m_add_file_button->setEnabled(no_children);
        m_add_file_button->setText(add_file);
        m_remove_button->setEnabled(true);
        m_properties_button->setEnabled(true);
        break;
    case SOF_DATA_TT:
        m_add_file_button->setText(add_file);
        switch (pft)
        {
        case HEXOUT_PFT:
        case RBF_PFT:
        case TTF_PFT:
            m_add_file_button->setEnabled(allowance && mode != AP_MODE);
            break;
        case POF_PFT:
            m_add_file_button->setEnabled(allowance);
            if (mode == INT_CONF_MODE)
                m_remove_button->setEnabled(item->generate_prop_string(true) != "Page_0");
            else
            {
                const bool listed = device_family == DEV_FAMILY_ASC || device_family == DEV_FAMILY_ORBISK_CFI ||
                                    device_family == DEV_FAMILY_TALLOW;
                m_remove_button->setEnabled(listed);
                m_properties_button->setEnabled(listed);
            }
            if (mode == PS_X2_MODE || mode == PS_X4_MODE || mode == PS_X8_MODE || mode == AP_MODE)
                m_add_file_button->setEnabled(false);
            break;
        case RUPOF_PFT:
        case LUPOF_PFT:
            m_add_sof_data_button->setEnabled(false);
            if (position == 0)
                m_add_file_button->setEnabled(no_children);
            else
            {
                m_add_file_button->setEnabled(allowance);
                m_properties_button->setEnabled(mode != INT_CONF_MODE);
            }
            break;
        case RPD_PFT:
        case HEXPOF_PFT:
        case PMSF_PFT:
        case HIOF_PFT:
            m_add_file_button->setEnabled(no_children);
            break;
        case SFL_PFT:
            m_add_file_button->setEnabled(allowance);
            m_remove_button->setEnabled(true);
            m_properties_button->setEnabled(true);
            break;
        default:
            break;
        }
        break;
    case MSF_DATA_TT:
    case PMSF_DATA_TT:
        m_add_file_button->setEnabled(no_children || m_is_merge_msf_pft || m_is_merge_pmsf_pft);
        break;
    case MSF_FILE_TT:
        m_remove_button->setEnabled(true);
        break;
    case PMSF_FILE_TT:
        update_item_pr(&element, item, false);
        m_remove_button->setEnabled(true);
        m_properties_button->setEnabled(!m_is_merge_msf_pft && !m_is_merge_pmsf_pft);
        break;
    case HEX_FILE_TT:
        m_remove_button->setEnabled(true);
        m_add_file_button->setText(add_file);
        break;
    case BIT_TT:
    case LOW_BYTE_TT:
    case HIGH_BYTE_TT:
        m_add_file_button->setEnabled(true);
        break;
    case SOF_FILE_TT:
    {
        m_add_file_button->setText(add_file);
        update_item(&element, item, false, false, false, false);
        const bool requires_cmf =
            CPFQ_FAMILY_TRAITS_TABLE::get(family_of_name(item->file_device_name)).requires_cmf;
        if (m_is_pmsf_pft || m_pft_index == HIOF_PFT)
            m_properties_button->setEnabled(false);
        else
            m_properties_button->setEnabled((( item->device_compression && item->mode_compression) ||
                                             item->aes_supported || item->allow_cvp_mode == 63) &&
                                            !requires_cmf);
        const TREE_ITEM* parent_item = get_tree_item_from_index(parent);
        switch (pft)
        {
        case HEXOUT_PFT:
        case POF_PFT:
        case RBF_PFT:
        case TTF_PFT:
            m_add_file_button->setEnabled(allowance &&
                                          !(parent_item && parent_item->tree_item_type == CONFIGURATION_MASTER_TT));
            break;
        case RUPOF_PFT:
        case LUPOF_PFT:
            m_add_sof_data_button->setEnabled(false);
            m_add_file_button->setEnabled(allowance && position > 1);
            if (mode == INT_CONF_MODE && m_properties_button->isEnabled())
                m_properties_button->setEnabled(position > 1);
            break;
        case SFL_PFT:
            m_add_file_button->setEnabled(allowance);
            break;
        case PMSF_PFT:
            m_add_file_button->setEnabled(false);
            break;
        default:
            break;
        }
        m_remove_button->setEnabled(true);
        const TREE_ITEM* above = get_tree_item_from_index(m_file_tree->indexAbove(index));
        m_up_button->setEnabled(above && above->tree_item_type == SOF_FILE_TT);
        if (position + 1 < m_file_tree_model->get_total_count())
        {
            const TREE_ITEM* below = get_tree_item_from_index(m_file_tree->indexBelow(index));
            const bool slave_rule = family_of_name(item->file_device_name) == DEV_FAMILY_QUENBY && mode == AS_MODE;
            m_down_button->setEnabled(below && below->tree_item_type == SOF_FILE_TT && !slave_rule);
        }
        break;
    }
    case FLASH_LOADER_TT:
        m_add_file_button->setEnabled(no_children);
        m_add_file_button->setText(QString::fromStdString(CPFQ_ADD_DEVICE_STR));
        break;
    case FLASH_DEVICE_TT:
        m_remove_button->setEnabled(true);
        break;
    case CONFIGURATION_MASTER_TT:
        m_add_file_button->setEnabled(no_children);
        break;
    case NAND_RESERVED_BLOCK_TT:
        m_properties_button->setEnabled(true);
        break;
    default:
        cpfq_msg_debug("No file tree update for this tree item type");
        break;
    }
}

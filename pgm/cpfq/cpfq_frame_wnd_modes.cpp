// The configuration modes of the converter window: the sixteen modes with
// their schemes, the mode lists of the mode box, the mode change and the bit
// lanes that multi-bit passive serial modes put under each SOF data page.
#include "cpfq_frame_wnd.h"

#include "cpfq_internal_error.h"
#include "cpfq_msgs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <memory>

namespace {

struct MODE_ROW
{
    const char* name;
    PGMIO_CONFIG_SCHEME scheme;
    int data_width;
    int n_bits;
};

const MODE_ROW k_modes[CPFQ_FRAME_WND::MODE_COUNT] = {
    {"1-bit Passive Serial", PGMIO_PS_X1, 1, 1},
    {"2-bit Passive Serial", PGMIO_PS_X2, 2, 2},
    {"4-bit Passive Serial", PGMIO_PS_X4, 4, 4},
    {"8-bit Passive Serial", PGMIO_PS_X8, 8, 8},
    {"Passive Parallel Asynchronous", PGMIO_PPA, 8, 1},
    {"Passive Parallel Synchronous", PGMIO_PPS, 8, 1},
    {"Passive Parallel x8", PGMIO_PP_X8, 8, 1},
    {"Passive Parallel x16", PGMIO_PP_X16, 16, 1},
    {"Passive Parallel x32", PGMIO_PP_X32, 32, 1},
    {"Active Serial", PGMIO_AS, 1, 1},
    {"Active Serial x4", PGMIO_AS_X4, 4, 1},
    {"Active Parallel", PGMIO_AP, 8, 3},
    {"Internal Configuration", PGMIO_INTERNAL, 32, 1},
    {"AVST x8", PGMIO_AVST_X8, 8, 1},
    {"AVST x16", PGMIO_AVST_X16, 16, 1},
    {"AVST x32", PGMIO_AVST_X32, 32, 1},
};

bool is_serial_mode(int mode)
{
    return mode == CPFQ_FRAME_WND::AS_MODE || mode == CPFQ_FRAME_WND::AS_X4_MODE;
}

}  // namespace

void CPFQ_FRAME_WND::init_mode_list()
{
    for (int mode = 0; mode < MODE_COUNT; ++mode)
        m_mode_lookup[mode] = {k_modes[mode].scheme, k_modes[mode].data_width, k_modes[mode].n_bits,
                               QString::fromUtf8(k_modes[mode].name)};
}

CPFQ_FRAME_WND::MODE_TYPE CPFQ_FRAME_WND::selection_to_mode(int selection) const
{
    if (m_mode_list_type == ALL_MLT)
        return static_cast<MODE_TYPE>(selection);
    const MODE_LIST& list = m_mode_list_for_type[m_mode_list_type];
    if (selection < 0 || selection >= list.n_modes)
        CPFQ_INTERNAL_ERROR("selection < CPFQ_FRAME_WND::m_mode_list_for_type[m_mode_list_type].n_modes");
    return list.modes[selection];
}

int CPFQ_FRAME_WND::mode_to_selection(MODE_TYPE mode) const
{
    if (m_mode_list_type == ALL_MLT)
        return mode;
    const MODE_LIST& list = m_mode_list_for_type[m_mode_list_type];
    for (int position = 0; position < list.n_modes; ++position)
        if (list.modes[position] == mode)
            return position;
    CPFQ_INTERNAL_ERROR("Invalid programming mode selected");
}

bool CPFQ_FRAME_WND::mode_uses_option_register() const
{
    return selection_to_mode(m_mode_combo->currentIndex()) != AP_MODE;
}

void CPFQ_FRAME_WND::switch_mode_list(MODE_LIST_TYPE type, MODE_TYPE mode, bool force)
{
    if (type != m_mode_list_type || force)
    {
        m_mode_combo->clear();
        m_mode_list_type = type;
        if (type == ALL_MLT)
            for (const MODE_LOOKUP& entry : m_mode_lookup)
                m_mode_combo->addItem(entry.name);
        else
            for (int position = 0; position < m_mode_list_for_type[type].n_modes; ++position)
                m_mode_combo->addItem(m_mode_lookup[m_mode_list_for_type[type].modes[position]].name);
    }
    m_mode_value = mode_to_selection(mode);
    m_mode_combo->setCurrentIndex(m_mode_value);
    m_mode_bits = m_mode_lookup[mode].n_bits;
}

CPFQ_FRAME_WND::MODE_TYPE CPFQ_FRAME_WND::pgmio_mode_to_mode(PGMIO_CONFIG_SCHEME scheme) const
{
    const MODE_TYPE mode = mode_of_scheme(scheme);
    if (mode == MODE_COUNT)
        CPFQ_INTERNAL_ERROR("Found unhandled programming mode");
    return mode;
}

CPFQ_FRAME_WND::MODE_TYPE CPFQ_FRAME_WND::mode_of_scheme(PGMIO_CONFIG_SCHEME scheme)
{
    switch (scheme)
    {
    case PGMIO_PS_X1:
    case PGMIO_PS_X2:
    case PGMIO_PS_X4:
    case PGMIO_PS_X8:
    case PGMIO_PPA:
    case PGMIO_PPS:
        return static_cast<MODE_TYPE>(scheme);
    case PGMIO_FPP:
    case PGMIO_PP_X8:
        return PP_X8_MODE;
    case PGMIO_AS:
        return AS_MODE;
    case PGMIO_AP:
        return AP_MODE;
    case PGMIO_PP_X16:
        return PP_X16_MODE;
    case PGMIO_PP_X32:
        return PP_X32_MODE;
    case PGMIO_AS_X4:
        return AS_X4_MODE;
    case PGMIO_INTERNAL:
    case PGMIO_SINGLE_IMAGE:
    case PGMIO_SINGLE_IMAGE_ERAM:
    case PGMIO_SINGLE_COMPRESSED:
    case PGMIO_SINGLE_COMPRESSED_ERAM:
    case PGMIO_DUAL_COMPRESSED:
        return INT_CONF_MODE;
    case PGMIO_AVST_X8:
        return AVST_X8_MODE;
    case PGMIO_AVST_X16:
        return AVST_X16_MODE;
    case PGMIO_AVST_X32:
        return AVST_X32_MODE;
    default:
        return MODE_COUNT;
    }
}

void CPFQ_FRAME_WND::set_cvp_mode(int& mask, int bit, bool on)
{
    const unsigned flag = 1u << (static_cast<unsigned>(bit) % 32u);
    mask = static_cast<int>(on ? static_cast<unsigned>(mask) | flag : static_cast<unsigned>(mask) & ~flag);
}

void CPFQ_FRAME_WND::add_sof_data_page(int row, bool with_page_text)
{
    add_input_file_tree_item(row, 0, SOF_DATA_TT, with_page_text, 0);
}

void CPFQ_FRAME_WND::on_selchange_data_width()
{
    cancel_bse_automation();
    const MODE_TYPE old_mode = selection_to_mode(m_mode_value);
    if (m_mode_value == m_mode_combo->currentIndex())
        return;
    m_mode_value = m_mode_combo->currentIndex();
    const MODE_TYPE new_mode = selection_to_mode(m_mode_value);
    m_mode_bits = m_mode_lookup[new_mode].n_bits;
    const int file_type = m_pft_combo->currentIndex();
    m_auto_rpd_check->setEnabled(file_type != RPD_PFT &&
                                 (is_serial_mode(new_mode) || new_mode == INT_CONF_MODE));

    if (is_serial_mode(new_mode) && !is_serial_mode(old_mode))
    {
        m_options_button->setEnabled(true);
        if (file_type == SFL_PFT)
            switch_device_list(SFL_DEVICE_DLT, 0);
        else
            switch_device_list(ASC_DEVICES_DLT,
                               new_mode == AS_X4_MODE ? m_default_asc_x4_device_index : m_default_asc_device_index);
        reset_file_tree();
        add_sof_data_page(0, true);
    }
    else if (new_mode == AP_MODE)
    {
        m_options_button->setEnabled(false);
        switch_device_list(FLASH_DEVICES_DLT, m_default_flash_device_index);
        reset_file_tree();
        add_sof_data_page(0, true);
        for (TREE_TYPE type : {CONFIGURATION_MASTER_TT, HIGH_BYTE_TT, LOW_BYTE_TT})
            add_branch(0, 1, type, std::string(), false);
    }
    else if (new_mode == INT_CONF_MODE)
    {
        m_options_button->setEnabled(true);
        set_memory_map_enabled(true);
        m_device_combo->setEnabled(false);
        reset_file_tree();
        add_sof_data_page(0, true);
        enable_data_buttons(add_sof_data_button_is_enable(), false);
    }
    else if ((is_serial_mode(old_mode) && !is_serial_mode(new_mode)) || old_mode == AP_MODE ||
             old_mode == INT_CONF_MODE)
    {
        m_options_button->setEnabled(true);
        switch_device_list(ALL_DEVICES_DLT, m_default_tallow_device_index);
        reset_file_tree();
        add_sof_data_page(add_option_reg(0, true), true);
    }
    if (!is_serial_mode(new_mode) && new_mode != AP_MODE && new_mode != INT_CONF_MODE)
        add_mode_bits();
    if (m_n_sof_pages < 8 && file_type != RBF_PFT && file_type != TTF_PFT && file_type != PMSF_PFT &&
        new_mode != INT_CONF_MODE)
        enable_data_buttons(true, true);
    check_compression_after_mode_change();
    m_file_tree->setCurrentIndex(QModelIndex());
    disable_action_buttons();
    file_tree_update_item_cvp_property();
    file_tree_changes();
}

void CPFQ_FRAME_WND::check_compression_after_mode_change()
{
    std::string devices;
    std::vector<QStandardItem*> cells;
    for (int row = 0; row < m_file_tree_model->rowCount(); ++row)
    {
        QStandardItem* top = m_file_tree_model->item(row);
        cells.push_back(top);
        for (int child = 0; child < top->rowCount(); ++child)
        {
            cells.push_back(top->child(child));
            for (int grandchild = 0; grandchild < top->child(child)->rowCount(); ++grandchild)
                cells.push_back(top->child(child)->child(grandchild));
        }
    }
    for (QStandardItem* cell : cells)
    {
        TREE_ITEM* item = get_tree_item_from_standard_item(cell);
        if (!item || item->tree_item_type != SOF_FILE_TT)
            continue;
        PGM_CHAIN_ELEMENT element;
        element.set_device(PGM_DEVICE_INDEX::lookup_device(item->file_device_name));
        update_item_compression(&element, item);
        if (!item->mode_compression && item->compression)
        {
            item->compression = false;
            devices += (devices.empty() ? "" : ", ") + item->file_device_name;
        }
    }
    if (!devices.empty())
    {
        std::unique_ptr<MSG_O> message(MSG_CPFQ::O::DEV_NOT_SUPPORT_DECOMPRESSION_IN_THIS_CONFIGURATION_MODE(devices));
        message->show(this);
    }
}

// ------------------------------------------------------------ bit lanes

void CPFQ_FRAME_WND::append_lane_items(QStandardItem* page, int from, int to)
{
    for (int lane = from; lane < to; ++lane)
    {
        auto* item = new TREE_ITEM;
        item->tree_item_type = BIT_TT;
        const QString name = QStringLiteral("%1%2").arg(m_tree_page_names[BIT_TT]).arg(lane);
        item->file_path = FIO_PATH(name.toStdString());
        add_child_row(page->index(), item, name.toStdString(), std::string());
    }
}

void CPFQ_FRAME_WND::bring_page_lanes_in_line(QStandardItem* page)
{
    const int lanes = m_mode_bits;
    const int children = page->rowCount();
    if (children == 0)
    {
        if (lanes > 1)
            append_lane_items(page, 0, lanes);
        return;
    }
    for (int child = 0; child < children; ++child)
        if (!get_tree_item_from_standard_item(page->child(child)))
            CPFQ_INTERNAL_ERROR("item != NULL");
    const bool has_lanes = get_tree_item_from_standard_item(page->child(0))->tree_item_type == BIT_TT;
    if (!has_lanes)
    {
        if (lanes <= 1)
            return;
        std::vector<QList<QStandardItem*>> moved;
        while (page->rowCount() > 0)
            moved.push_back(page->takeRow(0));
        append_lane_items(page, 0, 1);
        QStandardItem* lane0 = page->child(0);
        for (QList<QStandardItem*>& row : moved)
            lane0->appendRow(row);
        m_file_tree->expand(lane0->index());
        append_lane_items(page, 1, lanes);
        return;
    }
    if (lanes > children)
        append_lane_items(page, children, lanes);
    else if (lanes < children)
    {
        page->removeRows(lanes, children - lanes);
        if (lanes == 1)
        {
            QStandardItem* lane0 = page->child(0);
            while (lane0->rowCount() > 0)
                page->appendRow(lane0->takeRow(0));
            m_file_tree->expand(page->index());
            page->removeRow(0);
        }
    }
}

void CPFQ_FRAME_WND::add_mode_bits()
{
    for (int row = 0; row < m_file_tree_model->rowCount(); ++row)
    {
        QStandardItem* page = m_file_tree_model->item(row);
        const TREE_ITEM* item = get_tree_item_from_standard_item(page);
        if (item && item->tree_item_type == SOF_DATA_TT)
            bring_page_lanes_in_line(page);
    }
}

// The input-file tree of the converter window: its cells and columns, the
// operations that build rows and write their texts, find records and keep
// the top-level rows in order of their start addresses.
#include "cpfq_frame_wnd.h"

#include "cpfq_internal_error.h"
#include "cpfq_nrb_prop_dlg.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <memory>

namespace {

QList<QStandardItem*> new_row_cells(CPFQ_STANDARD_ITEM*& name, CPFQ_STANDARD_ITEM*& properties,
                                    CPFQ_STANDARD_ITEM*& address)
{
    name = new CPFQ_STANDARD_ITEM;
    properties = new CPFQ_STANDARD_ITEM;
    address = new CPFQ_STANDARD_ITEM;
    return {name, properties, address};
}

bool is_hex_data_type(int type)
{
    return type == CPFQ_TREE_TYPES::TOP_BOOT_DATA_TT || type == CPFQ_TREE_TYPES::MAIN_BLOCK_DATA_TT ||
           type == CPFQ_TREE_TYPES::BOTTOM_BOOT_DATA_TT || type == CPFQ_TREE_TYPES::HEX_DATA_TT;
}

// Rows that stand above every row compared by address.
bool is_fixed_top_type(int type)
{
    return type == CPFQ_TREE_TYPES::POF_DATA_TT || type == CPFQ_TREE_TYPES::FLASH_LOADER_TT ||
           type == CPFQ_TREE_TYPES::OPTIONS_TT || type == CPFQ_TREE_TYPES::BOOT_INFO_TT;
}

}  // namespace

void CPFQ_FRAME_WND::create_file_tree()
{
    m_file_tree = new VFCQ_TREE_VIEW(nullptr);
    auto* header = new QHeaderView(Qt::Horizontal, m_file_tree);
    m_file_tree_model = new VFCQ_TREE_MODEL(nullptr);
    m_file_tree_model->setHorizontalHeaderLabels({"File/Data area", "Properties", "Start Address"});
    m_file_tree->setModel(m_file_tree_model);
    // Rows leaving the tree may hold the automation security dialog's row.
    connect(m_file_tree_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { cancel_bse_automation(); });
    connect(m_file_tree_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { cancel_bse_automation(); });
    m_file_tree->setHeader(header);
    // Each column at least as wide as its title in the header's font.
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int widths[] = {213, 170, 100};
    for (int column = 0; column < 3; ++column)
    {
        const QString title = m_file_tree_model->headerData(column, Qt::Horizontal).toString();
        m_file_tree->setColumnWidth(column, std::max(widths[column], header->fontMetrics().size(0, title).width() + margins));
    }
}

void CPFQ_FRAME_WND::reset_file_tree()
{
    m_cvp_value = false;
    m_cvp_check->setChecked(false);
    m_cvp_check->setEnabled(false);
    m_generate_button->setEnabled(true);
    m_file_tree_model->removeRows(0, m_file_tree_model->rowCount());
    for (QPushButton* button : {m_add_file_button, m_remove_button, m_up_button, m_down_button, m_properties_button})
        button->setEnabled(false);
    m_n_sof_pages = 0;
    m_n_hex_data = 0;
    m_two_page_image = false;
    m_fixed_page_image = false;
    m_option_reg_address = 0;
}

// ------------------------------------------------------------ finding records

CPFQ_FRAME_WND::TREE_ITEM* CPFQ_FRAME_WND::get_file_tree_item(QModelIndex index) const
{
    if (!index.isValid())
        CPFQ_INTERNAL_ERROR("index.isValid()");
    TREE_ITEM* item = get_tree_item_from_index(index);
    if (!item)
        CPFQ_INTERNAL_ERROR("item != NULL");
    return item;
}

CPFQ_FRAME_WND::TREE_ITEM* CPFQ_FRAME_WND::get_tree_item_from_index(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    return get_tree_item_from_standard_item(m_file_tree_model->itemFromIndex(index));
}

CPFQ_FRAME_WND::TREE_ITEM* CPFQ_FRAME_WND::get_tree_item_from_standard_item(QStandardItem* item) const
{
    auto* cell = dynamic_cast<CPFQ_STANDARD_ITEM*>(item);
    return cell ? cell->m_tree_item : nullptr;
}

QModelIndex CPFQ_FRAME_WND::check_index(QModelIndex index) const
{
    if (!index.isValid() || index.column() == 0)
        return index;
    return index.sibling(index.row(), 0);
}

QModelIndex CPFQ_FRAME_WND::get_tree_index(int position) const
{
    if (position < 0)
        return QModelIndex();
    QModelIndex index = m_file_tree_model->index(0, 0);
    for (int step = 0; step < position && index.isValid(); ++step)
        index = m_file_tree_model->get_next(index);
    return index;
}

int CPFQ_FRAME_WND::get_tree_abs_position(const QModelIndex& index) const
{
    const QModelIndex wanted = check_index(index);
    if (!wanted.isValid() || m_file_tree_model->rowCount() == 0)
        return -1;
    int position = 0;
    for (QModelIndex step = m_file_tree_model->index(0, 0); step.isValid(); step = m_file_tree_model->get_next(step))
    {
        if (step == wanted)
            return position;
        ++position;
    }
    return -1;
}

// ------------------------------------------------------------ rows and cells

void CPFQ_FRAME_WND::set_data(CPFQ_STANDARD_ITEM* name_cell, CPFQ_STANDARD_ITEM* properties_cell,
                              CPFQ_STANDARD_ITEM* address_cell, TREE_ITEM* item, const std::string& name,
                              const std::string& properties)
{
    name_cell->setText(QString::fromStdString(name));
    name_cell->m_tree_item = item;
    properties_cell->setText(QString::fromStdString(properties));
    for (CPFQ_STANDARD_ITEM* cell : {name_cell, properties_cell, address_cell})
        cell->setEditable(false);
}

void CPFQ_FRAME_WND::set_item(int row, int column, const QString& text)
{
    auto* cell = new CPFQ_STANDARD_ITEM(text);
    cell->setEditable(false);
    m_file_tree_model->setItem(row, column, cell);
}

void CPFQ_FRAME_WND::add_parent_row(int row, TREE_ITEM* item, const std::string& name, const std::string& properties)
{
    CPFQ_STANDARD_ITEM *name_cell, *properties_cell, *address_cell;
    m_file_tree_model->insertRow(row, new_row_cells(name_cell, properties_cell, address_cell));
    set_data(name_cell, properties_cell, address_cell, item, name, properties);
}

void CPFQ_FRAME_WND::add_child_row(QModelIndex parent, TREE_ITEM* item, const std::string& name,
                                   const std::string& properties)
{
    QStandardItem* parent_cell = m_file_tree_model->itemFromIndex(parent);
    if (!parent_cell)
        CPFQ_INTERNAL_ERROR("parent.isValid()");
    CPFQ_STANDARD_ITEM *name_cell, *properties_cell, *address_cell;
    parent_cell->appendRow(new_row_cells(name_cell, properties_cell, address_cell));
    set_data(name_cell, properties_cell, address_cell, item, name, properties);
    m_file_tree->expand(parent);
}

bool CPFQ_FRAME_WND::add_file_row(int row, QModelIndex parent, TREE_ITEM* item, const std::string& name,
                                  const std::string& properties)
{
    std::unique_ptr<TREE_ITEM> owner(item);
    QStandardItem* parent_cell = m_file_tree_model->itemFromIndex(parent);
    if (!parent_cell)
        CPFQ_INTERNAL_ERROR("parent.isValid()");
    int position = 0;
    if (parent_cell->rowCount() > 0)
    {
        if (check_index(m_file_tree->currentIndex()) != check_index(parent))
            position = row + 1;
        else
        {
            const TREE_ITEM* parent_item = get_tree_item_from_index(check_index(parent));
            const int type = parent_item ? parent_item->tree_item_type : NO_TT;
            if (type != SOF_DATA_TT && type != MSF_DATA_TT && type != PMSF_DATA_TT && type != BIT_TT &&
                type != LOW_BYTE_TT && type != HIGH_BYTE_TT)
                return false;  // the record goes with owner
        }
    }
    // A row past the parent's last child would be dropped by the model.
    if (position > parent_cell->rowCount())
        return false;
    CPFQ_STANDARD_ITEM *name_cell, *properties_cell, *address_cell;
    parent_cell->insertRow(position, new_row_cells(name_cell, properties_cell, address_cell));
    set_data(name_cell, properties_cell, address_cell, owner.release(), name, properties);
    m_file_tree->expand(parent);
    return true;
}

int CPFQ_FRAME_WND::add_branch(int row, int level, TREE_ITEM* item, const std::string&, bool show_address)
{
    if (!item)
        CPFQ_INTERNAL_ERROR("item != NULL");
    // Released by the unwind of a refused argument, handed to its cell otherwise.
    std::unique_ptr<TREE_ITEM> owner(item);
    if (row < 0)
        CPFQ_INTERNAL_ERROR("row_index > -1");
    if (!(level > -1 && level < CPFQ_COF_MAX_LEVEL))
        CPFQ_INTERNAL_ERROR("(level > -1) && (level < CPFQ_COF_MAX_LEVEL)");
    if (level > 0 && row >= m_file_tree_model->rowCount())
        CPFQ_INTERNAL_ERROR("row_index < m_file_tree_model->rowCount()");
    const std::string name = item->file_path.filename();
    const TREE_TYPE type = item->tree_item_type;
    if (level == 0)
    {
        add_parent_row(row, owner.release(), name, std::string());
        update_properties_text(item, row);
        // Only a top-level row shows an address: a child's would overwrite its page's.
        if (show_address)
            update_address_text(item, row);
    }
    else
    {
        QStandardItem* parent = m_file_tree_model->item(row);
        if (level == 2 && parent->rowCount() > 0)
            parent = parent->child(parent->rowCount() - 1);
        const std::string properties = item->file_device_name;
        add_child_row(parent->index(), owner.release(), name, properties);
    }
    if (is_hex_data_type(type))
        ++m_n_hex_data;
    if (type == SOF_DATA_TT)
        ++m_n_sof_pages;
    return row + 1;
}

int CPFQ_FRAME_WND::add_branch(int row, int level, TREE_TYPE type, const std::string& text, bool show_address)
{
    auto* item = new TREE_ITEM(type, FIO_PATH(m_tree_page_names[type].toStdString()), std::string(), 1,
                               HEX_ADDR_NONE);
    return add_branch(row, level, item, text, show_address);
}

int CPFQ_FRAME_WND::add_input_file_tree_item(int row, int level, TREE_TYPE type, bool with_page_text,
                                             unsigned int start_address)
{
    if (row < 0)
        CPFQ_INTERNAL_ERROR("row > -1");
    if (!(level > -1 && level < CPFQ_COF_MAX_LEVEL))
        CPFQ_INTERNAL_ERROR("(level > -1) && (level < CPFQ_COF_MAX_LEVEL)");
    auto* item = new TREE_ITEM(type, FIO_PATH(m_tree_page_names[type].toStdString()), std::string(), 1,
                               HEX_ADDR_NONE);
    item->start_address = start_address;
    const std::string text = with_page_text ? item->generate_prop_string(false).toStdString() : std::string();
    return add_branch(row, level, item, text, true);
}

int CPFQ_FRAME_WND::add_file_tree_item(TREE_TYPE type, int row, int level, int lane, unsigned int page_bits,
                                       bool with_page_text, const QString& name)
{
    QString row_name = name.isEmpty() ? m_tree_page_names[type] : name;
    if (type == BIT_TT)
        row_name = QStringLiteral("%1%2").arg(m_tree_page_names[BIT_TT]).arg(lane);
    auto* item = new TREE_ITEM(type, FIO_PATH(row_name.toStdString()), std::string(), page_bits, HEX_ADDR_NONE);
    const std::string text = with_page_text ? item->generate_prop_string(false).toStdString() : std::string();
    return add_branch(row, level, item, text, true);
}

int CPFQ_FRAME_WND::add_option_reg(int row, bool with_reserved_block)
{
    const DEV_FAMILY_ENUM family = get_selected_device_family_enum();
    if (pgm_family_has(family, PGM_FAMILY_FEATURE::PARALLEL_LOADER_FLASH))
        row = add_input_file_tree_item(row, 0, OPTIONS_TT, false, m_option_reg_address);
    else if (pgm_family_has(family, PGM_FAMILY_FEATURE::FIXED_OPTION_BLOCK))
        row = add_input_file_tree_item(row, 0, OPTIONS_TT, false, FIXED_OPTION_BLOCK_ADDRESS);
    return with_reserved_block ? add_nrb_reg(row) : row;
}

int CPFQ_FRAME_WND::add_nrb_reg(int row)
{
    bool is_nand = false;
    const unsigned size = get_selected_nand_flash_info(is_nand);
    if (!is_nand)
        return row;
    if (m_nrb_start_address == 0xFFFFFFFF || m_nrb_start_address > size)
        m_nrb_start_address = cpfq_calculate_nand_guarded_size(size);
    return add_input_file_tree_item(row, 0, NAND_RESERVED_BLOCK_TT, false, m_nrb_start_address);
}

void CPFQ_FRAME_WND::update_properties_text(TREE_ITEM* item, int row)
{
    QString text;
    switch (item->tree_item_type)
    {
    case MAIN_BLOCK_DATA_TT:
    case HEX_DATA_TT:
        text = m_tree_page_names[24 + item->hex_addr_mode];
        break;
    case SOF_DATA_TT:
        text = item->generate_prop_string(false);
        break;
    case SOF_FILE_TT:
        text = QString::fromStdString(item->file_device_name);
        break;
    case HEX_FILE_TT:
        return;
    default:
        break;
    }
    if (m_is_pmsf_pft)
        return;
    set_item(row, 1, text);
    if (item->tree_item_type == SOF_DATA_TT)
        item->page_comment = text;
}

void CPFQ_FRAME_WND::update_address_text(TREE_ITEM* item, int row)
{
    if (item->tree_item_type == HEX_FILE_TT || item->tree_item_type == BIT_TT)
        return;
    const QString text = is_auto_addressed(item) ? QStringLiteral("<auto>")
                                                 : QString::asprintf("0x%08X", item->start_address);
    set_item(row, 2, text);
}

// ------------------------------------------------------------ order

void CPFQ_FRAME_WND::shift_up(int row, int how)
{
    const int target = how == 1 ? row - 1 : how == 2 ? 1 : -1;
    if (target < 0 || row < 0 || row >= m_file_tree_model->rowCount())
        return;
    m_file_tree_model->insertRow(target, m_file_tree_model->takeRow(row));
}

void CPFQ_FRAME_WND::sort_based_on_start_address()
{
    const int n = m_file_tree_model->rowCount();
    for (int pass = 0; pass + 1 < n; ++pass)
        for (int i = n - 1; i >= 1; --i)
        {
            const TREE_ITEM* lower = get_tree_item_from_standard_item(m_file_tree_model->item(i));
            const TREE_ITEM* upper = get_tree_item_from_standard_item(m_file_tree_model->item(i - 1));
            if (!lower || !upper)
                continue;
            bool move = false;
            if (lower->tree_item_type == NAND_RESERVED_BLOCK_TT)
                move = upper->tree_item_type != OPTIONS_TT;
            else if (upper->tree_item_type == NAND_RESERVED_BLOCK_TT)
                move = false;
            else if (is_fixed_top_type(lower->tree_item_type))
                move = true;
            else if (is_fixed_top_type(upper->tree_item_type))
                move = false;
            else
            {
                const bool lower_auto = is_auto_addressed(lower);
                const bool upper_auto = is_auto_addressed(upper);
                if (!lower_auto && !upper_auto)
                    move = lower->start_address > upper->start_address;
                else if (lower_auto != upper_auto)
                    move = lower_auto;
                else
                    move = upper->tree_item_type == SOF_DATA_TT && lower->tree_item_type != SOF_DATA_TT;
            }
            if (move)
                shift_up(i, 1);
        }
    m_file_tree->expandAll();
}

namespace {

int find_top_row(const QStandardItemModel* model, const QString& label)
{
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->item(row)->text() == label)
            return row;
    return -1;
}

}  // namespace

void CPFQ_FRAME_WND::update_option_reg_addr(unsigned int address, bool sort)
{
    update_fixed_row_addr(OPTIONS_TT, address, sort);
}

void CPFQ_FRAME_WND::update_nrb_reg_addr(unsigned int address, bool sort)
{
    update_fixed_row_addr(NAND_RESERVED_BLOCK_TT, address, sort);
}

void CPFQ_FRAME_WND::update_fixed_row_addr(TREE_TYPE type, unsigned int address, bool sort)
{
    const int row = find_top_row(m_file_tree_model, m_tree_page_names[type]);
    TREE_ITEM* item = row < 0 ? nullptr : get_tree_item_from_standard_item(m_file_tree_model->item(row));
    if (!item)
        return;
    item->start_address = address;
    update_address_text(item, row);
    if (sort)
        sort_based_on_start_address();
}

bool CPFQ_FRAME_WND::is_auto_addressed(const TREE_ITEM* item)
{
    if (item->tree_item_type == SOF_DATA_TT)
        return item->sof_address_type == 0;
    return is_hex_data_type(item->tree_item_type) && item->hex_addr_mode == HEX_ADDR_RELATIVE;
}

void CPFQ_FRAME_WND::visit_page_files(
    const std::function<void(QStandardItem* cell, QStandardItem* holder)>& visitor) const
{
    for (int row = 0; row < m_file_tree_model->rowCount(); ++row)
    {
        QStandardItem* page = m_file_tree_model->item(row);
        const TREE_ITEM* item = get_tree_item_from_standard_item(page);
        if (!item || item->tree_item_type != SOF_DATA_TT)
            continue;
        for (int child = 0; child < page->rowCount(); ++child)
        {
            QStandardItem* cell = page->child(child);
            const TREE_ITEM* record = get_tree_item_from_standard_item(cell);
            if (record && record->tree_item_type == BIT_TT)
                for (int file = 0; file < cell->rowCount(); ++file)
                    visitor(cell->child(file), cell);
            else
                visitor(cell, page);
        }
    }
}

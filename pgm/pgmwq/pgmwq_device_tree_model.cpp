/*
 * Keeps the chain as rows of a Qt item model and answers questions about them by index. Most
 * methods first check the row's level, and element lookups climb to the device row, so a child
 * index leads to its device's element. Tree positions come from walking the rows with get_next.
 * update_selection turns the view's selection into three stored lists, which the selection getters
 * only read. Those lists hold plain QModelIndex values, which Qt does not adjust when rows move,
 * so the selection has to be passed in again after such a change.
 */
#include "pgmwq_device_tree_model.h"

#include "pgm_chain_element.h"
#include "pgmwq.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_standard_item.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

namespace {

constexpr const char* k_source = "pgmwq_device_tree_model";
constexpr int k_child_number_role = Qt::UserRole;

}  // namespace

PGMWQ_DEVICE_TREE_MODEL::PGMWQ_DEVICE_TREE_MODEL(QWidget* parent) : VFCQ_TREE_MODEL(parent)
{
    for (int column = 0; column < PGMWQ_COLUMN_COUNT; ++column)
        setHorizontalHeaderItem(column, new QStandardItem(PGMWQ_COLUMN_NAMES[column]));
}

PGMWQ_DEVICE_TREE_MODEL::~PGMWQ_DEVICE_TREE_MODEL() = default;

// Every cell is a PGMWQ_STANDARD_ITEM, which the casts in set_element and get_element rely on. The
// items belong to nobody until insertRow or appendRow hands them to the model.
QList<QStandardItem*> PGMWQ_DEVICE_TREE_MODEL::make_row_items() const
{
    QList<QStandardItem*> items;
    for (int column = 0; column < PGMWQ_COLUMN_COUNT; ++column)
    {
        auto* item = new PGMWQ_STANDARD_ITEM;
        item->setEditable(false);
        items << item;
    }
    return items;
}

QModelIndex PGMWQ_DEVICE_TREE_MODEL::add_parent_row(const QModelIndex& before)
{
    const int level = get_level(before);
    if (level != -1 && level != 0)
        PGMWQ_INTERNAL_ERROR("level == -1 || level == 0", k_source);
    // Level -1 means an invalid index and appends. Otherwise the new row takes the given number:
    // before row 1, the new row becomes 1 and the old one becomes 2.
    const int row = level == -1 ? rowCount() : before.row();
    insertRow(row, make_row_items());
    QModelIndex added = index(row, 0);
    if (!added.isValid())
        PGMWQ_INTERNAL_ERROR("index.isValid()", k_source);
    return added;
}

QModelIndex PGMWQ_DEVICE_TREE_MODEL::add_child_row(const QModelIndex& parent)
{
    // Refusing level 2 keeps the tree at three levels.
    const int level = get_level(parent);
    if (level != 0 && level != 1)
        PGMWQ_INTERNAL_ERROR("level == 0 || level == 1", k_source);
    QStandardItem* parent_item = itemFromIndex(parent);
    parent_item->appendRow(make_row_items());
    // The count is read after the append, so the last row is the new one.
    QModelIndex added = index(parent_item->rowCount() - 1, 0, parent);
    if (!added.isValid())
        PGMWQ_INTERNAL_ERROR("index.isValid()", k_source);
    return added;
}

void PGMWQ_DEVICE_TREE_MODEL::remove_all_items(bool delete_elements)
{
    // Going backwards keeps the numbers of the rows still to be visited unchanged.
    for (int row = rowCount() - 1; row >= 0; --row)
    {
        // Fetched before the row goes, because the row's cell is where the pointer is kept.
        PGM_CHAIN_ELEMENT* element = get_element(index(row, 0));
        if (!element)
            PGMWQ_INTERNAL_ERROR("no element", k_source);
        if (delete_elements)
            delete element;
        removeRows(row, 1);
    }
}

void PGMWQ_DEVICE_TREE_MODEL::move_parent_row(const QModelIndex& index, int offset)
{
    if (get_level(index) != 0)
        PGMWQ_INTERNAL_ERROR("this->get_level(index) == 0", k_source);
    const int row = index.row();
    // takeRow lifts the row out together with its children before the insertion, so the target
    // counts in the shortened list. Row 2 with offset 1 goes in at 3, after the old row 3, which
    // has moved up to 2. The caller must keep row + offset between 0 and the last row, as
    // can_shift_up and can_shift_down do.
    insertRow(row + offset, takeRow(row));
}

void PGMWQ_DEVICE_TREE_MODEL::shift_up_parent_index(const QModelIndex& index)
{
    move_parent_row(index, -1);
}

void PGMWQ_DEVICE_TREE_MODEL::shift_down_parent_index(const QModelIndex& index)
{
    move_parent_row(index, 1);
}

void PGMWQ_DEVICE_TREE_MODEL::set_element(const QModelIndex& index, PGM_CHAIN_ELEMENT* element)
{
    if (get_level(index) != 0)
        PGMWQ_INTERNAL_ERROR("level == 0", k_source);
    // A null element is accepted and leaves the row without one; the time step below then does
    // nothing.
    static_cast<PGMWQ_STANDARD_ITEM*>(itemFromIndex(index))->set_element(element);
    // An element that names a file it did not read counts from now.
    if (element && element->get_recorded_file_time() == 0)
        element->set_recorded_file_time(element->get_file_time());
}

PGM_CHAIN_ELEMENT* PGMWQ_DEVICE_TREE_MODEL::get_element(const QModelIndex& index) const
{
    const QModelIndex top = get_top_parent(index);
    if (!top.isValid())
        return nullptr;
    // A device row's index keeps its own column on the way here, so callers pass column 0, the
    // cell that holds the element.
    auto* item = static_cast<PGMWQ_STANDARD_ITEM*>(itemFromIndex(top));
    return item ? item->get_element() : nullptr;
}

QModelIndex PGMWQ_DEVICE_TREE_MODEL::get_index_from_element(PGM_CHAIN_ELEMENT* element) const
{
    // Without this test, null would match the first row that has no element.
    if (!element)
        return QModelIndex();
    for (int row = 0; row < rowCount(); ++row)
        if (get_element(index(row, 0)) == element)
            return index(row, 0);
    return QModelIndex();
}

std::vector<PGM_CHAIN_ELEMENT*> PGMWQ_DEVICE_TREE_MODEL::get_device_chain() const
{
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    // Rows without an element stay in as null, so that entry i is always row i. check_for_update
    // relies on this when it turns a chain position back into a row.
    for (int row = 0; row < rowCount(); ++row)
        chain.push_back(get_element(index(row, 0)));
    return chain;
}

unsigned PGMWQ_DEVICE_TREE_MODEL::get_child_user_data(const QModelIndex& index) const
{
    if (get_level(index) == -1)
        PGMWQ_INTERNAL_ERROR("get_level(index) != -1", k_source);
    bool converted = false;
    const unsigned number = data(index, k_child_number_role).toUInt(&converted);
    // A row with no usable number reads as child 0, so the result cannot tell the two apart.
    return converted ? number : 0;
}

void PGMWQ_DEVICE_TREE_MODEL::set_display_data(const QModelIndex& row, int column, const QString& text, bool highlight)
{
    // Any cell of the row will do as the starting point. The colour is written on every call, so a
    // plain update also clears an earlier highlight.
    const QModelIndex cell = row.sibling(row.row(), column);
    setData(cell, text, Qt::DisplayRole);
    setData(cell, QBrush(highlight ? QColor(0, 0, 255) : QColor(0, 0, 0)), Qt::ForegroundRole);
}

QString PGMWQ_DEVICE_TREE_MODEL::get_display_data(const QModelIndex& row, int column) const
{
    const QVariant value = data(row.sibling(row.row(), column), Qt::DisplayRole);
    if (!value.canConvert<QString>())
        PGMWQ_INTERNAL_ERROR("data.canConvert<QString>()", k_source);
    return value.toString();
}

QModelIndex PGMWQ_DEVICE_TREE_MODEL::get_top_parent(const QModelIndex& index) const
{
    QModelIndex top = index;
    while (top.isValid() && top.parent().isValid())
        top = top.parent();
    return top;
}

QModelIndex PGMWQ_DEVICE_TREE_MODEL::get_parent(const QModelIndex& index) const
{
    // A device row is its own parent here, and an invalid index comes back unchanged.
    return get_level(index) > 0 ? index.parent() : index;
}

int PGMWQ_DEVICE_TREE_MODEL::get_total_child(const QModelIndex& index) const
{
    if (!index.isValid())
        PGMWQ_INTERNAL_ERROR("index.isValid()", k_source);
    // Counts direct children only; flash page rows below a child are not included.
    return rowCount(index);
}

QModelIndex PGMWQ_DEVICE_TREE_MODEL::get_tree_index(int position) const
{
    if (position < 0)
        return QModelIndex();
    QModelIndex current = index(0, 0);
    // Stops early when the rows run out, so a position past the end gives an invalid index.
    for (int step = 0; step < position && current.isValid(); ++step)
        current = get_next(current);
    return current;
}

// The reverse of get_tree_index. The comparison includes the column, and the walk starts in column
// 0.
int PGMWQ_DEVICE_TREE_MODEL::get_tree_abs_position(const QModelIndex& index) const
{
    if (!index.isValid())
        return -1;
    int position = 0;
    for (QModelIndex current = this->index(0, 0); current.isValid(); current = get_next(current), ++position)
        if (current == index)
            return position;
    return -1;
}

void PGMWQ_DEVICE_TREE_MODEL::update_selection(const QList<QModelIndex>& selected)
{
    // While busy, all three lists stay as they are, so they keep agreeing with each other.
    if (m_busy)
        return;
    m_valid_selection = extract_valid_selected_indexes(selected);
    m_selected_parents = extract_selected_parent_indexes(m_valid_selection);
    m_sorted_selection = sort_selected_indexes(m_valid_selection);
    m_selected_parents = sort_selected_indexes(m_selected_parents);
}

QList<QModelIndex> PGMWQ_DEVICE_TREE_MODEL::extract_valid_selected_indexes(const QList<QModelIndex>& indexes) const
{
    QList<QModelIndex> valid;
    // A row selected across its whole width arrives as one index for each column. Keeping column 0
    // makes it count once.
    for (const QModelIndex& index : indexes)
        if (index.isValid() && index.column() == 0)
            valid << index;
    return valid;
}

QList<QModelIndex> PGMWQ_DEVICE_TREE_MODEL::extract_selected_parent_indexes(const QList<QModelIndex>& indexes) const
{
    QList<QModelIndex> parents;
    for (const QModelIndex& index : indexes)
    {
        const QModelIndex top = get_top_parent(index);
        // Two selected children of one device yield that device once.
        if (!parents.contains(top))
            parents << top;
    }
    return parents;
}

QList<QModelIndex> PGMWQ_DEVICE_TREE_MODEL::sort_selected_indexes(const QList<QModelIndex>& indexes) const
{
    if (indexes.size() < 2)
        return indexes;
    QList<QModelIndex> invalid;
    std::vector<QModelIndex> valid;
    for (const QModelIndex& index : indexes)
    {
        if (index.isValid())
            valid.push_back(index);
        else
            invalid << index;
    }
    // Only valid indexes reach the comparison. Invalid ones keep their order and come first in the
    // result, to which the sorted ones are then added.
    std::stable_sort(valid.begin(), valid.end(), vfcq_tree_order_indexes);
    for (const QModelIndex& index : valid)
        invalid << index;
    return invalid;
}

QModelIndex PGMWQ_DEVICE_TREE_MODEL::get_first_selected_index() const
{
    // First in the order the view passed, not in the tree. For row 4 followed by row 2 this gives
    // row 4, while get_top_selected_index gives row 2.
    return m_valid_selection.isEmpty() ? QModelIndex() : m_valid_selection.first();
}

QModelIndex PGMWQ_DEVICE_TREE_MODEL::get_top_selected_index() const
{
    return m_sorted_selection.isEmpty() ? QModelIndex() : m_sorted_selection.first();
}

QModelIndex PGMWQ_DEVICE_TREE_MODEL::get_bottom_selected_index() const
{
    // This may be a child row, so can_shift_down climbs to its device before comparing.
    return m_sorted_selection.isEmpty() ? QModelIndex() : m_sorted_selection.last();
}

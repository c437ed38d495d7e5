/*
 * Walks an item model depth-first to find a row's level, its successor and the size of its
 * subtree, and orders two indexes the same way. Children are looked up under column 0, so get_next
 * and get_total_count first move to that column of the row. Nothing is cached: each call climbs
 * the parents or descends through the children.
 */
#include "widgets.h"

#include <vector>

namespace {

// Rows from the root down to the index.
std::vector<int> row_path(QModelIndex index)
{
    std::vector<int> path;
    for (; index.isValid(); index = index.parent())
        path.insert(path.begin(), index.row());
    return path;
}

}  // namespace

VFCQ_TREE_MODEL::VFCQ_TREE_MODEL(QObject* parent) : QStandardItemModel(parent) {}

VFCQ_TREE_MODEL::~VFCQ_TREE_MODEL() = default;

bool VFCQ_TREE_MODEL::is_foreign(const QModelIndex& index) const
{
    return index.isValid() && index.model() != this;
}

int VFCQ_TREE_MODEL::get_level(const QModelIndex& index) const
{
    if (is_foreign(index))
        return -1;
    int level = -1;
    for (QModelIndex at = index; at.isValid(); at = at.parent())
        ++level;
    return level;
}

QModelIndex VFCQ_TREE_MODEL::get_next(const QModelIndex& index) const
{
    if (is_foreign(index))
        return QModelIndex();
    if (!index.isValid())
        return this->index(0, 0);
    QModelIndex row = index.sibling(index.row(), 0);
    if (rowCount(row) > 0)
        return this->index(0, 0, row);
    // Without children, climb until a row has a next sibling: from the last child of top-level row
    // 0 this gives row 1.
    for (; row.isValid(); row = row.parent())
    {
        QModelIndex parent = row.parent();
        if (row.row() + 1 < rowCount(parent))
            return this->index(row.row() + 1, 0, parent);
    }
    return QModelIndex();
}

int VFCQ_TREE_MODEL::get_total_count(const QModelIndex& parent) const
{
    if (is_foreign(parent))
        return 0;
    QModelIndex column0 = parent.isValid() ? parent.sibling(parent.row(), 0) : parent;
    int rows = rowCount(column0);
    int total = rows;
    for (int row = 0; row < rows; ++row)
        total += get_total_count(index(row, 0, column0));
    return total;
}

bool vfcq_tree_order_indexes(const QModelIndex& a, const QModelIndex& b)
{
    // Testing b first makes two invalid indexes compare false, as a sort's strict ordering needs.
    if (!b.isValid())
        return false;
    if (!a.isValid())
        return true;
    // Vectors compare lexicographically and a prefix is smaller: {0} < {0, 2} < {1}, so a parent
    // precedes its children.
    return row_path(a) < row_path(b);
}

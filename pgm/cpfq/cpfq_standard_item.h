// CPFQ_STANDARD_ITEM: a read-only cell of the converter's input-file tree.
// The first cell of a row holds the row's record and deletes it with itself.
#pragma once

#include "cpfq_tree_item.h"

#include <QStandardItem>

class CPFQ_STANDARD_ITEM : public QStandardItem
{
public:
    CPFQ_STANDARD_ITEM() = default;
    explicit CPFQ_STANDARD_ITEM(const QString& text) : QStandardItem(text) {}
    ~CPFQ_STANDARD_ITEM() override { delete m_tree_item; }
    CPFQ_STANDARD_ITEM(const CPFQ_STANDARD_ITEM&) = delete;
    CPFQ_STANDARD_ITEM& operator=(const CPFQ_STANDARD_ITEM&) = delete;

    CPFQ_TREE_ITEM* m_tree_item = nullptr;
};

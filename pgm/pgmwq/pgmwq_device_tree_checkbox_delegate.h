// The delegate of the device tree's check-box columns: each box sits in the
// middle of its cell.
#pragma once

#include <QItemDelegate>

class PGMWQ_DEVICE_TREE_CHECKBOX_DELEGATE : public QItemDelegate
{
    Q_OBJECT
public:
    explicit PGMWQ_DEVICE_TREE_CHECKBOX_DELEGATE(QObject* parent = nullptr);
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};

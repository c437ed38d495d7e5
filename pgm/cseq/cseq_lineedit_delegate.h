// The editor of the pin state table's user-name column (column 1): a line
// editor on the item's display text that takes no '#' and no line break
// (the file's comment sign and line end). Asked for another column it reports
// the internal error "Item Delegation at wrong column" (shown by the guard)
// and makes no editor and changes no data.
#pragma once

#include <QItemDelegate>

class CSEQ_LINEEDIT_DELEGATE : public QItemDelegate
{
    Q_OBJECT
public:
    static constexpr int COLUMN = 1;

    explicit CSEQ_LINEEDIT_DELEGATE(QObject* parent = nullptr);
    ~CSEQ_LINEEDIT_DELEGATE() override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// Reports the internal error of a delegate asked for a column not its own;
// false (after the report's box) when index is not in column.
bool cseq_delegate_column_is(const QModelIndex& index, int column, const char* source);

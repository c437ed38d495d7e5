// The editor of the pin state table's state column (column 2): a list of
// the four clamp states, "Tri-state", "High", "Low", "Sample and Sustain"
// in this order. It opens on the item's text found ignoring case; a text
// that is none of them (a record's own character, such as "X") posts the
// warning 207003 and the list opens on "Tri-state", while the item keeps
// its text unless a choice is committed. Another column is refused as the
// name editor refuses it.
#pragma once

#include <QItemDelegate>

class CSEQ_COMBOBOX_DELEGATE : public QItemDelegate
{
    Q_OBJECT
public:
    static constexpr int COLUMN = 2;

    explicit CSEQ_COMBOBOX_DELEGATE(QObject* parent = nullptr);
    ~CSEQ_COMBOBOX_DELEGATE() override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

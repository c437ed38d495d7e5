/*
 * Centres a cell's editor widget at its preferred size by overriding Qt's geometry step, so a
 * check box is not stretched across the cell or pushed to one side.
 */
#include "pgmwq_device_tree_checkbox_delegate.h"

#include <QStyle>
#include <QWidget>

PGMWQ_DEVICE_TREE_CHECKBOX_DELEGATE::PGMWQ_DEVICE_TREE_CHECKBOX_DELEGATE(QObject* parent) : QItemDelegate(parent)
{
}

void PGMWQ_DEVICE_TREE_CHECKBOX_DELEGATE::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                               const QModelIndex&) const
{
    editor->setGeometry(QStyle::alignedRect(option.direction, Qt::AlignCenter, editor->sizeHint(), option.rect));
}

/*
 * Both handlers emit before the base class handles the press, so a directly connected slot still
 * sees the selection and current item the press is about to change.
 */
#include "pgmwq_tree_widget.h"

#include "pgmwq_list_widget.h"

#include <QMouseEvent>

PGMWQ_TREE_WIDGET::PGMWQ_TREE_WIDGET(QWidget* parent) : QTreeWidget(parent) {}

PGMWQ_TREE_WIDGET::~PGMWQ_TREE_WIDGET() = default;

void PGMWQ_TREE_WIDGET::mousePressEvent(QMouseEvent* event)
{
    emit mouse_click(pgmwq_click_position(event));
    QAbstractItemView::mousePressEvent(event);
}

void PGMWQ_TREE_WIDGET::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit mouse_click(pgmwq_click_position(event));
    QAbstractItemView::mousePressEvent(event);
}

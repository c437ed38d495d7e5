/*
 * Reports a mouse press as a rounded position before the list itself handles the press.
 */
#include "pgmwq_list_widget.h"

#include <QMouseEvent>

#include <cmath>

QPoint pgmwq_click_position(const QMouseEvent* event)
{
    const QPointF pos = event->localPos();
    // Halves go up, also below zero: -0.5 gives 0, -1.5 gives -1.
    return QPoint(int(std::floor(pos.x() + 0.5)), int(std::floor(pos.y() + 0.5)));
}

PGMWQ_LIST_WIDGET::PGMWQ_LIST_WIDGET(QWidget* parent) : QListWidget(parent) {}

PGMWQ_LIST_WIDGET::~PGMWQ_LIST_WIDGET() = default;

void PGMWQ_LIST_WIDGET::mousePressEvent(QMouseEvent* event)
{
    // Emitted first, so a directly connected slot still sees the selection from before the press.
    emit mouse_click(pgmwq_click_position(event));
    QAbstractItemView::mousePressEvent(event);
}

/*
 * Pops up a supplied menu on a context menu event and gives derived views an update to override.
 */
#include "widgets.h"

#include <QContextMenuEvent>
#include <QMenu>

VFCQ_TREE_VIEW::VFCQ_TREE_VIEW(QWidget* parent, QMenu* context_menu) : QTreeView(parent), m_context_menu(context_menu) {}

VFCQ_TREE_VIEW::~VFCQ_TREE_VIEW() = default;

void VFCQ_TREE_VIEW::update(const QModelIndex& index)
{
    QTreeView::update(index);
}

void VFCQ_TREE_VIEW::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_context_menu)
    {
        QTreeView::contextMenuEvent(event);
        return;
    }
    // popup returns at once, so this handler ends while the menu is still open.
    m_context_menu->popup(event->globalPos());
    event->accept();
}

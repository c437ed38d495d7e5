/*
 * Adds to a QMenu a numbered list of standard items and a way to show or hide many actions at
 * once.
 */
#include "appframe.h"

ZUI_QMENU::ZUI_QMENU(const QString& title, QWidget* parent) : QMenu(title, parent) {}

ZUI_QMENU::~ZUI_QMENU() = default;

void ZUI_QMENU::show_all_actions(const QList<QAction*>& actions, bool show)
{
    // An empty list means every action of this menu.
    for (QAction* action : actions.isEmpty() ? this->actions() : actions)
        action->setVisible(show);
}

// Numbers count from 1; a number outside the list gives null.
QAction* ZUI_QMENU::get_standard_item(int number) const
{
    return number >= 1 && number <= m_standard_items.size() ? m_standard_items[number - 1] : nullptr;
}

int ZUI_QMENU::get_standard_item_count() const
{
    return m_standard_items.size();
}

void ZUI_QMENU::add_standard_item(QAction* action)
{
    m_standard_items.append(action);
}

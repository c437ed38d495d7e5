#include "widgets.h"

#include "vfcq_gui_thread.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

QAction* find_action(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* action : actions)
    {
        if (action->text() == text)
            return action;
        if (QMenu* menu = action->menu())
            if (QAction* found = find_action(menu->actions(), text))
                return found;
    }
    return nullptr;
}

}  // namespace

VFCQ_MAIN_WINDOW::VFCQ_MAIN_WINDOW(QWidget* parent, Qt::WindowFlags flags) : QMainWindow(parent, flags) {}

VFCQ_MAIN_WINDOW::~VFCQ_MAIN_WINDOW() = default;

QAction* VFCQ_MAIN_WINDOW::get_main_menu_action(const QString& text)
{
    QAction* found = nullptr;
    vfcq_call_on_gui_thread([&] { found = find_action(menuBar()->actions(), text); });
    return found;
}

/*
 * Opens windows, runs Tcl scripts and inspects windows for GUI tests, all through the one
 * application object and the one interpreter. The menu walk gathers the clickable items, triggers
 * them one by one and compares the window before and after to find those with no visible effect.
 * Prepared answers and unanswered dialogs are shared state, so the walk clears them around each
 * item and the reset clears them between tests. The scroll bar check shows a window and measures
 * it against its screen.
 */
#include "zui_gui_test.h"

#include "test_gui.h"

#include <tclbind.h>

#include <messaging.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>

namespace {

using ZUI_NAMED_ACTIONS = QList<QPair<QString, QAction*>>;

// Descends into submenus and lists only the items at the ends, so an empty submenu adds nothing.
// The names grow on the way down: "&File" with "&Open" gives "File > Open".
void add_menu_items(QMenu* menu, const QString& path, ZUI_NAMED_ACTIONS& items)
{
    for (QAction* action : menu->actions())
    {
        if (!action->isVisible() || action->isSeparator())
            continue;
        const QString name = path + " > " + QString(action->text()).remove('&');
        if (action->menu())
            add_menu_items(action->menu(), name, items);
        else
            items.append({name, action});
    }
}

// What a user can click: the menu bar's items and the visible toolbars' buttons.
ZUI_NAMED_ACTIONS clickable_items(ZUI_FRAME_WND* frame)
{
    // Disabled items are listed too, and an action found in both a menu and a toolbar appears
    // twice under different names.
    ZUI_NAMED_ACTIONS items;
    for (QAction* entry : frame->menuBar()->actions())
        if (entry->isVisible() && entry->menu())
            add_menu_items(entry->menu(), QString(entry->text()).remove('&'), items);
    for (QToolBar* toolbar : frame->findChildren<QToolBar*>())
        if (toolbar->isVisible())
            for (QAction* action : toolbar->actions())
                if (action->isVisible() && !action->isSeparator())
                    items.append({toolbar->windowTitle() + " toolbar > " + action->text(), action});
    return items;
}

// What a user sees of the window: its title, its widgets shown and its
// commands' states.
QStringList window_state(ZUI_FRAME_WND* frame)
{
    // The states form one flat list, so a widget or action that is added or removed changes its
    // length and also counts as a difference.
    QStringList state{frame->windowTitle(), frame->isWindowModified() ? "modified" : "unmodified"};
    for (QWidget* widget : frame->findChildren<QWidget*>())
        state << (widget->isVisibleTo(frame) ? "1" : "0");
    for (QAction* action : frame->findChildren<QAction*>())
        state << QStringLiteral("%1%2%3").arg(action->isEnabled()).arg(action->isChecked()).arg(action->isVisible());
    return state;
}

int visible_windows()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += widget->isVisible() ? 1 : 0;
    return count;
}

// Triggering these would end the window while it is being walked.
bool closes_the_window(QAction* action)
{
    const QString text = QString(action->text()).remove('&');
    return text == "Close" || text == "Exit";
}

void close_others(ZUI_FRAME_WND* frame)
{
    for (ZUI_FRAME_WND* other : zui_get_app()->get_frame_wnd_mgr()->get_opened_frame_wnd_list())
        if (other != frame)
            other->close();
}

}  // namespace

ZUI_FRAME_WND* zui_test_open(bool as_main, const VFC_CLSID* clsid)
{
    return zui_get_app()->get_frame_wnd_mgr()->create_new(clsid ? *clsid : ZUI_CLSID_TEST_DOC, as_main, true);
}

int zui_test_eval(const QString& script, QString* result)
{
    Tcl_Interp* interp = vtcl_get_interpreter();
    int status = Tcl_Eval(interp, script.toUtf8().constData());
    // Read straight after the evaluation, as the next script replaces it. After a failure it holds
    // the error message.
    if (result)
        *result = QString::fromUtf8(Tcl_GetStringResult(interp));
    return status;
}

void zui_test_reset()
{
    ZUI_APP* app = zui_get_app();
    // Deleting a main window deletes the frames under it.
    QList<QPointer<ZUI_FRAME_WND>> frames;
    for (ZUI_FRAME_WND* frame : app->get_frame_wnd_mgr()->get_opened_frame_wnd_list())
        frames.append(frame);
    // The guarded pointers turn null when a parent takes its frames along. Deleting null does
    // nothing, so no frame is deleted twice.
    for (const QPointer<ZUI_FRAME_WND>& frame : frames)
        delete frame.data();
    // Cleared after the deletions, so that the application does not keep a pointer to a deleted
    // window.
    app->set_main_window(nullptr);
    zui_clear_modal_answers();
    QCoreApplication::processEvents();
}

ZUI_MENU_WALK zui_test_walk_menus(ZUI_FRAME_WND* frame)
{
    ZUI_MENU_WALK walk;
    // The items are collected once, before the first trigger; those that appear during the walk
    // are not visited.
    for (const auto& [name, action] : clickable_items(frame))
    {
        // Whether an item is enabled is asked when its turn comes, since earlier items may have
        // changed it.
        if (!action->isEnabled() || closes_the_window(action))
            continue;
        walk.walked << name;
        // Emptied first, so that a dialog found after the trigger belongs to this item.
        zui_clear_modal_answers();
        const QStringList before = window_state(frame);
        const int windows = visible_windows();
        const bool was_checked = action->isChecked();
        MSG_CAPTURE capture;
        action->trigger();
        QCoreApplication::processEvents();
        const bool dialog = !zui_get_unanswered_dialogs().isEmpty();
        const bool message = !capture.messages().empty();
        // An item is silent only if all four signs are missing. A checkable item that toggles is
        // not silent, because its check state is part of the window state.
        if (!dialog && !message && visible_windows() == windows && window_state(frame) == before)
            walk.silent << name;
        // Each item starts from the window as it opened.
        close_others(frame);
        // Set back after the verdict, so the second trigger cannot influence it.
        if (action->isCheckable() && action->isChecked() != was_checked)
            action->trigger();
        QCoreApplication::processEvents();
    }
    // The dialogs the walk opened were its own.
    zui_clear_modal_answers();
    return walk;
}

QStringList zui_test_needless_scroll_bars(QWidget* window)
{
    window->show();
    // Layouts and scroll bars settle only once the window is shown and its events have run, so
    // measuring earlier would give wrong sizes.
    QCoreApplication::processEvents();
    const QSize screen = window->screen()->availableGeometry().size();
    const auto size = [](const QSize& s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); };
    QStringList needless;
    if (window->frameGeometry().width() > screen.width() || window->frameGeometry().height() > screen.height())
        needless << QStringLiteral("beyond the screen ") + size(window->frameGeometry().size()) +
                        QStringLiteral(" > ") + size(screen);
    for (const QScrollArea* area : window->findChildren<QScrollArea*>())
    {
        // Areas hidden within the window, as on a tab not in front, are passed over, and so are
        // those without content, whose size hint is read below.
        if (!area->isVisibleTo(window) || !area->widget())
            continue;
        const QString sizes = size(window->size()) + QStringLiteral(" (content ") +
                              size(area->widget()->sizeHint()) + QStringLiteral(")");
        // A bar is needless only while the window could still grow. On a screen 1920 wide, a frame
        // of 800 with a horizontal bar is listed, one of 1920 is not.
        if (area->horizontalScrollBar()->isVisible() && window->frameGeometry().width() < screen.width())
            needless << QStringLiteral("horizontal ") + sizes;
        if (area->verticalScrollBar()->isVisible() && window->frameGeometry().height() < screen.height())
            needless << QStringLiteral("vertical ") + sizes;
    }
    return needless;
}

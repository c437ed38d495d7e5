// Every item a user can click in the programmer window, walked in test
// mode: each one that is enabled must change the window, open a window or
// a dialog, or post a message; Close and Exit close it.
#include "pgmwq_frame_wnd.h"

#include "genutil.h"
#include "jtaglink.h"
#include "messaging.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>

namespace {

class PgmwqMenuWalk : public testing::Test
{
protected:
    void SetUp() override
    {
        gen_clock_use_virtual(true);
        vji_test_reset();
        zui_set_test_mode(true);
    }
    void TearDown() override
    {
        zui_test_reset();
        vji_test_reset();
        gen_clock_use_virtual(false);
    }
    static ZUI_FRAME_WND* open_window()
    {
        return zui_test_open(true, &VFC_CLSID_PGMW_CDF_DOC);
    }
};

void add_menu_items(QMenu* menu, const QString& path, QList<QPair<QString, QAction*>>& items)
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
QList<QPair<QString, QAction*>> clickable_items(ZUI_FRAME_WND* frame)
{
    QList<QPair<QString, QAction*>> items;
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

bool closes_the_window(QAction* action)
{
    const QString text = QString(action->text()).remove('&');
    return text == "Close" || text == "Exit";
}

}  // namespace

TEST_F(PgmwqMenuWalk, EveryEnabledItemDoesSomethingAUserCanSee)
{
    ZUI_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    QStringList walked;
    for (const auto& [name, action] : clickable_items(frame))
    {
        if (!action->isEnabled() || closes_the_window(action))
            continue;
        walked << name;
        zui_clear_modal_answers();
        const QStringList before = window_state(frame);
        const int windows = visible_windows();
        MSG_CAPTURE capture;
        action->trigger();
        QCoreApplication::processEvents();
        const bool dialog = !zui_get_unanswered_dialogs().isEmpty();
        const bool message = !capture.messages().empty();
        EXPECT_TRUE(dialog || message || visible_windows() != windows || window_state(frame) != before)
            << name.toStdString() << " did nothing a user could see";
        // Each item starts from the window as it opened.
        for (ZUI_FRAME_WND* other : zui_get_app()->get_frame_wnd_mgr()->get_opened_frame_wnd_list())
            if (other != frame)
                other->close();
        if (action->isCheckable())
            action->trigger();
        QCoreApplication::processEvents();
    }
    for (const char* expected : {"File > Convert Programming Files...", "Tools > Chain Test", "Tools > Programmer",
                                 "Tools > Run Script...", "Help > About"})
        EXPECT_TRUE(walked.contains(expected)) << expected << " not walked: " << walked.join(", ").toStdString();
}

TEST_F(PgmwqMenuWalk, CloseAndExitCloseTheWindow)
{
    for (const char* text : {"&Close", "E&xit"})
    {
        QPointer<ZUI_FRAME_WND> frame = open_window();
        ASSERT_FALSE(frame.isNull());
        QAction* item = nullptr;
        for (QAction* action : frame->get_menu(ZUI_MENU_FILE)->actions())
            if (action->text() == text)
                item = action;
        ASSERT_NE(item, nullptr) << text;
        ASSERT_TRUE(item->isEnabled() && item->isVisible()) << text;
        item->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(frame.isNull()) << text;
        zui_test_reset();
    }
}

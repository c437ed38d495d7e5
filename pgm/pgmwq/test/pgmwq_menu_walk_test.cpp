// Every item a user can click in the programmer window, walked in test
// mode: each one that is enabled must change the window, open a window or
// a dialog, or post a message; Close and Exit close it.
#include "pgmwq_frame_wnd.h"

#include "genutil.h"
#include "jtaglink.h"
#include "zentrel_window_sim_test.h"

#include <vfcq_gui_test.h>
#include <vfcq_readable.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>

namespace {

class PgmwqMenuWalk : public ZENTREL_WINDOW_SIM_TEST
{
protected:
    PgmwqMenuWalk() : ZENTREL_WINDOW_SIM_TEST("pgmwq_", "sample") {}
    static ZUI_FRAME_WND* open_window()
    {
        return zui_test_open(true, &VFC_CLSID_PGMW_CDF_DOC);
    }
    // Clicks the menu's item as shown (without the '&'): the window it
    // opened, of the class, other than the one clicked; null when none.
    static ZUI_FRAME_WND* open_from(ZUI_FRAME_WND* frame, int menu, const QString& item, const VFC_CLSID& clsid)
    {
        for (QAction* action : frame->get_menu(menu)->actions())
            if (action->text().remove(QLatin1Char('&')) == item && action->isVisible() && action->isEnabled())
                action->trigger();
        QCoreApplication::processEvents();
        for (ZUI_FRAME_WND* opened : zui_get_app()->get_frame_wnd_mgr()->get_opened_frame_wnd_list(clsid))
            if (opened != frame)
                return opened;
        return nullptr;
    }
    static QStringList shown_menus(const ZUI_FRAME_WND* frame)
    {
        QStringList titles;
        for (QAction* action : frame->menuBar()->actions())
            if (action->isVisible() && action->menu())
                titles << action->text();
        return titles;
    }
    // The window's own toolbars shown (not those of the windows it holds).
    static QStringList shown_toolbars(const ZUI_FRAME_WND* frame)
    {
        QStringList names;
        for (const QToolBar* toolbar : frame->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
            if (toolbar->isVisibleTo(frame))
                names << toolbar->windowTitle();
        return names;
    }
};

}  // namespace

TEST_F(PgmwqMenuWalk, EveryEnabledItemDoesSomethingAUserCanSee)
{
    ZUI_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    const ZUI_MENU_WALK walk = zui_test_walk_menus(frame);
    EXPECT_TRUE(walk.silent.isEmpty()) << "did nothing a user could see: " << walk.silent.join(", ").toStdString();
    const QStringList& walked = walk.walked;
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

// The windows the programmer's menus open, opened so: the converter readable at
// the size it opens with and without a toolbar of compilation buttons it
// cannot serve; a second programmer with the menus and toolbars of the first.
TEST_F(PgmwqMenuWalk, TheWindowsItsMenusOpenAreCompleteAtTheirOpeningSize)
{
    ZUI_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    frame->show();
    QCoreApplication::processEvents();
    ZUI_FRAME_WND* converter =
        open_from(frame, ZUI_MENU_FILE, QStringLiteral("Convert Programming Files..."), VFC_CLSID_PGMW_COF_DOC);
    ASSERT_NE(converter, nullptr);
    EXPECT_EQ(vfcq_test_unreadable_at_default_size(converter), std::vector<std::string>{});
    EXPECT_EQ(zui_test_needless_scroll_bars(converter), QStringList{});
    // Only its Messages button: nothing of compilation it cannot serve.
    EXPECT_EQ(shown_toolbars(converter), QStringList{"Utility Windows"});

    ZUI_FRAME_WND* second = open_from(frame, ZUI_MENU_TOOLS, QStringLiteral("Programmer"), VFC_CLSID_PGMW_CDF_DOC);
    ASSERT_NE(second, nullptr);
    second->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(shown_menus(second), shown_menus(frame));
    EXPECT_EQ(shown_toolbars(second), shown_toolbars(frame));
    EXPECT_EQ(vfcq_test_unreadable_at_default_size(second), std::vector<std::string>{});
}

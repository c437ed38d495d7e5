// The framework's menus and toolbars as the programmer window leaves them,
// as the application's main window and embedded in another: the view menu,
// the hidden project menus, the file menu's items, the tools menu walk, the
// toolbars left and the toolbar categories the window answers.
#include "pgmwq_frame_wnd.h"

#include "genutil.h"
#include "jtaglink.h"
#include "settings.h"
#include "testhooks.h"
#include "zentrel_window_sim_test.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QToolBar>

namespace {

// Fixture for tests that open the programmer window alone or embedded and then read back its menus
// and toolbars. Which of the two a window becomes hangs on the application's suite flag at the
// time it opens. That flag outlives a window, so whoever turns it on must turn it off again.
class PgmwqMenus : public ZENTREL_WINDOW_SIM_TEST
{
protected:
    PgmwqMenus() : ZENTREL_WINDOW_SIM_TEST("pgmwq_", "sample") {}
    // The console setting, the regression test mode and the suite flag are global, and a failing
    // ASSERT leaves a test body at once, with whatever values its current case had set. They are
    // put back here for that reason. The toolbar category test also ends with the suite flag on
    // and relies on this.
    void TearDown() override
    {
        ZENTREL_WINDOW_SIM_TEST::TearDown();
        cfg_set_value("pgmwq_enable_tcl_console", "off");
        tst_set_regtest_mode(false);
        zui_get_app()->set_suite(false);
    }
    // The cast gives null both when nothing was opened and when the window is of another class, so
    // callers need only the one null check.
    static PGMWQ_FRAME_WND* open_window(bool as_main)
    {
        return qobject_cast<PGMWQ_FRAME_WND*>(zui_test_open(as_main, &VFC_CLSID_PGMW_CDF_DOC));
    }
    // A frame is embedded only under a main window of the suite's host;
    // outside it every window stands alone.
    static PGMWQ_FRAME_WND* open_in_mode(bool as_main)
    {
        // An embedded window needs a main window standing first; without one the result is null
        // and the suite flag has not been touched.
        if (!as_main && !open_window(true))
            return nullptr;
        // On only while the embedded window opens; the caller's checks run with the flag off
        // again.
        zui_get_app()->set_suite(!as_main);
        PGMWQ_FRAME_WND* frame = open_window(as_main);
        zui_get_app()->set_suite(false);
        return frame;
    }
    // The menu's visible entries in order, a separator as "-".
    static QStringList visible_entries(const QMenu* menu)
    {
        QStringList entries;
        // An action's own visible property is read, so the menu need not be popped up for this to
        // work.
        for (QAction* action : menu->actions())
            if (action->isVisible())
                entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return entries;
    }
    // Unlike visible_entries this keeps hidden actions, so a hidden button still counts as
    // present.
    static QStringList texts(const QList<QAction*>& actions)
    {
        QStringList list;
        for (QAction* action : actions)
            list << action->text();
        return list;
    }
};

TEST_F(PgmwqMenus, ViewMenuShowsTheConsoleOnlyWithItsSettingOrInRegressionTests)
{
    // The standalone list is split where the console item stands, between "Toolbars..." and
    // "Status Bar", so that the cases differ only by what is put in the middle.
    const QStringList standalone_start = {"&Full Screen", "Toolbars..."};
    const QStringList standalone_end = {"Status Bar", "&Messages", "Node Finder", "-", "Show Device Tree",
                                        "Show Device Chain"};
    const struct
    {
        bool main;
        bool console_setting;
        bool regtest;
        QStringList expected;
    } cases[] = {
        {true, false, false, standalone_start + standalone_end},
        {true, true, false, standalone_start + QStringList{"Tcl Console"} + standalone_end},
        {true, false, true, standalone_start + QStringList{"Tcl Console"} + standalone_end},
        // Embedded, every framework item stays and no separator comes.
        {false, false, false,
         QStringList{"&Full Screen", "Toolbars...", "Project Navigator", "Tasks", "Tcl Console",
                     "Properties Window", "Status Bar", "&Messages", "Node Finder", "Refresh", "Show Device Tree",
                     "Show Device Chain"}},
    };
    for (const auto& c : cases)
    {
        // A bool streams as a word here, so the first case is traced as "truefalsefalse": main
        // window, setting off, no regression test.
        SCOPED_TRACE(testing::Message() << c.main << c.console_setting << c.regtest);
        // Setting and mode come before the window is opened, so that it is built under them.
        cfg_set_value("pgmwq_enable_tcl_console", c.console_setting ? "on" : "off");
        tst_set_regtest_mode(c.regtest);
        PGMWQ_FRAME_WND* frame = open_in_mode(c.main);
        ASSERT_NE(frame, nullptr);
        ZUI_QMENU* view = frame->get_menu(ZUI_MENU_VIEW);
        EXPECT_EQ(visible_entries(view), c.expected);
        EXPECT_TRUE(view->menuAction()->isVisible());
        // Counted from the end over all actions, hidden ones included: the two must be the very
        // last in the menu, "Show Device Tree" and "Show Device Chain", and both start checked.
        for (QAction* show : view->actions().mid(view->actions().size() - 2))
            EXPECT_TRUE(show->isCheckable() && show->isChecked()) << show->text().toStdString();
        zui_test_reset();
    }
}

TEST_F(PgmwqMenus, StandaloneHidesTheProjectMenusAndTrimsTheFileMenu)
{
    for (bool main : {true, false})
    {
        SCOPED_TRACE(main ? "standalone" : "embedded");
        PGMWQ_FRAME_WND* frame = open_in_mode(main);
        ASSERT_NE(frame, nullptr);
        for (int menu : {ZUI_MENU_PROJECT, ZUI_MENU_ASSIGNMENTS})
        {
            ZUI_QMENU* qmenu = frame->get_menu(menu);
            // Both checks turn with the mode: standalone, the menu's title is hidden and no entry
            // in it is visible; embedded, the title shows and at least one entry does.
            EXPECT_EQ(qmenu->menuAction()->isVisible(), !main) << menu;
            EXPECT_EQ(visible_entries(qmenu).isEmpty(), main) << menu;
        }
        ZUI_QMENU* file = frame->get_menu(ZUI_MENU_FILE);
        for (int number : {16, 17, 18})
        {
            EXPECT_FALSE(file->get_standard_item(number)->isVisible()) << number;
            EXPECT_FALSE(file->get_standard_item(number)->isEnabled()) << number;
        }
        // Nothing serves the project items: disabled in both modes.
        for (int number : {4, 5})
            EXPECT_FALSE(file->get_standard_item(number)->isEnabled()) << number;
        // Embedded, a separator stands before Save and before the window's
        // file command; the progress action stays hidden behind it.
        const QStringList entries = visible_entries(file);
        const int save = int(entries.indexOf("&Save"));
        // Greater than 0 covers two things at once: indexOf gives -1 for a missing entry, and an
        // entry at 0 would have no predecessor for the lookup at save - 1.
        ASSERT_GT(save, 0);
        EXPECT_EQ(entries[save - 1] == "-", !main);
        const int jam = int(entries.indexOf("Create JAM, JBC, SVF or ISC File..."));
        ASSERT_GT(jam, 0);
        EXPECT_EQ(entries[jam - 1], main ? "Page Setup..." : "-");
        EXPECT_EQ(entries[jam + 1], "-");
        EXPECT_EQ(entries[jam + 2], "Restore Archived Project...");
        EXPECT_FALSE(entries.contains("Update Progress Bar"));
        // The last menu's item 3 is enabled embedded; the status display is
        // hidden in both modes; the page description is the framework's.
        if (!main)
        {
            // Asserted for the embedded window only; the state of this item standalone is left
            // open by the test.
            EXPECT_TRUE(frame->get_standard_item(ZUI_MENU_LAST, 3)->isEnabled());
        }
        EXPECT_FALSE(frame->status_display_is_visible());
        ASSERT_FALSE(frame->get_page_list().isEmpty());
        EXPECT_EQ(frame->get_page_list().back()->m_number, 45);
        EXPECT_EQ(frame->get_page_list().back()->m_icon, 479);
        EXPECT_EQ(visible_entries(frame->get_menu(ZUI_MENU_TOOLS)),
                  (QStringList{"Programmer", "Chain Test", "Tcl Scripts...", "Run Script...", "Customize Toolbars..."}));
        zui_test_reset();
    }
}

// The tools menu of another framework: separators and foreign items in odd
// places. Tokens: a number is the standard item, "-" a separator, "x" an item
// of someone else.
TEST_F(PgmwqMenus, ToolsMenuKeepsItsFiveItemsAndOneSeparatorAfterTheChainTest)
{
    const QStringList kept = {"Programmer", "Chain Test", "Tcl Scripts...", "Run Script...", "Customize Toolbars..."};
    const struct
    {
        // Keys run from 1 to 53, as 53 stands for the place after the last standard item. With
        // {42, {"-", "x"}} the menu reads item 41, separator, "Foreign", item 42.
        const char* name;
        QMap<int, QStringList> inserts;  // the tokens before the standard item of the key
        QStringList expected;
    } cases[] = {
        {"no separator", {}, kept},
        {"separator before 40 and between 40 and 41 go",
         {{1, {"-"}}, {39, {"-"}}, {41, {"-"}}},
         kept},
        {"the first separator after 41 stays",
         {{42, {"-", "x"}}, {46, {"-"}}, {50, {"-"}}},
         {"Programmer", "Chain Test", "-", "Tcl Scripts...", "Run Script...", "Customize Toolbars..."}},
        {"two adjacent separators after 41 keep one",
         {{42, {"-", "-"}}},
         {"Programmer", "Chain Test", "-", "Tcl Scripts...", "Run Script...", "Customize Toolbars..."}},
        {"a separator after 52 stays last", {{53, {"x", "-", "-"}}}, kept + QStringList{"-"}},
    };
    const std::vector<const char*>& items = zui_get_standard_items(ZUI_MENU_TOOLS);
    // The loop below reads items[0] to items[51], so another count has to stop the test here.
    ASSERT_EQ(items.size(), 52u);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The menu has no parent and lives for one case; the actions it creates are its children
        // and go with it.
        ZUI_QMENU tools(QStringLiteral("&Tools"), nullptr);
        auto insert = [&](int before) {
            // A key without tokens yields an empty list, so nothing is inserted at that place.
            for (const QString& token : c.inserts.value(before))
                if (token == "-")
                    tools.addSeparator();
                else
                    tools.addAction(QStringLiteral("Foreign"));
        };
        for (int number = 1; number <= 52; ++number)
        {
            insert(number);
            QAction* action = tools.addAction(QString::fromUtf8(items[number - 1]));
            // Registered in the order 1 to 52, which gives each action its standard number.
            // Separators and foreign actions are only added to the menu and must not be
            // registered, or the numbers after them would shift.
            tools.add_standard_item(action);
        }
        insert(53);
        // Taken before trimming, since the actions removed can no longer be reached through the
        // menu's list.
        const QList<QAction*> before = tools.actions();
        PGMWQ_FRAME_WND::trim_tools_menu(&tools);
        EXPECT_EQ(visible_entries(&tools), c.expected);
        // Removed, not destroyed.
        for (QAction* action : before)
            EXPECT_EQ(action->parent(), &tools);
    }
}

TEST_F(PgmwqMenus, StandaloneKeepsOnlyTheHiddenFileAndUtilityToolbars)
{
    PGMWQ_FRAME_WND* standalone = open_window(true);
    ASSERT_NE(standalone, nullptr);
    for (const char* removed : {"Standard", "Applications", "Processing"})
    {
        EXPECT_EQ(standalone->get_toolbar(removed), nullptr) << removed;
        // Searches the window's whole object tree by object name, so a toolbar merely dropped from
        // the window's lookup but still alive would be found.
        EXPECT_TRUE(standalone->findChildren<QToolBar*>(removed).isEmpty()) << removed;
    }
    EXPECT_TRUE(standalone->get_combo_list().isEmpty());
    const struct
    {
        const char* name;
        QStringList buttons;
    } kept[] = {{"File", {"&New...", "&Open...", "&Save"}}, {"Utility Windows", {"&Messages"}}};
    for (const auto& toolbar : kept)
    {
        QToolBar* bar = standalone->get_toolbar(toolbar.name);
        ASSERT_NE(bar, nullptr) << toolbar.name;
        // isHidden tells that the toolbar itself was hidden; isVisible would also be false just
        // because the window is not shown.
        EXPECT_TRUE(bar->isHidden()) << toolbar.name;
        EXPECT_EQ(texts(bar->actions()), toolbar.buttons) << toolbar.name;
    }
    // The standalone window opened above serves as the main window here, so open_in_mode, which
    // would open another, is not used.
    zui_get_app()->set_suite(true);
    PGMWQ_FRAME_WND* embedded = open_window(false);
    zui_get_app()->set_suite(false);
    ASSERT_NE(embedded, nullptr);
    for (const char* name : {"File", "Standard", "Utility Windows", "Applications", "Processing"})
        EXPECT_NE(embedded->get_toolbar(name), nullptr) << name;
    // Outside the suite a second window stands alone, trimmed as the first.
    PGMWQ_FRAME_WND* second = open_window(false);
    ASSERT_NE(second, nullptr);
    for (const char* removed : {"Standard", "Applications", "Processing"})
        EXPECT_EQ(second->get_toolbar(removed), nullptr) << removed;
}

TEST_F(PgmwqMenus, ToolbarCategoriesFollowTheModeAndTheMultipleDocumentArea)
{
    using CATEGORIES = QMap<QString, QStringList>;
    const CATEGORIES standalone = {
        {"File",
         {"VFCQ_NEW_ACTION", "VFCQ_OPEN_ACTION", "VFCQ_OPEN_PROJECT_ACTION", "VFCQ_NEW_PRJ_WZD_ACTION",
          "VFCQ_SAVE_ACTION", "VFCQ_SAVE_ALL_ACTION"}},
        {"Utility Windows", {"VFCQ_MSWQ_ACTION"}}};
    const CATEGORIES embedded = {{"File", {"VFCQ_NEW_ACTION", "VFCQ_SAVE_ACTION"}}};
    PGMWQ_FRAME_WND* main = open_window(true);
    PGMWQ_FRAME_WND* frame = open_window(false);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(frame, nullptr);
    // The categories are worked out at the time of the call, not when the window opens: the same
    // second window answers as standalone with the flag off and as embedded with it on, while the
    // main window gives the standalone answer both times.
    const struct
    {
        PGMWQ_FRAME_WND* window;
        bool suite;
        CATEGORIES expected;
    } cases[] = {
        {main, false, standalone},
        {main, true, standalone},
        {frame, false, standalone},
        {frame, true,
         {{"File", embedded["File"]}, {"Attached/Detached", frame->get_toolbar_category("Attached/Detached")}}},
    };
    for (const auto& c : cases)
    {
        zui_get_app()->set_suite(c.suite);
        EXPECT_EQ(c.window->get_toolbar_categories(), c.expected) << (c.window == main) << c.suite;
    }
    // The last case takes its expected "Attached/Detached" list from the window itself, so it
    // would also hold for an empty one; this rules that out.
    EXPECT_FALSE(frame->get_toolbar_category("Attached/Detached").isEmpty());
}

}  // namespace

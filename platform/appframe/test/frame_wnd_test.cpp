// The frame base: standard items, placement by number, toolbars, the
// Messages dock and the flow notifications.
#include <appframe.h>
#include <messaging.h>
#include <notify.h>
#include <test_gui.h>
#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>

namespace {

// Checks a frame through the items, toolbars, docks and documents it offers, with windows opened
// by zui_test_open as main window or as a further one. Standard items are addressed by menu and
// number, so most menu checks first fetch an item that way and then look at its neighbours in the
// menu's action list. The later tests cover what windows share: flow notifications, the suite flag
// of the application and the manager's list of open frames. zui_test_reset after each test clears
// this shared state for the next.
class ZuiFrameWnd : public testing::Test
{
protected:
    void TearDown() override { zui_test_reset(); }
};

ZUI_FRAME_WND* open_test_window(bool as_main)
{
    return zui_test_open(as_main);
}

QString item_text(ZUI_FRAME_WND* frame, int menu, int number)
{
    QAction* action = frame->get_standard_item(menu, number);
    return action ? action->text() : QStringLiteral("<none>");
}

// The action right before the standard item in its menu.
QAction* action_before(ZUI_FRAME_WND* frame, int menu, int number)
{
    QList<QAction*> actions = frame->get_menu(menu)->actions();
    int at = actions.indexOf(frame->get_standard_item(menu, number));
    // The first action has nothing before it and indexOf gives -1 for an absent one; both yield
    // null.
    return at > 0 ? actions[at - 1] : nullptr;
}

}  // namespace

TEST_F(ZuiFrameWnd, StandardItemsStandWhereTheWindowsCountThem)
{
    ZUI_FRAME_WND* frame = open_test_window(true);
    ASSERT_NE(frame, nullptr);
    // The last rows probe the limits: numbers start at 1, so File 0 has no item, Tools ends at 52,
    // so 53 has none, and menu 10 does not exist.
    struct CASE
    {
        int menu;
        int number;
        const char* text;
    } cases[] = {
        {ZUI_MENU_FILE, 1, "&New..."},        {ZUI_MENU_FILE, 2, "&Open..."},
        {ZUI_MENU_FILE, 8, "&Save"},          {ZUI_MENU_FILE, 9, "Save &As..."},
        {ZUI_MENU_FILE, 12, "Create / Update"}, {ZUI_MENU_FILE, 22, "Recent"},
        {ZUI_MENU_EDIT, 7, "&Delete"},        {ZUI_MENU_EDIT, 8, "Select &All"},
        {ZUI_MENU_EDIT, 9, "Properties"},     {ZUI_MENU_VIEW, 5, "Tcl Console"},
        {ZUI_MENU_VIEW, 8, "&Messages"},      {ZUI_MENU_TOOLS, 40, "Programmer"},
        {ZUI_MENU_TOOLS, 41, "Chain Test"},   {ZUI_MENU_TOOLS, 52, "Customize Toolbars..."},
        {ZUI_MENU_LAST, 3, "&About"},         {ZUI_MENU_FILE, 0, "<none>"},
        {ZUI_MENU_TOOLS, 53, "<none>"},       {10, 1, "<none>"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(item_text(frame, c.menu, c.number), c.text) << c.menu << "." << c.number;
    // File, View and Help need only reach a minimum here, whereas Tools must count exactly 52.
    EXPECT_GE(frame->get_menu(ZUI_MENU_FILE)->get_standard_item_count(), 22);
    EXPECT_GE(frame->get_menu(ZUI_MENU_VIEW)->get_standard_item_count(), 10);
    EXPECT_EQ(frame->get_menu(ZUI_MENU_TOOLS)->get_standard_item_count(), 52);
    EXPECT_GE(frame->get_menu(ZUI_MENU_LAST)->get_standard_item_count(), 3);
    // Create / Update and Recent open submenus, so their actions must carry a menu.
    EXPECT_NE(frame->get_standard_item(ZUI_MENU_FILE, 12)->menu(), nullptr);
    EXPECT_NE(frame->get_standard_item(ZUI_MENU_FILE, 22)->menu(), nullptr);
    EXPECT_FALSE(frame->get_standard_item(ZUI_MENU_EDIT, ZUI_EDIT_ITEM_PROPERTIES)->icon().isNull());
    EXPECT_EQ(frame->get_menu(ZUI_MENU_LAST)->title(), "&Help");
    // One past the count gives null rather than a wrong menu, and the menu bar shows exactly
    // ZUI_MENU_COUNT entries.
    EXPECT_EQ(frame->get_menu(ZUI_MENU_COUNT + 1), nullptr);
    EXPECT_EQ(frame->menuBar()->actions().size(), ZUI_MENU_COUNT);
    EXPECT_TRUE(frame->get_action_list().contains(frame->get_standard_item(ZUI_MENU_TOOLS, 52)));

    // An empty list with false leaves no action of the Edit menu visible, separators included.
    // From that known start, Delete can be visible afterwards only because the next call showed
    // it.
    frame->get_menu(ZUI_MENU_EDIT)->show_all_actions({}, false);
    for (QAction* action : frame->get_menu(ZUI_MENU_EDIT)->actions())
        EXPECT_FALSE(action->isVisible());
    frame->get_menu(ZUI_MENU_EDIT)->show_all_actions({frame->get_standard_item(ZUI_MENU_EDIT, 7)}, true);
    EXPECT_TRUE(frame->get_standard_item(ZUI_MENU_EDIT, 7)->isVisible());
    EXPECT_FALSE(vfcq_test_screenshot(frame->get_menu(ZUI_MENU_TOOLS), "tools-menu").isEmpty());
}

TEST_F(ZuiFrameWnd, FileItemsArePlacedByNumberStandaloneAndEmbedded)
{
    ZUI_FRAME_WND* main = open_test_window(true);
    ZUI_FRAME_WND* embedded = open_test_window(false);
    ASSERT_TRUE(main && embedded);
    for (ZUI_FRAME_WND* frame : {main, embedded})
    {
        // The main window stands for the standalone mode and the frame opened under it for the
        // embedded one; the separators expected below depend on this.
        bool standalone = frame == main;
        for (int item : {16, 17, 18})
            EXPECT_FALSE(frame->get_standard_item(ZUI_MENU_FILE, item)->isVisible()) << item;
        // Read backwards from item 18, the menu holds a separator, the hidden Update Progress Bar
        // and the Create JAM entry. The window's own entries are thus found by distance from a
        // numbered item, not by a fixed index.
        QList<QAction*> file = frame->get_menu(ZUI_MENU_FILE)->actions();
        int at18 = file.indexOf(frame->get_standard_item(ZUI_MENU_FILE, 18));
        ASSERT_GE(at18, 3);
        EXPECT_TRUE(file[at18 - 1]->isSeparator());
        EXPECT_EQ(file[at18 - 2]->text(), "Update Progress Bar");
        EXPECT_FALSE(file[at18 - 2]->isVisible());
        EXPECT_EQ(file[at18 - 3]->text(), "Create JAM, JBC, SVF or ISC File...");
        // Embedded, a separator stands before the Create JAM entry; standalone, another action
        // does. For main, standalone is true, so isSeparator must be false.
        EXPECT_EQ(file[at18 - 4]->isSeparator(), !standalone);
        // The same rule holds in front of Save: a separator only in the embedded window.
        EXPECT_EQ(action_before(frame, ZUI_MENU_FILE, 8)->isSeparator(), !standalone);
        // Nothing serves the project items: disabled in both modes.
        EXPECT_FALSE(frame->get_standard_item(ZUI_MENU_FILE, 4)->isEnabled());
        EXPECT_FALSE(frame->get_standard_item(ZUI_MENU_FILE, 5)->isEnabled());
    }
    EXPECT_FALSE(vfcq_test_screenshot(embedded, "embedded").isEmpty());
}

TEST_F(ZuiFrameWnd, AWorkerFindsAHiddenItemAndDeleteRunsItsHookOnce)
{
    ZUI_FRAME_WND* frame = open_test_window(true);
    QAction* found = nullptr;
    // The lambda writes found by reference and the test reads it right afterwards, so the helper
    // has to finish the work before it returns.
    vfcq_test_run_on_worker([&] {
        zui_run_worker_guarded([&] { found = frame->get_main_menu_action("Update Progress Bar"); });
    });
    ASSERT_NE(found, nullptr);
    // The lookup goes by text and must not skip hidden actions: this one is invisible and still
    // found.
    EXPECT_FALSE(found->isVisible());

    // The window counts its delete hook in a property. A second connection of the same action
    // would make it 2.
    frame->get_standard_item(ZUI_MENU_EDIT, ZUI_EDIT_ITEM_DELETE)->trigger();
    EXPECT_EQ(frame->property("delete_count").toInt(), 1);
    EXPECT_FALSE(vfcq_test_screenshot(frame->get_menu(ZUI_MENU_FILE), "file-menu").isEmpty());
}

TEST_F(ZuiFrameWnd, ToolbarsDocksAndStatusDisplay)
{
    ZUI_FRAME_WND* frame = open_test_window(true);
    for (const char* name : {"File", "Standard", "Utility Windows", "Applications", "Processing"})
        EXPECT_NE(frame->get_toolbar(name), nullptr) << name;
    // A new toolbar starts with exactly its predefined buttons, in their order.
    EXPECT_EQ(frame->get_toolbar("File")->actions(), frame->get_predefined_toolbar_buttons("File"));
    EXPECT_EQ(frame->get_toolbar_categories()["File"].first(), VFCQ_NEW_ACTION);
    EXPECT_EQ(frame->get_toolbar_categories()["Utility Windows"], QStringList{VFCQ_MSWQ_ACTION});

    // The list given replaces the old buttons instead of joining them, hence a size of 1.
    frame->update_toolbar("File", {frame->get_standard_item(ZUI_MENU_FILE, ZUI_FILE_ITEM_SAVE)});
    EXPECT_EQ(frame->get_toolbar("File")->actions().size(), 1);

    // The format inserts its first argument as a string, and the id 0 shows up in the row as
    // "Error (0)". Unlike zui_post, post leaves the message with its caller, which deletes it.
    MSG_E* error = msg_new<MSG_E>(0, "%1!s!", "the cable went away");
    error->post();
    delete error;
    frame->set_active_msg_tab(0);
    // Exactly one row also means that opening the window put no message of its own into the view.
    ASSERT_EQ(frame->get_message_view()->count(), 1);
    EXPECT_EQ(frame->get_message_view()->item(0)->text(), "Error (0): the cable went away");
    EXPECT_TRUE(frame->get_dock(VFCQ_DOCK_MESSAGES)->isVisible());
    frame->status_display_set_visible(false);
    EXPECT_FALSE(frame->status_display_is_visible());
    EXPECT_FALSE(vfcq_test_screenshot(frame).isEmpty());

    // Hiding is checked before removing: a hidden toolbar can still be asked for by name, a
    // removed one is null and no longer a child of the frame.
    frame->hide_all_toolbars();
    EXPECT_FALSE(frame->get_toolbar("Processing")->isVisible());
    frame->remove_all_toolbars();
    EXPECT_EQ(frame->get_toolbar("Standard"), nullptr);
    EXPECT_TRUE(frame->findChildren<QToolBar*>().isEmpty());
}

TEST_F(ZuiFrameWnd, AFlowStartDisablesTheOtherWindowsAndItsFinishEnablesAll)
{
    ZUI_FRAME_WND* a = open_test_window(true);
    ZUI_FRAME_WND* b = open_test_window(false);
    // The frame that starts the flow travels as the number of the message, which lets each window
    // tell itself from the sender: a stays enabled, b does not.
    ntfq_broadcast_notify(ntfq_get_message("NTFQ_MSG_NOTIFY_FLOW_START"), reinterpret_cast<unsigned long>(a));
    EXPECT_TRUE(a->isEnabled());
    EXPECT_FALSE(b->isEnabled());
    EXPECT_FALSE(vfcq_test_screenshot(b, "disabled").isEmpty());
    // The finish carries the same frame, but now both windows must end up enabled, also the one
    // that did not start the flow.
    ntfq_broadcast_notify(ntfq_get_message("NTFQ_MSG_POST_NOTIFY_FLOW_FINISH"), reinterpret_cast<unsigned long>(a));
    EXPECT_TRUE(a->isEnabled());
    EXPECT_TRUE(b->isEnabled());
}

TEST_F(ZuiFrameWnd, SuiteModeMakesTheMainWindowAMultipleDocumentHost)
{
    ZUI_FRAME_WND* frame = zui_test_open(true);
    EXPECT_FALSE(frame->main_wnd_has_mdi_area());
    EXPECT_FALSE(ZUI_FRAME_WND::is_zentrel_window());
    EXPECT_TRUE(frame->get_prj_ui_mgr()->get_project_directory().isEmpty());
    // The flag belongs to the application, not to the frame: an open window changes its answer at
    // once, without being created again.
    zui_get_app()->set_suite(true);
    EXPECT_TRUE(frame->main_wnd_has_mdi_area());
    EXPECT_TRUE(ZUI_FRAME_WND::is_zentrel_window());
    // Put back at once, so the screenshot shows the window outside suite mode.
    zui_get_app()->set_suite(false);
    EXPECT_FALSE(vfcq_test_screenshot(frame).isEmpty());
}

TEST_F(ZuiFrameWnd, OpeningAFileUsesTheWindowOfItsExtensionOnce)
{
    ZUI_FRAME_WND* main = zui_test_open(true);
    const QString file = QStringLiteral("/tmp/zui_open_test.tstw");
    ASSERT_TRUE(main->open_file(file, false, false, false, true, true));
    QList<ZUI_FRAME_WND*> frames = zui_get_app()->get_frame_wnd_mgr()->get_opened_frame_wnd_list(ZUI_CLSID_TEST_DOC);
    // The untitled main window is not reused for the file: it stays and a second frame opens, last
    // in the list.
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames.last()->get_document(), file);
    EXPECT_EQ(frames.last()->get_state(), ZUI_FW_STATE_OPEN);
    EXPECT_TRUE(main->find_open_file(file, false));
    // Held already: no second window.
    EXPECT_TRUE(main->open_file(file, false, false, false, true, true));
    EXPECT_EQ(zui_get_app()->get_frame_wnd_mgr()->get_opened_frame_wnd_list().size(), 2);
    // No window class serves this extension, so the call answers false and opens nothing.
    EXPECT_FALSE(main->open_file(QStringLiteral("/tmp/zui_open_test.unknown"), false, false, false, true, true));
    EXPECT_FALSE(vfcq_test_screenshot(frames.last(), "opened").isEmpty());
}

// A document that cannot be read opens no extra window and names nothing
// the window could later save over; an untitled Save without a name given
// writes nothing and says so.
TEST_F(ZuiFrameWnd, NothingIsSavedOverOrWithoutAName)
{
    ZUI_FRAME_WND* main = zui_test_open(true);
    // One capture spans both halves of the test. After the failed open it holds exactly one error;
    // the error of the failed Save comes later and is therefore read with back().
    MSG_CAPTURE capture;
    const QString broken = QStringLiteral("/tmp/zui_open_test.broken.tstw");
    EXPECT_FALSE(main->open_file(broken, false, false, false, true, true));
    // Only main is left: the frame meant for the unreadable document must not stay in the
    // manager's list.
    EXPECT_EQ(zui_get_app()->get_frame_wnd_mgr()->get_opened_frame_wnd_list().size(), 1);
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              std::vector<std::string>{"Cannot open " + broken.toStdString() + ": No such file or directory"});

    // In test mode a dialog without a prepared answer is rejected and listed instead of waiting
    // for a user, so this trigger returns.
    zui_set_test_mode(true);
    main->get_standard_item(ZUI_MENU_FILE, ZUI_FILE_ITEM_SAVE)->trigger();
    zui_set_test_mode(false);
    // A rejected name dialog must leave the document unnamed, or the next Save would write without
    // asking.
    EXPECT_TRUE(main->get_document().isEmpty());
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR).back(), "The document has no file name: nothing was saved");
    EXPECT_EQ(zui_get_unanswered_dialogs().size(), 1) << "the Save As dialog asked for the name";
}

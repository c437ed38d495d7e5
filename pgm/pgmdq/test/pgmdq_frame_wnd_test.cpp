// The diagnostics window opened through the frame manager by its class id:
// the package it requires, its tabs, the menus of a main window and of one
// among others, the tools menu's pruning, the modified mark and the order
// in which closing deletes the pages; and its Tcl package in the real
// interpreter.
#include "pgmdq_frame_wnd.h"

#include "genutil.h"
#include "pgmdq_pellam_trelvin.h"
#include "pgmdq_tcl_args_auto.h"
#include "pgmdq_test_support.h"
#include "tclbind.h"
#include "testhooks.h"

#include <vfcq_gui_test.h>
#include <vfcq_readable.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QMenuBar>

namespace {

// Walks the menu bar in its order and keeps the titles of shown actions that open a menu. Hidden
// menus and plain actions are left out, so a missing title means a user cannot reach that menu.
QStringList visible_menus(const ZUI_FRAME_WND* frame)
{
    QStringList titles;
    for (QAction* action : frame->menuBar()->actions())
        if (action->isVisible() && action->menu())
            titles << action->text();
    return titles;
}

// Turns a standard menu number into the title the library gives it, so the tests can look for
// menus by number in the list from visible_menus().
QString title_of(int menu)
{
    return QString::fromLatin1(zui_get_menu_title(menu));
}

class PgmdqFrameWnd : public testing::Test
{
protected:
    void SetUp() override
    {
        zui_set_test_mode(true);
        gen_clock_use_virtual(true);
        QStringList ignored;
        // Takes the record of deleted pages and drops it, so that pages deleted by an earlier test
        // do not show up in the closing-order check.
        diag_gui_test_take_deleted_pages(&ignored);
    }
    void TearDown() override
    {
        // Read before zui_test_reset(), so the check sees the dialogs as the test left them.
        EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty()) << zui_get_unanswered_dialogs().join(", ").toStdString();
        zui_test_reset();
        tst_set_regtest_mode(false);
        gen_clock_use_virtual(false);
    }
    // Opens the window by class id. The result is null when nothing opened and also when the
    // opened window is of another type, so a test must assert on it before using it.
    static PGMDQ_FRAME_WND* open_window(bool as_main = true)
    {
        return qobject_cast<PGMDQ_FRAME_WND*>(zui_test_open(as_main, &VFC_CLSID_PGMDQ_DEFAULT_DOC));
    }
};

// First of the file: Tcl initialises a static package once per interpreter.
TEST_F(PgmdqFrameWnd, RefusedPackageOpensNoWindow)
{
    // The refusal must be in force before the window is opened. It is lifted again before the
    // first ASSERT, because a failing ASSERT leaves the test at once and would keep the refusal on
    // for later tests.
    diag_gui_test_refuse_tcl_package(true);
    MSG_CAPTURE capture;
    zui_prepare_for_modal_dlg_if_in_test("expr 1", 600000);  // the "Internal Error" box
    EXPECT_EQ(open_window(), nullptr);
    diag_gui_test_refuse_tcl_package(false);
    const std::vector<MSG_CAPTURED> errors = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    ASSERT_FALSE(errors.empty());
    // The reported text is the failed condition as written in the source, so rewording that check
    // changes this expectation too.
    EXPECT_EQ(errors[0].text, "::vtcl_package_require(::vtcl_get_interpreter(), \"pgmdq\") == TCL_OK");
    EXPECT_EQ(errors[0].module, "PGMDQ");
}

TEST_F(PgmdqFrameWnd, MainWindowShowsTheThreePagesOnItsTrimmedMenus)
{
    PGMDQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->is_main_window());
    // An ASSERT, because the tab texts below are read by index and mean nothing with another
    // count.
    ASSERT_EQ(frame->m_tab_widget->count(), 3);
    EXPECT_EQ(frame->m_tab_widget->tabText(0), "Pellam Trelvin");
    EXPECT_EQ(frame->m_tab_widget->tabText(1), "POF Checker");
    EXPECT_EQ(frame->m_tab_widget->tabText(2), "Debug Waveform Viewer");
    EXPECT_EQ(frame->m_tab_widget->currentWidget(), frame->m_pellam_trelvin);

    const QStringList menus = visible_menus(frame);
    // Menus 4 to 6 must be missing from the bar and the other five present; the number is printed
    // because the title alone comes from the library.
    for (int hidden : {4, 5, 6})
        EXPECT_FALSE(menus.contains(title_of(hidden))) << hidden;
    for (int shown : {1, 2, 3, 7, 8})
        EXPECT_TRUE(menus.contains(title_of(shown))) << shown;
    EXPECT_EQ(frame->get_toolbar("Standard"), nullptr);
    EXPECT_FALSE(frame->status_display_is_visible());
    // Two ways of withholding an item: 4 of menu 1 stays in place but is disabled, while 17 is not
    // shown at all.
    EXPECT_FALSE(frame->get_standard_item(1, 4)->isEnabled());
    EXPECT_FALSE(frame->get_standard_item(1, 17)->isVisible());
    vfcq_test_screenshot(frame, "main");
}

TEST_F(PgmdqFrameWnd, WindowAmongOthersKeepsViewLastMenuAndToolbars)
{
    // Another main window has to exist first; the diagnostics window is then opened with as_main
    // false and keeps what the main-window test expects to be gone, such as the "Standard"
    // toolbar.
    ASSERT_NE(zui_test_open(true), nullptr);
    PGMDQ_FRAME_WND* frame = open_window(false);
    ASSERT_NE(frame, nullptr);
    ASSERT_FALSE(frame->is_main_window());
    const QStringList menus = visible_menus(frame);
    EXPECT_TRUE(menus.contains(title_of(3)));
    EXPECT_TRUE(menus.contains(title_of(8)));
    EXPECT_NE(frame->get_toolbar("Standard"), nullptr);
    EXPECT_TRUE(frame->get_standard_item(8, 3)->isEnabled());
    EXPECT_FALSE(frame->status_display_is_visible());
}

// Test mode switches regression mode on; each row sets it afresh.
TEST_F(PgmdqFrameWnd, ViewActionFiveOnlyInRegressionMode)
{
    for (bool regtest : {false, true})
    {
        // Set before the window is opened, so that it is built under the mode being tested.
        // TearDown() switches the mode off even when an ASSERT ends the loop early.
        tst_set_regtest_mode(regtest);
        PGMDQ_FRAME_WND* frame = open_window();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->get_standard_item(3, 5)->isVisible(), regtest);
        zui_test_reset();
    }
}

// The layouts are given as standard item numbers, 0 for a separator.
TEST_F(PgmdqFrameWnd, ToolsMenuKeepsFiveActionsAndOneSeparatorAfterForty)
{
    struct CASE
    {
        std::vector<int> before;
        std::vector<int> after;
    };
    // In the first row 1 and 41 go, as do the separators before 40; of the two after 40 only the
    // first stays, giving 39, 40, 0, 50, 51, 52. The second row reduces two trailing separators to
    // one, the third drops a leading one, and the fourth shows that none is added where none was.
    const CASE cases[] = {
        {{1, 0, 39, 0, 40, 41, 0, 50, 0, 51, 52}, {39, 40, 0, 50, 51, 52}},
        {{39, 40, 50, 51, 52, 0, 0}, {39, 40, 50, 51, 52, 0}},
        {{0, 39, 40, 50, 51, 52}, {39, 40, 50, 51, 52}},
        {{39, 40, 44, 50, 51, 52, 53}, {39, 40, 50, 51, 52}},
    };
    for (const CASE& c : cases)
    {
        ZUI_QMENU menu(QStringLiteral("Tools"), nullptr);
        std::vector<QAction*> items;
        // Every number from 1 to 53 is registered in order, so that action n has standard number n
        // and sits at items[n - 1].
        for (int number = 1; number <= 53; ++number)
        {
            items.push_back(new QAction(QString::number(number), &menu));
            menu.add_standard_item(items.back());
        }
        // removeAction() only takes an action off the menu. The actions stay alive as children of
        // the menu, so the pointers in items can be used to build the row's layout.
        for (QAction* action : menu.actions())
            menu.removeAction(action);
        for (int entry : c.before)
            entry == 0 ? (void)menu.addSeparator() : menu.addAction(items[size_t(entry) - 1]);
        PGMDQ_FRAME_WND::prune_tools_menu(&menu);
        // Reads the pruned menu back in the notation of the table, so order and separators are
        // compared in one step.
        std::vector<int> layout;
        for (QAction* action : menu.actions())
            layout.push_back(action->isSeparator() ? 0 : action->text().toInt());
        EXPECT_EQ(layout, c.after);
    }
    EXPECT_EQ(internal_error_of([] { PGMDQ_FRAME_WND::prune_tools_menu(nullptr); }), "tools_menu != NULL @PGMDQ");
}

// The window has no document: Open, Save and Save As stay off, also once
// it is marked modified, since they would name a file nothing read or wrote.
TEST_F(PgmdqFrameWnd, ModifiedMarkLeavesTheDocumentItemsOffAndCloseDeletesPagesInOrder)
{
    PGMDQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    frame->update();
    EXPECT_FALSE(frame->isWindowModified());
    frame->set_window_modified();
    EXPECT_TRUE(frame->isWindowModified());
    for (const int item : {2, 8, 9})
        EXPECT_FALSE(frame->get_standard_item(1, item)->isEnabled()) << item;

    EXPECT_TRUE(frame->close());
    // The window must survive close(), since the test deletes it here; if it deleted itself on
    // closing, this would be a second delete. The page record is read only afterwards.
    delete frame;
    QStringList pages;
    diag_gui_test_take_deleted_pages(&pages);
    EXPECT_EQ(pages, (QStringList{"board test", "cross-checker", "viewer"}));
}

// ---------------------------------------------------------------- Tcl package

TEST_F(PgmdqFrameWnd, PackageCommandChecksItsWordsAndChangesNothing)
{
    PGMDQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(diag_gui_test_static_package_registered());
    QString result;
    EXPECT_EQ(zui_test_eval("package require ::zentrel::pgmdq", &result), TCL_OK);
    EXPECT_EQ(result, "1.0");
    // The list length and the chosen device are noted before the commands run and compared
    // afterwards, which shows that neither the accepted nor the rejected calls touched the page.
    const int lines = frame->m_pellam_trelvin->m_cmd_widget->count();
    const QString dut = frame->m_pellam_trelvin->m_dut_combo->currentText();
    EXPECT_EQ(zui_test_eval("pgmdq_frame_dummy", &result), TCL_OK) << result.toStdString();
    EXPECT_EQ(zui_test_eval("pgmdq_frame_dummy -help", &result), TCL_OK) << result.toStdString();
    // An unambiguous beginning of an option is accepted, here of -long_help, while an unknown word
    // gives TCL_ERROR.
    EXPECT_EQ(zui_test_eval("pgmdq_frame_dummy -lo", &result), TCL_OK) << result.toStdString();
    EXPECT_EQ(zui_test_eval("pgmdq_frame_dummy -nonsense", &result), TCL_ERROR);
    EXPECT_EQ(frame->m_pellam_trelvin->m_cmd_widget->count(), lines);
    EXPECT_EQ(frame->m_pellam_trelvin->m_dut_combo->currentText(), dut);
    EXPECT_EQ(frame->m_tab_widget->count(), 3);
}

// Compares two lookups over the same words. The first takes abbreviations: "he" gives 2 and "lo"
// gives 3, where the exact one gives 0. "h" is a full name of its own, so both give 1. Case
// counts, and a word longer than the name, like "helpx", matches nothing.
TEST_F(PgmdqFrameWnd, ArgumentTranslators)
{
    const struct
    {
        const char* text;
        int frame_dummy;
        int exact;
    } cases[] = {
        {"h", 1, 1},        {"help", 2, 2},     {"long_help", 3, 3}, {"he", 2, 0},    {"hel", 2, 0},
        {"l", 3, 0},        {"lo", 3, 0},       {"long_", 3, 0},     {"long_hel", 3, 0}, {"", PGMDQ_AUTO_ARG_EMPTY, PGMDQ_AUTO_ARG_EMPTY},
        {nullptr, PGMDQ_AUTO_ARG_EMPTY, PGMDQ_AUTO_ARG_EMPTY},    {"helpx", 0, 0},    {"x", 0, 0},         {"Help", 0, 0},
    };
    for (const auto& c : cases)
    {
        // A std::string must not be built from a null pointer, so the null row gets a printable
        // name.
        const std::string name = c.text ? c.text : "(null)";
        EXPECT_EQ(pgmdq_auto_get_frame_dummy_argument_enum_by_string(c.text), c.frame_dummy) << name;
        EXPECT_EQ(pgmdq_auto_get_argument_enum_by_string(c.text), c.exact) << name;
        // Only values 1 to 3 count as existing; the value for empty or null text does not,
        // although it differs from the 0 of an unknown word.
        EXPECT_EQ(pgmdq_auto_exists_argument_enum_by_string(c.text), c.exact >= 1 && c.exact <= 3) << name;
    }
    EXPECT_STREQ(pgmdq_auto_get_string_by_argument_enum(3), "long_help");
    for (int value : {0, int(PGMDQ_AUTO_ARG_EMPTY)})
        EXPECT_EQ(internal_error_of([value] { pgmdq_auto_get_string_by_argument_enum(value); }),
                  "The calling function has passed an illegal PGMDQ_AUTO_ARGUMENT_ENUM @PGMDQ");
    EXPECT_EQ(internal_error_of([] { pgmdq_init_frame_dummy(nullptr, nullptr, 0, nullptr); }), "args != 0 @PGMDQ");
}

TEST_F(PgmdqFrameWnd, InitAnswersOkEvenWhenProvidingFails)
{
    ASSERT_NE(vtcl_create_interpreter(), nullptr);
    diag_gui_test_refuse_tcl_package(true);
    // The answer is TCL_OK with the package refused and with it accepted, so a caller cannot learn
    // from the return value whether the package was provided.
    EXPECT_EQ(Pgmdq_Init(nullptr), TCL_OK);
    diag_gui_test_refuse_tcl_package(false);
    EXPECT_EQ(Pgmdq_Init(nullptr), TCL_OK);
}

}  // namespace

// At the size it opens with, under its title, every control reads whole.
TEST_F(PgmdqFrameWnd, TheDefaultSizeShowsEveryControlWholeUnderItsTitle)
{
    PGMDQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    // "[*]" is Qt's placeholder for the modified mark; windowTitle() returns it unreplaced.
    EXPECT_EQ(frame->windowTitle(), "Diagnostics[*]");
    // Compared with an empty list rather than tested for emptiness, so a failure prints the
    // controls concerned.
    EXPECT_EQ(vfcq_test_unreadable_at_default_size(frame), std::vector<std::string>{});
}

// Every enabled item of the window's menus and toolbars, clicked as a user
// clicks it, changes the window, opens a window or dialog, or says something.
TEST_F(PgmdqFrameWnd, EveryEnabledItemDoesSomethingAUserCanSee)
{
    PGMDQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    const ZUI_MENU_WALK walk = zui_test_walk_menus(frame);
    EXPECT_TRUE(walk.silent.isEmpty()) << "did nothing a user could see: " << walk.silent.join(", ").toStdString();
}

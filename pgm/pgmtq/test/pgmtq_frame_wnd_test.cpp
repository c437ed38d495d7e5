// The chain test window opened through the frame manager by its class id:
// the refused package, tabs, groups, actions and menus, the window without
// hardware, the per-user options, F1, the helper program, the close rule
// while a tab works, and the Hardware Setup through the programmer
// window's dialog loaded by name.
#include "pgmtq_frame_wnd.h"

#include "genutil.h"
#include "guisettings.h"
#include "helpviewer.h"
#include "jtaglink.h"
#include "jtaglink_peer.h"
#include "pgmtq_chain_debugging.h"
#include "pgmtq_manager.h"
#include "pgmtq_session_log.h"
#include "pgmtq_tcl.h"
#include "testhooks.h"
#include "threads.h"
#include "zentrel_window_sim_test.h"

#include <vfcq_gui_test.h>
#include <vfcq_readable.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <fstream>
#include <functional>

namespace {

using SELECT_HARDWARE_AND_CLOSE = bool (*)(QString);

// Drives a real chain test window through its getters, actions and handlers. SetUp() chooses the
// cable in the per-user settings and sets an empty program folder before open_window() creates the
// window, so a test that needs other settings or a helper program puts them in place before it
// opens one. An action that opens a modal box returns only when the box is closed, so the answer
// is prepared before the action is triggered. A test that opens a second window calls
// zui_test_reset() in between and then uses only the new pointer.
QStringList visible_menus(const ZUI_FRAME_WND* frame)
{
    QStringList titles;
    // Titles keep their "&" mnemonics, so the expected lists carry them too. Entries without a
    // menu are left out.
    for (QAction* action : frame->menuBar()->actions())
        if (action->isVisible() && action->menu())
            titles << action->text();
    return titles;
}

QStringList visible_actions(const QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        if (action->isVisible() && !action->isSeparator())
            texts << action->text();
    return texts;
}

// Writes only the stored value. An open window learns of it when it is notified, a later one when
// it opens.
void set_option(const char* name, bool value)
{
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(name, QVariant(value));
}

bool option(const char* name)
{
    QVariant value;
    // A missing value fails the test but does not end it: the variant then stays invalid and reads
    // as false.
    EXPECT_TRUE(CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).get_value(name, &value)) << name;
    return value.toBool();
}

// Adds to the simulator fixture a chosen cable and a program folder of the test's own, and the two
// ways the tests reach the window: opening it and reading its message boxes.
class PgmtqFrameWnd : public ZENTREL_WINDOW_SIM_TEST
{
protected:
    PgmtqFrameWnd() : ZENTREL_WINDOW_SIM_TEST("pgmtq_", "sample:socket_unit") {}
    void SetUp() override
    {
        ZENTREL_WINDOW_SIM_TEST::SetUp();
        // Id 1 is the cable the window titles "ByteLancer II [USB-0]". Written before any window
        // opens, it spares the tests a choice of hardware.
        CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(CFGQ_PGMWQ_VJI_PID, QVariant(1u));
        ASSERT_TRUE(m_program_folder.isValid());
        gen_test_set_program_folder(m_program_folder.path().toStdString());
    }
    void TearDown() override
    {
        // A dialog that came up without an answer fails the test here, by name, even when the
        // test's own checks passed.
        EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty()) << zui_get_unanswered_dialogs().join(", ").toStdString();
        ZENTREL_WINDOW_SIM_TEST::TearDown();
        gen_test_set_program_folder("");
    }
    static PGMTQ_FRAME_WND* open_window(bool as_main = true)
    {
        // Null when no window was opened or when it is of another class, so callers check the
        // result before they use it.
        return qobject_cast<PGMTQ_FRAME_WND*>(zui_test_open(as_main, &VFC_CLSID_PGMTQ_DEFAULT_DOC));
    }
    // The text of the next box, which is then closed.
    static void read_next_box(QString* text)
    {
        // Call this before the action that opens the box. The text is filled in later, while that
        // action runs, so the string must live until then. If no box comes up it stays empty and
        // the caller's comparison fails.
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        vfcq_test_on_next_modal([text](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            ASSERT_NE(box, nullptr);
            *text = box->text();
            // Closing the box lets the call that opened it return, so the text is read first.
            box->accept();
        });
    }
    // Deleted with the fixture, after TearDown() has stopped using its path.
    QTemporaryDir m_program_folder;
};

// First of the file: Tcl initialises a static package only once per process.
TEST_F(PgmtqFrameWnd, RefusedPackageOpensNoWindow)
{
    chaintest_gui_test_refuse_tcl_package(true);
    MSG_CAPTURE capture;
    EXPECT_EQ(open_window(), nullptr);
    // Reset before any check that could leave the test early, so that the refusal cannot reach the
    // tests that follow.
    chaintest_gui_test_refuse_tcl_package(false);
    const std::vector<MSG_CAPTURED> reports = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    // Exactly one report; the assertion also keeps the index below in range.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "::vtcl_package_require(::vtcl_get_interpreter(), \"pgmtq\") == TCL_OK");
    EXPECT_EQ(reports[0].module, "PGMTQ");
    zui_clear_modal_answers();  // the internal error's box
}

TEST_F(PgmtqFrameWnd, OpensWithItsTabsGroupsActionsAndMenus)
{
    PGMTQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    QTabWidget* tabs = frame->get_tab_widget();
    // Ends the test when a tab is missing, before the tabs are read by index.
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "JTAG Chain &Integrity");
    EXPECT_EQ(tabs->tabText(1), "JTAG Chain &Debugging");
    EXPECT_EQ(tabs->tabText(2), "Signal D&ebugger");
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(frame->get_device_chain_group()->title(), "Device chain - ByteLancer II [USB-0]");
    EXPECT_EQ(frame->get_session_log_group()->title(), "Session log");
    EXPECT_TRUE(tabs->isEnabled());
    // Only the debugging tab shows the TAP state and lets the log apply commands again.
    EXPECT_FALSE(frame->get_tap_state_group()->isEnabled());
    EXPECT_FALSE(frame->get_session_log()->is_execute_allowed());
    // The tab change is signalled before the call returns, so the groups can be checked at once.
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(frame->get_tap_state_group()->isEnabled());
    EXPECT_TRUE(frame->get_session_log()->is_execute_allowed());

    // The view menu is there for regression tests only; Help is the main window's.
    EXPECT_EQ(visible_menus(frame), tst_is_regtest_mode()
                                        ? QStringList({"&Edit", "&View", "&Options", "&Tools", "&Help"})
                                        : QStringList({"&Edit", "&Options", "&Tools", "&Help"}));
    EXPECT_EQ(visible_actions(frame->get_menu(ZUI_MENU_EDIT)), QStringList({"Release JTAG Chain", "Hardware Setup"}));
    EXPECT_EQ(visible_actions(frame->get_options_menu()),
              QStringList({"Assign unspecified high-order TDI vector bits with MSB",
                           "Flush vector cache upon read request"}));
    EXPECT_EQ(visible_actions(frame->get_menu(ZUI_MENU_TOOLS)), QStringList({"Programmer", "Chain Test"}));
    EXPECT_FALSE(frame->get_release_chain_action()->isEnabled());
    EXPECT_EQ(frame->get_page_list().size(), 1);
    // Only the first 17 characters, the length of "Programming Files", are compared; the rest of
    // the filter is left open.
    EXPECT_EQ(frame->get_filters().left(17), "Programming Files");

    // An applied pattern holds the chain: Release is offered, Hardware Setup is not.
    PGMTQ_CHAIN_DEBUGGING* debugging = frame->get_chain_debugging();
    debugging->update_chain_debugging(PGMTQ_COMMAND_SIR, 0, "24", "0xFFFFFF", true);
    EXPECT_TRUE(frame->get_release_chain_action()->isEnabled());
    EXPECT_FALSE(frame->get_hardware_setup_action()->isEnabled());
    // Releasing reverses both actions: the chain is closed and the hardware can be chosen again.
    frame->get_release_chain_action()->trigger();
    EXPECT_FALSE(frame->get_manager()->is_chain_open());
    EXPECT_TRUE(frame->get_hardware_setup_action()->isEnabled());

    // A fixed size makes the pictures independent of the window's default size.
    frame->resize(900, 750);
    for (int tab : {0, 1, 2})
    {
        tabs->setCurrentIndex(tab);
        EXPECT_FALSE(vfcq_test_screenshot(frame, QString("tab%1").arg(tab)).isEmpty());
    }
    EXPECT_FALSE(vfcq_test_screenshot(frame->get_session_log_group(), "log").isEmpty());
}

TEST_F(PgmtqFrameWnd, WithoutHardwareTheTabsAndGroupsAreDisabled)
{
    // Replaces the id SetUp() wrote, before the window reads it. No cable answers to 77, so the
    // window opens without hardware.
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(CFGQ_PGMWQ_VJI_PID, QVariant(77u));
    PGMTQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->get_device_chain_group()->title(), "Device chain - No Hardware");
    // The getters return different widget types, so the list names their common base. isEnabled()
    // is also false for a widget whose parent is disabled.
    for (QWidget* part : std::initializer_list<QWidget*>{frame->get_tab_widget(), frame->get_device_chain_group(),
                                                         frame->get_tap_state_group(),
                                                         frame->get_session_log_group()})
        EXPECT_FALSE(part->isEnabled());
    EXPECT_FALSE(vfcq_test_screenshot(frame, "no-hardware").isEmpty());
}

TEST_F(PgmtqFrameWnd, FirstStartWritesTheOptionsLaterStartsKeepTheUsers)
{
    // The first option marks whether the defaults were ever written. It is cleared and the other
    // two are set opposite to their defaults, so false, false, true must become true, true, false
    // when the window opens.
    set_option(CFGQ_PGMTQ_DEFINED_VALUE_STR, false);
    set_option(CFGQ_PGMTQ_AUTO_SIGNED_STR, false);
    set_option(CFGQ_PGMTQ_FLASH_VECTOR_CACHE_STR, true);
    PGMTQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(option(CFGQ_PGMTQ_DEFINED_VALUE_STR));
    EXPECT_TRUE(option(CFGQ_PGMTQ_AUTO_SIGNED_STR));
    EXPECT_FALSE(option(CFGQ_PGMTQ_FLASH_VECTOR_CACHE_STR));
    EXPECT_TRUE(frame->get_auto_signed_action()->isChecked());
    EXPECT_TRUE(frame->get_chain_debugging()->get_signed_extension());
    // The user unticks the sign option; the next window keeps it unticked.
    frame->get_auto_signed_action()->trigger();
    EXPECT_FALSE(frame->get_chain_debugging()->get_signed_extension());
    EXPECT_FALSE(option(CFGQ_PGMTQ_AUTO_SIGNED_STR));
    // Ends the first window. The marker is now true, so the second one must read the stored false
    // and not write the defaults again.
    zui_test_reset();
    frame = open_window();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->get_auto_signed_action()->isChecked());
    EXPECT_FALSE(frame->get_chain_debugging()->get_signed_extension());
    // A preferences change elsewhere reaches the open window.
    set_option(CFGQ_PGMTQ_AUTO_SIGNED_STR, true);
    // The store does not tell the window of the change, so the test calls the notification handler
    // itself.
    EXPECT_TRUE(frame->ntfq_msg_prdq_updated(0, false));
    EXPECT_TRUE(frame->get_chain_debugging()->get_signed_extension());
}

TEST_F(PgmtqFrameWnd, HelpKeyShowsTheWindowsTopic)
{
    PGMTQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    // Topics shown by earlier tests may still be in the list, so the check is for one more than
    // before.
    const size_t shown = hlpq_test_get_shown_topics().size();
    // Qt sends this event ahead of the key press to let a widget claim a key before shortcuts do;
    // the window answers F1 there.
    QKeyEvent key(QEvent::ShortcutOverride, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &key);
    const std::vector<std::string> topics = hlpq_test_get_shown_topics();
    ASSERT_EQ(topics.size(), shown + 1);
    EXPECT_EQ(topics.back(), "ROVA Vezud Uzovovud");
}

TEST_F(PgmtqFrameWnd, HelperProgramStartsBesideTheProgramWithJtag)
{
    const QString record = m_program_folder.path() + "/arguments.txt";
    std::ofstream((m_program_folder.path() + "/zreg").toStdString())
        << "#!/bin/sh\necho \"$@\" >> '" << record.toStdString() << "'\n";
    QFile::setPermissions(m_program_folder.path() + "/zreg", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Opening the window starts the helper, so the script has to be in place by now.
    PGMTQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    const QList<QProcess*> processes = frame->findChildren<QProcess*>();
    ASSERT_EQ(processes.size(), 1);
    // The record is complete only when the process has ended, so it is read after this wait.
    EXPECT_TRUE(processes[0]->waitForFinished(30000));
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(file.readAll()), "--jtag\n");
}

TEST_F(PgmtqFrameWnd, ClosingIsRefusedWhileATabWorks)
{
    PGMTQ_FRAME_WND* frame = open_window(false);
    ASSERT_NE(frame, nullptr);
    // Indexed by the number of the tab at work.
    const char* const texts[] = {
        "Can't close the ROVA Vezud Uzovovud window. IDCODE iteration test is in progress.",
        "Can't close the ROVA Vezud Uzovovud window. Execution of JTAG session log is in progress.",
        "Can't close the ROVA Vezud Uzovovud window. Execution of signal debug is in progress.",
    };
    for (quint8 tab = 0; tab < 3; ++tab)
    {
        // Puts the window into its busy state without starting any work, so every tab can be
        // checked the same way.
        frame->on_disable_all_widget_except_stop(tab);
        EXPECT_EQ(frame->get_active_tab_in_progress(), tab);
        EXPECT_FALSE(frame->get_hardware_setup_action()->isEnabled());
        EXPECT_FALSE(frame->get_session_log()->isEnabled());
        // Only the tab at work stays enabled; its Stop button must remain within reach.
        for (int other = 0; other < 3; ++other)
            EXPECT_EQ(frame->get_tab_widget()->isTabEnabled(other), other == tab);
        if (tab == 1)
        {
            EXPECT_TRUE(frame->get_chain_debugging()->get_stop_button()->isEnabled());
            EXPECT_FALSE(frame->get_chain_debugging()->get_run_button()->isEnabled());
            EXPECT_FALSE(frame->get_chain_debugging()->get_tdi_edit()->isEnabled());
            EXPECT_FALSE(vfcq_test_screenshot(frame, "debugging-busy").isEmpty());
        }
        QString text;
        // Prepared first, because close() shows the box and returns only after it is closed.
        read_next_box(&text);
        EXPECT_FALSE(frame->close());
        EXPECT_EQ(text, texts[tab]);
        EXPECT_TRUE(frame->isVisible());
        frame->on_restore_all_widget();
        // 0xFF stands for no tab at work; the tabs themselves are 0 to 2.
        EXPECT_EQ(frame->get_active_tab_in_progress(), 0xFF);
        EXPECT_TRUE(frame->get_hardware_setup_action()->isEnabled());
    }
    // Restoring when nothing runs is a broken invariant: the box, and the window stays.
    const size_t boxes = zui_get_internal_error_boxes().size();
    zui_run_guarded([&] { frame->on_restore_all_widget(); });
    EXPECT_EQ(zui_get_internal_error_boxes().size(), boxes + 1);
    zui_clear_modal_answers();
    // Nothing is at work any more, so the same window now closes without a question.
    EXPECT_TRUE(frame->close());
}

TEST_F(PgmtqFrameWnd, ClosingWithTheChainOpenReleasesItForTheNextWindow)
{
    PGMTQ_FRAME_WND* frame = open_window(false);
    ASSERT_NE(frame, nullptr);
    // The first command opens the chain, which the window then holds.
    frame->get_chain_debugging()->update_chain_debugging(PGMTQ_COMMAND_STATE, PGMTQ_STATE_DRPAUSE, "", "", true);
    ASSERT_TRUE(frame->get_manager()->is_chain_open());
    // An open chain does not keep the window from closing, as a working tab would.
    EXPECT_TRUE(frame->close());
    zui_test_reset();
    {
        // The peer can take the chain only if the closed window gave it up. The block ends the
        // peer before the second window needs the chain.
        JTAGLINK_PEER peer({"hold-chain"});
        EXPECT_EQ(peer.line(), "ready");
    }
    PGMTQ_FRAME_WND* second = open_window(false);
    ASSERT_NE(second, nullptr);
    // The new window opens the chain afresh: in Test-Logic-Reset, one STATE line.
    second->get_chain_debugging()->update_chain_debugging(PGMTQ_COMMAND_STATE, PGMTQ_STATE_IDLE, "", "", true);
    EXPECT_TRUE(second->get_manager()->is_chain_open());
    // One line only: nothing of the first window's log or TAP state is carried over.
    ASSERT_EQ(second->get_session_log()->count(), 1);
    EXPECT_EQ(second->get_session_log()->item(0)->text(), "Command: STATE IDLE;");
}

TEST_F(PgmtqFrameWnd, HardwareSetupTakesTheProgrammerWindowsDialogChoice)
{
    PGMTQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    THR_DRL_HANDLE module = thr_drl_load("prog_gui.dll");
    ASSERT_NE(module, nullptr) << thr_drl_get_error();
    // The export is found by name, so the compiler cannot check its signature: the alias must be
    // kept in step with the function.
    auto select = reinterpret_cast<SELECT_HARDWARE_AND_CLOSE>(
        thr_drl_find_function(module, "pgmwq_select_hardware_and_close"));
    ASSERT_NE(select, nullptr);
    const struct
    {
        const char* choose;
        const char* title;
        bool enabled;
    } cases[] = {
        {"MasterLancer", "Device chain - MasterLancer [COM1]", true},
        {"No Hardware", "Device chain - No Hardware", false},
        {"ByteLancer II", "Device chain - ByteLancer II [USB-0]", true},
    };
    for (const auto& c : cases)
    {
        bool closed = false;
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        // The lambda runs inside trigger(), while the locals it refers to are still alive. It
        // makes the choice in the open dialog and closes it.
        vfcq_test_on_next_modal([&](QWidget*) { closed = select(c.choose); });
        frame->get_hardware_setup_action()->trigger();
        EXPECT_TRUE(closed) << c.choose;
        EXPECT_EQ(frame->get_device_chain_group()->title(), c.title);
        EXPECT_EQ(frame->get_tab_widget()->isEnabled(), c.enabled) << c.choose;
        // The stored id must follow the manager's, so that the next window opens with the same
        // hardware.
        EXPECT_EQ(PGMTQ_MANAGER::get_hardware_pid(), frame->get_manager()->get_selected_id()) << c.choose;
    }
}

}  // namespace

// Opened as a user opens it, at its default size: every column title,
// button and progress text can be read.
TEST_F(PgmtqFrameWnd, TheDefaultSizeShowsEveryControlWhole)
{
    PGMTQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    // The window is not resized here. Comparing with an empty list makes a failure print the
    // controls that cannot be read.
    EXPECT_EQ(vfcq_test_unreadable_at_default_size(frame), std::vector<std::string>{});
}

// Every enabled item of the window's menus and toolbars, clicked as a user
// clicks it, changes the window, opens a window or dialog, or says something.
TEST_F(PgmtqFrameWnd, EveryEnabledItemDoesSomethingAUserCanSee)
{
    PGMTQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    const ZUI_MENU_WALK walk = zui_test_walk_menus(frame);
    EXPECT_TRUE(walk.silent.isEmpty()) << "did nothing a user could see: " << walk.silent.join(", ").toStdString();
    // As the main window its Tools menu keeps the family's two tools, and Help > About names the program.
    for (const char* expected : {"Tools > Programmer", "Edit > Hardware Setup", "Help > About"})
        EXPECT_TRUE(walk.walked.contains(expected)) << expected << ": " << walk.walked.join(", ").toStdString();
}

// The programmer window opened through the frame manager by its class id:
// the factory and its refused package, setting 94, the companion program,
// the programming notifications between windows, the close rule and
// finding another programmer window, the engine callbacks.
#include "pgmwq_frame_wnd.h"

#include "flashdb.h"
#include "genutil.h"
#include "guisettings.h"
#include "helpviewer.h"
#include "pgme_programmer.h"
#include "pgmwq_engine_callbacks.h"
#include "pgmwq_manager.h"
#include "pgmwq_msgs.h"
#include "pgmwq_tcl.h"
#include "settings.h"
#include "tova2_flash_programmer_engine.h"
#include "zentrel_window_sim_test.h"

#include <vfcq_gui_test.h>
#include <vfcq_readable.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <atomic>
#include <thread>

namespace {

// Opens programmer windows by class id inside the window simulator, with the program folder
// pointed at an empty temporary folder. No companion program is found there until a test writes
// one. Tests then act on the window, on the broadcast messages or on the engine callbacks, and
// check the shared state these leave behind, above all the global pgmwq_frame_wnd that names the
// window of the current run.
class PgmwqFrameWnd : public ZENTREL_WINDOW_SIM_TEST
{
protected:
    PgmwqFrameWnd() : ZENTREL_WINDOW_SIM_TEST("pgmwq_", "sample:socket_unit") {}
    void SetUp() override
    {
        ZENTREL_WINDOW_SIM_TEST::SetUp();
        ASSERT_TRUE(m_program_folder.isValid());
        gen_test_set_program_folder(m_program_folder.path().toStdString());
    }
    void TearDown() override
    {
        ZENTREL_WINDOW_SIM_TEST::TearDown();
        // The program folder is set for the whole process, so it is cleared here for the tests
        // that follow.
        gen_test_set_program_folder("");
    }
    static PGMWQ_FRAME_WND* open_window(bool as_main = false)
    {
        // Null if no window opened or if it is of another kind, so callers check the result before
        // using it.
        return qobject_cast<PGMWQ_FRAME_WND*>(zui_test_open(as_main, &VFC_CLSID_PGMW_CDF_DOC));
    }
    QTemporaryDir m_program_folder;
};

// First of the file: Tcl initialises a static package only once per
// process, so the refusal must come before any window required it.
TEST_F(PgmwqFrameWnd, RefusedPackageOpensNoWindow)
{
    prog_gui_test_refuse_tcl_package(true);
    // The list of boxes may already hold entries, so the test counts from its present size.
    const size_t boxes = zui_get_internal_error_boxes().size();
    MSG_CAPTURE capture;
    EXPECT_EQ(zui_test_open(true, &VFC_CLSID_PGMW_CDF_DOC), nullptr);
    // Lifted right after the attempt and before the first fatal assertion, so that a failure here
    // can't leave the package refused for later tests.
    prog_gui_test_refuse_tcl_package(false);
    EXPECT_EQ(zui_get_internal_error_boxes().size(), boxes + 1);
    const std::vector<MSG_CAPTURED> reports = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "::vtcl_package_require(::vtcl_get_interpreter(), \"pgmwq\") == TCL_OK");
    EXPECT_EQ(reports[0].module, "PGMWQ");
    EXPECT_EQ(reports[0].file, "pgmwq");
    // The refused window must not stay behind in the manager's list of open frames.
    EXPECT_TRUE(zui_get_app()->get_frame_wnd_mgr()->get_opened_frame_wnd_list().isEmpty());
}

TEST_F(PgmwqFrameWnd, FactoryOpensTheWindowAndResetsTheEngineSetting)
{
    // A value other than 0 is planted so that the reset at opening can be seen. The -1 used as
    // default when reading it back tells a missing setting from a real 0.
    cfg_set_user_ini_int_value(94, 5);
    cfg_set_user_ini_value(GFPDB_CUSTOM_DIR_USER_SETTING, m_program_folder.path().toStdString());
    PGMWQ_FRAME_WND* frame = open_window(true);
    // Cleared before the first assertion that can end the test, so the folder doesn't reach the
    // next one.
    cfg_set_user_ini_value(GFPDB_CUSTOM_DIR_USER_SETTING, "");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(cfg_get_user_ini_int_value(94, -1), 0);
    // The flash database looks into the user's custom folder.
    EXPECT_EQ(GFPDB_QSPI_MGR::get_db_custom_dir(), m_program_folder.path().toStdString());
    // The folder is static state of the database class and would otherwise outlast this window.
    GFPDB_QSPI_MGR::set_db_custom_dir("");
    EXPECT_EQ(frame->get_clsid(), VFC_CLSID_PGMW_CDF_DOC);
    EXPECT_NE(frame->get_manager(), nullptr);
    EXPECT_EQ(frame->findChildren<QProcess*>().size(), 0);
    frame->resize(800, 500);
    EXPECT_FALSE(vfcq_test_screenshot(frame).isEmpty());
}

// A custom folder in the user's settings that cannot be read is named once
// in a warning at open; the window goes on with the built-in database.
TEST_F(PgmwqFrameWnd, AnUnreadableCustomFolderOfTheSettingsIsNamedAtOpen)
{
    // A readable folder is set beforehand to show that the failed setting clears it: the last
    // check expects an empty folder, not this earlier one.
    GFPDB_QSPI_MGR::set_db_custom_dir(m_program_folder.path().toStdString());
    cfg_set_user_ini_value(GFPDB_CUSTOM_DIR_USER_SETTING, "/nonexistent/flashes");
    MSG_CAPTURE capture;
    PGMWQ_FRAME_WND* frame = open_window(true);
    cfg_set_user_ini_value(GFPDB_CUSTOM_DIR_USER_SETTING, "");
    ASSERT_NE(frame, nullptr);
    // Comparing the whole list also proves that the warning came exactly once.
    EXPECT_EQ(capture.texts(MSG_KIND_WARNING),
              std::vector<std::string>{"The custom flash database folder \"/nonexistent/flashes\" of per-user setting "
                                       "95 is not used: \"/nonexistent/flashes\" does not exist or can't be read"});
    EXPECT_EQ(GFPDB_QSPI_MGR::get_db_custom_dir(), "");
}

TEST_F(PgmwqFrameWnd, CompanionProgramStartsOncePerWindowWithJtag)
{
    const QString record = m_program_folder.path() + "/arguments.txt";
    {
        // The inner scope closes the stream, so the script is complete on disk before a window
        // starts it.
        std::ofstream script((m_program_folder.path() + "/zreg").toStdString());
        script << "#!/bin/sh\necho \"$@\" >> '" << record.toStdString() << "'\n";
    }
    // A newly written file isn't executable, so the owner's execute right is added before the
    // first window opens.
    QFile::setPermissions(m_program_folder.path() + "/zreg", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (int window = 0; window < 2; ++window)
    {
        PGMWQ_FRAME_WND* frame = open_window(window == 0);
        ASSERT_NE(frame, nullptr);
        const QList<QProcess*> processes = frame->findChildren<QProcess*>();
        ASSERT_EQ(processes.size(), 1);
        // Waiting for each process makes sure its line is in the record before the next window
        // opens and before the file is read.
        EXPECT_TRUE(processes[0]->waitForFinished(30000));
    }
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The script appends one line per start, so two lines mean one start for each window, with
    // --jtag as the sole argument.
    EXPECT_EQ(QString::fromLocal8Bit(file.readAll()), "--jtag\n--jtag\n");
}

TEST_F(PgmwqFrameWnd, StartDisablesTheOtherWindowsAndFinishEnablesThemAll)
{
    PGMWQ_FRAME_WND* programming = open_window(true);
    PGMWQ_FRAME_WND* other = open_window();
    ASSERT_NE(programming, nullptr);
    ASSERT_NE(other, nullptr);
    // The flag is set before the broadcast because the message doesn't say who sent it: its
    // argument is 0. A window tells from its own flag whether it is the one that programs and
    // stays enabled.
    programming->set_programming(true);
    ntfq_broadcast_notify(ntfq_get_message("NTFQ_MSG_PGMWQ_START_PROGRAMMING"), 0);
    EXPECT_TRUE(programming->isEnabled());
    EXPECT_FALSE(other->isEnabled());
    programming->set_programming(false);
    ntfq_broadcast_notify(ntfq_get_message("NTFQ_MSG_PGMWQ_FINISH_PROGRAMMING"), 0);
    EXPECT_TRUE(programming->isEnabled());
    EXPECT_TRUE(other->isEnabled());
}

TEST_F(PgmwqFrameWnd, FindsTheLaterOfTheOtherProgrammerWindows)
{
    PGMWQ_FRAME_WND* first = open_window(true);
    PGMWQ_FRAME_WND* second = open_window();
    PGMWQ_FRAME_WND* third = open_window();
    const QList<ZUI_FRAME_WND*> all = {first, second, third};
    // With the first window left out, second and third remain and the later one in the list wins.
    // With the third left out the answer is the second. A class id that no window has, or a list
    // holding just the excluded window, gives null.
    EXPECT_EQ(find_pgmwq_frame(&all, VFC_CLSID_PGMW_CDF_DOC, first), third);
    EXPECT_EQ(find_pgmwq_frame(&all, VFC_CLSID_PGMW_CDF_DOC, third), second);
    EXPECT_EQ(find_pgmwq_frame(&all, VFC_CLSID_PGMW_COF_DOC, nullptr), nullptr);
    const QList<ZUI_FRAME_WND*> alone = {first};
    EXPECT_EQ(find_pgmwq_frame(&alone, VFC_CLSID_PGMW_CDF_DOC, first), nullptr);
}

TEST_F(PgmwqFrameWnd, ClosingDuringARunIsRefusedWithTheMessage)
{
    // A QPointer turns null when its object is destroyed, which lets the last check see that the
    // window is really gone.
    QPointer<PGMWQ_FRAME_WND> frame = open_window(true);
    ASSERT_NE(frame, nullptr);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->set_programming(true);
    MSG_CAPTURE capture;
    EXPECT_FALSE(frame->close());
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages()[0].id, 212007u);
    frame->set_programming(false);
    EXPECT_TRUE(frame->close());
    // With WA_DeleteOnClose, close() only posts the deletion. Qt holds such events back until
    // control returns to an event loop, so the test has them delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(frame.isNull());
}

TEST_F(PgmwqFrameWnd, DestroyedWindowIsNoLongerTheRunWindow)
{
    PGMWQ_FRAME_WND* frame = open_window(true);
    ASSERT_NE(frame, nullptr);
    // Makes this the run's window by hand. Its destructor has to reset the global, or a later
    // engine callback would use a dangling pointer.
    pgmwq_frame_wnd = frame;
    delete frame;
    EXPECT_EQ(pgmwq_frame_wnd, nullptr);
}

TEST_F(PgmwqFrameWnd, SocketProgrammerMarksTheWindowModified)
{
    CFGQ_REGISTRY_KEY().set_value(CFGQ_PGMWQ_VJI_PID, QVariant(1u));
    PGMWQ_FRAME_WND* frame = open_window(true);
    ASSERT_NE(frame, nullptr);
    // Checked before the hardware is chosen, so that the modified mark below can be put down to
    // that choice.
    EXPECT_FALSE(frame->isWindowModified());
    VJI_HARDWARE socket_unit{};
    ASSERT_EQ(vji_find_hardware("MasterLancer", &socket_unit, 0), VJI_NO_ERROR);
    ASSERT_TRUE(frame->get_manager()->set_vji_hardware(socket_unit.persistent_id));
    // The mode follows from the chosen hardware; the test never sets it itself.
    EXPECT_EQ(frame->get_manager()->m_mode, PGM_IN_SOCKET);
    EXPECT_TRUE(frame->isWindowModified());
}

TEST_F(PgmwqFrameWnd, F1OutsideTheSuiteIsAnOrdinaryKey)
{
    // The expectation holds just for a program that is not the suite itself, so this precondition
    // is checked first.
    ASSERT_FALSE(gen_get_is_zentrel_exe());
    PGMWQ_FRAME_WND* frame = open_window(true);
    ASSERT_NE(frame, nullptr);
    // Qt sends ShortcutOverride ahead of the key press to ask whether a widget wants the key for
    // itself. Here it must bring up no help topic.
    QKeyEvent key(QEvent::ShortcutOverride, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &key);
    EXPECT_TRUE(hlpq_test_get_shown_topics().empty());
}

}  // namespace

namespace {

TEST_F(PgmwqFrameWnd, FileDirectoryFallsBackToTheProjectFolder)
{
    PGMWQ_FRAME_WND* frame = open_window(true);
    ASSERT_NE(frame, nullptr);
    QTemporaryDir project;
    frame->get_prj_ui_mgr()->set_project_directory(project.path());
    // No file has been opened in the window, so the project folder is used. The result ends with a
    // slash although the folder was set without one.
    EXPECT_EQ(frame->get_manager()->get_file_directory().fullpath(), project.path().toStdString() + "/");
}

}  // namespace

namespace {

TEST_F(PgmwqFrameWnd, EngineCallbacksFromTheWorkerReachTheRunWindow)
{
    PGMWQ_FRAME_WND* frame = open_window(true);
    ASSERT_NE(frame, nullptr);
    PGME_PROGRAMMER* programmer = frame->get_manager()->m_programmer;
    // Opening the window has already registered the callbacks. The programmer and its inner engine
    // must report to the same progress function.
    EXPECT_EQ(programmer->get_progress_func(), &pgmwq_set_progress);
    EXPECT_EQ(programmer->get_tova2_engine()->get_progress_func(), &pgmwq_set_progress);
    EXPECT_EQ(programmer->get_remove_element_callback(), &pgmwq_remove_element_callback);
    EXPECT_EQ(programmer->get_programming_done_device_chain_callback(),
              &pgmwq_set_programming_done_device_chain_callback);

    QAction* update = frame->get_main_menu_action("Update Progress Bar");
    ASSERT_NE(update, nullptr);
    QSignalSpy triggered(update, &QAction::triggered);
    PGM_CHAIN_ELEMENT kept, removed;
    pgmwq_frame_wnd = frame;
    // As the engine calls them: on the run's thread, one after the other.
    // The removal waits until the GUI thread has detached the element.
    std::atomic<bool> finished{false};
    std::thread run([&] {
        programmer->get_progress_func()(42);
        programmer->get_remove_element_callback()(&removed);
        programmer->get_programming_done_device_chain_callback()({&kept});
        finished = true;
    });
    // The GUI thread has to keep handling events while the worker runs. The removal callback
    // blocks until this thread has served it, so calling join() straight away would deadlock.
    while (!finished)
        QCoreApplication::processEvents();
    run.join();
    // One more round handles what the worker posted just before it finished and the loop above may
    // not have seen.
    QCoreApplication::processEvents();
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(progress_percent.load(), 42u);
    EXPECT_TRUE(frame->was_removed_by_run(&removed));
    EXPECT_FALSE(frame->was_removed_by_run(&kept));
    // Taking the chain also empties it, so the second call returns nothing and a finished run is
    // not handled twice.
    EXPECT_EQ(frame->take_programming_done_device_chain(), std::vector<PGM_CHAIN_ELEMENT*>({&kept}));
    EXPECT_TRUE(frame->take_programming_done_device_chain().empty());
}

TEST_F(PgmwqFrameWnd, ProgressForAWindowClosedMeanwhileIsDropped)
{
    PGMWQ_FRAME_WND* frame = open_window(true);
    ASSERT_NE(frame, nullptr);
    pgmwq_frame_wnd = frame;
    // The thread is joined without any events being handled, so the progress notice is still
    // waiting when the window is deleted. Handling events afterwards must not touch the destroyed
    // window.
    std::thread([] { pgmwq_set_progress(9); }).join();
    delete frame;
    QCoreApplication::processEvents();
    // The callback stores the percentage itself, so the value is kept even though no window shows
    // it.
    EXPECT_EQ(progress_percent.load(), 9u);
    EXPECT_EQ(pgmwq_frame_wnd, nullptr);
}

TEST_F(PgmwqFrameWnd, EngineCallbacksWithoutARunWindowAreInternalErrors)
{
    // Set to null explicitly, so the test doesn't rely on what ran before it.
    pgmwq_frame_wnd = nullptr;
    PGM_CHAIN_ELEMENT element;
    const std::function<void()> calls[] = {
        [] { pgmwq_set_progress(7); },
        [&] { pgmwq_remove_element_callback(&element); },
        [&] { pgmwq_set_programming_done_device_chain_callback({&element}); },
    };
    for (const auto& call : calls)
    {
        // A new capture for each call, so the count of one report belongs to that callback alone.
        MSG_CAPTURE capture;
        EXPECT_FALSE(msg_run_guarded(call));
        const std::vector<MSG_CAPTURED> reports = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].text, "pgmwq_frame_wnd != NULL");
        EXPECT_EQ(reports[0].file, "pgmwq_engine_callbacks");
    }
}

}  // namespace

namespace {

// Opened as a user opens it, at its default size: every column title,
// button and progress text can be read.
TEST_F(PgmwqFrameWnd, TheDefaultSizeShowsEveryControlWhole)
{
    PGMWQ_FRAME_WND* frame = open_window(true);
    ASSERT_NE(frame, nullptr);
    // Compared with an empty list rather than tested for emptiness, so that a failure prints the
    // entries for the controls that can't be read.
    EXPECT_EQ(vfcq_test_unreadable_at_default_size(frame), std::vector<std::string>{});
}

}  // namespace

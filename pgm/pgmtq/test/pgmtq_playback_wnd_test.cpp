// Playing a session log from the window's debugging tab: the file chosen in
// the open dialog, the ending entries of success, parse error, verify error
// and stop, the refused files, no hardware, the network cable's clock, and
// after each the chain free for another process and the window restored.
#include "pgmtq_frame_wnd.h"
#include "pgmtq_tap_state.h"
#include "pgmtq_window_fixture.h"

#include "jtaglink_peer.h"
#include "pgmtq_chain_debugging.h"
#include "pgmtq_session_log.h"
#include "simbitbang_openocd.h"
#include "widgets.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>

namespace {

class PgmtqPlaybackWnd : public PGMTQ_WINDOW_FIXTURE
{
protected:
    void SetUp() override
    {
        PGMTQ_WINDOW_FIXTURE::SetUp();
        m_frame = qobject_cast<PGMTQ_FRAME_WND*>(zui_test_open(true, &VFC_CLSID_PGMTQ_DEFAULT_DOC));
        ASSERT_NE(m_frame, nullptr);
        m_frame->get_tab_widget()->setCurrentIndex(1);
    }
    void TearDown() override
    {
        EXPECT_TRUE(zui_get_unanswered_dialogs().isEmpty()) << zui_get_unanswered_dialogs().join(", ").toStdString();
        PGMTQ_WINDOW_FIXTURE::TearDown();
    }
    // The window again, on another board list.
    void reopen_on(const std::string& boards)
    {
        use_boards(boards);
        zui_test_reset();
        m_frame = qobject_cast<PGMTQ_FRAME_WND*>(zui_test_open(true, &VFC_CLSID_PGMTQ_DEFAULT_DOC));
        ASSERT_NE(m_frame, nullptr);
    }
    std::string write(const std::string& text, const std::string& name = "played.svf")
    {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Opens the file through the tab's dialog, as a user does.
    void choose(const std::string& path)
    {
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        vfcq_test_on_next_modal([path](QWidget* widget) {
            auto* dialog = qobject_cast<VFCQ_FILE_DLG*>(widget);
            ASSERT_NE(dialog, nullptr);
            dialog->selectFile(QString::fromStdString(path));
            dialog->accept();
        });
        m_frame->get_chain_debugging()->on_open_log();
    }
    // The events of the threads until the playback has ended.
    void finish()
    {
        while (m_frame->is_playing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // The events until the counting pass has handed over to the two threads.
    void counted()
    {
        while (m_frame->is_counting())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QStringList entries(int from = 0) const
    {
        QStringList lines;
        PGMTQ_SESSION_LOG* log = m_frame->get_session_log();
        for (int row = from; row < log->count(); ++row)
            lines << log->item(row)->text();
        return lines;
    }
    // The chain is free for another process and the window works again.
    void expect_restored()
    {
        EXPECT_FALSE(m_frame->is_playing());
        EXPECT_FALSE(m_frame->get_manager()->is_chain_open());
        JTAGLINK_PEER peer({"hold-chain"});
        EXPECT_EQ(peer.line(), "ready");
        peer.release();
        EXPECT_TRUE(m_frame->get_tab_widget()->isTabEnabled(0));
        EXPECT_TRUE(m_frame->get_chain_debugging()->get_open_button()->isEnabled());
        EXPECT_TRUE(m_frame->get_session_log()->isEnabled());
        EXPECT_EQ(m_frame->get_active_tab_in_progress(), 0xFF);
    }

    PGMTQ_FRAME_WND* m_frame = nullptr;
};

TEST_F(PgmtqPlaybackWnd, EachEndingWritesItsEntriesAndGivesTheChainBack)
{
    const struct
    {
        const char* svf;
        QStringList last;  // the entries after the two progress rows; %1 the path
    } rows[] = {
        {"! only comments\n", {"Info: Success to execute file: %1", "Info: Total time is: 0 seconds;"}},
        {"SIR 24 TDI (FFFF13);\nSDR 18 TDI (3FFFF);\nRUNTEST IDLE 10 TCK;\n",
         {"Info: Success to execute file: %1", "Info: Total time is: 0 seconds;"}},
        {"STATE IDLE;\n\nXYZ;\n",
         {"Error: Invalid command at line 3", "Error: Fail to parse file: %1", "Info: Total time is: 0 seconds;"}},
        // ZS3C's IDCODE comes out first.
        {"SDR 32 TDI (0) TDO (12345678);\n",
         {"Error: Fail to verify file: %1", "Info: Total time is: 0 seconds;"}},
        {"FREQUENCY 1E6 HZ;\nSTATE IDLE;\n",
         {"Warning: Current hardware doesn't support TCK frequency setting", "Info: Success to execute file: %1",
          "Info: Total time is: 0 seconds;"}},
    };
    for (const auto& row : rows)
    {
        const std::string path = write(row.svf);
        const int mark = m_frame->get_session_log()->count();
        choose(path);
        EXPECT_TRUE(m_frame->is_playing());
        EXPECT_FALSE(m_frame->get_chain_debugging()->get_open_button()->isEnabled());
        EXPECT_TRUE(m_frame->get_chain_debugging()->get_stop_button()->isEnabled());
        finish();
        const QStringList seen = entries(mark);
        ASSERT_GE(seen.size(), 2) << row.svf;
        EXPECT_TRUE(seen[0].startsWith("Info: Parsing")) << seen[0].toStdString();
        // A parse error may end the playback before the engine said how far it is.
        EXPECT_TRUE(seen[1].startsWith("Info: Execut")) << seen[1].toStdString();
        QStringList expected;
        for (const QString& line : row.last)
            expected << QString(line).replace("%1", QString::fromStdString(path));
        EXPECT_EQ(seen.mid(2), expected) << row.svf;
        expect_restored();
    }
    m_frame->resize(900, 750);
    EXPECT_FALSE(vfcq_test_screenshot(m_frame->get_session_log_group(), "log").isEmpty());
}

TEST_F(PgmtqPlaybackWnd, ASuccessfulPlaybackReportsFullProgressAndLeavesTheBoardAsTheFileSaid)
{
    const std::string path = write("SIR 24 TDI (FFFF13);\nSDR 18 TDI (2A5A5);\n");
    choose(path);
    finish();
    const QStringList seen = entries();
    EXPECT_TRUE(seen.contains("Info: Parsing Progress: 100 %")) << seen.join("|").toStdString();
    EXPECT_TRUE(seen.contains("Info: Execution progress: 100 %")) << seen.join("|").toStdString();
    const std::string show = simboard_show("sample");
    EXPECT_EQ(device_line(show, 3, "instruction"), "0x13 EXTEST");
    // The first 16 of the 18 bits went furthest, past the two bypass bits.
    EXPECT_EQ(device_line(show, 3, "boundary"), "0xA5A5 (16 cells)");
}

// The TAP view marks the state the file left the chain in, the one the
// board's TAP controller is in.
TEST_F(PgmtqPlaybackWnd, TheTapViewShowsWhereThePlaybackLeftTheChain)
{
    const struct
    {
        const char* svf;
        int state;
        const char* shown;  // in simboard show
    } rows[] = {
        {"STATE IDLE;\n", PGMTQ_STATE_IDLE, "controller in Run-Test/Idle"},
        {"STATE DRPAUSE;\n", PGMTQ_STATE_DRPAUSE, "controller in Pause-DR"},
        {"ENDIR IRPAUSE;\nSIR 24 TDI (FFFF13);\n", PGMTQ_STATE_IRPAUSE, "controller in Pause-IR"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.svf);
        m_frame->execute_session_log(FIO_PATH(write(row.svf)));
        finish();
        EXPECT_EQ(m_frame->get_tap_state()->get_current_state(), row.state);
        const std::string show = simboard_show("sample");
        EXPECT_NE(show.find(row.shown), std::string::npos) << show;
    }
}

TEST_F(PgmtqPlaybackWnd, RefusedFilesStartNothing)
{
    const std::string long_line = "!" + std::string(299, 'x') + "\n";
    const std::string pipe = (m_dir / "pipe.svf").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string files[] = {write("", "empty.svf"), (m_dir / "missing.svf").string(),
                                 write("STATE IDLE;\n" + long_line, "long.svf"), m_dir.string(), pipe};
    for (const std::string& path : files)
    {
        const int mark = m_frame->get_session_log()->count();
        m_frame->execute_session_log(FIO_PATH(path));
        finish();
        EXPECT_EQ(entries(mark), QStringList{"Warning: Bad File or Blank File"}) << path;
        expect_restored();
    }
    // A line of 299 characters is a line of the format.
    m_frame->execute_session_log(FIO_PATH(write("!" + std::string(298, 'x') + "\n")));
    EXPECT_TRUE(m_frame->is_playing());
    finish();
}

TEST_F(PgmtqPlaybackWnd, AChainAnotherProcessHoldsIsReportedAndNothingStarts)
{
    const std::string path = write("STATE IDLE;\n");
    {
        JTAGLINK_PEER peer({"hold-chain"});
        ASSERT_EQ(peer.line(), "ready");
        const int mark = m_frame->get_session_log()->count();
        m_frame->execute_session_log(FIO_PATH(path));
        finish();
        EXPECT_EQ(entries(mark),
                  QStringList{"Error: Can't initialize chain - Error locking chain or hardware is not set"});
        peer.release();
    }
    expect_restored();
    m_frame->execute_session_log(FIO_PATH(path));
    finish();
    EXPECT_TRUE(entries().contains("Info: Success to execute file: " + QString::fromStdString(path)));
}

TEST_F(PgmtqPlaybackWnd, StopEndsThePlaybackWhereverTheEngineWaits)
{
    // The engine waits for the window's frequency answer, or for the stream
    // of a parser still reading comment lines, or clocks run tests of hours
    // (however loaded the machine, they cannot end before Stop); Stop frees
    // it each time. The time taken is that of the clocks sent before Stop.
    std::string comments, run_tests;
    for (int i = 0; i < 50000; ++i)
        comments += "! waiting\n";
    for (int i = 0; i < 1000; ++i)
        run_tests += "RUNTEST IDLE 4000000000 TCK;\n";
    for (const std::string& svf : {std::string("FREQUENCY 1E6 HZ;\nSTATE IDLE;\n"), comments + "STATE IDLE;\n",
                                   run_tests})
    {
        const std::string path = write(svf);
        const int mark = m_frame->get_session_log()->count();
        m_frame->execute_session_log(FIO_PATH(path));
        counted();
        ASSERT_TRUE(m_frame->is_playing());
        m_frame->get_chain_debugging()->get_stop_button()->click();
        EXPECT_FALSE(m_frame->is_playing());
        const QStringList seen = entries(mark);
        ASSERT_GE(seen.size(), 2);
        EXPECT_EQ(seen[seen.size() - 2], "Info: Execution of " + QString::fromStdString(path) + " stopped by user");
        EXPECT_TRUE(svf == run_tests ? seen.last().startsWith("Info: Total time is: ")
                                     : seen.last() == "Info: Total time is: 0 seconds;")
            << seen.last().toStdString();
        // Signals still queued from the stopped threads change nothing.
        QCoreApplication::processEvents();
        EXPECT_EQ(entries(mark), seen);
        expect_restored();
    }
}

// The window answers while the file is counted; Stop then ends the playback
// before any thread parses, and the counting's late end changes nothing.
TEST_F(PgmtqPlaybackWnd, StopWhileTheFileIsCountedEndsThePlayback)
{
    const std::string path = write("STATE IDLE;\nSDR 18 TDI (2A5A5);\n");
    const int mark = m_frame->get_session_log()->count();
    m_frame->execute_session_log(FIO_PATH(path));
    ASSERT_TRUE(m_frame->is_counting());
    EXPECT_FALSE(m_frame->get_chain_debugging()->get_open_button()->isEnabled());
    m_frame->get_chain_debugging()->get_stop_button()->click();
    const QStringList expected{"Info: Execution of " + QString::fromStdString(path) + " stopped by user",
                               "Info: Total time is: 0 seconds;"};
    EXPECT_EQ(entries(mark), expected);
    QCoreApplication::processEvents();
    EXPECT_EQ(entries(mark), expected);
    expect_restored();
    // The next playback of the file runs whole.
    m_frame->execute_session_log(FIO_PATH(path));
    finish();
    EXPECT_TRUE(entries(mark).contains("Info: Success to execute file: " + QString::fromStdString(path)));
}

TEST_F(PgmtqPlaybackWnd, WithoutHardwareTheOutputMessageAlone)
{
    store_programmer_choice(99);
    reopen_on("socket_unit");
    ASSERT_FALSE(m_frame->get_manager()->is_hardware_set());
    MSG_CAPTURE capture;
    const int before = m_frame->get_session_log()->count();
    m_frame->execute_session_log(FIO_PATH(write("STATE IDLE;\n")));
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>{"Specify programming hardware setup"});
    EXPECT_EQ(m_frame->get_session_log()->count(), before);
    EXPECT_FALSE(m_frame->is_playing());
}

TEST_F(PgmtqPlaybackWnd, FrequencyOnTheNetworkCableLeavesTheTapsWhereTheEngineGoesOnFrom)
{
    reopen_on("network_tck");
    const struct
    {
        const char* svf;
        std::vector<std::string> shown;  // in simboard show
    } rows[] = {
        // The cable's own 8 MHz needs no reopening while no other clock is set:
        // the engine goes on as from Test-Logic-Reset, so it must put the TAPs there.
        {"STATE DRPAUSE;\nFREQUENCY 8E6 HZ;\nSTATE IDLE;\n", {"controller in Run-Test/Idle"}},
        // The reopened chain starts in Test-Logic-Reset; the engine moves on from there.
        {"STATE IDLE;\nFREQUENCY 1E6 HZ;\nRUNTEST DRPAUSE 4 TCK ENDSTATE DRPAUSE;\n",
         {"Set_TCK_Frequency_KHz 1000, Set_TCK_Frequency_Control 1\n", "controller in Pause-DR"}},
    };
    for (const auto& row : rows)
    {
        const std::string path = write(row.svf);
        const int mark = m_frame->get_session_log()->count();
        m_frame->execute_session_log(FIO_PATH(path));
        finish();
        EXPECT_EQ(entries(mark).mid(2), (QStringList{"Info: Success to execute file: " + QString::fromStdString(path),
                                                     "Info: Total time is: 0 seconds;"}));
        const std::string show = simboard_show("network_tck");
        for (const std::string& line : row.shown)
        {
            EXPECT_NE(show.find(line), std::string::npos) << row.svf << show;
        }
    }
}

// The network cable keeps its clock after a playback: a later file's
// FREQUENCY 8E6 still brings it back to the cable's own 8 MHz.
TEST_F(PgmtqPlaybackWnd, EightMegahertzUndoesAClockAnEarlierPlaybackSet)
{
    reopen_on("network_tck");
    for (const char* svf : {"FREQUENCY 1E6 HZ;\n", "FREQUENCY 8E6 HZ;\nSTATE IDLE;\n"})
    {
        m_frame->execute_session_log(FIO_PATH(write(svf)));
        finish();
    }
    const std::string show = simboard_show("network_tck");
    EXPECT_NE(show.find("Set_TCK_Frequency_KHz 8000, Set_TCK_Frequency_Control 1\n"), std::string::npos) << show;
    EXPECT_EQ(entries().filter("Success to execute file").size(), 2) << entries().join("|").toStdString();
}

// Deliberate difference: a FREQUENCY on the network cable reopens the chain,
// which resets the TAPs; OpenOCD changes the clock and stays where it was.
TEST_F(PgmtqPlaybackWnd, FrequencyOnTheNetworkCableResetsTheTapsUnlikeOpenOcd)
{
    reopen_on("network_tck");
    const std::string path = write("STATE DRPAUSE;\nFREQUENCY 1E6 HZ;\n");
    m_frame->execute_session_log(FIO_PATH(path));
    finish();
    EXPECT_NE(simboard_show("network_tck").find("controller in Test-Logic-Reset"), std::string::npos);
    vji_test_reset();
    setenv("ZENTREL_SIM_STATE", (m_dir / "peer-state").c_str(), 1);
    std::string printed;
    EXPECT_TRUE(simbitbang_svf_plays("network_tck", path, &printed)) << printed;
    EXPECT_NE(simboard_show("network_tck").find("controller in Pause-DR"), std::string::npos);
}

}  // namespace

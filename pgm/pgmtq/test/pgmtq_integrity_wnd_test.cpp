// The integrity tab of the window opened through the frame manager: "Test
// JTAG Chain" into the chain view and the log, and the IDCODE iteration
// test on its real thread, counted and until stopped, and refused for a
// count of 0.
#include "pgmtq_chain_integrity.h"
#include "pgmtq_device_chain.h"
#include "pgmtq_frame_wnd.h"
#include "pgmtq_manager.h"
#include "pgmtq_session_log.h"
#include "pgmtq_window_fixture.h"

#include "genutil.h"
#include "guisettings.h"
#include "jtaglink.h"

#include <vfcq_gui_test.h>
#include <zui_gui_test.h>

#include <gtest/gtest.h>

#include <QGraphicsPixmapItem>

#include <algorithm>
#include <vector>

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// Opens the window by its document class id, then drives the integrity tab through its buttons and
// reads the outcome back from the session log, the chain view and the frame's state. The chain
// test is finished when its click returns. The IDCODE test runs on a thread, so
// wait_for_idcode_test has to come between a start and any check of its result.
class PgmtqIntegrityWnd : public PGMTQ_WINDOW_FIXTURE
{
protected:
    void SetUp() override
    {
        PGMTQ_WINDOW_FIXTURE::SetUp();
        m_frame = qobject_cast<PGMTQ_FRAME_WND*>(zui_test_open(true, &VFC_CLSID_PGMTQ_DEFAULT_DOC));
        // The cast gives null for a window of any other type. A fatal failure in SetUp keeps the
        // test body from running, so the tests can use both pointers unchecked.
        ASSERT_NE(m_frame, nullptr);
        m_tab = m_frame->get_chain_integrity();
    }
    QStringList log_lines() const
    {
        QStringList lines;
        for (int row = 0; row < m_frame->get_session_log()->count(); ++row)
            lines << m_frame->get_session_log()->item(row)->text();
        return lines;
    }
    // Serves the window's events until the test's thread has reported and gone.
    void wait_for_idcode_test()
    {
        // Each turn sleeps until an event arrives, so the limit counts wake-ups and not time. The
        // thread's report reaches the window only through these events; without the loop the frame
        // would keep its thread pointer.
        for (int turns = 0; m_frame->get_idcode_thread() && turns < 100000; ++turns)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        ASSERT_EQ(m_frame->get_idcode_thread(), nullptr);
    }

    // The instruction lengths the chain view shows, device by device (-1:
    // none shown).
    std::vector<int> shown_ir_lengths() const
    {
        // A role that was never set would read as 0 here, so -1 appears only where the view stored
        // it.
        std::vector<int> lengths;
        for (const QGraphicsPixmapItem* item : m_frame->get_device_chain()->get_device_items())
            lengths.push_back(item->data(PGMTQ_ROLE_IR_LENGTH).toInt());
        return lengths;
    }

    PGMTQ_FRAME_WND* m_frame = nullptr;
    PGMTQ_CHAIN_INTEGRITY* m_tab = nullptr;
};

// The device lines that end the log of the chain test and of a good IDCODE run alike. Only ZT1A
// has a code to show, here all ones.
const QStringList k_sample_devices = {"Info: Device 1: ZT1A  (USERCODE: 0xFFFFFFFF)",
                                      "Info: Device 2: ZC2B  (USERCODE: - )", "Info: Device 3: ZS3C  (USERCODE: - )"};

TEST_F(PgmtqIntegrityWnd, TestJtagChainDrawsAndLogsTheChain)
{
    m_tab->get_test_button()->click();
    EXPECT_EQ(log_lines(), QStringList({"Info: JTAG chain connection is good. Detected 3 device(s)"}) + k_sample_devices);
    EXPECT_EQ(m_frame->get_device_chain()->get_device_items().size(), 3);
    const std::vector<int> lengths = shown_ir_lengths();
    // The three items checked above keep this from passing on an empty list.
    EXPECT_EQ(std::count(lengths.begin(), lengths.end(), -1), 0) << "the view shows every instruction length";
    EXPECT_FALSE(m_frame->get_manager()->is_chain_open());
    EXPECT_FALSE(vfcq_test_screenshot(m_frame, "tested").isEmpty());
}

TEST_F(PgmtqIntegrityWnd, CountedRunCannotBeStopped)
{
    m_tab->get_iterations_edit()->setText("5");
    m_tab->get_start_button()->click();
    // The running state has to be checked before the wait: once the thread has gone, the tab in
    // progress is back from 0 to 0xFF, which stands for none.
    EXPECT_EQ(m_frame->get_active_tab_in_progress(), 0);
    EXPECT_FALSE(m_tab->get_stop_button()->isEnabled());
    EXPECT_FALSE(m_tab->get_start_button()->isEnabled());
    EXPECT_FALSE(m_frame->get_tab_widget()->isTabEnabled(1));
    EXPECT_FALSE(vfcq_test_screenshot(m_frame, "running").isEmpty());
    wait_for_idcode_test();
    EXPECT_EQ(log_lines(), QStringList({"Info: Performed 5 iteration(s) of the IDCODE test",
                                        "Info: JTAG chain connection is good and consistent. Detected 3 device(s)"}) +
                               k_sample_devices);
    EXPECT_EQ(m_frame->get_active_tab_in_progress(), 0xFF);
    EXPECT_TRUE(m_tab->get_start_button()->isEnabled());
    EXPECT_FALSE(m_tab->get_stop_button()->isEnabled());
    EXPECT_TRUE(m_frame->get_tab_widget()->isTabEnabled(1));
    EXPECT_EQ(m_frame->get_device_chain()->get_device_items().size(), 3);
    // The chain test fills in the lengths and a second run then redraws the view. If the run
    // dropped them, the lists would differ.
    m_tab->get_test_button()->click();
    const std::vector<int> tested = shown_ir_lengths();
    m_tab->get_start_button()->click();
    wait_for_idcode_test();
    EXPECT_EQ(shown_ir_lengths(), tested) << "the IDCODE rounds keep the instruction lengths the chain test read";
}

TEST_F(PgmtqIntegrityWnd, RunUntilStoppedEndsAfterTheCurrentRound)
{
    m_tab->get_unlimited_button()->click();
    EXPECT_FALSE(m_tab->get_iterations_edit()->isEnabled());
    m_tab->get_start_button()->click();
    ASSERT_TRUE(m_tab->get_stop_button()->isEnabled());
    // Stop is pressed before the test serves any events itself, yet the round under way still
    // counts, hence at least one iteration below.
    m_tab->get_stop_button()->click();
    EXPECT_FALSE(m_tab->get_stop_button()->isEnabled());
    wait_for_idcode_test();
    const QStringList lines = log_lines();
    // One line for the rounds, one for the result and three for the devices. The number of rounds
    // depends on timing, so it is matched by pattern.
    ASSERT_EQ(lines.size(), 5);
    const QRegularExpression performed("^Info: Performed ([0-9]+) iteration\\(s\\) of the IDCODE test$");
    const QRegularExpressionMatch match = performed.match(lines[0]);
    ASSERT_TRUE(match.hasMatch()) << lines[0].toStdString();
    EXPECT_GE(match.captured(1).toInt(), 1);
    EXPECT_EQ(lines[1], "Info: JTAG chain connection is good and consistent. Detected 3 device(s)");
    EXPECT_EQ(m_frame->get_active_tab_in_progress(), 0xFF);
}

// The third device's IDCODE reads differently from a capture on: the rounds
// find the difference, the analysis then a chain that passes data.
TEST_F(PgmtqIntegrityWnd, RoundThatDiffersEndsInTheAnalysis)
{
    // SetUp has already opened a window on another board. Both pointers are fetched again after
    // the reset, as the old ones belong to that window.
    zui_test_reset();
    use_boards(write_board("flip.json",
                           R"({"name": "flip", "cable": {"name": "ByteLancer II", "port": "USB-1", "id": 1, "jtag_clock": 6000000},
      "devices": [{"name": "ZT1A", "model": "generic"},
                  {"name": "ZS3C", "model": "generic", "idcode": "0x0C0D4EFD", "ir_length": 8,
                   "instructions": {"BYPASS": "0xFF", "IDCODE": "0x10"}, "faults": {"idcode_flip": "8"}}]})"));
    m_frame = qobject_cast<PGMTQ_FRAME_WND*>(zui_test_open(true, &VFC_CLSID_PGMTQ_DEFAULT_DOC));
    ASSERT_NE(m_frame, nullptr);
    m_tab = m_frame->get_chain_integrity();
    // The count must outlast the board's idcode_flip of 8; a run that ended before the change
    // would report a good chain.
    m_tab->get_iterations_edit()->setText("50");
    m_tab->get_start_button()->click();
    wait_for_idcode_test();
    const QStringList lines = log_lines();
    // The analysis replaces the usual report, so there is no line for the rounds performed and no
    // USERCODE after the names.
    ASSERT_EQ(lines.size(), 3) << lines.join("\n").toStdString();
    EXPECT_EQ(lines[0], "Warning: Uncertain JTAG chain. Detected 2 device(s)");
    EXPECT_EQ(lines[1], "Info: Device 1: ZT1A");
    // The code the analysis read, bit 31 turned.
    EXPECT_EQ(lines[2], "Info: Device 2: UNKNOWN_8C0D4EFD");
    EXPECT_EQ(m_frame->get_active_tab_in_progress(), 0xFF);
}

TEST_F(PgmtqIntegrityWnd, CountOfZeroStartsNothing)
{
    for (const char* count : {"", "0"})
    {
        SCOPED_TRACE(count);
        // Cleared on each pass, so that exactly one warning is expected for each refused count.
        m_frame->get_session_log()->clear();
        m_tab->get_iterations_edit()->setText(count);
        m_tab->get_start_button()->click();
        EXPECT_TRUE(m_tab->is_rejected());
        EXPECT_EQ(m_frame->get_idcode_thread(), nullptr);
        EXPECT_EQ(m_frame->get_active_tab_in_progress(), 0xFF);
        EXPECT_EQ(log_lines(), QStringList({"Warning: Iteration must be greater than 0"}));
    }
    // The loop ended with "0", which stays as typed; only an empty field is rewritten.
    EXPECT_EQ(m_tab->get_iterations_edit()->text(), "0");
    m_tab->get_iterations_edit()->setText("");
    m_tab->get_start_button()->click();
    EXPECT_EQ(m_tab->get_iterations_edit()->text(), "1") << "an empty field is set back to 1";
}

}  // namespace

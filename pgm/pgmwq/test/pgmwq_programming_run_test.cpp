// Runs from the window's "Start" button on the simulated sample board: the
// engine works on the window's worker thread while the test, on the GUI
// thread, holds the FPGA model at a known bit of its stream, looks at the
// controls, presses Stop or sends a notification, and lets the run go on.
// simboard and pgmfile, run as child processes, tell what reached the board.
#include "pgmwq_device_tree_fixture.h"

#include "guisettings.h"
#include "jtaglink.h"
#include "notify.h"
#include "pgmwq.h"
#include "pgmwq_progress_bar.h"
#include "sim_sram_fpga_hold.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

namespace {

using namespace pgmwq_tree_test;

// Bits of the stream after which a held run parks: well inside the ZT1A's
// configuration data.
constexpr uint64_t k_hold_bits = 4096;

// Tests here share one order of steps: add_ticked_sof builds the chain, a QSignalSpy is set on
// programming_done, start_held parks the worker, the test acts on the window, and finish lets the
// worker go and returns the bool that the signal carried. The spy has to exist before finish,
// which reads the outcome from it. While the worker is parked the window's state cannot move on by
// itself, so mid-run checks do not race with the engine.
class PgmwqProgrammingRun : public PgmwqDeviceTree
{
protected:
    void SetUp() override
    {
        PgmwqDeviceTree::SetUp();
        // With this setting off a finished run adds no MSG_KIND_OUTPUT message. Tests that count
        // such messages depend on it, and RunOutcomesOnTheBarAndInTheMessage turns it on for
        // itself.
        CFGQ_REGISTRY_KEY().set_value(CFGQ_PGMWQ_MSG_BOX_WHEN_DONE_STR, QVariant(false));
    }
    void TearDown() override
    {
        // A test that failed at the hold point lets the worker go.
        SIM_SRAM_FPGA_HOLD::release();
        // The release has to come before this wait: a worker still parked would never reach
        // programming_done and the full 20 seconds would pass. The base fixture is torn down only
        // after the wait.
        if (m_frame && m_frame->is_programming())
            QSignalSpy(m_frame, &PGMWQ_FRAME_WND::programming_done).wait(20000);
        PgmwqDeviceTree::TearDown();
        // The device index is reached through static calls, so entries that add_ticked_sof
        // registered would otherwise still be there for the next test in the process.
        PGM_DEVICE_INDEX::clear_user_devices();
    }

    // The board's chain: a .sof for its FPGA on the first row with Program
    // ticked, then the two devices the device index lacks, as user-defined
    // devices named after their ids (as a scan makes them); the sample
    // cable selected.
    std::string add_ticked_sof(const std::string& name = "design.sof", const std::string& seed = "--seed 7")
    {
        const std::string sof = make_file("ZT1A", name, seed);
        // These checks are EXPECT and not ASSERT because GoogleTest's ASSERT macros need a
        // function that returns void, and this one returns the path.
        EXPECT_TRUE(m_tree->add_item(QString::fromStdString(sof), 0, nullptr));
        const std::tuple<const char*, unsigned, uint32_t> others[] = {{"UNKNOWN_1A2B3EFD", 6, 0x1A2B3EFD},
                                                                      {"UNKNOWN_0C0D4EFD", 8, 0x0C0D4EFD}};
        for (const auto& [other, ir_length, id] : others)
        {
            // The name is registered before the row is added, since the index has no entry for it
            // until then.
            PGM_DEVICE_INDEX::add_user_device(other, PGM_JTAG_INFO(ir_length, id, 0xFFFFFFFF, 0, 0, 0));
            EXPECT_TRUE(m_tree->add_item(device(other), 0, nullptr, nullptr));
        }
        // The rows went in through the tree directly, so the manager is handed the model's chain
        // here. A test that changes the rows by hand has to repeat this call before it starts a
        // run.
        pgmwq_manager_set_device_chain(m_frame->get_manager(), m_model->get_device_chain());
        m_tree->update(QModelIndex());
        // A .sof may come ticked already (the option to check Program for one).
        const QModelIndex added = row(0);
        // The click toggles the box, so it is made only when the Program bit is clear; clicking a
        // row that came ticked would take the tick away.
        if (!(ticked(added) & PGM_OP_PROGRAM))
            click(added, PROGRAM);
        EXPECT_EQ(ticked(added) & PGM_OP_PROGRAM, unsigned(PGM_OP_PROGRAM));
        select_cable();
        return sof;
    }
    // Finds the cable by name but selects it by its persistent id, then has the window refresh its
    // actions, so that a press on Start finds the button enabled.
    void select_cable()
    {
        VJI_HARDWARE cable{};
        ASSERT_EQ(vji_find_hardware("ByteLancer II", &cable, 0), VJI_NO_ERROR);
        ASSERT_TRUE(m_frame->get_manager()->set_vji_hardware(cable.persistent_id));
        m_frame->update_action();
    }
    QPushButton* button(const char* text) const
    {
        // The text passed in is matched against the button's object name, not its caption, so
        // renaming the object breaks the lookup even if the caption stays.
        auto* found = m_frame->findChild<QPushButton*>(QString::fromLatin1(text));
        EXPECT_NE(found, nullptr) << text;
        return found;
    }
    void press(const char* text)
    {
        QPushButton* target = button(text);
        ASSERT_NE(target, nullptr);
        // A simulated click on a disabled button does nothing, so without this check the failure
        // would only show up later, as a wait that times out.
        ASSERT_TRUE(target->isEnabled()) << text;
        QTest::mouseClick(target, Qt::LeftButton);
    }
    // Start with the model held at the hold point.
    void start_held()
    {
        // The hold is armed before Start is pressed; otherwise the worker could run past bit 4096
        // before the model knew that it should park.
        SIM_SRAM_FPGA_HOLD::arm(k_hold_bits);
        press("Start");
        ASSERT_TRUE(SIM_SRAM_FPGA_HOLD::wait_until_held(std::chrono::seconds(20)));
    }
    // Lets a held run go on and waits for the window's end of it.
    bool finish(QSignalSpy& done)
    {
        SIM_SRAM_FPGA_HOLD::release();
        // QSignalSpy::wait waits for the next emission, so a signal already recorded must skip it,
        // or the wait would last 20 seconds for a second one. False comes back both for a timeout
        // and for a run that reported failure, which is why callers look at the bar as well.
        if (done.isEmpty() && !done.wait(20000))
            return false;
        return done.takeFirst().at(0).toBool();
    }
    // The checksum pgmfile prints and the CRC-32 of the image simboard
    // shows for the board's FPGA.
    std::string file_checksum(const std::string& sof) const
    {
        const std::string out = output_of(std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile print " + sof);
        const size_t at = out.find("Checksum: ");
        // The label "Checksum: " is 10 characters long, so at + 10 is the first digit and the next
        // 8 characters are the value. If the label is missing the result is empty, which the
        // caller's size check catches.
        return at == std::string::npos ? std::string() : out.substr(at + 10, 8);
    }
    std::string board() const
    {
        // Standard error is merged into the output, so a complaint from simboard shows up in the
        // text that a failing check prints.
        return output_of(std::string(ZENTREL_BINARY_DIR) + "/bin/simboard show sample ZT1A 2>&1");
    }
    void set_fault(const std::string& name)
    {
        const std::string command =
            std::string(ZENTREL_BINARY_DIR) + "/bin/simboard fault sample ZT1A " + name + " >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    PGMWQ_PROGRESS_BAR* bar() const { return m_frame->get_progress_bar(); }
    static bool contains(const std::vector<std::string>& texts, const std::string& text)
    {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

};

TEST_F(PgmwqProgrammingRun, StartConfiguresTheBoardFromAWorkerThread)
{
    const std::string sof = add_ticked_sof();
    const std::string checksum = file_checksum(sof);
    ASSERT_EQ(checksum.size(), 8u);
    // The checksum must be absent before the run; only then does finding it afterwards prove that
    // this run put the image on the board.
    EXPECT_EQ(board().find(checksum), std::string::npos);
    QSignalSpy done(m_frame, &PGMWQ_FRAME_WND::programming_done);
    MSG_CAPTURE capture;

    // The engine is parked inside its scan while this thread goes on.
    start_held();
    // The worker is parked, so these checks see one steady state: Stop is the button left enabled,
    // and the tree and the File menu are shut, which keeps the user from editing the chain that
    // the worker is using.
    EXPECT_TRUE(m_frame->is_programming());
    EXPECT_FALSE(button("Start")->isEnabled());
    EXPECT_TRUE(button("Stop")->isEnabled());
    EXPECT_FALSE(m_tree->isEnabled());
    EXPECT_FALSE(m_frame->get_menu(ZUI_MENU_FILE)->isEnabled());
    EXPECT_EQ(bar()->get_result_state(), PGMWQ_PROGRESS_BAR::RUNNING);
    m_frame->grab().save(QString::fromStdString(std::string(ZENTREL_BINARY_DIR) + "/screenshots/run_held.png"));

    EXPECT_TRUE(finish(done));
    EXPECT_EQ(bar()->text(), "100% (Successful)");
    EXPECT_EQ(bar()->styleSheet(), PGMWQ_PASS_PROGRESS_BAR_STRING);
    const std::vector<std::string> infos = capture.texts(MSG_KIND_INFO);
    EXPECT_TRUE(contains(infos, "Configuration succeeded -- 1 device(s) configured"));
    EXPECT_TRUE(contains(infos, "Successfully performed operation(s)"));
    // Each error is reported as its own failure, so the log shows the texts and not just a count.
    for (const std::string& error : capture.texts(MSG_KIND_ERROR))
        ADD_FAILURE() << error;
    EXPECT_TRUE(capture.of_kind(MSG_KIND_OUTPUT).empty());  // the message setting is off
    // pgmfile's checksum and simboard's CRC-32 are the same eight digits, so the text from the
    // file can be searched for directly in what the board shows.
    EXPECT_NE(board().find("CRC-32 0x" + checksum), std::string::npos) << board();

    EXPECT_FALSE(m_frame->is_programming());
    // The manager keeps a running flag of its own besides the window's, and both must be down
    // after the run.
    EXPECT_FALSE(m_frame->get_manager()->m_programming);
    EXPECT_TRUE(button("Start")->isEnabled());
    EXPECT_FALSE(button("Stop")->isEnabled());
    EXPECT_TRUE(m_tree->isEnabled());
    EXPECT_TRUE(m_frame->get_menu(ZUI_MENU_FILE)->isEnabled());
    EXPECT_EQ(ticked(row(0)) & PGM_OP_PROGRAM, unsigned(PGM_OP_PROGRAM));
    vfcq_test_screenshot(m_frame, QStringLiteral("run_successful"));
}

// Both cases run one after the other in the same window with the same chain, so the second also
// shows that a canceled run leaves the window fit to start again.
TEST_F(PgmwqProgrammingRun, RunOutcomesOnTheBarAndInTheMessage)
{
    struct CASE
    {
        const char* name;
        bool stop;
        const char* fault;
        int state;
        const QString* style;
        const char* suffix;
        const char* finished;
        // An information message that must be among those posted, or null when the case checks
        // none.
        const char* posted;
    };
    // The loop sets a fault and never clears it, so the case with a fault comes after the one
    // without.
    const CASE cases[] = {
        {"stopped", true, nullptr, PGMWQ_PROGRESS_BAR::CANCELED, &PGMWQ_HALT_PROGRESS_BAR_STRING, " (Canceled)",
         "Programmer operation was stopped", "Operation canceled"},
        {"failed", false, "conf_done_low", PGMWQ_PROGRESS_BAR::FAILED, &PGMWQ_FAIL_PROGRESS_BAR_STRING, " (Failed)",
         "Programmer operation was NOT successful", nullptr},
    };
    CFGQ_REGISTRY_KEY().set_value(CFGQ_PGMWQ_MSG_BOX_WHEN_DONE_STR, QVariant(true));
    add_ticked_sof();
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.fault)
            set_fault(c.fault);
        // The spy and the capture are made afresh for each case, so the exact message comparison
        // below cannot pick up anything from the run before.
        QSignalSpy done(m_frame, &PGMWQ_FRAME_WND::programming_done);
        MSG_CAPTURE capture;
        start_held();
        if (c.stop)
        {
            // Stop only records a request at this point, because the engine is parked and cannot
            // act on it. The run ends as canceled once finish has released the hold.
            press("Stop");
            // Greyed at once, while the engine is still parked.
            EXPECT_FALSE(button("Stop")->isEnabled());
            EXPECT_TRUE(m_frame->is_stop_requested());
        }
        EXPECT_FALSE(finish(done));
        EXPECT_EQ(bar()->get_result_state(), c.state);
        EXPECT_EQ(bar()->styleSheet(), *c.style);
        EXPECT_TRUE(bar()->text().endsWith(QString::fromLatin1(c.suffix))) << bar()->text().toStdString();
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>{c.finished});
        if (c.posted)
        {
            EXPECT_TRUE(contains(capture.texts(MSG_KIND_INFO), c.posted));
        }
        // The request must not outlast its run, since the next case starts from the same window.
        EXPECT_FALSE(m_frame->is_stop_requested());
        EXPECT_TRUE(button("Start")->isEnabled());
        vfcq_test_screenshot(m_frame, QString::fromLatin1("run_%1").arg(QString::fromLatin1(c.name)));
    }
}

TEST_F(PgmwqProgrammingRun, AnotherWindowIsDisabledWhileOneRuns)
{
    add_ticked_sof();
    auto* other = qobject_cast<PGMWQ_FRAME_WND*>(zui_test_open(false, &VFC_CLSID_PGMW_CDF_DOC));
    ASSERT_NE(other, nullptr);
    QSignalSpy done(m_frame, &PGMWQ_FRAME_WND::programming_done);
    MSG_CAPTURE capture;
    start_held();
    EXPECT_FALSE(other->isEnabled());
    EXPECT_TRUE(m_frame->isEnabled());
    // QWidget::close returns false when the window declines to close. The one message explains the
    // refusal, and finish returning true below shows that the attempt did not stop the run.
    EXPECT_FALSE(m_frame->close());
    ASSERT_EQ(capture.of_kind(MSG_KIND_OUTPUT).size(), 1u);
    EXPECT_EQ(capture.of_kind(MSG_KIND_OUTPUT)[0].id, 212007u);  // NEED_STOP_CONFIG
    EXPECT_TRUE(finish(done));
    EXPECT_TRUE(other->isEnabled());
    EXPECT_TRUE(m_frame->isEnabled());
}

TEST_F(PgmwqProgrammingRun, AWindowOpenedDuringARunIsDisabledUntilItEnds)
{
    add_ticked_sof();
    QSignalSpy done(m_frame, &PGMWQ_FRAME_WND::programming_done);
    start_held();
    // The held worker keeps the cable: the new window opens without one.
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(CFGQ_PGMWQ_VJI_PID, QVariant(0u));
    auto* other = qobject_cast<PGMWQ_FRAME_WND*>(zui_test_open(false, &VFC_CLSID_PGMW_CDF_DOC));
    ASSERT_NE(other, nullptr);
    // This window did not exist when the run started, so disabling the open windows at Start is
    // not enough: one opened later must come up disabled too.
    EXPECT_FALSE(other->isEnabled());
    EXPECT_TRUE(finish(done));
    EXPECT_TRUE(other->isEnabled());
}

TEST_F(PgmwqProgrammingRun, StartRefusesWithItsMessage)
{
    // No cable selected.
    const std::string sof = make_file("ZT1A", "a.sof", "--seed 7");
    ASSERT_TRUE(m_tree->add_item(QString::fromStdString(sof), PGM_OP_PROGRAM, nullptr));
    pgmwq_manager_set_device_chain(m_frame->get_manager(), m_model->get_device_chain());
    m_frame->get_manager()->set_vji_hardware(0);
    MSG_CAPTURE capture;
    // The action is called directly, not through press, because press insists on an enabled button
    // and the refusals are what is tested here.
    m_frame->on_start_action();
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>{"Specify programming hardware setup"});
    EXPECT_FALSE(m_frame->is_programming());

    struct CASE
    {
        const char* name;
        // Called after the shared setup and before the chain goes to the manager, so the rows it
        // adds are part of what Start sees.
        std::function<void()> arrange;
        unsigned id;
    };
    // The loop itself adds one ticked row. The first case adds a second, giving two rows in
    // In-Socket mode; the second case keeps the one row but clears its operation mask.
    const CASE cases[] = {
        {"two rows in In-Socket mode",
         [&] {
             ASSERT_TRUE(m_tree->add_item(QString::fromStdString(sof), PGM_OP_PROGRAM, nullptr));
             set_mode(PGM_IN_SOCKET);
         },
         212019u},
        {"nothing ticked", [&] { m_model->get_device_chain()[0]->set_operation_mask(0); }, 212008u},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        clear_chain();
        // Goes back to JTAG mode on every pass, so a mode set by an earlier case does not carry
        // over.
        set_mode(PGM_JTAG);
        ASSERT_TRUE(m_tree->add_item(QString::fromStdString(sof), PGM_OP_PROGRAM, nullptr));
        select_cable();
        c.arrange();
        pgmwq_manager_set_device_chain(m_frame->get_manager(), m_model->get_device_chain());
        capture.clear();
        m_frame->on_start_action();
        ASSERT_EQ(capture.of_kind(MSG_KIND_OUTPUT).size(), 1u);
        EXPECT_EQ(capture.of_kind(MSG_KIND_OUTPUT)[0].id, c.id);
        EXPECT_FALSE(m_frame->is_programming());
    }
}

TEST_F(PgmwqProgrammingRun, ATouchedFileIsReadAgainAndTheSecondStartRuns)
{
    const std::string sof = add_ticked_sof();
    // Kept only for its address: after the file is read again the row holds another element, and
    // this pointer must not be followed.
    PGM_CHAIN_ELEMENT* before = m_model->get_device_chain()[0];
    // A rebuilt file: new content, a later time.
    make_file("ZT1A", "design.sof", "--seed 8");
    const std::string checksum = file_checksum(sof);
    // Two writes close together can end up with the same file time, so the time is pushed 5
    // seconds on to make the change certain to be seen.
    std::filesystem::last_write_time(sof, std::filesystem::last_write_time(sof) + std::chrono::seconds(5));
    MSG_CAPTURE capture;
    QSignalSpy done(m_frame, &PGMWQ_FRAME_WND::programming_done);
    press("Start");
    // When a file has changed, the first Start only reads it again and says so. No run begins, and
    // the user has to press Start once more.
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>{"A loaded file has changed. Updated the file"});
    EXPECT_FALSE(m_frame->is_programming());
    EXPECT_TRUE(done.isEmpty());
    ASSERT_EQ(m_model->rowCount(), 3);
    // The row has a new element, but the Program tick is carried over and the manager points at
    // the new chain. A manager left with the old chain would program from the replaced element.
    EXPECT_NE(m_model->get_device_chain()[0], before);
    EXPECT_EQ(m_model->get_device_chain()[0]->get_operation_mask() & PGM_OP_PROGRAM, unsigned(PGM_OP_PROGRAM));
    EXPECT_EQ(m_frame->get_manager()->m_device_chain, m_model->get_device_chain());

    // The second Start runs, with the new data.
    capture.clear();
    press("Start");
    ASSERT_TRUE(done.wait(20000));
    EXPECT_TRUE(done.takeFirst().at(0).toBool());
    EXPECT_NE(board().find("CRC-32 0x" + checksum), std::string::npos) << board();
}

TEST_F(PgmwqProgrammingRun, FlowFinishDuringARunRereadsOnlyAfterIt)
{
    const std::string sof = add_ticked_sof();
    PGM_CHAIN_ELEMENT* programmed = m_model->get_device_chain()[0];
    QSignalSpy done(m_frame, &PGMWQ_FRAME_WND::programming_done);
    MSG_CAPTURE capture;
    start_held();
    std::filesystem::last_write_time(sof, std::filesystem::last_write_time(sof) + std::chrono::seconds(5));
    // The file already looks newer when the notification arrives, so reading it again is due. It
    // must wait, because replacing the element now would take it from the worker in mid-scan.
    m_frame->ntfq_msg_post_notify_flow_finish(0, false);
    // The element the worker programs is still the row's.
    EXPECT_EQ(m_model->get_device_chain()[0], programmed);
    EXPECT_TRUE(finish(done));
    ASSERT_EQ(m_model->rowCount(), 3);
    // No second notification is sent and Start is not pressed: the end of the run is what triggers
    // the postponed reading.
    EXPECT_NE(m_model->get_device_chain()[0], programmed);
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());
}

TEST_F(PgmwqProgrammingRun, APreferencesUpdateDuringARunRereadsOnlyAfterIt)
{
    const std::string sof = add_ticked_sof();
    PGM_CHAIN_ELEMENT* programmed = m_model->get_device_chain()[0];
    QSignalSpy done(m_frame, &PGMWQ_FRAME_WND::programming_done);
    start_held();
    std::filesystem::last_write_time(sof, std::filesystem::last_write_time(sof) + std::chrono::seconds(5));
    // The setting is written before the broadcast, because the notification tells windows to read
    // the settings again. The menu option follows at once, while the element's flag waits for the
    // run to end.
    CFGQ_REGISTRY_KEY().set_value(CFGQ_PGMWQ_INITIATE_CONFIGURATION_STR, QVariant(true));
    ntfq_broadcast_notify(ntfq_get_message("PRDQ_UPDATED"), 0);
    EXPECT_TRUE(m_frame->get_option_action(PGMWQ_FRAME_WND::OPTION_INITIATE_CONFIGURATION)->isChecked());
    // Neither the element the worker programs nor its settings change mid-run.
    EXPECT_EQ(m_model->get_device_chain()[0], programmed);
    EXPECT_FALSE(programmed->get_flags() & PGM_ELEMENT_FLAG_INIT_CONFIGURATION);
    EXPECT_TRUE(finish(done));
    ASSERT_EQ(m_model->rowCount(), 3);
    EXPECT_NE(m_model->get_device_chain()[0], programmed);
    EXPECT_TRUE(m_model->get_device_chain()[0]->get_flags() & PGM_ELEMENT_FLAG_INIT_CONFIGURATION);
    CFGQ_REGISTRY_KEY().set_value(CFGQ_PGMWQ_INITIATE_CONFIGURATION_STR, QVariant(false));
}

TEST_F(PgmwqProgrammingRun, TheRealTimeIspBoxDuringARunRereadsOnlyAfterIt)
{
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(CFGQ_PGMWQ_BACKGROUND_PROGRAMMING_STR, QVariant(false));
    const std::string sof = add_ticked_sof();
    PGM_CHAIN_ELEMENT* programmed = m_model->get_device_chain()[0];
    QSignalSpy done(m_frame, &PGMWQ_FRAME_WND::programming_done);
    start_held();
    std::filesystem::last_write_time(sof, std::filesystem::last_write_time(sof) + std::chrono::seconds(5));
    QCheckBox* box = m_frame->get_isp_checkbox();
    ASSERT_FALSE(box->isChecked());
    // The box may be disabled during a run, and then the click is skipped and just the unchanged
    // element is checked. The click lands 4 pixels from the left edge, on the indicator, since the
    // middle of a wide checkbox can lie outside the part that reacts.
    if (box->isEnabled())
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    // Neither the element the worker programs nor its settings change mid-run.
    EXPECT_EQ(m_model->get_device_chain()[0], programmed);
    EXPECT_FALSE(programmed->get_background_programming());
    EXPECT_TRUE(finish(done));
    ASSERT_EQ(m_model->rowCount(), 3);
    // A new element with background programming is expected only if the click took effect.
    if (box->isChecked())
    {
        EXPECT_NE(m_model->get_device_chain()[0], programmed);
        EXPECT_TRUE(m_model->get_device_chain()[0]->get_background_programming());
    }
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(CFGQ_PGMWQ_BACKGROUND_PROGRAMMING_STR, QVariant(false));
}

TEST_F(PgmwqProgrammingRun, ReloadPassLeavesDeletedAndUnreadableFilesAlone)
{
    const std::string kept = make_file("ZT1A", "kept.sof", "--seed 7");
    const std::string broken = make_file("ZT1A", "broken.sof", "--seed 9");
    ASSERT_TRUE(m_tree->add_item(QString::fromStdString(kept), PGM_OP_PROGRAM, nullptr));
    ASSERT_TRUE(m_tree->add_item(QString::fromStdString(broken), PGM_OP_PROGRAM, nullptr));
    // A copy of the list, not a reference, so the comparison after the pass would notice a
    // replaced or removed element.
    const std::vector<PGM_CHAIN_ELEMENT*> before = m_model->get_device_chain();
    ASSERT_EQ(before.size(), 2u);
    std::filesystem::remove(kept);
    { std::ofstream(broken, std::ios::trunc) << "not a programming file"; }
    // The stream was closed at the end of its block, so its write cannot reset the time set here.
    std::filesystem::last_write_time(broken, std::filesystem::last_write_time(broken) + std::chrono::seconds(5));
    MSG_CAPTURE capture;
    // False means that nothing was updated. Both rows keep their elements although one file is
    // gone and the other no longer parses.
    EXPECT_FALSE(m_tree->check_for_update());
    EXPECT_EQ(m_model->get_device_chain(), before);
    EXPECT_EQ(capture.of_kind(MSG_KIND_OUTPUT).size(), 1u);  // the refusal, once
    // The broken file has not changed since it was refused, so a second pass must stay quiet; the
    // count is still 1 after both.
    EXPECT_FALSE(m_tree->check_for_update());
    EXPECT_EQ(capture.of_kind(MSG_KIND_OUTPUT).size(), 1u);
}

}  // namespace

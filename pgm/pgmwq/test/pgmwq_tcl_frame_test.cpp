// The frame commands of "::zentrel::pgmwq" as a script runs them in the
// real interpreter against the real programmer window on the simulated
// boards: Auto Detect and its answers, the answers of the file dialogs, the
// tree's rows and operation boxes, a run from Start on the window's worker
// with the virtual clock's wait, the mode selector, the volatile-key option,
// the devices the local JTAG server was told of, the create-file and device
// dialog answers and closing the window.
#include "pgmwq_tcl_frame_fixture.h"

#include <QCheckBox>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace pgmwq_tcl_test;

}  // namespace

TEST_F(PgmwqTclFrame, AutoDetectReplacesTheRowsOnlyWhenTheAnswerAllowsIt)
{
    // Without a cable the action is off: nothing happens, and the command
    // says so.
    refused("pgmwq_frame_trigger_auto_detect", "failed: Auto Detect cannot run now");
    EXPECT_TRUE(row_devices().empty());

    select_cable();
    run("pgmwq_frame_trigger_auto_detect");
    const std::vector<std::string> scanned = {"ZT1A", "UNKNOWN_1A2B3EFD", "UNKNOWN_C0D4EFD"};
    EXPECT_EQ(row_devices(), scanned);
    vfcq_test_screenshot(m_frame, QStringLiteral("tcl_frame_auto_detect"));

    // Over another chain the window asks before it overwrites the rows. The
    // answers of the detections that asked nothing are still queued.
    zui_clear_modal_answers();
    clear_chain();
    add({file_element("ZT1A", "design.sof")});
    pgmwq_manager_set_device_chain(m_frame->get_manager(), m_model->get_device_chain());
    run("pgmwq_frame_trigger_auto_detect -overwriting false");
    EXPECT_EQ(row_devices(), std::vector<std::string>{"ZT1A"});
    zui_clear_modal_answers();  // the No answer queues itself again
    run("pgmwq_frame_trigger_auto_detect -o true");
    EXPECT_EQ(row_devices(), scanned);
}

TEST_F(PgmwqTclFrame, AutoDetectWithoutACableRunsOnTheRegressionDeviceList)
{
    // No cable (an earlier test's choice may be stored for the user).
    m_frame->get_manager()->m_hardware_selected = false;
    m_frame->update_action();
    const QAction* action = test().frame_action(PGMWQ_ACTION_AUTO_DETECT);
    ASSERT_FALSE(action->isEnabled());
    cfg_set_value("pgmwq_regtest_request_hardware_info", "1, 0x020B1EFD, 0xFFFFFFFF, 10, 0, ZT1A");
    run("pgmwq_frame_trigger_auto_detect");
    EXPECT_EQ(row_devices(), std::vector<std::string>{"ZT1A"});

    // Not while a dialog is open under automation.
    clear_chain();
    test().set_automation_dialog(PGMWQ_AUTOMATION_CREATE_FILE_DIALOG);
    refused("pgmwq_frame_trigger_auto_detect", "failed: Auto Detect cannot run now");
    EXPECT_TRUE(row_devices().empty());
    test().set_automation_dialog(PGMWQ_AUTOMATION_NONE);
    zui_clear_modal_answers();
}

TEST_F(PgmwqTclFrame, FileDialogsReceiveThePathAsItIsAndTheAnswersOfTheArguments)
{
    const std::string sof = make_file("ZT1A", "design.sof");
    run("pgmwq_frame_trigger_open_programming_file -path " + vtcl_quote(sof));
    ASSERT_EQ(row_devices(), std::vector<std::string>{"ZT1A"});
    zui_clear_modal_answers();  // the open asked nothing
    record_answers_of("pgmwq_find_and_set_file_dialog");
    const std::string hostile = "a[set ::pwned 1]$x\\.pof";
    const struct
    {
        std::string script;
        std::string words;
    } cases[] = {
        {"pgmwq_frame_trigger_add_file -path a.pof", "-path a.pof -accept true"},
        {"pgmwq_frame_trigger_add_file -a false -p a.pof", "-path a.pof -accept false"},
        {"pgmwq_frame_trigger_add_file -path {with blank {and} braces.pof}",
         "-path {with blank {and} braces.pof} -accept true"},
        {"pgmwq_frame_trigger_add_file -path {" + hostile + "}", "-path {" + hostile + "} -accept true"},
        {"pgmwq_frame_trigger_add_file -path {}", "-path {} -accept true"},
        {"pgmwq_frame_trigger_change_file -path b.sof", "-path b.sof -accept true -overwriting true"},
        {"pgmwq_frame_trigger_change_file -path b.sof -o false -a false",
         "-path b.sof -accept false -overwriting false"},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(test().test_frame_trigger_item_selection(0));
        run("set ::answers {}; set ::pwned 0");
        // The recorder rejects the dialog: a failure, unless the script
        // asked for the cancel itself.
        if (c.words.find("-accept false") != std::string::npos)
            run(c.script);
        else
            refused(c.script, "failed: the file was not taken: ");
        EXPECT_EQ(eval("lindex $::answers 0"), c.words) << c.script;
        EXPECT_EQ(eval("llength $::answers"), "1") << c.script;
        EXPECT_EQ(eval("set ::pwned"), "0") << c.script;
    }
    // A chain description cannot hold a quote: refused before any dialog.
    int status = TCL_OK;
    run("set ::answers {}");
    EXPECT_EQ(eval("pgmwq_frame_trigger_add_file -path {a\"b.pof}", &status),
              "a programming file path cannot hold a quote: a\"b.pof");
    EXPECT_EQ(status, TCL_ERROR);
    EXPECT_EQ(eval("llength $::answers"), "0");
    // The window keeps its row and file: each dialog was rejected.
    EXPECT_EQ(row_devices(), std::vector<std::string>{"ZT1A"});
    EXPECT_EQ(m_model->get_device_chain()[0]->get_filename(), sof);
    restore_command("pgmwq_find_and_set_file_dialog");

    // A disabled action opens no dialog; its answer stays queued.
    ASSERT_FALSE(test().frame_action(PGMWQ_ACTION_DELETE_IPS_FILE)->isEnabled() &&
                 test().frame_action(PGMWQ_ACTION_CHANGE_IPS_FILE)->isEnabled());
    zui_clear_modal_answers();
}

// A save under another extension writes the chain description's name: a
// file of that name the user did not choose is asked about, and without an
// answer it is kept; the script's save answers only for the file it named,
// so it is refused there and writes the file named so. A name that is no
// regular file is refused, nothing is written beside it.
TEST_F(PgmwqTclFrame, ASaveUnderAnotherExtensionAsksBeforeReplacingTheFileOfTheChainsName)
{
    const std::string sof = make_file("ZT1A", "design.sof");
    run("pgmwq_frame_trigger_open_programming_file -path " + vtcl_quote(sof));
    zui_clear_modal_answers();
    const std::filesystem::path folder(m_dir);
    const std::string plan = (folder / "plan.cdf").string();
    const std::string typed = (folder / "plan.txt").string();
    const auto read = [](const std::string& name) {
        std::ostringstream text;
        text << std::ifstream(name).rdbuf();
        return text.str();
    };
    std::ofstream(plan) << "# another chain\n";
    EXPECT_FALSE(m_frame->save_file(QString::fromStdString(typed)));
    EXPECT_EQ(read(plan), "# another chain\n");
    EXPECT_FALSE(std::filesystem::exists(typed));
    EXPECT_EQ(zui_get_unanswered_dialogs().size(), 1);
    zui_clear_modal_answers();
    EXPECT_NE(m_frame->get_document().toStdString(), typed);

    refused("pgmwq_frame_trigger_save_cdf -path " + vtcl_quote(typed),
            plan + " already exists and was not overwritten: the script named " + typed);
    EXPECT_EQ(read(plan), "# another chain\n");
    run("pgmwq_frame_trigger_save_cdf -path " + vtcl_quote(plan));
    EXPECT_NE(read(plan).find("ZT1A"), std::string::npos) << read(plan);
    EXPECT_EQ(m_frame->get_document().toStdString(), plan);
    EXPECT_FALSE(std::filesystem::exists(typed));
    zui_clear_modal_answers();

    refused("pgmwq_frame_trigger_save_cdf -path /dev/full", "Cannot save file /dev/full");
    EXPECT_FALSE(std::filesystem::exists("/dev/full.cdf"));
    zui_clear_modal_answers();
}

TEST_F(PgmwqTclFrame, ItemSelectionAndOperationBoxesFollowThePositionAndTheWords)
{
    add({file_element("ZQ02SA", "one.pof"), file_element("ZQ02SA", "two.pof")});
    // Positions count the rows in display order, children included.
    const int second = m_model->get_tree_abs_position(row(1));
    const int total = m_model->get_total_count();
    ASSERT_GT(total, second);
    const std::string at_second = " " + std::to_string(second);
    DEBUG_CAPTURE debug;
    run("pgmwq_frame_trigger_item_selection -position" + at_second);
    EXPECT_EQ(selected_rows(), std::vector<int>{1});
    run("pgmwq_frame_trigger_item_selection -position -1");
    EXPECT_TRUE(selected_rows().empty());
    run("pgmwq_frame_trigger_item_selection -p 0");
    refused("pgmwq_frame_trigger_item_selection -position " + std::to_string(total),
            "failed: no row at position " + std::to_string(total));
    EXPECT_EQ(selected_rows(), std::vector<int>{0});
    EXPECT_TRUE(DEBUG_CAPTURE::lines().contains(QStringLiteral("Out of valid selection range")));

    // A word ticks its box; a ticked box stays ticked.
    const unsigned before = ticked(row(1));
    const unsigned both = PGM_OP_PROGRAM | PGM_OP_VERIFY;
    const struct
    {
        const char* script;
        int status;
        const char* result;
    } cases[] = {
        {"pgmwq_frame_trigger_operation_checkbox -operation {program verify} -position", TCL_OK, ""},
        {"pgmwq_frame_trigger_operation_checkbox -operation {program Verify} -position", TCL_ERROR,
         "Verify is not a valid operation"},
        {"pgmwq_frame_trigger_operation_checkbox -o {Program} -p", TCL_ERROR, "Program is not a valid operation"},
    };
    for (const auto& c : cases)
    {
        int status = -1;
        const std::string script = c.script + at_second;
        EXPECT_EQ(eval(script, &status), c.result) << script;
        EXPECT_EQ(status, c.status) << c.script;
        EXPECT_EQ(ticked(row(1)), before | both) << c.script;
    }
    // Outside the tree nothing is clicked, and the words are not read.
    refused("pgmwq_frame_trigger_operation_checkbox -o {program nonsense} -p " + std::to_string(total),
            "failed: no row at position " + std::to_string(total));
    EXPECT_EQ(ticked(row(1)), before | both);
}

TEST_F(PgmwqTclFrame, StartRunsOnTheWorkerAndTheWaitCostsOnlyVirtualTime)
{
    const std::string checksum = ready_to_program_the_fpga();
    ASSERT_FALSE(HasFailure());

    QSignalSpy done(m_frame, &PGMWQ_FRAME_WND::programming_done);
    const uint64_t started = gen_get_tick_count();
    run("pgmwq_frame_trigger_start");
    EXPECT_TRUE(m_frame->is_programming() || !done.isEmpty());
    // A second Start while the run goes on does nothing.
    run("pgmwq_frame_trigger_start");
    // The wait serves the window until the run has ended and says how, with
    // the id of the run's final message.
    const std::string waited = eval("pgmwq_frame_wait_until_finished_timeout -timeout 60");
    EXPECT_EQ(waited.rfind("ok ", 0), 0u) << waited;
    EXPECT_GT(std::atol(waited.c_str() + 3), 0) << waited;
    EXPECT_LT(gen_get_tick_count() - started, 60000u);
    ASSERT_EQ(done.count(), 1);
    EXPECT_FALSE(m_frame->is_programming());
    EXPECT_TRUE(done.takeFirst().at(0).toBool());
    EXPECT_EQ(done.count(), 0);
    const std::string board = output_of(std::string(ZENTREL_BINARY_DIR) + "/bin/simboard show sample ZT1A 2>&1");
    EXPECT_NE(board.find("CRC-32 0x" + checksum), std::string::npos) << board;
    vfcq_test_screenshot(m_frame, QStringLiteral("tcl_frame_run_done"));
}

// A run that ended before the script's wait began is still answered, at
// once and once: the next wait has no run to report and lasts its seconds.
TEST_F(PgmwqTclFrame, AWaitAfterTheRunEndedAnswersHowItEnded)
{
    const std::string checksum = ready_to_program_the_fpga();
    ASSERT_FALSE(HasFailure());
    QSignalSpy done(m_frame, &PGMWQ_FRAME_WND::programming_done);
    run("pgmwq_frame_trigger_start");
    ASSERT_TRUE(done.count() == 1 || done.wait(60000));
    ASSERT_TRUE(done.takeFirst().at(0).toBool());
    uint64_t started = gen_get_tick_count();
    int status = TCL_ERROR;
    const std::string waited = eval("pgmwq_frame_wait_until_finished_timeout -timeout 5", &status);
    EXPECT_EQ(status, TCL_OK) << waited;
    EXPECT_EQ(waited.rfind("ok ", 0), 0u) << waited;
    EXPECT_GT(std::atol(waited.c_str() + 3), 0) << waited;
    EXPECT_LT(gen_get_tick_count() - started, 1000u);
    started = gen_get_tick_count();
    EXPECT_EQ(eval("pgmwq_frame_wait_until_finished_timeout -timeout 5", &status), "");
    EXPECT_EQ(status, TCL_OK);
    EXPECT_GE(gen_get_tick_count() - started, 5000u);
    const std::string board = output_of(std::string(ZENTREL_BINARY_DIR) + "/bin/simboard show sample ZT1A 2>&1");
    EXPECT_NE(board.find("CRC-32 0x" + checksum), std::string::npos) << board;
}

// A Start that begins no run fails, so a script does not wait for nothing.
TEST_F(PgmwqTclFrame, AStartThatBeginsNoRunFails)
{
    clear_chain();
    int status = TCL_OK;
    EXPECT_EQ(eval("pgmwq_frame_trigger_start", &status), "failed: no run started: no operation is ticked");
    EXPECT_EQ(status, TCL_ERROR);
    EXPECT_FALSE(m_frame->is_programming());
}

TEST_F(PgmwqTclFrame, WaitsLastTheirSecondsOnTheVirtualClock)
{
    const struct
    {
        const char* script;
        uint64_t ms;
    } cases[] = {
        {"pgmwq_frame_wait_until_finished_timeout", 30000},
        {"pgmwq_frame_wait_until_finished_timeout -timeout 0", 30000},
        {"pgmwq_frame_wait_until_finished_timeout -t 5", 5000},
    };
    for (const auto& c : cases)
    {
        const uint64_t started = gen_get_tick_count();
        run(c.script);
        // The simulated cable may add its own clocks, never a second.
        EXPECT_GE(gen_get_tick_count() - started, c.ms) << c.script;
        EXPECT_LT(gen_get_tick_count() - started, c.ms + 1000) << c.script;
    }
}

TEST_F(PgmwqTclFrame, ModeIndexFourChangesNothingAndTheVolatileKeyTakesAKnownState)
{
    QComboBox* selector = mode_selector();
    ASSERT_NE(selector, nullptr);
    select_cable();
    DEBUG_CAPTURE debug;
    const int mode = selector->currentIndex();
    refused("pgmwq_frame_trigger_jtag_mode -index 4", "failed: the programming mode 4 cannot be chosen now");
    EXPECT_EQ(selector->currentIndex(), mode);
    EXPECT_TRUE(DEBUG_CAPTURE::lines().contains(QStringLiteral("Invalid JTAG Mode QComboBox index selection")));
    refused("pgmwq_frame_trigger_jtag_mode -index 4294967295", "cannot be chosen now");
    EXPECT_EQ(selector->currentIndex(), mode);
    run("pgmwq_frame_trigger_jtag_mode -i " + std::to_string(mode));
    EXPECT_EQ(selector->currentIndex(), mode);
    run("pgmwq_frame_trigger_jtag_mode -index 2");
    EXPECT_EQ(selector->currentIndex(), 2);
    EXPECT_EQ(m_frame->get_manager()->m_mode, PGM_PROGRAMMING_MODE(selector->itemData(2).toInt()));
    zui_clear_modal_answers();

    QAction* key = m_frame->get_option_action(PGMWQ_FRAME_WND::OPTION_VOLATILE_SECURITY_KEY);
    const bool initially = key->isChecked();
    const struct
    {
        const char* word;
        bool checked;
    } steps[] = {
        {" -volatile_key volatile", true},  {" -v volatile", true},        {"", false},
        {"", true},                         {" -v nonvolatile", false},   {" -volatile_key nonvolatile", false},
    };
    for (const auto& step : steps)
    {
        run(std::string("pgmwq_frame_trigger_configure_volatile_design_security_key_option") + step.word);
        EXPECT_EQ(key->isChecked(), step.checked) << step.word;
    }
    // Toggling twice leaves the option as it was.
    run("pgmwq_frame_trigger_configure_volatile_design_security_key_option");
    run("pgmwq_frame_trigger_configure_volatile_design_security_key_option");
    EXPECT_FALSE(key->isChecked());
    // While a dialog is open under automation neither changes, and both say so.
    test().set_automation_dialog(PGMWQ_AUTOMATION_DEVICE_DIALOG);
    refused("pgmwq_frame_trigger_configure_volatile_design_security_key_option -v volatile", "is not available now");
    EXPECT_FALSE(key->isChecked());
    test().set_automation_dialog(PGMWQ_AUTOMATION_NONE);
    if (initially != key->isChecked())
        key->activate(QAction::Trigger);  // the stored option back as it was
}

TEST_F(PgmwqTclFrame, PlainOptionAndViewCommandsFlipTheirActionsOnlyWhenIdle)
{
    const struct
    {
        const char* command;
        QAction* action;
    } cases[] = {
        {"pgmwq_frame_trigger_show_checksum_option",
         m_frame->get_option_action(PGMWQ_FRAME_WND::OPTION_CHECKSUM_WITHOUT_USERCODE)},
        {"pgmwq_frame_trigger_use_the_enhanced_SFL_option",
         m_frame->get_option_action(PGMWQ_FRAME_WND::OPTION_ENHANCED_SFL)},
        {"pgmwq_frame_trigger_check_block_crcs_option", m_frame->get_option_action(PGMWQ_FRAME_WND::OPTION_CRC_VERIFY)},
        {"pgmwq_frame_trigger_show_device_chain", m_frame->get_show_device_chain_action()},
    };
    for (const auto& c : cases)
    {
        const bool was = c.action->isChecked();
        test().set_automation_dialog(PGMWQ_AUTOMATION_DEVICE_DIALOG);
        refused(c.command, "is not available now");
        EXPECT_EQ(c.action->isChecked(), was) << c.command;
        test().set_automation_dialog(PGMWQ_AUTOMATION_NONE);
        run(c.command);
        EXPECT_NE(c.action->isChecked(), was) << c.command;
        run(c.command);
        EXPECT_EQ(c.action->isChecked(), was) << c.command;
    }
    EXPECT_FALSE(m_frame->get_chain_view()->isHidden());
    // So does the real-time ISP check box, which the window then keeps.
    QCheckBox* isp = m_frame->get_isp_checkbox();
    const bool was = isp->isChecked();
    test().set_automation_dialog(PGMWQ_AUTOMATION_DEVICE_DIALOG);
    refused("pgmwq_frame_trigger_isp_checkbox", "is not available now");
    EXPECT_EQ(isp->isChecked(), was);
    test().set_automation_dialog(PGMWQ_AUTOMATION_NONE);
    run("pgmwq_frame_trigger_isp_checkbox");
    EXPECT_NE(isp->isChecked(), was);
}

TEST_F(PgmwqTclFrame, CreateFileAndDeviceCommandsArmTheirAnswersAndMarkTheDialog)
{
    // The answers as the commands queue them, recorded by the dialogs they
    // answer (each then rejected).
    record_answers_of("pgmwq_cfdlg_trigger_create_file");
    run("proc recorded args {lappend ::answers $args; return 0}");

    // Without rows the action is off: the command fails, no mark, nothing
    // triggered, and the answer no dialog took is not left for a later,
    // unrelated dialog.
    run("set ::answers {}");
    refused("pgmwq_frame_trigger_create_file -path out.jam", "is not available now");
    EXPECT_EQ(test().automation_dialog(), unsigned(PGMWQ_AUTOMATION_NONE));
    consume_answers(1);
    EXPECT_EQ(eval("set ::answers"), "");
    EXPECT_EQ(zui_get_unanswered_dialogs().last(), "stand-in");

    add({element("ZT1A")});
    run("pgmwq_frame_trigger_item_selection -position 0");
    const struct
    {
        const char* script;
        const char* words;
    } cases[] = {
        {"pgmwq_frame_trigger_create_file -path out.jam", "-path out.jam"},
        {"pgmwq_frame_trigger_create_file -b false -o verify -t svf -p {a [b].svf}",
         "-path {a [b].svf} -type svf -operation verify -blankcheck false"},
        {"pgmwq_frame_trigger_create_file -path out.isc -type isc -blankcheck true",
         "-path out.isc -type isc -blankcheck true"},
    };
    // The recorder rejects the dialog: no file, and the command says so.
    for (const auto& c : cases)
    {
        run("set ::answers {}");
        refused(c.script, "no file was created");
        EXPECT_EQ(eval("lindex $::answers 0"), c.words) << c.script;
        EXPECT_EQ(test().automation_dialog(), unsigned(PGMWQ_AUTOMATION_NONE)) << c.script;
    }

    // Change Device with two script words and -accept false: the device
    // dialog takes the first answer, the reject flag holds only while the
    // action runs, and the second answer, which no dialog took, goes with
    // the command.
    run("set ::answers {}; pgmwq_frame_trigger_change_device -accept false -script {{recorded one} {recorded two}}");
    EXPECT_FALSE(m_force_reject_dialog);
    EXPECT_EQ(eval("set ::answers"), "one");
    consume_answers(1);
    EXPECT_EQ(eval("set ::answers"), "one");

    // Attach Flash Device runs its device dialog modally: the dialog takes
    // the answer, and the mark is gone when the action has returned, so the
    // next command finds the window idle.
    ASSERT_TRUE(test().frame_action(PGMWQ_ACTION_ATTACH_FLASH_DEVICE)->isEnabled());
    run("set ::answers {}; pgmwq_frame_trigger_attach_flash_device -accept false -script {{recorded flash}}");
    EXPECT_EQ(eval("set ::answers"), "flash");
    EXPECT_EQ(m_model->rowCount(row(0)), 0);  // rejected: no flash
    EXPECT_EQ(test().automation_dialog(), unsigned(PGMWQ_AUTOMATION_NONE));
    EXPECT_FALSE(m_force_reject_dialog);

    // Add Device marks the device dialog, which the window keeps open for
    // the script; while it is open a second Add Device and file creation
    // (its action on, the chain has a row) fail, doing nothing.
    QAction* add_device = test().frame_action(PGMWQ_ACTION_ADD_DEVICE);
    ASSERT_TRUE(add_device->isEnabled());
    ASSERT_TRUE(test().frame_action(PGMWQ_ACTION_CREATE_FILE)->isEnabled());
    int triggered = 0;
    QObject::connect(add_device, &QAction::triggered, [&] { ++triggered; });
    run("pgmwq_frame_trigger_add_device");
    EXPECT_EQ(test().automation_dialog(), unsigned(PGMWQ_AUTOMATION_DEVICE_DIALOG));
    EXPECT_NE(test().pgmwq_find_device_dialog(), nullptr);
    run("set ::answers {}");
    refused("pgmwq_frame_trigger_add_device", "Add Device... is not available now");
    refused("pgmwq_frame_trigger_create_file -path x.jbc", "is not available now");
    consume_answers(1);  // the create-file answer went with its command
    EXPECT_EQ(eval("set ::answers"), "");
    EXPECT_EQ(triggered, 1);
    run("pgmwq_ddlg_trigger_ok -ok false");
    EXPECT_EQ(test().automation_dialog(), unsigned(PGMWQ_AUTOMATION_NONE));
    zui_clear_modal_answers();
    restore_command("pgmwq_cfdlg_trigger_create_file");
}

TEST_F(PgmwqTclFrame, CloseWindowAnswersNoToTheQuestionOfAWindowThatWorks)
{
    // While it programs the window refuses with a box, which has no "&No":
    // the answer rejects it, and the window stays.
    m_frame->set_programming(true);
    run("pgmwq_frame_close_window");
    EXPECT_TRUE(m_frame->isVisible());
    m_frame->set_programming(false);
    // Idle, it closes.
    QPointer<PGMWQ_FRAME_WND> frame(m_frame);
    run("pgmwq_frame_close_window");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(frame.isNull());
    m_frame = nullptr;
    zui_clear_modal_answers();  // the second close asked nothing
    // Then there is no window to close.
    int status = TCL_OK;
    zui_prepare_for_modal_dlg_if_in_test("expr 1", 1000);  // the "Internal Error" box
    EXPECT_NE(eval("pgmwq_frame_close_window", &status).find("Internal Error"), std::string::npos);
    EXPECT_EQ(status, TCL_ERROR);
    EXPECT_EQ(zui_get_internal_error_boxes().back(), "frame != NULL");
}

namespace {

// The sample board beside a cable whose JTAG server was told of 100
// devices: ZT1A records, "CORV_EMU_MINI" at position 3 and names holding "_"
// from 60 to 69.
class PgmwqTclJtagServerDevices : public PgmwqTclFrame
{
protected:
    std::string boards() override
    {
        const std::string path = (m_dir / "told.json").string();
        std::ofstream file(path);
        file << R"({"name": "told", "cable": {"name": "Told Lancer", "port": "USB-7", "id": 9},)"
             << R"( "devices": [{"name": "ZG1", "model": "generic", "idcode": "0x1A2B3EFD", "ir_length": 6}],)"
             << R"( "server_told": [)";
        for (int i = 0; i < 100; ++i)
            file << (i ? ", " : "") << R"({"name": ")" << told_name(i) << R"(", "idcode": "0x020B1EFD", "ir_length": 10})";
        file << "]}";
        return "sample:" + path;
    }
    static std::string told_name(int i)
    {
        if (i == 3)
            return "CORV_EMU_MINI";
        if (i >= 60 && i < 70)
            return "ZX_" + std::to_string(i);
        return "ZT1A";
    }
    static size_t chains_logged()
    {
        const std::string text = read_text(k_listing_file);
        size_t count = 0;
        for (size_t at = text.find("Chain: 1 device(s)"); at != std::string::npos;
             at = text.find("Chain: 1 device(s)", at + 1))
            ++count;
        EXPECT_EQ(text.find("Fail"), std::string::npos) << text;
        return count;
    }
};

}  // namespace

TEST_F(PgmwqTclJtagServerDevices, EachToldDeviceIsTriedAloneUpToFortyPositions)
{
    unsigned count = 0;
    ASSERT_EQ(vji_get_local_zentrel_devices(&count, nullptr), VJI_BUFFER_TOO_SMALL);
    ASSERT_EQ(count, 100u);
    const struct
    {
        unsigned index;
        unsigned size;
        size_t tried;
    } cases[] = {
        {0, 100, 39},  // 40 positions, "CORV_EMU_MINI" among them
        {0, 3, 3},
        {2, 3, 2},
        {95, 100, 5},
        {100, 5, 0},
        {7, 0, 0},
    };
    for (const auto& c : cases)
    {
        std::filesystem::remove(k_listing_file);
        run("pgmwq_frame_test_jtagserver_device_name -index " + std::to_string(c.index) + " -size " +
            std::to_string(c.size));
        EXPECT_EQ(chains_logged(), c.tried) << c.index << " " << c.size;
        zui_clear_modal_answers();
    }
    EXPECT_TRUE(row_devices().empty());  // the listing mode adds no rows

    // A name the window cannot resolve ends the run with its verdict.
    std::filesystem::remove(k_listing_file);
    zui_prepare_for_modal_dlg_if_in_test("expr 1", 1000);  // the "Internal Error" box
    int status = TCL_OK;
    EXPECT_NE(eval("pgmwq_frame_test_jtagserver_device_name -index 60 -size 9", &status).find("Internal Error"),
              std::string::npos);
    EXPECT_EQ(status, TCL_ERROR);
    EXPECT_EQ(zui_get_internal_error_boxes().back(), "is_valid_device");
    const std::string text = read_text(k_listing_file);
    EXPECT_NE(text.find("\t0 - ZX_60\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\t\t\tFail\n\n"), std::string::npos) << text;
    zui_clear_modal_answers();
}

TEST_F(PgmwqTclJtagServerDevices, TheListingFileNamesTheDevicesWithoutUnderscore)
{
    run("pgmwq_frame_test_jtagserver_device_name -index 0 -size 0 -path {told list.txt}");
    std::string expected = "Total device: 89\n\n";
    int number = 0;
    for (int i = 0; i < 100; ++i)
        if (told_name(i).find('_') == std::string::npos)
            expected += std::to_string(number++) + "\t:" + told_name(i) + "\t\t0x20B1EFD\n";
    EXPECT_EQ(read_text("told list.txt"), expected);
    EXPECT_FALSE(std::filesystem::exists(k_listing_file));

    // A folder that is not there: the internal error, nothing written.
    zui_prepare_for_modal_dlg_if_in_test("expr 1", 1000);
    int status = TCL_OK;
    eval("pgmwq_frame_test_jtagserver_device_name -index 0 -size 0 -path no/such/folder/list.txt", &status);
    EXPECT_EQ(status, TCL_ERROR);
    EXPECT_EQ(zui_get_internal_error_boxes().back(), "Regtest fail to open file");
    zui_clear_modal_answers();
}

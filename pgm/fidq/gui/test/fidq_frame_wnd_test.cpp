// The fault-injection window end to end over the simulated board: opened by
// the frame manager, the chain scanned, files attached through the
// window's dialogs, programming and injection on the real worker threads,
// and what reached the board as the board tool shows it.
#include "fidq_frame_fixture.h"
#include "vfcq_readable.h"

#include "fidq_engine_thread.h"
#include "fidq_programming_thread.h"
#include "fidq_smh_dlg.h"
#include "fidassist.h"
#include "fidq_tcl.h"
#include "messaging.h"

#include "fidq_action.h"
#include "fidq_login_fixture.h"
#include "fidq_progress.h"
#include "settings.h"
#include "tclbind.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

namespace {

// First of the file: Tcl initialises a static package only once per process.
TEST_F(FidqFrame, WithoutItsPackageNoWindowOpens)
{
    // Makes the package's load fail while the window opens. The switch is turned back before the
    // assertions, since a failed ASSERT leaves the test at once and the refusal would carry over
    // into the tests that follow.
    fid_gui_test_refuse_tcl_package(true);
    MSG_CAPTURE capture;
    EXPECT_EQ(open_window(), nullptr);
    fid_gui_test_refuse_tcl_package(false);
    const std::vector<MSG_CAPTURED> reports = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text,
              "::vtcl_package_require(::vtcl_get_interpreter(), \"fidq\", NULL, true, true) == TCL_OK");
    EXPECT_EQ(reports[0].module, "FIDQ");
    zui_clear_modal_answers();  // the internal error's box
}

// The whole path of a user: scan, attach design and map, mark, program, inject. The state of the
// window is checked while each job runs and after it, and the board itself is read at the end,
// once the window needs its chain no longer.
TEST_F(FidqFrame, ProgramsTheBoardAndInjectsThreeFaults)
{
    FIDQ_FRAME_WND* frame = open_scanned();
    ASSERT_NE(frame, nullptr);
    // The cable comes from the programmer window's stored id 71, which SetUp writes; the title
    // shows that it was selected without the hardware dialog.
    EXPECT_EQ(frame->get_device_chain_group()->title(), "Device chain - ByteLancer II [USB-31]");
    EXPECT_EQ(frame->get_device_chain()->device_items().size(), 4);
    EXPECT_FALSE(vfcq_test_screenshot(frame, "idle").isEmpty());

    // The Brelk V CPLD takes its .pof; the FPGA its .sof.
    QStringList filters;
    select_device(frame, WINDOW_ZBV570);
    // The answer is queued before the click, because the click returns only when the modal dialog
    // has been closed. This dialog is rejected after its filters are read, so the device must stay
    // without a file.
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
    vfcq_test_on_next_modal([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        dialog->reject();
    });
    button(frame, "Select File...")->click();
    EXPECT_EQ(filters, QStringList({"Programming Files (*.pof)"}));
    EXPECT_TRUE(frame->get_manager()->m_device_chain[WINDOW_ZBV570]->get_filename().empty()) << "cancelled";
    const std::string sof = make_design();
    attach(frame, WINDOW_ZT1A, sof, &filters);
    EXPECT_EQ(filters, QStringList({"Programming Files (*.sof)"}));
    attach_map(frame, WINDOW_ZT1A, make_map(sof));
    EXPECT_FALSE(frame->get_manager()->get_smh_file(WINDOW_ZT1A).empty());
    // The dialog of the sensitivity map belongs to a device with a map; attaching the map creates
    // it.
    ASSERT_NE(frame->get_smh_dlg(WINDOW_ZT1A), nullptr);

    mark(frame, WINDOW_ZT1A, "Program/Configure");
    mark(frame, WINDOW_ZT1A, "Inject Fault");
    // The two check boxes end up in one mask on the chain element, which the jobs read.
    EXPECT_EQ(frame->get_manager()->m_device_chain[WINDOW_ZT1A]->get_operation_mask(), PGM_OP_PROGRAM | FIDQ_OP_INJECT);

    MSG_CAPTURE capture;
    FIDQ_PROGRESS_BAR* bar = frame->get_progress_bar();
    // Connected before the start, so that no change of the value is missed.
    QSignalSpy percentages(bar, &QProgressBar::valueChanged);
    button(frame, "Start")->click();
    EXPECT_TRUE(frame->is_job_running());
    // While a job runs the whole chain group is disabled, so the devices cannot be changed under
    // the worker.
    EXPECT_FALSE(frame->get_device_chain_group()->isEnabled());
    EXPECT_FALSE(vfcq_test_screenshot(frame, "programming").isEmpty());
    // Runs the event loop until the job has ended; the worker's percentages and its final signal
    // are delivered here.
    finish(frame);
    EXPECT_GT(percentages.count(), 2) << "the percentages on the way";
    EXPECT_NE(bar->styleSheet().indexOf("#0f0"), -1) << "green";
    EXPECT_EQ(bar->value(), 100);
    EXPECT_EQ(bar->text(), "100% (Successful)");
    EXPECT_GE(bar->width(), bar->fontMetrics().horizontalAdvance(bar->text())) << "readable at the default size";
    EXPECT_TRUE(frame->get_device_chain_group()->isEnabled());

    // Run for 3: behind the busy dialog, three transfers into the IP.
    frame->get_iteration_edit()->setText("3");
    // Two buttons read "Start". The first in creation order programs the chain, and the second,
    // index 1, injects.
    button(frame, "Start", 1)->click();
    EXPECT_NE(frame->get_busy_dlg(), nullptr);
    EXPECT_FALSE(vfcq_test_screenshot(frame, "injecting").isEmpty());
    finish(frame);
    EXPECT_EQ(frame->get_busy_dlg(), nullptr);
    // The text behind << is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(capture.of_kind(MSG_KIND_ERROR).empty()) << capture.texts(MSG_KIND_ERROR).front();

    // board_show first makes the window's manager close its chain, so that the board tool can
    // reach the device.
    const std::string shown = board_show(frame, "ZT1A");
    EXPECT_EQ(line_of(shown, "  configuration"), "  configuration  user mode") << shown;
    EXPECT_EQ(line_of(shown, "  configured image").find("  configured image 1048576 of 1048576 bits"), 0u) << shown;
    EXPECT_EQ(line_of(shown, "node 1 signature").find("0x00000000"), std::string::npos) << shown;
    EXPECT_NE(line_of(shown, "node 1 errors"), "node 1 errors (frame:bit/type) none") << shown;
    // The count typed above arrives as three transfers ended and three written. The lines around
    // it show that the FPGA runs its design, that the signature is not zero, and that errors and
    // changed bits are there.
    EXPECT_EQ(line_of(shown, "node 1 pr transfers"), "node 1 pr transfers (ended, written) 3 3") << shown;
    EXPECT_NE(line_of(shown, "node 1 differences"), "node 1 differences (frame:bit) 0") << shown;
}

// Gives the visible entries in their order: "-" for a separator, the title for a submenu, the text
// for a plain action. Hidden actions are skipped, so a test compares what a user sees.
QStringList visible_texts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (QAction* action : actions)
        if (action->isVisible())
            texts << (action->isSeparator() ? QString("-") : action->menu() ? action->menu()->title() : action->text());
    return texts;
}

// Counts an entry of the menu bar only when it is visible and has a menu, so plain actions on the
// bar are left out.
QStringList visible_menus(const FIDQ_FRAME_WND* frame)
{
    QStringList titles;
    for (QAction* action : frame->menuBar()->actions())
        if (action->isVisible() && action->menu())
            titles << action->text();
    return titles;
}

// Runs twice, with the random-sequence test off and on. The setting changes the wording of the
// map's entry and adds two entries to the context menu, 15 in place of 13.
TEST_F(FidqFrame, MenusActionsAndTheInitialEnabling)
{
    const struct
    {
        bool random_sequence;
        const char* map_entry;
        int context_entries;
    } rows[] = {{false, "Show Device Sensitivity Map", 13}, {true, "Show Device Sensitivity Map / Random Sequence Test Settings", 15}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.random_sequence);
        // Lives for one row and is set before the window is opened, since the menus are looked at
        // right after opening and have to reflect it.
        CFG_TEST_OVERRIDE settings;
        settings.set("FID_ENABLE_RANDOM_SEQUENCE_TEST", row.random_sequence ? "on" : "off");
        FIDQ_FRAME_WND* frame = open_window();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(visible_menus(frame), QStringList({"&View", "&Tools", "&Help"}));
        // Without the login the Extra menu may be either hidden or absent from the bar; both pass,
        // and only a visible menu in the bar fails.
        EXPECT_EQ(frame->get_extra_menu()->menuAction()->isVisible() &&
                      frame->menuBar()->actions().contains(frame->get_extra_menu()->menuAction()),
                  false);
        // With the File menu and the listed toolbars absent, the Tools menu is left with the two
        // windows it can open.
        EXPECT_EQ(visible_texts(frame->get_menu(ZUI_MENU_TOOLS)->actions()), QStringList({"Programmer", "Fault Injection"}));
        for (const char* name : {"File", "Standard", "Utility Windows", "Applications", "Processing"})
            EXPECT_EQ(frame->get_toolbar(name), nullptr) << name;
        QMenu* context = frame->get_context_menu();
        EXPECT_EQ(context->actions().size(), row.context_entries);
        EXPECT_NE(menu_action(context, row.map_entry), nullptr);
        EXPECT_EQ(menu_action(context, "Random Sequence Test") != nullptr, row.random_sequence);
        // Both hidden actions are found by their texts, as the workers look them up.
        QAction* progress = frame->get_main_menu_action(FIDQ_UPDATE_PROGRESS_BAR_STRING);
        // The workers find this action by its text, so it has to exist even though it is not
        // shown.
        ASSERT_NE(progress, nullptr);
        EXPECT_FALSE(progress->isVisible());
        EXPECT_NE(qobject_cast<FIDQ_ACTION*>(frame->get_main_menu_action(FIDQ_ENGINE_THREAD_STRING)), nullptr);
        // At rest with hardware but no chain: only the hardware and the scan.
        for (const char* enabled : {"Hardware Setup...", "Auto Detect"})
            EXPECT_TRUE(button(frame, enabled)->isEnabled()) << enabled;
        for (const char* disabled : {"Start", "Select File...", "Stop", "Read EMR", "Scrub"})
            EXPECT_FALSE(button(frame, disabled)->isEnabled()) << disabled;
        EXPECT_FALSE(button<QCheckBox>(frame, "Inject Fault")->isEnabled());
        EXPECT_FALSE(button<QRadioButton>(frame, "Run for")->isEnabled());
        EXPECT_TRUE(button<QRadioButton>(frame, "Run for")->isChecked());
        EXPECT_FALSE(button<QRadioButton>(frame, "Run until stopped")->isChecked());
        EXPECT_EQ(frame->get_iteration_edit()->text(), "1");
        // Closes the row's window, so that the next row opens a new one under its own setting.
        zui_test_reset();
    }
}

// The login of the privileged mode, configured and answered: the Extra
// menu in front of the tools menu, with the Tool and Operation submenus.
class FidqFramePrivileged : public FidqFrame
{
protected:
    // The lock is set after the base class has prepared the settings and is cleared before the
    // base class takes them away, so the order here and in TearDown mirrors.
    void SetUp() override
    {
        FidqFrame::SetUp();
        m_login.set_lock();
    }
    void TearDown() override
    {
        m_login.clear_lock();
        FidqFrame::TearDown();
    }
    // Borrows the set-up of the login tests without running as a test. The derived struct makes
    // the protected SetUp and TearDown callable, and the empty TestBody is needed because the base
    // class leaves it pure virtual and could not be created otherwise.
    struct LOGIN : public FidqLogin
    {
        void set_lock() { FidqLogin::SetUp(); }
        void clear_lock() { FidqLogin::TearDown(); }
        void TestBody() override {}
    } m_login;
};

TEST_F(FidqFramePrivileged, TheExtraMenuComesWithTheLogin)
{
    // The length of the access value decides what the menu offers: its first 17 characters open
    // the Extra menu with an empty Tool submenu, and 23 add the INI tool.
    const struct
    {
        size_t access_length;
        QStringList tools;
    } rows[] = {{17, {}}, {23, {"Open INI tool"}}};
    for (const auto& row : rows)
    {
        cfg_set_value(TEST_SETTING_NAME, std::string(TEST_ACCESS_VALUE).substr(0, row.access_length));
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        // Queued before the window is opened, because the login dialog comes up while open_window
        // is still running.
        vfcq_test_on_next_modal([](QWidget* widget) {
            auto* dialog = dynamic_cast<FIDQ_PASSWORD_DLG*>(widget);
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QLineEdit*>("username")->setText("jdoe");
            // The dialog itself computes the password that belongs to the user name, so the test
            // holds none of its own.
            dialog->findChild<QLineEdit*>("password")->setText(QString::fromStdString(dialog->get_password("jdoe")));
            dialog->on_ok();
        });
        FIDQ_FRAME_WND* frame = open_window();
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->is_privileged());
        EXPECT_EQ(visible_menus(frame), QStringList({"&View", "Extra", "&Tools", "&Help"}));
        EXPECT_EQ(visible_texts(frame->get_extra_menu()->actions()), QStringList({"Tool", "-", "Operation"}));
        // Index 0 is the Tool submenu, 1 the separator and 2 the Operation submenu, in the order
        // checked just above.
        EXPECT_EQ(visible_texts(frame->get_extra_menu()->actions()[0]->menu()->actions()), row.tools);
        EXPECT_EQ(visible_texts(frame->get_extra_menu()->actions()[2]->menu()->actions()),
                  QStringList({"Check logic", "Check EMR", "-", "Clear EMR Array", "-", "Frame test", "-",
                               "Read System Error", "System Reset"}));
        zui_test_reset();
    }
}

TEST_F(FidqFrame, TheProgrammerWindowsCableIsCopiedForTheNextProcess)
{
    FIDQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->get_manager()->m_hardware_selected);
    // Another process reads the copy from the settings file.
    const ZENTREL_PROGRAM_RUN peer = zentrel_run_in(
        m_dir, {"/usr/bin/python3", "-c",
                   "import configparser,sys; c=configparser.ConfigParser(); c.optionxform=str; c.read(sys.argv[1]);"
                   " print(c['30']['FIDQ_VJI_PID'])",
                   cfgq_get_gui_ini_file_path()});
    EXPECT_EQ(peer.status, 0) << peer.err;
    EXPECT_EQ(peer.out, "71\n");
}

TEST_F(FidqFrame, ACableNoBoardHasLeavesOnlyTheHardwareSetup)
{
    // Two different ids, neither of them a cable of the board, so that the check below can tell a
    // kept id from one copied over it.
    store_id(CFGQ_PGMWQ_VJI_PID, 99);
    store_id(CFGQ_FIDQ_VJI_PID, 98);
    FIDQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->get_device_chain_group()->title(), "Device chain - No Hardware");
    EXPECT_EQ(stored_id(CFGQ_FIDQ_VJI_PID), 98u) << "a failed choice is not copied";
    EXPECT_TRUE(button(frame, "Hardware Setup...")->isEnabled());
    // With no hardware both groups of controls and the chain are disabled as a whole, which leaves
    // the hardware button as the way out.
    EXPECT_FALSE(group(frame, "Chain Process")->isEnabled());
    EXPECT_FALSE(group(frame, "Fault Injection")->isEnabled());
    EXPECT_FALSE(frame->get_device_chain_group()->isEnabled());
    EXPECT_FALSE(vfcq_test_screenshot(frame, "no-hardware").isEmpty());
}

TEST_F(FidqFrame, HardwareSetupThroughTheProgrammerWindowsDialog)
{
    // Starts on the other cable, so that both rows have to change the selection to pass.
    store_id(CFGQ_PGMWQ_VJI_PID, FIDQ_OTHER_CABLE);
    FIDQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    THR_DRL_HANDLE module = thr_drl_load("prog_gui.dll");
    ASSERT_NE(module, nullptr) << thr_drl_get_error();
    // Looks the helper up by name in the programmer window's module, since the dialog is created
    // there and not in this window's code.
    auto select = reinterpret_cast<bool (*)(QString)>(thr_drl_find_function(module, "pgmwq_select_hardware_and_close"));
    ASSERT_NE(select, nullptr);
    const struct
    {
        // Choosing no hardware is stored as 0xFFFFFFFF and disables the chain group; choosing the
        // cable again stores its id 71.
        const char* choose;
        const char* title;
        unsigned id;
    } rows[] = {
        {"No Hardware", "Device chain - No Hardware", 0xFFFFFFFF},
        {"ByteLancer II", "Device chain - ByteLancer II [USB-31]", FIDQ_WINDOW_CABLE},
    };
    for (const auto& row : rows)
    {
        bool closed = false;
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        // The helper runs inside the dialog's own event loop, and its answer is kept in a variable
        // that outlives the click.
        vfcq_test_on_next_modal([&](QWidget*) { closed = select(row.choose); });
        button(frame, "Hardware Setup...")->click();
        EXPECT_TRUE(closed) << row.choose;
        EXPECT_EQ(frame->get_device_chain_group()->title(), row.title);
        EXPECT_EQ(stored_id(CFGQ_FIDQ_VJI_PID), row.id) << row.choose;
        EXPECT_EQ(group(frame, "Chain Process")->isEnabled(), row.id != 0xFFFFFFFF) << row.choose;
    }
    // Without the programmer window's module the stored cable is selected again, without a word.
    store_id(CFGQ_FIDQ_VJI_PID, FIDQ_OTHER_CABLE);
    // Names a module that cannot be loaded; nullptr afterwards restores the usual one before
    // anything is checked.
    fid_gui_test_set_hardware_dialog_module("no_such_gui.dll");
    MSG_CAPTURE capture;
    button(frame, "Hardware Setup...")->click();
    fid_gui_test_set_hardware_dialog_module(nullptr);
    // USB-9 is cable 72, the id just stored. The window still showed USB-31 before the click, so
    // the title shows that the stored cable was selected again.
    EXPECT_EQ(frame->get_device_chain_group()->title(), "Device chain - ByteLancer II [USB-9]");
    EXPECT_TRUE(capture.messages().empty());
}

TEST_F(FidqFrame, AMapOfAnotherDesignIsRefusedAfterTheCrcMessage)
{
    FIDQ_FRAME_WND* frame = open_scanned();
    ASSERT_NE(frame, nullptr);
    const std::string sof = make_design();
    attach(frame, WINDOW_ZT1A, sof);
    // The design differs from the attached one in its seed, 8 against 7, so the map is well formed
    // but carries the CRC of another image.
    const std::string other = make_map(make_design("other.sof", 8), "other.smh");
    MSG_CAPTURE capture;
    attach_map(frame, WINDOW_ZT1A, other);
    const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
    // Stops here when the number is wrong, because both entries are read by index below. The cause
    // comes first and the window's general message second.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("CRC"), std::string::npos) << errors[0];
    EXPECT_EQ(errors[1], "Fail to read SMH file.");
    EXPECT_TRUE(frame->get_manager()->get_smh_file(WINDOW_ZT1A).empty());
    EXPECT_EQ(frame->get_smh_dlg(WINDOW_ZT1A), nullptr);
}

// Which controls each selection enables, on a chain with the FPGA's design
// and map attached and marked, the CPLD's .pof attached.
TEST_F(FidqFrame, SelectionRules)
{
    FIDQ_FRAME_WND* frame = open_scanned();
    ASSERT_NE(frame, nullptr);
    const std::string sof = make_design();
    attach(frame, WINDOW_ZT1A, sof);
    attach_map(frame, WINDOW_ZT1A, make_map(sof));
    // Only the injection mark is set. That enables the injection controls for all rows, while
    // Start for programming stays disabled as no device is marked for it.
    mark(frame, WINDOW_ZT1A, "Inject Fault");
    attach(frame, WINDOW_ZD5A20, make_file("--device ZD5A20 --seed 3", "plain.sof"));
    QMenu* context = frame->get_context_menu();
    // Reads the state of an entry of the context menu; the text has to match exactly, since
    // menu_action answers null for a text it does not find.
    const auto enabled = [&](const char* text) { return menu_action(context, text)->isEnabled(); };
    // ZT1A has a design with fault injection and a map, so everything is enabled. ZD5A20 has a
    // design without it and gets neither map nor injection. ZBV570 has no file in this test, so
    // choosing one is all it offers.
    const struct
    {
        int select;
        bool file_button, delete_file, set_smh, delete_smh, program_check, inject_check;
    } rows[] = {
        {WINDOW_ZT1A, true, true, true, true, true, true},
        {WINDOW_ZD5A20, true, true, false, false, true, false},
        {WINDOW_ODD, false, false, false, false, false, false},
        {WINDOW_ZBV570, true, false, false, false, false, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.select);
        if (row.select == WINDOW_ODD)
        {
            // The unknown device is never selected: a click selects nothing.
            click_device(frame, WINDOW_ODD);
            EXPECT_EQ(frame->get_device_chain()->get_selected_device_position(), -1);
        }
        else
            select_device(frame, row.select);
        EXPECT_EQ(button(frame, "Select File...")->isEnabled(), row.file_button);
        EXPECT_EQ(enabled("Select Programming File..."), row.file_button);
        EXPECT_EQ(enabled("Delete Programming File..."), row.delete_file);
        EXPECT_EQ(enabled("Select SMH File..."), row.set_smh);
        EXPECT_EQ(enabled("Delete SMH File..."), row.delete_smh);
        // Shares the column of the delete entry, because both need a map that is already attached.
        EXPECT_EQ(enabled("Show Device Sensitivity Map"), row.delete_smh);
        EXPECT_EQ(button<QCheckBox>(frame, "Program/Configure")->isEnabled(), row.program_check);
        EXPECT_EQ(button<QCheckBox>(frame, "Inject Fault")->isEnabled(), row.inject_check);
        // The check box shows the mark of the selected device, and ZT1A is the one that carries
        // it.
        EXPECT_EQ(button<QCheckBox>(frame, "Inject Fault")->isChecked(), row.select == WINDOW_ZT1A);
        // Whatever is selected: the injection controls follow the chain's one mark.
        EXPECT_TRUE(button(frame, "Read EMR")->isEnabled());
        EXPECT_FALSE(button(frame, "Stop")->isEnabled());
        EXPECT_FALSE(button(frame, "Start")->isEnabled()) << "nothing is marked for programming";
    }
    // Clearing the last injection mark disables the injection controls.
    mark(frame, WINDOW_ZT1A, "Inject Fault");
    EXPECT_FALSE(button(frame, "Read EMR")->isEnabled());
    // The action sits in the Extra menu, which is not shown without the login, so it is looked for
    // among all actions of the window.
    for (QAction* action : frame->findChildren<QAction*>())
    {
        if (action->text() == "Check logic")
        {
            EXPECT_FALSE(action->isEnabled());
        }
    }
}

// The map and both marks depend on the design. Everything that can hang on it is attached first,
// and then the one deletion has to clear the element, the reader's map, the dialog, the two icons
// and the buttons.
TEST_F(FidqFrame, DroppingTheProgrammingFileClearsMarksMapAndDialog)
{
    FIDQ_FRAME_WND* frame = open_scanned();
    ASSERT_NE(frame, nullptr);
    const std::string sof = make_design();
    attach(frame, WINDOW_ZT1A, sof);
    attach_map(frame, WINDOW_ZT1A, make_map(sof));
    mark(frame, WINDOW_ZT1A, "Program/Configure");
    mark(frame, WINDOW_ZT1A, "Inject Fault");
    ASSERT_NE(frame->get_smh_dlg(WINDOW_ZT1A), nullptr);
    menu_action(frame->get_context_menu(), "Delete Programming File...")->trigger();
    const PGM_CHAIN_ELEMENT* element = frame->get_manager()->m_device_chain[WINDOW_ZT1A];
    EXPECT_TRUE(element->get_filename().empty());
    // Checks the two bits alone; other bits of the mask are not this test's concern.
    EXPECT_EQ(element->get_operation_mask() & (PGM_OP_PROGRAM | FIDQ_OP_INJECT), 0u);
    EXPECT_TRUE(frame->get_manager()->get_smh_file(WINDOW_ZT1A).empty());
    EXPECT_EQ(frame->get_smh_dlg(WINDOW_ZT1A), nullptr);
    QGraphicsPixmapItem* icon = frame->get_device_chain()->device_items()[WINDOW_ZT1A];
    EXPECT_EQ(frame->get_device_chain()->get_program_item(icon), nullptr);
    EXPECT_EQ(frame->get_device_chain()->get_fault_injection_item(icon), nullptr);
    EXPECT_FALSE(button(frame, "Start")->isEnabled());
    EXPECT_FALSE(button(frame, "Read EMR")->isEnabled());
}

TEST_F(FidqFrame, AFailedProgrammingTurnsTheBarRed)
{
    FIDQ_FRAME_WND* frame = open_scanned();
    ASSERT_NE(frame, nullptr);
    // The fault is switched on after the scan and before the start, so the chain is found normally
    // and programming is what fails.
    board_switch("ZT1A conf_done_low 1");
    attach(frame, WINDOW_ZT1A, make_design());
    mark(frame, WINDOW_ZT1A, "Program/Configure");
    MSG_CAPTURE capture;
    button(frame, "Start")->click();
    finish(frame);
    // The percentage reached before the failure is not fixed, so only the end of the text is
    // compared.
    EXPECT_TRUE(frame->get_progress_bar()->text().endsWith(" (Failed)")) << frame->get_progress_bar()->text().toStdString();
    EXPECT_NE(frame->get_progress_bar()->styleSheet().indexOf("#f00"), -1);
    EXPECT_FALSE(capture.of_kind(MSG_KIND_ERROR).empty());
    EXPECT_TRUE(button(frame, "Auto Detect")->isEnabled()) << "idle again";
}

// Each operation: its engine bit, whether Stop stays usable, whether the
// busy dialog shows, as the window starts it.
TEST_F(FidqFrame, EveryOperationSetsItsEngineBit)
{
    // The operations need a programmed FPGA with its map and the injection mark; without the mark
    // their buttons are disabled.
    FIDQ_FRAME_WND* frame = open_programmed();
    ASSERT_NE(frame, nullptr);
    // The frame test is the one row that runs until stopped: it keeps Stop enabled and has no
    // message to wait for. The injection with a count is the one row with a busy dialog.
    const struct
    {
        const char* control;
        bool action;
        unsigned bit;
        bool keep_stop;
        bool busy;
        unsigned message;  // the first thing the engine says of it; 0: runs until stopped
    } rows[] = {
        {"Start", false, FIDQ_ENGINE_INJECT_FAULT, false, true, 208521},
        {"Read EMR", false, FIDQ_ENGINE_READ_EMR_ARRAY, false, false, 208540},
        {"Scrub", false, FIDQ_ENGINE_SCRUB, false, false, 208525},
        {"Check logic", true, FIDQ_ENGINE_CHECK_LOGIC, false, false, 208523},
        {"Check EMR", true, FIDQ_ENGINE_CHECK_EMR, false, false, 208524},
        {"Clear EMR Array", true, FIDQ_ENGINE_CLEAR_EMR_ARRAY, false, false, 208539},
        {"Frame test", true, FIDQ_ENGINE_FRAME_TEST, true, false, 0},
        {"Read System Error", true, FIDQ_ENGINE_READ_SYSTEM_ERROR, false, false, 12770},
        {"System Reset", true, FIDQ_ENGINE_SYSTEM_RESET, false, false, 12771},
    };
    QMenu operations;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.control);
        // Made anew for each row, so a message found at the end belongs to this row's operation.
        MSG_CAPTURE capture(MSG_CAPTURE::ALSO_PRINT);
        // The engine's run holds the bits; Stop right away ends those that look at it.
        if (row.action)
        {
            QAction* action = nullptr;
            // Searches all actions of the window, since the Extra menu that holds these operations
            // stays hidden without the login.
            for (QAction* candidate : frame->findChildren<QAction*>())
                if (candidate->text() == row.control)
                    action = candidate;
            ASSERT_NE(action, nullptr);
            action->trigger();
        }
        else
            button(frame, row.control, row.bit == FIDQ_ENGINE_INJECT_FAULT ? 1 : 0)->click();
        EXPECT_TRUE(frame->is_job_running());
        // An operation that ends on its own drops its bit as it ends, which
        // may come before this look; what it said shows which one ran.
        const uint32_t bits = frame->get_engine().get_engine_operation() & ~FIDQ_ENGINE_STOP;
        EXPECT_TRUE(bits == row.bit || (row.message != 0 && bits == 0)) << bits;
        EXPECT_EQ(button(frame, "Stop")->isEnabled(), row.keep_stop);
        EXPECT_EQ(frame->get_busy_dlg() != nullptr, row.busy);
        EXPECT_FALSE(button(frame, "Hardware Setup...")->isEnabled());
        if (row.keep_stop)
            button(frame, "Stop")->click();
        // The job has to end before the next row starts one, because the buttons are disabled
        // while it runs.
        finish(frame);
        // Checked after the job, when the message must have arrived. It also covers a run so short
        // that its bit had gone before the look above.
        EXPECT_TRUE(row.message == 0 || capture.contains(MSG_KIND_INFO, row.message)) << row.message;
        EXPECT_EQ(frame->get_busy_dlg(), nullptr);
        EXPECT_TRUE(button(frame, "Read EMR")->isEnabled());
        EXPECT_FALSE(button(frame, "Stop")->isEnabled());
    }
}

TEST_F(FidqFrame, RunUntilStoppedLeavesOnlyStop)
{
    FIDQ_FRAME_WND* frame = open_programmed();
    ASSERT_NE(frame, nullptr);
    // An endless run shows no busy dialog, unlike a counted one, because the user has to be able
    // to reach Stop.
    button<QRadioButton>(frame, "Run until stopped")->click();
    button(frame, "Start", 1)->click();
    ASSERT_TRUE(frame->is_job_running());
    EXPECT_EQ(frame->get_busy_dlg(), nullptr);
    for (const char* disabled : {"Read EMR", "Scrub", "Hardware Setup..."})
        EXPECT_FALSE(button(frame, disabled)->isEnabled()) << disabled;
    EXPECT_FALSE(button(frame, "Start", 1)->isEnabled());
    EXPECT_FALSE(button<QRadioButton>(frame, "Run for")->isEnabled());
    EXPECT_FALSE(group(frame, "Chain Process")->isEnabled());
    EXPECT_TRUE(button(frame, "Stop")->isEnabled());

    // The close is refused while the run goes on.
    QString refusal;
    // The box is modal and close() returns after it has been answered, so the answer is prepared
    // first.
    read_next_box(&refusal);
    // close() answers false when the window ignores the close event, and the window then stays
    // open with its job running.
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(refusal, "Can't close the Ravud Izezeduvo Vovurudi window. Execution of Fault Injection is in progress.");
    EXPECT_TRUE(frame->isVisible());

    // Stop only asks the run to end; the worker finishes on its own, so the controls are checked
    // after finish.
    button(frame, "Stop")->click();
    finish(frame);
    EXPECT_FALSE(frame->is_job_running());
    EXPECT_TRUE(button(frame, "Start", 1)->isEnabled());
    // How many transfers an endless run manages depends on timing, so the check asks only that
    // there were some.
    EXPECT_NE(line_of(board_show(frame, "ZT1A"), "node 1 pr transfers"), "node 1 pr transfers (ended, written) 0 0");
}

// The same refusal as for an injection, with wording of its own for programming. The close
// succeeds once the job has ended, which shows that the refusal depends on the running job and
// leaves nothing behind.
TEST_F(FidqFrame, ClosingWhileProgrammingIsRefused)
{
    FIDQ_FRAME_WND* frame = open_scanned();
    ASSERT_NE(frame, nullptr);
    attach(frame, WINDOW_ZT1A, make_design());
    mark(frame, WINDOW_ZT1A, "Program/Configure");
    button(frame, "Start")->click();
    QString refusal;
    read_next_box(&refusal);
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(refusal, "Can't close the Ravud Izezeduvo Vovurudi window. Device programming is in progress.");
    finish(frame);
    EXPECT_TRUE(frame->close()) << "closes once programming has ended";
}

TEST_F(FidqFrame, AnEmptyOrZeroCountRunsOneInjection)
{
    FIDQ_FRAME_WND* frame = open_programmed();
    ASSERT_NE(frame, nullptr);
    // An empty field and 0 both count as 1, and the field is corrected to what was run. The comma
    // typed after 2 does not reach the number.
    const struct
    {
        const char* typed;
        unsigned count;
        const char* shown;
    } rows[] = {{"", 1, "1"}, {"0", 1, "1"}, {"2,", 2, "2"}};
    // The board adds up the transfers of all runs, so the sum is carried along: 1 + 1 + 2 = 4
    // gives "4 4" at the end.
    unsigned expected = 0;
    MSG_CAPTURE capture;
    for (const auto& row : rows)
    {
        frame->get_iteration_edit()->clear();
        // Typed key by key, so the characters pass through the field's input handling, which
        // setText would bypass.
        QTest::keyClicks(frame->get_iteration_edit(), row.typed);
        button(frame, "Start", 1)->click();
        // The count is handed to the engine by the click itself, so it can be read while the job
        // is still running.
        EXPECT_EQ(frame->get_engine().m_iteration, row.count) << row.typed;
        finish(frame);
        EXPECT_EQ(frame->get_iteration_edit()->text(), row.shown);
        expected += row.count;
    }
    EXPECT_TRUE(capture.of_kind(MSG_KIND_INTERNAL_ERROR).empty()) << capture.texts(MSG_KIND_INTERNAL_ERROR).front();
    EXPECT_EQ(line_of(board_show(frame, "ZT1A"), "node 1 pr transfers"),
              "node 1 pr transfers (ended, written) " + std::to_string(expected) + " " + std::to_string(expected));
}

TEST_F(FidqFrame, WaitStateAndEngineStateReachTheGuiThread)
{
    FIDQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    // The functions called on the worker find the window through this global pointer, which is set
    // by hand here because no job has been started.
    fidq_frame_wnd.store(frame);
    const auto busy_dialogs = [&] { return frame->findChildren<VFCQ_BUSY_DLG*>().size(); };
    // The wait is switched on twice to show that the second request opens no second dialog; a
    // percentage sent in between leaves the wait alone.
    vfcq_test_run_on_worker([] {
        fidq_set_progress(FIDQ_PROGRESS_WAIT_ON);
        fidq_set_progress(FIDQ_PROGRESS_WAIT_ON);
        fidq_set_progress(42);
    });
    // The worker only posts its reports. They take effect when the GUI thread handles its events.
    QCoreApplication::processEvents();
    EXPECT_EQ(busy_dialogs(), 1);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_EQ(frame->get_progress_bar()->value(), 42);
    vfcq_test_run_on_worker([] { fidq_set_progress(FIDQ_PROGRESS_WAIT_OFF); });
    QCoreApplication::processEvents();
    // An object passed to deleteLater is not destroyed by a plain processEvents at this level, so
    // the pending deletions are sent explicitly before the dialogs are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(busy_dialogs(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The engine's state 1 ends the wait; any other is an internal error in its box.
    frame->set_wait_cursor(true);
    vfcq_test_run_on_worker([] { fidq_engine_state(1); });
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(busy_dialogs(), 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The list of boxes spans more than this step, so the number before is kept and the growth is
    // compared.
    const size_t boxes = zui_get_internal_error_boxes().size();
    MSG_CAPTURE capture;
    vfcq_test_run_on_worker([] { fidq_engine_state(2); });
    QCoreApplication::processEvents();
    const std::vector<MSG_CAPTURED> reports = capture.of_kind(MSG_KIND_INTERNAL_ERROR);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "Unsupported engine update");
    EXPECT_EQ(zui_get_internal_error_boxes().size(), boxes + 1) << "shown in the box";
    zui_clear_modal_answers();
    EXPECT_FALSE(frame->isHidden()) << "the window stays";

    // A destroyed window is never reached: its reports are dropped.
    frame->close();
    // The destructor has to clear the global pointer. The two calls below would otherwise reach a
    // window that no longer exists.
    delete frame;
    EXPECT_EQ(fidq_frame_wnd.load(), nullptr);
    fidq_set_progress(7);
    fidq_engine_state(2);
}

// ---------------------------------------------------------------- Tcl

class FidqFrameTcl : public FidqFrame
{
protected:
    static int eval(const QString& script, QString* result)
    {
        return zui_test_eval(script, result);
    }
};

// Drives the injection command against a chain with two marked devices. The faults have to land in
// device 1, with the marks unchanged and device 2 left unprogrammed.
TEST_F(FidqFrameTcl, InjectionPutsTheUserFaultsIntoDeviceOneOnly)
{
    FIDQ_FRAME_WND* frame = open_programmed();
    ASSERT_NE(frame, nullptr);
    // Marked for programming on purpose: an injection that went through the whole chain job would
    // configure this device, and the check of the board below would show it.
    attach(frame, WINDOW_ZD5A20, make_file("--device ZD5A20 --seed 3", "plain.sof"));
    mark(frame, WINDOW_ZD5A20, "Program/Configure");
    // A copy of all masks before the commands, compared with the same walk afterwards.
    std::vector<uint32_t> masks;
    for (const PGM_CHAIN_ELEMENT* element : frame->get_manager()->m_device_chain)
        masks.push_back(element->get_operation_mask());
    const uint32_t operation = frame->get_engine().get_engine_operation();
    QString result;
    CFG_TEST_OVERRIDE settings;
    // Every abbreviation of -user.
    int number = 0;
    // The four spellings use two lists, each of them twice, so the board ends with the two bits
    // 301:339 and 835:95.
    for (const char* name : {"-u", "-us", "-use", "-user"})
    {
        const char* faults[] = {"@1=301 339", "@1=835 95", "@1=835 95", "@1=301 339"};
        MSG_CAPTURE capture(MSG_CAPTURE::ALSO_PRINT);
        EXPECT_EQ(eval(QString("injection %1 {%2}").arg(name, faults[number++]), &result), TCL_OK)
            << name << " " << result.toStdString();
        // The result names the window's final word on the injection.
        ASSERT_FALSE(capture.messages().empty()) << name;
        // The command answers "ok" and the number of the last message, so the capture is made anew
        // for each call.
        EXPECT_EQ(result, QString("ok %1").arg(capture.messages().back().id));
        // Read at the first call only: turning it off later changes nothing.
        settings.set("FID_ALLOW_USER_SPECIFIED_FAULTS", "off");
    }
    EXPECT_EQ(fid_gui_test_enabling_reads(), 1) << "read once per process";
    std::vector<uint32_t> after;
    for (const PGM_CHAIN_ELEMENT* element : frame->get_manager()->m_device_chain)
        after.push_back(element->get_operation_mask());
    EXPECT_EQ(after, masks);
    // Of the operation bits only the one for injection may have been added; anything else the
    // engine held before has to be the same.
    EXPECT_EQ(frame->get_engine().get_engine_operation(), operation | FIDQ_ENGINE_INJECT_FAULT);
    EXPECT_EQ(line_of(board_show(frame, "ZT1A"), "node 1 errors"), "node 1 errors (frame:bit/type) 301:339/1 835:95/1");
    EXPECT_EQ(line_of(board_show(frame, "ZD5A20"), "  configuration"), "  configuration  unconfigured") << "not programmed";

    // The help words are the binding's.
    EXPECT_EQ(eval("injection -h", &result), TCL_OK);
    EXPECT_NE(result.indexOf("injection"), -1) << result.toStdString();
    EXPECT_EQ(eval("injection -long_hel", &result), TCL_OK);
    // "-usr" is no beginning of "-user", so it is not taken as an abbreviation.
    EXPECT_EQ(eval("injection -usr x", &result), TCL_ERROR);
}

TEST_F(FidqFrameTcl, InjectionTellsWhyItInjectedNothing)
{
    // The package stays once a window required it; the window is gone.
    ASSERT_NE(open_window(), nullptr);
    zui_test_reset();
    QString result;
    EXPECT_EQ(eval("injection -user {@1=301 339}", &result), TCL_ERROR);
    EXPECT_EQ(result, "injection: no fault-injection window is open");

    FIDQ_FRAME_WND* frame = open_programmed();
    ASSERT_NE(frame, nullptr);
    // Device numbers count from 1, so @5 lies past the four devices. A fault is a pair of frame
    // and bit, so "301" alone is incomplete. The hexadecimal pair is the one row that reads well
    // and gets as far as a run, which then fails.
    const struct
    {
        const char* faults;
        const char* result;
    } rows[] = {
        {"", "injection: the -user fault list is empty"},
        {"301 339", "injection: the fault list does not read, or names a device past the chain"},
        {"@5=301 339", "injection: the fault list does not read, or names a device past the chain"},
        {"@1=301 339 @1=835 95", "injection: a device is given twice"},
        {"@1=301", "injection: a device of the list is given no complete fault"},
        {"@1=three hundred", "injection: a device of the list is given no complete fault"},
        {"@1=#2 301 339", "injection: a device of the list is given no complete fault"},
        {"@1=4294967295 4294967295", "injection: a device of the list is given no complete fault"},
        // The second would flip the first back; the rest of a list that
        // breaks off would be lost while its first faults went in.
        {"@1=301 339 301 339", "injection: a device is given one bit twice (the second injection would flip the first "
                               "back)"},
        {"@1=835 95 xyz", "injection: part of the fault list would not be injected (the warning names it)"},
        {"@1=0x12 0x34", "failed"},
        // Device 2 has no fault injection: its faults are not dropped while
        // device 1's go in.
        {"@2=1 1 @4=1 1", "injection: device 2 of the list takes no fault injection (no design with the "
                          "fault-injection IP attached)"},
        {"@1=835 95 @2=1 1", "injection: device 2 of the list takes no fault injection (no design with the "
                             "fault-injection IP attached)"},
    };
    for (const auto& row : rows)
    {
        MSG_CAPTURE capture(MSG_CAPTURE::ALSO_PRINT);
        EXPECT_EQ(eval(QString("injection -user {%1}").arg(row.faults), &result), TCL_ERROR) << row.faults;
        // A run that failed is answered with the window's final word on it.
        const bool ran = std::string(row.result) == "failed";
        const QString expected = ran && !capture.messages().empty()
                                     ? QString("failed %1").arg(capture.messages().back().id)
                                     : QString(row.result);
        EXPECT_EQ(result, expected) << row.faults;
        // "Injects" is said only of faults the device took (it came first).
        for (const MSG_CAPTURED& message : capture.messages())
            EXPECT_NE(message.id, 208521u) << row.faults << ": " << message.text;
    }
    // A refused list must not fall back to random faults, so after all rows the board still has no
    // error.
    EXPECT_EQ(line_of(board_show(frame, "ZT1A"), "node 1 errors"), "node 1 errors (frame:bit/type) none")
        << "no fault of the engine's own choosing";
    // The engine never runs on two threads: not while a job runs.
    button<QRadioButton>(frame, "Run until stopped")->click();
    button(frame, "Start", 1)->click();
    // Refused at once without waiting for the run, since the same engine is working on the other
    // thread.
    EXPECT_EQ(eval("injection -user {@1=301 339}", &result), TCL_ERROR);
    EXPECT_EQ(result, "injection: a job of the fault-injection window is running");
    button(frame, "Stop")->click();
    finish(frame);
}

// Closing the application under a running job: the window stops the job
// and waits for its thread before the manager and engine go.
TEST_F(FidqFrame, DestroyingTheWindowEndsItsRunningJob)
{
    FIDQ_FRAME_WND* frame = open_programmed();
    ASSERT_NE(frame, nullptr);
    button<QRadioButton>(frame, "Run until stopped")->click();
    button(frame, "Start", 1)->click();
    ASSERT_TRUE(frame->is_job_running());
    // The destructor runs with the worker still active. It has to stop and join it first, as the
    // worker uses the engine that the window owns.
    delete frame;
    EXPECT_EQ(fidq_frame_wnd.load(), nullptr);
    QCoreApplication::processEvents();

    // Programming reports its percentages through the window's action
    // lookup, which the destructor answers while it waits.
    FIDQ_FRAME_WND* again = open_scanned();
    ASSERT_NE(again, nullptr) << "the chain was released";
    attach(again, WINDOW_ZT1A, make_design("again.sof", 9));
    mark(again, WINDOW_ZT1A, "Program/Configure");
    MSG_CAPTURE capture;
    button(again, "Start")->click();
    ASSERT_TRUE(again->is_job_running());
    delete again;
    QCoreApplication::processEvents();
    // A worker that could not find the window's action during the destruction would report an
    // internal error here.
    EXPECT_TRUE(capture.of_kind(MSG_KIND_INTERNAL_ERROR).empty());
}

// A hostile start: a design of another device, and a scan over an unplugged
// cable; each says why, and the window stays usable.
TEST_F(FidqFrame, ARefusedFileAndAnUnpluggedCableLeaveTheWindowUsable)
{
    FIDQ_FRAME_WND* frame = open_scanned();
    ASSERT_NE(frame, nullptr);
    select_device(frame, WINDOW_ZT1A);
    // Two answers are queued, the file dialog's and then the refusal's box; they are used up in
    // that order by the one click below.
    choose_file(make_file("--device ZD5A20 --seed 3", "other_device.sof"));
    QString refusal;
    read_next_box(&refusal);
    button(frame, "Select File...")->click();
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_TRUE(frame->get_manager()->m_device_chain[WINDOW_ZT1A]->get_filename().empty());
    EXPECT_FALSE(button<QCheckBox>(frame, "Program/Configure")->isEnabled());

    board_switch("cable disconnected 1");
    MSG_CAPTURE capture;
    // The scan runs over the unplugged cable. It has to report the reason as a message and not as
    // a broken invariant.
    button(frame, "Auto Detect")->click();
    const std::vector<MSG_CAPTURED> said = capture.messages();
    EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const MSG_CAPTURED& m) {
        return m.text == "Unable to scan device chain. Hardware is not connected.";
    }));
    EXPECT_TRUE(capture.of_kind(MSG_KIND_INTERNAL_ERROR).empty());
    // Whatever the failed scan left in the manager, the scene has to show the same number of
    // devices.
    EXPECT_EQ(frame->get_device_chain()->device_items().size(),
              int(frame->get_manager()->m_device_chain.size()));
    EXPECT_TRUE(button(frame, "Auto Detect")->isEnabled());
    // Plugging the cable back in and scanning again gives the four devices, so the failure left no
    // state that blocks a new scan.
    board_switch("cable disconnected 0");
    button(frame, "Auto Detect")->click();
    EXPECT_EQ(frame->get_device_chain()->device_items().size(), 4);
}

// A design of another device leaves the device as it was: its map and the
// map's dialog stay, and the map can still be shown.
TEST_F(FidqFrame, ARefusedDesignKeepsTheMapAndItsDialog)
{
    FIDQ_FRAME_WND* frame = open_scanned();
    ASSERT_NE(frame, nullptr);
    const std::string sof = make_design();
    attach(frame, WINDOW_ZT1A, sof);
    attach_map(frame, WINDOW_ZT1A, make_map(sof));
    // ZT1A is still selected from attaching the map, so the dialog is opened without another click
    // on the icon, which would toggle the selection off.
    choose_file(make_file("--device ZD5A20 --seed 3", "other_device.sof"));
    QString refusal;
    read_next_box(&refusal);
    button(frame, "Select File...")->click();
    EXPECT_FALSE(refusal.isEmpty());
    // The refused design must not replace the old one halfway: the file name, the map and the
    // dialog are checked together because they belong to one design.
    EXPECT_EQ(frame->get_manager()->m_device_chain[WINDOW_ZT1A]->get_filename(), sof);
    EXPECT_FALSE(frame->get_manager()->get_smh_file(WINDOW_ZT1A).empty());
    EXPECT_NE(frame->get_smh_dlg(WINDOW_ZT1A), nullptr);

    MSG_CAPTURE capture;
    bool shown = false;
    zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
    vfcq_test_on_next_modal([&shown](QWidget* widget) {
        // Only the map's dialog counts as shown, but a dialog of another kind is accepted too, so
        // that it cannot block the test.
        shown = qobject_cast<FIDQ_SMH_DLG*>(widget) != nullptr;
        if (auto* dialog = qobject_cast<QDialog*>(widget))
            dialog->accept();
    });
    menu_action(frame->get_context_menu(), "Show Device Sensitivity Map")->trigger();
    // Drops the answer in case no dialog came up, so it cannot be used by a later one.
    zui_clear_modal_answers();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(capture.of_kind(MSG_KIND_INTERNAL_ERROR).empty()) << capture.texts(MSG_KIND_INTERNAL_ERROR).front();
}

// A device without fault injection takes its file all the same (the
// manager answers false for it): the controls follow at once, and the mark
// set right after the attach programs the device.
TEST_F(FidqFrame, ADeviceWithoutFaultInjectionIsMarkedRightAfterItsFile)
{
    FIDQ_FRAME_WND* frame = open_scanned();
    ASSERT_NE(frame, nullptr);
    // One device takes a .sof and the other a .pof. The last column is the line of the board tool
    // that shows it was programmed.
    const struct
    {
        int position;
        const char* make;
        const char* file;
        const char* device;
        const char* programmed;
    } rows[] = {
        {WINDOW_ZD5A20, "--device ZD5A20 --seed 3", "plain.sof", "ZD5A20", "  configuration  user mode, I/O configuration loaded"},
        {WINDOW_ZBV570, "--device ZBV570 --seed 3", "cpld.pof", "ZBV570", "  done bit       programmed"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.file);
        const std::string file = make_file(row.make, row.file);
        attach(frame, row.position, file);
        EXPECT_EQ(frame->get_manager()->m_device_chain[row.position]->get_filename(), file);
        EXPECT_TRUE(menu_action(frame->get_context_menu(), "Delete Programming File...")->isEnabled());
        EXPECT_FALSE(button<QCheckBox>(frame, "Inject Fault")->isEnabled());
        // No other click comes between the file and the mark. The check box must have been enabled
        // by the attach itself, or the click would change nothing.
        mark(frame, row.position, "Program/Configure");
        EXPECT_EQ(frame->get_manager()->m_device_chain[row.position]->get_operation_mask() & PGM_OP_PROGRAM,
                  PGM_OP_PROGRAM);
        EXPECT_TRUE(button(frame, "Start")->isEnabled());
    }
    // One start programs both marked devices, so the loop above marks them first and the board is
    // looked at afterwards.
    button(frame, "Start")->click();
    finish(frame);
    EXPECT_EQ(frame->get_progress_bar()->text(), "100% (Successful)");
    // line_of finds the line by the expected text and returns it to its end, so the comparison
    // also fails when something follows that text.
    for (const auto& row : rows)
        EXPECT_EQ(line_of(board_show(frame, row.device), row.programmed), row.programmed) << row.device;
}

// With the random-sequence test on, a device with a design and no map opens
// the test's form; its fields reach the device's reader, and the dialog
// keeps them for the next time.
TEST_F(FidqFrame, TheRandomSequenceFormFillsTheReader)
{
    CFG_TEST_OVERRIDE settings;
    // Set before the window is opened, because the wording of the entry looked up below depends on
    // it.
    settings.set("FID_ENABLE_RANDOM_SEQUENCE_TEST", "on");
    FIDQ_FRAME_WND* frame = open_scanned();
    ASSERT_NE(frame, nullptr);
    attach(frame, WINDOW_ZT1A, make_design());
    QAction* form = menu_action(frame->get_context_menu(), "Show Device Sensitivity Map / Random Sequence Test Settings");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isEnabled());
    // Queues an answer that fills in the form and accepts it. The function is copied into the
    // callback, which runs later, when the entry is triggered.
    const auto answer = [](const std::function<void(FIDQ_SMH_DLG*)>& fill) {
        zui_prepare_for_modal_dlg_if_in_test("expr -1", 600000);
        vfcq_test_on_next_modal([fill](QWidget* widget) {
            auto* dialog = qobject_cast<FIDQ_SMH_DLG*>(widget);
            ASSERT_NE(dialog, nullptr);
            fill(dialog);
            dialog->accept();
        });
    };
    answer([](FIDQ_SMH_DLG* dialog) {
        dialog->set_rst_start_index(5);
        dialog->set_rst_size(0);
        dialog->set_rst_key("AbC9AbC9AbC9AbC9");
    });
    form->trigger();
    // Accepting the dialog copies the fields into the device's reader, where they are checked
    // directly.
    FIDQ_ASSISTANT* reader = frame->get_manager()->get_assistant(WINDOW_ZT1A);
    EXPECT_EQ(reader->m_rst_start_index, 5u);
    EXPECT_EQ(reader->m_rst_size, 0u) << "an empty field counts as 0";
    EXPECT_EQ(reader->m_rst_key, "AbC9AbC9AbC9AbC9");
    std::string kept;
    // The second opening changes nothing and reads the key back, so the value must come from the
    // dialog's own memory of the first time.
    answer([&kept](FIDQ_SMH_DLG* dialog) { kept = dialog->get_rst_key(); });
    form->trigger();
    EXPECT_EQ(kept, "AbC9AbC9AbC9AbC9");
}

// A worker's broken invariant: its box comes up on the GUI thread, and the
// done signal still reaches the window with a failure.
TEST_F(FidqFrame, AWorkersInternalErrorIsShownAndEndsItsJob)
{
    const size_t boxes = zui_get_internal_error_boxes().size();
    MSG_CAPTURE capture;
    // Created without an engine, so its run meets the broken invariant at once.
    FIDQ_ENGINE_THREAD engine_thread(nullptr);
    QSignalSpy engine_done(&engine_thread, &FIDQ_ENGINE_THREAD::engine_done);
    engine_thread.start();
    // Waiting on the spy runs the event loop of the GUI thread, which the box needs in order to
    // appear; a plain wait for the thread would not run it.
    ASSERT_TRUE(engine_done.wait(600000));
    // A QThread must have finished before it is destroyed, and the signal comes a little before
    // the end of the thread.
    engine_thread.wait();
    // The error does not swallow the done signal: it arrives with a failure, without which the
    // window would stay in its running state.
    EXPECT_EQ(engine_done.at(0).at(0).toInt(), int(FIDQ_ENGINE_OPERATION_FAILED));

    // Has neither programmer nor chain. It starts after the engine's thread has ended, so the
    // order of the two reports is fixed.
    FIDQ_PROGRAMMING_THREAD programming_thread;
    QSignalSpy programming_done(&programming_thread, &FIDQ_PROGRAMMING_THREAD::programming_done);
    programming_thread.start();
    ASSERT_TRUE(programming_done.wait(600000));
    programming_thread.wait();
    EXPECT_FALSE(programming_done.at(0).at(0).toBool());
    QCoreApplication::processEvents();

    std::vector<std::string> conditions;
    for (const MSG_CAPTURED& report : capture.of_kind(MSG_KIND_INTERNAL_ERROR))
        conditions.push_back(report.text);
    EXPECT_EQ(conditions, std::vector<std::string>({"m_engine != NULL", "m_programmer != NULL && m_chain != NULL"}));
    // One box for each report, counted from the number taken at the start.
    EXPECT_EQ(zui_get_internal_error_boxes().size(), boxes + 2);
    zui_clear_modal_answers();
}

}  // namespace

// Opened as a user opens it, at its default size: every column title,
// button and progress text can be read.
TEST_F(FidqFrame, TheDefaultSizeShowsEveryControlWhole)
{
    FIDQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    // Compared with an empty list and not merely tested for emptiness, so a failure prints the
    // controls that cannot be read.
    EXPECT_EQ(vfcq_test_unreadable_at_default_size(frame), std::vector<std::string>{});
}

// Every enabled item of the window's menus and toolbars, clicked as a user
// clicks it, changes the window, opens a window or dialog, or says something.
TEST_F(FidqFrame, EveryEnabledItemDoesSomethingAUserCanSee)
{
    FIDQ_FRAME_WND* frame = open_window();
    ASSERT_NE(frame, nullptr);
    const ZUI_MENU_WALK walk = zui_test_walk_menus(frame);
    EXPECT_TRUE(walk.silent.isEmpty()) << "did nothing a user could see: " << walk.silent.join(", ").toStdString();
    // Makes sure that the walk reached the menus at all; a walk that clicked nothing would have an
    // empty list of silent items too.
    EXPECT_TRUE(walk.walked.contains("Tools > Programmer")) << walk.walked.join(", ").toStdString();
}

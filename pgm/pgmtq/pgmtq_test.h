// PGMTQ_TEST_FRAME_WND: the operations the package's commands apply to the
// chain test window. The frame factory builds a plain PGMTQ_FRAME_WND and no
// code constructs this class, so its operations are static and take the
// window they act on: they use only what PGMTQ_FRAME_WND shows, and no plain
// window is ever viewed as the subclass.
//
// The tab finders give a tab's widget the keyboard focus and return it when
// the window's focus widget then is that widget (null otherwise, and an
// operation whose finder gives null does nothing): a disabled tab is not
// reached. Index operations act only on the entries their box shows, so a
// value outside them never reaches the tab's handlers.
//
// Waits (on the GUI thread, as the script runs there): a button is looked at
// up to 10 times, 500 ms apart on the suite's clock; a stopped IDCODE test
// thread is joined for up to 500 ms a look, up to 20 looks, each returning
// as soon as the thread has ended. A button still disabled is the internal
// error "count < 10", a thread still running "count < 20": the command then
// fails with that text.
#pragma once

#include "pgmtq_frame_wnd.h"

#include <QString>

class PGMTQ_CHAIN_DEBUGGING;
class PGMTQ_CHAIN_INTEGRITY;
class QLineEdit;
class VFCQ_FILE_DLG;

class PGMTQ_TEST_FRAME_WND : public PGMTQ_FRAME_WND
{
    Q_OBJECT
public:
    PGMTQ_TEST_FRAME_WND(ZUI_FRAME_INFO* info, ZUI_FW_STATE_ENUM state, QWidget* parent, Qt::WindowFlags flags);
    ~PGMTQ_TEST_FRAME_WND() override;

    // 0 the integrity tab, 1 the debugging tab (while enabled); any other
    // value writes the debug line "Invalid tab selection" and changes nothing.
    static bool test_frame_trigger_tab_selection(PGMTQ_FRAME_WND& frame, int tab);

    static PGMTQ_CHAIN_INTEGRITY* pgmtq_find_integrity_widget(PGMTQ_FRAME_WND& frame);
    // False when the test could not run or found the chain broken.
    static bool test_frame_trigger_integrity_test_chain(PGMTQ_FRAME_WND& frame);
    // Limited: "&Run for" with the count in the field as a decimal text;
    // otherwise "R&un until stopped". False when the choice did not take
    // (the tab or its choices disabled).
    static bool test_frame_trigger_integrity_iteration_test(PGMTQ_FRAME_WND& frame, bool limited, unsigned count);
    // Presses "&Start"; a limited run that started is waited for and ended.
    static bool test_frame_trigger_integrity_run_start(PGMTQ_FRAME_WND& frame);
    // Presses "S&top" and waits for the test thread to end, then ends it.
    static void test_frame_trigger_integrity_run_stop(PGMTQ_FRAME_WND& frame);

    static PGMTQ_CHAIN_DEBUGGING* pgmtq_find_debugging_widget(PGMTQ_FRAME_WND& frame);
    static void test_frame_trigger_debugging_open_chain_log(PGMTQ_FRAME_WND& frame);
    static bool test_frame_trigger_debugging_run(PGMTQ_FRAME_WND& frame);
    static bool test_frame_trigger_debugging_command_selection(PGMTQ_FRAME_WND& frame, unsigned index);
    static bool test_frame_trigger_debugging_tap_state_selection(PGMTQ_FRAME_WND& frame, unsigned index);
    // A value of 0 and empty texts leave their boxes. A box that is disabled
    // or read-only, or a text it would not take typed, is left too and named
    // in what is returned ("; " between them); empty when all were taken.
    static QString test_frame_trigger_debugging_set_clock(PGMTQ_FRAME_WND& frame, unsigned value, const QString& tdi,
                                                          const QString& tdo);

    // The programmer window's hook chooses the hardware in its open
    // Hardware Setup dialog and closes it: 1 when the hook was called, 0
    // when its module or export is missing.
    static int test_dlg_trigger_jtag_setup(const QString& select);
    // The first file dialog among the main window's descendants, else null.
    static VFCQ_FILE_DLG* pgmtq_find_dialog();
    static QLineEdit* pgmtq_find_file_name_edit(VFCQ_FILE_DLG* dialog);
    // Writes the path into the open file dialog's name box: 1, or 0 when no
    // file dialog is open.
    static int test_dlg_trigger_file_dialog(const QString& path);
};

// An export of the programmer window's module "prog_gui.dll", null when the
// module or the export is missing.
void* pgmtq_prog_gui_function(const char* name);
// Test hook: the module name those lookups load (null for "prog_gui.dll"),
// so that a test can run the commands as without the programmer window.
extern "C" void chaintest_gui_test_set_programmer_module(const char* name);

// The chain test window's test frame: the operations the commands of
// "::zentrel::pgmtq" apply to the plain window the factory builds.
#include "pgmtq_test.h"

#include "pgmtq_chain_debugging.h"
#include "pgmtq_chain_integrity.h"
#include "pgmtq_internal_error.h"
#include "threads.h"
#include "widgets.h"

#include <QComboBox>
#include <QDebug>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QValidator>

#include <string>

namespace {

constexpr const char* k_source = "pgmtq_test";
// A button gets ten sleeps of 500 ms, so 5 seconds, with an eleventh look after the last sleep. A
// thread gets twenty waits of 500 ms, so 10 seconds.
constexpr int k_button_looks = 10;
constexpr int k_thread_looks = 20;
constexpr unsigned long k_look_ms = 500;

using SELECT_HARDWARE_AND_CLOSE = bool (*)(QString);

// The tab's widget when giving it the focus made it the window's focus widget.
template <typename TAB> TAB* focused(PGMTQ_FRAME_WND& frame, TAB* tab)
{
    // Qt ignores setFocus on a disabled widget, so a disabled tab gives null here, and the callers
    // take that as "cannot be used now". The tab has to take the focus itself: with a focus proxy,
    // the proxy would become the focus widget and the tab would never be found.
    tab->setFocus(Qt::OtherFocusReason);
    return frame.focusWidget() == tab ? tab : nullptr;
}

// Looks at the button until it is enabled: false when it still is not
// after the last look.
bool wait_until_enabled(const QPushButton* button)
{
    for (int look = 0; !button->isEnabled(); ++look)
    {
        if (look == k_button_looks)
            return false;
        thr_msleep(k_look_ms);
    }
    return true;
}

void press_when_enabled(QPushButton* button)
{
    // click() does nothing on a disabled button, so a button that stays disabled is reported here;
    // otherwise the press would be lost without a word.
    if (!wait_until_enabled(button))
        PGMTQ_INTERNAL_ERROR("count < 10", k_source);
    button->click();
}

// Waits for the ended test thread, then ends the run as the thread's own
// end would: the frame shows the results and deletes the thread.
void finish_idcode_test(PGMTQ_CHAIN_INTEGRITY& tab)
{
    // Points at the place where the thread's pointer is held, not at the thread. The frame deletes
    // the thread during the signal below, so only a fresh read through this place can tell that it
    // is gone; a copied pointer would dangle.
    PGMTQ_IDCODE_THREAD** thread = tab.get_idcode_thread();
    (*thread)->wait();
    // Emitted only after the wait, because a QThread must not be deleted while it still runs. The
    // check that follows relies on the frame's handler having run before the emit returns, as a
    // direct connection does.
    emit tab.emit_idcode_thread_done();
    if (*thread)
        PGMTQ_INTERNAL_ERROR("*m_idcode_thread == NULL", k_source);
}

// May return null when the application has no main window yet; only a missing application is an
// internal error.
QWidget* main_window()
{
    ZUI_APP* app = zui_get_app();
    if (!app)
        PGMTQ_INTERNAL_ERROR("app != NULL", k_source);
    return app->get_main_window();
}

}  // namespace

PGMTQ_TEST_FRAME_WND::PGMTQ_TEST_FRAME_WND(ZUI_FRAME_INFO* info, ZUI_FW_STATE_ENUM state, QWidget* parent,
                                           Qt::WindowFlags flags)
    : PGMTQ_FRAME_WND(info, state, parent, flags)
{
}

PGMTQ_TEST_FRAME_WND::~PGMTQ_TEST_FRAME_WND() = default;

namespace {

std::string g_programmer_module = "prog_gui.dll";

}  // namespace

void* pgmtq_prog_gui_function(const char* name)
{
    // Null stands for both a module that does not load and a function it lacks. The setup command
    // then registers no answer, and test_dlg_trigger_jtag_setup returns 0.
    THR_DRL_HANDLE module = thr_drl_load(g_programmer_module.c_str());
    return module ? thr_drl_find_function(module, name) : nullptr;
}

extern "C" void chaintest_gui_test_set_programmer_module(const char* name)
{
    // The name is copied, so the caller's text need not outlive the call, and it counts from the
    // next lookup on. Null restores the default module.
    g_programmer_module = name ? name : "prog_gui.dll";
}

bool PGMTQ_TEST_FRAME_WND::test_frame_trigger_tab_selection(PGMTQ_FRAME_WND& frame, int tab)
{
    // Any other index is refused before the tab widget is asked, and the current tab stays as it
    // was.
    if (tab != 0 && tab != 1)
    {
        qDebug("Invalid tab selection");
        return false;
    }
    // A disabled tab (another one works) is not chosen, as by a user: its
    // commands would not reach the running test's Stop.
    if (!frame.get_tab_widget()->isTabEnabled(tab))
        return false;
    frame.get_tab_widget()->setCurrentIndex(tab);
    return true;
}

// ------------------------------------------------------------ integrity tab

PGMTQ_CHAIN_INTEGRITY* PGMTQ_TEST_FRAME_WND::pgmtq_find_integrity_widget(PGMTQ_FRAME_WND& frame)
{
    return focused(frame, frame.get_chain_integrity());
}

bool PGMTQ_TEST_FRAME_WND::test_frame_trigger_integrity_test_chain(PGMTQ_FRAME_WND& frame)
{
    PGMTQ_CHAIN_INTEGRITY* tab = pgmtq_find_integrity_widget(frame);
    if (!tab || !tab->get_test_button()->isEnabled())
        return false;
    tab->get_test_button()->click();
    // Read straight after the click, so the test has to be complete when click() returns. Were the
    // handler to work in the background, this would still be the previous test's result.
    const PGMTQ_CHAIN_ERROR result = tab->get_last_integrity_result();
    return result == PGMTQ_CHAIN_GOOD || result == PGMTQ_CHAIN_GOOD_CONSISTENT;
}

bool PGMTQ_TEST_FRAME_WND::test_frame_trigger_integrity_iteration_test(PGMTQ_FRAME_WND& frame, bool limited,
                                                                      unsigned count)
{
    PGMTQ_CHAIN_INTEGRITY* tab = pgmtq_find_integrity_widget(frame);
    if (!tab)
        return false;
    // The count matters for a limited run only; the other choice leaves the field untouched.
    QRadioButton* choice = limited ? tab->get_limited_button() : tab->get_unlimited_button();
    if (!choice->isEnabled())
        return false;
    choice->click();
    // setText is not held back by a validator, so a count of 0 lands in the field and this still
    // returns true; the calling command reports the refusal.
    if (limited)
        tab->get_iterations_edit()->setText(QString::number(count));
    return true;
}

// True means that the button was pressed, not that a run began: the caller asks is_rejected for a
// refused count. A limited run has ended by the time this returns, while an unlimited one goes on
// until test_frame_trigger_integrity_run_stop.
bool PGMTQ_TEST_FRAME_WND::test_frame_trigger_integrity_run_start(PGMTQ_FRAME_WND& frame)
{
    PGMTQ_CHAIN_INTEGRITY* tab = pgmtq_find_integrity_widget(frame);
    if (!tab || !tab->get_start_button()->isEnabled())
        return false;
    press_when_enabled(tab->get_start_button());
    PGMTQ_IDCODE_THREAD** thread = tab->get_idcode_thread();
    // Waiting on an unlimited run would block for as long as its rounds agree, and a refused count
    // has no run of its own to wait for.
    if (tab->is_limited() && !tab->is_rejected() && thread && *thread)
        finish_idcode_test(*tab);
    return true;
}

// Returns nothing, even when the tab is not found; the caller learns the outcome from
// take_idcode_end.
void PGMTQ_TEST_FRAME_WND::test_frame_trigger_integrity_run_stop(PGMTQ_FRAME_WND& frame)
{
    PGMTQ_CHAIN_INTEGRITY* tab = pgmtq_find_integrity_widget(frame);
    if (!tab)
        return;
    press_when_enabled(tab->get_stop_button());
    PGMTQ_IDCODE_THREAD** thread = tab->get_idcode_thread();
    if (!thread || !*thread)
        return;
    // The thread ends after its round in progress; a look returns as soon
    // as it has.
    for (int look = 0; !(*thread)->wait(k_look_ms); ++look)
        if (look + 1 == k_thread_looks)
            PGMTQ_INTERNAL_ERROR("count < 20", k_source);
    // The thread has ended by now, so the wait inside returns at once and what remains is showing
    // the results and deleting the thread.
    finish_idcode_test(*tab);
}

// ------------------------------------------------------------ debugging tab

PGMTQ_CHAIN_DEBUGGING* PGMTQ_TEST_FRAME_WND::pgmtq_find_debugging_widget(PGMTQ_FRAME_WND& frame)
{
    return focused(frame, frame.get_chain_debugging());
}

void PGMTQ_TEST_FRAME_WND::test_frame_trigger_debugging_open_chain_log(PGMTQ_FRAME_WND& frame)
{
    // The click opens the file dialog, so the answer to it must be registered beforehand. Without
    // the tab nothing happens, which the caller notices by an unchanged playbacks_started.
    if (PGMTQ_CHAIN_DEBUGGING* tab = pgmtq_find_debugging_widget(frame))
        tab->get_open_button()->click();
}

bool PGMTQ_TEST_FRAME_WND::test_frame_trigger_debugging_run(PGMTQ_FRAME_WND& frame)
{
    PGMTQ_CHAIN_DEBUGGING* tab = pgmtq_find_debugging_widget(frame);
    if (!tab || !tab->get_run_button()->isEnabled())
        return false;
    tab->get_run_button()->click();
    // Says only that the button was pressed; whether the operation reached the chain is
    // last_run_applied's to tell.
    return true;
}

bool PGMTQ_TEST_FRAME_WND::test_frame_trigger_debugging_command_selection(PGMTQ_FRAME_WND& frame, unsigned index)
{
    PGMTQ_CHAIN_DEBUGGING* tab = pgmtq_find_debugging_widget(frame);
    // With three entries, 0 to 2 pass and 3 is refused; setCurrentIndex would take an index out of
    // range as "no selection".
    if (!tab || index >= unsigned(tab->get_command_box()->count()))
        return false;
    tab->get_command_box()->setCurrentIndex(int(index));
    // Called directly because setCurrentIndex signals no change when the entry is already the
    // current one. The handler must therefore bear running twice, should a change signal reach it
    // as well.
    tab->on_change_command_combobox(int(index));
    return true;
}

bool PGMTQ_TEST_FRAME_WND::test_frame_trigger_debugging_tap_state_selection(PGMTQ_FRAME_WND& frame, unsigned index)
{
    PGMTQ_CHAIN_DEBUGGING* tab = pgmtq_find_debugging_widget(frame);
    if (!tab || index >= unsigned(tab->get_tap_state_box()->count()))
        return false;
    tab->get_tap_state_box()->setCurrentIndex(int(index));
    // As with the command box, this makes choosing the current state again take effect.
    tab->on_change_tap_state_combobox(int(index));
    return true;
}

namespace {

bool is_writable(const QLineEdit* edit)
{
    // setText would change a disabled or read-only box as well, so this has to be asked first to
    // keep to what a user could do.
    return edit->isEnabled() && !edit->isReadOnly();
}

// The count as the box takes it typed: a number beyond its validator's
// range would later fail the Run's conversion.
bool takes_typed(const QLineEdit* edit, QString text)
{
    int position = 0;
    // Text that is merely on its way to a valid value (Intermediate) is refused too. The text is
    // passed by value because validate() may alter it. A box without a validator takes anything.
    return !edit->validator() || edit->validator()->validate(text, position) == QValidator::Acceptable;
}

// Types the text into the box as a user would, or says why it could not.
QString typed_into(QLineEdit* edit, const QString& box, const QString& text)
{
    // An empty return means that the text was typed; any other return is the reason, and the box
    // keeps its old text.
    if (!is_writable(edit))
        return box + QStringLiteral(" is read-only now");
    if (!takes_typed(edit, text))
        return box + QStringLiteral(" does not take ") + text;
    edit->setText(text);
    return QString();
}

}  // namespace

QString PGMTQ_TEST_FRAME_WND::test_frame_trigger_debugging_set_clock(PGMTQ_FRAME_WND& frame, unsigned value,
                                                                    const QString& tdi, const QString& tdo)
{
    PGMTQ_CHAIN_DEBUGGING* tab = pgmtq_find_debugging_widget(frame);
    if (!tab)
        return QStringLiteral("the window has no Chain Debugging page");
    // A value of 0 or an empty text leaves its box alone. Each box is handled by itself, so with 5
    // clocks and a read-only TDO the 5 stays typed while the answer is "TDO is read-only now".
    QStringList refused;
    if (value != 0)
        refused << typed_into(tab->get_clocks_edit(), QStringLiteral("the clocks box"), QString::number(value));
    if (!tdi.isEmpty())
        refused << typed_into(tab->get_tdi_edit(), QStringLiteral("TDI"), tdi);
    if (!tdo.isEmpty())
        refused << typed_into(tab->get_tdo_edit(), QStringLiteral("TDO"), tdo);
    // Every box that took its text added an empty string. Left in, three successes would join to
    // "; ; ", which the caller would report as a refusal.
    refused.removeAll(QString());
    return refused.join(QStringLiteral("; "));
}

// ------------------------------------------------------------ dialogs

int PGMTQ_TEST_FRAME_WND::test_dlg_trigger_jtag_setup(const QString& select)
{
    // The compiler cannot check this cast: the module's function must really take a QString by
    // value and return bool.
    auto choose = reinterpret_cast<SELECT_HARDWARE_AND_CLOSE>(
        pgmtq_prog_gui_function("pgmwq_select_hardware_and_close"));
    if (!choose)
        return 0;
    // The function's own answer is dropped, so 1 means only that it was called. The setup command
    // compares the window's hardware afterwards to learn whether the name was taken.
    choose(select);
    return 1;
}

VFCQ_FILE_DLG* PGMTQ_TEST_FRAME_WND::pgmtq_find_dialog()
{
    QWidget* window = main_window();
    if (!window)
        return nullptr;
    // Searches all levels below the main window, so a dialog with another parent is not found.
    // With several open, the first one found is taken.
    const QList<VFCQ_FILE_DLG*> dialogs = window->findChildren<VFCQ_FILE_DLG*>();
    return dialogs.isEmpty() ? nullptr : dialogs.first();
}

QLineEdit* PGMTQ_TEST_FRAME_WND::pgmtq_find_file_name_edit(VFCQ_FILE_DLG* dialog)
{
    // Takes the first line edit found in the dialog, so the file name's field has to come before
    // any other.
    return dialog ? dialog->findChild<QLineEdit*>() : nullptr;
}

int PGMTQ_TEST_FRAME_WND::test_dlg_trigger_file_dialog(const QString& path)
{
    VFCQ_FILE_DLG* dialog = pgmtq_find_dialog();
    if (!dialog)
        return 0;
    if (QLineEdit* edit = pgmtq_find_file_name_edit(dialog))
        edit->setText(path);
    // Only the name has been filled in; the dialog is still open. The 1 does not tell whether a
    // field for it was found.
    return 1;
}

// The fault-injection window's jobs: programming on its worker, engine
// operations on theirs, Stop, the Tcl command's user faults on the GUI
// thread, the worker reports on the GUI thread, and the enabling per job.
#include "fidq_frame_wnd.h"

#include "fidq_device_chain.h"
#include "fidq_engine_thread.h"
#include "fidq_manager.h"
#include "fidq_msgs.h"
#include "fidq_programming_thread.h"
#include "fidq_progress.h"
#include "fidq_progress_bar.h"

#include "pgme_programmer.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <memory>

namespace {

// Runs the window's jobs and moves its controls between idle and busy. Programming and engine
// operations each create a worker, connect its done signal to a guarded handler on the GUI thread
// and disable the panels; the handler joins and deletes the worker, clears the running flag and
// enables the panels again. The two running flags tie this together: enable_interface asserts that
// the flag was switched before the call, and the script and Tcl entry points refuse to start while
// either is set. User faults from the Tcl command use the same engine object, but run it directly
// on the calling thread.
constexpr const char* k_source = "fidq_frame_wnd_jobs";

#define FIDQ_JOBS_ASSERT(condition) FIDQ_GUI_ASSERT_TEXT(k_source, condition, #condition)

// The operations on_operation accepts; a new engine operation has to be listed here before a slot
// can start it. FIDQ_ENGINE_STOP is absent because on_stop hands it to the running engine without
// creating a worker.
constexpr unsigned k_operations[] = {
    FIDQ_ENGINE_INJECT_FAULT,     FIDQ_ENGINE_CHECK_LOGIC,       FIDQ_ENGINE_CHECK_EMR,
    FIDQ_ENGINE_SCRUB,            FIDQ_ENGINE_CLEAR_EMR_ARRAY,   FIDQ_ENGINE_READ_EMR_ARRAY,
    FIDQ_ENGINE_FRAME_TEST,       FIDQ_ENGINE_RANDOM_SEQUENCE_TEST, FIDQ_ENGINE_READ_SYSTEM_ERROR,
    FIDQ_ENGINE_SYSTEM_RESET,
};
constexpr unsigned k_operation_bound = 4096;

// Without a style the bar keeps the sheet it had: on_start_program sets the pass sheet, so a
// successful end passes none and a failed end replaces it. repaint() draws at once instead of
// queueing, so the new state shows before the caller goes on.
void repaint_state(FIDQ_PROGRESS_BAR* bar, int state, const char* style = nullptr)
{
    if (style)
        bar->setStyleSheet(QString::fromLatin1(style));
    bar->m_state = state;
    bar->repaint();
}

}  // namespace

// ---------------------------------------------------------------- programming

void FIDQ_FRAME_WND::on_start_program()
{
    fidq_frame_wnd.store(this);
    // Without hardware the run ends here, before the bar, the worker or the running flag is
    // touched, so nothing has to be undone.
    if (m_manager->get_vji_hardware() == nullptr)
    {
        std::unique_ptr<MSG_O>(MSG_FIDQ::O::GUI_HARDWARE_NOT_SET())->show(this);
        return;
    }
    m_manager->start_programming(false);
    repaint_state(m_progress_bar, FIDQ_PROGRESS_RUNNING, FIDQ_PASS_PROGRESS_BAR_STRING);
    FIDQ_JOBS_ASSERT(m_programming_thread == NULL);
    // Clears a stop request left from an earlier run; it has to happen before the worker starts
    // using the programmer.
    m_manager->m_programmer->set_user_stop(false);
    m_programming_thread = new FIDQ_PROGRAMMING_THREAD;
    // The window is the context object, so the signal emitted on the worker is queued to the
    // window's thread. The handler may therefore touch widgets and delete the worker, and the
    // guard encloses it as it does a slot.
    connect(m_programming_thread, &FIDQ_PROGRAMMING_THREAD::programming_done, this,
            [this](bool result) { zui_run_guarded([this, result] { on_programming_done(result); }); });
    // The worker gets the address of the manager's own chain, not a copy. The chain must stay
    // unchanged until the worker is joined; the disabled chain panels keep the user from editing
    // it meanwhile.
    m_programming_thread->setup_thread(m_manager->m_programmer, &m_manager->m_device_chain);
    m_programming_thread->start(QThread::HighestPriority);
    // Setting the flag after start() is in order: the done report is queued and cannot be
    // delivered until control is back in an event loop, so it cannot clear the flag before this
    // call has set it.
    on_programming_start();
}

// The flag goes first, because enable_interface asserts that it differs from the enable argument:
// running is true, e is false.
void FIDQ_FRAME_WND::on_programming_start()
{
    m_programming_is_running = true;
    enable_interface(FIDQ_PROGRAM_PROCESS, false, false);
}

// Runs on the GUI thread when the worker reports. The bar gets its final state before the running
// flag falls, since script_start_program leaves its loop on the flag and then reads the state.
void FIDQ_FRAME_WND::on_programming_done(bool result)
{
    FIDQ_JOBS_ASSERT(m_programming_thread);
    // The worker has emitted its last signal; its end is at hand.
    m_programming_thread->wait();
    // The wait above is required: destroying a QThread that is still running aborts the program.
    // The null pointer afterwards satisfies the assertion at the next start.
    delete m_programming_thread;
    m_programming_thread = nullptr;
    if (result)
    {
        repaint_state(m_progress_bar, FIDQ_PROGRESS_SUCCESSFUL);
        m_engine.set_signature();
    }
    else
        repaint_state(m_progress_bar, FIDQ_PROGRESS_FAILED, FIDQ_FAIL_PROGRESS_BAR_STRING);
    m_programming_is_running = false;
    enable_interface(FIDQ_PROGRAM_PROCESS, true, false);
}

// ---------------------------------------------------------------- engine runs

void FIDQ_FRAME_WND::on_start_injection()
{
    // Turns the two radio buttons and the edit into one count. Unlimited gives 0xFFFFFFFF; limited
    // with "25" gives 25; an empty edit or "0" gives 1 and writes that 1 back into the edit; text
    // that is no unsigned number, such as "abc", trips the assertion.
    FIDQ_GUI_ASSERT_TEXT(k_source, m_limited_injection_radio->isChecked() != m_unlimited_injection_radio->isChecked(),
                         "m_limited_injection_radio->isChecked() ^ m_unlimited_injection_radio->isChecked()");
    if (m_unlimited_injection_radio->isChecked())
        m_limited_injection_iteration = 0xFFFFFFFF;
    else
    {
        const QString text = m_iteration_edit->text();
        unsigned count = 0;
        if (!text.isEmpty())
        {
            bool converted = false;
            count = text.toUInt(&converted);
            FIDQ_GUI_ASSERT_TEXT(k_source, converted, "m_iteration_edit->text().toUInt(&ok)");
        }
        if (count == 0)
        {
            count = 1;
            m_iteration_edit->setText(QStringLiteral("1"));
        }
        // The value is kept in a member because on_operation reads it twice: to decide on the busy
        // dialog and Stop, and to fill the engine's iteration count.
        m_limited_injection_iteration = count;
    }
    on_operation(FIDQ_ENGINE_INJECT_FAULT);
}

void FIDQ_FRAME_WND::on_check_logic() { on_operation(FIDQ_ENGINE_CHECK_LOGIC); }
void FIDQ_FRAME_WND::on_check_emr() { on_operation(FIDQ_ENGINE_CHECK_EMR); }
void FIDQ_FRAME_WND::on_scrubbing() { on_operation(FIDQ_ENGINE_SCRUB); }
void FIDQ_FRAME_WND::on_clear_emr_array() { on_operation(FIDQ_ENGINE_CLEAR_EMR_ARRAY); }
void FIDQ_FRAME_WND::on_read_emr_array() { on_operation(FIDQ_ENGINE_READ_EMR_ARRAY); }
void FIDQ_FRAME_WND::on_scrub_error() { on_operation(FIDQ_ENGINE_SCRUB); }
void FIDQ_FRAME_WND::on_frame_test() { on_operation(FIDQ_ENGINE_FRAME_TEST); }
void FIDQ_FRAME_WND::on_random_sequence_test() { on_operation(FIDQ_ENGINE_RANDOM_SEQUENCE_TEST); }
void FIDQ_FRAME_WND::on_read_system_error() { on_operation(FIDQ_ENGINE_READ_SYSTEM_ERROR); }
void FIDQ_FRAME_WND::on_system_reset() { on_operation(FIDQ_ENGINE_SYSTEM_RESET); }

// Checks that the window is idle and some device is marked for injection, the condition on which
// on_update_device_selection enables these controls. QWidget::isEnabled() is also false when a
// parent is disabled, so a disabled injection group fails here as well. It has to run before
// enable_interface greys the panel.
void FIDQ_FRAME_WND::check_idle_controls() const
{
    FIDQ_JOBS_ASSERT(m_limited_injection_radio->isEnabled());
    FIDQ_GUI_ASSERT_TEXT(k_source,
                         m_iteration_edit->isEnabled() == m_limited_injection_radio->isEnabled() &&
                             m_iteration_label->isEnabled() == m_limited_injection_radio->isEnabled(),
                         "get_enable_limited_injection_control()");
    FIDQ_JOBS_ASSERT(m_unlimited_injection_radio->isEnabled());
    FIDQ_JOBS_ASSERT(m_start_injection_button->isEnabled());
    FIDQ_JOBS_ASSERT(m_read_emr_button->isEnabled());
    FIDQ_JOBS_ASSERT(m_scrub_button->isEnabled());
    FIDQ_JOBS_ASSERT(!m_stop_button->isEnabled());
    for (QAction* action : operation_actions())
        FIDQ_GUI_ASSERT_TEXT(k_source, action->isEnabled(), "operation action enabled");
}

// Common start of the engine jobs. The order matters: the idle check needs the controls still
// enabled, the flag must be set before enable_interface asserts it, and the engine must have its
// operation and count before the worker starts.
void FIDQ_FRAME_WND::on_operation(unsigned int operation)
{
    FIDQ_GUI_ASSERT_TEXT(k_source,
                         std::find(std::begin(k_operations), std::end(k_operations), operation) !=
                                 std::end(k_operations) &&
                             operation < k_operation_bound,
                         "operation is one of FIDQ_ENGINE_INJECT_FAULT, CHECK_LOGIC, CHECK_EMR, SCRUB, "
                         "CLEAR_EMR_ARRAY, READ_EMR_ARRAY, FRAME_TEST, RANDOM_SEQUENCE_TEST, READ_SYSTEM_ERROR, "
                         "SYSTEM_RESET");
    FIDQ_JOBS_ASSERT(!m_engine_is_running);
    check_idle_controls();
    m_engine.set_engine_operation(false, 0xFFFFFFFF);
    if (operation == FIDQ_ENGINE_INJECT_FAULT)
    {
        FIDQ_JOBS_ASSERT(m_limited_injection_iteration != 0);
        // A counted injection shows the wait cursor and busy dialog. An unlimited one must not,
        // since the user ends it with the Stop button.
        if (m_limited_injection_iteration != 0xFFFFFFFF)
        {
            FIDQ_JOBS_ASSERT(m_busy_dlg == NULL);
            set_wait_cursor(true);
        }
    }
    m_engine_is_running = true;
    // Stop stays usable for the open-ended injection and the two test operations. For example, an
    // injection with count 25 gives false, with 0xFFFFFFFF true, and a scrub gives false whatever
    // count was left from before.
    const bool keep_stop = (operation == FIDQ_ENGINE_INJECT_FAULT && m_limited_injection_iteration == 0xFFFFFFFF) ||
                           operation == FIDQ_ENGINE_FRAME_TEST || operation == FIDQ_ENGINE_RANDOM_SEQUENCE_TEST;
    enable_interface(FIDQ_INJECTION_PROCESS, false, keep_stop);
    m_engine.set_engine_operation(true, operation);
    m_engine.m_iteration = m_limited_injection_iteration;
    FIDQ_JOBS_ASSERT(m_engine_thread == NULL);
    m_engine_thread = new FIDQ_ENGINE_THREAD(&m_engine);
    // As for programming, the report is queued to the GUI thread, so on_engine_done cannot run
    // inside this function although the worker may already have finished.
    connect(m_engine_thread, &FIDQ_ENGINE_THREAD::engine_done, this,
            [this](int status) { zui_run_guarded([this, status] { on_engine_done(status); }); });
    fidq_frame_wnd.store(this);
    m_engine_thread->start(QThread::InheritPriority);
}

// This is a request and not an end: the flag and the worker remain until the engine returns and
// on_engine_done joins it, and the panels stay disabled until then.
void FIDQ_FRAME_WND::on_stop()
{
    FIDQ_JOBS_ASSERT(m_engine_is_running);
    m_engine.set_engine_operation(true, FIDQ_ENGINE_STOP);
}

void FIDQ_FRAME_WND::on_engine_done(int)
{
    FIDQ_JOBS_ASSERT(m_engine_is_running);
    FIDQ_JOBS_ASSERT(m_engine_thread != NULL);
    m_engine_thread->wait();
    delete m_engine_thread;
    m_engine_thread = nullptr;
    // Must come before enable_interface, which asserts the flag against its argument and, through
    // the selection rules, takes the Stop button's state from it.
    m_engine_is_running = false;
    enable_interface(FIDQ_INJECTION_PROCESS, true, false);
    set_wait_cursor(false);
}

// ---------------------------------------------------------------- progress and state

void FIDQ_FRAME_WND::on_update_progress_action()
{
    m_progress_bar->setValue(int(fidq_progress_percent.load()));
}

void FIDQ_FRAME_WND::on_update_engine_action(unsigned int state)
{
    FIDQ_GUI_ASSERT_TEXT(k_source, state == 1, "Unsupported engine update");
    // Takes the busy dialog down while the engine may still be running. on_engine_done makes the
    // same call later, which then finds nothing left to end.
    set_wait_cursor(false);
}

// Repeated calls with the same value are harmless: m_wait_cursor pairs one begin with one end. The
// dialog is held in a QPointer, which turns null when the dialog is destroyed by any route, so the
// delete at the end works on a live dialog or on null.
void FIDQ_FRAME_WND::set_wait_cursor(bool on)
{
    if (on)
    {
        if (!m_wait_cursor)
            VFCQ_WAIT_CURSOR::begin();
        m_wait_cursor = true;
        if (m_busy_dlg.isNull())
            m_busy_dlg = new VFCQ_BUSY_DLG(QString::fromLatin1(FIDQ_BUSY_TEXT), QString::fromLatin1(FIDQ_BUSY_TITLE), this);
        return;
    }
    if (m_wait_cursor)
        VFCQ_WAIT_CURSOR::end();
    m_wait_cursor = false;
    delete m_busy_dlg.data();
}

// ---------------------------------------------------------------- user faults

bool FIDQ_FRAME_WND::takes_user_faults(uint32_t device) const
{
    const std::vector<PGM_CHAIN_ELEMENT*>& chain = m_manager->m_device_chain;
    // Positions count from 1 here. With two devices in the chain, 1 and 2 map to elements 0 and 1,
    // while 0 and 3 are refused before the subtraction can leave the vector.
    if (device == 0 || device > chain.size())
        return false;
    const PGM_CHAIN_ELEMENT* element = chain[device - 1];
    return element->get_device() != nullptr && FIDQ_MANAGER::fidq_is_device_supported(element->get_device()) &&
           !element->get_filename().empty() && element->get_bitfield() != nullptr;
}

// Works in two phases. The whole list is parsed and checked first, and a refusal there leaves
// engine and masks untouched; only then are the engine settings and operation masks saved, the
// faults injected one run at a time, and the saved values put back on success and failure alike.
bool FIDQ_FRAME_WND::set_user_specific_fault(const std::string& fault_string, std::string* error, bool* ran)
{
    if (ran)
        *ran = false;
    const auto fail = [error](const std::string& text) {
        if (error)
            *error = text;
        return false;
    };
    // The engine never runs on two threads at once.
    if (is_job_running())
        return fail("a job of the fault-injection window is running");
    VFCQ_WAIT_CURSOR wait;
    FIDQ_JOBS_ASSERT(!fault_string.empty());
    uint8_t status = 0;
    bool dropped = false;
    const std::vector<FIDQ_USER_FAULT_INFO> records =
        m_manager->parse_user_specific_fault_string(fault_string, status, 0xFFFFFFFF, &dropped);
    if (status == 3)
        return fail("a device is given one bit twice (the second injection would flip the first back)");
    if (status != 0)
        return fail(status == 1 ? "a device is given twice"
                                : "the fault list does not read, or names a device past the chain");
    // A group without a complete fault (a word, a frame without its bit)
    // comes back as a placeholder, which the engine would answer with a
    // fault of its own choosing: nothing the user named.
    for (const FIDQ_USER_FAULT_INFO& info : records)
        for (const FIDQ_FAULT& fault : info.faults)
            if (fault.frame == FIDQ_NEG_DWORD || fault.type == FIDQ_ERROR_TYPE_NO_ERROR)
                return fail("a device of the list is given no complete fault");
    // The faults that read would go in while the rest of the list was lost.
    if (dropped)
        return fail("part of the fault list would not be injected (the warning names it)");
    std::vector<PGM_CHAIN_ELEMENT*>& chain = m_manager->m_device_chain;
    // The faults of a device that takes none would be dropped while the
    // others went in.
    for (const FIDQ_USER_FAULT_INFO& info : records)
    {
        FIDQ_GUI_ASSERT_TEXT(k_source, info.device != 0, "(*info).index != 0");
        if (!takes_user_faults(info.device))
            return fail("device " + std::to_string(info.device) +
                        " of the list takes no fault injection (no design with the fault-injection IP attached)");
    }
    fidq_frame_wnd.store(this);
    const uint32_t saved_operation = m_engine.get_engine_operation();
    m_engine.set_engine_operation(false, 0xFFFFFFFF);
    m_engine.set_engine_operation(true, FIDQ_ENGINE_INJECT_FAULT);
    const uint32_t saved_iteration = m_engine.m_iteration;
    // One iteration per run, so that each named fault gets its own run.
    m_engine.m_iteration = 1;
    std::vector<uint32_t> saved_masks;
    // Clears the marks the user set in the window, so that a run does not reach devices the list
    // leaves out.
    for (PGM_CHAIN_ELEMENT* element : chain)
    {
        saved_masks.push_back(element->get_operation_mask());
        element->set_operation_mask(0);
    }
    bool failed = false;
    unsigned injected = 0;
    PGM_CHAIN_ELEMENT* previous = nullptr;
    // Example: device 1 with two faults and device 3 with one. Device 1 alone carries the inject
    // mark for two runs, then device 3 alone for one, and injected ends at 3. If the second run
    // fails, injected stays 1, device 3 is not tried and the call returns false.
    for (const FIDQ_USER_FAULT_INFO& info : records)
    {
        if (failed)
            break;
        PGM_CHAIN_ELEMENT* element = chain[info.device - 1];
        // Each record's faults reach its own device only.
        if (previous)
            previous->set_operation_mask(0);
        previous = element;
        element->set_operation_mask(FIDQ_OP_INJECT);
        for (const FIDQ_FAULT& fault : info.faults)
        {
            m_engine.set_user_fault(fault.frame, fault.bit, fault.sector, fault.type);
            // Set before the run, so a run that fails still counts as begun.
            if (ran)
                *ran = true;
            if (m_engine.run() != FIDQ_ENGINE_NO_ERROR)
            {
                failed = true;
                break;
            }
            ++injected;
        }
        // Also reached after a failed run, because the break leaves the inner loop only; the
        // engine does not keep the last named fault for a later job.
        m_engine.set_user_fault(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0);
    }
    m_engine.set_engine_operation(true, saved_operation);
    m_engine.m_iteration = saved_iteration;
    for (size_t i = 0; i < chain.size() && i < saved_masks.size(); ++i)
        chain[i]->set_operation_mask(saved_masks[i]);
    if (failed)
        return fail("an injection run failed");
    // Success means that faults reached a device.
    return injected > 0 ? true : fail("no device of the list takes fault injection");
}

// ---------------------------------------------------------------- scripts

namespace {

bool refuse(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
    return false;
}

}  // namespace

bool FIDQ_FRAME_WND::script_auto_detect(std::string* error)
{
    if (is_job_running())
        return refuse(error, "a job of the fault-injection window is running");
    // Tested ahead of detect_chain, so a script gets the reason as text instead of the message box
    // that on_auto_detect shows.
    if (!m_manager->m_hardware_selected)
        return refuse(error, "no hardware is set up");
    if (!detect_chain() || m_manager->m_device_chain.empty())
        return refuse(error, "the chain of the hardware could not be scanned");
    return true;
}

// Position counts from 0 here, unlike the devices of a fault list. The steps are not rolled back:
// when the map is refused, the programming file attached before it stays, and the device is not
// marked.
bool FIDQ_FRAME_WND::script_program_file(int position, const std::string& file, const std::string& smh,
                                         std::string* error)
{
    if (is_job_running())
        return refuse(error, "a job of the fault-injection window is running");
    if (!m_device_chain->select_device(position))
        return refuse(error, "the chain holds no device at position " + std::to_string(position));
    if (!attach_programming_file(position, file))
        return refuse(error, "the device at position " + std::to_string(position) + " did not take " + file);
    const QFileInfo map(QString::fromLocal8Bit(smh.c_str()));
    if (!smh.empty() && (!map.isFile() || !attach_smh_file(position, map.absoluteFilePath().toLocal8Bit().toStdString())))
        return refuse(error, "the device at position " + std::to_string(position) + " did not take " + smh);
    // Fetched only now, because attaching a file can replace the element at this position. The
    // mark is added with OR, so an inject mark already there is kept.
    PGM_CHAIN_ELEMENT* element = m_manager->m_device_chain.at(size_t(position));
    element->set_operation_mask(element->get_operation_mask() | PGM_OP_PROGRAM);
    m_device_chain->on_update_icon(position, true, true, true);
    on_update_device_selection(position);
    return true;
}

// ran must point to a bool, whereas error may be null. The function blocks its caller but keeps
// serving events, which is what lets the worker's queued report reach on_programming_done.
bool FIDQ_FRAME_WND::script_start_program(std::string* error, bool* ran)
{
    *ran = false;
    if (is_job_running())
        return refuse(error, "a job of the fault-injection window is running");
    if (m_manager->get_vji_hardware() == nullptr)
        return refuse(error, "no hardware is set up");
    const std::vector<PGM_CHAIN_ELEMENT*>& chain = m_manager->m_device_chain;
    if (std::none_of(chain.begin(), chain.end(),
                     [](const PGM_CHAIN_ELEMENT* element) { return (element->get_operation_mask() & PGM_OP_PROGRAM) != 0; }))
        return refuse(error, "no device is marked for programming");
    on_start_program();
    *ran = m_programming_is_running;
    // The worker's report ends the run on this thread.
    while (m_programming_is_running)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // on_start_program put the bar in the running state and on_programming_done set the outcome
    // before clearing the flag, so this reads the result of the run just ended.
    if (m_progress_bar->m_state != FIDQ_PROGRESS_SUCCESSFUL)
        return refuse(error, "the programming run failed");
    return true;
}

// ---------------------------------------------------------------- enabling

void FIDQ_FRAME_WND::enable_interface(int process, bool e, bool keep_stop)
{
    FIDQ_GUI_ASSERT_TEXT(k_source, process >= FIDQ_PROGRAM_PROCESS && process < FIDQ_NO_PROCESS,
                         "process >= FIDQ_PROGRAM_PROCESS && process < FIDQ_NO_PROCESS");
    if (process == FIDQ_INJECTION_PROCESS)
        if (QAction* programmer = get_standard_item(ZUI_MENU_TOOLS, 40))
            programmer->setEnabled(e);
    m_device_chain_group->setEnabled(e);
    m_chain_process_group->setEnabled(e);
    if (QDockWidget* dock = get_dock(VFCQ_DOCK_PROPERTIES))
        dock->setEnabled(e);
    if (process == FIDQ_INJECTION_PROCESS && !e && keep_stop)
    {
        m_fault_injection_group->setEnabled(true);
        for (QWidget* widget : std::initializer_list<QWidget*>{m_fault_injection_check, m_limited_injection_radio,
                                                               m_unlimited_injection_radio, m_start_injection_button,
                                                               m_read_emr_button, m_scrub_button})
            widget->setEnabled(false);
        m_stop_button->setEnabled(true);
    }
    else
        m_fault_injection_group->setEnabled(e);
    if (process == FIDQ_PROGRAM_PROCESS || process == FIDQ_INJECTION_PROCESS)
        m_hardware_setup_button->setEnabled(e);
    if (process == FIDQ_PROGRAM_PROCESS)
        FIDQ_JOBS_ASSERT(m_programming_is_running ^ e);
    if (process == FIDQ_INJECTION_PROCESS)
        FIDQ_JOBS_ASSERT(m_engine_is_running ^ e);
    m_extra_menu->setEnabled(e);
    // Enabling whole groups is not enough, since single controls also depend on files and marks.
    // The selection rules are applied again and settle each control, including those disabled
    // singly above.
    if (e)
        on_update_device_selection(m_device_chain->get_selected_device_position());
}

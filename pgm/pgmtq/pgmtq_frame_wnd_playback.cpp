// The frame's share of a session-log playback: the file check, the chain,
// the stream objects and the two threads, their signals, the frequency
// changes the engine asks for, and every ending.
#include "pgmtq_frame_wnd.h"

#include "genutil.h"
#include "pgmtq_chain_debugging.h"
#include "pgmtq_internal_error.h"
#include "pgmtq_manager.h"
#include "pgmtq_msgs.h"
#include "pgmtq_session_log.h"
#include "pgmtq_svf_engine.h"
#include "pgmtq_svf_parsing.h"
#include "pgmtq_tap_state.h"

#include <QAction>
#include <QSemaphore>

#include <algorithm>
#include <QFileInfo>

#include <fstream>

namespace {

constexpr const char* k_source = "pgmtq_frame_wnd";
// The length is taken without the line feed but with a carriage return, because the file is read
// in binary. A line of 299 characters passes; one of 300 makes file_total_line return 0, which
// ends the run as a bad file.
constexpr size_t k_max_line = 299;
constexpr quint8 k_debugging_tab = 1;

}  // namespace

// Touches no member, so the counting thread can call it while the window keeps working. size stays
// 0 whenever the result is 0. "a\nb" gives 2, and "a\nb\n" gives 3: two from the loop and one for
// the closing line feed.
unsigned int PGMTQ_FRAME_WND::file_total_line(const FIO_PATH& path, unsigned int& size)
{
    size = 0;
    // Only a regular file is read: a pipe would never end.
    if (!QFileInfo(QString::fromStdString(path.fullpath())).isFile())
        return 0;
    std::ifstream in(path.fullpath(), std::ios::binary | std::ios::ate);
    // Opened at its end, the stream's position is the file's length; tellg gives -1 on failure, so
    // one test covers both an unreadable and an empty file.
    if (!in || in.tellg() <= 0)
        return 0;
    const auto bytes = uint64_t(in.tellg());
    in.seekg(0);
    unsigned int lines = 0;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.size() > k_max_line)
            return 0;
        ++lines;
    }
    // A last line feed is followed by one more (empty) read.
    in.clear();
    // The loop above ends with the stream in a failed state, and without the clear this seek and
    // the read after it would fail too, losing the extra line.
    in.seekg(-1, std::ios::end);
    if (in.get() == '\n')
        ++lines;
    // A file of 4 GiB or more reports 4294967295 instead of wrapping round to a small number.
    size = unsigned(std::min<uint64_t>(bytes, UINT32_MAX));
    return lines;
}

// Only begins the counting; the chain is opened and the two threads are started later, from
// on_counting_done. A request made during a run is dropped without a message.
void PGMTQ_FRAME_WND::execute_session_log(FIO_PATH filepath)
{
    if (is_playing())
        return;
    if (!m_manager->is_hardware_set())
    {
        std::unique_ptr<MSG_O>(MSG_PGMTQ::O::HARDWARE_NOT_SET())->show(nullptr);
        return;
    }
    start_counting(filepath);
}

// Both counting passes read the whole file; the window keeps answering
// meanwhile, with only Stop enabled.
void PGMTQ_FRAME_WND::start_counting(const FIO_PATH& path)
{
    m_running_file = path;
    m_playback_passed = false;
    m_playback_ending.clear();
    m_start_us = gen_get_tick_count_us();
    m_counter = std::make_unique<PGMTQ_SVF_PARSING>();
    m_counter->set_file(path);
    // The thread writes the three m_counted members without a lock. The GUI thread may read them
    // only after stop_counting has waited for it.
    m_counting = QThread::create([this, path] {
        m_counted_lines = file_total_line(path, m_counted_size);
        m_counted_capacity = m_counted_lines ? m_counter->count_stream_capacity(m_counted_lines, m_counted_size) : 0;
    });
    // The number rises here and again in start_playback, so the first file that gets as far as
    // playing is 1 while counted and 2 while played.
    const unsigned playback = ++m_playback;
    connect(m_counting, &QThread::finished, this, [this, playback] {
        if (playback == m_playback && m_counting)
            zui_run_guarded([this] { on_counting_done(); });
    });
    on_disable_all_widget_except_stop(k_debugging_tab);
    m_counting->start();
}

// Serves both the normal end and a user's stop. The counter is released last because the thread's
// function calls into it, and a QThread must not be deleted while it runs.
void PGMTQ_FRAME_WND::stop_counting()
{
    m_counter->set_user_force_stop();
    m_counting->wait();
    delete m_counting;
    m_counting = nullptr;
    m_counter.reset();
}

void PGMTQ_FRAME_WND::on_counting_done()
{
    // Joins the thread, which makes the counted results readable, and clears m_counting before a
    // playback can start.
    stop_counting();
    if (continue_session_log(m_running_file, m_counted_lines, m_counted_capacity))
        return;
    on_restore_all_widget();
    m_chain_debugging->reset_chain_debugging();
}

// True means that both threads run and the window stays disabled until the playback ends. On false
// the reason is already logged and the caller restores the window.
bool PGMTQ_FRAME_WND::continue_session_log(const FIO_PATH& path, unsigned int lines, uint64_t capacity)
{
    // QSemaphore counts in int and the stream needs one permit per byte, so 2147483647 is the
    // largest capacity that start_playback can convert without loss.
    if (lines == 0 || capacity > uint64_t(INT32_MAX))
    {
        m_playback_ending = QStringLiteral("Bad File or Blank File");
        m_session_log->update_session_log(m_playback_ending, PGMTQ_LOG_WARNING);
        return false;
    }
    m_manager->close_chain();
    m_manager->clear_frequency_set();
    // The hardware is known to be set: what fails here (another process
    // holds the chain, the cable is gone) the manager does not report.
    if (m_manager->initialize_chain(0) != VJI_NO_ERROR)
    {
        m_playback_ending = QStringLiteral("the JTAG chain could not be opened");
        m_session_log->update_session_log(MSG_PGMTQ::E::JTAG_DEBUGGER_FAIL_INITIAL_CHAIN(), PGMTQ_LOG_ERROR);
        return false;
    }
    m_release_chain_action->setEnabled(false);
    start_playback(path, lines, capacity);
    return true;
}

void PGMTQ_FRAME_WND::start_playback(const FIO_PATH& path, unsigned int lines, uint64_t capacity)
{
    m_stream.reset(new (std::nothrow) unsigned char[capacity]());
    if (!m_stream)
        PGMTQ_INTERNAL_ERROR("Not enough memory", k_source);
    m_stream_pointer = m_stream.get();
    m_produced = std::make_unique<QSemaphore>(int(capacity));
    // Takes back every permit just created, so the stream starts out with nothing available: with
    // a capacity of 1000, 1000 are made and 1000 acquired. This cannot block, as no other thread
    // knows the semaphore yet.
    m_produced->acquire(int(capacity));
    // Starts with one permit, yet the frequency handler insists on finding none: the engine has to
    // take it before it asks for a change.
    m_frequency = std::make_unique<QSemaphore>(1);
    m_parser = new PGMTQ_SVF_PARSING;
    m_executor = new PGMTQ_SVF_ENGINE;
    m_parser->set_file(path);
    // The parser gets the address of m_stream_pointer, the engine the pointer's value, so the
    // member must stay unchanged until both threads are deleted.
    m_parser->set_stream(&m_stream_pointer, m_produced.get(), uint32_t(capacity));
    m_parser->set_total_lines(lines);
    m_session_log->create_progress_blank_item(QStringLiteral("Parsing file ..."), &m_parser_progress_row);
    m_executor->set_chain(m_manager->get_opened_chain());
    m_executor->set_flush_on_read(m_flush_cache_action->isChecked());
    m_session_log->create_progress_blank_item(QStringLiteral("Executing file ..."), &m_executor_progress_row);
    m_executor->set_stream(m_stream_pointer, m_produced.get(), m_frequency.get());
    // Must come before connect_playback, which captures the new number in its slots.
    ++m_playback;
    connect_playback();
    m_parser->start(QThread::InheritPriority);
    m_executor->start(QThread::HighestPriority);
}

void PGMTQ_FRAME_WND::connect_playback()
{
    // Each slot runs only for the playback that emitted: a signal still
    // queued when its playback ended is dropped.
    const unsigned playback = m_playback;
    // The number alone is not enough, since it stays the same after an ending until the next
    // start; the null m_parser covers that gap. It also lets the slots use both thread objects
    // unchecked.
    auto current = [this, playback] { return playback == m_playback && m_parser; };
    auto guarded = [current](auto slot) {
        return [current, slot](auto... args) {
            if (current())
                zui_run_guarded([&] { slot(args...); });
        };
    };
    // The threads emit from their own run, so Qt queues these calls to the GUI thread. Connecting
    // has to precede start, or early signals would be lost.
    connect(m_parser, &PGMTQ_SVF_PARSING::emit_parser_error, this, guarded([this] { on_parser_error(); }));
    connect(m_parser, &PGMTQ_SVF_PARSING::emit_set_total_command, this,
            guarded([this](unsigned int total) { on_set_total_command(total); }));
    connect(m_parser, &PGMTQ_SVF_PARSING::emit_update_progress, this,
            guarded([this](QString text) { on_update_parser_progress(text); }));
    connect(m_parser, &PGMTQ_SVF_PARSING::emit_update_session_log, this,
            guarded([this](QString text, int type) { on_update_session_log(text, type); }));
    connect(m_executor, &PGMTQ_SVF_ENGINE::emit_executor_error, this, guarded([this] { on_executor_error(); }));
    connect(m_executor, &PGMTQ_SVF_ENGINE::emit_executor_done, this, guarded([this] { on_executor_done(); }));
    connect(m_executor, &PGMTQ_SVF_ENGINE::emit_update_progress, this,
            guarded([this](QString text) { on_update_executor_progress(text); }));
    connect(m_executor, &PGMTQ_SVF_ENGINE::emit_update_session_log, this,
            guarded([this](QString text, int type) { on_update_session_log(text, type); }));
    connect(m_executor, &PGMTQ_SVF_ENGINE::emit_set_freq_khz, this,
            guarded([this](int khz) { executor_on_manager_set_freq_khz(khz); }));
}

void PGMTQ_FRAME_WND::on_set_total_command(uint total_command)
{
    if (m_executor)
        m_executor->set_total_command(total_command);
}

void PGMTQ_FRAME_WND::on_update_session_log(QString text, int type)
{
    m_session_log->update_session_log(text, PGMTQ_SESSION_LOG::get_session_log_type_from_int(type));
}

void PGMTQ_FRAME_WND::on_update_parser_progress(QString text)
{
    m_session_log->update_progress_item(text, m_parser_progress_row);
}

void PGMTQ_FRAME_WND::on_update_executor_progress(QString text)
{
    m_session_log->update_progress_item(text, m_executor_progress_row);
}

bool PGMTQ_FRAME_WND::executor_on_manager_set_freq_khz(int freq)
{
    if (!m_manager)
        PGMTQ_INTERNAL_ERROR("m_manager != NULL", k_source);
    if (!m_executor)
        PGMTQ_INTERNAL_ERROR("m_executor != NULL", k_source);
    // A negative request becomes 0 before the conversion, which would otherwise turn -1 into
    // 4294967295.
    int status = m_manager->set_lancer_freq_khz(unsigned(std::max(freq, 0)));
    if (status == PGMTQ_FREQ_DONE)
    {
        // The engine is given the manager's chain again after the change, so that it does not go
        // on with the one set at the start.
        m_executor->set_chain(m_manager->get_opened_chain());
        status = m_manager->is_frequency_set() ? PGMTQ_SET_FREQ_SUCCESS : PGMTQ_SET_FREQ_NO_CONTROL;
    }
    // The status has to be stored before the release below, which lets the engine go on and look
    // at it. A status other than PGMTQ_FREQ_DONE is passed on as it came, and the permit is
    // released for it too.
    m_executor->set_freq_setting_status(uint32_t(status));
    if (m_frequency->available() != 0)
        PGMTQ_INTERNAL_ERROR("available == 0", k_source);
    m_frequency->release(1);
    return status == PGMTQ_SET_FREQ_SUCCESS || status == PGMTQ_SET_FREQ_NO_CONTROL;
}

void PGMTQ_FRAME_WND::on_parser_error()
{
    // Comes before end_playback, which waits for the engine: without it, an engine waiting for
    // data from the failed parser would block the GUI thread for good.
    m_executor->set_parser_force_stop();
    end_playback("Fail to parse file: " + QString::fromStdString(m_running_file.fullpath()), PGMTQ_LOG_ERROR);
}

void PGMTQ_FRAME_WND::on_executor_error()
{
    m_parser->set_executor_force_stop();
    end_playback("Fail to verify file: " + QString::fromStdString(m_running_file.fullpath()), PGMTQ_LOG_ERROR);
}

void PGMTQ_FRAME_WND::on_executor_done()
{
    // The one place that sets this; start_counting clears it, so errors and stops leave it false.
    m_playback_passed = true;
    end_playback("Success to execute file: " + QString::fromStdString(m_running_file.fullpath()), PGMTQ_LOG_INFO);
}

void PGMTQ_FRAME_WND::stop_execute_session_log()
{
    // During counting there is neither parser nor engine, so this branch joins the counting thread
    // and skips end_playback.
    if (m_counting)
    {
        stop_counting();
        m_playback_ending = "Execution of " + QString::fromStdString(m_running_file.fullpath()) + " stopped by user";
        m_session_log->update_session_log(m_playback_ending, PGMTQ_LOG_INFO);
        give_back_window();
        return;
    }
    if (!m_parser)
        return;
    // Both are told to stop before end_playback waits for either.
    m_parser->set_user_force_stop();
    m_executor->set_user_force_stop();
    end_playback("Execution of " + QString::fromStdString(m_running_file.fullpath()) + " stopped by user",
                 PGMTQ_LOG_INFO);
}

// The engine is never left in a wait here: the stop paths wake it, and it
// ends by itself after an error or the end record.
void PGMTQ_FRAME_WND::end_playback(const QString& entry, PGMTQ_LOG_TYPE type)
{
    // The GUI thread blocks here, so signals sent meanwhile stay queued; they arrive once m_parser
    // is null and are dropped.
    m_parser->wait();
    m_executor->wait();
    m_playback_ending = entry;
    m_session_log->update_session_log(entry, type);
    end_of_svf_execution();
}

void PGMTQ_FRAME_WND::end_of_svf_execution()
{
    if (!m_parser)
        PGMTQ_INTERNAL_ERROR("m_parser != NULL", k_source);
    if (!m_executor)
        PGMTQ_INTERNAL_ERROR("m_executor != NULL", k_source);
    // Read after the engine has finished and before it is deleted.
    const int left_in = m_executor->tap_state();
    delete m_parser;
    delete m_executor;
    m_parser = nullptr;
    m_executor = nullptr;
    // The stream and semaphores go after the threads, which hold plain pointers to them.
    m_stream.reset();
    m_stream_pointer = nullptr;
    m_produced.reset();
    m_frequency.reset();
    give_back_window();
    // The view shows where the file left the TAP, not the debugging tab's
    // start state: the next open of the chain resets it anyway.
    m_tap_state_scene->update_tap_state(left_in, left_in);
}

void PGMTQ_FRAME_WND::give_back_window()
{
    // Counted from start_counting, so the time includes the counting passes. The division drops
    // fractions: 2999999 microseconds are logged as 2 seconds.
    m_session_log->update_session_log(
        QString("Total time is: %0 seconds;").replace("%0", QString::number((gen_get_tick_count_us() - m_start_us) / 1000000)),
        PGMTQ_LOG_INFO);
    m_manager->close_chain();
    m_manager->clear_frequency_set();
    on_restore_all_widget();
    m_chain_debugging->reset_chain_debugging();
    m_manager->rewrite_end_states();
}

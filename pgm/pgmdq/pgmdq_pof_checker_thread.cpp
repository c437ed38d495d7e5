// The cross-checker's worker threads and job runner: commands dealt out
// over workers, scripts cut into pieces each run by a worker with an
// interpreter, and the thread folders of the emulator-data job. Workers
// run child processes only; the GUI thread starts, polls and deletes them.
#include "pgmdq_pof_checker.h"

#include "filepaths.h"
#include "genutil.h"
#include "pgmdq_internal_error.h"
#include "threads.h"

#include <appframe.h>

#include <QMutexLocker>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

constexpr const char* k_source = "pgm/pgmdq/pgmdq_pof_checker";
// A script the checker wrote itself; far beyond any of them.
constexpr uint64_t k_most_script_bytes = uint64_t(256) << 20;
constexpr unsigned long k_poll_ms = 500;
// The wait for a DAT file of the batch emulator job.
constexpr unsigned long k_dat_poll_ms = 2000;
constexpr unsigned long k_virtual_poll_ms = 20;
constexpr time_t k_dat_wait_s = 599;
constexpr uint32_t k_most_dat_threads = 8;

bool is_set(QMutex& mutex, const bool& flag)
{
    QMutexLocker lock(&mutex);
    return flag;
}

void set(QMutex& mutex, bool& flag, bool value)
{
    QMutexLocker lock(&mutex);
    flag = value;
}

void remove_tree(const std::string& path)
{
    std::error_code error;
    std::filesystem::remove_all(path, error);
}

// x.py with 2 gives x2.py.
std::string piece_name(const std::string& script, const std::string& extension, uint32_t k)
{
    return script.substr(0, script.size() - std::min(script.size(), extension.size())) + std::to_string(k) + extension;
}

}  // namespace

// ---------------------------------------------------------------- worker

PGMWQ_POF_CHECKER_THREAD::PGMWQ_POF_CHECKER_THREAD() : QThread(nullptr) {}

PGMWQ_POF_CHECKER_THREAD::~PGMWQ_POF_CHECKER_THREAD()
{
    wait();
}

void PGMWQ_POF_CHECKER_THREAD::run()
{
    zui_run_worker_guarded([this] {
        if (m_type == 1)
            run_repeated();
        else if (m_type == 2)
        {
            PGMDQ_CHECK(m_cmd_vector != nullptr && m_cmd_vector->size() > 0, "DWORD(m_cmd_vector->size()) > 0",
                        k_source);
            for (const PGMDQ_COMMAND& command : *m_cmd_vector)
                thr_run(command);
        }
        else
            PGMDQ_CHECK(false, "Unsupported Thread Type", k_source);
    });
    set(m_done_mutex, m_done, true);
}

bool PGMWQ_POF_CHECKER_THREAD::has_ended()
{
    return isFinished() && is_set(m_done_mutex, m_done);
}

// A run much shorter than expected (under a twentieth) failed to reach the
// remote host: it is tried again, at most twice.
void PGMWQ_POF_CHECKER_THREAD::run_repeated()
{
    const time_t short_run = time_t(m_expected_time / 20);
    auto run_once = [this] {
        THR_PROCESS_OPTIONS options;
        options.environment = m_environment;
        THR_PROCESS_RESULT result;
        thr_run_process(m_cmd, options, result);
    };
    auto timed_run = [&run_once] {
        const time_t start = gen_get_seconds();
        run_once();
        return gen_get_seconds() - start;
    };
    if (timed_run() >= short_run || m_expected_time == 0)
        return;
    pgmdq_msg_debug("Thread %d trying once", int(m_index));
    if (timed_run() >= short_run)
        return;
    pgmdq_msg_debug("Thread %d trying twice", int(m_index));
    run_once();
}

// ---------------------------------------------------------------- runners

void PGMDQ_POF_CHECKER::wait_for_threads(PGMWQ_POF_CHECKER_THREAD* threads, uint32_t count)
{
    for (bool busy = count > 0; busy;)
    {
        busy = false;
        for (uint32_t k = 0; k < count; ++k)
        {
            PGMWQ_POF_CHECKER_THREAD& worker = threads[k];
            const bool started = is_set(worker.m_state_mutex, worker.m_started);
            const bool done = is_set(worker.m_done_mutex, worker.m_done);
            if (worker.isFinished() && started && done)
            {
                set(worker.m_state_mutex, worker.m_started, false);
                set(worker.m_done_mutex, worker.m_done, false);
            }
            else if (worker.isRunning() || (started && !done))
                busy = true;
        }
        if (busy)
            thr_msleep(k_poll_ms);
    }
}

bool PGMDQ_POF_CHECKER::get_dat(unsigned index, unsigned threads)
{
    PGMDQ_CHECK(index < m_sof_size && threads > 0 && m_thread != nullptr && threads <= m_thread_count,
                "index < m_sof_size && m_thread != NULL", k_source);
    const std::string dat = sof_companion(m_sof_files[index].fullpath, "dat");
    const time_t start = gen_get_seconds();
    bool keep_waiting = true;
    while (keep_waiting && !FIO_FILE_SYSTEM::exists(dat) && gen_get_seconds() - start <= k_dat_wait_s)
    {
        PGMWQ_POF_CHECKER_THREAD& worker = m_thread[index % threads];
        // On the virtual clock the poll takes no time, so the worker's
        // child process gets a moment of its own before the clock moves on.
        if (gen_clock_is_virtual())
            worker.wait(k_virtual_poll_ms);
        thr_msleep(k_dat_poll_ms);
        keep_waiting = !worker.has_ended();
    }
    return FIO_FILE_SYSTEM::exists(dat);
}

void PGMDQ_POF_CHECKER::delete_threads()
{
    if (!m_thread)
        return;
    wait_for_threads(m_thread, m_thread_count);
    delete[] m_thread;
    m_thread = nullptr;
    m_thread_count = 0;
}

void PGMDQ_POF_CHECKER::run_thread_cmd(const std::vector<PGMDQ_COMMAND>& commands, uint32_t count)
{
    PGMDQ_CHECK(count > 1, "count > 1", k_source);
    std::vector<std::vector<PGMDQ_COMMAND>> lists(count);
    for (size_t i = 0; i < commands.size(); ++i)
        lists[i % count].push_back(commands[i]);
    std::unique_ptr<PGMWQ_POF_CHECKER_THREAD[]> workers(new PGMWQ_POF_CHECKER_THREAD[count]);
    for (uint32_t k = 0; k < count; ++k)
    {
        workers[k].m_index = k;
        workers[k].m_type = 2;
        set(workers[k].m_state_mutex, workers[k].m_started, true);
        workers[k].m_cmd_vector = &lists[k];
        workers[k].start(QThread::InheritPriority);
    }
    wait_for_threads(workers.get(), count);
}

void PGMDQ_POF_CHECKER::run_thread_pl(const std::string& script, const std::string& extension,
                                      const std::string& interpreter, const std::string& keyword, uint32_t count,
                                      uint32_t expected_time, bool run, bool wait)
{
    PGMDQ_CHECK(count > 1, "count > 1", k_source);
    std::vector<std::string> pieces;
    std::vector<std::ofstream> outputs;
    for (uint32_t k = 0; k < count; ++k)
    {
        pieces.push_back(piece_name(script, extension, k));
        remove_tree(pieces.back());
        outputs.emplace_back(pieces.back());
        PGMDQ_CHECK(outputs.back().is_open(), "output_array[i] != NULL", k_source);
    }
    // Lines of any length are copied whole.
    uint32_t next = 0;
    const auto deal = [&](const std::string& line, unsigned) {
        if (line.find(keyword) != std::string::npos)
        {
            outputs[next] << line << '\n';
            next = (next + 1) % count;
        }
        else
            for (std::ofstream& output : outputs)
                output << line << '\n';
        return true;
    };
    FIO_READ_ERROR refused;
    fio_read_lines(script, {.max_bytes = k_most_script_bytes, .max_line = k_most_script_bytes}, deal, refused);
    outputs.clear();
    if (run)
    {
        PGMDQ_CHECK(m_thread == nullptr, "m_thread == NULL", k_source);
        m_thread = new PGMWQ_POF_CHECKER_THREAD[count];
        m_thread_count = count;
        for (uint32_t k = 0; k < count; ++k)
        {
            PGMWQ_POF_CHECKER_THREAD& worker = m_thread[k];
            worker.m_cmd = {interpreter, pieces[k]};
            worker.m_index = k;
            worker.m_type = 1;
            set(worker.m_state_mutex, worker.m_started, true);
            worker.m_script = pieces[k];
            worker.m_expected_time = expected_time;
            worker.m_environment = m_child_environment;
            worker.start(QThread::InheritPriority);
        }
        if (wait)
        {
            wait_for_threads(m_thread, count);
            for (const std::string& piece : pieces)
                remove_tree(piece);
            delete_threads();
        }
    }
    remove_tree(script);
}

// ---------------------------------------------------------------- thread folders

bool PGMDQ_POF_CHECKER::create_thread_folder()
{
    const uint32_t count = std::min(m_sof_size, k_most_dat_threads);
    std::vector<PGMDQ_COMMAND> removals, makings;
    for (uint32_t j = 0; j < count; ++j)
    {
        const std::string folder = m_current_path + AUTO_GEN_DAT_NAME + std::to_string(j);
        removals.push_back({"rm", "-rf", "--", folder});
        makings.push_back({"mkdir", "--", folder});
    }
    if (count == 1)
    {
        thr_run(removals[0]);
        thr_run(makings[0]);
    }
    else if (count > 1)
    {
        run_thread_cmd(removals, count);
        run_thread_cmd(makings, count);
    }
    return true;
}

bool PGMDQ_POF_CHECKER::move_img(bool)
{
    return create_thread_folder();
}

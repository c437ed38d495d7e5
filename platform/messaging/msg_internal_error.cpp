// Internal-error reports, the unwinding to the program's top level and the
// wrapper that every program's main runs through.
#include "msg_detail.h"

#include <atomic>
#include <cstdlib>
#include <limits.h>
#include <pthread.h>

namespace {

// Thrown only by MSG_INTERNAL_ERROR::report and caught only by
// msg_run_guarded; the system's own code never sees it.
struct INTERNAL_ERROR_UNWIND
{
};

thread_local int t_guard_depth = 0;
thread_local bool t_reporting = false;
std::atomic<size_t> g_stack_size{0};

struct THREAD_RUN
{
    int (*body)(int, char**);
    int argc;
    char** argv;
    int status;
    bool finished;
};

// Runs the program body and keeps its status; false after an internal error.
bool run_body(THREAD_RUN& run)
{
    return msg_run_guarded([&run] {
        if (!run.body)
            MSG_INTERNAL_ERROR::report("body != NULL", "MSG", __FILE__, __LINE__);
        run.status = run.body(run.argc, run.argv);
    });
}

void* thread_main(void* argument)
{
    auto* run = static_cast<THREAD_RUN*>(argument);
    run->finished = run_body(*run);
    return nullptr;
}

// Runs the body on a thread with the given stack; false when no such thread
// can be made, and the caller then runs it itself.
bool run_on_own_stack(THREAD_RUN& run, size_t stack_size)
{
    const size_t granule = 64 * 1024;
    const size_t minimum = static_cast<size_t>(PTHREAD_STACK_MIN);
    size_t size = stack_size < minimum ? minimum : stack_size;
    size = (size + granule - 1) / granule * granule;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_t thread;
    bool started = pthread_attr_setstacksize(&attributes, size) == 0 &&
                   pthread_create(&thread, &attributes, thread_main, &run) == 0;
    pthread_attr_destroy(&attributes);
    if (started)
        pthread_join(thread, nullptr);
    return started;
}

std::string text_or_empty(const char* text)
{
    return text ? text : "";
}

}  // namespace

MSG_INTERNAL_ERROR::MSG_INTERNAL_ERROR(const char* condition, const char* module,
                                       const char* file, int line)
    : m_module(text_or_empty(module)), m_file(text_or_empty(file)), m_line(line)
{
    set_text(text_or_empty(condition));
}

void MSG_INTERNAL_ERROR::report(const char* condition, const char* module, const char* file,
                                int line)
{
    // A report target that reports again while showing the first report only
    // unwinds; the first report is the one shown.
    if (!t_reporting)
    {
        struct REPORTING
        {
            REPORTING() { t_reporting = true; }
            ~REPORTING() { t_reporting = false; }
        } reporting;
        MSG_INTERNAL_ERROR message(condition, module, file, line);
        msg_detail::deliver_post(message);
    }
    if (t_guard_depth > 0)
        throw INTERNAL_ERROR_UNWIND{};
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(MSG_EXIT_INTERNAL_ERROR);
}

MSG_KIND MSG_INTERNAL_ERROR::get_kind() const
{
    return MSG_KIND_INTERNAL_ERROR;
}

const std::string& MSG_INTERNAL_ERROR::get_condition() const
{
    return get_text();
}

const std::string& MSG_INTERNAL_ERROR::get_module() const
{
    return m_module;
}

const std::string& MSG_INTERNAL_ERROR::get_file() const
{
    return m_file;
}

int MSG_INTERNAL_ERROR::get_line() const
{
    return m_line;
}

namespace msg_detail {

GUARD_SCOPE::GUARD_SCOPE()
{
    ++t_guard_depth;
}

GUARD_SCOPE::~GUARD_SCOPE()
{
    --t_guard_depth;
}

bool is_internal_error_unwind()
{
    try
    {
        throw;
    }
    catch (const INTERNAL_ERROR_UNWIND&)
    {
        return true;
    }
    catch (...)
    {
        return false;
    }
}

}  // namespace msg_detail

void msg_set_stack_size(size_t bytes)
{
    g_stack_size = bytes;
}

int msg_exe_main(int argc, char** argv, MSG_EXE_BODY body)
{
    msg_debug_reconfigure();
    THREAD_RUN run{body, argc, argv, MSG_EXIT_INTERNAL_ERROR, false};
    size_t stack_size = g_stack_size.load();
    if (stack_size == 0 || !run_on_own_stack(run, stack_size))
        run.finished = run_body(run);
    std::fflush(stdout);
    std::fflush(stderr);
    return run.finished ? run.status : MSG_EXIT_INTERNAL_ERROR;
}

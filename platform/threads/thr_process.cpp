// Process runner: starts a program from an argument vector (no shell),
// optionally collects its output, and waits for it with an optional
// time-out counted on the utilities' clock.
#include "threads.h"

#include "genutil.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// How long one wait for the child lasts when a time-out is to be watched.
const int WAIT_SLICE_MS = 10;

// A descriptor that becomes readable when the child ends, so the wait
// needs no polling; -1 where the system has none.
int open_pidfd(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

struct CHILD_PIPES
{
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    int in[2] = {-1, -1};  // the program's standard input, when it is sent one
};

void close_fd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

void close_pipes(CHILD_PIPES& pipes)
{
    for (int* fd : {&pipes.out[0], &pipes.out[1], &pipes.err[0], &pipes.err[1], &pipes.in[0], &pipes.in[1]})
        close_fd(*fd);
}

bool open_pipes(CHILD_PIPES& pipes)
{
    if (pipe2(pipes.out, O_CLOEXEC) != 0 || pipe2(pipes.err, O_CLOEXEC) != 0)
        return false;
    fcntl(pipes.out[0], F_SETFL, O_NONBLOCK);
    fcntl(pipes.err[0], F_SETFL, O_NONBLOCK);
    return true;
}

bool open_input_pipe(CHILD_PIPES& pipes)
{
    if (pipe2(pipes.in, O_CLOEXEC) != 0)
        return false;
    fcntl(pipes.in[1], F_SETFL, O_NONBLOCK);
    return true;
}

// Writes what the pipe takes now of the rest of the input; closes it at the
// end of the input or when the program no longer reads (no SIGPIPE reaches
// the process: it is held back for this thread and taken away).
void write_available(int& fd, const std::string& input, size_t& written)
{
    if (fd < 0)
        return;
    sigset_t pipe_signal, old_mask;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
    bool broken = false;
    while (written < input.size())
    {
        const ssize_t count = write(fd, input.data() + written, input.size() - written);
        if (count > 0)
            written += size_t(count);
        else if (count < 0 && errno == EINTR)
            continue;
        else
        {
            broken = !(count < 0 && errno == EAGAIN);
            break;
        }
    }
    if (broken)
    {
        const timespec no_wait{0, 0};
        sigtimedwait(&pipe_signal, nullptr, &no_wait);
    }
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
    if (broken || written == input.size())
        close_fd(fd);
}

// The caller's environment with the entries put in place of the caller's
// variables of their names.
std::vector<std::string> child_environment(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::vector<std::string> variables;
    for (char** at = environ; at != nullptr && *at != nullptr; ++at)
    {
        const std::string variable = *at;
        const std::string name = variable.substr(0, variable.find('='));
        bool replaced = false;
        for (const auto& entry : entries)
            replaced = replaced || entry.first == name;
        if (!replaced)
            variables.push_back(variable);
    }
    for (const auto& [name, value] : entries)
        variables.push_back(name + "=" + value);
    return variables;
}

int spawn(const std::vector<std::string>& arguments, CHILD_PIPES* pipes, const int* input,
          const std::vector<std::pair<std::string, std::string>>& environment, pid_t& pid)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (pipes)
    {
        posix_spawn_file_actions_adddup2(&actions, pipes->out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipes->err[1], STDERR_FILENO);
    }
    if (input)
        posix_spawn_file_actions_adddup2(&actions, *input, STDIN_FILENO);
    std::vector<std::string> variables;
    std::vector<char*> envp;
    if (!environment.empty())
    {
        variables = child_environment(environment);
        for (std::string& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
    }
    int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.empty() ? environ : envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

// Reads what the pipe holds now; closes it at its end.
void read_available(int& fd, std::string& into)
{
    char buffer[4096];
    while (fd >= 0)
    {
        ssize_t count = read(fd, buffer, sizeof(buffer));
        if (count > 0)
            into.append(buffer, static_cast<size_t>(count));
        else if (count == 0 || errno != EINTR)
        {
            if (count == 0 || errno != EAGAIN)
                close_fd(fd);
            return;
        }
    }
}

int decode_status(int raw)
{
    if (WIFEXITED(raw))
        return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw))
        return 128 + WTERMSIG(raw);
    return -1;
}

class CHILD_WAIT
{
public:
    CHILD_WAIT(pid_t pid, CHILD_PIPES* pipes, THR_PROCESS_RESULT& result, int* input_fd = nullptr,
               const std::string* input = nullptr)
        : m_pid(pid), m_pidfd(open_pidfd(pid)), m_pipes(pipes), m_result(result), m_input_fd(input_fd),
          m_input(input)
    {
    }
    ~CHILD_WAIT() { close_fd(m_pidfd); }

    void run(unsigned long timeout_ms)
    {
        unsigned long start = gen_get_tick_count();
        while (!reaped())
        {
            wait_slice(timeout_ms != 0 || m_pidfd < 0 ? WAIT_SLICE_MS : -1);
            collect();
            if (timeout_ms && gen_get_tick_count() - start >= timeout_ms && !reaped())
            {
                kill(m_pid, SIGKILL);
                m_result.timed_out = true;
                while (!reaped())
                {
                    wait_slice(-1);
                    collect();
                }
            }
        }
        collect();
        m_result.status = m_result.timed_out ? -1 : m_status;
    }

private:
    // True once the child's end has been taken in. A child that cannot be
    // waited for (someone else took its status) counts as ended with an
    // unknown status, never as a success.
    bool reaped()
    {
        if (m_reaped)
            return true;
        int raw = 0;
        pid_t done;
        do
            done = waitpid(m_pid, &raw, WNOHANG);
        while (done < 0 && errno == EINTR);
        if (done == 0)
            return false;
        m_status = done == m_pid ? decode_status(raw) : -1;
        m_reaped = true;
        return true;
    }

    // Waits for the child to end or to write, at most slice_ms (-1: no
    // limit). A slice that passes with nothing to see moves the virtual
    // clock on by its length, so that waiting shows as time passed there
    // too; on the real clock the time has passed by itself.
    void wait_slice(int slice_ms)
    {
        pollfd fds[4];
        nfds_t count = 0;
        for (int fd : {m_pidfd, m_pipes ? m_pipes->out[0] : -1, m_pipes ? m_pipes->err[0] : -1})
            if (fd >= 0)
                fds[count++] = pollfd{fd, POLLIN, 0};
        if (m_input_fd != nullptr && *m_input_fd >= 0)
            fds[count++] = pollfd{*m_input_fd, POLLOUT, 0};
        if (count == 0 && slice_ms < 0)
            slice_ms = WAIT_SLICE_MS;
        if (poll(fds, count, slice_ms) == 0 && slice_ms > 0)
            gen_clock_advance_us(static_cast<uint64_t>(slice_ms) * 1000);
    }

    void collect()
    {
        if (m_input_fd != nullptr)
            write_available(*m_input_fd, *m_input, m_written);
        if (!m_pipes)
            return;
        read_available(m_pipes->out[0], m_result.output);
        read_available(m_pipes->err[0], m_result.error_output);
    }

    pid_t m_pid;
    int m_pidfd;
    CHILD_PIPES* m_pipes;
    THR_PROCESS_RESULT& m_result;
    int* m_input_fd;
    const std::string* m_input;
    size_t m_written = 0;
    bool m_reaped = false;
    int m_status = -1;
};

}  // namespace

bool thr_run_process(const std::vector<std::string>& arguments,
                     const THR_PROCESS_OPTIONS& options,
                     THR_PROCESS_RESULT& result)
{
    result = THR_PROCESS_RESULT();
    result.status = 127;
    if (arguments.empty() || arguments.front().empty())
    {
        result.error_text = "No program given";
        return false;
    }
    CHILD_PIPES pipes;
    if (options.capture_output && !open_pipes(pipes))
    {
        result.error_text = std::string("Cannot make the output pipes: ") + std::strerror(errno);
        close_pipes(pipes);
        return false;
    }
    if (options.send_input && !open_input_pipe(pipes))
    {
        result.error_text = std::string("Cannot make the input pipe: ") + std::strerror(errno);
        close_pipes(pipes);
        return false;
    }
    pid_t pid = 0;
    int error = spawn(arguments, options.capture_output ? &pipes : nullptr, options.send_input ? &pipes.in[0] : nullptr,
                      options.environment, pid);
    close_fd(pipes.out[1]);
    close_fd(pipes.err[1]);
    close_fd(pipes.in[0]);
    if (error != 0)
    {
        result.error_text = "Cannot run " + arguments.front() + ": " + std::strerror(error);
        close_pipes(pipes);
        return false;
    }
    result.started = true;
    CHILD_WAIT(pid, options.capture_output ? &pipes : nullptr, result, options.send_input ? &pipes.in[1] : nullptr,
               &options.input)
        .run(options.timeout_ms);
    close_pipes(pipes);
    return result.status == 0;
}

int thr_run(const std::vector<std::string>& arguments)
{
    THR_PROCESS_RESULT result;
    thr_run_process(arguments, THR_PROCESS_OPTIONS(), result);
    return result.status;
}

int thr_run(const char* command)
{
    std::vector<std::string> words;
    if (!thr_split_command(command, words))
        return 127;
    return thr_run(words);
}

int thr_system(const char* command)
{
    if (!command || !command[0])
        return 127;
    return thr_run(std::vector<std::string>{"/bin/sh", "-c", command});
}

// A tree's program started in the background for the tests that talk to
// it while it runs (GDB sessions, Ctrl-C at a given line), its output
// streams on one pipe.
#pragma once

#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

// What a child is started with beyond its command: variables set in its
// environment, its standard input from /dev/null, and a cap on its address
// space (0: none), so a program that grows without end fails in itself
// instead of taking the machine.
struct PROGRAM_CHILD_SETUP
{
    std::vector<std::pair<std::string, std::string>> environment;
    bool no_input = false;
    uint64_t address_space_bytes = 0;
    // A file-size limit (RLIMIT_FSIZE) as a user's "ulimit -f" sets it, with
    // SIGXFSZ at its default: what the program itself does about it counts.
    uint64_t file_size_bytes = 0;
    std::vector<std::string> unset = {};  // variables the program does not get
};

// A program started in the background with its output streams on a pipe.
class PROGRAM_CHILD
{
public:
    PROGRAM_CHILD(const std::filesystem::path& folder, const std::vector<std::string>& command,
                  const PROGRAM_CHILD_SETUP& setup = {})
    {
        int pipe_ends[2];
        EXPECT_EQ(::pipe(pipe_ends), 0);
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::dup2(pipe_ends[1], STDOUT_FILENO);
            ::dup2(pipe_ends[1], STDERR_FILENO);
            ::close(pipe_ends[0]);
            if (setup.no_input)
                ::dup2(::open("/dev/null", O_RDONLY), STDIN_FILENO);
            if (setup.address_space_bytes != 0)
            {
                const rlimit limit{rlim_t(setup.address_space_bytes), rlim_t(setup.address_space_bytes)};
                ::setrlimit(RLIMIT_AS, &limit);
            }
            if (setup.file_size_bytes != 0)
            {
                const rlimit limit{rlim_t(setup.file_size_bytes), rlim_t(setup.file_size_bytes)};
                ::setrlimit(RLIMIT_FSIZE, &limit);
                ::signal(SIGXFSZ, SIG_DFL);
            }
            for (const auto& [name, value] : setup.environment)
                ::setenv(name.c_str(), value.c_str(), 1);
            for (const std::string& name : setup.unset)
                ::unsetenv(name.c_str());
            if (::chdir(folder.c_str()) != 0)
                ::_exit(125);
            std::vector<char*> argv;
            for (const std::string& word : command)
                argv.push_back(const_cast<char*>(word.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(126);
        }
        ::close(pipe_ends[1]);
        m_output = pipe_ends[0];
    }
    ~PROGRAM_CHILD()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            finish();
        }
    }
    // Reads until the pattern shows in what came since the last match (30 s
    // of real waiting at most: only a broken program takes that); its first
    // group, or "" when the output ended first.
    std::string read_until(const std::string& pattern)
    {
        const std::regex wanted(pattern);
        for (;;)
        {
            std::smatch found;
            const std::string rest = m_seen.substr(m_matched);
            if (std::regex_search(rest, found, wanted))
            {
                m_matched += size_t(found.position(0) + found.length(0));
                return found.size() > 1 ? found[1].str() : found[0].str();
            }
            if (!fill())
                return "";
        }
    }
    // Everything up to the end and the exit status.
    int finish()
    {
        while (fill())
        {
        }
        int status = 0;
        if (m_pid > 0)
            ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        if (m_output >= 0)
            ::close(m_output);
        m_output = -1;
        m_signalled = WIFSIGNALED(status);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Reads to the end as finish does, but kills the program once the
    // deadline passes; false when it had to.
    bool finish_within(std::chrono::milliseconds deadline)
    {
        const auto end = std::chrono::steady_clock::now() + deadline;
        bool ended = false;
        while (!ended)
        {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !fill(int(left.count()), ended))
                break;
        }
        if (!ended)
            ::kill(m_pid, SIGKILL);
        m_status = finish();
        return ended;
    }
    // The exit status finish_within saw; 128 + N when signal N ended it.
    int status() const { return m_status; }
    // Whether a signal ended the program (a crash, an abort, the deadline).
    bool signalled() const { return m_signalled; }
    void signal(int number) { ::kill(m_pid, number); }
    const std::string& seen() const { return m_seen; }

private:
    bool fill()
    {
        bool ended = false;
        return fill(30000, ended);
    }
    // One read within timeout_ms; false at the end of the output (ended
    // set) or when nothing came in time.
    bool fill(int timeout_ms, bool& ended)
    {
        if (m_output < 0)
            return false;
        pollfd wait{m_output, POLLIN, 0};
        if (::poll(&wait, 1, timeout_ms) <= 0)
            return false;
        char bytes[4096];
        const ssize_t got = ::read(m_output, bytes, sizeof(bytes));
        ended = got <= 0;
        if (got <= 0)
            return false;
        m_seen.append(bytes, size_t(got));
        return true;
    }
    int m_status = -1;
    bool m_signalled = false;
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_seen;
    size_t m_matched = 0;
};


// A tree's program started in the background for the tests that talk to
// it while it runs (GDB sessions, Ctrl-C at a given line), its output
// streams on one pipe.
#pragma once

#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

// A program started in the background with its output streams on a pipe.
class PROGRAM_CHILD
{
public:
    PROGRAM_CHILD(const std::filesystem::path& folder, const std::vector<std::string>& command)
    {
        int pipe_ends[2];
        EXPECT_EQ(::pipe(pipe_ends), 0);
        m_pid = ::fork();
        if (m_pid == 0)
        {
            ::dup2(pipe_ends[1], STDOUT_FILENO);
            ::dup2(pipe_ends[1], STDERR_FILENO);
            ::close(pipe_ends[0]);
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
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void signal(int number) { ::kill(m_pid, number); }
    const std::string& seen() const { return m_seen; }

private:
    bool fill()
    {
        if (m_output < 0)
            return false;
        pollfd wait{m_output, POLLIN, 0};
        if (::poll(&wait, 1, 30000) <= 0)
            return false;
        char bytes[4096];
        const ssize_t got = ::read(m_output, bytes, sizeof(bytes));
        if (got <= 0)
            return false;
        m_seen.append(bytes, size_t(got));
        return true;
    }
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_seen;
    size_t m_matched = 0;
};


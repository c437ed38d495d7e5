// simserprog as a child process of a test (tools/serprog): the server for
// one flash of a board, its port read from its first line of output.
#pragma once

#include "zentrel_program_test.h"

#include <csignal>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// simserprog for one flash of the board, for one client; killed with the
// object if it is still there.
class SERPROG_SERVER
{
public:
    SERPROG_SERVER(const std::vector<std::string>& arguments)
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0)
        {
            dup2(out[1], 1);
            close(out[0]);
            const std::string program = zentrel_program("simserprog");
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        std::smatch match;
        if (std::regex_search(line, match, std::regex("127\\.0\\.0\\.1:([0-9]+)")))
            m_port = match[1];
    }
    ~SERPROG_SERVER()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& port() const { return m_port; }
    // The server's exit status once its one client has gone.
    int wait()
    {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    std::string m_port;
};

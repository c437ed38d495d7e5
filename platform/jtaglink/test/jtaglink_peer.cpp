#include "jtaglink_peer.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

JTAGLINK_PEER::JTAGLINK_PEER(const std::vector<std::string>& arguments, const char* program_name)
{
    int to_child[2], from_child[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0)
    {
        dup2(to_child[0], 0);
        dup2(from_child[1], 1);
        close(to_child[1]);
        close(from_child[0]);
        std::string program = std::string(ZENTREL_BINARY_DIR) + "/tests/" + program_name;
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    m_in = to_child[1];
    m_out = from_child[0];
}

JTAGLINK_PEER::~JTAGLINK_PEER()
{
    if (m_pid > 0)
        kill();
}

std::string JTAGLINK_PEER::line()
{
    std::string text;
    char c;
    while (m_out >= 0 && read(m_out, &c, 1) == 1 && c != '\n')
        text += c;
    return text;
}

int JTAGLINK_PEER::release()
{
    if (m_pid <= 0)
        return -1;
    close(m_in);
    m_in = -1;
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    close(m_out);
    m_out = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void JTAGLINK_PEER::kill()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    if (m_in >= 0)
        close(m_in);
    if (m_out >= 0)
        close(m_out);
    m_in = m_out = -1;
}

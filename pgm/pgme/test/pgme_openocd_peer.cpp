#include "pgme_openocd_peer.h"

#include <csignal>
#include <cstdio>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The server's first line names the address it listens on; reading it
// blocks until the server is ready (or gone).
std::string port_of_first_line(int from_server)
{
    std::string line;
    char c = 0;
    while (read(from_server, &c, 1) == 1 && c != '\n')
        line += c;
    std::smatch match;
    return std::regex_search(line, match, std::regex("127\\.0\\.0\\.1:([0-9]+)")) ? std::string(match[1]) : "";
}

}  // namespace

PGME_OPENOCD_PEER::PGME_OPENOCD_PEER(const std::string& board)
{
    int out[2];
    if (pipe(out) != 0)
        return;
    m_server = fork();
    if (m_server == 0)
    {
        dup2(out[1], 1);
        close(out[0]);
        const std::string program = std::string(ZENTREL_BINARY_DIR) + "/bin/simbitbang";
        execl(program.c_str(), program.c_str(), "--board", board.c_str(), "--port", "0", "--once", "--idle-timeout",
              "60", nullptr);
        _exit(127);
    }
    close(out[1]);
    if (m_server > 0)
        m_port = port_of_first_line(out[0]);
    close(out[0]);
}

PGME_OPENOCD_PEER::~PGME_OPENOCD_PEER()
{
    stop();
}

void PGME_OPENOCD_PEER::stop()
{
    if (m_server <= 0)
        return;
    kill(m_server, SIGKILL);
    waitpid(m_server, nullptr, 0);
    m_server = -1;
}

std::string PGME_OPENOCD_PEER::run(const std::vector<std::string>& commands, int& status)
{
    std::string line = "timeout -k 5 120 openocd -d1 -c 'adapter driver remote_bitbang' -c 'remote_bitbang host "
                       "127.0.0.1' -c 'remote_bitbang port " +
                       m_port + "' -c 'transport select jtag' -c init";
    for (const std::string& command : commands)
        line += " -c '" + command + "'";
    line += " -c shutdown 2>&1";
    std::string output;
    FILE* pipe = popen(line.c_str(), "r");
    char buffer[4096];
    size_t n = 0;
    while (pipe != nullptr && (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, n);
    const int result = pipe != nullptr ? pclose(pipe) : -1;
    status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    // The session is over: the server ends with it.
    if (m_server > 0)
    {
        waitpid(m_server, nullptr, 0);
        m_server = -1;
    }
    return output;
}

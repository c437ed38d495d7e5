// OpenOCD as a peer of the engine's tests: a simbitbang server in front of
// a board, for one OpenOCD session, and OpenOCD run against it.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class PGME_OPENOCD_PEER
{
public:
    // Starts the server for the board (a name or a board file) on a port
    // the system picks.
    explicit PGME_OPENOCD_PEER(const std::string& board);
    ~PGME_OPENOCD_PEER();
    PGME_OPENOCD_PEER(const PGME_OPENOCD_PEER&) = delete;
    PGME_OPENOCD_PEER& operator=(const PGME_OPENOCD_PEER&) = delete;

    bool started() const { return !m_port.empty(); }
    // Runs OpenOCD with the commands after "init"; what it printed and its
    // exit status. The server ends with the session.
    std::string run(const std::vector<std::string>& commands, int& status);

private:
    void stop();

    pid_t m_server = -1;
    std::string m_port;
};

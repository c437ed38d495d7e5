// The listening socket of the simulated boards' servers (simbitbang,
// simserprog): TCP on 127.0.0.1 only, and a wait for input with a time-out.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A socket listening on 127.0.0.1:port (0: the system picks one), the port
// taken in bound; -1 when that fails.
inline int loopback_listen(unsigned port, unsigned& bound)
{
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (server < 0)
        return -1;
    int yes = 1;
    setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // this machine only
    address.sin_port = htons(uint16_t(port));
    socklen_t length = sizeof(address);
    if (bind(server, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(server, 1) != 0 ||
        getsockname(server, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        close(server);
        return -1;
    }
    bound = ntohs(address.sin_port);
    return server;
}

// Waits for the descriptor to be readable; false on time-out (0 = none).
inline bool loopback_wait_readable(int fd, unsigned timeout_s)
{
    pollfd entry{fd, POLLIN, 0};
    return poll(&entry, 1, timeout_s > 0 ? int(timeout_s * 1000) : -1) > 0;
}

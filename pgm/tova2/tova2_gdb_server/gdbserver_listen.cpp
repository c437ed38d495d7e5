// The listening socket and one serving of GDB on it.
#include "gdbserver_listen.h"

#include "gdbserver.h"
#include "settings.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

// Opens the IPv4 socket for GDB and runs one GDBSERVER on it. gdbserver_prepare closes the socket
// on each failure after opening it and otherwise hands it to the caller. gdbserver_protocol only
// borrows it, so the socket outlives the server object built there.
int gdbserver_prepare(int port)
{
    const int listening = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listening < 0)
    {
        std::fprintf(stderr, "Unable to open socket (%d)\n", errno);
        return -1;
    }
    // Lets a restarted server bind its port while connections of an earlier run still linger in
    // TIME_WAIT.
    const int reuse = 1;
    ::setsockopt(listening, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
    // Whoever reaches the socket reads and writes target memory: only this
    // host unless the setting opens it wider.
    const std::string host = cfg_get_trusted_value(GDBSERVER_LISTEN_SETTING, "127.0.0.1");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    // inet_pton takes dotted numbers only, so a host name such as "localhost" is refused here.
    if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1)
    {
        std::fprintf(stderr, "The setting %s holds \"%s\", which is not an IPv4 address\n",
                     GDBSERVER_LISTEN_SETTING, host.c_str());
        std::fprintf(stderr, "Unable to bind (%d)\n", EINVAL);
        ::close(listening);
        return -1;
    }
    if (::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        std::fprintf(stderr, "Unable to bind (%d)\n", errno);
        ::close(listening);
        return -1;
    }
    if (::listen(listening, 10) != 0)
    {
        std::fprintf(stderr, "Unable to listen (%d)\n", errno);
        ::close(listening);
        return -1;
    }
    // Loopback is 127.0.0.0/8; anything else lets other hosts reach the target.
    if ((ntohl(address.sin_addr.s_addr) >> 24) != 127)
        std::fprintf(stderr, "Info: GDB is served on %s (setting %s), which other hosts can reach\n", host.c_str(),
                     GDBSERVER_LISTEN_SETTING);
    return listening;
}

int gdbserver_protocol(TOVA2DEBUG* debug, int listen_socket, bool show_protocol, int timeout_seconds,
                       const char* thread_vars, int thread_vars_length)
{
    // The port is asked of the socket because port 0 lets the system choose one.
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (::getsockname(listen_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        std::fprintf(stderr, "Unable to get port number\n");
        return 0;
    }
    std::printf("Listening on port %d for connection from GDB: ", ntohs(address.sin_port));
    std::fflush(stdout);
    // The count-down display is two digits wide, hence at most 99; a negative value passes through
    // min unchanged and switches the count-down off.
    GDBSERVER server(debug, listen_socket, show_protocol, std::min(timeout_seconds, 99));
    // The description must be set before protocol(), which returns only when serving is over.
    if (thread_vars != nullptr)
        server.set_thread_vars(thread_vars, size_t(thread_vars_length));
    return server.protocol();
}

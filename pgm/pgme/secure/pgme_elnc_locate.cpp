#include "pgme_elnc.h"
#include "pgme_elnc_collector.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool destination_of(const char* address, int port, sockaddr_in& destination)
{
    destination = {};
    destination.sin_family = AF_INET;
    destination.sin_port = htons(uint16_t(port));
    return address != nullptr && inet_pton(AF_INET, address, &destination.sin_addr) == 1;
}

// The local address the system sends to the destination from: replies come
// back to it alone. A probe socket connected to the destination learns it
// without sending anything; when that fails, every address takes replies.
in_addr reply_address(const sockaddr_in& destination)
{
    in_addr local{htonl(INADDR_ANY)};
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return local;
    const int on = 1;
    sockaddr_in bound = {};
    socklen_t length = sizeof(bound);
    if (setsockopt(probe, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) == 0 &&
        connect(probe, reinterpret_cast<const sockaddr*>(&destination), sizeof(destination)) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&bound), &length) == 0)
        local = bound.sin_addr;
    close(probe);
    return local;
}

// Binds the reply socket to a port the system picks (never a guessed one)
// on the address replies reach; the port, or 0 when binding failed.
int bind_reply_port(int socket_fd, const sockaddr_in& destination)
{
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    local.sin_addr = reply_address(destination);
    local.sin_port = 0;
    socklen_t length = sizeof(local);
    if (bind(socket_fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0 ||
        getsockname(socket_fd, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        return 0;
    return ntohs(local.sin_port);
}

bool send_request(int socket_fd, int local_port, const sockaddr_in& destination)
{
    const std::string request = std::string("VELMONT\nREPLYPORT=") + std::to_string(local_port) + "\n";
    const auto* to = reinterpret_cast<const sockaddr*>(&destination);
    sendto(socket_fd, request.data(), request.size(), 0, to, sizeof(destination));
    return sendto(socket_fd, request.data(), request.size(), 0, to, sizeof(destination)) ==
           ssize_t(request.size());
}

}  // namespace

extern "C" int pgme_elnc_locate(PGME_ELNC_RECORD** list, const char* address, int port, int polls)
{
    *list = nullptr;
    sockaddr_in destination;
    if (!destination_of(address, port, destination))
        return 0;
    const int socket_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket_fd < 0)
        return 0;
    int count = 0;
    const int on = 1;
    const int local_port = bind_reply_port(socket_fd, destination);
    if (local_port != 0 && setsockopt(socket_fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) == 0 &&
        send_request(socket_fd, local_port, destination) && polls > 0)
        count = PGME_ELNC_COLLECTOR(socket_fd).collect(list, polls);
    close(socket_fd);
    return count;
}

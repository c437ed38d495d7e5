#include "pgme_elnc.h"
#include "pgme_elnc_collector.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int BIND_ATTEMPTS = 20;

int bind_random_port(int socket_fd)
{
    for (int attempt = 0; attempt < BIND_ATTEMPTS; ++attempt)
    {
        const int port = 4000 + int(double(std::rand()) * 60000.0 / 2147483648.0);
        sockaddr_in local = {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        local.sin_port = htons(uint16_t(port));
        if (bind(socket_fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0)
            return port;
    }
    return 0;
}

bool send_request(int socket_fd, int local_port, const char* address, int port)
{
    sockaddr_in destination = {};
    destination.sin_family = AF_INET;
    destination.sin_port = htons(uint16_t(port));
    if (address == nullptr || inet_pton(AF_INET, address, &destination.sin_addr) != 1)
        return false;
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
    const int socket_fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (socket_fd < 0)
        return 0;
    int count = 0;
    const int on = 1;
    const int local_port = bind_random_port(socket_fd);
    if (local_port != 0 && setsockopt(socket_fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) == 0 &&
        send_request(socket_fd, local_port, address, port) && polls > 0)
        count = PGME_ELNC_COLLECTOR(socket_fd).collect(list, polls);
    close(socket_fd);
    return count;
}

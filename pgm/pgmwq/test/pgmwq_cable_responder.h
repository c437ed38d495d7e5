// A network cable stand-in for the tests of the hardware dialogs: a UDP
// socket on 127.0.0.1 that answers the first search request it receives.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

// A network cable stand-in on 127.0.0.1: answers the first request it
// receives with its replies, to the port the request names.
class CABLE_RESPONDER
{
public:
    explicit CABLE_RESPONDER(std::vector<std::string> replies)
    {
        m_socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&local), sizeof local);
        socklen_t length = sizeof local;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&local), &length);
        m_port = ntohs(local.sin_port);
        timeval limit = {10, 0};  // a guard against a lost request, not a wait
        setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        if (replies.empty())
            return;
        m_thread = std::thread([this, replies] {
            char request[256];
            sockaddr_in from{};
            socklen_t size = sizeof from;
            if (recvfrom(m_socket, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &size) <= 0)
                return;
            for (const std::string& reply : replies)
                sendto(m_socket, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), sizeof from);
        });
    }
    ~CABLE_RESPONDER()
    {
        if (m_thread.joinable())
            m_thread.join();
        close(m_socket);
    }
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
    std::thread m_thread;
};

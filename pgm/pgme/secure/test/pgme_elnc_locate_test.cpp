// Network cable discovery against a responder on 127.0.0.1 (nothing is sent
// to any other address), on the virtual clock.
#include "pgme_elnc.h"
#include "pgme_elnc_collector.h"

#include "genutil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Enough empty polls for the responder thread to answer; on the virtual
// clock they cost no waiting.
constexpr int MANY_POLLS = 100000;

// A UDP socket bound to a free port of 127.0.0.1, which it fills in.
int loopback_socket(sockaddr_in& bound)
{
    const int socket_fd = socket(AF_INET, SOCK_DGRAM, 0);
    bound = {};
    bound.sin_family = AF_INET;
    bound.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(socket_fd, reinterpret_cast<sockaddr*>(&bound), sizeof(bound)), 0);
    socklen_t length = sizeof(bound);
    getsockname(socket_fd, reinterpret_cast<sockaddr*>(&bound), &length);
    return socket_fd;
}

// A cable stand-in: answers each of the requests it expects with its
// replies, to the port the request names, from 127.0.0.1.
class LOOPBACK_RESPONDER
{
public:
    LOOPBACK_RESPONDER()
    {
        sockaddr_in local;
        m_socket = loopback_socket(local);
        m_port = ntohs(local.sin_port);
        timeval limit = {10, 0};  // a guard against a lost request, not a wait
        setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    }
    ~LOOPBACK_RESPONDER()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        close(m_socket);
    }
    int port() const { return m_port; }

    // Answers `requests` requests with the replies, then stops.
    void answer(int requests, std::vector<std::string> replies)
    {
        m_thread = std::thread([this, requests, replies] {
            for (int i = 0; i < requests; ++i)
                if (!receive_request())
                    return;
                else
                    for (const std::string& reply : replies)
                        send_reply(reply);
        });
    }
    std::vector<std::string> requests() const { return m_requests; }
    int reply_port() const { return m_reply_port; }

private:
    bool receive_request()
    {
        char buffer[256];
        sockaddr_in from = {};
        socklen_t length = sizeof(from);
        const ssize_t got = recvfrom(m_socket, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (got <= 0)
            return false;
        m_requests.emplace_back(buffer, size_t(got));
        m_reply_port = ntohs(from.sin_port);
        return true;
    }
    void send_reply(const std::string& reply)
    {
        sockaddr_in to = {};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(uint16_t(m_reply_port));
        sendto(m_socket, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    }

    int m_socket = -1;
    int m_port = 0;
    int m_reply_port = 0;
    std::vector<std::string> m_requests;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct FOUND
{
    std::string product, host, ip;
    int port;
    bool operator==(const FOUND&) const = default;
};

std::vector<FOUND> take(PGME_ELNC_RECORD* list)
{
    std::vector<FOUND> found;
    while (list)
    {
        found.push_back({list->product, list->host_name, list->ip_address, list->port});
        PGME_ELNC_RECORD* next = list->next;
        delete list;
        list = next;
    }
    return found;
}

class PgmeElncLocate : public ::testing::Test
{
protected:
    void SetUp() override { gen_clock_use_virtual(true); }
    void TearDown() override { gen_clock_use_virtual(false); }
};

}  // namespace

TEST_F(PgmeElncLocate, CollectsDistinctRepliesNewestFirst)
{
    LOOPBACK_RESPONDER responder;
    const std::string long_ip(30, '9');
    responder.answer(2, {"VELMONT\nPRODUCT=X\nPORT=1309", "VELMONT\n\nHOSTNAME=bench\nIPADDRESS=" + long_ip +
                                                          "\nPORT= +77x\nPRODUCT=first\nPRODUCT=Net Cable\n"});
    PGME_ELNC_RECORD* list = reinterpret_cast<PGME_ELNC_RECORD*>(1);
    const int count = pgme_elnc_locate(&list, "127.0.0.1", responder.port(), MANY_POLLS);
    const std::vector<FOUND> found = take(list);

    EXPECT_EQ(count, 2);
    EXPECT_EQ(found, (std::vector<FOUND>{{"Net Cable", "bench", long_ip.substr(0, 23), 77}, {"X", "", "", 1309}}));
    // Sent twice, from the port it names (one the system picked).
    const std::string request = "VELMONT\nREPLYPORT=" + std::to_string(responder.reply_port()) + "\n";
    EXPECT_EQ(responder.requests(), (std::vector<std::string>{request, request}));
    EXPECT_NE(responder.reply_port(), 0);
}

TEST_F(PgmeElncLocate, IgnoresRepliesThatAreNotWellFormed)
{
    LOOPBACK_RESPONDER responder;
    responder.answer(1, {"VELMONTX\nPRODUCT=joined magic", "XVELMONT\nPRODUCT=other protocol", "VELMONT\n",
                         "VELMONT\nLOCATION=lab", "VELMONT\nPRODUCT=big\nPORT=70000",
                         "VELMONT\nPORT=-5\nPRODUCT=negative", std::string("VELMONT\nPRODUCT=nul\0x", 22),
                         "VELMONT\nPRODUCT=good\nPORT=1309\n"});
    PGME_ELNC_RECORD* list = nullptr;
    const int count = pgme_elnc_locate(&list, "127.0.0.1", responder.port(), MANY_POLLS);

    EXPECT_EQ(count, 1);
    EXPECT_EQ(take(list), (std::vector<FOUND>{{"good", "", "", 1309}}));
}

TEST_F(PgmeElncLocate, EmptyPollsWaitOneSecondEach)
{
    LOOPBACK_RESPONDER silent;  // takes the requests, answers nothing
    for (int polls : {5, 0, -1})
    {
        PGME_ELNC_RECORD* list = nullptr;
        const uint64_t before = gen_get_tick_count_us();
        EXPECT_EQ(pgme_elnc_locate(&list, "127.0.0.1", silent.port(), polls), 0) << polls;
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(gen_get_tick_count_us() - before, uint64_t(std::max(polls, 0)) * 1000000) << polls;
    }
}

TEST_F(PgmeElncLocate, EndsAfterItsPollsWhileRepliesKeepArriving)
{
    // A socket with more replies waiting than two polls may take: as
    // documented, a poll is only counted off after an empty wait, so a port
    // that never runs dry would hold the search for ever.
    constexpr unsigned waiting = 200;
    constexpr int polls = 2;
    sockaddr_in local;
    const int receiver = loopback_socket(local);
    const int buffer_bytes = 1 << 20;
    setsockopt(receiver, SOL_SOCKET, SO_RCVBUF, &buffer_bytes, sizeof(buffer_bytes));
    const int sender = socket(AF_INET, SOCK_DGRAM, 0);
    for (unsigned n = 0; n < waiting; ++n)
    {
        const std::string reply = "VELMONT\nHOSTNAME=cable-" + std::to_string(n) + "\n";
        sendto(sender, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&local), sizeof(local));
    }

    PGME_ELNC_RECORD* list = nullptr;
    const uint64_t before = gen_get_tick_count_us();
    const int count = PGME_ELNC_COLLECTOR(receiver).collect(&list, polls);
    const std::vector<FOUND> found = take(list);
    close(sender);
    close(receiver);

    EXPECT_EQ(count, int(polls * PGME_ELNC_COLLECTOR::MAX_DATAGRAMS_PER_POLL));
    ASSERT_EQ(found.size(), size_t(count));
    EXPECT_EQ(found.front().host, "cable-" + std::to_string(count - 1));  // newest first
    EXPECT_EQ(gen_get_tick_count_us(), before);  // no poll waited: replies were always there
}

TEST_F(PgmeElncLocate, RefusedRequestGivesNothing)
{
    PGME_ELNC_RECORD* list = reinterpret_cast<PGME_ELNC_RECORD*>(1);
    EXPECT_EQ(pgme_elnc_locate(&list, "not an address", 1309, 5), 0);
    EXPECT_EQ(list, nullptr);
}

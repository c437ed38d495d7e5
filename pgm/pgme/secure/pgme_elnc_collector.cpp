#include "pgme_elnc_collector.h"

#include "genutil.h"
#include "threads.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <sys/select.h>
#include <sys/socket.h>

namespace {

constexpr size_t REPLY_BUFFER = 4096;
constexpr unsigned long POLL_MS = 1000;
constexpr std::string_view MAGIC = "VELMONT";

void copy_field(char* field, size_t size, std::string_view value)
{
    const size_t length = std::min(value.size(), size - 1);
    std::memcpy(field, value.data(), length);
    field[length] = '\0';
}

// Leading white space and a sign, then digits up to the first other
// character; no digits give 0. False when the value leaves 0 to 65535.
bool parse_port(std::string_view text, int& port)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\v' ||
                               text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if ((value = value * 10 + (text[i] - '0')) > 65535)
            return false;
    if (negative && value != 0)
        return false;
    port = int(value);
    return true;
}

// A new record of a well-formed reply; null for anything else.
PGME_ELNC_RECORD* parse_reply(std::string_view reply)
{
    if (reply.find('\0') != std::string_view::npos)
        return nullptr;
    const size_t first_end = reply.find('\n');
    if (reply.substr(0, first_end) != MAGIC)
        return nullptr;
    PGME_ELNC_RECORD* record = new PGME_ELNC_RECORD();
    bool named = false;
    for (size_t at = first_end; at != std::string_view::npos && at < reply.size();)
    {
        const size_t start = at + 1;
        const size_t end = reply.find('\n', start);
        const std::string_view line = reply.substr(start, end == std::string_view::npos ? end : end - start);
        at = end;
        bool known = true;
        if (line.starts_with("PRODUCT="))
            copy_field(record->product, sizeof(record->product), line.substr(8));
        else if (line.starts_with("HOSTNAME="))
            copy_field(record->host_name, sizeof(record->host_name), line.substr(9));
        else if (line.starts_with("IPADDRESS="))
            copy_field(record->ip_address, sizeof(record->ip_address), line.substr(10));
        else if (line.starts_with("PORT="))
        {
            if (!parse_port(line.substr(5), record->port))
            {
                delete record;
                return nullptr;
            }
        }
        else
            known = false;
        named = named || known;
    }
    if (!named)
    {
        delete record;
        return nullptr;
    }
    return record;
}

bool same_cable(const PGME_ELNC_RECORD* a, const PGME_ELNC_RECORD* b)
{
    return std::strcmp(a->product, b->product) == 0 && std::strcmp(a->host_name, b->host_name) == 0 &&
           std::strcmp(a->ip_address, b->ip_address) == 0 && a->port == b->port;
}

// Puts the record at the head of the list unless the list has it; true
// when it was added.
bool keep(PGME_ELNC_RECORD** list, PGME_ELNC_RECORD* record)
{
    for (const PGME_ELNC_RECORD* known = *list; known; known = known->next)
        if (same_cable(known, record))
        {
            delete record;
            return false;
        }
    record->next = *list;
    *list = record;
    return true;
}

// 1 when a datagram waits, 0 when none, -1 on an error.
int datagram_waiting(int socket_fd)
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket_fd, &readable);
    timeval no_wait = {0, 0};
    const int ready = select(socket_fd + 1, &readable, nullptr, nullptr, &no_wait);
    return ready < 0 ? -1 : (ready > 0 ? 1 : 0);
}

}  // namespace

PGME_ELNC_COLLECTOR::PGME_ELNC_COLLECTOR(int socket_fd) : m_socket(socket_fd)
{
}

int PGME_ELNC_COLLECTOR::collect(PGME_ELNC_RECORD** list, int polls)
{
    int count = 0;
    unsigned datagrams = 0;
    unsigned long poll_start = gen_get_tick_count();
    while (polls > 0)
    {
        const int waiting = datagram_waiting(m_socket);
        if (waiting < 0)
            break;
        if (waiting == 0)
        {
            thr_sleep(1);
        }
        else
        {
            char buffer[REPLY_BUFFER];
            const ssize_t received = recv(m_socket, buffer, sizeof(buffer) - 1, 0);
            if (received > 0)
                if (PGME_ELNC_RECORD* record = parse_reply(std::string_view(buffer, size_t(received))))
                    count += keep(list, record) ? 1 : 0;
            if (++datagrams < MAX_DATAGRAMS_PER_POLL && gen_get_tick_count() - poll_start < POLL_MS)
                continue;
        }
        --polls;
        datagrams = 0;
        poll_start = gen_get_tick_count();
    }
    return count;
}

// Buffering, framing and checksums of one GDB connection.
#include "gdblink.h"

#include "gdb_hex.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

// Collects bytes from one socket and hands out checked packets in place. recv_packet appends to
// the buffer, and get_packet frames the packet at its front. m_packet_length remembers that packet
// until the next get_packet call, which drops it first. Any send or receive failure closes the
// socket and sets it to -1, which later calls test.
GDBLINK::GDBLINK(int socket) : m_socket(socket) {}

GDBLINK::~GDBLINK()
{
    disconnect();
}

void GDBLINK::disconnect()
{
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

bool GDBLINK::send(const char* data, size_t length)
{
    if (m_socket < 0)
        return false;
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that
    // would end the process.
    const ssize_t sent = ::send(m_socket, data, length, MSG_NOSIGNAL);
    if (sent == ssize_t(length))
        return true;
    std::fprintf(stderr, "tcp send failed (error %d)\n", errno);
    disconnect();
    return false;
}

void GDBLINK::recv_packet()
{
    if (m_socket < 0)
        return;
    const int room = BUFFER_HELD - m_received;
    const ssize_t got = room > 0 ? ::recv(m_socket, m_buffer + m_received, size_t(room), 0) : 0;
    if (got <= 0)
    {
        disconnect();
        return;
    }
    m_received += int(got);
}

bool GDBLINK::get_ctrlc() const
{
    return std::find(m_buffer, m_buffer + m_received, '\x03') != m_buffer + m_received;
}

unsigned GDBLINK::calc_checksum(const char* begin, const char* end)
{
    unsigned sum = 0;
    for (const char* at = begin; at < end; ++at)
        sum += static_cast<unsigned char>(*at);
    return sum & 0xFF;
}


bool GDBLINK::checksum_ok() const
{
    const char* end = m_buffer + m_packet_length;
    // m_packet_length is at least 4 here ('$', '#', two digits), so end - 3 is the '#'.
    const int high = hex_value(end[-2]), low = hex_value(end[-1]);
    return high >= 0 && low >= 0 && unsigned(high * 16 + low) == calc_checksum(m_buffer + 1, end - 3);
}

void GDBLINK::drop_front(size_t count)
{
    count = std::min<size_t>(count, size_t(m_received));
    std::memmove(m_buffer, m_buffer + count, size_t(m_received) - count);
    m_received -= int(count);
}

char* GDBLINK::get_packet(size_t& payload_length)
{
    if (m_packet_length != 0)
        drop_front(m_packet_length);
    m_packet_length = 0;
    if (m_received == 0)
        return nullptr;
    if (m_buffer[0] != '$')
    {
        // Bytes before '$', such as acknowledgements, are dropped; with no '$', find gives the end
        // and the buffer empties.
        const char* dollar = std::find(m_buffer + 1, m_buffer + m_received, '$');
        drop_front(size_t(dollar - m_buffer));
        if (m_received == 0)
            return nullptr;
    }
    const char* hash = std::find(m_buffer + 1, m_buffer + m_received, '#');
    // "$g#67" has its hash at 2, so 2 + 3 = 5 bytes must be there.
    if (hash == m_buffer + m_received || hash + 3 > m_buffer + m_received)
        return nullptr;
    m_packet_length = unsigned(hash - m_buffer) + 3;
    if (!checksum_ok())
    {
        std::fprintf(stderr, "Checksum error from host\n");
        // m_packet_length stays set, which is how refused_packet differs from an incomplete
        // packet.
        send("-", 1);
        return nullptr;
    }
    m_buffer[hash - m_buffer] = '\0';
    payload_length = size_t(hash - m_buffer) - 1;
    return m_buffer + 1;
}

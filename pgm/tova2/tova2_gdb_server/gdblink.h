// GDBLINK: one accepted TCP connection of the GDB remote serial protocol.
// It buffers what arrives (at most 1055 unconsumed bytes), cuts packets
// '$' payload '#' checksum out of it, checks their checksums, notices
// Ctrl-C (0x03) and sends replies. GDBSERVER frames the replies.
#pragma once

#include <cstddef>
#include <cstdint>

class GDBLINK
{
public:
    static constexpr int BUFFER_HELD = 1055;

    explicit GDBLINK(int socket);
    ~GDBLINK();
    GDBLINK(const GDBLINK&) = delete;
    GDBLINK& operator=(const GDBLINK&) = delete;

    void disconnect();
    bool connected() const { return m_socket >= 0; }
    int socket() const { return m_socket; }

    // All bytes in one call; a short send prints the error and disconnects.
    bool send(const char* data, size_t length);
    // Receives into the free part of the buffer; 0 or less (closed, failed
    // or no room left) disconnects.
    void recv_packet();
    bool get_ctrlc() const;
    static unsigned calc_checksum(const char* begin, const char* end);
    // The payload of the next complete packet (zero-terminated in the
    // buffer, valid until the next call), or null.
    char* get_packet(size_t& payload_length);
    // True after get_packet refused a framed packet's checksum: the next
    // call drops it and goes on with what follows.
    bool refused_packet() const { return m_packet_length != 0; }

    uint32_t m_thread_cursor = 0;
    uint32_t m_selected_thread = 0;

private:
    bool checksum_ok() const;
    void drop_front(size_t count);

    int m_socket;
    char m_buffer[BUFFER_HELD + 1] = {};
    int m_received = 0;
    unsigned m_packet_length = 0;
};

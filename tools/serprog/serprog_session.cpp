/*
 * Turns a client's byte stream into serprog answers, one byte at a time. feed collects bytes in
 * m_pending, argument_bytes tells how many the command there takes, and answer runs it once it is
 * whole, passing flash operations to spi_operation. m_pending lives across calls, so a command may
 * be split anywhere between two feeds. An unserved opcode gets NAK and the session goes on; a
 * length over MAX_TRANSFER gets NAK and ends it.
 */
#include "serprog_session.h"

#include <cstring>

namespace {

enum : uint8_t
{
    NOP = 0x00,
    Q_IFACE = 0x01,
    Q_CMDMAP = 0x02,
    Q_PGMNAME = 0x03,
    Q_SERBUF = 0x04,
    Q_BUSTYPE = 0x05,
    SYNCNOP = 0x10,
    Q_RDNMAXLEN = 0x11,
    S_BUSTYPE = 0x12,
    O_SPIOP = 0x13,
    S_SPI_FREQ = 0x14,
    S_PIN_STATE = 0x15,
};

// The command map and the refusal of unknown opcodes both come from this list. An opcode added
// here also needs a case in answer, and one in argument_bytes if it takes arguments.
const uint8_t served[] = {NOP,     Q_IFACE,     Q_CMDMAP,  Q_PGMNAME, Q_SERBUF,   Q_BUSTYPE,
                          SYNCNOP, Q_RDNMAXLEN, S_BUSTYPE, O_SPIOP,   S_SPI_FREQ, S_PIN_STATE};
const uint8_t BUS_SPI = 0x08;

uint32_t little_endian(const uint8_t* bytes, size_t count)
{
    uint32_t value = 0;
    // Runs from the last byte, the highest, down to the first: 00 00 01 gives 0x010000 = 65536.
    for (size_t i = count; i-- > 0;)
        value = (value << 8) | bytes[i];
    return value;
}

void append_little_endian(std::string& out, uint32_t value, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// Lengths past what the server says it takes end the connection, before
// their bytes are waited for.
bool lengths_allowed(const std::vector<uint8_t>& command)
{
    return little_endian(&command[1], 3) <= SERPROG_SESSION::MAX_TRANSFER &&
           little_endian(&command[4], 3) <= SERPROG_SESSION::MAX_TRANSFER;
}

}  // namespace

long SERPROG_SESSION::argument_bytes(const std::vector<uint8_t>& pending) const
{
    switch (pending[0])
    {
    case S_BUSTYPE:
    case S_PIN_STATE: return 1;
    case S_SPI_FREQ: return 4;
    // Until both lengths are in, only the 6 bytes that hold them are asked for; then the write
    // length is added, so a 4-byte write needs 10 bytes after the opcode.
    case O_SPIOP: return pending.size() < 7 ? 6 : long(6 + little_endian(&pending[1], 3));
    default:
        for (uint8_t opcode : served)
            if (opcode == pending[0])
                return 0;
        return -1;
    }
}

bool SERPROG_SESSION::feed(const uint8_t* bytes, size_t count, std::string& replies)
{
    for (size_t i = 0; i < count; ++i)
    {
        m_pending.push_back(bytes[i]);
        // True once per operation, at the byte that completes the lengths. With a write length of
        // 0 the command is whole at that same byte, so this check has to come before answer.
        if (m_pending[0] == O_SPIOP && m_pending.size() == 7 && !lengths_allowed(m_pending))
        {
            replies += char(NAK);
            return false;
        }
        const long needs = argument_bytes(m_pending);
        if (needs < 0)
        {
            replies += char(NAK);
            // Only the opcode is dropped here; whatever follows it is read as new commands.
            m_pending.clear();
            continue;
        }
        if (m_pending.size() < size_t(1 + needs))
            continue;
        const bool fine = answer(m_pending, replies);
        m_pending.clear();
        if (!fine)
            return false;
    }
    return true;
}

bool SERPROG_SESSION::answer(const std::vector<uint8_t>& command, std::string& replies)
{
    switch (command[0])
    {
    case NOP: replies += char(ACK); return true;
    case Q_IFACE:
        replies += char(ACK);
        append_little_endian(replies, 1, 2);
        return true;
    case Q_CMDMAP:
    {
        std::string map(32, '\0');
        // One bit per opcode: 0x13 sets bit 3 of byte 2.
        for (uint8_t opcode : served)
            map[opcode / 8] = char(map[opcode / 8] | (1 << (opcode % 8)));
        replies += char(ACK) + map;
        return true;
    }
    case Q_PGMNAME:
    {
        // The initializer zeroes the rest of the array, so the 16 bytes sent are 10 letters and 6
        // NULs.
        char name[16] = "simserprog";
        replies += char(ACK);
        replies.append(name, sizeof(name));
        return true;
    }
    case Q_SERBUF:
        replies += char(ACK);
        append_little_endian(replies, 0xFFFF, 2);
        return true;
    case Q_BUSTYPE: replies += std::string{char(ACK), char(BUS_SPI)}; return true;
    case SYNCNOP: replies += std::string{char(NAK), char(ACK)}; return true;
    case Q_RDNMAXLEN:
        replies += char(ACK);
        append_little_endian(replies, MAX_TRANSFER, 3);
        return true;
    case S_BUSTYPE: replies += char(command[1] == BUS_SPI ? ACK : NAK); return true;
    case S_SPI_FREQ:
        // A clock of 0 is refused with NAK, but true keeps the connection open.
        if (little_endian(&command[1], 4) == 0)
        {
            replies += char(NAK);
            return true;
        }
        replies += char(ACK);
        replies.append(reinterpret_cast<const char*>(&command[1]), 4);
        return true;
    case S_PIN_STATE: replies += char(ACK); return true;
    case O_SPIOP:
    {
        spi_operation(command, replies);
        return true;
    }
    }
    return false;
}

// One chip-select-low transaction: the bytes written, then the bytes read.
void SERPROG_SESSION::spi_operation(const std::vector<uint8_t>& command, std::string& replies)
{
    // Skips the opcode and the two 3-byte lengths.
    const std::vector<uint8_t> send(command.begin() + 7, command.end());
    std::vector<uint8_t> receive;
    m_flash.transfer(send, receive, little_endian(&command[4], 3));
    replies += char(ACK);
    replies.append(reinterpret_cast<const char*>(receive.data()), receive.size());
}

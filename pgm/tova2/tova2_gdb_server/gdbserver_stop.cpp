// Stop replies, host calls and the File-I/O replies of GDBSERVER.
#include "gdbserver.h"

#include "gdb_hex.h"
#include "tova2_profile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {
// Turns a stop of the processor into what GDB is told, and carries GDB's answer back into the
// registers. check_for_debug_mode polls the link and the processor, and last_signal then picks an
// exit packet, a host call or a plain stop reply. A host call whose name starts with '$' is
// finished here and the program runs on; another goes to GDB as an F packet, and m_fileio_pending
// stays set until file_io_reply has stored the result and moved the pc past the call.
constexpr int REG_RESULT = 2;
constexpr int REG_ERRNO = 3;
constexpr int REG_ARGUMENTS = 4;
constexpr uint32_t BLOCK_BYTES = 20;
constexpr uint32_t PUTS_PIECE = 512;

// Good only after parse_block returned true: a block refused for its name has already set the two
// numbers.
struct HOST_CALL
{
    unsigned arguments = 0;
    // Bit i marks argument i as the address of a text, whose length is passed in a further
    // register after the last argument.
    unsigned text_mask = 0;
    std::string name;
};

// The block's rules: argument count in bits 0-2, bytes 2-3 zero, a name of
// 1 to 15 letters, digits and '_' (the first may be '$') ended by a zero.
bool parse_block(const unsigned char* block, HOST_CALL& call)
{
    if ((block[0] & 0xF8) != 0 || block[2] != 0 || block[3] != 0)
        return false;
    call.arguments = block[0] & 7;
    call.text_mask = block[1];
    const char* name = reinterpret_cast<const char*>(block + 4);
    // The name field is the 16 bytes after the 4 header bytes, so a length of 16 means that no
    // ending zero was found.
    const size_t length = strnlen(name, 16);
    if (length == 0 || length == 16)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        // isalnum is undefined for negative values, which a plain char above 127 may be.
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!(std::isalnum(c) || c == '_' || (i == 0 && c == '$')))
            return false;
    }
    call.name.assign(name, length);
    return true;
}
}  // namespace

// Returns 5 for the program's exit and 1 for other stops; run_until_exit relies on the 5. Writing
// the profile is a side effect: flags of 0x14 with a nonzero descriptor pass the test, 0x04 does
// not, and the result is 5 either way.
int gdbserver_handle_stop(TOVA2DEBUG* debug)
{
    if (debug->get_stop_reason() != TOVA2_STOP_EXIT)
        return 1;
    uint32_t flags = 0, descriptor = 0;
    if (debug->read_register(debug->get_regid(3, 0), flags, 32) == 0 &&
        debug->read_register(debug->get_regid(4, 0), descriptor, 32) == 0 && flags < 256 && (flags & 0xF) == 4 &&
        (flags & 0x10) != 0 && descriptor != 0)
        profile_write(debug, descriptor);
    return 5;
}

size_t GDBSERVER::stop_reply(char* buffer, size_t room)
{
    if (m_thread_support && m_current_thread == 0)
        thread_refresh_current();
    size_t size = size_t(std::snprintf(buffer, room, "T05"));
    if (m_current_thread != 0)
        size += size_t(std::snprintf(buffer + size, room - size, "thread:%lX;", (unsigned long)m_current_thread));
    // snprintf returns the length it wanted, so size can pass room; testing it first keeps room -
    // size from wrapping round.
    for (int n = 0; n < REGISTERS && size < room; ++n)
    {
        uint32_t value = 0;
        // A register the processor did not give is left out; GDB asks again.
        const REGISTER_READ read = read_register(n, m_current_thread, value);
        if (read == REGISTER_READ::VALUE)
            size += size_t(
                std::snprintf(buffer + size, room - size, "%X:%08lX;", n, (unsigned long)target_order(value)));
        else if (read == REGISTER_READ::MISSING)
            size += size_t(std::snprintf(buffer + size, room - size, "%X:ffffffff;", n));
    }
    return std::min(size, room);
}

// Three outcomes: handled false means the stop is no usable host call and must be reported as a
// stop; handled true with size 0 means the call was finished here; handled true with a size means
// buffer holds an F packet for GDB.
size_t GDBSERVER::host_call(char* buffer, size_t room, GDBLINK* link, bool& handled)
{
    handled = false;
    uint32_t block_address = 0;
    unsigned char block[BLOCK_BYTES];
    HOST_CALL call;
    if (m_debug->read_register(m_debug->get_regid(REG_ERRNO, 0), block_address, 32) != 0 ||
        (block_address & 3) != 0 || m_debug->read_memory_cached(block_address, block, BLOCK_BYTES) != 0 ||
        !parse_block(block, call))
        return 0;
    uint32_t args[16] = {};
    // Mask bits beyond the argument count are dropped. With 3 arguments and mask 2, one text
    // remains, so registers 4 to 6 give the arguments and register 7 the length of the second. At
    // most 7 + 7 values are read, which fits args.
    const unsigned texts = unsigned(__builtin_popcount(call.text_mask & ((1u << call.arguments) - 1)));
    for (unsigned i = 0; i < call.arguments + texts; ++i)
        if (m_debug->read_register(m_debug->get_regid(int(REG_ARGUMENTS + i), 0), args[i], 32) != 0)
            return 0;
    if (call.name[0] == '$')
    {
        // Stays -1 for a '$' name other than $puts, so the program gets an error result instead of
        // a stop.
        long result = -1;
        if (call.name == "$puts")
        {
            result = 0;
            const uint32_t address = args[0], length = args[1];
            // A length of 1200 goes out as pieces of 512, 512 and 176 bytes, each in its own O
            // packet of two hex digits a byte. If a read fails, the pieces already sent stay sent,
            // but the program sees -1.
            for (uint32_t done = 0; done < length; done += PUTS_PIECE)
            {
                const uint32_t piece = std::min(PUTS_PIECE, length - done);
                unsigned char bytes[PUTS_PIECE];
                uint32_t count = 0;
                if (m_debug->read_memory(address + done, bytes, piece, count, 0) != 0)
                {
                    result = -1;
                    break;
                }
                std::string packet = "O";
                char pair[3];
                for (uint32_t i = 0; i < piece; ++i)
                {
                    std::snprintf(pair, sizeof(pair), "%02X", bytes[i]);
                    packet += pair;
                }
                send_text(link, packet, true);
                result += piece;
            }
        }
        // The pc still points at the call; without the 4 added, resuming would stop on the same
        // call again.
        const uint32_t pc_id = uint32_t(m_debug->get_regid(TOVA2_REG_PC, 0));
        uint32_t pc = 0;
        m_debug->read_register(int(pc_id), pc, 32);
        m_debug->write_register(int(pc_id), pc + 4, 32);
        m_debug->write_register(m_debug->get_regid(REG_RESULT, 0), uint32_t(result), 32);
        m_debug->write_register(m_debug->get_regid(REG_ERRNO, 0), result < 0 ? 1 : 0, 32);
        handled = true;
        return 0;
    }
    if (!m_host_calls)
        return 0;
    size_t size = size_t(std::snprintf(buffer, room, "F%s", call.name.c_str()));
    unsigned text_index = call.arguments;
    for (unsigned i = 0; i < call.arguments && size < room; ++i)
    {
        size += size_t(std::snprintf(buffer + size, room - size, ",%lX", (unsigned long)args[i]));
        // The length sent to GDB counts the ending zero, so a text of 5 characters is announced as
        // 6.
        if ((call.text_mask >> i) & 1)
            size += size_t(std::snprintf(buffer + size, room - size, "/%lX", (unsigned long)args[text_index++] + 1));
    }
    handled = true;
    m_fileio_pending = true;
    return std::min(size, room);
}

size_t GDBSERVER::last_signal(char* buffer, size_t room, GDBLINK* link)
{
    const int reason = m_debug->get_stop_reason();
    // An exit counts as the end of the program only once GDB has resumed it; otherwise it is shown
    // as an ordinary stop.
    if (reason == TOVA2_STOP_EXIT && m_resumed)
    {
        gdbserver_handle_stop(m_debug);
        uint32_t status = 0;
        m_debug->read_register(m_debug->get_regid(REG_RESULT, 0), status, 32);
        // The status is capped, not cut to its low byte: 256 gives WFF rather than W00, and so
        // does -1, being unsigned here.
        return size_t(std::snprintf(buffer, room, "W%02lX", (unsigned long)std::min<uint32_t>(status, 255)));
    }
    if (reason == TOVA2_STOP_HOSTCALL && link != nullptr)
    {
        bool handled = false;
        const size_t size = host_call(buffer, room, link, handled);
        if (handled)
            return size;
    }
    return stop_reply(buffer, room);
}

// Takes GDB's F reply, such as "F5" or "F-1,4,C". A malformed one returns false before anything
// changes, so the call stays pending.
bool GDBSERVER::file_io_reply(const char* text, std::string& resume_with)
{
    const char* at = text + 1;
    uint32_t result = 0, error = 0;
    if (!get_hex(at, result, 0, true))
        return false;
    bool interrupted = false;
    if (*at == ',')
    {
        ++at;
        if (!get_hex(at, error, 0, true))
            return false;
        interrupted = std::strcmp(at, ",C") == 0;
    }
    m_fileio_pending = false;
    const int pc_id = m_debug->get_regid(TOVA2_REG_PC, 0);
    uint32_t pc = 0;
    m_debug->read_register(pc_id, pc, 32);
    m_debug->write_register(pc_id, pc + 4, 32);
    m_debug->write_register(m_debug->get_regid(REG_ERRNO, 0), error, 32);
    m_debug->write_register(m_debug->get_regid(REG_RESULT, 0), result, 32);
    // A call broken off by Ctrl-C makes the caller answer as for "?", which reports the stop;
    // otherwise the resume that led to the call is repeated.
    resume_with = interrupted && int32_t(result) == -1 && error == 4 ? "?" : m_last_resume;
    return true;
}

void GDBSERVER::check_for_debug_mode(GDBLINK* link)
{
    if (link->get_ctrlc())
    {
        if (m_show_protocol)
            std::printf(">> Ctrl-C\n");
        if (m_debug->enter_debug_mode() != 0)
        {
            std::fprintf(stderr, "Processor failed to go into debug mode when requested\n");
            m_finished = true;
            m_pause_failed = true;
            return;
        }
    }
    if (!m_debug->debug_mode())
        return;
    char frame[FRAME_ROOM];
    // Leaves 2 bytes free before the text and 4 behind it for send_response to frame the packet in
    // place.
    const size_t size = last_signal(frame + 2, FRAME_ROOM - 6, link);
    // Nothing to send means the host call was served here, so the program continues and GDB never
    // hears of the stop.
    if (size == 0)
    {
        m_debug->leave_debug_mode();
        return;
    }
    m_waiting = nullptr;
    send_response(link, frame, frame + 2 + size, 4, true);
}

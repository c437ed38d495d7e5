// Packet processing of GDBSERVER: registers, memory, threads, queries and
// the resume commands.
#include "gdbserver.h"

#include "gdb_hex.h"
#include "tova2_handshake.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// Replies carry two hex digits a byte, so a full read makes 1050 digits. memory_read cuts longer
// requests down to this, which also keeps them inside its buffer of the same size.
constexpr uint32_t MAX_READ = 525;
// Decoded bytes, not characters of the packet. The MaxWrite query tells the same number to the
// other side as text, so the two have to change together.
constexpr uint32_t MAX_WRITE = 1024;
// The id get_regid gives for a register this processor does not have. It has to be tested before
// the id goes to a register access.
constexpr uint32_t MISSING = 255;
constexpr size_t DISPLAY_BYTES = 75;

// Copies without a terminating NUL and cuts at room, so callers must use the returned length to
// know where the text ends.
size_t put(char* buffer, size_t room, const char* text)
{
    const size_t length = std::min(std::strlen(text), room);
    std::memcpy(buffer, text, length);
    return length;
}
}  // namespace

// On a little-endian target 0x12345678 becomes 0x78563412, which prints as "78563412", the bytes
// in memory order. The swap is its own inverse, so the same call serves reading and writing
// registers.
uint32_t GDBSERVER::target_order(uint32_t value) const
{
    // Hex text of a register shows its bytes in target order.
    if (m_debug->get_big_endian())
        return value;
    return ((value & 0xFF) << 24) | ((value & 0xFF00) << 8) | ((value >> 8) & 0xFF00) | (value >> 24);
}

// Takes one payload, decides whether this link may run the command now, and lets carry_out build
// the answer in place inside the frame. The refusals for a running processor and for a link that
// is not the primary one are made here, so the handlers below need not check for them.
void GDBSERVER::process_packet(GDBLINK* link, char* payload, size_t length)
{
    if (m_show_protocol)
    {
        std::string text;
        // Bytes outside printable ASCII show as a dot. The closing "#" is printed when the whole
        // payload fitted, so a line without it was cut at 75 bytes.
        for (size_t i = 0; i < length && i < DISPLAY_BYTES; ++i)
            text += payload[i] >= 0x20 && payload[i] <= 0x7E ? payload[i] : '.';
        std::printf(">> $%s%s\n", text.c_str(), length <= DISPLAY_BYTES ? "#" : "");
        std::fflush(stdout);
    }
    // Declared outside the block because payload points into it for the rest of the method once a
    // file reply has been handled.
    std::string resumed;
    // Only the answer to a request of ours moves the PC and sets results; a
    // stray 'F' is an unknown packet.
    if (payload[0] == 'F' && m_fileio_pending)
    {
        // False means nothing is left to answer. Otherwise resumed holds a packet that takes the
        // place of the 'F' one and passes through the same checks and dispatch below.
        if (!file_io_reply(payload, resumed))
            return;
        payload = resumed.data();
        length = resumed.size();
    }
    const char command = payload[0];
    // These commands are acknowledged before they are carried out, since a step or a continue can
    // take long. When the "+" cannot be sent, the command is dropped before it touches the
    // processor.
    const bool late = command == 'D' || command == 'R' || command == 's' || command == 'c';
    if (late && !link->send("+", 1))
        return;
    char frame[FRAME_ROOM];
    char* reply = frame + 2;
    // Two bytes stay free in front of the answer and four behind it, matching the offset of reply
    // and the 4 given to send_response.
    const size_t room = FRAME_ROOM - 2 - 4;
    size_t size = 0;
    // resume sets m_waiting when a continue starts the processor. Until it is cleared, commands
    // other than queries are refused, including those of the link that is waiting.
    if (m_waiting != nullptr && command != 'q')
        size = put(reply, room, "ERUNNING");
    else if (command == 'k' || command == 'D' || command == 's' || command == 'c')
    {
        // The first link to send one of these four commands becomes the primary one. Other links
        // can still read, write and query, but cannot resume, detach or kill.
        if (m_primary == nullptr)
            m_primary = link;
        if (m_primary != link)
            size = put(reply, room, "ENOTPRIMARY");
        else
        {
            size = carry_out(reply, room, link, payload, length);
            // A continue that started the processor answers at its stop.
            if (command == 'c' && m_waiting == link)
                return;
        }
    }
    else
        size = carry_out(reply, room, link, payload, length);
    send_response(link, frame, reply + size, 4, late);
}

// Handlers return the number of characters they put in reply. Zero makes an empty answer, which
// GDB reads as "not supported". For 'M' and 'X' the length goes along less the command letter,
// because the handlers check the data against its end.
size_t GDBSERVER::carry_out(char* reply, size_t room, GDBLINK* link, char* payload, size_t length)
{
    const char* args = payload + 1;
    switch (payload[0])
    {
    case '?': return last_signal(reply, room, nullptr);
    case 'D':
    case 'k':
        std::printf("Exiting due to '%c' command from GDB\n", payload[0]);
        std::fflush(stdout);
        m_finished = true;
        // GDB takes an empty answer to a detach for a server that cannot
        // detach, and says so; a kill has no answer.
        return payload[0] == 'D' ? put(reply, room, "OK") : 0;
    case 'g': return read_registers(reply, room, link);
    case 'G':
        // The && keeps write_registers from running when another thread is selected: the values
        // would land in the processor, which holds the registers of the current thread.
        return put(reply, room,
                   link->m_selected_thread == m_current_thread && write_registers(args) ? "OK" : "E01");
    case 'p': return register_command(reply, room, link, args, false);
    case 'P': return register_command(reply, room, link, args, true);
    case 'm': return memory_read(reply, room, args);
    case 'M': return memory_write(reply, args, length - 1);
    case 'X': return binary_write(reply, args, length - 1);
    case 'Z':
    case 'z': return put(reply, room, breakpoint_command(payload[0] == 'Z', args) ? "OK" : "E0a");
    case 'c': return resume(reply, room, link, args, false);
    case 's': return resume(reply, room, link, args, true);
    case 'H':
    {
        uint32_t id = 0;
        const char which = args[0];
        const char* at = args + 1;
        const bool ok = (which == 'g' || which == 'c') && get_hex(at, id, 0, true) && *at == '\0';
        // GDB sends 0 for any thread and -1 for all of them, and -1 is 0xFFFFFFFF in 32 bits. Both
        // count as the current thread. 'Hg' may also pick another known thread, while 'Hc' may
        // not, as a resume here acts on the whole processor.
        const bool current = id == 0 || id == 0xFFFFFFFF || id == m_current_thread;
        if (!ok || (!current && (which == 'c' || thread_find(id) == nullptr)))
            return put(reply, room, "E00");
        if (which == 'g')
            link->m_selected_thread = current ? m_current_thread : id;
        return put(reply, room, "OK");
    }
    case 'T': return thread_command(reply, args);
    case 'q': return query(reply, room, link, args);
    default:
        if (m_show_protocol)
            std::printf("Ignoring GDB '%c' command\n", payload[0]);
        return 0;
    }
}

// Malformed text gets an empty answer and an unknown thread "E00". Both texts fit the room of 3
// passed to put.
size_t GDBSERVER::thread_command(char* reply, const char* args)
{
    uint32_t id = 0;
    if (!get_hex(args, id, 0, false) || *args != '\0')
        return 0;
    return put(reply, 3, thread_find(id) != nullptr ? "OK" : "E00");
}

// Separates a register the processor lacks from one that could not be read, because callers answer
// the two differently. A thread that thread_find does not know falls through to the processor's
// own registers.
GDBSERVER::REGISTER_READ GDBSERVER::read_register(int number, uint32_t thread, uint32_t& value)
{
    // A thread that is not running shows its saved registers.
    if (m_thread_support && thread != m_current_thread && (number == 27 || number == 28 || number == TOVA2_REG_PC))
        if (const THREAD_STATE* state = thread_find(thread))
        {
            const THREAD_VARS::VAR& fp = m_vars.var(THREAD_VARS::FP);
            const THREAD_VARS::VAR& pc = m_vars.var(THREAD_VARS::PC);
            // Register 27 is the saved stack pointer. For 28 a constant gives the value itself and
            // a stack-relative entry is added to the saved stack pointer: addend 8 with sp 0x1000
            // gives 0x1008. Without either, the value recorded for the thread is used.
            if (number == 27)
                value = state->sp;
            else if (number == 28)
                value = fp.resolved && fp.kind == THREAD_VARS::CONSTANT ? fp.addend
                        : fp.resolved && fp.kind == THREAD_VARS::STACK  ? fp.addend + state->sp
                                                                        : state->fp;
            else
                value = pc.resolved && pc.kind == THREAD_VARS::CONSTANT ? pc.addend : state->pc;
            return REGISTER_READ::VALUE;
        }
    const int id = m_debug->get_regid(number, 0);
    if (id == int(MISSING))
        return REGISTER_READ::MISSING;
    return m_debug->read_register(id, value, 32) == 0 ? REGISTER_READ::VALUE : REGISTER_READ::FAILED;
}

// Register n begins at digit 8 * n, so a missing one is filled with eight f's to keep the later
// ones in place. The 9 in the loop covers eight digits and the NUL of snprintf. A failed read puts
// "E01" over the digits written so far.
size_t GDBSERVER::read_registers(char* buffer, size_t room, GDBLINK* link)
{
    size_t size = 0;
    for (int n = 0; n < REGISTERS && size + 9 <= room; ++n)
    {
        uint32_t value = 0;
        const REGISTER_READ read =
            read_register(n, link != nullptr ? link->m_selected_thread : m_current_thread, value);
        // Values the processor did not give are not made up.
        if (read == REGISTER_READ::FAILED)
            return put(buffer, room, "E01");
        if (read == REGISTER_READ::VALUE)
            size += size_t(std::snprintf(buffer + size, 9, "%08lx", (unsigned long)target_order(value)));
        else
            size += put(buffer + size, 8, "ffffffff");
    }
    return size;
}

// The whole text is parsed before the first register is written, so malformed text changes
// nothing. A group of eight x's leaves its register as it is.
bool GDBSERVER::write_registers(const char* text)
{
    uint32_t values[REGISTERS];
    bool skip[REGISTERS];
    for (int n = 0; n < REGISTERS; ++n)
    {
        skip[n] = std::strncmp(text, "xxxxxxxx", 8) == 0;
        if (skip[n])
            text += 8;
        else if (!get_hex(text, values[n], 8, false))
            return false;
    }
    bool ok = true;
    for (int n = 0; n < REGISTERS; ++n)
    {
        const int id = m_debug->get_regid(n, 0);
        // The write stands before "&& ok" so that it still happens after an earlier one failed.
        // One failure does not hold back the remaining registers, but it makes the result false.
        if (!skip[n] && id != int(MISSING))
            ok = m_debug->write_register(id, target_order(values[n]), 32) == 0 && ok;
    }
    return ok;
}

// Numbers are hex, so "p1b" reads register 27. "P2=78563412" on a little-endian target stores
// 0x12345678 in register 2. Malformed text gets an empty answer, as does reading a register that
// does not exist.
size_t GDBSERVER::register_command(char* reply, size_t room, GDBLINK* link, const char* text, bool write)
{
    uint32_t number = 0, value = 0;
    if (!get_hex(text, number, 0, false))
        return 0;
    if (!write)
    {
        if (*text != '\0' || number >= REGISTERS)
            return 0;
        const REGISTER_READ read = read_register(int(number), link->m_selected_thread, value);
        if (read != REGISTER_READ::VALUE)
            return read == REGISTER_READ::FAILED ? put(reply, room, "E01") : 0;
        return size_t(std::snprintf(reply, room, "%08lx", (unsigned long)target_order(value)));
    }
    if (*text++ != '=' || !get_hex(text, value, 8, false) || *text != '\0')
        return 0;
    // The range is tested on the unsigned number before it is narrowed to int, so a huge number
    // cannot turn negative and reach get_regid.
    const int id = number < REGISTERS ? m_debug->get_regid(int(number), 0) : int(MISSING);
    const bool ok = id != int(MISSING) && m_debug->write_register(id, target_order(value), 32) == 0;
    return put(reply, room, ok ? "OK" : "E0d");
}

size_t GDBSERVER::memory_read(char* reply, size_t room, const char* text)
{
    uint32_t address = 0, length = 0;
    if (!get_hex(text, address, 0, false) || *text++ != ',' || !get_hex(text, length, 0, false) || *text != '\0')
        return 0;
    // GDB accepts fewer bytes than it asked for and requests the rest itself, so a long read is
    // shortened rather than refused.
    length = std::min(length, MAX_READ);
    unsigned char bytes[MAX_READ];
    uint32_t count = 0;
    // A read that delivers fewer bytes than the shortened length counts as failed, so bytes that
    // were not read do not reach the answer.
    if (m_debug->read_memory(address, bytes, length, count, 0) != 0 || count != length)
        return put(reply, room, "E0b");
    size_t size = 0;
    for (uint32_t i = 0; i < length && size + 3 <= room; ++i)
        size += size_t(std::snprintf(reply + size, 3, "%02x", bytes[i]));
    return size;
}

// "M1000,2:abcd" passes because a count of 2 needs exactly four digits. Odd, missing or extra
// digits give an empty answer before anything is written.
size_t GDBSERVER::memory_write(char* reply, const char* text, size_t length)
{
    const char* end = text + length;
    uint32_t address = 0, count = 0;
    if (!get_hex(text, address, 0, false) || *text++ != ',' || !get_hex(text, count, 0, false) || *text++ != ':')
        return 0;
    // The data must be exactly the digits the length asks for.
    if (count > MAX_WRITE || size_t(end - text) != size_t(count) * 2)
        return 0;
    unsigned char bytes[MAX_WRITE];
    const char* at = text;
    const bool digits = get_hex(at, bytes, count) == count && at == end;
    // A count of zero is answered with "OK" without a call to the processor.
    const bool ok = digits && (count == 0 || m_debug->write_memory(address, bytes, count, 0) == 0);
    return put(reply, 3, ok ? "OK" : "E0c");
}

// The data is raw bytes and may contain NUL, so the loop is bounded by length and not by a
// terminator. The count is of decoded bytes, which is why it can be compared only after the
// escapes are undone.
size_t GDBSERVER::binary_write(char* reply, const char* text, size_t length)
{
    const char* end = text + length;
    uint32_t address = 0, count = 0;
    if (!get_hex(text, address, 0, false) || *text++ != ',' || !get_hex(text, count, 0, false) || *text++ != ':')
        return 0;
    // An error rather than an empty answer, because an empty one would tell GDB that 'X' is not
    // supported.
    if (count > MAX_WRITE)
        return put(reply, 3, "E0d");
    unsigned char bytes[MAX_WRITE];
    uint32_t have = 0;
    while (have < count && text < end)
    {
        unsigned char byte = static_cast<unsigned char>(*text++);
        // An escaped byte comes after '}' with bit 0x20 flipped: '}' and 0x03 give 0x23, the '#'
        // that would otherwise end the packet. A '}' with nothing after it leaves the count short,
        // which ends in "E0d".
        if (byte == '}')
        {
            if (text == end)
                break;
            byte = static_cast<unsigned char>(*text++ ^ 0x20);
        }
        bytes[have++] = byte;
    }
    const bool ok = have == count && (count == 0 || m_debug->write_memory(address, bytes, count, 0) == 0);
    return put(reply, 3, ok ? "OK" : "E0d");
}

// What is known of the threads describes a stopped program and is stale once it runs. A current
// thread of 0 means not known yet, and the 'C' query looks it up again.
void GDBSERVER::reset_threads()
{
    m_current_thread = 0;
    m_threads.clear();
    m_thread_list_built = false;
}

// A continue leaves m_waiting set and returns no text, since its answer is due at the stop. On
// failure m_waiting stays unset, so process_packet does send the error. Steps finish inside this
// call and answer at once.
size_t GDBSERVER::resume(char* reply, size_t room, GDBLINK* link, const char* text, bool step)
{
    reset_threads();
    m_resumed = true;
    uint32_t address = 0;
    const char* at = text;
    const bool has_address = get_hex(at, address, 0, false);
    if (has_address && m_debug->write_register(m_debug->get_regid(TOVA2_REG_PC, 0), address, 32) != 0)
        return put(reply, room, step ? "E0e" : "E0f");
    if (!step)
    {
        m_last_resume = "c";
        if (m_debug->leave_debug_mode() != 0)
            return put(reply, room, "E0f");
        m_waiting = link;
        return 0;
    }
    // "s" and "s,0" take one step and "s,5" takes five. A minus sign after the comma gives -1, so
    // the loop below does not run and only the signal is reported.
    long count = 1;
    if (at[0] == ',' && at[1] >= '0' && at[1] <= '9')
    {
        char* end = nullptr;
        count = std::strtol(at + 1, &end, 10);
    }
    else if (at[0] == ',' && at[1] == '-')
        count = -1;
    if (count == 0)
        count = 1;
    m_last_resume = "?";
    // Ctrl-C ends a long run of steps early.
    for (long i = 0; i < count && !tova2::control_c_received; ++i)
        if (m_debug->single_step(false) != 0)
            return put(reply, room, "E0e");
    const size_t size = last_signal(reply, room, link);
    // An empty result for this link is replaced by the form that '?' uses.
    return size != 0 ? size : last_signal(reply, room, nullptr);
}

// Text arrives without the leading 'q'. Queries are also answered while the processor runs, so a
// handler that needs it stopped has to check m_waiting, as 'C' does.
size_t GDBSERVER::query(char* reply, size_t room, GDBLINK* link, const char* text)
{
    if (std::strcmp(text, "Architecture") == 0)
        return put(reply, room, "tova2");
    if (std::strcmp(text, "MaxWrite") == 0)
        return put(reply, room, "1024");
    if (std::strcmp(text, "MaxPacket") == 0 || std::strcmp(text, "maxpacket") == 0)
        return put(reply, room, "1028");
    if (std::strncmp(text, "Part:trace:", 11) == 0)
        return trace_access(reply, room, text + 11);
    if (std::strncmp(text, "Symbol:", 7) == 0)
        return symbol_lookup(reply, room, text + 7);
    if (std::strncmp(text, "tova2.info", 7) == 0)
    {
        uint32_t first = 0, second = 0;
        m_debug->get_cpu_description(first, second);
        return size_t(std::snprintf(reply, room, "0,%lX,%lX", (unsigned long)first, (unsigned long)second));
    }
    if (std::strncmp(text, "tova2.bpinfo", 7) == 0)
        return size_t(std::snprintf(reply, room, "%lX,%lX,%lX", (unsigned long)m_debug->get_swbreak_count(),
                                    (unsigned long)m_debug->get_hwbreak_count(),
                                    (unsigned long)m_debug->get_hwwatch_count()));
    if (std::strcmp(text, "fThreadInfo") == 0)
    {
        // "fThreadInfo" starts the list again and "sThreadInfo" goes on from the cursor. The
        // cursor belongs to the link, so two connections can list threads independently.
        link->m_thread_cursor = 0;
        return thread_list(reply, room, link->m_thread_cursor);
    }
    if (std::strcmp(text, "sThreadInfo") == 0)
        return thread_list(reply, room, link->m_thread_cursor);
    if (std::strcmp(text, "C") == 0)
    {
        // The lookup is left until someone asks, and is skipped while a continue is under way.
        // With no current thread known the answer is empty.
        if (m_thread_support && m_current_thread == 0 && m_waiting == nullptr)
            thread_refresh_current();
        return m_current_thread != 0 ? size_t(std::snprintf(reply, room, "QC%lx", (unsigned long)m_current_thread))
                                     : 0;
    }
    if (std::strncmp(text, "ThreadExtraInfo,", 16) == 0)
    {
        const char* at = text + 16;
        uint32_t id = 0;
        if (!get_hex(at, id, 0, false) || *at != '\0')
            return 0;
        return thread_extra_info(reply, room, id);
    }
    if (m_show_protocol)
        std::printf("Ignoring GDB query: %s\n", text);
    return 0;
}

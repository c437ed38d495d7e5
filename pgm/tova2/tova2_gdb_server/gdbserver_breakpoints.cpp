// Breakpoint and watchpoint packets and the trace unit's queries of
// GDBSERVER.
#include "gdbserver.h"

#include "gdb_hex.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace {
// Reads breakpoint packets into a VDI::BREAKPOINT record and answers the queries that set up and
// read the trace unit. breakpoint_command parses the whole text before it touches the processor,
// so a malformed packet changes nothing. trace_access takes the status word first, and without a
// trace unit returns 0, an empty reply. Trace frames are 36 bits wide and are served as a packed
// byte stream, which stream_length measures and stream_byte indexes.
constexpr uint32_t KINDS[] = {VDI::BREAKPOINT::KIND_BREAK, VDI::BREAKPOINT::KIND_BREAK, VDI::BREAKPOINT::KIND_WRITE,
                              VDI::BREAKPOINT::KIND_READ, VDI::BREAKPOINT::KIND_ACCESS};
constexpr uint32_t ACTION_M = 16;

// Leaves flag untouched for an unknown letter; the caller then refuses the whole packet.
bool action_flag(char c, uint32_t& flag)
{
    static const struct { char letter; uint32_t flag; } FLAGS[] = {
        {'B', 1}, {'T', 2}, {'N', 4}, {'F', 8}, {'M', ACTION_M}, {'0', 0x10000}, {'1', 0x20000}};
    for (const auto& entry : FLAGS)
        if (entry.letter == c)
        {
            flag = entry.flag;
            return true;
        }
    return false;
}

// One extension ",X=value" at the cursor, ended by ',' or the end.
bool parse_extension(const char*& at, VDI::BREAKPOINT& record, bool& has_mask)
{
    const char letter = at[0];
    if (at[1] != '=')
        return false;
    at += 2;
    if (letter == 'D')
    {
        if (!get_hex(at, record.value, 0, false) || *at++ != '/' || !get_hex(at, record.mask, 0, false))
            return false;
        has_mask = true;
        // Value bits outside the mask are refused: D=12/FF passes, D=12/0F fails because 0x10 is
        // not in the mask.
        return (record.value & ~record.mask) == 0;
    }
    if (letter == 'S')
    {
        record.states = 0;
        // Each digit is one state, not part of a number: S=13 sets bits 1 and 3, giving 0xA.
        for (; std::isdigit(static_cast<unsigned char>(*at)); ++at)
            record.states |= 1u << (*at - '0');
        return record.states != 0;
    }
    if (letter == 'A')
    {
        // The letters are combined, so A=BT gives 1 | 2 = 3; an empty list is accepted and gives
        // 0.
        record.actions = 0;
        for (; *at != ',' && *at != '\0'; ++at)
        {
            uint32_t flag = 0;
            if (!action_flag(*at, flag))
                return false;
            record.actions |= flag;
        }
        return true;
    }
    return false;
}

// The stream of frames as bytes: two frames of 36 bits to each 9 bytes.
unsigned char stream_byte(const uint64_t* frames, uint32_t frame_count, uint64_t offset)
{
    // Offset 13 is byte 4 of pair 1, the shared byte: its low half is bits 32 to 35 of frame 2,
    // its high half bits 0 to 3 of frame 3.
    const uint64_t pair = offset / 9;
    const unsigned at = unsigned(offset % 9);
    const uint64_t first = frames[pair * 2];
    // The last frame of an odd count has no partner, so its fifth byte is filled up with zero
    // bits.
    const uint64_t second = pair * 2 + 1 < frame_count ? frames[pair * 2 + 1] : 0;
    if (at < 4)
        return static_cast<unsigned char>(first >> (8 * at));
    if (at == 4)
        return static_cast<unsigned char>(((first >> 32) & 0xF) | ((second & 0xF) << 4));
    return static_cast<unsigned char>(second >> (4 + 8 * (at - 5)));
}

uint64_t stream_length(uint32_t frames)
{
    // A lone last frame takes 5 bytes instead of half of 9: three frames make 9 + 5 = 14.
    return uint64_t(frames / 2) * 9 + (frames % 2) * 5;
}

constexpr uint32_t TRACE_PRESENT = 0x1, TRACE_EXTENDED = 0x4;
constexpr uint32_t MAX_TRACE_BYTES = 513;
constexpr uint32_t MAX_TRACE_FRAMES = 115;

uint32_t flag_bit(char lower)
{
    switch (lower)
    {
    case 'o': return 0x2;
    case 'f': return 0x8;
    case 'x': return 0x10;
    case 'd': return 0x20;
    case 'l': return 0x40;
    case 's': return 0x80;
    default: return 0;
    }
}

bool available(char lower, uint32_t status)
{
    // The letters d, l and s exist only with TRACE_EXTENDED; the other three need just a trace
    // unit.
    return lower == 'f' || lower == 'o' || lower == 'x' ||
           ((status & TRACE_EXTENDED) != 0 && (lower == 'd' || lower == 'l' || lower == 's'));
}
}  // namespace

bool GDBSERVER::breakpoint_command(bool insert, const char* text)
{
    if (text[0] < '0' || text[0] > '4' || text[1] != ',')
        return false;
    // The type indexes KINDS, where 0 and 1 share one kind; they differ only in the flag passed to
    // enable_breakpoint.
    const int type = text[0] - '0';
    const char* at = text + 2;
    VDI::BREAKPOINT record;
    record.kind = KINDS[type];
    if (!get_hex(at, record.address, 0, false) || *at++ != ',' || !get_hex(at, record.length, 0, false))
        return false;
    bool has_mask = false;
    while (*at == ',')
    {
        ++at;
        // An extension must stop exactly at a comma or the end, so trailing characters refuse the
        // packet.
        if (!parse_extension(at, record, has_mask) || (*at != ',' && *at != '\0'))
            return false;
    }
    if (*at != '\0')
        return false;
    // Data masks and the M action are accepted only for the watch types 2 to 4.
    if (type <= 1 && (has_mask || (record.actions & ACTION_M) != 0))
        return false;
    if (insert)
        return m_debug->enable_breakpoint(record, type == 1) != 0;
    // Removal looks up the id by the parsed record; 0 means no match, and disable_breakpoint
    // reports success as 0.
    const int id = m_debug->find_breakpoint(record);
    return id != 0 && m_debug->disable_breakpoint(id) == 0;
}

size_t GDBSERVER::trace_access(char* buffer, size_t room, const char* text)
{
    const uint32_t status = m_debug->get_tracestatus();
    if ((status & TRACE_PRESENT) == 0)
        return 0;
    if (std::strcmp(text, "status::") == 0)
    {
        size_t size = 0;
        // Upper case means set: a unit that is not extended, with only the 'o' bit on, answers
        // "fOx".
        for (char lower : {'d', 'f', 'l', 'o', 's', 'x'})
            if (available(lower, status) && size < room)
                buffer[size++] = (status & flag_bit(lower)) != 0 ? char(std::toupper(lower)) : lower;
        return size;
    }
    if (std::strncmp(text, "setup::", 7) == 0)
    {
        // Starts from the present status, so letters that are not named keep their setting.
        uint32_t updated = status;
        const char* at = text + 7;
        bool valid = true;
        for (; std::isalpha(static_cast<unsigned char>(*at)); ++at)
        {
            const char lower = char(std::tolower(static_cast<unsigned char>(*at)));
            const uint32_t bit = flag_bit(lower);
            // The loop runs on after an unknown letter, but valid then stops the update before
            // anything is written.
            if (bit == 0)
                valid = false;
            else if (!available(lower, status))
                updated &= ~bit;
            else if (std::isupper(static_cast<unsigned char>(*at)))
                updated |= bit;
            else
                updated &= ~bit;
        }
        if (*at != '\0' || !valid)
            return size_t(std::snprintf(buffer, room, "E00"));
        // Recorded data is cleared only when the setting really changes; repeating the same setup
        // keeps it.
        if (updated != status)
        {
            m_debug->set_tracestatus(updated);
            m_debug->clear_tracedata();
        }
        return size_t(std::snprintf(buffer, room, "OK"));
    }
    if (std::strncmp(text, "read::", 6) == 0)
        return trace_read(buffer, room, text + 6);
    return 0;
}

size_t GDBSERVER::trace_read(char* buffer, size_t room, const char* text)
{
    // No trace is read while a link waits for the processor to stop.
    if (m_waiting != nullptr)
        return size_t(std::snprintf(buffer, room, "ERUNNING"));
    uint32_t offset = 0, length = 0;
    if (!get_hex(text, offset, 0, false) || *text++ != ',' || !get_hex(text, length, 0, false) || *text != '\0')
        return size_t(std::snprintf(buffer, room, "E00"));
    length = std::min(length, MAX_TRACE_BYTES);
    const uint32_t count = m_debug->get_tracecount();
    // An offset at or beyond the end of the stream is answered with OK instead of data, which
    // tells the reader that there is no more.
    if (offset >= stream_length(count))
        return size_t(std::snprintf(buffer, room, "OK"));
    // The frames that hold the stretch, at most 115 of them.
    const uint32_t first_frame = (offset / 9) * 2;
    const uint32_t frames_wanted = std::min<uint32_t>(count - first_frame, MAX_TRACE_FRAMES + 1);
    std::vector<uint64_t> frames(frames_wanted);
    const uint32_t got = m_debug->get_tracedata(first_frame, frames_wanted, frames.data());
    const uint32_t usable = std::min<uint32_t>(got, MAX_TRACE_FRAMES);
    // Stream offset of the first frame fetched: offset 20 lies in pair 2, so first_frame is 4,
    // base 18, and stream_byte is asked for byte 2.
    const uint64_t base = uint64_t(first_frame / 2) * 9;
    // Ends at the requested length or at the frames actually delivered, whichever comes first.
    const uint64_t end = std::min<uint64_t>({uint64_t(offset) + length, base + stream_length(usable)});
    size_t size = 0;
    // Each byte needs two digits plus the zero that snprintf writes, hence the 3.
    for (uint64_t at = offset; at < end && size + 3 <= room; ++at)
        size += size_t(std::snprintf(buffer + size, 3, "%02X", stream_byte(frames.data(), usable, at - base)));
    return size;
}

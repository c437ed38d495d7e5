// TOVA2DEBUG's debug unit: breakpoints, watchpoints, performance counters,
// the trace unit and the thread-list walk.
#include "tova2debug.h"

#include <algorithm>

namespace {
// Counts every entry in m_breakpoints when a new software breakpoint is planted, so slots of the
// debug unit use up the same 64.
constexpr uint32_t SOFTWARE_BREAKPOINTS = 64;
// Bounds the walk in get_tlist, so a list that loops without passing its first block again still
// ends.
constexpr uint32_t LONGEST_LIST = 4096;
// Flag bit just above a 24-bit offset: read_block tests it to choose the base address and masks it
// off before adding the offset.
constexpr uint32_t FROM_STACK = 0x1000000;
constexpr uint32_t ENDS_AT_FIRST = 0x80000000;
// Bits of a watchpoint slot's control word; a slot is off when the whole word is 0, which is what
// release writes.
constexpr uint32_t WATCH_ON = 1, WATCH_WRITES = 2, WATCH_READS = 4, WATCH_VALUE = 8;
}  // namespace

bool TOVA2DEBUG::dcr_read(uint32_t n, uint32_t& value)
{
    return is_open() && link()->dcr_read(n, value);
}

bool TOVA2DEBUG::dcr_write(uint32_t n, uint32_t value)
{
    return is_open() && link()->dcr_write(n, value);
}

// The counts register packs one count per byte: with 0x00040208, shift 0 gives 8, shift 8 gives 2
// and shift 16 gives 4. A failed read gives 0, so free_slot then finds no slot and setup_pm
// refuses every counter.
uint32_t TOVA2DEBUG::unit_count(unsigned shift)
{
    uint32_t counts = 0;
    return dcr_read(TOVA2_DCR_COUNTS, counts) ? (counts >> shift) & 0xFF : 0;
}

uint32_t TOVA2DEBUG::get_swbreak_count() const
{
    return SOFTWARE_BREAKPOINTS;
}

uint32_t TOVA2DEBUG::get_hwbreak_count()
{
    return unit_count(0);
}

uint32_t TOVA2DEBUG::get_hwwatch_count()
{
    return unit_count(8);
}

bool TOVA2DEBUG::read_word(uint32_t address, uint32_t& value)
{
    unsigned char bytes[4];
    uint32_t count = 0;
    if (read_memory(address, bytes, 4, count, 0) != 0)
        return false;
    // Assembles the word in the target's byte order, independent of the host's. The bytes 11 22 33
    // 44 (hex) give 0x11223344 on a big-endian target and 0x44332211 otherwise; target_bytes is
    // the inverse and must stay so, or restored instructions would come back swapped.
    value = get_big_endian() ? (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) |
                                   bytes[3]
                             : (uint32_t(bytes[3]) << 24) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[1]) << 8) |
                                   bytes[0];
    return true;
}

void TOVA2DEBUG::target_bytes(uint32_t value, unsigned char* bytes) const
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (get_big_endian() ? 24 - 8 * i : 8 * i));
}

// Slots are not tracked in the debug unit but derived from m_breakpoints: a slot is taken while an
// entry holds its number. Break and watch slots are numbered separately from 0, hence the
// comparison of the kind as well. Gives -1 when all are taken.
int TOVA2DEBUG::free_slot(bool watch)
{
    const uint32_t slots = watch ? get_hwwatch_count() : get_hwbreak_count();
    for (uint32_t slot = 0; slot < slots; ++slot)
        if (std::none_of(m_breakpoints.begin(), m_breakpoints.end(), [&](const SET_BREAKPOINT& set) {
                return set.slot == int(slot) && (set.record.kind != VDI::BREAKPOINT::KIND_BREAK) == watch;
            }))
            return int(slot);
    return -1;
}

int TOVA2DEBUG::enable_breakpoint(const VDI::BREAKPOINT& breakpoint, bool hardware)
{
    if (!is_open())
        return 0;
    // GDB inserts again what it has inserted before.
    for (const SET_BREAKPOINT& set : m_breakpoints)
        if (set.record == breakpoint && set.hardware == hardware)
            return set.id;
    // The id is only used up by the increment at the end, so a failed attempt leaves no gap and
    // changes nothing in the list.
    SET_BREAKPOINT set{m_next_breakpoint_id, breakpoint, hardware, -1, 0};
    // Looks for a software breakpoint already on this address whose record differs, for example in
    // length. Memory there holds the break instruction by now, so reading it again would save the
    // break as the original word.
    const auto planted = std::find_if(m_breakpoints.begin(), m_breakpoints.end(), [&](const SET_BREAKPOINT& other) {
        return other.slot < 0 && other.record.address == breakpoint.address;
    });
    if (breakpoint.kind == VDI::BREAKPOINT::KIND_BREAK && !hardware && planted != m_breakpoints.end())
        set.saved = planted->saved;  // the word under the break already written
    else if (breakpoint.kind == VDI::BREAKPOINT::KIND_BREAK && !hardware)
    {
        // The break instruction replaces a whole word, so the address must be a multiple of 4:
        // 0x1002 is refused, 0x1004 accepted.
        if ((breakpoint.address & 3) != 0 || m_breakpoints.size() >= SOFTWARE_BREAKPOINTS ||
            !plant_break(breakpoint.address, set.saved))
            return 0;
    }
    else if (breakpoint.kind == VDI::BREAKPOINT::KIND_BREAK)
    {
        // Instructions start on word boundaries: the PC never equals another address.
        if ((breakpoint.address & 3) != 0)
            return 0;
        set.slot = free_slot(false);
        const uint32_t base = TOVA2_DCR_BREAK + 2 * uint32_t(set.slot);
        // With no free slot, base has been computed from -1 and is meaningless; the slot test
        // comes first so that nothing is written to it. The address goes in before the enable
        // word, so the slot never becomes active with the address of an earlier breakpoint.
        if (set.slot < 0 || !dcr_write(base, breakpoint.address) || !dcr_write(base + 1, 1))
            return 0;
    }
    else
    {
        set.slot = free_slot(true);
        const uint32_t base = TOVA2_DCR_WATCH + 8 * uint32_t(set.slot);
        // KIND_ACCESS (48) contains both the write bit (16) and the read bit (32), so it gives 1 +
        // 2 + 4 = 7, and 15 when a mask asks for a value comparison too.
        uint32_t control = WATCH_ON;
        if (breakpoint.kind & VDI::BREAKPOINT::KIND_WRITE)
            control |= WATCH_WRITES;
        if (breakpoint.kind & VDI::BREAKPOINT::KIND_READ)
            control |= WATCH_READS;
        if (breakpoint.mask != 0)
            control |= WATCH_VALUE;
        // The control word is written last: the slot is switched on only after address, length,
        // value and mask are all in place. Any failed write ends the chain, and the slot stays
        // unrecorded and thus free for the next attempt.
        if (set.slot < 0 || breakpoint.length == 0 || !dcr_write(base, breakpoint.address) ||
            !dcr_write(base + 1, breakpoint.length) || !dcr_write(base + 2, breakpoint.value) ||
            !dcr_write(base + 3, breakpoint.mask) || !dcr_write(base + 4, control))
            return 0;
    }
    m_breakpoints.push_back(set);
    return m_next_breakpoint_id++;
}

// Writes the break instruction over the word at the address, kept in saved,
// and reads it back: memory that does not take the write (flash, ROM, a
// peripheral) would never stop the processor. The word goes back then.
bool TOVA2DEBUG::plant_break(uint32_t address, uint32_t& saved)
{
    unsigned char trap[4], original[4];
    target_bytes(TOVA2_BREAK_INSTRUCTION, trap);
    uint32_t planted = 0;
    // The original word must be read before the write, since it exists nowhere else afterwards.
    if (!read_word(address, saved) || write_memory(address, trap, 4, 0) != 0)
        return false;
    if (read_word(address, planted) && planted == TOVA2_BREAK_INSTRUCTION)
        return true;
    target_bytes(saved, original);
    write_memory(address, original, 4, 0);
    return false;
}

// Works in three steps: original word back, one step, break instruction in again. Returns 0 with
// stepped false when no software breakpoint lies under the PC, so the caller still has its own
// step to make.
int TOVA2DEBUG::step_over_software_breakpoint(bool& stepped)
{
    stepped = false;
    uint32_t pc = 0;
    if (m_breakpoints.empty())
        return 0;
    if (read_register(TOVA2_REG_PC, pc, 32) != 0)
        return -1;
    const auto under = std::find_if(m_breakpoints.begin(), m_breakpoints.end(), [&](const SET_BREAKPOINT& set) {
        return set.slot < 0 && set.record.address == pc;
    });
    if (under == m_breakpoints.end())
        return 0;
    unsigned char original[4], trap[4];
    target_bytes(under->saved, original);
    target_bytes(TOVA2_BREAK_INSTRUCTION, trap);
    // The step is made only if the original word went back; otherwise the processor would run into
    // the break instruction again.
    const bool ok = write_memory(pc, original, 4, 0) == 0 && dcr_write(TOVA2_DCR_STEP, 1);
    // Done even when the step failed, because the breakpoint is still listed as set. If only this
    // write fails, the result is -1 although stepped is true.
    const bool replanted = write_memory(pc, trap, 4, 0) == 0;
    stepped = ok;
    return ok && replanted ? 0 : -1;
}

// Compares the record but not the hardware flag: if equal records are set both ways, the one set
// first is found.
int TOVA2DEBUG::find_breakpoint(const VDI::BREAKPOINT& breakpoint)
{
    for (const SET_BREAKPOINT& set : m_breakpoints)
        if (set.record == breakpoint)
            return set.id;
    return 0;
}

// Undoes the target side of one breakpoint and leaves the list alone. The entry must still be in
// m_breakpoints or at least be told apart by its id, since the search for others on the same word
// skips only that id.
bool TOVA2DEBUG::release(const SET_BREAKPOINT& set)
{
    if (set.slot < 0)
    {
        // Another breakpoint on the same word keeps the break there.
        if (std::any_of(m_breakpoints.begin(), m_breakpoints.end(), [&](const SET_BREAKPOINT& other) {
                return other.id != set.id && other.slot < 0 && other.record.address == set.record.address;
            }))
            return true;
        unsigned char bytes[4];
        target_bytes(set.saved, bytes);
        return write_memory(set.record.address, bytes, 4, 0) == 0;
    }
    // Must match the registers used in enable_breakpoint: a break slot has 2 with the enable at
    // +1, a watch slot has 8 with the control at +4. Watch slot 2, for example, is switched off at
    // TOVA2_DCR_WATCH + 20.
    const uint32_t control = set.record.kind == VDI::BREAKPOINT::KIND_BREAK
                                 ? TOVA2_DCR_BREAK + 2 * uint32_t(set.slot) + 1
                                 : TOVA2_DCR_WATCH + 8 * uint32_t(set.slot) + 4;
    return dcr_write(control, 0);
}

int TOVA2DEBUG::disable_breakpoint(int id)
{
    const auto found = std::find_if(m_breakpoints.begin(), m_breakpoints.end(),
                                    [&](const SET_BREAKPOINT& set) { return set.id == id; });
    // When the release fails the entry is kept, so the saved word is not lost and the call can be
    // repeated with the same id.
    if (found == m_breakpoints.end() || !release(*found))
        return -1;
    m_breakpoints.erase(found);
    return 0;
}

int TOVA2DEBUG::disable_all_breakpoints()
{
    bool ok = true;
    // Last first, so overlapping software breakpoints give back the original words.
    while (!m_breakpoints.empty())
    {
        // release stands before "&& ok" so that it runs for each entry even after a failure.
        // Unlike disable_breakpoint, the entry is dropped either way, which also guarantees that
        // the loop ends.
        ok = release(m_breakpoints.back()) && ok;
        m_breakpoints.pop_back();
    }
    return ok ? 0 : -1;
}

uint32_t TOVA2DEBUG::get_pm_count()
{
    return unit_count(16);
}

int TOVA2DEBUG::setup_pm(uint32_t counter, uint32_t event)
{
    // Each counter takes 4 registers: the event at +0, and the low and high halves of the count at
    // +1 and +2, where read_pm fetches them.
    return counter < get_pm_count() && dcr_write(TOVA2_DCR_COUNTER + 4 * counter, event) ? 0 : -1;
}

uint64_t TOVA2DEBUG::read_pm(uint32_t counter)
{
    uint32_t low = 0, high = 0;
    if (!dcr_read(TOVA2_DCR_COUNTER + 4 * counter + 1, low) || !dcr_read(TOVA2_DCR_COUNTER + 4 * counter + 2, high))
        return ~uint64_t(0);
    return (uint64_t(high) << 32) | low;
}

uint32_t TOVA2DEBUG::get_tracestatus()
{
    uint32_t status = 0;
    return dcr_read(TOVA2_DCR_TRACE_STATUS, status) ? status : 0;
}

int TOVA2DEBUG::set_tracestatus(uint32_t status)
{
    return dcr_write(TOVA2_DCR_TRACE_STATUS, status) ? 0 : -1;
}

int TOVA2DEBUG::clear_tracedata()
{
    return dcr_write(TOVA2_DCR_TRACE_COUNT, 0) ? 0 : -1;
}

uint32_t TOVA2DEBUG::get_tracecount()
{
    uint32_t count = 0;
    return dcr_read(TOVA2_DCR_TRACE_COUNT, count) ? count : 0;
}

uint32_t TOVA2DEBUG::get_tracedata(uint32_t first, uint32_t count, uint64_t* frames)
{
    uint32_t done = 0;
    for (; done < count; ++done)
    {
        uint32_t low = 0, high = 0;
        // The index register selects the frame that the low and high registers then show, so it
        // must be written first for each one. A failure ends the loop, and only the frames before
        // it count as delivered.
        if (!dcr_write(TOVA2_DCR_TRACE_INDEX, first + done) || !dcr_read(TOVA2_DCR_TRACE_LOW, low) ||
            !dcr_read(TOVA2_DCR_TRACE_HIGH, high))
            break;
        // Only 4 bits of the high word belong to a 36-bit frame: high 0x25 and low 0x1 give
        // 0x500000001.
        frames[done] = (uint64_t(high & 0xF) << 32) | low;
    }
    return done;
}

int TOVA2DEBUG::setup_tlist_parms(uint32_t current_address, const uint32_t* offsets, int count,
                                  uint32_t memory_limit, uint32_t flags)
{
    // The layout is replaced only as a whole; a refused call leaves the earlier one in force.
    if (count != 5 || offsets == nullptr)
        return -1;
    m_tlist.set = true;
    m_tlist.current = current_address;
    std::copy_n(offsets, 5, m_tlist.offsets);
    m_tlist.limit = memory_limit;
    m_tlist.flags = flags;
    return 0;
}

bool TOVA2DEBUG::current_thread_id(uint32_t& value)
{
    uint32_t block = 0;
    if (!m_tlist.set || !read_word(m_tlist.current, block))
        return false;
    value = 0;
    // A null current-thread pointer is a success with id 0; false means that the layout is not set
    // or memory could not be read.
    return block == 0 || read_word(block + m_tlist.offsets[1], value);
}

bool TOVA2DEBUG::read_block(uint32_t block, TOVA2_TLIST_ENTRY& entry)
{
    if (!read_word(block + m_tlist.offsets[1], entry.id) || !read_word(block + m_tlist.offsets[2], entry.sp))
        return false;
    // The stack pointer has to be read before these two, because their offsets may be relative to
    // it. With sp 0x2000, an offset of 0x1000010 reads from 0x2010, while 0x10 reads from the
    // block's own address plus 0x10.
    uint32_t* saved[] = {&entry.fp, &entry.pc};
    for (int i = 0; i < 2; ++i)
    {
        const uint32_t offset = m_tlist.offsets[3 + i];
        const uint32_t base = (offset & FROM_STACK) != 0 ? entry.sp : block;
        if (!read_word(base + (offset & (FROM_STACK - 1)), *saved[i]))
            return false;
    }
    return true;
}

int TOVA2DEBUG::get_tlist(uint32_t list_address, bool indirect, std::vector<TOVA2_TLIST_ENTRY>& entries)
{
    entries.clear();
    uint32_t block = list_address;
    if (!m_tlist.set || (indirect && !read_word(list_address, block)))
        return 0;
    const uint32_t first = block;
    // Every pointer is checked before it is followed, as the list comes from target memory and may
    // be uninitialised or half updated.
    while (block != 0 && (block & 3) == 0 && entries.size() < LONGEST_LIST &&
           (m_tlist.limit == 0 || block < m_tlist.limit))
    {
        TOVA2_TLIST_ENTRY entry;
        uint32_t next = 0;
        // A block that cannot be read whole is left out and ends the walk; the entries found
        // before it are kept and counted.
        if (!read_block(block, entry) || !read_word(block + m_tlist.offsets[0], next))
            break;
        entries.push_back(entry);
        // Tested after the block is added, so a circular list of three gives three entries and a
        // single block pointing to itself gives one.
        if ((m_tlist.flags & ENDS_AT_FIRST) != 0 && next == first)
            break;
        block = next;
    }
    return int(entries.size());
}

void TOVA2DEBUG::get_cpu_description(uint32_t& first, uint32_t& second) const
{
    first = 1;  // the debug core's version
    second = get_dm_words();
}

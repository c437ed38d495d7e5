// RTOS thread awareness of GDBSERVER: the description, the symbol exchange
// with GDB, the thread list and the thread queries.
#include "gdbserver.h"

#include "gdb_hex.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// Stands in for the description "ucosii:". The id is one byte plus 1, so priority 0 becomes thread
// 1 and ids run from 1 to 256; 0 stays free to mean that no current thread is known.
const char BUILT_IN[] =
    "uCOS-II:current=*OSTCBCur,first=*OSTCBList,next=$T->OSTCBNext_OFFSET,id=($T->OSTCBPrio_OFFSET:8)+1,"
    "sp=$T->OSTCBStkPtr_OFFSET,pc=OSCtxSw+OSCtxSw_SWITCH_PC,membase=0,memlimit=__vmt_data_end";
const char NAMES[] = "current,first,next,id,sp,fp,pc,membase,memlimit";
constexpr size_t MAX_NAME_HEX = 512;
constexpr size_t LIST_ROOM = 1024;
// Added to the offset of a STACK_WORD, so that one table can hold it beside offsets into the
// thread's block: 8 becomes 0x1000008.
constexpr uint32_t FROM_STACK = 0x1000000;
constexpr uint32_t LIST_FLAGS = 0x80000000;

// Keeps the low id.width bits and adds the addend: width 8 and addend 1 turn 0x12345605 into 6.
// The current thread and the listed ones both pass through here, so their ids can be compared.
uint32_t masked(uint32_t raw, const THREAD_VARS::VAR& id)
{
    // Shifting a 32-bit value by 32 is undefined, so full width takes its mask directly.
    const uint32_t mask = id.width >= 32 ? 0xFFFFFFFF : (uint32_t(1) << id.width) - 1;
    return (raw & mask) + id.addend;
}

// Two lower-case digits a character, the count returned without the terminator: "Ready" gives
// 5265616479 and 10.
size_t hex_text(char* buffer, size_t room, const char* text)
{
    size_t size = 0;
    for (; *text != '\0' && size + 2 <= room; ++text)
        size += size_t(std::snprintf(buffer + size, 3, "%02x", static_cast<unsigned char>(*text)));
    return size;
}
}  // namespace

// Only the exact text "ucosii:" selects the built-in description; otherwise what follows the first
// colon is parsed, and text without a colon turns thread support off.
void GDBSERVER::set_thread_vars(const char* text, size_t length)
{
    std::string description(text, length);
    if (description == "ucosii:")
        description = BUILT_IN;
    const size_t colon = description.find(':');
    m_thread_described = colon != std::string::npos;
    if (m_thread_described)
        m_vars.initialise(description.data() + colon + 1, description.size() - colon - 1, NAMES, sizeof(NAMES) - 1);
    // Tried at once for descriptions that need no symbol; symbol_lookup tries again when no value
    // is missing any more.
    thread_setup();
}

// Turns the evaluated description into the offsets the debug layer walks the thread list with.
// Support goes off first and on last, so each early return for a form that cannot be used leaves
// it off.
void GDBSERVER::thread_setup()
{
    m_thread_support = false;
    if (!m_thread_described)
        return;
    m_vars.evaluate_all();
    if (!m_vars.available(5))
        return;
    const THREAD_VARS::VAR& current = m_vars.var(THREAD_VARS::CURRENT);
    const THREAD_VARS::VAR& sp = m_vars.var(THREAD_VARS::SP);
    if (current.kind != THREAD_VARS::INDIRECT || sp.kind != THREAD_VARS::BLOCK_WORD)
        return;
    // A description without fp or pc gets the word at sp's offset for them. A CONSTANT pc, as in
    // the built-in description, also leaves pc_offset there.
    uint32_t fp_offset = sp.offset, pc_offset = sp.offset;
    const THREAD_VARS::VAR& fp = m_vars.var(THREAD_VARS::FP);
    const THREAD_VARS::VAR& pc = m_vars.var(THREAD_VARS::PC);
    if (fp.resolved)
    {
        if (fp.kind == THREAD_VARS::STACK || fp.kind == THREAD_VARS::BLOCK_WORD)
            fp_offset = fp.offset;
        else if (fp.kind == THREAD_VARS::STACK_WORD)
            fp_offset = fp.offset + FROM_STACK;
        else
            return;
    }
    if (pc.resolved)
    {
        if (pc.kind == THREAD_VARS::BLOCK_WORD)
            pc_offset = pc.offset;
        else if (pc.kind == THREAD_VARS::STACK_WORD)
            pc_offset = pc.offset + FROM_STACK;
        else if (pc.kind != THREAD_VARS::CONSTANT)
            return;
    }
    const THREAD_VARS::VAR& limit = m_vars.var(THREAD_VARS::MEMLIMIT);
    const THREAD_VARS::VAR& base = m_vars.var(THREAD_VARS::MEMBASE);
    if ((limit.resolved && limit.kind != THREAD_VARS::CONSTANT) || (base.resolved && base.kind != THREAD_VARS::CONSTANT))
        return;
    // memlimit wins over membase, and 0 stands for neither.
    const uint32_t memory_limit = limit.resolved ? limit.addend : base.resolved ? base.addend : 0;
    // Limits from 0x80000000 up turn negative here and leave support off; 0x7FFFFFFF is the
    // highest one taken.
    if (int32_t(memory_limit) < 0)
        return;
    const THREAD_VARS::VAR& next = m_vars.var(THREAD_VARS::NEXT);
    const THREAD_VARS::VAR& id = m_vars.var(THREAD_VARS::ID);
    // The order is fixed: next, id, sp, fp, pc. An unresolved next or id is passed as 0.
    const uint32_t offsets[5] = {next.resolved ? next.offset : 0, id.resolved ? id.offset : 0, sp.offset, fp_offset,
                                 pc_offset};
    m_thread_support = true;
    m_debug->setup_tlist_parms(current.offset, offsets, 5, memory_limit, LIST_FLAGS);
}

void GDBSERVER::thread_refresh_current()
{
    if (!m_thread_support)
        return;
    uint32_t raw = 0;
    const THREAD_VARS::VAR& id = m_vars.var(THREAD_VARS::ID);
    // Without a resolved id the register is not read at all; that case and a failed read both give
    // 0.
    m_current_thread = id.resolved && m_debug->read_register(m_debug->get_regid(49, 0), raw, 32) == 0
                           ? masked(raw, id)
                           : 0;
    // Every link is moved to the current thread, which replaces a selection made earlier on that
    // link.
    for (const auto& link : m_links)
        link->m_selected_thread = m_current_thread;
}

// Rebuilds m_threads from the target, so pointers obtained from thread_find before are no longer
// valid.
void GDBSERVER::thread_refresh_list()
{
    m_threads.clear();
    // Set even without thread support: the list then counts as built and empty.
    m_thread_list_built = true;
    if (!m_thread_support)
        return;
    if (m_current_thread == 0)
        thread_refresh_current();
    const THREAD_VARS::VAR& first = m_vars.var(THREAD_VARS::FIRST);
    const THREAD_VARS::VAR& id = m_vars.var(THREAD_VARS::ID);
    const bool indirect = first.resolved && first.kind == THREAD_VARS::INDIRECT;
    // An INDIRECT first carries its address in offset, any other resolved kind in addend.
    const uint32_t address = !first.resolved ? 0 : indirect ? first.offset : first.addend;
    std::vector<TOVA2_TLIST_ENTRY> entries;
    m_debug->get_tlist(address, indirect, entries);
    for (const TOVA2_TLIST_ENTRY& entry : entries)
        m_threads.push_back({masked(entry.id, id), entry.sp, entry.fp, entry.pc});
    // The list may come back empty: search it here, not through thread_find,
    // which would build the list again.
    const bool listed = std::any_of(m_threads.begin(), m_threads.end(),
                                    [&](const THREAD_STATE& state) { return state.id == m_current_thread; });
    // The current thread is always reported when it is known, with zero registers if the walk did
    // not meet it.
    if (m_current_thread != 0 && !listed)
        m_threads.push_back({m_current_thread, 0, 0, 0});
}

const GDBSERVER::THREAD_STATE* GDBSERVER::thread_find(uint32_t id)
{
    // An empty list is built again on each lookup. The pointer returned points into m_threads and
    // lasts until the list changes.
    if (!m_thread_list_built || m_threads.empty())
    {
        if (!m_thread_support)
            return nullptr;
        thread_refresh_list();
    }
    const auto found =
        std::find_if(m_threads.begin(), m_threads.end(), [&](const THREAD_STATE& state) { return state.id == id; });
    return found != m_threads.end() ? &*found : nullptr;
}

// One part of the thread list in GDB's form: "m" and hexadecimal ids, such as "m1,1f" for threads
// 1 and 31, or "l" at the end. The cursor is the index of the next thread to send and moves on
// with each id written, so the caller keeps it between calls.
size_t GDBSERVER::thread_list(char* buffer, size_t room, uint32_t& cursor)
{
    if (!m_thread_support)
        return std::snprintf(buffer, room, "l") > 0 ? 1 : 0;
    if (!m_thread_list_built || m_threads.empty())
        thread_refresh_list();
    if (cursor >= m_threads.size())
        return std::snprintf(buffer, room, "l") > 0 ? 1 : 0;
    const size_t limit = std::min(room, LIST_ROOM);
    size_t size = size_t(std::snprintf(buffer, room, "m"));
    bool first = true;
    // As many as fit while 5 of the 1024 characters remain; an id takes at
    // most 9, which the buffer's room must still hold.
    while (cursor < m_threads.size() && size + 5 <= limit && size + 10 <= room)
    {
        size += size_t(std::snprintf(buffer + size, room - size, "%s%lx", first ? "" : ",",
                                     (unsigned long)m_threads[cursor].id));
        first = false;
        ++cursor;
    }
    return size;
}

size_t GDBSERVER::thread_extra_info(char* buffer, size_t room, uint32_t id)
{
    if (!m_thread_support || thread_find(id) == nullptr)
        return 0;
    // A listed thread other than the current one is called "Ready" whatever it may be waiting for,
    // as no wait state is read.
    return hex_text(buffer, room, id == m_current_thread ? "Running" : "Ready");
}

// One step of GDB's qSymbol exchange. Empty text or ":" opens it; otherwise the text is a value
// and a hex-coded name, so "2000:6d61696e" sets main to 0x2000. The reply asks for the next
// missing symbol, or is "OK" when none is left.
size_t GDBSERVER::symbol_lookup(char* buffer, size_t room, const char* text)
{
    m_host_calls = true;
    if (*text != '\0' && std::strcmp(text, ":") != 0)
    {
        const char* at = text;
        uint32_t value = 0;
        // One byte longer than the longest name and zeroed, so the name is terminated for printf.
        char name[THREAD_VARS::MAX_SYMBOL + 1] = {};
        const bool has_value = get_hex(at, value, 0, false);
        bool ok = has_value && *at++ == ':';
        size_t length = 0;
        if (ok)
        {
            length = get_hex(at, reinterpret_cast<unsigned char*>(name), THREAD_VARS::MAX_SYMBOL);
            ok = length != 0 && *at == '\0';
        }
        // The table marks a symbol still needed with all ones: such an answer
        // could not be stored and the same symbol would be asked for again.
        ok = ok && value != THREAD_VARS::NEEDED;
        if (!ok)
        {
            std::printf("Unable to get symbol \"%s\" from GDB - thread support disabled\n", m_symbol_asked.c_str());
            // Clearing the description too stops later packets from asking for symbols again,
            // until set_thread_vars supplies a new one.
            m_thread_described = false;
            m_thread_support = false;
            return size_t(std::snprintf(buffer, room, "OK"));
        }
        m_vars.setvalue(std::string(name, length), value);
        if (m_show_protocol)
            std::printf("%s = %08lX\n", name, (unsigned long)value);
    }
    const std::string* needed = m_thread_described ? m_vars.needvalue() : nullptr;
    if (needed == nullptr)
    {
        thread_setup();
        return size_t(std::snprintf(buffer, room, "OK"));
    }
    // Kept for the failure message, since a refused answer may hold no readable name.
    m_symbol_asked = *needed;
    size_t size = size_t(std::snprintf(buffer, room, "qSymbol:"));
    // The name goes out in hex, OSTCBCur as 4F53544342437572, and is cut after 256 characters.
    for (size_t i = 0; i < needed->size() && 2 * i < MAX_NAME_HEX && size + 2 <= room; ++i)
        size += size_t(std::snprintf(buffer + size, 3, "%02X", static_cast<unsigned char>((*needed)[i])));
    return size;
}

/*
 * Prepares, runs and closes one action of a byte-code image on behalf of the player. execute
 * checks the header, builds the run's own symbols, applies the init list, sets the clock if the
 * action needs it, resets the TAP and finds the first address; then it calls step until the
 * program is done or a status stops it. In a version 0 image the init list sets variables, while
 * in version 1 it switches the procedures of an action on or off. Both a failed preparation and an
 * ended program leave through finish, which sends the pending bits and drops the run's state.
 */
#include "pgme_jbi_run.h"

#include "pgme_msgs.h"
#include "pgme_programmer.h"
#include "pgmio_jbi_jtag.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t MAX_NAME = 1024;
// A symbol entry starts with an attribute byte, followed by the name offset and two 4-byte fields,
// value and size. The name offset takes 2 bytes in version 0 and 4 in version 1, hence 11 and 13.
constexpr unsigned V0_SYMBOL_BYTES = 11;
constexpr unsigned V1_SYMBOL_BYTES = 13;
// Of an action entry, the name offset at byte 0 and the first procedure's index at byte 8 are
// used.
constexpr unsigned ACTION_BYTES = 12;
// A procedure entry holds its name offset at 0, the index of the next procedure at 4, a flag byte
// at 8 and its code offset at 9.
constexpr unsigned PROCEDURE_BYTES = 13;
constexpr unsigned LOCK_MS = 10000;
// What one run may allocate for its arrays in all; beyond it the run ends
// as out of memory.
constexpr uint64_t MAX_ALLOCATED_BYTES = uint64_t(256) << 20;
// Marks a symbol whose storage this run allocated. read_symbol masks the bit out of the image's
// attribute byte, so only allocate can set it.
constexpr uint8_t OWNED = 0x80;

// An entry's name and value, or false when it has no '=' or a name too long.
bool split_entry(const char* entry, std::string& name, long& value)
{
    const char* equals = std::strchr(entry, '=');
    if (equals == nullptr || size_t(equals - entry) > MAX_NAME)
        return false;
    name.assign(entry, size_t(equals - entry));
    value = jbi_atol(equals + 1);
    return true;
}

}  // namespace

// A size of 0 or less becomes 0, which read_header refuses before it reads a byte.
PGME_JBI_RUN::PGME_JBI_RUN(PGME_JBI_ALGORITHM& player, const uint8_t* program, long program_size, const char* action,
                           PGM_CHAIN_ELEMENT* element)
    : m_player(player), m_program(program), m_size(program_size > 0 ? uint64_t(program_size) : 0), m_action(action),
      m_element(element)
{
}

// ---------------------------------------------------------------- preparation

int PGME_JBI_RUN::read_header()
{
    // The size test must come first, since the magic is read from the image. The lowest bit of
    // that word is the version and is masked out of the comparison.
    if (m_program == nullptr || m_size <= PGMIO_JBI_V0_HEADER_BYTES ||
        (jbi_get_dword(m_program) & ~1u) != PGMIO_JBI_MAGIC)
        return JBI_IO_ERROR;
    m_version = jbi_get_dword(m_program) & 1;
    if (m_version == 1 && m_size < PGMIO_JBI_V1_HEADER_BYTES)
        return JBI_IO_ERROR;
    // Offsets are widened to 64 bits so that the sums in the range checks can't wrap around.
    auto word = [&](unsigned offset) { return uint64_t(jbi_get_dword(m_program + offset)); };
    m_strings = word(jbi_header_shift(PGMIO_JBI_STRINGS, m_version));
    m_symbol_table = word(jbi_header_shift(PGMIO_JBI_SYMBOLS, m_version));
    m_data = word(jbi_header_shift(PGMIO_JBI_DATA, m_version));
    m_code = word(jbi_header_shift(PGMIO_JBI_CODE, m_version));
    m_debug = word(jbi_header_shift(PGMIO_JBI_DEBUG, m_version));
    m_n_notes = uint32_t(word(jbi_note_count_offset(m_version)));
    m_n_symbols = uint32_t(word(jbi_symbol_count_offset(m_version)));
    if (m_version == 1)
    {
        m_actions = word(4);
        m_procedures = word(8);
        m_n_actions = uint32_t(word(jbi_header_shift(PGMIO_JBI_N_ACTIONS, 1)));
        m_n_procedures = uint32_t(word(jbi_header_shift(PGMIO_JBI_N_PROCEDURES, 1)));
    }
    const unsigned symbol_bytes = m_version ? V1_SYMBOL_BYTES : V0_SYMBOL_BYTES;
    // Later code indexes the tables by entry number without checking them against the image again,
    // so whole tables must fit here. For example, 100 version 1 symbols take 1300 bytes, so a
    // table at offset 5000 needs an image of at least 6300.
    const bool fits = m_strings < m_size && m_data <= m_size && m_code <= m_debug && m_debug <= m_size &&
                      m_symbol_table + uint64_t(m_n_symbols) * symbol_bytes <= m_size &&
                      m_actions + uint64_t(m_n_actions) * ACTION_BYTES <= m_size &&
                      m_procedures + uint64_t(m_n_procedures) * PROCEDURE_BYTES <= m_size;
    return fits ? JBI_SUCCESS : JBI_IO_ERROR;
}

int PGME_JBI_RUN::allocate(SYMBOL& symbol, int64_t size)
{
    const bool integer = (symbol.attributes & PGMIO_JBI_INTEGER) != 0;
    // Sizes count elements: 10 integers take 80 bytes, 10 bits take 2.
    const uint64_t bytes = integer ? uint64_t(size) * 8 : (uint64_t(size) + 7) / 8;
    if (size < 0 || bytes > MAX_ALLOCATED_BYTES || m_allocated + bytes > MAX_ALLOCATED_BYTES)
        return JBI_OUT_OF_MEMORY;
    // The total only grows during a run, so many small arrays meet the same limit as one large
    // one.
    m_allocated += bytes;
    if (integer)
        symbol.values.assign(size_t(size), 0);
    else
        symbol.bits.assign(size_t(bytes), 0);
    symbol.size = size;
    symbol.attributes |= OWNED;
    return JBI_SUCCESS;
}

int PGME_JBI_RUN::expand(SYMBOL& symbol, uint64_t at, uint64_t length)
{
    // The compressed data starts with a 4-byte expanded length, so both the image and the block
    // must have room for it.
    if (at + 4 > m_size || length < 4 || at + length > m_size)
        return JBI_IO_ERROR;
    const uint64_t expanded = jbi_get_dword(m_program + at);
    // The format can't expand beyond this: a longer claim is a broken file,
    // refused before anything is allocated for it.
    if (expanded > length * PGMIO_JBI_MAX_EXPANSION || ((expanded + 7) & ~uint64_t(7)) > MAX_ALLOCATED_BYTES)
        return JBI_IO_ERROR;
    // The storage is rounded up to a multiple of 8 bytes: for 10 expanded bytes, 16 are allocated.
    // allocate records those 128 bits as the size, which is why it is set back to the true 80 at
    // the end.
    const int status = allocate(symbol, int64_t(((expanded + 7) & ~uint64_t(7)) * 8));
    if (status != JBI_SUCCESS)
        return status;
    const long written = PGMIO_JBI_JTAG::jbi_uncompress(m_program + at, long(length), symbol.bits.data(),
                                                        long(expanded), int(m_version));
    // Output that is shorter than announced would leave part of the array as zeros, so it is
    // refused as a broken file.
    if (uint64_t(written) != expanded)
        return JBI_IO_ERROR;
    symbol.size = int64_t(expanded * 8);
    return JBI_SUCCESS;
}

int PGME_JBI_RUN::read_symbol(SYMBOL& symbol, const uint8_t* entry)
{
    symbol.attributes = uint8_t(entry[0] & ~OWNED);
    const unsigned value_at = m_version ? 5 : 3;
    const uint32_t value = jbi_get_dword(entry + value_at);
    symbol.size = jbi_get_dword(entry + value_at + 4);
    const uint8_t a = symbol.attributes;
    // The attribute bits choose how value and size are read. The compressed and the plain array
    // differ in one bit, so both tests use the wider mask 0x1E. In both cases value is an offset
    // into the data section, but size counts bytes for compressed data and bits for a plain array.
    if ((a & 0x1E) == 0x0E)
        return expand(symbol, m_data + value, uint64_t(symbol.size));
    if ((a & 0x1E) == 0x0C)
    {
        // The run's own copy: captures never write into the image.
        const uint64_t at = m_data + value, bytes = (uint64_t(symbol.size) + 7) / 8;
        if (at + bytes > m_size)
            return JBI_IO_ERROR;
        const int64_t size = symbol.size;
        const int status = allocate(symbol, size);
        if (status == JBI_SUCCESS && bytes > 0)
            std::memcpy(symbol.bits.data(), m_program + at, size_t(bytes));
        return status;
    }
    if ((a & 0x1C) == 0x1C)
    {
        // This kind is not copied: the symbol only points at size 4-byte entries inside the image,
        // so their full extent is checked here.
        symbol.image_offset = m_data + value;
        symbol.value = int64_t(symbol.image_offset);
        return symbol.image_offset + uint64_t(symbol.size) * 4 <= m_size ? JBI_SUCCESS : JBI_IO_ERROR;
    }
    if ((a & 0x0C) == 0x04)
        symbol.value = int32_t(value);
    else if ((a & 0x0C) == 0x08)
        return symbol.size > 0 ? allocate(symbol, symbol.size) : JBI_SUCCESS;
    return JBI_SUCCESS;
}

int PGME_JBI_RUN::read_symbols()
{
    m_symbols.resize(m_n_symbols);
    const unsigned bytes = m_version ? V1_SYMBOL_BYTES : V0_SYMBOL_BYTES;
    // The first bad entry ends the loop and with it the run, so the program does not start with
    // some of its symbols missing.
    for (uint32_t i = 0; i < m_n_symbols; ++i)
        if (const int status = read_symbol(m_symbols[i], m_program + m_symbol_table + uint64_t(i) * bytes))
            return status;
    if (m_version == 1)
        m_marks.assign(m_n_procedures, 0);
    return JBI_SUCCESS;
}

const char* PGME_JBI_RUN::string_at(uint64_t offset) const
{
    // A string counts only if its terminating zero also lies within the image; otherwise the
    // result is null, which callers must test for. That lets them use ordinary string functions on
    // it.
    const uint64_t at = m_strings + offset;
    if (at >= m_size || std::memchr(m_program + at, 0, size_t(m_size - at)) == nullptr)
        return nullptr;
    return reinterpret_cast<const char*>(m_program + at);
}

void PGME_JBI_RUN::apply_variable_list(const char* const* init_list)
{
    // Version 1 images get their init list in entry_point instead, where the entries name
    // procedures.
    if (m_version != 0 || init_list == nullptr)
        return;
    const unsigned bytes = V0_SYMBOL_BYTES;
    for (const char* const* entry = init_list; *entry != nullptr; ++entry)
    {
        std::string name;
        long value = 0;
        // An entry that can't be split is skipped without failing the run.
        if (!split_entry(*entry, name, value))
            continue;
        for (uint32_t i = 0; i < m_n_symbols; ++i)
        {
            const uint8_t* symbol = m_program + m_symbol_table + uint64_t(i) * bytes;
            // Version 0 stores the name offset in 2 bytes, the high byte first.
            const char* symbol_name = string_at(uint32_t(symbol[1]) << 8 | symbol[2]);
            // This must follow read_symbols, which would otherwise overwrite the value. If the
            // list names a symbol twice, the later entry wins.
            if (symbol_name != nullptr && jbi_stricmp(symbol_name, name.c_str()) == 0)
                m_symbols[i].value = value;
        }
    }
}

// The clock is a setting of the whole chain, so the lock on the opened device is given up for the
// change and requested again on every path, also after a failure. If it can't be taken back, the
// result is an error even when the clock was set.
int PGME_JBI_RUN::set_clock(bool control, unsigned khz)
{
    VJI_OPEN* open = m_player.get_open();
    VJI_CHAIN* chain = m_player.engine()->get_chain_id();
    vji_unlock(open);
    int status = JBI_SUCCESS;
    if (vji_lock_chain(chain, LOCK_MS) != VJI_NO_ERROR)
        status = JBI_JTAG_ERROR;
    else
    {
        // The frequency is written before control is switched on, so control does not start with
        // an old value. Switching off, or a frequency of 0, writes only the control parameter.
        if (control && khz != 0 && vji_set_parameter(chain, "Set_TCK_Frequency_KHz", khz) != VJI_NO_ERROR)
            status = JBI_JTAG_ERROR;
        if (status == JBI_SUCCESS &&
            vji_set_parameter(chain, "Set_TCK_Frequency_Control", control && khz != 0 ? 1u : 0u) != VJI_NO_ERROR)
            status = JBI_JTAG_ERROR;
    }
    vji_unlock_chain(chain);
    if (vji_lock(open, LOCK_MS, VJI_PACK_STYLE(0)) != VJI_NO_ERROR)
        status = JBI_JTAG_ERROR;
    return status;
}

int PGME_JBI_RUN::clock_control()
{
    if (m_n_notes == 0 || m_action == nullptr || jbi_stricmp(m_action, "KEY_PROGRAM") != 0)
        return JBI_SUCCESS;
    char value[MAX_MESSAGE + 1] = {};
    // All three notes are required: result 4 for one of them ends the method without clock
    // control. Each pass overwrites value, so the frequency used below is that of the last key,
    // NOM_FREQUENCY.
    for (const char* key : {"MAX_FREQUENCY", "MIN_FREQUENCY", "NOM_FREQUENCY"})
    {
        const int found = PGMIO_JBI_JTAG::jbi_get_note(m_program, long(m_size), nullptr, key, value, int(MAX_MESSAGE));
        if (found == 4)
            return JBI_SUCCESS;
        if (found != 0)
            return found;
    }
    const unsigned long hz = std::strtoul(value, nullptr, 10);
    char need[9] = {};
    const int found = PGMIO_JBI_JTAG::jbi_get_note(m_program, long(m_size), nullptr, "NEED_FREQUENCY_CONTROL", need,
                                                   int(sizeof need));
    if (found != 0 && found != 4)
        return found;
    // Only an explicit 0 turns clock control off; if the lookup gives 4, it stays on.
    if (found == 0 && jbi_stricmp(need, "0") == 0)
        return JBI_SUCCESS;
    m_player.set_plain_messages(true);
    // Set before the attempt, so that finish also switches control off after a set_clock that
    // failed halfway.
    m_clock_controlled = true;
    // The note is divided by 1000 to get kHz: 10000000 becomes 10000.
    return set_clock(true, unsigned(hz / 1000));
}

int PGME_JBI_RUN::procedure_code(uint32_t procedure, uint64_t& pc) const
{
    pc = m_code + jbi_get_dword(m_program + m_procedures + uint64_t(procedure) * PROCEDURE_BYTES + 9);
    // The address must lie in the code section, which ends where the debug section starts.
    return pc >= m_code && pc < m_debug ? JBI_SUCCESS : JBI_BOUNDS_ERROR;
}

bool PGME_JBI_RUN::skipped(uint32_t procedure) const
{
    const uint8_t mark = m_marks[procedure];
    // The low bits are the table's flag; 0x80 and 0x40 record that the init list switched the
    // procedure on or off. A bare 1 is skipped, but 0x81 runs. A bare 2 runs, but 0x42 is skipped.
    // With both switches present, on wins.
    return mark == 1 || (mark & 0xC0) == 0x40;
}

// The procedure after from in its action that runs; m_n_procedures when
// none is left.
int PGME_JBI_RUN::next_procedure(uint32_t from, uint32_t& next) const
{
    // A chain longer than the table loops: it is a broken table.
    for (uint32_t steps = 0; steps <= m_n_procedures; ++steps)
    {
        next = jbi_get_dword(m_program + m_procedures + uint64_t(from) * PROCEDURE_BYTES + 4);
        // 0 ends the chain, so procedure 0 can only be the first of an action.
        if (next == 0)
        {
            next = m_n_procedures;
            return JBI_SUCCESS;
        }
        if (next >= m_n_procedures)
            return JBI_IO_ERROR;
        if (!skipped(next))
            return JBI_SUCCESS;
        from = next;
    }
    return JBI_IO_ERROR;
}

int PGME_JBI_RUN::entry_point(const char* const* init_list)
{
    if (m_version == 0)
    {
        // A version 0 image has no action table; its program starts at the beginning of the code.
        m_pc = m_code;
        return m_pc < m_debug ? JBI_SUCCESS : JBI_BOUNDS_ERROR;
    }
    if (m_action == nullptr)
        return JBI_ACTION_NOT_FOUND;
    uint32_t action = 0;
    for (; action < m_n_actions; ++action)
    {
        const char* name = string_at(jbi_get_dword(m_program + m_actions + uint64_t(action) * ACTION_BYTES));
        if (name == nullptr)
            return JBI_IO_ERROR;
        if (jbi_stricmp(name, m_action) == 0)
            break;
    }
    if (action == m_n_actions)
        return JBI_ACTION_NOT_FOUND;
    uint32_t first = jbi_get_dword(m_program + m_actions + uint64_t(action) * ACTION_BYTES + 8);
    uint32_t procedure = first;
    // Marks the whole chain before the first procedure is chosen, since skipped and next_procedure
    // depend on the marks. The step limit ends a chain that loops and would never reach the 0.
    for (uint32_t steps = 0;; ++steps)
    {
        if (procedure >= m_n_procedures || steps > m_n_procedures)
            return JBI_IO_ERROR;
        const uint8_t* entry = m_program + m_procedures + uint64_t(procedure) * PROCEDURE_BYTES;
        m_marks[procedure] = entry[8] & 3;
        const char* name = string_at(jbi_get_dword(entry));
        if (name == nullptr)
            return JBI_IO_ERROR;
        // A procedure with flag 0 is mandatory: the list is not searched for it, so it can't be
        // switched off.
        for (const char* const* item = init_list; m_marks[procedure] != 0 && item && *item; ++item)
        {
            std::string item_name;
            long value = 0;
            if (split_entry(*item, item_name, value) && jbi_stricmp(item_name.c_str(), name) == 0)
                m_marks[procedure] = uint8_t(m_marks[procedure] | (value != 0 ? 0x80 : 0x40));
        }
        procedure = jbi_get_dword(entry + 4);
        if (procedure == 0)
            break;
    }
    if (skipped(first))
    {
        // from is passed by value, so first can be both the starting point and the result.
        if (const int status = next_procedure(first, first))
            return status;
        if (first == m_n_procedures)
        {
            m_done = true;  // nothing of the action runs
            return JBI_SUCCESS;
        }
    }
    m_procedure = first;
    return procedure_code(first, m_pc);
}

int PGME_JBI_RUN::finish(int status)
{
    // What the program left pending goes out at its clock; a run whose last
    // bits don't reach the chain has failed.
    const int flushed = m_player.jbi_flush(nullptr);
    // An earlier error is kept, as it says more than a flush that failed after it.
    if (status == JBI_SUCCESS)
        status = flushed;
    // Clock control is switched off after failed runs too, and a failure to do so replaces any
    // earlier status.
    if (m_clock_controlled && m_action != nullptr && jbi_stricmp(m_action, "KEY_PROGRAM") == 0 &&
        set_clock(false, 0) != JBI_SUCCESS)
        status = JBI_JTAG_ERROR;
    m_player.jbi_free_jtag_padding_buffers();
    m_symbols.clear();
    m_marks.clear();
    return status;
}

int PGME_JBI_RUN::execute(const char* const* init_list, long* error_address, int* exit_code)
{
    m_exit_code = exit_code;
    int status = read_header();
    if (status == JBI_SUCCESS)
        status = read_symbols();
    if (status == JBI_SUCCESS)
        apply_variable_list(init_list);
    if (status == JBI_SUCCESS)
    {
        // Done before the TAP reset because set_clock releases the device lock for a while, and
        // nothing has been clocked by this run yet.
        status = clock_control();
        if (status == JBI_JTAG_ERROR)
            m_player.jbi_message("Current hardware doesn't support security key programming");
    }
    if (status == JBI_SUCCESS)
        status = m_player.jbi_init_jtag();
    if (status == JBI_SUCCESS)
        status = entry_point(init_list);
    // The clock may already have been changed, so a failed preparation goes through finish as
    // well. The caller's error_address is left untouched here.
    if (status != JBI_SUCCESS)
        return finish(status);
    while (!m_done && status == JBI_SUCCESS)
    {
        status = step();
        // Checked after each opcode, so an opcode that fills the last entry ends the run before
        // the next one can push beyond it.
        if (status == JBI_SUCCESS && m_depth > STACK_ENTRIES - 1)
            status = JBI_STACK_OVERFLOW;
        // Only opcodes that succeeded are counted, and every tenth one yields; a false answer ends
        // the run as aborted by the user.
        if (status == JBI_SUCCESS && ++m_count % 10 == 0 && !m_player.jbi_yield())
            status = JBI_USER_ABORT;
        if (status != JBI_SUCCESS && error_address != nullptr)
            *error_address = long(m_current - m_code);
    }
    return finish(status);
}

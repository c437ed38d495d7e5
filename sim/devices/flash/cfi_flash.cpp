// The CFI parallel NOR model: bus splitting, the two command sets and the
// query table.
#include "cfi_flash.h"

#include <algorithm>

namespace {

// The logarithm rounded down: 8 gives 3, 9 also gives 3, and both 0 and 1 give 0.
uint32_t log2_of(uint32_t value)
{
    uint32_t n = 0;
    while ((1u << (n + 1)) <= value)
        ++n;
    return n;
}

}  // namespace

// The bus word is as wide as all chips side by side: two 16-bit chips make a 4-byte bus. Each chip
// has its own lock flag per block, command step and status, while all chips share one query table
// and the base class's byte array. Query bytes that build_query does not set stay 0xFF.
CFI_FLASH::CFI_FLASH(const CFI_FLASH_CONFIG& config)
    : SOFTCPU_FLASH(config.block_size, config.block_count), m_config(config),
      m_bus(config.chip_bytes * config.chips), m_chips(config.chips), m_query(256, 0xFF)
{
    for (CHIP& chip : m_chips)
        chip.locked.assign(config.block_count, false);
    build_query();
}

// Fills the table a host reads in query mode. With block_size 0x20000 and two chips, a chip's
// block is 0x10000 bytes and the size entry at 0x2F holds 0x100, in units of 256 bytes. A dual-die
// part reports the size and block count of one die, so both are halved.
void CFI_FLASH::build_query()
{
    // One chip's view: its share of the device size and of each block.
    const uint32_t dies = m_config.dual_die ? 2 : 1;
    const uint32_t chip_size = size() / m_config.chips / dies;
    const uint32_t chip_block = m_config.block_size / m_config.chips;
    // Two-byte entries are stored low byte first.
    auto put16 = [&](uint32_t at, uint32_t value) {
        m_query[at] = static_cast<unsigned char>(value);
        m_query[at + 1] = static_cast<unsigned char>(value >> 8);
    };
    m_query[0x10] = 'Q';
    m_query[0x11] = 'R';
    m_query[0x12] = 'Y';
    put16(0x13, m_config.command_set);
    // Points to the extended table, which is written from 0x40 on below.
    put16(0x15, 0x40);
    put16(0x17, 0);
    put16(0x19, 0);
    for (uint32_t at = 0x1B; at <= 0x1E; ++at)
        m_query[at] = 0;
    // Typical times are powers of two: a value of 6 means 64 microseconds. Without a write buffer
    // the buffer's time, its size and its maximum factor are all 0.
    m_query[0x1F] = m_config.word_program_log2_us;
    m_query[0x20] = m_config.log2_buffer ? m_config.buffer_program_log2_us : 0;
    m_query[0x21] = m_config.block_erase_log2_ms;
    m_query[0x22] = 0;
    // The maximum times are factors, again powers of two: 2 means four times the typical time.
    m_query[0x23] = 2;
    m_query[0x24] = m_config.log2_buffer ? 2 : 0;
    m_query[0x25] = 2;
    m_query[0x26] = 0;
    m_query[0x27] = static_cast<unsigned char>(log2_of(chip_size));
    put16(0x28, m_config.interface_code);
    put16(0x2A, m_config.log2_buffer);
    m_query[0x2C] = 1;
    // The entry holds the number of blocks less one, so 512 blocks on a single die are stored as
    // 511.
    put16(0x2D, m_config.block_count / dies - 1);
    put16(0x2F, chip_block / 256);
    m_query[0x40] = 'P';
    m_query[0x41] = 'R';
    m_query[0x42] = 'I';
    m_query[0x43] = '1';
    m_query[0x44] = '3';
    for (uint32_t at = 0x45; at < 0x4F; ++at)
        m_query[at] = 0;
    m_query[0x4F] = m_config.boot_flag;
    // This has to follow the loop above, which clears 0x48 along with its neighbours.
    if (m_config.dual_die)
        m_query[0x48] = 0x40;
}

const std::vector<unsigned char>& CFI_FLASH::query_table() const
{
    return m_query;
}

uint32_t CFI_FLASH::bus_bytes() const
{
    return m_bus;
}

// A chip or block out of range is ignored.
void CFI_FLASH::set_locked(uint32_t chip, uint32_t block, bool locked)
{
    if (chip < m_chips.size() && block < m_chips[chip].locked.size())
        m_chips[chip].locked[block] = locked;
}

// Takes a bus word address, not a byte offset, as the chip methods do. On a 4-byte bus with
// 0x20000-byte blocks, word 0x8000 is byte 0x20000 and so lies in block 1.
uint32_t CFI_FLASH::block_of(uint32_t address) const
{
    return address * m_bus / m_config.block_size;
}

// What comes back depends on each chip's state: array data, query table, id words or status. A
// range that reaches past the end is refused whole, before any byte is stored; the sum is made in
// 64 bits so that a large offset cannot wrap round.
bool CFI_FLASH::read(uint32_t offset, unsigned char* bytes, uint32_t length)
{
    if (uint64_t(offset) + length > size())
        return false;
    const uint32_t cb = m_config.chip_bytes;
    // Whole bus words, the loader's reads: one read cycle per chip and word.
    if (offset % m_bus == 0 && length % m_bus == 0)
    {
        for (uint32_t word = 0; word < length / m_bus; ++word)
            for (uint32_t c = 0; c * cb < m_bus; ++c)
            {
                const uint32_t value = chip_read(c, offset / m_bus + word);
                for (uint32_t b = 0; b < cb; ++b)
                    bytes[word * m_bus + c * cb + b] = static_cast<unsigned char>(value >> (8 * b));
            }
        return true;
    }
    // Other ranges go byte by byte, with a chip read for every byte. On two 16-bit chips, offset 7
    // is word 1, lane 3, and so the upper byte of chip 1.
    for (uint32_t i = 0; i < length; ++i)
    {
        const uint32_t at = offset + i;
        const uint32_t lane = at % m_bus;
        bytes[i] = static_cast<unsigned char>(chip_read(lane / cb, at / m_bus) >> (8 * (lane % cb)));
    }
    return true;
}

// Turns a host store into write cycles, which the chips take as commands or data according to
// their step. The return value tells whether the range fits the device, not whether a program or
// erase worked; that shows in the chips' status and in failed().
bool CFI_FLASH::write(uint32_t offset, const unsigned char* bytes, uint32_t length)
{
    if (uint64_t(offset) + length > size())
        return false;
    const uint32_t cb = m_config.chip_bytes;
    // The chips have no byte enables: a store narrower than the bus word
    // drives its bytes on every lane, so every chip sees it.
    if (length < m_bus && m_bus % length == 0 && offset % length == 0)
    {
        unsigned char lanes[4];
        for (uint32_t i = 0; i < m_bus; ++i)
            lanes[i] = bytes[i % length];
        // The repeated store is aligned and as wide as the bus, so this second call goes straight
        // to the loop below. On two 16-bit chips a byte store of 0x70 reaches each chip as 0x7070,
        // and both take the command.
        return write(offset - offset % m_bus, lanes, m_bus);
    }
    // Each chip whose lane a bus word touches sees one write cycle; bytes
    // the host did not drive read as zero.
    for (uint32_t word = offset / m_bus; word * m_bus < offset + length; ++word)
        for (uint32_t c = 0; c < m_config.chips; ++c)
        {
            uint32_t value = 0;
            bool touched = false;
            for (uint32_t b = 0; b < cb; ++b)
            {
                const uint32_t at = word * m_bus + c * cb + b;
                if (at < offset || at >= offset + length)
                    continue;
                value |= uint32_t(bytes[at - offset]) << (8 * b);
                touched = true;
            }
            // A chip with none of its bytes in the range gets no cycle at all, since a stray zero
            // would count as a step in its command sequence.
            if (touched)
                chip_write(c, word, value);
        }
    return true;
}

// Writes a whole bus word with chip 0's share in the low bits. A word that does not lie completely
// inside the device is dropped.
void CFI_FLASH::write_word(uint32_t word, uint32_t value)
{
    if ((uint64_t(word) + 1) * m_bus > size())
        return;
    const uint32_t cb = m_config.chip_bytes;
    // A 4-byte chip gets the full mask directly, because shifting a 32-bit value by 32 is
    // undefined.
    const uint32_t lane = cb >= 4 ? 0xFFFFFFFFu : (1u << (8 * cb)) - 1;
    for (uint32_t c = 0; c < m_config.chips; ++c)
        chip_write(c, word, (value >> (8 * cb * c)) & lane);
}

// One chip's share of a bus word straight from the byte array, whatever mode the chip is in. The
// address is not checked here, so the caller has to keep it inside the device.
uint32_t CFI_FLASH::array_word(uint32_t c, uint32_t address) const
{
    uint32_t value = 0;
    const uint32_t first = address * m_bus + c * m_config.chip_bytes;
    for (uint32_t b = 0; b < m_config.chip_bytes; ++b)
        value |= uint32_t(m_bytes[first + b]) << (8 * b);
    return value;
}

// Chips other than the first report upper_device when it is set; 0 there means that all chips
// share one device code.
uint16_t CFI_FLASH::device_of(uint32_t c) const
{
    return c != 0 && m_config.upper_device != 0 ? m_config.upper_device : m_config.device;
}

// One read cycle of one chip. An absent chip reads as all ones. Busy is tested before the mode, so
// the outcome of an operation, failure included, becomes visible only after its time has passed.
uint32_t CFI_FLASH::chip_read(uint32_t c, uint32_t address) const
{
    if (!fitted(c))
        return 0xFFFFFFFFu;
    const CHIP& chip = m_chips[c];
    if (busy(chip))
        return busy_read(chip, c);
    // An 8-bit chip numbers bytes: its query table sits at every byte, its
    // id words at even bytes.
    const uint32_t index = address;
    switch (chip.mode)
    {
    case MODE_ARRAY: return array_word(c, address);
    case MODE_QUERY:
        if (!m_config.has_query)
            return array_word(c, address);
        // Words 0 and 1 show the manufacturer and device codes, as the
        // parts a parallel flash loader identifies do.
        if (index == 0)
            return m_config.manufacturer;
        if (index == 1)
            return m_config.chip_bytes == 1 ? (device_of(c) & 0xFF) : device_of(c);
        // The upper half of the table reads as zero, although 256 bytes are held.
        return index < 0x80 ? m_query[index] : 0;
    case MODE_ID:
    {
        const uint32_t step = m_config.chip_bytes == 1 ? 2 : 1;
        // The id words repeat every 0x100 addresses. On an 8-bit chip addresses 0, 2 and 4 give
        // words 0, 1 and 2. Word 2 shows the lock flag of the block being addressed, so a host
        // reads it once per block.
        const uint32_t word = (index % 0x100) / step;
        if (word == 0)
            return m_config.manufacturer;
        if (word == 1)
            return m_config.chip_bytes == 1 ? (device_of(c) & 0xFF) : device_of(c);
        if (word == 2)
            return chip.locked[std::min<uint32_t>(block_of(address), m_config.block_count - 1)] ? 1 : 0;
        return 0;
    }
    case MODE_STATUS: return chip.status;
    case MODE_FAILED:
        // Data polling on a failed operation: bit 7 the complement of the
        // data, bit 5 the time-out flag.
        return ((~array_word(c, chip.fail_address)) & 0x80) | 0x20;
    }
    return 0;
}

// Tells whether an address fits the first or second unlock cycle. Only the low 12 bits count on an
// 8-bit chip and the low 11 on wider ones, so the sequence works in any block. The command cycle
// after the two unlocks is checked against the first address as well.
bool CFI_FLASH::is_unlock(uint32_t address, bool first) const
{
    if (m_config.chip_bytes == 1)
        return (address & 0xFFF) == (first ? 0xAAAu : 0x555u);
    return (address & 0x7FF) == (first ? 0x555u : 0x2AAu);
}

// Programming can clear bits but not set them. Writing 0xF0 over 0x0F leaves 0x00 and returns
// false, since the upper bits would have had to rise. An address past the end, a locked block or
// the injected fault word returns false with nothing changed; the end is tested first because it
// keeps the block index valid.
bool CFI_FLASH::program_word(uint32_t c, uint32_t address, uint32_t value)
{
    if (address * m_bus >= size() || m_chips[c].locked[block_of(address)] || m_faults.program_error_word == address)
        return false;
    const uint32_t first = address * m_bus + c * m_config.chip_bytes;
    bool ok = true;
    for (uint32_t b = 0; b < m_config.chip_bytes; ++b)
    {
        const auto byte = static_cast<unsigned char>(value >> (8 * b));
        m_bytes[first + b] &= byte;
        ok = ok && m_bytes[first + b] == byte;
    }
    return ok;
}

// Sets one chip's bytes of a block to 0xFF and leaves the other chips' lanes alone. A locked block
// or an injected fault returns false before any byte changes.
bool CFI_FLASH::erase_chip_block(uint32_t c, uint32_t address)
{
    const uint32_t block = block_of(address);
    if (block >= m_config.block_count || m_chips[c].locked[block] || m_faults.never_erases_block == block)
        return false;
    // The attempts are counted per block and not per chip: with two chips the first chip's erase
    // fails and the second one's passes, and a retry then passes on both.
    if (m_faults.erase_twice_block == block && m_erase_attempts[block]++ == 0)
        return false;
    for (uint32_t at = block * m_config.block_size; at < (block + 1) * m_config.block_size; at += m_bus)
        for (uint32_t b = 0; b < m_config.chip_bytes; ++b)
            m_bytes[at + c * m_config.chip_bytes + b] = 0xFF;
    return true;
}

// Entry point of every write cycle to a chip. Command set 2 has its own state machine; every other
// set number goes to command_set1.
void CFI_FLASH::chip_write(uint32_t c, uint32_t address, uint32_t value)
{
    if (!fitted(c))
        return;
    CHIP& chip = m_chips[c];
    if (busy(chip))
        return;  // a busy chip takes no cycles: what a host sends too early is lost
    const uint32_t command = value & 0xFF;
    // The query command is understood in either dialect from read mode.
    if (command == 0x98 && chip.step == STEP_IDLE && (m_config.command_set != 2 || (address & 0xFF) == 0x55 ||
                                                     (m_config.chip_bytes == 1 && (address & 0xFF) == 0xAA)))
    {
        chip.mode = MODE_QUERY;
        return;
    }
    if (m_config.command_set == 2)
        command_set2(chip, c, address, value);
    else
        command_set1(chip, c, address, value);
}

// The cycles form a state machine in chip.step. A block erase, for example, takes AA, 55, 80, AA,
// 55, 30 and passes through UNLOCK1, UNLOCKED, ERASE, ERASE1 and ERASE2. A wrong cycle in such a
// sequence returns the step to idle.
void CFI_FLASH::command_set2(CHIP& chip, uint32_t c, uint32_t address, uint32_t value)
{
    const uint32_t command = value & 0xFF;
    // The failed mode stays until a reset command or another mode change, so a host can poll it.
    auto fail = [&](uint32_t at) {
        chip.mode = MODE_FAILED;
        chip.fail_address = at;
        chip.step = STEP_IDLE;
    };
    // Steps that expect data or belong to bypass come before the reset check below, so a data
    // value of 0xF0 is programmed and not taken as a reset.
    switch (chip.step)
    {
    case STEP_PROGRAM:
        chip.step = STEP_IDLE;
        if (!program_word(c, address, value))
            fail(address);
        // The busy time starts after a failure too, so a failed word also looks busy before the
        // failure shows.
        start_busy(chip, word_program_us(), address, false);
        return;
    case STEP_BUFFER_COUNT:
        // The host sends the number of words less one: 0x1F announces 32 words.
        chip.buffer_left = command + 1;
        chip.step = STEP_BUFFER_DATA;
        return;
    case STEP_BUFFER_DATA:
        if (!program_word(c, address, value))
            chip.fail_address = address | 0x80000000u;
        if (--chip.buffer_left == 0)
            chip.step = STEP_BUFFER_CONFIRM;
        return;
    case STEP_BUFFER_CONFIRM:
        chip.step = STEP_IDLE;
        if (command != 0x29 || (chip.fail_address & 0x80000000u) != 0)
            fail(chip.fail_address & 0x7FFFFFFFu);
        start_busy(chip, buffer_program_us(), address, false);
        return;
    case STEP_BYPASS:
    case STEP_BYPASS_PROGRAM:
    case STEP_BYPASS_EXIT: command_set2_bypass(chip, c, address, value); return;
    default: break;
    }
    if (command == 0xF0)
    {
        // The reset puts mode, step and status back to their defaults, but the locks belong to the
        // blocks and have to be carried over.
        std::vector<bool> locked = std::move(chip.locked);
        chip = CHIP();
        chip.locked = std::move(locked);
        return;
    }
    switch (chip.step)
    {
    case STEP_IDLE:
    case STEP_ERASE:
        // The same unlock pair opens a command and, after 0x80, the second half of an erase; the
        // step remembers which of the two it is.
        if (command == 0xAA && is_unlock(address, true))
            chip.step = chip.step == STEP_ERASE ? STEP_ERASE1 : STEP_UNLOCK1;
        else
            chip.step = STEP_IDLE;
        return;
    case STEP_UNLOCK1:
        chip.step = command == 0x55 && is_unlock(address, false) ? STEP_UNLOCKED : STEP_IDLE;
        return;
    case STEP_ERASE1:
        chip.step = command == 0x55 && is_unlock(address, false) ? STEP_ERASE2 : STEP_IDLE;
        return;
    case STEP_ERASE2:
        chip.step = STEP_IDLE;
        if (command == 0x30 && !erase_chip_block(c, address))
            fail(address);
        // A chip erase goes on past blocks that fail, so the others are still erased; the address
        // kept is that of the last failing block. Its busy time is the block time multiplied by
        // the block count.
        if (command == 0x10)
            for (uint32_t block = 0; block < m_config.block_count; ++block)
                if (!erase_chip_block(c, block * m_config.block_size / m_bus))
                    fail(block * m_config.block_size / m_bus);
        if (command == 0x30 || command == 0x10)
            start_busy(chip, block_erase_us() * (command == 0x10 ? m_config.block_count : 1), address, true);
        return;
    case STEP_UNLOCKED:
        // Going idle first means that a command not listed here just ends the sequence.
        chip.step = STEP_IDLE;
        if (command == 0x90 && is_unlock(address, true))
            chip.mode = MODE_ID;
        else if (command == 0x80 && is_unlock(address, true))
            chip.step = STEP_ERASE;
        else if (command == 0xA0 && is_unlock(address, true))
            chip.step = STEP_PROGRAM;
        else if (command == 0x20 && is_unlock(address, true))
            chip.step = STEP_BYPASS;
        else if (command == 0x25 && m_config.log2_buffer != 0)
        {
            // Clears the failure mark of an earlier buffer write, which would otherwise fail this
            // one at its confirm.
            chip.fail_address = 0;
            chip.step = STEP_BUFFER_COUNT;
        }
        return;
    default: chip.step = STEP_IDLE; return;
    }
}

// Handles the sets that report through a status register. The first cycle picks the step, the
// second carries the data or the confirm, and afterwards reads show the status until another mode
// is chosen.
void CFI_FLASH::command_set1(CHIP& chip, uint32_t c, uint32_t address, uint32_t value)
{
    const uint32_t command = value & 0xFF;
    // Status bits: 7 ready, 5 erase error, 4 program error, 1 block locked.
    auto finish = [&](bool ok, uint8_t error_bit) {
        chip.step = STEP_IDLE;
        chip.mode = MODE_STATUS;
        if (!ok)
            chip.status |= static_cast<uint8_t>(error_bit | (chip.locked[std::min<uint32_t>(block_of(address),
                                                             m_config.block_count - 1)] ? 0x02 : 0));
    };
    switch (chip.step)
    {
    case STEP_CS1_PROGRAM:
        finish(program_word(c, address, value), 0x10);
        start_busy(chip, word_program_us(), address, false);
        return;
    case STEP_CS1_ERASE:
        if (command == 0xD0)
        {
            finish(erase_chip_block(c, address), 0x20);
            start_busy(chip, block_erase_us(), address, true);
        }
        else
            finish(false, 0x30);  // a wrong confirm is a command sequence error
        return;
    case STEP_CS1_LOCK:
        // 0x01 locks the block and 0xD0 unlocks it; the read mode stays as it was.
        if (command == 0xD0 || command == 0x01)
        {
            chip.locked[std::min<uint32_t>(block_of(address), m_config.block_count - 1)] = command == 0x01;
            chip.step = STEP_IDLE;
        }
        else
            finish(false, 0x30);
        return;
    case STEP_CS1_BUFFER_COUNT:
    case STEP_CS1_BUFFER_DATA:
    case STEP_CS1_BUFFER_CONFIRM: command_set1_buffer(chip, c, address, value); return;
    default: break;
    }
    const uint32_t buffer_command = m_config.command_set == 0x0200 ? 0xE9 : 0xE8;
    switch (command)
    {
    case 0xFF: chip.mode = MODE_ARRAY; break;
    case 0x90: chip.mode = MODE_ID; break;
    case 0x70: chip.mode = MODE_STATUS; break;
    case 0x50:
        chip.status = 0x80;
        // Counted per chip, so one clear sent to two chips adds 2.
        ++m_status_clears;
        break;
    case 0x20: chip.step = STEP_CS1_ERASE; chip.mode = MODE_STATUS; break;
    case 0x40:
    case 0x10: chip.step = STEP_CS1_PROGRAM; chip.mode = MODE_STATUS; break;
    case 0x60: chip.step = STEP_CS1_LOCK; break;
    // An unknown command is ignored, and so is the buffer command on a part without a buffer. That
    // also keeps buffer_words() from being 0 where command_set1_buffer divides by it.
    default:
        if (command == buffer_command && buffer_words() != 0)
        {
            // Status mode with SR.7 set: the buffer is free.
            chip.step = STEP_CS1_BUFFER_COUNT;
            chip.mode = MODE_STATUS;
            chip.buffer.clear();
        }
        break;
    }
}

// Write to buffer: the word count, the words (all in one write-buffer
// window), the confirm. A count above the buffer, a word outside the window
// or a wrong confirm is a command sequence error (SR.4 and SR.5) and
// programs nothing.
void CFI_FLASH::command_set1_buffer(CHIP& chip, uint32_t c, uint32_t address, uint32_t value)
{
    auto sequence_error = [&] {
        chip.status |= 0x30;
        chip.step = STEP_IDLE;
        chip.buffer.clear();
    };
    if (chip.step == STEP_CS1_BUFFER_COUNT)
    {
        chip.buffer_left = (value & 0xFFFF) + 1;
        // The announced words are still collected after a count that is too large, so that they
        // are not mistaken for commands.
        chip.buffer_error = chip.buffer_left > buffer_words();  // overflow: judged at the confirm
        chip.step = STEP_CS1_BUFFER_DATA;
        return;
    }
    if (chip.step == STEP_CS1_BUFFER_DATA)
    {
        // All words must share the first word's window. With a 32-word buffer, 0x1F lies in window
        // 0 and 0x20 in window 1, so the two together are an error.
        if (!chip.buffer.empty() && chip.buffer.front().first / buffer_words() != address / buffer_words())
            chip.buffer_error = true;
        chip.buffer.emplace_back(address, value);
        if (--chip.buffer_left == 0)
            chip.step = STEP_CS1_BUFFER_CONFIRM;
        return;
    }
    if ((value & 0xFF) != 0xD0 || chip.buffer_error)
        return sequence_error();
    bool ok = true;
    for (const auto& [at, word] : chip.buffer)
        ok = program_word(c, at, word) && ok;
    chip.buffer.clear();
    chip.step = STEP_IDLE;
    if (!ok)
        chip.status |= 0x10;
    start_busy(chip, buffer_program_us(), address, false);
}

// Unlock bypass: A0 and the data programs a word, 90 and 00 leave it.
void CFI_FLASH::command_set2_bypass(CHIP& chip, uint32_t c, uint32_t address, uint32_t value)
{
    const uint32_t command = value & 0xFF;
    switch (chip.step)
    {
    case STEP_BYPASS_PROGRAM:
        chip.step = STEP_BYPASS;
        if (!program_word(c, address, value))
        {
            chip.mode = MODE_FAILED;
            chip.fail_address = address;
        }
        start_busy(chip, word_program_us(), address, false);
        return;
    case STEP_BYPASS_EXIT:
        chip.step = command == 0x00 ? STEP_IDLE : STEP_BYPASS;
        return;
    default:
        if (command == 0xA0)
            chip.step = STEP_BYPASS_PROGRAM;
        else if (command == 0x90)
            chip.step = STEP_BYPASS_EXIT;
        return;
    }
}

// The array already holds the result when this is called; the busy time just hides it from reads
// and makes the chip drop writes. Untimed parts are ready at once. The never_ready fault marks the
// chip as busy without end.
void CFI_FLASH::start_busy(CHIP& chip, uint64_t microseconds, uint32_t address, bool erase)
{
    if (!m_config.timed)
        return;
    chip.busy_until = now_us() + microseconds;
    chip.busy_forever = m_faults.never_ready;
    chip.busy_address = address;
    chip.erasing = erase;
}

// Erases directly, without command cycles, and then makes every fitted chip busy as if it had
// taken the command. This happens whatever the base class returns.
bool CFI_FLASH::erase_block(uint32_t offset)
{
    const bool erased = SOFTCPU_FLASH::erase_block(offset);
    for (uint32_t c = 0; c < m_config.chips; ++c)
        if (fitted(c))
            start_busy(m_chips[c], block_erase_us(), offset / m_bus, true);
    return erased;
}

// The base class changes the bytes and reports through failed; this method adds the time the chips
// would need.
bool CFI_FLASH::program(uint32_t offset, const unsigned char* bytes, uint32_t length, uint32_t& failed)
{
    const bool programmed = SOFTCPU_FLASH::program(offset, bytes, length, failed);
    // Each chip takes its share of the bus words, a write buffer at a time
    // where it has one.
    const uint64_t words = (uint64_t(length) + m_bus - 1) / m_bus;
    const uint64_t per_buffer = buffer_words();
    // A bus word costs one word on each chip, and the chips work side by side, so the number of
    // chips does not enter. With a 32-word buffer, 130 words take 5 buffer writes. A length of 0
    // starts no busy time.
    const uint64_t microseconds =
        per_buffer != 0 ? (words + per_buffer - 1) / per_buffer * buffer_program_us() : words * word_program_us();
    for (uint32_t c = 0; c < m_config.chips && length > 0; ++c)
        if (fitted(c))
            start_busy(m_chips[c], microseconds, offset / m_bus, false);
    return programmed;
}

bool CFI_FLASH::busy() const
{
    return std::any_of(m_chips.begin(), m_chips.end(),
                       [this](const CHIP& chip) { return busy(chip); });
}

// Command set 2 records a failure as a mode, the other sets as status bit 4 or 5. One failed chip
// is enough, and the result stays true until that chip is reset or its status cleared.
bool CFI_FLASH::failed() const
{
    return std::any_of(m_chips.begin(), m_chips.end(),
                       [](const CHIP& chip) { return chip.mode == MODE_FAILED || (chip.status & 0x30) != 0; });
}


// While busy, command set 1/3 shows its status with SR.7 clear; command set
// 2's data polling shows DQ7 inverted (0 while erasing).
uint32_t CFI_FLASH::busy_read(const CHIP& chip, uint32_t c) const
{
    if (m_config.command_set != 2)
        return chip.status & 0x7Fu;
    // The new data is already stored, so bit 7 reads inverted until the time is up: a word with
    // bit 7 set shows 0x00 while busy. An erase ends in 0xFF, so 0 is the inverted value there.
    return chip.erasing ? 0u : (~array_word(c, chip.busy_address)) & 0x80u;
}

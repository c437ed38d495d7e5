/*
 * Models the flash as a state machine over bus cycles: a command cycle picks a row of COMMANDS
 * whose handler sets m_state, and that state decides what the following address, write and read
 * cycles mean. Data passes between the array and the host through the page register m_register,
 * which load_page() fills and program_page() merges back. The array changes as soon as a confirm
 * arrives; busy time is only an end time compared with m_clock, so somebody must move that clock
 * on. Failures are not returned to the caller but show in the status byte.
 */
#include "nand_flash.h"

#include "sim_state_store.h"

#include <algorithm>

namespace {

constexpr uint8_t CMD_READ = 0x00;
constexpr uint8_t CMD_READ_SECOND_HALF = 0x01;
constexpr uint8_t CMD_READ_SPARE = 0x50;
constexpr uint8_t CMD_READ_CONFIRM = 0x30;
constexpr uint8_t CMD_PROGRAM = 0x80;
constexpr uint8_t CMD_PROGRAM_CONFIRM = 0x10;
constexpr uint8_t CMD_ERASE = 0x60;
constexpr uint8_t CMD_ERASE_CONFIRM = 0xD0;
constexpr uint8_t CMD_STATUS = 0x70;
constexpr uint8_t CMD_READ_ID = 0x90;
constexpr uint8_t CMD_SET_FEATURES = 0xEF;
constexpr uint8_t CMD_RESET = 0xFF;
constexpr uint8_t FEATURE_ARRAY_OPERATION = 0x90;
constexpr uint8_t FEATURE_ECC_ON = 0x08;
constexpr uint32_t SECTOR_WORDS = 512;
constexpr uint32_t CHUNK_WORDS = 32;
// Both bytes lie in the first 32-word chunk, and each mask has one bit, so an XOR flips exactly
// one bit per entry.
constexpr uint32_t FLIPPED_BYTES[2] = {5, 9};
constexpr uint8_t FLIPPED_MASKS[2] = {0x04, 0x01};
constexpr size_t RELEASE_SPAN = size_t(1) << 20;  // bytes of the array

}  // namespace

NAND_FLASH::NAND_FLASH(const NAND_FLASH_CONFIG& config)
    : m_config(config),
      m_array(size_t(config.blocks) * config.pages_per_block * (config.page_words + config.spare_words) *
                  (config.bus16 ? 2 : 1),
              0xFF)
{
    mark_factory_bad();
}

// The maker's mark: a zero word at the marker column of pages 0 and 1.
void NAND_FLASH::mark_factory_bad()
{
    // With 512 page words and marker column 6 this is word 517, the sixth spare word. A marker
    // column of 0 falls back to the first spare word instead of wrapping below zero.
    const uint32_t column = m_config.page_words + (m_config.marker_column > 0 ? m_config.marker_column - 1 : 0);
    for (uint32_t block : m_config.factory_bad)
    {
        // A block past the end has no bytes in the array, so marking it would write outside.
        if (block >= m_config.blocks)
            continue;
        for (uint32_t p = 0; p < 2 && p < m_config.pages_per_block; ++p)
        {
            const size_t at = (size_t(block) * m_config.pages_per_block + p) * page_bytes() + column * word_bytes();
            std::fill_n(m_array.data() + at, word_bytes(), uint8_t(0));
        }
    }
}

bool NAND_FLASH::attach(SIM_STATE_STORE& store, const std::string& name)
{
    return m_array.attach(store, name);
}

// A ready, writable flash gives 0xC0, the same flash while busy 0x80, and after a failed erase
// 0xC1.
uint8_t NAND_FLASH::status() const
{
    uint8_t value = 0;
    value |= m_faults.write_protected ? 0 : 0x80;
    value |= busy() ? 0 : 0x40;
    value |= m_rewrite ? 0x08 : 0;
    value |= m_failed ? 0x01 : 0;
    return value;
}

uint32_t NAND_FLASH::row() const
{
    uint32_t value = 0;
    // The row is taken from the last bytes, so one routine serves reads and programs (column bytes
    // first) and erases (row bytes alone). On a small page the bytes 05 10 02 00 give row 0x0210,
    // page 528, and so do the erase bytes 10 02 00.
    const size_t first = m_address.size() - std::min<size_t>(m_address.size(), row_cycles());
    for (size_t i = first; i < m_address.size(); ++i)
        value |= uint32_t(m_address[i]) << (8 * (i - first));
    return value;
}

uint32_t NAND_FLASH::column() const
{
    uint32_t value = 0;
    for (size_t i = 0; i < column_cycles() && i < m_address.size(); ++i)
        value |= uint32_t(m_address[i]) << (8 * i);
    // One column byte reaches only 256 words, so the pointer supplies the rest: with 512-word
    // pages, byte 5 is word 5 after 0x00, 261 after 0x01 and 517 after 0x50.
    if (m_config.small_page)
        value += m_pointer == CMD_READ_SECOND_HALF ? m_config.page_words / 2
                 : m_pointer == CMD_READ_SPARE     ? m_config.page_words
                                                   : 0;
    return value;
}

// The command cycles the part decodes, as its datasheet's command table:
// the first cycle of each operation or its confirm, whether a busy part
// takes it, whether only a small-page part has it.
struct NAND_FLASH::COMMAND
{
    uint8_t code;
    const char* name;
    bool while_busy = false;
    bool small_page_only = false;
    void (NAND_FLASH::*run)(uint8_t code) = nullptr;
};

namespace {
using F = NAND_FLASH;  // short, so that each row stays one line
}  // namespace

const NAND_FLASH::COMMAND NAND_FLASH::COMMANDS[] = {
    {.code = CMD_RESET, .name = "reset", .while_busy = true, .run = &F::reset},
    {.code = CMD_STATUS, .name = "read status", .while_busy = true, .run = &F::read_status},
    {.code = CMD_READ_ID, .name = "read id", .run = &F::read_id},
    {.code = CMD_READ, .name = "read (first half, or the page)", .run = &F::read_pointer},
    {.code = CMD_READ_SECOND_HALF, .name = "read second half", .small_page_only = true, .run = &F::read_pointer},
    {.code = CMD_READ_SPARE, .name = "read spare area", .small_page_only = true, .run = &F::read_pointer},
    {.code = CMD_READ_CONFIRM, .name = "read confirm", .run = &F::read_confirm},
    {.code = CMD_PROGRAM, .name = "page program", .run = &F::program_setup},
    {.code = CMD_PROGRAM_CONFIRM, .name = "page program confirm", .run = &F::program_confirm},
    {.code = CMD_ERASE, .name = "block erase", .run = &F::erase_setup},
    {.code = CMD_ERASE_CONFIRM, .name = "block erase confirm", .run = &F::erase_confirm},
    {.code = CMD_SET_FEATURES, .name = "set features", .run = &F::set_features},
};

const NAND_FLASH::COMMAND* NAND_FLASH::find_command(uint8_t code)
{
    for (const COMMAND& row : COMMANDS)
        if (row.code == code)
            return &row;
    return nullptr;
}

// A busy flash takes no command but those its rows allow; one it does not
// decode ends the operation under way; a small-page pointer command means
// nothing to a large-page part.
void NAND_FLASH::command(uint8_t value)
{
    const COMMAND* row = find_command(value);
    // The busy test comes before the test for an unknown code, so a stray byte during a busy time
    // is dropped without ending the operation.
    if (busy() && (row == nullptr || !row->while_busy))
        return;
    if (row == nullptr)
    {
        m_state = STATE::IDLE;
        return;
    }
    // The state stays as it was, unlike after an undecoded code, which goes to IDLE.
    if (row->small_page_only && !m_config.small_page)
        return;
    (this->*row->run)(value);
}

// Replaces whatever busy time was running with 5 us and clears m_stuck, the only way out of a
// never_ready fault, since no other command that clears it runs while busy. The array, the page
// register and the on-die ECC setting are left alone.
void NAND_FLASH::reset(uint8_t)
{
    start_busy(5);
    m_stuck = false;
    m_state = STATE::IDLE;
    m_pointer = CMD_READ;
    m_failed = false;
    m_rewrite = false;
}

void NAND_FLASH::read_id(uint8_t)
{
    m_address.clear();
    m_id_index = 0;
    m_state = STATE::READ_ID;
}

void NAND_FLASH::read_status(uint8_t)
{
    // A second 0x70 in a row must not record STATUS_OUT as the state to return to, or a lone 0x00
    // could no longer resume the page data.
    if (m_state != STATE::STATUS_OUT)
        m_after_status = m_state;
    m_state = STATE::STATUS_OUT;
}

// Without address cycles after a status read the flash goes on giving out
// the page register.
void NAND_FLASH::read_pointer(uint8_t code)
{
    // The pointer outlives a following 0x80, so 0x50 then 0x80 programs the spare area.
    m_pointer = code;
    if (m_state != STATE::STATUS_OUT)
        m_after_status = m_state;
    m_address.clear();
    m_state = STATE::READ_ADDRESS;
}

void NAND_FLASH::read_confirm(uint8_t)
{
    // A confirm that comes before the last address byte is ignored and the flash keeps collecting
    // the address.
    if (m_state == STATE::READ_CONFIRM)
        load_page();
}

void NAND_FLASH::program_setup(uint8_t)
{
    m_address.clear();
    // Words the host does not send stay 0xFF, which leaves the array unchanged when the register
    // is ANDed in.
    m_register.assign(page_bytes(), 0xFF);
    m_state = STATE::PROGRAM_ADDRESS;
}

void NAND_FLASH::program_confirm(uint8_t)
{
    if (m_state == STATE::PROGRAM_DATA)
        program_page();
    m_state = STATE::IDLE;
}

void NAND_FLASH::erase_setup(uint8_t)
{
    m_address.clear();
    m_state = STATE::ERASE_ADDRESS;
}

void NAND_FLASH::erase_confirm(uint8_t)
{
    // An erase needs its full row address; with fewer bytes nothing is erased and the flash just
    // goes idle.
    if (m_state == STATE::ERASE_ADDRESS && m_address.size() == row_cycles())
        erase_block();
    m_state = STATE::IDLE;
}

void NAND_FLASH::set_features(uint8_t)
{
    m_address.clear();
    m_state = STATE::FEATURE_ADDRESS;
}

void NAND_FLASH::address(uint8_t value)
{
    if (busy())
        return;
    switch (m_state)
    {
    case STATE::READ_ID:
        m_state = STATE::ID_OUT;
        return;
    case STATE::READ_ADDRESS:
        m_address.push_back(value);
        // Four bytes for either kind of part: 1 + 3 on a small page, 2 + 2 on a large one.
        if (m_address.size() < column_cycles() + row_cycles())
            return;
        // A small page starts loading on its last address byte, while a large page waits for 0x30.
        if (m_config.small_page)
            load_page();
        else
            m_state = STATE::READ_CONFIRM;
        return;
    case STATE::PROGRAM_ADDRESS:
        m_address.push_back(value);
        if (m_address.size() < column_cycles() + row_cycles())
            return;
        m_page = row();
        m_column = column();
        // The pointer holds for one operation only. It is reset after column() has used it; the
        // other way round, programs to the second half or the spare would land in the first half.
        m_pointer = CMD_READ;
        m_state = STATE::PROGRAM_DATA;
        return;
    case STATE::ERASE_ADDRESS:
        // Surplus bytes are dropped, so the exact size test in erase_confirm() still holds.
        if (m_address.size() < row_cycles())
            m_address.push_back(value);
        return;
    case STATE::FEATURE_ADDRESS:
        m_feature_index = 0;
        m_state = value == FEATURE_ARRAY_OPERATION ? STATE::FEATURE_DATA : STATE::IDLE;
        return;
    default: return;
    }
}

void NAND_FLASH::write_data(uint32_t word)
{
    if (busy())
        return;
    if (m_state == STATE::FEATURE_DATA)
    {
        // Four parameter words complete the command, but only the first carries the ECC bit; a
        // small-page part takes all four without effect.
        if (m_feature_index++ == 0 && !m_config.small_page)
            m_on_die_ecc = (word & FEATURE_ECC_ON) != 0;
        if (m_feature_index == 4)
        {
            start_busy(1);
            m_state = STATE::IDLE;
        }
        return;
    }
    // Words past the spare area are dropped, which also keeps the index below inside the register.
    if (m_state != STATE::PROGRAM_DATA || m_column >= m_config.page_words + m_config.spare_words)
        return;
    // Low byte first: on a 16-bit bus 0x1234 at column 3 puts 0x34 in byte 6 and 0x12 in byte 7.
    for (uint32_t b = 0; b < word_bytes(); ++b)
        m_register[m_column * word_bytes() + b] = uint8_t(word >> (8 * b));
    ++m_column;
}

uint32_t NAND_FLASH::word_at(const std::vector<uint8_t>& bytes, uint32_t word) const
{
    uint32_t value = 0;
    for (uint32_t b = 0; b < word_bytes(); ++b)
        value |= uint32_t(bytes[word * word_bytes() + b]) << (8 * b);
    return value;
}

uint32_t NAND_FLASH::read_data()
{
    const uint32_t none = m_config.bus16 ? 0xFFFF : 0xFF;
    switch (m_state)
    {
    case STATE::STATUS_OUT: return status();
    // The first read gives the maker, the second the device, later ones 0.
    case STATE::ID_OUT: return m_id_index == 0 ? (++m_id_index, m_config.maker)
                               : m_id_index == 1 ? (++m_id_index, m_config.device) : 0;
    case STATE::READ_ADDRESS:
        // 0x00 alone after a status read: the register again.
        if (!m_address.empty() || m_after_status != STATE::DATA_OUT)
            return none;
        m_state = STATE::DATA_OUT;
        [[fallthrough]];
    case STATE::DATA_OUT:
        // Neither the column nor the word count moves, so a read made too early loses no data.
        if (busy())
            return 0;  // the array is still loading the register
        if (m_column >= m_config.page_words + m_config.spare_words)
            return none;
        ++m_words_read;
        return word_at(m_register, m_column++);
    default: return none;
    }
}

// The page into the register; a page with a fault reads with flipped bits,
// which the on-die ECC of a large-page part corrects when there is one.
void NAND_FLASH::load_page()
{
    // Row and column are worked out before m_pointer goes back to 0x00, because column() depends
    // on it.
    m_page = row();
    m_column = column();
    m_pointer = CMD_READ;
    m_state = STATE::DATA_OUT;
    m_after_status = STATE::DATA_OUT;
    m_rewrite = false;
    m_failed = false;
    // On-die ECC sets a floor of 65 us: a read_us of 25 becomes 65, a larger value stands.
    start_busy(m_on_die_ecc ? std::max<uint32_t>(m_config.read_us, 65) : m_config.read_us);
    // A page past the end reads as erased, with the normal busy time and no failure bit.
    if (m_page >= page_count())
    {
        m_register.assign(page_bytes(), 0xFF);
        return;
    }
    const uint8_t* from = page(m_page);
    m_register.assign(from, from + page_bytes());
    touched(m_page * page_bytes(), page_bytes());
    if (int64_t(m_page) != m_faults.flip_page || m_faults.flip_bits == 0)
        return;
    const unsigned flips = std::min(m_faults.flip_bits, 2u);
    // One flipped bit is corrected, so the register keeps the true data and only the rewrite bit
    // tells of it. Two go through and set the failure bit; without ECC the flips reach the host
    // with no sign in the status.
    if (m_on_die_ecc && flips == 1)
    {
        m_rewrite = true;
        return;
    }
    for (unsigned f = 0; f < flips; ++f)
        m_register[FLIPPED_BYTES[f]] ^= FLIPPED_MASKS[f];
    m_failed = m_on_die_ecc;
}

// The busy time starts before the checks, so a refused or failed program takes as long as a good
// one. A write-protected flash sets no failure bit; only status bit 7 shows it.
void NAND_FLASH::program_page()
{
    start_busy(m_config.program_us);
    m_stuck = m_faults.never_ready;
    m_failed = false;
    if (m_faults.write_protected)
        return;
    if (m_page >= page_count() || int64_t(m_page) == m_faults.bad_program_page)
    {
        m_failed = true;
        return;
    }
    uint8_t* to = m_array.data() + m_page * page_bytes();
    // Bits only go from 1 to 0: 0x3C programmed over 0xF0 leaves 0x30.
    for (size_t i = 0; i < page_bytes(); ++i)
        to[i] &= m_register[i];
    touched(m_page * page_bytes(), page_bytes());
}

void NAND_FLASH::erase_block()
{
    start_busy(m_config.erase_us);
    m_stuck = m_faults.never_ready;
    m_failed = false;
    if (m_faults.write_protected)
        return;
    // Any page of a block selects it: with 32 pages a block, row 70 erases block 2, pages 64 to
    // 95.
    const uint32_t block = row() / m_config.pages_per_block;
    if (block >= m_config.blocks || int64_t(block) == m_faults.bad_erase_block)
    {
        m_failed = true;
        return;
    }
    const size_t bytes = size_t(m_config.pages_per_block) * page_bytes();
    std::fill_n(m_array.data() + size_t(block) * bytes, bytes, uint8_t(0xFF));
    touched(size_t(block) * bytes, bytes);
}

void NAND_FLASH::touched(size_t offset, size_t count)
{
    // The limits start at SIZE_MAX and 0, so the first touch after a release sets both. With
    // 528-byte pages, 32 a block, reading the first page of each block from 0 on releases at block
    // 63, though only 64 pages were read.
    m_touched_from = std::min(m_touched_from, offset);
    m_touched_to = std::max(m_touched_to, offset + count);
    // The span, not the bytes: a touch maps the pages around it as well
    // (the system's fault-around, a whole large folio of the file), so a
    // walk that reads one page a block holds every page it passed. All of
    // the array goes back, not the span alone: a folio that straddles the
    // span's start is mapped again whole by the next touch.
    if (m_touched_to - m_touched_from < RELEASE_SPAN)
        return;
    m_array.release(0, m_array.size());
    m_touched_from = SIZE_MAX;
    m_touched_to = 0;
}

uint32_t NAND_FLASH::page_header() const
{
    const uint32_t all = m_config.bus16 ? 0xFFFF : 0xFF;
    // A page under 512 words has no whole sector and reports 0.
    const uint32_t sectors = m_config.page_words / SECTOR_WORDS;
    uint32_t header = 0;
    for (uint32_t chunk = 0; chunk < 16 && sectors > 0 && !m_register.empty(); ++chunk)
    {
        const uint32_t first = word_at(m_register, chunk * CHUNK_WORDS);
        // Only all zeros or all ones count as uniform; the loops then compare the same chunk in
        // every sector with this first word.
        bool uniform = first == 0 || first == all;
        for (uint32_t s = 0; s < sectors && uniform; ++s)
            for (uint32_t w = 0; w < CHUNK_WORDS && uniform; ++w)
                uniform = word_at(m_register, s * SECTOR_WORDS + chunk * CHUNK_WORDS + w) == first;
        if (!uniform)
            continue;
        // Chunk 5 is bit 6 of byte 1, its value bit 2 of the same byte, so all ones there adds
        // 0x4400. A fully erased page gives 0xFFFFFFFF, a page of zeros 0xF0F0F0F0.
        const uint32_t byte = chunk / 4, bit = 7 - chunk % 4;
        header |= 1u << (8 * byte + bit);
        if (first == all)
            header |= 1u << (8 * byte + bit - 4);
    }
    return header;
}

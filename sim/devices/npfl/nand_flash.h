// NAND_FLASH: a NAND flash at the level of its command, address and data
// cycles, as the NAND flash loader drives them.
//
// Small-page parts (512 + 16 bytes a page) take the pointer commands 0x00,
// 0x01 and 0x50 and four address cycles (column, then three row bytes);
// large-page parts (2048 + 64) take 0x00 ... 0x30 with two column and two
// row bytes. Both take 0xFF reset, 0x90 read id (maker, device), 0x80 ...
// 0x10 page program, 0x60 ... 0xD0 block erase, 0x70 read status (bit 7 not
// write-protected, bit 6 ready, bit 3 rewrite recommended, bit 0 failed)
// and 0xEF 0x90 set features (parameter bit 3 switches the on-die ECC of a
// large-page part on: one flipped bit of a 512-byte sector is corrected on
// read and sets bit 3). Erase sets a block to 0xFF, programming only clears
// bits; each takes its busy time, on a host's clock (follow_clock) or its
// own that elapse() moves on, and while busy the
// flash takes no command but 0x70 and 0xFF and reads back its status.
// Factory-bad blocks carry 0x00 at spare column marker - 1 of pages 0 and
// 1 from the start.
//
// The array (data and spare of every page, x16 words low byte first) lives
// in a region of the board's state. A run passes through it once per erase,
// program or read of the whole flash: its pages go back to the state file
// after each MiB of the array passed, so a 512 Mbit flash is not resident
// whole in the process that drives it.
#pragma once

#include "sim_persistent_bytes.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

struct NAND_FLASH_CONFIG
{
    uint8_t maker = 0x2C;
    uint8_t device = 0x76;
    uint32_t blocks = 4096;
    uint32_t pages_per_block = 32;
    uint32_t page_words = 512;   // data words of a page
    uint32_t spare_words = 16;
    bool bus16 = false;
    bool small_page = true;
    uint32_t marker_column = 6;  // spare column of the factory mark + 1
    std::vector<uint32_t> factory_bad;
    uint32_t read_us = 12;       // page read busy time (large page with on-die ECC: 70)
    uint32_t program_us = 200;
    uint32_t erase_us = 2000;
};

// Fault switches, read by the loader node before each cycle.
struct NAND_FLASH_FAULTS
{
    bool write_protected = false;
    bool never_ready = false;  // an erase or a program never ends
    int64_t bad_erase_block = -1;    // a block whose erase fails
    int64_t bad_program_page = -1;   // a page (block * pages + page) whose program fails
    int64_t flip_page = -1;          // a page that reads with flip_bits flipped bits
    unsigned flip_bits = 0;          // 1 or 2, in its first 128 bytes
};

class NAND_FLASH
{
public:
    explicit NAND_FLASH(const NAND_FLASH_CONFIG& config);
    // The clock it follows may be its own.
    NAND_FLASH(const NAND_FLASH&) = delete;
    NAND_FLASH& operator=(const NAND_FLASH&) = delete;

    void command(uint8_t value);
    void address(uint8_t value);
    void write_data(uint32_t word);
    uint32_t read_data();
    // Called for nearly every scan: inline.
    // Time on the flash's own clock, while it follows no other.
    void elapse(uint64_t microseconds) { m_own_us += microseconds; }
    // A busy time ends at a time of this clock (a host's, in microseconds;
    // null: the flash's own again).
    void follow_clock(const uint64_t* microseconds) { m_clock = microseconds != nullptr ? microseconds : &m_own_us; }
    void set_faults(const NAND_FLASH_FAULTS& faults) { m_faults = faults; }

    // What the loader's page header reports of the page last read: per
    // chunk of 32 words (16 a 512-word sector, alike in every sector) bit t
    // of byte j set when the chunk is uniform, bit t - 4 its value (0xFF).
    uint32_t page_header() const;

    bool attach(class SIM_STATE_STORE& store, const std::string& name);
    SIM_PERSISTENT_BYTES& contents() { return m_array; }
    const SIM_PERSISTENT_BYTES& contents() const { return m_array; }
    const NAND_FLASH_CONFIG& config() const { return m_config; }
    uint32_t word_bytes() const { return m_config.bus16 ? 2 : 1; }
    size_t page_bytes() const { return size_t(m_config.page_words + m_config.spare_words) * word_bytes(); }
    // The bytes of a page (data and spare) as stored.
    const uint8_t* page(uint32_t number) const { return m_array.data() + number * page_bytes(); }
    uint64_t data_words_read() const { return m_words_read; }
    bool on_die_ecc() const { return m_on_die_ecc; }

private:
    enum class STATE
    {
        IDLE,
        READ_ID,       // 0x90: waits for its address byte
        ID_OUT,
        READ_ADDRESS,  // a read's address cycles
        READ_CONFIRM,  // large page: waits for 0x30
        DATA_OUT,
        PROGRAM_ADDRESS,
        PROGRAM_DATA,
        ERASE_ADDRESS,
        FEATURE_ADDRESS,
        FEATURE_DATA,
        STATUS_OUT,
    };

    // The command table (nand_flash.cpp) and its rows' handlers, each given
    // the command cycle's value.
    struct COMMAND;
    static const COMMAND COMMANDS[];
    static const COMMAND* find_command(uint8_t code);
    void reset(uint8_t code);
    void read_id(uint8_t code);
    void read_status(uint8_t code);
    void read_pointer(uint8_t code);
    void read_confirm(uint8_t code);
    void program_setup(uint8_t code);
    void program_confirm(uint8_t code);
    void erase_setup(uint8_t code);
    void erase_confirm(uint8_t code);
    void set_features(uint8_t code);

    bool busy() const { return *m_clock < m_busy_until || m_stuck; }
    void start_busy(uint64_t microseconds) { m_busy_until = *m_clock + microseconds; }
    uint8_t status() const;
    unsigned column_cycles() const { return m_config.small_page ? 1 : 2; }
    unsigned row_cycles() const { return m_config.small_page ? 3 : 2; }
    uint32_t row() const;
    uint32_t column() const;
    uint32_t page_count() const { return m_config.blocks * m_config.pages_per_block; }
    void load_page();
    void program_page();
    void erase_block();
    void mark_factory_bad();
    uint32_t word_at(const std::vector<uint8_t>& bytes, uint32_t word) const;
    void touched(size_t offset, size_t count);

    NAND_FLASH_CONFIG m_config;
    NAND_FLASH_FAULTS m_faults;
    SIM_PERSISTENT_BYTES m_array;
    STATE m_state = STATE::IDLE;
    STATE m_after_status = STATE::IDLE;  // where 0x00 alone returns after a status read
    uint8_t m_pointer = 0x00;            // small page: 0x00, 0x01 or 0x50
    std::vector<uint8_t> m_address;
    std::vector<uint8_t> m_register;     // the page register
    uint32_t m_page = 0;                 // the page in the register
    uint32_t m_column = 0;               // next word of the register
    uint32_t m_id_index = 0;
    uint64_t m_own_us = 0;
    const uint64_t* m_clock = &m_own_us;
    uint64_t m_busy_until = 0;  // on m_clock
    bool m_failed = false;
    bool m_stuck = false;  // never_ready: busy since the last erase or program
    bool m_rewrite = false;
    bool m_on_die_ecc = false;
    unsigned m_feature_index = 0;
    uint64_t m_words_read = 0;
    // The span of the array touched since its pages last went back.
    size_t m_touched_from = SIZE_MAX;
    size_t m_touched_to = 0;
};

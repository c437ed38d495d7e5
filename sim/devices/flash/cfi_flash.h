// CFI_FLASH: a parallel NOR flash that answers the common flash interface
// query, modelled at the level of bus cycles. One or two chips sit on the
// bus; with two, each owns its half of every bus word and keeps its own
// command state, status and lock bits. Addresses the chips decode are bus
// word numbers (byte numbers for an 8-bit chip). Untimed, operations
// complete at once: data polling reads the final data unless the operation
// failed, in which case bit 7 reads inverted and bit 5 is set until a reset.
// Timed (a loader's flashes), a program or erase keeps the chip busy for its
// typical time from the query (until then on its clock: a host's, or its
// own that advance_time moves on): status reads
// show SR.7 clear (command set 1/3) or data polling shows DQ7 inverted
// (command set 2), and cycles that arrive while busy are lost, as on a
// real part.
#pragma once

#include "softcpu_slave.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

struct CFI_FLASH_CONFIG
{
    uint32_t chip_bytes = 2;       // 1, 2 or 4: the width of one chip
    uint32_t chips = 1;            // 2: two chips side by side
    uint32_t command_set = 2;      // 2, or 1 / 3
    uint32_t block_size = 0x10000; // bus bytes of one erase block (all chips)
    uint32_t block_count = 16;
    uint16_t manufacturer = 0x0001;
    uint16_t device = 0x227E;
    uint16_t interface_code = 2;   // width mask - 1 (2: 8 and 16-bit)
    uint32_t log2_buffer = 5;      // 0: no write buffer
    uint8_t boot_flag = 2;         // primary table byte 15 (3: top boot)
    bool has_query = true;         // false: the chip answers no query
    bool dual_die = false;         // two dies: the query describes one (primary table bit 6 of byte 8)
    // The second chip of a pair: not fitted (its lanes float high and
    // nothing reaches it), or a part of another device code (0: the same).
    bool upper_fitted = true;
    uint16_t upper_device = 0;
    bool timed = false;
    // Typical times of the query (2^n): word and buffer program in µs,
    // block erase in ms; a timed chip stays busy that long.
    uint8_t word_program_log2_us = 4;
    uint8_t buffer_program_log2_us = 7;
    uint8_t block_erase_log2_ms = 9;
};

// Faults a host may lay over the model (block numbers and bus words of the
// whole bus).
struct CFI_FLASH_FAULTS
{
    std::optional<uint32_t> erase_twice_block;   // its first erase fails, the second succeeds
    std::optional<uint32_t> never_erases_block;  // every erase of it fails
    std::optional<uint32_t> program_error_word;  // programming this word sets the program error
    bool never_ready = false;                    // a program or erase never ends
    bool small_buffer = false;                   // the write buffer holds half what the query says
};

class CFI_FLASH : public SOFTCPU_FLASH
{
public:
    explicit CFI_FLASH(const CFI_FLASH_CONFIG& config);
    // The clock it follows may be its own.
    CFI_FLASH(const CFI_FLASH&) = delete;
    CFI_FLASH& operator=(const CFI_FLASH&) = delete;

    bool read(uint32_t offset, unsigned char* bytes, uint32_t length) override;
    bool write(uint32_t offset, const unsigned char* bytes, uint32_t length) override;
    // A monitor's erase and program: done at once, but a timed flash is
    // then busy for the operation's time, as after the cycles.
    bool erase_block(uint32_t offset) override;
    bool program(uint32_t offset, const unsigned char* bytes, uint32_t length, uint32_t& failed) override;
    // write() of the whole bus word `word` (a loader's cycles), its value
    // as a number, lowest byte first.
    void write_word(uint32_t word, uint32_t value);

    // A locked block refuses erase and program (command set 1/3 reports the
    // lock in its status register and read-id lock word).
    void set_locked(uint32_t chip, uint32_t block, bool locked);
    const std::vector<unsigned char>& query_table() const;
    uint32_t bus_bytes() const;

    uint32_t chip_bytes() const { return m_config.chip_bytes; }
    uint32_t chips() const { return m_config.chips; }
    // A chip is still programming or erasing.
    bool busy() const override;
    // A chip's last program or erase failed (status error bits, or command
    // set 2's failed state) and was not cleared yet.
    bool failed() const;
    // Time passed on the flash's own clock, while it follows no other.
    void advance_time(uint64_t microseconds) { m_own_us += microseconds; }
    // Busy times end at a time of this clock (a host's, in microseconds; null:
    // the flash's own again), compared when a cycle or a read comes.
    void follow_clock(const uint64_t* microseconds)
    {
        m_clock = microseconds != nullptr ? microseconds : &m_own_us;
        m_now = nullptr;
    }
    // A clock read through a function (a soft-CPU system's board time).
    void follow_clock(CLOCK now_us) override { m_now = std::move(now_us); }
    void set_faults(const CFI_FLASH_FAULTS& faults) { m_faults = faults; }
    // Clear-status commands (0x50) the chips took, for a host's checks.
    uint32_t status_clears() const { return m_status_clears; }
    // Busy times from the query (word, buffer and block erase), in µs.
    uint64_t word_program_us() const { return uint64_t(1) << m_query[0x1F]; }
    uint64_t buffer_program_us() const { return uint64_t(1) << m_query[0x20]; }
    uint64_t block_erase_us() const { return uint64_t(1000) << m_query[0x21]; }

private:
    enum MODE
    {
        MODE_ARRAY,
        MODE_QUERY,
        MODE_ID,
        MODE_STATUS,
        MODE_FAILED,  // command set 2: an operation failed, polling shows it
    };
    enum STEP
    {
        STEP_IDLE,
        STEP_UNLOCK1,
        STEP_UNLOCKED,
        STEP_ERASE,    // after 80, the second unlock pair comes
        STEP_ERASE1,
        STEP_ERASE2,
        STEP_PROGRAM,  // next write is data
        STEP_BUFFER_COUNT,
        STEP_BUFFER_DATA,
        STEP_BUFFER_CONFIRM,
        STEP_CS1_ERASE,
        STEP_CS1_PROGRAM,
        STEP_CS1_LOCK,          // after 0x60: 0xD0 unlocks the block, 0x01 locks it
        STEP_CS1_BUFFER_COUNT,  // after 0xE8 (0xE9 for command set 0x0200)
        STEP_CS1_BUFFER_DATA,
        STEP_CS1_BUFFER_CONFIRM,
        STEP_BYPASS,            // command set 2 unlock bypass: A0 programs, 90 leaves
        STEP_BYPASS_PROGRAM,
        STEP_BYPASS_EXIT,
    };
    struct CHIP
    {
        MODE mode = MODE_ARRAY;
        STEP step = STEP_IDLE;
        uint8_t status = 0x80;
        uint32_t buffer_left = 0;
        uint32_t fail_address = 0;
        std::vector<bool> locked;
        uint64_t busy_until = 0;  // on m_clock
        bool busy_forever = false;
        bool erasing = false;
        bool buffer_error = false;
        uint32_t busy_address = 0;
        std::vector<std::pair<uint32_t, uint32_t>> buffer;  // (address, value) until confirmed
    };

    void build_query();
    void chip_write(uint32_t c, uint32_t address, uint32_t value);
    void command_set2(CHIP& chip, uint32_t c, uint32_t address, uint32_t value);
    void command_set1(CHIP& chip, uint32_t c, uint32_t address, uint32_t value);
    uint32_t chip_read(uint32_t c, uint32_t address) const;
    uint32_t array_word(uint32_t c, uint32_t address) const;
    bool program_word(uint32_t c, uint32_t address, uint32_t value);
    bool erase_chip_block(uint32_t c, uint32_t address);
    bool is_unlock(uint32_t address, bool first) const;
    uint32_t block_of(uint32_t address) const;
    uint16_t device_of(uint32_t c) const;
    bool fitted(uint32_t c) const { return c == 0 || m_config.upper_fitted; }
    uint64_t now_us() const { return m_now ? m_now() : *m_clock; }
    bool busy(const CHIP& chip) const { return chip.busy_forever || (chip.busy_until != 0 && now_us() < chip.busy_until); }
    void start_busy(CHIP& chip, uint64_t microseconds, uint32_t address, bool erase);
    bool erase_block_now(uint32_t c, uint32_t address);
    bool program_now(uint32_t c, uint32_t address, uint32_t value);
    void command_set1_buffer(CHIP& chip, uint32_t c, uint32_t address, uint32_t value);
    void command_set2_bypass(CHIP& chip, uint32_t c, uint32_t address, uint32_t value);
    uint32_t busy_read(const CHIP& chip, uint32_t c) const;
    uint32_t buffer_words() const
    {
        const uint32_t bytes = m_config.log2_buffer == 0 ? 0 : 1u << m_config.log2_buffer;
        return (m_faults.small_buffer ? bytes / 2 : bytes) / m_config.chip_bytes;
    }

    CFI_FLASH_CONFIG m_config;
    uint32_t m_bus;
    std::vector<CHIP> m_chips;
    std::vector<unsigned char> m_query;
    CFI_FLASH_FAULTS m_faults;
    std::map<uint32_t, unsigned> m_erase_attempts;  // per block, for erase_twice_block
    uint32_t m_status_clears = 0;
    uint64_t m_own_us = 0;
    const uint64_t* m_clock = &m_own_us;
    CLOCK m_now;
};

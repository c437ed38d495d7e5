// CFI_FLASH: a parallel NOR flash that answers the common flash interface
// query, modelled at the level of bus cycles. One or two chips sit on the
// bus; with two, each owns its half of every bus word and keeps its own
// command state, status and lock bits. Addresses the chips decode are bus
// word numbers (byte numbers for an 8-bit chip). Operations complete at
// once: data polling reads the final data unless the operation failed, in
// which case bit 7 reads inverted and bit 5 is set until a reset.
#pragma once

#include "softcpu_slave.h"

#include <cstdint>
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
};

class CFI_FLASH : public SOFTCPU_FLASH
{
public:
    explicit CFI_FLASH(const CFI_FLASH_CONFIG& config);

    bool read(uint32_t offset, unsigned char* bytes, uint32_t length) override;
    bool write(uint32_t offset, const unsigned char* bytes, uint32_t length) override;

    // A locked block refuses erase and program (command set 1/3 reports the
    // lock in its status register and read-id lock word).
    void set_locked(uint32_t chip, uint32_t block, bool locked);
    const std::vector<unsigned char>& query_table() const;
    uint32_t bus_bytes() const;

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
    };
    struct CHIP
    {
        MODE mode = MODE_ARRAY;
        STEP step = STEP_IDLE;
        uint8_t status = 0x80;
        uint32_t buffer_left = 0;
        uint32_t fail_address = 0;
        std::vector<bool> locked;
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

    CFI_FLASH_CONFIG m_config;
    uint32_t m_bus;
    std::vector<CHIP> m_chips;
    std::vector<unsigned char> m_query;
};

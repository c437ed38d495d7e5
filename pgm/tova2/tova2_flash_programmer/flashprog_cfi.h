// FLASHPROG_CFI: the flash kind for parallel NOR flash that answers the
// common flash interface query, mapped at a base address of the soft CPU.
// prepare finds the bus width by query, reads the query and primary tables,
// completes them from override data found by the autoselect codes and
// selects the flash monitor; the monitor then erases, programs and checks.
#pragma once

#include "flashprog_tova2.h"

#include <cstdint>

class TOVA2_PROGRAMMER_ENGINE;

class FLASHPROG_CFI : public FLASHPROG
{
public:
    // width_bits 8, 16 or 32; anything else means "find it".
    FLASHPROG_CFI(TOVA2FLASH* flash, uint32_t base, uint32_t width_bits,
                  const TOVA2_PROGRAMMER_ENGINE* engine = nullptr);

    int prepare() override;
    unsigned read(uint32_t offset, unsigned char* buffer, uint32_t length) override;
    int verify(uint32_t offset, const unsigned char* data, uint32_t length) override;
    unsigned get_flags() const override;
    void checksum_blocks(std::list<BLOCK>& blocks) override;
    int erase_block(uint32_t offset) override;
    unsigned program_block(uint32_t block_offset, uint32_t offset, const unsigned char* data,
                           uint32_t length) override;

    int write_command(uint32_t address, uint32_t value, uint32_t log2_width);
    void write_query_mode(uint32_t address, uint32_t log2_width, bool unlock);
    bool read_cfi_1616(int ignored, const unsigned char* raw);
    uint32_t read_cfi(uint32_t shift, const unsigned char* raw);
    bool read_autoselect(const unsigned char* contents, uint32_t length);
    bool interpret_cfi();
    bool select_cfi_flash();
    static void hexdump(const unsigned char* bytes, uint32_t first, uint32_t count);
    static void print_timeout(const char* name, uint32_t us);

    uint32_t base;
    uint32_t log2_width;
    uint32_t command_set = 0xFFFFFFFF;
    unsigned char cfi[256];
    uint32_t cfi_length = 0;
    unsigned char pri[64];
    uint32_t pri_length = 0;
    uint32_t log2_buffer = 0;
    uint32_t word_timeout = 0;
    uint32_t buffer_timeout = 0;
    uint32_t erase_timeout = 0;

private:
    void read_mode();
    void probe(const unsigned char* contents);
    bool decode_override_number(const char* text, int highest, int& value) const;
    const TOVA2_PROGRAMMER_ENGINE* m_engine;
};

// What the parallel flash loader algorithm knows of one flash behind the
// loader IP: its programming record and the unpacked CFI query.
#pragma once

#include <cstdint>
#include <string>

enum PGME_PFL_COMMAND_SET : uint32_t
{
    CMD_NONE = 0,    // not identified
    CMD_ORBISK = 1,  // CFI algorithm 1/3 family
    CMD_AMD = 2,
};

enum PGME_PFL_MODE : uint32_t
{
    MOD_WORD = 1,
    MOD_BUFF = 2,
};

struct PGME_PFL_FLASH_CONFIG
{
    std::string name = "unknown";
    uint32_t command_set = CMD_NONE;
    uint32_t mode = 0;
    uint32_t density_mbit = 0;
    uint32_t data_width = 16;
    uint32_t typ_pgm_time_us = 0;
    uint32_t limit_pgm_time_us = 0;
    uint32_t buffer_size = 0;
    bool check_status = false;
    bool dual_die = false;
};

// The CFI query (JESD68) as the identification reads it: words 0x00 to 0x2C,
// the erase-block regions (then the upper die's, in reverse order, for a
// dual-die flash) and the primary extended table from its address P.
struct CFI_struct
{
    static constexpr unsigned N_WORDS = 0x2D;
    static constexpr unsigned N_EXTENDED = 19;
    uint16_t words[N_WORDS] = {};
    uint32_t regions[8][2] = {};  // (blocks, bytes per block)
    uint32_t n_regions = 0;
    uint16_t extended[N_EXTENDED] = {};

    uint16_t word(unsigned i) const { return i < N_WORDS ? words[i] : 0; }
    uint32_t primary_set() const { return uint32_t(words[0x13]) | uint32_t(words[0x14]) << 8; }
    uint32_t extended_address() const { return uint32_t(words[0x15]) | uint32_t(words[0x16]) << 8; }
    bool has_pri() const { return extended[0] == 'P' && extended[1] == 'R' && extended[2] == 'I'; }
};

// Unpacks a 576-byte query buffer (CFI byte a at buffer byte 2a).
void convert_CFI_bytes_to_struct(CFI_struct& cfi, const uint8_t* bytes, unsigned n_bytes);

// The fixed derivation values of the 256-bit key cipher modes.
//
// The shift-register taps, the step counts and the arrangements that turn
// information bits and register readings into seeds and blocks are values of
// the system: devices decrypt with what they were derived with, so they stay
// the same in every use. They are named settings whose defaults are the
// built-in values, so a site can hold its own without a rebuild:
//
//   PGMIO_AES_LFSR_TAPS       "63 62 60 59"   tap list of the 64-bit registers,
//                                             highest first (must be 63)
//   PGMIO_AES_CTR_LFSR_STEPS  "64"            steps per block, counter mode
//   PGMIO_AES_CBC_LFSR_STEPS  "97"            steps before each reading, CBC
//   PGMIO_AES_CBC_SEED_A_MAP  "5 3 0x9E3779B97F4A7C15"
//   PGMIO_AES_CBC_SEED_B_MAP  "7 11"
//   PGMIO_AES_CBC_KEY_MAP     "45 17"
//   PGMIO_AES_CBC_IV_MAP      "37 5"
//
// Numbers are decimal or 0x-hexadecimal, separated by blanks or commas.
// Steps are 1 to 4096. An arrangement "a b" fills target bit t from source
// bit (a * t + b) mod N, where N is the number of source bits and a must be
// prime to N so no source bit is taken twice:
//   seed A   (N 16)  source: information bytes 8 and 9; target: the 64 seed
//            bits, XORed with the third number (so the seed is never 0);
//   seed B   (N 80)  source: information bytes 0 to 9; used only when byte 7
//            is 0xC0 or above, otherwise seed B is bytes 0 to 7 as they stand;
//   key      (N 256) source: four register readings, reading r giving source
//            bits 64r to 64r + 63; target: the 256-bit derivation block;
//   iv       (N 128) source: two register readings; target: the IV block.
// A register is seeded with its 64-bit seed in reversed bit order (register
// bit 63 - k = seed bit k), and reading r is its state after (r + 1) times
// the step count.
//
// Internal to the key cipher library; not exported.
#pragma once

#include "pgmio_lfsr.h"
#include "pgmio_non_vol_encryption.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class PGMIO_KEY_DERIVATION
{
public:
    // Reads the settings; false when one does not read as its kind of value.
    bool load();

    // The n_blocks 16-byte counter blocks of the 256-bit counter mode.
    void ctr_counter_blocks(const AES_BYTE* iv, AES_FLAGS flags, std::size_t n_blocks,
                            AES_BYTE* blocks) const;
    // The 32-byte derivation block of CBC mode, already byte-reversed.
    void cbc_derivation_block(const AES_BYTE* info, AES_BYTE* block) const;
    // The 16-byte initial-vector block of CBC mode, before its reversal.
    void cbc_iv_block(const AES_BYTE* info, AES_BYTE* block) const;

    std::uint64_t seed_a(const AES_BYTE* info) const;
    std::uint64_t seed_b(const AES_BYTE* info) const;

private:
    struct BIT_MAP
    {
        unsigned m_multiplier = 1;
        unsigned m_offset = 0;
        unsigned m_n_source_bits = 1;
        unsigned source_of(unsigned target) const;
    };

    bool load_map(const char* name, const char* default_text, unsigned n_source_bits,
                  BIT_MAP& map, std::uint64_t* mask) const;
    // Fills n_target_bits bits of block from register readings of seed.
    void fill_from_register(std::uint64_t seed, const BIT_MAP& map, unsigned n_target_bits,
                            AES_BYTE* block) const;

    std::vector<TYPES_NS::U32> m_taps;
    TYPES_NS::U32 m_ctr_steps = 0;
    TYPES_NS::U32 m_cbc_steps = 0;
    BIT_MAP m_seed_a_map;
    std::uint64_t m_seed_a_mask = 0;
    BIT_MAP m_seed_b_map;
    BIT_MAP m_key_map;
    BIT_MAP m_iv_map;
};

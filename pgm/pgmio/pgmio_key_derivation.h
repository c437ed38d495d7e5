// The fixed derivation values of the 256-bit key cipher modes.
//
// The shift-register taps, the step counts and the arrangements that turn
// information bits and register readings into seeds and blocks are values of
// the format: devices decrypt with what they were derived with, so they are
// constants, the same in every use and in no setting:
//
//   taps of the 64-bit registers  63 62 60 59
//   steps per block, counter mode 64
//   steps before each reading, CBC 97
//   seed A arrangement            5 3, XORed with 0x9E3779B97F4A7C15
//   seed B arrangement            7 11
//   key arrangement               45 17
//   iv arrangement                37 5
//
// An arrangement "a b" fills target bit t from source bit (a * t + b) mod N,
// where N is the number of source bits and a is prime to N so no source bit
// is taken twice:
//   seed A   (N 16)  source: information bytes 8 and 9; target: the 64 seed
//            bits, XORed with the mask (so the seed is never 0);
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

class PGMIO_KEY_DERIVATION
{
public:
    PGMIO_KEY_DERIVATION();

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
        unsigned m_multiplier;
        unsigned m_offset;
        unsigned m_n_source_bits;
        unsigned source_of(unsigned target) const;
    };

    // Fills n_target_bits bits of block from register readings of seed.
    void fill_from_register(std::uint64_t seed, const BIT_MAP& map, unsigned n_target_bits,
                            AES_BYTE* block) const;

    BIT_MAP m_seed_a_map;
    BIT_MAP m_seed_b_map;
    BIT_MAP m_key_map;
    BIT_MAP m_iv_map;
};

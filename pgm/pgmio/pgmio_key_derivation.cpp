#include "pgmio_key_derivation.h"

#include "gen_crc.h"

#include <openssl/crypto.h>

#include <iterator>
#include <utility>

namespace {

const unsigned REGISTER_BITS = 64;

// The derivation values of the format: the devices that decrypt these files
// derive with the same ones, so they are fixed, never settings.
const TYPES_NS::U32 TAPS[] = {63, 62, 60, 59};
const TYPES_NS::U32 CTR_STEPS = 64;
const TYPES_NS::U32 CBC_STEPS = 97;
const std::uint64_t SEED_A_MASK = 0x9E3779B97F4A7C15ull;

bool bit_of(const AES_BYTE* data, unsigned i)
{
    return ((data[i / 8] >> (i % 8)) & 1) != 0;
}

void set_bit(AES_BYTE* data, unsigned i, bool value)
{
    const AES_BYTE mask = static_cast<AES_BYTE>(1u << (i % 8));
    data[i / 8] = value ? (data[i / 8] | mask) : (data[i / 8] & ~mask);
}

std::uint64_t load_le64(const AES_BYTE* bytes)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

void store_le64(std::uint64_t value, AES_BYTE* bytes)
{
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<AES_BYTE>(value >> (8 * i));
    }
}

// The seed bytes of a 64-bit register whose bit 63 - k is bit k of seed.
void register_seed(std::uint64_t seed, AES_BYTE* bytes)
{
    store_le64(gen_reverse_bits64(seed), bytes);
}

std::uint64_t reading_after(LFSR_NS::LFSR& reg, TYPES_NS::U32 steps)
{
    reg.step(steps);
    return load_le64(reg.get_state());
}

} // namespace

unsigned PGMIO_KEY_DERIVATION::BIT_MAP::source_of(unsigned target) const
{
    return static_cast<unsigned>(
        (static_cast<std::uint64_t>(m_multiplier) * target + m_offset) % m_n_source_bits);
}

PGMIO_KEY_DERIVATION::PGMIO_KEY_DERIVATION()
    : m_seed_a_map{5, 3, 16}, m_seed_b_map{7, 11, 80}, m_key_map{45, 17, 256}, m_iv_map{37, 5, 128}
{
}

// The register starts at the reversed IV, so its first reading read back in
// reversed order is the IV again: the first counter block is the IV twice
// whatever the flags.
void PGMIO_KEY_DERIVATION::ctr_counter_blocks(const AES_BYTE* iv, AES_FLAGS flags,
                                              std::size_t n_blocks, AES_BYTE* blocks) const
{
    const std::uint64_t iv_bits = load_le64(iv);
    AES_BYTE seed[8];
    register_seed(iv_bits, seed);
    LFSR_NS::LFSR reg(TYPES_NS::U32(std::size(TAPS)), TAPS, seed);
    std::uint64_t from_register = iv_bits;
    for (std::size_t i = 0; i < n_blocks; ++i) {
        AES_BYTE* block = blocks + 16 * i;
        store_le64((flags & 0x1) != 0 ? from_register : iv_bits, block);
        store_le64((flags & 0x2) != 0 ? from_register : iv_bits, block + 8);
        from_register = gen_reverse_bits64(reading_after(reg, CTR_STEPS));
    }
}

std::uint64_t PGMIO_KEY_DERIVATION::seed_a(const AES_BYTE* info) const
{
    std::uint64_t seed = 0;
    for (unsigned t = 0; t < REGISTER_BITS; ++t) {
        seed |= static_cast<std::uint64_t>(bit_of(info + 8, m_seed_a_map.source_of(t))) << t;
    }
    return seed ^ SEED_A_MASK;
}

std::uint64_t PGMIO_KEY_DERIVATION::seed_b(const AES_BYTE* info) const
{
    if (info[7] < 0xC0) {
        return load_le64(info);
    }
    std::uint64_t seed = 0;
    for (unsigned t = 0; t < REGISTER_BITS; ++t) {
        seed |= static_cast<std::uint64_t>(bit_of(info, m_seed_b_map.source_of(t))) << t;
    }
    return seed;
}

void PGMIO_KEY_DERIVATION::fill_from_register(std::uint64_t seed, const BIT_MAP& map,
                                              unsigned n_target_bits, AES_BYTE* block) const
{
    AES_BYTE seed_bytes[8];
    register_seed(seed, seed_bytes);
    LFSR_NS::LFSR reg(TYPES_NS::U32(std::size(TAPS)), TAPS, seed_bytes);
    AES_BYTE readings[32];
    for (unsigned r = 0; r < n_target_bits / REGISTER_BITS; ++r) {
        store_le64(reading_after(reg, CBC_STEPS), readings + 8 * r);
    }
    for (unsigned t = 0; t < n_target_bits; ++t) {
        set_bit(block, t, bit_of(readings, map.source_of(t)));
    }
    OPENSSL_cleanse(readings, sizeof readings);
}

void PGMIO_KEY_DERIVATION::cbc_derivation_block(const AES_BYTE* info, AES_BYTE* block) const
{
    fill_from_register(seed_a(info), m_key_map, 256, block);
    for (int i = 0; i < 16; ++i) {
        std::swap(block[i], block[31 - i]);
    }
}

void PGMIO_KEY_DERIVATION::cbc_iv_block(const AES_BYTE* info, AES_BYTE* block) const
{
    fill_from_register(seed_b(info), m_iv_map, 128, block);
}

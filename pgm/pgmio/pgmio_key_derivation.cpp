#include "pgmio_key_derivation.h"

#include "settings.h"

#include <openssl/crypto.h>

#include <cerrno>
#include <cstdlib>
#include <numeric>
#include <string>
#include <utility>

namespace {

const unsigned REGISTER_BITS = 64;
const TYPES_NS::U32 MAX_STEPS = 4096;

// The built-in values; the settings of the same names override them.
const char* const TAPS_SETTING = "PGMIO_AES_LFSR_TAPS";
const char* const TAPS_DEFAULT = "63 62 60 59";
const char* const CTR_STEPS_SETTING = "PGMIO_AES_CTR_LFSR_STEPS";
const char* const CTR_STEPS_DEFAULT = "64";
const char* const CBC_STEPS_SETTING = "PGMIO_AES_CBC_LFSR_STEPS";
const char* const CBC_STEPS_DEFAULT = "97";
const char* const SEED_A_SETTING = "PGMIO_AES_CBC_SEED_A_MAP";
const char* const SEED_A_DEFAULT = "5 3 0x9E3779B97F4A7C15";
const char* const SEED_B_SETTING = "PGMIO_AES_CBC_SEED_B_MAP";
const char* const SEED_B_DEFAULT = "7 11";
const char* const KEY_MAP_SETTING = "PGMIO_AES_CBC_KEY_MAP";
const char* const KEY_MAP_DEFAULT = "45 17";
const char* const IV_MAP_SETTING = "PGMIO_AES_CBC_IV_MAP";
const char* const IV_MAP_DEFAULT = "37 5";

// The numbers of a setting's text; false when a word is not a number.
bool read_numbers(const char* name, const char* default_text, std::vector<std::uint64_t>& numbers)
{
    std::string text = cfg_get_value(name, default_text);
    for (char& c : text) {
        if (c == ',') {
            c = ' ';
        }
    }
    numbers.clear();
    const char* cursor = text.c_str();
    while (true) {
        while (*cursor == ' ' || *cursor == '\t') {
            ++cursor;
        }
        if (*cursor == '\0') {
            return !numbers.empty();
        }
        if (*cursor == '-' || *cursor == '+') {
            return false;
        }
        char* end = nullptr;
        errno = 0;
        const unsigned long long value = std::strtoull(cursor, &end, 0);
        if (end == cursor || errno != 0 || (*end != '\0' && *end != ' ' && *end != '\t')) {
            return false;
        }
        numbers.push_back(value);
        cursor = end;
    }
}

bool read_steps(const char* name, const char* default_text, TYPES_NS::U32& steps)
{
    std::vector<std::uint64_t> numbers;
    if (!read_numbers(name, default_text, numbers) || numbers.size() != 1 || numbers[0] < 1 ||
        numbers[0] > MAX_STEPS) {
        return false;
    }
    steps = numbers[0];
    return true;
}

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

std::uint64_t reverse_bits(std::uint64_t value)
{
    std::uint64_t reversed = 0;
    for (unsigned i = 0; i < REGISTER_BITS; ++i) {
        reversed = (reversed << 1) | ((value >> i) & 1);
    }
    return reversed;
}

// The seed bytes of a 64-bit register whose bit 63 - k is bit k of seed.
void register_seed(std::uint64_t seed, AES_BYTE* bytes)
{
    store_le64(reverse_bits(seed), bytes);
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

bool PGMIO_KEY_DERIVATION::load_map(const char* name, const char* default_text,
                                    unsigned n_source_bits, BIT_MAP& map,
                                    std::uint64_t* mask) const
{
    std::vector<std::uint64_t> numbers;
    const std::size_t n_wanted = mask != nullptr ? 3 : 2;
    if (!read_numbers(name, default_text, numbers) || numbers.size() != n_wanted ||
        std::gcd(numbers[0] % n_source_bits, static_cast<std::uint64_t>(n_source_bits)) != 1) {
        return false;
    }
    map.m_multiplier = static_cast<unsigned>(numbers[0] % n_source_bits);
    map.m_offset = static_cast<unsigned>(numbers[1] % n_source_bits);
    map.m_n_source_bits = n_source_bits;
    if (mask != nullptr) {
        *mask = numbers[2];
    }
    return true;
}

bool PGMIO_KEY_DERIVATION::load()
{
    std::vector<std::uint64_t> taps;
    if (!read_numbers(TAPS_SETTING, TAPS_DEFAULT, taps) || taps[0] != REGISTER_BITS - 1) {
        return false;
    }
    m_taps.clear();
    for (std::uint64_t tap : taps) {
        if (tap >= REGISTER_BITS) {
            return false;
        }
        m_taps.push_back(tap);
    }
    return read_steps(CTR_STEPS_SETTING, CTR_STEPS_DEFAULT, m_ctr_steps) &&
           read_steps(CBC_STEPS_SETTING, CBC_STEPS_DEFAULT, m_cbc_steps) &&
           load_map(SEED_A_SETTING, SEED_A_DEFAULT, 16, m_seed_a_map, &m_seed_a_mask) &&
           load_map(SEED_B_SETTING, SEED_B_DEFAULT, 80, m_seed_b_map, nullptr) &&
           load_map(KEY_MAP_SETTING, KEY_MAP_DEFAULT, 256, m_key_map, nullptr) &&
           load_map(IV_MAP_SETTING, IV_MAP_DEFAULT, 128, m_iv_map, nullptr);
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
    LFSR_NS::LFSR reg(m_taps.size(), m_taps.data(), seed);
    std::uint64_t from_register = iv_bits;
    for (std::size_t i = 0; i < n_blocks; ++i) {
        AES_BYTE* block = blocks + 16 * i;
        store_le64((flags & 0x1) != 0 ? from_register : iv_bits, block);
        store_le64((flags & 0x2) != 0 ? from_register : iv_bits, block + 8);
        from_register = reverse_bits(reading_after(reg, m_ctr_steps));
    }
}

std::uint64_t PGMIO_KEY_DERIVATION::seed_a(const AES_BYTE* info) const
{
    std::uint64_t seed = 0;
    for (unsigned t = 0; t < REGISTER_BITS; ++t) {
        seed |= static_cast<std::uint64_t>(bit_of(info + 8, m_seed_a_map.source_of(t))) << t;
    }
    return seed ^ m_seed_a_mask;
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
    LFSR_NS::LFSR reg(m_taps.size(), m_taps.data(), seed_bytes);
    AES_BYTE readings[32];
    for (unsigned r = 0; r < n_target_bits / REGISTER_BITS; ++r) {
        store_le64(reading_after(reg, m_cbc_steps), readings + 8 * r);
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

#include "pgmio_lfsr.h"

#include "pgmio_assert.h"

#include <openssl/crypto.h>

#include <cstring>
#include <new>

namespace LFSR_NS {

using TYPES_NS::S8;
using TYPES_NS::U32;
using TYPES_NS::U8;

namespace {

U32 bytes_for_bits(U32 n)
{
    return (n + 7) / 8;
}

bool bit_of(const U8* data, U32 i)
{
    return ((data[i / 8] >> (i % 8)) & 1) != 0;
}

// The register's arrays are small; a failed allocation ends the process like
// the conversions' own allocations do.
U8* new_zeroed_bytes(U32 n)
{
    U8* bytes = new (std::nothrow) U8[n == 0 ? 1 : n]();
    PGMIO_ASSERT(bytes != 0);
    return bytes;
}

void wipe_and_delete(U8* bytes, U32 n)
{
    if (bytes != nullptr) {
        OPENSSL_cleanse(bytes, n);
        delete[] bytes;
    }
}

} // namespace

LFSR::LFSR(U32 n, const U8* taps, const U8* seed)
{
    allocate(n, seed);
    std::memcpy(m_taps, taps, m_n_bytes);
}

LFSR::LFSR(U32 n_taps, const U32* tap_list, const U8* seed)
{
    allocate(tap_list[0] + 1, seed);
    for (U32 k = 0; k < n_taps; ++k) {
        m_taps[tap_list[k] / 8] |= static_cast<U8>(1u << (tap_list[k] % 8));
    }
}

void LFSR::allocate(U32 n, const U8* seed)
{
    m_length = n;
    m_n_bytes = bytes_for_bits(n);
    m_top_mask = (n % 8 == 0) ? 0xFF : static_cast<U8>((1u << (n % 8)) - 1);
    m_state = new_zeroed_bytes(m_n_bytes);
    m_taps = new_zeroed_bytes(m_n_bytes);
    m_seed = new_zeroed_bytes(m_n_bytes);
    m_text = nullptr;
    if (seed != nullptr) {
        std::memcpy(m_seed, seed, m_n_bytes);
    } else {
        m_seed[0] = 1;
    }
    reset();
}

// The arrays may hold key-derivation states: wipe them on the way out.
LFSR::~LFSR()
{
    wipe_and_delete(m_state, m_n_bytes);
    wipe_and_delete(m_taps, m_n_bytes);
    wipe_and_delete(m_seed, m_n_bytes);
    delete[] m_text;
    if (!m_jump.empty()) {
        OPENSSL_cleanse(m_jump.data(), m_jump.size() * sizeof m_jump[0]);
    }
}

namespace {

constexpr U32 WORD_BITS = 64;

std::uint64_t low_bits_mask(U32 n)
{
    return n >= WORD_BITS ? ~std::uint64_t(0) : (std::uint64_t(1) << n) - 1;
}

// The first n bits of the bytes as a word (n <= 64).
std::uint64_t load_word(const U8* bytes, U32 n)
{
    std::uint64_t word = 0;
    for (U32 i = 0; i < bytes_for_bits(n); ++i) {
        word |= std::uint64_t(bytes[i]) << (8 * i);
    }
    return word & low_bits_mask(n);
}

void store_word(std::uint64_t word, U8* bytes, U32 n_bytes)
{
    for (U32 i = 0; i < n_bytes; ++i) {
        bytes[i] = static_cast<U8>(word >> (8 * i));
    }
}

} // namespace

// The feedback bit is the top bit before the step: the taps are XORed in
// when it is 1, and it enters at bit 0. Bits above the top are dropped
// (get_state() clears them anyway).
void LFSR::step(U32 count)
{
    if (m_length == 0) {
        return;
    }
    if (m_length <= WORD_BITS) {
        step_word(count);
    } else {
        step_words(count);
    }
}

std::uint64_t LFSR::stepped(std::uint64_t state, std::uint64_t taps, U32 count) const
{
    const std::uint64_t mask = low_bits_mask(m_length);
    for (U32 c = 0; c < count; ++c) {
        const std::uint64_t feedback = (state >> (m_length - 1)) & 1;
        state = (((state ^ (taps & (0 - feedback))) << 1) | feedback) & mask;
    }
    return state;
}

// Column i of the count-step map is where bit i alone goes; since bit i
// alone steps into bit i + 1 alone below the top, column i + 1 is column i
// stepped once.
void LFSR::build_jump(std::uint64_t taps, U32 count)
{
    std::uint64_t columns[WORD_BITS] = {};
    columns[0] = stepped(1, taps, count);
    for (U32 i = 1; i < m_length; ++i) {
        columns[i] = stepped(columns[i - 1], taps, 1);
    }
    m_jump.assign(m_n_bytes * 256, 0);
    for (U32 byte = 0; byte < m_n_bytes; ++byte) {
        std::uint64_t* table = m_jump.data() + 256 * byte;
        for (unsigned value = 1; value < 256; ++value) {
            const unsigned low = value & (0u - value);
            const U32 bit = 8 * byte + U32(__builtin_ctz(low));
            table[value] = table[value ^ low] ^ (bit < m_length ? columns[bit] : 0);
        }
    }
    m_jump_count = count;
}

void LFSR::step_word(U32 count)
{
    std::uint64_t state = load_word(m_state, m_length);
    if (count != 0 && count == m_last_count && m_jump_count != count) {
        build_jump(load_word(m_taps, m_length), count);
    }
    if (count != 0 && count == m_jump_count) {
        std::uint64_t next = 0;
        for (U32 byte = 0; byte < m_n_bytes; ++byte) {
            next ^= m_jump[256 * byte + ((state >> (8 * byte)) & 0xFF)];
        }
        state = next;
    } else {
        state = stepped(state, load_word(m_taps, m_length), count);
    }
    m_last_count = count;
    store_word(state, m_state, m_n_bytes);
}

// Word i holds bits 64i to 64i + 63; the carry runs from word to word.
void LFSR::step_words(U32 count)
{
    const U32 n_words = (m_length + WORD_BITS - 1) / WORD_BITS;
    std::vector<std::uint64_t> state(n_words);
    std::vector<std::uint64_t> taps(n_words);
    std::memcpy(state.data(), m_state, m_n_bytes);
    std::memcpy(taps.data(), m_taps, m_n_bytes);
    const U32 top = m_length - 1;
    const std::uint64_t top_mask = low_bits_mask(m_length - WORD_BITS * (n_words - 1));
    for (U32 c = 0; c < count; ++c) {
        const std::uint64_t feedback = (state[top / WORD_BITS] >> (top % WORD_BITS)) & 1;
        const std::uint64_t tap_mask = 0 - feedback;
        std::uint64_t carry = feedback;
        for (U32 i = 0; i < n_words; ++i) {
            const std::uint64_t mixed = state[i] ^ (taps[i] & tap_mask);
            state[i] = (mixed << 1) | carry;
            carry = mixed >> (WORD_BITS - 1);
        }
        state[n_words - 1] &= top_mask;
    }
    std::memcpy(m_state, state.data(), m_n_bytes);
    OPENSSL_cleanse(state.data(), state.size() * sizeof state[0]);
}

const U8* LFSR::get_state()
{
    m_state[m_n_bytes - 1] &= m_top_mask;
    return m_state;
}

void LFSR::set_state(const U8* data)
{
    std::memcpy(m_state, data, m_n_bytes);
}

void LFSR::reset()
{
    std::memcpy(m_state, m_seed, m_n_bytes);
}

const S8* LFSR::bin_state()
{
    return bin_to_ascii_bin(m_state, m_length, &m_text);
}

const S8* LFSR::bin_taps()
{
    return bin_to_ascii_bin(m_taps, m_length, &m_text);
}

const S8* LFSR::hex_state()
{
    return bin_to_ascii_hex(m_state, m_length, &m_text);
}

const S8* LFSR::hex_taps()
{
    return bin_to_ascii_hex(m_taps, m_length, &m_text);
}

S8* LFSR::bin_to_ascii_bin(const U8* data, U32 n, S8** ascii_bin)
{
    PGMIO_ASSERT(ascii_bin != 0);
    delete[] *ascii_bin;
    *ascii_bin = new (std::nothrow) S8[n + 1]();
    PGMIO_ASSERT(*ascii_bin != 0);
    for (U32 i = 0; i < n; ++i) {
        (*ascii_bin)[i] = bit_of(data, n - 1 - i) ? '1' : '0';
    }
    return *ascii_bin;
}

S8* LFSR::bin_to_ascii_hex(const U8* data, U32 n, S8** ascii_hex)
{
    static const char digits[] = "0123456789ABCDEF";
    PGMIO_ASSERT(ascii_hex != 0);
    delete[] *ascii_hex;
    const U32 n_digits = (n + 3) / 4;
    *ascii_hex = new (std::nothrow) S8[n_digits + 1]();
    PGMIO_ASSERT(*ascii_hex != 0);
    for (U32 j = 0; j < n_digits; ++j) {
        const U32 low_bit = 4 * (n_digits - 1 - j);
        unsigned value = 0;
        for (U32 b = 0; b < 4 && low_bit + b < n; ++b) {
            value |= static_cast<unsigned>(bit_of(data, low_bit + b)) << b;
        }
        (*ascii_hex)[j] = digits[value];
    }
    return *ascii_hex;
}

namespace {

U8 hex_digit_value(S8 c)
{
    if (c >= '0' && c <= '9') {
        return static_cast<U8>(c - '0');
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<U8>(c - 'A' + 10);
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<U8>(c - 'a' + 10);
    }
    return 0;
}

// Zero bits above the highest set bit of an n-bit array; 0 when none is set.
U32 count_leading_zeros(const U8* data, U32 n)
{
    for (U32 i = n; i > 0; --i) {
        if (bit_of(data, i - 1)) {
            return n - i;
        }
    }
    return 0;
}

} // namespace

U8* LFSR::ascii_hex_to_bin(const S8* text, U8** data, U32* n_bits, U32* n_leading_zeros)
{
    const U32 length = std::strlen(text);
    *n_bits = 4 * length;
    PGMIO_ASSERT(data != 0);
    delete[] *data;
    *data = new (std::nothrow) U8[bytes_for_bits(*n_bits) == 0 ? 1 : bytes_for_bits(*n_bits)]();
    PGMIO_ASSERT(*data != 0);
    for (U32 i = 0; i < length; ++i) {
        const U8 value = hex_digit_value(text[length - 1 - i]);
        (*data)[i / 2] |= static_cast<U8>(i % 2 == 0 ? value : value << 4);
    }
    if (n_leading_zeros != nullptr && *n_leading_zeros == 0) {
        *n_leading_zeros = count_leading_zeros(*data, *n_bits);
    }
    return *data;
}

} // namespace LFSR_NS

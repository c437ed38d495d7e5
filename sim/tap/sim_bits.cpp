#include "sim_bits.h"

#include <cstring>

// The word-wide copies read and write bits through memcpy of host words.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the bit copies need a little-endian host");

namespace sim_bits {

namespace {

using u128 = unsigned __int128;

// The bytes [byte, byte + count) as a little-endian number. Byte by byte:
// a memcpy of a length known only at run time is a library call, dearer
// than the few bytes of a short scan.
inline u128 load_bytes(const uint8_t* buffer, size_t byte, size_t count)
{
    u128 value = 0;
    for (size_t k = 0; k < count; ++k)
        value |= u128(buffer[byte + k]) << (8 * k);
    return value;
}

inline void store_bytes(uint8_t* buffer, size_t byte, u128 value, size_t count)
{
    for (size_t k = 0; k < count; ++k)
        buffer[byte + k] = uint8_t(value >> (8 * k));
}

}  // namespace

uint64_t read64(const uint8_t* buffer, size_t first, size_t end)
{
    if (first >= end)
        return 0;
    size_t count = end - first < 64 ? end - first : 64;
    size_t byte = first >> 3;
    unsigned shift = unsigned(first & 7);
    if (count == 64)
    {
        // Whole word: fixed-size loads, the common case of long streams.
        uint64_t low;
        std::memcpy(&low, buffer + byte, 8);
        if (shift == 0)
            return low;
        return (low >> shift) | (uint64_t(buffer[byte + 8]) << (64 - shift));
    }
    size_t last_byte = (first + count - 1) >> 3;
    if (last_byte - byte < 8)
    {
        // At most eight bytes: host-word arithmetic.
        uint64_t raw = 0;
        for (size_t k = 0; k <= last_byte - byte; ++k)
            raw |= uint64_t(buffer[byte + k]) << (8 * k);
        return (raw >> shift) & ((uint64_t(1) << count) - 1);
    }
    u128 raw = load_bytes(buffer, byte, last_byte - byte + 1);
    uint64_t value = uint64_t(raw >> shift);
    if (count < 64)
        value &= (uint64_t(1) << count) - 1;
    return value;
}

void write64(uint8_t* buffer, size_t first, uint64_t value, unsigned count)
{
    if (count == 0)
        return;
    size_t byte = first >> 3;
    unsigned shift = unsigned(first & 7);
    if (shift == 0 && count == 64)
    {
        std::memcpy(buffer + byte, &value, 8);
        return;
    }
    if (count == 64)
    {
        uint64_t low;
        std::memcpy(&low, buffer + byte, 8);
        uint64_t keep = (uint64_t(1) << shift) - 1;
        low = (low & keep) | (value << shift);
        std::memcpy(buffer + byte, &low, 8);
        buffer[byte + 8] = uint8_t((buffer[byte + 8] & ~keep) | (value >> (64 - shift)));
        return;
    }
    size_t touched = (shift + count + 7) / 8;
    if (touched <= 8)
    {
        // At most eight bytes: host-word arithmetic, a single byte alone.
        const uint64_t mask = ((uint64_t(1) << count) - 1) << shift;
        if (touched == 1)
        {
            buffer[byte] = uint8_t((buffer[byte] & ~mask) | ((value << shift) & mask));
            return;
        }
        uint64_t current = uint64_t(buffer[byte]) | uint64_t(buffer[byte + touched - 1]) << (8 * (touched - 1));
        current = (current & ~mask) | ((value << shift) & mask);
        for (size_t k = 0; k < touched; ++k)
            buffer[byte + k] = uint8_t(current >> (8 * k));
        return;
    }
    u128 mask = ((count == 64 ? ~u128(0) >> 64 : (u128(1) << count) - 1)) << shift;
    // Only the first and the last byte keep bits of their own.
    u128 current = u128(buffer[byte]) | u128(buffer[byte + touched - 1]) << (8 * (touched - 1));
    current = (current & ~mask) | ((u128(value) << shift) & mask);
    store_bytes(buffer, byte, current, touched);
}

void copy(uint8_t* dst, size_t dst_first, const uint8_t* src, size_t src_first, size_t n)
{
    if (n == 0)
        return;
    if (((dst_first | src_first) & 7) == 0)
    {
        // Byte-aligned: whole bytes at once, then the tail.
        size_t whole = n / 8;
        std::memmove(dst + dst_first / 8, src + src_first / 8, whole);
        size_t rest = n & 7;
        if (rest)
            write64(dst, dst_first + whole * 8, read64(src, src_first + whole * 8, src_first + n), unsigned(rest));
        return;
    }
    size_t end = src_first + n;
    for (size_t done = 0; done < n; done += 64)
    {
        unsigned count = n - done < 64 ? unsigned(n - done) : 64;
        write64(dst, dst_first + done, read64(src, src_first + done, end), count);
    }
}

void fill(uint8_t* dst, size_t first, size_t n, bool value)
{
    uint64_t word = value ? ~uint64_t(0) : 0;
    size_t done = 0;
    // Head up to a byte boundary, whole bytes, then the tail.
    while (done < n && ((first + done) & 7))
    {
        unsigned count = unsigned(8 - ((first + done) & 7));
        if (count > n - done)
            count = unsigned(n - done);
        write64(dst, first + done, word, count);
        done += count;
    }
    size_t whole = (n - done) / 8;
    std::memset(dst + (first + done) / 8, value ? 0xFF : 0, whole);
    done += whole * 8;
    if (done < n)
        write64(dst, first + done, word, unsigned(n - done));
}

size_t find(const uint8_t* buffer, size_t first, size_t end, bool value)
{
    for (size_t pos = first; pos < end; pos += 64)
    {
        uint64_t word = read64(buffer, pos, end);
        if (!value)
        {
            word = ~word;
            if (end - pos < 64)
                word &= (uint64_t(1) << (end - pos)) - 1;
        }
        if (word)
            return pos + size_t(__builtin_ctzll(word));
    }
    return end;
}

bool equal(const uint8_t* a, size_t a_first, const uint8_t* b, size_t b_first, size_t n)
{
    for (size_t done = 0; done < n; done += 64)
    {
        if (read64(a, a_first + done, a_first + n) != read64(b, b_first + done, b_first + n))
            return false;
    }
    return true;
}

void from_value(uint8_t* dst, size_t first, uint64_t value, unsigned count)
{
    if (count == 32 && (first & 7) == 0)
    {
        // The common IDCODE and USERCODE capture.
        uint32_t word = uint32_t(value);
        std::memcpy(dst + first / 8, &word, 4);
        return;
    }
    if (count)
        write64(dst, first, value, count);
}

uint64_t to_value(const uint8_t* src, size_t first, unsigned count)
{
    return count ? read64(src, first, first + count) : 0;
}

uint64_t to_value_msb_first(const uint8_t* src, size_t first, unsigned count)
{
    uint64_t value = 0;
    for (unsigned i = 0; i < count; ++i)
        value = value << 1 | uint64_t(get(src, first + i));
    return value;
}

}  // namespace sim_bits

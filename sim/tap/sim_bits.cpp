/*
 * Copies, fills, searches and compares bit ranges that may start at any bit, mostly in steps of up
 * to 64 bits through read64 and write64. Bit 0 is the lowest bit of byte 0, and the byte-aligned
 * cases take shorter paths.
 */
#include "sim_bits.h"

#include <cstring>

// The word-wide copies read and write bits through memcpy of host words.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the bit copies need a little-endian host");

namespace sim_bits {

void copy(uint8_t* dst, size_t dst_first, const uint8_t* src, size_t src_first, size_t n)
{
    if (n == 0)
        return;
    // The OR has its low three bits clear only if both offsets are multiples of 8.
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
        // For first = 5 and n = 20 the head is 3 bits, then come 2 whole bytes and a tail of 1
        // bit.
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
            // Inverted bits past the end could pass for matches, so a short last word is masked.
            // The test also keeps the shift below 64, beyond which it would be undefined.
            if (end - pos < 64)
                word &= (uint64_t(1) << (end - pos)) - 1;
        }
        if (word)
            return pos + size_t(__builtin_ctzll(word));
    }
    // Returning end means that no bit matched, as for an empty range.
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

uint64_t to_value_msb_first(const uint8_t* src, size_t first, unsigned count)
{
    // The first bit read ends up highest: bits 1, 0, 0 give 4.
    uint64_t value = 0;
    for (unsigned i = 0; i < count; ++i)
        value = value << 1 | uint64_t(get(src, first + i));
    return value;
}

}  // namespace sim_bits

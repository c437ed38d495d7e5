/*
 * Stateless scans over caller-owned byte buffers, whose lengths the caller must guarantee.
 */
#include "pgme_pfl_compare.h"

#include <array>
#include <cstring>

uint64_t pgme_pfl_word_of(const uint8_t* bytes)
{
    uint64_t value = 0;
    // Widening before the shift keeps bytes 4 to 7, shifted by up to 56.
    for (unsigned b = 0; b < 8; ++b)
        value |= uint64_t(bytes[b]) << (8 * b);
    return value;
}

uint32_t BytesNotOnes(const uint8_t* data, uint32_t n)
{
    // Testing n first stops an all-blank buffer before index -1; 12 FF 34 FF gives 3.
    while (n > 0 && data[n - 1] == 0xFF)
        --n;
    return n;
}

uint32_t memcmpC(const uint8_t* a, const uint8_t* b, uint32_t n)
{
    // memcmp finds whether they differ at full speed; the index only then.
    if (std::memcmp(a, b, n) == 0)
        return n;
    uint32_t i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

uint32_t memcmpC(const uint8_t* a, uint8_t value, uint32_t n)
{
    uint32_t i = 0;
    while (i < n && a[i] == value)
        ++i;
    return i;
}

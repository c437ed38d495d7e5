// Byte-array helpers of the loader's programming and verification: the
// data length without its blank tail, the first difference and a captured
// scan's word.
#pragma once

#include <cstddef>
#include <cstdint>

// n minus the trailing run of 0xFF bytes (0 when all are 0xFF).
uint32_t BytesNotOnes(const uint8_t* data, uint32_t n);
// Index of the first byte where a and b differ; n when none.
uint32_t memcmpC(const uint8_t* a, const uint8_t* b, uint32_t n);
// Index of the first byte that is not value; n when none.
uint32_t memcmpC(const uint8_t* a, uint8_t value, uint32_t n);
// The first eight bytes as a little-endian word (a captured scan).
uint64_t pgme_pfl_word_of(const uint8_t* bytes);

// Byte-array helpers of the loader's programming and verification: the
// data length without its blank tail, the first difference, a captured
// scan's word, and the CRC-16/XMODEM the loader IP computes over a flash
// block.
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
// CRC-16/XMODEM: polynomial 0x1021, initial value 0, not reflected, no final XOR.
uint16_t pgme_pfl_crc16_xmodem(const uint8_t* data, size_t n);

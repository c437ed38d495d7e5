// The simulator's one home for CRCs and bit reversal. The models keep their
// own, apart from the host's, so that a fault in one side's CRC shows as a
// refused stream or a wrong reading instead of hiding behind the same fault.
#pragma once

#include <cstddef>
#include <cstdint>

// CRC-32 of the zlib form (reflected 0xEDB88320, start and result
// inverted), continuing from an earlier result (0 to start) as zlib's does.
uint32_t sim_crc32(uint32_t crc, const uint8_t* bytes, size_t size);
// CRC-16/XMODEM (0x1021 most significant bit first, no inversion),
// continuing from crc (0 to start).
uint16_t sim_crc16_xmodem(const uint8_t* bytes, size_t size, uint16_t crc = 0);
// CRC-16/ARC's reflected step (0xA001): one byte, or one bit (the value's
// lowest).
uint16_t sim_crc16_arc_byte(uint16_t crc, uint8_t byte);
uint16_t sim_crc16_arc_bit(uint16_t crc, unsigned bit);
// One bit (the value's lowest) of a reflected CRC of up to 32 bits, the
// polynomial in reflected form: what a device's serial check register does
// a clock.
uint32_t sim_crc_reflected_bit(uint32_t crc, unsigned bit, uint32_t polynomial);
// A byte with its bit order turned round.
uint8_t sim_reverse_bits(uint8_t byte);

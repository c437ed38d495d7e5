// Fuse addresses of the processor fuses: a 64-bit scan vector for a column,
// a row and a shift. The address value (column << shift) + row, in 32 bits,
// goes bit-reversed into the vector: bit i of the value is bit 63 - i of the
// vector; bit j of a vector is bit j mod 8 of byte j / 8, byte 0 shifted
// first.
#pragma once

#include <vector>

// Fills the eight bytes of address; a column above 64 is an internal error.
bool zpgm_get_fuse_address(unsigned column, unsigned row, unsigned shift, std::vector<unsigned char>& address);

// Clears the (bit_count + 7) / 8 bytes of target. Without source it writes
// bit i of value (i from 0 to 31; bit_count at least 32) to bit
// bit_count - 1 - i of target; with source, bit i of source (i below
// bit_count) to bit bit_count - 1 - i. Returns true.
bool reverse_bit_to_byte_array(unsigned value, unsigned bit_count, const unsigned char* source,
                               unsigned char* target);

/*
 * Turns a fuse's column and row into the eight bytes shifted into the device. The address is
 * computed as one 32-bit number and then mirrored, and the same mirroring turns a scanned row back
 * into normal bit order.
 */
#include "zpgm_fuse_address.h"

#include "messaging.h"

#include <cstring>

namespace {

bool bit_of(const unsigned char* bytes, unsigned bit)
{
    return (bytes[bit / 8] >> (bit % 8)) & 1;
}

void set_bit(unsigned char* bytes, unsigned bit)
{
    bytes[bit / 8] = static_cast<unsigned char>(bytes[bit / 8] | (1u << (bit % 8)));
}

}  // namespace

bool zpgm_get_fuse_address(unsigned column, unsigned row, unsigned shift, std::vector<unsigned char>& address)
{
    if (column > 64)
        MSG_INTERNAL_ERROR::report("column_address <= 64", "ZPGM", __FILE__, __LINE__);
    address.assign(8, 0);
    // A shift of 32 or more would be undefined, so the column then counts as 0. Column 3, row 11,
    // shift 5 gives 107, which mirrors to 0xD6 in byte 7.
    const unsigned value = (shift < 32 ? column << shift : 0u) + row;
    return reverse_bit_to_byte_array(value, 64, nullptr, address.data());
}

bool reverse_bit_to_byte_array(unsigned value, unsigned bit_count, const unsigned char* source,
                               unsigned char* target)
{
    std::memset(target, 0, (bit_count + 7) / 8);
    if (source == nullptr)
    {
        for (unsigned i = 0; i < 32 && i < bit_count; ++i)
            if ((value >> i) & 1)
                set_bit(target, bit_count - 1 - i);
        return true;
    }
    for (unsigned i = 0; i < bit_count; ++i)
        if (bit_of(source, i))
            set_bit(target, bit_count - 1 - i);
    return true;
}

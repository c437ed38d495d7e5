// The kept checksum of an image follows every change of its sections.
#include "progdata.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <functional>

namespace {

// The checksum as the command line defines it, computed afresh.
uint32_t fresh_checksum(const PGMIO_BITFIELD& data)
{
    // One running CRC covers the sections' bytes in order; their kinds and base offsets do not
    // enter it.
    uLong crc = crc32(0L, Z_NULL, 0);
    for (unsigned i = 0; i < data.get_n_sections(); ++i)
    {
        const PGM_BIT_ARRAY& bits = data.get_section(i)->data;
        crc = crc32(crc, bits.get_data(), bits.n_bytes());
    }
    return data.get_n_sections() == 0 ? 0 : uint32_t(crc);
}

PGM_BIT_ARRAY bytes_of(uint8_t first, unsigned count)
{
    // The constructor takes a bit count, hence count * 8. Steps of 7 wrap at 256, so bytes_of(1,
    // 64) begins 1, 8, 15.
    PGM_BIT_ARRAY bits(count * 8);
    for (unsigned i = 0; i < count; ++i)
        bits.get_data()[i] = uint8_t(first + i * 7);
    return bits;
}

}  // namespace

TEST(BitfieldChecksum, FollowsEveryChangeOfTheSections)
{
    // The last change captures this array by reference, so it must outlive the table.
    const uint8_t raw[4] = {9, 8, 7, 6};
    const struct
    {
        const char* change;
        std::function<void(PGMIO_BITFIELD&)> apply;
    } changes[] = {
        {"a bit through get_section", [](PGMIO_BITFIELD& d) { d.get_section(0)->data[3] = !d.get_section(0)->data[3]; }},
        {"a section added", [](PGMIO_BITFIELD& d) { d.add_section(PGM_POF_BLOCK_FLASH, 0x100, bytes_of(3, 16)); }},
        {"sections removed", [](PGMIO_BITFIELD& d) { d.remove_sections(PGM_POF_BLOCK_FLASH); }},
        {"the data replaced", [&raw](PGMIO_BITFIELD& d) { d.init_sec_bitfield(32, "ZS16", raw); }},
    };
    for (const auto& c : changes)
    {
        PGMIO_BITFIELD data;
        data.add_section(PGM_POF_BLOCK_CONFIG, 0, bytes_of(1, 64));
        data.add_section(PGM_POF_BLOCK_FLASH, 0x40, bytes_of(2, 32));
        // Asking before the change gives the image a value to keep, so a change that failed to
        // renew it would show up below.
        const uint32_t before = data.get_checksum();
        ASSERT_EQ(before, fresh_checksum(data));
        const PGMIO_BITFIELD copy = data;
        c.apply(data);
        EXPECT_EQ(data.get_checksum(), fresh_checksum(data)) << c.change;
        // Without this, a change that left the bytes as they were would pass the equality check
        // even with a stale value.
        EXPECT_NE(data.get_checksum(), before) << c.change;
        EXPECT_EQ(copy.get_checksum(), before) << "the copy keeps its own data";
    }
}

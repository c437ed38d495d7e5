// The programmer-bitstream packets of an SRAM object file: the sections
// with their kinds read back as written, the chain element gives them and
// its die's ERAM ranges, and damaged packets are refused with their reason.
#include "pgm_chain_element.h"
#include "pgm_programming_data.h"

#include "test_files.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Each content byte is 0xA0 + kind * 16 + i cut to eight bits, so a byte tells both its section's
// kind and its place. The three sections differ in length (3, 8 and 1 bytes), which lets the tests
// tell them apart by size too.
PGMIO_BITFIELD checked_sof()
{
    PGMIO_BITFIELD data;
    data.set_file_kind(PGMIO_FILE_SOF);
    data.set_device_name("BR1PA");
    data.add_section(PGM_POF_BLOCK_CONFIG, 0, PGM_BIT_ARRAY(64));
    for (const auto& [kind, bytes] : {std::pair{PGMIO_OPTION_FRAME, 3u}, std::pair{PGMIO_CORE_HLC4_FRAME, 8u},
                                      std::pair{PGMIO_PADDING_FRAME, 1u}})
    {
        std::vector<uint8_t> content(bytes);
        for (unsigned i = 0; i < bytes; ++i)
            content[i] = uint8_t(0xA0 + kind * 16 + i);
        PGMIO_BIT_VECTOR section;
        section.append(content.data(), 8 * bytes);
        section.set_type(kind);
        data.add_bitstream_section(section);
    }
    return data;
}

// Walks the packets from offset 12: a 16-bit tag, a 32-bit length, both low byte first, then the
// payload. A packet at 12 with 20 payload bytes puts the next one at 12 + 6 + 20 = 38. The first
// match wins, and 0 can mean "not found" because the search starts at 12.
size_t packet_at(const std::vector<uint8_t>& image, uint16_t tag)
{
    for (size_t at = 12; at + 6 <= image.size();)
    {
        // The top byte is widened to unsigned before the shift, since shifting it by 24 as an int
        // could reach the sign bit.
        const uint32_t length = image[at + 2] | image[at + 3] << 8 | image[at + 4] << 16 | uint32_t(image[at + 5]) << 24;
        if ((image[at] | image[at + 1] << 8) == tag)
            return at;
        at += 6 + length;
    }
    return 0;
}

TEST(BitstreamPackets, SectionsReadBackWithTheirKinds)
{
    const std::vector<uint8_t> image = PGMIO_CONTAINER::build(checked_sof());
    PGMIO_BITFIELD read;
    std::string error;
    ASSERT_TRUE(PGMIO_CONTAINER::parse(image.data(), image.size(), PGMIO_FILE_SOF, read, error)) << error;
    const std::vector<PGMIO_BIT_VECTOR>& sections = read.get_bitstream_sections();
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[1].get_type(), PGMIO_CORE_HLC4_FRAME);
    EXPECT_EQ(sections[1].get_n_bits(), 64u);
    // For kind 4 the last of the eight bytes is 0xA0 + 0x40 + 7 = 0xE7.
    EXPECT_EQ(sections[1].get_base_address()[7], 0xA0 + 4 * 16 + 7);
    EXPECT_EQ(sections[2].get_type(), PGMIO_PADDING_FRAME);

    const fs::path folder = scratch_folder("bitstream_sof");
    const std::string path = (folder / "design.sof").string();
    ASSERT_EQ(run_pgmfile("make --device BR1PA --seed 3 -o " + path), 0);
    PGM_CHAIN_ELEMENT element;
    element.set_filename(path);
    ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, nullptr, false, PGMIO_CONFIG_SCHEME(0), false,
                                                        false));
    ASSERT_NE(element.get_bit_vector_list(), nullptr);
    EXPECT_EQ(element.get_bit_vector_list()->size(), 1u + 2 + 16 + 3);
    unsigned count = 0;
    const std::pair<uint32_t, uint32_t>* ranges = element.get_eram_info(count);
    // The count is checked first because the next line reads the third range.
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(ranges[2], std::make_pair(12u, 13u));
}

TEST(BitstreamPackets, DamagedPacketsAreRefusedWithTheirReason)
{
    const struct
    {
        const char* what;
        // Counted from the start of the payload, so the six header bytes are added when the value
        // is patched in.
        size_t offset;
        uint32_t value;
        const char* error;
    } cases[] = {
        {"kind", 0, 7, "a programmer-bitstream section has an unknown kind"},
        {"bit count", 4, 16, "a programmer-bitstream packet does not match its bit count"},
        {"partial byte", 4, 23, "a programmer-bitstream packet does not match its bit count"},
        {"zero bits", 4, 0, "a programmer-bitstream packet does not match its bit count"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new image for each case keeps the damages from adding up.
        std::vector<uint8_t> image = PGMIO_CONTAINER::build(checked_sof());
        const size_t at = packet_at(image, 81);
        // An offset of 0 would send the patch below into the image's start instead of a packet.
        ASSERT_NE(at, 0u);
        for (int i = 0; i < 4; ++i)
            image[at + 6 + c.offset + i] = uint8_t(c.value >> (8 * i));
        // The stored CRC has to match the damaged bytes, or the parser could refuse the image for
        // its checksum and not for the packet.
        refresh_crc(image);
        PGMIO_BITFIELD read;
        std::string error;
        EXPECT_FALSE(PGMIO_CONTAINER::parse(image.data(), image.size(), PGMIO_FILE_SOF, read, error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace

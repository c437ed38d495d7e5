// The fault-injection packets of an SRAM object file: what the writer puts
// in is what the reader and the chain element give back, and damaged
// packets are refused with their reason.
#include "pgm_chain_element.h"
#include "pgm_programming_data.h"

#include "test_files.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

namespace fs = std::filesystem;

uint32_t le32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

PGMIO_BIT_VECTOR block(std::vector<uint32_t> words, uint32_t block_type, uint32_t frame_type)
{
    PGMIO_BIT_VECTOR v;
    v.append(reinterpret_cast<const uint8_t*>(words.data()), 32 * words.size());
    v.set_block_type(block_type);
    v.set_frame_type(frame_type);
    return v;
}

// A small .sof with its settings and three blocks.
PGMIO_BITFIELD small_sof()
{
    PGMIO_BITFIELD data;
    data.set_file_kind(PGMIO_FILE_SOF);
    data.set_device_name("ZT1A");
    data.add_section(PGM_POF_BLOCK_CONFIG, 0, PGM_BIT_ARRAY(64));
    data.set_fi_settings({4, 8, 0x3FF, 1, 250, PGMIO_FI_CANNOT_WRITE_LAST_FRAME});
    data.add_cram_block(block({0, 0x11111111, 0x22222222}, 37, PGMIO_CORE_FRAME));
    data.add_cram_block(block({1, 0xCAFEF00D}, 37, PGMIO_CORE_HLC4_FRAME));
    data.add_cram_block(block({0xE5A0}, 38, 0));
    return data;
}

// The offset of the first packet of a tag in a container image.
size_t packet_at(const std::vector<uint8_t>& image, uint16_t tag)
{
    for (size_t at = 12; at + 6 <= image.size();)
    {
        const uint16_t t = uint16_t(image[at] | image[at + 1] << 8);
        const uint32_t length = le32(&image[at + 2]);
        if (t == tag)
            return at;
        at += 6 + length;
    }
    return 0;
}

TEST(FaultInjectionPackets, WhatIsWrittenReadsBack)
{
    const std::vector<uint8_t> image = PGMIO_CONTAINER::build(small_sof());
    PGMIO_BITFIELD read;
    std::string error;
    ASSERT_TRUE(PGMIO_CONTAINER::parse(image.data(), image.size(), PGMIO_FILE_SOF, read, error)) << error;
    ASSERT_NE(read.get_fi_settings(), nullptr);
    const PGMIO_FI_SETTINGS& s = *read.get_fi_settings();
    EXPECT_EQ(std::vector<uint32_t>({s.pr_read_count, s.pr_write_count, s.edcrc_divisor, s.internal_scrubbing,
                                     s.minimum_emr_interval, s.flags}),
              std::vector<uint32_t>({4, 8, 0x3FF, 1, 250, PGMIO_FI_CANNOT_WRITE_LAST_FRAME}));
    const std::vector<PGMIO_BIT_VECTOR>& blocks = read.get_cram_blocks();
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].get_n_bits(), 96u);
    EXPECT_EQ(blocks[0].get_word(2), 0x22222222u);
    EXPECT_EQ(blocks[1].get_frame_type(), PGMIO_CORE_HLC4_FRAME);
    EXPECT_EQ(blocks[1].get_word(1), 0xCAFEF00Du);
    EXPECT_EQ(blocks[2].get_block_type(), 38u);
}

// The file maker's .sof of a 28nm device: the chain element gives the
// settings of its options, and each CRAM frame holds the image's bits of
// its EDCRC frame from bitstream bit 192 on (bitstream bit 0 is bit 0 of
// the frame's word 1; phantom bits 0), every eighth frame of the HLC4 type.
TEST(FaultInjectionPackets, TheMakersSofCarriesTheImageInItsFrames)
{
    const fs::path folder = scratch_folder("fi_sof");
    const std::string path = (folder / "design.sof").string();
    ASSERT_EQ(run_pgmfile("make --device ZT1A --seed 7 --internal-scrubbing 1 --edcrc-divisor 0x3FF "
                          "--emr-interval 250 --pr-read 5 --pr-write 9 --last-frame-unwritable 1 -o " + path),
              0);
    PGM_CHAIN_ELEMENT element;
    element.set_filename(path);
    ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, nullptr, true, PGMIO_PS_X1, false, false));
    EXPECT_EQ(element.get_pr_read_count(), 5u);
    EXPECT_EQ(element.get_pr_write_count(), 9u);
    EXPECT_EQ(element.get_edcrc_div(), 0x3FFu);
    EXPECT_TRUE(element.internal_scrubbing_enable());
    EXPECT_EQ(element.get_minimum_emr_interval(), 250u);
    EXPECT_TRUE(element.get_cram_pr_fail_to_write_last_frame());
    const std::vector<PGMIO_BIT_VECTOR>& blocks = *element.get_cram_bit_vector_list();
    // 1024 frames of 1024 image bits and 8 phantom bits (3, 132, 261, ...),
    // after the header frame; then the ERAM block.
    ASSERT_EQ(blocks.size(), 1026u);
    EXPECT_EQ(blocks.back().get_block_type(), 38u);
    const uint8_t* image = element.get_bitfield()->get_cff_base_address();
    for (uint32_t frame : {1u, 7u, 1024u})
    {
        SCOPED_TRACE(frame);
        const PGMIO_BIT_VECTOR& f = blocks[frame];
        EXPECT_EQ(f.get_block_type(), 37u);
        EXPECT_EQ(f.get_frame_type(), frame % 8 == 7 ? PGMIO_CORE_HLC4_FRAME : PGMIO_CORE_FRAME);
        EXPECT_EQ(f.get_word(0), frame);
        uint32_t image_bit = (frame - 1) * 1024, mismatches = 0;
        for (uint32_t bit = 0; bit < 1032; ++bit)
        {
            const uint32_t at = 32 + bit + 192;
            const bool held = (f.get_word(at / 32) >> (at % 32)) & 1;
            const bool phantom = bit % 129 == 3;
            const bool want = !phantom && ((image[image_bit / 8] >> (image_bit % 8)) & 1);
            image_bit += !phantom;
            mismatches += held != want;
        }
        EXPECT_EQ(mismatches, 0u);
    }
}

TEST(FaultInjectionPackets, AFileWithoutThemGivesNothing)
{
    PGMIO_BITFIELD data = small_sof();
    PGMIO_BITFIELD plain;
    plain.set_file_kind(PGMIO_FILE_SOF);
    plain.set_device_name("ZT1A");
    plain.add_section(PGM_POF_BLOCK_CONFIG, 0, PGM_BIT_ARRAY(64));
    const std::vector<uint8_t> image = PGMIO_CONTAINER::build(plain);
    PGMIO_BITFIELD read;
    std::string error;
    ASSERT_TRUE(PGMIO_CONTAINER::parse(image.data(), image.size(), PGMIO_FILE_SOF, read, error)) << error;
    EXPECT_EQ(read.get_fi_settings(), nullptr);
    EXPECT_TRUE(read.get_cram_blocks().empty());
    PGM_CHAIN_ELEMENT element;
    EXPECT_EQ(element.get_cram_bit_vector_list(), nullptr);
    EXPECT_FALSE(element.internal_scrubbing_enable());
    EXPECT_EQ(element.get_pr_write_count(), 0u);
}

TEST(FaultInjectionPackets, DamagedPacketsAreRefusedWithTheirReason)
{
    const struct
    {
        const char* what;
        uint16_t tag;
        size_t offset;  // into the packet's data
        uint32_t value;
        const char* error;
    } cases[] = {
        {"divisor", 70, 8, 0x400, "the fault-injection settings are out of range"},
        {"scrubbing", 70, 12, 2, "the fault-injection settings are out of range"},
        {"flags", 70, 20, 2, "the fault-injection settings are out of range"},
        {"bit count", 71, 8, 64, "a bitstream-block packet does not match its bit count"},
        {"zero bits", 71, 8, 0, "a bitstream-block packet does not match its bit count"},
        {"frame type", 71, 4, 5, "a bitstream block has an unknown frame type"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> image = PGMIO_CONTAINER::build(small_sof());
        const size_t at = packet_at(image, c.tag);
        ASSERT_NE(at, 0u);
        for (int i = 0; i < 4; ++i)
            image[at + 6 + c.offset + i] = uint8_t(c.value >> (8 * i));
        refresh_crc(image);
        PGMIO_BITFIELD read;
        std::string error;
        EXPECT_FALSE(PGMIO_CONTAINER::parse(image.data(), image.size(), PGMIO_FILE_SOF, read, error));
        EXPECT_EQ(error, c.error);
    }
}

// The first packet of a tag, whole.
std::vector<uint8_t> packet_of(const std::vector<uint8_t>& image, uint16_t tag)
{
    const size_t at = packet_at(image, tag);
    return std::vector<uint8_t>(image.begin() + long(at), image.begin() + long(at + 6 + le32(&image[at + 2])));
}

// Puts a packet in before the CRC packet and counts it.
void insert_before_crc(std::vector<uint8_t>& image, const std::vector<uint8_t>& packet)
{
    image.insert(image.end() - 8, packet.begin(), packet.end());
    const uint32_t count = le32(&image[8]) + 1;
    for (int i = 0; i < 4; ++i)
        image[8 + i] = uint8_t(count >> (8 * i));
    refresh_crc(image);
}

// The settings once, and only in an SRAM object file.
TEST(FaultInjectionPackets, SettingsTwiceOrInAnotherKindAreRefused)
{
    const std::vector<uint8_t> sof = PGMIO_CONTAINER::build(small_sof());
    std::vector<uint8_t> twice = sof;
    insert_before_crc(twice, packet_of(sof, 70));
    PGMIO_BITFIELD read;
    std::string error;
    EXPECT_FALSE(PGMIO_CONTAINER::parse(twice.data(), twice.size(), PGMIO_FILE_SOF, read, error));
    EXPECT_EQ(error, "the file holds its fault-injection settings twice");

    PGMIO_BITFIELD memory;
    memory.set_file_kind(PGMIO_FILE_POF);
    memory.set_device_name("ZT1A");
    memory.add_section(PGM_POF_BLOCK_CONFIG, 0, PGM_BIT_ARRAY(64));
    for (uint16_t tag : {70, 71})
    {
        std::vector<uint8_t> pof = PGMIO_CONTAINER::build(memory);
        insert_before_crc(pof, packet_of(sof, tag));
        EXPECT_FALSE(PGMIO_CONTAINER::parse(pof.data(), pof.size(), PGMIO_FILE_POF, read, error)) << tag;
        EXPECT_EQ(error, "unexpected fault-injection packet");
    }
}

}  // namespace

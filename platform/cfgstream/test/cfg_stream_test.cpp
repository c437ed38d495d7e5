/*
 * Checks the CRC, the framing, the piecewise checker and resealing against streams of seeded
 * random data. Most tests build a stream with framed, damage it or leave it whole, and feed it
 * through check_in_steps, which carries the checker's progress from piece to piece as a device
 * would.
 */
#include "cfg_stream.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

constexpr uint32_t IDCODE = 0x020B1EFD;

std::vector<uint8_t> framed(uint64_t bits, uint32_t design = 0)
{
    std::vector<uint8_t> bytes(size_t((bits + 7) / 8));
    // Seeding with the length makes each size give the same data on every run, so a failure can be
    // repeated.
    std::mt19937 random{unsigned(bits)};
    for (uint8_t& byte : bytes)
        byte = uint8_t(random());
    std::string error;
    EXPECT_TRUE(CFG_STREAM::frame(bytes.data(), bits, IDCODE, design, error)) << error;
    return bytes;
}

// Feeds the stream in pieces of step bits, as scans bring it.
CFG_STREAM_FAULT check_in_steps(const std::vector<uint8_t>& bytes, uint64_t bits, uint64_t step,
                                uint32_t idcode = IDCODE)
{
    uint64_t checked = 0;
    for (uint64_t have = std::min(step, bits);; have = std::min(have + step, bits))
    {
        // INTACT is 0, so any fault ends the feeding at the piece that revealed it.
        if (CFG_STREAM_FAULT fault = CFG_STREAM::check(bytes.data(), bits, have, idcode, checked))
            return fault;
        if (have == bits)
            return CFG_STREAM_INTACT;
    }
}

TEST(CfgStream, Crc32cHasTheCastagnoliCheckValue)
{
    // The customary check input for CRC algorithms; the expected value is the published one for
    // CRC-32C.
    const std::string text = "123456789";
    EXPECT_EQ(cfg_stream_crc32c(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 0xE3069283u);
}

TEST(CfgStream, FramedStreamsOfEveryShapePassInAnyPieces)
{
    // 256 is the shortest stream allowed. The third size is 1049 bytes: the header, one full
    // 1028-byte frame and a single byte of padding. 1001 and the last size end in loose bits.
    for (uint64_t bits : {256, 1001, 8192 + 160 + 32 + 8, 65536, 1048576, 2987776 + 3})
        for (uint64_t step : {uint64_t(1), uint64_t(7), uint64_t(4096), bits})
        {
            // Tiny steps on a long stream would take hundreds of thousands of calls or more.
            if (bits > 100000 && step < 4096)
                continue;
            EXPECT_EQ(check_in_steps(framed(bits), bits, step), CFG_STREAM_INTACT) << bits << " bits by " << step;
        }
}

TEST(CfgStream, EveryDamageIsFoundAndNamed)
{
    const uint64_t bits = 20000 + 5;  // two whole frames, a short one and trailing bits
    struct CASE
    {
        // Counted from the start of the stream, lowest bit of each byte first: 32 + 9 is bit 9 of
        // the IDCODE word, and 96 + 4 lies in the design word, which only the header CRC guards.
        uint64_t flipped_bit;
        CFG_STREAM_FAULT fault;
    } cases[] = {
        {3, CFG_STREAM_BAD_SYNC},
        {32 + 9, CFG_STREAM_BAD_IDCODE},
        {64 + 1, CFG_STREAM_BAD_HEADER},
        {96 + 4, CFG_STREAM_BAD_HEADER},
        {160 + 5000, CFG_STREAM_BAD_FRAME},
        {160 + 8 * 1028 - 1, CFG_STREAM_BAD_FRAME},  // the first frame's CRC
        {bits - 100, CFG_STREAM_BAD_FRAME},
        {bits - 2, CFG_STREAM_BAD_PADDING},
    };
    for (const CASE& c : cases)
    {
        std::vector<uint8_t> bytes = framed(bits);
        bytes[c.flipped_bit / 8] ^= uint8_t(1u << (c.flipped_bit % 8));
        EXPECT_EQ(check_in_steps(bytes, bits, 1024), c.fault) << "bit " << c.flipped_bit;
    }
    // Adding 0x1000 changes bits inside IDCODE_MASK, while the next line changes only the four
    // version bits.
    EXPECT_EQ(check_in_steps(framed(bits), bits, bits, IDCODE + 0x1000), CFG_STREAM_BAD_IDCODE);
    EXPECT_EQ(check_in_steps(framed(bits), bits, bits, IDCODE | 0xF0000000), CFG_STREAM_INTACT) << "version bits";
    EXPECT_EQ(check_in_steps(std::vector<uint8_t>(bits / 8 + 1, 0), bits, bits), CFG_STREAM_BAD_SYNC);
}

TEST(CfgStream, TooShortAStreamIsNotFramedAndTheDesignWordIsKept)
{
    std::vector<uint8_t> bytes(32);
    std::string error;
    // One bit short of the minimum, though the buffer itself has room for 256.
    EXPECT_FALSE(CFG_STREAM::frame(bytes.data(), 255, IDCODE, 0, error));
    EXPECT_NE(error.find("256"), std::string::npos);
    const std::vector<uint8_t> stream = framed(4096, 0x5);
    EXPECT_EQ(CFG_STREAM::design_word(stream.data(), 4096), 0x5u);
    // 100 bits are 12 whole bytes, less than the 20-byte header, so the word is not read yet.
    EXPECT_EQ(CFG_STREAM::design_word(stream.data(), 100), 0u);
}

TEST(CfgStream, ResealingAChangedStreamKeepsItsHeaderAndMendsOnlyItsFrames)
{
    const uint64_t bits = 20000 + 5;
    std::vector<uint8_t> bytes = framed(bits, 0x3);
    // The second frame spans bytes 1048 to 2075, its last four being the CRC.
    bytes[2000] ^= 0x10;  // a memory bit inside the second frame
    EXPECT_EQ(check_in_steps(bytes, bits, bits), CFG_STREAM_BAD_FRAME);
    const std::vector<uint8_t> header(bytes.begin(), bytes.begin() + CFG_STREAM::HEADER_BYTES);
    ASSERT_TRUE(CFG_STREAM::reseal(bytes.data(), bits));
    EXPECT_EQ(check_in_steps(bytes, bits, bits), CFG_STREAM_INTACT);
    // Resealing must leave the header as it was, design word included.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + CFG_STREAM::HEADER_BYTES), header);

    // Bytes that are no framed stream are left alone.
    std::vector<uint8_t> raw(bits / 8 + 1, 0x5A);
    const std::vector<uint8_t> before = raw;
    EXPECT_FALSE(CFG_STREAM::reseal(raw.data(), bits));
    EXPECT_EQ(raw, before);
    std::vector<uint8_t> damaged = framed(bits);
    // The size 256 is stored as 00 01 00 00, so this flip turns it into 0; the header CRC no
    // longer matches either.
    damaged[9] ^= 1;  // the frame size, under the header CRC
    EXPECT_FALSE(CFG_STREAM::reseal(damaged.data(), bits));
}

}  // namespace

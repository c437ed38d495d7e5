// The simulator's own CRCs against catalogue check values and zlib, and its
// bit steps against its byte steps.
#include "sim_crc.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <vector>

namespace {

// Nine digits without a closing zero; a string literal would make sizeof count a tenth byte and
// change each result.
const uint8_t CHECK[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};

TEST(SimCrc, CatalogueCheckValues)
{
    EXPECT_EQ(sim_crc32(0, CHECK, sizeof CHECK), 0xCBF43926u);
    // The CRC of the first four bytes is passed in as the start for the other five, so a split run
    // must equal the whole.
    EXPECT_EQ(sim_crc32(sim_crc32(0, CHECK, 4), CHECK + 4, 5), 0xCBF43926u) << "continued";
    EXPECT_EQ(sim_crc16_xmodem(CHECK, sizeof CHECK), 0x31C3);
    // Starting the ARC step at 0xFFFF instead of 0 gives the Modbus CRC.
    uint16_t modbus = 0xFFFF;
    for (uint8_t byte : CHECK)
        modbus = sim_crc16_arc_byte(modbus, byte);
    EXPECT_EQ(modbus, 0x4B37);
    EXPECT_EQ(sim_reverse_bits(0x01), 0x80);
    EXPECT_EQ(sim_reverse_bits(0x35), 0xAC);
}

TEST(SimCrc, AgreesWithZlibAndItsBitSteps)
{
    // A fixed seed repeats the same bytes in each run.
    std::mt19937 random(9);
    std::vector<uint8_t> bytes(5003);
    for (uint8_t& b : bytes)
        b = uint8_t(random());
    for (size_t size : {size_t(1), size_t(3), size_t(4), size_t(5003)})
        EXPECT_EQ(sim_crc32(0, bytes.data(), size), uint32_t(crc32(0, bytes.data(), uInt(size)))) << size;
    uint16_t by_bytes = 0xFFFF, by_bits = 0xFFFF;
    for (size_t i = 0; i < 64; ++i)
    {
        by_bytes = sim_crc16_arc_byte(by_bytes, bytes[i]);
        // Bits go in lowest first, the order of this reflected CRC.
        for (unsigned b = 0; b < 8; ++b)
            by_bits = sim_crc16_arc_bit(by_bits, (bytes[i] >> b) & 1u);
    }
    EXPECT_EQ(by_bits, by_bytes);
}

}  // namespace

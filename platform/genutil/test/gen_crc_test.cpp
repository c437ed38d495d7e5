/*
 * The CRC and bit reversal functions are held against known check values, slow bit-by-bit
 * references and zlib. The fast reflected CRC must equal bit_serial() and the XMODEM one
 * xmodem_serial(), over random bytes from a fixed seed, so a failure comes back the same on the
 * next run. Neither gen_crc_reflected() nor its reference inverts anything, so the tests supply
 * the start value and the final inversion themselves.
 */
#include "gen_crc.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <random>
#include <vector>

namespace {

const uint8_t CHECK[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};

// The definition: one reflected bit step per message bit.
uint32_t bit_serial(uint32_t crc, const uint8_t* data, size_t size, uint32_t polynomial)
{
    for (size_t i = 0; i < size; ++i)
        for (int b = 0; b < 8; ++b)
        {
            // The message bit meets the register's lowest bit, and the polynomial goes in only
            // when they differ. From crc 0 and a byte of 1, the first step leaves the polynomial
            // itself.
            const bool feed = ((crc ^ (data[i] >> b)) & 1u) != 0;
            crc >>= 1;
            if (feed)
                crc ^= polynomial;
        }
    return crc;
}

// The unreflected form: bits come from the top of each byte and the register shifts left, starting
// at 0.
uint16_t xmodem_serial(const uint8_t* data, size_t size)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < size; ++i)
        for (int b = 7; b >= 0; --b)
        {
            const bool feed = ((crc >> 15) ^ (data[i] >> b)) & 1u;
            // The shift is done in int; the cast drops the bit that left the 16-bit register.
            crc = uint16_t(crc << 1);
            if (feed)
                crc ^= 0x1021;
        }
    return crc;
}

std::vector<uint8_t> random_bytes(size_t size)
{
    std::mt19937 generator(1234);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes)
        b = uint8_t(generator());
    return bytes;
}

TEST(GenUtilCrc, CatalogueCheckValues)
{
    struct CASE
    {
        const char* name;
        uint32_t polynomial, start, final_xor, check;
    };
    const CASE cases[] = {
        {"CRC-32", 0xEDB88320, 0xFFFFFFFF, 0xFFFFFFFF, 0xCBF43926},
        {"CRC-32C", 0x82F63B78, 0xFFFFFFFF, 0xFFFFFFFF, 0xE3069283},
        {"CRC-16/X-25", 0x8408, 0xFFFF, 0xFFFF, 0x906E},
        {"CRC-16/MODBUS", 0xA001, 0xFFFF, 0, 0x4B37},
        {"CRC-16/ARC", 0xA001, 0, 0, 0xBB3D},
        {"CRC-16/KERMIT", 0x8408, 0, 0, 0x2189},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(gen_crc_reflected(c.start, CHECK, sizeof CHECK, c.polynomial) ^ c.final_xor, c.check) << c.name;
    // This one applies the start value and the final inversion itself, so it gives the X-25 row's
    // check value directly.
    EXPECT_EQ(gen_crc16_x25(CHECK, sizeof CHECK), 0x906E);
    EXPECT_EQ(gen_crc16_xmodem(CHECK, sizeof CHECK), 0x31C3);
    // No bytes leave the default start value as it is, and the null pointer is not read.
    EXPECT_EQ(gen_crc16_xmodem(nullptr, 0), 0);
}

// Lengths around every switch of method (tables, lanes, own tables) and
// starts off any alignment, for the built-in polynomials and two without
// tables of their own.
TEST(GenUtilCrc, EveryPathGivesTheBitSerialCrc)
{
    const std::vector<uint8_t> data = random_bytes(20000);
    const uint32_t polynomials[] = {0xEDB88320, 0x82F63B78, 0x88010000, 0xE2AD894C, 0xA001,
                                    0x8408,     0xA6BC,     0xC002,     0x9A6C9329};
    // The largest size and the largest offset, 19993 + 7, just reach the end of the 20000 bytes.
    const size_t sizes[] = {0, 1, 15, 16, 63, 64, 127, 128, 129, 191, 255, 511, 512, 513, 1000, 4097, 19993};
    for (uint32_t polynomial : polynomials)
        for (size_t size : sizes)
            for (size_t offset : {size_t(0), size_t(1), size_t(7)})
            {
                // Polynomials up to 0xFFFF belong to 16-bit registers, so their start value must
                // fit 16 bits too.
                const uint32_t start = polynomial > 0xFFFF ? 0x5A5A5A5A : 0xBEEF;
                EXPECT_EQ(gen_crc_reflected(start, data.data() + offset, size, polynomial),
                          bit_serial(start, data.data() + offset, size, polynomial))
                    << std::hex << polynomial << std::dec << " size " << size << " offset " << offset;
            }
}

TEST(GenUtilCrc, ZipPolynomialAgreesWithZlibAndChains)
{
    const std::vector<uint8_t> data = random_bytes(70001);
    // zlib's crc32 inverts on the way in and out, hence the all-ones start and the ~ on our side.
    for (size_t size : {size_t(100), size_t(4096), size_t(70001)})
        EXPECT_EQ(~gen_crc_reflected(0xFFFFFFFF, data.data(), size, 0xEDB88320),
                  uint32_t(crc32(0, data.data(), uInt(size))))
            << size;
    // The raw register carries over between calls: 30001 bytes and then 40000 give the CRC of all
    // 70001. A result already inverted could not be passed on like this.
    const uint32_t first = gen_crc_reflected(0xFFFFFFFF, data.data(), 30001, 0x82F63B78);
    EXPECT_EQ(gen_crc_reflected(first, data.data() + 30001, 40000, 0x82F63B78),
              gen_crc_reflected(0xFFFFFFFF, data.data(), 70001, 0x82F63B78));
}

TEST(GenUtilCrc, XmodemMatchesTheBitSerialForm)
{
    const std::vector<uint8_t> data = random_bytes(3000);
    for (size_t size : {1, 7, 8, 9, 63, 64, 127, 128, 129, 191, 200, 2048, 2999, 3000})
        for (size_t offset : {0, 3})
        {
            // Size 1 with offset 3 would wrap around in the unsigned subtraction.
            if (size <= offset)
                continue;
            EXPECT_EQ(gen_crc16_xmodem(data.data() + offset, size - offset),
                      xmodem_serial(data.data() + offset, size - offset))
                << size << " from " << offset;
        }
    // The third argument continues an earlier result; 1001 + 1999 bytes make up the full 3000.
    const uint16_t half = gen_crc16_xmodem(data.data(), 1001);
    EXPECT_EQ(gen_crc16_xmodem(data.data() + 1001, 1999, half), xmodem_serial(data.data(), 3000));
}

TEST(GenUtilCrc, BitReversal)
{
    EXPECT_EQ(gen_reverse_bits(uint8_t(0x01)), 0x80);
    // 0x35 is 00110101, which read backwards is 10101100, or 0xAC.
    EXPECT_EQ(gen_reverse_bits(uint8_t(0x35)), 0xAC);
    for (unsigned b = 0; b < 256; ++b)
        EXPECT_EQ(gen_reverse_bits(gen_reverse_bits(uint8_t(b))), b);
    // Within a width of 12, bit 0 moves to bit 11.
    EXPECT_EQ(gen_reverse_bits(0x1u, 12), 0x800u);
    EXPECT_EQ(gen_reverse_bits(0xF001u, 12), 0x800u) << "bits above the width are dropped";
    EXPECT_EQ(gen_reverse_bits(0x12345678u, 32), 0x1E6A2C48u);
    EXPECT_EQ(gen_reverse_bits(0xFFFFu, 0), 0u);
}

}  // namespace

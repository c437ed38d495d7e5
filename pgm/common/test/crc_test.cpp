/*
 * Checks the CRC functions, their constant tables, the SHA helpers and the CRC stream filters.
 * Known check values fix the variants, and a slow reference that works bit by bit confirms the
 * faster paths over many offsets, lengths and polynomials. The stream filters are compared with
 * crc_update over the same bytes. Random data comes from fixed seeds, so a failure can be
 * repeated.
 */
#include "internal_error.h"
#include "pgm_common_export.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <vector>

namespace {

// The usual check input for CRCs: nine ASCII digits without a terminator, which is 72 bits for the
// functions that count in bits.
const BYTE CHECK[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};

std::vector<BYTE> random_bytes(size_t size, unsigned seed)
{
    // The standard fixes the output of this generator for a given seed, so the bytes are the same
    // on each run and platform. The cast below keeps the low 8 bits of each number.
    std::mt19937 generator(seed);
    std::vector<BYTE> bytes(size);
    for (BYTE& b : bytes)
        b = BYTE(generator());
    return bytes;
}

// The bit step exactly as defined, one bit at a time, as the reference for
// the table paths.
DWORD reference_reflected(const BYTE* data, uint64_t start, uint64_t count, DWORD crc, DWORD polynomial,
                          bool msb_first)
{
    // Start and count are in bits. The 64-bit types keep their sum from wrapping.
    for (uint64_t i = start; i < start + count; ++i)
    {
        // Bit i lies in byte i / 8. With msb_first, bit 0 is the 0x80 bit of its byte, otherwise
        // the 0x01 bit. A null buffer reads as zero bits.
        unsigned bit = data ? (data[i / 8] >> (msb_first ? 7 - i % 8 : i % 8)) & 1u : 0u;
        // Must be taken before the shift, which drops the low bit of the running value.
        unsigned t = (bit ^ crc) & 1u;
        crc >>= 1;
        if (t)
            crc ^= polynomial;
    }
    // A 16-bit start value and polynomial leave the upper half at zero, since the value just moves
    // right. The same reference therefore serves both widths.
    return crc;
}

std::string hex(const BYTE* bytes, DWORD size)
{
    return PGM_COMMON::convert_byte_array_to_standard_hex_string(bytes, size, false, false);
}

TEST(Crc, CheckValuesOverTheNineDigits)
{
    EXPECT_EQ(PGM_COMMON::calculate_sof_crc16(CHECK, 9, 0xFFFF, false), 0x6F91);  // MCRF4XX
    // The last flag inverts the result: 0x6F91 ^ 0xFFFF = 0x906E.
    EXPECT_EQ(PGM_COMMON::calculate_sof_crc16(CHECK, 9, 0xFFFF, true), 0x906E);
    EXPECT_EQ(PGM_COMMON::calculate_sof_crc16(CHECK, 9, 0, false), 0x2189);       // KERMIT
    EXPECT_EQ(PGM_COMMON::calculate_sof_crc16(CHECK, 9, 0xFFFF, false, PGM_SOF_FILE_CRC_8408_TABLE), 0x6F91);
    EXPECT_EQ(crc_update(0xFFFF, reinterpret_cast<const char*>(CHECK), 9), 0x6F91);
    EXPECT_EQ(PGM_COMMON::calculate_crc16(CHECK, 0, 72, 0xFFFF, 0xA001), 0x4B37);  // MODBUS
    EXPECT_EQ(PGM_COMMON::calculate_crc16(CHECK, 0, 72, 0, 0xA001), 0xBB3D);       // ARC
    DWORD zip = PGM_COMMON::lsb_calculate_crc32(CHECK, 0, 72, 0xFFFFFFFF, 0xEDB88320, false, true);
    EXPECT_EQ(zip, 0x340BC6D9u);
    // lsb_calculate_crc32 returns the running value without the final inversion, so the caller has
    // to invert it to get the well-known CRC-32 check value.
    EXPECT_EQ(~zip, 0xCBF43926u);
    EXPECT_EQ(PGM_COMMON::lsb_calculate_crc32(CHECK, 0, 72, 0xFFFFFFFF, 0x88010000, false, true), 0x194098F6u);
    // Same input as the line before but without the table, which must not change the result.
    EXPECT_EQ(PGM_COMMON::lsb_calculate_crc32(CHECK, 0, 72, 0xFFFFFFFF, 0x88010000, false, false), 0x194098F6u);
    EXPECT_EQ(PGM_COMMON::msb_calculate_crc32(CHECK, 0, 72, 0xFFFFFFFF, 0x04C11DB7, true), 0x0376E6E7u);  // MPEG-2
}

// Entry i is the result of eight bit steps over byte i, starting from 0. For 128 the first seven
// bits are 0 and leave the value at 0. The last bit is 1 and brings in the polynomial unshifted,
// so entry 128 is the polynomial itself.
TEST(Crc, ConstantTablesFollowTheByteStepRule)
{
    EXPECT_EQ(PGM_SOF_FILE_CRC_8408_TABLE[1], 0x1189);
    EXPECT_EQ(PGM_SOF_FILE_CRC_8408_TABLE[128], 0x8408);
    EXPECT_EQ(FBGEN_CRC32_88010000_LOOKUP_TABLE[1], 0x01100200u);
    EXPECT_EQ(FBGEN_CRC32_88010000_LOOKUP_TABLE[128], 0x88010000u);
    for (unsigned i = 0; i < 256; ++i)
    {
        BYTE b = BYTE(i);
        EXPECT_EQ(PGM_SOF_FILE_CRC_8408_TABLE[i], reference_reflected(&b, 0, 8, 0, 0x8408, false)) << i;
        EXPECT_EQ(FBGEN_CRC32_88010000_LOOKUP_TABLE[i], reference_reflected(&b, 0, 8, 0, 0x88010000, false)) << i;
    }
}

// With no bits to read, the start value comes back unchanged, the start offset has no effect and a
// null buffer is accepted.
TEST(Crc, ZeroBitCountGivesTheInitialValue)
{
    for (const BYTE* buffer : {CHECK, static_cast<const BYTE*>(nullptr)})
    {
        EXPECT_EQ(PGM_COMMON::calculate_crc16(buffer, 3, 0, 0x1234, 0xA001), 0x1234);
        EXPECT_EQ(PGM_COMMON::lsb_calculate_crc32(buffer, 0, 0, 0x12345678, 0x88010000, false, true), 0x12345678u);
        EXPECT_EQ(PGM_COMMON::msb_calculate_crc32(buffer, 5, 0, 0x12345678, 0x04C11DB7, false), 0x12345678u);
    }
}

// The table path needs a start on a byte boundary, a whole number of bytes, low bit first and the
// table allowed. The last row meets all four and raises an error for null. Each other row breaks
// exactly one of them and reads null as zero bits.
TEST(Crc, NullBufferIsZeroBitsExceptOnTheTablePath)
{
    const BYTE zeros[4] = {};
    struct CASE
    {
        DWORD start;
        DWORD count;
        bool msb_first;
        bool allow_table;
        const char* condition;
    } cases[] = {
        {4, 24, false, true, NO_INTERNAL_ERROR},
        {0, 12, false, true, NO_INTERNAL_ERROR},
        {0, 32, true, true, NO_INTERNAL_ERROR},
        {0, 32, false, false, NO_INTERNAL_ERROR},
        {0, 32, false, true, "base_address != NULL"},
    };
    for (const CASE& c : cases)
    {
        DWORD crc = 0;
        EXPECT_EQ(internal_error_of([&] {
                      crc = PGM_COMMON::lsb_calculate_crc32(nullptr, c.start, c.count, 0xFFFFFFFF, 0x88010000,
                                                            c.msb_first, c.allow_table);
                  }),
                  c.condition)
            << c.start << " " << c.count;
        if (c.condition == NO_INTERNAL_ERROR)
        {
            // The row that expects an error has no CRC to compare. Starting at 0 here is fine even
            // for the row with start 4, because the position does not matter when all bits are
            // zero.
            EXPECT_EQ(crc, PGM_COMMON::lsb_calculate_crc32(zeros, 0, c.count, 0xFFFFFFFF, 0x88010000, c.msb_first,
                                                           false));
        }
    }
    EXPECT_EQ(PGM_COMMON::msb_calculate_crc32(nullptr, 3, 20, 0xFFFFFFFF, 0x04C11DB7, false),
              PGM_COMMON::msb_calculate_crc32(zeros, 3, 20, 0xFFFFFFFF, 0x04C11DB7, false));
    EXPECT_EQ(PGM_COMMON::calculate_crc16(nullptr, 3, 20, 0xFFFF, 0xA001),
              PGM_COMMON::calculate_crc16(zeros, 3, 20, 0xFFFF, 0xA001));
}

TEST(Crc, BitRangesMatchTheBitStepForEveryOffsetAndPolynomial)
{
    // The longest range ends at bit 64 + 8 * 2900 = 23264, which is byte 2908, so 3000 bytes cover
    // every combination.
    std::vector<BYTE> data = random_bytes(3000, 7);
    const DWORD polynomials32[] = {0xEDB88320, 0x88010000, 0xE2AD894C, 0x82F63B78};
    const unsigned short polynomials16[] = {0xA001, 0x8408, 0xC002};
    // The offsets mix byte boundaries with positions inside a byte. The count 8 * 1500 + 5 ends
    // inside a byte after a long run, so whole bytes and leftover bits are both covered.
    for (DWORD start : {0u, 1u, 7u, 8u, 13u, 64u})
        for (DWORD count : {1u, 7u, 8u, 63u, 64u, 200u, 8 * 1500u + 5, 8 * 2900u})
        {
            for (DWORD polynomial : polynomials32)
                for (bool msb_first : {false, true})
                    for (bool table : {false, true})
                        EXPECT_EQ(PGM_COMMON::lsb_calculate_crc32(data.data(), start, count, 0x5A5A5A5A, polynomial,
                                                                  msb_first, table),
                                  reference_reflected(data.data(), start, count, 0x5A5A5A5A, polynomial, msb_first))
                            << std::hex << polynomial << std::dec << " " << start << " " << count;
            for (unsigned short polynomial : polynomials16)
                EXPECT_EQ(PGM_COMMON::calculate_crc16(data.data(), start, count, 0xBEEF, polynomial),
                          reference_reflected(data.data(), start, count, 0xBEEF, polynomial, false))
                    << std::hex << polynomial << std::dec << " " << start << " " << count;
        }
}

// A result can be passed as the start value of the next range because no final inversion is
// applied. The split ranges must add up to the whole without gap or overlap.
TEST(Crc, RunningValuesChainFromFieldToField)
{
    std::vector<BYTE> data = random_bytes(1000, 3);
    unsigned short chained = PGM_COMMON::calculate_crc16(data.data(), 0, 8 * 300, 0xFFFF, 0xA001);
    chained = PGM_COMMON::calculate_crc16(data.data(), 8 * 300, 8 * 700, chained, 0xA001);
    EXPECT_EQ(chained, PGM_COMMON::calculate_crc16(data.data(), 0, 8000, 0xFFFF, 0xA001));
    // The split at bit 4001 falls one bit into byte 500. The first call ends and the second one
    // starts inside that byte.
    DWORD crc = PGM_COMMON::lsb_calculate_crc32(data.data(), 0, 4001, 0, 0xE2AD894C, false, true);
    crc = PGM_COMMON::lsb_calculate_crc32(data.data(), 4001, 3999, crc, 0xE2AD894C, false, true);
    EXPECT_EQ(crc, PGM_COMMON::lsb_calculate_crc32(data.data(), 0, 8000, 0, 0xE2AD894C, false, true));
}

// Unlike the functions that count bits, this one takes a size in bytes and treats 0 as an error
// instead of returning the start value.
TEST(Crc, SofCrcRefusesAnEmptyRange)
{
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::calculate_sof_crc16(CHECK, 0, 0xFFFF, false); }),
              "base_address != NULL && size > 0");
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::calculate_sof_crc16(nullptr, 4, 0xFFFF, false); }),
              "base_address != NULL && size > 0");
}

// Digest sizes are in bytes and select SHA-256, SHA-384 or SHA-512. The empty input is passed as a
// valid pointer with size 0.
TEST(Digest, Fips180ResultsForAbcAndTheEmptyInput)
{
    const BYTE abc[] = {'a', 'b', 'c'};
    struct CASE
    {
        DWORD size;
        const BYTE* data;
        DWORD data_size;
        const char* digest;
    } cases[] = {
        {32, abc, 3, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {48, abc, 3,
         "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
        {64, abc, 3,
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd"
         "454d4423643ce80e2a9ac94fa54ca49f"},
        {32, abc, 0, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {48, abc, 0,
         "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b"},
        {64, abc, 0,
         "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f"
         "63b931bd47417a81a538327af927da3e"},
    };
    for (const CASE& c : cases)
    {
        // The digest comes back as an array that the caller has to release.
        std::unique_ptr<BYTE[]> digest(PGM_COMMON::get_block_sha(c.data, c.data_size, c.size));
        EXPECT_EQ(hex(digest.get(), c.size), c.digest) << c.size << " " << c.data_size;
    }
    std::unique_ptr<BYTE[]> direct(PGM_COMMON::get_block_sha384(abc, 3));
    std::unique_ptr<BYTE[]> dispatched(PGM_COMMON::get_block_sha(abc, 3, 48));
    EXPECT_EQ(hex(direct.get(), 48), hex(dispatched.get(), 48));
    // The size picks the algorithm, so one that matches none of the three, such as 20, is an
    // internal error.
    EXPECT_EQ(internal_error_of([&] { delete[] PGM_COMMON::get_block_sha(abc, 3, 20); }),
              "SHA_SIZE == SHA256_DIGEST_LENGTH || SHA_SIZE == SHA384_DIGEST_LENGTH || SHA_SIZE == "
              "SHA512_DIGEST_LENGTH");
}

TEST(JamCrcFilter, OutputFilterCountsWhatItPassesOn)
{
    std::vector<BYTE> data = random_bytes(600, 11);
    std::ostringstream destination;
    // Must outlive the stream that uses it, so it is declared first.
    PGM_JAM_CRC_OUT_STREAMBUF filter(&destination);
    std::ostream out(&filter);
    out.write(reinterpret_cast<const char*>(data.data()), 600);
    // Before the flush the last bytes wait in the filter.
    EXPECT_LT(destination.str().size(), 600u);
    // The CRC covers the bytes already passed on, not those still held back. get_crc gives the
    // value for the whole data once the stream has been flushed.
    EXPECT_NE(filter.get_crc(), crc_update(0xFFFF, reinterpret_cast<const char*>(data.data()), 600));
    out.flush();
    EXPECT_EQ(destination.str(), std::string(data.begin(), data.end()));
    EXPECT_EQ(filter.get_crc(), crc_update(0xFFFF, reinterpret_cast<const char*>(data.data()), 600));

    // Without a destination the filter just computes the CRC. The nine digits give 0x6F91, the
    // same value as calculate_sof_crc16 with a start value of 0xFFFF.
    PGM_JAM_CRC_OUT_STREAMBUF counting(nullptr);
    std::ostream count_only(&counting);
    count_only << "123456789" << std::flush;
    EXPECT_EQ(counting.get_crc(), 0x6F91);
}

TEST(JamCrcFilter, InputFilterCountsEveryByteTakenFromTheSource)
{
    std::vector<BYTE> data = random_bytes(300, 5);
    // As a signed char, 0xFF is -1, the usual value of eof. The filter must return it as 255, or
    // reading would stop after 17 bytes.
    data[17] = 0xFF;
    std::istringstream source(std::string(data.begin(), data.end()));
    PGM_JAM_CRC_IN_STREAMBUF filter(&source);
    std::istream in(&filter);
    std::string read;
    // The variable has to be an int, because a char could not hold both 0xFF and eof as different
    // values.
    for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get())
        read += char(c);
    EXPECT_EQ(read, std::string(data.begin(), data.end()));
    EXPECT_EQ(filter.get_crc(), crc_update(0xFFFF, reinterpret_cast<const char*>(data.data()), 300));
}

}  // namespace

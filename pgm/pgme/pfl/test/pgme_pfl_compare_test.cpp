// The byte-array helpers of programming and verification, and the host's
// CRC-16/XMODEM against python3-crcmod's "xmodem".
#include "pgme_pfl_compare.h"
#include "gen_crc.h"

#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// BytesNotOnes gives the length left once trailing 0xFF bytes are dropped, and memcmpC the index
// of the first difference, or n when there is none. For FF 12 FF 34 the last byte that is not 0xFF
// is at index 3, so the first gives 4, while the second stops at index 1.
TEST(PflCompare, BlankTailsAndFirstDifferences)
{
    struct ROW
    {
        std::vector<uint8_t> data;
        uint32_t not_ones;
        uint32_t first_not_ff;
    } rows[] = {
        {{}, 0, 0},
        {{0xFF, 0xFF, 0xFF}, 0, 3},
        {{0x00, 0xFF, 0xFF}, 1, 0},
        {{0xFF, 0x12, 0xFF, 0x34}, 4, 1},
    };
    for (const ROW& row : rows)
    {
        // The empty row passes n = 0 with a data pointer that may be null, so neither helper may
        // read a byte then.
        const uint32_t n = uint32_t(row.data.size());
        EXPECT_EQ(BytesNotOnes(row.data.data(), n), row.not_ones);
        EXPECT_EQ(memcmpC(row.data.data(), uint8_t(0xFF), n), row.first_not_ff);
    }
    const uint8_t a[] = {1, 2, 3, 4}, b[] = {1, 2, 9, 4};
    EXPECT_EQ(memcmpC(a, b, 4), 2u);
    EXPECT_EQ(memcmpC(a, a, 4), 4u);
    // The arrays differ at index 2, just past this length, so the result 2 means equal here.
    EXPECT_EQ(memcmpC(a, b, 2), 2u);
}

TEST(PflCompare, Crc16XmodemCheckValue)
{
    const char* text = "123456789";
    EXPECT_EQ(gen_crc16_xmodem(reinterpret_cast<const uint8_t*>(text), 9), 0x31C3);
    // XMODEM starts its register at 0 with no final xor, so empty input gives 0.
    EXPECT_EQ(gen_crc16_xmodem(nullptr, 0), 0);
}

// python3-crcmod, a CRC library nobody here wrote, over an erased block and
// random blocks.
TEST(PflCompare, Crc16AgreesWithCrcmod)
{
    if (std::system("/usr/bin/python3 -c 'import crcmod' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-crcmod is not installed";
    const std::filesystem::path dir = zentrel_test_folder("pfl_crc_");
    // The fixed seed gives the same blocks on every run, so a mismatch can be repeated.
    std::mt19937 random(41);
    std::vector<std::vector<uint8_t>> blocks = {std::vector<uint8_t>(2048, 0xFF)};
    for (int k = 0; k < 3; ++k)
    {
        std::vector<uint8_t> block(2048);
        for (uint8_t& byte : block)
            byte = uint8_t(random());
        blocks.push_back(block);
    }
    for (size_t k = 0; k < blocks.size(); ++k)
    {
        const std::string path = (dir / ("block" + std::to_string(k))).string();
        // The temporary stream closes at the end of this statement, so the block is on disk before
        // Python opens it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(blocks[k].data()), 2048);
        const std::string command = "/usr/bin/python3 -c \"import crcmod.predefined,sys;"
                                    "print(crcmod.predefined.mkCrcFun('xmodem')(open(sys.argv[1],'rb').read()))\" " +
                                    path;
        const ZENTREL_PROGRAM_RUN r = zentrel_run_in(dir, {"/bin/sh", "-c", command});
        ASSERT_EQ(r.status, 0) << r.err;
        // Python prints the CRC in decimal, and stoul stops at the newline after it.
        EXPECT_EQ(std::stoul(r.out), gen_crc16_xmodem(blocks[k].data(), 2048)) << "block " << k;
    }
    std::filesystem::remove_all(dir);
}

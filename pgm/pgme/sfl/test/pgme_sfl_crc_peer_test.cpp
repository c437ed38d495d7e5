// The loader's page CRC against crcmod, a program nobody here wrote: the
// CRC-16/XMODEM of the bit-reversed bytes, and the CRC-16/KERMIT of the
// bytes themselves with its 16 bits reversed, over random pages of every
// length up to 256.
#include "pgme_sfl_algorithm.h"

#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Checks page_crc against an independent implementation and against fixed values. The first test
// writes one line of hex per random page, lets a Python child print two CRCs for each line, and
// compares them in the same order with page_crc of the pages kept in memory. The second test needs
// no Python, so it still checks the CRC where the first is skipped.
TEST(SflPageCrcPeer, CrcmodAgreesOnPagesOfEveryLength)
{
    if (std::system("/usr/bin/python3 -c 'import crcmod' >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3-crcmod is not installed";
    const fs::path dir = zentrel_test_folder("sfl_crc_");
    // A fixed seed gives the same pages on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<std::vector<uint8_t>> pages;
    std::ofstream list(dir / "pages.txt");
    // Length 0 writes an empty line, which the script decodes to zero bytes, so the empty page is
    // compared too.
    for (unsigned length = 0; length <= 256; ++length)
    {
        std::vector<uint8_t> page(length);
        for (uint8_t& b : page)
            b = uint8_t(random());
        char hex[3];
        for (uint8_t b : page)
            std::snprintf(hex, sizeof(hex), "%02x", b), list << hex;
        list << "\n";
        pages.push_back(page);
    }
    // Flushes the list to disk before the child opens it.
    list.close();
    const std::string script =
        "import crcmod.predefined,sys\n"
        "x=crcmod.predefined.mkCrcFun('xmodem');k=crcmod.predefined.mkCrcFun('kermit')\n"
        "r=bytes(int('{:08b}'.format(i)[::-1],2) for i in range(256))\n"
        "for line in open(sys.argv[1]):\n"
        "  d=bytes.fromhex(line.strip());print(x(d.translate(r)),k(d))\n";
    const ZENTREL_PROGRAM_RUN run =
        zentrel_run_in(dir, {"/usr/bin/python3", "-c", script, (dir / "pages.txt").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    std::istringstream answers(run.out);
    for (const std::vector<uint8_t>& page : pages)
    {
        SCOPED_TRACE(page.size());
        unsigned xmodem = 0, kermit = 0;
        ASSERT_TRUE(answers >> xmodem >> kermit);
        const uint16_t ours = PGME_SFL_ALGORITHM::page_crc(page.data(), page.size());
        EXPECT_EQ(ours, xmodem);
        EXPECT_EQ(ours, zentrel_reversed(kermit, 16));
    }
    fs::remove_all(dir);
}

TEST(SflPageCrcPeer, KnownValues)
{
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(PGME_SFL_ALGORITHM::page_crc(abc, 3), 0x971A);
    const std::vector<uint8_t> blank(256, 0xFF);
    EXPECT_EQ(PGME_SFL_ALGORITHM::page_crc(blank.data(), blank.size()), 0x1AC7);
    // The pointer is valid but the length is 0: no byte may be read, and the CRC stays 0.
    EXPECT_EQ(PGME_SFL_ALGORITHM::page_crc(abc, 0), 0);
}

}  // namespace

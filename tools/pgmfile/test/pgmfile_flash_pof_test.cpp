// pgmfile's .pof of CFI flash pages behind an FPGA's parallel flash loader,
// run as a user runs it: what it writes, as pgmfile print reads it back,
// and what it refuses.
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace {

namespace fs = std::filesystem;

class PgmfileFlashPof : public testing::Test
{
protected:
    void SetUp() override { m_dir = zentrel_test_folder("pgmfile_pages_"); }
    void TearDown() override
    {
        if (!HasFailure())
            fs::remove_all(m_dir);
    }
    ZENTREL_PROGRAM_RUN pgmfile(std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), zentrel_program("pgmfile"));
        return zentrel_run_in(m_dir, arguments);
    }
    void raw(const std::string& name, size_t bytes, uint8_t first) const
    {
        std::ofstream out(m_dir / name, std::ios::binary);
        for (size_t i = 0; i < bytes; ++i)
            out.put(char(uint8_t(first + i * 7)));
    }
    // "address, bits, CRC" of each block pgmfile print shows.
    std::vector<std::string> blocks(const std::string& file) const
    {
        const ZENTREL_PROGRAM_RUN printed = pgmfile({"print", file});
        EXPECT_EQ(printed.status, 0) << printed.out << printed.err;
        std::vector<std::string> found;
        const std::regex re(R"(Block \d+: kind 7, address (0x[0-9A-F]+), (\d+) bits, CRC-32 ([0-9A-F]{8}))");
        for (auto it = std::sregex_iterator(printed.out.begin(), printed.out.end(), re); it != std::sregex_iterator();
             ++it)
            found.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
        return found;
    }

    fs::path m_dir;
};

// Each page sits where the flashes before it end and holds its own bytes
// of the input, in flash order: the same bytes alone make the same block.
TEST_F(PgmfileFlashPof, EachFlashHasAPageWhereTheFlashesBeforeItEnd)
{
    raw("first.bin", 4096, 1);
    raw("second.bin", 4096, 90);
    {
        std::ofstream both(m_dir / "both.bin", std::ios::binary);
        both << std::ifstream(m_dir / "first.bin", std::ios::binary).rdbuf()
             << std::ifstream(m_dir / "second.bin", std::ios::binary).rdbuf();
    }
    ASSERT_EQ(pgmfile({"make", "--device", "ZT1A", "--flash", "CFI_2Mb,CFI_4Mb", "--input", "both.bin", "--size", "4096",
                       "-o", "pages.pof"})
                  .status,
              0);
    ASSERT_EQ(pgmfile({"make", "--device", "ZT1A", "--flash", "CFI_2Mb", "--input", "first.bin", "--size", "4096", "-o",
                       "first.pof"})
                  .status,
              0);
    ASSERT_EQ(pgmfile({"make", "--device", "ZT1A", "--flash", "CFI_4Mb", "--input", "second.bin", "--size", "4096",
                       "-o", "second.pof"})
                  .status,
              0);
    const std::vector<std::string> pages = blocks("pages.pof");
    ASSERT_EQ(pages.size(), 2u);
    const std::string first = blocks("first.pof").at(0), second = blocks("second.pof").at(0);
    EXPECT_EQ(pages[0], first);
    EXPECT_EQ(pages[1], "0x00040000" + second.substr(second.find(' ')));
    EXPECT_NE(pages[0].substr(pages[0].rfind(' ')), pages[1].substr(pages[1].rfind(' ')));

    // Seeded, a page is the whole flash up to 1 MB; a pair's name is the
    // density of both together.
    ASSERT_EQ(pgmfile({"make", "--device", "ZT1A", "--flash", "2*CFI_2Mb,CFI_16Mb", "--seed", "5", "-o", "seeded.pof"})
                  .status,
              0);
    const std::vector<std::string> seeded = blocks("seeded.pof");
    ASSERT_EQ(seeded.size(), 2u);
    EXPECT_EQ(seeded[0].substr(0, 19), "0x00000000 4194304 ");
    EXPECT_EQ(seeded[1].substr(0, 19), "0x00080000 8388608 ");
}

TEST_F(PgmfileFlashPof, RefusesWhatNoLoaderHasBehindIt)
{
    raw("short.bin", 100, 0);
    struct ROW
    {
        std::vector<std::string> arguments;
        const char* reason;
    } rows[] = {
        {{"--device", "ZT1A", "--flash", "ZS128", "--seed", "1"}, "\"ZS128\" is no CFI flash density"},
        {{"--device", "ZT1A", "--flash", "CFI_2Mb,", "--seed", "1"}, "--flash names 1 to 16 CFI flashes"},
        {{"--device", "ZT1A", "--flash", "CFI_2Mb,CFI_2Mb,CFI_2Mb,CFI_2Mb,CFI_2Mb,CFI_2Mb,CFI_2Mb,CFI_2Mb,CFI_2Mb,"
                                         "CFI_2Mb,CFI_2Mb,CFI_2Mb,CFI_2Mb,CFI_2Mb,CFI_2Mb,CFI_2Mb,CFI_2Mb",
          "--seed", "1"},
         "--flash names 1 to 16 CFI flashes"},
        {{"--device", "ZT1A", "--flash", "CFI_1Mb,CFI_2Mb", "--seed", "1", "--size", "200000"},
         "--size is larger than the flash CFI_1Mb"},
        {{"--device", "ZT1A", "--flash", "CFI_2Mb", "--input", "short.bin", "--size", "4096"},
         "short.bin holds 100 bytes; the flash pages take 4096"},
        {{"--device", "CFI_2Mb", "--flash", "CFI_2Mb", "--seed", "1"}, "is no FPGA a parallel flash loader runs in"},
        {{"--device", "ZT1A", "--flash", "CFI_2Mb", "--seed", "1", "--hub", "1"}, "takes none of --hub"},
    };
    for (const ROW& row : rows)
    {
        std::vector<std::string> arguments = {"make"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        arguments.insert(arguments.end(), {"-o", "refused.pof"});
        SCOPED_TRACE(row.reason);
        const ZENTREL_PROGRAM_RUN r = pgmfile(arguments);
        EXPECT_NE(r.status, 0);
        EXPECT_NE((r.out + r.err).find(row.reason), std::string::npos) << r.out << r.err;
        EXPECT_FALSE(fs::exists(m_dir / "refused.pof"));
    }
}

}  // namespace

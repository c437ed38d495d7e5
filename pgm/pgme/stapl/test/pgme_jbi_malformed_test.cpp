// Broken byte-code images end with a status and touch nothing outside
// them: a table of truncated and out-of-range files, and seeded mutations
// of assembled ones (clean under the sanitizers). A run never changes the
// image it plays.
#include "pgme_jbi_test_player.h"
#include "pgme_stapl_assembler.h"

#include "messaging.h"
#include "pgmio_jbi_jtag.h"

#include <random>

namespace {

using PgmeJbiMalformed = PGME_JBI_FIXTURE;

const char* const PROGRAM = R"(
version 1
note NOM_FREQUENCY 1000000
bool PATTERN 32 A5C30F96
bool CAPTURED 32
compressed PACKED 00000000000000FF00FF
ints TABLE = 1 2 3
flag MATCHED
action PROGRAM P Q
procedure P 2
0x40 32
0x40 31
0x40 0
0x40 31
0x40 0
0x82 PATTERN CAPTURED
0x40 2
0x58 TABLE
0x40 0
0x40 8
0x59 PACKED
0x03
0x4D MATCHED
0x45 "text"
0x14
0x11
procedure Q
0x40 0
0x25
)";

void set_word(std::vector<uint8_t>& image, size_t at, uint32_t value)
{
    jbi_make_dword(image.data() + at, value);
}

TEST_F(PgmeJbiMalformed, TruncatedAndOutOfRangeFilesEndWithAStatus)
{
    const std::vector<uint8_t> good = pgme_stapl_assemble(PROGRAM);
    ASSERT_EQ(play(good), 0);
    auto shortened = [&](size_t size) { return std::vector<uint8_t>(good.begin(), good.begin() + long(size)); };
    auto changed = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> image = good;
        set_word(image, at, value);
        return image;
    };
    const uint32_t symbols = jbi_get_dword(good.data() + 24), data = jbi_get_dword(good.data() + 28);
    const uint32_t procedures = jbi_get_dword(good.data() + 8);
    struct ROW
    {
        const char* what;
        std::vector<uint8_t> image;
        int status;
    };
    const ROW rows[] = {
        {"52 bytes", shortened(52), 2},
        {"a version-1 header cut short", shortened(60), 2},
        {"cut inside the tables", shortened(100), 2},
        {"cut before the code ends", shortened(good.size() - 3), 2},
        {"wrong magic", changed(0, 0x4A414E01), 2},
        {"symbol table past the end", changed(24, uint32_t(good.size())), 2},
        {"string table past the end", changed(12, 0xFFFFFFF0), 2},
        {"a huge symbol count", changed(64, 0x40000000), 2},
        {"a huge procedure count", changed(52, 0x10000000), 2},
        {"an action table outside", changed(4, 0xFFFFFF00), 2},
        {"code after the debug section", changed(32, jbi_get_dword(good.data() + 36) + 1), 2},
        {"an array's data outside", changed(symbols + 5, 0x7FFFFFFF), 2},
        {"an array bigger than its data", changed(symbols + 9, 0x7FFFFFFF), 2},
        {"a compressed length that lies", changed(data + 8, 0x7FFFFFFF), 2},
        {"an entry point outside the code", changed(procedures + 9, 0x00FFFFFF), 11},
        {"a next procedure outside the table", changed(procedures + 4, 77), 2},
    };
    for (const ROW& row : rows)
    {
        MSG_CAPTURE capture;
        EXPECT_EQ(play(row.image), row.status) << row.what;
    }
}

TEST_F(PgmeJbiMalformed, SeededMutationsEndWithAStatus)
{
    const std::vector<std::vector<uint8_t>> seeds = {
        pgme_stapl_assemble(PROGRAM),
        pgme_stapl_assemble("version 0\nbool A 16 FFFF\nint X 3\n0x40 16\n0x40 0\n0x51 A\n0x41 X\n0x25\n"),
    };
    std::mt19937 random(31);
    MSG_CAPTURE capture;
    for (int round = 0; round < 1500; ++round)
    {
        std::vector<uint8_t> image = seeds[size_t(round) % seeds.size()];
        const int changes = 1 + int(random() % 4);
        for (int i = 0; i < changes; ++i)
            image[random() % image.size()] = uint8_t(random());
        if (round % 7 == 0)
            image.resize(random() % image.size());
        const std::vector<uint8_t> before = image;
        const int status = play(image);
        EXPECT_GE(status, 0);
        ASSERT_EQ(image, before) << "round " << round;
    }
}

TEST_F(PgmeJbiMalformed, CapturesWriteIntoTheRunsOwnCopy)
{
    const std::vector<uint8_t> image = pgme_stapl_assemble(PROGRAM);
    const std::vector<uint8_t> before = image;
    ASSERT_EQ(play(image), 0);
    ASSERT_EQ(play(image), 0);
    EXPECT_EQ(image, before);
}

}  // namespace

// The NAND flash behind the NAND flash loader as a user programs it:
// zentrel_pgm run as a child process against loader boards of the tests'
// own, with the virtual clock; what reached the flash is read from the
// board's state file (every page's data and spare as the flash keeps them).
#include "pgm_programming_data.h"
#include "pgme_npfl_ecc.h"
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace {

namespace fs = std::filesystem;

// 64 Mbit small-page 8-bit part: 512 blocks of 32 pages of 512 + 16 bytes;
// the reserved area is its top 16 blocks (496 to 511).
constexpr const char* SMALL_X8 = R"("maker": "0x7E", "device": "0x33", "blocks": 512, "pages_per_block": 32,
    "page_words": 512, "spare_words": 16, "small_page": true, "marker_column": 6)";
constexpr unsigned SMALL_RBA = 62;
constexpr size_t SMALL_PAGE = 528;
constexpr size_t SMALL_BLOCK_PAGES = 32;
// 8 Mbit small-page 8-bit part: 64 blocks of 32 pages; the reserved area
// is its top 8 blocks (56 to 63, from byte 0xE0000).
constexpr const char* TINY_X8 = R"("maker": "0x7E", "device": "0x30", "blocks": 64, "pages_per_block": 32,
    "page_words": 512, "spare_words": 16, "small_page": true, "marker_column": 6)";
constexpr unsigned TINY_RBA = 7;
constexpr size_t TINY_BYTES = 1 << 20;
// 128 Mbit large-page 16-bit part: 128 blocks of 64 pages of 1024 + 32
// words; the reserved area is blocks 125 to 127.
constexpr const char* LARGE_X16 = R"("maker": "0x7E", "device": "0x64", "blocks": 128, "pages_per_block": 64,
    "page_words": 1024, "spare_words": 32, "bus16": true, "small_page": false, "marker_column": 1)";
constexpr unsigned LARGE_RBA = 125;
// 64 Mbit small-page 16-bit part: 512 blocks of 32 pages of 256 + 8 words.
constexpr const char* SMALL_X16 = R"("maker": "0x7E", "device": "0x43", "blocks": 512, "pages_per_block": 32,
    "page_words": 256, "spare_words": 8, "bus16": true, "small_page": true, "marker_column": 1)";

std::vector<uint8_t> random_bytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& b : bytes)
        b = uint8_t(random());
    return bytes;
}

size_t count_of(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; ++at)
        ++n;
    return n;
}

std::string hex(const uint8_t* bytes, size_t n)
{
    std::string text;
    char one[4];
    for (size_t i = 0; i < n; ++i)
    {
        std::snprintf(one, sizeof(one), i == 0 ? "%02X" : " %02X", bytes[i]);
        text += one;
    }
    return text;
}

class NpflRuns : public ZENTREL_BOARD_TEST
{
protected:
    NpflRuns() : ZENTREL_BOARD_TEST("npfl_runs_", "") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
        ::setenv("ZENTREL_DEBUG", "1", 1);
    }
    void TearDown() override
    {
        ::unsetenv("ZENTREL_DEBUG");
        ZENTREL_BOARD_TEST::TearDown();
    }

    // A board whose FPGA runs the loader (no flash keys: a design without
    // it), with a slow cable so that a flash that stays busy uses up its 2 s
    // in few polls.
    void board(const std::string& flash_keys, unsigned rba, const std::string& node_keys = "")
    {
        const std::string node = flash_keys.empty()
                                     ? std::string(R"({"kind": "test", "id": 1, "version": 2})")
                                     : R"({"kind": "nand_loader", "rba_start": )" + std::to_string(rba) +
                                           (node_keys.empty() ? "" : ", ") + node_keys + R"(, "flash": {)" + flash_keys +
                                           "}}";
        fs::remove_all(m_dir / "state");
        m_board = (m_dir / "npfl.json").string();
        std::ofstream(m_board) << R"({"name": "npflruns", "cable": {"name": "ByteLancer II", "port": "USB-63", "id": 63,
            "jtag_clock": 100000},
            "devices": [{"name": "ZT1A", "model": "hub", "instructions": {"USER0": "0x00C", "USER1": "0x00E"},
              "hub": {"nodes": [)" << node << "]}}]}";
        ::setenv("ZENTREL_SIM_BOARDS", m_board.c_str(), 1);
    }

    // nand.pof of the density with pages START:BYTES,... holding bytes in order.
    // With rba, the file records the reserved area's start.
    void nand_file(const std::string& density, const std::string& pages, const std::vector<uint8_t>& bytes,
                   const std::string& rba = "", const std::string& output = "nand.pof") const
    {
        const fs::path raw = m_dir / "nand.bin";
        std::ofstream(raw, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        std::vector<std::string> make = {"make", "--device", "ZT1A", "--flash", density, "--pages", pages,
                                         "--input", raw.string(), "-o", output};
        if (!rba.empty())
            make.insert(make.end(), {"--rba", rba});
        const ZENTREL_PROGRAM_RUN made = tool("pgmfile", make);
        ASSERT_EQ(made.status, 0) << made.err;
    }

    ZENTREL_PROGRAM_RUN pgm(const std::string& operation) const { return run_strings({operation + ";nand.pof@1"}); }

    // zentrel_pgm with these operation strings, one -o each.
    ZENTREL_PROGRAM_RUN run_strings(const std::vector<std::string>& operations) const
    {
        std::vector<std::string> arguments = {"-c", "1", "-m", "JTAG"};
        for (const std::string& operation : operations)
            arguments.insert(arguments.end(), {"-o", operation});
        return tool("zentrel_pgm", arguments);
    }

    void fault(const std::string& name, const std::string& value, const std::string& device = "1") const
    {
        const ZENTREL_PROGRAM_RUN set = tool("simboard", {"fault", m_board, device, name, value});
        ASSERT_EQ(set.status, 0) << set.err;
    }

    std::string show() const { return tool("simboard", {"show", m_board}).out; }

    uint64_t words_read() const
    {
        const std::string shown = show();
        const size_t at = shown.find("data words read ");
        return at == std::string::npos ? 0 : std::stoull(shown.substr(at + 16));
    }

    // Two FPGAs, each running the loader with a flash of its own.
    void two_loader_board(const std::string& flash_keys, unsigned rba)
    {
        const std::string device = R"({"name": "ZT1A", "model": "hub", "instructions": {"USER0": "0x00C",
            "USER1": "0x00E"}, "hub": {"nodes": [{"kind": "nand_loader", "rba_start": )" +
                                   std::to_string(rba) + R"(, "flash": {)" + flash_keys + "}}]}}";
        fs::remove_all(m_dir / "state");
        m_board = (m_dir / "npfl.json").string();
        std::ofstream(m_board) << R"({"name": "npflruns", "cable": {"name": "ByteLancer II", "port": "USB-63",
            "id": 63, "jtag_clock": 100000}, "devices": [)" << device << ", " << device << "]}";
        ::setenv("ZENTREL_SIM_BOARDS", m_board.c_str(), 1);
    }

    // The flash's array from the board's state (the region's data ends the file).
    std::vector<uint8_t> flash(size_t bytes, unsigned device = 0) const
    {
        std::ifstream in(m_dir / "state" / "npflruns" / ("d" + std::to_string(device) + "-ZT1A.hub.node1.flash0.bin"),
                         std::ios::binary);
        std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_GE(file.size(), bytes);
        return file.size() >= bytes ? std::vector<uint8_t>(file.end() - long(bytes), file.end()) : file;
    }

    // Bytes of the flash's array overwritten in the board's state, as a
    // flash that lost them would hold them.
    void overwrite_flash(size_t bytes, size_t at, const std::vector<uint8_t>& with) const
    {
        const fs::path file = m_dir / "state" / "npflruns" / "d0-ZT1A.hub.node1.flash0.bin";
        std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(long(fs::file_size(file) - bytes + at));
        out.write(reinterpret_cast<const char*>(with.data()), long(with.size()));
    }

    // The small-page flash's page p: 512 data bytes and 16 spare bytes.
    static const uint8_t* small_page(const std::vector<uint8_t>& array, size_t block, size_t page)
    {
        return array.data() + (block * SMALL_BLOCK_PAGES + page) * SMALL_PAGE;
    }

    static void expect_small_block_holds(const std::vector<uint8_t>& array, size_t block, const uint8_t* data,
                                         bool ecc)
    {
        for (size_t p = 0; p < SMALL_BLOCK_PAGES; ++p)
        {
            const uint8_t* page = small_page(array, block, p);
            ASSERT_TRUE(std::equal(page, page + 512, data + 512 * p)) << "block " << block << " page " << p;
            uint8_t spare[16];
            std::fill_n(spare, 16, uint8_t(0xFF));
            if (ecc)
                PGME_NPFL_ECC::spare_layout(data + 512 * p, 512, spare);
            EXPECT_EQ(hex(page + 512, 16), hex(spare, 16)) << "block " << block << " page " << p;
        }
    }

    static void expect_ok(const ZENTREL_PROGRAM_RUN& run)
    {
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("Info (209011): Successfully performed operation(s)"), std::string::npos) << run.out;
    }

    std::string m_board;
};

TEST_F(NpflRuns, SmallPagesAreWrittenWithTheirEccSpareVerifiedAndTheFirstTableLandsAtTheTop)
{
    board(SMALL_X8, SMALL_RBA);
    user_settings("83=1\n");
    const std::vector<uint8_t> image = random_bytes(4 * 16384, 3);
    nand_file("NAND_64Mb", "0:65536", image, "0x7C0000");
    const ZENTREL_PROGRAM_RUN run = pgm("pv");
    expect_ok(run);
    EXPECT_NE(run.out.find("Programming status: Programming NAND flash device at device chain position 1"),
              std::string::npos);
    EXPECT_NE(run.out.find("Reserved block start address (in byte addressing) specified in the POF file is "
                           "0x007C0000"),
              std::string::npos);
    const std::vector<uint8_t> array = flash(512 * SMALL_BLOCK_PAGES * SMALL_PAGE);
    for (size_t block = 0; block < 4; ++block)
        expect_small_block_holds(array, block, image.data() + block * 16384, true);
    // The next block was never touched; the table is in the top block, pages 0 and 16.
    EXPECT_EQ(hex(small_page(array, 4, 0), 4), "FF FF FF FF");
    for (size_t page : {0, 16})
        EXPECT_EQ(hex(small_page(array, 511, page), 8), "A1 00 00 00 FF FF FF FF") << page;
    const std::string shown = show();
    EXPECT_NE(shown.find("bad-block table block 511"), std::string::npos) << shown;
    EXPECT_NE(shown.find("table page 16 A1 00 00 00"), std::string::npos) << shown;
    // A second program finds it all as the first left it; write protection
    // stops a program, not a verify.
    expect_ok(pgm("v"));
    fault("nand_write_protected", "1");
    expect_ok(pgm("v"));
    const ZENTREL_PROGRAM_RUN protected_run = pgm("p");
    EXPECT_EQ(protected_run.status, 3);
    EXPECT_NE(protected_run.err.find("Error (209082): The NAND flash memory behind device 1 is write-protected"),
              std::string::npos)
        << protected_run.err;
}

TEST_F(NpflRuns, MarkedAndFailingBlocksAreReplacedFromTheReservedAreaAndTheTableIsSorted)
{
    board(std::string(SMALL_X8) + R"(, "bad_blocks": [2])", SMALL_RBA);
    const std::vector<uint8_t> image = random_bytes(4 * 16384, 5);
    nand_file("NAND_64Mb", "0:65536", image);
    fault("nand_bad_program_page", std::to_string(1 * 32 + 5));
    const ZENTREL_PROGRAM_RUN run = pgm("pv");
    expect_ok(run);
    for (const char* line : {"Erasing the replaced block address 496 to replace the bad block address 2",
                             "Programming NAND flash replaced block address 496 to replace bad block address 2",
                             "Erasing NAND flash replaced block address 497 to replace bad block address 1",
                             "Programming NAND flash replaced block address 497 to replace bad block address 1"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    const std::vector<uint8_t> array = flash(512 * SMALL_BLOCK_PAGES * SMALL_PAGE);
    expect_small_block_holds(array, 0, image.data(), false);
    expect_small_block_holds(array, 497, image.data() + 16384, false);
    expect_small_block_holds(array, 496, image.data() + 2 * 16384, false);
    expect_small_block_holds(array, 3, image.data() + 3 * 16384, false);
    // Entries (1, 497) and (2, 496), sorted by bad block.
    EXPECT_EQ(hex(small_page(array, 511, 0), 12), "A1 00 00 02 00 01 01 F1 00 02 01 F0");
    // Verify reads the replacements again, and the mark leaves block 2 alone.
    expect_ok(pgm("v"));
    EXPECT_EQ(small_page(array, 2, 0)[512 + 5], 0x00);
    // A second run erases and programs the replacements the table gives.
    const ZENTREL_PROGRAM_RUN again = pgm("pv");
    expect_ok(again);
    EXPECT_NE(again.out.find("Erasing the replaced block address 497 to replace the bad block address 1"),
              std::string::npos)
        << again.out;
    EXPECT_EQ(flash(512 * SMALL_BLOCK_PAGES * SMALL_PAGE), array);
}

// Two pages of the file in block 1, which fails: the second page goes to
// the replacement the first one got, and the table lists block 1 once.
TEST_F(NpflRuns, PagesOfTheFileInOneFailingBlockShareItsReplacement)
{
    const std::pair<const char*, const char*> faults[] = {{"nand_bad_erase_block", "1"},
                                                          {"nand_bad_program_page", "34"}};
    for (const auto& [name, value] : faults)
    {
        board(SMALL_X8, SMALL_RBA);
        const std::vector<uint8_t> image = random_bytes(16384, 7);
        nand_file("NAND_64Mb", "0x4000:8192,0x6000:8192", image);
        fault(name, value);
        expect_ok(pgm("p"));
        const std::vector<uint8_t> array = flash(512 * SMALL_BLOCK_PAGES * SMALL_PAGE);
        expect_small_block_holds(array, 496, image.data(), false);
        EXPECT_EQ(hex(small_page(array, 511, 0), 8), "A1 00 00 01 00 01 01 F0") << name;
        expect_ok(pgm("v"));
    }
}

// A listed block whose replacement no longer erases gets a new one; a
// second page of the file must not read the table again and lose it.
TEST_F(NpflRuns, AReplacementMovedForOnePageOfTheFileStaysMovedForTheNext)
{
    board(std::string(SMALL_X8) + R"(, "bad_blocks": [1])", SMALL_RBA);
    nand_file("NAND_64Mb", "0x4000:16384", random_bytes(16384, 8));
    expect_ok(pgm("p"));
    fault("nand_bad_erase_block", "496");
    const std::vector<uint8_t> image = random_bytes(16484, 9);
    nand_file("NAND_64Mb", "0x4000:16384,0x20000:100", image);
    expect_ok(pgm("p"));
    const std::vector<uint8_t> array = flash(512 * SMALL_BLOCK_PAGES * SMALL_PAGE);
    expect_small_block_holds(array, 497, image.data(), false);
    EXPECT_EQ(hex(small_page(array, 511, 0), 8), "A1 00 00 01 00 01 01 F1");
    expect_ok(pgm("v"));
}

TEST_F(NpflRuns, ErasingTheFlashChildWritesACompleteTableOrWithFullChipEraseClearsTheReservedAreaToo)
{
    board(SMALL_X8, SMALL_RBA);
    const std::vector<uint8_t> image = random_bytes(16384, 9);
    nand_file("NAND_64Mb", "0:16384", image);
    expect_ok(pgm("p"));
    ZENTREL_PROGRAM_RUN erased = pgm("r");
    expect_ok(erased);
    std::vector<uint8_t> array = flash(512 * SMALL_BLOCK_PAGES * SMALL_PAGE);
    EXPECT_EQ(hex(small_page(array, 0, 0), 4), "FF FF FF FF");
    EXPECT_EQ(hex(small_page(array, 511, 0), 8), "A1 01 00 00 FF FF FF FF");
    EXPECT_EQ(hex(small_page(array, 511, 16), 4), "A1 01 00 00");

    settings("PGME_NPFL_FULL_CHIP_ERASE = on\n");
    erased = pgm("r");
    expect_ok(erased);
    EXPECT_NE((erased.out + erased.err).find("Enabled the option for the full-chip erase including RBA"), std::string::npos);
    array = flash(512 * SMALL_BLOCK_PAGES * SMALL_PAGE);
    EXPECT_EQ(std::count(array.begin(), array.end(), uint8_t(0xFF)), long(array.size()));
    EXPECT_NE(show().find("bad-block table none"), std::string::npos);
}

// 16-bit parts: the image's bytes in order, two a word low byte first, on
// large pages with the on-die ECC the setting asks for, and on small pages
// with the software code in the spare (the 8-bit layout's bytes, two a word);
// a child may start on a word's high byte.
TEST_F(NpflRuns, SixteenBitPagesRoundTripWithTheEccTheSettingAsksFor)
{
    struct ROW
    {
        const char* what;
        std::string flash;
        unsigned rba;
        const char* density;
        const char* user;
        size_t page, stored_page, block_pages, blocks;  // bytes; pages a block; blocks
        const char* shown;
        int flipped;  // verify's status once a bit of the child's first page reads flipped
        uint64_t odd;  // 1: the child starts on a word's high byte
    };
    const ROW rows[] = {
        {"large, ECC on", LARGE_X16, LARGE_RBA, "NAND_128Mb", "83=1\n", 2048, 2112, 64, 128, "on-die ECC on", 0, 0},
        {"large, ECC off", LARGE_X16, LARGE_RBA, "NAND_128Mb", "83=0\n", 2048, 2112, 64, 128, "on-die ECC off", 3, 1},
        {"small, ECC on", SMALL_X16, SMALL_RBA, "NAND_64Mb", "83=1\n", 512, 528, 32, 512, "on-die ECC off", 0, 0},
        {"small, odd start", SMALL_X16, SMALL_RBA, "NAND_64Mb", "83=1\n", 512, 528, 32, 512, "on-die ECC off", 0, 1},
    };
    for (const ROW& row : rows)
    {
        board(row.flash, row.rba);
        user_settings(row.user);
        // A child from page 3 of block 1 over the next block's start.
        const size_t block = row.page * row.block_pages;
        const std::vector<uint8_t> image = random_bytes(2 * block, 13);
        const uint64_t start = block + 3 * row.page + row.odd;
        nand_file(row.density, std::to_string(start) + ":" + std::to_string(image.size()), image);
        expect_ok(pgm("pv"));
        const std::vector<uint8_t> array = flash(row.blocks * row.block_pages * row.stored_page);
        size_t wrong = 0;
        for (size_t i = 0; i < image.size(); ++i)
        {
            const uint64_t at = start + i;
            wrong += array[at / row.page * row.stored_page + at % row.page] != image[i] ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0u) << row.what;
        if (row.odd)  // the word's low byte, before the child, stays erased
        {
            EXPECT_EQ(array[(start - 1) / row.page * row.stored_page + (start - 1) % row.page], 0xFF) << row.what;
        }
        EXPECT_NE(show().find(row.shown), std::string::npos) << row.what;
        // The pages are read and compared: a flipped bit fails the verify
        // unless an ECC corrects it.
        fault("nand_flip_one_bit", std::to_string(start / row.page));
        EXPECT_EQ(pgm("v").status, row.flipped) << row.what;
        if (row.page != 512)
            continue;
        // The spare words of the child's first page carry its codes.
        const uint8_t* stored = array.data() + start / row.page * row.stored_page;
        uint8_t spare[16];
        std::fill_n(spare, 16, uint8_t(0xFF));
        PGME_NPFL_ECC::spare_layout(stored, 512, spare);
        EXPECT_EQ(hex(stored + 512, 16), hex(spare, 16)) << row.what;
    }
}

TEST_F(NpflRuns, OneFlippedBitIsCorrectedOnVerifyTwoFailIt)
{
    struct ROW
    {
        const char* fault;
        int status;
        const char* line;
        size_t reads;  // of the flipped page: an uncorrectable one is read three times
    };
    const ROW rows[] = {
        {"nand_flip_one_bit", 0, "ECC checking status : Correctable single bit error (offset: 0x05, bit: 0x02)", 1},
        {"nand_flip_two_bits", 3, "ECC checking status : Uncorrectable error", 3},
    };
    for (const ROW& row : rows)
    {
        board(SMALL_X8, SMALL_RBA);
        user_settings("83=1\n");
        nand_file("NAND_64Mb", "0:16384", random_bytes(16384, 17));
        expect_ok(pgm("p"));
        fault(row.fault, "3");
        const ZENTREL_PROGRAM_RUN run = pgm("v");
        EXPECT_EQ(run.status, row.status) << row.fault << run.out;
        EXPECT_NE((run.out + run.err).find(row.line), std::string::npos) << row.fault << "\n" << run.out << run.err;
        EXPECT_EQ(count_of(run.err, row.line), row.reads) << row.fault;
    }
}

// A page whose blocks reach into the reserved area (blocks 496 to 511,
// from 0x7C0000): erased bytes there (an examined flash's image) are passed
// over, the area keeping only the table; data there would be lost while the
// run reported success, so the page is refused naming the first such byte,
// before anything is erased.
TEST_F(NpflRuns, APageReachingIntoTheReservedAreaPassesOverIt)
{
    board(SMALL_X8, SMALL_RBA);
    std::vector<uint8_t> image = random_bytes(8 * 16384, 31);
    std::fill(image.begin() + 4 * 16384, image.end(), uint8_t(0xFF));
    nand_file("NAND_64Mb", "0x7B0000:131072", image);
    expect_ok(pgm("pv"));
    const std::vector<uint8_t> array = flash(512 * SMALL_BLOCK_PAGES * SMALL_PAGE);
    for (size_t block = 492; block < 496; ++block)
        expect_small_block_holds(array, block, image.data() + (block - 492) * 16384, false);
    for (size_t block = 496; block < 511; ++block)
        EXPECT_EQ(hex(small_page(array, block, 0), 4), "FF FF FF FF") << block;
    EXPECT_EQ(hex(small_page(array, 511, 0), 4), "A1 00 00 00");

    image[4 * 16384 + 0x321] = 0x5A;
    nand_file("NAND_64Mb", "0x7B0000:131072", image);
    for (const char* operation : {"p", "v", "b"})
    {
        const ZENTREL_PROGRAM_RUN run = pgm(operation);
        EXPECT_EQ(run.status, 3) << operation << "\n" << run.out << run.err;
        EXPECT_NE(run.err.find("Error (209004): Programming error: Page_0 of the programming file nand.pof holds data "
                               "at 0x007C0321, inside the reserved block area of the NAND flash of device 1 "
                               "(0x007C0000 to 0x007FFFFF)"),
                  std::string::npos)
            << operation << "\n" << run.err;
        EXPECT_EQ(run.out.find("Erasing NAND flash device"), std::string::npos) << operation << "\n" << run.out;
    }
    EXPECT_EQ(flash(512 * SMALL_BLOCK_PAGES * SMALL_PAGE), array);
}

// Two pages of the file in one flash page, ECC on: each program writes the
// codes of the whole flash page, so the spare holds the codes of both.
TEST_F(NpflRuns, PagesOfTheFileSharingAFlashPageGiveItTheCodesOfBoth)
{
    board(SMALL_X8, SMALL_RBA);
    user_settings("83=1\n");
    const std::vector<uint8_t> image = random_bytes(200, 33);
    nand_file("NAND_64Mb", "0:100,200:100", image);
    const ZENTREL_PROGRAM_RUN run = pgm("pv");
    expect_ok(run);
    // The flash's page 0 holds both pages, erased around them, and their codes.
    std::vector<uint8_t> expected(512, 0xFF);
    std::copy_n(image.begin(), 100, expected.begin());
    std::copy_n(image.begin() + 100, 100, expected.begin() + 200);
    uint8_t spare[16];
    std::fill_n(spare, 16, uint8_t(0xFF));
    PGME_NPFL_ECC::spare_layout(expected.data(), 512, spare);
    const std::vector<uint8_t> array = flash(512 * SMALL_BLOCK_PAGES * SMALL_PAGE);
    EXPECT_EQ(hex(small_page(array, 0, 0), 512), hex(expected.data(), 512));
    EXPECT_EQ(hex(small_page(array, 0, 0) + 512, 16), hex(spare, 16));
}

// A table block that will not erase: a fresh one is passed over and the
// table goes a block down; one that holds a table whose header cannot be
// cleared fails the write, as that stale table would be found first.
TEST_F(NpflRuns, ATableBlockThatWillNotEraseMovesTheTableDownOrFailsIfItKeepsAHeader)
{
    board(SMALL_X8, SMALL_RBA);
    nand_file("NAND_64Mb", "0:16384", random_bytes(16384, 29));
    fault("nand_bad_erase_block", "511");
    expect_ok(pgm("p"));
    EXPECT_NE(show().find("bad-block table block 510"), std::string::npos);

    board(SMALL_X8, SMALL_RBA);
    expect_ok(pgm("p"));
    EXPECT_NE(show().find("bad-block table block 511"), std::string::npos);
    fault("nand_bad_erase_block", "511");
    fault("nand_bad_program_page", "3");  // block 0 goes bad: the table must be written again
    const ZENTREL_PROGRAM_RUN run = pgm("p");
    EXPECT_EQ(run.status, 3) << run.out;
    EXPECT_NE(run.err.find("Failed to clear the header of the bad block table stored in the bad block address 511 "
                           "after 100 attempts."),
              std::string::npos)
        << run.err;
    EXPECT_NE(show().find("bad-block table block 511"), std::string::npos);
}

// The page header spares the words of chunks the loader reports uniform:
// an erased page reads none of its words, a page of data every one.
TEST_F(NpflRuns, BlankChecksThroughThePageHeaderReadOnlyTheChunksThatAreNotUniform)
{
    struct ROW
    {
        const char* what;
        const char* header_setting;
        bool programmed;
        int status;
        uint64_t least, most;  // data words the blank-check reads
    };
    const ROW rows[] = {
        {"erased, header", "off", false, 0, 0, 200},
        {"erased, no header", "on", false, 0, 32 * 528, 32 * 528 + 200},
        {"data, header", "off", true, 3, 512, 2 * 528 + 200},  // with the table p wrote
    };
    for (const ROW& row : rows)
    {
        board(SMALL_X8, SMALL_RBA);
        settings(std::string("PGME_NPFL_DISABLE_VERIFY_WITH_HEADER = ") + row.header_setting + "\n");
        nand_file("NAND_64Mb", "0:16384", random_bytes(16384, 23));
        if (row.programmed)
            expect_ok(pgm("p"));
        const uint64_t before = words_read();
        const ZENTREL_PROGRAM_RUN run = pgm("b");
        EXPECT_EQ(run.status, row.status) << row.what << "\n" << run.out;
        const uint64_t words = words_read() - before;
        EXPECT_GE(words, row.least) << row.what;
        EXPECT_LE(words, row.most) << row.what;
    }
}

TEST_F(NpflRuns, FailedRunsSayWhyAndEndWithStatusThree)
{
    struct ROW
    {
        const char* what;
        std::string flash;
        std::string node;
        const char* fault;   // a fault switch set before the run ("" none)
        std::string pages;   // the file's pages (NAND_64Mb unless density says)
        const char* density;
        const char* rba;  // the file's reserved-area start ("" none)
        bool program_first;
        const char* operation;
        const char* expected;
        size_t polls = 0;  // of the information word before the time-out (a poll each 500 ms)
    };
    std::string many_bad = std::string(SMALL_X8) + R"(, "bad_blocks": [0)";
    for (int b = 1; b < 15; ++b)
        many_bad += ", " + std::to_string(b);
    const std::string full_area = many_bad + R"(, 500])";
    many_bad += ", 15]";
    const ROW rows[] = {
        {"write-protected", SMALL_X8, "", "nand_write_protected", "0:16384", "NAND_64Mb", "", false, "pv",
         "Error (209082): The NAND flash memory behind device 1 is write-protected"},
        {"never ready", SMALL_X8, "", "nand_never_ready", "0:16384", "NAND_64Mb", "", false, "pv",
         "The ERASE operation FAILED at block address 0"},
        {"no loader in the design", "", "", "", "0:16384", "NAND_64Mb", "", false, "pv",
         "Error (209062): Flash Loader IP not loaded on device 1"},
        {"never granted", SMALL_X8, R"("never_granted": true)", "", "0:16384", "NAND_64Mb", "", false, "pv",
         "Error (209064): Failed to get access to the flash interface", 121},
        {"file too large", SMALL_X8, "", "", "0x900000:4096", "NAND_128Mb", "", false, "pv",
         "of the programming file reaches byte 0x00900FFF; the NAND flash of device 1 holds 8388608 bytes"},
        {"too many bad blocks", many_bad, "", "", "0:262144", "NAND_64Mb", "", false, "p",
         "Total bad block (16 blocks) exceed the size of reserved block area (15 blocks)"},
        // Fifteen replacements fit the area's count, but its block 500 is
        // marked too: the last one takes the top block, where the table
        // would erase its data.
        {"replacements up to the table's block", full_area, "", "", "0:262144", "NAND_64Mb", "", false, "p",
         "Programming NAND flash replaced block address 511 to replace bad block address 14"},
        {"reserved area of another start", SMALL_X8, "", "", "0:16384", "NAND_64Mb", "0x700000", false, "pv",
         "Error (209004): Programming error: Reserved block start address mismatch: the programming file nand.pof "
         "is made for a reserved block area from 0x00700000, but the NAND Flash Loader of device 1 reserves the "
         "blocks from 0x007C0000"},
        // A file for a NAND flash of another size has its layout and its
        // reserved area elsewhere, whether its data fits this one or not.
        {"file for a larger flash", SMALL_X8, "", "", "0:16384", "NAND_128Mb", "", false, "pv",
         "Error (209004): Programming error: The programming file nand.pof is made for the NAND flash NAND_128Mb "
         "(16777216 bytes), but the NAND flash behind the NAND Flash Loader of device 1 is NAND_64Mb (8388608 bytes)"},
        {"file for a smaller flash", SMALL_X8, "", "", "0:16384", "NAND_8Mb", "", false, "b",
         "Error (209004): Programming error: The programming file nand.pof is made for the NAND flash NAND_8Mb "
         "(1048576 bytes), but the NAND flash behind the NAND Flash Loader of device 1 is NAND_64Mb (8388608 bytes)"},
        {"a page inside the reserved area", SMALL_X8, "", "", "0x7D0000:4096", "NAND_64Mb", "", false, "pv",
         "Error (209004): Programming error: Page_0 of the programming file nand.pof starts at 0x007D0000, inside "
         "the reserved block area of the NAND flash of device 1 (0x007C0000 to 0x007FFFFF)"},
        {"not blank", SMALL_X8, "", "", "0x20000:8192", "NAND_64Mb", "", true, "b",
         "Error (209048): Blank-Check (address 0x00021234) failure on device number 1"},
    };
    for (const ROW& row : rows)
    {
        board(row.flash, SMALL_RBA, row.node);
        const std::string pages = row.pages;
        const size_t bytes = std::stoul(pages.substr(pages.find(':') + 1), nullptr, 0);
        std::vector<uint8_t> data(bytes, 0xFF);
        if (row.program_first)
            data[0x1234] = 0x7F;
        nand_file(row.density, pages, data, row.rba);
        if (row.program_first)
            expect_ok(pgm("p"));
        if (*row.fault != '\0')
            fault(row.fault, "1");
        const ZENTREL_PROGRAM_RUN run = pgm(row.operation);
        EXPECT_EQ(run.status, 3) << row.what << "\n" << run.out;
        EXPECT_NE((run.out + run.err).find(row.expected), std::string::npos) << row.what << "\n" << run.out << run.err;
        EXPECT_EQ(count_of(run.out, "waiting for pfl_flash_access_granted"), row.polls) << row.what;
    }
}

// The flash read back whole becomes flash_examine.pof, a NAND .pof like the
// one it was programmed from: the same image (a factory-marked block's data
// read from its replacement, the reserved area erased) and the same
// reserved area; programming it again verifies.
TEST_F(NpflRuns, ExamineWritesTheFlashAsTheFileItWasProgrammedFrom)
{
    board(std::string(TINY_X8) + R"(, "bad_blocks": [3])", TINY_RBA);
    user_settings("83=1\n");
    std::vector<uint8_t> image = random_bytes(TINY_BYTES, 41);
    std::fill(image.begin() + 0xE0000, image.end(), uint8_t(0xFF));  // the reserved area
    std::fill_n(image.begin() + 5 * 16384, 16384, uint8_t(0xFF));     // a blank block
    nand_file("NAND_8Mb", "0:1048576", image, "0xE0000");
    expect_ok(pgm("p"));
    PGMIO_BITFIELD programmed;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "nand.pof").string(), programmed));
    for (const char* operation : {"e;out.pof@1", "e;out.pof;NAND_8Mb@1"})
    {
        for (const char* header : {"on", "off"})
        {
            settings(std::string("PGME_NPFL_DISABLE_VERIFY_WITH_HEADER = ") + header + "\n");
            fs::remove(m_dir / "flash_examine.pof");
            const ZENTREL_PROGRAM_RUN run = run_strings({operation});
            expect_ok(run);
            // The name query before the run says nothing of its own.
            EXPECT_EQ(count_of(run.out, "Reserved block start address (in byte addressing) specified in the PFL IP "
                                        "is 0x000E0000"),
                      1u)
                << operation << run.out;
            EXPECT_NE(run.out.find("Writing examined data from device NAND_8Mb at position 1 to file " +
                                   (m_dir / "flash_examine.pof").string()),
                      std::string::npos)
                << operation << run.out;
            EXPECT_NE((run.out + run.err).find("Reading the data stored in the replaced block address 56 to replace "
                                               "the bad block address 3"),
                      std::string::npos)
                << operation;
            PGMIO_BITFIELD examined;
            ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "flash_examine.pof").string(), examined)) << operation;
            EXPECT_EQ(examined.get_flash_device_name(), "NAND_8Mb");
            for (uint32_t kind : {unsigned(PGM_POF_BLOCK_FLASH), unsigned(PGM_POF_BLOCK_NAND_RBA)})
            {
                const PGMIO_SECTION* want = programmed.find_section(kind);
                const PGMIO_SECTION* got = examined.find_section(kind);
                ASSERT_NE(got, nullptr) << operation << " " << kind;
                EXPECT_EQ(got->address, want->address) << operation;
                ASSERT_EQ(got->data.n_bits(), want->data.n_bits()) << operation << " " << kind;
                EXPECT_TRUE(std::equal(got->data.get_data(), got->data.get_data() + got->data.n_bits() / 8,
                                       want->data.get_data()))
                    << operation << " " << header << " " << kind;
            }
        }
    }
    const ZENTREL_PROGRAM_RUN again =
        run_strings({"pv;flash_examine.pof@1"});
    expect_ok(again);
}

TEST_F(NpflRuns, AnExamineThatCannotReadTheWholeFlashWritesNoFile)
{
    struct ROW
    {
        const char* what;
        std::string flash;
        unsigned rba;
        const char* fault;
        const char* operation;
        int status;
        const char* expected;
    };
    const ROW rows[] = {
        {"two bits flip", TINY_X8, TINY_RBA, "nand_flip_two_bits", "e;out.pof;NAND_8Mb@1", 3,
         "ECC checking status : Uncorrectable error"},
        {"a larger flash named", TINY_X8, TINY_RBA, "", "e;out.pof;NAND_16Mb@1", 3,
         "NAND_16Mb as named reaches byte 0x001FFFFF; the NAND flash of device 1 holds 1048576 bytes"},
        {"a smaller flash named", SMALL_X8, SMALL_RBA, "", "e;out.pof;NAND_8Mb@1", 3,
         "The NAND flash behind the NAND Flash Loader of device 1 holds 8388608 bytes, not the 1048576 of NAND_8Mb"},
        {"no loader in the design", "", TINY_RBA, "", "e;out.pof@1", 2, "Error (213008)"},
        {"no loader, flash named", "", TINY_RBA, "", "e;out.pof;NAND_8Mb@1", 3,
         "Error (209062): Flash Loader IP not loaded on device 1"},
    };
    for (const ROW& row : rows)
    {
        board(row.flash, row.rba);
        user_settings("83=1\n");
        if (!row.flash.empty())
        {
            nand_file(row.flash == TINY_X8 ? "NAND_8Mb" : "NAND_64Mb", "0:16384", random_bytes(16384, 43));
            expect_ok(pgm("p"));
        }
        if (*row.fault != '\0')
            fault(row.fault, "3");
        fs::remove(m_dir / "flash_examine.pof");
        const ZENTREL_PROGRAM_RUN run = run_strings({row.operation});
        EXPECT_EQ(run.status, row.status) << row.what << "\n" << run.out << run.err;
        EXPECT_NE((run.out + run.err).find(row.expected), std::string::npos) << row.what << "\n" << run.out << run.err;
        EXPECT_FALSE(fs::exists(m_dir / "flash_examine.pof")) << row.what;
    }
}

// A loader at each of two chain positions: each run by an object of its
// own, each flash given its own file; a position that fails stops the run
// before the next one is touched.
TEST_F(NpflRuns, TwoLoadersInTheChainEachProgramTheirOwnFlash)
{
    two_loader_board(TINY_X8, TINY_RBA);
    const std::vector<uint8_t> first = random_bytes(16384, 51), second = random_bytes(2 * 16384, 52);
    nand_file("NAND_8Mb", "0:16384", first, "", "a.pof");
    nand_file("NAND_8Mb", "0x4000:32768", second, "", "b.pof");
    const ZENTREL_PROGRAM_RUN run =
        run_strings({"pv;a.pof@1", "pv;b.pof@2"});
    expect_ok(run);
    // Each loader names its flash in the erase line and its area once.
    EXPECT_EQ(count_of(run.out, "Info (209044): Erasing NAND_8Mb configuration device(s)"), 2u) << run.out;
    EXPECT_EQ(count_of(run.out, "Reserved block start address (in byte addressing) specified in the PFL IP"), 2u)
        << run.out;
    for (const char* line : {"Programming NAND flash device at device chain position 1",
                             "Programming NAND flash device at device chain position 2",
                             "Verifying NAND flash device at device chain position 2"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    const size_t stored = 64 * SMALL_BLOCK_PAGES * SMALL_PAGE;
    const std::vector<uint8_t> a = flash(stored, 0), b = flash(stored, 1);
    expect_small_block_holds(a, 0, first.data(), false);
    EXPECT_EQ(hex(small_page(a, 1, 0), 4), "FF FF FF FF");
    EXPECT_EQ(hex(small_page(b, 0, 0), 4), "FF FF FF FF");
    expect_small_block_holds(b, 1, second.data(), false);
    expect_small_block_holds(b, 2, second.data() + 16384, false);
    for (const std::vector<uint8_t>* array : {&a, &b})
        EXPECT_EQ(hex(small_page(*array, 63, 0), 4), "A1 00 00 00");

    // The first flash write-protected: the second is not touched.
    two_loader_board(TINY_X8, TINY_RBA);
    fault("nand_write_protected", "1", "1");
    const ZENTREL_PROGRAM_RUN failed =
        run_strings({"p;a.pof@1", "p;b.pof@2"});
    EXPECT_EQ(failed.status, 3) << failed.out;
    EXPECT_NE(failed.err.find("Error (209082): The NAND flash memory behind device 1 is write-protected"), std::string::npos)
        << failed.err;
    EXPECT_EQ(failed.out.find("device chain position 2"), std::string::npos) << failed.out;
    const std::vector<uint8_t> untouched = flash(stored, 1);
    EXPECT_EQ(std::count(untouched.begin(), untouched.end(), uint8_t(0xFF)), long(stored));
}

// The table is looked for in page 0, then page 16 of each reserved block
// from the top: a copy is enough, a header that is not 0xA100 or 0xA101 is
// no table, and a flash without its table reads the marked block itself.
TEST_F(NpflRuns, TheTableIsFoundByEitherCopyAndOnlyByItsHeader)
{
    struct ROW
    {
        const char* what;
        std::vector<std::pair<size_t, std::vector<uint8_t>>> lost;  // page of block 63, its new first bytes
        int status;
        const char* line;
    };
    const std::vector<uint8_t> erased(SMALL_PAGE, 0xFF), not_a_table = {0xA1, 0x02};
    const ROW rows[] = {
        {"both copies", {}, 0, "Successfully found the bad block table at block address 63"},
        {"page 0 lost", {{0, erased}}, 0, "Successfully found the bad block table at block address 63"},
        {"headers 0xA102", {{0, not_a_table}, {16, not_a_table}}, 3, "There is no bad block table in this NAND flash"},
    };
    for (const ROW& row : rows)
    {
        board(std::string(TINY_X8) + R"(, "bad_blocks": [2])", TINY_RBA);
        nand_file("NAND_8Mb", "0:65536", random_bytes(65536, 61));
        expect_ok(pgm("p"));
        const size_t stored = 64 * SMALL_BLOCK_PAGES * SMALL_PAGE;
        EXPECT_EQ(hex(small_page(flash(stored), 63, 16), 8), "A1 00 00 01 00 02 00 38") << row.what;
        for (const auto& [page, bytes] : row.lost)
            overwrite_flash(stored, (63 * SMALL_BLOCK_PAGES + page) * SMALL_PAGE, bytes);
        const ZENTREL_PROGRAM_RUN run = pgm("v");
        EXPECT_EQ(run.status, row.status) << row.what << "\n" << run.out;
        EXPECT_NE((run.out + run.err).find(row.line), std::string::npos) << row.what << "\n" << run.err;
        if (row.status != 0)
        {
            EXPECT_NE(run.err.find("Verify (address 0x00008000) failure on device number 1"), std::string::npos)
                << row.what << "\n" << run.err;
        }
    }
}

// The loader's information word: the reserved area's start in 128 KiB
// units, bit 14 a large page, bit 15 a 16-bit bus, bit 16 the grant.
TEST_F(NpflRuns, TheInformationWordGivesTheAreaThePageKindAndTheBus)
{
    struct ROW
    {
        const char* flash;
        const char* density;
        const char* line;
    };
    const ROW rows[] = {
        {LARGE_X16, "NAND_128Mb", "PFL info is 0x0001C00A"},
        {SMALL_X16, "NAND_64Mb", "PFL info is 0x0001800A"},
        {SMALL_X8, "NAND_64Mb", "PFL info is 0x0001000A"},
    };
    for (const ROW& row : rows)
    {
        board(row.flash, 10);
        nand_file(row.density, "0:16384", std::vector<uint8_t>(16384, 0xFF));
        const ZENTREL_PROGRAM_RUN run = pgm("b");
        expect_ok(run);
        EXPECT_NE(run.err.find(row.line), std::string::npos) << row.line << "\n" << run.err;
        EXPECT_NE(run.out.find("Reserved block start address (in byte addressing) specified in the PFL IP is "
                               "0x00140000"),
                  std::string::npos)
            << row.line;
    }
}

}  // namespace

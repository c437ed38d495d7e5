// The SD/MMC card behind a device with a secure device manager, programmed,
// verified and examined through the device-algorithm library (engine type
// 13) by zentrel_pgm as a user runs it: a .jic for the card puts its image,
// bit-reversed per byte, on the card's blocks at the image's address
// (simboard show gives the card's CRC-32), and examine reads it back as the
// file holds it. The card refuses what a real card refuses; a run whose
// card did not take the image fails.
#include "zentrel_program_test.h"
#include "zentrel_test_text.h"

#include "pgm_programming_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>

namespace {

constexpr size_t IMAGE_BYTES = 0x2300;  // seventeen and a half blocks
constexpr size_t CARD_BYTES = 0x40000;

class PgmeUnifiedSdmmc : public ZENTREL_BOARD_TEST
{
protected:
    PgmeUnifiedSdmmc() : ZENTREL_BOARD_TEST("pgme_unified_sdmmc_", "sdm") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        std::mt19937 random(13);
        m_image.resize(IMAGE_BYTES);
        for (uint8_t& b : m_image)
            b = uint8_t(random());
        std::ofstream(m_dir / "image.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(m_image.data()), std::streamsize(m_image.size()));
        const ZENTREL_PROGRAM_RUN made = tool("pgmfile", {"make", "--device", "ZE7H50", "--flash", "ZSD8G", "--input",
                                                          "image.bin", "--size", std::to_string(IMAGE_BYTES), "-o",
                                                          "card.jic"});
        ASSERT_EQ(made.status, 0) << made.out << made.err;
    }
    void use_board(const std::string& device = "ZE7H50", const std::string& card = R"("size": "0x40000")",
                   const std::string& device_members = "")
    {
        std::ofstream(m_dir / "board.json") << R"({"name": "card", "cable": {"name": "ByteLancer II", "port": "USB-5", "id": 51},
            "devices": [{"name": ")" + device + R"(", "model": "sdm", "sdm": {"sdmmc_card": {)" + card + "}}" +
                                                   device_members + "}]}";
        ::setenv("ZENTREL_SIM_BOARDS", (m_dir / "board.json").c_str(), 1);
    }
    ZENTREL_PROGRAM_RUN program(const std::string& operation)
    {
        return tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", operation});
    }
    // simboard show's line for the card.
    std::string card_line()
    {
        const ZENTREL_PROGRAM_RUN shown = tool("simboard", {"show", "card"});
        EXPECT_EQ(shown.status, 0) << shown.out << shown.err;
        const size_t at = shown.out.find("SD/MMC card");
        return at == std::string::npos ? "" : shown.out.substr(at, shown.out.find('\n', at) - at);
    }
    // The line of a card that holds bytes at its start, erased after them.
    static std::string card_holding(std::vector<uint8_t> bytes, size_t blocks)
    {
        bytes.resize(CARD_BYTES, 0xFF);
        char text[128];
        std::snprintf(text, sizeof text, "SD/MMC card    %zu bytes, %zu block(s) written, CRC-32 0x%08X", CARD_BYTES,
                      blocks, unsigned(zentrel_crc32(bytes)));
        return text;
    }

    std::vector<uint8_t> m_image;
};

}  // namespace

TEST_F(PgmeUnifiedSdmmc, AJicImageReachesTheCardBitReversedAndExamineReadsItBack)
{
    use_board();
    const ZENTREL_PROGRAM_RUN run = program("pv;card.jic@1");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "Successfully performed operation(s)")) << run.out;
    // The last block is filled up with erased bytes.
    EXPECT_EQ(card_line(), card_holding(zentrel_reversed(m_image), 18));

    // A second program erases the blocks before it writes them again.
    EXPECT_EQ(program("p;card.jic@1").status, 0);
    EXPECT_EQ(card_line(), card_holding(zentrel_reversed(m_image), 18));

    const ZENTREL_PROGRAM_RUN examined = program("e;read.jic;ZSD8G@1");
    EXPECT_EQ(examined.status, 0) << examined.out << examined.err;
    PGMIO_BITFIELD read;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "read.jic").string(), read, nullptr, true));
    const PGMIO_SECTION* section = read.find_section(PGM_POF_BLOCK_FLASH);
    ASSERT_NE(section, nullptr);
    // Without a file the examine reads the whole card.
    ASSERT_EQ(section->data.n_bytes(), CARD_BYTES);
    std::vector<uint8_t> expected = m_image;
    expected.resize(CARD_BYTES, 0xFF);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), section->data.get_data()));
}

TEST_F(PgmeUnifiedSdmmc, ACardThatDoesNotTakeTheImageFailsTheRun)
{
    struct CASE
    {
        const char* name;
        const char* device;
        const char* card;
        const char* device_members;
        const char* operation;
    };
    const CASE cases[] = {
        {"cells that do not keep their bits: the verify finds it", "ZE7H50", R"("size": "0x40000")",
         R"(, "faults": {"sdmmc_bad_cells": 1})", "pv;card.jic@1"},
        {"a card smaller than the image", "ZE7H50", R"("size": "0x2000")", "", "p;card.jic@1"},
        {"another device at the position", "ZC10A", R"("size": "0x40000")", "", "p;card.jic@1"},
        {"a blank check of a card that holds data", "ZE7H50", R"("size": "0x40000")",
         R"(, "faults": {"sdmmc_bad_cells": 1})", "b;card.jic@1"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_dir / "state");
        use_board(c.device, c.card, c.device_members);
        if (std::string(c.operation)[0] == 'b')
        {
            ASSERT_EQ(program("p;card.jic@1").status, 0);
        }
        const ZENTREL_PROGRAM_RUN run = program(c.operation);
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_TRUE(has(run.err, "Operation failed")) << run.err;
        EXPECT_FALSE(has(run.out, "Successfully performed")) << run.out;
    }
}

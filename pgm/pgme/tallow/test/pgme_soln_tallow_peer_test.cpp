// OpenOCD, which nobody here wrote, looks at the boards "tallow" and
// "tallowold" after zentrel_pgm programmed them with the block-based and
// the older algorithm: its chain scan finds the Tallow (and Sollen) ID
// codes with 10-bit instruction registers, and a hand-written SVF file
// reads word 0 of the first Tallow device back (ISP entry, address shift,
// read), which must be the word of the programming file.
#include "simbitbang_openocd.h"
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The first device sits nearest TDI: the three others' instruction
// registers (30 bits) and bypass bits come first. The database's Tallow
// codes: 0x2CC enter ISP (read mode after two idle clocks), 0x203 address,
// 0x205 read (bit 0 busy, bit 1 ready, the word from bit 2), 0x201 leave.
std::string svf_reading(unsigned word0)
{
    char expected[16];
    std::snprintf(expected, sizeof expected, "%05X", (word0 << 2) | 0x2);
    return std::string("! Tallow: word 0 of the device nearest TDI\n"
                       "TRST ABSENT;\nENDIR IDLE;\nENDDR IDLE;\nSTATE RESET;\nSTATE IDLE;\n"
                       "HIR 30 TDI (3FFFFFFF);\nHDR 3 TDI (0);\n"
                       "SIR 10 TDI (2CC);\nRUNTEST 2 TCK;\n"
                       "SIR 10 TDI (203);\nSDR 23 TDI (000000);\n"
                       "SIR 10 TDI (205);\nRUNTEST 16 TCK;\n"
                       "SDR 18 TDI (00000) TDO (") +
           expected + ") MASK (3FFFF);\nSIR 10 TDI (201);\nRUNTEST 16 TCK;\n";
}

// zentrel_pgm programs word 0 of the first device of the board with the
// algorithm the settings choose (each names the erase its own way); OpenOCD finds the ID codes and reads the
// word back (and not another one).
class TALLOW_PEER : public ZENTREL_BOARD_TEST
{
protected:
    explicit TALLOW_PEER(std::string board) : ZENTREL_BOARD_TEST("pgme_tallow_peer_", board), m_board(std::move(board))
    {
    }
    void program_and_read_back(const std::string& lines, const std::string& erasing,
                               const std::vector<std::string>& idcodes) const;

    std::string m_board;
};

void TALLOW_PEER::program_and_read_back(const std::string& lines, const std::string& erasing,
                                        const std::vector<std::string>& idcodes) const
{
    use_own_settings();
    settings(lines);
    // Word 0 is 0xC35A, the rest of the first block its index.
    std::vector<uint8_t> image(524288, 0xFF);
    for (unsigned w = 0; w < 2048; ++w)
    {
        image[2 * w] = uint8_t(w == 0 ? 0x5A : w);
        image[2 * w + 1] = uint8_t(w == 0 ? 0xC3 : w >> 8);
    }
    std::ofstream(m_dir / "t4.bin", std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                          std::streamsize(image.size()));
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZT4", "--input", "t4.bin", "-o", "t4.pof"}).status, 0);
    const ZENTREL_PROGRAM_RUN run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "p;t4.pof@1"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Erasing " + erasing + " configuration device(s)"), std::string::npos) << run.out;

    std::ofstream(m_dir / "good.svf") << svf_reading(0xC35A);
    std::ofstream(m_dir / "wrong.svf") << svf_reading(0xC35B);
    {
        SIMBITBANG_OPENOCD peer;
        peer.start(m_board, true);
        ASSERT_TRUE(peer.started());
        const std::string output = peer.run({"scan_chain", "svf " + (m_dir / "good.svf").string() + " quiet"});
        for (const std::string& idcode : idcodes)
        {
            const std::regex row(R"(auto\d\.tap\s+Y\s+)" + idcode + R"( 0x[0-9a-f]{8}\s+10 )");
            EXPECT_TRUE(std::regex_search(output, row)) << idcode << "\n" << output;
        }
        EXPECT_NE(output.find("svf file programmed successfully"), std::string::npos) << output;
    }
    {
        SIMBITBANG_OPENOCD peer;
        peer.start(m_board, true);
        ASSERT_TRUE(peer.started());
        const std::string output = peer.run({"svf " + (m_dir / "wrong.svf").string() + " quiet"});
        EXPECT_EQ(output.find("svf file programmed successfully"), std::string::npos) << output;
    }
}

class PgmeSolnTallowPeer : public TALLOW_PEER
{
protected:
    PgmeSolnTallowPeer() : TALLOW_PEER("tallow") {}
};

TEST_F(PgmeSolnTallowPeer, OpenocdFindsBothKindsAndReadsTheProgrammedWord)
{
    program_and_read_back("", "Marrel(4|8|16)/Marrele(4|8|16)", {"0x0100a0dd", "0x020a40dd"});
}

// The older algorithm on three plain devices: the same chain layout before
// the first device (three 10-bit instruction registers, three bypass bits).
class PgmeTallowPeer : public TALLOW_PEER
{
protected:
    PgmeTallowPeer() : TALLOW_PEER("tallowold") {}
};

TEST_F(PgmeTallowPeer, OpenocdReadsTheWordTheOlderAlgorithmProgrammed)
{
    program_and_read_back("PGME_REVERT_TALLOW_ALGO = on\n", "Marrel4/8/16", {"0x0100a0dd"});
}

}  // namespace

// OpenOCD, which nobody here wrote, reads a Brelk II CPLD that zentrel_pgm
// programmed: a hand-written SVF file enters ISP mode, reads the silicon id
// from the identification sector and word 0 of the configuration flash back
// through the model behind simbitbang; the word must be the one the run
// left (as simboard shows it, its done bit programmed).
#include "simbitbang_openocd.h"
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Registers take their most significant bit first; SVF shifts the lowest
// bit of a value first.
std::string hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

// The database's CPLD codes: 5 (0x2CC) enters ISP, 7 (0x201) leaves it, 10
// (0x203) the 12-bit address of a ZB2C240, 15 (0x205) the read that counts
// the address on. Its silicon id sits 32 words after the user flash (2048 +
// 512 words).
std::string svf_reading(const std::string& silicon_id, unsigned word0)
{
    std::string svf = "! Brelk II: silicon id and word 0\n"
                      "TRST ABSENT;\nENDIR IDLE;\nENDDR IDLE;\nSTATE RESET;\nSTATE IDLE;\n"
                      "SIR 10 TDI (2CC);\nRUNTEST 16 TCK;\n"
                      "SIR 10 TDI (203);\nSDR 12 TDI (" +
                      hex(zentrel_reversed(2048 + 512 + 32, 12)) + ");\nSIR 10 TDI (205);\n";
    for (size_t k = 0; k + 1 < silicon_id.size(); k += 2)
    {
        const unsigned word = uint8_t(silicon_id[k]) | uint8_t(silicon_id[k + 1]) << 8;
        svf += "SDR 16 TDI (0000) TDO (" + hex(zentrel_reversed(word, 16)) + ") MASK (FFFF);\n";
    }
    svf += "SIR 10 TDI (203);\nSDR 12 TDI (000);\nSIR 10 TDI (205);\n"
           "SDR 16 TDI (0000) TDO (" +
           hex(zentrel_reversed(word0, 16)) + ") MASK (FFFF);\nSIR 10 TDI (201);\nRUNTEST 16 TCK;\n";
    return svf;
}

// The test's board file is its own, written by the test.
class PgmeBrelkiiPeer : public ZENTREL_BOARD_TEST
{
protected:
    PgmeBrelkiiPeer() : ZENTREL_BOARD_TEST("pgme_brelkii_peer_", "") {}
};

TEST_F(PgmeBrelkiiPeer, OpenocdReadsTheSiliconIdAndTheProgrammedWord)
{
    const fs::path& dir = m_dir;
    const fs::path board = dir / "one.json";
    std::ofstream(board) << R"({"name": "one", "cable": {"name": "ByteLancer II", "port": "USB-6", "id": 61},
        "devices": [{"name": "ZB2C240", "model": "brelk_cpld", "idcode": "0x02B0BEFD", "ir_length": 10,
        "cfm_words": 1536, "ufm_start": 2048, "ufm_bits": 8192, "address_bits": 12,
        "silicon_id": "ZENTRL2B\u0000\u0001"}]})";
    ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
    const auto tool = [&](std::vector<std::string> arguments) {
        arguments[0] = zentrel_program(arguments[0]);
        return zentrel_run_in(dir, arguments);
    };
    tool({"pgmfile", "make", "--device", "ZB2C240", "--seed", "3", "-o", "small.pof"});
    const ZENTREL_PROGRAM_RUN run = tool({"zentrel_pgm", "-c", "1", "-m", "JTAG", "-o", "pv;small.pof@1"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string shown = tool({"simboard", "show", board.string()}).out;
    const size_t at = shown.find("word 0         ");
    ASSERT_NE(at, std::string::npos) << shown;
    const unsigned word0 = unsigned(std::stoul(shown.substr(at + 15, 4), nullptr, 16));
    EXPECT_EQ(word0 & 0x20u, 0u) << "the done bit, bit 5 of word 0, is programmed";

    const std::string silicon_id("ZENTRL2B\0\1", 10);
    const fs::path good = dir / "good.svf", wrong = dir / "wrong.svf";
    std::ofstream(good) << svf_reading(silicon_id, word0);
    std::ofstream(wrong) << svf_reading(silicon_id, word0 ^ 0x100);
    for (const auto& [file, plays] : {std::pair{good, true}, std::pair{wrong, false}})
    {
        SCOPED_TRACE(file.string());
        std::string output;
        EXPECT_EQ(simbitbang_svf_plays(board.string(), file.string(), &output), plays) << output;
    }
}

}  // namespace

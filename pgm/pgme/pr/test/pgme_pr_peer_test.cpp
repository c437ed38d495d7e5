// OpenOCD, which nobody here wrote, drives the simulated PR controller
// through the FPGA's user instructions with a hand-written SVF file: it
// reconfigures a region itself (leave idle, request, read ready, data,
// PR_DONE, leave data), which simboard must show with the words' CRC-32;
// then, after zentrel_pgm reconfigured it again, it reads the information
// word zentrel_pgm left.
#include "pgme_pr_streams.h"
#include "simbitbang_openocd.h"

#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The FPGA alone: IR 10, USER1 0x00E (the hub's instruction register: 4
// instruction bits, then 1 address bit), USER0 0x00C (its data register).
std::string hub_instruction(unsigned instruction)
{
    char text[96];
    std::snprintf(text, sizeof(text), "SIR 10 TDI (00E);\nSDR 5 TDI (%02X);\n", instruction | 0x10);
    return text;
}

std::string read_info(unsigned expected, unsigned mask)
{
    char text[128];
    std::snprintf(text, sizeof(text), "SIR 10 TDI (00C);\nSDR 17 TDI (00000) TDO (%05X) MASK (%05X);\n", expected,
                  mask);
    return hub_instruction(7) + text;
}

std::string svf_reconfiguring(const PR_WORDS& words)
{
    std::string svf = "TRST ABSENT;\nENDIR IDLE;\nENDDR IDLE;\nSTATE RESET;\nSTATE IDLE;\n";
    svf += read_info(0x40, 0x50);  // idle, not frozen
    svf += hub_instruction(1) + hub_instruction(3);
    svf += read_info(0x38, 0x3F);  // ready for data
    svf += hub_instruction(5) + "SIR 10 TDI (00C);\n";
    for (uint16_t word : words)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "SDR 16 TDI (%04X);\n", word);
        svf += text;
    }
    svf += read_info(0x1000, 0x1C00);  // PR_DONE_REG, no error
    svf += hub_instruction(6);
    svf += read_info(0x1040, 0x1050);
    return svf;
}

class PgmePrPeer : public ZENTREL_BOARD_TEST
{
protected:
    PgmePrPeer() : ZENTREL_BOARD_TEST("pgme_pr_peer_", "") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        m_board = (m_dir / "prtest.json").string();
        std::ofstream(m_board) << pr_board(R"({"kind": "pr"})", false);
        ::setenv("ZENTREL_SIM_BOARDS", m_board.c_str(), 1);
    }
    // Plays the SVF text through OpenOCD; whether every TDO check held.
    bool play(const std::string& name, const std::string& svf, std::string& output) const
    {
        const fs::path path = m_dir / name;
        std::ofstream(path) << svf;
        SIMBITBANG_OPENOCD peer;
        peer.start(m_board, true);
        if (!peer.started())
            return false;
        output = peer.run({"svf " + path.string() + " quiet"});
        return output.find("svf file programmed successfully") != std::string::npos;
    }

    std::string m_board;
};

TEST_F(PgmePrPeer, OpenocdReconfiguresARegionAndReadsWhatZentrelPgmLeft)
{
    const PR_WORDS words = pr_with(pr_filler(40), pr_plain_done, {20});
    std::string output;
    ASSERT_TRUE(play("reconfigure.svf", svf_reconfiguring(words), output)) << output;
    const std::vector<uint8_t> bytes = pr_bytes(words);
    char region[64];
    std::snprintf(region, sizeof(region), "region  %zu words, CRC-32 0x%08lX", words.size(),
                  crc32(crc32(0L, Z_NULL, 0), bytes.data(), uInt(bytes.size())));
    EXPECT_NE(tool("simboard", {"show", m_board, "1"}).out.find(region), std::string::npos) << region;

    // A stream without its PR_DONE instruction never sets PR_DONE_REG.
    EXPECT_FALSE(play("no_done.svf", svf_reconfiguring(pr_filler(40)), output));
    EXPECT_NE(output.find("WANT = 0x01000"), std::string::npos) << output;

    pr_write((m_dir / "region.rbf").string(), words);
    const ZENTREL_PROGRAM_RUN run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "--pr=region.rbf@1"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // Idle, PR_DONE and PR_DONE_REG, internal host, decompression, FIFO empty.
    const std::string prefix = "TRST ABSENT;\nENDIR IDLE;\nENDDR IDLE;\nSTATE RESET;\nSTATE IDLE;\n";
    EXPECT_TRUE(play("left.svf", prefix + read_info(0x1B044, 0x1FFFF), output)) << output;
    EXPECT_FALSE(play("not_left.svf", prefix + read_info(0x1B040, 0x1FFFF), output));
    EXPECT_NE(output.find("READ = 0x1b044"), std::string::npos) << output;
}

}  // namespace

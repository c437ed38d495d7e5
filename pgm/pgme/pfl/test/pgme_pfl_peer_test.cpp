// OpenOCD, which nobody here wrote, reads the simulated loader through the
// FPGA's user instructions with a hand-written SVF file: the hub's
// instruction register (the loader's 5 bits, then its 1 address bit) and
// data register give the signature words after instructions 17 and 15 and
// the information word, as the programmer's node scans read them.
#include "simbitbang_openocd.h"

#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string loader_instruction(unsigned code)
{
    char text[96];
    std::snprintf(text, sizeof(text), "SIR 10 TDI (00E);\nSDR 6 TDI (%02X);\n", code | 0x20);
    return text;
}

std::string read_data(unsigned bits, const char* expected, const char* mask)
{
    return "SIR 10 TDI (00C);\nSDR " + std::to_string(bits) + " TDI (0) TDO (" + expected + ") MASK (" + mask +
           ");\n";
}

// The test's board file is its own, written by the test.
class PflPeer : public ZENTREL_BOARD_TEST
{
protected:
    PflPeer() : ZENTREL_BOARD_TEST("pfl_peer_", "") {}
};

TEST_F(PflPeer, OpenocdReadsTheLoadersSignaturesAndInformationWord)
{
    const fs::path& dir = m_dir;
    const std::string board = (dir / "pfl.json").string();
    std::ofstream(board) << R"({"name": "pflpeer", "cable": {"name": "ByteLancer II", "port": "USB-63", "id": 63},
        "devices": [{"name": "ZT1A", "model": "hub", "instructions": {"USER0": "0x00C", "USER1": "0x00E"},
          "hub": {"nodes": [{"kind": "pfl", "version": 6, "address_bits": 25, "option_address": 16384,
            "flashes": [{"size": 262144, "block_size": 65536}, {"size": 262144, "block_size": 65536}]}]}}]})";
    std::string svf = "TRST ABSENT;\nENDIR IDLE;\nENDDR IDLE;\nSTATE RESET;\nSTATE IDLE;\n";
    svf += loader_instruction(17) + loader_instruction(28) + read_data(16, "A5A5", "FFFF");
    svf += loader_instruction(15) + loader_instruction(28) + read_data(16, "C3C3", "FFFF");
    // Two flashes (bits 23-26), the option bits at 16 KB (bits 6-21 in 8 KB
    // units), 25 address bits (19 + 6 in bits 3-5); the grant is not looked at.
    svf += loader_instruction(17) + read_data(32, "010000B0", "FFFFFFFB");
    const fs::path path = dir / "signatures.svf";
    std::ofstream(path) << svf;
    SIMBITBANG_OPENOCD peer;
    peer.start(board, true);
    ASSERT_TRUE(peer.started());
    const std::string output = peer.run({"svf " + path.string() + " quiet"});
    EXPECT_NE(output.find("svf file programmed successfully"), std::string::npos) << output;

    // The wrong signature is refused: OpenOCD's check sees what the node gave.
    std::ofstream(path) << "TRST ABSENT;\nSTATE RESET;\nSTATE IDLE;\n" + loader_instruction(17) +
                               loader_instruction(28) + read_data(16, "C3C3", "FFFF");
    SIMBITBANG_OPENOCD again;
    again.start(board, true);
    ASSERT_TRUE(again.started());
    EXPECT_EQ(again.run({"svf " + path.string() + " quiet"}).find("svf file programmed successfully"),
              std::string::npos);
}

}  // namespace

// OpenOCD, which nobody here wrote, drives the simulated NAND loader
// through the FPGA's user instructions with a hand-written SVF file: the
// hub's instruction register (the loader's 5 bits, code + 16, then its 1
// address bit) and data register give the information word, and a read-id
// command, its address cycle and two data reads give the flash's id bytes.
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
    std::snprintf(text, sizeof(text), "SIR 10 TDI (00E);\nSDR 6 TDI (%02X);\nSIR 10 TDI (00C);\n", (code + 16) | 0x20);
    return text;
}

std::string cycle(unsigned code, unsigned value)
{
    char text[48];
    std::snprintf(text, sizeof(text), "SDR 8 TDI (%02X);\n", value);
    return loader_instruction(code) + text;
}

std::string read_id(const char* maker, const char* device)
{
    return cycle(4, 0x90) + cycle(5, 0x00) + loader_instruction(3) + "SDR 8 TDI (00) TDO (" + maker +
           ") MASK (FF);\nSDR 8 TDI (00) TDO (" + device + ") MASK (FF);\n";
}

bool plays(const std::string& board, const fs::path& path, const std::string& svf)
{
    std::ofstream(path) << "TRST ABSENT;\nENDIR IDLE;\nENDDR IDLE;\nSTATE RESET;\nSTATE IDLE;\n" << svf;
    SIMBITBANG_OPENOCD peer;
    peer.start(board, true);
    EXPECT_TRUE(peer.started());
    return peer.run({"svf " + path.string() + " quiet"}).find("svf file programmed successfully") != std::string::npos;
}

// The test's board file is its own, written by the test.
class NpflPeer : public ZENTREL_BOARD_TEST
{
protected:
    NpflPeer() : ZENTREL_BOARD_TEST("npfl_peer_", "") {}
};

TEST_F(NpflPeer, OpenocdReadsTheInformationWordAndTheFlashIdThroughTheLoader)
{
    const fs::path& dir = m_dir;
    const std::string board = (dir / "npfl.json").string();
    std::ofstream(board) << R"({"name": "npflpeer", "cable": {"name": "ByteLancer II", "port": "USB-63", "id": 63},
        "devices": [{"name": "ZT1A", "model": "hub", "instructions": {"USER0": "0x00C", "USER1": "0x00E"},
          "hub": {"nodes": [{"kind": "nand_loader", "rba_start": 62,
            "flash": {"maker": "0x7E", "device": "0x33", "blocks": 512}}]}}]})";
    const fs::path path = dir / "nand.svf";
    // Granted at the first poll (bit 16), small page on an 8-bit bus, the
    // reserved area from 62 x 128 KiB.
    const std::string info = loader_instruction(1) + "SDR 17 TDI (0) TDO (1003E) MASK (1FFFF);\n";
    EXPECT_TRUE(plays(board, path, info + read_id("7E", "33")));
    // OpenOCD's check sees what the flash gave: another id is refused.
    EXPECT_FALSE(plays(board, path, info + read_id("7E", "34")));
}

}  // namespace

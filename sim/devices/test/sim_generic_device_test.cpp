/*
 * Loads a board from JSON text, claims its one device and drives the chain directly with
 * instruction and data scans. One test reads a 40-bit register back with a second scan. The other
 * sends a 300-byte stream, drops the board, loads it again from the same directory and looks for
 * the stream in the device's described state.
 */
#include "sim_board.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const char* const board_text = R"({
  "cable": {"name": "ByteLancer II", "port": "USB-0"},
  "devices": [
    {"name": "ZT1A", "idcode": "0x020B1EFD", "ir_length": 10,
     "instructions": {"USER0": {"code": "0x00C", "length": 40},
                      "CONFIG": {"code": "0x002", "stream": "config", "size": 1024}}}
  ]
})";

// The code goes in low bit first over 10 bits, the ir_length given in the board text.
void load_ir(SIM_CHAIN& chain, uint64_t code)
{
    chain.go_to(SIM_TAP_IRSHIFT);
    uint8_t bits[8] = {};
    sim_bits::from_value(bits, 0, code, 10);
    SIM_BIT_SOURCE in;
    in.add(bits, 0, 10);
    chain.shift(in, nullptr, 10, true);
    chain.go_to(SIM_TAP_IDLE);
}

void scan_dr(SIM_CHAIN& chain, const uint8_t* in_bits, uint8_t* out_bits, size_t n)
{
    chain.go_to(SIM_TAP_DRSHIFT);
    SIM_BIT_SOURCE in;
    in.add(in_bits, 0, n);
    SIM_BIT_SINK out;
    out.add(0, out_bits, 0, n);
    chain.shift(in, &out, n, true);
    chain.go_to(SIM_TAP_IDLE);
}

TEST(SimGenericDevice, ARegisterOfTheBoardFileGivesBackWhatWasShiftedIn)
{
    std::string error;
    auto board = SIM_BOARD::load(board_text, "x", "", error);
    ASSERT_TRUE(board) << error;
    ASSERT_TRUE(board->acquire(0, "test"));
    load_ir(board->chain(), 0x00C);
    uint8_t first[8] = {0x11, 0x22, 0x33, 0x44, 0x55}, out[8] = {};
    scan_dr(board->chain(), first, out, 40);
    uint8_t second[8] = {};
    // The first scan's output is overwritten here: what counts is that this scan, while shifting
    // zeros in, brings out the 40 bits the first one left behind.
    scan_dr(board->chain(), second, out, 40);
    EXPECT_EQ(sim_bits::to_value(out, 0, 40), 0x5544332211u);
}

TEST(SimGenericDevice, AStreamStoresEveryBitInItsMemoryAcrossRuns)
{
    // The process id keeps parallel runs apart, and removing the directory first stops an earlier
    // run's stored state from counting.
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("simgeneric-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    std::vector<uint8_t> data(300);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7 + 3);
    std::string error;
    {
        auto board = SIM_BOARD::load(board_text, "stream", root.string(), error);
        ASSERT_TRUE(board) << error;
        ASSERT_TRUE(board->acquire(0, "test"));
        load_ir(board->chain(), 0x002);
        std::vector<uint8_t> out(data.size());
        scan_dr(board->chain(), data.data(), out.data(), data.size() * 8);
        // One bit of delay towards TDO.
        EXPECT_EQ(out[1], uint8_t((data[1] << 1) | (data[0] >> 7)));
        board->release();
    }
    auto board = SIM_BOARD::load(board_text, "stream", root.string(), error);
    ASSERT_TRUE(board->acquire(0, "test"));
    SIM_STATE_LINES lines;
    board->device(0).describe_state(lines);
    bool seen = false;
    for (const auto& [what, value] : lines)
        if (what == "stream CONFIG")
        {
            seen = true;
            EXPECT_NE(value.find("2400 bits received"), std::string::npos) << value;
            // The first eight bytes, i * 7 + 3, are 03 0A 11 18 1F 26 2D 34, shown as one number
            // with byte 0 lowest.
            EXPECT_NE(value.find("0x342D261F18110A03"), std::string::npos) << value;
        }
    EXPECT_TRUE(seen);
    // Destroys the board while its directory still exists.
    board.reset();
    std::filesystem::remove_all(root);
}

}  // namespace

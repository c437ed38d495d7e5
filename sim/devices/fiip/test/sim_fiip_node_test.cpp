// The fault-injection IP node through the debug-hub client: information
// words from the board keys, written registers that stay in the board's
// state (the board tool shows them), status under the system reset.
#include "debughub.h"
#include "genutil.h"
#include "zentrel_sim_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <unistd.h>

namespace {

// The test node takes position 0 in the hub's node list, so the four IPs sit at positions 1 to 4,
// the numbers that open_hub and open_node pass to the client. An upset is written frame:bit, in
// hex or decimal. The second IP's list holds one case of each kind: a single bit, two neighbouring
// bits, two bits apart, and a bit listed twice that cancels out.
const char* const BOARD = R"({
  "name": "fiip_board",
  "cable": {"name": "ByteLancer II", "port": "USB-9", "id": 51},
  "devices": [
    {"name": "ZN1F40", "model": "hub", "idcode": "0x02A01EFD", "ir_length": 10,
     "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USER0": "0x00C", "USER1": "0x00E"},
     "hub": {"nodes": [
       {"kind": "test", "id": 1, "version": 2},
       {"kind": "fiip", "ip_version": 2, "pr_data_size": 16, "emr_length": 46, "n": 2, "state_size": 3,
        "info2": 305419896, "system_error": true},
       {"kind": "fiip", "instance": 1, "emr_length": 67,
        "upsets": ["0x12:0x345", "0x20:7", "0x20:8", "5:1", "5:9", "0x30:1", "0x30:1"]},
       {"kind": "fiip", "instance": 2, "emr_length": 119, "emr_type": 2, "upsets": ["0x0123:0x45"]},
       {"kind": "fiip", "instance": 3, "pr_data_size": 64}
     ]}}
  ]
})";

// Fixture that writes the board file, opens the hub through the client and keeps one node locked
// in m_node. The helpers read, write and instruction work on that node; capture takes a handle of
// its own. Running the board tool drops the client session, so a test that goes on afterwards has
// to call open_hub again.
class SimFiipNode : public ZENTREL_SIM_TEST
{
protected:
    SimFiipNode() : ZENTREL_SIM_TEST("simfiip_", "") {}
    void SetUp() override
    {
        ZENTREL_SIM_TEST::SetUp();
        use_boards(write_board("board.json", BOARD));
        open_hub();
    }
    // Starts from a reset client, so it serves both the first opening and a reopening after the
    // board tool has changed the board's state. It leaves the node at position 1 open and locked.
    // The assertions return from this method alone; when SetUp is the caller, a failure keeps the
    // test body from running.
    void open_hub()
    {
        sld_test_reset();
        vji_test_reset();
        char* name = nullptr;
        ASSERT_EQ(sld_get_hardware_name(51, &name), SLD_NO_ERROR);
        m_hardware = name;  // the client keeps the texts it hands out
        unsigned count = 0;
        char** devices = nullptr;
        ASSERT_EQ(sld_get_device(m_hardware.c_str(), &count, &devices), SLD_NO_ERROR);
        ASSERT_EQ(count, 1u);
        m_device = devices[0];
        ASSERT_EQ(sld_hub_open(m_hardware.c_str(), m_device.c_str(), &m_hub), SLD_NO_ERROR);
        ASSERT_EQ(sld_node_open(m_hub, 1, &m_node), SLD_NO_ERROR);
        ASSERT_EQ(sld_node_lock_manual(m_node, 10000), SLD_NO_ERROR);
    }
    void TearDown() override
    {
        // The client lets go of the board before the base class takes its own part down.
        sld_test_reset();
        ZENTREL_SIM_TEST::TearDown();
    }
    // Selects an instruction and captures up to 64 bits, the size of the local buffer. The first
    // bit shifted out becomes bit 0 of the result: bit 9 of the value, for example, comes from
    // byte 1, bit 1. Longer registers go through capture and field.
    uint64_t read(unsigned instruction, unsigned bits)
    {
        unsigned char data[8] = {};
        EXPECT_EQ(sld_node_access_ir(m_node, instruction), SLD_NO_ERROR);
        EXPECT_EQ(sld_node_access_dr(m_node, bits, nullptr, data), SLD_NO_ERROR);
        EXPECT_EQ(sld_node_flush(m_node), SLD_NO_ERROR);
        uint64_t value = 0;
        for (unsigned k = 0; k < bits; ++k)
            value |= uint64_t((data[k / 8] >> (k % 8)) & 1) << k;
        return value;
    }
    // A capture of any length on another node, as bytes, least significant bit first.
    std::vector<unsigned char> capture(SLD_NODE_HANDLE node, unsigned instruction, unsigned bits, bool select = true)
    {
        std::vector<unsigned char> data((bits + 7) / 8);
        // Without a new selection the data scan continues under the current instruction.
        // Instruction 33 moves to its next slot with each such scan, while selecting it again goes
        // back to slot 0.
        if (select)
        {
            EXPECT_EQ(sld_node_access_ir(node, instruction), SLD_NO_ERROR);
        }
        EXPECT_EQ(sld_node_access_dr(node, bits, nullptr, data.data()), SLD_NO_ERROR);
        EXPECT_EQ(sld_node_flush(node), SLD_NO_ERROR);
        return data;
    }
    // Cuts count bits out of a capture, starting at bit first; count may be at most 64. Bit 19,
    // for example, is bit 3 of byte 2.
    static uint64_t field(const std::vector<unsigned char>& data, unsigned first, unsigned count)
    {
        uint64_t value = 0;
        for (unsigned k = 0; k < count; ++k)
            value |= uint64_t((data[(first + k) / 8] >> ((first + k) % 8)) & 1) << k;
        return value;
    }
    // Moves the lock to the node at another position. The old node is unlocked before the new one
    // is locked, and m_node follows, so the other helpers and the next open_node work on the right
    // handle.
    SLD_NODE_HANDLE open_node(unsigned index)
    {
        SLD_NODE_HANDLE node{};
        EXPECT_EQ(sld_node_unlock(m_node), SLD_NO_ERROR);
        EXPECT_EQ(sld_node_open(m_hub, index, &node), SLD_NO_ERROR);
        EXPECT_EQ(sld_node_lock_manual(node, 10000), SLD_NO_ERROR);
        m_node = node;  // the node that holds the lock now
        return node;
    }
    // The mirror image of read: bit k of the value goes to bit k % 8 of byte k / 8, for up to 64
    // bits. The captured data is not asked for.
    void write(unsigned instruction, unsigned bits, uint64_t value)
    {
        unsigned char data[8] = {};
        for (unsigned k = 0; k < bits; ++k)
            data[k / 8] |= uint8_t(((value >> k) & 1) << (k % 8));
        EXPECT_EQ(sld_node_access_ir(m_node, instruction), SLD_NO_ERROR);
        EXPECT_EQ(sld_node_access_dr(m_node, bits, data, nullptr), SLD_NO_ERROR);
        EXPECT_EQ(sld_node_flush(m_node), SLD_NO_ERROR);
    }
    void instruction(unsigned value)
    {
        EXPECT_EQ(sld_node_access_ir(m_node, value), SLD_NO_ERROR);
        EXPECT_EQ(sld_node_flush(m_node), SLD_NO_ERROR);
    }
    // Runs the tool as a separate process and returns what it printed. The client is reset first,
    // so m_hub and m_node must not be used afterwards without another open_hub; the tests here
    // call this as their last step.
    std::string board_tool_show()
    {
        sld_test_reset();
        vji_test_reset();
        const std::string out = (m_dir / "show.txt").string();
        const std::string command = ZENTREL_BINARY_DIR "/bin/simboard show fiip_board ZN1F40 > " + out;
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(out);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string m_hardware;
    std::string m_device;
    SLD_HUB_HANDLE m_hub{};
    SLD_NODE_HANDLE m_node{};
};

TEST_F(SimFiipNode, ListsItsIdentityOnTheHub)
{
    uint64_t info = 0;
    ASSERT_EQ(sld_hub_get_node_info(m_hub, 1, &info), SLD_NO_ERROR);
    // The mask keeps bits 16 to 47 and leaves the low 16 bits out of the comparison.
    EXPECT_EQ(info & 0xFFFFFFFF0000ull, 0x10E006E0000ull);
}

TEST_F(SimFiipNode, InformationWordsCarryTheBoardKeys)
{
    const uint32_t info1 = uint32_t(read(255, 32));
    // Fields from the low end: 4 bits ip_version, 4 bits data size in bytes, 10 bits emr_length, 4
    // bits n, 3 bits state_size. Each expected number is the first IP's key in the board file.
    EXPECT_EQ(info1 & 0xF, 2u);
    EXPECT_EQ((info1 >> 4) & 0xF, 2u);  // 16 bits as 2 bytes
    EXPECT_EQ((info1 >> 8) & 0x3FF, 46u);
    EXPECT_EQ((info1 >> 18) & 0xF, 2u);
    EXPECT_EQ((info1 >> 22) & 0x7, 3u);
    EXPECT_EQ(read(251, 32), 305419896u);
}

TEST_F(SimFiipNode, StatusShowsReadyOnlyWhileTheSystemResetIsReleased)
{
    // The mask 0x6 picks bit 1, ready, and bit 2, done. Instruction 14 holds the system reset and
    // instruction 0 releases it, so ready drops in between and comes back.
    EXPECT_EQ(read(5, 13) & 0x6, 0x2u) << "Ready, and Done only after a transfer";
    instruction(14);
    EXPECT_EQ(read(5, 13) & 0x6, 0x0u);
    instruction(0);
    EXPECT_EQ(read(5, 13) & 0x6, 0x2u);
}

TEST_F(SimFiipNode, WrittenRegistersReachTheIpAndStayInTheBoardState)
{
    write(249, 32, 0xCAFEF00D);
    write(248, 10, 0x2A5);
    // Bit 1 is the logic result and must be clear before register 253 is written, or the check
    // after the write would prove nothing.
    EXPECT_EQ(read(13, 16) & 0x2, 0u);
    write(253, 8, 0x2);
    const uint64_t secondary = read(13, 16);
    EXPECT_EQ(secondary & 0x3, 0x3u) << "system error stuck and logic result set";
    EXPECT_EQ(secondary >> 8, 0x2u);
    EXPECT_EQ(read(250, 32), 0xCAFEF00Du);
    // These two instructions are sent without data; the board tool counts them.
    instruction(247);
    instruction(239);
    const std::string shown = board_tool_show();
    EXPECT_NE(shown.find("0xCAFEF00D"), std::string::npos) << shown;
    // 677 is 0x2A5, the value written to register 248, shown in decimal.
    EXPECT_NE(shown.find("677"), std::string::npos) << shown;
    // The counts follow the order in the brackets: 32 was not sent, 247 and 239 were sent once
    // each, hence 0 1 1.
    EXPECT_NE(shown.find("clears (32 247 239) 0 1 1"), std::string::npos) << shown;
}

// An IP whose data unit is wider than a word (one the engine refuses) still
// takes a transfer: each unit gives a word, and the stream is refused.
TEST_F(SimFiipNode, AWideDataUnitIsTakenAsOneWord)
{
    open_node(4);
    instruction(1);
    EXPECT_EQ(read(5, 14) >> 5 & 1, 1u) << "PR_READY";
    // One 64-bit unit gives the single word 0x193B0. That word opens a block which also needs a
    // zero and a CRC word, so the stream ends inside its first block.
    write(2, 64, 0x193B0);
    instruction(3);
    instruction(8);
    // The shift binds tighter than the mask, so this takes bits 6 to 8, the outcome of the
    // transfer.
    EXPECT_EQ(read(5, 14) >> 6 & 0x7, 0x2u) << "PR_ERROR: the stream is cut short";
}

// Upsets of the board file differ from the golden memory; a bit flipped twice
// is golden again. One error a frame, lowest frame first in the register.
TEST_F(SimFiipNode, OlderLayoutRegisterAndArrayShowTheUpsetsByFrame)
{
    const SLD_NODE_HANDLE node = open_node(2);
    const std::vector<unsigned char> emr = capture(node, 7, 67);
    EXPECT_EQ(field(emr, 0, 4), 3u) << "frame 5 has two bits apart: uncorrectable";
    // For an uncorrectable frame no single bit can be named, so the bit field is 0 although bits 1
    // and 9 are the ones that differ.
    EXPECT_EQ(field(emr, 4, 15), 0u);
    EXPECT_EQ(field(emr, 19, 16), 5u);
    struct
    {
        // Frame 0x30 is absent because its bit was flipped twice, and the two slots after the last
        // error read as zero. Type 1 is a single bit, type 2 two neighbouring bits named by the
        // lower one, type 3 uncorrectable.
        unsigned frame, bit, h_type;
    } const expected[] = {{5, 0, 3}, {0x12, 0x345, 1}, {0x20, 7, 2}, {0, 0, 0}, {0, 0, 0}};
    for (size_t slot = 0; slot < std::size(expected); ++slot)
    {
        // Slot 0 alone selects the instruction; the later slots are reached by repeated data
        // scans, and a new selection would return to slot 0 each time.
        const std::vector<unsigned char> entry = capture(node, 33, 35, slot == 0);
        EXPECT_EQ(field(entry, 0, 4), expected[slot].h_type) << "slot " << slot;
        EXPECT_EQ(field(entry, 4, 15), expected[slot].bit) << "slot " << slot;
        EXPECT_EQ(field(entry, 19, 16), expected[slot].frame) << "slot " << slot;
    }
    const std::vector<unsigned char> again = capture(node, 33, 35);
    EXPECT_EQ(field(again, 19, 16), 5u) << "instruction 33 starts at slot 0 again";
    const std::string shown = board_tool_show();
    // The tool prints frames and bits in decimal: 0x12:0x345 appears as 18:837 and 0x20 as 32.
    EXPECT_NE(shown.find("errors (frame:bit/type) 5:0/3 18:837/1 32:7/2"), std::string::npos) << shown;
}

TEST_F(SimFiipNode, NewerLayoutRegisterAndArrayEntry)
{
    const SLD_NODE_HANDLE node = open_node(3);
    const std::vector<unsigned char> emr = capture(node, 7, 119);
    EXPECT_EQ(field(emr, 2, 3), 1u);
    EXPECT_EQ(field(emr, 5, 15), 0x45u);
    // The register has the frame number at bit 62, while the shorter array entry below has it at
    // bit 30; type and bit sit at the same places in both.
    EXPECT_EQ(field(emr, 62, 16), 0x0123u);
    EXPECT_EQ(field(emr, 20, 32), 0u);
    const std::vector<unsigned char> entry = capture(node, 33, 46);
    EXPECT_EQ(field(entry, 2, 3), 1u);
    EXPECT_EQ(field(entry, 5, 15), 0x45u);
    EXPECT_EQ(field(entry, 30, 16), 0x0123u);
    EXPECT_EQ(field(capture(node, 33, 46, false), 0, 46), 0u) << "an empty slot is all zero";
}

TEST_F(SimFiipNode, GoldenMemoryShowsNoError)
{
    const SLD_NODE_HANDLE node = open_node(1);
    EXPECT_EQ(field(capture(node, 7, 46), 0, 46), 0u);
    EXPECT_EQ(field(capture(node, 33, 14), 0, 14), 0u);
}

// The board tool's fault switch flips live bits on top of the board file's
// upsets: a new error, and a listed upset flipped back to golden.
// A value the model cannot read is refused, not taken as a switch that
// does nothing.
TEST_F(SimFiipNode, BoardToolRefusesSwitchValuesTheModelCannotRead)
{
    sld_test_reset();
    vji_test_reset();
    const struct
    {
        const char* name;
        const char* value;
        // Whether the tool is expected to exit with status 0.
        bool taken;
    } cases[] = {{"flip_bit", "0x3:0x11", true},   {"flip_bit", "3:17,4:5", true},  {"flip_bit", "abc", false},
                 {"flip_bit", "5:", false},         {"flip_bit", "1:2,,3:4", false}, {"flip_bit", "-1:2", false},
                 {"flip_bit", "99999999:1", false}, {"crc_error_first", "2", true},  {"crc_error_first", "two", false}};
    // The order of the cases matters: 3:17,4:5 is the last flip_bit value taken, and the five
    // refused ones after it must leave it in place for the check below.
    for (const auto& c : cases)
    {
        const std::string command = std::string(ZENTREL_BINARY_DIR "/bin/simboard fault fiip_board ZN1F40 ") + c.name +
                                    " '" + c.value + "' > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()) == 0, c.taken) << c.name << " " << c.value;
    }
    EXPECT_NE(board_tool_show().find("flip_bit       3:17,4:5"), std::string::npos) << "a refused value left the last one";
}

TEST_F(SimFiipNode, BoardToolFlipsLiveBits)
{
    sld_test_reset();
    vji_test_reset();
    const std::string command =
        ZENTREL_BINARY_DIR "/bin/simboard fault fiip_board ZN1F40 flip_bit 0x3:0x11,0x0123:0x45 > /dev/null";
    // The switch is set while no client session is open; open_hub then starts a new one that sees
    // the flipped bits.
    ASSERT_EQ(std::system(command.c_str()), 0);
    open_hub();
    const std::vector<unsigned char> older = capture(open_node(2), 7, 67);
    // Frame 3 lies below frame 5, the lowest frame of this IP's own upsets, so the new error takes
    // its place in the register.
    EXPECT_EQ(field(older, 0, 4), 1u);
    EXPECT_EQ(field(older, 4, 15), 0x11u);
    EXPECT_EQ(field(older, 19, 16), 3u);
    // The switch reaches every fault-injection IP of the device.
    const SLD_NODE_HANDLE newer = open_node(3);
    // On this IP the switch flips 0x0123:0x45 a second time, which cancels the board file's upset
    // and leaves frame 3 as the sole error.
    EXPECT_EQ(field(capture(newer, 7, 119), 62, 16), 3u);
    EXPECT_EQ(field(capture(newer, 33, 46), 30, 16), 3u);
    EXPECT_EQ(field(capture(newer, 33, 46, false), 0, 46), 0u) << "0x0123:0x45 flipped back to golden";
}

}  // namespace

// The debug-hub layer over the simulated hub: discovery against a raw read,
// node scans that reach their node and no other, queued captures, errors.
#include "debughub_fixture.h"

#include "cfg_stream.h"

#include "genutil.h"

#include <cstring>
#include <vector>

namespace {

class Debughub : public DEBUGHUB_FIXTURE
{
};

uint64_t record(unsigned instance, unsigned manufacturer, unsigned id, unsigned version)
{
    return uint64_t(instance) | uint64_t(manufacturer) << 16 | uint64_t(id) << 32 | uint64_t(version) << 40;
}

TEST_F(Debughub, TheLayerAndARawReadOfTheHubListTheSameNodes)
{
    std::string hardware = hardware_name();
    EXPECT_EQ(hardware, "ByteLancer II [USB-20]");
    unsigned count = 0;
    char** devices = nullptr;
    ASSERT_EQ(sld_get_device(hardware.c_str(), &count, &devices), SLD_NO_ERROR);
    ASSERT_EQ(count, 2u);
    EXPECT_STREQ(devices[0], "@1: ZN1F40 (0x02A01EFD)");
    EXPECT_STREQ(devices[1], "@2: ZS3C (0x0C0D4EFD)");

    SLD_HUB_HANDLE hub = 0;
    ASSERT_EQ(sld_hub_open(hardware.c_str(), devices[0], &hub), SLD_NO_ERROR);
    unsigned char nodes = 0;
    ASSERT_EQ(sld_hub_get_number_of_nodes(hub, &nodes), SLD_NO_ERROR);
    ASSERT_EQ(nodes, 3);
    const uint64_t expected[] = {record(0, 110, 1, 2), record(1, 110, 1, 2), record(0, 77, 9, 3)};
    std::vector<uint32_t> raw = raw_hub_words(4);
    EXPECT_EQ(raw[0] & 0xFF, 6u);           // the hub's instruction field
    EXPECT_EQ((raw[0] >> 8) & 0x7FF, 110u);  // its manufacturer
    EXPECT_EQ((raw[0] >> 19) & 0xFF, 3u);    // its nodes
    for (unsigned k = 0; k < 3; ++k)
    {
        uint64_t info = 0;
        ASSERT_EQ(sld_hub_get_node_info(hub, k, &info), SLD_NO_ERROR);
        EXPECT_EQ(info, expected[k]) << "node " << k;
        uint32_t word = raw[k + 1];
        EXPECT_EQ(info, record(word & 0xFF, (word >> 8) & 0x7FF, (word >> 19) & 0xFF, word >> 27)) << "node " << k;
    }
    EXPECT_EQ(sld_hub_close(hub), SLD_NO_ERROR);
}

TEST_F(Debughub, NodeScansReachTheirNodeAndNoOther)
{
    SLD_HUB_HANDLE hub = open_hub();
    SLD_NODE_HANDLE first = open_node(hub, 0), second = open_node(hub, 1);
    unsigned char x[4] = {0x78, 0x56, 0x34, 0x12}, y[5] = {0x45, 0x23, 0xE1, 0xCD, 0xAB}, z[5] = {1, 2, 3, 4, 5};
    unsigned char from_first[4] = {}, from_second[5] = {};
    ASSERT_EQ(sld_node_access_ir(first, NODE_ECHO), SLD_NO_ERROR);
    ASSERT_EQ(sld_node_access_dr(first, 32, x, nullptr), SLD_NO_ERROR);
    ASSERT_EQ(sld_node_access_ir(second, NODE_ECHO), SLD_NO_ERROR);
    ASSERT_EQ(sld_node_access_dr(second, 40, y, nullptr), SLD_NO_ERROR);
    // Back to the first node: the layer addresses it again.
    ASSERT_EQ(sld_node_access_dr(first, 32, nullptr, from_first), SLD_NO_ERROR);
    ASSERT_EQ(sld_node_access_dr(second, 40, z, from_second), SLD_NO_ERROR);
    ASSERT_EQ(sld_node_flush(first), SLD_NO_ERROR);
    EXPECT_EQ(0, std::memcmp(from_first, x, 4));
    EXPECT_EQ(0, std::memcmp(from_second, y, 5));
    EXPECT_EQ(sld_hub_close(hub), SLD_NO_ERROR);  // closes both nodes

    std::unique_ptr<SIM_BOARD> board = inspect();
    ASSERT_TRUE(board);
    EXPECT_EQ(state_line(*board, "node 1 instruction writes"), "2");  // its own, and the layer's again
    EXPECT_EQ(state_line(*board, "node 1 echo updates"), "2");
    EXPECT_EQ(state_line(*board, "node 2 instruction writes"), "2");
    EXPECT_EQ(state_line(*board, "node 2 echo updates"), "2");
    EXPECT_EQ(state_line(*board, "node 2 echo"), "0x504030201");
    EXPECT_EQ(state_line(*board, "node 3 instruction writes"), "0");
    EXPECT_EQ(state_line(*board, "node 3 echo updates"), "0");
}

TEST_F(Debughub, QueuedScansGiveTheirCapturesOnlyAtTheFlush)
{
    SLD_HUB_HANDLE hub = open_hub();
    SLD_NODE_HANDLE node = open_node(hub, 0);
    unsigned char in[4] = {0xEF, 0xBE, 0xAD, 0xDE}, out[4];
    std::memset(out, 0xEE, sizeof(out));
    ASSERT_EQ(sld_node_access_ir(node, NODE_ECHO), SLD_NO_ERROR);
    ASSERT_EQ(sld_node_access_dr(node, 32, in, nullptr), SLD_NO_ERROR);
    ASSERT_EQ(sld_node_access_dr(node, 32, nullptr, out), SLD_NO_ERROR);
    ASSERT_EQ(sld_node_rti(node, 10), SLD_NO_ERROR);
    uint64_t before = gen_get_tick_count_us();
    ASSERT_EQ(sld_node_delay(node, 5000), SLD_NO_ERROR);
    EXPECT_EQ(gen_get_tick_count_us(), before);  // the wait is queued too
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(out[3], 0xEE);
    ASSERT_EQ(sld_node_flush(node), SLD_NO_ERROR);
    EXPECT_EQ(0, std::memcmp(out, in, 4));
    EXPECT_GE(gen_get_tick_count_us() - before, 5000u);
}

// Three reads of the echo node after a write of x, idle clocks between
// them, either as a scan and an idle call each or as one stream; the
// captures and the time the TCK clocks took come back.
struct READS
{
    unsigned char captured[3][8];
    uint64_t took_us;
};

READS echo_reads(SLD_NODE_HANDLE node, bool stream, unsigned idle_clocks)
{
    unsigned char x[4] = {0x78, 0x56, 0x34, 0x12};
    READS reads;
    std::memset(reads.captured, 0xEE, sizeof(reads.captured));
    EXPECT_EQ(sld_node_access_dr(node, 32, x, nullptr), SLD_NO_ERROR);
    EXPECT_EQ(sld_node_flush(node), SLD_NO_ERROR);
    uint64_t before = gen_get_tick_count_us();
    if (stream)
    {
        EXPECT_EQ(sld_node_access_dr_stream(node, 3, 32, idle_clocks, &reads.captured[0][0], 8), SLD_NO_ERROR);
    }
    else
        for (unsigned k = 0; k < 3; ++k)
        {
            EXPECT_EQ(sld_node_access_dr(node, 32, nullptr, reads.captured[k]), SLD_NO_ERROR);
            if (k < 2)
            {
                EXPECT_EQ(sld_node_rti(node, idle_clocks), SLD_NO_ERROR);
            }
        }
    EXPECT_EQ(reads.captured[0][0], 0xEE);  // queued until the flush
    EXPECT_EQ(sld_node_flush(node), SLD_NO_ERROR);
    reads.took_us = gen_get_tick_count_us() - before;
    return reads;
}

TEST_F(Debughub, AStreamOfReadsIsOnTheWireWhatAScanAndIdleClocksPerReadAre)
{
    SLD_HUB_HANDLE hub = open_hub();
    SLD_NODE_HANDLE node = open_node(hub, 0);
    ASSERT_EQ(sld_node_access_ir(node, NODE_ECHO), SLD_NO_ERROR);
    // 24000 clocks are a millisecond at the board's 24 MHz: a run of idle
    // clocks lost or added shows.
    const READS calls = echo_reads(node, false, 24000);
    const READS stream = echo_reads(node, true, 24000);
    EXPECT_EQ(0, std::memcmp(calls.captured, stream.captured, sizeof(calls.captured)));
    const unsigned char x[4] = {0x78, 0x56, 0x34, 0x12}, zeros[4] = {};
    EXPECT_EQ(0, std::memcmp(stream.captured[0], x, 4));
    EXPECT_EQ(0, std::memcmp(stream.captured[1], zeros, 4));  // each read shifted zeros in
    EXPECT_EQ(0, std::memcmp(stream.captured[2], zeros, 4));
    EXPECT_EQ(stream.captured[0][4], 0xEE);  // the stride's room past the word is left alone
    EXPECT_GE(calls.took_us, 2000u);
    EXPECT_NEAR(double(stream.took_us), double(calls.took_us), 1.0);

    EXPECT_EQ(sld_node_access_dr_stream(node, 2, 32, 0, nullptr, 0), SLD_NO_ERROR);  // nothing read back
    unsigned char out[8];
    EXPECT_EQ(sld_node_access_dr_stream(node, 2, 32, 0, out, 3), SLD_INVALID_ARGUMENT);  // scans would overlap
    EXPECT_EQ(sld_node_access_dr_stream(node, 1, 0, 0, out, 8), SLD_INVALID_ARGUMENT);
    EXPECT_EQ(sld_node_access_dr_stream(node + 100, 1, 8, 0, out, 8), SLD_BAD_HANDLE);
    EXPECT_EQ(sld_node_access_dr_stream(open_node(hub, 1), 1, 8, 0, out, 8), SLD_NO_INSTRUCTION);
    ASSERT_EQ(sld_node_unlock(node), SLD_NO_ERROR);
    EXPECT_EQ(sld_node_access_dr_stream(node, 1, 8, 0, out, 8), SLD_NOT_LOCKED);
    EXPECT_EQ(sld_hub_close(hub), SLD_NO_ERROR);

    std::unique_ptr<SIM_BOARD> board = inspect();
    ASSERT_TRUE(board);
    EXPECT_EQ(state_line(*board, "node 1 echo updates"), "10");  // two writes, six reads, two more
}

// A write stream shifts each scan's own word, with the idle clocks between
// them on the virtual clock: the echo node captures the last word written.
TEST_F(Debughub, AStreamOfWritesShiftsEachWordWithItsIdleClocks)
{
    SLD_HUB_HANDLE hub = open_hub();
    SLD_NODE_HANDLE node = open_node(hub, 0);
    ASSERT_EQ(sld_node_access_ir(node, NODE_ECHO), SLD_NO_ERROR);
    // Three words 5 bytes apart, the stride's gap byte never shifted.
    const unsigned char words[15] = {0x11, 0x22, 0x33, 0x44, 0xAA, 0x55, 0x66, 0x77, 0x08,
                                     0xAA, 0x99, 0xBA, 0xDC, 0x0E, 0xAA};
    ASSERT_EQ(sld_node_flush(node), SLD_NO_ERROR);
    const uint64_t before = gen_get_tick_count_us();
    ASSERT_EQ(sld_node_access_dr_write_stream(node, 3, 32, 24000, words, 5), SLD_NO_ERROR);
    unsigned char out[4] = {};
    ASSERT_EQ(sld_node_access_dr(node, 32, nullptr, out), SLD_NO_ERROR);
    ASSERT_EQ(sld_node_flush(node), SLD_NO_ERROR);
    EXPECT_EQ(0, std::memcmp(out, words + 10, 4));
    EXPECT_GE(gen_get_tick_count_us() - before, 2000u);  // two runs of 24000 clocks at 24 MHz

    EXPECT_EQ(sld_node_access_dr_write_stream(node, 2, 32, 0, words, 3), SLD_INVALID_ARGUMENT);  // words would overlap
    EXPECT_EQ(sld_node_access_dr_write_stream(node, 2, 32, 0, nullptr, 4), SLD_INVALID_ARGUMENT);
    EXPECT_EQ(sld_node_access_dr_write_stream(node + 100, 1, 8, 0, words, 8), SLD_BAD_HANDLE);
    EXPECT_EQ(sld_hub_close(hub), SLD_NO_ERROR);

    std::unique_ptr<SIM_BOARD> board = inspect();
    ASSERT_TRUE(board);
    EXPECT_EQ(state_line(*board, "node 1 echo updates"), "4");  // three words and the read
}

TEST_F(Debughub, TheCapturedInstructionIsTheNodesStatusBeforeTheScan)
{
    SLD_HUB_HANDLE hub = open_hub();
    SLD_NODE_HANDLE node = open_node(hub, 0);
    unsigned captured[3] = {};
    // The hub did not address this node yet: the layer shifts twice, so the
    // first capture is the node's own status too.
    ASSERT_EQ(sld_node_access_ir(node, NODE_ECHO, &captured[0]), SLD_NO_ERROR);
    ASSERT_EQ(sld_node_access_ir(node, NODE_COUNT, &captured[1]), SLD_NO_ERROR);
    ASSERT_EQ(sld_node_access_ir(node, NODE_COUNT, &captured[2]), SLD_NO_ERROR);
    unsigned char counts[8] = {};
    ASSERT_EQ(sld_node_access_dr(node, 64, nullptr, counts), SLD_NO_ERROR);
    ASSERT_EQ(sld_node_unlock(node), SLD_NO_ERROR);
    EXPECT_EQ(captured[0], NODE_ECHO);
    EXPECT_EQ(captured[1], NODE_ECHO);
    EXPECT_EQ(captured[2], NODE_COUNT);
    EXPECT_EQ(counts[0], 4);  // ECHO twice, COUNT twice
}

TEST_F(Debughub, ErrorsAreTheDocumentedCodes)
{
    std::string hardware = hardware_name();
    unsigned count = 0;
    char** devices = nullptr;
    SLD_HUB_HANDLE hub = 0;
    SLD_NODE_HANDLE node = 0;
    char* name = nullptr;
    EXPECT_EQ(sld_get_hardware_name(99, &name), SLD_UNKNOWN_HARDWARE);
    EXPECT_EQ(sld_get_device("No Such Cable [USB-9]", &count, &devices), SLD_UNKNOWN_HARDWARE);
    EXPECT_EQ(sld_refresh_device("No Such Cable [USB-9]"), SLD_UNKNOWN_HARDWARE);
    ASSERT_EQ(sld_get_device(hardware.c_str(), &count, &devices), SLD_NO_ERROR);
    EXPECT_EQ(sld_hub_open(hardware.c_str(), devices[1], &hub), SLD_NO_HUB);  // a device without one
    EXPECT_EQ(sld_hub_open(hardware.c_str(), "@3: ZZZ (0x00000000)", &hub), SLD_UNKNOWN_DEVICE);

    hub = open_hub();
    EXPECT_EQ(sld_node_open(hub, 3, &node), SLD_INVALID_ARGUMENT);
    node = open_node(hub, 0, false);
    EXPECT_EQ(sld_node_access_ir(node, NODE_ECHO), SLD_NOT_LOCKED);
    EXPECT_EQ(sld_node_unlock(node), SLD_NOT_LOCKED);
    ASSERT_EQ(sld_node_lock_manual(node, 0), SLD_NO_ERROR);
    EXPECT_EQ(sld_node_lock_manual(node, 0), SLD_ALREADY_LOCKED);
    EXPECT_EQ(sld_node_access_dr(node, 8, nullptr, nullptr), SLD_NO_INSTRUCTION);
    EXPECT_EQ(sld_node_access_ir(node, 0x40), SLD_INVALID_ARGUMENT);  // wider than the hub's 6 bits
    EXPECT_EQ(sld_node_access_dr(node, 0, nullptr, nullptr), SLD_INVALID_ARGUMENT);
    EXPECT_EQ(sld_node_close(node), SLD_NO_ERROR);
    EXPECT_EQ(sld_node_close(node), SLD_BAD_HANDLE);
    EXPECT_EQ(sld_hub_close(hub), SLD_NO_ERROR);
    EXPECT_EQ(sld_hub_close(hub), SLD_BAD_HANDLE);
    EXPECT_EQ(sld_hub_close(0), SLD_BAD_HANDLE);
    EXPECT_EQ(sld_hub_get_number_of_nodes(hub, nullptr), SLD_BAD_HANDLE);
}

// An SRAM FPGA of the board file whose design holds a hub of two nodes.
const char* const fpga_with_hub = R"({"name": "fpga_hub", "cable": {"name": "ByteLancer II", "port": "USB-7", "id": 31},
  "devices": [{"name": "ZN1F40", "model": "sram_fpga", "boundary_length": 64, "config_bits": 2987776,
               "conf_done_cell": 37, "prepad_bits": 32, "init_wait_us": 1000,
               "instructions": {"USER0": "0x00C", "USER1": "0x00E"},
               "hub": {"nodes": [{"kind": "test", "id": 1}, {"kind": "test", "id": 2}]}}]})";

// Configures the FPGA through the JTAG client with a stream of that design
// word, as the SRAM configuration does.
void configure_fpga(uint32_t design)
{
    const uint64_t bits = 2987776;
    std::vector<uint8_t> stream(4 + bits / 8, 0xFF);  // the 32 prepad ones, then the stream
    std::string error;
    ASSERT_TRUE(CFG_STREAM::frame(stream.data() + 4, bits, 0x02A01EFD, design, error)) << error;
    VJI_HARDWARE hardware{};
    ASSERT_EQ(vji_find_hardware(31, &hardware, 0), VJI_NO_ERROR);
    ASSERT_EQ(vji_lock_chain(hardware.chain_id, 0), VJI_NO_ERROR);
    ASSERT_EQ(vji_scan_device_chain(hardware.chain_id), VJI_NO_ERROR);
    VJI_OPEN* open = nullptr;
    ASSERT_EQ(vji_open_device(hardware.chain_id, 0, &open, nullptr, 0, "Configurer"), VJI_NO_ERROR);
    ASSERT_EQ(vji_unlock_chain(hardware.chain_id), VJI_NO_ERROR);
    ASSERT_EQ(vji_lock(open, 0, VJI_PACK_STREAM), VJI_NO_ERROR);
    const unsigned length = unsigned(32 + bits);
    EXPECT_EQ(vji_access_ir(open, 0x002, nullptr, 0), VJI_NO_ERROR);
    EXPECT_EQ(vji_delay(open, 1000), VJI_NO_ERROR);
    EXPECT_EQ(vji_access_dr(open, length, VJI_DR_WAIT, 0, length, stream.data(), 0, 0, nullptr), VJI_NO_ERROR);
    EXPECT_EQ(vji_access_ir(open, 0x003, nullptr, 0), VJI_NO_ERROR);
    EXPECT_EQ(vji_run_test_idle(open, 200, 0), VJI_NO_ERROR);
    EXPECT_EQ(vji_close_device(open), VJI_NO_ERROR);
}

TEST_F(Debughub, AnFpgaWithoutADesignHasNoHub)
{
    use_boards(write_board("fpga_hub.json", fpga_with_hub));
    char* hardware = nullptr;
    ASSERT_EQ(sld_get_hardware_name(31, &hardware), SLD_NO_ERROR);
    const std::string name = hardware;
    unsigned count = 0;
    char** devices = nullptr;
    ASSERT_EQ(sld_get_device(name.c_str(), &count, &devices), SLD_NO_ERROR);
    ASSERT_EQ(count, 1u);
    const std::string device = devices[0];
    SLD_HUB_HANDLE hub = 0;
    EXPECT_EQ(sld_hub_open(name.c_str(), device.c_str(), &hub), SLD_NO_HUB) << "never configured";

    configure_fpga(0);
    EXPECT_EQ(sld_hub_open(name.c_str(), device.c_str(), &hub), SLD_NO_HUB) << "a design without the hub";

    configure_fpga(0x3);
    ASSERT_EQ(sld_hub_open(name.c_str(), device.c_str(), &hub), SLD_NO_ERROR) << "a design with the hub";
    unsigned char nodes = 0;
    EXPECT_EQ(sld_hub_get_number_of_nodes(hub, &nodes), SLD_NO_ERROR);
    EXPECT_EQ(nodes, 2);
    EXPECT_EQ(sld_hub_close(hub), SLD_NO_ERROR);
}

TEST_F(Debughub, DummyBitsAreNoDevicesOfTheList)
{
    char* hardware = nullptr;
    ASSERT_EQ(sld_get_hardware_name(12, &hardware), SLD_NO_ERROR);
    unsigned count = 0;
    char** devices = nullptr;
    ASSERT_EQ(sld_refresh_device(hardware), SLD_NO_ERROR);
    ASSERT_EQ(sld_get_device(hardware, &count, &devices), SLD_NO_ERROR);
    ASSERT_EQ(count, 2u);
    EXPECT_STREQ(devices[0], "@1: ZN1F40 (0x02A01EFD)");
    EXPECT_STREQ(devices[1], "@3: ZS3C (0x0C0D4EFD)");
    // The list handed out stays valid, and the same, after another read.
    char** again = nullptr;
    ASSERT_EQ(sld_get_device(hardware, &count, &again), SLD_NO_ERROR);
    EXPECT_EQ(again, devices);
}

}  // namespace

// The hub model on the wire: information words, node addressing, presence
// and the state two boards on one folder share.
#include "sim_board.h"
#include "sim_hub_device.h"
#include "sim_test_node.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

const unsigned USER0 = 0x00C, USER1 = 0x00E;

std::string board_text(const std::string& hub)
{
    return R"({"cable": {"name": "ByteLancer II", "port": "USB-0"},
               "devices": [{"name": "ZN1F40", "model": "hub", "idcode": "0x02A01EFD", "ir_length": 10,
                            "instructions": {"IDCODE": "0x006", "USER0": "0x00C", "USER1": "0x00E"},
                            "hub": )" +
           hub + "}]}";
}

const char* const three_nodes = R"({"nodes": [
    {"kind": "test", "id": 1, "version": 2, "instance": 0},
    {"kind": "test", "id": 1, "version": 2, "instance": 1, "ir_width": 6, "width": 40},
    {"kind": "test", "id": 9, "version": 3, "manufacturer": 77}]})";

class SimDebugHub : public ::testing::Test
{
protected:
    std::unique_ptr<SIM_BOARD> load(const std::string& hub, const std::string& root = "")
    {
        std::string error;
        std::unique_ptr<SIM_BOARD> board = SIM_BOARD::load(board_text(hub), "hubboard", root, error);
        EXPECT_TRUE(board) << error;
        if (board)
        {
            EXPECT_TRUE(board->acquire(0, "test"));
        }
        return board;
    }

    static void load_ir(SIM_CHAIN& chain, uint64_t code)
    {
        uint8_t bits[8] = {};
        sim_bits::from_value(bits, 0, code, 10);
        shift(chain, SIM_TAP_IRSHIFT, bits, nullptr, 10);
    }
    static uint64_t scan_dr(SIM_CHAIN& chain, uint64_t value, size_t n)
    {
        uint8_t in[16] = {}, out[16] = {};
        sim_bits::from_value(in, 0, value, unsigned(std::min<size_t>(n, 64)));
        shift(chain, SIM_TAP_DRSHIFT, in, out, n);
        return sim_bits::to_value(out, 0, unsigned(std::min<size_t>(n, 64)));
    }
    static void shift(SIM_CHAIN& chain, SIM_TAP_STATE state, const uint8_t* in_bits, uint8_t* out_bits, size_t n)
    {
        chain.go_to(state);
        SIM_BIT_SOURCE in;
        in.add(in_bits, 0, n);
        SIM_BIT_SINK out;
        if (out_bits)
            out.add(0, out_bits, 0, n);
        chain.shift(in, out_bits ? &out : nullptr, n, true);
        chain.go_to(SIM_TAP_IDLE);
    }
    // The hub's information words as a debugger reads them: hub address 0,
    // instruction 0, then 4-bit captures, lowest nibble first.
    static std::vector<uint32_t> read_info(SIM_CHAIN& chain, size_t words)
    {
        load_ir(chain, USER1);
        scan_dr(chain, 0, 64);
        load_ir(chain, USER0);
        std::vector<uint32_t> result;
        for (size_t w = 0; w < words; ++w)
        {
            uint32_t word = 0;
            for (unsigned k = 0; k < 8; ++k)
                word |= uint32_t(scan_dr(chain, 0, 4)) << (4 * k);
            result.push_back(word);
        }
        return result;
    }
    // Writes a node's instruction (the hub's IR is 6 bits + 2 address bits here).
    static uint64_t write_vir(SIM_CHAIN& chain, unsigned address, uint64_t value, unsigned ir_bits = 6,
                              unsigned address_bits = 2)
    {
        load_ir(chain, USER1);
        return scan_dr(chain, value | uint64_t(address) << ir_bits, ir_bits + address_bits);
    }
    static SIM_TEST_NODE& node(SIM_BOARD& board, size_t k)
    {
        return dynamic_cast<SIM_TEST_NODE&>(dynamic_cast<SIM_HUB_DEVICE&>(board.device(0)).hub().node(k));
    }
};

TEST_F(SimDebugHub, TheInformationWordsListTheHubAndEveryNodeAndStartAgain)
{
    auto board = load(three_nodes);
    std::vector<uint32_t> words = read_info(board->chain(), 5);
    // Hub: IR 6 bits (the widest node), manufacturer 110, 3 nodes, version 1.
    EXPECT_EQ(words[0], 6u | 110u << 8 | 3u << 19 | 1u << 27);
    EXPECT_EQ(words[1], 0u | 110u << 8 | 1u << 19 | 2u << 27);
    EXPECT_EQ(words[2], 1u | 110u << 8 | 1u << 19 | 2u << 27);
    EXPECT_EQ(words[3], 0u | 77u << 8 | 9u << 19 | 3u << 27);
    EXPECT_EQ(words[4], words[0]);
}

TEST_F(SimDebugHub, AnInstructionReachesTheAddressedNodeAndNoOther)
{
    auto board = load(three_nodes);
    SIM_CHAIN& chain = board->chain();
    write_vir(chain, 2, SIM_TEST_NODE::ECHO);
    load_ir(chain, USER0);
    scan_dr(chain, 0xABCDE12345, 40);
    EXPECT_EQ(scan_dr(chain, 0, 40), 0xABCDE12345u);  // the echo of node 2's 40-bit register
    EXPECT_EQ(node(*board, 0).instruction_writes(), 0u);
    EXPECT_EQ(node(*board, 1).instruction_writes(), 1u);
    EXPECT_EQ(node(*board, 1).echo_updates(), 2u);
    EXPECT_EQ(node(*board, 2).instruction_writes(), 0u);

    // The capture of the hub's IR shows the addressed node's status (its
    // instruction) and the address; a write to node 1 moves the address.
    EXPECT_EQ(write_vir(chain, 1, SIM_TEST_NODE::COUNT), SIM_TEST_NODE::ECHO | 2u << 6);
    load_ir(chain, USER0);
    EXPECT_EQ(scan_dr(chain, 0, 64), 1u);  // node 1: one instruction write, no echo update
}

TEST_F(SimDebugHub, AnInstructionWiderThanTheNodeIsCutToItsWidth)
{
    auto board = load(three_nodes);
    write_vir(board->chain(), 1, 0x3D);  // node 1 takes 4 bits
    EXPECT_EQ(dynamic_cast<SIM_HUB_DEVICE&>(board->device(0)).hub().node_instruction(0), 0xDu);
}

TEST_F(SimDebugHub, AHubThatDoesNotAnswerLeavesOneBypassBit)
{
    const struct
    {
        const char* what;
        std::string hub;
        bool fault;
    } cases[] = {{"disabled in the board file", R"({"enabled": false, "nodes": [{"kind": "test"}]})", false},
                 {"no_hub fault switch", R"({"nodes": [{"kind": "test"}]})", true}};
    for (const auto& c : cases)
    {
        auto board = load(c.hub);
        std::string error;
        if (c.fault)
        {
            ASSERT_TRUE(board->set_fault(0, "no_hub", "1", error)) << error;
        }
        SIM_CHAIN& chain = board->chain();
        EXPECT_EQ(read_info(chain, 1)[0], 0u) << c.what;
        load_ir(chain, USER0);
        EXPECT_EQ(scan_dr(chain, 0b1011, 4), 0b0110u) << c.what;  // one bit of delay
    }
}

TEST_F(SimDebugHub, TwoBoardsOnOneStateFolderSeeOneHub)
{
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("simhub-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    {
        auto first = load(three_nodes, root.string());
        write_vir(first->chain(), 3, SIM_TEST_NODE::ECHO);
        load_ir(first->chain(), USER0);
        scan_dr(first->chain(), 0x5A5A5A5A, 32);
        first->release();
    }
    // Another program: the address and node 3's instruction are still set.
    auto second = load(three_nodes, root.string());
    load_ir(second->chain(), USER0);
    EXPECT_EQ(scan_dr(second->chain(), 0, 32), 0x5A5A5A5Au);
    EXPECT_EQ(node(*second, 2).instruction_writes(), 1u);
    second->release();
    std::filesystem::remove_all(root);
}

TEST_F(SimDebugHub, ABoardFileThatDoesNotFitIsRefused)
{
    const struct
    {
        std::string hub;
        const char* message;
    } cases[] = {
        {R"({"nodes": [{"kind": "nonesuch"}]})", "unknown node kind"},
        {R"({"nodes": [{"id": 1}]})", "needs a \"kind\""},
        {R"({"ir_length": 3, "nodes": [{"kind": "test"}]})", "the widest node"},
        {R"({"nodes": [{"kind": "test", "version": 32}]})", "\"version\" out of range"},
    };
    for (const auto& c : cases)
    {
        std::string error;
        EXPECT_FALSE(SIM_BOARD::load(board_text(c.hub), "x", "", error)) << c.hub;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::string error;
    std::string text = board_text("{}");
    const std::string user1 = ", \"USER1\": \"0x00E\"";
    text.replace(text.find(user1), user1.size(), "");
    EXPECT_FALSE(SIM_BOARD::load(text, "x", "", error));
    EXPECT_NE(error.find("USER0 and USER1"), std::string::npos) << error;
}

}  // namespace

namespace {

// A node that counts the idle clocks and time the hub passes it.
class COUNTING_NODE : public SIM_HUB_NODE
{
public:
    COUNTING_NODE() : SIM_HUB_NODE(SIM_HUB_NODE_IDENTITY{}, 4) {}
    SIM_DATA_REGISTER* data_register(uint64_t) override { return nullptr; }
    void on_idle(uint64_t clocks) override { idle += clocks; }
    void on_time(uint64_t microseconds) override { time += microseconds; }
    uint64_t idle = 0;
    uint64_t time = 0;
};

// A node whose models read the hub's clock and idle count instead of taking
// on_time and on_idle.
class CLOCKED_NODE : public SIM_HUB_NODE
{
public:
    CLOCKED_NODE() : SIM_HUB_NODE(SIM_HUB_NODE_IDENTITY{}, 4) {}
    SIM_DATA_REGISTER* data_register(uint64_t) override { return nullptr; }
    bool on_clock(const uint64_t* microseconds) override
    {
        clock = microseconds;
        return true;
    }
    bool on_idle_count(const uint64_t* clocks) override
    {
        idle_count = clocks;
        return true;
    }
    const uint64_t* clock = nullptr;
    const uint64_t* idle_count = nullptr;
};

}  // namespace

// Nodes that keep no count are passed over after their first call; the
// others still get every clock and microsecond, only while the hub answers
// (idle clocks only while the design includes the node), and the hub's clock
// and idle count move, while it answers, for the nodes that read them.
TEST(SimDebugHubTime, IdleClocksAndTimeReachTheCountingNodesWhileTheHubAnswers)
{
    std::vector<std::unique_ptr<SIM_HUB_NODE>> nodes;
    nodes.push_back(std::make_unique<SIM_TEST_NODE>(SIM_HUB_NODE_IDENTITY{}, 4, 8));
    auto counting = std::make_unique<COUNTING_NODE>();
    COUNTING_NODE& node = *counting;
    nodes.push_back(std::move(counting));
    auto clocked = std::make_unique<CLOCKED_NODE>();
    CLOCKED_NODE& reader = *clocked;
    nodes.push_back(std::move(clocked));
    SIM_DEBUG_HUB hub(std::move(nodes), 4);
    ASSERT_NE(reader.clock, nullptr);
    ASSERT_NE(reader.idle_count, nullptr);
    bool veto = false;
    uint64_t design = 0b11;
    hub.set_veto(&veto);
    hub.set_node_filter([&design]() { return design; });
    const struct
    {
        bool veto;
        uint64_t design;
        uint64_t idle, time, counted;
    } rows[] = {{false, 0b11, 3, 5, 3},
                {false, 0b11, 3, 5, 3},
                {true, 0b11, 0, 0, 0},
                {false, 0b01, 0, 5, 3},
                {false, 0b10, 3, 5, 3}};
    uint64_t idle = 0, time = 0, counted = 0;
    for (const auto& row : rows)
    {
        veto = row.veto;
        design = row.design;
        hub.on_idle(3);
        hub.on_time(5);
        idle += row.idle;
        time += row.time;
        counted += row.counted;
        EXPECT_EQ(node.idle, idle) << "veto " << row.veto << ", design " << row.design;
        EXPECT_EQ(node.time, time) << "veto " << row.veto << ", design " << row.design;
        // The clock moves exactly when time reaches the counting nodes.
        EXPECT_EQ(*reader.clock, time) << "veto " << row.veto << ", design " << row.design;
        EXPECT_EQ(*reader.idle_count, counted) << "veto " << row.veto << ", design " << row.design;
    }
    EXPECT_FALSE(hub.node(2).takes_time());
    EXPECT_FALSE(hub.node(0).takes_idle());
    EXPECT_FALSE(hub.node(0).takes_time());
}

namespace {

// A node whose 8-bit register captures 0xA5 and which counts the batches of
// data scans the hub hands it whole.
class BATCHED_NODE : public SIM_HUB_NODE
{
public:
    BATCHED_NODE()
        : SIM_HUB_NODE(SIM_HUB_NODE_IDENTITY{}, 4),
          m_register(8, [](SIM_BIT_BUFFER& bits) { sim_bits::from_value(bits.data(), 0, 0xA5, 8); })
    {
    }
    SIM_DATA_REGISTER* data_register(uint64_t) override { return &m_register; }
    void scan_words(uint64_t instruction, const uint64_t* in, uint64_t* out, size_t count, size_t n,
                    SIM_SCAN_GAPS& gaps, SIM_DATA_REGISTER& bypass) override
    {
        ++batches;
        SIM_HUB_NODE::scan_words(instruction, in, out, count, n, gaps, bypass);
    }
    unsigned batches = 0;

private:
    SIM_SHIFT_REGISTER m_register;
};

class NO_GAPS final : public SIM_SCAN_GAPS
{
public:
    void before_scan(size_t) override {}
    void after_scan(size_t) override {}
};

}  // namespace

// A hub whose node filter is steady (the design changes only with the
// device's instructions) hands a batch of data scans to the addressed node
// whole, as a hub without a filter does; one whose filter may change within
// the scans, or whose design leaves the node out, goes scan by scan. Each
// way the words are the same.
TEST(SimDebugHubBatch, OnlyASteadyFilterLetsTheNodeTakeABatchWhole)
{
    const struct
    {
        bool filtered, steady;
        uint64_t design;
        unsigned batches;
        uint64_t last_out;  // what the last scan shifts out
    } rows[] = {{false, false, 0, 1, 0xA5}, {true, true, 0b1, 1, 0xA5}, {true, false, 0b1, 0, 0xA5},
                {true, true, 0b0, 0, 0x66}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "filtered " << row.filtered << ", steady " << row.steady << ", design "
                                        << row.design);
        std::vector<std::unique_ptr<SIM_HUB_NODE>> nodes;
        auto made = std::make_unique<BATCHED_NODE>();
        BATCHED_NODE& node = *made;
        nodes.push_back(std::move(made));
        SIM_DEBUG_HUB hub(std::move(nodes), 4);
        if (row.filtered)
            hub.set_node_filter([design = row.design]() { return design; }, row.steady);
        // Address the node (address 1 above the 4 instruction bits).
        SIM_DATA_REGISTER& vir = *hub.instruction_register();
        vir.capture();
        vir.shift_word(0x3 | 1u << 4, 5);
        vir.update();
        const uint64_t in[3] = {0x11, 0x22, 0x33};
        uint64_t out[3] = {};
        NO_GAPS gaps;
        hub.data_register()->scan_words(in, out, 3, 8, gaps);
        EXPECT_EQ(node.batches, row.batches);
        // Each scan of the node captures 0xA5 again; a hub that does not
        // answer is one bypass bit (0x33 delayed by one).
        EXPECT_EQ(out[2], row.last_out);
    }
}

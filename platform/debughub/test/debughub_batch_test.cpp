// A stream or a sequence of node data scans, which the chain takes as one
// batch, against the same scans as single calls: once each way on a fresh
// board, the same captures, the same time and TCK clocks, and the same state
// in every device, the hub, its nodes and the NAND flash behind one of them.
// The FPGA holds a test node (whose registers the hub asks for scan by scan)
// and a NAND flash loader (whose register takes the batch whole, its flash
// ending a busy time on the hub's clock); it is alone on one board and
// between two configuration devices in BYPASS, which keep time of their
// own, on the other.
#include "debughub_fixture.h"

#include "genutil.h"
#include "sim_board_list.h"

#include <string>
#include <vector>

namespace {

constexpr unsigned BATCH_BOARD_ID = 191;
const char* const batch_fpga = R"({
    "name": "ZT1A", "model": "hub", "usercode": "0xFFFFFFFF",
    "instructions": {"USER0": "0x00C", "USER1": "0x00E"},
    "hub": {"nodes": [
      {"kind": "test", "id": 1, "version": 2, "instance": 0, "ir_width": 4},
      {"kind": "nand_loader", "rba_start": 1,
       "flash": {"blocks": 16, "pages_per_block": 32, "page_words": 512, "spare_words": 16}}]}
  })";

// The board with the FPGA and the devices around it (board file text).
std::string batch_board(const std::string& devices)
{
    return R"({
  "name": "batch",
  "description": "An FPGA whose hub holds a test node and a NAND flash loader",
  "cable": {"name": "ByteLancer II", "port": "USB-19", "id": 191, "jtag_clock": 6000000},
  "devices": [)" +
           devices + "]}";
}

const struct
{
    const char* name;
    std::string board;
    unsigned fpga;  // its place in the chain
} chains[] = {
    {"the FPGA alone", batch_board(batch_fpga), 0},
    {"the FPGA between two devices in BYPASS",
     batch_board(std::string(R"({"name": "ZM2P32", "model": "marrel2", "boundary_length": 32}, )") + batch_fpga +
                 R"(, {"name": "ZM2P32", "model": "marrel2", "boundary_length": 32})"),
     1},
};

// The NAND loader's instructions and the flash commands the cases send.
enum : unsigned
{
    TEST_NODE = 0,
    NAND_NODE = 1,
    INFO = 17,
    WRITE = 18,
    READ = 19,
    COMMAND = 20,
    ADDRESS = 21,
};

struct CALL
{
    unsigned node;
    SLD_NODE_STEP::KIND kind;
    unsigned bits;
    uint64_t value;
    bool read;
};

enum class BATCH
{
    READ_STREAM,   // sld_node_access_dr_stream: zeros in, every capture out
    WRITE_STREAM,  // sld_node_access_dr_write_stream: the words in
    SEQUENCE       // sld_node_sequence of data scans and idle runs, every capture out
};

struct CASE
{
    const char* name;
    std::vector<CALL> before;
    unsigned node;
    BATCH batch;
    unsigned bits;
    unsigned idle;
    std::vector<uint64_t> words;  // a read stream: as many zeros
    std::vector<CALL> after;
};

struct OUTCOME
{
    std::vector<uint64_t> captures;
    uint64_t micros = 0;
    unsigned clocks_to_next_micro = 0;
    std::vector<std::pair<std::string, std::string>> state;
};

std::vector<CALL> granted_cycles(std::initializer_list<std::pair<unsigned, unsigned>> cycles)
{
    std::vector<CALL> calls = {{NAND_NODE, SLD_NODE_STEP::IR, 0, INFO, false},
                               {NAND_NODE, SLD_NODE_STEP::DR, 17, 0, true}};
    for (const auto& [instruction, value] : cycles)
    {
        calls.push_back({NAND_NODE, SLD_NODE_STEP::IR, 0, instruction, false});
        calls.push_back({NAND_NODE, SLD_NODE_STEP::DR, 8, value, false});
        calls.push_back({NAND_NODE, SLD_NODE_STEP::RTI, 0, 1, false});
    }
    return calls;
}

std::vector<CALL> with_instruction(std::vector<CALL> calls, unsigned instruction)
{
    calls.push_back({NAND_NODE, SLD_NODE_STEP::IR, 0, instruction, false});
    return calls;
}

std::vector<uint64_t> page_words(size_t count)
{
    std::vector<uint64_t> words;
    for (size_t k = 0; k < count; ++k)
        words.push_back((k * 37 + 11) & 0xFF);
    return words;
}

class DebughubBatch : public DEBUGHUB_FIXTURE
{
protected:
    void use_chain(const std::string& board, unsigned fpga)
    {
        m_board_file = write_board("batch.json", board);
        use_boards(m_board_file);
        m_fpga = fpga;
    }

    static SLD_ERROR single_call(SLD_NODE_HANDLE node, const CALL& call, unsigned char* out)
    {
        unsigned char in[8];
        for (unsigned b = 0; b < 8; ++b)
            in[b] = uint8_t(call.value >> (8 * b));
        if (call.kind == SLD_NODE_STEP::IR)
            return sld_node_access_ir(node, unsigned(call.value));
        if (call.kind == SLD_NODE_STEP::DR)
            return sld_node_access_dr(node, call.bits, in, call.read ? out : nullptr);
        return sld_node_rti(node, unsigned(call.value));
    }

    static void batch_as_one_call(SLD_NODE_HANDLE node, const CASE& c, unsigned char* out)
    {
        const unsigned count = unsigned(c.words.size());
        std::vector<unsigned char> in(size_t(count) * 8);
        for (size_t k = 0; k < count; ++k)
            for (unsigned b = 0; b < 8; ++b)
                in[8 * k + b] = uint8_t(c.words[k] >> (8 * b));
        if (c.batch == BATCH::READ_STREAM)
            EXPECT_EQ(sld_node_access_dr_stream(node, count, c.bits, c.idle, out, 8), SLD_NO_ERROR);
        else if (c.batch == BATCH::WRITE_STREAM)
            EXPECT_EQ(sld_node_access_dr_write_stream(node, count, c.bits, c.idle, in.data(), 8), SLD_NO_ERROR);
        else
        {
            std::vector<SLD_NODE_STEP> steps;
            for (size_t k = 0; k < count; ++k)
            {
                if (k != 0)
                    steps.push_back({SLD_NODE_STEP::RTI, 0, c.idle, nullptr});
                steps.push_back({SLD_NODE_STEP::DR, c.bits, c.words[k], out + 8 * k});
            }
            EXPECT_EQ(sld_node_sequence(node, steps.data(), unsigned(steps.size())), SLD_NO_ERROR);
        }
    }

    static void batch_as_single_calls(SLD_NODE_HANDLE node, const CASE& c, unsigned char* out)
    {
        for (size_t k = 0; k < c.words.size(); ++k)
        {
            if (k != 0 && c.idle != 0)
            {
                EXPECT_EQ(sld_node_rti(node, c.idle), SLD_NO_ERROR);
            }
            const CALL scan{c.node, SLD_NODE_STEP::DR, c.bits, c.words[k], c.batch != BATCH::WRITE_STREAM};
            EXPECT_EQ(single_call(node, scan, out + 8 * k), SLD_NO_ERROR);
        }
    }

    OUTCOME run(const CASE& c, bool batched, const std::string& folder)
    {
        use_state(folder);
        OUTCOME outcome;
        const size_t slots = c.before.size() + c.words.size() + c.after.size();
        // Ones around every capture: a scan writes its own bits only.
        std::vector<unsigned char> out(slots * 8, 0xFF);
        char* hardware = nullptr;
        EXPECT_EQ(sld_get_hardware_name(BATCH_BOARD_ID, &hardware), SLD_NO_ERROR);
        unsigned count = 0;
        char** devices = nullptr;
        EXPECT_EQ(sld_get_device(hardware, &count, &devices), SLD_NO_ERROR);
        SLD_HUB_HANDLE hub = 0;
        EXPECT_GT(count, m_fpga);
        if (count <= m_fpga)
            return outcome;
        EXPECT_EQ(sld_hub_open(hardware, devices[m_fpga], &hub), SLD_NO_ERROR);
        SLD_NODE_HANDLE nodes[2] = {open_node(hub, TEST_NODE), open_node(hub, NAND_NODE)};
        const uint64_t start = gen_get_tick_count_us();
        size_t slot = 0;
        for (const CALL& call : c.before)
            EXPECT_EQ(single_call(nodes[call.node], call, &out[8 * slot++]), SLD_NO_ERROR);
        if (batched)
            batch_as_one_call(nodes[c.node], c, &out[8 * slot]);
        else
            batch_as_single_calls(nodes[c.node], c, &out[8 * slot]);
        slot += c.words.size();
        for (const CALL& call : c.after)
            EXPECT_EQ(single_call(nodes[call.node], call, &out[8 * slot++]), SLD_NO_ERROR);
        EXPECT_EQ(sld_node_flush(nodes[0]), SLD_NO_ERROR);
        outcome.micros = gen_get_tick_count_us() - start;
        // The clocks past the last whole microsecond: single clocks until
        // the next one passes.
        const uint64_t now = gen_get_tick_count_us();
        while (gen_get_tick_count_us() == now && outcome.clocks_to_next_micro < 100)
        {
            EXPECT_EQ(sld_node_rti(nodes[0], 1), SLD_NO_ERROR);
            EXPECT_EQ(sld_node_flush(nodes[0]), SLD_NO_ERROR);
            ++outcome.clocks_to_next_micro;
        }
        for (size_t k = 0; k < slots; ++k)
        {
            uint64_t word = 0;
            for (unsigned b = 0; b < 8; ++b)
                word |= uint64_t(out[8 * k + b]) << (8 * b);
            outcome.captures.push_back(word);
        }
        EXPECT_EQ(sld_hub_close(hub), SLD_NO_ERROR);
        forget_handles();
        std::string error;
        std::unique_ptr<SIM_BOARD> board = SIM_BOARD_LIST::load(m_board_file, error);
        EXPECT_TRUE(board) << error;
        EXPECT_TRUE(board && board->acquire(0, "inspection"));
        if (board)
            for (size_t d = 0; d < board->device_count(); ++d)
            {
                SIM_STATE_LINES lines;
                board->device(d).describe_state(lines);
                for (const auto& line : lines)
                    outcome.state.push_back(line);
            }
        return outcome;
    }

    std::string m_board_file;
    unsigned m_fpga = 0;
};

constexpr auto IR = SLD_NODE_STEP::IR;
constexpr auto DR = SLD_NODE_STEP::DR;
constexpr auto RTI = SLD_NODE_STEP::RTI;

TEST_F(DebughubBatch, ABatchIsOnTheWireAndInTheDevicesWhatItsSingleCallsAre)
{
    // A small-page program: 0x80, column and three row bytes, the page's
    // 528 words, 0x10 (200 us busy), then the status read.
    std::vector<CALL> program_end = {{NAND_NODE, IR, 0, COMMAND, false}, {NAND_NODE, DR, 8, 0x10, false},
                                     {NAND_NODE, DR, 8, 0x70, false},    {NAND_NODE, IR, 0, READ, false},
                                     {NAND_NODE, DR, 8, 0, true},        {NAND_NODE, RTI, 0, 1300, false},
                                     {NAND_NODE, DR, 8, 0, true}};
    const CASE cases[] = {
        {"a page written as a stream, then programmed",
         with_instruction(granted_cycles({{COMMAND, 0x80}, {ADDRESS, 0}, {ADDRESS, 0x21}, {ADDRESS, 0}, {ADDRESS, 0}}), WRITE),
         NAND_NODE, BATCH::WRITE_STREAM, 8, 1, page_words(528), program_end},
        {"a page read while the flash still loads it: the busy time ends inside the stream",
         with_instruction(granted_cycles({{COMMAND, 0x00}, {ADDRESS, 0}, {ADDRESS, 0}, {ADDRESS, 0}, {ADDRESS, 0}}), READ),
         NAND_NODE, BATCH::READ_STREAM, 8, 1, std::vector<uint64_t>(24, 0), {}},
        {"the flash's words as a sequence of scans with idle runs between",
         with_instruction(granted_cycles({{COMMAND, 0x90}, {ADDRESS, 0}}), READ), NAND_NODE, BATCH::SEQUENCE, 8, 3,
         std::vector<uint64_t>(4, 0), {}},
        {"the test node's echo, its register asked for at every scan",
         {{TEST_NODE, IR, 0, NODE_ECHO, false}, {TEST_NODE, DR, 32, 0x600DF00D, false}}, TEST_NODE,
         BATCH::SEQUENCE, 32, 5, {0x11111111, 0x22222222, 0x33333333, 0x44444444}, {{TEST_NODE, DR, 32, 0, true}}},
        {"the test node's echo written as a stream with no idle clocks between",
         {{TEST_NODE, IR, 0, NODE_ECHO, false}}, TEST_NODE, BATCH::WRITE_STREAM, 32, 0,
         {0xA5A5A5A5, 0x5A5A5A5A, 0x0F0F0F0F}, {{TEST_NODE, DR, 32, 0, true}, {TEST_NODE, IR, 0, NODE_COUNT, false},
                                                {TEST_NODE, DR, 64, 0, true}}},
        {"the test node's echo read as a stream of scans that end inside a byte",
         {{TEST_NODE, IR, 0, NODE_ECHO, false}, {TEST_NODE, DR, 32, 0x00000ABC, false}}, TEST_NODE,
         BATCH::READ_STREAM, 12, 2, std::vector<uint64_t>(3, 0), {}},
    };
    for (const auto& chain : chains)
    {
        use_chain(chain.board, chain.fpga);
        for (const CASE& c : cases)
        {
            SCOPED_TRACE(std::string(chain.name) + ": " + c.name);
            const std::string place = std::to_string(&chain - chains) + "-" + std::to_string(&c - cases);
            const OUTCOME calls = run(c, false, "calls-" + place);
            const OUTCOME batch = run(c, true, "batch-" + place);
            EXPECT_EQ(batch.captures, calls.captures);
            EXPECT_EQ(batch.micros, calls.micros);
            EXPECT_EQ(batch.clocks_to_next_micro, calls.clocks_to_next_micro);
            EXPECT_EQ(batch.state, calls.state);
        }
    }
    use_chain(chains[0].board, chains[0].fpga);
    // What the cases rely on: the page reached the flash, which was busy
    // right after 0x10 and ready after the wait; the read saw the flash busy
    // (0) at first and the erased page (0xFF) once it was loaded.
    const OUTCOME program = run(cases[0], true, "program");
    const OUTCOME read = run(cases[1], true, "read");
    auto flash_line = [](const OUTCOME& outcome) {
        for (const auto& [key, value] : outcome.state)
            if (key.find("flash 1") != std::string::npos)
                return value;
        return std::string();
    };
    EXPECT_NE(flash_line(program), "");
    EXPECT_NE(flash_line(program), flash_line(read));
    EXPECT_EQ(program.captures[program.captures.size() - 3] & 0x40, 0u);  // the read before the wait
    EXPECT_EQ(program.captures.back() & 0x40, 0x40u);
    const size_t first = cases[1].before.size();
    EXPECT_EQ(read.captures[first] & 0xFF, 0u);
    EXPECT_EQ(read.captures.back() & 0xFF, 0xFFu);
    // The 12-bit reads: the echo's last word, then the zeros shifted in,
    // and the ones above each capture left alone.
    const OUTCOME echo = run(cases[5], true, "echo");
    const size_t at = cases[5].before.size();
    EXPECT_EQ(echo.captures[at], ~uint64_t(0xFFF) | 0xABC);
    EXPECT_EQ(echo.captures[at + 1], ~uint64_t(0xFFF));
}

}  // namespace

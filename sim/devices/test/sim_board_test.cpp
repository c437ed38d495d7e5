/*
 * Loads boards by built-in name and from JSON text, then checks what comes out: refusals with
 * their reasons, scans through the chain, and state that outlives the board object. The fixture
 * gives a test its own state folder, and two boards loaded on that folder act like two programs
 * that hand the hardware over through acquire and release. Tests outside the fixture pass no
 * folder. The device database is installed while globals are initialised, before a test runs, and
 * the one test that replaces it puts it back.
 */
#include "sim_board.h"
#include "sim_board_list.h"
#include "sim_device_database.h"
#include "sim_bits.h"
#include "sim_model_registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// The board files leave to the device database what it holds, as the
// programs that load them do.
const bool g_device_database = (sim_use_device_database(), true);

// The last device in the list is nearest TDO, so the first bits shifted in end up in NOID and the
// later ones in ZT1A. NOID has no IDCODE and starts with its output stuck, a fault that tests
// clear before they scan a pattern.
const char* const two_devices = R"({
  "name": "pair",
  "cable": {"name": "ByteLancer II", "port": "USB-1", "features": "0x2000", "jtag_clock": 6000000,
            "faults": {"port_in_use": true}},
  "devices": [
    {"name": "ZT1A", "idcode": "0x020B1EFD", "ir_length": 10, "boundary_length": 8,
     "instructions": {"IDCODE": "0x006", "SAMPLE": "0x005", "EXTEST": "0x00F"}},
    {"name": "NOID", "ir_length": 4, "server_knows": false, "faults": {"tdo_stuck": "high"}}
  ]
})";

class SimBoardState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps parallel runs apart and the test name keeps the tests of one run
        // apart. The folder is removed here as well as in TearDown, since a crashed run may have
        // left one under the same id.
        m_root = std::filesystem::temp_directory_path() /
                 ("simboard-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_root);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // Each call uses the same folder, so a second board sees the state the first one left. The
    // check is an EXPECT because gtest's ASSERT only works in functions that return void; a failed
    // load therefore hands null to the caller.
    std::unique_ptr<SIM_BOARD> load(const char* text = two_devices)
    {
        std::string error;
        auto board = SIM_BOARD::load(text, "fallback", m_root.string(), error);
        EXPECT_TRUE(board) << error;
        return board;
    }

    // EXTEST on the first device with the pattern, through the chain.
    static void drive_pattern(SIM_BOARD& board, uint8_t pattern)
    {
        SIM_CHAIN& chain = board.chain();
        chain.go_to(SIM_TAP_RESET);
        chain.go_to(SIM_TAP_IRSHIFT);
        // Bits leave from the lowest of ir[0]. The low four ones fill NOID, the next four ones and
        // six zeros make 0x00F in ZT1A: 4 + 10 = 14 bits.
        uint8_t ir[4] = {0xFF, 0x00};  // NOID BYPASS (4 ones), then ZT1A EXTEST 0x00F
        SIM_BIT_SOURCE in;
        in.add(ir, 0, 14);
        chain.shift(in, nullptr, 14, true);
        chain.go_to(SIM_TAP_DRSHIFT);
        // Bit 0 ends in NOID's bypass register, so the pattern moves up by one and spills into the
        // second byte: 0xA7 becomes 0x4E, 0x01, of which 1 + 8 = 9 bits are shifted.
        uint8_t dr[2] = {uint8_t(pattern << 1), uint8_t(pattern >> 7)};  // one bypass bit first
        SIM_BIT_SOURCE data;
        data.add(dr, 0, 9);
        chain.shift(data, nullptr, 9, true);
        // The way to idle leads through Update-DR, where the boundary latches take over the
        // shifted bits. Stopping before it would leave the old pattern on the latches.
        chain.go_to(SIM_TAP_IDLE);
    }

    std::filesystem::path m_root;
};

TEST(SimBoardList, EveryBuiltInBoardLoads)
{
    std::vector<std::string> names = SIM_BOARD_LIST::builtin_names();
    // Without this check an empty list would let the loop below pass with no board loaded.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(SIM_BOARD_LIST::list_text(""), "sample");
    for (const std::string& name : names)
    {
        SIM_BOARD_SOURCE source;
        std::string error;
        ASSERT_TRUE(SIM_BOARD_LIST::source(name, source, error)) << error;
        auto board = SIM_BOARD::load(source.text, source.default_name, "", error);
        ASSERT_TRUE(board) << name << ": " << error;
        EXPECT_EQ(board->name(), name);
        // A board that follows another's make-up has no chain until acquired.
        EXPECT_TRUE(board->device_count() > 0 || board->follows()) << name;
    }
}

// After Test-Logic-Reset every device holds IDCODE, or BYPASS when it has
// none: one data scan of the whole chain reads each IDCODE in turn.
TEST(SimBoardList, EveryDeviceOfEveryBuiltInBoardHoldsIdcodeAfterReset)
{
    for (const std::string& name : SIM_BOARD_LIST::builtin_names())
    {
        std::string error;
        auto board = SIM_BOARD_LIST::load(name, error);
        ASSERT_TRUE(board) << name << ": " << error;
        SIM_CHAIN& chain = board->chain();
        // Leaving for idle first means the chain really enters reset again, so the scan reads what
        // a reset selects and not just what a new board starts with.
        chain.go_to(SIM_TAP_IDLE);
        chain.go_to(SIM_TAP_RESET);
        // The scan has to match the registers that reset selects: 32 bits for an IDCODE, one for a
        // bypass. Three devices of which the middle one has no IDCODE give 32 + 1 + 32 = 65 bits.
        size_t total = 0;
        for (size_t i = 0; i < board->device_count(); ++i)
            total += board->device(i).reset_idcode() ? 32 : 1;
        SIM_BIT_BUFFER out(total);
        SIM_BIT_SINK sink;
        sink.add(0, out.data(), 0, total);
        SIM_BIT_SOURCE zeros;
        // No buffer is needed for a constant level: the source supplies total bits of false.
        zeros.add(nullptr, 0, total, false);
        chain.go_to(SIM_TAP_DRSHIFT);
        chain.shift(zeros, &sink, total, true);
        chain.go_to(SIM_TAP_IDLE);
        // The device nearest TDO comes out first.
        size_t at = 0;
        // The test comes before the decrement, so the body sees size - 1 down to 0, the unsigned
        // index never wraps inside it, and an empty chain skips the loop.
        for (size_t i = board->device_count(); i-- > 0;)
        {
            const std::optional<uint32_t> idcode = board->device(i).reset_idcode();
            const size_t width = idcode ? 32 : 1;
            // A bypass register captures 0 by the JTAG standard, hence the expected 0 for a device
            // without IDCODE. One wrong width would shift the place of every device read after it.
            EXPECT_EQ(sim_bits::to_value(out.data(), at, unsigned(width)), idcode ? *idcode : 0u)
                << name << " device " << i + 1 << " " << board->device(i).name() << " holds "
                << board->device(i).instruction_name(board->device(i).instruction());
            at += width;
        }
    }
}

TEST(SimBoardList, EntriesAreSeparatedByColons)
{
    // Blanks around an entry are trimmed and the empty entry between the two colons is dropped,
    // but the blank inside the path stays. That leaves three entries.
    std::vector<std::string> entries = SIM_BOARD_LIST::entries("sample: /tmp/own board.json ::network");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1], "/tmp/own board.json");
    SIM_BOARD_SOURCE source;
    std::string error;
    EXPECT_FALSE(SIM_BOARD_LIST::source("no_such_board", source, error));
    // The message has to repeat the name that was asked for, so a user can tell which entry of a
    // list failed.
    EXPECT_NE(error.find("no_such_board"), std::string::npos);
}

TEST(SimBoard, BoardFilesThatDoNotFitAreRefusedWithTheReason)
{
    const struct
    {
        // The reason is only a part of the expected message. A new case needs text that passes the
        // checks made ahead of the one it aims at, or a different reason comes back.
        const char* text;
        const char* reason;
    } cases[] = {
        {"[1, 2]", "not a JSON object"},
        {R"({"devices": []})", "no \"cable\""},
        {R"({"cable": {"name": "X"}, "devices": []})", "\"name\" and a \"port\""},
        {R"({"cable": {"name": "X", "port": "P"}})", "no \"devices\""},
        {R"({"name": "../elsewhere", "cable": {"name": "X", "port": "P"}, "devices": []})", "not a plain name"},
        {R"({"cable": {"name": "X", "port": "P", "jtag_clock": 99, "clocks": [1000]}, "devices": []})", "clocks must"},
        {R"({"cable": {"name": "X", "port": "P"}, "devices": [{"name": "../../D", "ir_length": 4}]})",
         "plain name"},
        {R"({"cable": {"name": "X", "port": "P"}, "devices": [{"name": "D", "ir_length": 4,
            "instructions": {"a/b": {"code": "0x2", "length": 8}}}]})", "state files"},
        {R"({"cable": {"name": "X", "port": "P"}, "devices": [{"name": "D", "ir_length": 4,
            "instructions": {"S": {"code": "0x2", "stream": "../m", "size": 8}}}]})", "state files"},
        {R"({"cable": {"name": "X", "port": "P"}, "devices": [{"name": "D", "ir_length": 0}]})", "1 to 64"},
        {R"({"cable": {"name": "X", "port": "P"}, "devices": [{"name": "D", "ir_length": 8, "idcode": "0x1234"}]})",
         "bit 0 is 1"},
        {R"({"cable": {"name": "X", "port": "P"}, "devices": [{"name": "D", "model": "quantum", "ir_length": 8}]})",
         "unknown device model"},
        {R"({"cable": {"name": "X", "port": "P"}, "devices": [{"name": "D", "ir_length": 4,
            "instructions": {"IDCODE": "0x1F"}}]})", "fits 4 bits"},
        {R"({"cable": {"name": "X", "port": "P"}, "devices": [{"name": "D", "model": "hub", "ir_length": 10,
            "idcode": "0x020B1EFD", "hub": {"nodes": [{"kind": "sfl", "version": 1, "flash": true}]}}]})",
         "object of its keys"},
        {R"({"cable": {"name": "X", "port": "P"}, "devices": [{"name": "D", "ir_length": 2,
            "server_lists": false}]})", "only a one-bit TAP without IDCODE"},
        {R"({"cable": {"name": "X", "port": "P"}, "devices": [{"name": "D", "ir_length": 1, "idcode": "0x1234567F",
            "server_lists": false}]})", "only a one-bit TAP without IDCODE"},
        {R"({"cable": {"name": "X", "port": "P"}, "devices": [], "server_told": {"name": "D"}})", "list of devices"},
        {R"({"cable": {"name": "X", "port": "P"}, "devices": [], "server_told": [{"idcode": "0x3"}]})",
         "needs a \"name\""},
        {R"({"cable": {"name": "X", "port": "P"}, "devices": [], "server_told": [{"name": "D", "idcode": "x"}]})",
         "server_told: "},
        {R"({"cable": {"name": "X", "port": "P"}, "devices": [], "server_told": [{"name": "D", "ir_length": 256}]})",
         "above 255"},
        {R"({"cable": {"name": "X", "port": "P"}, "devices": [{"name": "D", "ir_length": 4,
            "faults": {"wrong_idcode": "lots"}}]})", "device 1: the fault \"wrong_idcode\" does not take \"lots\""},
        {R"({"cable": {"name": "X", "port": "P", "faults": {"as_command_fails": 256}}, "devices": []})",
         "the cable: the fault \"as_command_fails\" does not take \"256\""},
    };
    for (const auto& c : cases)
    {
        // A fresh string for each case, so that a message left from the one before can't satisfy
        // the search.
        std::string error;
        EXPECT_FALSE(SIM_BOARD::load(c.text, "x", "", error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Every model takes opcodes as wide as a 64-bit instruction register.
TEST(SimBoard, ModelsTakeOpcodesOfA64BitInstructionRegister)
{
    // The top bit is set, so a code parsed as a signed or a 32-bit number on its way to a model
    // would not fit. The text is spliced into each entry below, once per model.
    const std::string wide = "0xFFFFFFFFFFFFFF0D";
    const std::string devices[] = {
        R"({"name": "G", "ir_length": 64, "instructions": {"U": {"code": ")" + wide + R"(", "length": 8}}})",
        R"({"name": "B", "model": "brelk_cpld", "ir_length": 64, "ufm_start": 4096, "ufm_bits": 8192,
            "address_bits": 13, "cpld_instructions": {"25": ")" + wide + R"("}})",
        R"({"name": "S", "model": "sram_fpga", "ir_length": 64, "boundary_length": 8, "config_bits": 4096,
            "sram_instructions": {"12": ")" + wide + R"(", "19": "0x3"}})",
    };
    for (const std::string& device : devices)
    {
        std::string error;
        EXPECT_TRUE(SIM_BOARD::load(R"({"cable": {"name": "X", "port": "P"}, "devices": [)" + device + "]}", "w", "",
                                    error))
            << device << ": " << error;
    }
}

TEST_F(SimBoardState, TheBoundaryLatchesAndTheTapStateOutliveTheBoardObject)
{
    {
        // This board is destroyed at the end of the block. The one loaded after it shares nothing
        // with it but m_root, so matching values must come from the state folder.
        auto board = load();
        ASSERT_TRUE(board->acquire(0, "test"));
        std::string error;
        board->clear_faults(1, "", error);  // let data pass the second device
        drive_pattern(*board, 0xA7);
        EXPECT_EQ(board->device(0).boundary_text(), "0xA7");
        board->release();
    }
    auto again = load();
    ASSERT_TRUE(again->acquire(0, "test"));
    EXPECT_EQ(again->device(0).boundary_text(), "0xA7");
    EXPECT_EQ(again->device(0).instruction(), 0x00Fu);  // still in EXTEST
    EXPECT_EQ(again->chain().state(), SIM_TAP_IDLE);
}

TEST_F(SimBoardState, FaultSwitchesOverrideTheBoardFileAndAreForgottenAtReset)
{
    auto board = load();
    ASSERT_TRUE(board->acquire(0, "test"));
    // Index -1 means the cable and 0 upwards the devices, whereas error messages count devices
    // from 1.
    EXPECT_EQ(board->faults(-1).count("port_in_use"), 1u);
    EXPECT_EQ(board->faults(1).at("tdo_stuck"), "high");

    std::string error;
    EXPECT_TRUE(board->set_fault(0, "wrong_idcode", "0x12345679", error)) << error;
    EXPECT_TRUE(board->clear_faults(-1, "port_in_use", error));
    // An unknown switch and a device index past the end are both refused; the board has only
    // devices 0 and 1.
    EXPECT_FALSE(board->set_fault(0, "melt", "1", error));
    EXPECT_NE(error.find("no fault switch \"melt\""), std::string::npos);
    EXPECT_FALSE(board->set_fault(5, "tdo_stuck", "low", error));
    // The first board stays loaded but gives up its hold, so the second can acquire the same
    // state.
    board->release();

    auto other = load();  // another process would see the same
    ASSERT_TRUE(other->acquire(0, "test"));
    EXPECT_EQ(other->faults(0).at("wrong_idcode"), "0x12345679");
    EXPECT_EQ(other->device(0).reset_idcode(), 0x12345679u);
    // The text that the second board just loaded turns this switch on. It is off only because the
    // state records the clearing too, not merely the switches that were set.
    EXPECT_EQ(other->faults(-1).count("port_in_use"), 0u);

    other->reset_state();
    EXPECT_EQ(other->faults(0).count("wrong_idcode"), 0u);
    EXPECT_EQ(other->faults(-1).count("port_in_use"), 1u);  // the board file's switch is back
    // Set after the reset, so that the first board has something new to find when it returns.
    EXPECT_TRUE(other->set_fault(-1, "disabled", "1", error)) << error;
    other->release();

    // The first holder reads the switches again when it takes the board again.
    ASSERT_TRUE(board->acquire(0, "test"));
    // When this board let go, wrong_idcode was set and disabled was not. Both answers are now the
    // other way round, so acquire must have replaced what the object remembered.
    EXPECT_EQ(board->faults(-1).count("disabled"), 1u);
    EXPECT_EQ(board->faults(0).count("wrong_idcode"), 0u);
}

TEST_F(SimBoardState, ASwitchSetToAnOffValueIsOff)
{
    auto board = load();
    ASSERT_TRUE(board->acquire(0, "test"));
    const struct
    {
        const char* value;
        bool on;
    } cases[] = {{"0", false}, {"off", false}, {"OFF", false}, {"false", false}, {"no", false}, {"", false},
                 {"1", true},  {"on", true},   {"true", true},  {"7", true}};
    std::string error;
    for (const auto& c : cases)
    {
        ASSERT_TRUE(board->set_fault(-1, "disabled", c.value, error)) << error;
        // An off value is accepted by set_fault, yet faults() leaves the switch out instead of
        // listing it as off. Callers can therefore test for presence alone.
        EXPECT_EQ(board->faults(-1).count("disabled"), c.on ? 1u : 0u) << "\"" << c.value << "\"";
        ASSERT_TRUE(board->set_fault(0, "no_idcode", c.value, error)) << error;
        // The second check looks at behaviour and not at the list: while no_idcode is on, the
        // device reports no IDCODE after reset.
        EXPECT_EQ(board->device(0).reset_idcode().has_value(), !c.on) << "\"" << c.value << "\"";
    }
    // A board file's switch set off is off too.
    auto off = SIM_BOARD::load(R"({"name": "off", "cable": {"name": "ByteLancer II", "port": "USB-1",
        "faults": {"port_in_use": "0", "disabled": false}},
        "devices": [{"name": "A", "idcode": "0x020B1EFD", "ir_length": 4, "faults": {"no_idcode": "off"}}]})",
                               "off", "", error);
    ASSERT_TRUE(off) << error;
    // The file writes off in three ways, as "0", as a JSON false and as "off", and none of them
    // may show up in the lists.
    EXPECT_TRUE(off->faults(-1).empty());
    EXPECT_TRUE(off->faults(0).empty());
}

TEST_F(SimBoardState, ResetRebuildsTheMemories)
{
    auto board = load();
    ASSERT_TRUE(board->acquire(0, "test"));
    std::string error;
    board->clear_faults(1, "", error);
    drive_pattern(*board, 0x3C);
    // Here the same object goes on without a reload: its latches fall from 0x3C to 0x00 and its
    // chain from idle back to reset.
    board->reset_state();
    EXPECT_EQ(board->device(0).boundary_text(), "0x00");
    EXPECT_EQ(board->chain().state(), SIM_TAP_RESET);
}

TEST(SimBoard, DevicesTheBoardFileLeavesOpenComeFromTheDeviceDatabase)
{
    // The board entry below gives nothing but a name, so the register length, IDCODE and
    // instructions checked at the end can only come from this lookup. Other names get an empty
    // answer.
    SIM_MODEL_REGISTRY::instance().set_device_database([](const std::string& name) {
        std::optional<SIM_DEVICE_DESCRIPTION> found;
        if (name == "ZDB1")
            found = SIM_DEVICE_DESCRIPTION{"ZDB1", 0x0ABCDEFD, 0x0FFFFFFF, 10, {{"IDCODE", 0x006}, {"USERCODE", 0x007}}, {}};
        return found;
    });
    std::string error;
    auto board = SIM_BOARD::load(R"({"cable": {"name": "X", "port": "P"}, "devices": [{"name": "ZDB1"}]})", "x", "",
                                 error);
    // The registry is shared by the whole program. The usual lookup returns before the ASSERT,
    // which would leave the test at once on failure and let later tests run with a database that
    // knows ZDB1 alone.
    SIM_MODEL_REGISTRY::instance().set_device_database(&sim_describe_device);
    ASSERT_TRUE(board) << error;
    EXPECT_EQ(board->device(0).ir_length(), 10u);
    EXPECT_EQ(board->device(0).reset_idcode(), 0x0ABCDEFDu);
    EXPECT_EQ(board->device(0).instruction_name(0x007), "USERCODE");
    // The mask leaves out the top four bits, which hold the version in a JTAG IDCODE.
    EXPECT_EQ(board->device_info(0).idcode_mask, 0x0FFFFFFFu);
}

}  // namespace

namespace {

// A board whose chain follows the slots that another board's state names.
const char* const follower = R"({
  "name": "follower",
  "cable": {"name": "ByteLancer II", "port": "USB-6"},
  "follows": {"board": "leader", "chain": "dut_chain"},
  "slots": [{"name": "A", "idcode": "0x0A000EFD", "ir_length": 10}, null,
            {"name": "C", "idcode": "0x0C000EFD", "ir_length": 10}]
})";

TEST_F(SimBoardState, AFollowingBoardBuildsItsChainFromTheSlotsItsLeaderNames)
{
    struct CASE
    {
        const char* published;  // null: the leader published nothing
        std::vector<std::string> chain;
        bool changed;
    };
    // The cases run in order on one board, and changed compares with the case before. "2 0" names
    // the same slots as "2 0\n", so nothing is rebuilt. In "1 0 0 9" slot 1 is null, the second 0
    // is a repeat and 9 is past the end, which leaves only A. In "x 2" the x is no number and the
    // 2 after it adds nothing.
    const CASE cases[] = {
        {nullptr, {}, true},       {"2 0\n", {"C", "A"}, true}, {"2 0", {"C", "A"}, false},
        {"1 0 0 9", {"A"}, true},  {"x 2", {}, true},           {"0 2", {"A", "C"}, true},
    };
    std::unique_ptr<SIM_BOARD> board = load(follower);
    ASSERT_TRUE(board->follows());
    EXPECT_EQ(board->device_count(), 0u);
    // No leader board runs here; the test writes the file that the follower reads, in a folder
    // named after the leader beside the follower's own.
    std::filesystem::create_directories(m_root / "leader");
    // Taken before the first acquire, which counts as a change even though the chain stays empty.
    uint64_t generation = board->chain_generation();
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.published ? c.published : "(nothing)");
        // The temporary stream closes at the end of the statement, so the whole text is on disk
        // before acquire reads it. Opening it also discards the previous case's text.
        if (c.published)
            std::ofstream(m_root / "leader" / "dut_chain") << c.published;
        ASSERT_TRUE(board->acquire(1000, "test"));
        std::vector<std::string> chain;
        for (size_t i = 0; i < board->device_count(); ++i)
            chain.push_back(board->device(i).name());
        EXPECT_EQ(chain, c.chain);
        EXPECT_EQ(board->chain().size(), c.chain.size());
        EXPECT_EQ(board->chain_generation() != generation, c.changed);
        generation = board->chain_generation();
        // Released so that the next round acquires afresh, which is when the follower looks at the
        // leader's slots again.
        board->release();
    }
}

TEST_F(SimBoardState, AFollowingBoardNeedsPlainNamesForItsLeader)
{
    std::string error;
    // The leader's name becomes a folder name under the state root, so "../elsewhere" would lead
    // out of it.
    EXPECT_FALSE(SIM_BOARD::load(R"({"name": "f", "cable": {"name": "B", "port": "P"},
        "follows": {"board": "../elsewhere", "chain": "dut_chain"}, "slots": []})",
                                 "f", m_root.string(), error));
    EXPECT_NE(error.find("plain names"), std::string::npos) << error;
}

}  // namespace

namespace {

TEST(SimPltvNode, ARigIpEntryThatDescribesNoRigIsRefused)
{
    // Most numbers sit just past a limit: two cards where four are needed, 16 where 15 is the
    // highest, a width of 7 where 8 is the least. The config_bits value is 2^40, whose low 32 bits
    // are all zero, so a reader that narrowed it before the range check would see 0.
    const struct
    {
        const char* node;
        const char* error;
    } cases[] = {
        {R"({"kind": "pltv", "slots": [12, 7]})", "four cards"},
        {R"({"kind": "pltv", "slots": [16, 7, 15, 15]})", "0 to 15"},
        {R"({"kind": "pltv", "slots": [{"card": 12}, 7, 15, 15]})", "a DUT card needs"},
        {R"({"kind": "pltv", "slots": [{"dut": "X", "idcode": 1, "card": 4}, 7, 15, 15]})", "a DUT card needs"},
        {R"({"kind": "pltv", "slots": [{"dut": "X", "idcode": 1, "config_bits": 1099511627776}, 7, 15, 15]})",
         "2^28"},
        {R"({"kind": "pltv", "nstatus": "sometimes"})", "stuck_high"},
        {R"({"kind": "pltv", "conf_done": "later"})", "never"},
        {R"({"kind": "pltv", "ir_width": 7})", "at least 8"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.node);
        // The rig around the node is the same for each case, so only the spliced node differs
        // between the refusals.
        const std::string board = std::string(R"({"name": "rig", "cable": {"name": "B", "port": "P"},
          "devices": [{"name": "RIG", "model": "hub", "idcode": "0x02E0FEFD", "ir_length": 10,
            "instructions": {"USER0": "0x00C", "USER1": "0x00E"}, "hub": {"ir_length": 8, "nodes": [)") +
                                  c.node + "]}}]}";
        std::string error;
        EXPECT_FALSE(SIM_BOARD::load(board, "rig", "", error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace

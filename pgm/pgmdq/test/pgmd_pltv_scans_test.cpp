// The rig engine's scans on the simulated rig: instruction and data scans
// through a whole chain, hub-node walks and loads, data-register access and
// the multi-scan raw sequence, judged by what the device models answered.
#include "pgmd_pltv_engine.h"

#include "messaging.h"
#include "pgmd_rig_fixture.h"

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// The rig engine with both sides selected and locked, and its records made.
class PgmdPltvScans : public PGMD_RIG_FIXTURE
{
protected:
    // The hardware has to be selected before it can be locked, and the records have to exist
    // before a test fills them. With a count of 3 the valid DUT indices are 0 to 2. A failed
    // ASSERT here keeps the test body from running.
    void SetUp() override
    {
        PGMD_RIG_FIXTURE::SetUp();
        ASSERT_TRUE(m_engine.set_vji_hardware(false, rig_id));
        ASSERT_TRUE(m_engine.set_vji_hardware(true, duts_id));
        ASSERT_TRUE(m_engine.lock_hardware(false));
        ASSERT_TRUE(m_engine.lock_hardware(true));
        m_engine.mem_new_pellam(true);
        m_engine.set_dut_count(3);
    }
    void TearDown() override
    {
        // Both sides are released before the fixture is taken down, so a test that unlocks a side
        // on the way has to lock it again, as the bad-chain test does.
        m_engine.unlock_hardware(true);
        m_engine.unlock_hardware(false);
        PGMD_RIG_FIXTURE::TearDown();
    }
    // Loads a node instruction of the rig IP and reads the hub's instruction
    // register capture: the node's status (its instruction) under its address.
    uint64_t rig_vir_capture()
    {
        // The width comes from the last node search, so determine_sld_node must have run. With 8
        // instruction bits and 2 address bits the scan reads 10 bits and writes none.
        uint64_t capture = 0;
        EXPECT_TRUE(m_engine.load_jtag_instruction(false, 14, 0));
        const unsigned width = m_engine.m_pellam_data->virtual_ir_length + m_engine.m_pellam_data->address_bits;
        EXPECT_TRUE(m_engine.write_read_dr_data(false, 0, width, 0, &capture, 0));
        return capture;
    }
    // The echo updates that the found test node counted: the high
    // half of its count register (instruction 2).
    uint64_t rig_node_echo_updates()
    {
        // Leaves instruction 2 loaded in the node, so a caller that wants the echo register next
        // has to load instruction 1 again. The node must have been found before, since the
        // instruction goes out under its address.
        uint64_t count = 0;
        EXPECT_TRUE(m_engine.load_jtag_virtual_instruction(false, 2, 0, false, true));
        EXPECT_TRUE(m_engine.write_read_dr_data(false, 0, 64, 0, &count, 0));
        return count >> 32;
    }

    PGMD_PLTV_ENGINE m_engine;
};

// ---------------------------------------------------------------- TAP tables

const int next_state[16][2] = {
    {1, 0}, {1, 2}, {3, 9}, {4, 5}, {4, 5}, {6, 8}, {6, 7}, {4, 8},
    {1, 2}, {10, 0}, {11, 12}, {11, 12}, {13, 15}, {13, 14}, {11, 15}, {1, 2},
};

// Follows the TMS bits from the lowest up, one per clock, through next_state, whose column is the
// TMS level. States are numbered from 0 for reset and 1 for idle, with the DR column at 2 to 8 and
// the IR column at 9 to 15. For example, walk(1, 0x1, 3) takes bits 1, 0, 0 and goes 1, 2, 3, 4,
// from idle to Shift-DR.
int walk(int from, unsigned tms, unsigned clocks)
{
    for (unsigned k = 0; k < clocks; ++k)
        from = next_state[from][(tms >> k) & 1];
    return from;
}

// Checks the engine's tables against the diagram in two ways: the listed bits must arrive, and no
// pattern with fewer clocks may. For a move of 3 clocks that means trying 1 + 2 + 4 = 7 shorter
// patterns. Moves to reset and moves from a state to itself follow other rules and are left to the
// next test.
TEST(PgmdVjiState, EveryMoveIsTheShortestPathOfTheStateDiagram)
{
    for (int from = 0; from < 16; ++from)
        for (int to = 1; to < 16; ++to)
        {
            if (from == to)
                continue;
            SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
            const unsigned clocks = tap_transition_tck[from][to];
            EXPECT_EQ(walk(from, tap_transition_tms[from][to], clocks), to);
            for (unsigned shorter = 0; shorter < clocks; ++shorter)
                for (unsigned tms = 0; tms < (1u << shorter); ++tms)
                    EXPECT_NE(walk(from, tms, shorter), to);
        }
}

TEST(PgmdVjiState, ResetStayAndTheDocumentedExamples)
{
    for (int from = 0; from < 16; ++from)
    {
        // Reset is reached with five clocks of TMS high, which works from whatever state the TAP
        // is in. This is not always the shortest way, since state 9 needs one clock, so target 0
        // is kept out of the search above.
        EXPECT_EQ(tap_transition_tms[from][0], 0xFF);
        EXPECT_EQ(tap_transition_tck[from][0], 5);
    }
    // These states loop on themselves while TMS is low, so staying can cost a clock. The ones in
    // the next list have no such loop, and a stay there must send no clock at all or the TAP would
    // leave.
    for (int stable : {1, 4, 6, 11, 13})
        EXPECT_EQ(tap_transition_tck[stable][stable], 1);
    for (int passing : {2, 3, 5, 7, 8, 9, 10, 12, 14, 15})
        EXPECT_EQ(tap_transition_tck[passing][passing], 0);
    uint8_t tms = 0, tck = 0;
    PGMD_PLTV_ENGINE::calculate_transition_param(tms, tck, PGMD_VJI_RUN_TEST_IDLE, PGMD_VJI_SHIFT_DR);
    EXPECT_EQ(tms, 0x1);
    EXPECT_EQ(tck, 3);
    // Shift-DR is reached again through Pause-DR and Exit2-DR: bits 0, 1, 0 from the lowest up
    // make 0x2. This way passes neither Capture-DR nor Update-DR.
    PGMD_PLTV_ENGINE::calculate_transition_param(tms, tck, PGMD_VJI_EXIT1_DR, PGMD_VJI_SHIFT_DR);
    EXPECT_EQ(tms, 0x2);
    EXPECT_EQ(tck, 3);
    // The shortest way to idle runs through reset: states 2, 9, 0, 1 with bits 1, 1, 0. The way
    // round through Update-DR would take four clocks.
    PGMD_PLTV_ENGINE::calculate_transition_param(tms, tck, PGMD_VJI_SELECT_DR_SCAN, PGMD_VJI_RUN_TEST_IDLE);
    EXPECT_EQ(tms, 0x3);
    EXPECT_EQ(tck, 3);
}

// ---------------------------------------------------------------- chain scans

TEST_F(PgmdPltvScans, AnInstructionForOneDutBypassesTheOthersAndItsDataScanReadsItsId)
{
    for (unsigned active = 0; active < 3; ++active)
    {
        SCOPED_TRACE(active);
        // The data scan has to name the same DUT as the instruction scan, because the other two
        // are in bypass now and add one bit each to the chain.
        ASSERT_TRUE(m_engine.load_jtag_instruction(true, 6, active));
        uint64_t id = 0;
        ASSERT_TRUE(m_engine.write_read_dr_data(true, 32, 32, 0, &id, active));
        EXPECT_EQ(id, dut_idcodes[active]);
        m_engine.check_null_dut_data();  // released after every scan
    }
    ASSERT_TRUE(m_engine.load_jtag_instruction(false, 6, 0));
    uint64_t id = 0;
    ASSERT_TRUE(m_engine.write_read_dr_data(false, 0, 32, 0, &id, 0));
    EXPECT_EQ(id, rig_idcode);
    m_engine.check_null_pellam_data();
}

TEST_F(PgmdPltvScans, DutScansPlaceEachRecordFromTheTdoEnd)
{
    // IDCODE in DUTs 0 and 2, BYPASS in DUT 1: the 65-bit capture holds
    // DUT 2's id first, then DUT 1's bypass bit, then DUT 0's id.
    for (unsigned i = 0; i < 3; ++i)
        m_engine.initial_manager_data(true, 10, 0, i == 1 ? 0x3FF : 6, i);
    ASSERT_TRUE(m_engine.read_write_manager_data(true, true));
    // The instruction records have to go before the data records are made, as both scans use the
    // same record for a DUT.
    m_engine.reset_manager_data(true, PGMD_PLTV_ENGINE::PGMD_ALL_DUTS);
    m_engine.initial_manager_data(true, 0, 32, 0, 0);
    // DUT 1 gets no data record, yet its bypass bit is still in the chain. If the engine left it
    // out, DUT 0's id would be read from bit 32 instead of bit 33 of the capture.
    m_engine.initial_manager_data(true, 0, 32, 0, 2);
    ASSERT_TRUE(m_engine.read_write_manager_data(true, false));
    EXPECT_EQ(PGMD_PLTV_ENGINE::extract_dword_from_byte_array(m_engine.m_dut_data[0].read_data, 0, 32),
              dut_idcodes[0]);
    EXPECT_EQ(PGMD_PLTV_ENGINE::extract_dword_from_byte_array(m_engine.m_dut_data[2].read_data, 0, 32),
              dut_idcodes[2]);
    m_engine.reset_manager_data(true, PGMD_PLTV_ENGINE::PGMD_ALL_DUTS);
    m_engine.check_null_dut_data();
}

TEST_F(PgmdPltvScans, BrokenScanRecordsAreInternalErrors)
{
    struct CASE
    {
        const char* condition;
        std::function<void(PGMD_PLTV_ENGINE&)> run;
    };
    // Each entry pairs a misuse with the exact text of the internal error it must raise. They
    // cover an index or bit count just past its limit (DUT 3 of 3, 65 bits of 64), a scan with no
    // record at all, and counts that have no buffer behind them.
    const std::vector<CASE> cases = {
        {"Pellam Trelvin currently does not support multiple active dut",
         [](PGMD_PLTV_ENGINE& e) { e.load_jtag_instruction(true, 6, PGMD_PLTV_ENGINE::PGMD_ALL_DUTS); }},
        {"active < m_dut_count", [](PGMD_PLTV_ENGINE& e) { e.initial_manager_data(true, 8, 0, 1, 3); }},
        {"write_count >= 0 && write_count <= 64", [](PGMD_PLTV_ENGINE& e) { e.initial_manager_data(false, 65, 0, 1, 0); }},
        {"Invalid manager data", [](PGMD_PLTV_ENGINE& e) { e.read_write_manager_data(true, false); }},
        {"m_dut_data[i].write_count == m_dut_data[i].read_count",
         [](PGMD_PLTV_ENGINE& e) {
             // One record only writes and the other only reads. Records that all read pass in one
             // scan, as the test above shows, but this mixture is refused.
             e.initial_manager_data(true, 8, 0, 0, 0);
             e.initial_manager_data(true, 0, 8, 0, 1);
             e.read_write_manager_data(true, false);
         }},
        {"read_count > 0", [](PGMD_PLTV_ENGINE& e) { e.read_dr_data(false, 0, nullptr, 0); }},
        {"m_dut_data[i].write_data != NULL",
         [](PGMD_PLTV_ENGINE& e) {
             e.m_dut_data[1].write_count = 8;  // a count without its buffer
             e.read_write_manager_data(true, false);
         }},
        {"m_pellam_data->read_data != NULL",
         [](PGMD_PLTV_ENGINE& e) {
             e.m_pellam_data->read_count = 8;
             e.read_write_manager_data(false, false);
         }},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.condition);
        MSG_CAPTURE capture;
        EXPECT_FALSE(msg_run_guarded([&] { c.run(m_engine); }));
        EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{c.condition});
        // All cases share one engine, and an error can leave records half filled, so both sides
        // are cleared before the next case.
        m_engine.reset_manager_data(true, PGMD_PLTV_ENGINE::PGMD_ALL_DUTS);
        m_engine.reset_manager_data(false, 0);
    }
}

// ---------------------------------------------------------------- hub nodes

TEST_F(PgmdPltvScans, TheRigIpIsTheFirstOfThreeNodesAndTakesInstructionsUnderItsAddress)
{
    // The node summary is a debug message, which the capture is asked to include here.
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    ASSERT_TRUE(m_engine.determine_sld_node(false, 0, 15));
    const PGMD_PLTV_MANAGER_DATA& rig = *m_engine.m_pellam_data;
    EXPECT_EQ(rig.virtual_ir_length, 8u);
    EXPECT_EQ(rig.address_bits, 2u);
    EXPECT_EQ(rig.node_address, 1u);
    EXPECT_EQ(rig.node_version, 16u);
    EXPECT_EQ(capture.texts(MSG_KIND_DEBUG).back(),
              "Pellam device has 3 nodes (extra 2 bits), which active IP at node 1, hub ir length is 8");
    m_engine.check_null_pellam_data();

    ASSERT_TRUE(m_engine.load_jtag_virtual_instruction(false, 5, 0, true, false));
    // Node address 1 stands above the 8 instruction bits, so instruction 5 reads back as 1 << 8 |
    // 5 = 0x105.
    EXPECT_EQ(rig_vir_capture(), 0x105u);
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());
}

// A hub without the wanted node and a device without a hub give the same message and a plain
// false, not an internal error.
TEST_F(PgmdPltvScans, ANodeThatIsNotThereIsReportedAsIpNotFound)
{
    MSG_CAPTURE capture;
    EXPECT_FALSE(m_engine.determine_sld_node(false, 0, 9));
    EXPECT_FALSE(m_engine.determine_dut_sld_node(0, 4));  // DUT 0 runs no hub
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              (std::vector<std::string>{"Pellam Trelvin IP not loaded", "Pellam Trelvin IP not loaded"}));
    m_engine.check_null_dut_data();
    m_engine.check_null_pellam_data();
}

TEST_F(PgmdPltvScans, ASerialFlashLoaderNeedsTwelveHubBitsAndVersionThree)
{
    MSG_CAPTURE capture;
    EXPECT_FALSE(m_engine.determine_dut_sld_node(1, 4));
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              std::vector<std::string>{"Expected virtual IR length of at least 12 bits for pellam device, but found "
                                       "virtual IR length of 11."});
    // The node itself was found and its version is high enough, so only the hub's 11 bits failed
    // the check. DUT 2 below has the version that is too old, and that is an internal error, hence
    // the guard.
    EXPECT_EQ(m_engine.m_dut_data[1].node_version, 3u);
    EXPECT_FALSE(msg_run_guarded([&] { m_engine.determine_dut_sld_node(2, 4); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{"Only support version 3 and above SFL"});
}

TEST_F(PgmdPltvScans, ANodeDataRegisterEchoesThroughWriteAndRead)
{
    ASSERT_TRUE(m_engine.determine_sld_node(false, 0, 1));  // the test node after the rig IP
    EXPECT_EQ(m_engine.m_pellam_data->node_address, 2u);
    ASSERT_TRUE(m_engine.load_jtag_virtual_instruction(false, 1, 0, false, true));
    uint64_t first = 0, echoed = 0;
    // A scan shifts out what the register held before it, so the word written here only comes back
    // in the next scan. That one writes zeros, which the last read then finds.
    ASSERT_TRUE(m_engine.write_read_dr_data(false, 32, 32, 0xC0FFEE42, &first, 0));
    ASSERT_TRUE(m_engine.write_read_dr_data(false, 32, 32, 0, &echoed, 0));
    EXPECT_EQ(echoed, 0xC0FFEE42u);
    uint8_t bytes[4] = {};
    ASSERT_TRUE(m_engine.read_dr_data(false, 32, bytes, 0));
    EXPECT_EQ(PGMD_PLTV_ENGINE::extract_dword_from_byte_array(bytes, 0, 32), 0u);
}

// ---------------------------------------------------------------- raw sequences

TEST_F(PgmdPltvScans, ScansThatStayBetweenEachOtherPassNoUpdateDr)
{
    ASSERT_TRUE(m_engine.determine_sld_node(false, 0, 1));
    const uint8_t src[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    uint8_t out[8] = {};
    uint8_t* des = out;
    std::vector<uint64_t> counts;
    for (bool stay : {true, false, true})
    {
        // The count is taken before each sequence and once after the last, so each difference
        // covers one whole round. The reading leaves another instruction in the node, so the echo
        // instruction has to be loaded after it.
        counts.push_back(rig_node_echo_updates());
        ASSERT_TRUE(m_engine.load_jtag_virtual_instruction(false, 1, 0, false, true));
        // This is a static call on the raw device handle, so it relies on the lock and the node
        // instruction set up before it. It runs two scans of 32 bits, each moving on 4 bytes in
        // src and in out.
        ASSERT_TRUE(PGMD_PLTV_ENGINE::pgmd_dr_multiple_access(m_engine.m_pellam_device, 32, 2, src, &des, 4, 4, 0,
                                                              0, stay));
        // The second scan shifts out what the first shifted in.
        EXPECT_EQ(PGMD_PLTV_ENGINE::extract_dword_from_byte_array(out, 32, 32), 0x44332211u);
        uint64_t echoed = 0;
        ASSERT_TRUE(m_engine.write_read_dr_data(false, 0, 32, 0, &echoed, 0));
        // The last word shifted in is in the echo register whether or not the sequence stayed, so
        // the final scan does end with an update.
        EXPECT_EQ(echoed, 0x88776655u);
    }
    // The rounds also contain the updates of the check scan, which are the same in each. Comparing
    // the differences cancels them and leaves just the effect of the stay flag.
    counts.push_back(rig_node_echo_updates());
    // A sequence that stays updates the echo register once, one that does not twice.
    EXPECT_EQ((counts[2] - counts[1]) - (counts[1] - counts[0]), 1u);
    EXPECT_EQ(counts[3] - counts[2], counts[1] - counts[0]);
}

}  // namespace

namespace {

// A JTAG server that answers a scan with a bad chain (87) did not refuse
// the rig's work: the engine goes on, and says so on its debug channel.
TEST_F(PgmdPltvScans, ABadChainAnswerCountsAsSuccessWithADebugLine)
{
    // The board tool needs the board's lock to plant the fault, so the DUT side is released first
    // and locked again afterwards.
    m_engine.unlock_hardware(true);
    const std::string fault =
        std::string(ZENTREL_BINARY_DIR) + "/bin/simboard fault pltv_duts cable bad_chain 1 > /dev/null";
    ASSERT_EQ(std::system(fault.c_str()), 0);
    ASSERT_TRUE(m_engine.lock_hardware(true));
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    EXPECT_TRUE(m_engine.load_jtag_instruction(true, 6, 1));
    // Starts at 1 so that the 0 checked below must have come from the call. A caller therefore
    // cannot tell a bypassed bad chain from real zeros by the result.
    uint64_t id = 1;
    EXPECT_TRUE(m_engine.write_read_dr_data(true, 0, 32, 0, &id, 1));
    EXPECT_EQ(id, 0u);  // nothing was shifted
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());
    EXPECT_EQ(capture.texts(MSG_KIND_DEBUG),
              (std::vector<std::string>{"Bypass VJI_BAD_JTAG_CHAIN error", "Bypass VJI_BAD_JTAG_CHAIN error"}));
}

}  // namespace

// The rig IP's registers and the slot control, judged by what the rig IP's
// model kept (simboard show).
#include "pgmd_pltv_engine.h"

#include "messaging.h"
#include "pgmd_rig_fixture.h"
#include "genutil.h"
#include "threads.h"

#include <filesystem>
#include <memory>

namespace {

// Two engines serve these tests: m_engine works on the fixture's own boards with both sides
// selected, and m_started on a rig board that the test describes itself. What the engines wrote is
// read back through rig_ip, which goes by the board tool, so an engine has to give up its lock
// before such a read.
class PgmdPltvRigIp : public PGMD_RIG_FIXTURE
{
protected:
    void SetUp() override
    {
        PGMD_RIG_FIXTURE::SetUp();
        select_both_sides(m_engine);
    }
    // A rig whose hub holds this one node, started on a fresh engine.
    void use_rig_node(const std::string& node)
    {
        // The old engine is destroyed before the simulated VJI and the rig's saved state are
        // cleared, so that its destructor cannot run against the new board. Deleting the state
        // also restarts the model's counters, which the tests compare as absolute values.
        m_started.reset();
        vji_test_reset();
        std::filesystem::remove_all(m_root + "/state/pltv_rig");  // each case on a fresh rig
        use_boards(write_board("pltv_rig", R"({"name": "pltv_rig",
          "cable": {"name": "ByteLancer II", "port": "USB-5", "id": 51},
          "devices": [{"name": "PLTV_RIG", "model": "hub", "idcode": "0x02E0FEFD", "ir_length": 10, "usercode": "0x0",
            "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USER0": "0x00C", "USER1": "0x00E"},
            "hub": {"ir_length": 8, "nodes": [)" + node + "]}}]}"));
        m_started = std::make_unique<PGMD_PLTV_ENGINE>();
        // Hardware is selected first, then the engine's record is made, and only then does the
        // start-up scan the hub. The rig side is left locked, so a caller that goes on to ask
        // rig_ip has to unlock m_started first.
        ASSERT_TRUE(m_started->set_vji_hardware(false, rig_id));
        m_started->mem_new_pellam(true);
        ASSERT_TRUE(m_started->startup_hardware(false, true));
    }

    PGMD_PLTV_ENGINE m_engine;
    // Null until use_rig_node has run, and replaced by a new engine on each further call.
    std::unique_ptr<PGMD_PLTV_ENGINE> m_started;
};

TEST_F(PgmdPltvRigIp, SlotSetUpsArriveAsTheRigIpsWords)
{
    const uint8_t positions[4] = {1, 0, 2, 0};
    const bool slots[4] = {true, false, false, true};
    MSG_CAPTURE capture;
    // With true as its last argument the call starts the rig side itself and releases it at the
    // end. pellam_set_active_dut below gets false there after an explicit start-up, and the lock
    // then stays with the caller.
    ASSERT_TRUE(m_engine.pellam_set_single_active_dut(2, false, true));
    EXPECT_FALSE(m_engine.m_pellam_locked);  // it started the rig side, so it unlocks it
    EXPECT_EQ(rig_ip("active dut"), "0x1040");
    ASSERT_TRUE(m_engine.startup_hardware(false, true));
    m_engine.unlock_hardware(false);  // the board tool waits for the board's lock
    EXPECT_EQ(rig_ip("config dut index"), "0x0");  // the start-up drives no slot
    // The unlock above ended the session, so the rig side is started again before the next group
    // of writes. All three writes share this one lock.
    ASSERT_TRUE(m_engine.startup_hardware(false, true));
    ASSERT_TRUE(m_engine.pellam_set_active_dut(positions, true, false));
    ASSERT_TRUE(m_engine.pellam_set_config_dut_index(slots, true));
    ASSERT_TRUE(m_engine.pellam_preload_dut_data(0xFFFF0000));
    EXPECT_TRUE(m_engine.m_pellam_locked);
    m_engine.unlock_hardware(false);
    // The positions 1, 0, 2, 0 sit in three-bit fields from bit 0 up: 1 plus 2 << 6 makes 0x081,
    // and the remaining 0x2000 lies above the four fields. In the same way DUT 2 alone gave 1 <<
    // 6, the 0x040 in 0x1040.
    EXPECT_EQ(rig_ip("active dut"), "0x2081");
    // Slots 0 and 3 set bits 0 and 3, which is 0x9; the 0x10 lies above the four slot bits.
    EXPECT_EQ(rig_ip("config dut index"), "0x19");
    EXPECT_EQ(rig_ip("preload"), "0xFFFF0000");
    EXPECT_TRUE(capture.messages().empty());
}

TEST_F(PgmdPltvRigIp, PowerOffWritesEveryOtherBitThenIdlesWithCapture)
{
    // The model's count may already be above zero here, so the test compares against this reading
    // instead of a fixed number.
    const std::string idle_before = rig_ip("idle loads");
    ASSERT_TRUE(m_engine.startup_hardware(false, true));
    ASSERT_TRUE(m_engine.powercntl_pellam(false));
    m_engine.unlock_hardware(false);  // the board tool waits for the board's lock
    // A 48-bit word with bits 0, 2, 4 and so on set. Powering on, further down, writes the whole
    // word back to zero.
    EXPECT_EQ(rig_ip("power"), "0x555555555555 (off)");
    EXPECT_EQ(rig_ip("idle loads"), std::to_string(std::stoul(idle_before) + 1));
    ASSERT_TRUE(m_engine.startup_hardware(false, true));
    ASSERT_TRUE(m_engine.powercntl_pellam(true));
    m_engine.unlock_hardware(false);
    EXPECT_EQ(rig_ip("power"), "0x0 (on)");
}

TEST_F(PgmdPltvRigIp, CardKindsGiveDutSlotsAndFlashCardIdsAndLeaveTheRigUnlocked)
{
    // The cells start with values that differ from the expected ones nearly everywhere, so a slot
    // the engine skipped would show. The 9s matter most, because three of the four expected ids
    // are zero.
    bool is_dut_cells[4] = {false, true, false, true};
    uint32_t id_cells[4] = {9, 9, 9, 9};
    bool* is_dut = is_dut_cells;
    uint32_t* id = id_cells;
    ASSERT_TRUE(m_engine.pellam_read_dut_count(&is_dut, &id));
    // Slot 1 holds the flash card: it is not a DUT and carries id 7, while the DUT slots report id
    // 0.
    EXPECT_EQ(std::vector<bool>(is_dut_cells, is_dut_cells + 4), (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(std::vector<uint32_t>(id_cells, id_cells + 4), (std::vector<uint32_t>{0, 7, 0, 0}));
    EXPECT_FALSE(m_engine.m_pellam_locked);
    EXPECT_TRUE(other_process_takes_chain());
    EXPECT_EQ(rig_ip("power"), "0x0 (on)");  // read with the DUTs powered
}

TEST_F(PgmdPltvRigIp, AnEepromCardIsAnInternalErrorThatLeavesTheRigFree)
{
    use_boards(write_board("pltv_rig", R"({"name": "pltv_rig",
      "cable": {"name": "ByteLancer II", "port": "USB-5", "id": 51},
      "devices": [{"name": "PLTV_RIG", "model": "hub", "idcode": "0x02E0FEFD", "ir_length": 10, "usercode": "0x0",
        "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USER0": "0x00C", "USER1": "0x00E"},
        "hub": {"ir_length": 8, "nodes": [{"kind": "pltv", "slots": [12, 2, 15, 15]}]}}]})"));
    PGMD_PLTV_ENGINE engine;
    ASSERT_TRUE(engine.set_vji_hardware(false, rig_id));
    engine.mem_new_pellam(true);
    bool is_dut_cells[4] = {};
    uint32_t id_cells[4] = {};
    bool* is_dut = is_dut_cells;
    uint32_t* id = id_cells;
    MSG_CAPTURE capture;
    // An internal error does not come back as a return value, so the call runs under
    // msg_run_guarded, which gives false when the error broke it off.
    EXPECT_FALSE(msg_run_guarded([&] { engine.pellam_read_dut_count(&is_dut, &id); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR),
              std::vector<std::string>{"Pellam Trelvin currently does not support EEPROM"});
    EXPECT_FALSE(engine.m_pellam_locked);
    EXPECT_TRUE(other_process_takes_chain());
    // The guarded call ended early, so the rig's scan record is cleared before the engine scans
    // again. Only the record is reset: the same engine and the same hardware selection are used
    // for the new start-up.
    engine.reset_manager_data(false, 0);
    EXPECT_TRUE(engine.startup_hardware(false, true));  // the next start-up succeeds
    engine.unlock_hardware(false);
}

// The hub holds a test node only, so the start-up inside the slot call finds no rig IP. The call
// has to pass that failure on and still release the lock it took.
TEST_F(PgmdPltvRigIp, ASlotSetUpWhoseStartUpFailsReportsItAndFails)
{
    use_boards(write_board("pltv_rig", R"({"name": "pltv_rig",
      "cable": {"name": "ByteLancer II", "port": "USB-5", "id": 51},
      "devices": [{"name": "PLTV_RIG", "model": "hub", "idcode": "0x02E0FEFD", "ir_length": 10, "usercode": "0x0",
        "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USER0": "0x00C", "USER1": "0x00E"},
        "hub": {"ir_length": 8, "nodes": [{"kind": "test", "id": 1}]}}]})"));
    PGMD_PLTV_ENGINE engine;
    ASSERT_TRUE(engine.set_vji_hardware(false, rig_id));
    engine.mem_new_pellam(true);
    MSG_CAPTURE capture;
    EXPECT_FALSE(engine.pellam_set_single_active_dut(0, false, true));
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{"Pellam Trelvin IP not loaded"});
    EXPECT_FALSE(engine.m_pellam_locked);
}

TEST_F(PgmdPltvRigIp, ReconfiguringADutWatchesNstatusFallAndRise)
{
    struct CASE
    {
        const char* nstatus;
        bool result;
        MSG_KIND kind;
        const char* text;
        const char* reads;  // status reads the rig IP saw
        const char* error = nullptr;  // the cause of a failure
    };
    // A line that never falls is only suspicious: the result stays true and a warning is posted. A
    // line that never rises fails, but its fall was seen first, so the info message comes before
    // the error. The 21 reads show that the wait for the rise is bounded.
    const CASE cases[] = {
        {"pulse", true, MSG_KIND_INFO, "Successfully reconfigure DUT -- detected NSTATUS as low after NCONFIG goes low", "3"},
        {"stuck_high", true, MSG_KIND_WARNING, "Suspicious DUT reconfiguration -- detected NSTATUS as high even NCONFIG is low", "2"},
        {"stuck_low", false, MSG_KIND_INFO, "Successfully reconfigure DUT -- detected NSTATUS as low after NCONFIG goes low", "21",
         "Configuration checkout fail - NSTATUS stays low after NCONFIG was released"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.nstatus);
        use_rig_node(std::string(R"({"kind": "pltv", "nstatus": ")") + c.nstatus + "\"}");
        MSG_CAPTURE capture;
        EXPECT_EQ(m_started->pellam_reconfigure_dut(), c.result);
        const std::vector<MSG_CAPTURED> posted = capture.messages();
        // The failing case posts two messages and the others one, so an extra message fails the
        // test too.
        ASSERT_EQ(posted.size(), c.error != nullptr ? 2u : 1u);
        EXPECT_EQ(posted[0].kind, c.kind);
        EXPECT_EQ(posted[0].text, c.text);
        if (c.error != nullptr)
        {
            EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{c.error});
        }
        m_started->unlock_hardware(false);
        EXPECT_EQ(rig_ip("status reads"), c.reads);
    }
}

TEST_F(PgmdPltvRigIp, CondoneCountsOnlyWhenItRoseBeforeTheLastAllowedReading)
{
    struct CASE
    {
        unsigned tries;
        unsigned conf_done_at_read;
        bool result;
        uint64_t seconds;  // waited on the virtual clock
    };
    // With 0 tries nothing is waited for, and the limit lies between a rise at reading 9, which
    // passes, and one at reading 10, which fails. With 30 tries the engine waits a second between
    // readings: a rise at reading 2 costs 1 second. A conf_done_at_read of 0 fails under both
    // settings, after 0 and 30 seconds.
    const CASE cases[] = {
        {0, 3, true, 0}, {0, 9, true, 0}, {0, 10, false, 0}, {0, 0, false, 0}, {30, 2, true, 1}, {30, 0, false, 30},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.tries) + " tries, CONF_DONE at " + std::to_string(c.conf_done_at_read));
        use_rig_node(R"({"kind": "pltv", "conf_done_at_read": )" + std::to_string(c.conf_done_at_read) + "}");
        const uint64_t before = gen_get_tick_count_us();
        EXPECT_EQ(m_started->pellam_check_condone(c.tries), c.result);
        // The division drops fractions, so a wait of less than a second counts as 0.
        EXPECT_EQ((gen_get_tick_count_us() - before) / 1000000, c.seconds);
        m_started->unlock_hardware(false);
    }
}

TEST_F(PgmdPltvRigIp, TheClockCountToNstatusLowIsPostedAndLogged)
{
    use_rig_node(R"({"kind": "pltv", "nstatus_low_at_clock": 4096})");
    std::vector<std::string> log{"earlier"};
    MSG_CAPTURE capture;
    // The text is appended, so earlier log entries survive. The log is optional: with a null
    // pointer the error is still posted.
    m_started->pellam_read_error_count(&log);
    m_started->pellam_read_error_count(nullptr);
    const std::string text = "Passive configuration failed -- NSTATUS goes low at 4096 clock cycles";
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR), (std::vector<std::string>{text, text}));
    EXPECT_EQ(log, (std::vector<std::string>{"earlier", text}));
}

}  // namespace

namespace {

// A slot set-up whose data scan the cable refuses fails: the DUT chain would
// not be the one the caller goes on to scan. The cable takes at most 14 bits
// a scan, so the 10-bit instruction loads pass and the 15-bit make-up fails.
TEST_F(PgmdPltvRigIp, ASlotSetUpWhoseDataScanFailsFails)
{
    use_boards(write_board("pltv_rig", R"({"name": "pltv_rig",
      "cable": {"name": "ByteLancer II", "port": "USB-5", "id": 51, "max_shift_len": 14},
      "devices": [{"name": "PLTV_RIG", "model": "hub", "idcode": "0x02E0FEFD", "ir_length": 10, "usercode": "0x0",
        "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USER0": "0x00C", "USER1": "0x00E"},
        "hub": {"ir_length": 8, "nodes": [{"kind": "pltv"}]}}]})"));
    PGMD_PLTV_ENGINE engine;
    ASSERT_TRUE(engine.set_vji_hardware(false, rig_id));
    engine.mem_new_pellam(true);
    // No start-up runs here, so the hub's layout, which the node search would otherwise fill in,
    // is set by hand. 8 instruction bits and 1 address bit make 9, within the cable's 14.
    engine.m_pellam_data->virtual_ir_length = 8;
    engine.m_pellam_data->address_bits = 1;
    engine.m_pellam_data->node_address = 1;
    ASSERT_TRUE(engine.lock_hardware(false));
    MSG_CAPTURE capture;
    // The last argument is false because the lock is already held and a start-up is not wanted.
    // Both set-up calls have to report the refused scan, hence the two errors below.
    EXPECT_FALSE(engine.pellam_set_single_active_dut(2, true, false));
    const uint8_t positions[4] = {1, 0, 2, 0};
    EXPECT_FALSE(engine.pellam_set_active_dut(positions, true, false));
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR).size(), 2u);
    engine.unlock_hardware(false);
    EXPECT_EQ(rig_ip("active dut"), "0x3681");  // still the fixture's make-up: nothing was written
}

}  // namespace

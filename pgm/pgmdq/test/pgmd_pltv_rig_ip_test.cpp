// The rig IP's registers and the slot control, judged by what the rig IP's
// model kept (simboard show).
#include "pgmd_pltv_engine.h"

#include "messaging.h"
#include "pgmd_rig_fixture.h"
#include "threads.h"

namespace {

class PgmdPltvRigIp : public PGMD_RIG_FIXTURE
{
protected:
    void SetUp() override
    {
        PGMD_RIG_FIXTURE::SetUp();
        ASSERT_TRUE(m_engine.set_vji_hardware(false, rig_id));
        ASSERT_TRUE(m_engine.set_vji_hardware(true, duts_id));
        m_engine.mem_new_pellam(true);
    }
    // A line of the rig IP's state as the board tool shows it.
    static std::string rig_ip(const std::string& key)
    {
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        THR_PROCESS_RESULT result;
        thr_run_process({std::string(ZENTREL_BINARY_DIR) + "/bin/simboard", "show", "pltv_rig"}, options, result);
        const std::string prefix = "  node 1 " + key;
        const size_t at = result.output.find(prefix);
        if (at == std::string::npos)
            return "(no " + key + ")";
        const size_t start = result.output.find_first_not_of(' ', at + prefix.size());
        return result.output.substr(start, result.output.find('\n', start) - start);
    }

    PGMD_PLTV_ENGINE m_engine;
};

TEST_F(PgmdPltvRigIp, SlotSetUpsArriveAsTheRigIpsWords)
{
    const uint8_t positions[4] = {1, 0, 2, 0};
    const bool slots[4] = {true, false, false, true};
    MSG_CAPTURE capture;
    ASSERT_TRUE(m_engine.pellam_set_single_active_dut(2, false, true));
    EXPECT_FALSE(m_engine.m_pellam_locked);  // it started the rig side, so it unlocks it
    EXPECT_EQ(rig_ip("active dut"), "0x1040");
    ASSERT_TRUE(m_engine.startup_hardware(false, true));
    m_engine.unlock_hardware(false);  // the board tool waits for the board's lock
    EXPECT_EQ(rig_ip("config dut index"), "0x0");  // the start-up drives no slot
    ASSERT_TRUE(m_engine.startup_hardware(false, true));
    ASSERT_TRUE(m_engine.pellam_set_active_dut(positions, true, false));
    ASSERT_TRUE(m_engine.pellam_set_config_dut_index(slots, true));
    ASSERT_TRUE(m_engine.pellam_preload_dut_data(0xFFFF0000));
    EXPECT_TRUE(m_engine.m_pellam_locked);
    m_engine.unlock_hardware(false);
    EXPECT_EQ(rig_ip("active dut"), "0x2081");
    EXPECT_EQ(rig_ip("config dut index"), "0x19");
    EXPECT_EQ(rig_ip("preload"), "0xFFFF0000");
    EXPECT_TRUE(capture.messages().empty());
}

TEST_F(PgmdPltvRigIp, PowerOffWritesEveryOtherBitThenIdlesWithCapture)
{
    const std::string idle_before = rig_ip("idle loads");
    ASSERT_TRUE(m_engine.startup_hardware(false, true));
    ASSERT_TRUE(m_engine.powercntl_pellam(false));
    m_engine.unlock_hardware(false);  // the board tool waits for the board's lock
    EXPECT_EQ(rig_ip("power"), "0x555555555555");
    EXPECT_EQ(rig_ip("idle loads"), std::to_string(std::stoul(idle_before) + 1));
    ASSERT_TRUE(m_engine.startup_hardware(false, true));
    ASSERT_TRUE(m_engine.powercntl_pellam(true));
    m_engine.unlock_hardware(false);
    EXPECT_EQ(rig_ip("power"), "0x0");
}

TEST_F(PgmdPltvRigIp, CardKindsGiveDutSlotsAndFlashCardIdsAndLeaveTheRigUnlocked)
{
    bool is_dut_cells[4] = {false, true, false, true};
    uint32_t id_cells[4] = {9, 9, 9, 9};
    bool* is_dut = is_dut_cells;
    uint32_t* id = id_cells;
    ASSERT_TRUE(m_engine.pellam_read_dut_count(&is_dut, &id));
    EXPECT_EQ(std::vector<bool>(is_dut_cells, is_dut_cells + 4), (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(std::vector<uint32_t>(id_cells, id_cells + 4), (std::vector<uint32_t>{0, 7, 0, 0}));
    EXPECT_FALSE(m_engine.m_pellam_locked);
    EXPECT_TRUE(other_process_takes_chain());
    EXPECT_EQ(rig_ip("power"), "0x0");  // read with the DUTs powered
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
    EXPECT_FALSE(msg_run_guarded([&] { engine.pellam_read_dut_count(&is_dut, &id); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR),
              std::vector<std::string>{"Pellam Trelvin currently does not support EEPROM"});
    EXPECT_FALSE(engine.m_pellam_locked);
    EXPECT_TRUE(other_process_takes_chain());
    engine.reset_manager_data(false, 0);
    EXPECT_TRUE(engine.startup_hardware(false, true));  // the next start-up succeeds
    engine.unlock_hardware(false);
}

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

}  // namespace

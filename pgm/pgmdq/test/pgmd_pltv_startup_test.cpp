// Start-up of the rig's sides on the simulated rig: the rig IP node search,
// start-up errors, the DUT JTAG id read, and locks that never outlive an
// operation, not even one that an internal error ended.
#include "pgmd_pltv_engine.h"

#include "jtaglink_peer.h"
#include "messaging.h"
#include "pgmd_rig_fixture.h"

#include <cstdlib>
#include <filesystem>

namespace {

class PgmdPltvStartup : public PGMD_RIG_FIXTURE
{
protected:
    void select_both()
    {
        ASSERT_TRUE(m_engine.set_vji_hardware(false, rig_id));
        ASSERT_TRUE(m_engine.set_vji_hardware(true, duts_id));
    }
    // A rig board whose FPGA's hub has these nodes and instruction width.
    void use_rig_hub(const std::string& nodes, unsigned ir_length)
    {
        use_boards(write_board("rig", R"({"name": "rig",
          "cable": {"name": "ByteLancer II", "port": "USB-5", "id": 51},
          "devices": [{"name": "PLTV_RIG", "model": "hub", "idcode": "0x02E0FEFD", "ir_length": 10,
                       "usercode": "0x00000000",
                       "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USER0": "0x00C", "USER1": "0x00E"},
                       "hub": {"ir_length": )" + std::to_string(ir_length) + R"(, "nodes": [)" + nodes + "]}}]}"));
    }

    PGMD_PLTV_ENGINE m_engine;
};

TEST_F(PgmdPltvStartup, TheRigSideStartsWithItsIpFound)
{
    select_both();
    m_engine.mem_new_pellam(true);
    MSG_CAPTURE capture;
    ASSERT_TRUE(m_engine.startup_hardware(false, true));
    EXPECT_TRUE(m_engine.m_pellam_locked);
    EXPECT_EQ(m_engine.m_pellam_data->node_address, 1u);
    EXPECT_EQ(m_engine.m_pellam_data->virtual_ir_length, 8u);
    EXPECT_FALSE(other_process_takes_chain());
    EXPECT_TRUE(m_engine.unlock_hardware(false));
    EXPECT_TRUE(other_process_takes_chain());
    EXPECT_TRUE(capture.messages().empty());
}

TEST_F(PgmdPltvStartup, ARigWithoutItsIpOrWithANarrowHubFailsTheNodeSearch)
{
    struct CASE
    {
        const char* nodes;
        unsigned ir_length;
        const char* error;
    };
    const CASE cases[] = {
        {R"({"kind": "test", "id": 1}, {"kind": "test", "id": 2})", 8, "Pellam Trelvin IP not loaded"},
        {R"({"kind": "test", "id": 15, "version": 16, "ir_width": 7})", 7,
         "Expected virtual IR length of at least 8 bits for pellam device, but found virtual IR length of 7."},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.error);
        use_rig_hub(c.nodes, c.ir_length);
        PGMD_PLTV_ENGINE engine;
        ASSERT_TRUE(engine.set_vji_hardware(false, rig_id));
        engine.mem_new_pellam(true);
        MSG_CAPTURE capture;
        EXPECT_FALSE(engine.startup_hardware(false, true));
        EXPECT_EQ(engine.m_hardware_error, PGMD_PLTV_ENGINE::HARDWARE_ERROR_NO_IP);
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{c.error});
        engine.unlock_hardware(false);
    }
}

TEST_F(PgmdPltvStartup, AChainHeldElsewhereFailsTheRequestAndLaterBitsFailWithoutAccess)
{
    select_both();
    {
        JTAGLINK_PEER peer({"hold-chain"});
        ASSERT_EQ(peer.line(), "ready");
        MSG_CAPTURE capture;
        EXPECT_FALSE(m_engine.startup_hardware(false, false));
        EXPECT_EQ(m_engine.m_hardware_error, PGMD_PLTV_ENGINE::HARDWARE_ERROR_REQUEST);
        EXPECT_FALSE(m_engine.m_pellam_locked);
        // Only the request's reason: the probe's release of a lock never
        // taken is no error of its own.
        ASSERT_EQ(capture.messages().size(), 1u);
        EXPECT_EQ(capture.messages()[0].text, "Device chain in use");
        m_engine.display_hardware_error(false);
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR).back(), "Fail to request Pellam vji hardware on ByteLancer II [USB-5] ");
        EXPECT_EQ(peer.release(), 0);
    }
    MSG_CAPTURE capture;
    EXPECT_FALSE(m_engine.startup_hardware(false, false));  // the bit is still set
    EXPECT_TRUE(capture.messages().empty());
    m_engine.m_hardware_error = 0;
    EXPECT_TRUE(m_engine.startup_hardware(false, false));
    EXPECT_TRUE(m_engine.unlock_hardware(false));
}

TEST_F(PgmdPltvStartup, DutIdsAreReadWithTheDutSideUnlockedAfterwards)
{
    use_boards("pltv_duts:pltv_rig");  // the peer contends for the first cable
    select_both();
    m_engine.set_dut_count(3);
    for (unsigned active = 0; active < 3; ++active)
    {
        uint32_t id = 0;
        ASSERT_TRUE(m_engine.dut_read_jtag_id(id, active));
        EXPECT_EQ(id, dut_idcodes[active]);
        EXPECT_FALSE(m_engine.m_dut_locked);
    }
    EXPECT_TRUE(other_process_takes_chain());
}

TEST_F(PgmdPltvStartup, AnInternalErrorInsideAnOperationLeavesTheSideFreeForTheNextStartUp)
{
    use_boards("pltv_duts:pltv_rig");
    select_both();
    m_engine.set_dut_count(3);
    MSG_CAPTURE capture;
    uint32_t id = 0;
    EXPECT_FALSE(msg_run_guarded([&] { m_engine.dut_read_jtag_id(id, 3); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{"active < m_dut_count"});
    EXPECT_FALSE(m_engine.m_dut_locked);
    EXPECT_TRUE(other_process_takes_chain());
    m_engine.reset_manager_data(true, PGMD_PLTV_ENGINE::PGMD_ALL_DUTS);
    ASSERT_TRUE(m_engine.dut_read_jtag_id(id, 1));
    EXPECT_EQ(id, dut_idcodes[1]);
}

}  // namespace

namespace {

std::string all_texts(const MSG_CAPTURE& capture)
{
    std::string texts;
    for (const MSG_CAPTURED& message : capture.messages())
        texts += message.text + "\n";
    return texts;
}

// The rig FPGA as it leaves the factory: an SRAM FPGA (ZT1A of the device
// database) whose hub with the rig IP answers only once its image runs.
const char* const unconfigured_rig = R"({"name": "rig",
  "cable": {"name": "ByteLancer II", "port": "USB-5", "id": 51},
  "devices": [{"name": "ZT1A", "model": "sram_fpga", "idcode": "0x020B1EFD", "ir_length": 10,
    "usercode": "0xFFFFFFFF", "boundary_length": 64,
    "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USERCODE": "0x007", "SAMPLE": "0x005",
                     "EXTEST": "0x00F", "USER0": {"code": "0x00C", "length": 32}, "USER1": {"code": "0x00E", "length": 32}},
    "sram_instructions": {"12": "0x002", "16": "0x004", "19": "0x003", "22": "0x00D", "38": "0x0A8", "39": "0x0A9", "40": "0x281"},
    "config_bits": 1048576, "prepad_bits": 32, "conf_done_cell": 37,
    "startup_clocks": 200, "init_wait_us": 1000,
    "hub": {"ir_length": 8, "nodes": [{"kind": "test", "id": 15, "version": 16, "ir_width": 8}]}}]})";

TEST_F(PgmdPltvStartup, TheRigImageConfiguresTheRigFpgaAndBringsTheRigIp)
{
    use_boards(write_board("rig", unconfigured_rig));
    const std::string unshipped = m_root + "/unshipped";
    std::filesystem::create_directories(unshipped + "/pgm_db");
    setenv("ZENTREL_UNSHIPPED_DATA", unshipped.c_str(), 1);
    ASSERT_TRUE(m_engine.set_vji_hardware(false, rig_id));
    m_engine.mem_new_pellam(true);
    {
        MSG_CAPTURE capture;
        EXPECT_FALSE(m_engine.startup_hardware(false, true));  // no design yet: no hub
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{"Pellam Trelvin IP not loaded"});
        m_engine.unlock_hardware(false);
        m_engine.m_hardware_error = 0;
        EXPECT_FALSE(m_engine.configure_pellam_image());  // the image is missing
    }
    const std::string make = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device ZT1A --seed 3 --hub 0x1 -o " +
                             unshipped + "/pgm_db/pellam_trelvin_simple_default_image.sof > /dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    MSG_CAPTURE capture;
    ASSERT_TRUE(m_engine.configure_pellam_image()) << all_texts(capture);
    ASSERT_TRUE(m_engine.startup_hardware(false, true));
    EXPECT_EQ(m_engine.m_pellam_data->node_address, 1u);
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());
    EXPECT_TRUE(m_engine.unlock_hardware(false));
    unsetenv("ZENTREL_UNSHIPPED_DATA");
}

}  // namespace

namespace {

TEST_F(PgmdPltvStartup, ACableFaultFailsTheStartUpWithItsMessageAndLeavesTheSideClosed)
{
    struct CASE
    {
        const char* fault;
        const char* error;
    };
    const CASE cases[] = {
        {"disconnected", "JTAG Server can't access selected programming hardware"},
        {"port_in_use", "Selected port is busy"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.fault);
        use_boards(write_board("faulty", std::string(R"({"name": "faulty",
          "cable": {"name": "ByteLancer II", "port": "USB-6", "id": 52, "faults": {")") +
                                             c.fault + R"(": 1}},
          "devices": [{"name": "HLCVD410X2", "idcode": "0x02E11EFD", "ir_length": 10}]})"));
        PGMD_PLTV_ENGINE engine;
        ASSERT_TRUE(engine.set_vji_hardware(true, duts_id));
        engine.set_dut_count(1);
        MSG_CAPTURE capture;
        uint32_t id = 1;
        EXPECT_FALSE(engine.dut_read_jtag_id(id, 0));
        EXPECT_EQ(id, 0u);
        const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors.front(), c.error);
        EXPECT_NE(engine.m_hardware_error, 0u);
        EXPECT_FALSE(engine.m_dut_locked);
        EXPECT_EQ(engine.m_dut_device, nullptr);
    }
}

}  // namespace

namespace {

TEST_F(PgmdPltvStartup, ASideWithNoHardwareFailsItsStartUpWithAMessage)
{
    MSG_CAPTURE capture;
    EXPECT_FALSE(m_engine.startup_hardware(true, false));
    EXPECT_EQ(m_engine.m_hardware_error & PGMD_PLTV_ENGINE::HARDWARE_ERROR_REQUEST, 1u);
    EXPECT_FALSE(capture.texts(MSG_KIND_ERROR).empty());
    EXPECT_FALSE(m_engine.m_dut_locked);
    unsigned count = 5;
    VJI_ERROR error = 0;
    EXPECT_EQ(m_engine.scan_chain(false, count, error), nullptr);
    EXPECT_NE(error, 0u);
    // The single-slot tests say so and give no line.
    capture.clear();
    EXPECT_EQ(m_engine.usermode_test(1, 0), "");
    EXPECT_EQ(m_engine.passive_usermode_test(1, 0, false), "");
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR).back(), "Pellam Trelvin failed JTAG Chain Setup -- fail to startup hardware");
    EXPECT_EQ(m_engine.m_pellam_data, nullptr);
}

}  // namespace

namespace {

// The rig IP's id on a hub of another maker is no rig IP.
TEST_F(PgmdPltvStartup, ARigIpIdOnAForeignHubIsNotTheRigIp)
{
    use_boards(write_board("rig", R"({"name": "rig",
      "cable": {"name": "ByteLancer II", "port": "USB-5", "id": 51},
      "devices": [{"name": "PLTV_RIG", "model": "hub", "idcode": "0x02E0FEFD", "ir_length": 10, "usercode": "0x0",
                   "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USER0": "0x00C", "USER1": "0x00E"},
                   "hub": {"ir_length": 8, "manufacturer": 42, "nodes": [{"kind": "pltv"}]}}]})"));
    ASSERT_TRUE(m_engine.set_vji_hardware(false, rig_id));
    m_engine.mem_new_pellam(true);
    MSG_CAPTURE capture;
    EXPECT_FALSE(m_engine.startup_hardware(false, true));
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{"Pellam Trelvin IP not loaded"});
    EXPECT_EQ(m_engine.m_hardware_error, unsigned(PGMD_PLTV_ENGINE::HARDWARE_ERROR_NO_IP));
    m_engine.unlock_hardware(false);
    EXPECT_TRUE(other_process_takes_chain());
}

}  // namespace

namespace {

TEST_F(PgmdPltvStartup, TheRemoteUpdateRunsTheApplicationImageUntilTheRigIsConfiguredAgain)
{
    select_both_sides(m_engine);
    ASSERT_TRUE(m_engine.startup_hardware(false, true));
    EXPECT_EQ(m_engine.m_pellam_data->node_version, 16u);
    ASSERT_TRUE(m_engine.load_jtag_virtual_instruction(false, PGMD_PELLAM_IP_REMOTE_UPDATE,
                                                       PGMD_PLTV_ENGINE::PGMD_ALL_DUTS, false, false));
    m_engine.unlock_hardware(false);
    ASSERT_TRUE(m_engine.startup_hardware(false, true));
    EXPECT_EQ(m_engine.m_pellam_data->node_version, 17u);
    m_engine.unlock_hardware(false);
    EXPECT_EQ(rig_ip("rig image"), "application");
    EXPECT_EQ(rig_ip("dut chain"), "slot 0, slot 2, slot 3");

    // Configuring the rig's image resets the rig IP: factory image, no slot connected.
    ASSERT_TRUE(m_engine.configure_pellam_image());
    ASSERT_TRUE(m_engine.startup_hardware(false, true));
    EXPECT_EQ(m_engine.m_pellam_data->node_version, 16u);
    m_engine.unlock_hardware(false);
    EXPECT_EQ(rig_ip("dut chain"), "none");
    const std::string duts = board_text("pltv_duts");
    EXPECT_EQ(duts.find("device 1:"), std::string::npos) << duts;
}

}  // namespace

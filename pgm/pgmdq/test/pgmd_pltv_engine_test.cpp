// The rig engine on the simulated rig: hardware selection by id and name,
// locking of both sides against another process, chain scans and the
// decoding of every JTAG client error.
#include "pgmd_pltv_engine.h"

#include "jtaglink_peer.h"
#include "messaging.h"
#include "pgmd_rig_fixture.h"

#include <memory>

namespace {

using PgmdPltvEngine = PGMD_RIG_FIXTURE;

TEST_F(PgmdPltvEngine, ConstructionGivesTheDocumentedStartingState)
{
    PGMD_PLTV_ENGINE engine;
    for (const std::string& power : engine.m_slot_power)
        EXPECT_EQ(power, "1.8");
    EXPECT_NE(engine.m_programmer, nullptr);
    EXPECT_EQ(engine.m_dut_hardware_name, "");
    EXPECT_EQ(engine.m_pellam_hardware_name, "");
    EXPECT_EQ(engine.m_dut_count, 0u);
    EXPECT_EQ(engine.m_dut_data, nullptr);
    EXPECT_EQ(engine.m_pellam_data, nullptr);
    EXPECT_TRUE(engine.unlock_hardware(true));  // never started
    EXPECT_TRUE(engine.unlock_hardware(false));
}

TEST_F(PgmdPltvEngine, SelectionByIdNamesEachSideAndAnUnknownIdGivesNoHardware)
{
    PGMD_PLTV_ENGINE engine;
    EXPECT_TRUE(engine.set_vji_hardware(false, rig_id));
    EXPECT_EQ(engine.m_pellam_hardware_name, rig_name);
    EXPECT_EQ(engine.m_pellam_hardware_id, rig_id);
    EXPECT_TRUE(engine.set_vji_hardware(true, duts_id));
    EXPECT_EQ(engine.m_dut_hardware_name, duts_name);
    EXPECT_EQ(engine.m_dut_hardware_id, duts_id);
    EXPECT_TRUE(engine.m_hardware_set);

    MSG_CAPTURE capture;
    EXPECT_FALSE(engine.set_vji_hardware(false, 999u));
    EXPECT_EQ(engine.m_pellam_hardware_name, "No Hardware");
    EXPECT_EQ(engine.m_pellam_hardware_id, 0u);
    EXPECT_FALSE(engine.m_hardware_set);
    EXPECT_EQ(engine.m_dut_hardware_name, duts_name);  // the other side keeps its choice
    EXPECT_TRUE(capture.messages().empty());
}

TEST_F(PgmdPltvEngine, ANetworkCableShowsItsServerAndThePortUpToItsFirstAtSign)
{
    const std::string long_port(70, 'p');
    const std::string at_board = write_board("at", R"({"name": "at",
      "cable": {"name": "EthernetLancer", "port": "10.0.0.5@rack-3:1309", "server": "lab", "id": 61},
      "devices": [{"name": "ZT1A", "idcode": "0x020B1EFD", "ir_length": 10}]})");
    const std::string long_board = write_board("long", R"({"name": "long",
      "cable": {"name": "EthernetLancer", "port": ")" + long_port + R"(", "server": "lab", "id": 62},
      "devices": [{"name": "ZT1A", "idcode": "0x020B1EFD", "ir_length": 10}]})");
    use_boards(at_board + ":" + long_board);
    PGMD_PLTV_ENGINE engine;
    ASSERT_TRUE(engine.set_vji_hardware(false, 61u));
    EXPECT_EQ(engine.m_pellam_hardware_name, "EthernetLancer on lab [10.0.0.5]");
    ASSERT_TRUE(engine.set_vji_hardware(true, 62u));
    EXPECT_EQ(engine.m_dut_hardware_name, "EthernetLancer on lab [" + long_port.substr(0, 63) + "]");
}

TEST_F(PgmdPltvEngine, SelectionByNameContinuesByIdOrNamesTheSideWhenSeveralMatch)
{
    PGMD_PLTV_ENGINE engine;
    EXPECT_TRUE(engine.set_vji_hardware(true, std::string(duts_name)));
    EXPECT_EQ(engine.m_dut_hardware_id, duts_id);

    struct CASE
    {
        bool dut;
        const char* side;
    };
    for (const CASE& c : {CASE{false, "TRELVIN"}, CASE{true, "DUT"}})
    {
        MSG_CAPTURE capture;
        EXPECT_FALSE(engine.set_vji_hardware(c.dut, std::string("ByteLancer II")));
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
                  std::vector<std::string>{std::string("More than one ") + c.side +
                                           " programming cable found in available hardware list"});
    }
    EXPECT_EQ(engine.m_dut_hardware_id, duts_id);  // nothing changed

    MSG_CAPTURE capture;
    EXPECT_FALSE(engine.set_vji_hardware(false, std::string("NoSuchCable")));
    EXPECT_TRUE(capture.messages().empty());
}

TEST_F(PgmdPltvEngine, ScanChainListsEachSideAndLeavesTheChainLockFree)
{
    PGMD_PLTV_ENGINE engine;
    ASSERT_TRUE(engine.set_vji_hardware(false, rig_id));
    ASSERT_TRUE(engine.set_vji_hardware(true, duts_id));
    struct CASE
    {
        bool dut;
        std::vector<unsigned> ids;
    };
    const std::vector<CASE> cases = {{false, {rig_idcode}}, {true, {dut_idcodes[0], dut_idcodes[1], dut_idcodes[2]}}};
    for (int pass = 0; pass < 2; ++pass)  // a fresh chain (38, scanned), then a known one (47)
        for (const CASE& c : cases)
        {
            SCOPED_TRACE(c.dut ? "DUT" : "rig");
            unsigned count = 99;
            VJI_ERROR error = 99;
            std::unique_ptr<VJI_DEVICE[]> devices(engine.scan_chain(c.dut, count, error));
            ASSERT_NE(devices, nullptr);
            EXPECT_EQ(error, VJI_NO_ERROR);
            ASSERT_EQ(count, c.ids.size());
            for (unsigned i = 0; i < count; ++i)
                EXPECT_EQ(devices[i].device_id, c.ids[i]);
        }
    EXPECT_TRUE(other_process_takes_chain());
}

TEST_F(PgmdPltvEngine, ScanChainOfAnEmptyChainGivesNoArrayAndFreesTheLock)
{
    use_boards(write_board("empty", R"({"name": "empty",
      "cable": {"name": "ByteLancer II", "port": "USB-9", "id": 63}, "devices": []})"));
    PGMD_PLTV_ENGINE engine;
    ASSERT_TRUE(engine.set_vji_hardware(true, 63u));
    unsigned count = 99;
    VJI_ERROR error = 0;
    EXPECT_EQ(engine.scan_chain(true, count, error), nullptr);
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(other_process_takes_chain());
}

TEST_F(PgmdPltvEngine, ScanChainWhileAnotherProcessHoldsTheChainGivesNoArray)
{
    PGMD_PLTV_ENGINE engine;
    ASSERT_TRUE(engine.set_vji_hardware(false, rig_id));
    JTAGLINK_PEER peer({"hold-chain"});
    ASSERT_EQ(peer.line(), "ready");
    unsigned count = 0;
    VJI_ERROR error = 0;
    EXPECT_EQ(engine.scan_chain(false, count, error), nullptr);
    EXPECT_EQ(error, VJI_CHAIN_IN_USE);
    EXPECT_EQ(peer.release(), 0);
    std::unique_ptr<VJI_DEVICE[]> devices(engine.scan_chain(false, count, error));
    EXPECT_NE(devices, nullptr);
}

TEST_F(PgmdPltvEngine, LockingBothSidesHoldsTheBoardUntilUnlocked)
{
    PGMD_PLTV_ENGINE engine;
    ASSERT_TRUE(engine.set_vji_hardware(false, rig_id));
    ASSERT_TRUE(engine.set_vji_hardware(true, duts_id));
    MSG_CAPTURE capture;
    ASSERT_TRUE(engine.lock_hardware(false));
    ASSERT_TRUE(engine.lock_hardware(true));
    EXPECT_TRUE(engine.m_pellam_locked);
    EXPECT_TRUE(engine.m_dut_locked);
    EXPECT_NE(engine.m_dut_device, nullptr);
    EXPECT_FALSE(other_process_takes_chain());  // the rig cable is first in the list

    EXPECT_TRUE(engine.unlock_hardware(true));
    EXPECT_TRUE(engine.unlock_hardware(false));
    EXPECT_FALSE(engine.m_pellam_locked);
    EXPECT_EQ(engine.m_pellam_device, nullptr);
    EXPECT_TRUE(other_process_takes_chain());
    EXPECT_TRUE(capture.messages().empty());
}

TEST_F(PgmdPltvEngine, ASideHeldByAnotherProcessFailsToLockAndStaysClosed)
{
    PGMD_PLTV_ENGINE engine;
    ASSERT_TRUE(engine.set_vji_hardware(false, rig_id));
    {
        JTAGLINK_PEER peer({"hold-chain"});
        ASSERT_EQ(peer.line(), "ready");
        MSG_CAPTURE capture;
        EXPECT_FALSE(engine.lock_hardware(false));
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{"Device chain in use"});
        EXPECT_FALSE(engine.m_pellam_locked);
        EXPECT_EQ(engine.m_pellam_device, nullptr);
        EXPECT_EQ(peer.release(), 0);
    }
    EXPECT_TRUE(engine.lock_hardware(false));  // the next start-up succeeds
    EXPECT_TRUE(engine.unlock_hardware(false));
}

TEST_F(PgmdPltvEngine, TheEngineUnlocksWhatItHoldsWhenDestroyed)
{
    {
        PGMD_PLTV_ENGINE engine;
        ASSERT_TRUE(engine.set_vji_hardware(false, rig_id));
        ASSERT_TRUE(engine.lock_hardware(false));
    }
    EXPECT_TRUE(other_process_takes_chain());
}

TEST_F(PgmdPltvEngine, DecodeErrorPostsTheMessageOfEveryCode)
{
    struct CASE
    {
        VJI_ERROR code;
        MSG_KIND kind;
        unsigned id;
        const char* text;
    };
    const std::vector<CASE> cases = {
        {2, MSG_KIND_ERROR, 208007, "Device not responding"},
        {32, MSG_KIND_ERROR, 208003, "Unknown hardware detected"},
        {36, MSG_KIND_ERROR, 208004, "Device chain in use"},
        {88, MSG_KIND_ERROR, 208004, "Device chain in use"},
        {81, MSG_KIND_ERROR, 208006, "Can't find JTAG Server"},
        {82, MSG_KIND_INFO, 208008, "JTAG Server not running"},
        {83, MSG_KIND_ERROR, 208009, "JTAG Server out of memory"},
        {85, MSG_KIND_ERROR, 208010, "Selected port is busy"},
        {86, MSG_KIND_ERROR, 208011, "JTAG Server can't access selected programming hardware"},
        {87, MSG_KIND_ERROR, 208012, "Can't access JTAG chain"},
        {1, MSG_KIND_ERROR, 208013, "Unexpected error in JTAG server -- error code 1"},
        {89, MSG_KIND_ERROR, 208013, "Unexpected error in JTAG server -- error code 89"},
    };
    PGMD_PLTV_ENGINE engine;
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.code);
        MSG_CAPTURE capture;
        engine.decode_error(c.code);
        const std::vector<MSG_CAPTURED> posted = capture.messages();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].kind, c.kind);
        EXPECT_EQ(posted[0].id, c.id);
        EXPECT_EQ(posted[0].text, c.text);
    }
    for (VJI_ERROR silent : {0u, 80u})
    {
        MSG_CAPTURE capture;
        engine.decode_error(silent);
        EXPECT_TRUE(capture.messages().empty());
    }
}

TEST_F(PgmdPltvEngine, DecodeErrorNamesTheApplicationOfAnotherProcessThatHoldsTheDevice)
{
    VJI_HARDWARE hardware{};
    ASSERT_EQ(vji_find_hardware(rig_id, &hardware, 0), VJI_NO_ERROR);
    VJI_OPEN* open = nullptr;
    ASSERT_EQ(vji_lock_chain(hardware.chain_id, 0), VJI_NO_ERROR);
    ASSERT_EQ(vji_scan_device_chain(hardware.chain_id), VJI_NO_ERROR);
    ASSERT_EQ(vji_open_entire_device_chain(hardware.chain_id, &open, VJI_CHAIN_JTAG, "Mine"), VJI_NO_ERROR);
    ASSERT_EQ(vji_unlock_chain(hardware.chain_id), VJI_NO_ERROR);

    JTAGLINK_PEER peer({"hold-device", "Peer Programmer"});
    ASSERT_EQ(peer.line(), "ready");
    const VJI_ERROR result = vji_lock(open, 1000, VJI_PACK_STREAM);
    ASSERT_EQ(result, VJI_DEVICE_LOCKED);
    PGMD_PLTV_ENGINE engine;
    MSG_CAPTURE capture;
    engine.decode_error(result);
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              std::vector<std::string>{"Application Peer Programmer is using the target device"});
    EXPECT_EQ(peer.release(), 0);
    vji_close_device(open);
}

TEST_F(PgmdPltvEngine, StartUpErrorsNameTheSideAndItsHardware)
{
    PGMD_PLTV_ENGINE engine;
    ASSERT_TRUE(engine.set_vji_hardware(false, rig_id));
    ASSERT_TRUE(engine.set_vji_hardware(true, duts_id));
    engine.m_hardware_error = PGMD_PLTV_ENGINE::HARDWARE_ERROR_REQUEST | PGMD_PLTV_ENGINE::HARDWARE_ERROR_LOCK |
                              PGMD_PLTV_ENGINE::HARDWARE_ERROR_NO_IP;
    MSG_CAPTURE capture;
    engine.display_hardware_error(false);
    engine.display_hardware_error(true);
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              (std::vector<std::string>{"Fail to request Pellam vji hardware on ByteLancer II [USB-5] ",
                                        "Fail to lock Pellam vji hardware on ByteLancer II [USB-5] ",
                                        "Fail to request DUT vji hardware on ByteLancer II [USB-6] ",
                                        "Fail to lock DUT vji hardware on ByteLancer II [USB-6] "}));
    EXPECT_EQ(engine.m_hardware_error, 7u);  // not cleared
}

TEST_F(PgmdPltvEngine, ScanRecordsComeAndGoWithTheirCounts)
{
    PGMD_PLTV_ENGINE engine;
    engine.set_dut_count(3);
    ASSERT_NE(engine.m_dut_data, nullptr);
    EXPECT_EQ(engine.m_dut_count, 3u);
    engine.m_dut_data[2].node_address = 1;
    engine.check_null_dut_data();
    engine.m_dut_data[1].read_count = 8;
    engine.m_dut_data[1].read_data = new uint8_t[1]();
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([&] { engine.check_null_dut_data(); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{"m_dut_data[i] is empty"});
    engine.set_dut_count(0);  // releases the buffer too (asan would tell)
    EXPECT_EQ(engine.m_dut_data, nullptr);
    EXPECT_EQ(engine.m_dut_count, 0u);
    EXPECT_FALSE(msg_run_guarded([&] { engine.check_null_dut_data(); }));

    EXPECT_FALSE(msg_run_guarded([&] { engine.check_null_pellam_data(); }));
    engine.mem_new_pellam(true);
    engine.check_null_pellam_data();
    engine.mem_new_pellam(false);
    EXPECT_EQ(engine.m_pellam_data, nullptr);
}

}  // namespace

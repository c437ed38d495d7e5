// The manager over simulated boards: selecting the cable, the scan that
// starts every test with each of its failure answers, the cable found again
// by name, the chain released on every failing path, and the JTAG clock of
// a network cable.
#include "pgmtq_sim_fixture.h"

#include "jtaglink_peer.h"
#include "pgmtq_msgs.h"

#include <gtest/gtest.h>

namespace {

// Two devices on a cable, with a switch of the cable or of the second device.
// Each case names its board after itself: what the server learned of a
// board's chain stays in its state.
std::string faulty_board(const std::string& name, const std::string& cable_fault, const std::string& device_fault)
{
    // The fragment brings its own leading comma, so an empty fault still leaves valid JSON. The
    // cable fault is a bare name that is switched on here: port_in_use becomes , "faults":
    // {"port_in_use": true}.
    const std::string cable_faults = cable_fault.empty() ? "" : ", \"faults\": {\"" + cable_fault + "\": true}";
    // Unlike the cable fault, this one arrives as a finished key and value with its quotes,
    // because the value differs by fault: "high" for tdo_stuck, "0x02" for ir_capture.
    const std::string device_faults = device_fault.empty() ? "" : ", \"faults\": {" + device_fault + "}";
    // Each raw piece stops inside an object that is still open, so the first switch lands in the
    // cable and the second in ZS3C. Moving a cut point would attach the fault to something else.
    return "{\"name\": \"" + name + R"(", "cable": {"name": "ByteLancer II", "port": "USB-1", "id": 1, "jtag_clock": 6000000)" +
           cable_faults + R"(},
      "devices": [{"name": "ZC2B", "model": "generic", "idcode": "0x1A2B3EFD", "ir_length": 6,
                   "instructions": {"BYPASS": "0x3F", "IDCODE": "0x01"}},
                  {"name": "ZS3C", "model": "generic", "idcode": "0x0C0D4EFD", "ir_length": 8,
                   "instructions": {"BYPASS": "0xFF", "IDCODE": "0x10"})" +
           device_faults + "}]}";
}

// Another process takes the chain lock at once: nothing of ours holds it.
void expect_chain_free()
{
    JTAGLINK_PEER peer({"hold-chain"});
    // The peer reports ready once it holds the chain, so a lock left behind by the code under test
    // shows up here.
    EXPECT_EQ(peer.line(), "ready");
    // Callers may go on using the chain, as the loop over the faulty boards does, so the peer has
    // to give it back.
    peer.release();
}

// Adds nothing to the fixture; TEST_F takes the suite name from the class.
class PgmtqManager : public PGMTQ_SIM_FIXTURE
{
};

TEST_F(PgmtqManager, SelectsTheProgrammerWindowsCableByIdAndCopiesTheChoice)
{
    const struct
    {
        const char* boards;
        QVariant stored;
        bool set;
        const char* shown;
    } cases[] = {
        {"sample", 1u, true, "ByteLancer II [USB-0]"},
        {"sample", 7u, false, "No Hardware"},
        {"socket_unit", 1u, true, "MasterLancer [COM1]"},
    };
    for (const auto& c : cases)
    {
        use_boards(c.boards);
        // Has to be stored before make_manager: the manager is asked for its cable straight after
        // it is made, with no selecting call in between.
        CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(CFGQ_PGMWQ_VJI_PID, c.stored);
        PGMTQ_MANAGER* manager = make_manager();
        EXPECT_EQ(manager->is_hardware_set(), c.set) << c.boards;
        EXPECT_EQ(manager->get_current_hardware(), c.shown) << c.boards;
        QVariant copied;
        // The choice is written under one key and read back under another. The rows store 1, 7, 1,
        // so a copy left over from the previous row would not match, and 7 is copied even though
        // no cable answers to it.
        CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).get_value(CFGQ_PGMTQ_VJI_PID, &copied);
        EXPECT_EQ(copied.toString(), c.stored.toString());
    }
    // The in-socket unit takes only its own mode; other cables every other mode.
    EXPECT_TRUE(m_manager->is_valid_mode(PGM_IN_SOCKET));
    // m_manager is still the manager of the last row, so both mode checks depend on socket_unit
    // staying at the end of the table.
    EXPECT_FALSE(m_manager->is_valid_mode(PGM_JTAG));
}

TEST_F(PgmtqManager, AutoDetectAnswersEachWayTheChainCanBeUnreadable)
{
    const struct
    {
        const char* board;
        const char* cable_fault;
        const char* device_fault;
        VJI_ERROR code;
        const char* shown;  // the acknowledged message, null for none
    } cases[] = {
        {"good", "", "", VJI_NO_ERROR, nullptr},
        {"unplugged", "disconnected", "", VJI_HARDWARE_NOT_CONNECTED,
         "Unable to scan device chain. Hardware is not connected."},
        {"busy", "port_in_use", "", VJI_PORT_IN_USE, "Unable to scan device chain. Port is in use."},
        {"off", "disabled", "", VJI_HARDWARE_DISABLED,
         "Unable to scan device chain. On-board programming hardware is disabled."},
        {"stuck", "", "\"tdo_stuck\": \"high\"", VJI_BAD_JTAG_CHAIN, nullptr},
        {"capture", "", "\"ir_capture\": \"0x02\"", VJI_BAD_JTAG_CHAIN, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.cable_fault) + c.device_fault);
        // The file takes the board's name too, so no row reads the description written for
        // another.
        use_boards(write_board(std::string(c.board) + ".json", faulty_board(c.board, c.cable_fault, c.device_fault)));
        PGMTQ_MANAGER* manager = make_manager();
        // A faulty cable is still found and selected, so the error codes below come from the scan
        // and not from a missing choice.
        ASSERT_TRUE(manager->is_hardware_set());
        // Made anew for each row, so that a message from one row cannot count for the next.
        MSG_CAPTURE capture;
        // Starts at a value no row expects: the 0 checked after a failure must have been written
        // by auto_detect.
        unsigned count = 99;
        VJI_DEVICE* devices = nullptr;
        EXPECT_EQ(manager->auto_detect(&count, &devices), c.code);
        const std::vector<std::string> shown = capture.texts(MSG_KIND_OUTPUT);
        EXPECT_EQ(shown, c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
        if (c.code == VJI_NO_ERROR)
        {
            // An assertion rather than an expectation, because the lines below index the array.
            ASSERT_EQ(count, 2u);
            EXPECT_STREQ(devices[0].device_name, "ZC2B");
            EXPECT_EQ(devices[1].device_id, 0x0C0D4EFDu);
            EXPECT_EQ(devices[1].instruction_length, 8);
        }
        else
        {
            EXPECT_EQ(count, 0u);
            EXPECT_EQ(devices, nullptr);
        }
        // The array belongs to the caller. After a failed scan the pointer is null, and deleting
        // null does nothing.
        delete[] devices;
        // With a cable fault the peer could fail because of the cable itself, which would say
        // nothing about the lock.
        if (!*c.cable_fault)
            expect_chain_free();
    }
}

// A one-bit TAP the JTAG server knows but does not list: the manager puts
// the dummy record at its place, and scans of the whole chain pass through
// its bit.
TEST_F(PgmtqManager, HiddenOneBitTapIsTheDummyBitAtItsPlace)
{
    use_boards(write_board("hidden.json", R"({"name": "hidden",
      "cable": {"name": "ByteLancer II", "port": "USB-1", "id": 1, "jtag_clock": 6000000},
      "devices": [{"name": "ZC2B", "model": "generic", "idcode": "0x1A2B3EFD", "ir_length": 6,
                   "instructions": {"BYPASS": "0x3F", "IDCODE": "0x01", "SAMPLE": "0x03"}},
                  {"name": "CABLE_TAP", "model": "generic", "ir_length": 1, "server_lists": false,
                   "instructions": {"BYPASS": "0x1"}},
                  {"name": "ZS3C", "model": "generic", "idcode": "0x0C0D4EFD", "ir_length": 8,
                   "instructions": {"BYPASS": "0xFF", "IDCODE": "0x10", "SAMPLE": "0x12"}}]})"));
    PGMTQ_MANAGER* manager = make_manager();
    ASSERT_TRUE(manager->is_hardware_set());
    unsigned listed = 0;
    // Shows that nothing has scanned this chain yet, so the records read later come from the scan
    // auto_detect makes.
    EXPECT_EQ(vji_read_device_chain(manager->get_vji_hardware()->chain_id, &listed, nullptr, true),
              VJI_CHAIN_NOT_SCANNED);
    unsigned count = 0;
    VJI_DEVICE* devices = nullptr;
    ASSERT_EQ(manager->auto_detect(&count, &devices), VJI_NO_ERROR);
    ASSERT_EQ(count, 3u);
    EXPECT_STREQ(devices[0].device_name, "ZC2B");
    // The dummy record stands between the two listed devices, so ZS3C is at index 2 here but at
    // position 1 for the server. Code that passes an index from this array to the server has to
    // allow for that shift.
    EXPECT_EQ(devices[1].device_id, 1u);
    EXPECT_EQ(devices[1].mask, 1u);
    EXPECT_EQ(devices[1].instruction_length, 1);
    EXPECT_EQ(devices[1].features, 0u);
    EXPECT_STREQ(devices[1].device_name, "PROGRAMMER DUMMY BIT");
    EXPECT_STREQ(devices[2].device_name, "ZS3C");
    delete[] devices;
    // The server itself lists two devices, and its position 1 is ZS3C.
    VJI_CHAIN* chain = manager->get_vji_hardware()->chain_id;
    ASSERT_EQ(vji_lock_chain(chain, 1000), VJI_NO_ERROR);
    // With no buffer to fill, the call reports that it is too small but still writes the number of
    // devices, here 2 against the manager's 3.
    EXPECT_EQ(vji_read_device_chain(chain, &listed, nullptr, true), VJI_BUFFER_TOO_SMALL);
    EXPECT_EQ(listed, 2u);
    VJI_OPEN* second = nullptr;
    ASSERT_EQ(vji_open_device(chain, 1, &second, nullptr, 0, "test"), VJI_NO_ERROR);
    ASSERT_EQ(vji_lock(second, 1000, VJI_PACK_NONE), VJI_NO_ERROR);
    unsigned captured = 0;
    EXPECT_EQ(vji_access_ir(second, 0x10, &captured, 0), VJI_NO_ERROR);
    // Positions start at 0, so two listed devices end at 1 and position 2 is refused. The unlock
    // and close that follow still use the handle from the first open.
    EXPECT_EQ(vji_open_device(chain, 2, &second, nullptr, 0, "test"), VJI_INVALID_ARGUMENT);
    vji_unlock(second);
    vji_close_device(second);
    vji_unlock_chain(chain);
    // The board tool counts from 1 and includes the hidden TAP, so ZS3C is device 3 here. Finding
    // 0x10 there proves that server position 1 reached it.
    EXPECT_EQ(device_line(simboard_show("hidden"), 3, "instruction"), "0x10 IDCODE");

    // 15 instruction bits from the TDO end: ZS3C's SAMPLE, the hidden bit, ZC2B's SAMPLE.
    std::vector<unsigned char> tdi = {0x12, 0x01 | (0x03 << 1)};
    // Two bytes hold the 15 bits, and the spare top bit stays 0 from the vector's initialisation,
    // which the comparison below relies on. The expected capture is 0x301: 0x01 in the first byte,
    // 0x03 in the second.
    std::vector<unsigned char> tdo(2);
    unsigned char* captured_bits = tdo.data();
    // Bits leave lowest first: eight for ZS3C (0x12), then the 1 for the hidden bit, then six for
    // ZC2B (0x03), which makes the second byte 0x07. Ending in Run-Test/Idle passes through
    // Update-IR, so the shifted instructions take effect before the board is shown.
    EXPECT_EQ(manager->apply_jtag_pattern(PGMTQ_COMMAND_SIR, PGMTQ_STATE_IDLE, 15, tdi.data(), &captured_bits),
              PGMTQ_PATTERN_APPLIED);
    // Each register captured ...01, the one-bit register its 1.
    EXPECT_EQ(tdo[0] | (tdo[1] << 8), 0x01 | (1 << 8) | (0x01 << 9));
    const std::string show = simboard_show("hidden");
    EXPECT_EQ(device_line(show, 1, "instruction"), "0x03 SAMPLE/PRELOAD");
    EXPECT_EQ(device_line(show, 3, "instruction"), "0x12 SAMPLE/PRELOAD");
    // The pattern was applied without a call to initialize_chain, and no lock may remain from it.
    expect_chain_free();
}

TEST_F(PgmtqManager, ChainHeldByAnotherProcessIsInUse)
{
    PGMTQ_MANAGER* manager = make_manager();
    JTAGLINK_PEER peer({"hold-chain"});
    ASSERT_EQ(peer.line(), "ready");
    MSG_CAPTURE capture;
    unsigned count = 0;
    VJI_DEVICE* devices = nullptr;
    EXPECT_EQ(manager->auto_detect(&count, &devices), VJI_CHAIN_IN_USE);
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>({"Unable to scan device chain. Chain is in use."}));
    // Which error comes back is left open; what counts is that the chain is not marked open after
    // the refusal.
    EXPECT_NE(manager->initialize_chain(0), VJI_NO_ERROR);
    EXPECT_FALSE(manager->is_chain_open());
    peer.release();
    // The same manager succeeds once the peer lets go, so a refusal leaves nothing in it that
    // blocks a later scan.
    EXPECT_EQ(manager->auto_detect(&count, &devices), VJI_NO_ERROR);
    EXPECT_EQ(count, 3u);
    delete[] devices;
}

TEST_F(PgmtqManager, ACableGoneFromTheListIsNoticedAtTheNextOperation)
{
    PGMTQ_MANAGER* manager = make_manager();
    ASSERT_TRUE(manager->is_hardware_set());
    // Both boards have a cable with id 1, so a lookup by id alone would silently move to the other
    // cable.
    use_boards("socket_unit");
    MSG_CAPTURE capture;
    unsigned count = 0;
    VJI_DEVICE* devices = nullptr;
    EXPECT_EQ(manager->auto_detect(&count, &devices), VJI_HARDWARE_NOT_CONNECTED);
    // The same missing cable gives a different code here than from auto_detect, while both calls
    // post the same message, hence two copies below.
    EXPECT_EQ(manager->initialize_chain(0), VJI_UNKNOWN_HARDWARE);
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
              std::vector<std::string>(2, "Specify programming hardware setup"));
    EXPECT_EQ(count, 0u);
}

TEST_F(PgmtqManager, OpeningLeavesEveryTapInResetAndASecondOpenChangesNothing)
{
    PGMTQ_MANAGER* manager = make_manager();
    ASSERT_EQ(manager->initialize_chain(0), VJI_NO_ERROR);
    EXPECT_TRUE(manager->is_chain_open());
    EXPECT_FALSE(manager->is_frequency_set());
    // On an open chain the call succeeds without applying its frequency argument.
    EXPECT_EQ(manager->initialize_chain(500), VJI_NO_ERROR);
    EXPECT_FALSE(manager->is_frequency_set());
    EXPECT_EQ(manager->close_chain(), VJI_NO_ERROR);
    // Closing a closed chain succeeds, so failure paths may close without checking first.
    EXPECT_EQ(manager->close_chain(), VJI_NO_ERROR);
    expect_chain_free();
    EXPECT_NE(simboard_show("sample").find("controller in Test-Logic-Reset"), std::string::npos);
}

TEST_F(PgmtqManager, LancerClockOnlyInItsRangesAndEightMegahertzOnlyUndoesAUserClock)
{
    PGMTQ_MANAGER* usb = make_manager();
    // 100 lies inside the range accepted below, so this refusal is about the cable and not the
    // value.
    EXPECT_EQ(usb->set_lancer_freq_khz(100), PGMTQ_FREQ_NOT_SUPPORTED);

    use_boards("network_tck");
    PGMTQ_MANAGER* manager = make_manager();
    ASSERT_TRUE(manager->is_hardware_set());
    // Asks the server for the clock rather than the manager, so a refused setting that still
    // reached the cable would be seen.
    auto clock = [&] {
        unsigned khz = 0;
        EXPECT_EQ(vji_get_parameter(manager->get_vji_hardware()->chain_id, "Set_TCK_Frequency_KHz", &khz), 0u);
        return khz;
    };
    // 8000 with no user clock set touches nothing: the chain stays closed.
    EXPECT_EQ(manager->set_lancer_freq_khz(8000), PGMTQ_FREQ_DONE);
    EXPECT_FALSE(manager->is_chain_open());
    // The rows run in order on one manager, and each clock carries over: 1001 is refused and
    // leaves 1000, 8000 is then applied because a user clock is set, and 0 is refused and leaves
    // 8000.
    const struct
    {
        unsigned khz;
        int status;
        unsigned clock_after;
    } cases[] = {
        {7, PGMTQ_FREQ_OUT_OF_RANGE, 0}, {8, PGMTQ_FREQ_DONE, 8},        {1000, PGMTQ_FREQ_DONE, 1000},
        {1001, PGMTQ_FREQ_OUT_OF_RANGE, 1000}, {8000, PGMTQ_FREQ_DONE, 8000}, {0, PGMTQ_FREQ_OUT_OF_RANGE, 8000},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(manager->set_lancer_freq_khz(c.khz), c.status) << c.khz;
        EXPECT_EQ(clock(), c.clock_after) << c.khz;
    }
    EXPECT_TRUE(manager->is_chain_open());
    // Still true although the last accepted value was 8000: going back to that clock does not
    // clear the flag.
    EXPECT_TRUE(manager->is_frequency_set());
    EXPECT_EQ(manager->set_lancer_freq_khz(1000), PGMTQ_FREQ_DONE);
    EXPECT_NE(simboard_show("network_tck").find("Set_TCK_Frequency_KHz 1000, Set_TCK_Frequency_Control 1\n"),
              std::string::npos);
}

}  // namespace

// The manager on simulated boards: hardware selection, the chain built from
// a scan (known, unknown and id-less devices), check mode and the messages
// of a failed scan.
#include "fidq_sim_fixture.h"

#include "japi_chain_scan.h"

namespace {

// An id the server cannot name still gets a chain element: its name is the prefix plus the id in
// hex without the leading zero, so 0x0ABC123D becomes UNKNOWN_ABC123D. A device without an id gets
// a fixed name instead.
TEST_F(FidqManagerChain, BuildEntersUnknownDevicesAsUserDevices)
{
    use_board(MIXED_BOARD);
    FIDQ_MANAGER manager;
    ASSERT_TRUE(manager.set_vji_hardware(BOARD_ID));
    EXPECT_EQ(manager.m_current_hardware, "ByteLancer II [USB-7]");
    // Created before the first build and read at the end of the test, so the check for no output
    // covers both builds.
    MSG_CAPTURE capture;
    EXPECT_EQ(manager.auto_detect(nullptr, nullptr), VJI_NO_ERROR);
    EXPECT_EQ(element_names(manager), (std::vector<std::string>{"ZM2P32", "UNKNOWN_ABC123D", "UNKNOWN_NO_JTAG_ID"}));
    // The id list stays parallel to the chain: the device without an id enters a 0 instead of
    // being left out, which keeps the positions after it aligned.
    EXPECT_EQ(manager.m_chain_detected_idcodes, (std::vector<uint32_t>{0x02B01EFD, 0x0ABC123D, 0}));
    EXPECT_EQ(manager.m_chain_pof_ids.size(), 3u);
    // The status is a set of bits, so each is masked out by itself. Having to add user devices
    // sets its own bit and does not count as a failed build.
    EXPECT_EQ(manager.m_chain_status & FIDQ_CHAIN_USER_DEVICE, FIDQ_CHAIN_USER_DEVICE);
    EXPECT_EQ(manager.m_chain_status & FIDQ_CHAIN_BUILD_FAILED, 0u);
    EXPECT_EQ(manager.m_assistant_list.size(), 3u);
    EXPECT_EQ(manager.m_smh_file_list.size(), 3u);
    // The user device carries the scanned id, so a second build finds it.
    bool found = false;
    const PGM_DEVICE* added = PGM_DEVICE_INDEX::lookup_device("UNKNOWN_ABC123D", &found);
    // An assertion rather than an expectation, because the next line dereferences the pointer that
    // the lookup returned.
    ASSERT_TRUE(found);
    EXPECT_TRUE(added->get_jtag_info()->compare_idcode(0x0ABC123D));
    EXPECT_EQ(manager.auto_detect(nullptr, nullptr), VJI_NO_ERROR);
    // Still three and not six: a repeated build replaces the chain rather than appending to it.
    EXPECT_EQ(manager.m_device_chain.size(), 3u);
    EXPECT_TRUE(capture.of_kind(MSG_KIND_OUTPUT).empty());
}

// Passing a count turns the scan into a comparison: the count is the number of devices expected,
// and the info array is filled only when the scan finds that many. The chain is built beforehand
// so that the last check can show it unchanged.
TEST_F(FidqManagerChain, CheckModeComparesCountsAndLeavesTheChainAlone)
{
    use_board(MIXED_BOARD);
    FIDQ_MANAGER manager;
    ASSERT_TRUE(manager.set_vji_hardware(BOARD_ID));
    ASSERT_EQ(manager.auto_detect(nullptr, nullptr), VJI_NO_ERROR);
    MSG_CAPTURE capture;
    FIDQ_SLD_INFO infos[3];
    unsigned wrong = 2;
    EXPECT_EQ(manager.auto_detect(&wrong, infos), VJI_ERROR(1));
    ASSERT_EQ(capture.of_kind(MSG_KIND_ERROR).size(), 1u);
    EXPECT_EQ(capture.of_kind(MSG_KIND_ERROR)[0].id, 12633u);
    EXPECT_NE(capture.of_kind(MSG_KIND_ERROR)[0].text.find("expected 2 device(s) but found 3 device(s)"),
              std::string::npos);
    // After the mismatch the array is still unfilled, although three devices were found and their
    // ids were known to the scan.
    EXPECT_EQ(infos[0].silicon_id, 0u);
    unsigned right = 3;
    EXPECT_EQ(manager.auto_detect(&right, infos), VJI_NO_ERROR);
    EXPECT_EQ(infos[0].silicon_id, 0x02B01EFDu);
    EXPECT_EQ(infos[1].silicon_id, 0x0ABC123Du);
    EXPECT_EQ(manager.m_device_chain.size(), 3u);
}

// Each scan failure shows its own reason.
TEST_F(FidqManagerChain, ScanFailuresShowTheirReason)
{
    const struct
    {
        const char* cable_fault;
        VJI_ERROR code;
        const char* text;
    } cases[] = {
        {"disconnected", VJI_ERROR(86), "Unable to scan device chain. Hardware is not connected."},
        {"port_in_use", VJI_ERROR(85), "Unable to scan device chain. Port is in use."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cable_fault);
        use_board(MIXED_BOARD);
        // A new manager for each case starts with an empty chain, so the emptiness check below
        // shows that the failed scan entered nothing.
        FIDQ_MANAGER manager;
        ASSERT_TRUE(manager.set_vji_hardware(BOARD_ID));
        // The fault is set only after the hardware was selected, so that it hits the scan and not
        // the selection. It is cleared at the end of the round because the next case uses the same
        // board name.
        board_tool(std::string("fault fidq_mixed cable ") + c.cable_fault);
        MSG_CAPTURE capture;
        EXPECT_EQ(manager.auto_detect(nullptr, nullptr), c.code);
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>{c.text});
        EXPECT_TRUE(manager.m_device_chain.empty());
        board_tool(std::string("clear fidq_mixed cable ") + c.cable_fault);
    }
}

// The simulated cable reads an empty chain as a broken one.
TEST_F(FidqManagerChain, AnEmptyChainShowsTheIntegrityMessageAndStaysEmpty)
{
    use_board(EMPTY_BOARD);
    FIDQ_MANAGER manager;
    ASSERT_TRUE(manager.set_vji_hardware(BOARD_ID));
    MSG_CAPTURE capture;
    // Selecting the cable succeeds and only the scan fails. The result is an error code, not a
    // success with zero devices.
    EXPECT_EQ(manager.auto_detect(nullptr, nullptr), VJI_ERROR(87));
    EXPECT_TRUE(manager.m_device_chain.empty());
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
              std::vector<std::string>{"Unable to scan device chain. Can't scan JTAG chain. Please use ROVA Vezud "
                                       "Uzovovud to troubleshoot the JTAG chain."});
}

// A refused selection resets the manager to id 0 and the name "No Hardware". The scan then returns
// 86, the same code as for a disconnected cable, but with a text that asks for a setup, so the
// code alone does not tell the two apart.
TEST_F(FidqManagerChain, WithoutHardwareTheScanAsksForASetup)
{
    use_board(MIXED_BOARD);
    FIDQ_MANAGER manager;
    MSG_CAPTURE capture;
    EXPECT_FALSE(manager.set_vji_hardware(999));
    EXPECT_EQ(manager.m_current_hardware, "No Hardware");
    EXPECT_EQ(manager.m_hardware_id, 0u);
    EXPECT_EQ(manager.auto_detect(nullptr, nullptr), VJI_ERROR(86));
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>{"Specify programming hardware setup"});
}

}  // namespace

namespace {

TEST_F(FidqManagerFiles, AnAttachedImageIsProgrammedIntoItsDevice)
{
    // The mark is set before the file is attached, and the check after attaching shows that the
    // operation mask survives the change of file.
    m_manager.m_device_chain[0]->set_operation_mask(PGM_OP_PROGRAM);
    ASSERT_TRUE(attach(make_file("ZT1A", "zt1a.sof"), 0));
    EXPECT_EQ(m_manager.m_device_chain[0]->get_operation_mask(), PGM_OP_PROGRAM);
    EXPECT_EQ(board_state("ZT1A").find("user mode"), std::string::npos);
    // With false the run passes its checks and leaves the device unconfigured; the same call with
    // true does the programming.
    EXPECT_TRUE(m_manager.start_programming(false));
    EXPECT_EQ(board_state("ZT1A").find("user mode"), std::string::npos) << "a check only touches no hardware";
    MSG_CAPTURE capture;
    EXPECT_TRUE(m_manager.start_programming(true));
    EXPECT_TRUE(capture.of_kind(MSG_KIND_ERROR).empty());
    EXPECT_NE(board_state("ZT1A").find("user mode"), std::string::npos) << board_state("ZT1A");
    // Only the marked device is configured; its neighbour in the chain stays out of user mode.
    EXPECT_EQ(board_state("ZD5A20").find("user mode"), std::string::npos);
}

TEST_F(FidqManagerFiles, RefusedFilesShowTheirReasonAndKeepTheOldElement)
{
    m_manager.m_is_gui = true;
    // A valid image of another device in the chain: position 0 refuses it and position 2 accepts
    // it at the end, so the refusal depends on the target and not on the file.
    const std::string other = make_file("ZD5A20", "zd5a20.sof");
    const struct
    {
        std::string file;
        uint32_t active;
        std::string text;
    } cases[] = {
        {m_root + "/missing.sof", 0, "Cannot open file " + m_root + "/missing.sof. See System tab (Messages window) for details."},
        {other, 0, "Programming file " + other + " selected for replacement contains device ZD5A20, which is "
                   "incompatible with target device ZT1A in device chain."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The pointer is kept to compare identity afterwards: a refused file must leave the very
        // same element in place, not an equal new one.
        PGM_CHAIN_ELEMENT* old_element = m_manager.m_device_chain[c.active];
        MSG_CAPTURE capture;
        EXPECT_FALSE(attach(c.file, c.active));
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>{c.text});
        EXPECT_EQ(m_manager.m_device_chain[c.active], old_element);
    }
    // The command line has no System tab to point to.
    m_manager.m_is_gui = false;
    MSG_CAPTURE capture;
    EXPECT_FALSE(attach(m_root + "/missing.sof", 0));
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), std::vector<std::string>{"Cannot open file " + m_root + "/missing.sof."});
    // The same file fits its own device.
    EXPECT_TRUE(attach(other, 2));
}

// Raw scans over the whole chain: the IDCODE of each device read through
// its place in the stream.
TEST_F(FidqManagerFiles, RawScansReadEachDevicesIdcodeAtItsStreamPosition)
{
    unsigned count = 0;
    VJI_ERROR error = VJI_NO_ERROR;
    // The caller owns the returned array, hence the array form of unique_ptr, which releases it
    // with delete[].
    std::unique_ptr<VJI_DEVICE[]> devices(m_manager.request_hardware(m_manager.m_hardware, count, error));
    ASSERT_EQ(count, 3u);
    ASSERT_EQ(m_manager.initialize_chain(), VJI_NO_ERROR);
    EXPECT_EQ(m_manager.initialize_chain(), VJI_NO_ERROR) << "a second open is a no-op";
    const uint32_t expected[] = {0x020B1EFD, 0x02B01EFD, 0x02A05EFD};
    for (unsigned target = 0; target < 3; ++target)
    {
        SCOPED_TRACE(target);
        ASSERT_EQ(devices[target].instruction_length, JAPI_CHAIN_SCAN_IR_BITS);
        // The instruction scan has to come first: the data scan after it reads whichever register
        // the current instruction selects, here the 32-bit IDCODE.
        ASSERT_EQ(japi_chain_scan_ir(m_manager.m_chain_handle, 0x006, devices.get(), count, target), VJI_NO_ERROR);
        uint32_t idcode = 0;
        ASSERT_EQ(japi_chain_scan_dr_read(m_manager.m_chain_handle, 0, 32, devices.get(), count, target, &idcode),
                  VJI_NO_ERROR);
        EXPECT_EQ(idcode, expected[target]);
    }
    // One close is enough after the two opens, since opening is not counted.
    EXPECT_EQ(m_manager.close_chain(), VJI_NO_ERROR);
    EXPECT_FALSE(m_manager.m_chain_opened);
}

TEST(FidqShiftStream, ArraysArePackedFromTheLastToTheFirst)
{
    std::vector<PGM_BIT_ARRAY> arrays(3);
    arrays[0].init_array(true, 3);   // 111 at positions 9-11
    arrays[1].init_array(false, 1);  // 0 at position 8
    const uint8_t last[] = {0xA5};
    arrays[2].init_array(last, 8);   // 0xA5 at positions 0-7
    unsigned bits = 0;
    // The first byte is the whole last array. In the second, bit 0 is the single 0 and bits 1 to 3
    // are the three ones, giving binary 1110, or 0x0E. Twelve bits fit in two bytes, yet the
    // stream carries a third, zero byte.
    EXPECT_EQ(japi_last_to_first_stream(arrays, &bits), (std::vector<uint8_t>{0xA5, 0x0E, 0}));
    EXPECT_EQ(bits, 12u);
    // A capture stream of the same length starts cleared.
    const std::vector<PGM_BIT_ARRAY> tdo(3, PGM_BIT_ARRAY(4));
    EXPECT_EQ(japi_last_to_first_stream(tdo, &bits), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(bits, 12u);
}

// The IP exists only once the manager has programmed a design that holds it.
TEST_F(FidqManagerFiip, ProgrammedDesignBringsTheFaultInjectionIp)
{
    SLD_HUB_HANDLE hub{};
    // Before programming the device has no hub, so the later success can only come from the design
    // loaded in between.
    EXPECT_EQ(open_hub(hub), SLD_NO_HUB);
    m_manager.m_device_chain[0]->set_operation_mask(PGM_OP_PROGRAM);
    ASSERT_TRUE(attach(make_file("ZT1A", "design.sof", "--hub 1"), 0));
    ASSERT_TRUE(m_manager.start_programming(true));
    ASSERT_EQ(open_hub(hub), SLD_NO_ERROR);
    uint64_t info = 0;
    ASSERT_EQ(sld_hub_get_node_info(hub, 0, &info), SLD_NO_ERROR);
    // The mask keeps bits 16 to 47 and leaves the low 16 bits out of the comparison.
    EXPECT_EQ(info & 0xFFFFFFFF0000ull, 0x10E006E0000ull);
    SLD_NODE_HANDLE node{};
    ASSERT_EQ(sld_node_open(hub, 0, &node), SLD_NO_ERROR);
    ASSERT_EQ(sld_node_lock_manual(node, 10000), SLD_NO_ERROR);
    unsigned char word[4] = {};
    ASSERT_EQ(sld_node_access_ir(node, 255), SLD_NO_ERROR);
    ASSERT_EQ(sld_node_access_dr(node, 32, nullptr, word), SLD_NO_ERROR);
    ASSERT_EQ(sld_node_flush(node), SLD_NO_ERROR);
    // The bytes arrive lowest first. Each is widened to uint32_t before its shift, so that the top
    // byte is not shifted into the sign bit of an int.
    const uint32_t info1 = uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16 | uint32_t(word[3]) << 24;
    // Shifts bind tighter than the bitwise or, so this is a set of packed fields; together they
    // give 0x01084343, that is the bytes 43, 43, 08 and 01 in hex.
    EXPECT_EQ(info1, 3u | 4u << 4 | 67u << 8 | 2u << 18 | 4u << 22);
    EXPECT_EQ(sld_hub_close(hub), SLD_NO_ERROR);
}

TEST_F(FidqEngineIp, LogicCheckRunsTheFourPatternsAndTheLastReachesTheIp)
{
    // The pattern lines are debug messages, so the test needs both the manager's debug mode and a
    // capture that includes that kind.
    m_manager.m_debug_mode = true;
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    EXPECT_TRUE(m_engine.main_check_ip_logic());
    EXPECT_TRUE(m_engine.m_ip_status[0].logic_result);
    std::vector<std::string> lines;
    // Searching backwards from position 0 makes rfind a test for the prefix. The prefix is 16
    // characters long, so substr(16) leaves just the pattern.
    for (const MSG_CAPTURED& line : capture.of_kind(MSG_KIND_DEBUG))
        if (line.text.rfind("Testing logic - ", 0) == 0)
            lines.push_back(line.text.substr(16));
    EXPECT_EQ(lines, (std::vector<std::string>{"00", "01", "10", "11"}));
    EXPECT_TRUE(capture.of_kind(MSG_KIND_ERROR).empty());
    EXPECT_NE(node_line("logic pattern").find(" 3"), std::string::npos) << node_line("logic pattern");
}

// A test wider than the IP's 8-bit pattern register shifts all its bits:
// the register keeps the last eight.
TEST_F(FidqEngineIp, AWideLogicTestShiftsEveryBitOfItsPattern)
{
    // Bits go in lowest first, so 0xCD passes through and the last eight, 0xAB or 171, remain.
    // Shifting only eight bits would leave 205.
    EXPECT_TRUE(m_engine.check_ip_logic_bits(16, 0xABCD));
    EXPECT_NE(node_line("logic pattern").find("171"), std::string::npos) << node_line("logic pattern");
}

TEST_F(FidqEngineIp, SystemErrorPollingAndResetReachTheIp)
{
    // A marker value: the poll succeeds without seeing an error, and 99 shows that the count was
    // not written.
    uint32_t used = 99;
    EXPECT_TRUE(m_engine.query_system_error(0, 10, &used));
    EXPECT_FALSE(m_engine.m_ip_status[0].system_error);
    EXPECT_EQ(used, 99u) << "a flag never seen leaves the count alone";
    EXPECT_TRUE(m_engine.issue_system_reset(0, true));
    // The flush comes between the request and the look at the node, so the reset has been sent by
    // the time its state is read.
    EXPECT_TRUE(m_engine.flush_sld(0));
    EXPECT_NE(node_line("system reset").find("asserted"), std::string::npos);
}

// The CPLD is active without an IP node (as a mailbox device would be):
// the whole-chain operations pass it over instead of stopping on it.
TEST_F(FidqEngineIp, ActiveDevicesWithoutANodeArePassedOver)
{
    MSG_CAPTURE capture;
    EXPECT_TRUE(m_engine.query_secondary_ip_status(ALL_DEVICE_ACTIVE, false));
    EXPECT_TRUE(m_engine.check_ip_logic_bits(2, 1));
    EXPECT_TRUE(m_engine.main_system_reset(ALL_DEVICE_ACTIVE));
    // Asking for the device without a node by its own index also succeeds, and the count pointer
    // may be null.
    EXPECT_TRUE(m_engine.query_system_error(1, 10, nullptr));
    EXPECT_TRUE(capture.of_kind(MSG_KIND_ERROR).empty());
    // The whole-chain reset ends released, whereas issue_system_reset with true leaves it
    // asserted.
    EXPECT_NE(node_line("system reset").find("released"), std::string::npos);
    EXPECT_NE(node_line("logic pattern").find(" 1"), std::string::npos);
}

// Device indexes count from 0 and messages from 1, so index 2 is reported as device 3; for all
// devices the number is dropped. A code without a text of its own falls back to the general
// message with its number. Five calls give four messages, as the success code posts nothing.
TEST_F(FidqEngineIp, HubErrorsPostTheirMessages)
{
    MSG_CAPTURE capture;
    m_engine.decode_sld_error(SLD_NO_HUB, 2);
    m_engine.decode_sld_error(SLD_NO_HUB, ALL_DEVICE_ACTIVE);
    m_engine.decode_sld_error(SLD_CHAIN_IN_USE, 0);
    m_engine.decode_sld_error(SLD_ERROR(7), 0);
    m_engine.decode_sld_error(SLD_NO_ERROR, 0);
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              (std::vector<std::string>{"Fault Injection IP not loaded on device 3", "Fault Injection IP not loaded",
                                        "Device chain in use", "Unexpected error in JTAG server -- error code 7"}));
}

TEST_F(FidqManagerFiles, ProgrammingWithNothingMarkedIsABrokenInvariant)
{
    MSG_CAPTURE capture;
    // The guard returns false because the call ended in an internal error; the result of
    // start_programming itself is discarded. Even a check-only run needs at least one marked
    // operation.
    EXPECT_FALSE(msg_run_guarded([this] { m_manager.start_programming(false); }));
    EXPECT_EQ(capture.of_kind(MSG_KIND_INTERNAL_ERROR).size(), 1u);
}

}  // namespace

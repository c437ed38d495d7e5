// The engine on the whole fiip board: node discovery on each hub, the
// information and status words, the clears of each generation, a series of
// scans, the waits and a node another program holds.
#include "fidq_sim_fixture.h"

#include "jtaglink_peer.h"

namespace {

// ZD10SX's hub holds a test node, then two IPs: the first IP (node 1,
// version 2, 16-bit data, n = 2) is the one opened.
TEST_F(FidqEngineChain, DiscoveryOpensTheFirstMatchingNodeAndInfo1SizesTheArrays)
{
    // The hubs' nodes are reached only after programming, and discover() has to run before
    // query_info1, which reads through the nodes it opened.
    program(1, 7);
    MSG_CAPTURE capture;
    discover();
    EXPECT_TRUE(m_engine.m_sld_info[ZT1A].found_ip);
    EXPECT_TRUE(m_engine.m_sld_info[ZD10SX].found_ip);
    EXPECT_FALSE(m_engine.m_sld_info[ZC10A].found_ip) << "its mailbox serves it";
    ASSERT_TRUE(m_engine.query_info1(ALL_DEVICE_ACTIVE));
    EXPECT_TRUE(capture.of_kind(MSG_KIND_ERROR).empty());
    const FIDQ_IP_INFO& zt1a = m_engine.m_ip_info[ZT1A];
    EXPECT_EQ(zt1a.ip_version, 3u);
    EXPECT_EQ(zt1a.pr_data_size, 32u);
    EXPECT_EQ(zt1a.emr_register_size, 67u);
    EXPECT_EQ(zt1a.state_size, 4u);
    // The array size depends on the device family as well as on n: the same n = 2 gives 128 here
    // and 8 on ZD10SX. ZC10A gets a size too, although no hub node was found for it.
    EXPECT_EQ(zt1a.emr_array_size, 128u) << "n = 2 on a 28nm device";
    EXPECT_EQ(m_engine.m_ip_info[ZD10SX].ip_version, 2u);
    EXPECT_EQ(m_engine.m_ip_info[ZD10SX].pr_data_size, 16u);
    EXPECT_EQ(m_engine.m_ip_info[ZD10SX].emr_array_size, 8u) << "n = 2 on a 20nm device";
    EXPECT_EQ(m_engine.m_ip_info[ZC10A].emr_array_size, 4u);
    EXPECT_TRUE(m_engine.query_info2(ALL_DEVICE_ACTIVE));
}

TEST_F(FidqEngineChain, AHubWithoutTheIpPostsThatItIsNotLoaded)
{
    program(1, 1);
    MSG_CAPTURE capture;
    // Both flags start opposite to the expected answer, so the call must write them. Afterwards ok
    // says that the hub could be asked and found says whether the IP was there; a missing IP makes
    // the call fail even though ok is true.
    bool ok = false, found = true;
    EXPECT_FALSE(m_engine.determine_sld_node_info(false, ok, found));
    EXPECT_TRUE(ok);
    EXPECT_FALSE(found);
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{"Fault Injection IP not loaded on device 3"});
    // With true as first argument a missing IP is no failure and posts nothing, so the error count
    // stays at the one from the call before.
    EXPECT_TRUE(m_engine.determine_sld_node_info(true, ok, found)) << "a probe asks only";
    EXPECT_EQ(capture.of_kind(MSG_KIND_ERROR).size(), 1u);
}

TEST_F(FidqEngineChain, ClearsUseEachGenerationsInstruction)
{
    program(1, 7);
    discover();
    ASSERT_TRUE(m_engine.main_clear_emr_array(ALL_DEVICE_ACTIVE));
    // The three counts follow the order of the numbers in parentheses: ZT1A took 32 and 239 once
    // each, ZD10SX took 247 and 239. These lines count nodes from one, so node 2 on ZD10SX is the
    // first IP, behind the test node.
    EXPECT_EQ(node_line("ZT1A", 1, "clears"), "node 1 clears (32 247 239) 1 0 1");
    EXPECT_EQ(node_line("ZD10SX", 2, "clears"), "node 2 clears (32 247 239) 0 1 1");
    EXPECT_EQ(node_line("ZD10SX", 3, "clears"), "node 3 clears (32 247 239) 0 0 0") << "the later IP is not used";
}

TEST_F(FidqEngineChain, StatusWordReadyPollAndASeriesOfScans)
{
    program(1, 7);
    discover();
    ASSERT_TRUE(m_engine.query_info1(ALL_DEVICE_ACTIVE));
    ASSERT_TRUE(m_engine.query_ip_status(ZT1A, false));
    EXPECT_TRUE(m_engine.m_ip_status[ZT1A].ready);
    EXPECT_FALSE(m_engine.m_ip_status[ZT1A].done) << "no transfer yet";
    // Ready without done reads as 0x2, and the raw word is kept beside the decoded flags.
    EXPECT_EQ(m_engine.m_ip_info[ZT1A].last_status, 0x2u);

    // The PR Ready lines are debug messages, so the manager's debug mode is switched on and the
    // capture is told to keep that kind.
    m_manager.m_debug_mode = true;
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    ASSERT_TRUE(m_engine.issue_system_reset(ZT1A, true));
    // The return value reports only that the status could be read, not that the IP became ready.
    // Callers must look at the ready flag, which is still false here because the reset is held.
    EXPECT_TRUE(m_engine.check_pr_ready(ZT1A, 3, true)) << "the queries worked";
    EXPECT_FALSE(m_engine.m_ip_status[ZT1A].ready) << "no Ready while the reset is held";
    ASSERT_TRUE(m_engine.issue_system_reset(ZT1A, false));
    EXPECT_TRUE(m_engine.check_pr_ready(ALL_DEVICE_ACTIVE, 3, true));
    EXPECT_TRUE(m_engine.m_ip_status[ZD10SX].ready);
    std::vector<std::string> lines;
    for (const MSG_CAPTURED& line : capture.of_kind(MSG_KIND_DEBUG))
        if (line.text.rfind("PR Ready", 0) == 0)
            lines.push_back(line.text);
    // One line per call, not per device: the second poll covers all active devices and still posts
    // a single success.
    EXPECT_EQ(lines, (std::vector<std::string>{"PR Ready fails to go high", "PR Ready success to go high"}));

    // Four captures of information word 1 in one series, 8 bytes apart.
    ASSERT_TRUE(m_engine.load_ip_instruction(ZD10SX, 255, false));
    uint8_t slots[4 * 8];
    // Fills the slots with a pattern so that the zero upper halves checked below can only come
    // from the access itself. Each scan returns 32 bits into an 8-byte slot, bytes 0 to 3, and
    // bytes 4 to 7 must be cleared.
    std::fill(std::begin(slots), std::end(slots), 0xEE);
    ASSERT_TRUE(m_engine.fidq_dr_multiple_access(ZD10SX, 32, 4, nullptr, slots, 0, 8));
    // The fields add up to 0x1087822. The instruction was loaded once, so the four slots, at bytes
    // 0, 8, 16 and 24, must all repeat this word.
    const uint32_t info1 = 2u | 2u << 4 | 120u << 8 | 2u << 18 | 4u << 22;
    for (unsigned k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(FIDQ_ENGINE::extract_uint_from_byte_array(slots + 8 * k, 0, 32), info1);
        EXPECT_EQ(FIDQ_ENGINE::extract_uint_from_byte_array(slots + 8 * k, 32, 32), 0u) << "the slot was zeroed";
    }
}

TEST_F(FidqEngineChain, WaitsPassOnTheVirtualClock)
{
    program(1, 7);
    discover();
    const uint64_t before = gen_get_tick_count_us();
    ASSERT_TRUE(m_engine.jtag_delay(ALL_DEVICE_ACTIVE, 5000));
    ASSERT_TRUE(m_engine.run_test_idle(ZT1A, 100));
    ASSERT_TRUE(m_engine.flush_sld(ZT1A));
    // The delay runs for one device after the other, so 5000 us on two devices makes at least
    // 10000. It is a lower bound because the idle clocks and the flush may add time.
    EXPECT_GE(gen_get_tick_count_us() - before, 10000u) << "two devices waited 5 ms each";
    EXPECT_TRUE(m_engine.check_pr_ready(ZT1A, 0, false));
}

// The node's lock holds the chain: another program's lock makes this one
// fail after its whole wait of 10 s.
TEST_F(FidqEngineChain, ANodeHeldByAnotherProgramFailsAfterTheWait)
{
    program(1, 7);
    discover();
    JTAGLINK_PEER peer({"hold-chain"});
    // Waits until the other process reports that it holds the chain; without this the lock below
    // could win the race and succeed. The clock is read afterwards, so the peer's start is not
    // counted in the 10 s.
    ASSERT_EQ(peer.line(), "ready");
    MSG_CAPTURE capture;
    const uint64_t before = gen_get_tick_count_us();
    EXPECT_FALSE(m_engine.lock_sld_node(ZT1A));
    EXPECT_GE(gen_get_tick_count_us() - before, 10000000u);
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{"Device chain in use"});
    EXPECT_EQ(peer.release(), 0);
    // The failed attempt leaves nothing behind: once the peer has gone, the same engine can take
    // the same node.
    EXPECT_TRUE(m_engine.lock_sld_node(ZT1A));
}

// Boards of one FPGA whose IP reports what the engine refuses, or a system
// error that rises at the third read.
TEST_F(FidqManagerChain, InformationWordFaultsAndTheSystemErrorPoll)
{
    // Each row puts one property into the JSON of the board's only IP node. An empty error means
    // that query_info1 must succeed, and a nonzero system_error_at adds the system error part of
    // the test.
    const struct
    {
        const char* node;
        std::string error;
        uint32_t system_error_at;
    } cases[] = {
        {R"("pr_data_size": 24)", "Fault injection IP on device 1 is invalid", 0},
        {R"("ip_version": 1)", "Fault injection IP on device 1 is outdated.", 0},
        {R"("n": 0)", "Fault injection IP on device 1 is outdated.", 0},
        // Error-array entries wider than their 64-bit slots.
        {R"("emr_length": 120)", "Fault injection IP on device 1 is invalid", 0},
        {R"("system_error_after": 3)", "", 3},
    };
    const std::string design = m_root + "/design.sof";
    // The design is built once and shared by the cases, since they differ in the board and not in
    // the programming file.
    ASSERT_EQ(std::system((std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device ZT1A --seed 1 --hub 1 -o " +
                           design + " >/dev/null")
                              .c_str()),
              0);
    unsigned board = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.node);
        // The counter gives each case its own board name, fiip_one_1 to fiip_one_5.
        use_board((R"({"name": "fiip_one_)" + std::to_string(++board) +
                   R"(", "cable": {"name": "ByteLancer II", "port": "USB-9", "id": 62},
          "devices": [{"name": "ZT1A", "model": "sram_fpga", "idcode": "0x020B1EFD", "ir_length": 10, "boundary_length": 64,
            "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USER0": "0x00C", "USER1": "0x00E"},
            "sram_instructions": {"12": "0x002", "16": "0x004", "19": "0x003", "22": "0x00D", "38": "0x0A8", "39": "0x0A9", "40": "0x281"},
            "config_bits": 1048576, "prepad_bits": 32, "conf_done_cell": 37, "startup_clocks": 200, "init_wait_us": 1000,
            "hub": {"nodes": [{"kind": "fiip", )" +
                   std::string(c.node) + "}]}}]}")
                      .c_str());
        FIDQ_MANAGER manager;
        ASSERT_TRUE(manager.set_vji_hardware(62));
        ASSERT_EQ(manager.auto_detect(nullptr, nullptr), VJI_NO_ERROR);
        ASSERT_TRUE(manager.set_programming_file(0, FIO_PATH(design)));
        manager.m_device_chain[0]->set_operation_mask(PGM_OP_PROGRAM);
        ASSERT_TRUE(manager.start_programming(true));
        FIDQ_ENGINE engine;
        engine.m_manager = &manager;
        engine.m_device_chain = &manager.m_device_chain;
        // Needs the chain pointer set just above, and must precede the writes to m_sld_info[0],
        // because the records do not exist before it.
        engine.mem_new_member();
        SLD_HUB_HANDLE hub{};
        ASSERT_EQ(fidq_open_hub(manager, hub, 0), SLD_NO_ERROR);
        // Does by hand what node discovery relies on: the open hub's handle and the opened and
        // active flags must be in the record before determine_sld_node_info looks for the IP.
        engine.m_sld_info[0].hub_handle = uint32_t(hub);
        engine.m_sld_info[0].hapi_hub_opened = engine.m_sld_info[0].active = true;
        bool ok = false, found = false;
        ASSERT_TRUE(engine.determine_sld_node_info(false, ok, found));
        MSG_CAPTURE capture;
        EXPECT_EQ(engine.query_info1(ALL_DEVICE_ACTIVE), c.error.empty());
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
                  c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        if (c.system_error_at != 0)
        {
            uint32_t used = 0;
            // The poll stops at the read that shows the error: used comes back as 3, not as the 10
            // passed in.
            EXPECT_TRUE(engine.query_system_error(0, 10, &used));
            EXPECT_EQ(used, c.system_error_at);
            // The error is still there after the poll has seen it, and the two calls together post
            // one warning. Messages number devices from one, so chain index 0 is Device 1.
            EXPECT_TRUE(engine.main_read_system_error());
            EXPECT_EQ(capture.texts(MSG_KIND_WARNING), std::vector<std::string>{"Device 1 - Detected system error"});
        }
        // Releases the records and resets the SLD layer before the next case brings up another
        // board with a new manager and engine.
        engine.mem_delete_member();
        sld_test_reset();
    }
}

}  // namespace

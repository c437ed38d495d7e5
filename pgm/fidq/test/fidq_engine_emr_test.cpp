// The engine's read-back on the fiip board: errors planted in the live
// configuration memory of the models come back through the error array
// (28nm) and the error-message register (20nm) as reports, the waits of a
// detection cycle pass on the virtual clock, arrays the IP gives wrongly
// are retried and then refused, a device that scrubs itself is read twice.
#include "fidq_sim_fixture.h"

#include <cmath>

namespace {

class FidqEngineEmr : public FidqEngineChain
{
protected:
    // Plants the board tool's flips, then programs and opens both FPGAs as
    // the set-up leaves them (IP found, information read, lists made).
    void start(const std::string& zt1a_faults, const std::string& zd10sx_faults = "", const std::string& options = "")
    {
        if (!zt1a_faults.empty())
            board_tool_on("fault fiip ZT1A " + zt1a_faults);
        if (!zd10sx_faults.empty())
            board_tool_on("fault fiip ZD10SX " + zd10sx_faults);
        prepare(options);
    }
    void prepare(const std::string& options = "")
    {
        // The faults are read when the client opens the board again.
        sld_test_reset();
        vji_test_reset();
        ASSERT_TRUE(m_manager.set_vji_hardware(FIIP_BOARD_ID));
        ASSERT_EQ(m_manager.auto_detect(nullptr, nullptr), VJI_NO_ERROR);
        program(1, 7, options);
        m_engine.m_sld_info[ZC10A].active = false;  // its mailbox is read elsewhere
        discover();
        ASSERT_TRUE(m_engine.query_info1(ALL_DEVICE_ACTIVE));
        m_engine.initialize_error_info();
    }
    std::vector<std::pair<uint32_t, uint32_t>> held(unsigned device) const
    {
        std::vector<std::pair<uint32_t, uint32_t>> errors;
        const FIDQ_ERROR_INFO& info = m_engine.m_error_info[device];
        for (uint32_t i = 0; i < info.total_error; ++i)
            errors.push_back({info.frame_array[i], info.bit_array[i]});
        return errors;
    }
    static std::vector<std::string> debug_lines(const MSG_CAPTURE& capture, const std::string& start)
    {
        std::vector<std::string> lines;
        for (const MSG_CAPTURED& line : capture.of_kind(MSG_KIND_DEBUG))
            if (line.text.rfind(start, 0) == 0)
                lines.push_back(line.text);
        return lines;
    }
};

// Both generations after flips of the live memory: the 28nm array gives
// every frame that differs, the 20nm register its first error.
TEST_F(FidqEngineEmr, PlantedUpsetsComeBackAsReports)
{
    start("flip_bit 0x12:0x345,0x30:1,0x30:9", "flip_bit 0x0123:0x45");
    MSG_CAPTURE capture;
    ASSERT_TRUE(m_engine.main_read_emr_array());
    EXPECT_TRUE(capture.of_kind(MSG_KIND_ERROR).empty());
    EXPECT_EQ(held(ZT1A), (std::vector<std::pair<uint32_t, uint32_t>>{{0x12, 0x345}, {0x30, 0}}));
    EXPECT_EQ(m_engine.m_error_info[ZT1A].h_type[1], FIDQ_ERROR_TYPE_UNCORRECTABLE_ERROR);
    EXPECT_EQ(held(ZD10SX), (std::vector<std::pair<uint32_t, uint32_t>>{{0x0123, 0x45}}));
    EXPECT_EQ(m_engine.m_emr_info[ZD10SX].frame_address, 0x0123u) << "bits 62-77 of the newer register";
    EXPECT_EQ(m_engine.m_emr_info[ZT1A].frame_address, 0x12u) << "the first entry of the array";
    const std::vector<std::string> lines = capture.texts(MSG_KIND_INFO);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "2 frame error(s) detected in device 1.");
    EXPECT_EQ(lines[1].rfind("  Error #1 (0x", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(": Single error in frame 0x0012 at bit 0x0345. "), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("Uncorrectable multi-bit error in frame 0x0030."), std::string::npos) << lines[2];
    EXPECT_EQ(lines[3], "1 frame error(s) detected in device 3.");
    EXPECT_NE(lines[4].find("in frame 0x0123"), std::string::npos) << lines[4];

    // Golden again: nothing to report.
    m_engine.mem_delete_member();
    sld_test_reset();
    board_tool_on("clear fiip ZT1A flip_bit");
    board_tool_on("clear fiip ZD10SX flip_bit");
    prepare();
    MSG_CAPTURE clean;
    ASSERT_TRUE(m_engine.main_read_emr_array());
    EXPECT_EQ(clean.texts(MSG_KIND_INFO), (std::vector<std::string>{"No frame error detected in device 1.",
                                                                    "No frame error detected in device 3."}));
    EXPECT_EQ(m_engine.m_emr_info[ZT1A].frame_address, 0u);
}

// The wait is a cycle times (factor + 1) after the last change, less what
// has passed, in microseconds; 20nm cycles are 3 s.
TEST_F(FidqEngineEmr, WaitsOneCycleAfterTheLastChange)
{
    prepare();
    struct CASE
    {
        int64_t since_us;  // microseconds before now of the last change; -1: never
        float factor;
        uint64_t delay_us;
    } const cases[] = {
        {-1, 2.0f, 0},
        {1000000, 2.0f, 8000000},
        {0, 0.0f, 3000000},
        {2999999, 0.0f, 1},  // whole seconds would have seen 2 s pass, or 3
        {2500000, 0.2f, 1100000},
        {20000000, 2.0f, 0},
        {4295000000, 2.0f, 0},  // past the wrap of 32-bit microseconds
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.since_us);
        gen_sleep_us(5000000000ull);  // room for the oldest change on the virtual clock
        FIDQ_SLD_INFO& info = m_engine.m_sld_info[ZD10SX];
        info.changed = c.since_us >= 0;
        info.process_time_us = gen_get_tick_count_us() - uint64_t(std::max<int64_t>(c.since_us, 0));
        const uint64_t before = gen_get_tick_count_us();
        ASSERT_TRUE(m_engine.main_wait_emr_time(ZD10SX, c.factor, false));
        ASSERT_TRUE(m_engine.flush_sld(ZD10SX)) << "the delay goes with the node's scans";
        const uint64_t waited = gen_get_tick_count_us() - before;
        EXPECT_GE(waited, c.delay_us);
        EXPECT_LT(waited, c.delay_us + 1000) << "only the delay passed";
    }
}

// An array the IP gives wrongly is read five times, cleared between with
// longer waits, cleared and waited on once more, then refused.
TEST_F(FidqEngineEmr, AnArrayThatStaysInvalidIsRefusedAfterFiveReads)
{
    unsigned clears = 0;
    for (const char* fault : {"array_gap", "array_untyped", "array_repeat"})
    {
        SCOPED_TRACE(fault);
        clears += 5;
        m_engine.mem_delete_member();
        board_tool_on(std::string("fault fiip ZT1A ") + fault + " 1");
        start("flip_bit 0x12:0x345");
        m_manager.m_debug_mode = true;
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        m_engine.m_engine_status = 0;
        m_engine.record_process_current_time(ZT1A);
        EXPECT_FALSE(m_engine.main_single_read_emr_array(ZT1A, false, true));
        EXPECT_EQ(m_engine.m_engine_status, FIDQ_ENGINE_EMR_ARRAY_FAILED);
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{"Failed to read EMR cache of device 1."});
        EXPECT_EQ(m_engine.m_error_info[ZT1A].total_error, 0u) << "an invalid read holds nothing";
        EXPECT_EQ(debug_lines(capture, "Device 1 retry").back(), "Device 1 retry EMR array reading : 5 attempts");
        const double cycle = m_manager.get_device_edcrc_full_cycle_us(ZT1A, 2);
        std::vector<long> tenths;  // of each wait's factor
        for (const std::string& line : debug_lines(capture, "Device 1 waits "))
            tenths.push_back(std::lround(std::stod(line.substr(15)) / cycle * 10) - 10);
        EXPECT_EQ(tenths, (std::vector<long>{20, 6, 8, 10, 12, 14}));
        m_engine.mem_delete_member();
        EXPECT_EQ(node_line("ZT1A", 1, "clears"),
                  "node 1 clears (32 247 239) " + std::to_string(clears) + " 0 " + std::to_string(clears));
        board_tool_on(std::string("fault fiip ZT1A ") + fault + " 0");
    }
}

// A register that never updates reads as no error: valid, nothing held.
TEST_F(FidqEngineEmr, A20nmRegisterWithoutErrorHoldsNothing)
{
    board_tool_on("fault fiip ZD10SX emr_stuck 1");
    start("", "flip_bit 0x0123:0x45");
    bool valid = false;
    ASSERT_TRUE(m_engine.single_read_emr_array_with_retry(ZD10SX, valid, false));
    EXPECT_TRUE(valid);
    EXPECT_EQ(m_engine.m_error_info[ZD10SX].total_error, 0u);
}

// A design that scrubs itself: the first read finds the errors, the clear
// lets the device correct them, the second read reports them corrected.
// The same when the board tool's switch flipped the bits.
TEST_F(FidqEngineEmr, InternalScrubbingReportsWhatTheDeviceCorrected)
{
    for (const bool by_switch : {false, true})
    {
        SCOPED_TRACE(by_switch ? "flip_bit switch" : "board upsets");
        m_engine.mem_delete_member();
        select_fiip_with(by_switch ? R"("internal_scrubbing": true)"
                                   : R"("internal_scrubbing": true, "upsets": ["0x12:0x345", "0x30:1", "0x30:9"])");
        if (by_switch)
            board_tool_on("fault " + m_board + " ZT1A flip_bit 0x12:0x345,0x30:1,0x30:9");
        prepare("--internal-scrubbing 1");
        MSG_CAPTURE capture;
        ASSERT_TRUE(m_engine.main_read_emr_array());
        const std::vector<std::string> lines = capture.texts(MSG_KIND_INFO);
        ASSERT_GE(lines.size(), 4u) << ::testing::PrintToString(lines);
        EXPECT_EQ(lines[0], "1 frame error(s) detected in device 1.") << "the uncorrectable error stays";
        EXPECT_NE(lines[1].find("Uncorrectable multi-bit error in frame 0x0030."), std::string::npos) << lines[1];
        EXPECT_EQ(lines[2], "1 frame error(s) corrected in device 1.");
        EXPECT_EQ(lines[3], "  Corrected error #1 : Single error in frame 0x0012 at bit 0x0345.");
    }
}

}  // namespace

// The SVF engine on its thread, with the parser feeding it, on a chain the
// manager opened whole: what the simulated TAPs saw (clocks in Run-Test/Idle,
// instructions and boundary updates of recording devices, the board state
// of "sample"), TDO verdicts queued and flushed, and frequency requests.
#include "pgmtq_sim_fixture.h"
#include "pgmtq_svf_player.h"

#include "generic/sim_generic_device.h"
#include "sim_model_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace {

// What the recording devices saw, in order: "<name> IR <code>", "<name>
// BSR <bits>", "<name> idle <clocks>" (consecutive idle clocks summed).
struct TAP_RECORD
{
    std::mutex mutex;
    std::vector<std::string> events;

    void add(const std::string& name, const std::string& what, uint64_t idle = 0)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const std::string prefix = name + " idle ";
        auto last = std::find_if(events.rbegin(), events.rend(),
                                 [&name](const std::string& event) { return event.rfind(name + " ", 0) == 0; });
        if (idle && last != events.rend() && last->rfind(prefix, 0) == 0)
        {
            *last = prefix + std::to_string(std::stoull(last->substr(prefix.size())) + idle);
            return;
        }
        events.push_back(idle ? prefix + std::to_string(idle) : name + " " + what);
    }
    std::vector<std::string> of(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> mine;
        for (const std::string& event : events)
            if (event.rfind(name + " ", 0) == 0)
                mine.push_back(event.substr(name.size() + 1));
        return mine;
    }
};
TAP_RECORD g_record;

class RECORDING_DEVICE : public SIM_GENERIC_DEVICE
{
public:
    using SIM_GENERIC_DEVICE::SIM_GENERIC_DEVICE;
    static std::unique_ptr<SIM_TAP_DEVICE> create(const SIM_MODEL_CONTEXT& context, std::string& error)
    {
        unsigned ir_length = 0;
        if (!read_ir_length(context, ir_length, error))
            return nullptr;
        auto device = std::make_unique<RECORDING_DEVICE>(context.name, ir_length);
        if (!device->read_entry(context, error))
            return nullptr;
        return device;
    }
    void on_idle(uint64_t clocks) override { g_record.add(name(), "", clocks); }
    void on_instruction(uint64_t code) override
    {
        char text[24];
        std::snprintf(text, sizeof text, "IR %llX", static_cast<unsigned long long>(code));
        g_record.add(name(), text);
    }
    void on_boundary_update(const SIM_BIT_BUFFER& bits) override
    {
        std::string text = "BSR ";
        for (size_t i = bits.size(); i-- > 0;)
            text += (bits.data()[i / 8] >> (i % 8)) & 1 ? '1' : '0';
        g_record.add(name(), text);
    }
};
SIM_MODEL_REGISTRATION g_registration("pgmtq_recorder", "test device that records what its TAP saw",
                                      SIM_MODEL_FACTORY(&RECORDING_DEVICE::create));

// TDI end first: RA (IR 3), RB (IR 8), RC (IR 2, nearest TDO), each with 4 boundary cells.
constexpr char k_recorder_board[] = R"({
  "name": "recorder", "description": "three recording devices",
  "cable": {"name": "ByteLancer II", "port": "USB-0", "id": 1},
  "devices": [
    {"name": "RA", "model": "pgmtq_recorder", "idcode": "0x1000A0FD", "ir_length": 3, "boundary_length": 4,
     "instructions": {"BYPASS": "0x7", "IDCODE": "0x1", "EXTEST": "0x0"}},
    {"name": "RB", "model": "pgmtq_recorder", "idcode": "0x1000B0FD", "ir_length": 8, "boundary_length": 4,
     "instructions": {"BYPASS": "0xFF", "IDCODE": "0x01", "EXTEST": "0x12"}},
    {"name": "RC", "model": "pgmtq_recorder", "idcode": "0x1000C0FD", "ir_length": 2, "boundary_length": 4,
     "instructions": {"BYPASS": "0x3", "IDCODE": "0x1", "EXTEST": "0x0"}}
  ]
})";

class PgmtqSvfEngine : public PGMTQ_SIM_FIXTURE
{
protected:
    void use_recorder()
    {
        use_boards(write_board("recorder.json", k_recorder_board));
        std::lock_guard<std::mutex> lock(g_record.mutex);
        g_record.events.clear();
    }
    // Plays the text on the board's whole chain, opened as the frame opens it.
    PGMTQ_SVF_RUN play(const std::string& svf, bool flush = false, uint32_t frequency_status = 0)
    {
        const std::string path = (m_dir / "engine.svf").string();
        std::ofstream(path, std::ios::binary) << svf;
        PGMTQ_MANAGER* manager = make_manager();
        EXPECT_EQ(manager->initialize_chain(0), VJI_NO_ERROR);
        {
            std::lock_guard<std::mutex> lock(g_record.mutex);
            g_record.events.clear();  // what opening the chain did
        }
        PGMTQ_SVF_RUN run = PGMTQ_SVF_PLAYER(path).play(manager->get_opened_chain(), flush, frequency_status);
        return run;
    }
    using EVENTS = std::vector<std::string>;
};

TEST_F(PgmtqSvfEngine, RunTestsClockInTheirRunStateAndEndWhereTheRecordsSay)
{
    use_recorder();
    const struct
    {
        const char* svf;
        EVENTS seen;  // by RA
    } rows[] = {
        // One TMS-low clock out of Test-Logic-Reset, then the 100.
        {"RUNTEST IDLE 100 TCK;", {"idle 100"}},
        // Five TMS-high clocks from IDLE (the first one in IDLE) reset the
        // devices; TMS stays high for the ten clocks, which hold the reset;
        // one clock back to IDLE, then seven.
        {"STATE IDLE;\nRUNTEST RESET 10 TCK;\nRUNTEST IDLE 7 TCK;", {"idle 1", "IR 1", "IR 1", "idle 7"}},
        // Through IDLE once on the way to Pause-DR.
        {"RUNTEST DRPAUSE 10 TCK;", {"idle 1"}},
        // The run state lasts into the next RUNTEST: back from IDLE to Pause-DR for its five.
        {"RUNTEST DRPAUSE 10 TCK ENDSTATE IDLE;\nRUNTEST 5 TCK;", {"idle 2"}},
        // No clocks for a count of 0, only the moves.
        {"RUNTEST IDLE 0 TCK;", {}},
        // In chunks of at most 8,388,608 clocks.
        {"RUNTEST IDLE 20000000 TCK;", {"idle 20000000"}},
    };
    for (const auto& row : rows)
    {
        const PGMTQ_SVF_RUN run = play(row.svf);
        EXPECT_TRUE(run.done) << row.svf;
        EXPECT_EQ(g_record.of("RA"), row.seen) << row.svf;
    }
}

TEST_F(PgmtqSvfEngine, RunTestInAPauseStateComesBackToIdleWithoutAnEndState)
{
    EXPECT_TRUE(play("RUNTEST DRPAUSE 10 TCK;").done);
    EXPECT_NE(simboard_show("sample").find("controller in Run-Test/Idle"), std::string::npos);
    EXPECT_TRUE(play("RUNTEST IRPAUSE 10 TCK ENDSTATE IRPAUSE;").done);
    EXPECT_NE(simboard_show("sample").find("controller in Pause-IR"), std::string::npos);
}

TEST_F(PgmtqSvfEngine, HeaderAndTrailerPadAScanOnBothSides)
{
    use_recorder();
    // Header bits go first and reach RC at the TDO end, the trailer stays in RA.
    const PGMTQ_SVF_RUN run = play("HIR 2 TDI (0);\nTIR 3 TDI (0);\nSIR 8 TDI (12) TDO (01);\n"
                                   "HDR 4 TDI (F);\nTDR 4 TDI (F);\nSDR 4 TDI (6);\n");
    EXPECT_TRUE(run.done) << testing::PrintToString(run.log);
    // An idle clock is the second of each move to a shift state.
    EXPECT_EQ(g_record.of("RA"), (EVENTS{"idle 1", "IR 0", "idle 1", "BSR 1111"}));
    EXPECT_EQ(g_record.of("RB"), (EVENTS{"idle 1", "IR 12", "idle 1", "BSR 0110"}));
    EXPECT_EQ(g_record.of("RC"), (EVENTS{"idle 1", "IR 0", "idle 1", "BSR 1111"}));
}

TEST_F(PgmtqSvfEngine, AMismatchIsFoundWhenItsQueueIsSentOrAtOnceWithFlushOnRead)
{
    use_recorder();
    // All three in IDCODE after the reset; 32 clocks bring out RC's, nearest TDO.
    std::string svf = "SDR 32 TDI (0) TDO (1000C0FE);\n";  // RC's IDCODE is 1000C0FD
    for (int i = 0; i < 10; ++i)
        svf += "RUNTEST IDLE 10 TCK;\n";
    PGMTQ_SVF_RUN run = play(svf);
    EXPECT_TRUE(run.execution_error);
    EXPECT_FALSE(run.done);
    // The ten run tests were queued behind the scan and went out with it
    // (the one more idle clock is on the way from Test-Logic-Reset to Shift-DR).
    EXPECT_EQ(g_record.of("RA"), EVENTS{"idle 101"});

    run = play(svf, true);
    EXPECT_TRUE(run.execution_error);
    EXPECT_EQ(g_record.of("RA"), EVENTS{"idle 1"});

    // The same scan expecting what is there passes, queued or not.
    for (bool flush : {false, true})
    {
        run = play("SDR 32 TDI (0) TDO (1000C0FD);\nSDR 32 TDI (0) TDO (00000000) MASK (0);\n", flush);
        EXPECT_TRUE(run.done) << flush;
    }
}

TEST_F(PgmtqSvfEngine, ScanLongerThanABatchIsSentAloneAndChecked)
{
    EXPECT_TRUE(play(pgmtq_svf_long_scan()).done);
    EXPECT_TRUE(play(pgmtq_svf_long_scan(true)).execution_error);
    // A bit above the length in the TDO value is no part of the comparison, sent alone as queued.
    EXPECT_TRUE(play(pgmtq_svf_long_scan(false, "1")).done);
}

TEST_F(PgmtqSvfEngine, FrequencyRequestsAndTheirAnswers)
{
    const struct
    {
        const char* svf;
        uint32_t status;
        bool done;
        std::vector<int> requests;
        const char* entry;
    } rows[] = {
        {"FREQUENCY 5E3 HZ;",
         0,
         true,
         {},
         "1: TCK frequency setting of 5000 Hz set is invalid. TCK frequency allowed is in the range of 1.0kHz to "
         "1.0MHz or 8MHz"},
        {"FREQUENCY 1E6 HZ;", 2, true, {1000}, "1: Current hardware doesn't support TCK frequency setting"},
        {"FREQUENCY 2E6 HZ;",
         3,
         true,
         {2000},
         "1: TCK frequency setting of 2000000 Hz set is invalid. TCK frequency allowed is in the range of 1.0kHz to "
         "1.0MHz or 8MHz"},
        {"FREQUENCY 1E6 HZ;", 5, false, {1000}, "2: Fail to set the TCK frequency"},
        {"FREQUENCY 1E6 HZ;", 0, true, {1000}, ""},
    };
    for (const auto& row : rows)
    {
        const PGMTQ_SVF_RUN run = play(std::string(row.svf) + "\nRUNTEST IDLE 1 TCK;\n", false, row.status);
        EXPECT_EQ(run.done, row.done) << row.svf << " " << row.status;
        EXPECT_EQ(run.execution_error, !row.done) << row.svf << " " << row.status;
        EXPECT_EQ(run.frequency_requests, row.requests) << row.svf;
        EXPECT_EQ(run.log, *row.entry ? std::vector<std::string>{row.entry} : std::vector<std::string>{})
            << row.svf << " " << row.status;
    }
}

TEST_F(PgmtqSvfEngine, AParseErrorStopsTheEngineAfterTheCommandsBeforeIt)
{
    use_recorder();
    const PGMTQ_SVF_RUN run = play("RUNTEST IDLE 10 TCK;\nSIR 13 TDI (0);\nBOGUS;\nRUNTEST IDLE 10 TCK;\n");
    EXPECT_TRUE(run.parse_error);
    EXPECT_FALSE(run.done);
    EXPECT_FALSE(run.execution_error);
    // Everything before line 3 may have run, nothing after it did.
    uint64_t idle = 0;
    for (const std::string& event : g_record.of("RA"))
        if (event.rfind("idle ", 0) == 0)
            idle += std::stoull(event.substr(5));
    EXPECT_LE(idle, 11u);
}

// Streams no parser writes: the engine's end checks and its refusals.
TEST_F(PgmtqSvfEngine, BrokenStreamsEndInTheirInternalError)
{
    const struct
    {
        std::vector<unsigned char> stream;  // all of it released
        const char* internal_error;  // "" when the run just fails
    } rows[] = {
        {{0xF0, 0xDE, 0xAD, 0xBE, 0xEF, 0, 0, 0, 2, 0, 0, 0, 13}, "Invalid total command"},
        {{0xF0, 0xDE, 0xAD, 0xBE, 0xEF, 0, 0, 0, 1, 0, 0, 0, 14}, "Invalid total byte"},
        {{0xF0, 0xDE, 0xAD, 0xBE, 0xEF, 0, 0, 0, 1, 0, 0, 0, 13, 0}, "Invalid available semaphore count"},
        {{0xE0}, "Unsupported command"},
        {{0x30, 0, 0, 0, 0}, "SIR and SDR must have shift length"},
        {{0xF0, 0xDE, 0xAD, 0xBE, 0xEE, 0, 0, 0, 1, 0, 0, 0, 13}, ""},
    };
    for (const auto& row : rows)
    {
        QSemaphore produced(int(row.stream.size()));
        QSemaphore frequency(1);
        PGMTQ_SVF_ENGINE engine;
        engine.set_stream(row.stream.data(), &produced, &frequency);
        MSG_CAPTURE capture;
        bool result = true;
        const bool returned = msg_run_guarded([&] { result = engine.execute_session_log(); });
        const std::vector<std::string> reports = capture.texts(MSG_KIND_INTERNAL_ERROR);
        if (*row.internal_error)
        {
            EXPECT_FALSE(returned) << row.internal_error;
            EXPECT_EQ(reports, std::vector<std::string>{row.internal_error});
        }
        else
        {
            EXPECT_TRUE(returned);
            EXPECT_FALSE(result);
        }
    }
}

}  // namespace

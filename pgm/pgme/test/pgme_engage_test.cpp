// The operation pipeline on the simulated passive-serial board: its frame
// (times, stop flag, hardware, chain check, mode dispatch, final message,
// done callback), the fixed family order over recording family steps, a
// family whose algorithm is missing, a stop from another thread, and STAPL
// chains.
#include "pgme_family_step.h"
#include "pgme_family_table.h"
#include "pgme_msgs.h"
#include "pgme_sim_fixture.h"
#include "pgmio_jbi_image.h"

#include "messaging.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> g_trace;
PGME_RUN_STEP g_failing_step = PGME_STEP_COUNT;
bool g_stop_before_failing = false;
// A step that asks for a stop from another thread and still succeeds.
PGME_RUN_STEP g_stopping_step = PGME_STEP_COUNT;
std::vector<PGM_CHAIN_ELEMENT*> g_done_chain;
int g_done_calls = 0;

const char* const g_step_names[] = {
    "",    "BRIDGE_INIT", "SORVIK", "BRIDGE_0", "SRAM",   "RENDAL", "BRELKII", "CPLD", "MARREL1",
    "TALLOW", "ASC_SOCKET", "ENDS", "QUENBY_KEY", "QUENBY_MAIN", "SOLN_TALLOW", "SKIP", "BRIDGE_UFP",
    "SFL", "QPFL", "NPFL", "PFL", "PR", "EKP", "FINAL_BRIDGE", "ACTIVE_SERIAL",
};
static_assert(std::size(g_step_names) == PGME_STEP_COUNT, "a trace name per step id");

// Records its calls; the step named by g_failing_step fails (after a stop
// requested from another thread when g_stop_before_failing is set).
class RECORDING_STEP : public PGME_FAMILY_STEP
{
public:
    explicit RECORDING_STEP(PGME_RUN_STEP step) : m_step(step) {}
    void run(PGME_RUN_CONTEXT& run) override
    {
        if (!run.result)
            return;
        record("run");
        if (m_step == g_stopping_step)
            std::thread([&run] { run.engine->set_user_stop(true); }).join();
        if (m_step != g_failing_step)
            return;
        if (g_stop_before_failing)
            std::thread([&run] { run.engine->set_user_stop(true); }).join();
        run.result = false;
    }
    void finish(PGME_RUN_CONTEXT&) override { record("end"); }
    void unlock() override { record("unlock"); }

private:
    void record(const char* call) { g_trace.push_back(std::string(g_step_names[m_step]) + "." + call); }
    PGME_RUN_STEP m_step;
};

template <PGME_RUN_STEP STEP>
PGME_FAMILY_STEP* make_recording(PGME_RUN_CONTEXT&)
{
    return new RECORDING_STEP(STEP);
}

template <unsigned... STEPS>
void register_all(std::integer_sequence<unsigned, STEPS...>)
{
    (PGME_FAMILY_REGISTRY::set(PGME_RUN_STEP(STEPS), &make_recording<PGME_RUN_STEP(STEPS)>), ...);
}

PGME_FAMILY_ALGORITHM* no_algorithm(PGME_RUN_CONTEXT&)
{
    return nullptr;
}

void on_done(std::vector<PGM_CHAIN_ELEMENT*> chain)
{
    g_done_chain = chain;
    ++g_done_calls;
}

unsigned g_last_percent = 0;
void on_progress(unsigned percent)
{
    g_last_percent = percent;
}

class PgmeEngage : public PGME_SIM_FIXTURE
{
protected:
    void SetUp() override
    {
        PGME_SIM_FIXTURE::SetUp();
        g_trace.clear();
        g_failing_step = PGME_STEP_COUNT;
        g_stop_before_failing = false;
        g_stopping_step = PGME_STEP_COUNT;
        g_done_chain.clear();
        g_done_calls = 0;
        m_engine.set_programming_done_device_chain_callback(on_done);
        m_engine.set_progress_func(on_progress);
    }
    void TearDown() override
    {
        for (unsigned step = 0; step < PGME_STEP_COUNT; ++step)
            PGME_FAMILY_REGISTRY::set(PGME_RUN_STEP(step), nullptr);
        PGME_SIM_FIXTURE::TearDown();
    }
    static void use_recording_families()
    {
        register_all(std::make_integer_sequence<unsigned, PGME_STEP_COUNT>{});
    }
    // The posted texts without the start and end times, which are checked
    // apart.
    static std::vector<std::string> outcome(const MSG_CAPTURE& capture)
    {
        std::vector<std::string> texts;
        const auto messages = capture.messages();
        EXPECT_GE(messages.size(), 2u);
        if (messages.size() < 2)
            return texts;
        EXPECT_EQ(messages.front().text.rfind("Started Programmer operation at ", 0), 0u);
        EXPECT_EQ(messages.back().text.rfind("Ended Programmer operation at ", 0), 0u);
        for (size_t i = 1; i + 1 < messages.size(); ++i)
            texts.push_back(messages[i].text);
        return texts;
    }
};

const std::vector<std::string> first_steps = {
    "BRIDGE_INIT.run", "SORVIK.run",  "BRIDGE_0.run",   "SRAM.run",       "RENDAL.run",
    "BRELKII.run",     "CPLD.run",    "MARREL1.run",    "TALLOW.run",     "ASC_SOCKET.run",
    "SRAM.end",        "RENDAL.end",  "BRELKII.end",    "CPLD.end",       "TALLOW.end",
    "ASC_SOCKET.end",  "MARREL1.end", "QUENBY_KEY.run", "QUENBY_MAIN.run", "SOLN_TALLOW.run",
};

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(PgmeEngage, JtagAndInSocketRunsTakeTheFamiliesInTheFixedOrder)
{
    use_recording_families();
    struct CASE
    {
        PGM_PROGRAMMING_MODE mode;
        std::vector<std::string> devices;
        std::vector<std::string> trace;
    };
    const CASE cases[] = {
        {PGM_JTAG, ps_board_devices,
         joined(first_steps, {"BRIDGE_UFP.run", "SFL.run", "QPFL.run", "NPFL.run", "PFL.run", "PR.run", "EKP.run",
                              "FINAL_BRIDGE.run"})},
        {PGM_IN_SOCKET, {}, joined(first_steps, {"EKP.run", "FINAL_BRIDGE.run"})},
    };
    for (const CASE& c : cases)
    {
        make_chain(c.devices);
        g_trace.clear();
        g_done_calls = 0;
        MSG_CAPTURE capture;
        EXPECT_TRUE(m_engine.engage(c.mode, &m_chain, false, nullptr));
        EXPECT_EQ(g_trace, c.trace);
        EXPECT_EQ(outcome(capture), std::vector<std::string>{"Successfully performed operation(s)"});
        EXPECT_EQ(g_done_calls, 1);
        EXPECT_EQ(g_done_chain, m_chain);
        EXPECT_EQ(g_last_percent, 100u);
    }
    for (unsigned i = 0; i < m_chain.size(); ++i)
        EXPECT_EQ(m_chain[i]->get_position(), i);
}

TEST_F(PgmeEngage, AFailedFamilyStopsTheSequenceAndUnlocksInTheEndingOrder)
{
    use_recording_families();
    make_chain(ps_board_devices);
    struct CASE
    {
        bool stop;
        const char* outcome;
    };
    for (const CASE& c : {CASE{false, "Operation failed"}, CASE{true, "Operation canceled"}})
    {
        g_trace.clear();
        g_failing_step = PGME_STEP_CPLD;
        g_stop_before_failing = c.stop;
        g_last_percent = 0;
        m_engine.set_percent_complete(50);
        MSG_CAPTURE capture;
        EXPECT_FALSE(m_engine.engage(PGM_JTAG, &m_chain, false, nullptr));
        const std::vector<std::string> trace = {
            "BRIDGE_INIT.run", "SORVIK.run",  "BRIDGE_0.run",   "SRAM.run",       "RENDAL.run",
            "BRELKII.run",     "CPLD.run",    "SRAM.unlock",    "RENDAL.unlock",  "CPLD.unlock",
            "BRELKII.unlock",  "TALLOW.unlock", "ASC_SOCKET.unlock", "MARREL1.unlock", "EKP.unlock",
        };
        EXPECT_EQ(g_trace, trace);
        EXPECT_EQ(outcome(capture), std::vector<std::string>{c.outcome});
        EXPECT_EQ(g_done_calls > 0, true);
        // A failed run leaves the last percentage (0 from its start).
        EXPECT_EQ(g_last_percent, 0u);
    }
}

TEST_F(PgmeEngage, ARunThatSucceedsDespiteAStopReportsSuccess)
{
    use_recording_families();
    make_chain(ps_board_devices);
    g_stopping_step = PGME_STEP_CPLD;
    MSG_CAPTURE capture;
    EXPECT_TRUE(m_engine.engage(PGM_JTAG, &m_chain, false, nullptr));
    EXPECT_EQ(outcome(capture), std::vector<std::string>{"Successfully performed operation(s)"});
    EXPECT_TRUE(m_engine.get_user_stop());
    EXPECT_EQ(g_trace.back(), "FINAL_BRIDGE.run");
}

TEST_F(PgmeEngage, AFamilyWithoutItsAlgorithmFailsTheRunByName)
{
    PGME_FAMILY_REGISTRY::withdraw(PGME_STEP_SRAM);  // taken out for the test; TearDown restores every step
    make_chain(ps_board_devices);
    // An algorithm alone does not serve a family whose step the engine
    // does not have: the SRAM configuration brings its own step.
    for (bool with_algorithm : {false, true})
    {
        PGME_FAMILY_REGISTRY::set_algorithm(PGME_STEP_SRAM, with_algorithm ? no_algorithm : nullptr);
        MSG_CAPTURE capture;
        EXPECT_FALSE(m_engine.engage(PGM_JTAG, &m_chain, false, nullptr));
        EXPECT_EQ(outcome(capture),
                  (std::vector<std::string>{"Programming error: the device family of algorithm "
                                            "PGME_JTAG_SRAM_ALGORITHM can't be programmed by this version of the "
                                            "Programmer",
                                            "Operation failed"}));
    }
    PGME_FAMILY_REGISTRY::set_algorithm(PGME_STEP_SRAM, nullptr);
    // The serial flash loader's step runs in every JTAG run for its flash
    // check, yet a flash to program behind the loader needs its algorithm.
    const std::string jic = (m_dir / "loader.jic").string();
    const std::string command = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device ZN1F40 --kind jic "
                                "--flash ZS16 --seed 2 -o " + jic + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    make_chain({"ZN1F40"});
    m_chain[0]->set_filename(jic);
    ASSERT_TRUE(PGME_PROGRAMMER::lookup_device(m_chain[0], PGMIO_CONFIG_SCHEME(0), PGME_LOOKUP_FITTING_FILE));
    ASSERT_TRUE(m_chain[0]->is_sfl());
    // As the command line builds it: the .jic's Program is the flash's.
    m_chain[0]->set_operation_mask(0);
    m_chain[0]->set_child_operation_mask(0x1, 0);
    PGME_FAMILY_REGISTRY::set_algorithm(PGME_STEP_SFL, nullptr);
    {
        MSG_CAPTURE capture;
        EXPECT_FALSE(m_engine.engage(PGM_JTAG, &m_chain, false, nullptr));
        EXPECT_EQ(outcome(capture),
                  (std::vector<std::string>{"Programming error: the device family of algorithm PGME_SFL_ALGORITHM "
                                            "can't be programmed by this version of the Programmer",
                                            "Operation failed"}));
    }
    PGME_FAMILY_REGISTRY::set_algorithm(PGME_STEP_SFL, pgme_family_row(PGME_STEP_SFL).builtin_algorithm);
    // A chain without operations needs no family.
    make_chain(ps_board_devices, 0);
    MSG_CAPTURE quiet;
    EXPECT_TRUE(m_engine.engage(PGM_JTAG, &m_chain, false, nullptr));
    EXPECT_EQ(outcome(quiet), std::vector<std::string>{"Successfully performed operation(s)"});
}

TEST_F(PgmeEngage, RunFrameAndModeDispatch)
{
    // No hardware: start, the unavailable hardware, end; the stop flag is
    // cleared all the same.
    {
        PGME_PROGRAMMER idle;
        idle.set_user_stop(true);
        MSG_CAPTURE capture;
        EXPECT_FALSE(idle.engage(PGM_JTAG, &m_chain, false, nullptr));
        EXPECT_EQ(outcome(capture), std::vector<std::string>{"Can't access programming hardware Unknown"});
        EXPECT_FALSE(idle.get_user_stop());
    }
    // A chain that does not fit the mode fails the run, says why and runs
    // nothing.
    use_recording_families();
    make_chain(ps_board_devices, 0x2);
    {
        MSG_CAPTURE capture;
        EXPECT_FALSE(m_engine.engage(PGM_JTAG, &m_chain, false, nullptr));
        EXPECT_EQ(outcome(capture), std::vector<std::string>{"Programming error: device ZD5A20 at device index 1 "
                                                             "can't take the requested operations in JTAG "
                                                             "programming mode"});
        EXPECT_TRUE(g_trace.empty());
        EXPECT_EQ(g_done_calls, 0);
    }
    // Passive serial posts its own messages, never the final success.
    make_chain(ps_board_devices);
    {
        MSG_CAPTURE capture;
        EXPECT_FALSE(m_engine.engage(PGM_PASSIVE_SERIAL, &m_chain, false, nullptr));
        for (const std::string& text : outcome(capture))
            EXPECT_NE(text, "Successfully performed operation(s)");
        EXPECT_TRUE(g_trace.empty());
    }
    // Active serial with no device of its family succeeds at once.
    m_chain.clear();
    {
        MSG_CAPTURE capture;
        EXPECT_TRUE(m_engine.engage(PGM_ACTIVE_SERIAL, &m_chain, false, nullptr));
        EXPECT_EQ(outcome(capture), std::vector<std::string>{"Successfully performed operation(s)"});
    }
    // Any other mode is an internal error.
    {
        MSG_CAPTURE capture;
        EXPECT_FALSE(msg_run_guarded([&] { m_engine.engage(PGM_PROGRAMMING_MODE(7), &m_chain, false, nullptr); }));
        EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{"Unknown programming mode"});
    }
}

// A STAPL program of the given actions, each ending with exit code 0.
std::string write_stapl(const std::string& path, const std::vector<std::string>& actions)
{
    PGMIO_JBI_IMAGE image(1);
    for (const std::string& action : actions)
    {
        image.action(action, image.procedure("RUN_" + action, 0, image.here()));
        image.add_op(0x40, {0});
        image.add_op(0x25);
    }
    const std::vector<uint8_t> bytes = image.build();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    return path;
}

TEST_F(PgmeEngage, StaplFilesRunAloneAndNeverSkipARequestedAction)
{
    use_recording_families();
    const std::string programs = write_stapl((m_dir / "design.JBC").string(), {"PROGRAM"});
    const std::string configures = write_stapl((m_dir / "config.jbc").string(), {"CONFIGURE"});
    struct CASE
    {
        size_t elements;
        unsigned mask;
        std::string file;
        std::string message;
    };
    const std::string separately = " performs one operation per run; request Erase, Program, Blank-Check, Verify or "
                                   "checksum reading separately";
    const CASE cases[] = {
        {2, 0x1, programs, "Multiple files specified in Programmer"},
        // Verify and Blank-Check are switches of the PROGRAM action.
        {1, 0x7, programs, "Successfully performed operation(s)"},
        {1, 0x81, programs, "Programming error: STAPL file " + programs + separately},
        {1, 0x22, programs, "Programming error: STAPL file " + programs + separately},
        {1, 0x3, configures,
         "Programming error: STAPL file " + configures +
             " has no PROGRAM action to carry Verify, Blank-Check or Security; request Program alone"},
        {1, 0x2, configures,
         "Programming error: ACTION statement not found: config.jbc has no action VERIFY; its action is CONFIGURE"},
    };
    for (const CASE& c : cases)
    {
        make_chain(std::vector<std::string>(c.elements, "ZM2P32"));
        auto element = std::make_unique<PGM_CHAIN_ELEMENT>(nullptr);
        element->set_filename(c.file);
        ASSERT_TRUE(PGME_PROGRAMMER::lookup_device(element.get(), PGMIO_CONFIG_SCHEME(0), PGME_LOOKUP_FITTING_FILE));
        element->set_operation_mask(c.mask);
        m_owned.back() = std::move(element);
        m_chain.back() = m_owned.back().get();
        g_trace.clear();
        g_done_calls = 0;
        MSG_CAPTURE capture;
        EXPECT_EQ(m_engine.engage(PGM_JTAG, &m_chain, false, nullptr), c.mask == 0x7) << c.file << " " << c.mask;
        EXPECT_EQ(outcome(capture), std::vector<std::string>{c.message});
        EXPECT_TRUE(g_trace.empty());
        EXPECT_EQ(g_done_calls, 1);
    }
}

// A request that no family of this version performs fails the run before
// any family step runs, so no device is touched for the served ones either.
TEST_F(PgmeEngage, AnUnservedRequestFailsTheRunBeforeAnyStep)
{
    use_recording_families();
    PGME_FAMILY_REGISTRY::withdraw(PGME_STEP_SFL);
    struct CASE
    {
        const char* flash;
        const char* message;
    };
    const CASE cases[] = {
        {"ZS16", "Programming error: the device family of algorithm PGME_SFL_ALGORITHM can't be programmed by "
                 "this version of the Programmer"},
        {"QSPI_512Mb", "Programming error: the operations requested of the flash memory behind device ZN1F40 at "
                       "device index 2 can't be performed by this version of the Programmer"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.flash);
        const std::string jic = m_dir.string() + "/" + c.flash + ".jic";
        const std::string command = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device ZN1F40 --flash " +
                                    c.flash + " --size 4096 --seed 3 -o " + jic + " > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        make_chain({"ZD5A20", "ZN1F40"});
        m_chain[1]->set_filename(jic);
        ASSERT_TRUE(PGME_PROGRAMMER::lookup_device(m_chain[1], PGMIO_CONFIG_SCHEME(0), PGME_LOOKUP_FITTING_FILE));
        m_chain[1]->set_operation_mask(0);
        m_chain[1]->set_child_operation_mask(PGM_OP_PROGRAM, 0);
        g_trace.clear();
        MSG_CAPTURE capture;
        EXPECT_FALSE(m_engine.engage(PGM_JTAG, &m_chain, false, nullptr));
        EXPECT_EQ(outcome(capture), (std::vector<std::string>{c.message, "Operation failed"}));
        EXPECT_TRUE(g_trace.empty()) << "the FPGA's own configuration did not run either";
    }
}

// Work that no family of this version does is refused by the engine itself,
// whoever calls it (the command line, the programmer window, fault injection,
// the in-chain call): a trace log, which no family writes, and a
// partial-reconfiguration image without its algorithm. Nothing runs.
TEST_F(PgmeEngage, ATraceLogOrAnImageNoFamilyServesFailsNamingTheDevice)
{
    use_recording_families();
    PGME_FAMILY_REGISTRY::withdraw(PGME_STEP_PR);  // TearDown restores every step
    struct CASE
    {
        const char* device;
        uint32_t own, image;
        const char* message;
    };
    const CASE cases[] = {
        {"ZC10A", PGM_OP_TRACE, 0, "The trace log of device 2 in this version of the Programmer is not enabled."},
        {"ZC10A", PGM_OP_TRACE | PGM_OP_PROGRAM, 0,
         "The trace log of device 2 in this version of the Programmer is not enabled."},
        {"ZD5A20", 0, PGM_OP_PROGRAM,
         "Partial reconfiguration of device 2 in this version of the Programmer is not enabled."},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.message);
        make_chain({"ZD5A20", c.device}, 0);
        m_chain[1]->set_operation_mask(c.own);
        m_chain[1]->set_pr_operation_mask(c.image);
        g_trace.clear();
        MSG_CAPTURE capture;
        EXPECT_FALSE(m_engine.engage(PGM_JTAG, &m_chain, false, nullptr));
        EXPECT_EQ(outcome(capture), (std::vector<std::string>{c.message, "Operation failed"}));
        EXPECT_TRUE(g_trace.empty());
    }
}


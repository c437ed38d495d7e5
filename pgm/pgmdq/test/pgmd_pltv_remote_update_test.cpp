// The remote-update endurance tests on the simulated rig: the rig FPGA's
// factory and application images, its nCONFIG pulse, the rig board's power
// switched by the sample scripts through simboard, and the status files.
#include "pgmd_pltv_engine.h"

#include "messaging.h"
#include "pgmd_manager_fixture.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <iterator>
#include <sys/stat.h>

namespace fs = std::filesystem;
using LINES = std::vector<std::string>;

// Runs the engine's endurance tests against a rig that is told when to break. A test injects a
// fault, calls the engine through run(), which keeps the result and the posted messages, and then
// compares the traces left behind: the messages, the status file and, in some tests, the board's
// power log. As long as the rig IP answers, the nCONFIG tests go on for 10000 attempts, so most
// cases also inject the update at which it is lost.
class PgmdPltvRemoteUpdate : public PGMD_MANAGER_FIXTURE
{
protected:
    void SetUp() override
    {
        PGMD_MANAGER_FIXTURE::SetUp();
        m_folder = m_root + "/remote_update/";
        fs::create_directories(m_folder);
        // The scripts are copied because the engine looks for them in the folder set below, which
        // also takes the status files, and because one test rewrites its power_off.py.
        for (const char* name : {"power_off.py", "power_on.py", "powercycle.py"})
            fs::copy_file(std::string(ZENTREL_BINARY_DIR) + "/unshipped/remote_update/" + name, m_folder + name);
        m_settings->set("PGMD_PLTV_REMOTE_UPDATE_FOLDER", m_folder);
        setenv("PGMD_RIG_SIMBOARD", (std::string(ZENTREL_BINARY_DIR) + "/bin/simboard").c_str(), 1);
        // Built only after the settings and the environment are in place; TearDown destroys the
        // engine before it removes the environment variable.
        m_engine = std::make_unique<PGMD_PLTV_ENGINE>();
        select_both_sides(*m_engine);
    }
    void TearDown() override
    {
        m_engine.reset();
        unsetenv("PGMD_RIG_SIMBOARD");
        PGMD_MANAGER_FIXTURE::TearDown();
    }
    // The assertion needs a function returning void, and its failure leaves this function but not
    // the test.
    static void fault(const std::string& name, const std::string& value)
    {
        ASSERT_EQ(run_program("simboard", {"fault", "pltv_rig", "1", name, value}), 0);
    }
    // Runs a test; its posted messages as "kind text".
    LINES run(const std::function<bool()>& test)
    {
        // Other information messages are dropped, so that the lists compared hold warnings, errors
        // and the tests' own lines about Remote Update. The result goes to m_result because the
        // messages are what is returned.
        MSG_CAPTURE capture;
        m_result = test();
        LINES messages;
        for (const auto& message : capture.messages())
            if (message.kind != MSG_KIND_INFO || message.text.find("Remote Update") != std::string::npos)
                messages.push_back(std::string(message.kind == MSG_KIND_ERROR     ? "E "
                                               : message.kind == MSG_KIND_WARNING ? "W "
                                                                                  : "I ") +
                                   message.text);
        return messages;
    }
    LINES status(const std::string& file) const { return lines_of(m_folder + file); }
    // The rig board's power switches as simboard logged them.
    LINES board_power() const { return lines_of(m_root + "/state/pltv_rig/board_power_log"); }
    static std::string read_file(const std::string& path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A missing file gives no lines, the same as an empty one.
    static LINES lines_of(const std::string& path)
    {
        LINES lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    static LINES repeated(const LINES& lines, unsigned times)
    {
        LINES all;
        for (unsigned k = 0; k < times; ++k)
            all.insert(all.end(), lines.begin(), lines.end());
        return all;
    }
    static std::string attempt(unsigned a, const std::string& text)
    {
        return "Attempt " + std::to_string(a) + " -- " + text;
    }

    std::unique_ptr<PGMD_PLTV_ENGINE> m_engine;
    std::string m_folder;
    bool m_result = false;
    // The frame's power cycle: three times off, three times on.
    const LINES m_cycle_repeated = {"off", "off", "off", "on", "on", "on"};
    const LINES m_cycle = {"off", "off", "on", "on"};
};

TEST_F(PgmdPltvRemoteUpdate, DoubleRemoteUpdateUntilTheRigIpIsLostAtAttempt25)
{
    // Attempts 0 to 24 use up 25 * 2 = 50 updates, so the application update of attempt 25 is the
    // first to lose the rig IP. That attempt ends the test and writes no status line.
    fault("fail_from_update", "50");  // two updates an attempt
    EXPECT_THAT(run([&] { return m_engine->remote_update_without_powercycle(); }),
                ::testing::ElementsAre("I Remote Update Started -- Double Remote Update",
                                       "E Pellam Trelvin IP not loaded",
                                       "E Remote Update failed -- Fail to startup hardware for App"));
    EXPECT_FALSE(m_result);
    LINES expected;
    for (unsigned a = 0; a < 25; ++a)
    {
        expected.push_back(attempt(a, "Remote update success (Now try to revert back to Factory)"));
        expected.push_back("\t\tRemote update success (Factory reverted)");
    }
    EXPECT_EQ(status("status_without_powercycle.txt"), expected);
    // One long cycle and one short one are all: the 25 good attempts do not switch the board's
    // power.
    LINES power = m_cycle_repeated;
    power.insert(power.end(), m_cycle.begin(), m_cycle.end());
    EXPECT_EQ(board_power(), power);
}

TEST_F(PgmdPltvRemoteUpdate, NconfigPulsingRevertsAndARigIpFoundOnlyAfterAPowerCycle)
{
    // An attempt takes one update here, as nCONFIG does the reverting, so attempts 0 and 1
    // succeed. The first miss in attempt 2 leads to a warning and a power cycle; the miss after it
    // ends the test.
    fault("fail_from_update", "2");
    const std::string lost = "W Remote Update warning -- IP is not detected, powercycle board (attempt 2)";
    EXPECT_THAT(run([&] { return m_engine->remote_update_with_nconfig(); }),
                ::testing::ElementsAre("I Remote Update Started -- NCONFIG Pulsing", "E Pellam Trelvin IP not loaded",
                                       lost, "E Pellam Trelvin IP not loaded",
                                       "E Remote Update failed -- Fail to startup hardware for App"));
    const LINES reverted = {"Remote update success (Now try to revert back to Factory by pulsing nconfig)",
                            "\t\tRemote update success (Factory reverted)"};
    EXPECT_EQ(status("status_with_pulse_nconfig.txt"),
              (LINES{attempt(0, reverted[0]), reverted[1], attempt(1, reverted[0]), reverted[1]}));

    // The rig IP answers only after a power cycle: each attempt is aborted
    // after the warning, until it is lost for good at the fourth update.
    m_settings.reset();
    // The second half needs a fresh rig, so the fixture is restarted by hand. The settings are
    // dropped before the base is torn down, and SetUp comes last because the framework calls
    // TearDown once more at the end.
    TearDown();
    SetUp();
    fault("rig_ip_after_powercycle", "1");
    // After the first three updates a power cycle brings the rig IP back, after the next it does
    // not. Attempt 3 therefore posts its warning but adds no status line.
    fault("fail_from_update", "3");
    const LINES messages = run([&] { return m_engine->remote_update_with_nconfig(); });
    EXPECT_FALSE(m_result);
    for (unsigned a = 0; a < 4; ++a)
        EXPECT_THAT(messages, ::testing::Contains("W Remote Update warning -- IP is not detected, powercycle board "
                                                  "(attempt " + std::to_string(a) + ")"));
    EXPECT_EQ(status("status_with_pulse_nconfig.txt"),
              (LINES{attempt(0, "Remote update aborted, SLD IP not detected"),
                     attempt(1, "Remote update aborted, SLD IP not detected"),
                     attempt(2, "Remote update aborted, SLD IP not detected")}));
    // Start, one cycle for each warning, the end: each three times off, then on.
    EXPECT_EQ(board_power(), repeated(m_cycle_repeated, 6));
}

TEST_F(PgmdPltvRemoteUpdate, PowerCycleBeforeEveryAttemptAndTheFileReopenedEveryTenth)
{
    // power_off.py first notes how many lines of the status file have
    // reached the disk: only what a flush after every tenth attempt put there.
    const std::string sample = read_file(m_folder + "power_off.py");
    // The sample was read into memory first, because opening the file for writing empties it. A
    // missing status file is noted as -1, to tell it from an existing one with no lines yet.
    std::ofstream(m_folder + "power_off.py")
        << "import os\n"
           "here = os.path.dirname(os.path.abspath(__file__))\n"
           "status = os.path.join(here, 'status_with_powercycle.txt')\n"
           "lines = len(open(status).readlines()) if os.path.exists(status) else -1\n"
           "open(os.path.join(here, 'seen'), 'a').write('%d\\n' % lines)\n"
        << sample;
    fault("fail_from_update", "25");
    EXPECT_THAT(run([&] { return m_engine->remote_update(); }),
                ::testing::ElementsAre("I Remote Update Started -- Power cycle", "E Pellam Trelvin IP not loaded",
                                       "E Remote Update failed -- Fail to startup hardware for app image"));
    EXPECT_FALSE(m_result);
    LINES expected;
    for (unsigned a = 0; a < 25; ++a)
        expected.push_back(attempt(a, "Remote update success"));
    EXPECT_EQ(status("status_with_powercycle.txt"), expected);

    // The 25 good attempts and the one that fails each begin with a short cycle, 26 in all,
    // between the long cycles at the start and the end.
    LINES power = m_cycle_repeated;
    for (const std::string& line : repeated(m_cycle, 26))
        power.push_back(line);
    for (const std::string& line : m_cycle_repeated)
        power.push_back(line);
    EXPECT_EQ(board_power(), power);
    // Before the test's file, then twice an attempt, then at the end.
    LINES seen = {"-1", "-1", "-1"};
    // The division drops the remainder: attempts 0 to 9 see 0 lines, 10 to 19 see 10 and 20 to 25
    // see 20, as the power cycle comes before the attempt's own line is written.
    for (unsigned a = 0; a <= 25; ++a)
        for (int k = 0; k < 2; ++k)
            seen.push_back(std::to_string(a / 10 * 10));
    // By the last power cycle all 25 lines are on disk, including the five since the last flush,
    // so the file must be closed before that cycle.
    for (int k = 0; k < 3; ++k)
        seen.push_back("25");
    EXPECT_EQ(lines_of(m_folder + "seen"), seen);
}

TEST_F(PgmdPltvRemoteUpdate, WhyAnUpdateFailedFollowsTheArrow)
{
    struct CASE
    {
        const char* name;
        std::function<bool(PGMD_PLTV_ENGINE&)> test;
        const char* file;
        LINES faults;  // pairs of name and value
        LINES lines;   // of attempt 0
    };
    auto without = [](PGMD_PLTV_ENGINE& e) { return e.remote_update_without_powercycle(); };
    auto nconfig = [](PGMD_PLTV_ENGINE& e) { return e.remote_update_with_nconfig(); };
    auto cycle = [](PGMD_PLTV_ENGINE& e) { return e.remote_update(); };
    const char* const double_file = "status_without_powercycle.txt";
    // After a failed switch the rig is either still on its factory image, when the error bit
    // decides between a POF error and an invalid failure, or on a foreign image, which is
    // critical. The 'silent' fault leaves the bit unset. A trailing 'board power cycle' names the
    // recovery, which differs by test.
    const std::vector<CASE> cases = {
        {"no application image", without, double_file, {"no_application_image", "1"},
         {attempt(0, "Remote update failed, still detect Factory --> POF error detected --> board power cycle")}},
        {"no image, no error bit", without, double_file, {"no_application_image", "silent"},
         {attempt(0, "Remote update failed, still detect Factory --> invalid failure --> board power cycle")}},
        {"a foreign image", without, double_file, {"foreign_image", "1"},
         {attempt(0, "Remote update failed, critical --> board power cycle")}},
        {"still factory, no power cycle", nconfig, "status_with_pulse_nconfig.txt", {"no_application_image", "1"},
         {attempt(0, "Remote update failed, still detect Factory --> POF error detected")}},
        {"a foreign image, nconfig", nconfig, "status_with_pulse_nconfig.txt", {"foreign_image", "1"},
         {attempt(0, "Remote update failed, critical --> board power cycle")}},
        {"still factory, power cycle", cycle, "status_with_powercycle.txt", {"no_application_image", "silent"},
         {attempt(0, "Remote update failed, still detect factory image --> invalid failure")}},
        {"a foreign image, power cycle", cycle, "status_with_powercycle.txt", {"foreign_image", "1"},
         {attempt(0, "Remote update failed, critical")}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case restarts the fixture, because faults and status files would otherwise carry
        // over.
        m_settings.reset();
        TearDown();
        SetUp();
        fault(c.faults[0], c.faults[1]);
        // Attempt 0 uses the one update that still works, and the next loses the rig IP. That ends
        // the run after a single status line instead of letting the first fault repeat in further
        // attempts.
        fault("fail_from_update", "1");
        const LINES messages = run([&] { return c.test(*m_engine); });
        EXPECT_FALSE(m_result) << ::testing::PrintToString(messages);
        EXPECT_EQ(status(c.file), c.lines) << ::testing::PrintToString(messages);
    }
}

TEST_F(PgmdPltvRemoteUpdate, NconfigPulsingOnTheOpenChainRunsAllAttempts)
{
    // The rig IP is lost at the third update: the pulses go on on the open
    // chain until the limit.
    fault("fail_from_update", "2");
    // This test does not stop when the rig IP is lost, unlike remote_update_with_nconfig(), so all
    // 10000 attempts are run.
    const LINES messages = run([&] { return m_engine->remote_update_with_nconfig_no_jtag_reclaim(); });
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), "I Remote Update Started -- NCONFIG Pulsing with no JTAG reclaimed");
    // Each node search from the third update on misses the rig IP.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "E Pellam Trelvin IP not loaded"), 9998);
    // Every attempt from the third update on failed: the test did not pass.
    EXPECT_EQ(messages.back(), "E Remote Update failed -- 9998 of 10000 attempts failed, first at attempt 2");
    EXPECT_FALSE(m_result);
    const LINES lines = status("status_with_pulse_nconfig_no_jtag.txt");
    const std::string success = "Remote update success (Now try to revert back to Factory by pulsing nconfig)";
    const std::string unknown = "Remote update failed, cant detect Factory as startup --> Pulse NConfig on Unknown";
    // Attempts 0 and 1 give two lines each and the other 9998 one each: 4 + 9998 = 10002.
    ASSERT_EQ(lines.size(), 10002u);
    // The fifth line belongs to attempt 2, which loses the rig IP in the switch to the application
    // image and is logged without the attempt prefix. From attempt 3 on, the factory image is
    // already not found at the start.
    EXPECT_EQ(LINES(lines.begin(), lines.begin() + 6),
              (LINES{attempt(0, success), "\t\tRemote update success (Factory reverted)", attempt(1, success),
                     "\t\tRemote update success (Factory reverted)",
                     "\t\tRemote update failed on App Reconfig, not detected valid SLD --> Pulse NConfig on invalid SLD",
                     attempt(3, unknown)}));
    EXPECT_EQ(lines.back(), attempt(9999, unknown));
}

TEST_F(PgmdPltvRemoteUpdate, AStatusFileThatIsNoFileIsRefusedNotWaitedOn)
{
    // A named pipe would hold the test until some reader opened it.
    ASSERT_EQ(mkfifo((m_folder + "status_with_powercycle.txt").c_str(), 0600), 0);
    MSG_CAPTURE capture;
    // The status file is opened inside the guard, which turns the internal error into false; the
    // error's text is the condition that did not hold.
    EXPECT_FALSE(msg_run_guarded([&] { m_engine->remote_update(); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), LINES{"output != NULL"});
    EXPECT_TRUE(fs::is_fifo(m_folder + "status_with_powercycle.txt"));
}

TEST_F(PgmdPltvRemoteUpdate, AStatusFileThatIsALinkLeavesItsTargetAlone)
{
    // Whoever may write the folder could point a status file at a file of
    // the user's: the test must not empty it.
    const std::string target = m_root + "/mine.txt";
    std::ofstream(target) << "mine\n";
    fs::create_symlink(target, m_folder + "status_with_powercycle.txt");
    // Should the test get past the link after all, it ends after one update and does not run on.
    fault("fail_from_update", "1");
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([&] { m_engine->remote_update(); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), LINES{"output != NULL"});
    // Opening for writing would already have emptied the file, so unchanged content shows that the
    // link was not followed.
    EXPECT_EQ(read_file(target), "mine\n");
}

// With no application image every switch fails: each test still runs all
// its attempts and keeps every status line, then fails with the count.
TEST_F(PgmdPltvRemoteUpdate, AttemptsThatFailedFailTheTestAfterAllRan)
{
    struct CASE
    {
        const char* name;
        std::function<bool(PGMD_PLTV_ENGINE&)> test;
        const char* file;
        std::string line;  // of every attempt
        const char* started;
    };
    const std::vector<CASE> cases = {
        {"nconfig", [](PGMD_PLTV_ENGINE& e) { return e.remote_update_with_nconfig(); },
         "status_with_pulse_nconfig.txt", "Remote update failed, still detect Factory --> POF error detected",
         "NCONFIG Pulsing"},
        {"nconfig on the open chain", [](PGMD_PLTV_ENGINE& e) { return e.remote_update_with_nconfig_no_jtag_reclaim(); },
         "status_with_pulse_nconfig_no_jtag.txt",
         "Remote update failed, still detect Factory --> POF error detected --> Pulse NConfig on Factory",
         "NCONFIG Pulsing with no JTAG reclaimed"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_settings.reset();
        TearDown();
        SetUp();
        // No fail_from_update is set: the rig IP stays present, so it is the attempt limit that
        // ends the run.
        fault("no_application_image", "1");
        const LINES messages = run([&] { return c.test(*m_engine); });
        EXPECT_FALSE(m_result);
        // The 10000 failures are not posted one by one; the messages hold just the start and the
        // final count.
        EXPECT_EQ(messages, (LINES{std::string("I Remote Update Started -- ") + c.started,
                                   "E Remote Update failed -- 10000 of 10000 attempts failed, first at attempt 0"}));
        const LINES lines = status(c.file);
        ASSERT_EQ(lines.size(), 10000u);
        EXPECT_EQ(lines.front(), attempt(0, c.line));
        EXPECT_EQ(lines.back(), attempt(9999, c.line));
    }
}

// Power control of the rig's slot supplies: the generated Python script
// runs for real (python, pexpect) against the power host's stand-in, which
// switches the simulated rig's supplies through simboard; the report it
// captures decides. Also the Perl driver's text and the board power cycle
// through the remote-update scripts.
#include "pgmd_pltv_engine.h"

#include "genutil.h"
#include "messaging.h"
#include "pgmd_manager_fixture.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// What switch_all(true) must send. Rails 1, 3, 4 and 6 carry the four slot voltages, all 1.8 here;
// rails 2, 5 and 7 stay at 3.3, 1.2 and 5 when the slots ask for something else, as the 2.5 and
// 3.3 in ScriptLineByLine show.
const char* const switch_on = "powercntl 1 1.8 2 3.3 3 1.8 4 1.8 5 1.2 6 1.8 7 5";

// A file that cannot be opened gives an empty string, so a missing script fails the comparison
// instead of stopping the test.
std::string file_text(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The engine is a member, so it exists before SetUp runs. The tests change settings afterwards and
// expect the next call to follow them, which means that the engine must read those settings when
// it is used, not when it is constructed.
class PgmdPltvPower : public PGMD_MANAGER_FIXTURE
{
protected:
    bool switch_all(bool on, std::vector<std::string>* list = nullptr)
    {
        return m_engine.powercntl_vantor(on, list, "1.8", "1.8", "1.8", "1.8");
    }
    PGMD_PLTV_ENGINE m_engine;
};

TEST_F(PgmdPltvPower, ScriptLineByLine)
{
    struct CASE
    {
        bool on;
        const char* command;
    };
    for (const CASE& c : {CASE{true, "p.sendline('powercntl 1 1.8 2 3.3 3 2.5 4 1.8 5 1.2 6 3.3 7 5')"},
                          CASE{false, "p.sendline('powercntl off')"}})
    {
        // The list starts empty for each form: switching on adds the bare command to it, without
        // the sendline around it, and switching off adds nothing.
        std::vector<std::string> list;
        const std::string script = m_scripts + "script.py";
        m_engine.create_powercntl_python(script, m_scripts + "debug.txt", c.on, "1.8", "2.5", "1.8", "3.3", &list);
        // The script waits for 'assword', which fits the word with either a small or a capital P;
        // a host that shows its prompt at once gives i = 1 and skips the password line. The report
        // path stands in double quotes for the shell, inside a Python string in single quotes, so
        // both kinds of quoting limit what a folder may be called.
        const std::string expected = std::string("import pexpect\n"
                                                 "import sys\n"
                                                 "PROMPT = \"\\$|\\%|\\>\"\n"
                                                 "p=pexpect.spawn('ssh pltv@vantor-host')\n"
                                                 "i=p.expect(['assword', PROMPT])\n"
                                                 "if i==0:\n"
                                                 "   i=p.sendline(sys.stdin.readline().rstrip('\\n'))\n"
                                                 "   p.expect(PROMPT)\n"
                                                 "else:\n"
                                                 "   print(\"Do not need password\")\n"
                                                 "p.sendline('telnet vantor > \"") +
                                     m_scripts + "debug.txt\"')\n"
                                                 "p.expect(PROMPT)\n"
                                                 "p.sendline('source /etc/profile')\n" +
                                     c.command +
                                     "\n"
                                     "p.sendline('powercntl')\n"
                                     "p.sendline('exit')\n"
                                     "p.expect(pexpect.EOF)\n"
                                     "p.close()\n";
        EXPECT_EQ(file_text(script), expected);
        EXPECT_EQ(list, c.on ? std::vector<std::string>{"powercntl 1 1.8 2 3.3 3 2.5 4 1.8 5 1.2 6 3.3 7 5"}
                             : std::vector<std::string>{});
    }
}

TEST_F(PgmdPltvPower, SwitchesTheRigsSuppliesAndCleansUp)
{
    std::vector<std::string> list;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(switch_all(true, &list));
    const std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(list, std::vector<std::string>{switch_on});
    for (unsigned slot = 0; slot < 4; ++slot)
        EXPECT_EQ(supply(slot), "1.8 V") << slot;
    // A single session means that the first report already confirmed the switch and no rerun was
    // needed.
    EXPECT_EQ(sessions(), 1u);
    EXPECT_TRUE(script_folder_names().empty()) << "the script and the report are removed";

    ASSERT_TRUE(switch_all(false));
    for (unsigned slot = 0; slot < 4; ++slot)
        EXPECT_EQ(supply(slot), "off") << slot;

    // The password went in on the script's standard input, and nowhere else.
    const std::vector<std::string> lines = transcript();
    EXPECT_THAT(lines, testing::Contains("password accepted"));
    EXPECT_THAT(lines, testing::Contains(switch_on));
    EXPECT_THAT(lines, testing::Contains("powercntl off"));
    for (const std::string& line : lines)
        EXPECT_THAT(line, Not(HasSubstr(power_password)));
    EXPECT_THAT(output, Not(HasSubstr(power_password)));
    // The engine removes the script of a real run, so one is written directly and kept to be
    // searched.
    m_engine.create_powercntl_python(m_scripts + "on.py", m_scripts + "debug.txt", true, "1.8", "1.8", "1.8", "1.8",
                                     nullptr);
    EXPECT_THAT(file_text(m_scripts + "on.py"), Not(HasSubstr(power_password)));
}

// The unit's report decides; a run that fails, a report that never
// confirms and one that is never written give false, the switch-on command
// reaches the list once, and the script and report are gone afterwards.
TEST_F(PgmdPltvPower, ReportsThatDoNotConfirm)
{
    struct CASE
    {
        const char* knob;
        const char* value;
        bool result;
        unsigned runs;
    };
    // Eleven runs are the first one and ten reruns. A report without rail 7 is enough on the first
    // run, while a failed run ends the switch at once without reruns.
    const CASE cases[] = {
        {"OMIT_RAIL7", "1", true, 1},  // judged on rails 1 to 6
        {"INDENT", "1", false, 11},    // no line begins with its rail label
        {"NO_REPORT", "1", false, 11}, // nothing confirmed after the tenth rerun
        {"FAIL_RUNS", "1", false, 1},  // the first run fails: no report is read
    };
    for (const CASE& c : cases)
    {
        // The host's folder starts afresh, so that sessions() counts this case's runs alone.
        fs::remove_all(m_root + "/host");
        fs::create_directories(m_root + "/host");
        power_knob(c.knob, c.value);
        std::vector<std::string> list;
        EXPECT_EQ(switch_all(true, &list), c.result) << c.knob << " " << c.value;
        EXPECT_EQ(sessions(), c.runs) << c.knob << " " << c.value;
        EXPECT_EQ(list, std::vector<std::string>{switch_on}) << c.knob;
        EXPECT_TRUE(script_folder_names().empty()) << c.knob;
        unsetenv(("PGMD_POWER_HOST_" + std::string(c.knob)).c_str());
    }
}

TEST_F(PgmdPltvPower, WrongPasswordFails)
{
    // The script still runs and reaches the password prompt here; the refusal happens on the
    // host's side, and the script and report are removed as after a successful run.
    m_settings->set("PGMD_PLTV_POWER_PASSWORD", "not-the-one");
    EXPECT_FALSE(switch_all(true));
    EXPECT_THAT(transcript(), testing::Contains("password refused"));
    EXPECT_TRUE(script_folder_names().empty());
}

// Texts that would change what the script or the remote shell does are
// refused before anything runs.
TEST_F(PgmdPltvPower, RefusesTextsThatLeaveTheirQuotes)
{
    struct CASE
    {
        const char* setting;
        std::string value;
        std::string voltage;
    };
    // Each text breaks out at one layer. An apostrophe or a line break ends the Python string; $(
    // ) is expanded by a shell even within double quotes; a semicolon or a blank splits an
    // unquoted word. The voltage would turn the line into p.sendline('powercntl 1 1.8'); import
    // os; os.system('reboot ...'), which is valid Python.
    const CASE cases[] = {
        {"PGMD_PLTV_SCRIPT_FOLDER", m_root + "/it's/", "1.8"},
        {"PGMD_PLTV_SCRIPT_FOLDER", m_root + "/a\nb/", "1.8"},
        {"PGMD_PLTV_SCRIPT_FOLDER", m_root + "/$(reboot)/", "1.8"},
        {"PGMD_PLTV_POWER_UNIT", "vantor; reboot", "1.8"},
        {"PGMD_PLTV_POWER_HOST", "host -oProxyCommand=x", "1.8"},
        {"PGMD_PLTV_POWER_UNIT", "vantor", "1.8'); import os; os.system('reboot"},
        // A word that ssh or telnet would read as an option.
        {"PGMD_PLTV_POWER_USER", "-oProxyCommand=/bin/false", "1.8"},
        {"PGMD_PLTV_POWER_UNIT", "-n/tmp/trace", "1.8"},
    };
    for (const CASE& c : cases)
    {
        // The override lives for one pass only, so that each refusal comes from its own text. The
        // successful switch after the loop relies on none of them being left.
        CFG_TEST_OVERRIDE setting;
        setting.set(c.setting, c.value);
        EXPECT_FALSE(m_engine.powercntl_vantor(true, nullptr, c.voltage, "1.8", "1.8", "1.8")) << c.value;
        EXPECT_EQ(sessions(), 0u) << c.value;
    }
    // A blank in the folder stays inside the quoted report path.
    const std::string spaced = m_root + "/with blank/";
    // The folder has to exist beforehand, as the engine reports an error for a missing one and
    // does not create it.
    fs::create_directories(spaced);
    m_settings->set("PGMD_PLTV_SCRIPT_FOLDER", spaced);
    EXPECT_TRUE(switch_all(true));
}

TEST_F(PgmdPltvPower, ConfirmationOfTheReport)
{
    // The greeting takes index 0, so the line of rail n is at index n; mixed[4] below is therefore
    // rail 4.
    auto rails = [](const char* state, unsigned last) {
        std::vector<std::string> lines{"Connected to vantor."};
        for (unsigned rail = 1; rail <= last; ++rail)
            lines.push_back("Rail: " + std::to_string(rail) + " " + state);
        return lines;
    };
    struct CASE
    {
        std::vector<std::string> lines;
        bool on;
        bool confirmed;
    };
    std::vector<std::string> mixed = rails("1.80 V", 7);
    mixed[4] = "Rail: 4 OFF";
    // Rails 1 to 6 must each be reported in the wanted state. A single rail in the other state or
    // a missing one among them refuses confirmation, and an indented line does not count as a
    // rail's line.
    const CASE cases[] = {
        {rails("1.80 V", 7), true, true},
        {rails("OFF", 7), false, true},
        {rails("OFF", 7), true, false},
        {rails("1.80 V", 7), false, false},
        {rails("1.80 V", 6), true, true},  // rail 7 missing: judged on 1 to 6
        {rails("1.80 V", 5), true, false}, // rail 6 missing
        {mixed, true, false},
        {{"  Rail: 1 OFF", "  Rail: 2 OFF"}, false, false},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(m_engine.double_confirm_powercntl_vantor(c.on, c.lines.data(), unsigned(c.lines.size())),
                  c.confirmed)
            << c.lines.size() << " " << c.on;
    // No lines at all, with a null pointer, count as not confirmed.
    EXPECT_FALSE(m_engine.double_confirm_powercntl_vantor(true, nullptr, 0));
}

TEST_F(PgmdPltvPower, PerlDriverText)
{
    m_settings->set("PGMD_PLTV_SCRIPT_PASSWORD", power_password);
    const std::string driver = m_scripts + "driver.pl";
    // The login password is set just above, yet the expected driver reads it from standard input:
    // the text must not hold it.
    m_engine.create_powercntl_perl(driver, true);
    EXPECT_EQ(file_text(driver),
              "use Net::Telnet ();\n"
              "$t = new Net::Telnet (Timeout => 600, Prompt => '/bash-3.2\\$ $/');\n"
              "$t->open(\"pltv-script-host\");\n"
              "$t->login(\"pltv\", do { my $password = <STDIN>; chomp $password; $password });\n"
              "$t->cmd(\"/usr/bin/python '" +
                  m_scripts + "powercntl_on.py'\");\n"
                              "$t->close;\n");
    // perl -c compiles without running, but compiling already loads Net::Telnet, so the check is
    // made just where the module is installed.
    if (system("perl -MNet::Telnet -e 1 2>/dev/null") == 0)
    {
        EXPECT_EQ(system(("perl -c " + driver + " 2>/dev/null").c_str()), 0);
    }
    // The interpreter goes to the remote shell unquoted: a text the shell
    // would split or run as more is refused, and no driver is written.
    for (const char* python : {"/usr/bin/python; reboot", "/usr/bin/python -c exit", "-x"})
    {
        CFG_TEST_OVERRIDE setting;
        setting.set("PGMD_PLTV_PYTHON_SRC", python);
        // A driver left from an earlier call would hide whether this one wrote anything.
        fs::remove(driver);
        MSG_CAPTURE capture;
        EXPECT_FALSE(msg_run_guarded([&] { m_engine.create_powercntl_perl(driver, true); })) << python;
        EXPECT_FALSE(fs::exists(driver)) << python;
    }
}

// The remote-update folder's scripts, each recording its run and failing
// when its name is listed in "fail".
TEST_F(PgmdPltvPower, BoardPowerCycleSequences)
{
    const std::string folder = m_root + "/remote_update/";
    fs::create_directories(folder);
    // Each script adds its name to 'runs' and closes the file before counting, so its own run is
    // included. With 2 in 'fail' the second script started exits with 1, whichever script it is.
    for (const char* name : {"power_off.py", "power_on.py", "powercycle.py"})
        std::ofstream(folder + name) << "import sys, os\n"
                                        "folder = os.path.dirname(os.path.abspath(sys.argv[0]))\n"
                                        "name = os.path.basename(sys.argv[0])\n"
                                        "runs = open(os.path.join(folder, 'runs'), 'a')\n"
                                        "runs.write(name + '\\n')\n"
                                        "runs.close()\n"
                                        "fail = os.path.join(folder, 'fail')\n"
                                        "count = len(open(os.path.join(folder, 'runs')).read().split())\n"
                                        "sys.exit(1 if os.path.exists(fail) and int(open(fail).read()) == count "
                                        "else 0)\n";
    m_settings->set("PGMD_PLTV_REMOTE_UPDATE_FOLDER", folder);
    struct CASE
    {
        bool separate, repeat;
        int fail_at;  // the run that fails, 0 none
        bool result;
        std::vector<std::string> runs;
    };
    const std::string off = "power_off.py", on = "power_on.py", cycle = "powercycle.py";
    // Separate scripts run twice each, or three times with repeat; the single script runs once, or
    // twice with repeat. A failure ends the sequence: when run 2 fails, neither the third
    // power-off nor a power-on follows.
    const CASE cases[] = {
        {true, false, 0, true, {off, off, on, on}},
        {true, true, 0, true, {off, off, off, on, on, on}},
        {true, true, 2, false, {off, off}},
        {false, true, 0, true, {cycle, cycle}},
        {false, false, 1, false, {cycle}},
    };
    for (const CASE& c : cases)
    {
        // The scripts take their count from 'runs', so an old one would shift the run that fails.
        fs::remove(folder + "runs");
        fs::remove(folder + "fail");
        if (c.fail_at)
            std::ofstream(folder + "fail") << c.fail_at;
        const unsigned long before = gen_get_tick_count();
        EXPECT_EQ(m_engine.powercycle_pellam(c.separate, c.repeat), c.result);
        std::vector<std::string> runs;
        std::ifstream in(folder + "runs");
        for (std::string line; std::getline(in, line);)
            runs.push_back(line);
        EXPECT_EQ(runs, c.runs) << c.separate << c.repeat << c.fail_at;
        // Of the cases, this selects the second alone, the full sequence with its third power-off.
        if (c.separate && c.repeat && c.result)
        {
            EXPECT_GE(gen_get_tick_count() - before, 3000u) << "the pause after the third power-off";
        }
    }
}

// The default folders lie under /tmp: a script someone else could have put
// there, or could change, is not run, and the power script is not written
// into a folder others may write to.
TEST_F(PgmdPltvPower, ScriptsOthersCouldHavePlantedAreNeitherRunNorWritten)
{
    const std::string folder = m_root + "/remote_update/";
    const std::string elsewhere = m_root + "/elsewhere.py";
    // The script leaves its mark beside the path it was started by. Run through the link, it would
    // mark the link's path; run by its real path, elsewhere.py, so both places are looked at.
    std::ofstream(elsewhere) << "open(__file__ + '.ran', 'w').close()\n";
    m_settings->set("PGMD_PLTV_REMOTE_UPDATE_FOLDER", folder);
    struct CASE
    {
        const char* what;
        fs::perms folder_perms;
        bool link;
    };
    // The sticky bit stops users from removing each other's files but not from adding new ones, so
    // a folder like /tmp is refused in spite of it.
    const CASE cases[] = {
        {"a folder anyone may write to", fs::perms::all | fs::perms::sticky_bit, false},
        {"a folder its group may write to", fs::perms::owner_all | fs::perms::group_all, false},
        {"a script that links elsewhere", fs::perms::owner_all, true},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (c.link)
            fs::create_symlink(elsewhere, folder + "powercycle.py");
        else
            fs::copy_file(elsewhere, folder + "powercycle.py");
        fs::permissions(folder, c.folder_perms);
        EXPECT_FALSE(m_engine.powercycle_pellam(false, false));
        EXPECT_FALSE(fs::exists(folder + "powercycle.py.ran"));
        EXPECT_FALSE(fs::exists(elsewhere + ".ran"));
    }
    // The counterpart: with the group allowed to read and enter but not to write, the same script
    // runs. The link left by the last case is removed first; that deletes the link and not its
    // target.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    fs::remove(folder + "powercycle.py");
    fs::copy_file(elsewhere, folder + "powercycle.py");
    EXPECT_TRUE(m_engine.powercycle_pellam(false, false));
    EXPECT_TRUE(fs::exists(folder + "powercycle.py.ran"));

    const std::string shared = m_root + "/shared/";
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    m_settings->set("PGMD_PLTV_SCRIPT_FOLDER", shared);
    MSG_CAPTURE capture;
    EXPECT_FALSE(switch_all(false));
    // The refusal is an ordinary error for the user, not an internal one, and comes before
    // anything is written to the folder.
    EXPECT_TRUE(capture.texts(MSG_KIND_INTERNAL_ERROR).empty());
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{"The power script folder " + shared +
                                                                     " does not exist or others may write to it"});
    EXPECT_TRUE(fs::is_empty(shared));
}

}  // namespace

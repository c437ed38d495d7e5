// zentrel_pgmw and pfgw as a user starts them, each a child process on the
// sample board with settings of its own: help without a display, a chain
// named on the command line, an untitled Save, and a script that ends while
// a programming run goes on.
#include "zentrel_program_test.h"
#include "zentrel_window_test.h"
#include "zentrel_window_script_test.h"

#include <fstream>
#include <iterator>

#include <sys/stat.h>

namespace {

// The sample board's FPGA alone: a chain of devices the device index knows,
// which a chain description file can hold.
const std::string k_board = std::string(ZENTREL_SOURCE_DIR) + "/pgm/pgmwq/test/data/regression_board.json";

class PgmwqLauncher : public ZENTREL_BOARD_TEST
{
protected:
    PgmwqLauncher() : ZENTREL_BOARD_TEST("pgmw_", k_board) {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
        zentrel_use_offscreen_windows(m_dir);
    }
    // The window on the script, with the words before it (a document).
    ZENTREL_PROGRAM_RUN window(const std::string& script, const std::vector<std::string>& words = {}) const
    {
        std::ofstream(m_dir / "run.tcl") << script;
        std::vector<std::string> arguments = words;
        arguments.insert(arguments.end(), {"--regtest", "--script", (m_dir / "run.tcl").string()});
        return tool("zentrel_pgmw", arguments);
    }
    std::string text_of(const std::string& name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The detected chain with the FPGA's programming file and Program ticked.
    std::string program_chain() const
    {
        EXPECT_EQ(tool("pgmfile", {"make", "--device", "ZT1A", "--seed", "5", "-o", (m_dir / "design.sof").string()})
                      .status,
                  0);
        return k_select_cable + "pgmwq_frame_trigger_auto_detect\npgmwq_frame_trigger_item_selection -position 0\n"
                                "pgmwq_frame_trigger_change_file -path " +
               (m_dir / "design.sof").string() +
               "\npgmwq_frame_trigger_operation_checkbox -operation {program} -position 0\n";
    }
    // That chain in chain.cdf, saved by the window itself.
    void save_chain() const
    {
        const ZENTREL_PROGRAM_RUN run =
            window(program_chain() + "pgmwq_frame_trigger_save_cdf -path " + (m_dir / "chain.cdf").string() + "\n");
        ASSERT_EQ(run.status, 0) << run.err;
        ASSERT_NE(text_of("chain.cdf").find("design.sof"), std::string::npos) << text_of("chain.cdf");
    }

    const std::string k_select_cable =
        "pgmwq_frame_trigger_hardware_setup -script [list {pgmwq_hsdlg_trigger_select_hardware "
        "-hardware {ByteLancer II} -server Local}]\n";
};

// Help and the version come before the window system: no display is needed.
TEST_F(PgmwqLauncher, HelpAndVersionNeedNoDisplay)
{
    ::unsetenv("QT_QPA_PLATFORM");
    ::unsetenv("DISPLAY");
    const struct
    {
        const char* program;
        const char* word;
        const char* shown;
    } cases[] = {{"zentrel_pgmw", "--help", "--script=<file>"},   {"zentrel_pgmw", "-h", "--project"},
                 {"zentrel_pgmw", "--version", "Version"}, {"pfgw", "--help", "--regtest"},
                 {"pfgw", "--version", "Version"},         {"zentrel_pgmw", "--help=script", "--script"}};
    for (const auto& c : cases)
    {
        const ZENTREL_PROGRAM_RUN run = tool(c.program, {c.word});
        EXPECT_EQ(run.status, 0) << c.program << " " << c.word << run.err;
        EXPECT_NE(run.out.find(c.shown), std::string::npos) << c.program << " " << c.word << run.out;
    }
    EXPECT_EQ(tool("zentrel_pgmw", {"--help"}).out.find("--suite"), std::string::npos);
    // A word the window refuses before the help is still refused.
    EXPECT_NE(tool("zentrel_pgmw", {"--bogus", "--help"}).status, 0);
}

// A chain named at start-up is the window's document: Save writes it back
// as it was read.
TEST_F(PgmwqLauncher, AChainNamedAtStartUpIsOpenedAndSavedUnchanged)
{
    save_chain();
    const std::string saved = text_of("chain.cdf");
    const ZENTREL_PROGRAM_RUN run = window("pgmwq_frame_trigger_save_cdf\n", {(m_dir / "chain.cdf").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(text_of("chain.cdf"), saved);
}

// Nothing is saved without a name: not an untitled window's chain (no
// hidden ".cdf" in the working folder), nor one whose file could not be
// read, which must not be written over.
TEST_F(PgmwqLauncher, ADocumentWithoutANameIsNotSaved)
{
    const ZENTREL_PROGRAM_RUN untitled = window("pgmwq_frame_trigger_save_cdf\n");
    EXPECT_EQ(untitled.status, 1) << untitled.err;
    EXPECT_NE(untitled.err.find("the chain description was not saved"), std::string::npos) << untitled.err;
    EXPECT_FALSE(std::filesystem::exists(m_dir / ".cdf"));

    std::ofstream(m_dir / "broken.cdf") << "not a chain";
    const ZENTREL_PROGRAM_RUN broken = window("pgmwq_frame_trigger_save_cdf\n", {(m_dir / "broken.cdf").string()});
    EXPECT_EQ(broken.status, 1) << broken.err;
    EXPECT_NE(broken.err.find("Cannot open " + (m_dir / "broken.cdf").string()), std::string::npos) << broken.err;
    EXPECT_EQ(text_of("broken.cdf"), "not a chain");
    EXPECT_FALSE(std::filesystem::exists(m_dir / ".cdf"));
}

// A document given to a window that has none to open it into is refused
// naming the window, and the script does not run over it; a missing one is
// named as missing, one the window refused by the window's reason.
TEST_F(PgmwqLauncher, ADocumentAWindowCannotOpenIsRefusedNamingWhy)
{
    std::ofstream(m_dir / "pins.ips") << "DEVICE ZB2C100\n";
    std::ofstream(m_dir / "broken.cdf") << "not a chain\n";
    save_chain();
    const struct
    {
        std::vector<std::string> words;
        std::string error;
    } cases[] = {
        {{(m_dir / "pins.ips").string()}, "pins.ips: the pinstate window opens no document"},
        {{"--window=pinstate", (m_dir / "missing.ips").string()}, "missing.ips: the pinstate window opens no document"},
        {{"--window=diagnostics", (m_dir / "chain.cdf").string()}, "chain.cdf: the diagnostics window opens no document"},
        {{"--window=chaintest", (m_dir / "chain.cdf").string()}, "chain.cdf: the chaintest window opens no document"},
        {{(m_dir / "missing.cdf").string()}, "missing.cdf: No such file or directory"},
        // A file the window read and refused: its first word on it.
        {{(m_dir / "broken.cdf").string()},
         "broken.cdf: the window refused it: (210010) Chain description file "},
    };
    for (const auto& c : cases)
    {
        const ZENTREL_PROGRAM_RUN run = window("puts ran\n", c.words);
        EXPECT_EQ(run.status, 1) << c.error << run.err;
        EXPECT_NE(run.err.find("Error (291008): Cannot open "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("ran"), std::string::npos) << c.error << run.out;
    }
}

// A value option of the framework given twice is refused naming the second
// one: no window opens and the script does not run.
TEST_F(PgmwqLauncher, AValueOptionGivenTwiceIsRefusedNamingIt)
{
    const std::string folder = m_dir.string();
    const struct
    {
        std::vector<std::string> words;
        std::string error;
    } cases[] = {
        {{"--window=pinstate", "--window=chaintest"},
         "Error (291013): Option --window can be given only once: --window=chaintest is a second one"},
        {{"--window", "chaintest", "--window", "chaintest"},
         "Error (291013): Option --window can be given only once: --window=chaintest is a second one"},
        {{"--project", folder, "--project=/"},
         "Error (291013): Option --project can be given only once: --project=/ is a second one"},
    };
    for (const auto& c : cases)
    {
        const ZENTREL_PROGRAM_RUN run = window("puts ran\n", c.words);
        EXPECT_EQ(run.status, 1) << c.error << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("ran"), std::string::npos) << c.error << run.out;
    }
}

// A script that ends, or exits, while a run goes on: the run stops at the
// engine's next stop check and is joined before the window goes; a run
// that did not finish is no clean end.
TEST_F(PgmwqLauncher, AScriptThatEndsDuringARunStopsItAndFails)
{
    // A run stopped at the program's end leaves the worker's threads to the
    // exit, where LeakSanitizer's tracer itself crashes now and then.
    const WITHOUT_LEAK_CHECK tracer_crashes_at_exit;
    // A Tallow program: seconds of work, whose loop takes the stop; the
    // sample FPGA's configuration would pass in spite of it.
    ::setenv("ZENTREL_SIM_BOARDS", "tallow", 1);
    const std::string file = (m_dir / "zt8.pof").string();
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZT8", "--seed", "1", "-o", file}).status, 0);
    const std::string chain = k_select_cable +
                              "pgmwq_frame_trigger_auto_detect\npgmwq_frame_trigger_item_selection -position 1\n"
                              "pgmwq_frame_trigger_change_file -path {" + file + "}\n"
                              "pgmwq_frame_trigger_operation_checkbox -operation {program} -position 1\n";
    for (const char* end : {"", "exit 0\n"})
    {
        const ZENTREL_PROGRAM_RUN run = window(chain + "pgmwq_frame_trigger_start\n" + end);
        EXPECT_EQ(run.status, 1) << end << run.err;
        EXPECT_NE(run.err.find("the run was stopped before its end"), std::string::npos) << end << run.err;
        EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << end << run.err;
    }
}

// The tool windows open from the programmer window's menus as a user opens
// them, and a script drives the opened window through its own package; an
// item the window does not show, or shows disabled, fails the script.
TEST_F(PgmwqLauncher, ScriptsOpenTheToolWindowsFromTheMenus)
{
    const struct
    {
        const char* script;
        int status;
        const char* err;
    } cases[] = {
        {"zui_trigger_menu_item Tools {Chain Test}\npackage require ::zentrel::pgmtq\n"
         "pgmtq_frame_trigger_tab_selection -tab 1\n",
         0, ""},
        {"zui_trigger_menu_item File {Convert Programming Files...}\npackage require ::zentrel::cpfq\n"
         "cpfq_frame_trigger_programming_file_type_selection -index 0\n",
         0, ""},
        // Their commands fail when they did not do what they name.
        {"zui_trigger_menu_item Tools {Chain Test}\npackage require ::zentrel::pgmtq\n"
         "pgmtq_frame_trigger_tab_selection -tab 99\n",
         1, "tab 99 cannot be chosen now"},
        {"zui_trigger_menu_item Tools {Chain Test}\npackage require ::zentrel::pgmtq\n"
         "pgmtq_frame_trigger_tab_selection -tab 1\npgmtq_frame_trigger_debugging_command_selection -index 999\n",
         1, "no command 999 to choose"},
        {"zui_trigger_menu_item File {Convert Programming Files...}\npackage require ::zentrel::cpfq\n"
         "cpfq_frame_trigger_programming_file_type_selection -index 999\n",
         1, "the programming file type 999 cannot be chosen now"},
        {"zui_trigger_menu_item File {Convert Programming Files...}\npackage require ::zentrel::cpfq\n"
         "cpfq_frame_trigger_add_file -path missing.sof\n",
         1, "no such file: missing.sof"},
        // A closed chain test window is not driven any more.
        {"zui_trigger_menu_item Tools {Chain Test}\npackage require ::zentrel::pgmtq\n"
         "pgmtq_frame_trigger_close\npgmtq_frame_trigger_tab_selection -tab 1\n",
         1, "qobject_cast<PGMTQ_FRAME_WND*>(frame) != NULL"},
        {"zui_trigger_menu_item File {Page Setup...}\n", 1, "is disabled"},
        {"zui_trigger_menu_item Tools {Timing Analysis}\n", 1, "shows no item"},
        // The chain test's package comes with its window.
        {"package require ::zentrel::pgmtq\npgmtq_frame_trigger_tab_selection -tab 1\n", 1,
         "can't find package ::zentrel::pgmtq"},
    };
    for (const auto& c : cases)
    {
        const ZENTREL_PROGRAM_RUN run = window(c.script);
        EXPECT_EQ(run.status, c.status) << c.script << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.script << run.err;
        EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << c.script << run.err;
    }
}

// A command that could not do what it names fails the script with the cause.
TEST_F(PgmwqLauncher, FileCommandsThatDidNothingFail)
{
    std::ofstream(m_dir / "a\"b.sof") << "x";
    ASSERT_EQ(::mkfifo((m_dir / "fifo.sof").c_str(), 0600), 0);
    const struct
    {
        std::string script;
        std::string err;
    } cases[] = {
        {"pgmwq_frame_trigger_add_file -path " + (m_dir / "missing.sof").string(), "no such programming file"},
        {"pgmwq_frame_trigger_add_file -path " + (m_dir / "fifo.sof").string(),
         "not a programming file: " + (m_dir / "fifo.sof").string() + " (it is a FIFO, not a regular file)"},
        // A name the dialog resolves: the window's refusal is the answer's.
        {"pgmwq_frame_trigger_add_file -path fifo.sof",
         "failed: the file was not taken: fifo.sof: (210001) Can't read programming file " + (m_dir / "fifo.sof").string()},
        {"pgmwq_frame_trigger_change_file -path {" + (m_dir / "a\"b.sof").string() + "}", "cannot hold a quote"},
        {"pgmwq_frame_trigger_save_cdf -path " + (m_dir / "no_folder" / "chain.cdf").string(),
         "Cannot save file "},
        {k_select_cable + "pgmwq_frame_trigger_auto_detect\npgmwq_frame_trigger_item_selection -position 7",
         "failed: no row at position 7"},
        {k_select_cable + "pgmwq_frame_trigger_auto_detect\n"
                          "pgmwq_frame_trigger_operation_checkbox -operation program -position 9",
         "failed: no row at position 9"},
        // Stop has nothing to stop.
        {"pgmwq_frame_trigger_stop", "failed: Stop is not available now"},
    };
    for (const auto& c : cases)
    {
        const ZENTREL_PROGRAM_RUN run = window(c.script + "\n");
        EXPECT_EQ(run.status, 1) << c.script << run.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.script << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir / "no_folder"));
}

// Auto Detect answers whether the chain was read: a cable that is not
// connected fails the script with the scan's cause.
TEST_F(PgmwqLauncher, AutoDetectFailsTheScriptWhenNoChainWasRead)
{
    const std::string detect = k_select_cable + "puts \"detected: [pgmwq_frame_trigger_auto_detect]\"\n";
    const ZENTREL_PROGRAM_RUN good = window(detect);
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_NE(good.out.find("detected: "), std::string::npos) << good.out;

    ASSERT_EQ(tool("simboard", {"fault", "regression_board", "cable", "disconnected"}).status, 0);
    const ZENTREL_PROGRAM_RUN unplugged = window(detect);
    EXPECT_EQ(unplugged.status, 1) << unplugged.err;
    EXPECT_NE(unplugged.err.find("failed: the JTAG chain was not read: Hardware is not connected."), std::string::npos)
        << unplugged.err;
    EXPECT_EQ(unplugged.out.find("detected: "), std::string::npos) << unplugged.out;
}

}  // namespace

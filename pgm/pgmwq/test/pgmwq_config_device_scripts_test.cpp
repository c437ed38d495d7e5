// The programmer window's Start, scripted through its launcher, on the boards
// of the configuration devices and of active serial: a board that fails the
// run fails the script naming the cause once, and the window shows no
// success for it.
#include "zentrel_window_script_test.h"

#include <string>

namespace {

struct ROW
{
    const char* name;
    const char* board;
    const char* mode;   // the mode selector's entry; none: JTAG, the chain auto-detected
    const char* file;   // made with pgmfile for the row's device
    const char* device;
    std::vector<std::string> fault;  // simboard fault TARGET NAME VALUE
    std::string cause;               // the error that names the cause
    const char* outcome;             // what the wait answers
};

class PgmwqConfigDeviceScripts : public ZENTREL_WINDOW_SCRIPT_TEST
{
protected:
    PgmwqConfigDeviceScripts() : ZENTREL_WINDOW_SCRIPT_TEST("cdscript_", "") {}

    // Cable, mode, the file on the first row ticked for Program, Start and
    // the wait.
    std::string start_script(const ROW& row) const
    {
        const std::string file = "{" + path(row.file) + "}\n";
        const std::string chain =
            row.mode != nullptr
                ? "pgmwq_frame_trigger_jtag_mode -index " + std::string(row.mode) +
                      " -accept true\npgmwq_frame_trigger_add_file -path " + file
                : "pgmwq_frame_trigger_auto_detect\npgmwq_frame_trigger_item_selection -position 0\n"
                  "pgmwq_frame_trigger_change_file -path " + file;
        return "pgmwq_frame_trigger_hardware_setup -script [list {pgmwq_hsdlg_trigger_select_hardware "
               "-hardware {ByteLancer II} -server Local}]\n" +
               chain +
               "pgmwq_frame_trigger_operation_checkbox -operation {program} -position 0\n"
               "pgmwq_frame_trigger_start\n"
               "puts \"run: [pgmwq_frame_wait_until_finished_timeout -timeout 120]\"\n";
    }
    void run_row(const ROW& row)
    {
        SCOPED_TRACE(row.name);
        ::setenv("ZENTREL_SIM_BOARDS", row.board, 1);
        std::filesystem::remove_all(m_dir / "state");
        ASSERT_EQ(tool("pgmfile", {"make", "--device", row.device, "--seed", "1", "-o", path(row.file)}).status, 0);
        // A run that goes well first: the chain is scanned and known.
        const ZENTREL_PROGRAM_RUN good = script("zentrel_pgmw", start_script(row));
        ASSERT_EQ(good.status, 0) << good.out << good.err;
        ASSERT_TRUE(has(good, "run: ok 209061")) << good.out;
        std::vector<std::string> words = {"fault", row.board};
        words.insert(words.end(), row.fault.begin(), row.fault.end());
        ASSERT_EQ(tool("simboard", words).status, 0);
        const ZENTREL_PROGRAM_RUN failed = script("zentrel_pgmw", start_script(row));
        EXPECT_NE(failed.status, 0) << failed.out << failed.err;
        EXPECT_TRUE(has(failed, row.outcome)) << failed.out << failed.err;
        EXPECT_FALSE(has(failed, "Successfully performed")) << failed.out;
        const std::string all = failed.out + failed.err;
        const size_t at = all.find(row.cause);
        EXPECT_NE(at, std::string::npos) << all;
        if (at != std::string::npos)
        {
            EXPECT_EQ(all.find(row.cause, at + 1), std::string::npos) << "posted twice:\n" << all;
        }
    }
};

}  // namespace

TEST_F(PgmwqConfigDeviceScripts, AStartThatTheBoardFailsFailsTheScriptNamingTheCause)
{
    const ROW rows[] = {
        {"Marrel2: a TDO stuck after a good run", "marrel2", nullptr, "m2.pof", "ZM2P32", {"1", "tdo_stuck", "high"},
         "Error (209040): Can't access JTAG chain\n", "failed 209040"},
        {"Tallow: a TDO stuck after a good run", "tallow", nullptr, "zt4.pof", "ZT4", {"4", "tdo_stuck", "high"},
         "Error (209040): Can't access JTAG chain\n", "failed 209040"},
        {"active serial: a command the cable does not carry", "asc", "3", "k.pof", "KELSO128",
         {"cable", "as_command_fails", "0xD8"},
         "Error (209089): Can't complete the operation on device 1: the cable's active-serial port did not carry "
         "the serial flash's sector erase command (0xD8) at address 0x00000000",
         "failed 209089"},
    };
    for (const ROW& row : rows)
        run_row(row);
}

namespace {

// A script that ends after Start, not waiting for the run: the program's end
// stops a run still going, and says so; a run that went to its end (before,
// or in spite of the stop) is no run cut short.
class PgmwqUnwaitedStartScripts : public ZENTREL_WINDOW_SCRIPT_TEST
{
protected:
    PgmwqUnwaitedStartScripts() : ZENTREL_WINDOW_SCRIPT_TEST("unwaited_", "") {}
};

}  // namespace

TEST_F(PgmwqUnwaitedStartScripts, ARunThatEndedIsNotReportedAsCutShort)
{
    ::setenv("ZENTREL_SIM_BOARDS", "sorvik_chain", 1);
    const std::string file = path("ZK7032S.pof");
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZK7032S", "--seed", "1", "-o", file}).status, 0);
    const std::string text = "pgmwq_frame_trigger_hardware_setup -script [list {pgmwq_hsdlg_trigger_select_hardware "
                             "-hardware {ByteLancer II} -server Local}]\n"
                             "pgmwq_frame_trigger_auto_detect\n"
                             "pgmwq_frame_trigger_item_selection -position 1\n"
                             "pgmwq_frame_trigger_change_file -path {" + file + "}\n"
                             "pgmwq_frame_trigger_operation_checkbox -operation {program} -position 1\n"
                             "pgmwq_frame_trigger_start\n";
    // Where the run stands when the script ends is up to the two threads:
    // Start again until one run went to its end.
    bool ended = false;
    for (int attempt = 0; attempt < 10 && !ended; ++attempt)
    {
        SCOPED_TRACE(attempt);
        std::filesystem::remove_all(m_dir / "state");
        const ZENTREL_PROGRAM_RUN run = script("zentrel_pgmw", text);
        expect_no_crash(run);
        ended = has(run, "Info (209011): Successfully performed operation(s)");
        if (ended)
        {
            EXPECT_FALSE(has(run, "291009")) << run.err;
            EXPECT_EQ(run.status, 0) << run.out << run.err;
            // The device holds the file: the run did go to its end.
            EXPECT_EQ(tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "v;" + file + "@2"}).status, 0);
        }
        else
        {
            EXPECT_TRUE(has(run, "Error (291009): The program ended during a run")) << run.out << run.err;
            EXPECT_NE(run.status, 0);
        }
    }
    EXPECT_TRUE(ended) << "no run went to its end";
}

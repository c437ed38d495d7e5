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
        // The window ends with the worker's threads just gone, where
        // LeakSanitizer's tracer itself crashes now and then.
        const WITHOUT_LEAK_CHECK tracer_crashes_at_exit;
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

// Each window's main job as a user scripts it: the launcher runs the script
// (`--regtest --script`), the window works on the simulated sample board,
// and the test reads what the board or the written file holds afterwards. A
// board that ends up holding the wrong result fails the script, so the
// script's status alone tells the user.
#include "zentrel_window_script_test.h"

#include <cstdlib>
#include <sys/stat.h>
#include <filesystem>
#include <string>

namespace {

// The sample board's chain read after Test-Logic-Reset, nearest TDO first on
// the right: the IDCODEs of ZT1A, ZC2B and ZS3C.
const char* const k_chain_ids = "020B1EFD1A2B3EFD0C0D4EFD";

class PgmwqWindowScripts : public ZENTREL_WINDOW_SCRIPT_TEST
{
protected:
    PgmwqWindowScripts() : ZENTREL_WINDOW_SCRIPT_TEST("wscript_", "sample") {}
    // A design for the board's FPGA and the checksum the board shows once it holds it.
    std::string make_design(const std::string& name, int seed) const
    {
        const ZENTREL_PROGRAM_RUN made =
            tool("pgmfile", {"make", "--device", "ZT1A", "--seed", std::to_string(seed), "-o", path(name)});
        EXPECT_EQ(made.status, 0) << made.err;
        const std::string printed = tool("pgmfile", {"print", path(name)}).out;
        const size_t at = printed.find("Checksum: ");
        EXPECT_NE(at, std::string::npos) << printed;
        return at == std::string::npos ? "" : printed.substr(at + 10, printed.find('\n', at) - at - 10);
    }
    std::string board_fpga() const { return board_show("sample", "ZT1A"); }
    void fault(const std::string& target, const std::string& name, const std::string& value) const
    {
        const ZENTREL_PROGRAM_RUN set = tool("simboard", {"fault", "sample", target, name, value});
        ASSERT_EQ(set.status, 0) << set.err;
    }

    const std::string k_select_cable =
        "pgmwq_frame_trigger_hardware_setup -script [list {pgmwq_hsdlg_trigger_select_hardware "
        "-hardware {ByteLancer II} -server Local}]\n";
};

// Programmer: the detected chain, the FPGA's design ticked for Program,
// Start and the wait. The board then holds the design; an FPGA whose
// CONF_DONE never rises fails the script and holds none.
TEST_F(PgmwqWindowScripts, TheProgrammerConfiguresTheFpgaOrFailsTheScript)
{
    const std::string checksum = make_design("design.sof", 5);
    ASSERT_FALSE(checksum.empty());
    const std::string run_script = k_select_cable +
                                   "pgmwq_frame_trigger_auto_detect\n"
                                   "pgmwq_frame_trigger_item_selection -position 0\n"
                                   "pgmwq_frame_trigger_change_file -path " + path("design.sof") +
                                   "\npgmwq_frame_trigger_operation_checkbox -operation {program} -position 0\n"
                                   "pgmwq_frame_trigger_start\n"
                                   "puts \"run: [pgmwq_frame_wait_until_finished_timeout -timeout 120]\"\n";
    const ZENTREL_PROGRAM_RUN good = script("zentrel_pgmw", run_script);
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_NE(good.out.find("run: ok "), std::string::npos) << good.out;
    EXPECT_NE(board_fpga().find("CRC-32 0x" + checksum), std::string::npos) << board_fpga();
    EXPECT_EQ(board_fpga().find("configuration  unconfigured"), std::string::npos) << board_fpga();
    expect_no_crash(good);

    ASSERT_EQ(tool("simboard", {"reset", "sample"}).status, 0);
    fault("ZT1A", "conf_done_low", "1");
    const ZENTREL_PROGRAM_RUN bad = script("zentrel_pgmw", run_script);
    EXPECT_EQ(bad.status, 1) << bad.out << bad.err;
    EXPECT_EQ(bad.out.find("run: ok"), std::string::npos) << bad.out;
    EXPECT_NE(bad.err.find("failed "), std::string::npos) << bad.err;
    EXPECT_NE(board_fpga().find("configuration  unconfigured"), std::string::npos) << board_fpga();
    expect_no_crash(bad);
}

// A box ticked twice stays ticked, so the run configures the FPGA; a box
// the row does not offer (the FPGA of a flash image) fails the command and
// names it, and Start without a ticked box names the window's refusal.
TEST_F(PgmwqWindowScripts, TickingABoxTicksItAndABoxTheRowDoesNotOfferFails)
{
    const std::string checksum = make_design("design.sof", 6);
    ASSERT_FALSE(checksum.empty());
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZT1A", "--flash", "ZS16", "--seed", "1", "-o", path("x.jic")})
                  .status,
              0);
    const std::string chain = k_select_cable +
                              "pgmwq_frame_trigger_auto_detect\n"
                              "pgmwq_frame_trigger_item_selection -position 0\n";
    const std::string tick = "pgmwq_frame_trigger_operation_checkbox -operation {program} -position 0\n";
    const std::string start = "pgmwq_frame_trigger_start\n"
                              "puts \"run: [pgmwq_frame_wait_until_finished_timeout -timeout 120]\"\n";
    const ZENTREL_PROGRAM_RUN twice =
        script("zentrel_pgmw", chain + "pgmwq_frame_trigger_change_file -path " + path("design.sof") + "\n" + tick +
                                   tick + start);
    EXPECT_EQ(twice.status, 0) << twice.err;
    EXPECT_NE(twice.out.find("run: ok "), std::string::npos) << twice.out;
    EXPECT_NE(board_fpga().find("CRC-32 0x" + checksum), std::string::npos) << board_fpga();
    expect_no_crash(twice);

    const ZENTREL_PROGRAM_RUN disabled =
        script("zentrel_pgmw", chain + "pgmwq_frame_trigger_change_file -path " + path("x.jic") + "\n" + tick);
    EXPECT_EQ(disabled.status, 1) << disabled.out << disabled.err;
    EXPECT_NE(disabled.err.find("failed: the program box of row 0 is disabled"), std::string::npos) << disabled.err;
    expect_no_crash(disabled);

    const ZENTREL_PROGRAM_RUN nothing = script(
        "zentrel_pgmw", chain + "pgmwq_frame_trigger_change_file -path " + path("design.sof") + "\n" + start);
    EXPECT_EQ(nothing.status, 1) << nothing.out << nothing.err;
    EXPECT_NE(nothing.err.find("failed: no run started: no operation is ticked"), std::string::npos) << nothing.err;
    expect_no_crash(nothing);
}

// A run that a refusal ends answers the refusal's id, not the end message
// that follows it: the serial flash loader refuses the sample chain, which
// holds a device the database does not know, with a box.
TEST_F(PgmwqWindowScripts, ARunRefusedByABoxAnswersTheBoxsId)
{
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZT1A", "--flash", "ZS16", "--seed", "1", "-o", path("x.jic")})
                  .status,
              0);
    const ZENTREL_PROGRAM_RUN run = script(
        "zentrel_pgmw", k_select_cable +
                            "pgmwq_frame_trigger_auto_detect\n"
                            "pgmwq_frame_trigger_item_selection -position 0\n"
                            "pgmwq_frame_trigger_change_file -path " + path("x.jic") + "\n"
                            "pgmwq_frame_trigger_operation_checkbox -operation {program} -position 1\n"
                            "pgmwq_frame_trigger_start\n"
                            "puts \"run: [catch {pgmwq_frame_wait_until_finished_timeout -timeout 120} e] $e\"\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("run: 1 failed 209076\n"), std::string::npos) << run.out << run.err;
    expect_no_crash(run);
}

// Each window opened as the program's main window has its Help menu: About
// names the program (its box unanswered here), and Help offers no item that
// does nothing.
TEST_F(PgmwqWindowScripts, EveryMainWindowHasHelpAbout)
{
    const WITHOUT_LEAK_CHECK tracer_crashes_at_exit;
    for (const char* module :
         {"fileconvert_gui", "chaintest_gui", "pinstate_gui", "prog_gui", "fid_gui", "pfgen_gui", "diag_gui"})
    {
        SCOPED_TRACE(module);
        const ZENTREL_PROGRAM_RUN run =
            script("", "foreach i {About {Help Topics}} { puts \"$i: [catch {zui_trigger_menu_item Help $i} e] $e\" }\n",
                   module);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find("About: 1 the dialog \"About Programmer\" of the item \"About\" went unanswered"),
                  std::string::npos)
            << run.out;
        EXPECT_NE(run.out.find("Help Topics: 1 the window shows no item \"Help Topics\" in its menu \"Help\""),
                  std::string::npos)
            << run.out;
        expect_no_crash(run);
    }
}

// Chain test, opened from the programmer's Tools menu on the cable: the
// integrity test and an SVF file that reads the chain's IDCODEs. No cable
// set up, a chain whose last TDO is stuck, or an FPGA that answers another
// IDCODE fails the script.
TEST_F(PgmwqWindowScripts, TheChainTestChecksTheChainOrFailsTheScript)
{
    const WITHOUT_LEAK_CHECK tracer_crashes_at_exit;
    std::ofstream(m_dir / "ids.svf") << "STATE RESET;\nSDR 96 TDI (0) TDO (" << k_chain_ids
                                     << ") MASK (FFFFFFFFFFFFFFFFFFFFFFFF);\n";
    const std::string window = "zui_trigger_menu_item Tools {Chain Test}\npackage require ::zentrel::pgmtq\n";
    const std::string test = "puts \"chain: [pgmtq_frame_trigger_integrity_test_chain]\"\n";
    const std::string open = window + "pgmtq_frame_trigger_jtag_setup -select {ByteLancer II}\n";
    const std::string integrity = open + test;
    const std::string playback = open + "pgmtq_frame_trigger_tab_selection -tab 1\n"
                                        "puts \"svf: [pgmtq_frame_trigger_debugging_open_chain_log -path {" +
                                 path("ids.svf") + "}]\"\n";
    ASSERT_EQ(::mkfifo(path("pipe.svf").c_str(), 0600), 0);
    const std::string pipe_playback = open + "pgmtq_frame_trigger_tab_selection -tab 1\n"
                                             "pgmtq_frame_trigger_debugging_open_chain_log -path {" +
                                      path("pipe.svf") + "}\n";
    const struct
    {
        const char* device;
        const char* fault;
        const char* value;
        const std::string& text;
        int status;
        const char* out;
        std::string err;
    } cases[] = {
        {"", "", "", window + test, 1, "", "the chain cannot be tested now: no hardware is set up"},
        {"", "", "", integrity, 0, "chain: ok 211003", ""},
        {"", "", "", playback, 0, "svf: ok ", ""},
        {"ZS3C", "tdo_stuck", "high", integrity, 1, "", "failed 2110"},
        {"ZT1A", "wrong_idcode", "0x020B2EFD", playback, 1, "", "failed 0 {Fail to verify file: "},
        {"", "", "", pipe_playback, 1, "", "no chain log was played: " + path("pipe.svf") + ": it is no regular file"},
    };
    for (const auto& c : cases)
    {
        ASSERT_EQ(tool("simboard", {"reset", "sample"}).status, 0);
        if (*c.device)
            fault(c.device, c.fault, c.value);
        const ZENTREL_PROGRAM_RUN run = script("zentrel_pgmw", c.text);
        EXPECT_EQ(run.status, c.status) << c.fault << c.text << run.out << run.err;
        EXPECT_NE(run.out.find(c.out), std::string::npos) << c.fault << c.text << run.out;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.fault << c.text << run.err;
        expect_no_crash(run);
    }
}

// Converter, opened from the programmer's File menu: a raw binary file of
// the FPGA's design, which then configures the board's FPGA to the design
// (a raw binary file names no device, so the programmer wants --force).
TEST_F(PgmwqWindowScripts, TheConverterWritesAFileThatConfiguresTheFpga)
{
    const std::string checksum = make_design("design.sof", 9);
    ASSERT_FALSE(checksum.empty());
    const ZENTREL_PROGRAM_RUN run = script(
        "zentrel_pgmw", "zui_trigger_menu_item File {Convert Programming Files...}\n"
                        "package require ::zentrel::cpfq\n"
                        "cpfq_frame_trigger_programming_file_type_selection -index 2\n"
                        "cpfq_frame_trigger_file_tree_selection -row 0\n"
                        "cpfq_frame_trigger_add_file -path {" +
                            path("design.sof") + "}\ncpfq_frame_trigger_output_filename -path {" + path("out.rbf") +
                            "}\nputs \"convert: [cpfq_frame_trigger_generate]\"\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("convert: ok "), std::string::npos) << run.out;
    expect_no_crash(run);
    ASSERT_TRUE(std::filesystem::exists(m_dir / "out.rbf"));

    const ZENTREL_PROGRAM_RUN programmed = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "--force", "-o", "p;out.rbf@1"});
    EXPECT_EQ(programmed.status, 0) << programmed.out << programmed.err;
    EXPECT_NE(board_fpga().find("CRC-32 0x" + checksum), std::string::npos) << board_fpga();
}

// The output name typed into the converter's edit lands where it points:
// an absolute one in its own folder, not under the working folder.
TEST_F(PgmwqWindowScripts, TheConverterWritesWhereTheTypedOutputNamePoints)
{
    ASSERT_FALSE(make_design("design.sof", 9).empty());
    std::filesystem::create_directories(m_dir / "elsewhere");
    for (const std::string& name : {path("elsewhere/typed.rbf"), std::string("relative.rbf")})
    {
        const ZENTREL_PROGRAM_RUN run = script(
            "zentrel_pgmw", "zui_trigger_menu_item File {Convert Programming Files...}\n"
                            "package require ::zentrel::cpfq\n"
                            "cpfq_frame_trigger_programming_file_type_selection -index 2\n"
                            "cpfq_frame_trigger_file_tree_selection -row 0\n"
                            "cpfq_frame_trigger_add_file -path {" + path("design.sof") + "}\n"
                            "cpfq_frame_trigger_output_filename_lineedit -path {" + name + "}\n"
                            "puts \"convert: [cpfq_frame_trigger_generate]\"\n");
        EXPECT_EQ(run.status, 0) << name << run.out << run.err;
        EXPECT_NE(run.out.find("convert: ok "), std::string::npos) << name << run.out;
        expect_no_crash(run);
        const std::filesystem::path written = name[0] == '/' ? std::filesystem::path(name) : m_dir / name;
        EXPECT_TRUE(std::filesystem::exists(written)) << written;
    }
}

// Pin state editor, in a window of its own: a device, a file of its pin
// states opened, one cell changed and the whole saved under a new name.
TEST_F(PgmwqWindowScripts, ThePinStateEditorSavesTheEditedStates)
{
    std::ofstream(m_dir / "in.ips") << "ZENTREL_IPS 1\nDEVICE ZB2C100\nPIN IO1 0 clk\n";
    const ZENTREL_PROGRAM_RUN run =
        script("", "package require ::zentrel::cseq\n"
                   "cseq_frame_trigger_select_device -family Sollen -device ZB2C100\n"
                   "cseq_frame_trigger_open_file -path {" + path("in.ips") + "}\n"
                   "cseq_frame_trigger_cell_changed -cell {3 2}\n"
                   "cseq_frame_trigger_save_as -path {" + path("out") + "}\n",
               "pinstate_gui");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    expect_no_crash(run);
    const std::string saved = text_of("out.ips");
    for (const char* line : {"DEVICE ZB2C100\n", "PIN IO1 0 clk\n", "PIN IO3 S test\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;
    EXPECT_EQ(text_of("in.ips"), "ZENTREL_IPS 1\nDEVICE ZB2C100\nPIN IO1 0 clk\n");
}

// A pin state file the editor refuses fails the script naming the cause:
// another device, a pin the device does not have, a state letter it does
// not know.
TEST_F(PgmwqWindowScripts, ThePinStateEditorsRefusalsNameTheirCause)
{
    const struct
    {
        const char* text;
        const char* cause;
    } cases[] = {
        {"ZENTREL_IPS 1\nDEVICE ZBV100\n", "line 2: the file is for device ZBV100, not ZB2C100"},
        {"ZENTREL_IPS 1\nDEVICE ZB2C100\nPIN NOPE 0 clk\n", "line 3: device ZB2C100 has no pin NOPE"},
        {"ZENTREL_IPS 1\nDEVICE ZB2C100\nPIN IO1 Q clk\n", "line 3: state Q of pin IO1 is not 0, 1, Z or S"},
    };
    for (const auto& c : cases)
    {
        std::ofstream(m_dir / "in.ips") << c.text;
        const ZENTREL_PROGRAM_RUN run =
            script("", "package require ::zentrel::cseq\n"
                       "cseq_frame_trigger_select_device -family Sollen -device ZB2C100\n"
                       "cseq_frame_trigger_open_file -path {" + path("in.ips") + "}\n",
                   "pinstate_gui");
        EXPECT_EQ(run.status, 1) << c.text << run.err;
        const std::string refused = "failed: no pin state file was opened: (207001) I/O Pin State File " +
                                    path("in.ips") + " is incompatible with selected device: ";
        const size_t at = run.err.find(refused);
        ASSERT_NE(at, std::string::npos) << run.err;
        const std::string cause = run.err.substr(at + refused.size(), run.err.find('\n', at) - at - refused.size());
        EXPECT_NE(cause.find(c.cause), std::string::npos) << cause;
        expect_no_crash(run);
    }
}

// A save the pin state editor could not write fails the script, and no
// file is made elsewhere under its name.
TEST_F(PgmwqWindowScripts, ThePinStateEditorsFailedSaveFailsTheScript)
{
    const ZENTREL_PROGRAM_RUN run =
        script("", "package require ::zentrel::cseq\n"
                   "cseq_frame_trigger_select_device -family Sollen -device ZB2C100\n"
                   "cseq_frame_trigger_save_as -path {" + path("no/such/folder/out") + "}\n"
                   "puts saved\n",
               "pinstate_gui");
    EXPECT_EQ(run.status, 1) << run.out << run.err;
    EXPECT_EQ(run.out.find("saved"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("failed: the pin state file was not saved"), std::string::npos) << run.err;
    expect_no_crash(run);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "no"));
}

// Save As keeps what the script did not name: a pin state file that the
// extension makes of the name and that is there already, and a pipe whose
// name with the extension would be a new file beside it; a relative name is
// in the script's folder, also after a save into another one.
TEST_F(PgmwqWindowScripts, ThePinStateEditorsSaveAsWritesOnlyTheFileItNamed)
{
    std::filesystem::create_directory(m_dir / "sub");
    std::ofstream(m_dir / "keep.ips") << "mine\n";
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    const struct
    {
        std::string path;
        std::string error;
    } refused[] = {
        {path("keep"),
         "failed: " + path("keep.ips") + " already exists and was not overwritten: the script named " + path("keep")},
        {path("pipe"), "failed: the pin state file was not saved: (207002) Cannot save I/O Pin State File " + path("pipe")},
    };
    for (const auto& c : refused)
    {
        const ZENTREL_PROGRAM_RUN run = script("", "package require ::zentrel::cseq\n"
                                                   "cseq_frame_trigger_select_device -family Sollen -device ZB2C100\n"
                                                   "cseq_frame_trigger_save_as -path {" + c.path + "}\n",
                                               "pinstate_gui");
        EXPECT_EQ(run.status, 1) << c.path << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        expect_no_crash(run);
    }
    EXPECT_EQ(text_of("keep.ips"), "mine\n");
    EXPECT_FALSE(std::filesystem::exists(m_dir / "pipe.ips"));

    const ZENTREL_PROGRAM_RUN run = script("", "cd {" + m_dir.string() + "}\n"
                                               "package require ::zentrel::cseq\n"
                                               "cseq_frame_trigger_select_device -family Sollen -device ZB2C100\n"
                                               "cseq_frame_trigger_save_as -path {" + path("sub/first") + "}\n"
                                               "cseq_frame_trigger_save_as -path second\n",
                                           "pinstate_gui");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(m_dir / "sub" / "first.ips"));
    EXPECT_TRUE(std::filesystem::exists(m_dir / "second.ips"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "sub" / "second.ips"));
}

// A cell is two numbers, a row and a column: a text that is no number, or a
// third value, is refused naming it, and no cell changes.
TEST_F(PgmwqWindowScripts, ThePinStateEditorRefusesACellThatIsNoRowAndColumn)
{
    const struct
    {
        const char* cell;
        const char* error;
    } cases[] = {
        {"{abc 1}", "-cell value \"abc\" is no number"},
        {"{1x 1}", "-cell value \"1x\" is no number"},
        {"{2 1 9}", "-cell needs two values, a row and a column"},
    };
    for (const auto& c : cases)
    {
        const ZENTREL_PROGRAM_RUN run = script("", std::string("package require ::zentrel::cseq\n"
                                                               "cseq_frame_trigger_select_device -family Sollen -device ZB2C100\n"
                                                               "cseq_frame_trigger_cell_changed -cell ") +
                                                       c.cell + "\n",
                                               "pinstate_gui");
        EXPECT_EQ(run.status, 1) << c.cell << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
}

}  // namespace

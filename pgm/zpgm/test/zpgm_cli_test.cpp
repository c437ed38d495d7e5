// zentrel_pgm as a user runs it: the built program started as a child
// process with the test's environment (its own simulated-board state, the
// virtual clock), against the built-in sample board and boards written by
// the tests. Checks the exit status and the lines the program and its
// helper chainprobe write.
#include "pgmio_cdf.h"
#include "progdata.h"
#include "threads.h"

#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

using RUN = ZENTREL_PROGRAM_RUN;

class ZpgmCli : public ZENTREL_BOARD_TEST
{
protected:
    ZpgmCli() : ZENTREL_BOARD_TEST("zpgm_cli_", "") {}

    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        // Per-user settings of its own: a test-rig setting another test left
        // must not change what a run does.
        ::setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
    }

    // Runs zentrel_pgm in the test's folder.
    RUN run(const std::vector<std::string>& arguments) const { return tool("zentrel_pgm", arguments); }

    // A JTAG chain description of the sram_chain board whose FPGA is to be
    // programmed with the file.
    bool write_sram_chain_file(const std::string& sof, const std::string& name) const
    {
        PGM_CHAIN_ELEMENT fpga(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
        fpga.set_filename(sof);
        fpga.set_operation_mask(PGM_OP_PROGRAM);
        PGM_CHAIN_ELEMENT cpld(PGM_DEVICE_INDEX::lookup_device("ZM2P32"));
        PGM_CHAIN_ELEMENT third(PGM_DEVICE_INDEX::lookup_device("ZD5A20"));
        return PGMIO_CDF::write((m_dir / name).string(), PGM_JTAG, {&fpga, &cpld, &third});
    }

    // A programming file of seeded data for a device of the database.
    std::string make_file(const std::string& device, const std::string& name) const
    {
        const std::string path = (m_dir / name).string();
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        THR_PROCESS_RESULT result;
        EXPECT_TRUE(thr_run_process({std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile", "make", "--device", device,
                                     "--seed", "5", "-o", path},
                                    options, result))
            << result.error_output;
        return path;
    }

    // A board with an SRAM FPGA of the database and a second device; the
    // cable name is given as a JSON string.
    std::string write_fpga_board(const std::string& cable_json = R"("ByteLancer II")") const
    {
        const std::string path = (m_dir / "fpga.json").string();
        std::ofstream(path) << R"({"name": "fpga", "cable": {"name": )" << cable_json
                            << R"(, "port": "USB-2", "id": 21},
            "devices": [{"name": "ZD5A20", "model": "generic", "idcode": "0x02A05EFD", "ir_length": 10,
                         "instructions": {"IDCODE": null}},
                        {"name": "ZC2B", "model": "generic", "idcode": "0x1A2B3EFD", "ir_length": 6}]})";
        return path;
    }

    void use_boards(const std::string& list) const { ::setenv("ZENTREL_SIM_BOARDS", list.c_str(), 1); }

    // A .jic for an FPGA with a flash behind it.
    std::string make_jic(const std::string& device, const std::string& flash, const std::string& name) const
    {
        return pgmfile({"make", "--device", device, "--flash", flash, "--size", "4096", "--seed", "6", "-o",
                        (m_dir / name).string()});
    }
    std::string pgmfile(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> command = {std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        THR_PROCESS_RESULT result;
        EXPECT_TRUE(thr_run_process(command, options, result)) << result.error_output;
        return arguments.back();
    }
    // What simboard shows of the flashes behind a board's loaders.
    static std::string flash_state(const std::string& board)
    {
        std::string lines;
        std::istringstream text(board_state(board));
        for (std::string line; std::getline(text, line);)
            if (line.find(" flash ") != std::string::npos && line.find("CRC-32") != std::string::npos)
                lines += line + "\n";
        return lines;
    }
    // What simboard shows of the board's devices (not the controller
    // state, which the chain scan of every run moves).
    static std::string board_state(const std::string& board)
    {
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        THR_PROCESS_RESULT result;
        EXPECT_TRUE(thr_run_process({std::string(ZENTREL_BINARY_DIR) + "/bin/simboard", "show", board}, options,
                                    result))
            << result.error_output;
        return result.output.substr(std::min(result.output.find('\n'), result.output.size()));
    }
};

TEST_F(ZpgmCli, HelpListsTheUsagesAndOptions)
{
    const RUN help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("zentrel_pgm -l --- to display the list of available hardware"), std::string::npos);
    EXPECT_NE(help.out.find("zentrel_pgm -c <cable name> -a --- to display the list of devices connected to the cable"),
              std::string::npos);
    EXPECT_NE(help.out.find("--operation"), std::string::npos);
    EXPECT_EQ(help.out.find("--bkp_test"), std::string::npos) << "hidden options stay out of the listing";

    const RUN operation = run({"--help=operation"});
    EXPECT_EQ(operation.status, 0);
    EXPECT_NE(operation.out.find("An operation string: <operations>;<file>[;<device>][@<index>]"),
              std::string::npos)
        << operation.out;
}

TEST_F(ZpgmCli, ListShowsTheCablesOfTheHardwareList)
{
    const RUN builtin = run({"-l"});
    EXPECT_EQ(builtin.status, 0) << builtin.err;
    EXPECT_EQ(builtin.out, "1) ByteLancer II [USB-0]\n");

    use_boards("sample:passive_serial");
    const RUN two = run({"--list"});
    EXPECT_EQ(two.status, 0) << two.err;
    EXPECT_EQ(two.out, "1) ByteLancer II [USB-0]\n2) ByteLancer II [USB-1]\n");

    // Every built-in board at once: a cable each, each of its own name.
    std::string all;
    size_t boards = 0;
    for (const auto& file : std::filesystem::directory_iterator(std::string(ZENTREL_SOURCE_DIR) + "/sim/boards"))
        if (file.path().extension() == ".json")
            all += (boards++ ? ":" : "") + file.path().stem().string();
    use_boards(all);
    const RUN every = run({"-l"});
    EXPECT_EQ(every.status, 0) << every.err;
    EXPECT_EQ(every.err, "");
    std::istringstream lines(every.out);
    std::set<std::string> names;
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(names.insert(line.substr(line.find(") ") + 2)).second) << line;
    EXPECT_EQ(names.size(), boards) << every.out;

    use_boards("sample:passive_serial");
    const RUN with_cable = run({"-l", "-c", "1"});
    EXPECT_EQ(with_cable.status, 2);
    EXPECT_NE(with_cable.err.find("Error (213041): Can't run Programmer (zentrel_pgm) -- option \"list\" is illegal "
                                  "or missing"),
              std::string::npos);
}

// A board file started as a copy of the sample board keeps its names: it
// would share the sample's state, so programming one would change the
// other. It is refused naming both entries until renamed.
TEST_F(ZpgmCli, ACopiedBoardOfTheSameNameIsRefusedUntilRenamed)
{
    std::ifstream sample(std::string(ZENTREL_SOURCE_DIR) + "/sim/boards/sample.json");
    std::string text((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
    const std::string copy = (m_dir / "own.json").string();
    std::ofstream(copy) << text;
    use_boards("sample:" + copy);
    const RUN listed = run({"-l"});
    EXPECT_EQ(listed.out, "1) ByteLancer II [USB-0]\n") << listed.err;
    EXPECT_NE(listed.err.find("two boards named sample, \"sample\" and \"" + copy + "\""), std::string::npos)
        << listed.err;
    const std::string sof = make_file("ZT1A", "design.sof");
    const RUN second = run({"-c", "2", "-m", "JTAG", "-o", "p;" + sof});
    EXPECT_EQ(second.status, 2) << second.err;

    text.replace(text.find("\"sample\""), 8, "\"own\"");
    text.replace(text.find("USB-0"), 5, "USB-9");
    std::ofstream(copy) << text;
    const RUN renamed = run({"-l"});
    EXPECT_EQ(renamed.out, "1) ByteLancer II [USB-0]\n2) ByteLancer II [USB-9]\n") << renamed.err;
    EXPECT_EQ(run({"-c", "2", "-m", "JTAG", "-o", "p;" + sof}).status, 0);
}

TEST_F(ZpgmCli, AutoListsTheSampleBoardsChain)
{
    const RUN probe = run({"-a"});
    EXPECT_EQ(probe.status, 0) << probe.err;
    EXPECT_EQ(probe.out, "Info (213045): Using programming cable \"ByteLancer II [USB-0]\"\n"
                         "1) ByteLancer II [USB-0]\n"
                         "  020B1EFD   ZT1A\n"
                         "  1A2B3EFD   ZC2B\n"
                         "  0C0D4EFD   ZS3C\n");
    // A network cable is named with its server, to the user and to chainprobe.
    use_boards("network");
    const RUN remote = run({"--auto"});
    EXPECT_EQ(remote.status, 0) << remote.err;
    EXPECT_EQ(remote.out, "Info (213046): Using programming cable \"EthernetLancer on lab-server [192.0.2.10]\"\n"
                          "1) EthernetLancer on lab-server [192.0.2.10]\n"
                          "  020B1EFD   ZT1A\n");

    const RUN with_mode = run({"-a", "-m", "JTAG"});
    EXPECT_EQ(with_mode.status, 2);
    EXPECT_NE(with_mode.err.find("option \"auto\" is illegal or missing"), std::string::npos);
}

// A fault switch set or cleared between runs changes what the chain
// answers: the next auto-detect scans again instead of listing the kept scan.
TEST_F(ZpgmCli, AutoSeesAFaultSwitchedSinceTheLastScan)
{
    const auto simboard = [](const std::vector<std::string>& arguments) {
        std::vector<std::string> command = {std::string(ZENTREL_BINARY_DIR) + "/bin/simboard"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        THR_PROCESS_RESULT result;
        EXPECT_TRUE(thr_run_process(command, options, result) && result.status == 0) << result.error_output;
    };
    const std::string first = "  020B1EFD   ZT1A\n", without_idcode = "  00000000   Unknown device\n";
    ASSERT_NE(run({"-a"}).out.find(first), std::string::npos);
    simboard({"fault", "sample", "1", "no_idcode", "on"});
    const RUN faulty = run({"-a"});
    EXPECT_NE(faulty.out.find(without_idcode), std::string::npos) << faulty.out;
    simboard({"clear", "sample", "1", "no_idcode"});
    const RUN mended = run({"-a"});
    EXPECT_NE(mended.out.find(first), std::string::npos) << mended.out;
    EXPECT_EQ(mended.out.find(without_idcode), std::string::npos) << mended.out;
}

// A chain the server cannot scan names the cause after the server's code,
// and fails the run (3): the board is at fault, not the command line (2).
TEST_F(ZpgmCli, AChainThatCannotBeScannedNamesTheCause)
{
    struct CASE
    {
        std::vector<std::string> fault;
        std::string code, cause;
    };
    const CASE cases[] = {
        {{"port_in_use", "on"}, "Error code 85.", "Selected port is busy"},
        {{"disconnected", "1"}, "Error code 86.", "JTAG Server can't access selected programming hardware"},
    };
    const std::string sof = make_file("ZT1A", "design.sof");
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.fault[0]);
        ::setenv("ZENTREL_SIM_STATE", (m_dir / ("state_" + c.fault[0])).c_str(), 1);
        std::vector<std::string> command = {std::string(ZENTREL_BINARY_DIR) + "/bin/simboard", "fault", "sample",
                                            "cable"};
        command.insert(command.end(), c.fault.begin(), c.fault.end());
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        THR_PROCESS_RESULT result;
        ASSERT_TRUE(thr_run_process(command, options, result) && result.status == 0) << result.error_output;
        const RUN failed = run({"-c", "1", "-m", "JTAG", "-o", "pv;" + sof + "@1"});
        EXPECT_EQ(failed.status, 3) << failed.err;
        EXPECT_NE(failed.err.find("Error (213019): Can't scan JTAG chain. " + c.code), std::string::npos)
            << failed.err;
        EXPECT_NE(failed.err.find(c.cause), std::string::npos) << failed.err;
        EXPECT_EQ(failed.out.find("Successfully performed"), std::string::npos) << failed.out;
    }
}

// The cable name reaches chainprobe as one argument that no shell reads.
TEST_F(ZpgmCli, AnOddCableNameReachesChainprobeUnchanged)
{
    const std::string odd = R"("Odd \"cable\"; $(touch PWNED) `touch PWNED2` 'x'\nline two")";
    use_boards(write_fpga_board(odd));
    const RUN probe = run({"-c", "1", "-a"});
    EXPECT_EQ(probe.status, 0) << probe.err;
    const std::string name = "Odd \"cable\"; $(touch PWNED) `touch PWNED2` 'x'\nline two [USB-2]";
    EXPECT_NE(probe.out.find("1) " + name + "\n  02A05EFD   ZD5A20\n  1A2B3EFD   ZC2B\n"), std::string::npos)
        << probe.out << probe.err;
    EXPECT_FALSE(fs::exists(m_dir / "PWNED"));
    EXPECT_FALSE(fs::exists(m_dir / "PWNED2"));
}

TEST_F(ZpgmCli, PassiveSerialRunConfiguresEveryDevice)
{
    use_boards("passive_serial");
    const std::string first = make_file("ZD5A20", "first.sof");
    const std::string second = make_file("ZN1F40", "second.sof");
    const std::string third = make_file("ZO2G60", "third.rbf");
    const RUN ps = run({"-c", "ByteLancer II [USB-1]", "-m", "ps", "-o", first, "-o", second, "-o", third});
    EXPECT_EQ(ps.status, 0) << ps.err;
    EXPECT_EQ(ps.err, "");
    EXPECT_NE(ps.out.find("Info (213045): Using programming cable \"ByteLancer II [USB-1]\"\n"), std::string::npos);
    EXPECT_NE(ps.out.find("Info (213011): Using programming file " + first + " with checksum 0x"), std::string::npos);
    EXPECT_NE(ps.out.find(" for device ZN1F40@2\n"), std::string::npos);
    EXPECT_NE(ps.out.find("Info (209007): Configuration succeeded -- 3 device(s) configured\n"), std::string::npos);
    // Every bit reached its device on the board.
    THR_PROCESS_OPTIONS options;
    options.capture_output = true;
    THR_PROCESS_RESULT board;
    ASSERT_TRUE(thr_run_process({std::string(ZENTREL_BINARY_DIR) + "/bin/simboard", "show", "passive_serial"}, options,
                                board));
    EXPECT_NE(board.output.find("configuration  6634304 of 6634304 bits, CONF_DONE high"), std::string::npos);
    EXPECT_NE(board.output.find("configuration  2987776 of 2987776 bits, CONF_DONE high"), std::string::npos);
    EXPECT_NE(board.output.find("configuration  8192000 of 8192000 bits, CONF_DONE high"), std::string::npos)
        << board.output;

    // With the checksum line suppressed the run posts none; errors stay.
    std::ofstream(m_dir / "quiet.ini") << "MSG_SUPPRESSED_IDS = 213011\n";
    ::setenv("ZENTREL_INI", (m_dir / "quiet.ini").c_str(), 1);
    const RUN quiet = run({"-c", "1", "-m", "PS", "-o", first, "-o", second, "-o", third});
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out.find("(213011)"), std::string::npos);
    EXPECT_NE(quiet.out.find("Configuration succeeded -- 3 device(s) configured"), std::string::npos);

    // A position has no place in passive serial mode.
    const RUN positioned = run({"-c", "1", "-m", "PS", "-o", first + "@1"});
    EXPECT_EQ(positioned.status, 2);
    EXPECT_NE(positioned.err.find("Error (213008): Programming option string \"" + first + "@1\" is illegal."),
              std::string::npos);
}

// A file for another device is refused by the device it reaches, at its
// stream's header: the run names that device, however the stream was
// pieced, and the devices after it are sent nothing.
TEST_F(ZpgmCli, PassiveSerialRefusalNamesTheDeviceThatRefused)
{
    use_boards("passive_serial");
    const std::vector<std::string> files = {make_file("ZD5A20", "first.sof"), make_file("ZN1F40", "second.sof"),
                                            make_file("ZO2G60", "third.rbf")};
    const std::string other = make_file("ZT1A", "other.sof");
    for (size_t wrong = 0; wrong < files.size(); ++wrong)
    {
        SCOPED_TRACE(wrong + 1);
        ASSERT_EQ(tool("simboard", {"reset", "passive_serial"}).status, 0);
        std::vector<std::string> arguments = {"-c", "1", "-m", "PS"};
        for (size_t k = 0; k < files.size(); ++k)
            arguments.insert(arguments.end(), {"-o", k == wrong ? other : files[k]});
        const RUN refused = run(arguments);
        EXPECT_EQ(refused.status, 3) << refused.out << refused.err;
        EXPECT_TRUE(has(refused, "Error (209056): Device number " + std::to_string(wrong + 1) +
                                     " failed to configure in passive serial chain"))
            << refused.err;
        EXPECT_NE(shown_on("passive_serial", std::to_string(wrong + 1), "configuration").find("refused (IDCODE"),
                  std::string::npos);
        for (size_t later = wrong + 1; later < files.size(); ++later)
            EXPECT_EQ(shown_on("passive_serial", std::to_string(later + 1), "configuration").rfind("0 of ", 0), 0u);
    }
}

TEST_F(ZpgmCli, JtagRunOfADeviceThatDoesNotAnswerFailsWithAClearMessage)
{
    // The board's ZD5A20 is a generic device without the IDCODE
    // instruction: it answers no IDCODE, so the SRAM configuration refuses it.
    use_boards(write_fpga_board());
    const std::string sof = make_file("ZD5A20", "design.sof");
    const RUN jtag = run({"-c", "1", "-m", "JTAG", "-o", "p;" + sof});
    EXPECT_EQ(jtag.status, 3);
    EXPECT_NE(jtag.out.find(" for device ZD5A20@1\n"), std::string::npos);
    EXPECT_NE(jtag.err.find("Error (209015): Can't configure device. Expected JTAG ID code 0x02A05EFD for device 1"),
              std::string::npos)
        << jtag.err;
    EXPECT_NE(jtag.err.find("Error (209012): Operation failed"), std::string::npos);

    // Strings without '@' walk the scanned chain: after an S string the
    // next one takes the second device.
    const RUN walk = run({"-c", "1", "-m", "JTAG", "-o", "s;" + sof, "-o", "p;" + sof});
    EXPECT_EQ(walk.status, 3);
    EXPECT_NE(walk.out.find(" for device ZD5A20@2\n"), std::string::npos) << walk.out;

    // An Examine of the FPGA itself is taken and reaches the run, whose
    // pre-check holds it against what the device's family allows.
    const RUN examine = run({"-c", "1", "-m", "JTAG", "-o", "e;examined.pof;ZD5A20@1"});
    EXPECT_EQ(examine.status, 3);
    EXPECT_NE(examine.err.find("Error (213002): Programming option E is illegal."), std::string::npos)
        << examine.err;
    EXPECT_FALSE(fs::exists(m_dir / "examined.pof")) << "no examined data without an examine";
}

// What a device's own examine reads is programmer-object data: a file name
// of another programming-file kind is refused before the run (it would be
// framed as that kind, a file nothing reads back); any other name keeps
// the data's kind.
TEST_F(ZpgmCli, ExaminedDataIsNotFramedAsAnotherKindOfFile)
{
    const struct
    {
        const char* boards;
        std::vector<std::string> arguments;
        const char* file;
        bool refused;
    } rows[] = {
        {"sample", {"-c", "1", "-m", "AS", "-o", "e;flash.sof;ZS16"}, "flash.sof", true},
        {"sample", {"-c", "1", "-m", "AS", "-o", "e;flash.rbf;ZS16"}, "flash.rbf", true},
        {"sample", {"-c", "1", "-m", "AS", "-o", "e;flash.pof;ZS16"}, "flash.pof", false},
        {"brelkii", {"-c", "1", "-m", "JTAG", "-o", "e;cpld.sof;ZB2C240@1"}, "cpld.sof", true},
        {"brelkii", {"-c", "1", "-m", "JTAG", "-o", "e;cpld.ekp;ZB2C240@1"}, "cpld.ekp", true},
        {"brelkii", {"-c", "1", "-m", "JTAG", "-o", "e;cpld.dat;ZB2C240@1"}, "cpld.dat", false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(row.arguments));
        use_boards(row.boards);
        const RUN examined = run(row.arguments);
        if (row.refused)
        {
            EXPECT_EQ(examined.status, 2) << examined.out << examined.err;
            EXPECT_TRUE(has(examined, std::string("Error (213024): Output programming file ") + row.file +
                                          " has illegal file extension"))
                << examined.err;
            EXPECT_FALSE(fs::exists(m_dir / row.file));
            continue;
        }
        EXPECT_EQ(examined.status, 0) << examined.out << examined.err;
        EXPECT_TRUE(has(tool("pgmfile", {"print", row.file}), "Kind: Programmer Object File"));
    }
}

TEST_F(ZpgmCli, RefusedRunsNameTheirFault)
{
    use_boards(write_fpga_board());
    const std::string sof = make_file("ZD5A20", "design.sof");
    fs::create_directory(m_dir / "folder.sof");
    ASSERT_EQ(::mkfifo((m_dir / "pipe.sof").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((m_dir / "pipe.txt").c_str(), 0600), 0);
    m_time_limit_s = 60;
    struct CASE
    {
        std::vector<std::string> arguments;
        std::string error;
    };
    const auto refused_position = [&sof](const std::string& position) {
        const std::string operation = "p;" + sof + "@" + position;
        return CASE{{"-c", "1", "-m", "JTAG", "-o", operation},
                    "Error (213008): Programming option string \"" + operation + "\" is illegal."};
    };
    const CASE cases[] = {
        {{"-c", "nosuch", "-m", "JTAG", "-o", "p;" + sof}, "Error (213013): Programming hardware cable not detected"},
        {{"-c", "1", "-m", "JTAG", "-o", "p;" + sof + "@3"},
         "Error (213021): Device index 3 must be less than device index of physical JTAG chain. Check board or "
         "choose legal device index."},
        {{"-c", "1", "-m", "JTAG", "-o", "p;" + sof + "@0"}, "Error (213021): Device index 0 must be less"},
        {{"-c", "1", "-m", "JTAG", "-o", "pe;" + sof},
         "Error (213002): Programming option pe is illegal. Refer to --help for legal programming option "
         "combinations."},
        {{"-c", "1", "-m", "JTAG", "-o", "p;" + sof + "@1", "-o", "v;" + sof + "@1"},
         "Error (213014): Device index 1 is already used. Specify a unique device index."},
        {{"-c", "1", "-m", "JTAG", "-o", "p;" + sof + "@2", "-o", "v;" + sof},
         "Error (213020): Can't determine JTAG chain. Device index is missing after file name \"" + sof + "\"."},
        {{"-c", "1", "-m", "JTAG", "-o", "p;" + sof, "-o", "p;" + sof, "-o", "p;" + sof},
         "Error (213021): Device index 3 must be less"},
        {{"-c", "1", "-m", "JTAG", "-o", "p;missing.sof"},
         "Error (213009): File name \"missing.sof\" does not exist or can't be read"},
        {{"-c", "1", "-m", "JTAG", "-o", "p;folder.sof"},
         "Error (213009): File name \"folder.sof\" does not exist or can't be read"},
        // A pipe is not waited on, whatever reads the file.
        {{"-c", "1", "-m", "JTAG", "-o", "p;pipe.sof"},
         "Error (213009): File name \"pipe.sof\" does not exist or can't be read"},
        {{"-c", "1", "-m", "JTAG", "-o", "F;pipe.txt;ZR5SX@1"},
         "Error (213009): File name \"pipe.txt\" does not exist or can't be read"},
        // A position that atoi would wrap onto device 1, and one '@' too many.
        refused_position("4294967297"),
        refused_position("99999999999999999999"),
        refused_position("1@1"),
        {{"-c", "1", "-m", "JTAG", "-o", "p" + sof}, "Error (213008): Programming option string \"p" + sof},
        {{"-c", "1", "-m", "JTAG", "-o", "e;out.sof"}, "Error (213008): Programming option string \"out.sof\""},
        {{"-c", "1", "-m", "JTAG", "-o", "e;out.sof;ZQ99"}, "Error (213001): Device name ZQ99 is illegal"},
        {{"-c", "1", "-m", "JTAG", "-o", "e;out.sof;ZN1F40"},
         "Error (213004): Device ZN1F40 doesn't match device ZD5A20 detected in the hardware"},
        {{"-c", "1", "-m", "JTAG", "-o", "p;" + sof + ";ZQ99"}, "Error (213001): Device name ZQ99 is illegal"},
        {{"-c", "1", "-m", "AS", "-o", "p;" + sof},
         "Error (213047): Programming cable does not support AS (Active Serial) programming mode: the cable "
         "ByteLancer II [USB-2] of the board fpga has no active-serial port"},
        {{"-c", "1", "-m", "PS", "-o", "f;fuses.txt"}, "Error (213000): Programming mode PS is illegal."},
        {{"-c", "1", "-o", "p;" + sof}, "option \"mode\" is illegal or missing"},
        {{"-c", "1", "-m", "JTAG", "-o", "p;" + sof, "chain.txt"}, "Error (213012): Specify a Chain Description File"},
        {{"-c", "1", "-m", "JTAG", "--pr=" + sof}, "Error (213010): Programming file " + sof + " is not a legal"},
        {{"-c", "1", "-m", "PS", "--pr=" + sof},
         "Error (18492): Illegal programming mode specified for Partial Reconfiguration."},
        {{"-c", "1", "-m", "JTAG", "--trace=log.txt@2"},
         "Error (19946): Target device at device index 2 does not support trace log."},
        // A position is read whole: trailing text, blanks or a sign name no device.
        refused_position("1x"),
        refused_position(" 1"),
        refused_position("+1"),
        {{"-c", "1", "-m", "JTAG", "--pr=" + sof + "@1junk"},
         "Error (213008): Programming option string \"" + sof + "@1junk\" is illegal."},
        {{"-c", "1", "-m", "JTAG", "--device=1x", "-o", "p;" + sof}, "Error (290003): Option --device=1x is illegal"},
        // A STAPL file is the whole chain's, whatever position is written.
        {{"-c", "1", "-m", "JTAG", "-o", "p;chain.jbc@1"},
         "Error (213064): A STAPL file stands for the whole chain and takes no device position"},
        {{"-c", "1", "-m", "JTAG", "-o", "p;chain.jam@3"},
         "Error (213064): A STAPL file stands for the whole chain and takes no device position"},
    };
    std::ofstream(m_dir / "chain.jbc") << "not read";
    std::ofstream(m_dir / "chain.jam") << "not read";
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const RUN refused = run(c.arguments);
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.err.find(c.error), std::string::npos) << refused.err;
    }
}

// Outside JTAG mode each string appends its device; positions have no place.
TEST_F(ZpgmCli, ActiveSerialStringsAppendTheirDevices)
{
    const std::string pof = make_file("ZS16", "config.pof");
    const RUN one = run({"-c", "1", "-m", "AS", "-o", "pv;" + pof});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_NE(one.out.find(" for device ZS16@1\n"), std::string::npos) << one.out;

    const RUN two = run({"-c", "1", "-m", "AS", "-o", "pv;" + pof, "-o", "b;ZS16"});
    EXPECT_EQ(two.status, 3);
    EXPECT_NE(two.err.find("Error (213017): Active Serial Programming mode and In-Socket Programming mode support "
                           "only single-device programming."),
              std::string::npos)
        << two.err;

    const RUN beyond = run({"-c", "1", "-m", "AS", "-o", "pv;" + pof + "@1"});
    EXPECT_EQ(beyond.status, 2);
    EXPECT_NE(beyond.err.find("Error (213022): Device index 1 can be used only in JTAG mode"), std::string::npos)
        << beyond.err;
    const RUN placed = run({"-c", "1", "-m", "AS", "-o", "pv;" + pof, "-o", "b;ZS16@1"});
    EXPECT_EQ(placed.status, 2);
    EXPECT_NE(placed.err.find("Error (213022): Device index 1 can be used only in JTAG mode -- remove device index 1 "
                              "or use JTAG mode"),
              std::string::npos)
        << placed.err;
}

// The scan of a cable that sets its clock to what the chain takes says
// so, once: the board keeps the clock for the next run.
TEST_F(ZpgmCli, AScanThatAdjustsTheClockSaysSo)
{
    const std::string board = (m_dir / "slow.json").string();
    std::ofstream(board) << R"({"name": "slow", "cable": {"name": "ByteLancer II", "port": "USB-5", "id": 51,
        "jtag_clock": 24000000, "clocks": [24000000, 12000000, 6000000], "auto_adjust": 1},
        "chain": {"max_clock": 6000000},
        "devices": [{"name": "ZD5A20", "model": "generic", "idcode": "0x02A05EFD", "ir_length": 10}]})";
    use_boards(board);
    const std::string sof = make_file("ZD5A20", "design.sof");
    const RUN first = run({"-c", "1", "-m", "JTAG", "-o", "p;" + sof});
    EXPECT_EQ(first.out.rfind("Info (20420): Hardware frequency is auto-adjusted to 6 MHz\n", 0), 0u) << first.out;
    const RUN second = run({"-c", "1", "-m", "JTAG", "-o", "p;" + sof});
    EXPECT_EQ(second.out.find("(20420)"), std::string::npos) << second.out;
}

TEST_F(ZpgmCli, TwoCablesAndNoChoiceIsRefused)
{
    use_boards("sample:passive_serial");
    const std::string sof = make_file("ZD5A20", "design.sof");
    const RUN two = run({"-m", "JTAG", "-o", "p;" + sof});
    EXPECT_EQ(two.status, 2);
    EXPECT_NE(two.err.find("Error (213043): More than one programming cable found in available hardware list"),
              std::string::npos);
    const RUN second_cable = run({"-c", "1", "-c", "2", "-m", "JTAG", "-o", "p;" + sof});
    EXPECT_EQ(second_cable.status, 2);
    EXPECT_NE(second_cable.err.find("Error (213044): More than one programming cable option specified"),
              std::string::npos);
}

// Saving a chain description file checks that the file was written.
TEST_F(ZpgmCli, SavingAChainDescriptionFileReportsAFailedWrite)
{
    const std::string sof = make_file("ZD5A20", "design.sof");
    {
        PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZD5A20"));
        element.set_filename(sof);
        element.set_operation_mask(PGM_OP_PROGRAM);
        ASSERT_TRUE(PGMIO_CDF::write((m_dir / "chain.CDF").string(), PGM_JTAG, {&element}));
    }
    std::ofstream(m_dir / "regtest.ini") << "pgmio_regtest = on\n";
    ::setenv("ZENTREL_INI", (m_dir / "regtest.ini").c_str(), 1);

    const RUN saved = run({"--cdf", "chain.CDF"});
    EXPECT_EQ(saved.status, 0) << saved.err;
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    PGM_PROGRAMMING_MODE mode = PGM_MODE_NOT_GIVEN;
    ASSERT_TRUE(PGMIO_CDF::read((m_dir / "chain.cdf").string(), mode, chain));
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(chain[0]->get_device_name(), "ZD5A20");
    EXPECT_EQ(mode, PGM_JTAG);
    delete chain[0];

    fs::remove(m_dir / "chain.cdf");
    fs::create_directory(m_dir / "chain.cdf");
    const RUN failed = run({"--cdf", "chain.CDF"});
    EXPECT_EQ(failed.status, 3);
    EXPECT_NE(failed.err.find("Error (16109): Unable to write to file " + (m_dir / "chain.cdf").string()),
              std::string::npos)
        << failed.err;
}

TEST_F(ZpgmCli, AChainDescriptionFileGivesTheChainAndTheMode)
{
    use_boards("sram_chain");
    const std::string sof = make_file("ZT1A", "design.sof");
    ASSERT_TRUE(write_sram_chain_file(sof, "Board.CDF"));
    // The chain, its mode and the element's programming file come from the
    // chain description file: the run configures the FPGA.
    const RUN from_file = run({"-c", "1", "Board.CDF"});
    EXPECT_EQ(from_file.status, 0) << from_file.err;
    EXPECT_NE(from_file.out.find("Configuration succeeded -- 1 device(s) configured"), std::string::npos)
        << from_file.out << from_file.err;

    const RUN two = run({"-c", "1", "Board.CDF", "Other.cdf"});
    EXPECT_EQ(two.status, 2);
    EXPECT_NE(two.err.find("Error (213036): Argument Other.cdf is illegal -- argument unknown"), std::string::npos);
    const RUN missing = run({"-c", "1", "missing.cdf"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("Error (213009): File name \"missing.cdf\" does not exist or can't be read"),
              std::string::npos);
    const RUN with_auto = run({"-a", "Board.CDF"});
    EXPECT_EQ(with_auto.status, 2);
    EXPECT_NE(with_auto.err.find("option \"auto\" is illegal or missing"), std::string::npos) << with_auto.err;
    // A programming file that is gone refuses the chain description file.
    fs::remove(sof);
    const RUN file_gone = run({"-c", "1", "Board.CDF"});
    EXPECT_EQ(file_gone.status, 2) << file_gone.err;
    EXPECT_EQ(file_gone.out.find("Started Programmer operation"), std::string::npos);
}

// Options that contradict each other or the chain description file are
// refused before anything reaches the board: none is passed over for
// another. The same mode twice, or the file's own mode, runs.
TEST_F(ZpgmCli, ContradictingOptionsAreRefusedBeforeTheBoardIsTouched)
{
    use_boards("sram_chain");
    const std::string sof = make_file("ZT1A", "design.sof");
    ASSERT_TRUE(write_sram_chain_file(sof, "board.cdf"));
    const std::string operation = "p;" + sof + "@1";
    const struct
    {
        std::vector<std::string> arguments;
        std::string error;
    } refused[] = {
        {{"-c", "1", "-m", "JTAG", "-m", "AS", "-o", operation}, "Error (19442): More than one --mode option specified"},
        {{"-c", "1", "-m", "AS", "--mode=JTAG", "-o", operation}, "Error (19442): More than one --mode option specified"},
        {{"-c", "1", "-m", "AS", "board.cdf"}, "Error (213041): Can't run Programmer (zentrel_pgm) -- option \"mode\""},
        {{"-c", "1", "board.cdf", "-o", operation}, "Error (213007): Can't program with both Chain Description File"},
        {{"-c", "1", "board.cdf", "--pr=" + sof + "@1"}, "Error (213007): Can't program with both"},
        {{"-c", "1", "board.cdf", "--trace=log.txt@1"}, "Error (213007): Can't program with both"},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const RUN run_of = run(c.arguments);
        EXPECT_EQ(run_of.status, 2) << run_of.out << run_of.err;
        EXPECT_TRUE(has(run_of, c.error)) << run_of.err;
        EXPECT_FALSE(has(run_of, "Started Programmer operation")) << run_of.out;
        EXPECT_EQ(shown_on("sram_chain", "1", "configuration"), "unconfigured");
    }
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-c", "1", "-m", "JTAG", "-m", "jtag", "-o", operation},
          std::vector<std::string>{"-c", "1", "-m", "JTAG", "board.cdf"}})
    {
        SCOPED_TRACE(testing::PrintToString(arguments));
        ASSERT_EQ(tool("simboard", {"reset", "sram_chain"}).status, 0);
        const RUN ran = run(arguments);
        EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
        EXPECT_EQ(shown_on("sram_chain", "1", "configuration"), "user mode");
    }
}

// A custom database folder that cannot be read, or a database in it that
// cannot, is refused naming it before the board is touched: the run would
// go on with the built-in database alone.
TEST_F(ZpgmCli, ACustomDatabaseFolderThatCannotBeReadIsRefused)
{
    use_boards("sram_chain");
    const std::string sof = make_file("ZT1A", "design.sof");
    fs::create_directories(m_dir / "db_with_folder" / "inner.xml");
    std::ofstream(m_dir / "plain.txt") << "not a folder\n";
    const struct
    {
        std::string folder;
        std::string unreadable;
    } refused[] = {
        {"/nonexistent", "/nonexistent"},
        {(m_dir / "plain.txt").string(), (m_dir / "plain.txt").string()},
        {(m_dir / "db_with_folder").string(), (m_dir / "db_with_folder" / "inner.xml").string()},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.folder);
        const RUN run_of = run({"-c", "1", "-m", "JTAG", "--custom_db_dir=" + c.folder, "-o", "p;" + sof + "@1"});
        EXPECT_EQ(run_of.status, 2) << run_of.out << run_of.err;
        EXPECT_TRUE(has(run_of, "Error (213009): File name \"" + c.unreadable + "\" does not exist or can't be read"))
            << run_of.err;
        EXPECT_FALSE(has(run_of, "Started Programmer operation")) << run_of.out;
        EXPECT_EQ(shown_on("sram_chain", "1", "configuration"), "unconfigured");
    }
    // A folder that can be read is taken by a run of a serial configuration
    // flash (a run that reads none refuses it: zpgm_loader_rows_test.cpp).
    fs::create_directories(m_dir / "empty_db");
    use_boards("sample");
    const std::string flash = make_file("ZS16", "flash.pof");
    const RUN ran = run({"-c", "1", "-m", "AS", "--custom_db_dir=" + (m_dir / "empty_db").string(), "-o",
                         "pv;" + flash});
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
}

// Partial-reconfiguration and trace strings mark the scanned devices. The
// PR family runs the images (these devices run no design with a PR
// controller, and the first one no secure device manager, which would take
// its persona); the engine serves no trace log, so such a run is refused
// before it starts instead of ending in a success with nothing done.
TEST_F(ZpgmCli, PartialReconfigurationAndTraceStringsMarkTheScannedDevices)
{
    const auto two_fpgas = [this](const std::string& first, const std::string& idcode) {
        const std::string board = (m_dir / (first + ".json")).string();
        std::ofstream(board) << R"({"name": "two_fpgas", "cable": {"name": "ByteLancer II", "port": "USB-4", "id": 41},
            "devices": [{"name": ")" + first + R"(", "model": "generic", "idcode": ")" + idcode + R"(", "ir_length": 10},
                        {"name": "ZD5A20", "model": "generic", "idcode": "0x02A05EFD", "ir_length": 10}]})";
        fs::remove_all(m_dir / "state");
        use_boards(board);
    };
    two_fpgas("ZO2G60", "0x02A02EFD");
    const std::string image = make_file("ZD5A20", "image.rbf");
    fs::copy_file(image, m_dir / "IMAGE.RBF");
    const std::string sof = make_file("ZC10A", "design.sof");

    const RUN pr = run({"-c", "1", "-m", "JTAG", "--pr=image.rbf", "--pr=IMAGE.RBF"});
    EXPECT_EQ(pr.status, 3);
    EXPECT_NE(pr.err.find("Error (12896): Partial Reconfiguration status: Can't recognize Partial Reconfiguration "
                          "ipmodule in the device chain"),
              std::string::npos)
        << pr.err;
    const RUN third = run({"-c", "1", "-m", "JTAG", "--pr=image.rbf", "--pr=IMAGE.RBF", "--pr=image.rbf@1"});
    EXPECT_EQ(third.status, 2);
    EXPECT_NE(third.err.find("Error (213014): Device index 1 is already used."), std::string::npos) << third.err;

    // The trace log is a device's with a secure device manager.
    two_fpgas("ZC10A", "0x02A07EFD");
    const RUN trace = run({"-c", "1", "-m", "JTAG", "--pr=image.rbf", "--trace=trace.log"});
    EXPECT_EQ(trace.status, 3);
    EXPECT_NE(trace.err.find("Error (20612): The trace log of device 1"), std::string::npos) << trace.err;
    EXPECT_EQ(trace.out.find("Performing Partial Reconfiguration"), std::string::npos);
    const RUN trace_alone = run({"-c", "1", "-m", "JTAG", "--trace=trace.log"});
    EXPECT_EQ(trace_alone.status, 3);
    EXPECT_NE(trace_alone.err.find("Error (20612): The trace log of device 1 in this version of the Programmer"),
              std::string::npos)
        << trace_alone.err;
    const RUN on_a_file = run({"-c", "1", "-m", "JTAG", "-o", "p;" + sof, "--trace=trace.log"});
    EXPECT_EQ(on_a_file.status, 2);
    EXPECT_NE(on_a_file.err.find("Error (213014): Device index 1 is already used."), std::string::npos);
    const RUN second = run({"-c", "1", "-m", "JTAG", "--pr=" + image + "@2"});
    EXPECT_EQ(second.status, 3) << "an .rbf image suits any device";
}

// A soft-CPU flash run goes to the soft-CPU flash engine, which refuses
// what its options do not allow.
TEST_F(ZpgmCli, SoftCpuFlashRunIsTheEnginesToJudge)
{
    use_boards("softcpu");
    std::ofstream(m_dir / "a.srec") << "S1130000000102030405060708090A0B0C0D0E0F74\nS9030000FC\n";
    const RUN width = run({"-u", "-c", "1", "--width=24", "-P", "a.srec"});
    EXPECT_EQ(width.status, 3);
    EXPECT_NE(width.err.find("Error: Valid widths are 8, 16 and 32\n\n"), std::string::npos) << width.err;

    const RUN no_base = run({"-u", "-c", "1", "-P", "a.srec"});
    EXPECT_EQ(no_base.status, 3);
    EXPECT_NE(no_base.err.find("Error (18927): The FLASH base address must be specified"), std::string::npos)
        << no_base.err;

    const RUN found = run({"--ufp", "--cable=1", "--base=100000", "--read-bytes=0+16", "--read=back.srec"});
    EXPECT_NE(found.out.find("Using cable \"ByteLancer II [USB-3]\", device 1, instance 0x00"), std::string::npos)
        << found.out << found.err;
}

// File kinds and families this version has no algorithm for: every run
// fails with a message that names the algorithm or what is missing, and
// nothing reaches the board. (Each family, once built, turns its row into a
// success.)
TEST_F(ZpgmCli, RunsOfFamiliesNotBuiltFailAndLeaveTheBoardAlone)
{
    const std::string serial = make_jic("ZT1A", "ZS16", "flash.jic");
    const std::string quad = make_jic("ZT1A", "QSPI_512Mb", "quad.jic");
    const std::string nand = make_jic("ZT1A", "NAND_1Gb", "nand.jic");
    const std::string sof = make_file("ZT1A", "design.sof");
    // (The configuration devices' .pof runs: pgm/pgme/cpld/test and
    // pgm/pgme/tallow/test.)
    fs::copy_file(sof, m_dir / "key.ekp");
    const std::string unknown = "Error (209012): Operation failed";
    const std::string behind = "Error (209004): Programming error: the operations requested of the flash memory "
                               "behind device ZT1A at device index 1 can't be performed by this version of the "
                               "Programmer";
    struct ROW
    {
        std::string board;
        std::vector<std::string> operations;
        int status;
        std::string error;
    };
    const ROW rows[] = {
        // The serial flash loader refuses a chain with an unknown device.
        {"sample", {"-o", "p;" + serial + "@1"}, 3, unknown},
        {"sample", {"-o", "e;out.jic;ZS16@1"}, 3, unknown},
        {"sample", {"-o", "p;" + quad + "@1"}, 3, behind},
        {"sample", {"-o", "p;" + nand + "@1"}, 3, behind},
        {"sample", {"-o", "p;key.ekp@1"}, 2,
         "Error (210003): Programming file key.ekp can't be read: the file is a SRAM Object File, not a Key "
         "Programming File"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(row.operations));
        use_boards(row.board);
        const std::string before = board_state(row.board);
        std::vector<std::string> arguments = {"-c", "1", "-m", "JTAG"};
        arguments.insert(arguments.end(), row.operations.begin(), row.operations.end());
        const RUN refused = run(arguments);
        EXPECT_EQ(refused.status, row.status);
        EXPECT_NE(refused.err.find(row.error), std::string::npos) << refused.err;
        EXPECT_EQ(refused.out.find("Successfully performed operation(s)"), std::string::npos);
        EXPECT_EQ(board_state(row.board), before);
    }
    // The Examine's file is its output: not announced, and not written.
    EXPECT_FALSE(fs::exists(m_dir / "out.jic"));
    const RUN examine = run({"-c", "1", "-m", "JTAG", "-o", "e;out.jic;ZS16@1"});
    EXPECT_EQ(examine.out.find("Using programming file"), std::string::npos) << examine.out;
    // The same request twice for one device stays refused, and so does an
    // Examine beside another string (its output would take the other's file).
    const std::vector<std::vector<std::string>> refused = {
        {"-o", "p;" + serial + "@1", "-o", "v;" + serial + "@1"},
        {"-o", "e;out.jic;ZS16@1", "-o", "p;" + sof + "@1"},
        {"-o", "p;" + sof + "@1", "-o", "e;out.jic;ZS16@1"},
    };
    for (const std::vector<std::string>& operations : refused)
    {
        std::vector<std::string> arguments = {"-c", "1", "-m", "JTAG"};
        arguments.insert(arguments.end(), operations.begin(), operations.end());
        const RUN twice = run(arguments);
        EXPECT_EQ(twice.status, 2);
        EXPECT_NE(twice.err.find("Error (213014): Device index 1 is already used."), std::string::npos) << twice.err;
    }
}

// A .jic for the serial flash behind the FPGA's loader: a board whose FPGA
// holds no loader design refuses it, unless the run configures the .jic's
// own loader design first (letter I); one running the loader takes it into
// its flash (each byte in serial order, least significant bit first),
// verifies and blank-checks it, and examines it into a .jic of its own.
TEST_F(ZpgmCli, SerialFlashBehindTheLoaderIsProgrammed)
{
    const std::string file = pgmfile({"make", "--device", "ZT1A", "--flash", "ZS16", "--size", "4096", "--seed",
                                      "6", "-o", (m_dir / "flash.jic").string()});
    const std::string other_design = pgmfile({"make", "--device", "ZT1A", "--flash", "ZS16", "--size", "4096",
                                              "--seed", "6", "--hub", "2", "-o", (m_dir / "other.jic").string()});
    const std::string failed = "Error (209012): Operation failed";
    struct ROW
    {
        std::string board;
        std::string operation;
        int status;
        std::string error;
        bool touches;
    };
    const ROW rows[] = {
        {"sfl", "p;" + file + "@1", 3, "Error (209062): Flash Loader IP not loaded on device 1", false},
        // A design without the loader node: configured, but no loader.
        {"sfl", "pi;" + other_design + "@1", 3, "Error (209062): Flash Loader IP not loaded on device 1", false},
        // The .jic's own loader design first, then its flash image.
        {"sfl", "pi;" + file + "@1", 0, "", true},
        // The loaded board's flash is blank: nothing to verify against yet.
        {"sfl_loaded", "v;" + file + "@1", 3, "Error (209027): Verification failed for device number 1", false},
        {"sfl_loaded", "b;" + file + "@1", 0, "", false},
        {"sfl_loaded", "p;" + file + "@1", 0, "", true},
        // A second run finds the flash programmed and programs it again.
        {"sfl_loaded", "p;" + file + "@1", 0, "", false},
        {"sfl_loaded", "pv;" + file + "@1", 0, "", false},
        {"sfl_loaded", "b;" + file + "@1", 3, "Error (209026): Blank-Check failed on device 1", false},
        {"sfl_loaded", "e;out.jic;ZS16@1", 0, "", false},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.board + " " + row.operation);
        use_boards(row.board);
        const std::string before = flash_state(row.board);
        const RUN result = run({"-c", "1", "-m", "JTAG", "-o", row.operation});
        EXPECT_EQ(result.status, row.status) << result.out << result.err;
        const bool configures = row.operation.rfind("pi;", 0) == 0;
        // Only a run that left the loader design out is told of letter I.
        const bool no_loader = row.error.find("Error (209062)") != std::string::npos;
        EXPECT_EQ(result.out.find("Info (209095): The flash loader is configured by the operation letter I, e.g. -o "
                                  "\"pvi;boot.jic@1\"") != std::string::npos,
                  no_loader && !configures)
            << result.out;
        EXPECT_EQ(result.out.find("Configuration succeeded -- 1 device(s) configured") != std::string::npos,
                  configures)
            << result.out;
        if (row.status == 0)
        {
            size_t at = 0;
            const bool programs = row.operation[0] == 'p';
            for (const char* line : {"Start Serial Flash Loader programming", "Device 1 silicon ID is 0x14",
                                     programs ? "Programming device(s)" : "", "End Serial Flash Loader programming",
                                     "Successfully performed operation(s)"})
            {
                at = result.out.find(line, at);
                EXPECT_NE(at, std::string::npos) << line << " (in this order)\n" << result.out;
            }
        }
        else
        {
            EXPECT_NE(result.err.find(row.error), std::string::npos) << result.err;
            EXPECT_NE(result.err.find(failed), std::string::npos) << result.err;
        }
        EXPECT_EQ(flash_state(row.board) != before, row.touches) << board_state(row.board);
    }
    // The flash holds the file's 4096 bytes, bit-reversed, then erased bytes.
    PGMIO_BITFIELD data;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file(file, data));
    std::vector<uint8_t> flash(0x200000, 0xFF);
    const uint8_t* bytes = data.get_sec_base_address(0);
    for (size_t i = 0; i < 4096; ++i)
        flash[i] = zentrel_reversed(bytes[i]);
    char crc[32];
    std::snprintf(crc, sizeof(crc), "CRC-32 0x%08X", unsigned(zentrel_crc32(flash)));
    for (const char* board : {"sfl", "sfl_loaded"})
        EXPECT_NE(board_state(board).find(crc), std::string::npos) << board_state(board);
    // The examined .jic holds the whole flash in file order.
    PGMIO_BITFIELD examined;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "out.jic").string(), examined));
    ASSERT_EQ(examined.get_section(0)->data.n_bits(), 0x200000u * 8);
    std::vector<uint8_t> expected(0x200000, 0xFF);
    std::copy(bytes, bytes + 4096, expected.begin());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), examined.get_sec_base_address(0)));
}

// Loader boards of the test's own: what the loader set-up and the
// identification refuse, each naming the device.
TEST_F(ZpgmCli, LoaderRunsThatFailNameTheCause)
{
    const std::string file = pgmfile({"make", "--device", "ZT1A", "--flash", "ZS16", "--size", "4096", "--seed",
                                      "6", "-o", (m_dir / "flash.jic").string()});
    const auto fpga = [](const std::string& node) {
        return R"({"name": "ZT1A", "model": "hub", "idcode": "0x020B1EFD", "ir_length": 10,
                   "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USER0": "0x00C", "USER1": "0x00E"},
                   "hub": {"nodes": [)" + node + "]}}";
    };
    const auto board = [this](const std::string& name, const std::string& devices) {
        const std::string path = (m_dir / (name + ".json")).string();
        std::ofstream(path) << R"({"name": ")" << name
                            << R"(", "cable": {"name": "ByteLancer II", "port": "USB-7", "id": 71}, "devices": [)"
                            << devices << "]}";
        return path;
    };
    struct ROW
    {
        std::string board;
        std::string operation;
        std::string error;
    };
    const std::string v1 = R"({"kind": "sfl", "version": 1})";
    const ROW rows[] = {
        {board("unknown_flash", fpga(R"({"kind": "sfl", "version": 1, "flash": {"signature": "0x77"}})")),
         "p;" + file + "@1", "Error (209025): Can't recognize silicon ID for device 1."},
        {board("never", fpga(R"({"kind": "sfl", "version": 1, "never_granted": true})")), "p;" + file + "@1",
         "Error (209075): Serial Flash Loader Active Serial Memory Interface on device 1 is not granted ."},
        {board("mixed", fpga(v1) + "," + fpga(R"({"kind": "sfl", "version": 2})")),
         "p;" + file + "@1 -o p;" + file + "@2",
         "Error (209072): SFL IP version loaded in the device chain is not consistent."},
        // A speed-mode loader whose flash stays busy with a page longer than
        // the page's status poll: the page is named, never counted written.
        {board("slow", fpga(R"({"kind": "sfl", "version": 2, "flash": {"signature": "0x14", "busy_us": 2500000}})")),
         "pv;" + file + "@1",
         "Error (209083): Device 1 did not finish the write of page 0 (address 0x00000000) of its serial flash in time"},
        // A file larger than the flash.
        {board("small", fpga(R"({"kind": "sfl", "version": 1, "flash": {"size": "0x1000", "sector_size": "0x1000",
                                  "signature": "0x14"}})")),
         "p;" + pgmfile({"make", "--device", "ZT1A", "--flash", "ZS64", "--size", "4194305", "--seed", "1", "-o",
                         (m_dir / "large.jic").string()}) + "@1",
         "Error (209025): Can't recognize silicon ID for device 1."},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.board + " " + row.operation);
        use_boards(row.board);
        // Operation strings apart by " -o ".
        std::vector<std::string> arguments = {"-c", "1", "-m", "JTAG"};
        std::istringstream pieces(row.operation);
        for (std::string piece; pieces >> piece;)
            if (piece != "-o")
            {
                arguments.push_back("-o");
                arguments.push_back(piece);
            }
        const RUN result = run(arguments);
        EXPECT_EQ(result.status, 3) << result.out << result.err;
        EXPECT_NE(result.err.find(row.error), std::string::npos) << result.err;
        EXPECT_EQ(result.out.find("Successfully performed operation(s)"), std::string::npos) << result.out;
        if (row.board.find("never") != std::string::npos)
        {
            // The grant is given up after more than 5 seconds of scanning.
            const auto seconds = [&result](const char* label) {
                const size_t at = result.out.find(label);
                EXPECT_NE(at, std::string::npos) << result.out;
                // "... at Sun Dec 27 06:14:02 2026": the clock follows the date.
                const std::string clock = result.out.substr(result.out.find(':', at + std::strlen(label)) - 2, 8);
                return std::stoi(clock.substr(0, 2)) * 3600 + std::stoi(clock.substr(3, 2)) * 60 +
                       std::stoi(clock.substr(6, 2));
            };
            const int elapsed = seconds("Ended Programmer operation at") - seconds("Started Programmer operation at");
            EXPECT_GT(elapsed, 5);
            EXPECT_LT(elapsed, 8);
        }
    }
}

// The hardware utility lives beside the program; a copy of the program
// without it says which file it could not start.
TEST_F(ZpgmCli, ListAndAutoWithoutChainprobeFailNamingIt)
{
    fs::create_directories(m_dir / "alone");
    fs::copy_file(std::string(ZENTREL_BINARY_DIR) + "/bin/zentrel_pgm", m_dir / "alone" / "zentrel_pgm");
    for (const char* option : {"-l", "-a"})
    {
        SCOPED_TRACE(option);
        std::vector<std::string> command = {(m_dir / "alone" / "zentrel_pgm").string(), option};
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        THR_PROCESS_RESULT result;
        thr_run_process(command, options, result);
        EXPECT_EQ(result.status, 3);
        EXPECT_NE(result.error_output.find("Error (213009): File name \"" + (m_dir / "alone" / "chainprobe").string() +
                                           "\" does not exist or can't be read"),
                  std::string::npos)
            << result.error_output;
    }
}

// A soft-CPU flash read reads what it was asked, into a file it wrote.
TEST_F(ZpgmCli, SoftCpuFlashReadsRefuseBadRangesAndUnwrittenFiles)
{
    use_boards("softcpu_flashes");
    const RUN good = run({"-u", "-c", "1", "--base=200000", "--read_bytes=0+16", "--read=back.srec"});
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_TRUE(fs::exists(m_dir / "back.srec"));

    const RUN bad = run({"-u", "-c", "1", "--base=200000", "--read_bytes=0x20", "--read=bad.srec"});
    EXPECT_EQ(bad.status, 3);
    EXPECT_NE(bad.err.find("Error: You must pass a valid byte range to --read_bytes"), std::string::npos) << bad.err;
    EXPECT_EQ(bad.out.find("Reading from offset"), std::string::npos) << "nothing is read";
    EXPECT_FALSE(fs::exists(m_dir / "bad.srec"));

    const std::string unwritable = (m_dir / "no_such_folder" / "back.srec").string();
    const RUN lost = run({"-u", "-c", "1", "--base=200000", "--read_bytes=0+16", "--read=" + unwritable});
    EXPECT_EQ(lost.status, 3);
    EXPECT_NE(lost.err.find("Unable to write to file " + unwritable), std::string::npos) << lost.err;
}

// A chain description file that is a pipe is refused at once, not waited on
// (nothing ever writes to this one).
TEST_F(ZpgmCli, AChainDescriptionThatIsAPipeIsRefusedNotWaitedOn)
{
    const fs::path pipe = m_dir / "chain.cdf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const RUN refused = run({"-c", "1", pipe.string()});
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_NE(refused.err.find("Chain description file " + pipe.string() + " is a FIFO, not a regular file"),
              std::string::npos)
        << refused.err;
}

// An address or device index that would be cut or wrapped to another one
// refuses the run: the flash at the address the value wraps to is left alone.
TEST_F(ZpgmCli, SoftCpuFlashRunsRefuseAddressesAndDevicesThatWouldWrap)
{
    use_boards("softcpu_flashes");
    std::ofstream(m_dir / "a.srec") << "S1130000000102030405060708090A0B0C0D0E0F74\nS9030000FC\n";
    const std::string wide = "Error: You must pass a hexadecimal address of 32 bits to --base";
    const struct
    {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        {{"--base=100200000", "-P", "a.srec"}, wide},
        {{"--base=0x200000x", "-P", "a.srec"}, wide},
        {{"--base=", "-P", "a.srec"}, wide},
        {{"--base=200000", "--csr=100380000", "-P", "a.srec"},
         "Error: You must pass a hexadecimal address of 32 bits to --csr"},
        {{"--base=200000", "--device=4294967297", "--read_bytes=0+16", "--read=wrapped.srec"},
         "Error: You must pass a positive integer as an argument to --device"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        std::vector<std::string> arguments = {"-u", "-c", "1"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const RUN refused = run(arguments);
        EXPECT_EQ(refused.status, 3);
        EXPECT_NE(refused.err.find(c.error), std::string::npos) << refused.err;
        EXPECT_EQ(refused.out.find("Programming"), std::string::npos) << refused.out;
        EXPECT_FALSE(fs::exists(m_dir / "wrapped.srec"));
    }
}

TEST_F(ZpgmCli, ImportsOfMissingFilesFailTheRun)
{
    const RUN bsdl = run({"--bsdl=chip.bsd"});
    EXPECT_EQ(bsdl.status, 3);
    EXPECT_NE(bsdl.err.find("Error (213055): Cannot find Zentrel User-Defined Device or BSDL File " +
                            (m_dir / "chip.bsd").string()),
              std::string::npos)
        << bsdl.err;
    const RUN zud = run({"--import_zud=in.zud"});
    EXPECT_EQ(zud.status, 3);
    EXPECT_NE(zud.err.find("Error (213055): Cannot find Zentrel User-Defined Device or BSDL File "),
              std::string::npos)
        << zud.err;
}

}  // namespace

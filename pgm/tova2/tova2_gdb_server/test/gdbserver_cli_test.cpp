// tova2-gdb-server as a child process against the simulated soft CPU of
// the board "softcpu" (virtual clock, its state kept between the runs of a
// test): processor states left for the next command, the system-id check,
// option conflicts, open failures, runs until exit with counters.
#include "program_child.h"
#include "zentrel_test_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::string SERVER = zentrel_program("tova2-gdb-server");
const std::string DATA = std::string(ZENTREL_SOURCE_DIR) + "/pgm/tova2/tova2_gdb_server/test/data/";

class GdbServerCli : public ZENTREL_BOARD_TEST
{
protected:
    GdbServerCli() : ZENTREL_BOARD_TEST("tova2_gdb_cli_", "softcpu") {}

    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        ::setenv("TZ", "UTC", 1);
    }

    // A program of test/data, assembled into the test's folder; its file name.
    std::string assemble(const std::string& name)
    {
        const std::string srec = name + ".srec";
        const ZENTREL_PROGRAM_RUN as = zentrel_run_in(m_dir, {zentrel_program("softcpu-as"), DATA + name, srec});
        EXPECT_EQ(as.status, 0) << as.err;
        return srec;
    }
    std::string assemble_text(const std::string& name, const std::string& source)
    {
        std::ofstream(m_dir / name) << source;
        const ZENTREL_PROGRAM_RUN as =
            zentrel_run_in(m_dir, {zentrel_program("softcpu-as"), (m_dir / name).string(), name + ".srec"});
        EXPECT_EQ(as.status, 0) << as.err;
        return name + ".srec";
    }

    ZENTREL_PROGRAM_RUN server(std::vector<std::string> args)
    {
        args.insert(args.begin(), SERVER);
        return zentrel_run_in(m_dir, args);
    }
    void board(const std::vector<std::string>& args)
    {
        std::vector<std::string> command = {zentrel_program("simboard")};
        command.insert(command.end(), args.begin(), args.end());
        const ZENTREL_PROGRAM_RUN run = zentrel_run_in(m_dir, command);
        ASSERT_EQ(run.status, 0) << run.err;
    }
    // A board file of the test: the softcpu board changed by the function.
    template <class CHANGE>
    std::string board_file(const std::string& name, CHANGE&& change)
    {
        std::ifstream in(DATA + "../../../../../sim/boards/softcpu.json");
        nlohmann::json json = nlohmann::json::parse(in);
        json["name"] = name;
        change(json["devices"][0]["hub"]["nodes"]);
        const std::string path = (m_dir / (name + ".json")).string();
        std::ofstream(path) << json.dump(1);
        return path;
    }

};

// What a run leaves the processor as is what the next one finds.
TEST_F(GdbServerCli, ProcessorStateCarriesOverToTheNextRun)
{
    const std::string spins = assemble("spins.s");
    const ZENTREL_PROGRAM_RUN go = server({"--go", spins});
    EXPECT_EQ(go.status, 0) << go.err;
    EXPECT_TRUE(has(go.out, "Using cable \"ByteLancer II [USB-3]\", device 1, instance 0x00\n")) << go.out;
    EXPECT_TRUE(has(go.out, "\rDownloaded 1KB in 0.0s        \n")) << go.out;
    EXPECT_TRUE(has(go.out, "\rVerified OK                         \n")) << go.out;
    EXPECT_TRUE(has(go.out, "Starting processor at address 0x00002000\n")) << go.out;

    struct STEP
    {
        std::vector<std::string> args;
        const char* pause;
        const char* end;
    };
    const STEP steps[] = {
        // No files, the processor running: paused for the cycle, then restored.
        {{}, "Pausing target processor: OK\n", "Restarting target processor\n"},
        {{"--stop"}, "Pausing target processor: OK\n", "Leaving target processor paused\n"},
        {{}, "Processor is already paused\n", "Leaving target processor paused\n"},
        {{"--go"}, "Processor is already paused\n", "Starting target processor\n"},
        // Files without --go leave it paused after the download.
        {{spins}, "Pausing target processor: OK\n", "Leaving target processor paused\n"},
        {{"-r", "-g"}, "Resetting and pausing target processor: OK\n", "Starting target processor\n"},
    };
    for (const STEP& step : steps)
    {
        const ZENTREL_PROGRAM_RUN run = server(step.args);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(has(run.out, step.pause)) << run.out;
        EXPECT_TRUE(has(run.out, step.end)) << run.out;
    }

    // A processor that answers no pause is reset; the internal test then
    // cannot pause it at all.
    board({"fault", "softcpu", "1", "not_responding"});
    const ZENTREL_PROGRAM_RUN stuck = server({"--internal-test"});
    EXPECT_EQ(stuck.status, 20) << stuck.out << stuck.err;
    const ZENTREL_PROGRAM_RUN reset = server({});
    EXPECT_EQ(reset.status, 0) << reset.err;
    EXPECT_TRUE(has(reset.out, "Pausing target processor: not responding.\nResetting and trying again: OK\n"))
        << reset.out;
    // After such a reset its state is unknown: it is not started again.
    EXPECT_TRUE(has(reset.out, "Leaving target processor paused\n")) << reset.out;
}

TEST_F(GdbServerCli, SystemIdCheck)
{
    // The board's peripheral: id 0x1234ABCD, time stamp 1700000000.
    struct CASE
    {
        std::vector<std::string> args;
        int status;
        std::vector<const char*> lines;
    };
    const char* mismatch = "The software you are downloading may not run on the system which is currently\n"
                           "configured into the device.  Please download the correct SOF or recompile.\n";
    const CASE cases[] = {
        {{"--sidp=10000", "--id=0x1234ABCD", "-t", "1700000000"},
         0,
         {"Reading System ID at address 0x00010000: verified\n"}},
        {{"-s", "0x10000", "--id=305441741"},
         0,
         {"Reading System ID at address 0x00010000: \n    ID value verified\n"
          "    Timestamp value was not verified: value was not specified\n"}},
        {{"--sidp=10000", "--id=0x1234ABCE"},
         1,
         {"    ID value does not match: read 0x1234ABCD; expected 0x1234ABCE\n", mismatch}},
        {{"--sidp=10000", "--timestamp=0x5f000000"},
         1,
         {"    ID value was not verified: value was not specified\n",
          "    Timestamp value does not match: image on board is newer than expected\n"
          "    Read timestamp 22:13:20 2023/11/14; expected  4:05:20 2020/07/04\n",
          mismatch}},
        {{"--sidp=10000", "--timestamp=1700000001"},
         1,
         {"image on board is older than expected\n    Read timestamp 22:13:20 2023/11/14; expected 22:13:21 2023/11/14\n"}},
        // Leading zero: octal.
        {{"--sidp=10000", "--id=02215125715"}, 0, {"    ID value verified\n"}},
    };
    for (const CASE& c : cases)
    {
        const ZENTREL_PROGRAM_RUN run = server(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[1] << run.out << run.err;
        for (const char* line : c.lines)
            EXPECT_TRUE(has(run.out, line)) << c.args[1] << "\n" << run.out;
    }

    // Accepted: the download and the rest of the cycle happen; the run still
    // ends with 1.
    const std::string counts = assemble("counts.s");
    const ZENTREL_PROGRAM_RUN accepted = server({"--sidp=10000", "--id=1", "--accept-bad-sysid", "--go", counts});
    EXPECT_EQ(accepted.status, 1) << accepted.out << accepted.err;
    EXPECT_TRUE(has(accepted.out, "Warning: The software you are downloading may not run on the system which\n"
                                    "is currently configured into the device.\n"))
        << accepted.out;
    EXPECT_TRUE(has(accepted.out, "Verified OK")) << accepted.out;
    EXPECT_TRUE(has(accepted.out, "Starting processor at address 0x00002000\n")) << accepted.out;
}

// Numbers of the system-id options are whole numbers in their radix and
// fit 32 bits; anything else is a command-line error naming the option
// (it once became 0 or a cut value, so a wrong id passed).
TEST_F(GdbServerCli, SystemIdNumbersThatAreNotWholeAreRefused)
{
    const char* const bad[][2] = {
        {"--sidp=10000g", "--sidp"}, {"--sidp=", "--sidp"},          {"--id=0x1234ABCD5", "--id"},
        {"--id=12abc", "--id"},      {"--timestamp=-1", "--timestamp"}, {"-t", "--timestamp"},
    };
    for (const auto& [option, name] : bad)
    {
        std::vector<std::string> args = {option};
        if (std::string(option) == "-t")
            args.push_back("99999999999");
        const ZENTREL_PROGRAM_RUN run = server(args);
        EXPECT_EQ(run.status, 16) << option;
        EXPECT_TRUE(has(run.err, std::string("as an argument to ") + name + " (not \"")) << option << run.err;
        EXPECT_TRUE(has(run.err, "usage: tova2-gdb-server")) << option;
        EXPECT_FALSE(has(run.out, "Using cable")) << option;
    }
}

TEST_F(GdbServerCli, CommandLineRowsAndConflicts)
{
    const std::string counts = assemble("counts.s");
    const std::string big = assemble_text("big.s", ".big_endian\n_start: nop\n        exit\n");
    const std::string unmapped = assemble_text("unmapped.s", ".org 0x5000000\n_start: exit\n");
    std::ofstream(m_dir / "no_data.srec") << "S9030000FC\n";
    struct CASE
    {
        std::vector<std::string> args;
        int status;
        const char* out;  // on the standard output stream ("" none wanted)
        const char* err;
    };
    const CASE cases[] = {
        {{"--help"}, 16, "  5) Otherwise, the processor state will be restored.\n", ""},
        {{"--device=0"}, 16, "", "Error: You must pass a positive integer as an argument to --device\n\nusage:"},
        {{"-i", "256"}, 16, "", "Error: You must pass an integer between 0 and 255 as an argument to --instance\n"},
        {{"--wait=1x"}, 16, "", "Error: You must pass a positive integer as an argument to --wait\n"},
        // A number is read whole and a refusal names its option.
        {{"--tcpport=65536"}, 16, "",
         "Error: You must pass a port number between 1 and 65535, auto or none as an argument to --tcpport (not "
         "\"65536\")\n\nusage: tova2-gdb-server"},
        {{"--tcpport=80x"}, 16, "", "as an argument to --tcpport (not \"80x\")\n"},
        {{"--tcpport=-1"}, 16, "", "as an argument to --tcpport (not \"-1\")\n"},
        {{"--tcptimeout=0"}, 16, "", "Error: You must pass a positive integer as an argument to --tcptimeout\n"},
        {{"--tcptimeout=5s"}, 16, "", "Error: You must pass a positive integer as an argument to --tcptimeout\n"},
        {{"--connect-reset=1x"}, 16, "", "Error: You must pass a number as an argument to --connect-reset\n"},
        {{"--no-such-option"}, 16, "", "usage: tova2-gdb-server"},
        {{"--go", "--stop"}, 0, "Starting target processor\n", "Ignoring --stop option because --go also specified\n"},
        {{"--pm=instr", "--stop"}, 0, "Leaving target processor paused\n",
         "Ignoring --performance-monitor and/or --wait-target-exit because --stop\nalso specified\n"},
        {{"--wait-target-exit", "--go", counts}, 0, "Starting processor at address",
         "Ignoring --performance-monitor and/or --wait-target-exit because --go\nalso specified\n"},
        {{"--tcpport=auto", "--go", "--stop", "--wait-target-exit"}, 0, "Listening on port ",
         "Ignoring --go option because --tcpport also specified\nIgnoring --stop option because --tcpport also "
         "specified\nIgnoring --performance-monitor and/or --wait-target-exit because --tcpport\n"},
        // The count-down passes on the virtual clock; the time-out is cut to 99 s.
        {{"--tcpport=auto", "--tcptimeout=500"}, 0, "99s", ""},
        {{"--tcpport=none", "--go"}, 0, "Starting target processor\n", ""},
        {{"--connect-reset=1"}, 0, "Resetting and pausing target processor: OK\n",
         "Warning: option --connect-reset is deprecated\n"},
        {{"--connect-reset=0"}, 0, "Processor is already paused\n", "Warning: option --connect-reset is deprecated\n"},
        {{"--kitdir", "/x", "--console=1"}, 0, "Leaving target processor paused\n",
         "Warning: option --kitdir is obsolete and has been ignored\n"
         "Warning: option --console is obsolete and has been ignored\n"},
        {{big}, 0, "Verified OK", "Warning: trying to use big-endian srec with little-endian hardware\n"},
        {{counts, big}, 0, "Verified OK", "Warning: File big.s.srec has different endianness from file counts.s.srec\n"},
        {{"missing.srec"}, 32, "", "missing.srec"},
        // Memory the processor does not have takes no download, verified or not.
        {{"--no-verify", unmapped}, 4, "\nDownload failed between address 0x5000000 and 0x5000003\n", ""},
        {{"no_data.srec", "--go"}, 0, "Downloaded 0KB in 0.0s", ""},
        {{"--pm=all"}, 0, "Unable to set 15 performance monitoring counters, only 4 available\n", ""},
    };
    for (const CASE& c : cases)
    {
        const ZENTREL_PROGRAM_RUN run = server(c.args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << run.out << run.err;
        EXPECT_TRUE(has(run.out, c.out)) << c.args[0] << "\n" << run.out;
        EXPECT_TRUE(has(run.err, c.err)) << c.args[0] << "\n" << run.err;
    }
    // A broken S-record ends with that read's own status.
    std::ofstream(m_dir / "bad.srec") << "S1060000010203F2\n";
    EXPECT_EQ(server({"bad.srec"}).status, 64);
    // A folder is no S-record file (it once read as an empty image).
    EXPECT_EQ(server({"."}).status, 32);
    ::setenv("ZENTREL_SIM_BOARDS", "softcpu_be", 1);
    const ZENTREL_PROGRAM_RUN little = server({counts});
    EXPECT_EQ(little.status, 0) << little.err;
    EXPECT_TRUE(has(little.err, "Warning: trying to use little-endian srec with big-endian hardware\n")) << little.err;
}

// Files that give one byte two values are refused before the processor is
// opened, naming both records and the address; files that agree where they
// overlap are downloaded and verified.
TEST_F(GdbServerCli, FilesThatGiveAByteTwoValuesAreNotDownloaded)
{
    const std::string program = assemble_text("program.s", ".org 0x2000\n_start: nop\n        exit\n");
    const std::string other = assemble_text("other.s", ".org 0x2004\n        nop\n");
    const std::string same = assemble_text("same.s", ".org 0x2004\n        exit\n");
    const ZENTREL_PROGRAM_RUN refused = server({"--go", program, other});
    EXPECT_EQ(refused.status, 64) << refused.out << refused.err;
    EXPECT_TRUE(has(refused.err, "Address 0x00002004 is given two values: ")) << refused.err;
    EXPECT_TRUE(has(refused.err, " by \"program.s.srec\" (line 2) and ")) << refused.err;
    EXPECT_TRUE(has(refused.err, " by \"other.s.srec\" (line 2)\n")) << refused.err;
    EXPECT_FALSE(has(refused.out, "Using cable")) << refused.out;
    EXPECT_FALSE(has(refused.out, "Downloaded")) << refused.out;

    const ZENTREL_PROGRAM_RUN agreed = server({"--go", program, same});
    EXPECT_EQ(agreed.status, 0) << agreed.out << agreed.err;
    EXPECT_TRUE(has(agreed.out, "Verified OK")) << agreed.out;
}

// A process-id file that is a FIFO, a folder or a device is refused by
// name, to write before the processor is opened and to read when the
// signal is due (the processor is then left as it is, not started).
TEST_F(GdbServerCli, PidFilesThatAreNoRegularFilesAreRefusedByName)
{
    const std::string program = assemble("spins.s");
    const std::string fifo = (m_dir / "pid.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string folder = (m_dir / "pid.d").string();
    std::filesystem::create_directory(folder);
    struct CASE
    {
        std::string file;
        const char* kind;
    };
    const CASE cases[] = {{fifo, "a FIFO"}, {folder, "a folder"}, {"/dev/zero", "a device"}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string why = "\": it is " + std::string(c.kind) + ", not a regular file";
        const ZENTREL_PROGRAM_RUN written = server({"--write-pid", c.file, "--go", program});
        EXPECT_EQ(written.status, 32) << written.out << written.err;
        EXPECT_TRUE(has(written.err, "Error: Unable to write the process ID to \"" + c.file + why + "\n"))
            << written.err;
        EXPECT_FALSE(has(written.out, "Using cable")) << written.out;
        const ZENTREL_PROGRAM_RUN signalled = server({"--signal-pid", c.file, "--go", program});
        EXPECT_EQ(signalled.status, 32) << signalled.out << signalled.err;
        EXPECT_TRUE(has(signalled.err, "Error: Unable to read file \"" + c.file + why + " - signal not sent\n"))
            << signalled.err;
        EXPECT_FALSE(has(signalled.out, "Starting processor")) << signalled.out;
    }
    // A file that cannot be made is refused alike (the run went on without it).
    const ZENTREL_PROGRAM_RUN nowhere = server({"--write-pid", "no_folder/pid", "--go", program});
    EXPECT_EQ(nowhere.status, 32) << nowhere.out << nowhere.err;
    EXPECT_TRUE(has(nowhere.err, "Error: Unable to write the process ID to \"no_folder/pid\": No such file or directory\n")) << nowhere.err;
    EXPECT_FALSE(has(nowhere.out, "Using cable")) << nowhere.out;
}

TEST_F(GdbServerCli, OpenFailureRows)
{
    const std::string two_cpus = board_file("two_cpus", [](nlohmann::json& nodes) {
        nlohmann::json second = nodes[0];
        second["instance"] = 1;
        nodes.push_back(second);
    });
    struct CASE
    {
        const char* boards;
        std::vector<std::string> args;
        std::vector<std::string> fault;  // simboard fault arguments, or none
        int status;
        const char* err;
    };
    const CASE cases[] = {
        {"softcpu", {"--cable=Nope"}, {}, 8,
         "There are no JTAG cables available on your system which match the --cable\noption you provided (Nope).\n"},
        {"softcpu:softcpu_be", {}, {}, 8,
         "the \"Target Connection\" tab).\nNo --cable option was provided (or you selected Automatic)\n"},
        {"sample", {}, {}, 2, "There are no Tova II CPUs with debug modules available which match the values\n"},
        {"softcpu", {"--instance=3"}, {}, 2, "There are no Tova II CPUs with debug modules available"},
        {two_cpus.c_str(), {}, {}, 8, "There are two or more Tova II CPUs with debug modules available which match\n"},
        {"softcpu", {}, {"cable", "disconnected"}, 8, "The selected JTAG cable is not plugged into your PC.\n"},
        {"softcpu", {}, {"cable", "port_in_use"}, 8,
         "Another application is using the target processor (or is using the JTAG cable\n"},
        {"softcpu", {}, {"cable", "bad_chain"}, 8,
         "The selected JTAG cable is either not connected to a board, or\nthe board is not switched on.\n"},
    };
    for (const CASE& c : cases)
    {
        ::setenv("ZENTREL_SIM_BOARDS", c.boards, 1);
        if (!c.fault.empty())
            board({"fault", "softcpu", c.fault[0], c.fault[1]});
        const ZENTREL_PROGRAM_RUN run = server(c.args);
        EXPECT_EQ(run.status, c.status) << c.boards << run.err;
        EXPECT_TRUE(has(run.err, c.err)) << c.boards << "\n" << run.err;
        EXPECT_FALSE(has(run.out, "Using cable")) << run.out;
        if (!c.fault.empty())
            board({"clear", "softcpu", c.fault[0]});
    }
    // The second program in the two-processor board is reached by instance.
    ::setenv("ZENTREL_SIM_BOARDS", two_cpus.c_str(), 1);
    const ZENTREL_PROGRAM_RUN picked = server({"--instance=1"});
    EXPECT_EQ(picked.status, 0) << picked.err;
    EXPECT_TRUE(has(picked.out, "instance 0x01\n")) << picked.out;
}

TEST_F(GdbServerCli, RunUntilExitWithCounters)
{
    const std::string counts = assemble("counts.s");
    const ZENTREL_PROGRAM_RUN exited = server({"--wait-target-exit", counts});
    EXPECT_EQ(exited.status, 42) << exited.out << exited.err;
    EXPECT_TRUE(has(exited.out, "Running target program until exit\nTarget program exited with return code 42\n"
                                  "Leaving target processor paused\n"))
        << exited.out;

    // Instructions: three to start, three a round for 100 rounds, seven to
    // the exit trap and the trap itself; cycles add one for each of the two
    // stores.
    const ZENTREL_PROGRAM_RUN counted = server({"--pm=instr,total,xyz", counts});
    EXPECT_EQ(counted.status, 0) << counted.out << counted.err;
    EXPECT_TRUE(has(counted.err, "Warning: Ignored unknown option --pm=xyz\n")) << counted.err;
    const std::regex lines("Running performance monitors\n"
                           "     total = 0x([0-9A-F]{16}) \\(([0-9]+)\\)\n"
                           "     instr = 0x([0-9A-F]{16}) \\(([0-9]+)\\)\n");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(counted.out, found, lines)) << counted.out;
    EXPECT_EQ(std::stoll(found[1], nullptr, 16), std::stoll(found[2]));
    EXPECT_EQ(std::stoll(found[4]) + 2, std::stoll(found[2])) << counted.out;
    EXPECT_GT(std::stoll(found[4]), 300);

    // More events than counters with a file: one run after another, each
    // with a new download, until every event was counted.
    const ZENTREL_PROGRAM_RUN rounds = server({"--pm=3,4,5,6,7,8", counts});
    EXPECT_EQ(rounds.status, 0) << rounds.err;
    for (const char* name : {"   total = ", "   instr = ", "  retire = ", " rdstall = ", " wrstall = ", "  flushp = "})
        EXPECT_TRUE(has(rounds.out, name)) << name << rounds.out;
    size_t downloads = 0;
    for (size_t at = 0; (at = rounds.out.find("Downloaded ", at)) != std::string::npos; ++at)
        ++downloads;
    EXPECT_EQ(downloads, 2u) << rounds.out;

    // Only the exit gives the program's code: a program stopped on its way
    // never finished, and the run says what stopped it.
    struct STOP
    {
        const char* program;
        const char* why;
    };
    const STOP stops[] = {
        {"stops_early.s", "a break instruction"},
        {"hostcalls.s", "a host call, which only a connected GDB serves"},
    };
    for (const STOP& row : stops)
    {
        const ZENTREL_PROGRAM_RUN stopped = server({"--wait-target-exit", assemble(row.program)});
        EXPECT_EQ(stopped.status, 4) << row.program << stopped.out << stopped.err;
        EXPECT_TRUE(has(stopped.out, "Warning: processor stopped before program exit\n")) << stopped.out;
        EXPECT_FALSE(has(stopped.out, "exited with return code")) << stopped.out;
        EXPECT_TRUE(has(stopped.err, std::string("Target program did not exit: the processor was stopped by ") +
                                           row.why + "\n"))
            << row.program << stopped.err;
    }

    // Items that are no event, or longer than any name, are warned about.
    const std::string long_item(40, 'a');
    const ZENTREL_PROGRAM_RUN odd = server({"--pm=18, ,," + long_item + ",ALL,4294967299", "--go"});
    EXPECT_TRUE(has(odd.err, "Warning: Ignored unknown option --pm=18\n")) << odd.err;
    EXPECT_TRUE(has(odd.err, "Warning: Ignored unknown option --pm=4294967299\n")) << odd.err;
    EXPECT_TRUE(has(odd.err, "longer than 31 characters: " + long_item + "\n")) << odd.err;
}

// A run until exit that cannot go on ends: a target that stops answering
// while it runs fails the run (it was polled for ever), and counters for
// an image without an entry address, which is never started, download once
// (the cycle used to repeat for the events left, for ever).
TEST_F(GdbServerCli, RunUntilExitEndsWhenItCannotGoOn)
{
    const std::string spins = assemble("spins.s");
    PROGRAM_CHILD run(m_dir, {SERVER, "--wait-target-exit", spins});
    ASSERT_FALSE(run.read_until("Running target program until exit\n").empty()) << run.seen();
    // The running server takes the board between its polls: simboard waits
    // for it on the real clock.
    ::unsetenv("ZENTREL_VIRTUAL_CLOCK");
    board({"fault", "softcpu", "cable", "disconnected"});
    ::setenv("ZENTREL_VIRTUAL_CLOCK", "1", 1);
    ASSERT_FALSE(run.read_until("The target processor no longer answers: its state is unknown\n").empty())
        << run.seen();
    EXPECT_EQ(run.finish(), 4) << run.seen();
    EXPECT_FALSE(has(run.seen(), "Leaving target processor")) << run.seen();
    board({"clear", "softcpu", "cable"});

    std::ofstream(m_dir / "no_entry.srec") << "S107200000000000D8\n";
    PROGRAM_CHILD counted(m_dir, {SERVER, "--pm=total", "no_entry.srec"});
    ASSERT_FALSE(counted.read_until("Leaving target processor paused\n").empty()) << counted.seen();
    ASSERT_EQ(counted.read_until("Downloading"), "") << counted.seen();
    EXPECT_EQ(counted.finish(), 0) << counted.seen();
    EXPECT_FALSE(has(counted.seen(), "Running performance monitors")) << counted.seen();
}

// On a big-endian processor a program stated little-endian cannot run: its
// first byte-swapped instruction faults and the processor stays there, so a
// run until its exit was polled for ever. Such a run is refused before
// anything is written; a program in the processor's order, or one whose
// file states no order, still runs to its exit.
TEST_F(GdbServerCli, ProgramOfTheOtherByteOrderIsNotRunUntilExit)
{
    const std::string little = assemble("counts.s");
    const std::string big = assemble_text("big.s", ".big_endian\n_start: ori r2, r0, 7\n        exit\n");
    std::ifstream stated(m_dir / big);
    std::string line, unstated_text;
    while (std::getline(stated, line))
        if (line.rfind("S0", 0) != 0)
            unstated_text += line + "\n";
    std::ofstream(m_dir / "unstated.srec") << unstated_text;
    ::setenv("ZENTREL_SIM_BOARDS", "softcpu_be", 1);
    const std::string refused =
        "Not running the program until exit: its instructions are in the other byte order,\n"
        "so the processor cannot run it and it would never exit\n";
    struct CASE
    {
        std::vector<std::string> args;
        int status;
        std::string seen;
    };
    const CASE cases[] = {
        {{"--wait-target-exit", little}, 4, refused},
        {{"--pm=instr", little}, 4, refused},
        {{"--wait-target-exit", big}, 7, "Target program exited with return code 7\n"},
        {{"--wait-target-exit", "unstated.srec"}, 7, "Target program exited with return code 7\n"},
        {{"--go", little}, 0, "Starting processor at address 0x00002000\n"},
    };
    for (const CASE& c : cases)
    {
        std::vector<std::string> command = {SERVER};
        command.insert(command.end(), c.args.begin(), c.args.end());
        PROGRAM_CHILD run(m_dir, command, {{}, true});
        ASSERT_TRUE(run.finish_within(std::chrono::seconds(60))) << c.args[1] << " never ended\n" << run.seen();
        EXPECT_EQ(run.status(), c.status) << c.args[1] << "\n" << run.seen();
        EXPECT_TRUE(has(run.seen(), c.seen)) << c.args[1] << "\n" << run.seen();
        EXPECT_EQ(has(run.seen(), "Downloading"), c.status != 4) << c.args[1] << "\n" << run.seen();
    }
}

TEST_F(GdbServerCli, ProfileIsWrittenAtTheExit)
{
    const std::string profiled = assemble("profiled.s");
    const ZENTREL_PROGRAM_RUN run = server({"--write-gmon=gmon.out", profiled});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "Running target program until exit\n")) << run.out;
    std::ifstream in(m_dir / "gmon.out", std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Header, then the histogram record: tag 0, low and high PC, 16 bins.
    ASSERT_GE(file.size(), 20u + 1 + 16 + 15 + 1 + 32) << file.size();
    EXPECT_EQ(file.substr(0, 8), std::string("gmon\x01\0\0\0", 8));
    EXPECT_EQ(file[20], '\0');
    EXPECT_EQ(file.substr(21, 8), std::string("\0\x20\0\0\x40\x20\0\0", 8));
    EXPECT_EQ(file.substr(file.size() - 32, 4), std::string("\x02\0\x01\0", 4));
    // A file that cannot be created is said so (the run once ended as if
    // it had been written).
    const ZENTREL_PROGRAM_RUN nowhere = server({"--write-gmon=no_folder/gmon.out", profiled});
    EXPECT_TRUE(has(nowhere.err, "Error: unable to open no_folder/gmon.out file for writing\n")) << nowhere.err;
    EXPECT_EQ(nowhere.status, 32) << nowhere.out << nowhere.err;
    // A FIFO (the upload waited for a reader for ever) or a folder is
    // refused before the program runs; a device takes the profile.
    const std::string fifo = (m_dir / "gmon.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(m_dir / "gmon.d");
    const std::pair<std::string, const char*> refused_files[] = {{fifo, "a FIFO"}, {"gmon.d", "a folder"}};
    for (const auto& [file, kind] : refused_files)
    {
        SCOPED_TRACE(file);
        const ZENTREL_PROGRAM_RUN refused = server({"--write-gmon=" + file, profiled});
        EXPECT_EQ(refused.status, 32) << refused.out << refused.err;
        EXPECT_TRUE(has(refused.err, "Error: Unable to write the profile to \"" + file + "\": it is " + kind +
                                         ", not a regular file\n"))
            << refused.err;
        EXPECT_FALSE(has(refused.out, "Running target program")) << refused.out;
    }
    const ZENTREL_PROGRAM_RUN device = server({"--write-gmon=/dev/null", profiled});
    EXPECT_EQ(device.status, 0) << device.out << device.err;

    // gprof reads it against a program whose function covers the histogram
    // (a 32-bit ELF of binutils with its text at 0x2000): three samples.
    std::ofstream(m_dir / "covers.s") << ".text\n.globl _start, sampled\n.type sampled,@function\n"
                                         "_start:\nsampled:\n.fill 0x40,1,0x90\n.size sampled,0x40\n";
    ASSERT_EQ(zentrel_run_in(m_dir, {"as", "--32", "-o", "covers.o", "covers.s"}).status, 0);
    ASSERT_EQ(zentrel_run_in(m_dir, {"ld", "-m", "elf_i386", "-Ttext=0x2000", "-o", "covers", "covers.o"}).status, 0);
    const ZENTREL_PROGRAM_RUN report = zentrel_run_in(m_dir, {"gprof", "-b", "covers", "gmon.out"});
    EXPECT_EQ(report.status, 0) << report.err;
    EXPECT_TRUE(std::regex_search(report.out, std::regex("100\\.00 +0\\.00 +0\\.00 .*sampled\n"))) << report.out;
}

// The speed test reads and writes 1 MiB at 0x900000 (board softcpu_big).
TEST_F(GdbServerCli, InternalTestMeasuresReadAndWriteSpeed)
{
    ::setenv("ZENTREL_SIM_BOARDS", "softcpu_big", 1);
    const ZENTREL_PROGRAM_RUN run = server({"--internal-test"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::regex_search(run.out, std::regex("Measuring read speed\r\\.{64}Read speed: 1048576 bytes took "
                                                      "[0-9]+\\.[0-9]{3}ms \n")))
        << run.out;
    EXPECT_TRUE(std::regex_search(run.out, std::regex("Measuring write speed\r\\.{64}Write speed: 1048576 bytes "
                                                      "took [0-9]+\\.[0-9]{3}ms \n")))
        << run.out;
    // Without memory there: a failure, not a speed.
    ::setenv("ZENTREL_SIM_BOARDS", "softcpu", 1);
    EXPECT_EQ(server({"--internal-test"}).status, 4);
}

// Ctrl-C during the download cancels it; during a run until exit it pauses
// the processor. Either way the status is 127.
// The board's flash keeps its bytes under plain writes, as a flash in read
// mode does: a download there is not verified (it once was, as if the
// flash took the program).
TEST_F(GdbServerCli, DownloadIntoFlashFailsItsVerify)
{
    const std::string srec = assemble_text("in_flash.s", ".org 0x100100\n.word 0x12345678\n");
    const ZENTREL_PROGRAM_RUN run = server({"--stop", srec});
    EXPECT_EQ(run.status, 4) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "\nVerify failed between address 0x100100 and 0x100103\n")) << run.out;
    EXPECT_FALSE(has(run.out, "Verified OK")) << run.out;
}

TEST_F(GdbServerCli, CtrlCCancelsTheDownloadAndTheRun)
{
    ::setenv("ZENTREL_SIM_BOARDS", "softcpu_big", 1);
    const std::string big = assemble_text("four_mib.s", "_start: exit\n        .space 0x400000\n");
    PROGRAM_CHILD download(m_dir, {SERVER, big});
    ASSERT_FALSE(download.read_until("Downloading ").empty()) << download.seen();
    download.signal(SIGINT);
    EXPECT_EQ(download.finish(), 127) << download.seen();
    EXPECT_TRUE(has(download.seen(), "\rDownload cancelled                    \n")) << download.seen();
    EXPECT_FALSE(has(download.seen(), "Verif")) << download.seen();

    const std::string spins = assemble("spins.s");
    PROGRAM_CHILD run(m_dir, {SERVER, "--wait-target-exit", spins});
    ASSERT_FALSE(run.read_until("Running target program until exit\n").empty()) << run.seen();
    run.signal(SIGINT);
    EXPECT_EQ(run.finish(), 127) << run.seen();
    EXPECT_TRUE(has(run.seen(), "Cancelled by Ctrl-C\nWarning: processor stopped before program exit\n"))
        << run.seen();
    // Paused where it was: the next run finds it so.
    EXPECT_TRUE(has(server({}).out, "Processor is already paused\n"));

    // Ctrl-C in the start-up wait ends the run there (the wait counts real
    // seconds here, so the signal comes within it).
    ::unsetenv("ZENTREL_VIRTUAL_CLOCK");
    PROGRAM_CHILD waiting(m_dir, {SERVER, "--wait=30", "--go", spins});
    ASSERT_FALSE(waiting.read_until("Waiting to allow other programs to start:    ").empty()) << waiting.seen();
    waiting.signal(SIGINT);
    EXPECT_EQ(waiting.finish(), 127) << waiting.seen();
    EXPECT_TRUE(has(waiting.seen(), "\b\b\bdone\n")) << waiting.seen();
    EXPECT_FALSE(has(waiting.seen(), "Starting processor")) << waiting.seen();
}

// Whether a connection to the address is taken (real sockets on loopback).
bool connects(const char* host, const std::string& port)
{
    const int peer = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(std::stoi(port)));
    ::inet_pton(AF_INET, host, &address.sin_addr);
    const bool taken = ::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(peer);
    return taken;
}

// GDB's link reads and writes target memory: the server listens on
// 127.0.0.1 only, unless the setting names another address (it once took
// connections on every address of the host).
TEST_F(GdbServerCli, ListensOnLoopbackUnlessTheSettingSaysOtherwise)
{
    // The count-down waits for our connection: real time.
    ::unsetenv("ZENTREL_VIRTUAL_CLOCK");
    struct CASE
    {
        const char* setting;  // null: none
        const char* refused;
        const char* taken;
        bool announced;  // beyond loopback: said with its address
    };
    const CASE cases[] = {
        {nullptr, "127.0.0.2", "127.0.0.1", false},
        {"127.0.0.2", "127.0.0.1", "127.0.0.2", false},
        {"0.0.0.0", nullptr, "127.0.0.3", true},
    };
    for (const CASE& c : cases)
    {
        const std::string ini = (m_dir / "listen.ini").string();
        std::ofstream(ini) << (c.setting != nullptr ? std::string("tova2_gdb_server_listen_address=") + c.setting : "")
                           << "\n";
        ::setenv("ZENTREL_INI", ini.c_str(), 1);
        PROGRAM_CHILD child(m_dir, {SERVER, "--tcpport=auto"});
        const std::string port = child.read_until("Listening on port ([0-9]+) for connection from GDB: ");
        ASSERT_FALSE(port.empty()) << child.seen();
        if (c.refused != nullptr)
        {
            EXPECT_FALSE(connects(c.refused, port)) << c.refused;
        }
        EXPECT_TRUE(connects(c.taken, port)) << c.taken;
        EXPECT_EQ(child.finish(), 0) << child.seen();
        EXPECT_TRUE(has(child.seen(), "accepted\nConnection from GDB closed\n")) << child.seen();
        EXPECT_EQ(has(child.seen(), "Info: GDB is served on 0.0.0.0 (setting tova2_gdb_server_listen_address), "
                                      "which other hosts can reach\n"),
                  c.announced)
            << child.seen();
    }
    std::ofstream(m_dir / "listen.ini") << "tova2_gdb_server_listen_address=every\n";
    const ZENTREL_PROGRAM_RUN bad = server({"--tcpport=auto"});
    EXPECT_EQ(bad.status, 8);
    EXPECT_TRUE(has(bad.err, "\"every\", which is not an IPv4 address\nUnable to bind (22)\n")) << bad.err;
    EXPECT_FALSE(has(bad.out, "Using cable")) << bad.out;
}

}  // namespace

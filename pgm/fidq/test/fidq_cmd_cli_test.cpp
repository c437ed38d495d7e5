// zentrel_fid as a user runs it: the built program as a child process on
// the simulated boards (the fiip board unless a case says otherwise), its
// standard input given by the test (closed after it), what reached the
// devices read back with the board tool.
#include "fidassist.h"
#include "sim_board_clock.h"
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <tuple>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using RUN = ZENTREL_PROGRAM_RUN;

const std::string CABLE = "ByteLancer II";

class FidqCli : public ZENTREL_BOARD_TEST
{
protected:
    FidqCli() : ZENTREL_BOARD_TEST("fidq_cli_", "fiip") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
    }

    // zentrel_fid with this standard input (empty: closed at once).
    RUN fid(const std::vector<std::string>& arguments, const std::string& input = "") const
    {
        std::vector<std::string> command = {zentrel_program("zentrel_fid")};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const fs::path here = fs::current_path();
        fs::current_path(m_dir);
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        options.send_input = true;
        options.input = input;
        THR_PROCESS_RESULT result;
        thr_run_process(command, options, result);
        fs::current_path(here);
        return {result.status, result.output, result.error_output};
    }
    std::string make(const std::vector<std::string>& arguments) const
    {
        const RUN run = tool("pgmfile", arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        return arguments.back();
    }
    // A ZT1A design with the fault-injection IP and its sensitivity map.
    void make_design()
    {
        m_sof = make({"make", "--device", "ZT1A", "--seed", "7", "--hub", "1", "-o", (m_dir / "d.sof").string()});
        m_smh = make({"make", "--kind", "smh", "--sof", m_sof, "--seed", "1", "-o", (m_dir / "d.smh").string()});
    }
    // The design's sensitivity map as the fault-injection assistant reads it.
    void read_map(FIDQ_SMH& map) const
    {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(FIDQ_FILES::read_bytes(m_smh, bytes) && FIDQ_FILES::parse_smh(bytes.data(), bytes.size(), map, error))
            << error;
    }
    // A run that only programs takes no count.
    std::vector<std::string> main_road(const std::string& letters, const std::string& number) const
    {
        std::vector<std::string> arguments = {"-c", CABLE, "-i", "@1=" + m_sof + letters, "-s", "@1=" + m_smh + "#1"};
        if (letters != "#p")
            arguments.insert(arguments.end(), {"-n", number});
        return arguments;
    }
    // The line of the board tool's view of a device that begins with what.
    std::string shown(const std::string& device, const std::string& what, const std::string& board = "fiip") const
    {
        const RUN run = tool("simboard", {"show", board, device});
        const size_t at = run.out.find(what);
        return at == std::string::npos ? "" : run.out.substr(at, run.out.find('\n', at) - at);
    }
    // Whether each text stands in the output, each after the one before.
    static bool in_order(const std::string& text, const std::vector<std::string>& parts)
    {
        size_t at = 0;
        for (const std::string& part : parts)
        {
            at = text.find(part, at);
            if (at == std::string::npos)
                return false;
        }
        return true;
    }
    static size_t count_of(const std::string& text, const std::string& what)
    {
        size_t count = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    }

    std::string m_sof, m_smh;
};

TEST_F(FidqCli, ListsTheHardwareAndTheChainNamingTheCable)
{
    const RUN list = fid({"-l"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, "1) ByteLancer II [USB-27]\n");

    const RUN chain = fid({"-c", CABLE, "-a"});
    EXPECT_EQ(chain.status, 0) << chain.err;
    EXPECT_EQ(chain.out, "Info (208808): Using programming cable \"ByteLancer II [USB-27]\"\n"
                         "1) ByteLancer II [USB-27]\n  020B1EFD   ZT1A\n  02B01EFD   ZM2P32\n"
                         "  02A10EFD   ZD10SX\n  02A07EFD   ZC10A\n");

    ::setenv("ZENTREL_SIM_BOARDS", "network", 1);
    const RUN remote = fid({"-c", "EthernetLancer", "-a"});
    EXPECT_EQ(remote.status, 0) << remote.err;
    EXPECT_EQ(remote.out.substr(0, remote.out.find('\n')),
              "Info (208809): Using programming cable \"EthernetLancer on lab-server [192.0.2.10]\"");
    EXPECT_NE(remote.out.find("  020B1EFD   ZT1A"), std::string::npos) << remote.out;
}

// The cable's name reaches chainprobe as one argument: no shell reads it.
TEST_F(FidqCli, ACableNameWithShellCharactersIsOneArgument)
{
    const std::string name = "Odd \\\"cable\\\"; touch pwned_a $(touch pwned_b)\\nnext";
    std::ofstream(m_dir / "odd.json") << R"({"name": "odd", "cable": {"name": ")" << name
                                      << R"(", "port": "USB-9", "id": 77}, "devices": [{"name": "ZT1A"}]})";
    ::setenv("ZENTREL_SIM_BOARDS", (m_dir / "odd.json").c_str(), 1);
    const RUN chain = fid({"-c", "Odd \"cable\"; touch pwned_a $(touch pwned_b)\nnext", "-a"});
    EXPECT_EQ(chain.status, 0) << chain.out << chain.err;
    EXPECT_NE(chain.out.find("  020B1EFD   ZT1A"), std::string::npos) << chain.out;
    EXPECT_FALSE(fs::exists(m_dir / "pwned_a"));
    EXPECT_FALSE(fs::exists(m_dir / "pwned_b"));
}

// Program, sign and inject three errors; a second run carries on from the
// state the first one left on the board.
TEST_F(FidqCli, ProgramsSignsAndInjectsThenASecondRunCarriesOn)
{
    make_design();
    const RUN first = fid(main_road("#pi", "3"));
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_NE(first.out.find("Configuration succeeded -- 1 device(s) configured"), std::string::npos);
    EXPECT_NE(first.out.find("Program signature into device 1."), std::string::npos);
    EXPECT_NE(first.out.find("Injects 3 error(s) into device(s)"), std::string::npos) << first.out;
    EXPECT_EQ(shown("ZT1A", "configuration"), "configuration  user mode");
    EXPECT_EQ(shown("ZT1A", "node 1 pr transfers"), "node 1 pr transfers (ended, written) 3 3");
    EXPECT_NE(shown("ZT1A", "node 1 differences"), "node 1 differences (frame:bit) 0");
    EXPECT_EQ(shown("ZT1A", "node 1 encryption info writes"), "node 1 encryption info writes 1");

    // Inject only (no '#'): nothing is programmed again.
    const RUN second = fid({"-c", CABLE, "-i", "@1=" + m_sof, "-s", "@1=" + m_smh + "#1", "-n", "2"});
    ASSERT_EQ(second.status, 0) << second.out << second.err;
    EXPECT_EQ(second.out.find("Configuring device"), std::string::npos) << second.out;
    EXPECT_EQ(shown("ZT1A", "node 1 pr transfers"), "node 1 pr transfers (ended, written) 5 5");

    // Programming again rewrites the memory: the injected errors are gone.
    const RUN again = fid(main_road("#p", "1"), "E\nQ\n");
    ASSERT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_EQ(shown("ZT1A", "node 1 differences"), "node 1 differences (frame:bit) 0");
    EXPECT_EQ(shown("ZT1A", "node 1 errors"), "node 1 errors (frame:bit/type) none");
    const RUN read = fid(main_road("", "0"), "E\nQ\n");
    EXPECT_NE(read.out.find("No frame error detected in device 1."), std::string::npos) << read.out;
}

// A design that never configures fails the run and nothing is injected; an
// engine run that finds nothing to inject fails the run too.
TEST_F(FidqCli, FailedProgrammingOrInjectionFailsTheRun)
{
    make_design();
    ASSERT_EQ(tool("simboard", {"fault", "fiip", "ZT1A", "conf_done_low", "1"}).status, 0);
    const RUN unprogrammed = fid(main_road("#pi", "3"));
    EXPECT_EQ(unprogrammed.status, 3) << unprogrammed.out;
    EXPECT_EQ(unprogrammed.out.find("Injects"), std::string::npos) << unprogrammed.out;
    EXPECT_EQ(shown("ZT1A", "node 1 pr transfers"), "");
    ASSERT_EQ(tool("simboard", {"fault", "fiip", "ZT1A", "conf_done_low", "0"}).status, 0);

    // A cable that no longer reaches the board.
    ASSERT_EQ(tool("simboard", {"fault", "fiip", "cable", "disconnected", "1"}).status, 0);
    const RUN disconnected = fid(main_road("#pi", "3"));
    EXPECT_EQ(disconnected.status, 3);
    EXPECT_NE(disconnected.out.find("Unable to scan device chain. Hardware is not connected."), std::string::npos)
        << disconnected.out;
    ASSERT_EQ(tool("simboard", {"fault", "fiip", "cable", "disconnected", "0"}).status, 0);

    // A chain that broke after the design went in: named as a chain that
    // cannot be scanned, before anything is injected (it was "Unexpected
    // error in JTAG server -- error code 7" from the first injection).
    ASSERT_EQ(fid(main_road("#p", "")).status, 0);
    ASSERT_EQ(tool("simboard", {"fault", "fiip", "ZM2P32", "tdo_stuck", "high"}).status, 0);
    const RUN broken = fid({"-c", CABLE, "-i", "@1=" + m_sof + "#i", "-s", "@1=" + m_smh + "#1", "-n", "2"});
    EXPECT_EQ(broken.status, 3);
    EXPECT_NE(broken.out.find("Unable to scan device chain. Can't scan JTAG chain."), std::string::npos)
        << broken.out << broken.err;
    EXPECT_EQ(broken.err.find("error code 7"), std::string::npos) << broken.err;
    EXPECT_EQ(shown("ZT1A", "node 1 pr transfers"), "node 1 pr transfers (ended, written) 0 0");
    ASSERT_EQ(tool("simboard", {"clear", "fiip", "ZM2P32", "tdo_stuck"}).status, 0);
}

// A run that could choose no bit is refused before the design goes in: an
// injection without its map, a mask naming no region of the map (both once
// programmed the design, said "Injects" and failed "for the specified
// region").
TEST_F(FidqCli, InjectionsWithNoBitToChooseAreRefusedBeforeProgramming)
{
    make_design();
    struct CASE
    {
        std::vector<std::string> map;
        const char* message;
    } const cases[] = {
        {{}, "Device 1 is injected (I) without its sensitivity map: give it with -s @1=<map>#<region mask>"},
        {{"-s", "@1=" + m_smh + "#16"}, "region mask 0x10 of device 1 names no region of its sensitivity map"},
        {{"-s", "@1=" + m_smh + "#0"}, "region mask 0x0 of device 1 names no region"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.message);
        std::vector<std::string> arguments = {"-c", CABLE, "-i", "@1=" + m_sof + "#pi", "-n", "3"};
        arguments.insert(arguments.end(), c.map.begin(), c.map.end());
        const RUN run = fid(arguments);
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("Injects"), std::string::npos) << run.out;
        EXPECT_EQ(shown("ZT1A", "configuration"), "configuration  unconfigured");
    }
    const RUN high = fid({"-c", CABLE, "-i", "@1=" + m_sof + "#pi", "-s", "@1=" + m_smh + "#65536", "-n", "1"});
    EXPECT_EQ(high.status, 2) << high.out << high.err;
    EXPECT_NE(high.err.find("Option -s: region mask \"65536\" of device 1 is more than 0xFFFF"), std::string::npos)
        << high.err;
    EXPECT_EQ(shown("ZT1A", "configuration"), "configuration  unconfigured");
}

// The device lists a double-adjacent upset it holds whatever map and
// region the read is given (a partner bit the map did not target was an
// internal error).
TEST_F(FidqCli, ADoubleUpsetIsListedWhateverTheMapGiven)
{
    make_design();
    ASSERT_EQ(fid(main_road("#p", "")).status, 0);
    ASSERT_EQ(tool("simboard", {"fault", "fiip", "ZT1A", "flip_bit", "300:10,300:11"}).status, 0);
    for (const std::vector<std::string>& map :
         {std::vector<std::string>{}, {"-s", "@1=" + m_smh + "#1"}, {"-s", "@1=" + m_smh + "#ALL"}})
    {
        SCOPED_TRACE(testing::PrintToString(map));
        std::vector<std::string> arguments = {"-c", CABLE, "-i", "@1=" + m_sof + "#i", "-n", "0"};
        arguments.insert(arguments.end(), map.begin(), map.end());
        const RUN read = fid(arguments, "E\nQ\n");
        EXPECT_EQ(read.status, 0) << read.out << read.err;
        EXPECT_NE(read.out.find("Double-adjacent error in frame 0x012C at bit 0x000A and bit 0x000B."), std::string::npos)
            << read.out;
        EXPECT_EQ(read.err.find("Internal Error"), std::string::npos) << read.err;
    }
}

// A 28nm injection writes its frame whole: an upset the frame holds (from
// this run or an earlier program) goes in with it (the second fault once
// wrote the frame as programmed and repaired the first).
TEST_F(FidqCli, FaultsIntoOneFrameKeepTheUpsetsItHolds)
{
    make_design();
    const RUN both = fid({"-c", CABLE, "-i", "@1=" + m_sof + "#pi", "-s", "@1=" + m_smh + "#ALL", "-n", "2", "-t", "0",
                          "-u", "@1=140 101 140 285"});
    ASSERT_EQ(both.status, 0) << both.out << both.err;
    EXPECT_EQ(shown("ZT1A", "node 1 differences"), "node 1 differences (frame:bit) 2");

    ASSERT_EQ(fid(main_road("#p", "")).status, 0);
    for (const char* fault : {"@1=140 101", "@1=140 285"})
    {
        SCOPED_TRACE(fault);
        const RUN one = fid({"-c", CABLE, "-i", "@1=" + m_sof, "-s", "@1=" + m_smh + "#ALL", "-n", "1", "-u", fault});
        ASSERT_EQ(one.status, 0) << one.out << one.err;
    }
    EXPECT_EQ(shown("ZT1A", "node 1 differences"), "node 1 differences (frame:bit) 2") << "the next program kept it";

    // The device names the frame's two bits no more: a third fault into it
    // would undo them, and is refused naming the frame.
    FIDQ_SMH map;
    ASSERT_NO_FATAL_FAILURE(read_map(map));
    uint32_t third_bit = 0;
    for (const FIDQ_SMH_ENTRY& entry : map.entries)
        if (entry.frame == 140 && entry.bit != 101 && entry.bit != 285)
            third_bit = entry.bit;
    ASSERT_NE(third_bit, 0u) << "the map lists a third bit of frame 140";
    const RUN third = fid({"-c", CABLE, "-i", "@1=" + m_sof, "-s", "@1=" + m_smh + "#ALL", "-n", "1", "-u",
                           "@1=140 " + std::to_string(third_bit)});
    EXPECT_EQ(third.status, 3) << third.out << third.err;
    EXPECT_NE(third.err.find("Device 1 - Frame 0x008C holds an error whose bits are not known"), std::string::npos)
        << third.err;
    EXPECT_EQ(shown("ZT1A", "node 1 differences"), "node 1 differences (frame:bit) 2");
}

// User faults reach the device at their frames and bits, one injection
// each; a fault the device cannot take fails the run.
TEST_F(FidqCli, UserFaultsReachTheirFramesAndBits)
{
    make_design();
    const std::vector<std::string> arguments = {"-c", CABLE, "-i", "@1=" + m_sof + "#PI", "-s", "@1=" + m_smh + "#ALL",
                                                "-n", "2"};
    std::vector<std::string> with_faults = arguments;
    with_faults.insert(with_faults.end(), {"-u", "@1=301 339 835 95"});
    const RUN run = fid(with_faults);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(count_of(run.out, "Injects 1 error(s) into device(s)"), 2u) << run.out;
    EXPECT_EQ(shown("ZT1A", "node 1 errors"), "node 1 errors (frame:bit/type) 301:339/1 835:95/1");

    std::vector<std::string> unsupported = arguments;
    unsupported.insert(unsupported.end(), {"-u", "@1=0x12 0x34 301 339"});
    const RUN refused = fid(unsupported);
    EXPECT_EQ(refused.status, 3) << refused.out;
    EXPECT_NE(refused.err.find("does not support fault injection to the specified frame location"), std::string::npos)
        << refused.err;
    EXPECT_EQ(count_of(refused.out, "Injects"), 0u) << "the run stops at the failed fault, which the device did not take";
}

TEST_F(FidqCli, UnlimitedRunEndsAtQ)
{
    make_design();
    fid(main_road("#p", ""));
    const RUN run = fid(main_road("", "-1"), "q\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("\nExiting...\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Starting the multiple fault injections process"), std::string::npos) << run.out;
    EXPECT_NE(shown("ZT1A", "node 1 pr transfers"), "node 1 pr transfers (ended, written) 0 0");

    // Each run says how many faults the device took, as many as the board's
    // count grew by (a stop at once, the input closed, still ends after one).
    for (const char* input : {"q\n", ""})
    {
        SCOPED_TRACE(input);
        const std::string before = shown("ZT1A", "node 1 pr transfers");
        const RUN stopped = fid(main_road("", "-1"), input);
        EXPECT_EQ(stopped.status, 0) << stopped.out << stopped.err;
        const std::smatch said = [&stopped] {
            std::smatch match;
            std::regex_search(stopped.out, match, std::regex("Injects ([0-9]+) error\\(s\\) into device\\(s\\)"));
            return match;
        }();
        ASSERT_FALSE(said.empty()) << stopped.out;
        const auto transfers = [](const std::string& line) { return std::stoul(line.substr(line.rfind(' ') + 1)); };
        EXPECT_EQ(transfers(shown("ZT1A", "node 1 pr transfers")) - transfers(before), std::stoul(said[1].str()));
    }
}

// The prompt loop runs the commands in the order typed; each mode ends with
// its standard input closed.
TEST_F(FidqCli, PromptsRunTheTypedCommandsAndEndAtTheEndOfInput)
{
    make_design();
    ASSERT_EQ(fid(main_road("#p", "")).status, 0);
    const RUN prompt = fid(main_road("", "0"), "E\n\nS\nf\nQ\n");
    EXPECT_EQ(prompt.status, 0) << prompt.out << prompt.err;
    EXPECT_TRUE(in_order(prompt.out, {"Reading EMR array", "External scrubbing", "Injects 1 error(s) into device(s)"}))
        << prompt.out;
    EXPECT_EQ(count_of(prompt.out, "Enter :\n"), 5u) << "asked again after the empty line";
    EXPECT_EQ(count_of(prompt.out, "'C' to clear EMR cache"), 0u);
    EXPECT_EQ(shown("ZT1A", "node 1 pr transfers"), "node 1 pr transfers (ended, written) 1 1") << "the one F";

    // A fault line that does not read is refused, not replaced by a fault of
    // the engine's choosing; nor is text after another letter dropped (Stop
    // scrubbed the errors).
    // One bit given twice would be flipped back by the second injection.
    const std::tuple<const char*, const char*, const char*> unread_lines[] = {
        {"Fxyz", "nothing is injected", "are not injected: the list ends at \"xyz\""},
        {"F140", "nothing is injected", "are not injected: a fault without its bit location"},
        {"F140 101 140 101", "nothing is injected",
         "Device 1 is given frame 140 bit 101 twice: the second injection would flip the first back"},
        {"Stop", "only F takes text after its letter", ""},
        {"E 140", "only F takes text after its letter", ""},
    };
    for (const auto& [line, why, cause] : unread_lines)
    {
        SCOPED_TRACE(line);
        const RUN unread = fid(main_road("", "0"), std::string(line) + "\nQ\n");
        EXPECT_EQ(unread.status, 3) << unread.out << unread.err;
        EXPECT_NE(unread.err.find("The line \"" + std::string(line) + "\" is refused: " + why), std::string::npos)
            << unread.err;
        EXPECT_NE(unread.err.find(cause), std::string::npos) << unread.err;
        EXPECT_EQ(unread.out.find("Injects"), std::string::npos) << unread.out;
        EXPECT_EQ(unread.out.find("External scrubbing"), std::string::npos) << unread.out;
        EXPECT_EQ(shown("ZT1A", "node 1 pr transfers"), "node 1 pr transfers (ended, written) 1 1") << "still the one F";
    }

    // Without its map the prompts read and scrub, and refuse F naming the
    // missing map (it failed "for the specified region", which was none).
    const std::vector<std::string> no_map = {"-c", CABLE, "-i", "@1=" + m_sof, "-n", "0"};
    const RUN unmapped = fid(no_map, "E\nF\nQ\n");
    EXPECT_EQ(unmapped.status, 3) << unmapped.out << unmapped.err;
    EXPECT_NE(unmapped.out.find("Reading EMR array"), std::string::npos) << unmapped.out;
    EXPECT_NE(unmapped.err.find("The line \"F\" is refused: Device 1 is injected (I) without its sensitivity map"),
              std::string::npos)
        << unmapped.err;
    std::vector<std::string> engine_no_map = no_map;
    engine_no_map.back() = "-2";
    const RUN engine_unmapped = fid(engine_no_map, "f q");
    EXPECT_NE(engine_unmapped.err.find("Device 1 is injected (I) without its sensitivity map"), std::string::npos)
        << engine_unmapped.err;
    EXPECT_EQ(count_of(unmapped.out + engine_unmapped.out, "Injects"), 0u);
    EXPECT_EQ(shown("ZT1A", "node 1 pr transfers"), "node 1 pr transfers (ended, written) 1 1") << "still the one F";

    const RUN invalid = fid(main_road("", "0"), "E\nX\nF\n");
    EXPECT_EQ(invalid.status, 3);
    EXPECT_NE(invalid.out.find("\nInvalid option\n"), std::string::npos);
    EXPECT_EQ(invalid.out.find("Injects"), std::string::npos) << "the run ends at the unknown letter";

    const RUN engine_prompt = fid(main_road("", "-2"), "x f q");
    EXPECT_EQ(engine_prompt.status, 0) << engine_prompt.out << engine_prompt.err;
    EXPECT_NE(engine_prompt.out.find("\nInvalid option\nEnter :\n"), std::string::npos) << engine_prompt.out;
    EXPECT_NE(engine_prompt.out.find("Injects 1 error(s) into device(s)"), std::string::npos);
    // A fault typed after F is none the engine's prompt injects: the word
    // is refused and nothing reaches the board.
    const std::string transfers = shown("ZT1A", "node 1 pr transfers");
    const RUN typed_fault = fid(main_road("", "-2"), "F140 101\nQ\n");
    EXPECT_EQ(typed_fault.status, 0) << typed_fault.out << typed_fault.err;
    EXPECT_NE(typed_fault.err.find("\"F140\" is refused: the engine's prompt takes one letter at a time"),
              std::string::npos)
        << typed_fault.err;
    EXPECT_EQ(typed_fault.out.find("Injects"), std::string::npos) << typed_fault.out;
    EXPECT_EQ(shown("ZT1A", "node 1 pr transfers"), transfers);

    for (const char* number : {"0", "-1", "-2", "2"})
    {
        SCOPED_TRACE(number);
        const RUN closed = fid(main_road("", number));
        EXPECT_EQ(closed.status, 0) << closed.out << closed.err;
    }
}

// The random-sequence test with the command line's key and size runs to its
// end when the input ends; q stops it.
TEST_F(FidqCli, RandomSequenceTestRunsTheGivenSequence)
{
    make_design();
    settings("FID_ENABLE_RANDOM_SEQUENCE_TEST = on\n");
    const std::vector<std::string> arguments = {"-c", CABLE, "-i", "@1=" + m_sof + "#PR", "-s", "@1=" + m_smh + "#1",
                                                "--random_sequence_test=@1=start_index - 2 size-3 key- AbC9"};
    const RUN run = fid(arguments);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(in_order(run.out, {"Configuration succeeded", "Enter q to stop Random Sequence Test.\n",
                                   "Random Sequence Test is using AbC9 as sequence key"}))
        << run.out;
    EXPECT_EQ(run.out.find("Exiting..."), std::string::npos);
    EXPECT_EQ(shown("ZT1A", "node 1 pr transfers"), "node 1 pr transfers (ended, written) 6 6") << "3 injected, 3 scrubbed";
    EXPECT_EQ(shown("ZT1A", "node 1 differences"), "node 1 differences (frame:bit) 0");

    const RUN stopped = fid(arguments, "q");
    EXPECT_EQ(stopped.status, 0) << stopped.out << stopped.err;
    EXPECT_NE(stopped.out.find("\nExiting...\n"), std::string::npos) << stopped.out;

    // A parameter the test cannot take is refused before the board is
    // touched: it ran with the map's own values (a misspelt keyword, a
    // keyword without its value) or with a size cut to 32 bits.
    const std::string before = shown("ZT1A", "node 1 pr transfers");
    const struct
    {
        const char* parameters;
        const char* message;
    } refused[] = {
        {"sise-3", "Random Sequence Test of device 1: \"sise-3\" is no start_index-, size- or key- value"},
        {"size-3 key-", "\"key-\" is no start_index-, size- or key- value"},
        {"size-99999999999", "Argument option Random Sequence Test is illegal"},
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE(c.parameters);
        const RUN run = fid({"-c", CABLE, "-i", "@1=" + m_sof + "#R", "-s", "@1=" + m_smh + "#1",
                             std::string("--random_sequence_test=@1=") + c.parameters});
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(shown("ZT1A", "node 1 pr transfers"), before);
    }
}

// C, R and T work whether or not the menu shows them.
TEST_F(FidqCli, ExtraCommandsWorkWithAndWithoutTheirMenuLines)
{
    make_design();
    ASSERT_EQ(fid(main_road("#p", "")).status, 0);
    for (const bool extra : {false, true})
    {
        SCOPED_TRACE(extra);
        settings(extra ? "PGM_ENABLE_FAULT_INJECTION_EXTRA_FEATURE = on\n" : "");
        const RUN run = fid(main_road("", "0"), "c\nR\nt\nq\n");
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(in_order(run.out, {"Clearing EMR array", "Read System Error", "Reset System"})) << run.out;
        EXPECT_EQ(count_of(run.out, "      'T' to reset IP and system\n"), extra ? 4u : 0u);
    }
}

// A .pof of the flashes behind an FPGA's loader holds no design for the
// FPGA: its Program has no algorithm to serve it, and the run is refused
// naming the kind of file before the device is touched (it ended with
// status 3 and no word).
TEST_F(FidqCli, ALoadersFlashPofIsRefusedNamingIt)
{
    for (const char* flash : {"NAND_512Mb", "CFI_512Mb", "QSPI_128Mb"})
    {
        SCOPED_TRACE(flash);
        const std::string pof = make({"make", "--device", "ZT1A", "--flash", flash, "--seed", "3", "--size", "4096",
                                      "-o", (m_dir / "flash.pof").string()});
        const RUN run = fid({"-c", CABLE, "-i", "@1=" + pof + "#P"});
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_NE((run.out + run.err).find("(208503): Cannot add Flash Memory Programmer Object File at the top level"),
                  std::string::npos)
            << run.out << run.err;
        EXPECT_EQ(shown("ZT1A", "configuration"), "configuration  unconfigured");
    }
}

// The device without fault-injection support is programmed only.
TEST_F(FidqCli, AnUnsupportedDeviceIsProgrammedOnly)
{
    ::setenv("ZENTREL_SIM_BOARDS", "marrel2", 1);
    const std::string pof =
        make({"make", "--device", "ZM2P32", "--seed", "3", "-o", (m_dir / "c.pof").string()});
    const std::string before = shown("ZM2P32", "flash", "marrel2");
    const RUN run = fid({"-c", CABLE, "-i", "@1=" + pof + "#P"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Successfully performed operation(s)"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Injects"), std::string::npos);
    EXPECT_EQ(run.err.find("208814"), std::string::npos) << "no injection was asked: " << run.err;
    EXPECT_NE(shown("ZM2P32", "flash", "marrel2"), before) << "the design reached the device";
}

// A run that asks an injection of a device without fault-injection support
// (ZM2P32, between the FPGAs), or gives it a map, fails naming it before
// anything is programmed: it would otherwise program, say nothing was
// signed and end as a success with nothing injected. A map made for
// another device is refused on every kind of device, with the device the
// map is for.
TEST_F(FidqCli, AnInjectionOrAMapForADeviceWithoutItFailsTheRunNamingTheDevice)
{
    make_design();
    const std::string pof = make({"make", "--device", "ZM2P32", "--seed", "3", "-o", (m_dir / "c.pof").string()});
    const std::string zd = make({"make", "--device", "ZD10SX", "--seed", "7", "--hub", "4", "-o",
                                 (m_dir / "zd.sof").string()});
    std::ofstream(m_dir / "junk.smh") << "not a map";
    const std::string junk = (m_dir / "junk.smh").string();
    const std::string at2 = "@2=" + pof;
    const std::string unsupported =
        "Error (208817): Fault injection was asked of device(s) ZM2P32, which do not support it: nothing is "
        "programmed or injected";
    struct CASE
    {
        std::vector<std::string> arguments;
        std::string error;
    } const cases[] = {
        {{"-i", at2 + "#pi", "-s", "@2=" + m_smh + "#1", "-n", "1"}, unsupported},
        {{"-i", at2 + "#pi", "-n", "1"}, unsupported},
        {{"-i", at2 + "#pi"}, unsupported},
        {{"-i", "@1=" + m_sof + "#pi " + at2 + "#pi", "-s", "@1=" + m_smh + "#1", "-n", "1"}, unsupported},
        {{"-i", at2 + "#p", "-s", "@2=" + m_smh + "#1"},
         "Error (16642): Sensitivity map file " + m_smh +
             " does not fit device 2: the map is for device ZT1A, not ZM2P32, which does not support fault injection"},
        {{"-i", at2 + "#p", "-s", "@2=" + junk + "#1"},
         "Error (16642): Sensitivity map of device 2 is unreadable: " + junk + ": "},
        {{"-i", "@3=" + zd + "#pi", "-s", "@3=" + m_smh + "#1", "-n", "1"},
         "Error (16642): Sensitivity map file " + m_smh + " does not fit device 3: the map is for device ZT1A, not "
         "ZD10SX"},
    };
    // The chain is scanned (the devices are known from it), nothing more.
    const auto held = [this] {
        return shown("ZT1A", "configured image") + shown("ZM2P32", "flash") + shown("ZD10SX", "configured image");
    };
    const std::string before = held();
    for (const CASE& c : cases)
    {
        std::vector<std::string> arguments = {"-c", CABLE};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(testing::PrintToString(arguments));
        const RUN run = fid(arguments);
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_EQ(count_of(run.err, c.error), 1u) << run.err;
        EXPECT_EQ(count_of(run.err, "Error ("), 1u) << "one error: " << run.err;
        EXPECT_EQ(run.out, "Info (208808): Using programming cable \"ByteLancer II [USB-27]\"\n")
            << "nothing is programmed, signed or injected";
        EXPECT_EQ(run.err.find("208550"), std::string::npos) << run.err;
        EXPECT_EQ(held(), before) << "no device is programmed";
    }
}

// A run whose every injection was asked of a device without fault-injection
// support has nothing left to do: it fails with one error naming the
// device, not with the warning alone, and the device is left as it was.
TEST_F(FidqCli, ARunLeftWithNothingToDoFailsNamingTheDevice)
{
    ::setenv("ZENTREL_SIM_BOARDS", "marrel2", 1);
    const std::string pof = make({"make", "--device", "ZM2P32", "--seed", "3", "-o", (m_dir / "c.pof").string()});
    const std::string map = (m_dir / "c.smh").string();
    std::ofstream(map) << "not a map";
    settings("FID_ENABLE_RANDOM_SEQUENCE_TEST = on\n");
    const std::string before = shown("ZM2P32", "flash", "marrel2");
    const std::string error =
        "Error (208816): Nothing left to run: fault injection was asked of device(s) ZM2P32 only, which do not "
        "support it";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-c", CABLE, "-i", "@1=" + pof + "#I"},
          std::vector<std::string>{"-c", CABLE, "-i", "@1=" + pof + "#i", "-s", "@1=" + map + "#1"},
          std::vector<std::string>{"-c", CABLE, "-i", "@1=" + pof + "#R"}})
    {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const RUN run = fid(arguments);
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_NE(run.err.find(error), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(error), run.err.rfind(error)) << "posted once: " << run.err;
        EXPECT_EQ(run.err.find("Internal Error"), std::string::npos) << run.err;
        EXPECT_EQ(shown("ZM2P32", "flash", "marrel2"), before);
    }
}

// A device whose family injects faults but whose data is not installed is
// named with the file it was looked for at, before anything is programmed.
TEST_F(FidqCli, ADeviceWithoutItsInstalledDataIsRefusedBeforeProgramming)
{
    make_design();
    const fs::path empty_db = m_dir / "devdb";
    fs::create_directories(empty_db);
    ::setenv("ZENTREL_DEVICE_DB", empty_db.c_str(), 1);
    const RUN run = fid(main_road("#pi", "3"));
    ::unsetenv("ZENTREL_DEVICE_DB");
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    EXPECT_NE(run.err.find("Error (208815): Cannot read the fault-injection data of device ZT1A: " +
                           (empty_db / "programmer/fid/ZT1A.fid").string()),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("Internal Error"), std::string::npos) << run.err;
    EXPECT_EQ(shown("ZT1A", "configuration"), "configuration  unconfigured");
}

// On the fault-injection board the device between the FPGAs takes its
// design while the FPGA beside it takes the injections.
TEST_F(FidqCli, TheFaultInjectionBoardProgramsItsUnsupportedDeviceBesideTheInjectedOne)
{
    make_design();
    const std::string pof = make({"make", "--device", "ZM2P32", "--seed", "3", "-o", (m_dir / "c.pof").string()});
    const std::string before = shown("ZM2P32", "flash");
    const RUN run = fid({"-c", CABLE, "-i", "@1=" + m_sof + "#PI @2=" + pof + "#P", "-s", "@1=" + m_smh + "#1", "-n",
                         "2"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(shown("ZM2P32", "flash"), before) << "the design reached the device";
    EXPECT_EQ(shown("ZT1A", "node 1 pr transfers"), "node 1 pr transfers (ended, written) 2 2");

    // A random-sequence test asked of it fails the run, with the same warning.
    settings("FID_ENABLE_RANDOM_SEQUENCE_TEST = on\n");
    const RUN test = fid({"-c", CABLE, "-i", "@2=" + pof + "#R"});
    EXPECT_EQ(test.status, 3) << test.out << test.err;
    EXPECT_NE(test.err.find("Warning (208814): Device ZM2P32 does not support fault injection."), std::string::npos)
        << test.err;
    EXPECT_EQ(test.err.find("Internal Error"), std::string::npos) << test.err;
}

// Each refused command line or run with its message and exit status.
TEST_F(FidqCli, RefusalsPostTheirMessageAndStatus)
{
    make_design();
    const std::string pof = make({"make", "--device", "ZM2P32", "--seed", "3", "-o", (m_dir / "c.pof").string()});
    std::ofstream(m_dir / "notes.txt") << "not a design\n";
    const std::string notes = (m_dir / "notes.txt").string();
    const std::string sof = m_sof;
    struct CASE
    {
        std::vector<std::string> arguments;
        const char* settings;
        const char* message;
        int status;
    } const cases[] = {
        {{"-c", CABLE, "-c", "other", "-a"}, "", "Error (208801): More than one programming cable option specified", 2},
        {{"-c", CABLE, "-i", "@1=" + sof, "--index2=@1=" + sof}, "",
         "Error (208802): More than one device index option specified", 2},
        {{"-l", "-c", CABLE}, "",
         "Error (208804): Can't run Ravud Izezeduvo Vovurudi (zentrel_fid) -- option \"list\" is illegal or missing", 2},
        {{"-c", CABLE, "-a", "-i", "@1=" + sof}, "",
         "Error (208804): Can't run Ravud Izezeduvo Vovurudi (zentrel_fid) -- option \"auto\" is illegal or missing", 2},
        {{"-c", CABLE}, "", "Error (208803): Can't run Ravud Izezeduvo Vovurudi (zentrel_fid) -- No valid option is specified", 2},
        {{"-l", sof}, "", "", 2},
        {{"-c", CABLE, "-i", "@0=" + sof}, "",
         "Error (208812): Argument option Index is illegal. Refer to --help for legal argument option combinations.", 2},
        {{"-c", CABLE, "-i", "@1x=" + sof}, "", "Argument option Index is illegal", 2},
        {{"-c", CABLE, "-i", "@1=" + sof + " @1=" + sof}, "", "Argument option Index is illegal", 2},
        {{"-c", CABLE, "-i", "@1=" + sof + "#PX"}, "", "Argument option Index is illegal", 2},
        {{"-c", CABLE, "-i", "@1=missing.sof#P"}, "",
         "Error (208811): Programming file missing.sof does not contain valid path name", 2},
        {{"-c", CABLE, "-i", "@1=" + sof + "#R"}, "", "Argument option Index is illegal", 2},
        {{"-c", CABLE, "-i", "@1=" + sof + "#PR"}, "", "Argument option Index is illegal", 2},
        {{"-c", CABLE, "-i", "@1=" + sof + "#IR"}, "", "Argument option Index is illegal", 2},
        {{"-c", CABLE, "-i", "@1=" + sof + "#rp", "--random_sequence_test=@2=size-1"},
         "FID_ENABLE_RANDOM_SEQUENCE_TEST = on\n",
         "Error (14547): Random Sequence Test index specified does not match any SOF(s) index", 2},
        {{"-c", CABLE, "-i", "@1=" + sof, "-s", "@1=" + m_smh}, "",
         "Error (208812): Argument option SMH is illegal.", 2},
        {{"-c", CABLE, "-i", "@1=" + sof, "-s", "@1=" + m_smh + "# "}, "", "Argument option SMH is illegal.", 2},
        {{"-c", CABLE, "-i", "@1=" + sof, "-s", "@1=" + m_smh + "#3X"}, "", "Argument option SMH is illegal.", 2},
        {{"-c", CABLE, "-i", "@1=" + sof + " @2=" + pof, "-s", "@1=" + m_smh + "#1 @1=" + m_smh + "#2"}, "",
         "Error (12324): SMH index specified is duplicated", 2},
        {{"-c", CABLE, "-i", "@1=" + sof, "-s", "@2=" + m_smh + "#1"}, "",
         "Error (12321): SMH index specified does not match any SOF(s) index", 2},
        {{"-c", CABLE, "-i", "@1=" + sof, "-s", "@1=a.smh#1 @2=b.smh#1"}, "",
         "Error (12320): SMH files specified are more than the specified SOF(s)", 2},
        {{"-c", CABLE, "-i", "@1=" + sof, "--smh_region= 12x"}, "", "smh_region", 2},
        {{"-c", "No Such Cable", "-a"}, "", "Error (208805): Programming hardware cable not detected", 2},
        {{"-c", CABLE, "-i", "@1=" + notes + "#P"}, "", "is not a programming file this programmer reads", 3},
        {{"-c", CABLE, "-i", "@1=" + sof + " @5=" + pof}, "",
         "Error (208813): Device index 5 must be less than device index of physical JTAG chain. Check board or "
         "choose legal device index.",
         3},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        settings(c.settings);
        const RUN run = fid(c.arguments);
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("See System tab"), std::string::npos) << "no window to see: " << run.out;
    }
    // The position past the chain is named once, the one inside it not.
    const RUN small = fid({"-c", CABLE, "-i", "@1=" + sof + " @5=" + pof});
    EXPECT_EQ(count_of(small.err, "Device index"), 1u) << small.err;

    ::setenv("ZENTREL_SIM_BOARDS", "sample:hub", 1);
    const RUN two = fid({"-c", CABLE, "-a"});
    EXPECT_EQ(two.status, 2);
    EXPECT_NE(two.err.find("Error (208807): More than one programming cable found in available hardware list"),
              std::string::npos)
        << two.err;
}

// A list of devices, maps or faults is "@N=..." segments from its start:
// text before the first '@', or no segment at all, is refused before the
// board is touched (it was dropped, and the run went on without it).
TEST_F(FidqCli, ListsThatAreNoSegmentsAreRefusedBeforeProgramming)
{
    make_design();
    const std::string before = tool("simboard", {"show", "fiip", "ZT1A"}).out;
    const std::string design = "@1=" + m_sof + "#PI";
    struct CASE
    {
        std::vector<std::string> list;
        const char* label;
    } const cases[] = {
        {{"-i", m_sof + "#PI"}, "Index"},
        {{"-i", "x " + design}, "Index"},
        {{"-i", design, "-s", m_smh + "#1"}, "SMH"},
        {{"-i", design, "-s", "d.smh @1=" + m_smh + "#1"}, "SMH"},
        {{"-i", design, "-s", "@" + m_smh}, "SMH"},
        {{"-i", design, "-s", "@1=" + m_smh + "#1", "-u", "301 339"}, "User Specific Fault"},
        {{"-i", design, "-s", "@1=" + m_smh + "#1", "-u", "1 @1=301 339"}, "User Specific Fault"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.list));
        std::vector<std::string> arguments = {"-c", CABLE, "-n", "1"};
        arguments.insert(arguments.end(), c.list.begin(), c.list.end());
        const RUN run = fid(arguments);
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        EXPECT_NE(run.err.find(std::string("Error (208812): Argument option ") + c.label + " is illegal."),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out.find("Configuration succeeded"), std::string::npos) << run.out;
        EXPECT_EQ(tool("simboard", {"show", "fiip", "ZT1A"}).out, before) << "the board is untouched";
    }
}

// The mask of -s is where the injections go: each error the board holds
// sits on a bit of a region the mask names (bits 0 to 15: regions 1 to 16;
// 3 is regions 1 and 2), and of no other (they went to any region of the
// map).
TEST_F(FidqCli, InjectionsGoToTheTargetedRegionOfTheMap)
{
    make_design();
    FIDQ_SMH map;
    ASSERT_NO_FATAL_FAILURE(read_map(map));
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> masks;
    for (const FIDQ_SMH_ENTRY& entry : map.entries)
        masks[{entry.frame, entry.bit}] = entry.mask;
    const std::regex error_on_board("(\\d+):(\\d+)/\\d");
    for (const uint32_t region : {2u, 8u, 3u})
    {
        SCOPED_TRACE(region);
        ASSERT_EQ(fid(main_road("#p", "")).status, 0) << "programmed afresh, no error left";
        const RUN run = fid({"-c", CABLE, "-i", "@1=" + m_sof, "-s", "@1=" + m_smh + "#" + std::to_string(region), "-n",
                             "12", "-w", "100.0.0"});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        const std::string errors = shown("ZT1A", "node 1 errors");
        size_t count = 0;
        for (std::sregex_iterator at(errors.begin(), errors.end(), error_on_board), end; at != end; ++at, ++count)
        {
            const std::pair<uint32_t, uint32_t> bit(uint32_t(std::stoul((*at)[1])), uint32_t(std::stoul((*at)[2])));
            EXPECT_NE(masks[bit] & region, 0u) << at->str();
            EXPECT_EQ(masks[bit] & ~region, 0u) << at->str() << ": a region the mask does not name";
        }
        EXPECT_EQ(count, 12u) << errors;
    }
}

// A setting the run would not apply is refused naming its option before the
// board is touched: user faults without a count (the run injected faults of
// its own choosing, as it did for the injections a short list left), weights
// that are no three percentages adding up to 100
// (the per-user weights were taken), faults of a device only programmed,
// an interval longer than the engine pauses (it was cut to 30 s), an
// interval that is no number (named
// alone, not as a wrong device list), an interval for the prompts, which
// take none, and a second count, interval or weights (the last one won).
TEST_F(FidqCli, OptionsTheRunWouldNotApplyAreRefusedBeforeTheBoardIsTouched)
{
    make_design();
    ASSERT_EQ(fid(main_road("#p", "")).status, 0);
    // What the device holds, not the instruction a chain scan left.
    const auto held = [this] {
        std::string lines;
        for (const char* what : {"configured image", "node 1 pr transfers", "node 1 errors", "node 1 encryption"})
            lines += shown("ZT1A", what) + "\n";
        return lines;
    };
    const std::string before = held();
    struct CASE
    {
        const char* letters;
        std::vector<std::string> options;
        std::string input;
        const char* message;
    } const cases[] = {
        {"", {"-u", "@1=301 339"}, "F\nQ\n", "Option -u: user-specified faults need an injection count from 1"},
        {"", {"-u", "@1=301 339", "-n", "-1"}, "", "-n -1 does not take them"},
        {"", {"-u", "@1=301 339", "-n", "-2"}, "f q", "-n -2 does not take them"},
        {"#p", {"-u", "@1=301 339", "-n", "1"}, "", "Option -u: device 1 is not injected (its operation letters hold no I)"},
        {"", {"-n", "1", "-w", "50.30"}, "", "Option -w: error weights \"50.30\" are not the percentages"},
        {"", {"-n", "1", "-w", "60.30.20"}, "", "Option -w: error weights \"60.30.20\""},
        {"", {"-n", "1", "-w", "single"}, "", "Option -w: error weights \"single\""},
        {"", {"-n", "1", "-t", "1s"}, "", "Injection interval \"1s\" is no number of milliseconds"},
        {"", {"-n", "2", "-t", "60000"}, "", "Injection interval \"60000\" is more than 30000 milliseconds"},
        {"", {"-u", "@1=140", "-n", "1"}, "", "1 user fault(s) of device 1 are not injected: a fault without its bit"},
        {"", {"-u", "@1=140 101 141 7", "-n", "1"}, "", "are not injected: more faults than the injection count"},
        {"", {"-u", "@1=140 101 140 101", "-n", "2"}, "",
         "Device 1 is given frame 140 bit 101 twice: the second injection would flip the first back"},
        {"", {"-u", "@1=140 101", "-n", "3"}, "",
         "Option -u: device 1 is given 1 fault(s) for -n 3: the other injections would be faults of the engine's "
         "choosing"},
        {"#p", {"-n", "1"}, "", "Option -n: no device of -i is injected (its operation letters hold no I)"},
        {"#p", {"-t", "100"}, "", "Option -t: no device of -i is injected"},
        {"#p", {"-w", "100.0.0"}, "", "Option -w: no device of -i is injected"},
        {"", {"-n", "0", "-t", "500"}, "F\nQ\n", "Option -t: -n 0 injects at each F typed at its prompt"},
        {"", {"-t", "500"}, "F\nQ\n", "Option -t: -n 0 injects at each F typed"},
        {"", {"-n", "-2", "-t", "500"}, "f q", "Option -t: -n -2 injects at each F typed"},
        {"", {"-n", "1", "-n", "2"}, "", "Error (14545): More than one injection number option specified"},
        {"", {"-n", "2", "-t", "0", "-t", "500"}, "", "More than one injection time option specified"},
        {"", {"-n", "1", "-w", "100.0.0", "-w", "0.0.100"}, "", "More than one weight option specified"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.options));
        std::vector<std::string> arguments = {"-c", CABLE, "-i", "@1=" + m_sof + c.letters, "-s", "@1=" + m_smh + "#1"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const RUN run = fid(arguments, c.input);
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Argument option Index"), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("Injects"), std::string::npos) << run.out;
        EXPECT_EQ(held(), before) << "nothing reached the device";
    }
    // The lists inject nothing: an option of the injection is refused with
    // them, not dropped.
    const std::vector<std::string> listings[] = {
        {"-l", "-n", "3"}, {"-c", CABLE, "-a", "-n", "3"}, {"-c", CABLE, "-a", "-s", "@1=" + m_smh + "#1"},
        {"-c", CABLE, "-a", "-u", "@1=301 339"}, {"-c", CABLE, "-a", "-t", "100"}, {"-l", "-w", "100.0.0"}};
    for (const std::vector<std::string>& listing : listings)
    {
        SCOPED_TRACE(testing::PrintToString(listing));
        const RUN run = fid(listing);
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        const std::string mode = listing[0] == "-l" ? "-l" : "-a";
        EXPECT_NE(run.err.find("Option " + listing[listing.size() - 2] + ": " + mode +
                               " lists and injects nothing, so it would not be used"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out.find("ZT1A"), std::string::npos) << run.out;
    }

    // Weights that add up to 100 are taken: uncorrectable errors only.
    const RUN weighted = fid({"-c", CABLE, "-i", "@1=" + m_sof, "-s", "@1=" + m_smh + "#ALL", "-n", "2", "-w", "0.0.100"});
    EXPECT_EQ(weighted.status, 0) << weighted.out << weighted.err;
    EXPECT_TRUE(std::regex_match(shown("ZT1A", "node 1 errors"),
                                 std::regex("node 1 errors \\(frame:bit/type\\)( \\d+:\\d+/3)+")))
        << shown("ZT1A", "node 1 errors");
}

// A design without the fault-injection IP, or a map that cannot be read,
// ends the run with its message before anything is injected (the IP-less
// design once ended in an internal error, the map in "no effective error").
TEST_F(FidqCli, ADesignWithoutTheIpOrAnUnreadableMapFailsTheRun)
{
    make_design();
    const std::string no_ip =
        make({"make", "--device", "ZT1A", "--seed", "7", "--hub", "0x2", "-o", (m_dir / "no_ip.sof").string()});
    const std::string no_ip_map =
        make({"make", "--kind", "smh", "--sof", no_ip, "--seed", "1", "-o", (m_dir / "no_ip.smh").string()});
    // A map cut short reads as a regular file, and is refused by what it holds.
    std::ifstream whole(m_smh, std::ios::binary);
    std::string head(40, '\0');
    whole.read(head.data(), std::streamsize(head.size()));
    std::ofstream(m_dir / "cut.smh", std::ios::binary) << head;
    struct CASE
    {
        std::vector<std::string> arguments;
        std::string error;
    } const cases[] = {
        {{"-i", "@1=" + no_ip + "#p"}, "Error (208528): Fault Injection IP not loaded on device 1"},
        {{"-i", "@1=" + no_ip + "#pi", "-s", "@1=" + no_ip_map + "#1", "-n", "1"},
         "Error (208528): Fault Injection IP not loaded on device 1"},
        {{"-i", "@1=" + m_sof + "#pi", "-s", "@1=" + (m_dir / "cut.smh").string() + "#1", "-n", "1"},
         "Sensitivity map of device 1 is unreadable: " + (m_dir / "cut.smh").string() + ": "},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        std::vector<std::string> arguments = {"-c", CABLE};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const RUN run = fid(arguments);
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Internal Error"), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("Injects"), std::string::npos) << run.out;
    }
    EXPECT_EQ(shown("ZT1A", "node 1 pr transfers"), "") << "nothing reached the device";
}

// Every file of -i and -s is checked before the chain is scanned: one that
// its reader would not take (a FIFO it would wait on, a device, a folder, a
// missing map, a file above the reader's cap) is refused naming the file
// and its cause once, as a command line is (status 2), with the board
// untouched (the chain was scanned first, and the refusal was status 3).
TEST_F(FidqCli, AnUnreadableFileIsRefusedBeforeTheChainIsScanned)
{
    make_design();
    const std::string dir = m_dir.string();
    ASSERT_EQ(::mkfifo((m_dir / "fifo.sof").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((m_dir / "fifo.smh").c_str(), 0600), 0);
    fs::create_directory(m_dir / "folder.sof");
    // Sparse files one byte above each reader's cap: nothing is read of them.
    for (const auto& [name, size] : {std::pair<const char*, uint64_t>{"big.smh", (uint64_t(256) << 20) + 1},
                                     {"big.sof", (uint64_t(1) << 30) + 1}})
    {
        std::ofstream{m_dir / name};
        fs::resize_file(m_dir / name, size);
    }
    const std::string design = "@1=" + m_sof + "#pi";
    const std::string map = "@1=" + m_smh + "#1";
    struct CASE
    {
        std::string index, smh, error;
    } const cases[] = {
        {"@1=" + dir + "/fifo.sof#pi", map,
         "Can't read programming file " + dir + "/fifo.sof: it is a FIFO, not a regular file"},
        {design, "@1=" + dir + "/fifo.smh#1",
         "Can't read sensitivity map file " + dir + "/fifo.smh: it is a FIFO, not a regular file"},
        {design, "@1=" + dir + "/missing.smh#1",
         "Can't open sensitivity map file " + dir + "/missing.smh: No such file or directory"},
        {design, "@1=/dev/zero#1", "Can't read sensitivity map file /dev/zero: it is a device, not a regular file"},
        {"@1=" + dir + "/folder.sof#p", "",
         "Can't read programming file " + dir + "/folder.sof: it is a folder, not a regular file"},
        {design, "@1=" + dir + "/big.smh#1",
         "Can't read sensitivity map file " + dir + "/big.smh: it is larger than 268435456 bytes"},
        {"@1=" + dir + "/big.sof#p", "",
         "Can't read programming file " + dir + "/big.sof: it is larger than 1073741824 bytes"},
        // A device after the first is checked too.
        {"@1=" + m_sof + "#p @3=" + dir + "/fifo.sof#p", "",
         "Can't read programming file " + dir + "/fifo.sof: it is a FIFO, not a regular file"},
    };
    const std::string before = tool("simboard", {"show", "fiip"}).out;
    for (const CASE& c : cases)
    {
        std::vector<std::string> arguments = {"-c", CABLE, "-i", c.index};
        if (!c.smh.empty())
            arguments.insert(arguments.end(), {"-s", c.smh, "-n", "1"});
        SCOPED_TRACE(testing::PrintToString(arguments));
        const RUN run = fid(arguments);
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        EXPECT_EQ(run.err, "Error (16642): " + c.error + "\n");
        EXPECT_EQ(run.out, "") << "no cable is used";
        EXPECT_EQ(tool("simboard", {"show", "fiip"}).out, before) << "the board is untouched";
    }
}

// A key-programming file holds no configuration image to inject into: it is
// refused naming the file and the device it is for, before the chain is
// scanned (status 2, the board untouched); it ended the run after the scan
// with status 3 and no cause. A file whose device does not read is named
// by its position.
TEST_F(FidqCli, AKeyProgrammingFileIsRefusedNamingItsDeviceBeforeTheChainIsScanned)
{
    make_design();
    const std::string key = make({"make", "--kind", "ekp", "--device", "ZT1A", "--seed", "3", "-o",
                                  (m_dir / "k.ekp").string()});
    const std::string zd_key = make({"make", "--kind", "ekp", "--device", "ZD10SX", "--seed", "3", "-o",
                                     (m_dir / "zd.ekp").string()});
    std::ofstream(m_dir / "bad.ekp") << "not a key";
    const std::string bad = (m_dir / "bad.ekp").string();
    const auto refused = [](const std::string& file, const std::string& device) {
        return "Error (16642): Cannot add key-programming file " + file + " for device " + device +
               ": no fault-injection algorithm takes a key-programming file\n";
    };
    struct CASE
    {
        std::vector<std::string> arguments;
        std::string err;
    } const cases[] = {
        {{"-i", "@1=" + key + "#p"}, refused(key, "ZT1A")},
        {{"-i", "@1=" + key + "#pi", "-s", "@1=" + m_smh + "#1", "-n", "1"}, refused(key, "ZT1A")},
        {{"-i", "@1=" + m_sof + "#pi @3=" + zd_key + "#p", "-s", "@1=" + m_smh + "#1", "-n", "1"},
         refused(zd_key, "ZD10SX")},
        {{"-i", "@4=" + bad + "#p"}, refused(bad, "4")},
    };
    const std::string before = tool("simboard", {"show", "fiip"}).out;
    for (const CASE& c : cases)
    {
        std::vector<std::string> arguments = {"-c", CABLE};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(testing::PrintToString(arguments));
        const RUN run = fid(arguments);
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "") << "no cable is used";
        EXPECT_EQ(tool("simboard", {"show", "fiip"}).out, before) << "the board is untouched";
    }
}

// One design and map of each family of the fiip board: the 28nm ZT1A (1),
// the 20nm ZD10SX (3) and the sector family's ZC10A (4).
class FidqCliFamilies : public FidqCli
{
protected:
    void SetUp() override
    {
        FidqCli::SetUp();
        for (const auto& [device, name, hub] : {std::tuple{1, "ZT1A", "1"}, {3, "ZD10SX", "4"}, {4, "ZC10A", ""}})
        {
            const std::string sof = (m_dir / (std::string(name) + ".sof")).string();
            std::vector<std::string> design = {"make", "--device", name, "--seed", "7", "-o", sof};
            if (*hub != '\0')
                design.insert(design.begin() + 3, {"--hub", hub});
            make(design);
            const std::string smh = make({"make", "--kind", "smh", "--sof", sof, "--seed", "1", "-o",
                                          (m_dir / (std::string(name) + ".smh")).string()});
            const std::string at = "@" + std::to_string(device) + "=";
            m_designs += (m_designs.empty() ? "" : " ") + at + sof;
            m_maps += (m_maps.empty() ? "" : " ") + at + smh + "#1";
        }
    }
    std::vector<std::string> run_of(const std::string& letters, const std::string& number) const
    {
        std::string designs = m_designs;
        for (size_t at = designs.find(".sof"); at != std::string::npos; at = designs.find(".sof", at + 1))
            designs.insert(at + 4, letters);
        std::vector<std::string> arguments = {"-c", CABLE, "-i", designs, "-s", m_maps};
        if (!number.empty())
            arguments.insert(arguments.end(), {"-n", number});
        return arguments;
    }
    // What the board's clock last read of the program that used it: that
    // program's own (virtual) time.
    uint64_t last_program_time_us() const
    {
        // The record closes the region's file, after its header.
        SIM_BOARD_CLOCK::KEPT kept{};
        std::ifstream file(m_dir / "state" / "fiip" / "board.clock.bin", std::ios::binary | std::ios::ate);
        file.seekg(-std::streamoff(sizeof(kept)), std::ios::end);
        file.read(reinterpret_cast<char*>(&kept), sizeof(kept));
        return kept.tick_us;
    }

    std::string m_designs, m_maps;
};

// Injections in one program, reads in the next, ten times over: each read
// names every error injected, on every family (the mailbox's upsets and
// the 20nm register's latest error were missed by reads that did not wait
// for their detection).
TEST_F(FidqCliFamilies, EveryInjectedErrorIsNamedByTheNextProgramsRead)
{
    const RUN programmed = fid(run_of("#p", ""));
    ASSERT_EQ(programmed.status, 0) << programmed.out << programmed.err;
    settings("FID_REGTEST_OUTPUT = on\nFID_REGTEST_OUTPUT_FILE = " + (m_dir / "injected.txt").string() + "\n");
    const std::regex frame_based("Device ([13]) - Inject fault at Frame 0x([0-9A-F]{4})[^\n]*single bit 0x([0-9A-F]{4})");
    const std::regex double_bits("Device ([13]) - Inject fault at Frame 0x([0-9A-F]{4})[^\n]*double bits 0x([0-9A-F]{4})");
    const std::regex sector("Device 4 Sector Index: 0x([0-9A-F]{4}), Frame: 0x([0-9A-F]{4}), Bit Location: 0x([0-9A-F]{4})");
    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE(round);
        std::vector<std::string> singles = run_of("", "1");
        singles.insert(singles.end(), {"-w", "100.0.0"});  // each error named by its bit
        const RUN injected = fid(singles);
        ASSERT_EQ(injected.status, 0) << injected.out << injected.err;
        std::ifstream log(m_dir / "injected.txt");
        const std::string lines((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        // The read: each device's report, the error named by frame and bit.
        std::vector<std::string> named;
        for (const std::regex* kind : {&frame_based, &double_bits})
            for (auto it = std::sregex_iterator(lines.begin(), lines.end(), *kind); it != std::sregex_iterator(); ++it)
                named.push_back("in frame 0x" + (*it)[2].str() + " at bit 0x" + (*it)[3].str());
        for (auto it = std::sregex_iterator(lines.begin(), lines.end(), sector); it != std::sregex_iterator(); ++it)
            named.push_back("at sector 0x" + (*it)[1].str() + ": Single error in frame 0x" + (*it)[2].str() +
                            " at bit 0x" + (*it)[3].str());
        ASSERT_EQ(named.size(), 3u) << lines;
        settings("");
        // Read, then scrub: the 28nm array holds only a few frames.
        const RUN read = fid(run_of("", "0"), "e\ns\nq\n");
        settings("FID_REGTEST_OUTPUT = on\nFID_REGTEST_OUTPUT_FILE = " + (m_dir / "injected.txt").string() + "\n");
        EXPECT_EQ(read.status, 0) << read.err;
        for (const std::string& error : named)
            EXPECT_NE(read.out.find(error), std::string::npos) << error << "\n" << read.out;
        EXPECT_EQ(count_of(read.out, "No frame error detected"), 0u) << read.out;
        EXPECT_NE(read.out.find("Device 3 holds only its latest error in the error-message register"),
                  std::string::npos)
            << read.out;
    }
    EXPECT_EQ(shown("ZC10A", "upset queue"), "upset queue    0 found, 0 waiting for detection") << "all were read";
}

// A -u list gives every injected device its faults: one it leaves out
// would be injected with faults of the engine's choosing. Refused naming
// the device before the board is touched.
TEST_F(FidqCliFamilies, AUserFaultListThatLeavesOutAnInjectedDeviceIsRefused)
{
    const std::string before = shown("ZT1A", "  configuration") + shown("ZD10SX", "  configuration");
    ASSERT_EQ(before, "  configuration  unconfigured  configuration  unconfigured");
    const auto both = [this](const char* extension, const char* after) {
        return "@1=" + (m_dir / "ZT1A").string() + extension + after + " @3=" + (m_dir / "ZD10SX").string() +
               extension + after;
    };
    const std::vector<std::string> arguments = {"-c", CABLE, "-i", both(".sof", "#pi"), "-s", both(".smh", "#1"),
                                                "-n", "1", "-u", "@1=140 101"};
    const RUN run = fid(arguments);
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    EXPECT_NE(run.err.find("Option -u: device 3 is injected (its operation letters hold I) but the list gives it no "
                           "fault: its injections would be faults of the engine's choosing"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("Injects"), std::string::npos) << run.out;
    EXPECT_EQ(shown("ZT1A", "  configuration") + shown("ZD10SX", "  configuration"), before) << "nothing programmed";
}

// -t gives the pause between injections, over the per-user setting: a run
// of three injections 500 ms apart takes, beyond a run of one, the span from
// its first injection to its last: two pauses and two injections.
TEST_F(FidqCliFamilies, TheIntervalGivenPassesBetweenInjections)
{
    user_settings("89=5000\n");
    const std::vector<std::string> zt1a = {"-c", CABLE, "-i", "@1=" + (m_dir / "ZT1A.sof").string() + "#pi", "-s",
                                           "@1=" + (m_dir / "ZT1A.smh").string() + "#1"};
    uint64_t took[2] = {0, 0};
    for (const auto& [number, interval] : {std::pair{"1", "0"}, {"3", "500"}})
    {
        std::vector<std::string> arguments = zt1a;
        arguments.insert(arguments.end(), {"-n", number, "-t", interval});
        const RUN run = fid(arguments);
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find(std::string("Injects ") + number + " error(s) into device(s)"), std::string::npos)
            << run.out;
        took[*number == '3'] = last_program_time_us();
    }
    // (The runs' set-ups differ by a few microseconds of scans.)
    EXPECT_GE(took[1] + 1000, took[0] + 1000000) << took[0] << " " << took[1];
    EXPECT_LT(took[1], took[0] + 2000000) << "the setting's 5 s did not pass: " << took[0] << " " << took[1];
}

// On the 20nm device each injection's scrub sees the error injected before
// it, by the board's clock: programming, then three injections leave the
// frames of the last injection in error and no other, however loaded the
// host, so four sequences run side by side after one alone. (A random
// injection is one frame's bits or a pair of bits in two neighbouring
// frames; the run's log names them.)
TEST_F(FidqCli, TwentyNanometreInjectionsLeaveOneFrameInError)
{
    const std::string sof =
        make({"make", "--device", "ZD10SX", "--seed", "3", "--hub", "7", "-o", (m_dir / "e.sof").string()});
    const std::string smh = make({"make", "--kind", "smh", "--sof", sof, "--seed", "2", "-o", (m_dir / "e.smh").string()});
    const std::string program = zentrel_program("zentrel_fid") + " -c '" + CABLE + "' -i '@3=" + sof + "#p'";
    const std::string inject =
        zentrel_program("zentrel_fid") + " -c '" + CABLE + "' -i '@3=" + sof + "' -s '@3=" + smh + "#1' -n 3";
    const std::string show = std::string(ZENTREL_BINARY_DIR) + "/bin/simboard show fiip ZD10SX";
    std::string script;
    const int sequences = 4;
    for (int i = 0; i <= sequences; ++i)
    {
        const fs::path state = m_dir / ("sequence" + std::to_string(i));
        fs::create_directories(state);
        const std::string in_state = "ZENTREL_SIM_STATE=" + state.string() + " ";
        std::ofstream(state / "zentrel.ini") << "FID_REGTEST_OUTPUT = on\nFID_REGTEST_OUTPUT_FILE = "
                                             << (state / "injected.txt").string() << "\n";
        const std::string logged = "ZENTREL_INI=" + (state / "zentrel.ini").string() + " ";
        script += "(" + in_state + program + " >/dev/null 2>&1 && " + in_state + logged + inject +
                  " >/dev/null 2>&1; echo $? >" +
                  (state / "status").string() + "; " + in_state + show + " >" + (state / "board").string() + ")";
        // The first runs alone, the others side by side.
        script += i == 0 ? "; " : " & ";
    }
    script += "wait";
    ASSERT_EQ(std::system(script.c_str()), 0) << script;
    for (int i = 0; i <= sequences; ++i)
    {
        SCOPED_TRACE(i);
        const fs::path state = m_dir / ("sequence" + std::to_string(i));
        std::ifstream status(state / "status"), board(state / "board"), log(state / "injected.txt");
        const std::string shown_board((std::istreambuf_iterator<char>(board)), std::istreambuf_iterator<char>());
        const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        int code = -1;
        status >> code;
        EXPECT_EQ(code, 0);
        EXPECT_EQ(count_of(logged, "Inject fault at"), 3u) << logged;
        const size_t last = logged.rfind("Inject fault at");
        ASSERT_NE(last, std::string::npos) << logged;
        const std::string last_injection = logged.substr(last, logged.find('\n', last) - last);
        std::set<unsigned long> injected, in_error;
        const std::regex injected_frame("Frame 0x([0-9A-F]{4})");
        for (auto it = std::sregex_iterator(last_injection.begin(), last_injection.end(), injected_frame);
             it != std::sregex_iterator(); ++it)
            injected.insert(std::stoul((*it)[1].str(), nullptr, 16));
        std::smatch errors;
        ASSERT_TRUE(std::regex_search(shown_board, errors, std::regex("node 2 errors \\(frame:bit/type\\) ([^\n]*)")))
            << shown_board;
        const std::string listed = errors[1].str();
        const std::regex error_frame("([0-9]+):");
        for (auto it = std::sregex_iterator(listed.begin(), listed.end(), error_frame); it != std::sregex_iterator(); ++it)
            in_error.insert(std::stoul((*it)[1].str()));
        EXPECT_FALSE(injected.empty()) << last_injection;
        EXPECT_EQ(in_error, injected) << last_injection << "\n" << shown_board;
        EXPECT_NE(shown_board.find("node 3 differences (frame:bit) 0\n"), std::string::npos) << shown_board;
    }
}

// The setting 89 above the longest pause is limited to it, and the run says
// so (it was cut to 30 s without a word); one that is no number of
// milliseconds is no pause, said alike (it was taken as 0 unsaid).
TEST_F(FidqCliFamilies, AnIntervalSettingAboveTheLongestPauseIsNamed)
{
    const std::pair<const char*, const char*> cases[] = {
        {"89=45000\n", "Warning (208559): The injection interval of per-user setting 89 is 45000 ms: the run pauses "
                       "30000 ms between injections, the longest pause."},
        {"89=-5\n", "Warning (208561): The injection interval of per-user setting 89, \"-5\", is no number of "
                    "milliseconds: the run pauses 0 ms between injections."},
        {"89=5 s\n", "setting 89, \"5 s\", is no number of milliseconds"},
    };
    for (const auto& [setting, warning] : cases)
    {
        SCOPED_TRACE(setting);
        user_settings(setting);
        const RUN run = fid({"-c", CABLE, "-i", "@1=" + (m_dir / "ZT1A.sof").string() + "#pi", "-s",
                             "@1=" + (m_dir / "ZT1A.smh").string() + "#1", "-n", "2"});
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.err.find(warning), std::string::npos) << run.err;
    }
}

// A refusal by the sector family's mailbox ends the run with its cause,
// said once, and no count of injections it did not take; a long run into
// that family says its full error list once.
TEST_F(FidqCliFamilies, ARefusedInjectionEndsTheRunWithItsCause)
{
    const std::vector<std::string> zc10a = {"-c", CABLE, "-i", "@4=" + (m_dir / "ZC10A.sof").string(), "-s",
                                            "@4=" + (m_dir / "ZC10A.smh").string() + "#1"};
    const auto with = [&zc10a](const std::string& letters, const std::string& number) {
        std::vector<std::string> arguments = zc10a;
        arguments[3] += letters;
        arguments.insert(arguments.end(), {"-n", number});
        return arguments;
    };
    ASSERT_EQ(fid(with("#pi", "1")).status, 0);
    ASSERT_EQ(tool("simboard", {"fault", "fiip", "ZC10A", "refuse_injection", "1"}).status, 0);
    const RUN refused = fid(with("", "2"));
    EXPECT_EQ(refused.status, 3) << refused.out << refused.err;
    EXPECT_EQ(count_of(refused.err, "Device 4 refused the injection of an error at sector"), 1u) << refused.err;
    EXPECT_EQ(refused.out.find("(208521)"), std::string::npos) << refused.out;
    ASSERT_EQ(tool("simboard", {"fault", "fiip", "ZC10A", "refuse_injection", "0"}).status, 0);

    const RUN many = fid(with("", "40"));
    EXPECT_EQ(many.status, 0) << many.out << many.err;
    EXPECT_EQ(count_of(many.out + many.err, "does not have enough memory to store frame error"), 1u) << many.err;
    EXPECT_NE(many.out.find("Info (208521): Injects 40 error(s) into device(s)"), std::string::npos) << many.out;
}

// Signature checking is bypassed only by the user's own settings: from a
// working folder's zentrel.ini the setting is passed over, naming file and
// setting (it let a run inject into another design's frames); from the
// file ZENTREL_INI names the run says it is on.
TEST_F(FidqCli, TheSignatureBypassComesOnlyFromTheUsersOwnSettings)
{
    make_design();
    const std::string other =
        make({"make", "--device", "ZT1A", "--seed", "8", "--hub", "1", "-o", (m_dir / "other.sof").string()});
    const std::string other_map =
        make({"make", "--kind", "smh", "--sof", other, "--seed", "1", "-o", (m_dir / "other.smh").string()});
    ASSERT_EQ(fid(main_road("#p", "")).status, 0);
    settings("FID_BYPASS_SIGNATURE_CHECKING = on\n");
    const std::vector<std::string> foreign = {"-c", CABLE, "-i", "@1=" + other, "-s", "@1=" + other_map + "#ALL",
                                              "-n", "1"};
    ::setenv("ZENTREL_INI", "", 1);
    const RUN working = fid(foreign);
    ::setenv("ZENTREL_INI", (m_dir / "zentrel.ini").c_str(), 1);
    EXPECT_EQ(working.status, 3) << working.out << working.err;
    EXPECT_NE(working.err.find("Signature of device 1 mismatch."), std::string::npos) << working.err;
    EXPECT_NE(working.err.find("The setting FID_BYPASS_SIGNATURE_CHECKING of "), std::string::npos) << working.err;
    EXPECT_EQ(shown("ZT1A", "node 1 differences"), "node 1 differences (frame:bit) 0");

    const RUN named = fid(foreign);
    EXPECT_EQ(named.status, 0) << named.out << named.err;
    EXPECT_NE(named.err.find("Warning (208558): The design signatures of the devices are not checked: "
                             "FID_BYPASS_SIGNATURE_CHECKING is on."),
              std::string::npos)
        << named.err;
}

// The regression-test output file is written over: a working folder's
// zentrel.ini does not name it (it emptied any file of the user's), and
// the run says it passed the setting over.
TEST_F(FidqCli, TheRegressionOutputFileComesOnlyFromTheUsersOwnSettings)
{
    make_design();
    const fs::path precious = m_dir / "precious.txt";
    std::ofstream(precious) << "precious\n";
    settings("FID_REGTEST_OUTPUT = on\nFID_REGTEST_OUTPUT_FILE = " + precious.string() + "\n");
    ::setenv("ZENTREL_INI", "", 1);
    const RUN working = fid(main_road("#p", ""));
    ::setenv("ZENTREL_INI", (m_dir / "zentrel.ini").c_str(), 1);
    EXPECT_EQ(working.status, 0) << working.out << working.err;
    EXPECT_NE(working.err.find("The setting FID_REGTEST_OUTPUT_FILE of "), std::string::npos) << working.err;
    std::ifstream kept(precious);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), "precious\n");

    const RUN named = fid(main_road("#p", ""));
    EXPECT_EQ(named.status, 0) << named.out << named.err;
    std::ifstream written(precious);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>())
                  .rfind("FID Regtest output file: " + precious.string() + "\n", 0),
              0u)
        << "the file ZENTREL_INI names chooses it";
}

// The hidden aids need no cable.
TEST_F(FidqCli, SofDebugWritesTheFrameDataBesideTheDesign)
{
    const std::string sof =
        make({"make", "--device", "ZD10SX", "--seed", "7", "--hub", "7", "-o", (m_dir / "z.sof").string()});
    struct CASE
    {
        const char* number;
        const char* suffix;
    } const cases[] = {{"1", ".fid.rbf"}, {"-2", ".scrub.rbf"}, {"-3", ".fullchip.scrub.rbf"}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.suffix);
        const RUN run = fid({"--sof_debug=" + sof, "--smh_frame=2", "--smh_bit=5", "-n", c.number});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(fs::exists(m_dir / (std::string("z") + c.suffix)));
        EXPECT_NE(run.out.find("SOF Device: ZD10SX\n"), std::string::npos) << run.out;
    }
    make_design();
    const RUN unsupported = fid({"--sof_debug=" + m_sof, "--smh_frame=2", "--smh_bit=5"});
    EXPECT_EQ(unsupported.status, 3) << unsupported.out << unsupported.err;
    EXPECT_NE(unsupported.err.find("Internal Error"), std::string::npos) << unsupported.err;
}

TEST_F(FidqCli, SmhTestsPrintRegionsAndStopAtAMismatch)
{
    make_design();
    const RUN region = fid({"-s", m_smh, "--smh_test=test_smh_region", "--smh_frame=3", "--smh_bit=4"});
    EXPECT_EQ(region.status, 0) << region.err;
    EXPECT_EQ(region.out.substr(0, region.out.find("Region : ")), "SMH Test\n\n    Frame  : 3\n    Bit    : 4\n    ");

    // The first expected region is the map's own, the second is not.
    const std::string own = region.out.substr(region.out.find("Region : ") + 9);
    std::ofstream(m_dir / "expected.txt") << "(3, 4, " << std::stoul(own) << ")\n\n(3, 4, 99999)\n";
    const RUN mismatch = fid({"-s", m_smh, "--smh_test=" + (m_dir / "expected.txt").string(), "--smh_region=2"});
    EXPECT_EQ(mismatch.status, 3);
    EXPECT_NE(mismatch.out.find("Parsed count: 1\nParsed count: 1\nFrame: 3, Bit: 4 => " + std::to_string(std::stoul(own)) +
                                " (fid) vs 99999 (python)\n"),
              std::string::npos)
        << mismatch.out;
    EXPECT_NE(mismatch.err.find("Internal Error: Mismatch"), std::string::npos) << mismatch.err;

    // A file of expected regions that is a FIFO or a device is refused by
    // name (it was waited on, or read for ever).
    ASSERT_EQ(::mkfifo((m_dir / "expected.fifo").c_str(), 0600), 0);
    for (const std::string& file : {(m_dir / "expected.fifo").string(), std::string("/dev/zero")})
    {
        SCOPED_TRACE(file);
        const RUN refused = fid({"-s", m_smh, "--smh_test=" + file, "--smh_region=2"});
        EXPECT_EQ(refused.status, 3) << refused.out << refused.err;
        EXPECT_NE(refused.err.find("Expected regions: " + file + " is a"), std::string::npos) << refused.err;
    }
}

// The map against the device database, on the sector-family FPGA: a
// sector-based map (revision 4) of the design's device.
TEST_F(FidqCli, CompareDatabasePrintsItsCounts)
{
    const std::string sof = make({"make", "--device", "ZC10A", "--seed", "7", "-o", (m_dir / "zc.sof").string()});
    FIDQ_SMH map;
    map.name = "ZC10A";
    map.revision = 4;
    map.region_count = 1;
    map.entries = {{2, 7, 100, 1}};
    const std::vector<uint8_t> bytes = FIDQ_FILES::build_smh(map, "test");
    std::ofstream(m_dir / "zc.smh", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const std::string smh = (m_dir / "zc.smh").string();

    // The map stands alone here: a plain file, not a list of '@' segments.
    const RUN run = fid({"-c", CABLE, "-i", "@4=" + sof, "-s", smh, "--smh_test=compare_database"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(in_order(run.out, {"SMH compare database\n\n", "Different count:\t", "\nTotal SMH CRAM Count:\t",
                                   "\nTotal Database CRAM Count:\t"}))
        << run.out;
    const RUN region = fid({"-s", smh, "--smh_test=test_smh_region", "--smh_sector=2", "--smh_frame=7", "--smh_bit=100"});
    EXPECT_EQ(region.status, 0) << region.err;
    EXPECT_EQ(region.out, "SMH Test\n\n    Sector : 2\n    Frame  : 7\n    Bit    : 100\n    Region : 1\n");

    // Without a map the aid is not run: an injection run follows.
    const RUN without_map = fid({"-c", CABLE, "-i", "@4=" + sof + "#P", "--smh_test=compare_database"});
    EXPECT_EQ(without_map.out.find("SMH compare database"), std::string::npos) << without_map.out;
}

}  // namespace

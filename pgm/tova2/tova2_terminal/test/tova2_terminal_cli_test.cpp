// tova2-terminal as a child process on a pseudo-terminal, against a board
// whose soft-CPU design holds a JTAG UART: the bytes the target sends come
// from a file of the node, the bytes it receives are kept in another.
#include "zentrel_program_test.h"
#include "zentrel_test_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string TERMINAL = zentrel_program("tova2-terminal");

struct PTY_RUN
{
    int status = -1;  // exit status, or 128 + signal
    std::string seen;  // everything the pseudo-terminal showed
};

// A board of one cable: the softcpu board's chain, its UART node changed
// by `node` and its cable and FPGA by the other two.
nlohmann::json uart_board(const std::string& name, const nlohmann::json& node,
                          const nlohmann::json& cable = nlohmann::json::object(),
                          const nlohmann::json& device = nlohmann::json::object())
{
    std::ifstream in(std::string(ZENTREL_SOURCE_DIR) + "/sim/boards/softcpu.json");
    nlohmann::json board = nlohmann::json::parse(in);
    board["name"] = name;
    nlohmann::json& nodes = board["devices"][0]["hub"]["nodes"];
    nodes[1].update(node);
    board["cable"].update(cable);
    board["devices"][0].update(device);
    return board;
}

class Tova2TerminalCli : public ZENTREL_BOARD_TEST
{
protected:
    Tova2TerminalCli() : ZENTREL_BOARD_TEST("tova2_terminal_", "") {}

    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_boards({write_board("uart", nlohmann::json::object())});
    }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    // The target's output; the board reads it from this file.
    void target_sends(const std::string& bytes, const std::string& file = "sends.bin")
    {
        std::ofstream(path(file), std::ios::binary) << bytes;
    }

    std::string write_board(const std::string& name, const nlohmann::json& node,
                            const nlohmann::json& cable = nlohmann::json::object(),
                            const nlohmann::json& device = nlohmann::json::object())
    {
        nlohmann::json settings = {{"sends", path("sends.bin")}, {"received", path("received.bin")}};
        settings.update(node);
        const std::string file = path(name + ".json");
        std::ofstream(file) << uart_board(name, settings, cable, device).dump(1);
        return file;
    }

    void use_boards(const std::vector<std::string>& files)
    {
        std::string list;
        for (const std::string& file : files)
            list += (list.empty() ? "" : ":") + file;
        ::setenv("ZENTREL_SIM_BOARDS", list.c_str(), 1);
    }

    std::string read_file(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Runs the command on a new pseudo-terminal in the test's folder; each
    // time the output grows, `react` sees it and the child's process id.
    // closed_input gives the child /dev/null as its standard input.
    PTY_RUN run_on_pty(const std::vector<std::string>& command, bool closed_input = false,
                       const std::function<void(const std::string&, pid_t, int)>& react = {})
    {
        int terminal = -1;
        const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
        if (child == 0)
        {
            if (::chdir(m_dir.c_str()) != 0)
                ::_exit(125);
            if (closed_input)
            {
                const int null = ::open("/dev/null", O_RDONLY);
                ::dup2(null, STDIN_FILENO);
            }
            std::vector<char*> argv;
            for (const std::string& word : command)
                argv.push_back(const_cast<char*>(word.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(126);
        }
        PTY_RUN run;
        char buffer[512];
        // A signal to this process (--signal-pid) does not end the reading.
        for (ssize_t n; (n = ::read(terminal, buffer, sizeof(buffer))) > 0 || (n < 0 && errno == EINTR);)
        {
            if (n < 0)
                continue;
            run.seen.append(buffer, size_t(n));
            if (react)
                react(run.seen, child, terminal);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(terminal);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return run;
    }

    PTY_RUN terminal(std::vector<std::string> args, bool closed_input = false)
    {
        args.insert(args.begin(), TERMINAL);
        return run_on_pty(args, closed_input);
    }

    // Without a terminal for its console; a target that goes quiet ends at
    // a time-out (virtual time) rather than hanging the test.
    ZENTREL_PROGRAM_RUN run(std::vector<std::string> args)
    {
        args.insert(args.begin(), {TERMINAL, "--quit-after=60"});
        return zentrel_run_in(m_dir, args);
    }

};

// The pseudo-terminal turns "\n" into "\r\n".
std::string crlf(const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

TEST_F(Tova2TerminalCli, TargetOutputIsShownUpToACtrlDFromTheTarget)
{
    target_sends("abc\x04" "def");
    const PTY_RUN cut = terminal({});
    EXPECT_EQ(cut.status, 0) << cut.seen;
    EXPECT_TRUE(has(cut.seen, "\"ByteLancer II [USB-3]\", device 1, instance 0")) << cut.seen;
    EXPECT_TRUE(has(cut.seen, crlf("terminate)\n\nabc\n\n" + TERMINAL + ": exiting due to ^D on remote\n")))
        << cut.seen;
    EXPECT_FALSE(has(cut.seen, "def")) << cut.seen;

    // The whole stream, the Ctrl-D byte among it, then the time-out.
    std::filesystem::remove_all(m_dir / "state");
    const PTY_RUN all = terminal({"--no-quit-on-ctrl-d", "--quit-after=2"});
    EXPECT_EQ(all.status, 0) << all.seen;
    EXPECT_TRUE(has(all.seen, "abc\x04" "def")) << all.seen;
    EXPECT_TRUE(has(all.seen, "exiting due to user timeout")) << all.seen;
}

// The end of console input does not end the relay; the time-out does.
// --flush drops what the target sent before the terminal came.
TEST_F(Tova2TerminalCli, ClosedConsoleInputDoesNotEndTheRelay)
{
    target_sends("hello");
    const PTY_RUN run = terminal({"--quit-after=2"}, true);
    EXPECT_EQ(run.status, 0) << run.seen;
    EXPECT_TRUE(has(run.seen, "hello")) << run.seen;
    EXPECT_TRUE(has(run.seen, "exiting due to user timeout")) << run.seen;

    std::filesystem::remove_all(m_dir / "state");
    const PTY_RUN flushed = terminal({"--flush", "--quit-after=1"}, true);
    EXPECT_EQ(flushed.status, 0) << flushed.seen;
    EXPECT_FALSE(has(flushed.seen, "hello")) << flushed.seen;
    EXPECT_TRUE(has(flushed.seen, "exiting due to user timeout")) << flushed.seen;
}

// What is typed reaches the target; Ctrl-C ends the relay with 0, and the
// console's mode is the same after the run as before it.
TEST_F(Tova2TerminalCli, TypedBytesReachTheTargetAndTheConsoleModeIsRestored)
{
    target_sends("ready\n");
    // The shell ignores the Ctrl-C that the terminal catches.
    const std::string script = "trap '' INT; stty -a; echo '<<<'; " + TERMINAL + " -u it; echo \">>> $?\"; stty -a";
    bool typed = false, stopped = false;
    const PTY_RUN run = run_on_pty({"/bin/sh", "-c", script}, false, [&](const std::string& seen, pid_t, int pty) {
        if (!typed && has(seen, "ready"))
        {
            typed = ::write(pty, "hi!", 3) == 3;
        }
        else if (typed && !stopped && has(seen, "wrote 3 characters to remote"))
        {
            // Ctrl-C from the keyboard reaches the terminal, not the shell.
            stopped = ::write(pty, "\x03", 1) == 1;
        }
    });
    ASSERT_TRUE(stopped) << run.seen;
    EXPECT_EQ(read_file("received.bin"), "hi!");
    EXPECT_TRUE(has(run.seen, "changing terminal state of stdin to be non-canonical\r\n")) << run.seen;
    const size_t start = run.seen.find("<<<");
    const size_t end = run.seen.find(">>> 0");
    ASSERT_NE(end, std::string::npos) << run.seen;
    EXPECT_TRUE(has(run.seen, "exiting due to ^C on host")) << run.seen;
    const std::string before = run.seen.substr(0, start);
    const std::string after = run.seen.substr(run.seen.find('\n', end) + 1);
    EXPECT_TRUE(has(before, "icanon")) << before;
    EXPECT_EQ(after, before);
}

// Faults of the UART: each ends the relay as an I/O error (status 1), or,
// with --persistent, the terminal reconnects and goes on.
TEST_F(Tova2TerminalCli, FailingUartReadsEndTheRelayOrReconnect)
{
    struct CASE
    {
        const char* fault;
        std::vector<std::string> args;
        int status;
        std::vector<std::string> lines;
    };
    const CASE cases[] = {
        {"read_fails_after", {}, 1, {"abc", "exiting due to I/O error communicating with target"}},
        {"ones_after", {}, 1, {"abc\r\nJTAG connection interrupted!", "exiting due to I/O error"}},
        {"gone_after", {}, 1, {"exiting due to I/O error communicating with target"}},
        {"gone_after",
         {"--persistent"},
         0,
         {"abc" + TERMINAL + ": I/O error communicating with client - trying again\r\nConnected!\r\ndef",
          "exiting due to ^D on remote"}},
    };
    target_sends("abcdef\x04");
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.fault) + (c.args.empty() ? "" : " " + c.args[0]));
        std::filesystem::remove_all(m_dir / "state");
        use_boards({write_board("uart", {{"faults", {{c.fault, 3}}}})});
        const PTY_RUN run = terminal(c.args);
        EXPECT_EQ(run.status, c.status) << run.seen;
        for (const std::string& line : c.lines)
            EXPECT_TRUE(has(run.seen, line)) << line << "\n" << run.seen;
    }
}

// Each open error prints its lines on the standard error stream and ends
// with 1.
TEST_F(Tova2TerminalCli, OpenErrorsPrintTheirLinesAndExitWithOne)
{
    const std::string uart = write_board("uart", nlohmann::json::object());
    // Two cables of one kind, on two ports.
    const std::string other = write_board("uart2", nlohmann::json::object(), {{"port", "USB-5"}});
    const std::string versioned = write_board("versioned", {{"version", 2}});
    const std::string off = write_board("off", nlohmann::json::object(), {{"faults", {{"disconnected", 1}}}});
    const nlohmann::json none = nlohmann::json::object();
    const std::string broken = write_board("broken", none, none, {{"faults", {{"tdo_stuck", "high"}}}});
    const std::string bad_chain = write_board("bad_chain", none, {{"faults", {{"bad_chain", 1}}}});
    const nlohmann::json sends = {{"sends", path("sends.bin")}};
    nlohmann::json two = uart_board("two", sends);
    two["devices"][0]["hub"]["nodes"].push_back({{"kind", "jtag_uart"}, {"instance", 1}, {"sends", path("sends.bin")}});
    std::ofstream(path("two.json")) << two.dump(1);
    struct CASE
    {
        std::vector<std::string> boards;
        std::vector<std::string> args;
        std::vector<std::string> lines;
    };
    const CASE cases[] = {
        {{path("missing.json")}, {}, {"Unable to connect to local JTAG server.", "`chainprobe` utility"}},
        {{uart, other}, {}, {"more than one JTAG cable", "No --cable option was provided"}},
        {{uart, other}, {"--cable=ByteLancer II"}, {"Two or more cables match", "(ByteLancer II) - please be more"}},
        {{uart}, {"--cable=nothing"}, {"which match\n", "the --cable option you provided (nothing).\n"}},
        {{off}, {}, {"The selected JTAG cable is not plugged into your PC.\n"}},
        {{broken}, {}, {"either not connected to a board, or\n", "the board is not switched on.\n"}},
        {{bad_chain}, {}, {"either not connected to a board, or\n", "the board is not switched on.\n"}},
        {{path("two.json")}, {}, {"More than one JTAG UART is available.", "--device and/or --instance"}},
        {{uart}, {"--instance=5"}, {"There are no JTAG UARTs available which match the --device and\n"}},
        {{uart}, {"--device=2"}, {"There are no JTAG UARTs available which match the --device and\n"}},
        {{versioned}, {}, {"not compatible with this version\n", "of the software.\n"}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.boards[0] + (c.args.empty() ? "" : " " + c.args[0]));
        use_boards(c.boards);
        const ZENTREL_PROGRAM_RUN run = this->run(c.args);
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        for (const std::string& line : c.lines)
            EXPECT_TRUE(has(run.err, TERMINAL + ": " + line) || has(run.err, line)) << line << "\n" << run.err;
        EXPECT_FALSE(has(run.out, "connected to hardware target")) << run.out;
    }
    // Instance 1 of the two is one.
    target_sends("\x04");
    use_boards({path("two.json")});
    const ZENTREL_PROGRAM_RUN chosen = run({"--instance=1"});
    EXPECT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_TRUE(has(chosen.out, "device 1, instance 1")) << chosen.out;
}

// A UART held by another terminal is refused with the holder named.
TEST_F(Tova2TerminalCli, AUartInUseNamesItsHolder)
{
    target_sends("first\n");
    // Both programs run on the real clock: the holder polls with pauses,
    // leaving the board free between its reads, and the second waits for
    // the board as long as it really takes (on the virtual clock either
    // wait could run out at once on a loaded machine, and the second would
    // only report that it could not take the chain).
    ::unsetenv("ZENTREL_VIRTUAL_CLOCK");
    ZENTREL_PROGRAM_RUN second;
    bool tried = false;
    const PTY_RUN first = run_on_pty({TERMINAL}, false, [&](const std::string& seen, pid_t child, int) {
        if (!tried && has(seen, "first"))
        {
            tried = true;
            second = run({});
            ::kill(child, SIGINT);
        }
    });
    ::setenv("ZENTREL_VIRTUAL_CLOCK", "1", 1);
    ASSERT_TRUE(tried) << first.seen;
    EXPECT_EQ(first.status, 0) << first.seen;
    EXPECT_EQ(second.status, 1) << second.err;
    EXPECT_TRUE(has(second.err, "because another application\n")) << second.err;
    EXPECT_TRUE(has(second.err, "(tova2-terminal (process ")) << second.err;
    EXPECT_TRUE(has(second.err, "the other application and try again.\n")) << second.err;
}

// The cable check: a supported cable gives no warning, the first USB
// Lancer the second kind, a library without the check the first kind.
TEST_F(Tova2TerminalCli, CableWarnings)
{
    target_sends("\x04");
    const ZENTREL_PROGRAM_RUN fit = run({});
    EXPECT_EQ(fit.status, 0) << fit.err;
    EXPECT_FALSE(has(fit.err, "Warning")) << fit.err;

    use_boards({write_board("lancer", nlohmann::json::object(), {{"name", "USB Lancer"}})});
    const ZENTREL_PROGRAM_RUN unfit = run({});
    EXPECT_EQ(unfit.status, 0) << unfit.err;
    const std::string second_kind = ": Warning: The JTAG cable you are using is not supported for Tova\n";
    EXPECT_TRUE(has(unfit.err, "\n" + TERMINAL + second_kind)) << unfit.err;
    EXPECT_TRUE(has(unfit.err, ": directory for more information.\n\n")) << unfit.err;

    // The program beside a build of the library that lacks the check.
    const std::filesystem::path bin = m_dir / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::copy_file(TERMINAL, bin / "tova2-terminal");
    std::filesystem::copy_file(std::string(ZENTREL_BINARY_DIR) + "/tests/jtagskerra_nowarn/libjtag_skerra.so",
                               bin / "libjtag_skerra.so");
    std::filesystem::remove_all(m_dir / "state");
    const ZENTREL_PROGRAM_RUN unknown = zentrel_run_in(m_dir, {(bin / "tova2-terminal").string()});
    EXPECT_EQ(unknown.status, 0) << unknown.err;
    EXPECT_TRUE(has(unknown.err, ": Warning: Unable to verify whether your download cable is\n")) << unknown.err;
    EXPECT_TRUE(has(unknown.err, ": update your system.\n\n")) << unknown.err;
}

// A profile the target sends after its marker becomes gmon.out in the
// working folder; the text around it is shown.
TEST_F(Tova2TerminalCli, GmonStreamBecomesAFile)
{
    const std::string profile = std::string("gmon\x01\0\0\0", 8) + std::string(12, '\0');
    const std::string length("\x14\0\0\0", 4);
    target_sends("before\n**gmon.out data follows**\n" + length + profile + "after\x04");
    const PTY_RUN run = terminal({"--gmon", "--quiet"});
    EXPECT_EQ(run.status, 0) << run.seen;
    EXPECT_EQ(read_file("gmon.out"), profile);
    EXPECT_TRUE(has(run.seen, crlf("before\n**gmon.out data follows**\nafter"))) << run.seen;

    // A gmon.out that cannot be made ends the relay as a failure.
    std::filesystem::remove(m_dir / "gmon.out");
    std::filesystem::create_directory(m_dir / "gmon.out");
    std::filesystem::remove_all(m_dir / "state");
    const PTY_RUN blocked = terminal({"--gmon"});
    EXPECT_EQ(blocked.status, 1) << blocked.seen;
    EXPECT_TRUE(has(blocked.seen, "Error: unable to open gmon.out file for writing")) << blocked.seen;
    std::filesystem::remove(m_dir / "gmon.out");

    // Without --gmon the bytes are shown and no file is written.
    std::filesystem::remove(m_dir / "gmon.out");
    std::filesystem::remove_all(m_dir / "state");
    const PTY_RUN plain = terminal({"--quiet"});
    EXPECT_FALSE(std::filesystem::exists(m_dir / "gmon.out"));
    EXPECT_TRUE(has(plain.seen, "gmon\x01")) << plain.seen;
}

// The start-up wait ends at a SIGUSR1 with "done"; --signal-pid tells
// another process that the terminal is ready; the pid file is there while
// it runs and gone after.
TEST_F(Tova2TerminalCli, HandShakeWithOtherPrograms)
{
    target_sends("up\n");
    static volatile sig_atomic_t signalled = 0;
    struct sigaction action = {}, old = {};
    action.sa_handler = [](int) { signalled = 1; };
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGUSR1, &action, &old);
    std::string pid_text;
    bool woke = false;
    const PTY_RUN run = run_on_pty(
        {TERMINAL, "--wait=100", "--write-pid", path("pid"), "--signal-pid", std::to_string(::getpid())}, false,
        [&](const std::string& seen, pid_t child, int) {
            if (!woke && has(seen, "Waiting to allow other programs to start:"))
            {
                woke = true;
                pid_text = read_file("pid");
                // The second has no effect: the first made it ignored.
                ::kill(child, SIGUSR1);
                ::kill(child, SIGUSR1);
            }
            else if (woke && has(seen, "up") && !has(seen, "exiting"))
                ::kill(child, SIGINT);
        });
    ::sigaction(SIGUSR1, &old, nullptr);
    EXPECT_EQ(run.status, 0) << run.seen;
    EXPECT_TRUE(has(run.seen, "done\r\n")) << run.seen;
    EXPECT_EQ(signalled, 1);
    EXPECT_TRUE(pid_text.size() > 1 && pid_text.back() == '\n') << pid_text;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "pid"));

    // Ctrl-C during the wait ends the terminal at once, with 0, before it
    // reaches the board. The wait runs on the real clock here: on the
    // virtual one its 100 s could pass before the test sees the prompt.
    bool interrupted = false;
    ::unsetenv("ZENTREL_VIRTUAL_CLOCK");
    const PTY_RUN stopped = run_on_pty({TERMINAL, "--wait=100"}, false, [&](const std::string& seen, pid_t child, int) {
        if (!interrupted && has(seen, "Waiting to allow other programs to start:"))
            interrupted = ::kill(child, SIGINT) == 0;
    });
    ::setenv("ZENTREL_VIRTUAL_CLOCK", "1", 1);
    EXPECT_TRUE(interrupted) << stopped.seen;
    EXPECT_EQ(stopped.status, 0) << stopped.seen;
    EXPECT_TRUE(has(stopped.seen, "done\r\n")) << stopped.seen;
    EXPECT_FALSE(has(stopped.seen, "connected")) << stopped.seen;
}

// A process-id file that is a FIFO, a folder or a device is refused by
// name with 1, to write before the board is reached and to read when the
// signal is due, without waiting on it.
TEST_F(Tova2TerminalCli, PidFilesThatAreNoRegularFilesAreRefusedByName)
{
    target_sends("up\n");
    ASSERT_EQ(::mkfifo(path("pid.fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(path("pid.d"));
    struct CASE
    {
        std::string file;
        const char* kind;
    };
    const CASE cases[] = {{path("pid.fifo"), "a FIFO"}, {path("pid.d"), "a folder"}, {"/dev/zero", "a device"}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string why = "\": it is " + std::string(c.kind) + ", not a regular file";
        const PTY_RUN written = terminal({"--write-pid", c.file, "--quit-after=2"});
        EXPECT_EQ(written.status, 1) << written.seen;
        EXPECT_TRUE(has(written.seen, "Error: Unable to write the process ID to \"" + c.file + why)) << written.seen;
        EXPECT_FALSE(has(written.seen, "up")) << written.seen;
        const PTY_RUN signalled = terminal({"--signal-pid", c.file, "--quit-after=2"});
        EXPECT_EQ(signalled.status, 1) << signalled.seen;
        EXPECT_TRUE(has(signalled.seen, "Error: Unable to read file \"" + c.file + why + " - signal not sent"))
            << signalled.seen;
        EXPECT_FALSE(has(signalled.seen, "up")) << signalled.seen;
    }
    // A file that cannot be made is refused alike (the run went on without it).
    const PTY_RUN nowhere = terminal({"--write-pid", path("no_folder/pid"), "--quit-after=2"});
    EXPECT_EQ(nowhere.status, 1) << nowhere.seen;
    EXPECT_TRUE(has(nowhere.seen, "Error: Unable to write the process ID to \"" + path("no_folder/pid") + "\""))
        << nowhere.seen;
    EXPECT_FALSE(has(nowhere.seen, "up")) << nowhere.seen;
}

// Bad command lines end with 1 after their messages; help and version
// with 0.
TEST_F(Tova2TerminalCli, CommandLines)
{
    struct CASE
    {
        std::vector<std::string> args;
        int status;
        std::string err;
        std::string out;
    };
    const CASE cases[] = {
        {{"--wait=0"}, 1, ": invalid argument to --wait: `0' is not a positive number\n",
         ": exiting because one or more illegal options were detected\n"},
        {{"--quit-after=5x"}, 1, ": invalid argument to --quit-after: `5x' has unrecognized characters\n", ""},
        {{"--quit-after=-1"}, 1, ": invalid argument to --quit-after: `-1' is out of range [0-2147483647]\n", ""},
        {{"--device=-2"}, 1, ": invalid argument to --device: `-2' is out of range [-1-2147483647]\n", ""},
        {{"-i", "1a"}, 1, ": invalid argument to --instance: `1a' has unrecognized characters\n", ""},
        {{"--bogus"}, 1, "", "illegal options were detected"},
        {{"--version"}, 0, "", ": Version "},
        {{"--help", "--device=-1"}, 0, "",
         "Usage: tova2-terminal [TERMINAL OPTIONS] [CONNECTION OPTIONS] [TARGET OPTIONS]\n"},
        {{"-u", "h", "--cable", "x", "--help"}, 0, "",
         "  -c, --cable=CABLE          use CABLE JTAG cable (default auto-detect)\n"
         "                               (cable: `x')\n"},
        {{"-u", "c", "--quiet", "-h", "-o", "7", "--", "a b"}, 0, "",
         "Effective command line to " + TERMINAL + ": \n  " + TERMINAL +
             " --help --quiet --quit-after 7 --hardware --cable='' -- 'a b'\n\n"},
        // Every word after --target-args is the target's, options too.
        {{"-u", "c", "-h", "foo", "-A", "-v", "bar"}, 0, "",
         " --help --verbose --quit-after 60 --hardware --cable='' -- 'foo' '-v' 'bar'\n"},
        // A run would drop them: the connection takes none.
        {{"-o", "1", "stray"}, 1, ": the JTAG UART connection takes no target arguments: 'stray' is not used\n",
         ": exiting because one or more illegal options were detected\n"},
        {{"-o", "1", "--target-args", "-v"}, 1, ": the JTAG UART connection takes no target arguments: '-v'", ""},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.args[0]);
        const ZENTREL_PROGRAM_RUN run = this->run(c.args);
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        EXPECT_TRUE(has(run.err, c.err)) << run.err;
        EXPECT_TRUE(has(run.out, c.out)) << run.out;
    }
}

}  // namespace

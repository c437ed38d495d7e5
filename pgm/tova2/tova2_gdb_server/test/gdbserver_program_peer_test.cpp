// GDB sessions end to end: tova2-gdb-server as a child process on the
// simulated soft CPU, gdb-multiarch ("set architecture sh", see
// gdbserver_peer_test.cpp; or the README's recipe: the register description
// and "maint packet") as its peer. The server runs on the real clock
// here: its connection count-down waits for GDB to start, which takes real
// time; everything else it waits for is GDB's socket.
#include "program_child.h"
#include "zentrel_test_text.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::string SERVER = zentrel_program("tova2-gdb-server");
const std::string DATA = std::string(ZENTREL_SOURCE_DIR) + "/pgm/tova2/tova2_gdb_server/test/data/";

class GdbProgramPeer : public ZENTREL_BOARD_TEST
{
protected:
    GdbProgramPeer() : ZENTREL_BOARD_TEST("tova2_gdb_program_", "softcpu") {}

    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        ::unsetenv("ZENTREL_VIRTUAL_CLOCK");
        const ZENTREL_PROGRAM_RUN as = zentrel_run_in(
            m_dir, {zentrel_program("softcpu-as"), DATA + "counts.s", "counts.srec", "counts.sym"});
        ASSERT_EQ(as.status, 0) << as.err;
        std::ifstream list(m_dir / "counts.sym");
        std::string symbol, value;
        while (list >> symbol >> value)
            m_symbols[symbol] = value;
    }

    ZENTREL_PROGRAM_RUN gdb(const std::string& port, const std::vector<std::string>& commands)
    {
        std::ofstream script(m_dir / "script.gdb");
        script << "set confirm off\nset pagination off\nset architecture sh\nset endian little\n"
               << "target remote 127.0.0.1:" << port << "\n";
        for (const std::string& line : commands)
            script << line << "\n";
        script.close();
        return zentrel_run_in(m_dir, {"timeout", "60", "gdb-multiarch", "-nx", "-batch", "-x", "script.gdb"});
    }
    // Stops at done, before the marker is stored, reads the sum and detaches.
    std::vector<std::string> session() const
    {
        return {"break *" + m_symbols.at("done"), "continue", "x/1dw " + m_symbols.at("total"),
                "x/1xw " + m_symbols.at("marker"), "detach"};
    }
    static void expect_session(const ZENTREL_PROGRAM_RUN& run)
    {
        const std::string all = run.out + run.err;
        EXPECT_TRUE(std::regex_search(all, std::regex(":\\s+5050\n"))) << all;  // 1 + ... + 100
        EXPECT_TRUE(std::regex_search(all, std::regex(":\\s+0x00000000\n"))) << all;
        EXPECT_FALSE(has(all, "Remote connection closed")) << all;
    }

    std::map<std::string, std::string> m_symbols;
};

TEST_F(GdbProgramPeer, DownloadListenAndOneSession)
{
    PROGRAM_CHILD server(m_dir, {SERVER, "--tcpport=auto", "counts.srec"});
    const std::string port = server.read_until("Listening on port ([0-9]+) for connection from GDB: ");
    ASSERT_FALSE(port.empty()) << server.seen();
    expect_session(gdb(port, session()));
    EXPECT_EQ(server.finish(), 0) << server.seen();
    const std::string& out = server.seen();
    EXPECT_TRUE(has(out, "Using cable \"ByteLancer II [USB-3]\", device 1, instance 0x00\n")) << out;
    EXPECT_TRUE(has(out, "\rVerified OK                         \n")) << out;
    EXPECT_TRUE(has(out, "Exiting due to 'D' command from GDB\nLeaving target processor paused\n")) << out;
}

// After each session a new cycle downloads again: the second session finds
// the sum cleared by the download and computes it again. Ctrl-C ends it.
TEST_F(GdbProgramPeer, PersistentServerServesASecondSession)
{
    PROGRAM_CHILD server(m_dir, {SERVER, "--tcpport=auto", "--tcppersist", "counts.srec"});
    const std::string port = server.read_until("Listening on port ([0-9]+) for connection from GDB: ");
    ASSERT_FALSE(port.empty()) << server.seen();
    expect_session(gdb(port, session()));
    ASSERT_EQ(server.read_until("Listening on port ([0-9]+) for connection from GDB: "), port) << server.seen();
    expect_session(gdb(port, session()));
    ASSERT_EQ(server.read_until("Listening on port ([0-9]+) for connection from GDB: "), port) << server.seen();
    server.signal(SIGINT);
    EXPECT_EQ(server.finish(), 127) << server.seen();
    const std::string& out = server.seen();
    size_t downloads = 0;
    for (size_t at = 0; (at = out.find("\rDownloaded ", at)) != std::string::npos; ++at)
        ++downloads;
    EXPECT_EQ(downloads, 3u) << out;
}

// A terminal waiting for the server ends its wait when the server, ready,
// signals it.
TEST_F(GdbProgramPeer, ServerEndsTheWaitOfATerminal)
{
    PROGRAM_CHILD terminal(m_dir, {zentrel_program("tova2-terminal"), "--write-pid=terminal.pid", "--wait=30",
                           "--quit-after=1"});
    ASSERT_FALSE(terminal.read_until("Waiting to allow other programs to start").empty()) << terminal.seen();
    ::setenv("ZENTREL_VIRTUAL_CLOCK", "1", 1);
    const ZENTREL_PROGRAM_RUN server = zentrel_run_in(m_dir, {SERVER, "--signal-pid=terminal.pid", "counts.srec"});
    EXPECT_EQ(server.status, 0) << server.err;
    EXPECT_FALSE(terminal.read_until("done\n").empty()) << terminal.seen();
    EXPECT_EQ(terminal.finish(), 0) << terminal.seen();
    // Cut short: it never counted down to its last seconds.
    EXPECT_FALSE(has(terminal.seen(), "\b\b\b 1s")) << terminal.seen();
}

// The cable unplugged in the middle of a session: GDB's reads fail, and the
// server does not claim to leave the processor running (it once did, with
// status 0).
TEST_F(GdbProgramPeer, TargetVanishingInASessionFailsTheRun)
{
    PROGRAM_CHILD server(m_dir, {SERVER, "--tcpport=auto", "counts.srec"});
    const std::string port = server.read_until("Listening on port ([0-9]+) for connection from GDB: ");
    ASSERT_FALSE(port.empty()) << server.seen();
    const ZENTREL_PROGRAM_RUN run =
        gdb(port, {"x/1xw " + m_symbols.at("total"),
                   "shell " + zentrel_program("simboard") + " fault softcpu cable disconnected",
                   "maint packet g", "maint packet p20", "maint packet ?", "x/1xw " + m_symbols.at("total"),
                   "detach"});
    EXPECT_TRUE(has(run.out + run.err, "Cannot access memory at address " + m_symbols.at("total").substr(0, 2) +
                                             m_symbols.at("total").substr(6)))
        << run.out << run.err;
    // No register values the processor never gave: errors, and a stop reply
    // without them (the registers it has not stay all ones).
    const std::string all = run.out + run.err;
    EXPECT_TRUE(has(all, "received: \"E01\"\nsending: p20\nreceived: \"E01\"\n")) << all;
    EXPECT_TRUE(has(all, "received: \"T0527:ffffffff;28:ffffffff;2B:ffffffff;")) << all;
    EXPECT_EQ(server.finish(), 4) << server.seen();
    EXPECT_TRUE(has(server.seen(), "The target processor no longer answers: its state is unknown\n"))
        << server.seen();
    EXPECT_FALSE(has(server.seen(), "Leaving target processor running")) << server.seen();
}

// A client speaking the protocol by hand: continue, then Ctrl-C on a
// processor that answers no pause. The server says it and ends serving with
// the processor running; the run failed (it once ended with status 0).
TEST_F(GdbProgramPeer, CtrlCThatDoesNotStopTheProcessorFailsTheRun)
{
    const ZENTREL_PROGRAM_RUN as =
        zentrel_run_in(m_dir, {zentrel_program("softcpu-as"), DATA + "spins.s", "spins.srec"});
    ASSERT_EQ(as.status, 0) << as.err;
    PROGRAM_CHILD server(m_dir, {SERVER, "--tcpport=auto", "spins.srec"});
    const std::string port = server.read_until("Listening on port ([0-9]+) for connection from GDB: ");
    ASSERT_FALSE(port.empty()) << server.seen();
    const int gdb = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(std::stoi(port)));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(gdb, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    const std::string resume = "$c#63";
    ASSERT_EQ(::send(gdb, resume.data(), resume.size(), MSG_NOSIGNAL), ssize_t(resume.size()));
    char ack = 0;
    ASSERT_EQ(::recv(gdb, &ack, 1, 0), 1);  // '+': the processor runs
    const ZENTREL_PROGRAM_RUN fault =
        zentrel_run_in(m_dir, {zentrel_program("simboard"), "fault", "softcpu", "1", "not_responding"});
    ASSERT_EQ(fault.status, 0) << fault.err;
    ASSERT_EQ(::send(gdb, "\x03", 1, MSG_NOSIGNAL), 1);
    std::string rest;
    char bytes[256];
    for (ssize_t got; (got = ::recv(gdb, bytes, sizeof(bytes), 0)) > 0;)
        rest.append(bytes, size_t(got));
    ::close(gdb);
    EXPECT_EQ(rest, "");  // no stop reply the processor never gave
    EXPECT_EQ(server.finish(), 4) << server.seen();
    EXPECT_TRUE(has(server.seen(), "Processor failed to go into debug mode when requested\n")) << server.seen();
    EXPECT_TRUE(has(server.seen(), "Leaving target processor running\n")) << server.seen();
}

// The README's recipe for a stock gdb, which knows no tova2: the register
// description makes it accept the register block, and the server's packets
// go by "maint packet". The session loads a program assembled by
// softcpu-as, stops at a symbol's address, reads the registers, steps,
// patches the exit code in memory and detaches; a later run finds the
// program on the board and ends with the patched code.
TEST_F(GdbProgramPeer, StockGdbDrivesTheServerByMaintPacket)
{
    std::vector<std::string> commands = {"set tdesc filename " + DATA + "../../tova2-registers.xml",
                                         "target remote 127.0.0.1:PORT"};
    std::string image;  // little-endian bytes from 0x2000, for finding the exit code's instruction
    std::ifstream srec(m_dir / "counts.srec");
    for (std::string line; std::getline(srec, line);)
    {
        const int width = line.size() > 4 && line[0] == 'S' && line[1] >= '1' && line[1] <= '3' ? line[1] - '0' + 1 : 0;
        if (width == 0)
            continue;
        const size_t data = 4 + size_t(width) * 2;
        const std::string hex = line.substr(data, line.size() - data - 2);
        char length[32];
        std::snprintf(length, sizeof(length), ",%zx:", hex.size() / 2);
        commands.push_back("maint packet M" + line.substr(4, size_t(width) * 2) + length + hex);
        const unsigned long address = std::stoul(line.substr(4, size_t(width) * 2), nullptr, 16);
        if (address >= 0x2000)
        {
            image.resize(std::max(image.size(), (address - 0x2000) * 2 + hex.size()), '0');
            image.replace((address - 0x2000) * 2, hex.size(), hex);
        }
    }
    // "ori r2, r0, 42" before the exit; "ori r2, r0, 7" in its place.
    const size_t exit_code = image.find("2A00400C");
    ASSERT_NE(exit_code, std::string::npos) << image;
    char patch[64];
    std::snprintf(patch, sizeof(patch), "maint packet M%zx,4:0700400c", 0x2000 + exit_code / 2);
    const unsigned long done = std::stoul(m_symbols.at("done"), nullptr, 16);
    auto little = [](unsigned long value) {
        char text[32];
        std::snprintf(text, sizeof(text), "%02lx%02lx%02lx%02lx", value & 0xFF, (value >> 8) & 0xFF,
                      (value >> 16) & 0xFF, (value >> 24) & 0xFF);
        return std::string(text);
    };
    char breakpoint[64];
    std::snprintf(breakpoint, sizeof(breakpoint), "Z0,%lx,4", done);
    const size_t loads = commands.size() - 2;
    for (const std::string& packet :
         {std::string("P20=00200000"), std::string(breakpoint), std::string("c"), std::string("p20"), std::string("g"),
          "z" + std::string(breakpoint + 1), std::string("s"), std::string("p20")})
        commands.push_back("maint packet " + packet);
    commands.push_back(patch);
    commands.push_back("detach");

    PROGRAM_CHILD server(m_dir, {SERVER, "--tcpport=auto"});
    const std::string port = server.read_until("Listening on port ([0-9]+) for connection from GDB: ");
    ASSERT_FALSE(port.empty()) << server.seen();
    commands[1] = "target remote 127.0.0.1:" + port;
    std::ofstream script(m_dir / "stock.gdb");
    for (const std::string& line : commands)
        script << line << "\n";
    script.close();
    const ZENTREL_PROGRAM_RUN run =
        zentrel_run_in(m_dir, {"timeout", "60", "gdb-multiarch", "-nx", "-batch", "-x", "stock.gdb"});
    const std::string all = run.out + run.err;
    if (::testing::Test::HasFailure() || all.find("detached") == std::string::npos)
        server.signal(SIGKILL);  // a session that went wrong must not leave the server waiting
    std::vector<std::string> replies;
    const std::regex received("received: \"([^\"]*)\"");
    for (auto it = std::sregex_iterator(all.begin(), all.end(), received); it != std::sregex_iterator(); ++it)
        replies.push_back((*it)[1]);
    ASSERT_EQ(replies.size(), loads + 9) << all;
    for (size_t i = 0; i < loads; ++i)
        EXPECT_EQ(replies[i], "OK") << i << all;
    const std::string* reply = replies.data() + loads;
    EXPECT_EQ(reply[0], "OK");                 // the PC at the entry
    EXPECT_EQ(reply[1], "OK");                 // the breakpoint
    EXPECT_EQ(reply[2].substr(0, 3), "T05");  // stopped there
    EXPECT_EQ(reply[3], little(done));
    ASSERT_EQ(reply[4].size(), 49u * 8) << reply[4];
    EXPECT_EQ(reply[4].substr(4 * 8, 8), little(5050));  // r4: 1 + ... + 100
    EXPECT_EQ(reply[4].substr(32 * 8, 8), little(done));
    EXPECT_EQ(reply[5], "OK");
    EXPECT_EQ(reply[6].substr(0, 3), "T05");
    EXPECT_EQ(reply[7], little(done + 4));  // one instruction on
    EXPECT_EQ(reply[8], "OK");              // the patch
    EXPECT_TRUE(has(all, "detached")) << all;
    EXPECT_EQ(server.finish(), 0) << server.seen();
    EXPECT_TRUE(has(server.seen(), "Exiting due to 'D' command from GDB\n")) << server.seen();

    // The board holds the loaded program, stopped where the session left it.
    const ZENTREL_PROGRAM_RUN rest = zentrel_run_in(m_dir, {"timeout", "60", SERVER, "--wait-target-exit"});
    EXPECT_EQ(rest.status, 7) << rest.out << rest.err;
    EXPECT_TRUE(has(rest.out, "Target program exited with return code 7\n")) << rest.out;
}

}  // namespace

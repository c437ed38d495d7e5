// GDB sessions end to end: tova2-gdb-server as a child process on the
// simulated soft CPU, gdb-multiarch ("set architecture sh", see
// gdbserver_peer_test.cpp) as its peer. The server runs on the real clock
// here: its connection count-down waits for GDB to start, which takes real
// time; everything else it waits for is GDB's socket.
#include "program_child.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

const std::string SERVER = zentrel_program("tova2-gdb-server");
const std::string DATA = std::string(ZENTREL_SOURCE_DIR) + "/pgm/tova2/tova2_gdb_server/test/data/";

class GdbProgramPeer : public testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = zentrel_test_folder("tova2_gdb_program_");
        ::unsetenv("ZENTREL_VIRTUAL_CLOCK");
        ::setenv("ZENTREL_SIM_STATE", (m_dir / "state").c_str(), 1);
        ::setenv("ZENTREL_SIM_BOARDS", "softcpu", 1);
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
    static bool shows(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }
    static void expect_session(const ZENTREL_PROGRAM_RUN& run)
    {
        const std::string all = run.out + run.err;
        EXPECT_TRUE(std::regex_search(all, std::regex(":\\s+5050\n"))) << all;  // 1 + ... + 100
        EXPECT_TRUE(std::regex_search(all, std::regex(":\\s+0x00000000\n"))) << all;
        EXPECT_FALSE(shows(all, "Remote connection closed")) << all;
    }

    std::filesystem::path m_dir;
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
    EXPECT_TRUE(shows(out, "Using cable \"ByteLancer II [USB-3]\", device 1, instance 0x00\n")) << out;
    EXPECT_TRUE(shows(out, "\rVerified OK                         \n")) << out;
    EXPECT_TRUE(shows(out, "Exiting due to 'D' command from GDB\nLeaving target processor paused\n")) << out;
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
    EXPECT_FALSE(shows(terminal.seen(), "\b\b\b 1s")) << terminal.seen();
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
                   "x/1xw " + m_symbols.at("total"), "detach"});
    EXPECT_TRUE(shows(run.out + run.err, "Cannot access memory at address " + m_symbols.at("total").substr(0, 2) +
                                             m_symbols.at("total").substr(6)))
        << run.out << run.err;
    EXPECT_EQ(server.finish(), 4) << server.seen();
    EXPECT_TRUE(shows(server.seen(), "The target processor no longer answers: its state is unknown\n"))
        << server.seen();
    EXPECT_FALSE(shows(server.seen(), "Leaving target processor running")) << server.seen();
}

}  // namespace

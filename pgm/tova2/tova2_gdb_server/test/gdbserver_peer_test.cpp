// gdb-multiarch as the peer of the GDB server on the simulated soft CPU.
// No architecture of gdb-multiarch numbers registers as this server does;
// "sh" has 32-bit registers, so GDB connects, steps with 's' and sets
// breakpoints with Z0; registers are checked with "maint packet".
#include "gdb_test_target.h"
#include "zentrel_test_text.h"

#include <fstream>
#include <sstream>

namespace {

const std::string GREETING = "hello from the soft CPU\n";
const std::string FILE_NAME = "made_by_target.txt";
const std::string CONTENT = "written through File-I/O\n";

class GdbPeer : public GdbTarget
{
protected:
    // It prints, makes a file through GDB and exits with 7.
    void load_program()
    {
        load_source("hostcalls.s");
        set_pc(CODE);
    }

    ZENTREL_PROGRAM_RUN run_gdb(const std::vector<std::string>& commands)
    {
        std::ofstream script(m_dir / "script.gdb");
        script << "set confirm off\nset pagination off\n";
        for (const std::string& line : commands)
            script << line << "\n";
        script.close();
        serve(-1);
        return zentrel_run_in(m_dir, {"timeout", "60", "gdb-multiarch", "-nx", "-batch", "-x", "script.gdb"});
    }
    std::string target() const { return "target remote 127.0.0.1:" + std::to_string(m_port); }
};

TEST_F(GdbPeer, DefaultArchitectureRefusesTheRegisterBlock)
{
    const ZENTREL_PROGRAM_RUN run = run_gdb({target()});
    EXPECT_NE((run.out + run.err).find("Truncated register"), std::string::npos) << run.out << run.err;
}

TEST_F(GdbPeer, MemoryBreakpointStepHostCallsAndExit)
{
    load_program();
    const ZENTREL_PROGRAM_RUN run = run_gdb({
        "set architecture sh",
        "set endian little",
        target(),
        // GDB asks for symbols only with a program file; the query
        // enables the File-I/O requests.
        "maint packet qSymbol::",
        "maint packet p20",
        "x/1xw 0x1000",
        "set {int}0x1000 = 0x12345678",
        "x/1xw 0x1000",
        "break *0x2008",
        "continue",
        "maint packet p20",
        "stepi",
        "maint packet p20",
        "delete",
        "continue",
    });
    const std::string all = run.out + run.err;
    EXPECT_NE(all.find("received: \"00200000\""), std::string::npos) << all;
    EXPECT_NE(all.find("0xcafef00d"), std::string::npos) << all;
    EXPECT_NE(all.find("0x12345678"), std::string::npos) << all;
    EXPECT_NE(all.find("received: \"08200000\""), std::string::npos) << all;
    EXPECT_NE(all.find("received: \"0c200000\""), std::string::npos) << all;
    EXPECT_NE(all.find(GREETING), std::string::npos) << all;
    EXPECT_NE(all.find("exited with code 07"), std::string::npos) << all;
    std::ifstream made(m_dir / FILE_NAME);
    std::stringstream content;
    content << made.rdbuf();
    EXPECT_EQ(content.str(), CONTENT);
    join();
}

// A breakpoint the processor could never stop at is refused, so GDB says it
// cannot insert it instead of running past it: a word that does not take
// the break instruction (the system id, read-only) and a hardware one off
// an instruction's word boundary. The system id keeps its word.
TEST_F(GdbPeer, BreakpointsThatCouldNeverStopAreRefused)
{
    load_program();
    for (const char* command : {"break *0x10000", "hbreak *0x2006"})
    {
        SCOPED_TRACE(command);
        const ZENTREL_PROGRAM_RUN run =
            run_gdb({"set architecture sh", "set endian little", target(), command, "continue"});
        const std::string all = run.out + run.err;
        EXPECT_TRUE(has(all, "Cannot insert")) << all;
        EXPECT_FALSE(has(all, "exited with code")) << all;
        join();
        m_server.reset();
        unsigned char id[4] = {};
        uint32_t count = 0;
        ASSERT_EQ(m_debug->read_memory(0x10000, id, 4, count, 0), 0);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(id), 4), std::string("\xCD\xAB\x34\x12"));
    }
}

TEST_F(GdbPeer, DetachAndKillEndServing)
{
    for (const char* last : {"detach", "kill"})
    {
        SCOPED_TRACE(last);
        testing::internal::CaptureStdout();
        const ZENTREL_PROGRAM_RUN run = run_gdb({"set architecture sh", "set endian little", target(), last});
        join();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(std::string("Exiting due to '") + (last[0] == 'd' ? 'D' : 'k') + "' command from GDB"),
                  std::string::npos)
            << out << run.out << run.err;
        EXPECT_EQ((run.out + run.err).find("doesn't know how to detach"), std::string::npos) << run.out << run.err;
        m_server.reset();
    }
}

}  // namespace

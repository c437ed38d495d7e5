// gdb-multiarch as the peer of the GDB server on the simulated soft CPU.
// No architecture of gdb-multiarch numbers registers as this server does;
// "sh" has 32-bit registers, so GDB connects, steps with 's' and sets
// breakpoints with Z0; registers are checked with "maint packet".
#include "gdb_test_target.h"
#include "zentrel_program_test.h"

#include <fstream>
#include <sstream>

namespace {

constexpr uint32_t PUTS_BLOCK = 0x3000, OPEN_BLOCK = 0x3020, WRITE_BLOCK = 0x3040, CLOSE_BLOCK = 0x3060;
constexpr uint32_t TEXT = 0x4000, PATH = 0x4100, DATA = 0x4200;
const std::string GREETING = "hello from the soft CPU\n";
const std::string FILE_NAME = "made_by_target.txt";
const std::string CONTENT = "written through File-I/O\n";
// GDB's File-I/O flags: O_WRONLY | O_CREAT | O_TRUNC.
constexpr int32_t OPEN_FLAGS = 0x1 | 0x200 | 0x400;

class GdbPeer : public GdbTarget
{
protected:
    // Prints, makes a file through GDB, and exits with 7.
    void load_program()
    {
        block(PUTS_BLOCK, 2, 0, "$puts");
        block(OPEN_BLOCK, 3, 1, "open");
        block(WRITE_BLOCK, 3, 0, "write");
        block(CLOSE_BLOCK, 1, 0, "close");
        load_bytes(TEXT, GREETING);
        load_bytes(PATH, FILE_NAME + std::string(1, '\0'));
        load_bytes(DATA, CONTENT);
        using namespace isa;
        load(CODE, {
                       imm(OP_ORI, 3, 0, PUTS_BLOCK), imm(OP_ORI, 4, 0, TEXT),
                       imm(OP_ORI, 5, 0, int32_t(GREETING.size())), trap(TRAP_HOSTCALL),
                       imm(OP_ORI, 3, 0, OPEN_BLOCK), imm(OP_ORI, 4, 0, PATH), imm(OP_ORI, 5, 0, OPEN_FLAGS),
                       imm(OP_ORI, 6, 0, 0x1B6), imm(OP_ORI, 7, 0, int32_t(FILE_NAME.size())), trap(TRAP_HOSTCALL),
                       alu(F_ADD, 10, 2, 0),
                       imm(OP_ORI, 3, 0, WRITE_BLOCK), alu(F_ADD, 4, 10, 0), imm(OP_ORI, 5, 0, DATA),
                       imm(OP_ORI, 6, 0, int32_t(CONTENT.size())), trap(TRAP_HOSTCALL),
                       imm(OP_ORI, 3, 0, CLOSE_BLOCK), alu(F_ADD, 4, 10, 0), trap(TRAP_HOSTCALL),
                       imm(OP_ORI, 2, 0, 7), trap(TRAP_EXIT),
                   });
        set_pc(CODE);
        load(0x1000, {0xCAFEF00D});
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
        m_server.reset();
    }
}

}  // namespace

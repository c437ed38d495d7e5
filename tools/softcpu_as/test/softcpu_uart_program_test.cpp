// A program assembled here runs on the simulated soft CPU once
// tova2-gdb-server has started it and gone; tova2-terminal, the only
// program that scans the board afterwards (its JTAG UART node, never the
// processor's debug node), shows what the program wrote to the UART: the
// processor executes as the board's time passes.
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const std::string DATA = std::string(ZENTREL_SOURCE_DIR) + "/tools/softcpu_as/test/data/";

class SoftcpuUartProgram : public ZENTREL_BOARD_TEST
{
protected:
    SoftcpuUartProgram() : ZENTREL_BOARD_TEST("softcpu_uart_", "softcpu") {}
};

TEST_F(SoftcpuUartProgram, TheTerminalShowsWhatARunningProgramWrites)
{
    const std::filesystem::path& dir = m_dir;
    const ZENTREL_PROGRAM_RUN assembled =
        zentrel_run_in(dir, {zentrel_program("softcpu-as"), DATA + "uart_hello.s", "hello.srec"});
    ASSERT_EQ(assembled.status, 0) << assembled.err;
    const ZENTREL_PROGRAM_RUN started = zentrel_run_in(dir, {zentrel_program("tova2-gdb-server"), "--go", "hello.srec"});
    ASSERT_EQ(started.status, 0) << started.out << started.err;

    const ZENTREL_PROGRAM_RUN shown = zentrel_run_in(dir, {zentrel_program("tova2-terminal"), "--quit-after=2"});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("hello from the running program\n"), std::string::npos) << shown.out << shown.err;
}

}  // namespace

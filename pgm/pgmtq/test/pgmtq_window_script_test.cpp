// The chain test window as a user scripts it from the programmer window
// (zentrel_pgmw --regtest --script, a child process on the sample board):
// the integrity test reads the chain as the board holds it now.
#include "zentrel_window_script_test.h"

#include <cstdlib>
#include <string>

namespace {

class PgmtqWindowScript : public ZENTREL_WINDOW_SCRIPT_TEST
{
protected:
    PgmtqWindowScript() : ZENTREL_WINDOW_SCRIPT_TEST("pgmtq_script_", "sample") {}
    void SetUp() override
    {
        ZENTREL_WINDOW_SCRIPT_TEST::SetUp();
        // LeakSanitizer's tracer crashes now and then at the exit of a
        // launcher that ran the chain test window (see the programmer
        // window's script test); AddressSanitizer still checks the runs.
        if (const char* options = std::getenv("ASAN_OPTIONS"))
            ::setenv("ASAN_OPTIONS", (std::string(options) + ":detect_leaks=0").c_str(), 1);
    }
    ZENTREL_PROGRAM_RUN integrity_test() const
    {
        return script("zentrel_pgmw", "zui_trigger_menu_item Tools {Chain Test}\npackage require ::zentrel::pgmtq\n"
                                      "pgmtq_frame_trigger_jtag_setup -select {ByteLancer II}\n"
                                      "puts \"chain: [pgmtq_frame_trigger_integrity_test_chain]\"\n");
    }
};

// A chain that broke after a good test is not called good from what the
// JTAG server kept of the earlier scan; once mended it is good again.
TEST_F(PgmtqWindowScript, AChainBrokenSinceTheLastTestFailsIt)
{
    const ZENTREL_PROGRAM_RUN good = integrity_test();
    EXPECT_EQ(good.status, 0) << good.out << good.err;
    EXPECT_NE(good.out.find("chain: ok 211003"), std::string::npos) << good.out;

    ASSERT_EQ(tool("simboard", {"fault", "sample", "ZS3C", "tdo_stuck", "high"}).status, 0);
    const ZENTREL_PROGRAM_RUN broken = integrity_test();
    EXPECT_EQ(broken.status, 1) << broken.out << broken.err;
    EXPECT_EQ(broken.out.find("chain: ok"), std::string::npos) << broken.out;
    EXPECT_NE(broken.err.find("failed 2110"), std::string::npos) << broken.err;
    expect_no_crash(broken);

    ASSERT_EQ(tool("simboard", {"clear", "sample", "ZS3C", "tdo_stuck"}).status, 0);
    const ZENTREL_PROGRAM_RUN mended = integrity_test();
    EXPECT_EQ(mended.status, 0) << mended.out << mended.err;
    EXPECT_NE(mended.out.find("chain: ok 211003"), std::string::npos) << mended.out;
}

}  // namespace

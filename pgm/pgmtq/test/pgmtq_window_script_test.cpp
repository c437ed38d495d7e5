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
    // The launchers run the chain test window, at whose exit LeakSanitizer's
    // tracer crashes now and then.
    const WITHOUT_LEAK_CHECK m_tracer_crashes_at_exit;
    // The chain test window opened from the programmer window, its
    // hardware chosen, then the lines given.
    ZENTREL_PROGRAM_RUN chain_test(const std::string& lines) const
    {
        return script("zentrel_pgmw", "zui_trigger_menu_item Tools {Chain Test}\npackage require ::zentrel::pgmtq\n"
                                      "puts \"setup: [pgmtq_frame_trigger_jtag_setup -select {ByteLancer II}]\"\n" +
                                          lines);
    }
    ZENTREL_PROGRAM_RUN integrity_test() const
    {
        return chain_test("puts \"chain: [pgmtq_frame_trigger_integrity_test_chain]\"\n");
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

// The IDCODE iteration test answers its script how the chain took it: a
// good chain "ok" with the log's line on it, a chain broken since the
// last run a failure that stops the script.
TEST_F(PgmtqWindowScript, AnIterationRunAnswersWhetherTheChainStayedGood)
{
    const std::string lines = "puts \"choice: [pgmtq_frame_trigger_integrity_iteration_test -limited -iter 3]\"\n"
                              "puts \"run: [pgmtq_frame_trigger_integrity_run_start]\"\n";
    const ZENTREL_PROGRAM_RUN good = chain_test(lines);
    EXPECT_EQ(good.status, 0) << good.out << good.err;
    EXPECT_NE(good.out.find("setup: ok 0 {ByteLancer II [USB-0]}"), std::string::npos) << good.out;
    EXPECT_NE(good.out.find("choice: ok 0"), std::string::npos) << good.out;
    EXPECT_NE(good.out.find("run: ok 211004"), std::string::npos) << good.out;

    ASSERT_EQ(tool("simboard", {"fault", "sample", "ZS3C", "tdo_stuck", "high"}).status, 0);
    const ZENTREL_PROGRAM_RUN broken = chain_test(lines);
    EXPECT_EQ(broken.status, 1) << broken.out << broken.err;
    EXPECT_EQ(broken.out.find("run: "), std::string::npos) << broken.out;
    EXPECT_NE(broken.err.find("failed 2110"), std::string::npos) << broken.err;
    expect_no_crash(broken);
}

// The FPGA's IDCODE reads with bit 31 turned from a capture on: from the
// first one the chain reads the same in every round (a steady chain, if of
// an unknown device); from a later one a round differs from the first and
// the analysis finds a chain that passes data both ways: "Uncertain JTAG
// chain" (211005), the chain check's word for it.
TEST_F(PgmtqWindowScript, AnIdcodeThatTurnsDuringTheRoundsMakesTheChainUncertain)
{
    const std::string lines = "pgmtq_frame_trigger_integrity_iteration_test -limited -iter 50\n"
                              "puts \"run: [catch {pgmtq_frame_trigger_integrity_run_start} e] $e\"\n";
    const struct
    {
        const char* from;
        const char* answer;
    } cases[] = {{"1", "run: 0 ok 211004\n"}, {"8", "run: 1 failed 211005\n"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.from);
        ASSERT_EQ(tool("simboard", {"fault", "sample", "ZT1A", "idcode_flip", c.from}).status, 0);
        const ZENTREL_PROGRAM_RUN run = chain_test(lines);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_NE(run.out.find(c.answer), std::string::npos) << run.out << run.err;
        expect_no_crash(run);
    }
}

// A hardware the dialog does not list is not taken silently, and a
// debugging run answers "ok" only once its scan reached the board.
TEST_F(PgmtqWindowScript, SetupAndDebuggingRunsAnswerWhatTheWindowTook)
{
    const ZENTREL_PROGRAM_RUN run = chain_test(
        "catch {pgmtq_frame_trigger_jtag_setup -select {ByteLancer III}} answer\nputs \"unlisted: $answer\"\n"
        "pgmtq_frame_trigger_tab_selection -tab 1\npgmtq_frame_trigger_debugging_command_selection -index 1\n"
        "pgmtq_frame_trigger_debugging_set_clock -v 4 -tdi 0xFFFFF\n"
        "catch {pgmtq_frame_trigger_debugging_run} answer\nputs \"too long: $answer\"\n"
        "pgmtq_frame_trigger_debugging_set_clock -v 24 -tdi 0xFFFF13\n"
        "puts \"scan: [pgmtq_frame_trigger_debugging_run]\"\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("unlisted: failed 0 {ByteLancer II [USB-0]}"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("too long: failed 211015"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("scan: ok 0"), std::string::npos) << run.out;
    EXPECT_NE(board_show("sample", "ZS3C").find("0x13 EXTEST"), std::string::npos);
    expect_no_crash(run);
}

}  // namespace

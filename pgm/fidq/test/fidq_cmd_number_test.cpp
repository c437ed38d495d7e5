// zentrel_fid's injection count (-n) as the built program reads it: a text
// that is no count is refused naming the option, before anything reaches
// the board.
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using RUN = ZENTREL_PROGRAM_RUN;

// Each test starts with a freshly made image pair, and only the -n text varies between runs, so a
// refusal can be put down to that text.
class FidqNumber : public ZENTREL_BOARD_TEST
{
protected:
    FidqNumber() : ZENTREL_BOARD_TEST("fidq_number_", "fiip") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
        m_sof = (m_dir / "d.sof").string();
        m_smh = (m_dir / "d.smh").string();
        // The .sof has to come first, because the second make reads it through --sof. A failed
        // assertion here keeps the test body from running.
        ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZT1A", "--seed", "7", "--hub", "1", "-o", m_sof}).status, 0);
        ASSERT_EQ(tool("pgmfile", {"make", "--kind", "smh", "--sof", m_sof, "--seed", "1", "-o", m_smh}).status, 0);
    }
    RUN fid(const std::string& number) const
    {
        return tool("zentrel_fid", {"-c", "1", "-i", "@1=" + m_sof + "#PI", "-s", "@1=" + m_smh + "#1", "-n", number});
    }
    std::string board() const { return tool("simboard", {"show", "fiip"}).out; }

    std::string m_sof, m_smh;
};

TEST_F(FidqNumber, ATextThatIsNoCountIsRefusedNamingTheOption)
{
    const std::string before = board();
    // Were this text empty, the later comparisons could pass with two empty outputs and prove
    // nothing.
    ASSERT_FALSE(before.empty());
    // "1x" and "0x10" begin with digits, so a parser stopping at the first bad character would
    // take 1 and 0. 2147483648 is one past the signed 32-bit maximum, and 4294967295 would wrap to
    // -1.
    for (const std::string number : {"abc", "-3", "1x", "99999999999", "2147483648", "4294967295", "0x10"})
    {
        SCOPED_TRACE(number);
        const RUN run = fid(number);
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        EXPECT_NE(run.err.find("Error (16642): Option -n: injection number \"" + number + "\" is not a count"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("Index"), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("programming cable"), std::string::npos) << run.out;
        EXPECT_EQ(board(), before);
    }
}

}  // namespace

// A secured CPLD, programmed and secured by zentrel_pgm on a shipped board,
// is read protected: simboard show says so, a verify fails and an examine
// fails naming the protection, writing no file of ones in the design's place.
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class SimboardReadProtection : public ZENTREL_BOARD_TEST
{
protected:
    SimboardReadProtection() : ZENTREL_BOARD_TEST("simboard_protection_", "") {}

};

TEST_F(SimboardReadProtection, ASecuredPartReadsItsDesignAsOnes)
{
    const struct
    {
        const char* board;
        const char* device;
    } cases[] = {{"brelkii", "ZB2C240"}, {"rendal", "ZB7128AE"}};
    // An ASSERT that fails ends the whole test, so a failure on brelkii leaves rendal untried,
    // while a failed EXPECT lets the remaining checks run.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.board);
        ::setenv("ZENTREL_SIM_BOARDS", c.board, 1);
        // One file per board, brelkii.pof and rendal.pof, so neither case programs the other's
        // design.
        const std::string file = std::string(c.board) + ".pof";
        ASSERT_EQ(tool("pgmfile", {"make", "--device", c.device, "--seed", "5", "-o", file}).status, 0);
        const auto pgm = [&](const std::string& operation) {
            return tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", operation});
        };
        // Programmed without securing first, so that the protection seen later can only come from
        // the pvl run.
        const ZENTREL_PROGRAM_RUN open = pgm("pv;" + file + "@1");
        ASSERT_EQ(open.status, 0) << open.out << open.err;
        // simboard pads the label to 14 columns and adds a space, hence the ten spaces after the
        // five letters of "reads".
        EXPECT_NE(tool("simboard", {"show", c.board, "1"}).out.find("reads          open"), std::string::npos);

        const ZENTREL_PROGRAM_RUN secured = pgm("pvl;" + file + "@1");
        ASSERT_EQ(secured.status, 0) << secured.out << secured.err;
        const std::string shown = tool("simboard", {"show", c.board, "1"}).out;
        EXPECT_NE(shown.find("read protected"), std::string::npos) << shown;
        // The same file passed its verify within both earlier runs, so status 3 here comes from
        // the protection and not from a different design.
        const ZENTREL_PROGRAM_RUN verified = pgm("v;" + file + "@1");
        EXPECT_EQ(verified.status, 3) << verified.out;
        EXPECT_NE((verified.out + verified.err).find("Verif"), std::string::npos)
            << verified.out << verified.err;
        const ZENTREL_PROGRAM_RUN examined = pgm("e;back.pof;" + std::string(c.device) + "@1");
        EXPECT_EQ(examined.status, 3) << examined.out << examined.err;
        EXPECT_NE(examined.err.find("read-protected"), std::string::npos) << examined.err;
        // The name is shared by both boards, so a file left by the first would fail the second as
        // well.
        EXPECT_FALSE(std::filesystem::exists(m_dir / "back.pof"));
    }
}

}  // namespace

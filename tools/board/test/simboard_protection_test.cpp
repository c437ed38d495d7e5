// A secured CPLD, programmed and secured by zentrel_pgm on a shipped board,
// is read protected: simboard show says so, a verify fails and an examine
// gives back ones where the design was, not the design.
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

namespace {

class SimboardReadProtection : public ZENTREL_BOARD_TEST
{
protected:
    SimboardReadProtection() : ZENTREL_BOARD_TEST("simboard_protection_", "") {}

    // The CRC-32 lines of a file's blocks, as pgmfile prints them.
    std::string blocks(const std::string& file) const
    {
        std::string lines;
        const std::string text = tool("pgmfile", {"print", file}).out;
        for (size_t at = text.find("Block "); at != std::string::npos; at = text.find("Block ", at + 1))
            lines += text.substr(at, text.find('\n', at) - at) + "\n";
        return lines;
    }
};

TEST_F(SimboardReadProtection, ASecuredPartReadsItsDesignAsOnes)
{
    const struct
    {
        const char* board;
        const char* device;
    } cases[] = {{"brelkii", "ZB2C240"}, {"rendal", "ZB7128AE"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.board);
        ::setenv("ZENTREL_SIM_BOARDS", c.board, 1);
        const std::string file = std::string(c.board) + ".pof";
        ASSERT_EQ(tool("pgmfile", {"make", "--device", c.device, "--seed", "5", "-o", file}).status, 0);
        const auto pgm = [&](const std::string& operation) {
            return tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", operation});
        };
        const ZENTREL_PROGRAM_RUN open = pgm("pv;" + file + "@1");
        ASSERT_EQ(open.status, 0) << open.out << open.err;
        EXPECT_NE(tool("simboard", {"show", c.board, "1"}).out.find("reads          open"), std::string::npos);

        const ZENTREL_PROGRAM_RUN secured = pgm("pvl;" + file + "@1");
        ASSERT_EQ(secured.status, 0) << secured.out << secured.err;
        const std::string shown = tool("simboard", {"show", c.board, "1"}).out;
        EXPECT_NE(shown.find("read protected"), std::string::npos) << shown;
        const ZENTREL_PROGRAM_RUN verified = pgm("v;" + file + "@1");
        EXPECT_EQ(verified.status, 3) << verified.out;
        EXPECT_NE((verified.out + verified.err).find("Verif"), std::string::npos)
            << verified.out << verified.err;
        const ZENTREL_PROGRAM_RUN examined = pgm("e;back.pof;" + std::string(c.device) + "@1");
        ASSERT_EQ(examined.status, 0) << examined.out << examined.err;
        EXPECT_NE(blocks("back.pof"), blocks(file)) << "the design is not given back";
    }
}

}  // namespace

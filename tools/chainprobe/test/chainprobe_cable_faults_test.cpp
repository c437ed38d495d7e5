// A cable that cannot reach its chain (or a chain broken behind it), as the user of chainprobe and of the
// programs that start it meets it: the cable named with the reason in words
// on standard error, not an error code alone.
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using RUN = ZENTREL_PROGRAM_RUN;

class ChainprobeCableFaults : public ZENTREL_BOARD_TEST
{
protected:
    ChainprobeCableFaults() : ZENTREL_BOARD_TEST("chainprobe_faults_", "sample") {}
};

TEST_F(ChainprobeCableFaults, EachFaultIsNamedInWordsWithTheCable)
{
    struct CASE
    {
        const char* target;
        const char* fault;
        const char* value;
        const char* reason;
    } const cases[] = {
        {"cable", "disconnected", "1", "the cable is not connected to the board (error code 86)"},
        {"cable", "disabled", "1", "the on-board programming hardware is disabled (error code 90)"},
        {"cable", "port_in_use", "1", "the cable's port is in use by another program (error code 85)"},
        {"ZC2B", "tdo_stuck", "high",
         "the chain does not read as a list of devices (broken chain or stuck signal) (error code 87)"},
    };
    const std::string cable = "\"ByteLancer II [USB-0]\": ";
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.fault);
        ASSERT_EQ(tool("simboard", {"fault", "sample", c.target, c.fault, c.value}).status, 0);
        const std::vector<std::vector<std::string>> runs = {
            {"chainprobe", "--cable", "1"}, {"zentrel_pgm", "-c", "1", "-a"}, {"zentrel_fid", "-c", "1", "-a"}};
        for (const std::vector<std::string>& command : runs)
        {
            SCOPED_TRACE(command[0]);
            const RUN run = tool(command[0], {command.begin() + 1, command.end()});
            EXPECT_NE(run.status, 0);
            EXPECT_NE(run.err.find("chainprobe: can't "), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(" the JTAG chain of " + cable + c.reason), std::string::npos) << run.err;
            EXPECT_EQ(run.out.find("020B1EFD"), std::string::npos) << "no chain listed:\n" << run.out;
        }
        ASSERT_EQ(tool("simboard", {"clear", "sample", c.target, c.fault}).status, 0);
    }
    const RUN listed = tool("chainprobe", {"--cable", "1"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find("  020B1EFD   ZT1A"), std::string::npos) << listed.out;
}

}  // namespace

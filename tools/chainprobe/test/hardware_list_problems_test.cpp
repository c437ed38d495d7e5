// The entries of the hardware list that give no cable, as the user of each
// program that lists cables meets them: every bad entry named once on
// standard error with its reason, also when the program runs chainprobe.
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using RUN = ZENTREL_PROGRAM_RUN;

class HardwareListProblems : public ZENTREL_BOARD_TEST
{
protected:
    HardwareListProblems() : ZENTREL_BOARD_TEST("hwlist_", "sample") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
        ASSERT_EQ(::mkfifo((m_dir / "fifo.json").c_str(), 0600), 0);
        m_bad = {(m_dir / "fifo.json").string(), "/dev/zero", (m_dir / "missing.json").string()};
    }
    void list(const std::string& boards) const { ::setenv("ZENTREL_SIM_BOARDS", boards.c_str(), 1); }
    static size_t count_of(const std::string& text, const std::string& what)
    {
        size_t count = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    }
    // Each bad entry is named exactly once, with a reason after it.
    void expect_each_named_once(const RUN& run, const std::string& program) const
    {
        for (const std::string& entry : m_bad)
            EXPECT_EQ(count_of(run.err, program + ": hardware list (ZENTREL_SIM_BOARDS) entry " + entry + ": "), 1u)
                << entry << "\n" << run.err;
        EXPECT_EQ(run.out.find("hardware list"), std::string::npos) << run.out;
    }

    std::vector<std::string> m_bad;
};

TEST_F(HardwareListProblems, EveryProgramThatListsCablesNamesEachBadEntryOnce)
{
    const std::string sof = (m_dir / "d.sof").string();
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZT1A", "--seed", "7", "-o", sof}).status, 0);
    list(m_bad[0] + ":" + m_bad[1] + ":" + m_bad[2]);
    struct CASE
    {
        std::string program;
        std::vector<std::string> arguments;
        std::string says;  // the program's own word, kept
    };
    const std::vector<CASE> cases = {
        {"chainprobe", {"--listhardware"}, "no download cable in the hardware list"},
        {"zentrel_pgm", {"-l"}, ""},
        {"zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "p;" + sof}, "Programming hardware cable not detected"},
        {"zentrel_fid", {"-l"}, ""},
        {"zentrel_fid", {"-c", "1", "-a"}, "Programming hardware cable not detected"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.program + " " + c.arguments[0]);
        const RUN run = tool(c.program, c.arguments);
        EXPECT_NE(run.status, 0);
        // A program started by this one (chainprobe) does not say them again.
        const std::string said_by = run.err.find("chainprobe: hardware list") != std::string::npos ? "chainprobe"
                                                                                                      : c.program;
        expect_each_named_once(run, said_by);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
}

// A good board beside the bad entries still serves, and the bad ones are
// still named.
TEST_F(HardwareListProblems, AGoodBoardBesideBadEntriesIsListed)
{
    list("sample:" + m_bad[0] + ":" + m_bad[1] + ":" + m_bad[2]);
    const RUN run = tool("chainprobe", {"--listhardware"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "1) ByteLancer II [USB-0]\n");
    expect_each_named_once(run, "chainprobe");
}

}  // namespace

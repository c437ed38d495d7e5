// The library bridge as a user meets it: zentrel_pgm configures an FPGA
// with a secure device manager through the device-algorithm library on a
// simulated board, follows a TAP that joins or leaves the chain once the
// FPGA is configured, and fails a run whose library key fails. simboard
// shows what reached the simulated device.
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class PgmeUnifiedProgram : public ZENTREL_BOARD_TEST
{
protected:
    PgmeUnifiedProgram() : ZENTREL_BOARD_TEST("pgme_unified_", "sdm") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZE7H50", "--seed", "5", "-o", "new.sof"}).status, 0);
    }
    // A board of a CPLD, a TAP with this presence key and the FPGA, which
    // starts unconfigured; the device members go on the FPGA's entry. With
    // fpga_first the FPGA comes first and the CPLD last.
    void use_board(const std::string& presence, const std::string& fpga_members = "", bool fpga_first = false)
    {
        const std::string cpld = R"({"name": "ZM2P32", "model": "generic"})";
        const std::string tap = R"({"name": "ZD5A20", "model": "generic")" + presence + "}";
        const std::string fpga = R"({"name": "ZE7H50", "model": "sdm", "sdm": {"configured": false})" + fpga_members + "}";
        const std::string devices = fpga_first ? fpga + ", " + tap + ", " + cpld : cpld + ", " + tap + ", " + fpga;
        const std::string path = (m_dir / "board.json").string();
        std::ofstream(path) << R"({"name": "chain_change", "cable": {"name": "ByteLancer II", "port": "USB-5", "id": 51},
            "devices": [)" + devices + "]}";
        ::setenv("ZENTREL_SIM_BOARDS", path.c_str(), 1);
    }
    ZENTREL_PROGRAM_RUN program(const std::string& operation)
    {
        return tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", operation});
    }
    std::string board_state(const std::string& board) { return tool("simboard", {"show", board}).out; }
};

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST_F(PgmeUnifiedProgram, ConfiguresThroughTheLibraryAndChecksConfDoneLast)
{
    const ZENTREL_PROGRAM_RUN run = program("p;new.sof@1");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "Successfully performed operation(s)")) << run.out;
    const std::string state = board_state("sdm");
    EXPECT_TRUE(has(state, "configuration  CONF_DONE 1, 33554432 bits taken")) << state;
    // Start, end, then the deferred CONF_DONE key's status read.
    EXPECT_TRUE(has(state, "last commands  0x030 0x032 0x004")) << state;
}

TEST_F(PgmeUnifiedProgram, FollowsATapThatJoinsOrLeavesTheChain)
{
    struct CASE
    {
        const char* presence;
        bool fpga_first;  // the TAP behind the FPGA, else before it
        const char* operation;
        const char* message;
        const char* next;  // the FPGA's operation on the chain the run left
    };
    const CASE cases[] = {
        {R"(, "joins_when_configured": "ZE7H50")", false, "p;new.sof@2",
         "Info (20104): Added ZD5A20 at device index 2 after configuration succeeded.", "p;new.sof@3"},
        {R"(, "joins_when_configured": "ZE7H50")", true, "p;new.sof@1",
         "Info (20104): Added ZD5A20 at device index 2 after configuration succeeded.", "p;new.sof@1"},
        {R"(, "leaves_when_configured": "ZE7H50")", false, "p;new.sof@3",
         "Info (20103): Removed ZD5A20 from device index 2 after reconfiguration.", "p;new.sof@2"},
        {R"(, "leaves_when_configured": "ZE7H50")", true, "p;new.sof@1",
         "Info (20103): Removed ZD5A20 from device index 2 after reconfiguration.", "p;new.sof@1"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.presence) + (c.fpga_first ? ", FPGA first" : ""));
        std::filesystem::remove_all(m_dir / "state");
        use_board(c.presence, "", c.fpga_first);
        const ZENTREL_PROGRAM_RUN changed = program(c.operation);
        EXPECT_EQ(changed.status, 0) << changed.out << changed.err;
        EXPECT_TRUE(has(changed.out, c.message)) << changed.out;
        // The changed chain lasts: the next run finds it as it is.
        const ZENTREL_PROGRAM_RUN again = program(c.next);
        EXPECT_EQ(again.status, 0) << again.out << again.err;
        EXPECT_FALSE(has(again.out, "ZD5A20 at device") || has(again.out, "Removed ZD5A20")) << again.out;
    }
}

TEST_F(PgmeUnifiedProgram, AFailedKeyFailsTheRun)
{
    struct CASE
    {
        const char* faults;
        const char* state;  // of the FPGA afterwards
    };
    const CASE cases[] = {
        // The stream arrives, the status reads CONF_DONE low: the deferred
        // key fails.
        {R"({"not_configured": 1})", "33554432 bits taken"},
        // The manager never answers: nothing is configured.
        {R"({"silent_mailbox": 1})", "configuration  CONF_DONE 0\n"},
        // Another device answers at the FPGA's place: no stream is sent.
        {R"({"wrong_idcode": "0x02A05EFD"})", "configuration  CONF_DONE 0\n"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.faults);
        std::filesystem::remove_all(m_dir / "state");
        use_board("", std::string(R"(, "faults": )") + c.faults);
        const ZENTREL_PROGRAM_RUN run = program("p;new.sof@3");
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_TRUE(has(run.err, "Operation failed")) << run.err;
        EXPECT_FALSE(has(run.out, "Successfully performed")) << run.out;
        const std::string state = board_state("chain_change");
        EXPECT_TRUE(has(state, c.state)) << state;
    }
}

TEST_F(PgmeUnifiedProgram, ABoardFileNamesTheDeviceAPresenceFollows)
{
    struct CASE
    {
        const char* presence;
        const char* error;
    };
    const CASE cases[] = {
        {R"(, "joins_when_configured": "ZX9")", "device 2: \"joins_when_configured\" names no other device of the board"},
        {R"(, "leaves_when_configured": "ZD5A20")",
         "device 2: \"leaves_when_configured\" names no other device of the board"},
        {R"(, "joins_when_configured": "ZE7H50", "leaves_when_configured": "ZE7H50")",
         "device 2: a device either joins or leaves the chain when another is configured"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.presence);
        use_board(c.presence);
        const ZENTREL_PROGRAM_RUN listed = tool("simboard", {"list"});
        EXPECT_TRUE(has(listed.out + listed.err, c.error)) << listed.out << listed.err;
    }
}

// Marrel2 configuration devices programmed through zentrel_pgm as a child
// process on the simulated board "marrel2" (three ZM2P32 before an FPGA):
// what the run says, what reached the devices' flash (simboard show), and
// how a faulty device fails the run.
#include "pgme_cpld_tools.h"
#include "zentrel_test_text.h"

#include <gtest/gtest.h>


#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using RUN = PGME_CPLD_RUN;

class PgmeCpldCli : public ZENTREL_BOARD_TEST
{
protected:
    PgmeCpldCli() : ZENTREL_BOARD_TEST("pgme_cpld_", "marrel2") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        tool("pgmfile", {"make", "--device", "ZM2P32", "--seed", "3", "-o", "m2.pof"});
        tool("pgmfile", {"make", "--device", "ZM2P32", "--seed", "4", "-o", "other.pof"});
    }

    RUN all_three(const std::string& letters, const std::string& file = "m2.pof") const
    {
        return pgm({"-o", letters + ";" + file + "@1", "-o", letters + ";" + file + "@2", "-o",
                    letters + ";" + file + "@3"});
    }
    // A line of `simboard show` for device n ("word 0", "flash").
    std::string shown(unsigned n, const std::string& what) const
    {
        return shown_on("marrel2", std::to_string(n), what);
    }
    void fault(unsigned n, const std::string& name, const std::string& value) const
    {
        tool("simboard", {"fault", "marrel2", std::to_string(n), name, value});
    }
};

// One pass erases, blank-checks, programs, verifies and finalises all three
// devices; their flash stays on the board, so a second run verifies and an
// examine gives the programming file back.
TEST_F(PgmeCpldCli, ThreeDevicesAreProgrammedInOnePassAndKeepTheirImage)
{
    const RUN run = all_three("pvb");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    for (const char* line : {"Info (209018): Device 1 silicon ID is A9801", "Device 3 silicon ID is A9801",
                             "Info (209044): Erasing Marrel2 configuration device(s)",
                             "Info (209019): Blank-checking device(s)", "Info (209023): Programming device(s)",
                             "Info (209021): Performing verification on device(s)",
                             "Info (209011): Successfully performed operation(s)"})
        EXPECT_TRUE(has(run.out, line)) << line << "\n" << run.out;
    for (unsigned n = 1; n <= 3; ++n)
    {
        EXPECT_EQ(shown(n, "data scans"), "26497") << "one scan per word, and word 0 again at the end";
        EXPECT_EQ(shown(n, "address loads"), "2") << "blank check and verify load the address once";
        const unsigned long long word0 = std::stoull(shown(n, "word 0"), nullptr, 16);
        EXPECT_EQ(word0 & (1ull << 30), 0u) << "finalised: bit 30 of word 0 cleared, device " << n;
    }
    EXPECT_EQ(shown(4, "flash"), "") << "the FPGA behind them holds no flash";

    const RUN again = pgm({"-o", "v;m2.pof@2"});
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    const RUN examine = pgm({"-o", "e;back.pof;ZM2P32@3"});
    ASSERT_EQ(examine.status, 0) << examine.out << examine.err;
    EXPECT_EQ(checksum("back.pof"), checksum("m2.pof"));
    // Another file does not verify against what the devices hold.
    const RUN other = pgm({"-o", "v;other.pof@1"});
    EXPECT_EQ(other.status, 3);
    EXPECT_TRUE(has(other.err, "Error (209048): Verify (address 0x00000000) failure on device number 1")) << other.err;
}

// A faulty device fails the run with its message (exit status 3), and the
// devices are free for the next run.
TEST_F(PgmeCpldCli, FaultyDevicesFailTheRun)
{
    struct ROW
    {
        const char* what;
        unsigned device;
        const char* fault;
        const char* value;
        const char* letters;
        const char* message;
    };
    // Bit 2 of word 0 of the seed-3 image is 0: a stuck bit there shows. (A
    // wrong IDCODE is asked of its device alone: in a run of all three the
    // chain check before the run refuses it.)
    const ROW rows[] = {
        {"wrong IDCODE", 1, "wrong_idcode", "0x02B01EFE", "1",
         "Expected JTAG ID code 0x02B01EFD for device 1, but found JTAG ID code 0x02B01EFE"},
        {"a bit that will not program", 2, "stuck_bit", "2", "pv",
         "Error (209048): Verify (address 0x00000000) failure on device number 2"},
        {"an error status", 3, "error_status", "1", "p", "Error (209012): Operation failed"},
    };
    // The JTAG server learns the chain in a first good run.
    ASSERT_EQ(all_three("pv").status, 0);
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        fault(row.device, row.fault, row.value);
        const std::string letters = row.letters;
        const RUN run = letters == "1" ? pgm({"-o", "pv;m2.pof@1"}) : all_three(letters);
        EXPECT_EQ(run.status, 3) << run.out;
        EXPECT_TRUE(has(run.err, row.message)) << run.err;
        EXPECT_FALSE(has(run.out, "Successfully performed operation(s)"));
        tool("simboard", {"clear", "marrel2", std::to_string(row.device)});
        const RUN next = all_three("pv");
        EXPECT_EQ(next.status, 0) << "the devices were closed: " << next.err;
    }
}

// The erase gives up after its 20 s of device time on the virtual clock
// (status reads that grow apart, a few thousand in all).
TEST_F(PgmeCpldCli, AnEraseThatStaysBusyFails)
{
    ASSERT_EQ(all_three("pv").status, 0);
    fault(2, "busy_forever", "1");
    const RUN run = all_three("p");
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(has(run.out, "Erasing Marrel2 configuration device(s)")) << run.out;
    EXPECT_FALSE(has(run.out, "Programming device(s)")) << run.out;
    EXPECT_TRUE(has(run.err, "Error (209012): Operation failed")) << run.err;
}

// A device of silicon id "A9800" loses its read address at every block
// boundary: once one is in the chain, every read-back loads the address
// before each of the 207 blocks, for all devices.
TEST_F(PgmeCpldCli, AnA9800DeviceMakesEveryBlockLoadItsAddress)
{
    const fs::path board = pgme_cpld_board(m_dir, "revc", {"A9801", "A9800"});
    ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
    const RUN run = pgm({"-o", "pv;m2.pof@1", "-o", "pv;m2.pof@2"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "Device 2 silicon ID is A9800")) << run.out;
    for (unsigned n = 1; n <= 2; ++n)
    {
        const std::string text = tool("simboard", {"show", board.string(), std::to_string(n)}).out;
        EXPECT_TRUE(has(text, "address loads  207\n")) << text;
    }
}

// An image shorter than the device is programmed as far as it goes; the
// words after it stay erased, and nothing is read past its end.
TEST_F(PgmeCpldCli, AShortImageLeavesTheRestErased)
{
    tool("pgmfile", {"make", "--device", "ZM2P32", "--seed", "5", "--size", "1000", "-o", "short.pof"});
    const RUN run = pgm({"-o", "pvb;short.pof@1"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const RUN again = pgm({"-o", "v;short.pof@1"});
    EXPECT_EQ(again.status, 0) << again.err;
    const RUN full = pgm({"-o", "v;m2.pof@1"});
    EXPECT_EQ(full.status, 3) << full.out;
}

// A board entry the model cannot take is refused with a message, not a crash.
TEST_F(PgmeCpldCli, BoardEntriesThatDoNotFitAreRefused)
{
    for (const char* keys : {R"("silicon_id": 5)", R"("silicon_id": "A98")", R"("silicon_id": "A981z")",
                             R"("erase_us": "soon")"})
    {
        SCOPED_TRACE(keys);
        const fs::path board = m_dir / "bad.json";
        std::ofstream(board) << R"({"name": "bad", "cable": {"name": "ByteLancer II", "port": "USB-9", "id": 9},
            "devices": [{"name": "ZM2P32", "model": "marrel2", "idcode": "0x02B01EFD", "ir_length": 10, )"
                             << keys << "}]}";
        const RUN shown = tool("simboard", {"show", board.string()});
        EXPECT_EQ(shown.status, 3);
        EXPECT_TRUE(has(shown.err, "simboard: device 1 (ZM2P32): ")) << shown.err;
    }
}

// The silicon id the board gives decides: an unknown one stops the run at
// that device.
TEST_F(PgmeCpldCli, AnUnknownSiliconIdStopsTheRun)
{
    const fs::path board = pgme_cpld_board(m_dir, "siid", {"A9801", "A9702"});
    ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
    const RUN run = pgm({"-o", "p;m2.pof@1", "-o", "p;m2.pof@2"});
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(has(run.out, "Device 1 silicon ID is A9801")) << run.out;
    EXPECT_TRUE(has(run.err, "Error (209025): Can't recognize silicon ID for device 2.")) << run.err;
    EXPECT_FALSE(has(run.out, "Erasing")) << "nothing was erased";
}

}  // namespace

namespace {

class PgmeCpldInitConfiguration : public PgmeCpldCli
{
};

// -i starts the configuration of the devices the run programmed, once they
// left ISP mode; a program without it leaves them unstarted, and entering
// ISP mode again stops them.
TEST_F(PgmeCpldInitConfiguration, DashIStartsTheProgrammedDevicesOnly)
{
    const RUN started = pgm({"-i", "-o", "p;m2.pof@1", "-o", "p;m2.pof@2"});
    ASSERT_EQ(started.status, 0) << started.out << started.err;
    EXPECT_EQ(shown(1, "started"), "yes");
    EXPECT_EQ(shown(2, "started"), "yes");
    EXPECT_EQ(shown(3, "started"), "no") << "device 3 was not programmed";
    const RUN plain = pgm({"-o", "p;m2.pof@1"});
    ASSERT_EQ(plain.status, 0) << plain.out << plain.err;
    EXPECT_EQ(shown(1, "started"), "no") << "ISP entry stops the device, and nothing started it again";
    EXPECT_EQ(shown(2, "started"), "yes") << "device 2 stayed out of the run";
}

}  // namespace

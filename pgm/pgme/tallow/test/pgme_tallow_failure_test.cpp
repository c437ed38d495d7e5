// Both Tallow algorithms through zentrel_pgm as a child process, on the
// boards "tallow" (the block-based algorithm; ZT4, ZT8 and the Marrele
// ZTS16) and "tallowold" (the older one, "PGME_REVERT_TALLOW_ALGO" on; ZT4,
// ZT8 and ZT16): a failure is named once, by its cause, and a run whose
// done bit never reached the device does not succeed.
#include "pgme_tallow_cli_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace tallow_cli;

constexpr const char* REVERT = "PGME_REVERT_TALLOW_ALGO = on\n";

size_t occurrences(const std::string& text, const std::string& piece)
{
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

class PgmeTallowFailures : public FIXTURE
{
protected:
    PgmeTallowFailures() : FIXTURE("tallow") {}
    void SetUp() override
    {
        FIXTURE::SetUp();
        m_images["t4"] = image(4 * MBIT_WORDS, {0, 131072}, 1);
        m_images["t8"] = image(8 * MBIT_WORDS, {16384}, 2);
        // Blank but for its last block's data: the control word reads
        // FFFF, as a verify before end expects it.
        m_images["ff16"] = image(16 * MBIT_WORDS, {1040384}, 3);
        m_images["ff16"][2 * CONTROL_WORD] = 0xFF;
        m_images["ff16"][2 * CONTROL_WORD + 1] = 0xFF;
        make("t4", "ZT4");
        make("t8", "ZT8");
        m_images["p16"] = m_images["ff16"];
        make("ff16", "ZTS16");
        make("p16", "ZT16");
    }
    // The board the rows of a case run on, with the older algorithm's
    // setting for "tallowold".
    void use_board(const std::string& board)
    {
        m_board = board;
        ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
        settings(board == "tallowold" ? REVERT : "");
        tool("simboard", {"reset", board});
    }
};

// The done bit is read back once end wrote it: a control word that did not
// take fails the run naming the device, the word's address and what it
// reads, in both algorithms, on plain and Marrele devices, and also where
// the verify before end passed (a file whose control word reads FFFF).
TEST_F(PgmeTallowFailures, ADoneBitThatDoesNotTakeFailsTheRun)
{
    struct ROW
    {
        const char* what;
        const char* board;
        unsigned device;
        const char* operation;
        const char* read_and_written;
    };
    const ROW rows[] = {
        {"Marrele device, program and verify", "tallow", 3, "pv;ff16.pof@3", "0xFFFF after 0xDFFF"},
        {"plain device, program", "tallow", 2, "p;t8.pof@2", "0xFFFF after 0x0C5A"},
        {"older algorithm, program", "tallowold", 2, "p;t8.pof@2", "0xFFFF after 0x0C5A"},
        {"older algorithm, program and verify", "tallowold", 3, "pv;p16.pof@3", "0xFFFF after 0xDFFF"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        use_board(row.board);
        fault(row.device, "stuck_word", "0x8000");
        const RUN run = pgm({"-o", row.operation});
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_FALSE(has(run.out, "Successfully performed operation(s)")) << run.out;
        const std::string named = "Error (209089): Can't complete the operation on device " +
                                  std::to_string(row.device) +
                                  ": its done bit did not take -- the control word at address 0x00010000 reads " +
                                  row.read_and_written + " was written";
        EXPECT_EQ(occurrences(run.err, named), 1u) << run.err;
        const std::string hosted = std::string(row.board) == "tallow" && row.device == 3 ? "tallow " : "";
        EXPECT_EQ(shown(row.device, hosted + "control word"), "FFFF");
        EXPECT_EQ(shown(row.device, hosted + "ISP mode"), "no");
    }
}

// A device that stays busy, or that shows no ready bit after an address
// shift, fails identification with that cause, once; neither algorithm
// blames the silicon ID (cables, power) for it.
TEST_F(PgmeTallowFailures, ADeviceThatIsNotReadyIsNamedOnceByItsCause)
{
    struct ROW
    {
        const char* board;
        const char* fault;
        const char* cause;
    };
    const ROW rows[] = {
        {"tallow", "busy_forever", "Error (209085): Device 1 did not show ready after entering ISP mode"},
        {"tallow", "no_address_ready", "Error (209085): Device 1 did not show ready after an address shift"},
        {"tallowold", "busy_forever", "Error (209085): Device 1 did not show ready after entering ISP mode"},
        {"tallowold", "no_address_ready", "Error (209085): Device 1 did not show ready after an address shift"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(std::string(row.board) + ", " + row.fault);
        use_board(row.board);
        fault(1, row.fault, "on");
        const RUN run = pgm({"-o", "p;t4.pof@1"});
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_EQ(occurrences(run.err, row.cause), 1u) << run.err;
        EXPECT_EQ(occurrences(run.err, "Error (2090"), 2u) << "the cause and the failed operation\n" << run.err;
        EXPECT_FALSE(has(run.err, "209025")) << run.err;
        EXPECT_FALSE(has(run.out, "Erasing")) << run.out;
        EXPECT_EQ(shown(1, "ISP mode"), "no");
    }
}

}  // namespace

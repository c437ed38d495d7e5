// The player's JTAG layer: the state walk, the bits moves, waits and scans
// append, and the client calls that carry them (recorded by the test
// player, and on the sample board what the devices captured).
#include "pgme_jbi_test_player.h"

#include "messaging.h"

#include <algorithm>
#include <string>

namespace {

using PgmeJbiJtag = PGME_JBI_FIXTURE;

// The TMS of the walk from one state to another.
std::string walk(int from, int to)
{
    std::string tms;
    for (int at = from; at != to && tms.size() < 32;)
    {
        const bool bit = PGME_JBI_ALGORITHM::tms_toward(at, to);
        tms += bit ? '1' : '0';
        at = PGME_JBI_ALGORITHM::next_state(at, bit);
    }
    return tms;
}

TEST(PgmeJbiWalk, EveryStateReachesEveryOtherInAtMostEightSteps)
{
    for (int from = 0; from < 16; ++from)
        for (int to = 0; to < 16; ++to)
        {
            std::string tms = walk(from, to);
            int at = from;
            for (char bit : tms)
                at = PGME_JBI_ALGORITHM::next_state(at, bit == '1');
            EXPECT_EQ(at, to) << from << " -> " << to;
            EXPECT_LE(tms.size(), 8u) << from << " -> " << to;
        }
    // Exit2-DR to Shift-DR goes through Update-DR, Select-DR-Scan, Capture-DR.
    EXPECT_EQ(walk(7, 4), "1100");
    EXPECT_EQ(walk(14, 11), "11100");
}

// Moves and waits only append: one player, no device open, each case from
// Run-Test/Idle.
TEST(PgmeJbiAppend, MovesAndWaitsAppendTheirBits)
{
    struct ROW
    {
        const char* what;
        int target;
        long cycles;
        const char* tms;  // what the step appends
        const char* tdi;
    };
    const ROW rows[] = {
        {"a move to the current state", 1, 0, "", ""},
        {"a wait in Run-Test/Idle", 1, 3, "000", "111"},
        {"clocks in Shift-DR are dropped", 4, 5, "100", "111"},
        {"a wait in Test-Logic-Reset clocks with TMS 1", 0, 2, "11111", "11111"},
        {"a wait in Pause-IR", 13, 2, "1101000", "1111111"},
    };
    for (const ROW& row : rows)
    {
        PGME_PROGRAMMER engine;
        RECORDING_PLAYER player(&engine);
        player.state(1, 0);  // from the state the object starts in
        player.jbi_flush(nullptr);
        player.state(row.target, row.cycles);
        player.jbi_flush(nullptr);
        EXPECT_EQ(player.get_current_state(), row.target) << row.what;
        const std::string tms = player.sends.size() > 1 ? player.sends[1].tms : "";
        const std::string tdi = player.sends.size() > 1 ? player.sends[1].tdi : "";
        EXPECT_EQ(tms, row.tms) << row.what;
        EXPECT_EQ(tdi, row.tdi) << row.what;
    }
}

// A wait goes to the cable in pieces of 2^20 clocks: the buffer never holds
// much more than a piece, every clock is sent, and a piece the cable refuses
// ends the wait with its status.
TEST(PgmeJbiAppend, ALongWaitGoesOutInPieces)
{
    constexpr long PIECE = 1L << 20;
    PGME_PROGRAMMER engine;
    RECORDING_PLAYER player(&engine);
    player.state(1, 0);
    player.jbi_flush(nullptr);
    const long clocks = 3 * PIECE + 5;
    EXPECT_EQ(player.jbi_do_wait_cycles(clocks, 1), 0);
    EXPECT_LE(player.get_pending_bits(), PIECE);
    player.jbi_flush(nullptr);
    size_t sent = 0, largest = 0;
    for (size_t k = 1; k < player.sends.size(); ++k)
    {
        sent += player.sends[k].tms.size();
        largest = std::max(largest, player.sends[k].tms.size());
        EXPECT_EQ(player.sends[k].tms.find('1'), std::string::npos) << "Run-Test/Idle clocks with TMS 0";
    }
    EXPECT_EQ(sent, size_t(clocks));
    EXPECT_LE(largest, size_t(PIECE));

    player.fail_with = VJI_NOT_LOCKED;
    MSG_CAPTURE capture;
    const size_t before = player.sends.size();
    EXPECT_EQ(player.jbi_do_wait_cycles(clocks, 1), 25);
    EXPECT_EQ(player.sends.size(), before + 1) << "the wait stops at the refused piece";
}

TEST(PgmeJbiAppend, ScansEndWithTmsOneAndTakeTheirPadding)
{
    PGME_PROGRAMMER engine;
    RECORDING_PLAYER player(&engine);
    player.state(1, 0);
    player.jbi_flush(nullptr);
    const uint8_t one = 0x01;
    player.jbi_do_drscan(1, &one, 0);
    player.jbi_flush(nullptr);
    // Select-DR, Capture-DR, Shift-DR, the bit (TMS 1), Update-DR, Idle.
    ASSERT_EQ(player.sends.size(), 2u);
    EXPECT_EQ(player.sends[1].tms, "100" "1" "10");
    EXPECT_EQ(player.sends[1].tdi, "111" "1" "11");

    const uint8_t pre = 0x02;  // bits 1..2 of it: 1, 0
    player.jbi_set_ir_preamble(2, 1, &pre);
    player.jbi_set_ir_postamble(3, 0, nullptr);
    player.jbi_set_ir_postamble(-1, 0, nullptr);  // a negative count changes nothing
    const uint8_t zero = 0;
    player.jbi_do_irscan(2, &zero, 0);
    player.jbi_flush(nullptr);
    ASSERT_EQ(player.sends.size(), 3u);
    EXPECT_EQ(player.sends[2].tdi, "1111" "10" "00" "111" "11");
    EXPECT_EQ(player.sends[2].tms, "1100" "00" "00" "001" "10");
}

TEST_F(PgmeJbiJtag, ACaptureSendsWhatIsPendingFirstAndHoldsOnlyItsScan)
{
    open();
    ASSERT_EQ(m_player.jbi_init_jtag(), 0);
    // ZT1A and ZS3C in BYPASS around ZC2B's IDCODE.
    m_player.jbi_set_ir_preamble(8, 0, nullptr);
    m_player.jbi_set_ir_postamble(10, 0, nullptr);
    m_player.jbi_set_dr_preamble(1, 0, nullptr);
    m_player.jbi_set_dr_postamble(1, 0, nullptr);
    const uint8_t idcode = 0x01;
    EXPECT_EQ(m_player.jbi_do_irscan(6, &idcode, 0), 0);
    m_player.state(1, 20);
    EXPECT_TRUE(m_player.sends.empty()) << "scans without capture only append";
    const uint8_t ones[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t captured[4] = {};
    EXPECT_EQ(m_player.jbi_swap_dr(32, ones, 0, captured, 0), 0);
    ASSERT_EQ(m_player.sends.size(), 2u);
    EXPECT_EQ(m_player.sends[1].tms.size(), 34u);  // preamble + count + postamble
    EXPECT_EQ(captured[0] | captured[1] << 8 | captured[2] << 16 | uint32_t(captured[3]) << 24, 0x1A2B3EFDu);
    // The move out of Shift-DR waits for the next send.
    EXPECT_GT(m_player.get_pending_bits(), 0);
    EXPECT_EQ(m_player.jbi_do_wait_microseconds(10, 1), 0);
    EXPECT_EQ(m_player.sends.size(), 3u);
    EXPECT_EQ(m_player.get_pending_bits(), 0);
}

TEST_F(PgmeJbiJtag, AFailedSendOrDelayEndsWithStatus25)
{
    open();
    ASSERT_EQ(m_player.jbi_init_jtag(), 0);
    m_player.state(4, 0);
    VJI_OPEN* open = m_player.get_open();
    m_driver.end();  // the handle is closed: every client call fails
    m_player.set_open(open);
    MSG_CAPTURE capture;
    EXPECT_EQ(m_player.jbi_flush(nullptr), 25);
    EXPECT_EQ(m_player.get_pending_bits(), 0) << "the bits are dropped";
    EXPECT_EQ(m_player.jbi_do_wait_microseconds(100, 1), 25);
    EXPECT_EQ(m_player.jbi_init_jtag(), 25);
    EXPECT_FALSE(capture.texts(MSG_KIND_ERROR).empty());
    m_player.set_open(nullptr);
}

// The bits a program leaves pending go at the run's end: when they don't
// reach the chain, the run fails.
TEST_F(PgmeJbiJtag, AFailedSendAtTheRunsEndFailsTheRun)
{
    open();
    m_player.fail_with = VJI_NOT_LOCKED;
    MSG_CAPTURE capture;
    EXPECT_EQ(play_text("version 1\nbool IR 24 FFFFFF\naction PROGRAM P\nprocedure P\n"
                        "0x40 24\n0x40 23\n0x40 0\n0x52 IR\n0x11\n"),
              25);
    EXPECT_EQ(m_player.sends.size(), 1u) << "the scan went at the run's end";
    EXPECT_FALSE(capture.texts(MSG_KIND_ERROR).empty());
    m_player.fail_with = VJI_NO_ERROR;
}

}  // namespace

namespace {

// A preamble from a stack value takes the four bytes jbi_make_dword makes
// of it (big-endian): its bit 0 is bit 24 of the value.
TEST_F(PgmeJbiJtag, APreambleFromAStackValueTakesItsBigEndianBytes)
{
    std::string text = "version 0\n0x40 16777216\n0x40 3\n0x1D\n0x40 1\n0x40 0\n0x15\n0x40 0\n0x25\n";
    ASSERT_EQ(play_text(text, nullptr), 0);
    ASSERT_FALSE(m_player.sends.empty());
    // Select-DR, Capture-DR, Shift-DR; the preamble 1 0 0, the target bit 0.
    EXPECT_EQ(m_player.sends.back().tdi.substr(0, 7), "111" "100" "0");
    EXPECT_EQ(m_player.sends.back().tms.substr(0, 7), "100" "000" "1");
}

}  // namespace

// Instruction and data scans, the queue, raw sequences, waits and progress:
// what reaches the simulated devices and what comes back.
#include "jtaglink_fixture.h"

#include "genutil.h"
#include "sim_bits.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>
#include <vector>

namespace {

// Every test starts with a freshly found and scanned chain of three devices. ZT1A is at position
// 0, at the TDI end, and has a 10-bit instruction register. NOID follows with 4 bits, and ZS3C is
// at position 2, next to TDO, with 8 bits. What leaves the chain first therefore belongs to ZS3C,
// and the expected bit offsets below rest on that order.
class JtaglinkScans : public JTAGLINK_FIXTURE
{
protected:
    void SetUp() override
    {
        // The base class has to set up the boards first, and the scan has to come before a test
        // opens a device by its position.
        JTAGLINK_FIXTURE::SetUp();
        m_chain = find();
        scan(m_chain);
    }

    // Opens the device and takes the lock through its handle. Both results are checked with
    // EXPECT, so a failed lock is reported but the test still runs on with the handle.
    VJI_OPEN* locked(unsigned position, const std::vector<unsigned>& claims = {},
                     VJI_PACK_STYLE style = VJI_PACK_STREAM)
    {
        VJI_OPEN* open = open_device(m_chain, position, claims);
        EXPECT_EQ(vji_lock(open, 10000, style), VJI_NO_ERROR);
        return open;
    }

    // A 32-bit data scan: writes `value`, gives what was captured.
    static uint32_t dr32(VJI_OPEN* open, uint32_t value, unsigned flags = 0)
    {
        // Both buffers live on this stack frame, so the scan must be finished when the call
        // returns. Flags or a pack style that defer the capture would fill `out` after it is gone.
        unsigned char in[4], out[4] = {};
        // The scan takes bit 0 of the first byte first, so on a little-endian host this copy sends
        // the value with its lowest bit leading.
        std::memcpy(in, &value, 4);
        EXPECT_EQ(vji_access_dr(open, 32, flags, 0, 32, in, 0, 32, out), VJI_NO_ERROR);
        return uint32_t(jtaglink_value(out, 32));
    }

    // Reads what the simulator saved for ZT1A's CONFIG stream. The first 72 bytes of the file are
    // skipped, and the buffer starts as zeros, so a file that is too short gives zeros at the end.
    std::vector<unsigned char> stored_stream(size_t bytes)
    {
        std::ifstream in(state_root() + "/state/three/d0-ZT1A.config.bin", std::ios::binary);
        std::vector<unsigned char> data(64 + 8 + bytes);
        in.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size()));
        return std::vector<unsigned char>(data.begin() + 72, data.end());
    }

    // Belongs to the boards set up for this test. Tests that call use_boards() find a chain of
    // their own instead.
    VJI_CHAIN* m_chain = nullptr;
};

TEST_F(JtaglinkScans, ADeviceHandleScansItsDeviceThroughTheOthersBypass)
{
    // USER0 is claimed here because the test loads it through this handle.
    VJI_OPEN* zt1a = locked(0, {ZT1A_USER0, ZT1A_USERCODE});
    unsigned capture = 0;
    ASSERT_EQ(vji_access_ir(zt1a, ZT1A_USER0, &capture, 0), VJI_NO_ERROR);
    EXPECT_EQ(capture, 1u);  // ...01
    // A scan captures the register before it updates it, so each call returns what the one before
    // wrote: first the initial 0, then 0xDEADBEEF.
    EXPECT_EQ(dr32(zt1a, 0xDEADBEEF), 0u);
    EXPECT_EQ(dr32(zt1a, 0x12345678), 0xDEADBEEFu);

    // This handle is never locked itself. The lock taken through zt1a covers the chain for the
    // whole process, so its scans go through.
    VJI_OPEN* zs3c = open_device(m_chain, 2, {ZS3C_IDCODE});
    ASSERT_EQ(vji_access_ir(zs3c, ZS3C_IDCODE, &capture, 0), VJI_NO_ERROR);
    EXPECT_EQ(dr32(zs3c, 0), 0x0C0D4EFDu);
    // Both handles are closed before the board is inspected, which gives up the chain and leaves
    // no scan waiting in the queue.
    EXPECT_EQ(vji_close_device(zs3c), VJI_NO_ERROR);
    EXPECT_EQ(vji_close_device(zt1a), VJI_NO_ERROR);

    // The bits reached the device: another look at the board finds them.
    std::unique_ptr<SIM_BOARD> board = inspect(jtaglink_three_devices, "three");
    SIM_STATE_LINES lines;
    board->device(0).describe_state(lines);
    // Starts as false so that a missing USER0 line fails the test just as a wrong value does.
    bool seen = false;
    for (const auto& [what, value] : lines)
        if (what == "register USER0")
            seen = value == "0x12345678";
    EXPECT_TRUE(seen);
}

TEST_F(JtaglinkScans, MultipleFormsScanSeveralDevicesAtOnceInAnyHandleOrder)
{
    VJI_OPEN* zt1a = locked(0, {ZT1A_USERCODE});
    VJI_OPEN* zs3c = open_device(m_chain, 2, {ZS3C_USERCODE});
    // The handles are deliberately in the reverse of chain order. The values, captures and buffers
    // follow the order of this array and not the positions on the chain.
    VJI_OPEN* opens[] = {zs3c, zt1a};
    unsigned values[] = {ZS3C_USERCODE, ZT1A_USERCODE};
    // The captures start at 7 so that an entry the call never wrote cannot pass for the expected
    // 1.
    unsigned captures[2] = {7, 7};
    ASSERT_EQ(vji_access_ir_multiple(2, opens, values, captures), VJI_NO_ERROR);
    EXPECT_EQ(captures[0], 1u);
    EXPECT_EQ(captures[1], 1u);
    unsigned lengths[] = {32, 32};
    unsigned read_lengths[] = {32, 32};
    unsigned char zs3c_code[4] = {}, zt1a_code[4] = {};
    unsigned char* reads[] = {zs3c_code, zt1a_code};
    // With no write lengths and no write buffers the scan only reads: 32 bits from each of the two
    // devices.
    ASSERT_EQ(vji_access_dr_multiple(2, 0, opens, lengths, nullptr, nullptr, nullptr, nullptr, read_lengths, reads),
              VJI_NO_ERROR);
    EXPECT_EQ(jtaglink_value(zt1a_code, 32), 0xAAAA5555u);
    EXPECT_EQ(jtaglink_value(zs3c_code, 32), 0xFFFFFFFFu);
    // No handles is a valid request that does nothing, so the null arrays are accepted.
    EXPECT_EQ(vji_access_ir_multiple(0, nullptr, nullptr, nullptr), VJI_NO_ERROR);

    // A device can hold just one instruction at a time, so naming it twice in a single scan is
    // refused, even though both entries ask for the same instruction.
    VJI_OPEN* twice[] = {zt1a, zt1a};
    unsigned same[] = {ZT1A_USERCODE, ZT1A_USERCODE};
    EXPECT_EQ(vji_access_ir_multiple(2, twice, same, nullptr), VJI_INVALID_ARGUMENT);
}

TEST_F(JtaglinkScans, InstructionsChangedByAnotherHandleAreReloadedBeforeADataScan)
{
    VJI_OPEN* zt1a = locked(0, {ZT1A_USERCODE});
    VJI_OPEN* zs3c = open_device(m_chain, 2, {ZS3C_IDCODE});
    ASSERT_EQ(vji_access_ir(zt1a, ZT1A_USERCODE, nullptr, 0), VJI_NO_ERROR);
    // This puts ZT1A in BYPASS...
    ASSERT_EQ(vji_access_ir(zs3c, ZS3C_IDCODE, nullptr, 0), VJI_NO_ERROR);
    // ...and a scan through ZT1A's handle gets its USERCODE all the same.
    EXPECT_EQ(dr32(zt1a, 0), 0xAAAA5555u);
    // The scan before this one had to bring back ZT1A's instruction, which put ZS3C in BYPASS, so
    // now the reload has to work in the other direction too.
    EXPECT_EQ(dr32(zs3c, 0), 0x0C0D4EFDu);
}

// What the client knows of a device's instruction: what it loaded for the
// handle's device last, with BYPASS elsewhere, until something else may
// have changed it.
TEST_F(JtaglinkScans, AnInstructionCountsAsLoadedOnlyUntilSomethingMayHaveChangedIt)
{
    // Neither device handle claims an instruction here; the test needs only the lock that the
    // first one takes.
    VJI_OPEN* zt1a = locked(0);
    VJI_OPEN* zs3c = open_device(m_chain, 2);
    VJI_OPEN* whole = open_chain(m_chain);
    // The answer starts as true, so a call that succeeds without writing it shows up in the rows
    // that expect false.
    auto loaded = [&](VJI_OPEN* open, unsigned value) {
        bool answer = true;
        EXPECT_EQ(vji_instruction_loaded(open, value, &answer), VJI_NO_ERROR);
        return answer;
    };
    // Five ones, lowest bit first. Five clocks with TMS high lead to Test-Logic-Reset from any
    // state of the TAP controller.
    const unsigned char tms_reset = 0x1F;
    const struct
    {
        const char* after;
        std::function<void()> act;
        // Whether USER0 must still count as loaded on ZT1A after the action.
        bool still;
    } cases[] = {
        {"nothing", [] {}, true},
        {"the same instruction again", [&] { EXPECT_EQ(vji_access_ir(zt1a, ZT1A_USER0, nullptr, 0), VJI_NO_ERROR); }, true},
        {"a data scan", [&] { dr32(zt1a, 0); }, true},
        {"another instruction", [&] { EXPECT_EQ(vji_access_ir(zt1a, ZT1A_IDCODE, nullptr, 0), VJI_NO_ERROR); }, false},
        {"another device's instruction", [&] { EXPECT_EQ(vji_access_ir(zs3c, ZS3C_IDCODE, nullptr, 0), VJI_NO_ERROR); }, false},
        {"a whole-chain instruction scan", [&] { EXPECT_EQ(vji_access_ir(whole, 22, nullptr, nullptr, 0), VJI_NO_ERROR); }, false},
        {"a test-logic reset", [&] { EXPECT_EQ(vji_test_logic_reset(zt1a), VJI_NO_ERROR); }, false},
        {"raw clocks", [&] { EXPECT_EQ(vji_any_sequence(zt1a, 5, nullptr, &tms_reset, nullptr), VJI_NO_ERROR); }, false},
        {"a chain scan", [&] { EXPECT_EQ(vji_scan_device_chain(m_chain), VJI_NO_ERROR); }, false},
        {"an unlock and another program's turn",
         [&] {
             // The inspection stands for the other program and needs the chain to be free. The
             // lock is taken again afterwards because the checks in the loop and the unlock after
             // it expect it to be held.
             EXPECT_EQ(vji_unlock(zt1a), VJI_NO_ERROR);
             inspect(jtaglink_three_devices, "three");
             EXPECT_EQ(vji_lock(zt1a, 10000, VJI_PACK_STREAM), VJI_NO_ERROR);
         },
         false},
    };
    for (const auto& c : cases)
    {
        // Loads USER0 anew in every round, so that no case depends on what the case before it left
        // in the chain.
        ASSERT_EQ(vji_access_ir(zt1a, ZT1A_USER0, nullptr, 0), VJI_NO_ERROR) << c.after;
        ASSERT_TRUE(loaded(zt1a, ZT1A_USER0)) << c.after;
        c.act();
        EXPECT_EQ(loaded(zt1a, ZT1A_USER0), c.still) << c.after;
        // Where USER0 is still loaded, IDCODE must not count as loaded as well. The other rows are
        // left out because one of them really does load IDCODE.
        EXPECT_FALSE(loaded(zt1a, ZT1A_IDCODE) && c.still) << c.after;
    }
    EXPECT_EQ(vji_unlock(zt1a), VJI_NO_ERROR);
    EXPECT_FALSE(loaded(zt1a, ZT1A_USER0));  // the process no longer holds the chain
    bool answer = false;
    // The question is about one device's instruction, so a handle for the whole chain is refused,
    // and so is a missing place for the answer.
    EXPECT_EQ(vji_instruction_loaded(whole, ZT1A_USER0, &answer), VJI_INVALID_ARGUMENT);
    EXPECT_EQ(vji_instruction_loaded(zt1a, ZT1A_USER0, nullptr), VJI_INVALID_ARGUMENT);
}

TEST_F(JtaglinkScans, PackStylesDecideWhenCapturedDataArrives)
{
    const struct
    {
        VJI_PACK_STYLE style;
        unsigned flags;
        // Whether the captured bits are already in the caller's buffer when the scan call returns;
        // otherwise they arrive with the flush.
        bool at_return;
    } cases[] = {
        {VJI_PACK_NONE, 0, true},
        {VJI_PACK_STREAM, 0, true},
        {VJI_PACK_STREAM, VJI_DR_DEFER, false},
        {VJI_PACK_ALL, 0, false},
        {VJI_PACK_ALL, VJI_DR_WAIT, true},
    };
    VJI_OPEN* zt1a = locked(0, {ZT1A_USERCODE});
    // Loaded once for all cases: the scans below only read USERCODE, and the handle never gives up
    // its lock between them.
    ASSERT_EQ(vji_access_ir(zt1a, ZT1A_USERCODE, nullptr, 0), VJI_NO_ERROR);
    for (const auto& c : cases)
    {
        // Locking again through the handle that already holds the lock succeeds without waiting
        // and switches the pack style.
        ASSERT_EQ(vji_lock(zt1a, 0, c.style), VJI_NO_ERROR);
        // The filler reads as 0xEEEEEEEE, which differs from the USERCODE, so the check after the
        // scan can tell an untouched buffer from a filled one.
        unsigned char out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        ASSERT_EQ(vji_access_dr(zt1a, 32, c.flags, 0, 0, nullptr, 0, 32, out), VJI_NO_ERROR);
        EXPECT_EQ(jtaglink_value(out, 32) == 0xAAAA5555u, c.at_return) << c.style << " " << c.flags;
        ASSERT_EQ(vji_flush(zt1a), VJI_NO_ERROR);
        EXPECT_EQ(jtaglink_value(out, 32), 0xAAAA5555u) << c.style << " " << c.flags;
    }

    // Work that reads nothing waits in the queue; so does its time.
    ASSERT_EQ(vji_lock(zt1a, 0, VJI_PACK_STREAM), VJI_NO_ERROR);
    // This clock moves with the simulated work and not with real time, which is why the queued
    // idle clocks can be expected to leave it exactly where it was.
    uint64_t before = gen_get_tick_count_us();
    ASSERT_EQ(vji_run_test_idle(zt1a, 24000000), VJI_NO_ERROR);
    EXPECT_EQ(gen_get_tick_count_us(), before);
    ASSERT_EQ(vji_unlock(zt1a), VJI_NO_ERROR);  // the unlock runs the queue
    // 24,000,000 clocks come to 1,000,000 microseconds at 24 MHz. The tolerance leaves room for
    // the few extra clocks around them.
    EXPECT_NEAR(double(gen_get_tick_count_us() - before), 1e6, 10);
    // Without packing there is no queue to wait in, so the same second passes inside the call
    // itself.
    ASSERT_EQ(vji_lock(zt1a, 0, VJI_PACK_NONE), VJI_NO_ERROR);
    before = gen_get_tick_count_us();
    ASSERT_EQ(vji_run_test_idle(zt1a, 24000000), VJI_NO_ERROR);
    EXPECT_NEAR(double(gen_get_tick_count_us() - before), 1e6, 10);
}

TEST_F(JtaglinkScans, PiecesOfOneScanGoOnWithoutANewCapture)
{
    VJI_OPEN* zt1a = locked(0, {ZT1A_CONFIG});
    ASSERT_EQ(vji_access_ir(zt1a, ZT1A_CONFIG, nullptr, 0), VJI_NO_ERROR);
    std::vector<unsigned char> data(400);
    // A fixed seed gives the same data in every run, so a failure can be repeated.
    std::mt19937 generator(3);
    for (unsigned char& byte : data)
        byte = static_cast<unsigned char>(generator());
    // 1000 + 1000 + 1200 bits, pieces starting on bytes of the buffer.
    ASSERT_EQ(vji_access_dr(zt1a, 1000, VJI_DR_MORE, 0, 1000, data.data(), 0, 0, nullptr), VJI_NO_ERROR);
    // The second piece starts 125 bytes in, after 1000 bits, and the third 250 bytes in, after
    // 2000. CONTINUE goes on shifting without a capture, and MORE keeps the scan open for the next
    // piece.
    ASSERT_EQ(vji_access_dr(zt1a, 1000, VJI_DR_MORE | VJI_DR_CONTINUE, 0, 1000, data.data() + 125, 0, 0, nullptr),
              VJI_NO_ERROR);
    // Without MORE this piece ends the scan, so the device sees one scan of 3200 bits.
    ASSERT_EQ(vji_access_dr(zt1a, 1200, VJI_DR_CONTINUE, 0, 1200, data.data() + 250, 0, 0, nullptr), VJI_NO_ERROR);
    // The pieces read nothing and may still be waiting in the queue, so the handle is closed
    // before the saved stream is looked at.
    ASSERT_EQ(vji_close_device(zt1a), VJI_NO_ERROR);
    // ZT1A sits at the TDI end: the bypass bits for the two devices behind
    // it go through it first, as on a real chain.
    std::vector<unsigned char> stored = stored_stream(data.size() + 1);
    EXPECT_FALSE(sim_bits::get(stored.data(), 0));
    EXPECT_FALSE(sim_bits::get(stored.data(), 1));
    // The data starts at bit 2, behind the two bypass bits. The stream thus holds 3202 bits, which
    // is why one byte more than the 400 of data was read back.
    EXPECT_TRUE(sim_bits::equal(stored.data(), 2, data.data(), 0, 3200));
    std::unique_ptr<SIM_BOARD> board = inspect(jtaglink_three_devices, "three");
    SIM_STATE_LINES lines;
    board->device(0).describe_state(lines);
    for (const auto& [what, value] : lines)
        if (what == "stream CONFIG")
        {
            // A result of 0 from find() means that the text starts with this count; what follows
            // it is left open.
            EXPECT_EQ(value.find("3202 bits received"), 0u) << value;
        }
}

TEST_F(JtaglinkScans, RepeatedScansPollUntilTheMaskedCaptureMatches)
{
    VJI_OPEN* zt1a = locked(0, {ZT1A_USER0});
    ASSERT_EQ(vji_access_ir(zt1a, ZT1A_USER0, nullptr, 0), VJI_NO_ERROR);
    // Puts a known 0 in the register, so the first scan of the poll cannot match by chance.
    dr32(zt1a, 0);
    // Only the two lowest bits are compared. The word written below leaves 0b10 there, so `ready`
    // is met once it has been captured, while 0b01 never appears.
    const unsigned char mask[2] = {0x03, 0x00}, ready[2] = {0x02, 0x00}, never[2] = {0x01, 0x00};
    unsigned char word[4] = {0x02, 0, 0, 0};
    const unsigned char* writes[] = {word};
    unsigned char status[4] = {};
    unsigned char* reads[] = {status};
    VJI_OPEN* opens[] = {zt1a};
    // The first scan captures the old 0, the second the 0b10 just written.
    ASSERT_EQ(vji_access_dr_repeat_multiple(1, 15, opens, 32, 0, 32, writes, 0, 2, reads, mask, ready, nullptr,
                                            nullptr, 30),
              VJI_NO_ERROR);
    EXPECT_EQ(vji_flush(zt1a), VJI_NO_ERROR);
    EXPECT_EQ(status[0], 0x02);
    // The call only queues the poll and so succeeds. That the value never came is reported by the
    // flush.
    ASSERT_EQ(vji_access_dr_repeat_multiple(1, 15, opens, 32, 0, 32, writes, 0, 2, nullptr, mask, never, nullptr,
                                            nullptr, 30),
              VJI_NO_ERROR);
    EXPECT_EQ(vji_flush(zt1a), VJI_NOT_RESPONDING);
}

// A parameter change runs the queue first and says how it went; a change
// the server could not keep is refused.
TEST_F(JtaglinkScans, AParameterChangeKeepsTheResultsOfTheQueueAndTheServer)
{
    VJI_OPEN* zt1a = locked(0, {ZT1A_USER0});
    ASSERT_EQ(vji_access_ir(zt1a, ZT1A_USER0, nullptr, 0), VJI_NO_ERROR);
    const unsigned char mask[2] = {0x03, 0x00}, never[2] = {0x01, 0x00};
    unsigned char word[4] = {0x02, 0, 0, 0};
    const unsigned char* writes[] = {word};
    VJI_OPEN* opens[] = {zt1a};
    // The same poll that cannot succeed, left in the queue on purpose so that the next call has a
    // failure to report.
    ASSERT_EQ(vji_access_dr_repeat_multiple(1, 15, opens, 32, 0, 32, writes, 0, 2, nullptr, mask, never, nullptr,
                                            nullptr, 30),
              VJI_NO_ERROR);
    // The first change runs the queue and returns the failure of the poll. The failure is reported
    // once, so the same change then succeeds.
    EXPECT_EQ(vji_set_parameter(m_chain, "JtagClock", 6000000), VJI_NOT_RESPONDING);
    EXPECT_EQ(vji_set_parameter(m_chain, "JtagClock", 6000000), VJI_NO_ERROR);

    const std::string server = state_root() + "/state/three/server.json";
    // The file has to go first, since a directory cannot be created where a file of that name
    // exists.
    std::filesystem::remove(server);
    std::filesystem::create_directories(server);  // the server's file cannot be replaced
    EXPECT_EQ(vji_set_parameter(m_chain, "JtagClock", 12000000), VJI_NET_DOWN);
    unsigned clock = 0;
    EXPECT_EQ(vji_get_parameter(m_chain, "JtagClock", &clock), VJI_NO_ERROR);
    EXPECT_EQ(clock, 6000000u);  // what the server kept
    // Removes the directory again so that it does not stand in the way of the server's file.
    std::filesystem::remove_all(server);
}

TEST_F(JtaglinkScans, RawSequencesDriveTheSameStateMachine)
{
    VJI_OPEN* chain = open_chain(m_chain);
    ASSERT_EQ(vji_lock(chain, 1000, VJI_PACK_STREAM), VJI_NO_ERROR);
    // Reset, Run-Test/Idle, into Shift-DR, 65 bits, Update, Run-Test/Idle.
    const unsigned n = 5 + 1 + 3 + 65 + 2;
    std::vector<unsigned char> tms(16), tdi(16, 0xFF), tdo(16);
    // The ones are five clocks of reset, bit 6 to leave Run-Test/Idle, bit 73 on the last data bit
    // to leave Shift-DR, and bit 74 for Update-DR. The zero at bit 75 ends in Run-Test/Idle.
    for (unsigned i : {0u, 1u, 2u, 3u, 4u, 6u, 73u, 74u})
        sim_bits::set(tms.data(), i, true);
    ASSERT_EQ(vji_any_sequence(chain, n, tdi.data(), tms.data(), tdo.data()), VJI_NO_ERROR);
    // Shifting starts at clock 9, after 5 + 1 + 3 clocks. ZS3C's code takes bits 9 to 40, the
    // bypass bit is 41, and ZT1A's code starts at 42.
    EXPECT_EQ(sim_bits::to_value(tdo.data(), 9, 32), 0x0C0D4EFDu);
    EXPECT_FALSE(sim_bits::get(tdo.data(), 41));  // NOID's bypass bit
    EXPECT_EQ(sim_bits::to_value(tdo.data(), 42, 32), 0x020B1EFDu);
    // Left in Run-Test/Idle: a scan at register level carries on from there.
    unsigned char ir_capture[4] = {};
    ASSERT_EQ(vji_access_ir(chain, 22, nullptr, ir_capture, 0), VJI_NO_ERROR);
    // The 22 bits are 8 of ZS3C, 4 of NOID and 10 of ZT1A, each with a 1 in its lowest bit, which
    // together give 0x1101.
    EXPECT_EQ(jtaglink_value(ir_capture, 22), 0x01u | (0x1u << 8) | (0x001u << 12));
    // No TMS holds it low: clocks in Run-Test/Idle, nothing else.
    ASSERT_EQ(vji_any_sequence(chain, 100, nullptr, nullptr, nullptr), VJI_NO_ERROR);
}

TEST_F(JtaglinkScans, TestLogicResetBringsTheIdcodesBack)
{
    VJI_OPEN* zt1a = locked(0, {ZT1A_USERCODE});
    // Loads something other than IDCODE first, so that the reset has an instruction to replace.
    ASSERT_EQ(vji_access_ir(zt1a, ZT1A_USERCODE, nullptr, 0), VJI_NO_ERROR);
    ASSERT_EQ(vji_test_logic_reset(zt1a), VJI_NO_ERROR);
    VJI_OPEN* chain = open_chain(m_chain);
    unsigned char out[16] = {};
    // 65 bits are 32 of ZS3C, one bypass bit and 32 of ZT1A, whose code therefore starts at bit
    // 33.
    ASSERT_EQ(vji_access_dr(chain, 65, 0, 0, 0, nullptr, 0, 65, out), VJI_NO_ERROR);
    EXPECT_EQ(sim_bits::to_value(out, 33, 32), 0x020B1EFDu);
}

// After a reset the chain holds IDCODE, BYPASS and IDCODE: each capture of
// a 65-bit scan gives ZS3C's and ZT1A's codes around the bypass bit.
TEST_F(JtaglinkScans, AStreamOnTheWholeChainCapturesAsItsScansOneByOneWould)
{
    VJI_OPEN* chain = open_chain(m_chain);
    ASSERT_EQ(vji_lock(chain, 10000, VJI_PACK_ALL), VJI_NO_ERROR);
    // Each row has 16 bytes for a capture of 65 bits. Both arrays start as zeros, so the bytes
    // that no scan fills are equal when the arrays are compared whole.
    unsigned char calls[2][16] = {}, stream[2][16] = {};
    ASSERT_EQ(vji_test_logic_reset(chain), VJI_NO_ERROR);
    for (unsigned k = 0; k < 2; ++k)
    {
        ASSERT_EQ(vji_access_dr(chain, 65, 0, 0, 0, nullptr, 0, 65, calls[k]), VJI_NO_ERROR);
        ASSERT_EQ(vji_run_test_idle(chain, 3, 0), VJI_NO_ERROR);
    }
    // The second reset gives the stream the same starting point that the single calls had.
    ASSERT_EQ(vji_test_logic_reset(chain), VJI_NO_ERROR);
    // Two scans of 65 bits with three idle clocks after each, as in the loop above. The captures
    // are placed 16 bytes apart.
    ASSERT_EQ(vji_access_dr_stream(chain, 2, 65, 0, 3, &stream[0][0], 16), VJI_NO_ERROR);
    EXPECT_EQ(jtaglink_value(stream[1], 32), 0u);  // queued until the flush
    ASSERT_EQ(vji_flush(chain), VJI_NO_ERROR);
    EXPECT_EQ(0, std::memcmp(calls, stream, sizeof(stream)));
    EXPECT_EQ(jtaglink_value(stream[1], 32), 0x0C0D4EFDu);
    EXPECT_EQ(sim_bits::to_value(stream[1], 33, 32), 0x020B1EFDu);
    // A stream is made of complete scans, so a flag that would leave one open is refused.
    EXPECT_EQ(vji_access_dr_stream(chain, 2, 65, VJI_DR_MORE, 0, nullptr, 0), VJI_INVALID_ARGUMENT);
    // 65 bits need 9 bytes, so captures placed 8 bytes apart would run into each other.
    EXPECT_EQ(vji_access_dr_stream(chain, 2, 65, 0, 0, &stream[0][0], 8), VJI_INVALID_ARGUMENT);  // overlapping
    EXPECT_EQ(vji_close_device(chain), VJI_NO_ERROR);
}

TEST_F(JtaglinkScans, ScansIdleClocksAndWaitsMoveTheVirtualClock)
{
    ASSERT_EQ(vji_lock_chain(m_chain, 0), VJI_NO_ERROR);
    ASSERT_EQ(vji_set_parameter(m_chain, "JtagClock", 6000000), VJI_NO_ERROR);
    // Without packing each call does its work before it returns, so the clock can be read right
    // after it.
    VJI_OPEN* zt1a = locked(0, {ZT1A_CONFIG}, VJI_PACK_NONE);
    ASSERT_EQ(vji_access_ir(zt1a, ZT1A_CONFIG, nullptr, 0), VJI_NO_ERROR);
    uint64_t start = gen_get_tick_count_us();
    ASSERT_EQ(vji_run_test_idle(zt1a, 6000000), VJI_NO_ERROR);
    // 6,000,000 clocks at 6 MHz are one second. The 5 microseconds allowed are worth 30 clocks,
    // enough for the steps between states.
    EXPECT_NEAR(double(gen_get_tick_count_us() - start), 1e6, 5);
    start = gen_get_tick_count_us();
    ASSERT_EQ(vji_delay(zt1a, 250000), VJI_NO_ERROR);
    // A delay is given in microseconds and does not depend on TCK, so it has to be exact.
    EXPECT_EQ(gen_get_tick_count_us() - start, 250000u);
    // 750,000 bytes are 6,000,000 bits, again one second at 6 MHz.
    std::vector<unsigned char> data(750000, 0x5A);
    start = gen_get_tick_count_us();
    ASSERT_EQ(vji_access_dr(zt1a, 6000000, 0, 0, 6000000, data.data(), 0, 0, nullptr), VJI_NO_ERROR);
    EXPECT_NEAR(double(gen_get_tick_count_us() - start), 1e6, 5);
    // TCK control runs the clock at the kilohertz given instead.
    ASSERT_EQ(vji_set_parameter(m_chain, "Set_TCK_Frequency_KHz", 1000), VJI_NO_ERROR);
    // The frequency is set first and then switched on. 1,000,000 clocks at 1000 kHz take one
    // second, whereas at the 6 MHz of JtagClock they would take a sixth of that.
    ASSERT_EQ(vji_set_parameter(m_chain, "Set_TCK_Frequency_Control", 1), VJI_NO_ERROR);
    start = gen_get_tick_count_us();
    ASSERT_EQ(vji_run_test_idle(zt1a, 1000000), VJI_NO_ERROR);
    EXPECT_NEAR(double(gen_get_tick_count_us() - start), 1e6, 5);
}

// Keeps every report in order. The context must be a vector of unsigned that outlives the scans
// made with this callback.
void count_progress(void* context, unsigned bits)
{
    static_cast<std::vector<unsigned>*>(context)->push_back(bits);
}

TEST_F(JtaglinkScans, ProgressCountsTheShiftedBits)
{
    VJI_OPEN* zt1a = locked(0, {ZT1A_CONFIG});
    ASSERT_EQ(vji_access_ir(zt1a, ZT1A_CONFIG, nullptr, 0), VJI_NO_ERROR);
    std::vector<unsigned> seen;
    ASSERT_EQ(vji_register_progress_callback(zt1a, count_progress, &seen), VJI_NO_ERROR);
    std::vector<unsigned char> data(375000, 0xA5);
    // The scan reads nothing and could otherwise stay in the queue; WAIT makes sure that the
    // reports are in before they are checked. 375,000 bytes are the 3,000,000 bits.
    ASSERT_EQ(vji_access_dr(zt1a, 3000000, VJI_DR_WAIT, 0, 3000000, data.data(), 0, 0, nullptr), VJI_NO_ERROR);
    ASSERT_GT(seen.size(), 10u);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 3000000u);
    ASSERT_EQ(vji_access_dr(zt1a, 1000, VJI_DR_WAIT, 0, 1000, data.data(), 0, 0, nullptr), VJI_NO_ERROR);
    // The count goes on from one scan to the next: 3,000,000 bits and then 1000 more.
    EXPECT_EQ(seen.back(), 3001000u);
}

// A progress callback runs outside the client's locks: another thread that
// calls the client while it runs (as a window's thread or the layers above
// would) gets through instead of waiting for the scan.
struct CALLBACK_CALLS
{
    VJI_CHAIN* chain;
    unsigned calls = 0;
    // Calls from the other thread that succeeded. No atomic is needed, because the thread is
    // joined before the callback returns.
    unsigned answered = 0;
};

void call_from_another_thread(void* context, unsigned)
{
    auto* calls = static_cast<CALLBACK_CALLS*>(context);
    ++calls->calls;
    // The callback waits for the thread. If the client held a lock that the call needs, the two
    // would wait for each other and the test would hang instead of failing.
    std::thread([calls] {
        char name[128];
        if (vji_print_hardware_name(calls->chain, name, sizeof(name)) == VJI_NO_ERROR)
            ++calls->answered;
    }).join();
}

TEST_F(JtaglinkScans, AProgressCallbackRunsOutsideTheLocks)
{
    VJI_OPEN* zt1a = locked(0, {ZT1A_CONFIG});
    ASSERT_EQ(vji_access_ir(zt1a, ZT1A_CONFIG, nullptr, 0), VJI_NO_ERROR);
    CALLBACK_CALLS calls{m_chain};
    ASSERT_EQ(vji_register_progress_callback(zt1a, call_from_another_thread, &calls), VJI_NO_ERROR);
    std::vector<unsigned char> data(125000, 0x5A);
    ASSERT_EQ(vji_access_dr(zt1a, 1000000, VJI_DR_WAIT, 0, 1000000, data.data(), 0, 0, nullptr), VJI_NO_ERROR);
    // Without this check a callback that never ran would pass, since both counts would be 0.
    EXPECT_GT(calls.calls, 0u);
    EXPECT_EQ(calls.answered, calls.calls);
}

TEST_F(JtaglinkScans, ACableWithAShiftLimitRefusesLongerScans)
{
    // The new boards replace those of SetUp(), so the chain has to be found and scanned again and
    // m_chain is not used here.
    use_boards(write_board("net.json", jtaglink_network_board));
    VJI_CHAIN* net = find();
    scan(net);
    VJI_OPEN* open = open_device(net, 0);
    // Without packing an error comes back from the call that caused it.
    ASSERT_EQ(vji_lock(open, 1000, VJI_PACK_NONE), VJI_NO_ERROR);
    ASSERT_EQ(vji_access_ir(open, 0x00C, nullptr, 0), VJI_NO_ERROR);
    std::vector<unsigned char> data(1024);
    // The limit itself is still allowed: 4096 bits pass and 4097 do not. The buffer of 1024 bytes
    // is large enough for both.
    EXPECT_EQ(vji_access_dr(open, 4097, 0, 0, 4097, data.data(), 0, 0, nullptr), VJI_SCAN_TOO_LONG);
    EXPECT_EQ(vji_access_dr(open, 4096, 0, 0, 4096, data.data(), 0, 0, nullptr), VJI_NO_ERROR);
}

// The limit holds for what the cable shifts: the scan of two devices and the
// bypass bit of a third, though each part alone fits.
TEST_F(JtaglinkScans, TheShiftLimitHoldsForTheWholePaddedScan)
{
    use_boards(write_board("net3.json", R"({"name": "net3",
      "cable": {"name": "EthernetLancer", "port": "10.0.0.6", "server": "lab", "max_shift_len": 4096,
                "jtag_clock": 6000000, "clocks": [6000000]},
      "devices": [{"name": "A", "idcode": "0x020B1EFD", "ir_length": 10,
                   "instructions": {"USER0": {"code": "0x00C", "length": 4096}}},
                  {"name": "B", "ir_length": 4},
                  {"name": "C", "idcode": "0x020B1EFD", "ir_length": 10,
                   "instructions": {"USER0": {"code": "0x00C", "length": 4096}}}]})"));
    VJI_CHAIN* net = find();
    scan(net);
    // Positions 0 and 2 are A and C. B between them has no handle, stays in BYPASS and adds one
    // bit to each data scan.
    VJI_OPEN* opens[2] = {open_device(net, 0), open_device(net, 2)};
    ASSERT_EQ(vji_lock(opens[0], 1000, VJI_PACK_NONE), VJI_NO_ERROR);
    ASSERT_EQ(vji_lock(opens[1], 1000, VJI_PACK_NONE), VJI_NO_ERROR);
    const unsigned user0[2] = {0x00C, 0x00C};
    ASSERT_EQ(vji_access_ir_multiple(2, opens, user0, nullptr), VJI_NO_ERROR);
    std::vector<unsigned char> data(512);
    const unsigned char* writes[2] = {data.data(), data.data()};
    // 2048 + 2048 and the bypass bit make 4097, one over the limit of 4096. With 2047 for the
    // second device the sum is exactly 4096.
    const unsigned halves[2] = {2048, 2048};
    const unsigned almost[2] = {2048, 2047};
    EXPECT_EQ(vji_access_dr_multiple(2, 0, opens, halves, nullptr, halves, writes, nullptr, nullptr, nullptr),
              VJI_SCAN_TOO_LONG);
    EXPECT_EQ(vji_access_dr_multiple(2, 0, opens, almost, nullptr, almost, writes, nullptr, nullptr, nullptr),
              VJI_NO_ERROR);
    // With one device scanned the other two add a bypass bit each: 4096 + 2 is too long, while
    // 4094 + 2 just fits.
    EXPECT_EQ(vji_access_dr(opens[0], 4096, 0, 0, 4096, data.data(), 0, 0, nullptr), VJI_SCAN_TOO_LONG);
    EXPECT_EQ(vji_access_dr(opens[0], 4094, 0, 0, 4094, data.data(), 0, 0, nullptr), VJI_NO_ERROR);
}

}  // namespace

namespace {

// A sequence's instruction step "unless loaded" gives the data scans after
// it that instruction, planned as one queue entry or, with a progress
// callback, as single calls.
TEST_F(JtaglinkScans, AnInstructionStepUnlessLoadedGivesTheScansAfterItTheirInstruction)
{
    for (const bool by_calls : {false, true})
    {
        SCOPED_TRACE(by_calls ? "single calls" : "one queue entry");
        VJI_OPEN* zt1a = locked(0, {ZT1A_IDCODE, ZT1A_USERCODE});
        VJI_OPEN* zs3c = open_device(m_chain, 2, {ZS3C_IDCODE});
        // The callback gets the address of this vector, so the handle is closed at the end of the
        // round, before the vector goes away.
        std::vector<unsigned> progress;
        if (by_calls)
        {
            ASSERT_EQ(vji_register_progress_callback(zt1a, count_progress, &progress), VJI_NO_ERROR);
        }
        // USERCODE is already loaded when the sequence starts, so its first step has nothing to do
        // while its third has to change the instruction.
        ASSERT_EQ(vji_access_ir(zt1a, ZT1A_USERCODE, nullptr, 0), VJI_NO_ERROR);
        unsigned char held[4] = {}, changed[4] = {}, after_other[4] = {};
        const VJI_STEP steps[] = {{VJI_STEP::IR_UNLESS_LOADED, 0, ZT1A_USERCODE, nullptr},
                                  {VJI_STEP::DR, 32, 0, held},
                                  {VJI_STEP::IR_UNLESS_LOADED, 0, ZT1A_IDCODE, nullptr},
                                  {VJI_STEP::DR, 32, 0, changed}};
        ASSERT_EQ(vji_access_sequence(zt1a, steps, 4), VJI_NO_ERROR);
        // Another handle's instruction leaves ZT1A in BYPASS.
        ASSERT_EQ(vji_access_ir(zs3c, ZS3C_IDCODE, nullptr, 0), VJI_NO_ERROR);
        const VJI_STEP again[] = {{VJI_STEP::IR_UNLESS_LOADED, 0, ZT1A_USERCODE, nullptr},
                                  {VJI_STEP::DR, 32, 0, after_other}};
        ASSERT_EQ(vji_access_sequence(zt1a, again, 2), VJI_NO_ERROR);
        // The captures may arrive as late as this flush, so the buffers are not looked at before
        // it.
        ASSERT_EQ(vji_flush(zt1a), VJI_NO_ERROR);
        EXPECT_EQ(jtaglink_value(held, 32), 0xAAAA5555u);
        EXPECT_EQ(jtaglink_value(changed, 32), 0x020B1EFDu);
        EXPECT_EQ(jtaglink_value(after_other, 32), 0xAAAA5555u);
        // One sequence again and again, after another handle's instruction
        // and without: each time as planned anew.
        for (unsigned k = 0; k < 4; ++k)
        {
            SCOPED_TRACE(k);
            // Rounds 1 and 3 disturb ZT1A's instruction first, while rounds 0 and 2 find it still
            // loaded. The sequence has to give the same result in both situations.
            if (k % 2 == 1)
            {
                ASSERT_EQ(vji_access_ir(zs3c, ZS3C_IDCODE, nullptr, 0), VJI_NO_ERROR);
            }
            unsigned char again_read[2] = {};
            const VJI_STEP same[] = {{VJI_STEP::IR_UNLESS_LOADED, 0, ZT1A_USERCODE, nullptr},
                                     {VJI_STEP::DR, 16, k, again_read}};
            ASSERT_EQ(vji_access_sequence(zt1a, same, 2), VJI_NO_ERROR);
            ASSERT_EQ(vji_flush(zt1a), VJI_NO_ERROR);
            // A scan of 16 bits gets the lower half of 0xAAAA5555. The value k differs in each
            // round but has no effect on what USERCODE captures.
            EXPECT_EQ(jtaglink_value(again_read, 16), 0x5555u);
        }
        // Shows that the callback was really in use in the second round, and with it the path of
        // single calls.
        EXPECT_EQ(!progress.empty(), by_calls);
        // SAMPLE is not among the claims made when the handle was opened, so a sequence is refused
        // it.
        const VJI_STEP unclaimed[] = {{VJI_STEP::IR_UNLESS_LOADED, 0, ZT1A_SAMPLE, nullptr}};
        EXPECT_EQ(vji_access_sequence(zt1a, unclaimed, 1), VJI_INSTRUCTION_NOT_CLAIMED);
        EXPECT_EQ(vji_close_device(zs3c), VJI_NO_ERROR);
        EXPECT_EQ(vji_close_device(zt1a), VJI_NO_ERROR);
    }
}

}  // namespace

// The scan queue over the simulated boards: chain information with dummy
// bits, the queued multi-device engine, and the open helpers.
#include "jtagengine.h"

#include "genutil.h"
#include "pgm_device.h"
#include "sim_board.h"
#include "sim_board_list.h"
#include "sim_device_database.h"
#include "zentrel_sim_test.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The board files leave to the device database what it holds, as the
// programs that load them do.
const bool g_device_database = (sim_use_device_database(), true);

// From the TDI end: ZT1A (IR 10, USER0 a 32-bit register, 0x00D a 34-bit
// one), ZC2B (IR 6, no
// register of its own), ZS3C (IR 8, instruction 0x05 a 16-bit register).
const char* const three_devices = R"({
  "name": "three", "cable": {"name": "ByteLancer II", "port": "USB-3", "id": 21},
  "devices": [
    {"name": "ZT1A", "idcode": "0x020B1EFD", "ir_length": 10,
     "instructions": {"IDCODE": "0x006", "USER0": {"code": "0x00C", "length": 32},
                      "MAILBOX": {"code": "0x00D", "length": 34}}},
    {"name": "ZC2B", "idcode": "0x1A2B3EFD", "ir_length": 6, "instructions": {"IDCODE": "0x01"}},
    {"name": "ZS3C", "idcode": "0x0C0D4EFD", "ir_length": 8,
     "instructions": {"IDCODE": "0x10", "DATA": {"code": "0x05", "length": 16}}}
  ]
})";

// Each test of the fixture starts with three boards: the one above behind cable 21, the
// simulator's hub board (cable 11) and its dummy_bit board (cable 12).
class Jtagengine : public ZENTREL_SIM_TEST
{
protected:
    Jtagengine() : ZENTREL_SIM_TEST("jtagengine_", "") {}
    void SetUp() override
    {
        ZENTREL_SIM_TEST::SetUp();
        use_boards(write_board("three.json", three_devices) + ":hub:dummy_bit");
    }
    void TearDown() override
    {
        sld_test_reset();
        ZENTREL_SIM_TEST::TearDown();
    }
    // The time-out of 0 makes a cable the list lacks fail at once. EXPECT only records that
    // failure; the zeroed record then gives a null chain, which the calls refuse.
    static VJI_CHAIN* chain(unsigned id)
    {
        VJI_HARDWARE hardware{};
        EXPECT_EQ(vji_find_hardware(id, &hardware, 0), VJI_NO_ERROR);
        return hardware.chain_id;
    }
    // Least significant byte first, for up to 4 bytes: the bytes EF BE with count 2 give 0xBEEF.
    static uint32_t value(const unsigned char* bytes, unsigned count)
    {
        uint32_t result = 0;
        for (unsigned k = 0; k < count; ++k)
            result |= uint32_t(bytes[k]) << (8 * k);
        return result;
    }
};

TEST_F(Jtagengine, TheChainInformationMarksTheDummyBitsOfABoardThatHasThem)
{
    // Board 12 has three TAPs with a dummy bit in the middle, so three records but two devices;
    // board 11 has two devices and no dummy bit.
    const struct
    {
        unsigned board;
        unsigned total, devices;
        std::vector<bool> dummy;
    } cases[] = {{12, 3, 2, {false, true, false}}, {11, 2, 2, {false, false}}};
    for (const auto& c : cases)
    {
        JAPI_MANUAL manual("SFL Japi Engine", chain(c.board));
        ASSERT_TRUE(manual.open_chain("SFL Japi Engine"));
        unsigned total = 0, devices = 0;
        JAPI_TAP_INFO* taps = manual.get_chain_info(total, devices);
        ASSERT_NE(taps, nullptr);
        EXPECT_EQ(total, c.total) << c.board;
        EXPECT_EQ(devices, c.devices) << c.board;
        // Bounded by both counts, so a wrong total shows as a failed EXPECT and not as a read past
        // the end of c.dummy.
        for (unsigned k = 0; k < total && k < c.dummy.size(); ++k)
            EXPECT_EQ(taps[k].dummy, c.dummy[k]) << c.board << " TAP " << k;
        EXPECT_EQ(taps[0].name, "ZN1F40");
        delete[] taps;
        manual.close_chain();
        // total and devices still hold the counts of the open chain here, so the 0 below shows
        // that the call resets them.
        EXPECT_EQ(manual.get_chain_info(total, devices), nullptr);
        EXPECT_EQ(total, 0u);
    }
}

TEST_F(Jtagengine, AChainThatCannotBeReadDoesNotOpen)
{
    {
        // The fault is set through a handle of the test's own, which is destroyed at the end of
        // the block, before the client reads the chain. The fault has to outlast it for
        // open_chain() to fail.
        std::string error;
        std::unique_ptr<SIM_BOARD> board = SIM_BOARD_LIST::load("dummy_bit", error);
        ASSERT_TRUE(board && board->acquire(0, "test")) << error;
        ASSERT_TRUE(board->set_fault(-1, "disconnected", "1", error)) << error;
    }
    JAPI_MANUAL manual("SFL Japi Engine", chain(12));
    EXPECT_FALSE(manual.open_chain(""));
    // Start values other than 0 show that the failing call itself clears the counts.
    unsigned total = 7, devices = 7;
    EXPECT_EQ(manual.get_chain_info(total, devices), nullptr);
    EXPECT_EQ(devices, 0u);
}

TEST_F(Jtagengine, OneQueuedScanReachesEveryStagedDeviceAndCapturesAtTheFlush)
{
    // Only positions 0 and 2 of the three are registered, so position 1 takes part in the scans
    // with its bypass bit. VJI_PACK_ALL keeps the scans queued until the flush.
    JAPI_ENGINE engine("JTAG ISP multi-device test", chain(21), 3, VJI_PACK_ALL);
    ASSERT_EQ(engine.setup_element(0, 45), VJI_NO_ERROR);
    ASSERT_EQ(engine.setup_element(2, 45), VJI_NO_ERROR);
    ASSERT_EQ(engine.open_vji_devices(JAPI_ENGINE::ALL), VJI_NO_ERROR);
    EXPECT_TRUE(engine.is_possible_active(0));
    EXPECT_FALSE(engine.is_possible_active(1));  // not registered

    engine.reset(JAPI_ENGINE::ALL);
    ASSERT_EQ(engine.set_instruction(10, 0x00C, 0), VJI_NO_ERROR);
    ASSERT_EQ(engine.set_instruction(8, 0x05, 2), VJI_NO_ERROR);
    ASSERT_EQ(engine.send_instruction(16, false), VJI_NO_ERROR);
    const struct
    {
        unsigned position, bits;
        uint32_t first, second;
    } staged[] = {{0, 32, 0xC0FFEE11u, 0x12345678u}, {2, 16, 0xBEEFu, 0x0F0Fu}};
    for (const auto& s : staged)
    {
        // set_dr_access() zeroes the write buffer, so the data have to be copied in after it; the
        // check for 0 below relies on the same order.
        ASSERT_EQ(engine.set_dr_access(s.bits, s.bits, s.bits, s.position, 0), VJI_NO_ERROR);
        unsigned char* write = engine.get_element_write_dr_data(s.position);
        ASSERT_NE(write, nullptr);
        EXPECT_EQ(value(write, s.bits / 8), 0u);
        std::memcpy(write, &s.first, s.bits / 8);
    }
    ASSERT_EQ(engine.send_dr(1), VJI_NO_ERROR);
    // Overwrites the buffers while the first scan is still queued. Had that scan kept only a
    // pointer to them, the capture at the end would show s.second instead of s.first.
    for (const auto& s : staged)
        std::memcpy(engine.get_element_write_dr_data(s.position), &s.second, s.bits / 8);
    ASSERT_EQ(engine.send_dr(1), VJI_NO_ERROR);
    EXPECT_EQ(value(engine.get_element_read_dr_data(0), 4), 0u);  // nothing has run yet
    ASSERT_EQ(engine.flush(), VJI_NO_ERROR);
    // The registers give back what the first scan left: the second scan captured it.
    for (const auto& s : staged)
        EXPECT_EQ(value(engine.get_element_read_dr_data(s.position), s.bits / 8), s.first) << s.position;

    // Accesses through the caller's memory, one device only.
    uint32_t word = 0xA5A55A5A, back = 0;
    engine.reset(JAPI_ENGINE::ALL);
    ASSERT_EQ(engine.set_dr_write_access_ptr(32, reinterpret_cast<unsigned char*>(&word), 0), VJI_NO_ERROR);
    ASSERT_EQ(engine.send_dr(3, 0u), VJI_NO_ERROR);
    // With the write access removed, the second scan only captures: `back` gets the word that the
    // first scan left in the register, and gets it at the flush.
    ASSERT_EQ(engine.set_dr_write_access_ptr(0, nullptr, 0), VJI_NO_ERROR);
    ASSERT_EQ(engine.set_dr_read_access_ptr(32, reinterpret_cast<unsigned char*>(&back), 0), VJI_NO_ERROR);
    ASSERT_EQ(engine.send_dr(3, 0u), VJI_NO_ERROR);
    EXPECT_EQ(back, 0u);
    ASSERT_EQ(engine.flush(), VJI_NO_ERROR);
    EXPECT_EQ(back, 0xA5A55A5Au);

    ASSERT_EQ(engine.close_vji_devices(JAPI_ENGINE::ALL), VJI_NO_ERROR);
    EXPECT_FALSE(engine.is_possible_active(0));
}

TEST_F(Jtagengine, AMailboxWordGoesToOneDeviceAndComesBackAfterTheFlush)
{
    // The mailbox pattern: one device's instruction sent at once, then
    // 34-bit words through its write buffer, read back at the flush.
    JAPI_ENGINE engine("JAPI", chain(21), 3, VJI_PACK_ALL);
    ASSERT_EQ(engine.setup_element(0, 45), VJI_NO_ERROR);
    ASSERT_EQ(engine.setup_element(2, 45), VJI_NO_ERROR);
    ASSERT_EQ(engine.open_vji_devices(JAPI_ENGINE::ALL), VJI_NO_ERROR);
    // The length 1 has no effect, since the device's own 10 bits count. Position 2 is staged as
    // well, but the send below names position 0 alone.
    ASSERT_EQ(engine.set_instruction(1, 0x00D, 0), VJI_NO_ERROR);
    ASSERT_EQ(engine.set_instruction(8, 0x05, 2), VJI_NO_ERROR);
    ASSERT_EQ(engine.send_instruction(8, 0u, true), VJI_NO_ERROR);
    // 34 bits take 5 bytes: bits 0 to 31 fill the first four, and bits 32 and 33 are the two
    // lowest bits of the fifth.
    const unsigned char word[5] = {0x3C, 0x00, 0x00, 0x00, 0x01};  // word 0x3C, tag 1
    for (int scan = 0; scan < 2; ++scan)
    {
        ASSERT_EQ(engine.set_dr_access(34, 34, 34, 0, 0), VJI_NO_ERROR);
        std::memcpy(engine.get_element_write_dr_data(0), word, 5);
        // The second round shifts out what the first one left in the register, which is why the
        // capture checked below equals the word that was sent.
        ASSERT_EQ(engine.send_dr(8, 0u), VJI_NO_ERROR);
    }
    // The delay may wait in the queue behind the scans, so the time is measured after the flush
    // and not after delay().
    uint64_t before = gen_get_tick_count_us();
    ASSERT_EQ(engine.delay(1000), VJI_NO_ERROR);
    ASSERT_EQ(engine.flush(), VJI_NO_ERROR);
    EXPECT_GE(gen_get_tick_count_us() - before, 1000u);
    const unsigned char* read = engine.get_element_read_dr_data(0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(0, std::memcmp(read, word, 4));
    // Bits 34 to 39 of the buffer lie past the access, so only the two lowest bits of the last
    // byte are compared.
    EXPECT_EQ(read[4] & 0x3, 0x1);
}

TEST_F(Jtagengine, StagingOutsideTheChainIsRefused)
{
    JAPI_ENGINE engine("JAPI", chain(21), 3, VJI_PACK_ALL);
    // An engine of count 3 has positions 0 to 2; 3 is the first one past the end.
    EXPECT_EQ(engine.setup_element(3, 45), VJI_INVALID_ARGUMENT);
    EXPECT_EQ(engine.set_instruction(10, 1, 3), VJI_INVALID_ARGUMENT);
    // Nine write bits do not fit an access of 8 bits.
    EXPECT_EQ(engine.set_dr_access(8, 9, 0, 0, 0), VJI_INVALID_ARGUMENT);
    EXPECT_EQ(engine.get_element_write_dr_data(5), nullptr);
    EXPECT_EQ(engine.delay(1), VJI_BAD_HANDLE);  // nothing open
    ASSERT_EQ(engine.setup_element(1, 45), VJI_NO_ERROR);
    ASSERT_EQ(engine.open_vji_devices(1), VJI_NO_ERROR);
    // 0x40 needs 7 bits. Staging accepts it, and the send refuses it, where it is held against the
    // device's instruction length.
    ASSERT_EQ(engine.set_instruction(6, 0x40, 1), VJI_NO_ERROR);
    EXPECT_EQ(engine.send_instruction(8, 1u, true), VJI_INVALID_ARGUMENT);  // wider than ZC2B's 6 bits
}

TEST_F(Jtagengine, AScanOfAPositionNotOpenFailsInsteadOfSendingNothing)
{
    JAPI_ENGINE engine("JAPI", chain(21), 3, VJI_PACK_ALL);
    ASSERT_EQ(engine.setup_element(0, 45), VJI_NO_ERROR);
    ASSERT_EQ(engine.setup_element(2, 45), VJI_NO_ERROR);
    // Staging works on a registered position that is not open. The sends below therefore have work
    // for position 0 and must report that it reaches no device.
    ASSERT_EQ(engine.set_instruction(10, 0x00C, 0), VJI_NO_ERROR);
    ASSERT_EQ(engine.set_dr_access(32, 32, 32, 0, 0), VJI_NO_ERROR);
    // Nothing open yet: every form of the send reaches no device.
    EXPECT_EQ(engine.send_instruction(0, true), VJI_BAD_HANDLE);
    EXPECT_EQ(engine.send_instruction(0, 0u, true), VJI_BAD_HANDLE);
    EXPECT_EQ(engine.send_dr(0), VJI_BAD_HANDLE);
    EXPECT_EQ(engine.send_dr(0, 0u), VJI_BAD_HANDLE);
    // Position 2 open, position 0 still closed.
    ASSERT_EQ(engine.open_vji_devices(2), VJI_NO_ERROR);
    EXPECT_EQ(engine.send_instruction(0, 0u, true), VJI_BAD_HANDLE);
    EXPECT_EQ(engine.send_dr(0, 0u), VJI_BAD_HANDLE);
    ASSERT_EQ(engine.open_vji_devices(0), VJI_NO_ERROR);
    ASSERT_EQ(engine.set_instruction(10, 0x00C, 0), VJI_NO_ERROR);
    EXPECT_EQ(engine.send_instruction(0, 0u, true), VJI_NO_ERROR);
    ASSERT_EQ(engine.close_vji_devices(0), VJI_NO_ERROR);
    EXPECT_EQ(engine.send_dr(0, 0u), VJI_BAD_HANDLE);  // closed again
}

TEST_F(Jtagengine, OpenVjiDeviceScansAndLocksWhenAsked)
{
    VJI_CHAIN* three = chain(21);
    VJI_CLAIM claims[] = {{VJI_CLAIM_INSTRUCTION, 0x00C}};
    VJI_OPEN* open = nullptr;
    // No call has scanned this chain yet and scan is false, so the open must fail and leave `open`
    // null. The next call differs only in asking for the scan.
    EXPECT_EQ(JAPI::open_vji_device(three, 0, open, claims, 1, "Test", true, false), VJI_CHAIN_NOT_SCANNED);
    EXPECT_EQ(open, nullptr);
    ASSERT_EQ(JAPI::open_vji_device(three, 0, open, claims, 1, "Test", true, true), VJI_NO_ERROR);
    unsigned char in[4] = {1, 2, 3, 4}, out[4] = {};
    EXPECT_EQ(vji_access_ir(open, 0x00C, nullptr, 0), VJI_NO_ERROR);
    // Only 0x00C was claimed, so the device's own IDCODE instruction, 0x006, is refused on this
    // handle.
    EXPECT_EQ(vji_access_ir(open, 0x006, nullptr, 0), VJI_INSTRUCTION_NOT_CLAIMED);
    EXPECT_EQ(vji_access_dr(open, 32, VJI_DR_WAIT, 0, 32, in, 0, 32, out), VJI_NO_ERROR);  // locked: it runs
    EXPECT_EQ(vji_close_device(open), VJI_NO_ERROR);
}

TEST_F(Jtagengine, OpenSldNodeFindsTheNodeByItsIdOrSaysWhyNot)
{
    VJI_CHAIN* hub_board = chain(11);
    SLD_HUB_HANDLE hub = 0;
    SLD_NODE_HANDLE node = 0;
    uint64_t info = 0;
    unsigned index = 99;
    // Asks for node id 1 on the device at position 0, with the check that the list holds 2 devices
    // turned on.
    ASSERT_EQ(JAPI::open_sld_node(hub_board, hub, node, 0, 2, 1, true, true, &info, &index), SLD_NO_ERROR);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ((info >> 40) & 0xFF, 2u);  // its version
    // Opened locked: a scan reaches the node.
    unsigned char echo[4] = {0x11, 0x22, 0x33, 0x44}, back[4] = {};
    ASSERT_EQ(sld_node_access_ir(node, 1), SLD_NO_ERROR);
    // The node's register gives back on one scan what the scan before wrote, so the second access
    // reads the echo; `back` is compared only after the flush.
    ASSERT_EQ(sld_node_access_dr(node, 32, echo, nullptr), SLD_NO_ERROR);
    ASSERT_EQ(sld_node_access_dr(node, 32, nullptr, back), SLD_NO_ERROR);
    ASSERT_EQ(sld_node_flush(node), SLD_NO_ERROR);
    EXPECT_EQ(0, std::memcmp(echo, back, 4));
    EXPECT_EQ(sld_hub_close(hub), SLD_NO_ERROR);

    // The last row turns the length check off, so it is the position that is refused: the list has
    // devices 0 and 1 only. With the check on, a length of 3 would give SLD_UNKNOWN_DEVICE first,
    // as in the row above it.
    const struct
    {
        unsigned position, length, node_id;
        bool check;
        SLD_ERROR expected;
    } failures[] = {
        {0, 2, 9, true, SLD_NODE_NOT_FOUND},  // node id 9 is of another manufacturer
        {0, 2, 4, true, SLD_NODE_NOT_FOUND},
        {1, 2, 1, true, SLD_NO_HUB},          // ZS3C
        {0, 3, 1, true, SLD_UNKNOWN_DEVICE},  // the caller's chain is longer
        {2, 3, 1, false, SLD_INVALID_ARGUMENT},
    };
    for (const auto& f : failures)
    {
        EXPECT_EQ(JAPI::open_sld_node(hub_board, hub, node, f.position, f.length, f.node_id, true, f.check, nullptr,
                                      nullptr),
                  f.expected)
            << f.position << " " << f.node_id;
        // hub and node are the variables of the successful open above; a failed call must leave
        // both at 0.
        EXPECT_EQ(hub, 0u);
        EXPECT_EQ(node, 0);
    }
    // Nothing was left locked: another program takes the board at once.
    std::string error;
    std::unique_ptr<SIM_BOARD> board = SIM_BOARD_LIST::load("hub", error);
    ASSERT_TRUE(board) << error;
    EXPECT_TRUE(board->acquire(0, "another program"));
}

}  // namespace

namespace {

TEST_F(Jtagengine, TheHardwareNamesComeFromTheCableRecordAndFindTheCableAgain)
{
    // Replaces the fixture's boards. SetUp() already wrote three.json, and remote.json adds a
    // cable that is reached through a server.
    use_boards((m_dir / "three.json").string() + ":" +
               write_board("remote.json",
                           R"({"name": "remote", "cable": {"name": "EtherLancer", "port": "NET-2", "id": 31, "server": "lab-host"},
              "devices": [{"name": "ZC2B", "idcode": "0x1A2B3EFD", "ir_length": 6}]})"));
    // The server appears only for a cable that has one, so cable 21 has the same name with and
    // without with_server.
    const struct
    {
        unsigned id;
        bool with_server;
        const char* name;
    } cases[] = {{21, false, "ByteLancer II [USB-3]"},
                 {21, true, "ByteLancer II [USB-3]"},
                 {31, false, "EtherLancer [NET-2]"},
                 {31, true, "EtherLancer on lab-host [NET-2]"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starts as an error, so the check below shows that the call itself reports success.
        VJI_ERROR error = VJI_BAD_HANDLE;
        EXPECT_EQ(JAPI::get_hardware_name_string(chain(c.id), error, c.with_server), c.name);
        EXPECT_EQ(error, VJI_NO_ERROR);
        error = VJI_BAD_HANDLE;
        std::unique_ptr<char[]> copy(JAPI::get_hardware_name(chain(c.id), error, c.with_server));
        ASSERT_NE(copy, nullptr);
        EXPECT_STREQ(copy.get(), c.name);
        EXPECT_EQ(error, VJI_NO_ERROR);
        // Only the form with the server is promised to find the cable again by name.
        if (!c.with_server)
            continue;
        VJI_HARDWARE again{};
        ASSERT_EQ(vji_find_hardware(copy.get(), &again, 0), VJI_NO_ERROR);
        EXPECT_EQ(again.persistent_id, c.id);
    }
    VJI_ERROR error = VJI_NO_ERROR;
    EXPECT_EQ(JAPI::get_hardware_name_string(nullptr, error, true), "");
    EXPECT_EQ(error, VJI_BAD_HANDLE);
    error = VJI_NO_ERROR;
    // A pointer that is not null but is no chain either: it has to be refused by comparing it with
    // the hardware list, since reading through it would read an unrelated variable.
    EXPECT_EQ(JAPI::get_hardware_name(reinterpret_cast<VJI_CHAIN*>(&error), error, false), nullptr);
    EXPECT_EQ(error, VJI_BAD_HANDLE);
}

// A family's table comes from the device database: the codes its devices
// have, BYPASS (all ones) for the ones they lack.
TEST(JtagengineFamily, InstructionTableOfAFamilyFromTheDeviceDatabase)
{
    const JAPI_FAMILY_INSTRUCTION* fpga = JAPI::get_family_jtag_instruction(DEV_FAMILY_NIMBREL);
    ASSERT_NE(fpga, nullptr);
    EXPECT_EQ(fpga->ir_length, 10u);
    ASSERT_EQ(fpga->entries.size(), size_t(PGM_INSTR_COUNT));
    EXPECT_EQ(fpga->entries[PGM_INSTR_POF_ID][0], 0x011u);
    EXPECT_EQ(fpga->entries[PGM_INSTR_IDCODE][0], 0x006u);
    // The family has no such instruction, so its entry is ten ones: (1 << 10) - 1 = 0x3FF.
    EXPECT_EQ(fpga->entries[PGM_INSTR_ISC_ENABLE][0], 0x3FFu);
    const JAPI_FAMILY_INSTRUCTION* cpld = JAPI::get_family_jtag_instruction(DEV_FAMILY_MARREL2);
    ASSERT_NE(cpld, nullptr);
    EXPECT_EQ(cpld->entries[PGM_INSTR_POF_ID][0], 0x3FFu) << "a CPLD has no programming-file id";
    EXPECT_EQ(JAPI::get_family_jtag_instruction(999), nullptr);
    // The same address as the first call gave shows that the table is kept and not built again.
    EXPECT_EQ(JAPI::get_family_jtag_instruction(DEV_FAMILY_NIMBREL), fpga) << "one table a family";
}

}  // namespace

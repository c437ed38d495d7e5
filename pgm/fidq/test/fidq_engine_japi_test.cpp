// The engine's scans through the JTAG scan engine on the fiip board: the
// FPGA's programming-file id read by instruction and data scan, written
// bits seen through the bypass register, and the JTAG client's codes as
// messages.
#include "fidq_sim_fixture.h"

#include "jtagengine.h"
#include "jtaglink_peer.h"

namespace {

// Runs instruction and data scans through FIDQ_ENGINE against the simulated board, then checks how
// JTAG client codes become messages. The fixture owns a JAPI_ENGINE and lends it to the engine as
// a raw pointer, so whoever replaces or destroys it must also update m_japi_engine. A scan test
// opens a device, loads an instruction with access_japi_ir and then moves bits with
// access_japi_dr, which works on the register that instruction selected. The message tests call
// decode_error directly and look at what MSG_CAPTURE collected.
class FidqEngineJapi : public FidqManagerFiip
{
protected:
    void SetUp() override
    {
        FidqManagerFiip::SetUp();
        program_ip_design(m_engine);
    }
    // Opens chain position 0 only. The engine gets its pointer last, because a failed ASSERT
    // returns from this helper and a half-opened scan engine is then never handed over.
    void open_engine()
    {
        m_japi = std::make_unique<JAPI_ENGINE>("fidq test", m_manager.get_vji_hardware()->chain_id,
                                               unsigned(m_manager.m_device_chain.size()), VJI_PACK_ALL);
        const PGM_DEVICE* fpga = m_manager.m_device_chain[0]->get_device();
        ASSERT_EQ(m_japi->setup_element(0, unsigned(fpga->get_family_type())), VJI_NO_ERROR);
        ASSERT_EQ(m_japi->open_vji_devices(0), VJI_NO_ERROR);
        m_engine.m_japi_engine = m_japi.get();
    }
    void TearDown() override
    {
        // The engine's raw pointer is cleared before its target is destroyed, and both steps come
        // before the base fixture takes the board down.
        m_engine.m_japi_engine = nullptr;
        m_japi.reset();
        FidqManagerFiip::TearDown();
    }

    FIDQ_ENGINE m_engine;
    std::unique_ptr<JAPI_ENGINE> m_japi;
};

// Joins a nine-bit capture, lowest bit first: byte 0 gives bits 0 to 7 and bit 0 of byte 1 gives
// bit 8. The bytes 0x4B, 0x01 make 0x14B; the seven unused bits of byte 1 are masked off.
uint32_t nine_bits(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1] & 1) << 8;
}

TEST_F(FidqEngineJapi, ReadsTheProgrammingFileIdByInstructionAndDataScan)
{
    open_engine();
    MSG_CAPTURE capture;
    // Preset to ones, so a scan that captured nothing would give 0x1FF and fail the comparison.
    uint8_t captured[2] = {0xFF, 0xFF};
    ASSERT_TRUE(m_engine.access_japi_ir(PGM_INSTR_POF_ID, 0));
    // The arguments are chain position, scan length, bits to write with their bytes, then bits to
    // read with their buffer. Here nothing is written and nine bits are read.
    ASSERT_TRUE(m_engine.access_japi_dr(0, 9, 0, nullptr, 9, captured));
    // The id sits above a valid flag in bit 0: 165 << 1 | 1 is 331, or 0x14B.
    EXPECT_EQ(nine_bits(captured), 165u << 1 | 1) << "the board's id, valid in user mode";
    EXPECT_TRUE(capture.messages().empty());
}

// Bits preloaded into the boundary-scan register drive the pins under
// EXTEST, whose capture reads them back: what was written reached the
// device. Without bytes the scan writes zeros.
TEST_F(FidqEngineJapi, WrittenBitsReachTheDevice)
{
    open_engine();
    const uint8_t pattern[8] = {0xA5, 0x3C, 0x01, 0x80, 0xFF, 0x00, 0x5A, 0xC3};
    uint8_t captured[8] = {};
    ASSERT_TRUE(m_engine.access_japi_ir(PGM_INSTR_SAMPLE_PRELOAD, 0));
    ASSERT_TRUE(m_engine.access_japi_dr(0, 64, 64, pattern, 0, nullptr));
    ASSERT_TRUE(m_engine.access_japi_ir(PGM_INSTR_EXTEST, 0));
    // One scan does two things: it captures the preloaded pattern and, having a write count but no
    // bytes, shifts 64 zeros in behind it.
    ASSERT_TRUE(m_engine.access_japi_dr(0, 64, 64, nullptr, 64, captured));
    EXPECT_EQ(std::vector<uint8_t>(captured, captured + 8), std::vector<uint8_t>(pattern, pattern + 8));
    // EXTEST is still loaded, so this scan captures what the previous one wrote. Its own write
    // count is 0.
    ASSERT_TRUE(m_engine.access_japi_dr(0, 64, 0, nullptr, 64, captured));
    EXPECT_EQ(std::vector<uint8_t>(captured, captured + 8), std::vector<uint8_t>(8, 0)) << "zeros were written";
}

// A position the scan engine does not hold refuses the scan, and the code
// is posted.
TEST_F(FidqEngineJapi, AScanTheEngineRefusesFailsWithItsCode)
{
    // The scan engine is built for a chain of zero devices, so even position 0 is out of its
    // range.
    m_japi = std::make_unique<JAPI_ENGINE>("fidq test", m_manager.get_vji_hardware()->chain_id, 0, VJI_PACK_ALL);
    m_engine.m_japi_engine = m_japi.get();
    MSG_CAPTURE capture;
    uint8_t captured[2] = {};
    EXPECT_FALSE(m_engine.access_japi_ir(PGM_INSTR_POF_ID, 0));
    EXPECT_FALSE(m_engine.access_japi_dr(0, 9, 0, nullptr, 9, captured));
    // Two equal messages are expected, one for each refused scan.
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>(2, "Unexpected error in JTAG server -- error code 84"));
}

TEST_F(FidqEngineJapi, EachClientCodeHasItsMessage)
{
    const struct
    {
        VJI_ERROR code;
        MSG_KIND kind;
        const char* text;
    } cases[] = {
        {2, MSG_KIND_ERROR, "Device not responding"},
        {32, MSG_KIND_ERROR, "Unknown hardware detected"},
        {36, MSG_KIND_ERROR, "Device chain in use"},
        {88, MSG_KIND_ERROR, "Device chain in use"},
        {81, MSG_KIND_ERROR, "Can't find JTAG Server"},
        {82, MSG_KIND_INFO, "JTAG Server not running"},
        {83, MSG_KIND_ERROR, "JTAG Server out of memory"},
        {85, MSG_KIND_ERROR, "Selected port is busy"},
        {86, MSG_KIND_ERROR, "JTAG Server can't access selected programming hardware"},
        {87, MSG_KIND_ERROR,
         "Can't access JTAG chain. Make sure the board is powered on and programming hardware is connected "
         "properly, and check the integrity of the board."},
        {84, MSG_KIND_ERROR, "Unexpected error in JTAG server -- error code 84"},
        // The server named no application: a placeholder, not an internal error.
        {43, MSG_KIND_ERROR, "Application <unknown> is using the target device"},
        {50, MSG_KIND_ERROR, "Application <unknown> is using the target device"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        // A fresh capture for each code keeps the messages of earlier cases out of the count.
        MSG_CAPTURE capture;
        m_engine.decode_error(c.code);
        // Counts messages of every kind, so an extra one of another kind fails here although the
        // check by kind below would miss it.
        ASSERT_EQ(capture.messages().size(), 1u);
        EXPECT_EQ(capture.texts(c.kind), std::vector<std::string>{c.text});
    }
    // Codes 0 and 80 must post nothing at all.
    for (VJI_ERROR quiet : {0u, 80u})
    {
        MSG_CAPTURE capture;
        m_engine.decode_error(quiet);
        EXPECT_TRUE(capture.messages().empty()) << quiet;
    }
}

// The start-up opens the mailbox device (ZC10A, chain position 3) in the
// scan engine, and only it; its IDCODE then reads through the engine.
TEST_F(FidqEngineJapi, TheMailboxDeviceIsOpenedInTheScanEngine)
{
    ASSERT_TRUE(m_manager.set_programming_file(3, FIO_PATH(make_file("ZC10A", "zc10a.sof"))));
    // Unlike open_engine, this opens no device itself; that is left to corv_open_device, which is
    // under test.
    m_japi = std::make_unique<JAPI_ENGINE>("fidq test", m_manager.get_vji_hardware()->chain_id,
                                           unsigned(m_manager.m_device_chain.size()), VJI_PACK_ALL);
    m_engine.m_japi_engine = m_japi.get();
    // The per-device records in m_sld_info are used between this call and mem_delete_member at the
    // end of the test, which this fixture's TearDown does not call.
    m_engine.mem_new_member();
    // Both devices are active, but only position 0 has its IP found. That difference decides which
    // one corv_open_device opens in the scan engine.
    m_engine.m_sld_info[0].active = m_engine.m_sld_info[0].found_ip = true;
    m_engine.m_sld_info[3].active = true;
    MSG_CAPTURE capture;
    EXPECT_TRUE(m_engine.corv_open_device());
    EXPECT_TRUE(m_engine.m_sld_info[3].japi_device_opened);
    EXPECT_FALSE(m_engine.m_sld_info[0].japi_device_opened) << "its IP node serves it";
    EXPECT_TRUE(m_japi->is_possible_active(3));
    EXPECT_TRUE(capture.messages().empty());
    uint8_t idcode[4] = {};
    ASSERT_TRUE(m_engine.access_japi_ir(PGM_INSTR_IDCODE, 3));
    ASSERT_TRUE(m_engine.access_japi_dr(3, 32, 0, nullptr, 32, idcode));
    // The capture arrives lowest byte first, so byte 3 becomes the top eight bits of the IDCODE.
    const uint32_t id = uint32_t(idcode[0]) | uint32_t(idcode[1]) << 8 | uint32_t(idcode[2]) << 16 |
                        uint32_t(idcode[3]) << 24;
    EXPECT_TRUE(m_manager.m_device_chain[3]->get_device()->get_jtag_info()->compare_idcode(id)) << std::hex << id;
    m_engine.mem_delete_member();
}

// A device another program claims: the refusal names that program.
TEST_F(FidqEngineJapi, ADeviceInUseNamesTheOtherApplication)
{
    JTAGLINK_PEER peer({"claim", "0", "0x03C"}, "fidq_test_peer");
    // Waiting for the peer's line makes sure its claim stands before this program tries the same
    // one; otherwise the two would race.
    ASSERT_EQ(peer.line(), "ready");
    const VJI_CLAIM claim{VJI_CLAIM_INSTRUCTION, 0x03C};
    VJI_OPEN* open = nullptr;
    const VJI_ERROR refused =
        JAPI::open_vji_device(m_manager.get_vji_hardware()->chain_id, 0, open, &claim, 1, "fidq test", false, true);
    ASSERT_EQ(refused, VJI_DEVICE_IN_USE);
    MSG_CAPTURE capture;
    // Only the code is passed in, yet the message names the peer, so this has to follow the
    // refused open.
    m_engine.decode_error(refused);
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              std::vector<std::string>{"Application Fault injection test peer is using the target device"});
    EXPECT_EQ(peer.release(), 0);
}

}  // namespace

// The scan layer on the simulated three-FPGA board: what the devices'
// programming logs and ID registers show after the engine's scans.
#include "pgme_sim_fixture.h"

#include "genutil.h"
#include "pgme_msgs.h"

namespace {

// Sends load, swap and read scans through PGME_JTAG_CHAIN to a simulated board and checks the bits
// that reached each device or came back from it. open_devices builds the chain, the scan layer and
// a family object, which opens and locks the devices taking part. A test then loads an instruction
// through the family, since that decides which register the next data scan reaches, and scans data
// through m_jtag. The devices' programming logs show the result, bypass bits included.
constexpr unsigned ISC_PROGRAM = 0x002, IDCODE = 0x006;
// The instructions handed to lock as claims; they are the ones the tests load afterwards.
const unsigned claims[] = {ISC_PROGRAM, IDCODE};

class PgmeJtagChain : public PGME_SIM_FIXTURE
{
protected:
    // Opens the taking-part devices (operation mask bit 1) and locks the board.
    void open_devices(const std::vector<unsigned>& masks, VJI_PACK_STYLE style)
    {
        make_chain(ps_board_devices);
        for (size_t i = 0; i < masks.size(); ++i)
            m_chain[i]->set_operation_mask(masks[i]);
        m_jtag = std::make_unique<PGME_JTAG_CHAIN>(m_chain);
        m_family = std::make_unique<TEST_JTAG_FAMILY>(&m_engine, m_jtag.get(), m_engine.get_chain_id());
        m_family->set_active_device(PGME_ALL_DEVICES, 0x1);
        ASSERT_TRUE(m_family->lock(claims, 2, style));
        // Open ids count the devices taking part, not chain positions: with masks {0, 1, 0}, id 0
        // is the device at chain index 1. At least one mask must therefore have bit 1 set.
        ASSERT_EQ(vji_lock(m_family->get_open_id(0), 10000, style), VJI_NO_ERROR);
    }
    void close_devices()
    {
        EXPECT_TRUE(m_family->unlock(true));
    }
    std::string log_of(unsigned index, uint64_t& bits) const
    {
        std::vector<uint8_t> data = region("passive_serial", index, "PSF" + std::to_string(index + 1), "program", bits);
        return bit_text(data.data(), 0, bits);
    }

    // Declared before the family, which is given its raw pointer, so that it's destroyed after the
    // family.
    std::unique_ptr<PGME_JTAG_CHAIN> m_jtag;
    std::unique_ptr<TEST_JTAG_FAMILY> m_family;
};

TEST_F(PgmeJtagChain, OneDeviceScansPassTheOthersBypass)
{
    open_devices({0, 1, 0}, VJI_PACK_NONE);
    VJI_OPEN* middle = m_family->get_open_id(0);
    ASSERT_TRUE(m_family->load_instruction(PGM_INSTR_ISC_PROGRAM, 1, nullptr));
    const uint8_t data[5] = {0xA5, 0x3C, 0xFF, 0x00, 0x81};
    // 40 bits in pieces of 16, 16 and 8 bits: one scan to the device.
    ASSERT_TRUE(m_jtag->load_dr(40, data, 1, middle, 0, 16));
    uint8_t out[2] = {};
    const uint8_t in[2] = {0x12, 0x34};
    ASSERT_TRUE(m_jtag->swap_dr(16, in, out, 1, middle, 2));
    EXPECT_EQ(out[0] & 0x3, 0x2);  // the register's ready status
    ASSERT_TRUE(m_family->load_instruction(PGM_INSTR_IDCODE, 1, nullptr));
    PGM_BIT_ARRAY idcode(32);
    ASSERT_TRUE(m_jtag->read_dr(idcode, false, 1, middle, 1));
    EXPECT_EQ(idcode.get_data_in_dword(0, 32), 0x02A01EFDu);
    close_devices();

    // Each scan was the device's bits plus one bypass bit for each other
    // device; the device's own bits arrive last.
    uint64_t bits = 0;
    const std::string log = log_of(1, bits);
    // The load is 40 + 2 bits and the swap 16 + 2. Had the three pieces of the load been separate
    // scans, each would have added its own 2 bypass bits, making 46 instead of 42.
    ASSERT_EQ(bits, 42u + 18u);
    EXPECT_EQ(log.substr(2, 40), bit_text(data, 0, 40));
    // The swap's scan starts at bit 42 and its 2 bypass bits come first, so the device's own bits
    // start at 44.
    EXPECT_EQ(log.substr(44, 16), bit_text(in, 0, 16));
    for (unsigned other : {0u, 2u})
    {
        log_of(other, bits);
        EXPECT_EQ(bits, 0u) << other;  // in BYPASS throughout
    }
}

TEST_F(PgmeJtagChain, AllTakingPartDevicesShareOneScan)
{
    open_devices({1, 0, 1}, VJI_PACK_NONE);
    ASSERT_TRUE(m_family->load_instruction(PGM_INSTR_ISC_PROGRAM, 1, nullptr));
    // The arrays go by chain index, so the middle device needs an entry too; its 4 bits must not
    // show up in the length of the scan.
    PGM_BIT_ARRAY first(16), unused(4), last(16);
    for (unsigned i = 0; i < 16; ++i)
        first.set_data_in_dword(i, 1, i % 3 == 0);
    for (unsigned i = 0; i < 16; ++i)
        last.set_data_in_dword(i, 1, i % 2 == 1);
    ASSERT_TRUE(m_jtag->load_dr({&first, &unused, &last}, 1, m_family->open_ids(), 0));
    uint64_t bits = 0;
    const std::string log0 = log_of(0, bits);
    ASSERT_EQ(bits, 33u);  // 16 + one bypass bit + 16
    // A log holds all 33 bits that were shifted through its device, and the last 16 are the ones
    // meant for it. Both logs are therefore cut at 17, though the two devices sit at opposite ends
    // of the chain.
    EXPECT_EQ(log0.substr(17), bit_text(first.get_data(), 0, 16));
    const std::string log2 = log_of(2, bits);
    ASSERT_EQ(bits, 33u);
    EXPECT_EQ(log2.substr(17), bit_text(last.get_data(), 0, 16));
    // The comma operator makes log_of set bits before the comparison reads it.
    EXPECT_EQ((log_of(1, bits), bits), 0u);

    ASSERT_TRUE(m_family->load_instruction(PGM_INSTR_IDCODE, 1, nullptr));
    PGM_BIT_ARRAY id0(32), id1(32), id2(32);
    ASSERT_TRUE(m_jtag->read_dr({&id0, &id1, &id2}, false, 1, m_family->open_ids(), 1));
    EXPECT_EQ(id0.get_data_in_dword(0, 32), 0x02A05EFDu);
    EXPECT_EQ(id1.get_data_in_dword(0, 32), 0u);  // not taking part: untouched
    EXPECT_EQ(id2.get_data_in_dword(0, 32), 0x02A02EFDu);
    close_devices();
}

TEST_F(PgmeJtagChain, LoopsStreamEachBlockOnceAndPackReads)
{
    open_devices({1, 0, 1}, VJI_PACK_STREAM);
    ASSERT_TRUE(m_family->load_instruction(PGM_INSTR_ISC_PROGRAM, 1, nullptr));
    // Four blocks of 16 bits for each device, by chain index.
    uint8_t blocks0[8] = {0x01, 0x80, 0x02, 0x40, 0x04, 0x20, 0x08, 0x10};
    uint8_t blocks2[8] = {0xF0, 0x0F, 0xE1, 0x1E, 0xD2, 0x2D, 0xC3, 0x3C};
    // Buffers go by chain index, with null for the device that takes no part, while the open ids
    // list the opened devices.
    const uint8_t* buffers[3] = {blocks0, nullptr, blocks2};
    MSG_CAPTURE seen;
    ASSERT_TRUE(m_jtag->load_dr_loop(buffers, 16, m_family->open_ids(), 4, 3)) << (seen.messages().empty() ? "" : seen.messages()[0].text);
    ASSERT_TRUE(m_jtag->load_dr_loop(buffers, 16, m_family->open_ids(), 0, 3));  // nothing to send
    uint64_t bits = 0;
    const std::string log2 = log_of(2, bits);
    // Four rounds of 16 + 1 + 16 bits make 132, so the call with zero rounds has added nothing.
    ASSERT_EQ(bits, 4u * 33u);
    for (unsigned round = 0; round < 4; ++round)
        EXPECT_EQ(log2.substr(round * 33 + 17, 16), bit_text(blocks2, round * 16, 16)) << round;
    const std::string log0 = log_of(0, bits);
    ASSERT_EQ(bits, 4u * 33u);
    for (unsigned round = 0; round < 4; ++round)
        EXPECT_EQ(log0.substr(round * 33 + 17, 16), bit_text(blocks0, round * 16, 16)) << round;

    // Reading 18 bits a round from the last device and keeping bits 2 to
    // 17: three rounds of its ID code's bits 2 to 17, one after another.
    ASSERT_TRUE(m_family->load_instruction(PGM_INSTR_IDCODE, 1, nullptr));
    m_family->set_active_device(2, 0x1);
    // Devices 0 and 2 were opened, so the last device is still open id 1 after the active set is
    // narrowed to it.
    VJI_OPEN* last_only[] = {m_family->get_open_id(1)};
    // Three rounds of 18 - 2 = 16 kept bits fill 48 bits, exactly these 6 bytes.
    uint8_t read2[6] = {};
    uint8_t* outs[3] = {nullptr, nullptr, read2};
    ASSERT_TRUE(m_jtag->read_dr_loop(outs, 18, last_only, 3, 2));
    const uint32_t idcode = 0x02A02EFD;
    // Bits 2 to 17 of 0x02A02EFD are 0x0BBF. The same value is expected in every round, because
    // each scan captures the ID register anew.
    const std::string kept = bit_text(reinterpret_cast<const uint8_t*>(&idcode), 2, 16);
    EXPECT_EQ(bit_text(read2, 0, 48), kept + kept + kept);
    close_devices();
}

TEST_F(PgmeJtagChain, ArraysOfDifferentLengthAreNotSwapped)
{
    open_devices({0, 1, 0}, VJI_PACK_NONE);
    ASSERT_TRUE(m_family->load_instruction(PGM_INSTR_ISC_PROGRAM, 1, nullptr));
    PGM_BIT_ARRAY in(32), out(31);
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([&] { m_jtag->swap_dr(in, out, 1, m_family->get_open_id(0), 0); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{"tdi_ba.n_bits() == tdo_ba.n_bits()"});
    close_devices();
    uint64_t bits = 0;
    log_of(1, bits);
    // The length check stops the swap before a single bit reaches the device.
    EXPECT_EQ(bits, 0u);
}

TEST_F(PgmeJtagChain, ClientErrorsArePostedAndFailTheScan)
{
    open_devices({0, 1, 0}, VJI_PACK_NONE);
    // Fetched before the close on purpose: the scans below need a handle that was valid once.
    VJI_OPEN* middle = m_family->get_open_id(0);
    close_devices();
    MSG_CAPTURE capture;
    const uint8_t data[4] = {};
    EXPECT_FALSE(m_jtag->load_dr(32, data, 1, middle, 0, 0));  // a handle already closed
    EXPECT_FALSE(m_jtag->load_ir(10, data, 1, middle, 0));
    const auto errors = capture.of_kind(MSG_KIND_ERROR);
    // Each failed scan returns false and posts one error of its own, so two calls give two errors.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].id, 209053u);
    EXPECT_EQ(errors[0].text, "Unexpected error in JTAG server -- error code 89");
}

TEST_F(PgmeJtagChain, DelaysWaitOnTheClock)
{
    open_devices({1, 0, 0}, VJI_PACK_NONE);
    const uint64_t before = gen_get_tick_count_us();
    EXPECT_TRUE(m_jtag->jtag_delay(250000, m_family->get_open_id(0)));
    // The clock is read as soon as the call returns, so the 250000 microseconds must have passed
    // by then and can't merely be queued.
    EXPECT_GE(gen_get_tick_count_us() - before, 250000u);
    close_devices();
}

TEST_F(PgmeJtagChain, PaddingCountsTheDevicesAroundTheTarget)
{
    // The three instruction lengths differ, so a count taken from the wrong neighbour shows.
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("PAD10", PGM_JTAG_INFO(10, 0x11111EFD, 0xFFFFFFFF, 0, 0, 0)));
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("PAD8", PGM_JTAG_INFO(8, 0x22222EFD, 0xFFFFFFFF, 0, 0, 0)));
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("PAD2", PGM_JTAG_INFO(2, 0x33333EFD, 0xFFFFFFFF, 0, 0, 0)));
    make_chain({"PAD10", "PAD8", "PAD2"});
    PGME_JTAG_CHAIN chain(m_chain);
    unsigned a, b, c, d;
    chain.set_padding(1);
    chain.get_padding(a, b, c, d);
    // Around PAD8 there is one device with 2 instruction bits on one side and one with 10 on the
    // other; PAD8's own 8 bits are not counted.
    EXPECT_EQ(std::vector<unsigned>({a, b, c, d}), std::vector<unsigned>({1, 2, 1, 10}));
    chain.set_padding(0xFFFFFFFF);
    chain.get_padding(a, b, c, d);
    // With no target there is nothing to pad, and the values of the previous target must not
    // remain.
    EXPECT_EQ(std::vector<unsigned>({a, b, c, d}), std::vector<unsigned>({0, 0, 0, 0}));
    // The index of devices outlives the test, so the added ones are taken out again.
    PGM_DEVICE_INDEX::clear_user_devices();
}

// A family that reshapes its flags after the chain lost an element hands
// the new flags to the scan layer before the old ones are freed.
TEST_F(PgmeJtagChain, ReshapedFlagsReachTheScanLayer)
{
    make_chain(ps_board_devices);
    m_chain[0]->set_operation_mask(0);
    m_jtag = std::make_unique<PGME_JTAG_CHAIN>(m_chain);
    m_family = std::make_unique<TEST_JTAG_FAMILY>(&m_engine, m_jtag.get(), m_engine.get_chain_id());
    m_family->set_active_device(PGME_ALL_DEVICES, 0x1);
    // The scan layer holds the family's own array, not a copy, so it would point at freed memory
    // if it weren't given the new one.
    ASSERT_EQ(m_jtag->get_mask(), m_family->get_op_mask());
    m_chain.erase(m_chain.begin());
    ASSERT_TRUE(m_family->shift_element_setting_by_index(1, true));
    const PGME_ALG_OP_MASK* flags = m_jtag->get_mask();
    ASSERT_EQ(flags, m_family->get_op_mask());
    // The old flags were off, on, on; with the first element gone, entries 0 and 1 belong to the
    // former elements 1 and 2.
    EXPECT_TRUE(flags[0].active && flags[1].active);
}

}  // namespace

// Chain access of the algorithm base on simulated boards: the chain lock,
// the chain read and its checks, device opens with claims, and the JTAG
// base's instruction loads and ID-code reads.
#include "pgme_sim_fixture.h"

#include "pgme_msgs.h"

namespace {

// Instruction codes that the tests below pass to lock() together with the count 2. The tests that
// call open() directly claim 0x006 on its own, as a VJI_CLAIM_INSTRUCTION.
const unsigned claims[] = {0x002, 0x006};

class PgmeChainAccess : public PGME_SIM_FIXTURE
{
protected:
    // Call it after make_chain() and once the hardware is set, because the chain id is read from
    // the engine at the moment of the call. A second call replaces m_jtag and destroys the object
    // that an earlier algorithm still points to, so the loops below let each algorithm go out of
    // scope before the next call.
    std::unique_ptr<TEST_JTAG_FAMILY> family(bool quiet = false)
    {
        m_jtag = std::make_unique<PGME_JTAG_CHAIN>(m_chain);
        return std::make_unique<TEST_JTAG_FAMILY>(&m_engine, m_jtag.get(), m_engine.get_chain_id(), quiet);
    }
    // Held by the fixture because the algorithm gets a bare pointer to it. The algorithms are
    // locals of the test bodies, so they are gone before this member is destroyed.
    std::unique_ptr<PGME_JTAG_CHAIN> m_jtag;
};

TEST_F(PgmeChainAccess, AMatchingChainIsLockedAndRead)
{
    make_chain(ps_board_devices);
    auto algorithm = family();
    MSG_CAPTURE capture;
    // An ASSERT, so that release_hardware() is not reached without a granted request. The capture
    // starts just before it and therefore holds the messages of the request and the release, not
    // those of the setup.
    ASSERT_TRUE(algorithm->request_hardware());
    EXPECT_TRUE(algorithm->release_hardware());
    EXPECT_TRUE(capture.of_kind(MSG_KIND_ERROR).empty());
}

// One user chain tried against the same physical board. The masks run parallel to the devices, one
// per element, and an empty message means that no error may be posted.
struct CHAIN_CASE
{
    std::vector<std::string> devices;
    std::vector<unsigned> masks;
    bool accepted;
    std::string message;
};

TEST_F(PgmeChainAccess, TheChainReadIsCheckedAgainstTheElements)
{
    // The board has three devices whatever the case lists. In the first case ZB3032A stands second
    // and expects 0x02B02EFD, while the board answers 0x02A01EFD there. The second case is the
    // same chain with mask 0 in the middle, and the mismatch no longer counts. The third lists two
    // devices against three found, so it fails on the count.
    const std::vector<CHAIN_CASE> cases = {
        {{"ZD5A20", "ZB3032A", "ZO2G60"}, {1, 1, 1}, false,
         "Can't configure device. Expected JTAG ID code 0x02B02EFD for device 2, but found JTAG ID code 0x02A01EFD. "
         "Make sure the location of the target device on the circuit board matches the device's location in the "
         "device chain in the Chain Description File (.cdf)."},
        // an element without operations is not compared
        {{"ZD5A20", "ZB3032A", "ZO2G60"}, {1, 0, 1}, true, ""},
        {{"ZD5A20", "ZN1F40"}, {1, 1}, false,
         "Device chain in Chain Description File does not match physical device chain -- expected 2 device(s) but "
         "found 3 device(s)."},
        // a chain with a serial configuration device is not read
        {{"ZS16"}, {1}, true, ""},
    };
    for (const CHAIN_CASE& c : cases)
    {
        SCOPED_TRACE(c.devices.size());
        make_chain(c.devices);
        // Done after make_chain(), which sets up new elements, and before the request, whose chain
        // check depends on these masks.
        for (size_t i = 0; i < c.masks.size(); ++i)
            m_chain[i]->set_operation_mask(c.masks[i]);
        auto algorithm = family();
        MSG_CAPTURE capture;
        EXPECT_EQ(algorithm->request_hardware(), c.accepted);
        // A refused request is not followed by a release; release_hardware() is paired with a
        // successful request_hardware().
        if (c.accepted)
            algorithm->release_hardware();
        const auto errors = capture.texts(MSG_KIND_ERROR);
        // Compares the whole list, so a refusal must post exactly one error and an accepted chain
        // none at all.
        EXPECT_EQ(errors, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    }
}

TEST_F(PgmeChainAccess, TheInSocketUnitIsNotReadWithoutAdapters)
{
    use_boards("socket_unit");
    VJI_HARDWARE hardware{};
    ASSERT_EQ(vji_find_hardware("1", &hardware, 0), VJI_NO_ERROR);
    // use_boards() changes the simulated boards, so the hardware is looked up again and selected
    // by its persistent id before family() asks the engine for a chain id.
    ASSERT_TRUE(m_engine.set_hardware(hardware.persistent_id));
    // Confirms that the selected board reports itself as a socket unit; without this the refusal
    // below could come from some other cause.
    EXPECT_TRUE(m_engine.get_vji_feautures() & VJI_FEATURE_SOCKET_UNIT);
    make_chain({"ZM1C4"});
    auto algorithm = family();
    EXPECT_FALSE(algorithm->request_hardware());
}

TEST_F(PgmeChainAccess, LockOpensTheActiveDevicesAndUnlockClosesThem)
{
    make_chain(ps_board_devices);
    auto algorithm = family();
    algorithm->set_active_device(PGME_ALL_DEVICES, 0x2);  // nobody asked to verify
    // The active mask 0x2 matches no element, yet lock() succeeds. It opens nothing, which is why
    // slot 0 yields a null id, so a caller can't take a true result as proof of an open device.
    ASSERT_TRUE(algorithm->lock(claims, 2, 1));
    EXPECT_EQ(algorithm->get_n_open(), 0u);
    EXPECT_EQ(algorithm->get_open_id(0), nullptr);
    EXPECT_TRUE(algorithm->unlock(false));

    algorithm->set_active_device(PGME_ALL_DEVICES, 0x1);
    ASSERT_TRUE(algorithm->lock(claims, 2, 1));
    // With mask 0x1 all three elements take part and are opened in chain order, so position 2
    // lands in slot 2.
    EXPECT_EQ(algorithm->get_n_open(), 3u);
    EXPECT_EQ(algorithm->get_id_index(2), 2);
    // A second open of a position keeps the first slot in the map.
    const VJI_CLAIM claim{VJI_CLAIM_INSTRUCTION, 0x006};
    // Position 1 already has slot 1 from lock(). The extra handle must not redirect the map, or
    // later lookups of that position would move to the newer open.
    VJI_OPEN* again = algorithm->open(&claim, 1, 1);
    EXPECT_EQ(algorithm->get_id_index(1), 1);
    EXPECT_TRUE(algorithm->unlock(true));
    // The handle from the direct open() can still be closed after unlock(true), so closing it is
    // left to whoever called open().
    EXPECT_EQ(vji_close_device(again), VJI_NO_ERROR);
}

TEST_F(PgmeChainAccess, IdCodesAreReadAndCompared)
{
    make_chain(ps_board_devices);
    auto algorithm = family();
    algorithm->set_active_device(PGME_ALL_DEVICES, 0x1);
    ASSERT_TRUE(algorithm->lock(claims, 2, 1));
    // lock() has opened the devices, but the test takes the server's own lock itself, through the
    // first open handle, before it starts scanning.
    ASSERT_EQ(vji_lock(algorithm->get_open_id(0), 10000, VJI_PACK_STREAM), VJI_NO_ERROR);
    {
        MSG_CAPTURE capture;
        // The result counts the devices whose code was read and matched: 3 for the full chain, 1
        // for a single position.
        EXPECT_EQ(algorithm->read_id_code(PGME_ALL_DEVICES, true, true), 3u);
        EXPECT_EQ(capture.texts(MSG_KIND_INFO),
                  (std::vector<std::string>{"Device 1 contains JTAG ID code 0x02A05EFD",
                                            "Device 2 contains JTAG ID code 0x02A01EFD",
                                            "Device 3 contains JTAG ID code 0x02A02EFD"}));
    }
    {
        MSG_CAPTURE capture;
        // The argument counts from zero while the message counts from one, so index 2 is reported
        // as Device 3.
        EXPECT_EQ(algorithm->read_id_code(2, true, true), 1u);
        EXPECT_EQ(capture.texts(MSG_KIND_INFO),
                  std::vector<std::string>{"Device 3 contains JTAG ID code 0x02A02EFD"});
        EXPECT_EQ(m_chain[0]->get_idcode_bits().n_bits(), 32u);  // outside the range: left alone
    }
    // The user's chain now names another device in the middle.
    m_chain[1]->set_device(PGM_DEVICE_INDEX::lookup_device(std::string("ZB3032A")));
    {
        MSG_CAPTURE capture;
        // Device 1 still matches and gets its info line; device 2 then differs and ends the read,
        // so device 3 is not reported. The result is 0 and not 1: a mismatch discards the matches
        // before it.
        EXPECT_EQ(algorithm->read_id_code(PGME_ALL_DEVICES, true, true), 0u);
        EXPECT_EQ(capture.texts(MSG_KIND_INFO).size(), 1u);
        const auto errors = capture.of_kind(MSG_KIND_ERROR);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].id, 209015u);
        EXPECT_NE(errors[0].text.find("0x02B02EFD for device 2, but found JTAG ID code 0x02A01EFD"), std::string::npos);
    }
    {
        MSG_CAPTURE capture;
        // The same mismatch with both flags off: the result is still 0, but neither info nor error
        // is posted, so a caller has to look at the count.
        EXPECT_EQ(algorithm->read_id_code(PGME_ALL_DEVICES, false, false), 0u);
        EXPECT_TRUE(capture.messages().empty());
    }
    EXPECT_TRUE(algorithm->unlock(true));
}

TEST_F(PgmeChainAccess, InstructionsGoOnlyToTakingPartDevices)
{
    make_chain(ps_board_devices);
    auto algorithm = family();
    // Makes the middle device the sole active one. It is therefore the one behind open slot 0,
    // although its chain position is 1.
    algorithm->set_active_device(1, 0x1);
    ASSERT_TRUE(algorithm->lock(claims, 2, 0));
    ASSERT_EQ(vji_lock(algorithm->get_open_id(0), 10000, VJI_PACK_NONE), VJI_NO_ERROR);
    unsigned before[4], after[4];
    // Taken before the instruction load, to show that the padding already describes the neighbours
    // as bypassed and that the load doesn't change it.
    m_jtag->get_padding(before[0], before[1], before[2], before[3]);
    unsigned captured = 0;
    ASSERT_TRUE(algorithm->load_instruction(PGM_INSTR_ISC_PROGRAM, 1, &captured));
    m_jtag->get_padding(after[0], after[1], after[2], after[3]);
    EXPECT_EQ(std::vector<unsigned>(before, before + 4), std::vector<unsigned>(after, after + 4));
    // One neighbour sits on each side of the target, and each adds a single bypass bit to a data
    // scan and ten bits to an instruction scan. A shift that ignored these would reach the target
    // displaced.
    EXPECT_EQ(std::vector<unsigned>(after, after + 4), (std::vector<unsigned>{1, 10, 1, 10}));
    EXPECT_EQ(captured & 0x3, 0x1u);  // the standard ...01 capture
    const uint8_t word[2] = {0x5A, 0xC3};
    ASSERT_TRUE(m_jtag->load_dr(16, word, 1, algorithm->get_open_id(0), 0, 0));
    EXPECT_TRUE(algorithm->unlock(true));
    uint64_t bits = 0;
    region("passive_serial", 1, "PSF2", "program", bits);
    // The 16 bits of the word plus one bypass bit for each of the two neighbours: 16 + 1 + 1 = 18.
    EXPECT_EQ(bits, 18u);
    // The neighbours sit in bypass, so their program regions must not have counted a single bit of
    // that scan.
    for (unsigned other : {0u, 2u})
    {
        region("passive_serial", other, "PSF" + std::to_string(other + 1), "program", bits);
        EXPECT_EQ(bits, 0u) << other;
    }
}

TEST_F(PgmeChainAccess, AnUnscannedChainRefusesOpensQuietlyWhenAsked)
{
    // A serial configuration device keeps the chain from being read, so
    // the server has not scanned it.
    make_chain({"ZS16", "ZN1F40", "ZO2G60"});
    for (bool quiet : {true, false})
    {
        // Each pass starts from a reset server, and the hardware is selected again before family()
        // reads the chain id.
        vji_test_reset();
        ASSERT_TRUE(m_engine.set_hardware(PS_BOARD_ID));
        auto algorithm = family(quiet);
        MSG_CAPTURE capture;
        const VJI_CLAIM claim{VJI_CLAIM_INSTRUCTION, 0x006};
        // Position 1 is an FPGA, not the serial device, and is refused all the same because the
        // chain as a whole is unscanned. The null result is the same in both passes; the quiet
        // flag decides just whether an error is posted.
        EXPECT_EQ(algorithm->open(&claim, 1, 1), nullptr);
        EXPECT_EQ(capture.of_kind(MSG_KIND_ERROR).size(), quiet ? 0u : 1u);
    }
}

}  // namespace

namespace {

TEST_F(PgmeChainAccess, TheServersDummyBitsGetPlaceholders)
{
    use_boards("dummy_bit:passive_serial");
    VJI_HARDWARE hardware{};
    ASSERT_EQ(vji_find_hardware("1", &hardware, 0), VJI_NO_ERROR);
    make_chain({"ZN1F40", "GENERIC"});
    std::vector<PGM_CHAIN_ELEMENT*>* chain =
        PGME_PROGRAMMER::get_device_chain_with_dummy_jtag_bit("SFL Japi Engine", &m_chain, hardware.chain_id);
    // Two user elements and one dummy bit give three entries. The user's own element pointers are
    // reused, and the placeholder is put between them.
    ASSERT_EQ(chain->size(), 3u);
    EXPECT_EQ((*chain)[0], m_chain[0]);
    EXPECT_EQ((*chain)[1]->get_device_name(), "PGM_DUMMY_PART");
    EXPECT_EQ((*chain)[2], m_chain[1]);
    // Building the chain renumbers the user's elements themselves: the second moves from position
    // 1 to 2. Until the chain is deleted, get_position() gives the place among the TAPs and not
    // the index in m_chain.
    EXPECT_EQ(m_chain[1]->get_position(), 2u);
    EXPECT_EQ(PGME_PROGRAMMER::get_tap_position_in_chain_with_dummy_jtag_bit(chain, 1), 2u);
    // Also puts the user's positions back, so it is more than freeing memory; leaving it out would
    // keep the second element at position 2.
    PGME_PROGRAMMER::delete_device_chain_with_dummy_jtag_bit(chain);
    EXPECT_EQ(m_chain[1]->get_position(), 1u);

    // Three devices and no dummy bit on the other board; a user chain of
    // two elements does not fit it and is used as it is.
    VJI_HARDWARE second{};
    ASSERT_EQ(vji_find_hardware("2", &second, 0), VJI_NO_ERROR);
    chain = PGME_PROGRAMMER::get_device_chain_with_dummy_jtag_bit("SFL Japi Engine", &m_chain, second.chain_id);
    // Compares the element pointers. Even when nothing was inserted, the result goes through the
    // same delete call.
    EXPECT_EQ(*chain, m_chain);
    PGME_PROGRAMMER::delete_device_chain_with_dummy_jtag_bit(chain);
    make_chain(ps_board_devices);
    chain = PGME_PROGRAMMER::get_device_chain_with_dummy_jtag_bit("SFL Japi Engine", &m_chain, second.chain_id);
    EXPECT_EQ(*chain, m_chain);
    EXPECT_EQ(PGME_PROGRAMMER::get_device_chain_dummy_bits(chain), 0u);
    PGME_PROGRAMMER::delete_device_chain_with_dummy_jtag_bit(chain);
}

}  // namespace

// The sector family's mailbox: the words as bits, and the commands against
// the simulated secure device manager (ZC10A, chain position 3 of the fiip
// board) with its fault switches.
#include "fidq_sim_fixture.h"

#include "jtagengine.h"

#include <algorithm>
#include <functional>

namespace {

// Checks the mailbox protocol at two levels: static helpers that pack and unpack words, which need
// no device, and whole commands sent through the scan engine to a simulated device. The command
// tests share a fixture that prepares the engine's per-device records in SetUp and leaves opening
// to each test, so a fault can be set on the board first. Commands report success by their return
// value and details by debug messages. This position counts from 0, while messages count from 1,
// so position 3 appears as device 4.
const uint32_t ZC10A = 3;

TEST(FidqMailboxWords, HeadersPacketsAndResponseWords)
{
    // The third argument lands at bit 12 and the fourth at bit 0: 2 << 12 | 61 is 0x203D. In the
    // next line the first argument lands at bit 28, giving 0xF0001001.
    EXPECT_EQ(FIDQ_ENGINE::buid_sdm_command_header(0, 0, 2, 61), 0x203Du);
    EXPECT_EQ(FIDQ_ENGINE::buid_sdm_command_header(15, 0, 1, 1), 0xF0001001u);
    uint8_t packet[5] = {};
    FIDQ_ENGINE::buid_sdm_command_packet(1, 0x3C, packet, 0);
    // The word fills bits 0 to 31, lowest byte first, and the first argument follows from bit 32,
    // here as 0x01 in byte 4.
    EXPECT_EQ(std::vector<uint8_t>(packet, packet + 5), (std::vector<uint8_t>{0x3C, 0, 0, 0, 0x01}));
    // At an offset the word starts mid-byte and the bits around it stay.
    uint8_t shifted[6] = {0x0F, 0, 0, 0, 0, 0xFF};
    FIDQ_ENGINE::buid_sdm_command_packet(2, 0x80000001, shifted, 4);
    // Shifted by 4, bit 0 of the word lands on 0x10 of byte 0, beside the kept 0x0F. Bit 31
    // becomes 0x08 of byte 4, and the leading 2 becomes 0x20 there, together 0x28.
    EXPECT_EQ(std::vector<uint8_t>(shifted, shifted + 6), (std::vector<uint8_t>{0x1F, 0, 0, 0, 0x28, 0xFF}));

    struct CASE
    {
        // Bit 0 is the valid flag, bit 1 the last flag, and the word starts at bit 2. So 0x09 is
        // valid, not last, with word 2; 0xFC to 0x03 is a word of all ones with both flags clear.
        std::vector<uint8_t> captured;
        uint32_t word;
        bool last, valid;
    } cases[] = {
        {{0x09, 0, 0, 0, 0}, 2, false, true},
        {{0x03, 0, 0, 0, 0}, 0, true, true},
        {{0xFC, 0xFF, 0xFF, 0xFF, 0x03}, 0xFFFFFFFF, false, false},
    };
    for (const CASE& c : cases)
    {
        uint32_t word = 0;
        bool last = false, valid = false;
        // The return value is true even for a word that is not valid, so callers have to look at
        // the valid flag as well.
        EXPECT_TRUE(FIDQ_ENGINE::extract_sdm_response_data(c.captured.data(), word, last, valid));
        EXPECT_EQ(word, c.word);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(valid, c.valid);
    }
}

TEST(FidqMailboxWords, ShortAnswersCountAsFirmwareNotLoaded)
{
    EXPECT_FALSE(FIDQ_ENGINE::check_confdone({}));
    // The words are all 1, so a refusal here comes from the length alone. The status is bit 0 of
    // the fifth word, which is why a fifth word of 2 also fails below.
    for (size_t words : {1u, 2u, 3u, 4u})
        EXPECT_FALSE(FIDQ_ENGINE::check_confdone(std::vector<uint32_t>(words, 1))) << words;
    EXPECT_TRUE(FIDQ_ENGINE::check_confdone({0, 0, 0, 0, 1}));
    EXPECT_FALSE(FIDQ_ENGINE::check_confdone({0, 0, 0, 0, 2}));

    uint32_t sector = 0, frame = 0, bit = 0, queued = 0;
    bool corrected = false;
    uint8_t type = 0;
    // The second word is the number of queued errors, and an error takes two more words. A count
    // of 2 with no record, or with half of one, is refused.
    for (const std::vector<uint32_t>& words :
         std::vector<std::vector<uint32_t>>{{}, {0}, {0, 2}, {0, 2, 0x50000}})
        EXPECT_FALSE(FIDQ_ENGINE::extract_seu_error(words, sector, frame, bit, corrected, queued, type))
            << words.size();
    // A count of 0 needs no record and is a success.
    EXPECT_TRUE(FIDQ_ENGINE::extract_seu_error({0, 0}, sector, frame, bit, corrected, queued, type));
    EXPECT_EQ(queued, 0u);
    // The sector is taken from bit 16 of the third word: 0x50000 gives 5. The fourth holds the
    // frame from bit 0, the bit position from bit 12, the corrected flag at bit 28 and the type
    // code from bit 29.
    ASSERT_TRUE(FIDQ_ENGINE::extract_seu_error({0, 1, 0x50000, 0x5 << 29 | 1u << 28 | 0x345u << 12 | 0x12}, sector,
                                               frame, bit, corrected, queued, type));
    EXPECT_EQ(std::vector<uint32_t>({sector, frame, bit, queued, type}),
              (std::vector<uint32_t>{5, 0x12, 0x345, 1, 0})) << "type code 5 is no type";
    EXPECT_TRUE(corrected);
}

class FidqEngineMailbox : public FidqManagerFiip
{
protected:
    void SetUp() override
    {
        FidqManagerFiip::SetUp();
        ASSERT_TRUE(m_manager.set_programming_file(int(ZC10A), FIO_PATH(make_file("ZC10A", "zc10a.sof"))));
        m_engine.m_manager = &m_manager;
        m_engine.m_device_chain = &m_manager.m_device_chain;
        m_engine.mem_new_member();
        m_engine.m_sld_info[ZC10A].active = true;
        // Room for 32 errors, well above the three a test queues, so none is lost to a full list.
        m_engine.m_ip_info[ZC10A].emr_array_size = 32;
        m_engine.initialize_error_info();
    }
    // Kept out of SetUp because the fault test opens and closes the scan engine once for each
    // case. The pointer is set before corv_open_device, which opens devices through it.
    void open()
    {
        m_japi = std::make_unique<JAPI_ENGINE>("fidq test", m_manager.get_vji_hardware()->chain_id,
                                               unsigned(m_manager.m_device_chain.size()), VJI_PACK_ALL);
        m_engine.m_japi_engine = m_japi.get();
        ASSERT_TRUE(m_engine.corv_open_device());
    }
    void TearDown() override
    {
        // Undone in reverse: the engine lets go of the scan engine before it is destroyed, and the
        // records are released after that.
        m_engine.m_japi_engine = nullptr;
        m_japi.reset();
        m_engine.mem_delete_member();
        FidqManagerFiip::TearDown();
    }
    std::vector<std::string> debug_lines(const MSG_CAPTURE& capture) const
    {
        std::vector<std::string> lines;
        for (const MSG_CAPTURED& line : capture.of_kind(MSG_KIND_DEBUG))
            lines.push_back(line.text);
        return lines;
    }

    FIDQ_ENGINE m_engine;
    std::unique_ptr<JAPI_ENGINE> m_japi;
};

TEST_F(FidqEngineMailbox, SyncAndConfDoneOnAConfiguredDevice)
{
    open();
    EXPECT_TRUE(m_engine.flush_sdm_response_fifo(ZC10A));
    EXPECT_TRUE(m_engine.check_sdm_sync(ZC10A));
    // Capturing starts after the flush and the sync check, so the debug line of the status read is
    // the only one expected.
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    EXPECT_TRUE(m_engine.sdm_read_config_status(ZC10A));
    EXPECT_EQ(debug_lines(capture), std::vector<std::string>{"CONF_DONE status: 1"});
}

// Upsets injected by command 61 show after the detection delay; command
// 60 then reads them with counts 3, 2, 1 and stops.
TEST_F(FidqEngineMailbox, InjectedUpsetsAreReadBackOnceEach)
{
    open();
    // Sector, frame and bit. The values include zeros and the large 0x7FF and 0xFFF, so a field
    // cut short or mixed with its neighbour shows up.
    const uint32_t upsets[][3] = {{1, 0x12, 0x345}, {2, 0x7FF, 0}, {0, 0, 0xFFF}};
    for (const auto& u : upsets)
        ASSERT_TRUE(m_engine.send_sdm_seu_error_injection(ZC10A, u[0], u[1], u[2]));
    ASSERT_TRUE(m_engine.read_sdm_seu_error(ZC10A));
    EXPECT_EQ(m_engine.m_error_info[ZC10A].total_error, 0u) << "nothing detected before the delay";
    // Lets the detection time pass; without it this read would find the queue as empty as the one
    // before.
    ASSERT_EQ(m_japi->delay(100000), VJI_NO_ERROR);
    ASSERT_EQ(m_japi->flush(), VJI_NO_ERROR);
    MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
    ASSERT_TRUE(m_engine.read_sdm_seu_error(ZC10A));
    const FIDQ_ERROR_INFO& info = m_engine.m_error_info[ZC10A];
    ASSERT_EQ(info.total_error, 3u);
    // Errors come back in the order they were injected, so index k compares directly with
    // upsets[k].
    for (uint32_t k = 0; k < 3; ++k)
    {
        EXPECT_EQ(info.sector_array[k], upsets[k][0]);
        EXPECT_EQ(info.frame_array[k], upsets[k][1]);
        EXPECT_EQ(info.bit_array[k], upsets[k][2]);
        EXPECT_EQ(info.h_type[k], 1u);
    }
    // One round a queued error: nothing is left for another round.
    ASSERT_TRUE(m_engine.read_sdm_seu_error(ZC10A));
    EXPECT_EQ(m_engine.m_error_info[ZC10A].total_error, 0u);
}

// Each of the device's faults fails its command, and none hangs.
TEST_F(FidqEngineMailbox, DeviceFaultsFailTheirCommand)
{
    // A row is a board fault, the command it must fail and a debug line that tells this failure
    // from others. The endless response appears twice because the two commands give up with
    // different messages.
    struct CASE
    {
        const char* fault;
        std::function<bool(FIDQ_ENGINE&)> step;
        const char* debug_line;
    } cases[] = {
        {"not_configured", [](FIDQ_ENGINE& e) { return e.sdm_read_config_status(ZC10A); }, "CONF_DONE status: 0"},
        {"short_responses", [](FIDQ_ENGINE& e) { return e.sdm_read_config_status(ZC10A); },
         "The firmware is not loaded"},
        {"silent_mailbox", [](FIDQ_ENGINE& e) { return e.check_sdm_sync(ZC10A); }, "No Respond"},
        {"endless_response", [](FIDQ_ENGINE& e) { return e.sdm_read_config_status(ZC10A); },
         "The response of device 4 does not end"},
        {"endless_response", [](FIDQ_ENGINE& e) { return e.read_sdm_seu_error(ZC10A); },
         "The response queue of device 4 does not empty"},
        {"refuse_injection", [](FIDQ_ENGINE& e) { return e.send_sdm_seu_error_injection(ZC10A, 1, 2, 3); },
         "Error is not injected"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.fault);
        // The fault is switched on before the device is opened, so opening has to succeed despite
        // it.
        board_tool_on(std::string("fault fiip ZC10A ") + c.fault + " 1");
        open();
        MSG_CAPTURE capture(MSG_CAPTURE::WITH_DEBUG);
        EXPECT_FALSE(c.step(m_engine));
        const std::vector<std::string> lines = debug_lines(capture);
        // The line is searched for among all debug lines, since a failing command may post others
        // too.
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.debug_line), lines.end())
            << ::testing::PrintToString(lines);
        // Closes the scan engine before the board tool clears the fault. The clearing leaves the
        // next case with its own fault only.
        m_engine.m_japi_engine = nullptr;
        m_japi.reset();
        board_tool_on(std::string("clear fiip ZC10A ") + c.fault);
    }
}

}  // namespace

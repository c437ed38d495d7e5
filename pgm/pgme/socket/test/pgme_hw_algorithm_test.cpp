// The socket hardware object in process on the simulated programming unit
// (board "socket_unit"): the values and names of the parameters it sends,
// as the unit's log (simboard show) records them, for a device whose
// parameter table holds ten times each entry's index.
#include "pgme_cpld_hw_algorithm.h"
#include "pgme_jbi_single_device.h"
#include "pgme_set_parameter_buffer.h"
#include "messaging.h"
#include "pgmio_pcf_info.h"
#include "pgme_socket_unit_fixture.h"
#include "progdata.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string hex(uint32_t value)
{
    std::ostringstream text;
    text << "0x" << std::uppercase << std::hex << value;
    return text.str();
}

class PgmeHwAlgorithm : public PGME_SOCKET_UNIT_FIXTURE
{
protected:
    void SetUp() override
    {
        PGME_SOCKET_UNIT_FIXTURE::SetUp();
        make_chain({"ZM1C4"});
        for (unsigned i = 0; i < PGMIO_PCF_INFO::PARAMETER_ENTRIES; ++i)
            m_table[i] = uint16_t(10 * i);
        m_chain[0]->get_pcf_tree()->get_package(0).parameter_table = m_table;
        m_hw = std::make_unique<PGME_CPLD_HW_ALGORITHM>(m_chain[0], nullptr, m_vji);
    }
    void TearDown() override
    {
        m_hw.reset();
        PGME_SOCKET_UNIT_FIXTURE::TearDown();
    }

    uint16_t m_table[PGMIO_PCF_INFO::PARAMETER_ENTRIES];
    std::unique_ptr<PGME_CPLD_HW_ALGORITHM> m_hw;
};

// Each kind's four entries reach channels 3, 0, 1 and 2 in that order, a
// wait after the first and after the last; flag 16 puts the channel-3
// entry on channel 2 too, but kind 0 keeps 0 there.
TEST_F(PgmeHwAlgorithm, EveryVoltageKindSetsItsFourEntries)
{
    struct CASE
    {
        HW_PGM_SETUP setup;
        unsigned channel3, channel2, channel0, channel1;  // entry indexes (0: 0 mV)
    };
    const CASE cases[] = {
        {{0, 0, 0}, 2, 0, 0, 0},      {{0, 16, 0}, 2, 0, 0, 0},     {{1, 0, 0}, 5, 6, 7, 8},
        {{2, 0, 0}, 9, 10, 11, 12},   {{3, 0, 0}, 64, 65, 67, 68},  {{4, 0, 0}, 60, 61, 62, 63},
        {{5, 0, 0}, 56, 57, 58, 59},  {{6, 0, 0}, 52, 53, 54, 55},  {{7, 0, 0}, 48, 49, 50, 51},
        {{8, 0, 0}, 44, 45, 46, 47},  {{9, 0, 0}, 40, 41, 42, 43},  {{10, 0, 0}, 36, 37, 38, 39},
        {{11, 0, 0}, 32, 33, 34, 35}, {{12, 0, 0}, 28, 29, 30, 31}, {{13, 0, 0}, 23, 24, 26, 27},
        {{13, 16, 0}, 23, 23, 26, 27}, {{14, 0, 0}, 13, 14, 16, 17}, {{15, 0, 0}, 18, 19, 21, 22},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE("kind " + std::to_string(c.setup.kind) + " flag " + std::to_string(c.setup.flag));
        ASSERT_TRUE(m_hw->adjust_voltages(c.setup));
        auto mv = [](unsigned index) { return index ? 10 * index : 0; };
        const std::vector<std::string> expected = {
            "117=" + hex(mv(c.channel3) << 8 | 3), "121=0x3E8", "117=" + hex(mv(c.channel0) << 8 | 0),
            "117=" + hex(mv(c.channel1) << 8 | 1), "117=" + hex(mv(c.channel2) << 8 | 2), "121=0x3E8"};
        EXPECT_EQ(log(), expected);
    }
    // A kind past 15 sets nothing.
    EXPECT_FALSE(m_hw->adjust_voltages({16, 0, 0}));
    EXPECT_TRUE(log().empty());
}

// Names are the low 8 bits of the number; pins go by the adapter's channels.
// A package index past the device's packages is the engine's own fault: an
// internal error that ends the run, not an exception that ends the program.
TEST_F(PgmeHwAlgorithm, APackageIndexPastThePackagesIsAnInternalError)
{
    PGMIO_PCF_INFO* info = m_chain[0]->get_pcf_tree();
    info->set_current_index(info->get_n_packages());
    EXPECT_FALSE(msg_run_guarded([&] { PGME_CPLD_HW_ALGORITHM unused(m_chain[0], nullptr, m_vji); }));
    info->set_current_index(0);
}

TEST_F(PgmeHwAlgorithm, ParametersAndPinsReachTheUnitUnderTheirNames)
{
    EXPECT_EQ(PGME_HW_ALGORITHM::set_parameter(m_vji, 321, 5), VJI_NO_ERROR);
    EXPECT_EQ(log(), std::vector<std::string>{"65=0x5"});

    // Before the start-up there is no adapter: no split supply, no pins.
    EXPECT_EQ(m_hw->get_adapter_id(), 9u);
    EXPECT_EQ(m_hw->set_split_vcc_param(), VJI_NO_ERROR);
    EXPECT_TRUE(log().empty());

    // Adapter 7: its "NTPW" pin is not wired (skipped, success).
    ASSERT_TRUE(m_hw->initialize_hardware_adapter());
    EXPECT_EQ(m_hw->get_adapter_id(), 7u);
    EXPECT_EQ(log(), (std::vector<std::string>{"69=0xFF", "98?", "67=0x1020304"}));
    EXPECT_EQ(m_hw->set_pin_data("NTPW", 1), VJI_NO_ERROR);
    EXPECT_EQ(m_hw->set_split_vcc_param(), VJI_NO_ERROR);
    EXPECT_EQ(m_hw->set_pin_dir("DCLK", 1), VJI_NO_ERROR);
    EXPECT_EQ(m_hw->set_pin_data("DCLK", 0), VJI_NO_ERROR);
    EXPECT_EQ(log(), (std::vector<std::string>{"105=0x601", "106=0x600"}));

    // Adapter 122 has the split supply, and a pin on channel 0.
    fault("adapter_id", "122");
    ASSERT_TRUE(m_hw->initialize_hardware_adapter());
    log();
    EXPECT_EQ(m_hw->set_split_vcc_param(), VJI_NO_ERROR);
    EXPECT_EQ(m_hw->set_pin_dir("VPP", 1), PGME_HW_PIN_ON_CHANNEL_0);
    EXPECT_EQ(log(), (std::vector<std::string>{"117=0xCE402", "121=0x3E8", "116=0x380"}));
}

TEST_F(PgmeHwAlgorithm, AFailingParameterEndsTheSequenceWithFalse)
{
    fault("failing_param", "119");
    ASSERT_TRUE(m_hw->initialize_hardware_adapter());
    log();
    EXPECT_FALSE(m_hw->setup_marrel1_in_prog_verf_mode());
    // The switch, the wait, the refused group step; nothing after it.
    EXPECT_EQ(log(), (std::vector<std::string>{"120=0x1", "121=0x2710", "119=0x305FA"}));
}

// A STAPL set-up for a family without one (38) takes the chain, starts the
// adapter and lets the chain go again, and fails.
TEST_F(PgmeHwAlgorithm, TheStaplSetUpOfAFamilyWithoutOneFails)
{
    fault("adapter_id", "40");
    log();
    make_chain({"ZB3032A"});
    vji_unlock_chain(m_vji);
    PGME_JBI_SINGLE_DEVICE socket(nullptr, m_vji, m_chain[0]);
    EXPECT_FALSE(socket.jam_program_setup());
    EXPECT_EQ(socket.get_adapter_id(), 40u);
    // The chain is free: another client takes it at once.
    EXPECT_EQ(vji_lock_chain(m_vji, 0), VJI_NO_ERROR);
    EXPECT_EQ(log(), (std::vector<std::string>{"98?", "67=0x1020304"}));
}

// A device turned round in the socket fails the STAPL set-up's continuity
// test; only the CPLD set-up adds the orientation message.
TEST_F(PgmeHwAlgorithm, OnlyTheCpldStaplSetUpNamesABackwardsDevice)
{
    struct CASE
    {
        const char* device;
        const char* adapter;
        const char* last;  // the continuity test's result reads: a word per 16 channels
        std::vector<std::string> errors;
    };
    const CASE cases[] = {
        {"ZM1C4", "7", "100? x2", {"Device has pin continuity failure", "Orientation of device in socket is backwards"}},
        {"ZT16", "41", "100?", {"Device has pin continuity failure"}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.device);
        ASSERT_NO_FATAL_FAILURE(use_unit([](nlohmann::json&) {}));
        fault("adapter_id", c.adapter);
        fault("backwards", "1");
        make_chain({c.device});
        release_chain();
        PGME_JBI_SINGLE_DEVICE socket(nullptr, m_vji, m_chain[0]);
        MSG_CAPTURE capture;
        EXPECT_FALSE(socket.jam_program_setup());
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR), c.errors);
        // Nothing after the continuity test, and the chain is free.
        const std::vector<std::string> entries = log();
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries.back(), c.last);
        ASSERT_EQ(vji_lock_chain(m_vji, 0), VJI_NO_ERROR);
        vji_unlock_chain(m_vji);
    }
}

// The pair adapter (60) and its CPLDs: 296 reads channels 16 and 17 (and
// channel 1), 808 channels 24 and 25 for a second device; with one of them
// answering, the test compares under the mask reduced to channel 18 in the
// second word, so the missing channel 20 (VCCIO) and the status do not count.
TEST_F(PgmeHwAlgorithm, PairAdapterDevicesJudgeContinuityByTheSecondDevicesChannels)
{
    struct CASE
    {
        const char* what;
        const char* device;
        std::vector<unsigned> reached;  // besides the adapter's 2 to 5 and VCC's 18
        const char* error;              // "": the test passes
    };
    const CASE cases[] = {
        {"296, a second device on 16 and 17", "ZBP296", {20, 16, 17}, "Multiple devices in adapter"},
        {"296, 16 with channel 1", "ZBP296", {20, 1, 16}, "Multiple devices in adapter"},
        {"296, 16 alone, VCCIO open", "ZBP296", {16}, ""},
        {"296, 17 alone and tms open", "ZBP296", {17, 99}, "Device has pin continuity failure"},
        {"296, neither: the status decides", "ZBP296", {}, "Device has pin continuity failure"},
        {"296, neither, every pin", "ZBP296", {20}, ""},
        {"808, 24 alone, VCCIO open", "ZBP808", {24}, ""},
        {"808, 24 and 25: the status decides", "ZBP808", {24, 25}, "Device has pin continuity failure"},
        {"808, 24 and 25, every pin", "ZBP808", {20, 24, 25}, ""},
        {"808, nothing in the socket", "ZBP808", {98}, "Socket must contain device"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.what);
        // 99 opens tms (channel 5); 98 empties the socket.
        const bool empty = std::find(c.reached.begin(), c.reached.end(), 98u) != c.reached.end();
        const bool tms_open = std::find(c.reached.begin(), c.reached.end(), 99u) != c.reached.end();
        ASSERT_NO_FATAL_FAILURE(use_unit([&](nlohmann::json& board) {
            board["socket_unit"]["adapter"] = 60;
            nlohmann::json channels = {2, 3, 4, 18};
            if (!tms_open)
                channels.push_back(5);
            for (unsigned channel : c.reached)
                if (channel < 98)
                    channels.push_back(channel);
            board["socket_unit"]["channels"] = empty ? nlohmann::json::array() : channels;
        }));
        make_chain({c.device});
        PGME_CPLD_HW_ALGORITHM hardware(m_chain[0], nullptr, m_vji);
        ASSERT_TRUE(hardware.initialize_hardware_adapter());
        log();
        MSG_CAPTURE capture;
        EXPECT_EQ(hardware.pin_continuity_check(), !*c.error);
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR), *c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
        // The mask of channels 2 to 5, 18 and 20 (two words), the status and
        // both result words.
        EXPECT_EQ(log(), (std::vector<std::string>{"103#8", "99?", "100? x2"}));
    }
}

TEST(SetParameterBuffer, ValuesAreAppendedLeastSignificantByteFirst)
{
    SET_PARAMETER_BUFFER buffer;
    EXPECT_EQ(buffer.add_int(258), 0u);
    const uint16_t half[] = {0x1234};
    const uint32_t word[] = {0xA1B2C3D4};
    buffer.add_raw(half, 1);
    EXPECT_EQ(buffer.add_int(0), 6u);
    buffer.add_raw(word, 1);
    const std::vector<unsigned char> expected = {2, 1, 0, 0, 0x34, 0x12, 0, 0, 0, 0, 0xD4, 0xC3, 0xB2, 0xA1};
    EXPECT_EQ(std::vector<unsigned char>(buffer.data(), buffer.data() + buffer.length()), expected);
}

}  // namespace

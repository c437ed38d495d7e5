// The socket hardware object in process on the simulated programming unit
// (board "socket_unit"): the values and names of the parameters it sends,
// as the unit's log (simboard show) records them, for a device whose
// parameter table holds ten times each entry's index.
#include "../../test/pgme_sim_fixture.h"
#include "pgme_cpld_hw_algorithm.h"
#include "pgme_jbi_single_device.h"
#include "pgme_set_parameter_buffer.h"
#include "pgmio_pcf_info.h"
#include "progdata.h"
#include "sim_board_list.h"
#include "zentrel_program_test.h"

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr unsigned BOARD_ID = 77;

std::string hex(uint32_t value)
{
    std::ostringstream text;
    text << "0x" << std::uppercase << std::hex << value;
    return text.str();
}

class PgmeHwAlgorithm : public PGME_SIM_FIXTURE
{
protected:
    void SetUp() override
    {
        PGME_SIM_FIXTURE::SetUp();
        SIM_BOARD_SOURCE source;
        std::string error;
        ASSERT_TRUE(SIM_BOARD_LIST::source("socket_unit", source, error)) << error;
        nlohmann::json board = nlohmann::json::parse(source.text);
        board["cable"]["id"] = BOARD_ID;
        use_board(board.dump());
        ASSERT_TRUE(m_engine.set_hardware(BOARD_ID));
        m_vji = m_engine.get_chain_id();
        ASSERT_EQ(vji_lock_chain(m_vji, 1000), VJI_NO_ERROR);
        make_chain({"ZM1C4"});
        for (unsigned i = 0; i < PGMIO_PCF_INFO::PARAMETER_ENTRIES; ++i)
            m_table[i] = uint16_t(10 * i);
        m_chain[0]->get_pcf_tree()->get_package(0).parameter_table = m_table;
        m_hw = std::make_unique<PGME_CPLD_HW_ALGORITHM>(m_chain[0], nullptr, m_vji);
    }
    void TearDown() override
    {
        m_hw.reset();
        vji_unlock_chain(m_vji);
        PGME_SIM_FIXTURE::TearDown();
    }
    // The unit's log since the last call, one entry a line ("117=0xCE403").
    std::vector<std::string> log()
    {
        vji_unlock_chain(m_vji);
        const ZENTREL_PROGRAM_RUN show =
            zentrel_run_in(m_root, {zentrel_program("simboard"), "show", "socket_unit", "socket_unit"});
        EXPECT_EQ(show.status, 0) << show.err;
        EXPECT_EQ(vji_lock_chain(m_vji, 1000), VJI_NO_ERROR);
        std::vector<std::string> entries;
        std::istringstream lines(show.out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("  param ", 0) == 0)
                entries.push_back(line.substr(line.find_first_not_of(' ', 8)));
        std::vector<std::string> fresh(entries.begin() + std::min(m_seen, entries.size()), entries.end());
        m_seen = entries.size();
        return fresh;
    }
    void fault(const std::string& name, const std::string& value)
    {
        vji_unlock_chain(m_vji);
        zentrel_run_in(m_root, {zentrel_program("simboard"), "fault", "socket_unit", "socket_unit", name, value});
        ASSERT_EQ(vji_lock_chain(m_vji, 1000), VJI_NO_ERROR);
    }

    VJI_CHAIN* m_vji = nullptr;
    uint16_t m_table[PGMIO_PCF_INFO::PARAMETER_ENTRIES];
    std::unique_ptr<PGME_CPLD_HW_ALGORITHM> m_hw;
    size_t m_seen = 0;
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

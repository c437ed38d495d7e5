// Passive-serial configuration of the simulated three-FPGA board: the
// bitstream each device took, the messages of a failed download, progress
// and a stop from another thread while the download runs.
#include "pgme_sim_fixture.h"

#include "pgme_msgs.h"

#include <cstdlib>
#include <memory>
#include <thread>

namespace {

PGME_PROGRAMMER* running_engine = nullptr;
std::vector<unsigned> percents;
std::vector<bool> stop_seen;

void watch(unsigned percent)
{
    percents.push_back(percent);
    stop_seen.push_back(running_engine->get_user_stop());
    // Halfway, a window's thread asks the run to stop.
    if (percent >= 50 && !running_engine->get_user_stop())
        std::thread([] { running_engine->set_user_stop(true); }).join();
}

class PgmePassiveSerial : public PGME_SIM_FIXTURE
{
protected:
    // The devices (the board's, when not given) with programming files of
    // seeded data, d0.sof on.
    void make_configured_chain(const std::vector<std::string>& devices = ps_board_devices)
    {
        make_chain(devices);
        for (size_t i = 0; i < m_chain.size(); ++i)
        {
            const std::string file = m_dir.string() + "/d" + std::to_string(i) + ".sof";
            const std::string command = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device " + devices[i] +
                                        " --seed " + std::to_string(7 + i) + " -o " + file + " > /dev/null";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(m_chain[i], true, &file, true, PGMIO_PS_X1, false,
                                                                false));
        }
    }
    std::vector<std::string> texts(const MSG_CAPTURE& capture) const
    {
        std::vector<std::string> all;
        for (const MSG_CAPTURED& message : capture.messages())
            all.push_back(message.text);
        return all;
    }
    std::string board_with(const std::string& devices) const
    {
        return R"({"name": "ps", "cable": {"name": "ByteLancer II", "port": "USB-1", "id": 11}, "devices": [)" +
               devices + "]}";
    }
    static std::string psfpga(const char* name, const char* idcode, uint64_t bits, uint64_t refuse_at = 0)
    {
        return std::string(R"({"name": ")") + name + R"(", "model": "psfpga", "idcode": ")" + idcode +
               R"(", "config_bits": )" + std::to_string(bits) + R"(, "refuse_at": )" + std::to_string(refuse_at) +
               "}";
    }
};

TEST_F(PgmePassiveSerial, EveryDeviceReceivesItsWholeBitstream)
{
    make_configured_chain();
    running_engine = &m_engine;
    percents.clear();
    stop_seen.clear();
    m_engine.set_progress_func(watch);
    MSG_CAPTURE capture;
    ASSERT_TRUE(m_engine.configure_sram(&m_chain));
    EXPECT_EQ(texts(capture), std::vector<std::string>{"Configuration succeeded -- 3 device(s) configured"});
    EXPECT_TRUE(capture.contains(MSG_KIND_INFO, 209007));

    for (unsigned i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        bool ok = true;
        std::unique_ptr<PGMIO_BIT_VECTOR> own(
            PGMIO_F2P::create_concatenated_bitstream(m_chain[i], &ok, false, true, 0, PGMIO_PS_X1, false, nullptr));
        uint64_t bits = 0;
        std::vector<uint8_t> got = region("passive_serial", i, "PSF" + std::to_string(i + 1), "config", bits);
        ASSERT_EQ(bits, own->get_n_bits());
        ASSERT_GE(got.size() * 8, bits);
        EXPECT_TRUE(std::equal(own->get_base_address(), own->get_base_address() + bits / 8, got.begin()));
    }

    // Each percentage once, in order, up to 100.
    ASSERT_FALSE(percents.empty());
    for (size_t i = 1; i < percents.size(); ++i)
        EXPECT_LT(percents[i - 1], percents[i]);
    EXPECT_EQ(percents.back(), 100u);
    // The stop asked from the other thread is seen by the running download.
    EXPECT_FALSE(stop_seen.front());
    EXPECT_TRUE(stop_seen.back());
    m_engine.set_progress_func(nullptr);
}

TEST_F(PgmePassiveSerial, ADeviceThatRefusesItsDataIsNamed)
{
    use_board(board_with(psfpga("PSF1", "0x02A05EFD", 6634304) + "," + psfpga("PSF2", "0x02A01EFD", 2987776, 1000) +
                         "," + psfpga("PSF3", "0x02A02EFD", 8192000)));
    ASSERT_TRUE(m_engine.set_hardware(PS_BOARD_ID));
    make_configured_chain();
    MSG_CAPTURE capture;
    EXPECT_FALSE(m_engine.configure_sram(&m_chain));
    EXPECT_EQ(texts(capture), (std::vector<std::string>{
                                  "Device did not accept configuration data (after 6635304 bits sent)",
                                  "Device number 2 failed to configure in passive serial chain",
                                  "Configuration failed"}));
}

// CONF_DONE rises once the board's three devices have their data: a
// fourth file reaches no device, and the run says so instead of counting it.
TEST_F(PgmePassiveSerial, AFileAfterEveryDeviceIsConfiguredFailsTheRun)
{
    std::vector<std::string> devices = ps_board_devices;
    devices.push_back(ps_board_devices[0]);
    make_configured_chain(devices);
    MSG_CAPTURE capture;
    EXPECT_FALSE(m_engine.configure_sram(&m_chain));
    EXPECT_EQ(texts(capture), (std::vector<std::string>{
                                  "Programming error: " + m_dir.string() +
                                      "/d3.sof reached no device -- every device of the passive serial chain was "
                                      "configured (CONF_DONE high) before its data was sent",
                                  "Configuration failed"}));
    // The three devices hold their files: the fourth alone failed the run.
    for (unsigned i = 0; i < 3; ++i)
    {
        uint64_t bits = 0;
        region("passive_serial", i, "PSF" + std::to_string(i + 1), "config", bits);
        EXPECT_EQ(bits, m_chain[i]->get_bitstream_size(false, 0)) << i;
    }
}

TEST_F(PgmePassiveSerial, ConfDoneThatNeverRisesAndADeadChain)
{
    // The last device waits for more bits than the stream holds.
    use_board(board_with(psfpga("PSF1", "0x02A05EFD", 6634304) + "," + psfpga("PSF2", "0x02A01EFD", 2987776) + "," +
                         psfpga("PSF3", "0x02A02EFD", 8192001)));
    ASSERT_TRUE(m_engine.set_hardware(PS_BOARD_ID));
    make_configured_chain();
    {
        MSG_CAPTURE capture;
        EXPECT_FALSE(m_engine.configure_sram(&m_chain));
        EXPECT_EQ(texts(capture),
                  (std::vector<std::string>{"CONF_DONE pin failed to go high", "Configuration failed"}));
    }
    // No device answers the reset: nothing went out.
    use_board(board_with(R"({"name": "ZT1A", "idcode": "0x020B1EFD", "ir_length": 10})"));
    ASSERT_TRUE(m_engine.set_hardware(PS_BOARD_ID));
    MSG_CAPTURE capture;
    EXPECT_FALSE(m_engine.configure_sram(&m_chain));
    EXPECT_EQ(texts(capture),
              (std::vector<std::string>{"Unable to reset device before configuration", "Configuration failed"}));
}

TEST_F(PgmePassiveSerial, AChainWithoutDataIsNotDownloaded)
{
    make_chain(ps_board_devices);
    MSG_CAPTURE capture;
    EXPECT_FALSE(m_engine.configure_sram(&m_chain));
    const std::vector<std::string> all = texts(capture);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), "Configuration failed");
    uint64_t bits = 0;
    region("passive_serial", 0, "PSF1", "config", bits);
    EXPECT_EQ(bits, 0u);
}

}  // namespace

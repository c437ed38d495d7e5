// The key algorithm on the key storage of the SRAM FPGA model, in process:
// the key-state decoding through get_ekp_state, init per key state, the
// family-57 and family-59 steps, the key TCK frequency, and a whole run
// through engage with its progress.
#include "../../test/pgme_sim_fixture.h"

#include "pgme_ekp_algorithm.h"
#include "pgme_msgs.h"
#include "settings.h"
#include "sim_board_list.h"
#include "zentrel_program_test.h"
#include "zentrel_test_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr unsigned BOARD_ID = 101;
constexpr unsigned ALL = 0xFFFFFFFF;

struct DEVICE
{
    const char* name;
    const char* idcode;
    unsigned kind;
};
const DEVICE DEVICES[] = {
    {"ZN1F40", "0x02A01EFD", 0}, {"ZO2G60", "0x02A02EFD", 1}, {"ZG7P12", "0x02A08EFD", 2},
    {"ZK10M8", "0x02A0CEFD", 3}, {"ZO5E80", "0x02A03EFD", 4}, {"ZH5G40", "0x02A0BEFD", 4},
    {"ZD10SX", "0x02A10EFD", 5},
};

const DEVICE& device(const std::string& name)
{
    return *std::find_if(std::begin(DEVICES), std::end(DEVICES), [&](const DEVICE& d) { return name == d.name; });
}

nlohmann::json ekp_board()
{
    SIM_BOARD_SOURCE source;
    std::string error;
    EXPECT_TRUE(SIM_BOARD_LIST::source("ekp", source, error)) << error;
    return nlohmann::json::parse(source.text);
}

// The ekp board with one device of the name (its first entry as the
// pattern), its fault switches and key keys patched.
std::string one_device_board(const std::string& name, const nlohmann::json& faults, const nlohmann::json& key = {})
{
    nlohmann::json root = ekp_board();
    // A board (and state) of each device's own: the JTAG server keeps the
    // chain it scanned with the board.
    root["name"] = "ekp_" + name;
    nlohmann::json entry = root["devices"][0];
    entry["name"] = name;
    entry["idcode"] = device(name).idcode;
    entry["config_bits"] = 65536;
    entry["chain_pad_bits"] = 0;
    entry["key"]["kind"] = device(name).kind;
    if (key.is_object())
        entry["key"].merge_patch(key);
    if (!faults.empty())
        entry["faults"] = faults;
    root["devices"] = nlohmann::json::array({entry});
    return root.dump();
}

class PgmeEkpModel : public PGME_SIM_FIXTURE
{
protected:
    void TearDown() override
    {
        cfg_set_user_ini_int_value(94, 0);
        cfg_set_value("PGME_DISABLE_EKP_SNOB_MODE", "off");
        m_algorithm.reset();
        m_scan.reset();
        PGME_SIM_FIXTURE::TearDown();
    }

    // One device on a board of its own, with a key file, and the algorithm
    // over it.
    void one_device(const std::string& name, const nlohmann::json& faults, bool volatile_key,
                    const std::string& file_options = "", const nlohmann::json& key = {}, bool second_flag = false)
    {
        use_board(one_device_board(name, faults, key));
        ASSERT_TRUE(m_engine.set_hardware(BOARD_ID));
        make_chain({name}, 0);
        add_key_file(0, file_options);
        m_chain[0]->set_volatile_key(volatile_key);
        m_chain[0]->set_second_key_flag(second_flag);
        m_scan = std::make_unique<PGME_JTAG_CHAIN>(m_chain);
        m_algorithm = std::make_unique<PGME_JTAG_EKP_ALGORITHM>(&m_engine, m_scan.get(), m_engine.get_chain_id());
        m_capture = std::make_unique<MSG_CAPTURE>();
    }
    void add_key_file(unsigned index, const std::string& options)
    {
        const std::string file = m_dir.string() + "/d" + std::to_string(index) + ".ekp";
        const std::string command = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --kind ekp --device " +
                                    m_chain[index]->get_device_name() + " --seed " + std::to_string(40 + index) +
                                    " " + options + " -o " + file + " > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(m_chain[index], true, &file, true, PGMIO_PS_X1, false,
                                                            false));
        m_chain[index]->set_operation_mask(PGM_OP_PROGRAM);
    }
    // init on the device; afterwards it is locked again whatever init did.
    bool init_then_relock()
    {
        EXPECT_TRUE(m_algorithm->select(0));
        const bool result = m_algorithm->init(0);
        if (!result)
            vji_lock(m_algorithm->get_open_id(unsigned(m_algorithm->get_id_index(0))), 1000, VJI_PACK_STREAM);
        return result;
    }
    std::string status_texts() const
    {
        std::string all;
        for (const std::string& text : m_capture->texts(MSG_KIND_INFO))
            if (text.rfind("Programming status: ", 0) == 0)
                all += text;
        return all;
    }
    std::string shown(const std::string& what)
    {
        vji_test_reset();
        const std::string text =
            zentrel_run_in(m_dir, {zentrel_program("simboard"), "show", "ekp_" + m_chain[0]->get_device_name(), "1"})
                .out;
        const size_t at = text.find("\n  " + what + " ");
        if (at == std::string::npos)
            return "";
        const size_t from = text.find_first_not_of(' ', at + what.size() + 3);
        return text.substr(from, text.find('\n', from) - from);
    }

    std::unique_ptr<PGME_JTAG_CHAIN> m_scan;
    std::unique_ptr<PGME_JTAG_EKP_ALGORITHM> m_algorithm;
    std::unique_ptr<MSG_CAPTURE> m_capture;
};

// ---------------------------------------------------------------- decoding

struct DECODE_ROW
{
    const char* device;
    bool volatile_key;
    unsigned raw;
    unsigned ignore_mask;
    unsigned expected;
    unsigned state;
};

TEST_F(PgmeEkpModel, KeyStatesDecodeByFamily)
{
    const DECODE_ROW rows[] = {
        {"ZN1F40", false, 8, 0, ALL, 9},       {"ZN1F40", false, 12, 0, ALL, 10},
        {"ZN1F40", false, 14, 0, ALL, 11},     {"ZN1F40", false, 3, 0, ALL, 23},
        {"ZO2G60", true, 10, 0, ALL, 9},       {"ZO2G60", true, 14, 0, ALL, 11},
        {"ZO2G60", true, 12, 0, ALL, 23},      {"ZG7P12", true, 0x31, 0, ALL, 5},
        {"ZG7P12", true, 0x11, 0x20, ALL, 2},  {"ZG7P12", true, 0x21, 0x30, ALL, 1},
        {"ZG7P12", false, 0x2A, 0, ALL, 12},   {"ZK10M8", true, 1, 0, ALL, 1},
        {"ZK10M8", true, 2, 0, ALL, 23},       {"ZO5E80", true, 0x81, 0, ALL, 18},
        {"ZO5E80", true, 0x0B, 0, ALL, 9},     {"ZO5E80", true, 0x100, 0, ALL, 0},
        {"ZO5E80", true, 0x05, 0, ALL, 23},    {"ZO5E80", true, 0x71, 0, ALL, 8},
        // Family 5: raw under the mask against the expected value.
        {"ZD10SX", false, 0x1, 0x600AE, 0, 0}, {"ZD10SX", false, 0xA, 0x600AE, 10, 9},
        {"ZD10SX", false, 0x2, 0x600AE, 10, 21}, {"ZD10SX", true, 0x2, 0x680E1, 1, 22},
        {"ZD10SX", true, 0x11, 0x680F1, 0x11, 1}, {"ZD10SX", true, 0x25, 0x680E0, 0, 22},
        {"ZD10SX", false, 0x20, 0x600AE, 0, 17},
    };
    for (const DECODE_ROW& row : rows)
    {
        SCOPED_TRACE(std::string(row.device) + " raw " + std::to_string(row.raw));
        one_device(row.device, {{"key_state_raw", std::to_string(row.raw)}}, row.volatile_key);
        init_then_relock();
        EXPECT_TRUE(m_algorithm->get_ekp_state(true, row.ignore_mask, row.expected))
            << testing::PrintToString(m_capture->texts(MSG_KIND_ERROR));
        EXPECT_EQ(m_algorithm->get_ekp_state_code(), row.state);
        EXPECT_EQ(m_algorithm->get_verify_word(), row.raw & ((1u << (device(row.device).kind == 5 ? 21 : 9)) - 1));
        m_algorithm->unlock(true);
    }
}

// Family 4 reads its status bit ahead of the state after an exclusive-secure
// instruction: a status of 1 fails the read; a family-57 element with its
// second key flag reads without it, so a device without the bit decodes.
TEST_F(PgmeEkpModel, TheLeadStatusBitFailsTheReadAndTheSecondFlagDropsIt)
{
    one_device("ZO5E80", {{"key_state_raw", "17"}, {"state_read_fails", "1"}}, true);
    ASSERT_TRUE(init_then_relock());
    ASSERT_TRUE(m_algorithm->load_instruction(PGM_INSTR_NAME(35), 15, nullptr));
    EXPECT_FALSE(m_algorithm->get_ekp_state(true, 0x20, 0x11));
    m_algorithm->unlock(true);

    for (bool second_flag : {true, false})
    {
        SCOPED_TRACE(second_flag ? "second flag" : "no second flag");
        one_device("ZH5G40", {{"key_state_raw", "17"}}, true, "", {{"lead_bit", false}}, second_flag);
        ASSERT_TRUE(init_then_relock());
        ASSERT_TRUE(m_algorithm->load_instruction(PGM_INSTR_NAME(35), 15, nullptr));
        m_algorithm->get_ekp_state(true, 0x20, 0x11);
        EXPECT_EQ(m_algorithm->get_ekp_state_code() == 2, second_flag);
        m_algorithm->unlock(true);
    }
}

// ---------------------------------------------------------------- init per state

struct INIT_ROW
{
    const char* device;
    bool volatile_key;
    unsigned raw;
    const char* file_options;
    bool goes_on;
    const char* text;  // "" for no status message
};

TEST_F(PgmeEkpModel, InitReportsEachKeyStateAndGoesOnAsItAllows)
{
    const INIT_ROW rows[] = {
        {"ZG7P12", true, 0, "", true, ""},
        {"ZG7P12", true, 1, "", true, "Device 1 has already had a volatile design security key successfully programmed for optional-secure bitstream configuration.  It can accept both secured and unsecured configuration bitstreams"},
        {"ZG7P12", true, 16, "", true, "Device 1 has already had a volatile design security key successfully programmed for exclusive-secure bitstream configuration.  It can only accept secured configuration bitstreams"},
        {"ZG7P12", false, 16, "", false, "Device 1 has already had a volatile design security key successfully programmed for exclusive-secure bitstream configuration.  It can only accept secured configuration bitstreams"},
        {"ZO5E80", true, 81, "", false, "Device 1 has already had a locked volatile design security key successfully programmed for exclusive-secure bitstream configuration.  It can only accept secured configuration bitstreams"},
        {"ZG7P12", true, 33, "", true, "Device 1 has already had a volatile design security key successfully programmed for optional-secure bitstream configuration and reduced JTAG functionality.  It can accept both secured and unsecured configuration bitstreams"},
        // A volatile key whose file asks for the key TCK frequency.
        {"ZG7P12", true, 33, "--device-type 0x80 --tck 1000000", false, "Device 1 has already had a volatile design security key successfully programmed for optional-secure bitstream configuration and reduced JTAG functionality.  It can accept both secured and unsecured configuration bitstreams"},
        {"ZG7P12", true, 48, "", true, "Device 1 has already had a volatile design security key successfully programmed for exclusive-secure bitstream configuration and reduced JTAG functionality.  It can only accept secured configuration bitstreams"},
        {"ZO5E80", false, 33, "", true, "Device 1 has already had a volatile design security key successfully programmed for optional-secure bitstream configuration and factory test-mode disabled.  It can accept both secured and unsecured configuration bitstreams"},
        {"ZO5E80", true, 48, "", true, "Device 1 has already had a volatile design security key successfully programmed for exclusive-secure bitstream configuration and factory test-mode disabled.  It can only accept secured configuration bitstreams"},
        {"ZO5E80", true, 113, "", false, "Device 1 has already had a locked volatile design security key successfully programmed for exclusive-secure bitstream configuration and factory test-mode disabled.  It can only accept secured configuration bitstreams"},
        {"ZG7P12", true, 10, "", false, "Device 1 has already had a non-volatile design security key successfully programmed for optional-secure bitstream configuration.  It can accept both secured and unsecured configuration bitstreams"},
        {"ZN1F40", false, 12, "", false, "Device 1 has already had a non-volatile design security key successfully programmed for exclusive-secure bitstream configuration.  It can only accept secured configuration bitstreams"},
        {"ZG7P12", true, 14, "", false, "Device 1 has already had a non-volatile design security key successfully programmed for exclusive-secure bitstream configuration with the tamper protection bit set.  It can only accept secured configuration bitstreams"},
        {"ZG7P12", true, 42, "", false, "Device 1 has already had a non-volatile design security key successfully programmed for optional-secure bitstream configuration and reduced JTAG functionality.  It can accept both secured and unsecured configuration bitstreams"},
        {"ZO5E80", true, 42, "", false, "Device 1 has already had a non-volatile design security key successfully programmed for optional-secure bitstream configuration and factory test-mode disabled.  It can accept both secured and unsecured configuration bitstreams"},
        {"ZG7P12", true, 46, "", false, "Device 1 has already had a non-volatile design security key successfully programmed for exclusive-secure bitstream configuration and reduced JTAG functionality.  It can only accept secured configuration bitstreams"},
        {"ZO5E80", true, 46, "", false, "Device 1 has already had a non-volatile design security key successfully programmed for exclusive-secure bitstream configuration and factory test-mode disabled.  It can only accept secured configuration bitstreams"},
        {"ZG7P12", true, 32, "", true, "Device 1 has been successfully programmed for reduced JTAG functionality.  It can accept both secured and unsecured configuration bitstreams"},
        {"ZO5E80", true, 32, "", false, "Detected failed attempt to program the non-volatile design security key on device 1"},
        {"ZO5E80", true, 0x81, "", false, "Device 1 is disabled. It cannot accept any configuration bitstreams"},
        {"ZD10SX", true, 0x25, "", false, "Detected failed attempt to configure the volatile design security key on device 1"},
        {"ZO5E80", true, 5, "", false, "Detected failed attempt to program the non-volatile design security key on device 1"},
    };
    for (const INIT_ROW& row : rows)
    {
        SCOPED_TRACE(std::string(row.device) + " raw " + std::to_string(row.raw) + " " + row.file_options);
        one_device(row.device, row.raw ? nlohmann::json{{"key_state_raw", std::to_string(row.raw)}} : nlohmann::json{},
                   row.volatile_key, row.file_options);
        EXPECT_TRUE(m_algorithm->select(0));
        EXPECT_EQ(m_algorithm->init(0), row.goes_on);
        EXPECT_EQ(status_texts(), *row.text ? std::string("Programming status: ") + row.text : std::string());
        m_algorithm->unlock(true);
    }
}

// Bit 0x20000 of per-user setting 94 makes the key volatile whatever the
// element says, so a volatile exclusive-secure state lets init go on.
TEST_F(PgmeEkpModel, UserSetting94MakesTheKeyVolatile)
{
    for (int setting : {0, 0x20000})
    {
        cfg_set_user_ini_int_value(94, setting);
        one_device("ZG7P12", {{"key_state_raw", "16"}}, false);
        EXPECT_TRUE(m_algorithm->select(0));
        EXPECT_EQ(m_algorithm->init(0), setting != 0);
        EXPECT_EQ(m_algorithm->get_volatile_key(), setting != 0);
        m_algorithm->unlock(true);
    }
}

// Family 57 enters factory mode before its key state; family 59 retries its
// ID code after the factory instruction when it does not answer at first.
TEST_F(PgmeEkpModel, FactoryStepsOfFamilies57And59ReachTheDevice)
{
    one_device("ZH5G40", {}, true);
    EXPECT_TRUE(m_algorithm->select(0));
    EXPECT_TRUE(m_algorithm->init(0));
    m_algorithm->unlock(true);
    EXPECT_EQ(shown("factory instruction"), "given 1 times");

    one_device("ZK10M8", {{"idcode_until_factory", "1"}}, true);
    EXPECT_TRUE(m_algorithm->select(0));
    EXPECT_TRUE(m_algorithm->init(0)) << testing::PrintToString(m_capture->texts(MSG_KIND_ERROR));
    m_algorithm->unlock(true);
    EXPECT_EQ(shown("factory instruction"), "given 1 times");
    EXPECT_TRUE(m_capture->texts(MSG_KIND_ERROR).empty());

    // Without the retry the ID code never answers: a family-0 device fails.
    one_device("ZN1F40", {{"idcode_until_factory", "1"}}, false);
    EXPECT_TRUE(m_algorithm->select(0));
    EXPECT_FALSE(m_algorithm->init(0));
    m_algorithm->unlock(true);
}

// ---------------------------------------------------------------- TCK and end

TEST_F(PgmeEkpModel, InitSetsTheKeyTckAndEndGivesTheControlBack)
{
    one_device("ZN1F40", {}, false, "--tck 10000000");
    EXPECT_TRUE(m_algorithm->select(0));
    ASSERT_TRUE(m_algorithm->init(0));
    unsigned khz = 0, control = 0;
    ASSERT_EQ(vji_lock_chain(m_engine.get_chain_id(), 1000), VJI_NO_ERROR);
    EXPECT_EQ(vji_get_parameter(m_engine.get_chain_id(), "Set_TCK_Frequency_KHz", &khz), VJI_NO_ERROR);
    EXPECT_EQ(vji_get_parameter(m_engine.get_chain_id(), "Set_TCK_Frequency_Control", &control), VJI_NO_ERROR);
    vji_unlock_chain(m_engine.get_chain_id());
    EXPECT_EQ(khz, 10000u);
    EXPECT_EQ(control, 1u);
    m_algorithm->unlock(true);

    EXPECT_TRUE(m_algorithm->end(ALL));
    ASSERT_EQ(vji_lock_chain(m_engine.get_chain_id(), 1000), VJI_NO_ERROR);
    EXPECT_EQ(vji_get_parameter(m_engine.get_chain_id(), "Set_TCK_Frequency_Control", &control), VJI_NO_ERROR);
    vji_unlock_chain(m_engine.get_chain_id());
    EXPECT_EQ(control, 0u);
    EXPECT_FALSE(m_algorithm->get_tck_control_set());
    // end's start-up: BYPASS with its 16 idle clocks and 512 more (and the
    // clock that enters Run-Test/Idle), then the ID code.
    const unsigned bypass_clocks = unsigned(std::stoul("0" + shown("BYPASS idle clocks")));
    EXPECT_GE(bypass_clocks, 528u);
    EXPECT_LE(bypass_clocks, 530u);
    EXPECT_EQ(shown("instruction"), "0x006 IDCODE");
}

// A cable without the TCK control: the run may go on only with the setting;
// when it stops, the cause is its error, else a status line.
TEST_F(PgmeEkpModel, ACableWithoutTckControlStopsInitUnlessTheSettingAllowsIt)
{
    for (const char* setting : {"off", "on"})
    {
        cfg_set_value("PGME_DISABLE_EKP_SNOB_MODE", setting);
        nlohmann::json root = nlohmann::json::parse(one_device_board("ZN1F40", {}));
        root["cable"].erase("tck_control");
        use_board(root.dump());
        ASSERT_TRUE(m_engine.set_hardware(BOARD_ID));
        make_chain({"ZN1F40"}, 0);
        add_key_file(0, "--tck 10000000");
        m_scan = std::make_unique<PGME_JTAG_CHAIN>(m_chain);
        m_algorithm = std::make_unique<PGME_JTAG_EKP_ALGORITHM>(&m_engine, m_scan.get(), m_engine.get_chain_id());
        m_capture = std::make_unique<MSG_CAPTURE>();
        EXPECT_TRUE(m_algorithm->select(0));
        const bool goes_on = std::string(setting) == "on";
        EXPECT_EQ(m_algorithm->init(0), goes_on);
        const std::string cause = "Current hardware doesn't support security key programming";
        EXPECT_EQ(status_texts(), goes_on ? "Programming status: " + cause : "");
        EXPECT_EQ(has(m_capture->texts(MSG_KIND_ERROR), "Programming error: " + cause), !goes_on);
        m_algorithm->unlock(true);
    }
}

// ---------------------------------------------------------------- a whole run

TEST_F(PgmeEkpModel, EngageProgramsTwoFamiliesInTurnAndProgressReaches100)
{
    static std::vector<unsigned> percents;
    percents.clear();
    use_boards("ekp");
    ASSERT_TRUE(m_engine.set_hardware(BOARD_ID));
    make_chain({"ZN1F40", "ZG7P12", "ZO5E80", "ZD10SX"}, 0);
    add_key_file(0, "--tck 10000000");
    add_key_file(3, "");
    m_engine.set_progress_func([](unsigned percent) { percents.push_back(percent); });
    m_capture = std::make_unique<MSG_CAPTURE>();
    EXPECT_TRUE(m_engine.engage(PGM_JTAG, &m_chain, false, nullptr));
    const std::vector<std::string> infos = m_capture->texts(MSG_KIND_INFO);
    const auto at = [&](const std::string& text) { return std::find(infos.begin(), infos.end(), text) - infos.begin(); };
    EXPECT_LT(at("Programming device 1"), at("Programming device 4"));
    EXPECT_LT(at("Programming device 4"), long(infos.size()));
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100u);
    EXPECT_NE(std::find(percents.begin(), percents.end(), 50u), percents.end());
}

}  // namespace

// ---------------------------------------------------------------- the device's checks

// A volatile key of family 2 sent straight through the JTAG client: the
// device keeps it only after the preparation's and the I/O configuration's
// waits, with the idle clocks around the key's data scan, and never without
// the key-program enable.
TEST_F(PgmeEkpModel, TheDeviceKeepsAKeyOnlyWithItsSequencesWaitsAndClocks)
{
    struct ROW
    {
        const char* what;
        unsigned prepare_wait_us;
        unsigned io_wait_us;
        bool enable;
        unsigned clocks_before;
        unsigned clocks_after;
        unsigned state;
    };
    const ROW rows[] = {
        {"the whole sequence", 100000, 2500, true, 100, 1024, 1},
        {"a short preparation wait", 50000, 2500, true, 100, 1024, 0},
        {"a short I/O configuration wait", 100000, 1000, true, 100, 1024, 0},
        {"no key-program enable", 100000, 2500, false, 100, 1024, 0},
        {"too few clocks before the key", 100000, 2500, true, 50, 1024, 0},
        {"too few clocks after the key", 100000, 2500, true, 100, 1000, 0},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        // A fresh device each time: the key outlives the run.
        setenv("ZENTREL_SIM_STATE", (m_dir.string() + "/state-" + std::to_string(&row - rows)).c_str(), 1);
        one_device("ZG7P12", {}, true);
        ASSERT_TRUE(m_algorithm->select(0));
        ASSERT_TRUE(m_algorithm->lock(nullptr, 0, VJI_PACK_NONE));
        VJI_OPEN* open = m_algorithm->get_open_id(unsigned(m_algorithm->get_id_index(0)));
        ASSERT_EQ(vji_lock(open, 1000, VJI_PACK_NONE), VJI_NO_ERROR);
        const auto ir = [&](unsigned code) { EXPECT_EQ(vji_access_ir(open, code, nullptr, 0), VJI_NO_ERROR); };
        uint8_t key[32] = {0x5A, 0x11, 0x7E};
        ir(0x1D0);
        vji_delay(open, row.prepare_wait_us);
        ir(0x00D);
        vji_delay(open, row.io_wait_us);
        if (row.enable)
            ir(0x002);
        vji_delay(open, 500);
        ir(0x1D9);
        vji_run_test_idle(open, 100);
        ir(0x1D4);
        vji_run_test_idle(open, row.clocks_before);
        EXPECT_EQ(vji_access_dr(open, 256, VJI_DR_WAIT, 0, 256, key, 0, 0, nullptr), VJI_NO_ERROR);
        vji_run_test_idle(open, row.clocks_after);
        ir(0x1D5);
        uint8_t state = 0xFF;
        EXPECT_EQ(vji_access_dr(open, 6, VJI_DR_WAIT, 0, 0, nullptr, 0, 6, &state), VJI_NO_ERROR);
        EXPECT_EQ(state & 0x3F, row.state);
        vji_unlock(open);
        m_algorithm->unlock(true);
    }
}

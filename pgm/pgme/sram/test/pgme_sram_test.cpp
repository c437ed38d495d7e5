// SRAM configuration over JTAG through engage, on simulated boards with
// SRAM FPGA models: the configured image in the board's state (also as the
// board tool shows it), a chain of two FPGAs around a device of another
// family, the fault switches of the model, and the shift rules of the
// network cables.
#include "../../test/pgme_sim_fixture.h"

#include "pgme_jtag_sram_algorithm.h"
#include "pgme_msgs.h"
#include "settings.h"
#include "sim_board_list.h"
#include "zentrel_test_text.h"

#include <nlohmann/json.hpp>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/wait.h>

namespace {

// Bytes of a region's state header that follow its bit count.
constexpr size_t SRAM_HEADER_REST = 24;

// A built-in board's file.
nlohmann::json board_json(const std::string& board)
{
    SIM_BOARD_SOURCE source;
    std::string error;
    EXPECT_TRUE(SIM_BOARD_LIST::source(board, source, error)) << error;
    return source.text.empty() ? nlohmann::json::object() : nlohmann::json::parse(source.text);
}

// The output of a command; status (when given) gets its exit status.
std::string run_output(const std::string& command, int* status = nullptr)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    std::array<char, 512> buffer;
    while (fgets(buffer.data(), int(buffer.size()), pipe))
        output += buffer.data();
    const int code = pclose(pipe);
    if (status)
        *status = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
    return output;
}

class PgmeSram : public PGME_SIM_FIXTURE
{
protected:
    void TearDown() override
    {
        cfg_set_value("use_clkusr_during_programming", "off");
        cfg_set_value("pgme_sram_max_shift_size", "0");
        PGME_SIM_FIXTURE::TearDown();
    }

    // A built-in board (or a board file's text) with its cable selected.
    void select_board(const std::string& board, unsigned cable_id)
    {
        use_boards(board);
        ASSERT_TRUE(m_engine.set_hardware(cable_id));
    }
    // The built-in board's text with one device's entry patched (JSON merge
    // patch: fault switches, parameters).
    void select_patched(const std::string& board, unsigned cable_id, unsigned device, const nlohmann::json& patch)
    {
        nlohmann::json root = board_json(board);
        root["devices"][device].merge_patch(patch);
        use_board(root.dump());
        ASSERT_TRUE(m_engine.set_hardware(cable_id));
    }

    // The chain of the board's devices; the FPGAs named in `files` get an
    // SRAM object file of seeded data and the Program operation.
    void make_sram_chain(const std::vector<std::string>& devices, const std::vector<bool>& configure)
    {
        make_chain(devices, 0);
        for (size_t i = 0; i < devices.size(); ++i)
        {
            if (!configure[i])
                continue;
            const std::string file = m_dir.string() + "/d" + std::to_string(i) + ".sof";
            const std::string command = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device " +
                                        devices[i] + " --seed " + std::to_string(31 + i) + " -o " + file +
                                        " > /dev/null";
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(m_chain[i], true, &file, true, PGMIO_PS_X1, false,
                                                                false));
            m_chain[i]->set_operation_mask(PGM_OP_PROGRAM);
        }
    }

    bool engage(unsigned* done_bits = nullptr)
    {
        m_capture = std::make_unique<MSG_CAPTURE>();
        return m_engine.engage(PGM_JTAG, &m_chain, false, done_bits);
    }
    std::string board_tool(const std::string& arguments)
    {
        vji_test_reset();
        return run_output(std::string(ZENTREL_BINARY_DIR) + "/bin/simboard " + arguments);
    }
    std::vector<std::string> texts(MSG_KIND kind) const { return m_capture->texts(kind); }
    bool has_text(MSG_KIND kind, const std::string& text) const { return has(texts(kind), text); }

    // The image the device at `index` holds in the board's state.
    std::vector<uint8_t> image(const std::string& board, unsigned index, uint64_t& taken) const
    {
        std::vector<uint8_t> data = region(board, index, m_chain[index]->get_device_name(), "sram", taken);
        return data.size() < SRAM_HEADER_REST ? data
                                              : std::vector<uint8_t>(data.begin() + SRAM_HEADER_REST, data.end());
    }
    // The element's configuration data, as many bytes as it has.
    std::vector<uint8_t> file_data(unsigned index) const
    {
        const PGMIO_BITFIELD* data = m_chain[index]->get_bitfield();
        const uint8_t* bytes = data->get_cff_base_address();
        return std::vector<uint8_t>(bytes, bytes + (data->get_cff_bit_count() + 7) / 8);
    }
    void expect_configured(const std::string& board, unsigned index) const
    {
        uint64_t taken = 0;
        const std::vector<uint8_t> expected = file_data(index);
        std::vector<uint8_t> held = image(board, index, taken);
        const uint64_t prepad = m_chain[index]->get_device()->get_device_info().jtag_configuration_prepad_bits;
        EXPECT_EQ(taken, prepad + m_chain[index]->get_bitfield()->get_cff_bit_count());
        ASSERT_GE(held.size(), expected.size());
        held.resize(expected.size());
        EXPECT_TRUE(held == expected) << "device " << index + 1 << " holds another image";
    }

    std::unique_ptr<MSG_CAPTURE> m_capture;
};

TEST_F(PgmeSram, ConfiguresTheSampleBoardFpga)
{
    select_board("sample", 1);
    make_sram_chain({"ZT1A", "UNKNOWN_DEVICE", "UNKNOWN_DEVICE"}, {true, false, false});
    ASSERT_TRUE(engage()) << ::testing::PrintToString(texts(MSG_KIND_ERROR));
    EXPECT_TRUE(has_text(MSG_KIND_INFO, "Configuring device index 1"));
    EXPECT_TRUE(has_text(MSG_KIND_INFO, "Configuration succeeded -- 1 device(s) configured"));
    EXPECT_TRUE(has_text(MSG_KIND_INFO, "Successfully performed operation(s)"));
    EXPECT_TRUE(texts(MSG_KIND_ERROR).empty());
    expect_configured("sample", 0);

    // The board tool shows the image with the file data's CRC-32 (zlib's).
    const std::vector<uint8_t> data = file_data(0);
    char crc[16];
    std::snprintf(crc, sizeof(crc), "0x%08lX", crc32(0, data.data(), uInt(data.size())));
    const std::string shown = board_tool("show sample ZT1A");
    EXPECT_NE(shown.find("user mode"), std::string::npos) << shown;
    EXPECT_NE(shown.find("1048576 of 1048576 bits, CRC-32 " + std::string(crc)), std::string::npos) << shown;
}

TEST_F(PgmeSram, ConfiguresTwoFpgasAroundADeviceOfAnotherFamily)
{
    select_board("sram_chain", 21);
    make_sram_chain({"ZT1A", "ZM2P32", "ZD5A20"}, {true, false, true});
    ASSERT_TRUE(engage()) << ::testing::PrintToString(texts(MSG_KIND_ERROR));
    EXPECT_TRUE(has_text(MSG_KIND_INFO, "Configuring device index 1"));
    EXPECT_TRUE(has_text(MSG_KIND_INFO, "Configuring device index 3"));
    EXPECT_TRUE(has_text(MSG_KIND_INFO, "Configuration succeeded -- 2 device(s) configured"));
    // Each model takes only a stream whose bypass bits and pre-pad are
    // where its place in the chain puts them.
    expect_configured("sram_chain", 0);
    expect_configured("sram_chain", 2);
    const std::string shown = board_tool("show sram_chain ZD5A20");
    EXPECT_NE(shown.find("user mode, I/O configuration loaded"), std::string::npos) << shown;
}

// The command line as a user runs it on the sample board: the FPGA at
// position 1 is configured, and a CONF_DONE that never rises gives the
// failed run's exit status.
TEST_F(PgmeSram, CommandLineConfiguresTheSampleBoard)
{
    select_board("sample", 1);
    make_sram_chain({"ZT1A", "UNKNOWN_DEVICE", "UNKNOWN_DEVICE"}, {true, false, false});
    vji_test_reset();
    const std::string command = std::string(ZENTREL_BINARY_DIR) + "/bin/zentrel_pgm -c 1 -m JTAG -o \"p;" +
                                m_chain[0]->get_filename() + "@1\" 2>&1";
    int status = 0;
    std::string output = run_output(command, &status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("Info (209007): Configuration succeeded -- 1 device(s) configured"), std::string::npos)
        << output;
    EXPECT_NE(output.find("Info (209011): Successfully performed operation(s)"), std::string::npos);
    expect_configured("sample", 0);

    select_patched("sample", 1, 0, {{"faults", {{"conf_done_low", 1}}}});
    vji_test_reset();
    output = run_output(command, &status);
    EXPECT_EQ(status, 3) << output;
    EXPECT_NE(output.find("Error (209014): CONF_DONE pin failed to go high in device 1."), std::string::npos)
        << output;
}

struct FAULT_CASE
{
    const char* name;
    nlohmann::json patch;
    const char* message;
};

// The model's fault switches, and a model that expects its stream at
// another place of the chain (so it sees the bypass bits wrong).
TEST_F(PgmeSram, FaultSwitchesFailTheRunWithTheirMessage)
{
    const char* const conf_done = "CONF_DONE pin failed to go high in device 1.";
    const FAULT_CASE cases[] = {
        {"CONF_DONE never rises", {{"faults", {{"conf_done_low", 1}}}}, conf_done},
        {"a stream cut short", {{"faults", {{"stream_cut", 4096}}}}, conf_done},
        {"a wrong IDCODE after start-up",
         {{"faults", {{"idcode_after_startup", "0x12345677"}}}},
         "Expected JTAG ID code 0x020B1EFD for device 1, but found JTAG ID code 0x12345677"},
        {"one bypass bit fewer", {{"chain_pad_bits", 1}}, conf_done},
        {"one bypass bit more", {{"chain_pad_bits", 3}}, conf_done},
    };
    for (const FAULT_CASE& test : cases)
    {
        SCOPED_TRACE(test.name);
        select_patched("sample", 1, 0, test.patch);
        make_sram_chain({"ZT1A", "UNKNOWN_DEVICE", "UNKNOWN_DEVICE"}, {true, false, false});
        EXPECT_FALSE(engage());
        EXPECT_TRUE(has_text(MSG_KIND_ERROR, test.message)) << ::testing::PrintToString(texts(MSG_KIND_ERROR));
        EXPECT_TRUE(has_text(MSG_KIND_ERROR, "Operation failed"));
        EXPECT_FALSE(has_text(MSG_KIND_INFO, "Configuration succeeded"));
    }
}

// With the user clock the CONF_DONE check waits for the start-up; a device
// that still shows it low then is not reported as configured.
TEST_F(PgmeSram, UserClockConfigurationWithoutConfDoneFails)
{
    cfg_set_value("use_clkusr_during_programming", "on");
    select_patched("sample", 1, 0, {{"faults", {{"conf_done_low", 1}}}});
    make_sram_chain({"ZT1A", "UNKNOWN_DEVICE", "UNKNOWN_DEVICE"}, {true, false, false});
    EXPECT_FALSE(engage());
    EXPECT_TRUE(has_text(MSG_KIND_ERROR, "CONF_DONE pin failed to go high in device 1."));
    EXPECT_FALSE(has_text(MSG_KIND_INFO, "Configuration succeeded"));

    select_board("sample", 1);
    make_sram_chain({"ZT1A", "UNKNOWN_DEVICE", "UNKNOWN_DEVICE"}, {true, false, false});
    EXPECT_TRUE(engage()) << ::testing::PrintToString(texts(MSG_KIND_ERROR));
}

// Streams above 96 Mbit on a first-generation EthernetLancer: cut at the
// cable's MaxShiftLen (the cable refuses longer scans, shorter streams are
// cut at it as well), cut into separate scans of the setting's size, or
// refused; an EthernetLancerII shifts them whole.
struct CABLE_CASE
{
    const char* board;
    unsigned id;
    const char* max_shift_size;
    bool configures;
    unsigned shift_len_limit;
    unsigned shift_size_limit;
};

TEST_F(PgmeSram, NetworkCablesCutLongStreamsByTheirRules)
{
    const CABLE_CASE cases[] = {
        {"sram_network", 22, "0", true, 33554432, 0},
        {"sram_network_nolimit", 23, "16777232", true, 0, 16777216},
        {"sram_network_nolimit", 23, "0", false, 0, 0},
        {"sram_network_ii", 24, "0", true, 0, 0},
    };
    for (const CABLE_CASE& test : cases)
    {
        SCOPED_TRACE(std::string(test.board) + " with pgme_sram_max_shift_size " + test.max_shift_size);
        cfg_set_value("pgme_sram_max_shift_size", test.max_shift_size);
        select_board(test.board, test.id);
        make_sram_chain({"ZT9B128"}, {true});
        EXPECT_EQ(engage(), test.configures) << ::testing::PrintToString(texts(MSG_KIND_ERROR));
        EXPECT_EQ(has_text(MSG_KIND_ERROR, "does not support configuration of the ZT9B128 device at position 1."),
                  !test.configures);
        if (test.configures)
            expect_configured(test.board, 0);
    }
}

// What init reads of a cable: MaxShiftLen rounded down to a multiple of 32.
TEST_F(PgmeSram, InitRoundsTheCableShiftLimitDown)
{
    nlohmann::json root = board_json("sram_network");
    root["cable"]["max_shift_len"] = 1000;
    use_board(root.dump());
    ASSERT_TRUE(m_engine.set_hardware(22));
    make_sram_chain({"ZT9B128"}, {true});
    PGME_JTAG_CHAIN scan(m_chain);
    PGME_JTAG_SRAM_ALGORITHM sram(&m_engine, &scan, m_engine.get_chain_id());
    ASSERT_TRUE(sram.init_chain());
    EXPECT_TRUE(sram.init(0));
    EXPECT_TRUE(sram.is_network_cable());
    EXPECT_EQ(sram.get_shift_len_limit(), 992u);
    EXPECT_TRUE(sram.unlock_chain());
}

// The SRAM FPGAs of the boards are built as their database records say
// (their instruction codes come from the records themselves).
TEST_F(PgmeSram, BoardModelsMatchTheirDatabaseRecords)
{
    for (const char* board :
         {"sample", "sram_chain", "sram_network", "sram_network_nolimit", "sram_network_ii", "network", "network_tck"})
    {
        const nlohmann::json root = board_json(board);
        for (const nlohmann::json& device : root["devices"])
        {
            if (device.value("model", "") != "sram_fpga")
                continue;
            const PGM_DEVICE* record = PGM_DEVICE_INDEX::lookup_device(device["name"].get<std::string>());
            ASSERT_NE(record, nullptr);
            SCOPED_TRACE(std::string(board) + " " + record->get_name());
            EXPECT_EQ(device["config_bits"].get<uint64_t>(), record->get_configuration_bit_count());
            EXPECT_EQ(device["conf_done_cell"].get<unsigned>(), record->get_jtag_info()->get_conf_done_bit());
            EXPECT_EQ(device["boundary_length"].get<unsigned>(), record->get_jtag_info()->get_status_length());
            EXPECT_EQ(device.value("prepad_bits", 0u), record->get_device_info().jtag_configuration_prepad_bits);
        }
    }
}

// A flash FPGA takes its SRAM image only once its configuration flash is
// done: the first run writes the done words (and tells the caller through
// bit 0 of its status word), the next finds them and writes nothing. On the
// way the JTAG clock is held at 20 MHz for the halted configuration
// controller and given back afterwards.
PGME_PROGRAMMER* g_engine = nullptr;
std::vector<unsigned> g_clocks;

void note_clock(unsigned)
{
    g_clocks.push_back(g_engine->get_jtagclk(g_engine->get_chain_id()));
}

TEST_F(PgmeSram, FlashFpgaFlashIsMarkedDoneBeforeItsSramTakes)
{
    select_board("sram_flash_fpga", 25);
    make_sram_chain({"ZQ02SA"}, {true});
    EXPECT_NE(board_tool("show sram_flash_fpga ZQ02SA").find("done entries   FFFFFFFF FFFFFFFF"), std::string::npos);
    ASSERT_TRUE(m_engine.set_hardware(25));
    m_chain[0]->set_halt_flag(true);
    g_engine = &m_engine;
    g_clocks.clear();
    m_engine.set_progress_func(&note_clock);
    unsigned done_bits = 0;
    ASSERT_TRUE(engage(&done_bits)) << ::testing::PrintToString(texts(MSG_KIND_ERROR));
    m_engine.set_progress_func(nullptr);
    EXPECT_EQ(done_bits & 1, 1u);
    EXPECT_TRUE(has_text(MSG_KIND_INFO, "Configuration succeeded -- 1 device(s) configured"));
    expect_configured("sram_flash_fpga", 0);
    EXPECT_NE(std::find(g_clocks.begin(), g_clocks.end(), 20000000u), g_clocks.end());
    EXPECT_EQ(m_engine.get_jtagclk(m_engine.get_chain_id()), 24000000u);
    // The done entries at the done page's start and one flash width later.
    EXPECT_NE(board_tool("show sram_flash_fpga ZQ02SA").find("done entries   6C48A50F 6C48A50F"), std::string::npos);

    ASSERT_TRUE(m_engine.set_hardware(25));
    done_bits = 1;
    ASSERT_TRUE(engage(&done_bits)) << ::testing::PrintToString(texts(MSG_KIND_ERROR));
    EXPECT_EQ(done_bits & 1, 0u);
}

// Stop pressed while the stream shifts: the queued stream still runs out,
// but the run is canceled and its progress ends where the stop found it.
std::vector<unsigned> g_percents;

void stop_at_a_third(unsigned percent)
{
    g_percents.push_back(percent);
    if (percent >= 33)
        g_engine->set_user_stop(true);
}

TEST_F(PgmeSram, AStopWhileTheStreamShiftsCancelsTheRunShortOfFullProgress)
{
    select_board("sample", 1);
    make_sram_chain({"ZT1A", "UNKNOWN_DEVICE", "UNKNOWN_DEVICE"}, {true, false, false});
    g_engine = &m_engine;
    g_percents.clear();
    m_engine.set_progress_func(&stop_at_a_third);
    const bool ran = engage();
    m_engine.set_progress_func(nullptr);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(has_text(MSG_KIND_INFO, "Operation canceled"));
    ASSERT_FALSE(g_percents.empty());
    EXPECT_GE(g_percents.back(), 33u);
    EXPECT_LT(g_percents.back(), 100u) << ::testing::PrintToString(g_percents);
}

TEST_F(PgmeSram, FlashFpgaThatStaysBusyIsNotConfigured)
{
    select_patched("sram_flash_fpga", 25, 0, {{"faults", {{"check_bit_zero", 1}}}});
    make_sram_chain({"ZQ02SA"}, {true});
    EXPECT_FALSE(engage());
    EXPECT_TRUE(has_text(MSG_KIND_ERROR, "Operation failed"));
    EXPECT_FALSE(has_text(MSG_KIND_INFO, "Configuration succeeded"));
    // The flash never read ready: no done entry was written.
    EXPECT_NE(board_tool("show sram_flash_fpga ZQ02SA").find("done entries   FFFFFFFF FFFFFFFF"), std::string::npos);
}

// The client's callback gives bits shifted so far in the current scan;
// the algorithm takes the steps, and a smaller value starts a new scan.
class RECORDING_SRAM : public PGME_JTAG_SRAM_ALGORITHM
{
public:
    using PGME_JTAG_SRAM_ALGORITHM::PGME_JTAG_SRAM_ALGORITHM;
    using PGME_JTAG_SRAM_ALGORITHM::progress_indicator;
    void progress_indicator(unsigned bits) override { steps.push_back(bits); }
    std::vector<unsigned> steps;
};

TEST(PgmeSramProgress, StepsOfTheClientCountRestartWithANewScan)
{
    std::vector<PGM_CHAIN_ELEMENT*> none;
    PGME_JTAG_CHAIN scan(none);
    RECORDING_SRAM sram(nullptr, &scan, nullptr);
    PGME_JTAG_SRAM_ALGORITHM::PROGRESS_CONTEXT context{&sram, 1000};
    for (unsigned bits : {0u, 100u, 300u, 50u})
        PGME_JTAG_SRAM_ALGORITHM::progress_indicator(&context, bits);
    EXPECT_EQ(sram.steps, (std::vector<unsigned>{0, 100, 200, 50}));
}

// Two downloads at once (two engines of one process) count their own steps.
TEST(PgmeSramProgress, TwoDownloadsKeepTheirOwnCounts)
{
    std::vector<PGM_CHAIN_ELEMENT*> none;
    PGME_JTAG_CHAIN scan(none);
    RECORDING_SRAM first(nullptr, &scan, nullptr);
    RECORDING_SRAM second(nullptr, &scan, nullptr);
    PGME_JTAG_SRAM_ALGORITHM::PROGRESS_CONTEXT one{&first, 1000};
    PGME_JTAG_SRAM_ALGORITHM::PROGRESS_CONTEXT two{&second, 1000};
    PGME_JTAG_SRAM_ALGORITHM::progress_indicator(&one, 400);
    PGME_JTAG_SRAM_ALGORITHM::progress_indicator(&two, 100);
    PGME_JTAG_SRAM_ALGORITHM::progress_indicator(&one, 500);
    PGME_JTAG_SRAM_ALGORITHM::progress_indicator(&two, 150);
    EXPECT_EQ(first.steps, (std::vector<unsigned>{400, 100}));
    EXPECT_EQ(second.steps, (std::vector<unsigned>{100, 50}));
}

}  // namespace

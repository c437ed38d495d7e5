// DUTs configured through the rig IP's data stream, judged by the user-mode
// checks of the rig engine, the single-slot tests, the DUT id read and what
// the board tool shows of the simulated rig.
#include "pgmd_pltv_engine.h"

#include "messaging.h"
#include "pgmd_rig_fixture.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

const char* const passive = "Trelvin (Passive)";

std::string detected(const std::string& what)
{
    return "Successfully detect usermode string or JTAG ID - " + what;
}

class PgmdPltvUsermode : public PGMD_RIG_FIXTURE
{
protected:
    void SetUp() override
    {
        PGMD_RIG_FIXTURE::SetUp();
        select_both_sides(m_engine);
    }
    void TearDown() override
    {
        m_engine.unlock_hardware(false);
        PGMD_RIG_FIXTURE::TearDown();
    }

    // A raw bitstream that pgmfile makes for a device (design: a --design
    // name, or empty for a user's design).
    std::vector<uint8_t> raw_image(const std::string& device, const std::string& design)
    {
        const std::string path = m_root + "/" + device + "-" + design + ".rbf";
        const std::string make = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device " + device +
                                 " --seed 5" + (design.empty() ? "" : " --design " + design) + " -o " + path +
                                 " > /dev/null";
        EXPECT_EQ(std::system(make.c_str()), 0);
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The passive configuration of a slot's DUT from the rig: nCONFIG pulsed
    // with the slot configured, MSEL set, then the data in one scan through
    // the data port of the width. Leaves the rig side started.
    void stream_into(unsigned slot, unsigned width, unsigned msel, const std::vector<uint8_t>& data)
    {
        ASSERT_TRUE(m_engine.startup_hardware(false, true));
        bool slots[4] = {};
        slots[slot] = true;
        ASSERT_TRUE(m_engine.pellam_set_config_dut_index(slots, false));
        ASSERT_TRUE(m_engine.pellam_simply_write(PGMD_PELLAM_IP_MSEL, 6, 0, false));
        ASSERT_TRUE(m_engine.pellam_reconfigure_dut());
        ASSERT_TRUE(m_engine.pellam_simply_write(PGMD_PELLAM_IP_MSEL, 6, msel, false));
        const unsigned port = width == 1 ? PGMD_PELLAM_IP_DATA_X1 : width == 8 ? PGMD_PELLAM_IP_DATA_X8
                              : width == 16 ? PGMD_PELLAM_IP_DATA_X16 : PGMD_PELLAM_IP_DATA_X32;
        ASSERT_TRUE(m_engine.load_jtag_virtual_instruction(false, port, PGMD_PLTV_ENGINE::PGMD_ALL_DUTS, false, false));
        ASSERT_TRUE(m_engine.load_jtag_instruction(false, 12, 0));
        const unsigned bits = unsigned(data.size() * 8);
        ASSERT_EQ(vji_access_dr(m_engine.m_pellam_device, bits, VJI_DR_WAIT, 0, bits, data.data(), 0, 0, nullptr), 0u);
    }
    // The built-in rig with its rig IP's entry changed, ready as the fixture's.
    void use_rig_ip(const std::function<void(nlohmann::json& node)>& change)
    {
        std::ifstream in(std::string(ZENTREL_SOURCE_DIR) + "/sim/boards/pltv_rig.json");
        nlohmann::json rig = nlohmann::json::parse(in);
        change(rig["devices"][0]["hub"]["nodes"][0]);
        use_boards(write_board("pltv_rig", rig.dump()) + ":pltv_duts");
        ready_rig();
        select_both_sides(m_engine);
    }
    // Slot 0's Halcor V running the test design of a page.
    void configure_test_design(unsigned page)
    {
        stream_into(0, 1, 17, raw_image("HLCVD410X2", page ? "dut_test_page1" : "dut_test_page0"));
    }

    PGMD_PLTV_ENGINE m_engine;
};

TEST_F(PgmdPltvUsermode, ADutTakesAWholeStreamOfItsOwnAtTheWidthItsMselSelects)
{
    struct CASE
    {
        const char* name;
        unsigned width, msel;
        const char* device;
        size_t trailing_ff, cut_to;  // bytes after the stream, bytes kept (0: all)
        bool configured;
        const char* count;  // the clock count posted when CONF_DONE stayed low
    };
    const CASE cases[] = {
        {"passive serial", 1, 17, "HLCVD410X2", 0, 0, true, nullptr},
        {"x32 with 0xFF after the stream", 32, 12, "HLCVD410X2", 4, 0, true, nullptr},
        {"x8 compressed", 8, 26, "HLCVD410X2", 0, 0, true, nullptr},
        {"x8 data while MSEL selects passive serial", 8, 17, "HLCVD410X2", 0, 0, false, "1"},
        {"another device's stream, refused with the header", 1, 17, "OMBVD520Y4", 0, 0, false, "160"},
        {"a stream cut short", 16, 5, "HLCVD410X2", 0, 2048, false, "1024"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> data = raw_image(c.device, "dut_test_page0");
        data.insert(data.end(), c.trailing_ff, 0xFF);
        if (c.cut_to)
            data.resize(c.cut_to);
        stream_into(0, c.width, c.msel, data);
        MSG_CAPTURE capture;
        std::vector<std::string> list;
        bool condone_failed = !c.configured;
        EXPECT_EQ(m_engine.pellam_check_usermode(0, dut_idcodes[0], 2, false, false, false, passive, true,
                                                 &condone_failed, &list),
                  c.configured);
        EXPECT_EQ(condone_failed, !c.configured);
        if (c.configured)
        {
            EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());
            EXPECT_EQ(list, (std::vector<std::string>{detected("CONST-0"), detected("OSC"), detected("0x02E11EFD")}));
        }
        else
        {
            const std::vector<std::string> errors = {
                "Trelvin (Passive) configuration failed -- CONDONE failed to go high",
                std::string("Passive configuration failed -- NSTATUS goes low at ") + c.count + " clock cycles"};
            EXPECT_EQ(capture.texts(MSG_KIND_ERROR), errors);
            EXPECT_EQ(list, errors);
        }
        m_engine.unlock_hardware(false);
    }
}

TEST_F(PgmdPltvUsermode, TheChecksOfEachFlowPostTheirMessagesAndTheRemoteUpdateChecksPageOne)
{
    struct CASE
    {
        uint8_t mode;
        bool ru;
        std::vector<std::string> list;
        const char* design;  // what the board tool shows afterwards
    };
    const std::vector<std::string> page0 = {detected("CONST-0"), detected("OSC"), detected("0x02E11EFD")};
    const std::vector<std::string> page1 = {detected("CONST-1"), detected("OSC"), detected("0x02E11EFD")};
    std::vector<std::string> flash = {"Compression OFF (Page 0)"}, skipped = page0, updated = page0;
    flash.insert(flash.end(), page0.begin(), page0.end());
    skipped.push_back("Skip RU because current flash is not big enough to house two pages of data");
    updated.push_back("Performing RU");
    updated.insert(updated.end(), page1.begin(), page1.end());
    const CASE cases[] = {
        {2, false, page0, "test design, page 0"},
        {1, false, flash, "test design, page 0"},
        {0, false, skipped, "test design, page 0"},
        {0, true, updated, "test design, page 1"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mode) + (c.ru ? " with remote update" : ""));
        configure_test_design(0);
        MSG_CAPTURE capture;
        std::vector<std::string> list;
        EXPECT_TRUE(m_engine.pellam_check_usermode(0, dut_idcodes[0], c.mode, false, false, c.ru, passive, true,
                                                   nullptr, &list));
        EXPECT_EQ(list, c.list);
        EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());
        m_engine.unlock_hardware(false);
        EXPECT_EQ(rig_ip("slot 0 dut"), std::string("HLCVD410X2, ") + c.design);
    }
}

// With every check asked for, the checks go on after a failure, and the
// result passes only when all of them passed: a wrong page fails although
// the JTAG id is right.
TEST_F(PgmdPltvUsermode, EveryCheckRunsWithAllAndOneFailureFailsTheWhole)
{
    struct CASE
    {
        bool all;
        std::vector<std::string> infos;
    };
    const CASE cases[] = {{false, {}}, {true, {detected("OSC"), detected("0x02E11EFD")}}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.all ? "all" : "up to the first failure");
        configure_test_design(0);
        MSG_CAPTURE capture;
        EXPECT_FALSE(m_engine.pellam_check_usermode(0, dut_idcodes[0], 2, true, c.all, false, passive, true, nullptr,
                                                    nullptr));
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
                  std::vector<std::string>{"Configuration checkout fail - Basic CONST checking fail"});
        EXPECT_EQ(capture.texts(MSG_KIND_INFO), c.infos);
        m_engine.unlock_hardware(false);
    }
}

TEST_F(PgmdPltvUsermode, AUsersOwnDesignCountsByConfDoneAlone)
{
    stream_into(0, 1, 17, raw_image("HLCVD410X2", ""));
    {
        MSG_CAPTURE capture;
        bool condone_failed = true;
        EXPECT_TRUE(m_engine.pellam_check_usermode(0, dut_idcodes[0], 2, false, true, false, "mine", false,
                                                   &condone_failed, nullptr));
        EXPECT_FALSE(condone_failed);
        EXPECT_TRUE(capture.messages().empty());  // no checks and no failure for a design that went high
    }
    ASSERT_TRUE(m_engine.pellam_reconfigure_dut());
    MSG_CAPTURE capture;
    EXPECT_FALSE(m_engine.pellam_check_usermode(0, dut_idcodes[0], 2, false, true, false, "mine", false, nullptr,
                                                nullptr));
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              (std::vector<std::string>{"mine configuration failed -- CONDONE failed to go high",
                                        "Passive configuration failed -- NSTATUS goes low at 0 clock cycles"}));
}

TEST_F(PgmdPltvUsermode, ATestDesignReportingAnotherIdcodeFailsTheJtagIdCheck)
{
    use_rig_ip([](nlohmann::json& node) { node["slots"][0]["design_idcode"] = "0x02E99EFD"; });
    configure_test_design(0);
    MSG_CAPTURE capture;
    EXPECT_FALSE(m_engine.pellam_check_usermode(0, dut_idcodes[0], 2, false, false, false, passive, true, nullptr,
                                                nullptr));
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              std::vector<std::string>{"Configuration checkout fail - JTAG atom checking fail"});
}

TEST_F(PgmdPltvUsermode, FaultsKeepConfDoneLowOrRefuseTheStreamAtTheirClock)
{
    const struct
    {
        const char* key;
        nlohmann::json value;
        const char* count;
    } cases[] = {{"conf_done", "never", "32768"}, {"nstatus_low_at_clock", 4096, "4096"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        use_rig_ip([&](nlohmann::json& node) { node[c.key] = c.value; });
        configure_test_design(0);
        MSG_CAPTURE capture;
        EXPECT_FALSE(m_engine.pellam_check_usermode(0, dut_idcodes[0], 2, false, false, false, passive, true, nullptr,
                                                    nullptr));
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
                  (std::vector<std::string>{"Trelvin (Passive) configuration failed -- CONDONE failed to go high",
                                            std::string("Passive configuration failed -- NSTATUS goes low at ") +
                                                c.count + " clock cycles"}));
        m_engine.unlock_hardware(false);
    }
}

TEST_F(PgmdPltvUsermode, TheUserModeTestReadsOneSelectorAsALine)
{
    configure_test_design(0);
    m_engine.unlock_hardware(false);
    const struct
    {
        unsigned selector;
        const char* text;
    } cases[] = {
        {0, "Slot 0 User Test: Read String :: CONST-0\n"}, {1, "Slot 0 User Test: Read String :: OSC\n"},
        {2, "Slot 0 User Test: JTAG ID :: 0x02E11EFD\n"},  {7, "\n"},
        {3, "Slot 0 User Test: Remote Update\n"},          {0, "Slot 0 User Test: Read String :: CONST-1\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.selector);
        EXPECT_EQ(m_engine.usermode_test(0, c.selector), c.text);
        EXPECT_EQ(m_engine.m_pellam_data, nullptr);
        EXPECT_FALSE(m_engine.m_pellam_locked);
    }
    EXPECT_TRUE(other_process_takes_chain());
}

// The rig FPGA holds the loader design and the card both pages.
TEST_F(PgmdPltvUsermode, ThePassiveTestLetsTheRigsFlashLoaderConfigureAPage)
{
    use_flash_card_rig();
    const std::string loader = m_root + "/loader.sof", content = m_root + "/card.pof";
    make_flash_card_files(loader, content);
    program_flash_card(loader, content);
    select_both_sides(m_engine);
    MSG_CAPTURE capture;
    EXPECT_EQ(m_engine.passive_usermode_test(2, 0, true), "Slot 2 User Test: Read String :: CONST-1\n");
    EXPECT_EQ(m_engine.passive_usermode_test(2, 2, false), "Slot 2 User Test: JTAG ID :: 0x02E11EFD\n");
    EXPECT_EQ(m_engine.passive_usermode_test(2, 0, false), "Slot 2 User Test: Read String :: CONST-0\n");
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());
    // Powered off, the DUT holds no design; the selector-2 test only waits for CONF_DONE.
    m_engine.mem_new_pellam(true);
    ASSERT_TRUE(m_engine.startup_hardware(false, true));
    ASSERT_TRUE(m_engine.powercntl_pellam(false));
    m_engine.unlock_hardware(false);
    EXPECT_EQ(m_engine.passive_usermode_test(2, 2, false), "");
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              std::vector<std::string>{"Passive (PFL - Page 0 uncompressed bitstream) configuration failed -- "
                                       "CONDONE failed to go high"});
    EXPECT_EQ(m_engine.m_pellam_data, nullptr);
    EXPECT_TRUE(other_process_takes_chain());

    // The rig's default image holds no loader: the card is out of reach.
    ASSERT_TRUE(m_engine.configure_pellam_image());
    EXPECT_EQ(m_engine.passive_usermode_test(2, 0, false), "");
    EXPECT_THAT(rig_ip("slot 0 dut"), testing::HasSubstr("waiting for data"));
}

TEST_F(PgmdPltvUsermode, ReadingTheDutIdsConfiguresTheRigAndFillsBothArrays)
{
    const std::string unshipped = std::filesystem::path(rig_image).parent_path().parent_path().string();
    setenv("ZENTREL_UNSHIPPED_DATA", unshipped.c_str(), 1);
    bool is_dut_cells[4] = {};
    uint32_t id_cells[4] = {9, 9, 9, 9};
    bool* is_dut = is_dut_cells;
    uint32_t* id = id_cells;
    MSG_CAPTURE capture;
    ASSERT_TRUE(m_engine.read_dut_id(&is_dut, &id));
    unsetenv("ZENTREL_UNSHIPPED_DATA");
    EXPECT_EQ(std::vector<bool>(is_dut_cells, is_dut_cells + 4), (std::vector<bool>{true, false, true, true}));
    EXPECT_EQ(std::vector<uint32_t>(id_cells, id_cells + 4),
              (std::vector<uint32_t>{dut_idcodes[0], 7, dut_idcodes[1], dut_idcodes[2]}));
    EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());
    EXPECT_EQ(m_engine.m_hardware_error, 0u);
    EXPECT_FALSE(m_engine.m_pellam_locked);
    EXPECT_FALSE(m_engine.m_dut_locked);
    EXPECT_EQ(m_engine.m_pellam_data, nullptr);
    EXPECT_EQ(m_engine.m_dut_count, 0u);
    EXPECT_TRUE(other_process_takes_chain());
    // Another process sees the DUT chain of the last slot read: slot 3's Dravel V alone.
    const std::string duts = board_text("pltv_duts");
    EXPECT_NE(duts.find("device 1: DRVVD630Z6"), std::string::npos) << duts;
    EXPECT_EQ(duts.find("device 2:"), std::string::npos) << duts;
    EXPECT_EQ(rig_ip("dut chain"), "slot 3");
}

TEST_F(PgmdPltvUsermode, NconfigOfTheSingleDutIsPulsedAtPositionZeroOnly)
{
    ASSERT_TRUE(m_engine.pellam_set_single_active_dut(2, false, true));
    EXPECT_TRUE(m_engine.pulse_dut_nconfig(0));
    EXPECT_FALSE(m_engine.m_dut_locked);
    EXPECT_EQ(m_engine.m_dut_count, 0u);
    // Another process finds the DUT holding the instruction, its chain state kept.
    const std::string duts = board_text("pltv_duts");
    EXPECT_NE(duts.find("device 1: OMBVD520Y4\n  instruction    0x001 NCONFIG"), std::string::npos) << duts;
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([&] { m_engine.pulse_dut_nconfig(1); }));
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR), std::vector<std::string>{"active == 0"});
}

}  // namespace

namespace {

// With no slot connected the DUT cable's chain is empty: TDO reads high, as
// an open chain's pull-up does, and nothing hangs or breaks.
TEST_F(PgmdPltvUsermode, ADutCableWithNothingConnectedReadsAllOnes)
{
    ASSERT_TRUE(m_engine.configure_pellam_image());  // the rig IP starts over: no slot connected
    EXPECT_EQ(board_text("pltv_duts").find("device 1:"), std::string::npos);
    m_engine.set_dut_count(1);
    uint32_t id = 0;
    MSG_CAPTURE capture;
    EXPECT_TRUE(m_engine.dut_read_jtag_id(id, 0));
    EXPECT_EQ(id, 0xFFFFFFFFu);
    EXPECT_FALSE(m_engine.m_dut_locked);
}

}  // namespace

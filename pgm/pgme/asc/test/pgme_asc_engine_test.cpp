// The active-serial algorithm inside the engine, where a user-facing run
// cannot reach: the progress the engine's callback sees, a user stop on the
// last chunk, and the device selection's page walk over page layouts.
#include "genutil.h"
#include "messaging.h"
#include "pgme_asc_algorithm.h"
#include "pgme_programmer.h"
#include "settings.h"

#include "sim_asc_port_flash.h"
#include "sim_model_registry.h"
#include "spi_nor_board_config.h"
#include "zentrel_sim_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr unsigned CABLE_ID = 471;

std::vector<unsigned> g_percents;
PGME_PROGRAMMER* g_engine = nullptr;
bool g_stop_at_100 = false;

void record(unsigned percent)
{
    g_percents.push_back(percent);
    if (g_stop_at_100 && percent == 100 && g_engine != nullptr)
        g_engine->set_user_stop(true);
}

// The port's flash that also keeps every command it was sent, in wire order
// (board-file model "asc_wire").
std::vector<std::vector<uint8_t>> g_wire;

class WIRE_RECORDING_FLASH : public SIM_ASC_PORT_FLASH
{
public:
    using SIM_ASC_PORT_FLASH::SIM_ASC_PORT_FLASH;
    void transaction(const uint8_t* write, size_t write_bits, uint8_t* read, size_t read_bits) override
    {
        if (!nconfig_high() && write != nullptr)
            g_wire.emplace_back(write, write + write_bits / 8);
        SIM_ASC_PORT_FLASH::transaction(write, write_bits, read, read_bits);
    }
};

const SIM_MODEL_REGISTRATION s_wire_flash(
    "asc_wire", "the port's flash keeping the commands it was sent",
    SIM_SPI_FACTORY([](const nlohmann::json& entry, std::string& error) -> std::unique_ptr<SIM_SPI_TARGET> {
        SPI_NOR_CONFIG config;
        if (!spi_nor_config_from_json(entry, config, error))
            return nullptr;
        return std::make_unique<WIRE_RECORDING_FLASH>(config);
    }));

class AscEngine : public ZENTREL_SIM_TEST
{
protected:
    AscEngine() : ZENTREL_SIM_TEST("asc_engine_", "") {}
    void SetUp() override
    {
        ZENTREL_SIM_TEST::SetUp();
        ::setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        use_boards(write_board("asc.json", R"({"name": "asc_engine", "cable": {"name": "ByteLancer II", "port": "USB-47",
            "id": 471, "features": "0x2000"}, "devices": [], "active_serial": {)" +
                                               m_flash + "}}"));
        std::vector<uint8_t> bytes = m_bytes;
        if (bytes.empty())
        {
            bytes.resize(5000);
            for (size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = uint8_t(i * 31 + 7);
        }
        g_wire.clear();
        PGMIO_BITFIELD data;
        data.set_file_kind(PGMIO_FILE_POF);
        data.set_device_name("ZS16");
        data.add_section(PGM_POF_BLOCK_CONFIG, 0, PGM_BIT_ARRAY(bytes.data(), unsigned(bytes.size() * 8)));
        if (m_page_bytes != 0 || m_mode_word != 0)
        {
            PGMIO_ASC_SETTINGS settings;
            settings.mode_word = m_mode_word;
            if (m_page_bytes != 0)
                settings.info.page_bytes = m_page_bytes;
            data.set_asc_settings(settings);
        }
        m_file = (m_dir / "f.pof").string();
        ASSERT_TRUE(PGMIO_CONTAINER::write_file(m_file, data));
        ASSERT_TRUE(m_engine.set_hardware(CABLE_ID));
        ASSERT_TRUE(
            PGM_CHAIN_ELEMENT::create_chain_element(&m_element, true, &m_file, true, PGMIO_PS_X1, false, false));
        m_engine.set_progress_func(&record);
        g_engine = &m_engine;
        g_percents.clear();
        g_stop_at_100 = false;
    }
    void TearDown() override
    {
        g_engine = nullptr;
        cfg_set_value("pgme_asc_sector_mode", "");
        ZENTREL_SIM_TEST::TearDown();
    }
    bool run(uint32_t operations)
    {
        m_element.set_operation_mask(operations);
        return m_engine.engage(PGM_ACTIVE_SERIAL, &m_chain, false, nullptr);
    }

    // The board's flash (a write busy for six status reads) and the file's
    // data (empty: 5000 seeded bytes), for a fixture to change.
    std::string m_flash = R"("model": "asc_wire", "size": "0x200000", "signature": "0x14", "busy_polls": 6)";
    std::vector<uint8_t> m_bytes;
    uint16_t m_page_bytes = 0;  // the page size the file gives (0: none)
    uint32_t m_mode_word = 0;   // the file's active-serial mode word
    std::string m_file;
    PGME_PROGRAMMER m_engine;
    PGM_CHAIN_ELEMENT m_element{PGM_DEVICE_INDEX::lookup_device("ZS16")};
    std::vector<PGM_CHAIN_ELEMENT*> m_chain{&m_element};
};

// Bulk erase (the sector setting off): one percent per busy poll attempt,
// the erase over at the first attempt that sees the flash ready.
TEST_F(AscEngine, BulkEraseClimbsOnePercentPerAttempt)
{
    cfg_set_value("pgme_asc_sector_mode", "0");
    MSG_CAPTURE messages;
    ASSERT_TRUE(run(PGM_OP_ERASE));
    // Six busy reads, the seventh ready; then the engine's 100 at the run's end.
    EXPECT_EQ(g_percents, (std::vector<unsigned>{1, 2, 3, 4, 5, 6, 100}));
}

// A stop that comes with the last chunk still fails the operation, and the
// run ends canceled, not failed.
TEST_F(AscEngine, UserStopAfterTheLastChunkCancelsTheRun)
{
    for (uint32_t operation : {PGM_OP_BLANK_CHECK, PGM_OP_PROGRAM, PGM_OP_VERIFY})
    {
        SCOPED_TRACE(operation);
        if (operation == PGM_OP_VERIFY)
        {
            MSG_CAPTURE quiet;
            ASSERT_TRUE(run(PGM_OP_PROGRAM));
        }
        g_stop_at_100 = true;
        MSG_CAPTURE messages;
        EXPECT_FALSE(run(operation));
        g_stop_at_100 = false;
        const std::vector<std::string> infos = messages.texts(MSG_KIND_INFO);
        EXPECT_NE(std::find(infos.begin(), infos.end(), "Operation canceled"), infos.end());
        EXPECT_FALSE(messages.contains(MSG_KIND_ERROR, 209012)) << "Operation failed after a stop";
    }
}

size_t commands_sent(uint8_t opcode)
{
    return size_t(std::count_if(g_wire.begin(), g_wire.end(),
                                [opcode](const std::vector<uint8_t>& c) { return !c.empty() && c[0] == opcode; }));
}

// A signature the flash database knows identifies the flash at the run's
// start and end without the identification read.
TEST_F(AscEngine, KnownSignatureNeedsNoIdentificationRead)
{
    MSG_CAPTURE messages;
    ASSERT_TRUE(run(PGM_OP_BLANK_CHECK));
    EXPECT_EQ(commands_sent(0xAB), 2u);
    EXPECT_EQ(commands_sent(0x9F), 0u);
}

// Pages that hold only 0xFF are never sent: an erased flash holds them.
struct BLANK_PAGES_CASE
{
    const char* what;
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> programmed;  // the page programs' addresses
};

class AscEngineBlankPages : public AscEngine, public testing::WithParamInterface<BLANK_PAGES_CASE>
{
protected:
    AscEngineBlankPages() { m_bytes = GetParam().bytes; }
};

TEST_P(AscEngineBlankPages, AreNotSent)
{
    MSG_CAPTURE messages;
    EXPECT_TRUE(run(PGM_OP_PROGRAM | PGM_OP_VERIFY));
    std::vector<uint32_t> programmed;
    for (const std::vector<uint8_t>& c : g_wire)
        if (c.size() >= 4 && c[0] == 0x02)
            programmed.push_back(uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | c[3]);
    EXPECT_EQ(programmed, GetParam().programmed);
}

std::vector<uint8_t> pages(std::initializer_list<uint8_t> fills)
{
    std::vector<uint8_t> bytes;
    for (uint8_t fill : fills)
        bytes.insert(bytes.end(), 256, fill);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, AscEngineBlankPages,
    testing::Values(BLANK_PAGES_CASE{"all_blank", pages({0xFF, 0xFF, 0xFF}), {}},
                    BLANK_PAGES_CASE{"blank_page_between", pages({0x00, 0xFF, 0x5A}), {0x000, 0x200}}),
    [](const testing::TestParamInfo<BLANK_PAGES_CASE>& info) { return std::string(info.param.what); });

// The quad flashes' configuration registers: one that already holds what
// the compared bits want is not written (its rewrite would store the same
// value, so only the wire shows it); one that does not is.
struct REGISTER_CASE
{
    const char* what;
    const char* flash;
    uint32_t mode_word;
    unsigned runs;                 // the wire kept of the last
    std::vector<uint8_t> written;  // the register write sent (empty: none)
};

class AscEngineRegister : public AscEngine, public testing::WithParamInterface<REGISTER_CASE>
{
protected:
    AscEngineRegister()
    {
        m_flash = std::string(R"("model": "asc_wire", "size": "0x1000000", )") + GetParam().flash;
        m_mode_word = GetParam().mode_word;
    }
};

TEST_P(AscEngineRegister, IsWrittenOnlyWhenItDiffers)
{
    MSG_CAPTURE messages;
    for (unsigned run_number = 0; run_number < GetParam().runs; ++run_number)
    {
        g_wire.clear();
        ASSERT_TRUE(run(PGM_OP_PROGRAM));
    }
    std::vector<uint8_t> written;
    for (const std::vector<uint8_t>& c : g_wire)
        if (c.size() == 3 && (c[0] == 0xB1 || c[0] == 0x01))
            written = c;
    EXPECT_EQ(written, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Flows, AscEngineRegister,
    testing::Values(
        REGISTER_CASE{"micron_mode5_0xEF_0x3F_left_alone",
                      R"("id": "0x20BA18", "signature": "0x00", "needs_flag_read": true, "nv_config": "0x3FEF")", 5, 1,
                      {}},
        REGISTER_CASE{"micron_mode5_0xFF_0xFF_rewritten", R"("id": "0x20BA18", "signature": "0x00",
                      "needs_flag_read": true)", 5, 1, {0xB1, 0xEF, 0xFF}},
        REGISTER_CASE{"spansion_set_to_0x82", R"("id": "0x012018", "signature": "0x00")", 0, 1, {0x01, 0x00, 0x82}},
        REGISTER_CASE{"spansion_0x82_left_alone", R"("id": "0x012018", "signature": "0x00")", 0, 2, {}}),
    [](const testing::TestParamInfo<REGISTER_CASE>& info) { return std::string(info.param.what); });

// The auto-address-increment flash, six bytes whose middle word is blank.
class AscEngineWords : public AscEngine
{
protected:
    AscEngineWords()
    {
        m_flash = R"("model": "asc_wire", "size": "0x200000", "id": "0xBF2541", "signature": "0x00", "aai_only": true)";
        m_bytes = {0x12, 0x34, 0xFF, 0xFF, 0x56, 0x78};
    }
};

// Two sequences: each opened by a write enable and a word with its address,
// the blank word sent as nothing but the write disable that ends the first,
// a write disable at the end; between them only status polls.
TEST_F(AscEngineWords, SixBytesGoOutInTheirWireOrder)
{
    MSG_CAPTURE messages;
    ASSERT_TRUE(run(PGM_OP_PROGRAM));
    // Its signature is unknown: the identification read names it.
    EXPECT_EQ(commands_sent(0x9F), 2u);
    const auto first = std::find_if(g_wire.begin(), g_wire.end(),
                                    [](const std::vector<uint8_t>& c) { return !c.empty() && c[0] == 0xAD; });
    ASSERT_NE(first, g_wire.end());
    std::vector<std::vector<uint8_t>> sent;
    for (auto it = std::prev(first); it != g_wire.end() && sent.size() < 8; ++it)
        if ((*it)[0] != 0x05)
            sent.push_back(*it);
    // 0x12 0x34 and 0x56 0x78 bit-reversed; then the identification of the
    // run's end: its own write disable and the signature read.
    const std::vector<std::vector<uint8_t>> expected = {
        {0x06}, {0xAD, 0x00, 0x00, 0x00, 0x48, 0x2C}, {0x04}, {0x06}, {0xAD, 0x00, 0x00, 0x04, 0x6A, 0x1E}, {0x04},
        {0x04}, {0xAB, 0x00, 0x00, 0x00}};
    EXPECT_EQ(sent, expected);
}

// A file whose page size is not the flash's: a page program that ran past
// the flash's 256-byte page would wrap inside it and overwrite its start.
class AscEngineFilePage : public AscEngine, public testing::WithParamInterface<uint16_t>
{
protected:
    AscEngineFilePage() { m_page_bytes = GetParam(); }
};

TEST_P(AscEngineFilePage, ProgramsNoPageAcrossTheFlashsPageEnd)
{
    MSG_CAPTURE messages;
    EXPECT_TRUE(run(PGM_OP_PROGRAM | PGM_OP_VERIFY));
    EXPECT_FALSE(messages.contains(MSG_KIND_ERROR, 209027)) << "verify failed";
}

INSTANTIATE_TEST_SUITE_P(LargerOrUneven, AscEngineFilePage, testing::Values(uint16_t(512), uint16_t(100)));

// The page walk for Program (a 256-byte window): pages that hold the
// address or start inside the window select the flash; m_n_active counts
// the pages up to the one that selected it.
TEST(AscPageWalk, SelectsByPageRangesAndCountsThePagesWalked)
{
    PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZS16"));
    element.set_operation_mask(0);
    ASSERT_TRUE(element.setup_child_device("ZS16", PGM_OP_VERIFY, true));
    ASSERT_TRUE(element.setup_child_device("ZS16", PGM_OP_PROGRAM, false));
    ASSERT_TRUE(element.setup_child_device("ZS16", PGM_OP_PROGRAM, false));
    element.set_child_range(0, 0x0000, 0x1000 * 8);   // [0, 0x1000), verify only
    element.set_child_range(1, 0x2000, 0x100 * 8);    // [0x2000, 0x2100)
    element.set_child_range(2, 0x4080, 0x80 * 8);     // [0x4080, 0x4100)
    std::vector<PGM_CHAIN_ELEMENT*> chain{&element};
    PGME_ASC_ALGORITHM asc(nullptr, &chain, nullptr);
    struct CASE
    {
        unsigned address;
        unsigned filter;
        bool selected;
        unsigned walked;
    } cases[] = {
        {0x0000, PGM_OP_PROGRAM, false, 3},  // the verify page has no Program; none holds 0
        {0x0000, PGM_OP_VERIFY, true, 1},
        {0x2080, PGM_OP_PROGRAM, true, 2},   // inside page 1
        {0x1F80, PGM_OP_PROGRAM, true, 2},   // page 1 starts inside the window
        {0x1F00, PGM_OP_PROGRAM, false, 3},  // page 1 starts at the window's end
        {0x4000, PGM_OP_PROGRAM, true, 3},   // page 2 starts inside the window
        {0x4100, PGM_OP_PROGRAM, false, 3},  // past every page
        {0xFFFFFFFF, PGM_OP_PROGRAM, true, 2},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.address << " filter " << c.filter);
        EXPECT_EQ(asc.set_active_device(c.address, c.filter, 0xFFFFFFFF), c.selected);
        EXPECT_EQ(asc.get_n_active(), c.walked);
        EXPECT_EQ(asc.get_op_mask()[0].active != 0, c.selected);
    }
    // One position given: another one selects nothing and the count stays.
    EXPECT_FALSE(asc.set_active_device(0x2080, PGM_OP_PROGRAM, 1));
    EXPECT_EQ(asc.get_n_active(), 2u);
}

}  // namespace

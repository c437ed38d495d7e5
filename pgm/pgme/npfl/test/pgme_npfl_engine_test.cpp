// The NAND flash loader in process, where a child process cannot reach: a
// user's stop between two blocks, the endurance loop that no run calls,
// and the waits init takes from the settings.
#include "pgme_npfl_algorithm.h"

#include "messaging.h"
#include "pgme_programmer.h"

#include "pfl_test_board.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace {

namespace fs = std::filesystem;

// 8 Mbit small-page 8-bit part: 64 blocks of 32 pages of 512 + 16 bytes,
// the reserved area blocks 56 to 63.
std::string tiny_node(const std::string& flash_extra = "")
{
    return R"({"kind": "nand_loader", "rba_start": 7, "flash": {"maker": "0x7E", "device": "0x30", "blocks": 64,
        "pages_per_block": 32, "page_words": 512, "spare_words": 16, "small_page": true, "marker_column": 6)" +
           flash_extra + "}}";
}

constexpr size_t PAGE = 528;
constexpr size_t BLOCK = 32 * PAGE;

class NpflEngine : public PFL_TEST_BOARD
{
protected:
    NpflEngine() : PFL_TEST_BOARD("npfl_engine_") {}

    // The element of nand.pof for the flash (pages START:BYTES,... seeded),
    // its pages asked to program, as zentrel_pgm sets them.
    void element_of(const std::string& pages, const std::string& density = "NAND_8Mb")
    {
        const std::string file = (m_dir / "nand.pof").string();
        ASSERT_EQ(zentrel_run_in(m_dir, {zentrel_program("pgmfile"), "make", "--device", "ZT1A", "--flash", density,
                                         "--pages", pages, "--seed", "7", "-o", file})
                      .status,
                  0);
        m_element = std::make_unique<PGM_CHAIN_ELEMENT>(PGM_DEVICE_INDEX::lookup_device("ZT1A"));
        ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(m_element.get(), true, &file, true, PGMIO_PS_X1, false,
                                                            false));
        for (unsigned c = 1; c < m_element->get_n_children(PGM_POF_BLOCK_FLASH); ++c)
            m_element->set_child_operation_mask(PGM_OP_PROGRAM, c);
        m_element->set_operation_mask(0);
        m_element->set_position(0);
        m_chain = {m_element.get()};
    }

    std::vector<uint8_t> flash() const
    {
        std::ifstream in(m_dir / "state" / "pfltest" / "d0-ZT1A.hub.node1.flash0.bin", std::ios::binary);
        std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t bytes = 64 * BLOCK;
        return file.size() >= bytes ? std::vector<uint8_t>(file.end() - long(bytes), file.end()) : file;
    }

    // The image's first byte of a block against the flash's.
    bool holds_image(const std::vector<uint8_t>& array, size_t block) const
    {
        const uint8_t* data = m_element->get_bitfield()->find_section(PGM_POF_BLOCK_FLASH)->data.get_data();
        return std::equal(data + block * 16384, data + block * 16384 + 512, array.begin() + long(block * BLOCK));
    }

    std::unique_ptr<PGM_CHAIN_ELEMENT> m_element;
    std::vector<PGM_CHAIN_ELEMENT*> m_chain;
};

// The user stops once programming has done its first block (the erase
// before it ends at 100, programming starts again from 0).
PGME_PROGRAMMER* g_engine = nullptr;
unsigned g_starts = 0;

void stop_after_programs_first_block(unsigned percent)
{
    g_starts += percent == 0 ? 1 : 0;
    if (g_starts >= 1 && percent > 0 && g_engine != nullptr)
        g_engine->set_user_stop(true);
}

TEST_F(NpflEngine, AStopBetweenBlocksEndsTheRunBeforeTheNextBlockAndWritesNoTable)
{
    write(tiny_node());
    element_of("0:65536");
    {
        PGME_PROGRAMMER engine;
        ASSERT_TRUE(engine.set_hardware(PFL_TEST_BOARD::CABLE_ID));
        g_engine = &engine;
        g_starts = 0;
        engine.set_progress_func(stop_after_programs_first_block);
        MSG_CAPTURE capture;
        EXPECT_FALSE(engine.engage(PGM_JTAG, &m_chain, false, nullptr));
        g_engine = nullptr;
    }
    reset_clients();
    const std::vector<uint8_t> array = flash();
    ASSERT_EQ(array.size(), 64 * BLOCK);
    EXPECT_TRUE(holds_image(array, 0));
    for (size_t block : {1, 2, 3})
        EXPECT_EQ(array[block * BLOCK], 0xFF) << "block " << block << " was written after the stop";
    EXPECT_EQ(array[63 * BLOCK], 0xFF) << "a table was written after the stop";
}

TEST_F(NpflEngine, TheEnduranceLoopRepeatsEraseAndProgramUntilOneFails)
{
    struct ROW
    {
        const char* what;
        std::string extra;  // the flash's keys
        unsigned attempts;  // made of 3
    };
    const ROW rows[] = {
        {"every attempt passes", "", 3},
        // Nine marked blocks in the child: more than the reserved area replaces.
        {"the first erase fails", R"(, "bad_blocks": [0, 1, 2, 3, 4, 5, 6, 7, 8])", 1},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        write(tiny_node(row.extra));
        element_of("0:262144");
        PGME_PROGRAMMER engine;
        ASSERT_TRUE(engine.set_hardware(PFL_TEST_BOARD::CABLE_ID));
        MSG_CAPTURE capture;
        {
            PGME_NPFL_ALGORITHM npfl(&engine, &m_chain, engine.get_chain_id(), engine.get_vji_pid());
            ASSERT_TRUE(npfl.init(PGME_ALL_DEVICES));
            EXPECT_EQ(npfl.manual_corrupt_block(3), row.attempts);
            npfl.end(PGME_ALL_DEVICES);
        }
        reset_clients();
        if (row.attempts == 3)
        {
            const std::vector<uint8_t> array = flash();
            ASSERT_EQ(array.size(), 64 * BLOCK);
            EXPECT_TRUE(holds_image(array, 0));
            EXPECT_TRUE(holds_image(array, 15));
        }
    }
}

// Per-user setting 83: the on-die ECC of a large page and the read wait it needs.
TEST_F(NpflEngine, TheEccSettingGivesTheLargePageReadWait)
{
    ::setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
    struct ROW
    {
        int value;
        unsigned wait_us;
        bool ecc_off;
    };
    const ROW rows[] = {{1, 70, false}, {0, 25, true}};
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.value);
        write(R"({"kind": "nand_loader", "rba_start": 1003, "flash": {"maker": "0x7E", "device": "0x57",
            "blocks": 1024, "small_page": false, "marker_column": 1}})");
        cfg_set_user_ini_int_value(PGME_NPFL_ALGORITHM::ECC_SETTING, row.value);
        element_of("0:16384", "NAND_1Gb");
        PGME_PROGRAMMER engine;
        ASSERT_TRUE(engine.set_hardware(PFL_TEST_BOARD::CABLE_ID));
        PGME_NPFL_ALGORITHM npfl(&engine, &m_chain, engine.get_chain_id(), engine.get_vji_pid());
        EXPECT_TRUE(npfl.init(PGME_ALL_DEVICES));
        EXPECT_EQ(npfl.settings().read_dr_delay_us, row.wait_us);
        EXPECT_EQ(npfl.settings().disable_ecc, row.ecc_off);
        EXPECT_EQ(npfl.rba_first_block(), 1003u);
        EXPECT_EQ(npfl.rba_last_block(), 1023u);
        npfl.end(PGME_ALL_DEVICES);
        reset_clients();
    }
    ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace

// The flash-name queries over recording loader algorithms on the simulated
// board: each asks the loader family's algorithm for the position it was
// given and hands its answer back; the serial flash name goes through the
// legacy silicon-id table and the generic size rule.
#include "pgme_recording_algorithm.h"
#include "pgme_sim_fixture.h"

#include "settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PgmeFlashNameQueries : public PGME_SIM_FIXTURE
{
protected:
    void SetUp() override
    {
        PGME_SIM_FIXTURE::SetUp();
        g_trace.clear();
        g_failing.clear();
        g_flash_name.clear();
        g_silicon_id = 0;
        register_recording_algorithms();
        make_chain(ps_board_devices, 0);
    }
    void TearDown() override
    {
        for (unsigned step = 0; step < PGME_STEP_COUNT; ++step)
            PGME_FAMILY_REGISTRY::set_algorithm(PGME_RUN_STEP(step), nullptr);
        cfg_set_value("pgme_sfl_legacy_auto_detect_flow", "");
        PGME_SIM_FIXTURE::TearDown();
    }
};

}  // namespace

TEST_F(PgmeFlashNameQueries, EachLoaderFamilyNamesTheFlashAtThePosition)
{
    g_flash_name = "CFI_512Mb";
    EXPECT_EQ(m_engine.get_cfi_name(m_chain, 2), "CFI_512Mb");
    EXPECT_EQ(m_engine.get_n_cfi_flash(m_chain, 1), 2u);
    std::vector<std::string> names;
    m_engine.get_cfi_name_list(&names, m_chain, 1, 2);
    EXPECT_EQ(names, (std::vector<std::string>{"CFI_512Mb", "CFI_512Mb"}));
    g_flash_name = "NAND_1Gb";
    EXPECT_EQ(m_engine.get_npfl_device_name(m_chain, 0), "NAND_1Gb");
    g_flash_name = "MT25QU512";
    EXPECT_EQ(m_engine.get_qpfl_device_name(m_chain, 1), "MT25QU512");
    EXPECT_EQ(g_trace, (std::vector<std::string>{"PFL.get_cfi_string(2)", "PFL.get_n_cfi_flash(1)",
                                                 "PFL.get_cfi_string_list(1,2)", "NPFL.get_nand_string(0)",
                                                 "QPFL.read_jic_device_id(1)"}));
    // Nothing found: empty names, no flashes.
    g_failing = {"PFL.get_cfi_string(2)", "PFL.get_n_cfi_flash(2)", "NPFL.get_nand_string(2)"};
    EXPECT_EQ(m_engine.get_cfi_name(m_chain, 2), "");
    EXPECT_EQ(m_engine.get_n_cfi_flash(m_chain, 2), 0u);
    EXPECT_EQ(m_engine.get_npfl_device_name(m_chain, 2), "");
    // Without a registered algorithm nothing is named.
    PGME_FAMILY_REGISTRY::set_algorithm(PGME_STEP_QPFL, nullptr);
    EXPECT_EQ(m_engine.get_qpfl_device_name(m_chain, 1), "");
    EXPECT_EQ(get_jic_device_name_from_id(m_chain, 1), "NO_STRING");
}

TEST_F(PgmeFlashNameQueries, SerialFlashNamesGoByTheSizeRule)
{
    struct CASE
    {
        const char* loader_name;
        unsigned silicon_id;
        bool legacy;
        const char* expected;
    };
    const CASE cases[] = {
        {"KELSQ256*2", 0, false, "QSPI512MB"},
        {"KELSQL1024", 0, false, "QSPI1GB"},
        {"KELSO16", 0, false, "KELSO16"},
        {"", 0, false, ""},
        // The legacy flow names by the silicon id; KELSO4 has no size prefix.
        {"MT25QU01G", 68, true, "KELSO4"},
        {"MT25QU01G", 25, true, "QSPI256MB"},
        {"MT25QU01G", 99, true, ""},
    };
    for (const CASE& c : cases)
    {
        g_flash_name = c.loader_name;
        g_silicon_id = c.silicon_id;
        cfg_set_value("pgme_sfl_legacy_auto_detect_flow", c.legacy ? "on" : "");
        g_trace.clear();
        EXPECT_EQ(m_engine.get_jic_device_name_from_id(m_chain, 1), c.expected) << c.loader_name;
        // The board has no dummy bits: the tap position is the position.
        EXPECT_EQ(g_trace, std::vector<std::string>{"SFL.read_jic_silicon_id(1)"});
    }
}

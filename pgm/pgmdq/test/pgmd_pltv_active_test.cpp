// The active-serial test on the simulated rig, end to end: the loader image
// (.jic) of the DUT's serial configuration flash goes into the DUT through
// its serial flash loader, the DUT board is power-cycled, and the DUT reads
// its stream from its own flash once the rig selects active serial.
#include "pgmd_pltv_manager.h"

#include "messaging.h"
#include "pgmd_manager_fixture.h"
#include "pgmd_pltv_engine.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

const std::string active_line = "CMD @HLCVD410X2 @Active Serial @3.0 V @- @Internal 12.5 Mhz";

class PgmdPltvActive : public PGMD_MANAGER_FIXTURE
{
protected:
    void SetUp() override
    {
        PGMD_MANAGER_FIXTURE::SetUp();
        // A loader image smaller than a flash of 256 Mbit or more: the
        // rig's images hold the test design alone.
        m_settings->set("PGME_ALLOW_ALL_SMALLER_FILE", "on");
        m_manager = std::make_unique<PGMD_PLTV_MANAGER>();
        select_both_sides(*m_manager->m_engine);
        m_folder = m_work + "/jic_HLCVD410X2_asx1_int12_5_3_0v";
        m_base = m_folder + "/jic_HLCVD410X2_asx1_int12_5_3_0v";
    }
    void TearDown() override
    {
        m_manager.reset();
        PGMD_MANAGER_FIXTURE::TearDown();
    }
    // The loader images of the test, made by the converter from the DUT's
    // test design as the project generation would.
    void make_images(const std::string& design = "dut_HLCVD410X2.sof")
    {
        fs::create_directories(m_folder);
        const std::string db = std::string(ZENTREL_BINARY_DIR) + "/unshipped/pgm_db/";
        for (const char* flash : {"KELSO128", "KELSQ128", "KELSQ256", "KELSQ512"})
            ASSERT_EQ(run_program("zentrel_cpf", {"-c", "-d", flash, "-s", "HLCVD410X2", db + design, image(flash)}), 0);
    }
    std::string image(std::string flash) const
    {
        std::transform(flash.begin(), flash.end(), flash.begin(), ::tolower);
        return m_base + "_" + flash + ".jic";
    }
    std::vector<std::string> run(const std::string& line)
    {
        std::vector<std::string> lines{line};
        testing::internal::CaptureStdout();
        std::vector<std::string> out = m_manager->execute_test(1, lines.data(), false);
        testing::internal::GetCapturedStdout();
        return out;
    }
    std::unique_ptr<PGMD_PLTV_MANAGER> m_manager;
    std::string m_folder, m_base;
};

// The DUT's flash is found to be a KELSQ256: its image is verified (the
// flash is erased), programmed, and after the power cycle the DUT
// configures from it and passes its checks.
TEST_F(PgmdPltvActive, TheDutConfiguresFromItsFlash)
{
    make_images();
    MSG_CAPTURE capture;
    const std::vector<std::string> out = run(active_line);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), "RESULT 0 ==> " + active_line + " - Pass");
    EXPECT_THAT(out, Contains("SFL detected - KELSQ256"));
    EXPECT_THAT(out, Contains("Succefullly program flash memory -- program flash as defined in " + image("KELSQ256")));
    EXPECT_EQ(configurations(0), "1");
    EXPECT_THAT(rig_ip("slot 0 dut"), HasSubstr("test design"));
    for (unsigned slot = 0; slot < 4; ++slot)
        EXPECT_EQ(supply(slot), "off") << slot;
    cfg_read_user_ini_file();
    EXPECT_EQ(cfg_get_user_ini_int_value(94, -1), 0);
}

}  // namespace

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
#include <fstream>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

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
    // The flash detection and the first verification fail as expected:
    // a passing test's log holds no error of theirs.
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{});
    EXPECT_THAT(out, Contains("SFL detected - KELSQ256"));
    EXPECT_THAT(out, Contains("Succefullly program flash memory -- program flash as defined in " + image("KELSQ256")));
    // The checks ran the remote update of a two-page flash: the DUT runs
    // the test design's page 1 now.
    EXPECT_THAT(out, Contains("Performing RU"));
    EXPECT_EQ(configurations(0), "1");
    EXPECT_EQ(rig_ip("slot 0 dut"), "HLCVD410X2, test design, page 1");
    for (unsigned slot = 0; slot < 4; ++slot)
        EXPECT_EQ(supply(slot), "off") << slot;
    cfg_read_user_ini_file();
    EXPECT_EQ(cfg_get_user_ini_int_value(94, -1), 0);
}

// A second test of the line finds the image in the flash and skips the
// programming. The DUT configures from its flash once more in it: it powers
// up with MSEL at active serial before its image is verified.
TEST_F(PgmdPltvActive, TheNextTestFindsTheImageInTheFlash)
{
    make_images();
    std::vector<std::string> lines{active_line, active_line};
    testing::internal::CaptureStdout();
    const std::vector<std::string> out = m_manager->execute_test(2, lines.data(), false);
    testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, Contains("RESULT 1 ==> " + active_line + " - Pass"));
    EXPECT_THAT(out, Contains("Succefullly program flash memory -- does not program flash because the flash content "
                              "already same as defined in " + image("KELSQ256")));
    EXPECT_EQ(configurations(0), "3");
}

// A caller who says the flash holds the content while it is erased: nothing
// is detected or programmed, and the DUT refuses what its flash holds.
TEST_F(PgmdPltvActive, AnErasedFlashLeavesTheDutUnconfigured)
{
    make_images();
    std::vector<std::string> lines{active_line};
    testing::internal::CaptureStdout();
    const std::vector<std::string> out = m_manager->execute_test(1, lines.data(), true);
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), "RESULT 0 ==> " + active_line + " - Fail");
    EXPECT_THAT(out, Not(Contains("SFL detected - KELSQ256")));
    EXPECT_EQ(configurations(0), "0");
    EXPECT_THAT(rig_ip("slot 0 dut"), HasSubstr("refused"));
}

// A DUT board whose flash is a 1024-Mbit Kelsq: the detection names a flash
// the rig does not take, an internal error that ends the run; setting 94 is
// back to 0.
TEST_F(PgmdPltvActive, AnUnsupportedFlashIsAnInternalError)
{
    std::ifstream in(std::string(ZENTREL_SOURCE_DIR) + "/sim/boards/pltv_duts.json");
    nlohmann::json duts = nlohmann::json::parse(in);
    nlohmann::json& flash = duts["slots"][0]["hub"]["nodes"][0]["flash"];
    flash["size"] = "0x8000000";
    flash["id"] = "0xEF6021";
    use_boards("pltv_rig:" + write_board("pltv_duts", duts.dump()));
    ready_rig();
    m_manager = std::make_unique<PGMD_PLTV_MANAGER>();
    select_both_sides(*m_manager->m_engine);
    make_images();
    MSG_CAPTURE capture;
    std::vector<std::string> lines{active_line};
    testing::internal::CaptureStdout();
    const bool returned = msg_run_guarded([&] { m_manager->execute_test(1, lines.data(), false); });
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(returned);
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR),
              std::vector<std::string>{"Unsupported KELSO/KELSQ device for Pellam Trelvin"});
    cfg_read_user_ini_file();
    EXPECT_EQ(cfg_get_user_ini_int_value(94, -1), 0);
}

// A FIFO in the place of the detected flash's image: the programming fails
// and the test ends with its line, without waiting for a writer.
TEST_F(PgmdPltvActive, AFifoInPlaceOfTheImageFailsTheTest)
{
    make_images();
    fs::remove(image("KELSQ256"));
    ASSERT_EQ(mkfifo(image("KELSQ256").c_str(), 0600), 0);
    const std::vector<std::string> out = run(active_line);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), "RESULT 0 ==> " + active_line + " - Fail");
    EXPECT_THAT(out, Contains("Configuration not started - Fail to program JIC " + m_base + ".jic"));
    EXPECT_EQ(configurations(0), "0");
}

// zentrel_pgm puts the loader image into the DUT and programs the flash
// behind it, as a run of its own would; the flash then verifies against the
// image and not against another design's.
TEST_F(PgmdPltvActive, ZentrelPgmProgramsTheDutsFlash)
{
    make_images();
    const std::string other = m_folder + "/other.jic";
    ASSERT_EQ(run_program("zentrel_cpf", {"-c", "-d", "KELSQ256", "-s", "HLCVD410X2",
                                          std::string(ZENTREL_BINARY_DIR) + "/unshipped/pgm_db/dut_HLCVD410X2_cmp.sof",
                                          other}),
              0);
    {
        PGMD_PLTV_ENGINE engine;
        select_both_sides(engine);
        const uint8_t alone[4] = {1, 0, 0, 0};
        ASSERT_TRUE(engine.pellam_set_active_dut(alone, false, true));
    }
    std::ofstream(m_work + "/zentrel.ini") << "PGME_ALLOW_ALL_SMALLER_FILE=on\n";
    struct ROW
    {
        std::string operation;
        int status;
    };
    const ROW rows[] = {
        {"v;" + image("KELSQ256") + "@1", 3},  // no loader in the DUT yet
        {"pi;" + image("KELSQ256") + "@1", 0},
        {"v;" + image("KELSQ256") + "@1", 0},
        {"v;" + other + "@1", 3},
    };
    for (const ROW& row : rows)
        EXPECT_EQ(run_program("zentrel_pgm", {"-c", duts_name, "-m", "JTAG", "-o", row.operation}), row.status)
            << row.operation;
    EXPECT_THAT(board_text("pltv_duts"), HasSubstr("configured image 32768 of 32768 bits"));
}

}  // namespace

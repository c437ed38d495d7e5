// The manager's request for the programming files of a test list, on the
// simulated rig: the slots read from the rig go to the project generation,
// and the files it makes are what the rig's tests then program and configure.
#include "pgmd_pltv_manager.h"

#include "messaging.h"
#include "pgmd_manager_fixture.h"
#include "pgmd_pltv_engine.h"

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

class PgmdPltvGenerateRaw : public PGMD_MANAGER_FIXTURE
{
protected:
    void SetUp() override
    {
        PGMD_MANAGER_FIXTURE::SetUp();
        setenv("ZENTREL_SH", (std::string(ZENTREL_BINARY_DIR) + "/bin/zentrel_sh").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("ZENTREL_SH");
        PGMD_MANAGER_FIXTURE::TearDown();
    }
    std::vector<std::string> m_lines = {"PROCESS +Generate PFL IP @HLCVD410X2 @Passive Serial @P30 2Gb 16-bits CFI flash"};
};

TEST_F(PgmdPltvGenerateRaw, AFlashCardSlotPassesTheCardsNameAlone)
{
    // Flash card 1 (id 4) in slot 1 beside the Halcor V in slot 0.
    nlohmann::json rig = nlohmann::json::parse(std::ifstream(std::string(ZENTREL_SOURCE_DIR) + "/sim/boards/pltv_rig.json"));
    rig["devices"][0]["hub"]["nodes"][0]["slots"][1] = 4;
    use_boards(write_board("pltv_rig", rig.dump()) + ":pltv_duts");
    ready_rig();
    PGMD_PLTV_MANAGER manager;
    select_both_sides(*manager.m_engine);

    MSG_CAPTURE capture;
    EXPECT_TRUE(manager.generate_raw_file(unsigned(m_lines.size()), m_lines.data()));
    const std::string project = "pfl_f1_at1_cfi1_HLCVD410X2_at0_ps";
    EXPECT_THAT(capture.texts(MSG_KIND_INFO),
                ::testing::Contains("Process 1 : Succesful to generate file - Success to compile project " + m_work +
                                    "/" + project + "/" + project + ".zpf"));
    EXPECT_TRUE(fs::exists(m_work + "/" + project + "/" + project + ".sof"));
}

TEST_F(PgmdPltvGenerateRaw, AnUnreachableRigGivesFalseAndMakesNothing)
{
    PGMD_PLTV_MANAGER manager;  // no rig hardware selected
    MSG_CAPTURE capture;
    EXPECT_FALSE(manager.generate_raw_file(unsigned(m_lines.size()), m_lines.data()));
    EXPECT_TRUE(capture.texts(MSG_KIND_INFO).empty());
    EXPECT_TRUE(fs::is_empty(m_work));
}

// The programming files of a test made by the project generation on the
// rig's slots, then the test of that line: what the converter wrote reaches
// the DUT's flash or the flash card, and the DUT configures from it.
class PgmdPltvGeneratedFiles : public PgmdPltvGenerateRaw
{
protected:
    void TearDown() override
    {
        m_manager.reset();
        PgmdPltvGenerateRaw::TearDown();
    }
    void make_manager()
    {
        m_manager = std::make_unique<PGMD_PLTV_MANAGER>();
        select_both_sides(*m_manager->m_engine);
    }
    // Generates the steps, which must all pass, then runs the test line
    // `times` times.
    std::vector<std::string> generate_and_run(std::vector<std::string> steps, const std::string& line,
                                              unsigned times = 1)
    {
        MSG_CAPTURE capture;
        EXPECT_TRUE(m_manager->generate_raw_file(unsigned(steps.size()), steps.data()));
        EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());
        std::vector<std::string> lines(times, line);
        testing::internal::CaptureStdout();
        std::vector<std::string> out = m_manager->execute_test(times, lines.data(), false);
        testing::internal::GetCapturedStdout();
        return out;
    }
    std::unique_ptr<PGMD_PLTV_MANAGER> m_manager;
};

TEST_F(PgmdPltvGeneratedFiles, TheDutConfiguresFromTheGeneratedLoaderImage)
{
    m_settings->set("PGME_ALLOW_ALL_SMALLER_FILE", "on");
    make_manager();
    const std::string line = "CMD @HLCVD410X2 @Active Serial @3.0 V @- @Internal 12.5 Mhz";
    const std::vector<std::string> out =
        generate_and_run({"PROCESS -Generate SOF @HLCVD410X2",
                          "PROCESS +Generate JIC @HLCVD410X2 @Active Serial @3.0 V @Internal 12.5 Mhz"},
                         line, 2);
    const std::string image = m_work + "/jic_HLCVD410X2_asx1_int12_5_3_0v/jic_HLCVD410X2_asx1_int12_5_3_0v_kelsq256.jic";
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), "RESULT 0 ==> " + line + " - Pass");
    EXPECT_THAT(out, ::testing::Contains("Succefullly program flash memory -- program flash as defined in " + image));
    // Configured from its own flash after the power cycle, then the remote
    // update to page 1; the second test finds the whole image, page 1
    // included, in the flash.
    EXPECT_THAT(out, ::testing::Contains("RESULT 1 ==> " + line + " - Pass"));
    EXPECT_THAT(out, ::testing::Contains("Succefullly program flash memory -- does not program flash because the "
                                         "flash content already same as defined in " + image));
    EXPECT_EQ(rig_ip("slot 0 dut"), "HLCVD410X2, test design, page 1");
}

TEST_F(PgmdPltvGeneratedFiles, TheDutConfiguresFromBothPagesOfTheGeneratedCardContent)
{
    // The loader design reads page 1 where the Halcor V's content puts it.
    use_flash_card_rig(0x2100000);
    make_manager();
    const std::string line = "CMD @HLCVD410X2 @Fast Passive Parallel x16 @1.8 V @cfi1 @-";
    const std::vector<std::string> out = generate_and_run(
        {"PROCESS +Generate PFL IP @HLCVD410X2 @Fast Passive Parallel x16 @P30 2Gb 16-bits CFI flash",
         "PROCESS -Generate SOF @HLCVD410X2", "PROCESS +Generate PFL POF @HLCVD410X2"},
        line);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front(), "RESULT 0 ==> " + line + " - Pass");
    for (const char* design : {"CONST-0", "CONST-1"})
        EXPECT_THAT(out, ::testing::Contains("Successfully detect usermode string or JTAG ID - " + std::string(design)));
    EXPECT_EQ(configurations(0), "2") << "both pages";
    EXPECT_EQ(run_program("zentrel_pgm", {"-c", rig_name, "-m", "JTAG", "-o",
                                          "v;" + m_work + "/pof_HLCVD410X2/pof_HLCVD410X2.pof@1"}),
              0)
        << "the card holds the content";
}

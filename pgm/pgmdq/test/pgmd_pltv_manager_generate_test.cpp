// The manager's request for the programming files of a test list, on the
// simulated rig: the slots read from the rig go to the project generation.
#include "pgmd_pltv_manager.h"

#include "messaging.h"
#include "pgmd_manager_fixture.h"
#include "pgmd_pltv_engine.h"

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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

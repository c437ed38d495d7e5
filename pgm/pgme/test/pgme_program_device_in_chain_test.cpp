// The single-device entry on the simulated three-FPGA board: one call reads
// the chain, puts the file on the device at the position and runs the
// engine; what it built is gone afterwards.
#include "pgme_family_step.h"
#include "pgme_program_device_in_chain.h"
#include "pgme_sim_fixture.h"

#include "messaging.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The SRAM configuration family of the tests: notes what each element of
// the chain it was given asks for.
std::vector<std::string> g_seen;

class NOTING_SRAM : public PGME_FAMILY_STEP
{
public:
    void run(PGME_RUN_CONTEXT& run) override
    {
        for (const PGM_CHAIN_ELEMENT* element : *run.chain)
            g_seen.push_back(element->get_device_name() + " " + std::to_string(element->get_operation_mask()) + " " +
                             std::filesystem::path(element->get_filename()).filename().string());
    }
};

PGME_FAMILY_STEP* make_noting(PGME_RUN_CONTEXT&)
{
    return new NOTING_SRAM;
}

class PgmeProgramDeviceInChain : public PGME_SIM_FIXTURE
{
protected:
    void SetUp() override
    {
        PGME_SIM_FIXTURE::SetUp();
        g_seen.clear();
        PGME_FAMILY_REGISTRY::set(PGME_STEP_SRAM, make_noting);
        m_file = (m_dir / "middle.sof").string();
        const std::string command = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device ZN1F40 --seed 3 -o " +
                                    m_file + " > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    void TearDown() override
    {
        PGME_FAMILY_REGISTRY::set(PGME_STEP_SRAM, nullptr);
        PGME_SIM_FIXTURE::TearDown();
    }
    std::string m_file;
};

}  // namespace

TEST_F(PgmeProgramDeviceInChain, OneCallProgramsTheDeviceAtThePosition)
{
    unsigned meter = 0;
    unsigned char result = 9;
    MSG_CAPTURE capture;
    EXPECT_TRUE(pgme_export_program_device_in_chain(PS_BOARD_ID, 1, m_file.c_str(), &meter, &result));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"ZD5A20 0 ", "ZN1F40 1 middle.sof", "ZO2G60 0 "}));
    EXPECT_EQ(meter, 100u);
    EXPECT_TRUE(capture.contains(MSG_KIND_INFO, 209011));
}

TEST_F(PgmeProgramDeviceInChain, RefusalsPostTheEntrysMessage)
{
    struct CASE
    {
        unsigned hardware;
        unsigned position;
        const char* message;
    };
    const CASE cases[] = {
        {PS_BOARD_ID, 3, "Can't invoke Programmer to configure device"},
        {PS_BOARD_ID + 40, 0, "Can't invoke Programmer to configure device"},
    };
    for (const CASE& c : cases)
    {
        MSG_CAPTURE capture;
        EXPECT_FALSE(pgme_program_device_in_chain(c.hardware, c.position, m_file.c_str(), nullptr, 0xFFFFFFFF, nullptr));
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR), std::vector<std::string>{c.message});
        EXPECT_TRUE(g_seen.empty());
    }
}

TEST_F(PgmeProgramDeviceInChain, AFileForAnotherDeviceIsRefused)
{
    // The file is for the ZN1F40 in the middle; the chain holds a ZD5A20 at
    // position 0 and a ZO2G60 at 2. Nothing runs and nothing is reported
    // as programmed.
    for (unsigned position : {0u, 2u})
    {
        MSG_CAPTURE capture;
        unsigned char result = 9;
        EXPECT_FALSE(pgme_export_program_device_in_chain(PS_BOARD_ID, position, m_file.c_str(), nullptr, &result));
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(g_seen.empty());
        const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("is for device ZN1F40, not for device "), std::string::npos) << errors[0];
        EXPECT_FALSE(capture.contains(MSG_KIND_INFO, 209011));
    }
}

// The fixture of the tests that run on the built-in hps_fuse board: a
// scratch folder of the test's own for the board's state, and the virtual
// clock.
#pragma once

#include "genutil.h"
#include "jtaglink.h"
#include "sim_device_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

class HPS_FUSE_BOARD_TEST : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = std::filesystem::temp_directory_path() /
                 ("hps-fuse-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        setenv("ZENTREL_SIM_STATE", (m_root / "state").c_str(), 1);
        setenv("ZENTREL_SIM_BOARDS", "hps_fuse", 1);
        gen_clock_use_virtual(true);
        vji_test_reset();
        sim_use_device_database();  // the board file leaves its codes to the database
    }
    void TearDown() override
    {
        vji_test_reset();
        gen_clock_use_virtual(false);
        unsetenv("ZENTREL_SIM_BOARDS");
        unsetenv("ZENTREL_SIM_STATE");
        std::filesystem::remove_all(m_root);
    }

    std::filesystem::path m_root;
};

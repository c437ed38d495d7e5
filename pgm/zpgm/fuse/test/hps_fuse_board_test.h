// The fixture of the tests that run on the built-in hps_fuse board: the
// shared simulated-board fixture on that board, with the device database
// that the board file leaves its codes to.
#pragma once

#include "sim_device_database.h"
#include "zentrel_sim_test.h"

class HPS_FUSE_BOARD_TEST : public ZENTREL_SIM_TEST
{
protected:
    HPS_FUSE_BOARD_TEST() : ZENTREL_SIM_TEST("hps_fuse_", "hps_fuse") {}
    void SetUp() override
    {
        ZENTREL_SIM_TEST::SetUp();
        sim_use_device_database();
    }
};

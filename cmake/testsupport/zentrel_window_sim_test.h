// What the tests that open windows in process on simulated boards share
// (they link the framework's GUI test support): ZENTREL_SIM_TEST's folder,
// boards, board state and virtual clock, the framework in test mode, and
// every window closed and every queued answer dropped after each test,
// before the boards are forgotten.
#pragma once

#include "zentrel_sim_test.h"

#include <appframe.h>
#include <zui_gui_test.h>

class ZENTREL_WINDOW_SIM_TEST : public ZENTREL_SIM_TEST
{
protected:
    using ZENTREL_SIM_TEST::ZENTREL_SIM_TEST;
    void SetUp() override
    {
        zui_set_test_mode(true);
        ZENTREL_SIM_TEST::SetUp();
    }
    void TearDown() override
    {
        zui_test_reset();
        ZENTREL_SIM_TEST::TearDown();
    }
};

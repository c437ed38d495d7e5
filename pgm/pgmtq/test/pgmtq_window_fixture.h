// What the chain test window tests share: the chain tests' fixture with the
// framework in test mode and every window closed after each test.
#pragma once

#include "pgmtq_sim_fixture.h"
#include "zentrel_window_sim_test.h"

using PGMTQ_WINDOW_FIXTURE = PGMTQ_SIM_FIXTURE_ON<ZENTREL_WINDOW_SIM_TEST>;

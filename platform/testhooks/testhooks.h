// Test hooks of the windows: the regression-test mode, which the
// diagnostics, programmer and chain test windows ask to leave out what a
// test run cannot see (timings, host names, pop-ups). Off until switched on.
#pragma once

bool tst_is_regtest_mode();
void tst_set_regtest_mode(bool on);

// Running the target program until it exits (with performance counters),
// and the makers' internal speed test.
#pragma once

#include "gdbserver_settings.h"

class TOVA2DEBUG;

// Assigns the set's events to the counters, starts the processor and polls
// every 100 ms until it stops (or Ctrl-C pauses it), handles the stop and
// prints each counter; the events counted are taken out of the set. stop is
// why the processor stopped (TOVA2_STOP; TOVA2_STOP_EXIT only for the
// program's exit). False when the processor stopped answering while it ran
// (nothing is counted).
bool run_until_exit(TOVA2DEBUG* debug, PM_SET& set, int& stop);

// What stopped the processor, for a line that says so ("a break
// instruction", ...).
const char* stop_reason_text(int stop);

// 20 when the processor runs and cannot be paused; else the read and write
// speed lines and 0 (4 when the memory cannot be reached).
int debug_test(TOVA2DEBUG* debug);

// The functions a programmer window registers with its engine object (and
// the progress one with the engine's soft-CPU flash engine). The engine calls
// them on the run's worker thread; they serve the window of the current run,
// pgmwq_frame_wnd, and a run without one is an internal error.
#pragma once

#include "pgm_chain_element.h"

#include <atomic>
#include <vector>

// The last percentage the engine reported.
extern std::atomic<unsigned> progress_percent;

// Keeps the percentage and has the run window's "Update Progress Bar"
// action triggered on the GUI thread.
void pgmwq_set_progress(unsigned int percent);
// The engine takes the element out of the run's chain and deletes it next.
void pgmwq_remove_element_callback(PGM_CHAIN_ELEMENT* element);
// The run's chain as the run left it.
void pgmwq_set_programming_done_device_chain_callback(std::vector<PGM_CHAIN_ELEMENT*> chain);

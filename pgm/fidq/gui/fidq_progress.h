// The callbacks through which the engine and the programmer engine report
// progress and state from whichever thread runs them, and the process-wide
// values they use.
//
// fidq_frame_wnd is the window that last started a job (or the window whose
// Tcl command runs the engine on the GUI thread); the window clears it when
// it is destroyed, and a report that finds no window is dropped.
// A percentage reaches the window's progress bar through its hidden action
// "Update Progress Bar", the engine's state through "FIDQ Engine Thread";
// 0xFFFFFFFF and 0xFFFFFFFE switch the window's wait state on and off on
// the GUI thread.
#pragma once

#include <atomic>
#include <cstdint>

class FIDQ_FRAME_WND;

constexpr unsigned int FIDQ_PROGRESS_WAIT_ON = 0xFFFFFFFF;
constexpr unsigned int FIDQ_PROGRESS_WAIT_OFF = 0xFFFFFFFE;

extern std::atomic<FIDQ_FRAME_WND*> fidq_frame_wnd;
extern std::atomic<uint32_t> fidq_progress_percent;

void fidq_set_progress(unsigned int value);
void fidq_engine_state(unsigned int state);

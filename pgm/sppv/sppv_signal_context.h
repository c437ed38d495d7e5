// What the fatal-signal handlers need, kept ready in plain memory so that a
// handler reads it without calling into the C library's stdio or allocator.
#pragma once

#include <cstdint>
#include <ctime>

// The open report's descriptor (-1 while none is open) and absolute path.
void sppv_signal_context_set_report(int descriptor, const char* path);
void sppv_signal_context_set_quiet(bool quiet);

// Formats a time value as the standard library's asctime does, without the
// trailing newline, using only arithmetic: safe inside a signal handler. The
// local-time offset is the one taken when the library was loaded or the last
// report was started. The buffer holds at least 32 characters.
void sppv_signal_safe_time_text(std::time_t when, char* buffer);
void sppv_signal_context_refresh_time_offset();

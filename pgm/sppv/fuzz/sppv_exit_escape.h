// Part verification ends every run, a refused one too, with exit(). A fuzz
// program must go on to its next input, so while a run goes through
// sppv_fuzz_escape_exit the program's own exit() unwinds back to it instead;
// outside it exit() is the C library's.
#pragma once

// Runs run(context); false when the run ended in exit().
bool sppv_fuzz_escape_exit(void (*run)(void* context), void* context);

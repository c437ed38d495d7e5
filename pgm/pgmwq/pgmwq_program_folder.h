// The folder of the running program, where the companion program "zreg"
// lives. genutil has no test hook that moves it, so the window asks here.
#pragma once

#include <string>

// The program's folder, without a trailing separator.
std::string pgmwq_get_program_folder();

// Test hook: use this folder instead (null restores the program's own).
extern "C" void prog_gui_test_set_program_folder(const char* folder);

// The board files of sim/boards, compiled in (generated at configure time).
#pragma once

#include <cstddef>

struct SIM_BUILTIN_BOARD
{
    const char* name;
    const char* text;
};

extern const SIM_BUILTIN_BOARD sim_builtin_boards[];
extern const size_t sim_builtin_board_count;

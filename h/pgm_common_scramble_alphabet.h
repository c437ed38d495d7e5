// The 64 characters of the common library's data scrambler, value 0 first.
// Every scrambled text of the tool family (the setting lists of this
// folder, scrambled data files, access codes) is written with this order,
// so the scrambler and whatever makes scrambled texts take it from here.
// No blank, tab, line end, quote or backslash: scrambled texts stand in
// settings files and in C string literals unchanged.
#pragma once

// Hidden, like the tables: a visible inline variable would pin its library
// in memory for good.
#pragma GCC visibility push(hidden)

inline constexpr char PGM_COMMON_SCRAMBLE_ALPHABET[] =
    "NrMacyfbFiPQ7H5hleKDxzJB-WRpoE8jSVCA0IvdG4uwULT_t32n6gsZX9kYO1mq";
static_assert(sizeof(PGM_COMMON_SCRAMBLE_ALPHABET) == 65, "64 characters");

#pragma GCC visibility pop

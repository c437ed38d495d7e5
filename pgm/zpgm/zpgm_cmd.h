// Entry of the programmer command line zentrel_pgm: the program body, the
// argument rewriting of a soft-CPU flash run and the option table.
#pragma once

#include "cliframe.h"

#include <optional>
#include <string>
#include <vector>

// The program body: rewrites the words of a soft-CPU flash run, then runs
// the command line through the framework; returns the exit status.
int zpgm_main(int argc, char** argv);

// The words of a soft-CPU flash run (first argument "-u" or "--ufp", any
// case) rewritten for the framework's parser, the program name first and
// as many words as given; none for any other run, which is passed on as it
// is.
//   "--name-with-dashes=v"  every '-' before the first '=' becomes '_'
//   "-dVALUE"              a letter of the short-option table becomes
//                          "--" + its long form + the rest of the word
//   "-d" "1"               a long form ending in '=' takes the next word
//                          that does not begin with '-'; its own word
//                          becomes empty
std::optional<std::vector<std::string>> zpgm_manipulate_argument(int argc, const char* const* argv);

// The command line's own options (51 rows and the end row).
extern const ZEXE_OPTION_DEFINITION zpgm_option_def[];

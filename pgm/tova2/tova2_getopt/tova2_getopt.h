// The long-option parser of the soft-CPU tools. One source, compiled into each
// program (and each test) that needs it. The names are the conventional
// ones, kept inside a namespace so they never stand in for the C library's
// in a binary that also links it.
//
// Rules that differ from the C library's parser: a long name matches only
// its full length (no abbreviations), an argument kind other than 0 always
// requires an argument, a value after '=' of an option without one is
// dropped, and the argument of an option is the next word whatever it holds.
// Operands are moved behind the options in their order.
#pragma once

namespace tova2 {

struct option
{
    const char* name;
    int has_arg;  // 0 none; any other value: required
    int* flag;
    int val;
    int name_length;  // characters of name, compared on a match
};

// A record of an option table, its name length counted from the literal.
#define TOVA2_OPTION(name, has_arg, value) {name, has_arg, nullptr, value, int(sizeof(name) - 1)}

extern int optind;
extern char* optarg;
extern int opterr;
extern int optopt;

// Returns the option's value (its letter for a short one), 0 when its record
// has a flag, '?' for an unknown option or a missing argument, -1 when none
// is left; optind then indexes the first operand.
int getopt_long(int argc, char* const argv[], const char* short_options, const option* long_options,
                int* long_index);

// Starts a new vector: optind back to 1 and no word half read.
void getopt_reset();

}  // namespace tova2

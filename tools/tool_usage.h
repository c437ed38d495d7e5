// The usage of the small programs of tools/, a synopsis (the "Usage:" lines)
// and what the program does with its options: "--help" (or "-h") as the only
// argument prints both on standard output and the program ends with 0; a
// refused command line prints the synopsis on standard error and ends with 2.
#pragma once

#include <cstdio>
#include <cstring>

struct TOOL_USAGE
{
    const char* synopsis;
    const char* details;
};

inline bool tool_help_asked(int argc, char** argv)
{
    return argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
}

inline int tool_show_help(const TOOL_USAGE& usage)
{
    std::fputs(usage.synopsis, stdout);
    std::fputs(usage.details, stdout);
    return 0;
}

inline int tool_refuse_command_line(const TOOL_USAGE& usage)
{
    std::fputs(usage.synopsis, stderr);
    return 2;
}

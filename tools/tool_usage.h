// The usage text of the small programs of tools/: "--help" (or "-h") as the
// only argument prints it on standard output and the program ends with 0; a
// refused command line prints it on standard error and ends with 2.
#pragma once

#include <cstdio>
#include <cstring>

inline bool tool_help_asked(int argc, char** argv)
{
    return argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
}

inline int tool_show_help(const char* usage)
{
    std::fputs(usage, stdout);
    return 0;
}

inline int tool_refuse_command_line(const char* usage)
{
    std::fputs(usage, stderr);
    return 2;
}

// The window tests' look at the tree's tools (pgmfile, simboard, python3):
// a command line run through the shell, its standard output.
#pragma once

#include <cstdio>
#include <string>

inline std::string output_of(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

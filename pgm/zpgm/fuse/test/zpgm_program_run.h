// Runs the built zentrel_pgm as a user does, in a folder of the test's own,
// on the built-in hps_fuse board with the virtual clock and a configuration
// folder of the test's own (where the user's saved devices live).
#pragma once

#include "threads.h"

#include <filesystem>
#include <string>
#include <vector>

struct ZPGM_PROGRAM_RUN
{
    int status = -1;
    std::string out;
    std::string err;

    static ZPGM_PROGRAM_RUN run(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
                                bool debug = false)
    {
        ::setenv("ZENTREL_VIRTUAL_CLOCK", "1", 1);
        ::setenv("ZENTREL_SIM_BOARDS", "hps_fuse", 1);
        ::setenv("ZENTREL_SIM_STATE", (folder / "state").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        ::setenv("ZENTREL_INI", "", 1);
        ::setenv("ZENTREL_DEBUG", debug ? "1" : "", 1);
        std::vector<std::string> command = {std::string(ZENTREL_BINARY_DIR) + "/bin/zentrel_pgm"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        THR_PROCESS_RESULT result;
        thr_run_process(command, options, result);
        std::filesystem::current_path(here);
        return {result.status, result.output, result.error_output};
    }
};

// The hardware utilities a command-line program starts (chainprobe lists
// cables and chains) lie beside it. They are started with an argument
// vector: no shell reads a cable name, whatever it holds.
#include "cliframe.h"

#include "genutil.h"
#include "threads.h"

#include <cstdio>

bool zexe_run_utility(const std::string& name, const std::vector<std::string>& arguments, bool* started)
{
    std::vector<std::string> command = {gen_get_module_path() + "/" + name};
    command.insert(command.end(), arguments.begin(), arguments.end());
    THR_PROCESS_OPTIONS options;
    THR_PROCESS_RESULT result;
    std::fflush(stdout);
    std::fflush(stderr);
    const bool ok = thr_run_process(command, options, result);
    if (started != nullptr)
        *started = result.started;
    return ok;
}

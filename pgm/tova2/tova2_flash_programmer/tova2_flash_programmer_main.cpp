// tova2-flash-programmer: the soft-CPU flash engine run once from its own
// command line; the engine's result is the exit status.
#include "tova2_flash_programmer_engine.h"
#include "tova2_fp_options.h"

#include "messaging.h"

#include <csignal>

namespace {

// Every input file is read before the target is touched: a file that cannot
// be read stops the run with its own status, so no partial image is
// erased or programmed.
unsigned read_files(TOVA2_PROGRAMMER_ENGINE& engine, const TOVA2_FP_OPTIONS& options)
{
    for (const char* file : options.files)
        if (const unsigned status = engine.process_file_input(file); status != 0)
            return status;
    return 0;
}

int run(int argc, char** argv)
{
    TOVA2_PROGRAMMER_ENGINE engine;
    const TOVA2_FP_OPTIONS options = tova2_fp_parse(argc, argv, engine);
    if (options.error)
    {
        tova2_fp_print_usage(stderr);
        return 16;
    }
    if (options.help)
    {
        tova2_fp_print_usage(stdout);
        return 0;
    }
    TOVA2_PROGRAMMER_ENGINE::debug_opt = options.debug;
    TOVA2_PROGRAMMER_ENGINE::quiet_opt = options.quiet;
    options.apply([&](auto... settings) { return engine.arguments_parser(settings...); });
    if (const unsigned status = read_files(engine, options); status != 0)
        return static_cast<int>(status);
    void (*before)(int) = std::signal(SIGINT, TOVA2_PROGRAMMER_ENGINE::interrupt);
    const unsigned status = engine.execute();
    std::signal(SIGINT, before);
    return static_cast<int>(status);
}

}  // namespace

int main(int argc, char** argv)
{
    msg_set_stack_size(0);
    return msg_exe_main(argc, argv, run);
}

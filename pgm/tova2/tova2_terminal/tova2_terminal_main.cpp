// tova2-terminal: relays between the console and a JTAG UART of the
// soft-CPU design on the board.
#include "tova2_terminal_options.h"
#include "tova2_terminal_relay.h"
#include "version.h"

#include <cstdio>

int main(int argc, char** argv)
{
    TOVA2_TERMINAL_SETTINGS settings;
    tova2_terminal_parse_options(argc, argv, settings);
    if (settings.command_line_error)
    {
        std::printf("%s: exiting because one or more illegal options were detected\n", settings.program);
        return 1;
    }
    tova2_terminal_set_dump_flags(settings);
    if (settings.show_version)
    {
        std::printf("%s: Version %s\n", settings.program, ver_get_version().c_str());
        return 0;
    }
    if (settings.dumping('c'))
        tova2_terminal_show_effective_command_line(settings.program, settings);
    if (settings.show_help)
    {
        tova2_terminal_show_help(settings);
        return 0;
    }
    // The JTAG UART connection has no target to hand words to: a word left
    // after the options would be dropped.
    if (!settings.target_args.empty())
    {
        std::fprintf(stderr, "%s: the JTAG UART connection takes no target arguments: '%s' is not used\n",
                     settings.program, settings.target_args.front().c_str());
        std::printf("%s: exiting because one or more illegal options were detected\n", settings.program);
        return 1;
    }
    return tova2_terminal_run_ihost(settings);
}

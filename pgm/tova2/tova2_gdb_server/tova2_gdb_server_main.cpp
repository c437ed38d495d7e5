// tova2-gdb-server: downloads a program into a soft CPU through its debug
// core and serves GDB over TCP, or starts, stops or runs it until it exits.
#include "gdbserver_run.h"
#include "gdbserver_settings.h"

int main(int argc, char** argv)
{
    GDBSERVER_SETTINGS settings;
    gdbserver_parse_options(argc, argv, settings);
    if (settings.command_line_error || settings.help)
    {
        print_help(settings.command_line_error);
        return 16;
    }
    return GDBSERVER_RUN(settings).run();
}

// zentrel_pgm: the programmer command line.
#include "zpgm_cmd.h"

#include "messaging.h"
#include "tova2_flash_programmer_engine.h"

#include <csignal>

int main(int argc, char** argv)
{
    msg_set_stack_size(0);
    // Ctrl-C asks a soft-CPU flash run to stop at its next step, which then
    // ends the run cleanly; the handler before comes back at the end.
    const auto before = std::signal(SIGINT, TOVA2_PROGRAMMER_ENGINE::interrupt);
    const int status = msg_exe_main(argc, argv, zpgm_main);
    if (before != SIG_ERR)
        std::signal(SIGINT, before);
    return status;
}

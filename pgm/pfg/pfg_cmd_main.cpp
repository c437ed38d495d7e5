// zentrel_pfg: the programming-file generator's command line.
#include "pfg_cmd.h"

#include "messaging.h"

#include <csignal>

int main(int argc, char** argv)
{
    // A file-size limit makes a write fail instead of ending the program,
    // so a cut-off output is reported, its temporary file removed and the
    // older file kept.
    std::signal(SIGXFSZ, SIG_IGN);
    msg_set_stack_size(0);
    return msg_exe_main(argc, argv, pfg_cmd_main);
}

// zentrel_cpf: the programming-file converter command line.
#include "zcpg_cmd.h"

#include "messaging.h"

#include <csignal>

int main(int argc, char** argv)
{
    // A file-size limit makes a write fail instead of ending the program,
    // so a cut-off output is reported and its temporary file removed.
    std::signal(SIGXFSZ, SIG_IGN);
    msg_set_stack_size(0);
    return msg_exe_main(argc, argv, zcpg_main);
}

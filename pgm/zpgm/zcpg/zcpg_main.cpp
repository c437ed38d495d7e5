// zentrel_cpf: the programming-file converter command line.
#include "zcpg_cmd.h"

#include "messaging.h"

int main(int argc, char** argv)
{
    msg_set_stack_size(0);
    return msg_exe_main(argc, argv, zcpg_main);
}

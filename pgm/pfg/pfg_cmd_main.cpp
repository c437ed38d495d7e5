// zentrel_pfg: the programming-file generator's command line.
#include "pfg_cmd.h"

#include "messaging.h"

int main(int argc, char** argv)
{
    msg_set_stack_size(0);
    return msg_exe_main(argc, argv, pfg_cmd_main);
}

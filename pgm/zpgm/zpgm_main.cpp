// zentrel_pgm: the programmer command line.
#include "zpgm_cmd.h"

#include "messaging.h"

int main(int argc, char** argv)
{
    msg_set_stack_size(0);
    return msg_exe_main(argc, argv, zpgm_main);
}

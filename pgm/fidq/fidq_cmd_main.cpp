// zentrel_fid: the fault-injection command line.
#include "fidq_cmd.h"

#include "messaging.h"

int main(int argc, char** argv)
{
    msg_set_stack_size(0);
    return msg_exe_main(argc, argv, zentrel_fid_main);
}

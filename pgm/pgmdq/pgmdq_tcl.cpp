// The command `pgmdq_frame_dummy`: it checks its words against its
// definition (the binding answers the help arguments) and changes nothing.
#include "pgmdq_tcl_args_auto.h"

#include "memtrack.h"
#include "tclbind.h"

namespace {

const MEM_INITIALIZER mem_initializer("PGMDQ");

}  // namespace

int pgmdq_frame_dummy(ClientData, Tcl_Interp*, int argc, const char** argv)
{
    VTCL_ARGS* args = new VTCL_ARGS;
    bool flag = false;
    const int status = pgmdq_init_frame_dummy(args, &flag, argc, argv);
    delete args;
    return status;
}

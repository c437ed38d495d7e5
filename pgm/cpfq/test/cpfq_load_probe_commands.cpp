// The load probe holds the module's load-time unit and its package table
// without the window: its commands' procedures stand in as ones that do
// nothing.
#include "cpfq_tcl_args_auto.h"

#define CPFQ_PROBE_COMMAND(slot, name) \
    int cpfq_##name(ClientData, Tcl_Interp*, int, const char**) { return TCL_OK; }
CPFQ_AUTO_COMMANDS(CPFQ_PROBE_COMMAND)
#undef CPFQ_PROBE_COMMAND

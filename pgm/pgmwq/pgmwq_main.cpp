// zentrel_pgmw: the programmer window on the suite's application framework.
// The frame manager opens the programmer window for the chain-description
// document class; the command line is the framework's own (a chain
// description file, --regtest, --script, --project).
#include "appframe.h"
#include "memtrack.h"
#include "messaging.h"

namespace
{
const MEM_INITIALIZER mem_initializer("PGMWQ_EXE");
}

// Returns the event loop's result. A framework that fails to start (a
// refused command line, a missing window module) has posted its cause and
// ends the program with 1: a start-up failure must not pass for a clean run.
int pgmwq_main(int argc, const char** argv)
{
    return ZUI_APP::run_launcher(argc, argv, VFC_CLSID_PGMW_CDF_DOC, true, "Programmer");
}

#ifndef ZENTREL_LAUNCHER_BODY_ONLY
int main(int argc, const char** argv)
{
    msg_set_stack_size(0);
    return msg_exe_main(argc, const_cast<char**>(argv),
                        [](int count, char** words) { return pgmwq_main(count, const_cast<const char**>(words)); });
}
#endif

// A module that loads its sibling by bare name, the way window modules load
// each other, so the tests see that the search starts beside the caller.
#include "threads.h"

extern "C" int drl_caller_load_sibling()
{
    THR_DRL_HANDLE sibling = thr_drl_load("drl_sibling.dll");
    if (!sibling)
        return -1;
    typedef int (*ANSWER)();
    ANSWER answer = reinterpret_cast<ANSWER>(thr_drl_find_function(sibling, "drl_sibling_answer"));
    int value = answer ? answer() : -2;
    thr_drl_unload(sibling);
    return value;
}

// Kept apart from every C library header: this unit defines exit() itself,
// without the library's no-throw declaration, so it may unwind.
#include "sppv_exit_escape.h"

#include <dlfcn.h>

namespace {

struct EXIT_ESCAPE
{
    int status;
};

bool g_escaping = false;

}  // namespace

extern "C" [[noreturn]] void exit(int status)
{
    if (g_escaping)
    {
        g_escaping = false;
        throw EXIT_ESCAPE{status};
    }
    using EXIT = void (*)(int);
    const auto library_exit = reinterpret_cast<EXIT>(dlsym(RTLD_NEXT, "exit"));
    library_exit(status);
    __builtin_trap();
}

bool sppv_fuzz_escape_exit(void (*run)(void* context), void* context)
{
    g_escaping = true;
    try
    {
        run(context);
    }
    catch (const EXIT_ESCAPE&)
    {
        return false;
    }
    g_escaping = false;
    return true;
}

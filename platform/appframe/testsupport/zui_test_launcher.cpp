// The test launcher: the GUI launchers' body on the test window's class.
#include "test_gui.h"

#include <appframe.h>

namespace {

int tstw_main(int argc, char** argv)
{
    return ZUI_APP::run_launcher(argc, const_cast<const char**>(argv), ZUI_CLSID_TEST_DOC);
}

}  // namespace

// Leaks of Qt's offscreen platform plug-in and of the font library, which
// free their screens and caches only at unload.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libqoffscreen.so\nleak:libfontconfig.so\n";
}

int main(int argc, const char** argv)
{
    zui_set_frame_mgr_hook(tstw_add_test_class);
    msg_set_stack_size(0);
    return msg_exe_main(argc, const_cast<char**>(argv), tstw_main);
}

// The entry of libtest_gui.
#include "test_gui.h"
#include "tstw_frame_wnd.h"

#include <tclbind.h>

#include <cstdlib>

namespace {

int g_fault = TSTW_FAULT_NONE;

}  // namespace

extern "C" void test_gui_set_factory_fault(int fault)
{
    // The fault stays set for later windows until it is set again. A value other than the two
    // tested below acts as no fault.
    g_fault = fault;
}

extern "C" ZUI_FRAME_WND* test_gui_create_frame_wnd(ZUI_FW_STATE_ENUM state, ZUI_FRAME_INFO* info)
{
    const char* package = g_fault == TSTW_FAULT_REFUSED_PACKAGE ? "tstw_refused" : "tstw";
    if (vtcl_package_require(vtcl_get_interpreter(), package, nullptr, true, true) != TCL_OK)
        MSG_INTERNAL_ERROR::report("::vtcl_package_require(::vtcl_get_interpreter(), \"tstw\") == TCL_OK", "TSTW",
                                   __FILE__, __LINE__);
    // Tested after the package is required, so this fault still loads the package first.
    if (g_fault == TSTW_FAULT_NULL_FRAME)
        return nullptr;
    return new TSTW_FRAME_WND(info, state, nullptr, Qt::WindowFlags());
}

// The framework's test window module libtest_gui (module "test_gui", Tcl
// package "::zentrel::tstw"): a small frame on ZUI_FRAME_WND whose factory
// requires "tstw", with actions that work, fail and run workers, and Tcl
// commands that drive it and its dialogs.
#pragma once

#include <widgets.h>

// The test window's document class; opens files ".tstw".
constexpr VFC_CLSID ZUI_CLSID_TEST_DOC = {{0x7a, 0x75, 0x69, 0x2d, 0x74, 0x65, 0x73, 0x74,
                                           0x2d, 0x64, 0x6f, 0x63, 0x00, 0x00, 0x00, 0x01}};

// Faults of the factory (test_gui_set_factory_fault, found by name).
enum TSTW_FACTORY_FAULT
{
    TSTW_FAULT_NONE = 0,
    TSTW_FAULT_REFUSED_PACKAGE = 1,  // requires a package nobody provides
    TSTW_FAULT_NULL_FRAME = 2,       // returns no window
};
using TSTW_SET_FACTORY_FAULT = void (*)(int fault);

class ZUI_FRAME_MGR;
// Adds the test class to a frame manager (zui_set_frame_mgr_hook); the
// module's name comes from ZUI_TEST_MODULE when set, else "test_gui".
void tstw_add_test_class(ZUI_FRAME_MGR& manager);

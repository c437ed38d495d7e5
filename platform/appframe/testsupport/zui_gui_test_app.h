// The application of the framework's GUI test programs: one ZUI_APP in test
// mode around all tests, with the test window's class (see the GUI test main
// in platform/widgets/testsupport).
#pragma once

#include "test_gui.h"

#include <appframe.h>

using VFCQ_GUI_TEST_APP = ZUI_APP;

inline bool vfcq_gui_test_init(ZUI_APP& app, int, char** argv)
{
    zui_set_frame_mgr_hook(tstw_add_test_class);
    const char* words[] = {argv[0], "--regtest"};
    return app.init_instance(2, words);
}

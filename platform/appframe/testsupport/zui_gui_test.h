// Helpers of the framework's GUI tests.
#pragma once

#include <appframe.h>

#include <QString>

#include <tcl.h>

// Opens a window of the class (the test window's by default).
ZUI_FRAME_WND* zui_test_open(bool as_main, const VFC_CLSID* clsid = nullptr);
// Runs the script in the interpreter; its result in result (when given).
int zui_test_eval(const QString& script, QString* result = nullptr);
// Closes every frame and forgets answers, unanswered dialogs and the main window.
void zui_test_reset();

// Helpers of the framework's GUI tests.
#pragma once

#include <appframe.h>

#include <QString>
#include <QStringList>

#include <tcl.h>

// Opens a window of the class (the test window's by default).
ZUI_FRAME_WND* zui_test_open(bool as_main, const VFC_CLSID* clsid = nullptr);
// Runs the script in the interpreter; its result in result (when given).
int zui_test_eval(const QString& script, QString* result = nullptr);
// Closes every frame and forgets answers, unanswered dialogs and the main window.
void zui_test_reset();

// What walking a window's menus found: every item walked, and those that
// neither changed the window, opened a window or dialog, nor posted a
// message.
struct ZUI_MENU_WALK
{
    QStringList walked;
    QStringList silent;
};
// Triggers, as a user clicks them, every enabled item of the window's menu
// bar and visible toolbars ("Menu > Item", "Name toolbar > Item"), except
// Close and Exit; between items the windows it opened are closed and a
// checkable item is set back. Runs in test mode.
ZUI_MENU_WALK zui_test_walk_menus(ZUI_FRAME_WND* frame);

// Shown as a user opens it, what the window hides that the screen would have
// held: a scroll bar of one of its scroll areas along a side where the
// window stops short of the screen ("horizontal"/"vertical", the window's
// size and the content's), or a window that is larger than the screen.
QStringList zui_test_needless_scroll_bars(QWidget* window);

// What the framework's own files share, not for callers.
#pragma once

#include <QAction>

#include <functional>

class ZUI_FRAME_WND;

// A standard item whose base behaviour gives way when the frame connects
// the item itself. Each menu and toolbar that holds it listens to it too:
// what counts are the receivers beyond those.
class ZUI_STANDARD_ACTION : public QAction
{
public:
    using QAction::QAction;
    bool connected_by_frame() const { return own_receivers() > 1; }
    bool is_connected() const { return own_receivers() > 0; }

private:
    int own_receivers() const;
};

// Connects a base behaviour to the standard item that runs unless the
// frame has connected the item too.
void zui_connect_default(ZUI_FRAME_WND* frame, QAction* item, std::function<void()> body);

// Makes the Tcl binding show the guard's box after an unwind.
void zui_install_tcl_guard_box();
// Registers the framework's Tcl commands (zui_click_button_in_active_modal_dialog).
void zui_register_framework_commands();
// Installs the modal-dialog watcher on the application (once).
void zui_install_modal_answers();

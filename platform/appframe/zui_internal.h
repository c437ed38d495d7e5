// What the framework's own files share, not for callers.
#pragma once

#include <QAction>

#include <functional>

class ZUI_FRAME_WND;

// A standard item whose base behaviour gives way when the frame connects
// the item itself. Its menu listens to it too: what counts are the
// receivers beyond those it had once in its menu.
class ZUI_STANDARD_ACTION : public QAction
{
public:
    using QAction::QAction;
    void note_menu_receivers() { m_menu_receivers = receivers(SIGNAL(triggered(bool))); }
    bool connected_by_frame() const { return receivers(SIGNAL(triggered(bool))) > m_menu_receivers + 1; }
    bool is_connected() const { return receivers(SIGNAL(triggered(bool))) > m_menu_receivers; }

private:
    int m_menu_receivers = 0;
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

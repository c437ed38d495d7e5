// What the framework's own files share, not for callers.
#pragma once

// Makes the Tcl binding show the guard's box after an unwind.
void zui_install_tcl_guard_box();
// Registers the framework's Tcl commands (zui_click_button_in_active_modal_dialog).
void zui_register_framework_commands();
// Installs the modal-dialog watcher on the application (once).
void zui_install_modal_answers();

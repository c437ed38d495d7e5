# The programmer window's regression script: it drives the window and its
# dialogs as a user would, one stage a procedure, every modal dialog answered
# ahead by the commands of ::zentrel::pgmwq. The test that runs it sets
# ::regression(dir), the folder whose design.sof it programs and where it
# writes its files, and ::regression(family), the device dialog's family of
# the board's FPGA; it looks at the window, the board and the files after
# each stage.

namespace eval regression {
    proc path {name} {
        return [file join $::regression(dir) $name]
    }
}

# Hardware Setup: its answer opens Add Hardware, whose own answer leaves it,
# and then takes the board's cable.
proc regression::select_cable {} {
    pgmwq_frame_trigger_hardware_setup -script [list \
        "pgmwq_hsdlg_trigger_add_hardware -script {{expr 0}};\
         pgmwq_hsdlg_trigger_select_hardware -hardware {ByteLancer II} -server Local"]
}

proc regression::detect_chain {} {
    pgmwq_frame_trigger_auto_detect
}

# The FPGA's programming file through the file dialog, and its Program box.
proc regression::take_programming_file {} {
    pgmwq_frame_trigger_item_selection -position 0
    pgmwq_frame_trigger_change_file -path [path design.sof]
    pgmwq_frame_trigger_operation_checkbox -operation {program} -position 0
    pgmwq_frame_trigger_save_cdf -path [path chain.cdf]
}

proc regression::create_svf {} {
    pgmwq_frame_trigger_create_file -path [path chain.svf] -type svf -operation program
}

# The run goes on in the window's worker while the script waits.
proc regression::program_board {} {
    pgmwq_frame_trigger_start
    pgmwq_frame_wait_until_finished_timeout -timeout 5
}

# Add Device: the device dialog stays open for the script, which chooses
# the FPGA, checks it and ends the flow with OK.
proc regression::add_device {} {
    pgmwq_frame_trigger_add_device
    pgmwq_ddlg_trigger_item_selection -family $::regression(family) -device ZT1A
    pgmwq_ddlg_trigger_check
    pgmwq_ddlg_trigger_ok
    pgmwq_frame_trigger_save_cdf -path [path chain_added.cdf]
}

# A user device of its own, made in the device dialog of Add Device.
proc regression::new_user_device {} {
    pgmwq_frame_trigger_add_device
    pgmwq_ddlg_trigger_new -script [list {pgmwq_addlg_trigger_device_info -name REGRESSION_DEV\
        -length 8 -allow_none false -id 1A00EFD1 -mask FFFFFFFF}]
}

# Exported into a .zud file, then removed.
proc regression::export_user_devices {} {
    pgmwq_ddlg_trigger_import_export_file -action export -path [path user.zud]
}

proc regression::remove_user_devices {} {
    pgmwq_ddlg_trigger_remove_user_device
}

proc regression::import_user_devices {} {
    pgmwq_ddlg_trigger_import_export_file -action import -path [path user.zud]
}

# Every user device removed again, and the flow left by Cancel.
# Every user device removed, and the flow left by Cancel.
proc regression::remove_and_leave {} {
    pgmwq_ddlg_trigger_remove_user_device
    pgmwq_ddlg_trigger_ok -ok false
}

proc regression::close_window {} {
    pgmwq_frame_close_window
}

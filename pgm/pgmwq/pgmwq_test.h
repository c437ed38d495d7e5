// The test operations that the programmer window's Tcl commands apply to the
// plain window the frame factory builds: the dialog finders and the yes/no
// button finder of modal prompts. PGMWQ_TEST_FRAME_WND is a view over that
// window (no window of this class is ever made); it keeps nothing of its
// own.
//
// The finders search the descendants of the application's main window (Qt's
// recursive search by class; the first found); without an application
// object they report the internal error "app != NULL". The device dialog is
// the one the window's Add Device flow keeps open while a script drives it,
// when there is one, else the first among the main window's descendants.
#pragma once

#include <QPointer>

#include <string>

class PGMWQ_FRAME_WND;
class PGMWQ_DEVICE_DLG;
class PGMWQ_IEUDD_DLG;
class PGMWQ_ADD_DEVICE_DLG;
class PGMWQ_ADD_JTAG_ID_DLG;
class PGMWQ_CREATE_FILE_DLG;
class PGMWQ_JTAG_SETUP_DLG;
class PGMWQ_ADD_HARDWARE_DLG;
class PGMWQ_ADD_SERVER_DLG;
class VFCQ_FILE_DLG;
struct VJI_DEVICE;
class QAction;
class QLineEdit;
class QString;
class QPushButton;
class QWidget;

// The request of the volatile-key option command.
enum PGMWQ_OPTION_TYPE
{
    PGMWQ_OPTION_ON = 0,
    PGMWQ_OPTION_OFF = 1,
    PGMWQ_OPTION_TOGGLE = 2,
};

// The window's actions that the frame commands trigger.
enum PGMWQ_FRAME_ACTION
{
    PGMWQ_ACTION_START,
    PGMWQ_ACTION_STOP,
    PGMWQ_ACTION_AUTO_DETECT,
    PGMWQ_ACTION_DELETE,
    PGMWQ_ACTION_SELECT_ALL,
    PGMWQ_ACTION_ADD_FILE,
    PGMWQ_ACTION_CHANGE_FILE,
    PGMWQ_ACTION_SAVE_FILE,
    PGMWQ_ACTION_ADD_DEVICE,
    PGMWQ_ACTION_CHANGE_DEVICE,
    PGMWQ_ACTION_UP,
    PGMWQ_ACTION_DOWN,
    PGMWQ_ACTION_HARDWARE_SETUP,
    PGMWQ_ACTION_ISP_CSE,
    PGMWQ_ACTION_PROPERTIES,
    PGMWQ_ACTION_ADD_IPS_FILE,
    PGMWQ_ACTION_CHANGE_IPS_FILE,
    PGMWQ_ACTION_DELETE_IPS_FILE,
    PGMWQ_ACTION_ATTACH_FLASH_DEVICE,
    PGMWQ_ACTION_CHANGE_FLASH_DEVICE,
    PGMWQ_ACTION_DELETE_FLASH_DEVICE,
    PGMWQ_ACTION_CREATE_FILE,
    PGMWQ_ACTION_SHOW_DEVICE_TREE,
    PGMWQ_ACTION_SHOW_DEVICE_CHAIN,
};

// Which of the window's dialogs is open under automation.
enum PGMWQ_AUTOMATION_DIALOG
{
    PGMWQ_AUTOMATION_NONE = 0,
    PGMWQ_AUTOMATION_DEVICE_DIALOG = 1,
    PGMWQ_AUTOMATION_CREATE_FILE_DIALOG = 2,
    PGMWQ_AUTOMATION_HARDWARE_SETUP_DIALOG = 3,
};

class PGMWQ_TEST_FRAME_WND
{
public:
    explicit PGMWQ_TEST_FRAME_WND(PGMWQ_FRAME_WND* frame) : m_frame(frame) {}
    PGMWQ_FRAME_WND* window() const { return m_frame; }

    PGMWQ_DEVICE_DLG* pgmwq_find_device_dialog() const;
    PGMWQ_CREATE_FILE_DLG* pgmwq_find_create_file_dialog() const;
    PGMWQ_JTAG_SETUP_DLG* pgmwq_find_jtag_setup_dialog() const;
    // Under the device dialog; null without one.
    PGMWQ_IEUDD_DLG* pgmwq_find_ieudd_dialog() const;
    PGMWQ_ADD_DEVICE_DLG* pgmwq_find_add_device_dialog() const;
    // Under the add-device dialog.
    PGMWQ_ADD_JTAG_ID_DLG* pgmwq_find_add_jtag_id_dialog() const;
    // Under the Hardware Setup dialog.
    PGMWQ_ADD_HARDWARE_DLG* pgmwq_find_add_hardware_dialog() const;
    PGMWQ_ADD_SERVER_DLG* pgmwq_find_add_server_dialog() const;
    VFCQ_FILE_DLG* pgmwq_find_file_dialog(QWidget* parent) const;
    QLineEdit* pgmwq_find_file_dlg_line_edit(QWidget* parent) const;

    // The visible, enabled push button of the modal dialog in front whose
    // text holds "Yes" or "Ok" (yes), "No" or "Cancel" (no), the first in
    // child order; a dialog without one is rejected. Null also when no
    // dialog is in front (nothing changes then).
    QPushButton* pgmwq_find_no_button_from_yn_prompt(bool yes) const;

    // The file-creation dialog under automation filled in: the path, the
    // format entry of the type (PGMWQ_CREATE_FILE_DLG::CONVERT_TYPE, 0 JBC
    // to 3 ISC), and for SVF the operation and the blank check. False when
    // the dialog is not under automation or the box lacks that entry.
    bool test_cfdlg_trigger_create_file(const QString& path, int type, bool program, bool blank_check) const;

    // The device dialog of the window's Add Device flow while it is kept open
    // for a script (null when the flow ends). The flow names it here.
    static void set_kept_device_dialog(PGMWQ_FRAME_WND* frame, PGMWQ_DEVICE_DLG* dialog);
    PGMWQ_DEVICE_DLG* kept_device_dialog() const;

    // The frame commands' operations (pgmwq_test_frame.cpp).
    QAction* frame_action(PGMWQ_FRAME_ACTION which) const;
    // The dialog open under automation (m_automation_dialog), 0 for none.
    unsigned automation_dialog() const;
    void set_automation_dialog(unsigned dialog);
    // Whether that dialog is the one open under automation (false without
    // a window).
    bool under_automation(PGMWQ_AUTOMATION_DIALOG dialog) const;
    // Whether the action is enabled and no dialog is open under automation.
    bool can_trigger(const QAction* action) const;
    // Triggers the action when it can be; true when it was triggered.
    bool trigger_when_idle(QAction* action) const;
    bool trigger_when_idle(PGMWQ_FRAME_ACTION which) const { return trigger_when_idle(frame_action(which)); }
    // Selects exactly the row at the tree position (parents and children
    // counted in display order): true when a row was selected. A negative
    // position clears the selection; one past the rows writes the debug
    // line "Out of valid selection range".
    bool test_frame_trigger_item_selection(int position) const;
    // Ticks the operation check box of the row in the column (4 to 11); a
    // ticked box stays ticked. False with the refusal when the box is
    // disabled or the row did not keep the tick.
    bool test_frame_trigger_operation_checkbox(int row, int column, std::string& refusal) const;
    // The mode selector's entry, when the selector is enabled; an index
    // past its entries writes "Invalid JTAG Mode QComboBox index selection".
    // False when the entry could not be chosen.
    bool test_frame_trigger_jtag_mode(int index) const;
    // Sets, clears or toggles the volatile security key option when its
    // action is enabled and no dialog is open under automation; false when
    // it is not.
    bool test_frame_trigger_configure_volatile_design_security_key_option(PGMWQ_OPTION_TYPE type) const;
    // The devices the local JTAG server was told of: from index on, at most
    // size (and 40) of them each made the window's chain alone (the window
    // logs them), "CORV_EMU_MINI" skipped; with a path, a listing of those
    // whose name has no "_" written to it instead.
    bool test_frame_test_jtagserver_device_name(unsigned index, unsigned size, const char* path) const;

private:
    // Makes the window's chain the one record, logged in its regression
    // listing; false when the window could not resolve it.
    bool add_alone(const VJI_DEVICE& record) const;

    PGMWQ_FRAME_WND* m_frame;
};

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
class QLineEdit;
class QString;
class QPushButton;
class QWidget;

class PGMWQ_TEST_FRAME_WND
{
public:
    explicit PGMWQ_TEST_FRAME_WND(PGMWQ_FRAME_WND* frame) : m_frame(frame) {}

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

private:
    PGMWQ_FRAME_WND* m_frame;
};

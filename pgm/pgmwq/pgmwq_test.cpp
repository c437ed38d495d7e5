// The test operations of the programmer window's Tcl commands.
#include "pgmwq_test.h"

#include "pgmwq_add_device_dlg.h"
#include "pgmwq_add_hardware_dlg.h"
#include "pgmwq_add_jtag_id_dlg.h"
#include "pgmwq_add_server_dlg.h"
#include "pgmwq_create_file_dlg.h"
#include "pgmwq_device_dlg.h"
#include "pgmwq_frame_wnd.h"
#include "pgmwq_ieudd_dlg.h"
#include "pgmwq_jtag_setup_dlg.h"

#include <appframe.h>
#include <messaging.h>
#include <widgets.h>

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr const char* k_source = "pgmwq_test";

// The dialogs that Add Device flows keep open, by window.
QHash<const PGMWQ_FRAME_WND*, QPointer<PGMWQ_DEVICE_DLG>>& kept_dialogs()
{
    // The QPointer becomes null when its dialog is destroyed, so an entry that outlives its dialog
    // reads as none and not as a dangling pointer. The table doesn't own the dialogs.
    static QHash<const PGMWQ_FRAME_WND*, QPointer<PGMWQ_DEVICE_DLG>> dialogs;
    return dialogs;
}

QWidget* main_window()
{
    ZUI_APP* app = zui_get_app();
    // The line after this check dereferences the pointer, so the report must not return.
    if (!app)
        MSG_INTERNAL_ERROR::report("app != NULL", "PGMWQ", k_source, __LINE__);
    return app->get_main_window();
}

template <class DIALOG>
DIALOG* first_under(const QObject* parent)
{
    // A null parent yields null, which lets the finders be nested: when an outer dialog is
    // missing, the search for the inner one ends in null too.
    return parent ? parent->findChild<DIALOG*>() : nullptr;
}

}  // namespace

void PGMWQ_TEST_FRAME_WND::set_kept_device_dialog(PGMWQ_FRAME_WND* frame, PGMWQ_DEVICE_DLG* dialog)
{
    // Inserting replaces the window's earlier entry, so a window has one kept dialog at most.
    if (dialog)
        kept_dialogs().insert(frame, dialog);
    else
        kept_dialogs().remove(frame);
}

PGMWQ_DEVICE_DLG* PGMWQ_TEST_FRAME_WND::kept_device_dialog() const
{
    // A window without an entry gets a default QPointer, whose data is null.
    return kept_dialogs().value(m_frame).data();
}

PGMWQ_DEVICE_DLG* PGMWQ_TEST_FRAME_WND::pgmwq_find_device_dialog() const
{
    // The kept dialog wins over the search, and the application object isn't looked at in that
    // case.
    if (PGMWQ_DEVICE_DLG* kept = kept_device_dialog())
        return kept;
    return first_under<PGMWQ_DEVICE_DLG>(main_window());
}

PGMWQ_CREATE_FILE_DLG* PGMWQ_TEST_FRAME_WND::pgmwq_find_create_file_dialog() const
{
    return first_under<PGMWQ_CREATE_FILE_DLG>(main_window());
}

PGMWQ_JTAG_SETUP_DLG* PGMWQ_TEST_FRAME_WND::pgmwq_find_jtag_setup_dialog() const
{
    return first_under<PGMWQ_JTAG_SETUP_DLG>(main_window());
}

PGMWQ_IEUDD_DLG* PGMWQ_TEST_FRAME_WND::pgmwq_find_ieudd_dialog() const
{
    // Starting from the device dialog and not the main window also covers a kept dialog that is no
    // descendant of the main window.
    return first_under<PGMWQ_IEUDD_DLG>(pgmwq_find_device_dialog());
}

PGMWQ_ADD_DEVICE_DLG* PGMWQ_TEST_FRAME_WND::pgmwq_find_add_device_dialog() const
{
    return first_under<PGMWQ_ADD_DEVICE_DLG>(pgmwq_find_device_dialog());
}

PGMWQ_ADD_JTAG_ID_DLG* PGMWQ_TEST_FRAME_WND::pgmwq_find_add_jtag_id_dialog() const
{
    return first_under<PGMWQ_ADD_JTAG_ID_DLG>(pgmwq_find_add_device_dialog());
}

PGMWQ_ADD_HARDWARE_DLG* PGMWQ_TEST_FRAME_WND::pgmwq_find_add_hardware_dialog() const
{
    return first_under<PGMWQ_ADD_HARDWARE_DLG>(pgmwq_find_jtag_setup_dialog());
}

PGMWQ_ADD_SERVER_DLG* PGMWQ_TEST_FRAME_WND::pgmwq_find_add_server_dialog() const
{
    return first_under<PGMWQ_ADD_SERVER_DLG>(pgmwq_find_jtag_setup_dialog());
}

VFCQ_FILE_DLG* PGMWQ_TEST_FRAME_WND::pgmwq_find_file_dialog(QWidget* parent) const
{
    main_window();  // the application object must exist
    return first_under<VFCQ_FILE_DLG>(parent);
}

QLineEdit* PGMWQ_TEST_FRAME_WND::pgmwq_find_file_dlg_line_edit(QWidget* parent) const
{
    return first_under<QLineEdit>(pgmwq_find_file_dialog(parent));
}

QPushButton* PGMWQ_TEST_FRAME_WND::pgmwq_find_no_button_from_yn_prompt(bool yes) const
{
    // Called only for its check that the application object exists.
    main_window();
    const QString first = yes ? QStringLiteral("Yes") : QStringLiteral("No");
    const QString second = yes ? QStringLiteral("Ok") : QStringLiteral("Cancel");
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // A modal widget that is not a QDialog ends here as well, and it isn't rejected.
    if (!dialog)
        return nullptr;
    // Child order decides, not which of the two texts matched.
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isVisible() && button->isEnabled() &&
            (button->text().contains(first) || button->text().contains(second)))
            return button;
    // Null is returned here too, so the caller can't tell a rejected dialog from none in front.
    dialog->reject();
    return nullptr;
}

// The framework's own Tcl commands, package "::zentrel::zui".
#include "appframe.h"
#include "zui_internal.h"

#include <tclbind.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>


namespace {

enum ZUI_ARG
{
    ZUI_ARG_FULLCONTROL = 4,
    ZUI_ARG_NONE = 5,
};
enum ZUI_VALUE
{
    ZUI_VALUE_FALSE = 1,
    ZUI_VALUE_TRUE = 2,
    ZUI_VALUE_NONE = 3,
};
const char* const k_arg_names[] = {"", "h", "help", "long_help", "fullcontrol"};
const char* const k_value_names[] = {"", "false", "true"};

const char* arg_name(int n) { return n > 0 && n < ZUI_ARG_NONE ? k_arg_names[n] : nullptr; }
int arg_number(const char* name) { return vtcl_find_name(k_arg_names, ZUI_ARG_NONE, name); }
const char* value_name(int n) { return n > 0 && n < ZUI_VALUE_NONE ? k_value_names[n] : nullptr; }
int value_number(const char* name) { return vtcl_find_name(k_value_names, ZUI_VALUE_NONE, name); }

const int32_t k_bool_values[] = {ZUI_VALUE_FALSE, ZUI_VALUE_TRUE, 0};
const VTCL_ARG_DEFINITION k_click_args[] = {
    {ZUI_ARG_FULLCONTROL, VTCL_ARG_ONE, VTCL_ARG_OPTIONAL, k_bool_values, nullptr},
    {0, 0, 0, nullptr, nullptr},
};
const VTCL_CMD_DEFINITION k_click_def = {"zui", "zui_click_button_in_active_modal_dialog", arg_name, arg_number,
                                         value_name, value_number, k_click_args, nullptr, nullptr};

QAbstractButton* find_button(QWidget* dialog, const QString& text)
{
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->isEnabled() && button->text() == text)
            return button;
    return nullptr;
}

// zui_click_button_in_active_modal_dialog text ?-fullcontrol bool?: clicks
// the button of that text in the modal dialog in front. With full control
// the click alone decides (result "-1"); a dialog without such a button is
// rejected. Without it, "1" when a button was clicked and "0" otherwise,
// for the framework to close the dialog by.
int zui_click_button_in_active_modal_dialog(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    static VTCL_CMD command(&k_click_def);
    if (argc < 2 || argv[1][0] == '-')
    {
        Tcl_SetResult(interp, const_cast<char*>("usage: zui_click_button_in_active_modal_dialog text ?-fullcontrol bool?"),
                      TCL_STATIC);
        return TCL_ERROR;
    }
    std::vector<const char*> words(argv, argv + argc);
    words.erase(words.begin() + 1);
    VTCL_ARGS args;
    bool handled = false;
    int status = args.process_tcl_command_arguments(&command, &handled, static_cast<int>(words.size()), words.data());
    if (status != TCL_OK || handled)
        return status;
    bool full_control = args.get_enum_arg_option(ZUI_ARG_FULLCONTROL) == ZUI_VALUE_TRUE;
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    QAbstractButton* button = dialog ? find_button(dialog, QString::fromUtf8(argv[1])) : nullptr;
    if (button)
    {
        button->setFocus();
        button->click();
    }
    else if (dialog && full_control)
        dialog->reject();
    const char* result = full_control ? "-1" : button ? "1" : "0";
    Tcl_SetResult(interp, const_cast<char*>(result), TCL_STATIC);
    return TCL_OK;
}

QString without_mnemonic(QString text)
{
    return text.remove(QLatin1Char('&'));
}

QAction* find_menu_item(QMenuBar* bar, const QString& menu, const QString& item)
{
    for (QAction* entry : bar->actions())
        if (entry->menu() && entry->isVisible() && without_mnemonic(entry->text()) == menu)
            for (QAction* action : entry->menu()->actions())
                if (action->isVisible() && !action->isSeparator() && without_mnemonic(action->text()) == item)
                    return action;
    return nullptr;
}

int fail(Tcl_Interp* interp, const QString& text)
{
    Tcl_SetObjResult(interp, Tcl_NewStringObj(text.toUtf8().constData(), -1));
    return TCL_ERROR;
}

// Triggers the action and answers the text of the last error the windows'
// report took meanwhile, empty when none: an item whose action failed must
// not pass for done.
QString trigger_for_error(QAction* action)
{
    QString error;
    ZUI_APP* app = zui_get_app();
    VFCQ_MSG_REPORT* report = app ? app->get_msg_report() : nullptr;
    QMetaObject::Connection watch;
    if (report)
        watch = QObject::connect(
            report, &VFCQ_MSG_REPORT::message_posted, report,
            [&error](int kind, unsigned int, const QString& text) {
                if (kind == MSG_KIND_ERROR)
                    error = text;
            },
            Qt::DirectConnection);
    action->trigger();
    QObject::disconnect(watch);
    return error;
}

// zui_trigger_menu_item menu item: triggers the item of the main window's
// menu bar as a user's click does (texts without their "&"); an error when
// no such item is shown or it is disabled, when its action posted one, or
// when a dialog it opened went unanswered.
int zui_trigger_menu_item(ClientData, Tcl_Interp* interp, int argc, const char** argv)
{
    if (argc != 3)
        return fail(interp, QStringLiteral("usage: zui_trigger_menu_item menu item"));
    ZUI_FRAME_WND* frame = zui_get_main_frame_wnd();
    if (!frame)
        return fail(interp, QStringLiteral("no window is open"));
    const QString menu = QString::fromUtf8(argv[1]);
    const QString item = QString::fromUtf8(argv[2]);
    QAction* action = find_menu_item(frame->menuBar(), menu, item);
    if (!action)
        return fail(interp, QStringLiteral("the window shows no item \"%1\" in its menu \"%2\"").arg(item, menu));
    if (!action->isEnabled())
        return fail(interp, QStringLiteral("the item \"%1\" of the menu \"%2\" is disabled").arg(item, menu));
    // A dialog the item opened that no queued answer served was rejected:
    // the item did not do what it names.
    const qsizetype unanswered = zui_get_unanswered_dialogs().size();
    const QString error = trigger_for_error(action);
    if (!error.isEmpty())
        return fail(interp, error);
    const QStringList rejected = zui_get_unanswered_dialogs().mid(unanswered);
    if (!rejected.isEmpty())
        return fail(interp, QStringLiteral("the dialog \"%1\" of the item \"%2\" went unanswered").arg(rejected.first(), item));
    Tcl_SetResult(interp, const_cast<char*>("ok"), TCL_STATIC);
    return TCL_OK;
}

const VTCL_CALLBACK k_callbacks[] = {
    {zui_click_button_in_active_modal_dialog, "zui_click_button_in_active_modal_dialog", nullptr},
    {zui_trigger_menu_item, "zui_trigger_menu_item", nullptr},
    {nullptr, nullptr, nullptr},
};

}  // namespace

void zui_register_framework_commands()
{
    vtcl_begin_package_setup("::zentrel::zui", "1.0", nullptr, nullptr, false);
    vtcl_register_callbacks(k_callbacks);
    vtcl_end_package_setup();
    Tcl_PkgProvideEx(vtcl_get_interpreter(), "::zentrel::zui", "1.0", nullptr);
}

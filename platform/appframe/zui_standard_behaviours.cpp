// The base behaviours of the framework's standard items that every window
// shares: closing, the tool windows, scripts, toolbars and About. A frame
// that connects one of these items itself replaces its base behaviour.
#include "appframe.h"
#include "appframe_msgs.h"
#include "zui_internal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QMessageBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// These numbers count from 1 within their menu's list of standard items, so they must move
// together with that list: Close is the third File item, About the third of the last menu,
// Messages the eighth View item.
constexpr int k_file_item_close = 3;
constexpr int k_file_item_convert = 14;
constexpr int k_file_item_exit = 23;
constexpr int k_tools_item_tcl_scripts = 50;
constexpr int k_tools_item_run_script = 51;
constexpr int k_tools_item_customize_toolbars = 52;
constexpr int k_help_item_about = 3;
constexpr int k_view_item_messages = 8;

// Pairs a menu and an item number with the class of the window it opens; items may share a class,
// as File 14 and Tools 44 do.
struct TOOL_ITEM
{
    int menu;
    int item;
    const VFC_CLSID* clsid;
};

// The items that open a tool window of the family.
const TOOL_ITEM k_tool_items[] = {
    {ZUI_MENU_FILE, k_file_item_convert, &VFC_CLSID_PGMW_COF_DOC},
    {ZUI_MENU_TOOLS, 40, &VFC_CLSID_PGMW_CDF_DOC},
    {ZUI_MENU_TOOLS, 41, &VFC_CLSID_PGMTQ_DEFAULT_DOC},
    {ZUI_MENU_TOOLS, 42, &VFC_CLSID_FIDQ_DEFAULT_DOC},
    {ZUI_MENU_TOOLS, 43, &VFC_CLSID_CSEQ_DEFAULT_DOC},
    {ZUI_MENU_TOOLS, 44, &VFC_CLSID_PGMW_COF_DOC},
    {ZUI_MENU_TOOLS, 45, &VFC_CLSID_PFG_DEFAULT_DOC},
    {ZUI_MENU_TOOLS, 46, &VFC_CLSID_PGMDQ_DEFAULT_DOC},
};

// Exit closes every window, each of which may refuse while it runs;
// the program ends when the last one went.
void close_all_windows()
{
    QApplication::closeAllWindows();
}

}  // namespace

void ZUI_FRAME_WND::connect_standard_behaviours()
{
    zui_connect_default(this, get_standard_item(ZUI_MENU_FILE, k_file_item_close), [this] { close(); });
    zui_connect_default(this, get_standard_item(ZUI_MENU_FILE, k_file_item_exit), close_all_windows);
    // The lambda copies the pointer out of the table entry, so it does not depend on the loop's
    // reference.
    for (const TOOL_ITEM& tool : k_tool_items)
        zui_connect_default(this, get_standard_item(tool.menu, tool.item),
                            [this, clsid = tool.clsid] { open_tool_window(*clsid); });
    zui_connect_default(this, get_standard_item(ZUI_MENU_TOOLS, k_tools_item_tcl_scripts), [this] {
        // Without a project manager the dialog gets an empty starting folder.
        const ZUI_PRJ_UI_MGR* project = get_prj_ui_mgr();
        run_script_from_dialog(project ? project->get_project_directory() : QString(),
                               QStringLiteral("Tcl Scripts (*.tcl)"));
    });
    zui_connect_default(this, get_standard_item(ZUI_MENU_TOOLS, k_tools_item_run_script),
                        [this] { run_script_from_dialog(QString(), QStringLiteral("All Files (*)")); });
    zui_connect_default(this, get_standard_item(ZUI_MENU_TOOLS, k_tools_item_customize_toolbars),
                        [this] { customize_toolbars(); });
    zui_connect_default(this, get_standard_item(ZUI_MENU_LAST, k_help_item_about), [this] { show_about(); });
    // Shows or hides the Messages dock; a window that triggers it while it
    // is built asks for the messages shown.
    QAction* messages = get_standard_item(ZUI_MENU_VIEW, k_view_item_messages);
    QDockWidget* dock = get_dock(VFCQ_DOCK_MESSAGES);
    messages->setCheckable(true);
    // isHidden tells whether the dock itself was hidden, where isVisible would also be false while
    // the frame is not on screen.
    messages->setChecked(!dock->isHidden());
    connect(dock, &QDockWidget::visibilityChanged, messages,
            [messages, dock] { messages->setChecked(!dock->isHidden()); });
    connect_action(messages, [this, messages] {
        // A checkable action has already flipped its check mark when it is triggered, so an
        // unchecked item here means hide. Until disable_unserved_standard_items sets m_built, the
        // else branch runs whatever the mark says.
        if (m_built && !messages->isChecked())
            get_dock(VFCQ_DOCK_MESSAGES)->hide();
        else
            set_active_msg_tab(0);
        // Sets the mark from the dock's real state, since a trigger during building may have left
        // it unchecked while the dock is shown.
        messages->setChecked(!get_dock(VFCQ_DOCK_MESSAGES)->isHidden());
    });
}

void ZUI_FRAME_WND::show_help_menu()
{
    ZUI_QMENU* help = get_menu(ZUI_MENU_LAST);
    help->setEnabled(true);
    help->menuAction()->setVisible(true);
    help->menuAction()->setEnabled(true);
    // Only the items that act are offered (About always does).
    for (int number = 1; number <= help->get_standard_item_count(); ++number)
    {
        QAction* item = help->get_standard_item(number);
        // The cast is unchecked: each standard item of this menu must be a ZUI_STANDARD_ACTION.
        const bool acts = static_cast<ZUI_STANDARD_ACTION*>(item)->is_connected();
        item->setVisible(acts);
        item->setEnabled(acts);
    }
}

// Call this once the frame's items are connected: it judges them by their state at that moment and
// only disables, never enables. It also ends the building phase that the Messages handler looks
// at.
void ZUI_FRAME_WND::disable_unserved_standard_items()
{
    m_built = true;
    for (ZUI_QMENU* menu : m_menus)
        for (int number = 1; number <= menu->get_standard_item_count(); ++number)
        {
            QAction* item = menu->get_standard_item(number);
            // An item with a submenu counts as served when the submenu has at least one action, an
            // ordinary one when something is connected to it.
            const bool served = item->menu() ? !item->menu()->actions().isEmpty()
                                             : static_cast<ZUI_STANDARD_ACTION*>(item)->is_connected();
            if (!served)
                item->setEnabled(false);
        }
}

// Gives null when there is no application, no frame manager or create_new gave no frame; only a
// real frame is raised and activated.
ZUI_FRAME_WND* ZUI_FRAME_WND::open_tool_window(const VFC_CLSID& clsid)
{
    ZUI_APP* app = zui_get_app();
    ZUI_FRAME_WND* frame = app && app->get_frame_wnd_mgr() ? app->get_frame_wnd_mgr()->create_new(clsid, false, true)
                                                           : nullptr;
    if (frame)
    {
        frame->raise();
        frame->activateWindow();
    }
    return frame;
}

void ZUI_FRAME_WND::run_script_from_dialog(const QString& folder, const QString& filter)
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Run Script"), folder, filter);
    ZUI_APP* app = zui_get_app();
    // A cancelled dialog gives an empty name, which ends the action without a message.
    if (file.isEmpty() || !app)
        return;
    const QByteArray name = QFile::encodeName(file);
    if (app->run_script_file(name))
        zui_post(MSG_ZUI::I::SCRIPT_RAN(name.toStdString()));
}

// Each check box acts on its toolbar at once, so Close only ends the dialog and there is nothing
// left to apply.
void ZUI_FRAME_WND::customize_toolbars()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Customize Toolbars"));
    auto* layout = new QVBoxLayout(&dialog);
    for (auto& [name, toolbar] : m_toolbars)
    {
        if (!toolbar)
            continue;
        auto* shown = new QCheckBox(name, &dialog);
        shown->setChecked(!toolbar->isHidden());
        // exec runs an event loop in which a toolbar could be destroyed; the QPointer then turns
        // null and the toggle does nothing.
        QPointer<QToolBar> target = toolbar;
        connect(shown, &QCheckBox::toggled, &dialog, [target](bool on) {
            if (target)
                target->setVisible(on);
        });
        layout->addWidget(shown);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.exec();
}

void ZUI_FRAME_WND::show_about()
{
    ZUI_APP* app = zui_get_app();
    const QString name = app ? app->get_app_name() : QStringLiteral("Zentrel window");
    QMessageBox box(QMessageBox::Information, QStringLiteral("About %1").arg(name),
                    QStringLiteral("%1\nVersion %2").arg(name, ZUI_APP::get_version()), QMessageBox::Ok, this);
    box.exec();
}

// The programmer window's commands: one Qt action each, placed into the
// framework's menus, mirrored as buttons on the top panel and the button
// column (a button triggers its action, so it runs only while the action is
// enabled), and enabled by update_action from the tree's state and the run.
// Commands whose queries or handlers belong to parts of the window not here
// yet stay in their menus, disabled.
#include "pgmwq_frame_wnd.h"

#include <algorithm>

#include "pgmwq.h"
#include "pgmwq_device_tree.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_manager.h"
#include "pgmwq_progress_bar.h"
#include "settings.h"
#include "testhooks.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// A null name gives a null path, and QIcon makes an empty icon from it, so a command without a
// picture needs no special case. Otherwise the name goes under the Qt resource prefix:
// "pgmwq_up_icon.png" becomes ":icons/pgmwq_up_icon.png".
QString icon_path(const char* name)
{
    return name ? QStringLiteral(":icons/") + QLatin1String(name) : QString();
}

}  // namespace

// Fills the action members that the rest of the window is built from. It has to run before
// create_menus, create_top_panel and create_toolbar, because those place the actions, copy their
// icons and connect buttons to them without testing for null.
void PGMWQ_FRAME_WND::create_actions()
{
    // One row of the command table. The table is static and shared, so it holds pointers to
    // members rather than actions, and each window resolves them against itself.
    struct COMMAND
    {
        QAction* PGMWQ_FRAME_WND::*member;
        const char* text;
        const char* icon;
        const char* status;
        // Called without arguments. Handlers that take a bool have a table of their own further
        // down.
        void (PGMWQ_FRAME_WND::*slot)();
    };
    // Creation order is the order of the window's command table; a null
    // slot is a command whose handler is not here yet.
    static const COMMAND commands[] = {
        {&PGMWQ_FRAME_WND::m_hardware_setup_action, "Hardware Setup", "pgmwq_hardware_setup_icon.png",
         "Hardware setup for device programming and/or configuration", &PGMWQ_FRAME_WND::on_hardware_setup_action},
        {&PGMWQ_FRAME_WND::m_start_action, "Start", "pgmwq_start_icon.png", "Start Programming",
         &PGMWQ_FRAME_WND::on_start_action},
        {&PGMWQ_FRAME_WND::m_stop_action, "Stop", "pgmwq_stop_icon.png", "Stop Programming",
         &PGMWQ_FRAME_WND::on_stop_action},
        // The slot is chosen below: the menu may run the old version.
        {&PGMWQ_FRAME_WND::m_auto_detect_action, "Auto Detect", "pgmwq_auto_detect_icon.png",
         "Detect devices in a chain", nullptr},
        {&PGMWQ_FRAME_WND::m_jtag_debugger_action, "ROVA Vezud Uzovovud", "pgmwq_jtag_debugger_icon.png",
         "Opens ROVA Vezud Uzovovud", &PGMWQ_FRAME_WND::on_jtag_debugger_action},
        {&PGMWQ_FRAME_WND::m_add_file_action, "Add File...", "pgmwq_add_file_icon.png",
         "Adds the programming files to the programming list", &PGMWQ_FRAME_WND::on_add_file_action},
        {&PGMWQ_FRAME_WND::m_change_file_action, "Change File", "pgmwq_change_file_icon.png",
         "Replaces a selected programming file", &PGMWQ_FRAME_WND::on_change_file_action},
        {&PGMWQ_FRAME_WND::m_save_file_action, "Save File", "pgmwq_save_file_icon.png",
         "Saves a selected programming file", &PGMWQ_FRAME_WND::on_save_file_action},
        {&PGMWQ_FRAME_WND::m_add_device_action, "Add Device...", "pgmwq_add_device_icon.png",
         "Add devices to the programming list", &PGMWQ_FRAME_WND::on_add_device_action},
        {&PGMWQ_FRAME_WND::m_change_device_action, "Change Device", nullptr, "Replaces the device selected",
         &PGMWQ_FRAME_WND::on_change_device_action},
        {&PGMWQ_FRAME_WND::m_up_action, "Up", "pgmwq_up_icon.png",
         "Moves the selected items up one line in the programming list", &PGMWQ_FRAME_WND::on_up_action},
        {&PGMWQ_FRAME_WND::m_down_action, "Down", "pgmwq_down_icon.png",
         "Moves the selected items down one line in the programming list", &PGMWQ_FRAME_WND::on_down_action},
        {&PGMWQ_FRAME_WND::m_create_jam_action, "Create JAM, JBC, SVF or ISC File...",
         "pgmwq_programming_file_icon.png", "Creates JAM, JBC and SVF files", &PGMWQ_FRAME_WND::on_create_jam_action},
        {&PGMWQ_FRAME_WND::m_add_ips_action, "Add IPS File...", nullptr, "Add I/O Pin State File", nullptr},
        {&PGMWQ_FRAME_WND::m_change_ips_action, "Change IPS File...", nullptr, "Change I/O Pin State File", nullptr},
        {&PGMWQ_FRAME_WND::m_delete_ips_action, "Delete IPS File", nullptr, "Delete I/O Pin State File", nullptr},
        {&PGMWQ_FRAME_WND::m_add_ekp_action, "Add EKP File...", nullptr, "Add Encryption Key Programming File",
         nullptr},
        {&PGMWQ_FRAME_WND::m_change_ekp_action, "Change EKP File...", nullptr,
         "Change Encryption Key Programming File", nullptr},
        {&PGMWQ_FRAME_WND::m_delete_ekp_action, "Delete EKP File", nullptr, "Delete Encryption Key Programming File",
         nullptr},
        {&PGMWQ_FRAME_WND::m_add_zky_action, "Add ZKY/ZEK/FUSE File...", nullptr,
         "Add Root Key, Encryption Key or Fuse File", nullptr},
        {&PGMWQ_FRAME_WND::m_change_zky_action, "Change ZKY/ZEK/FUSE File...", nullptr,
         "Change Root Key, Encryption Key or Fuse File", nullptr},
        {&PGMWQ_FRAME_WND::m_delete_zky_action, "Delete ZKY/ZEK/FUSE File", nullptr,
         "Delete Root Key, Encryption Key or Fuse File", nullptr},
        {&PGMWQ_FRAME_WND::m_add_prpof_action, "Add PR Programming File...", nullptr,
         "Add Partial Reconfiguration Programming File", nullptr},
        {&PGMWQ_FRAME_WND::m_change_prpof_action, "Change PR Programming File...", nullptr,
         "Change Partial Reconfiguration Programming File", nullptr},
        {&PGMWQ_FRAME_WND::m_delete_prpof_action, "Delete PR Programming File", nullptr,
         "Delete Partial Reconfiguration Programming File", nullptr},
        {&PGMWQ_FRAME_WND::m_attach_flash_action, "Attach Flash Device...", nullptr, "Attach flash device",
         &PGMWQ_FRAME_WND::on_attach_flash_action},
        {&PGMWQ_FRAME_WND::m_change_flash_action, "Change Flash Device...", nullptr, "Change flash device",
         &PGMWQ_FRAME_WND::on_change_flash_action},
        {&PGMWQ_FRAME_WND::m_delete_flash_action, "Delete Flash Device", nullptr, "Delete flash device",
         &PGMWQ_FRAME_WND::on_delete_flash_action},
        {&PGMWQ_FRAME_WND::m_isp_editor_action, "ISP CLAMP State Editor", nullptr, "Open ISP CLAMP State Editor",
         nullptr},
        {&PGMWQ_FRAME_WND::m_property_action, "Properties", nullptr, "Programming file properties",
         &PGMWQ_FRAME_WND::on_property_action},
    };
    for (const COMMAND& command : commands)
    {
        // The window is the parent and so owns the action; the menus and buttons only refer to it.
        auto* action = new QAction(QIcon(icon_path(command.icon)), tr(command.text), this);
        action->setStatusTip(tr(command.status));
        // The slot pointer is copied into the lambda, so the connection does not depend on the
        // loop variable. Rows with a null slot start disabled; connect_attached_file_actions and
        // the Auto Detect lines after the loop connect those rows and enable them again.
        if (command.slot)
            connect_action(action, [this, slot = command.slot] { (this->*slot)(); });
        else
            action->setEnabled(false);
        this->*command.member = action;
    }
    // Has to follow the loop, because it reads the action members the loop has just stored.
    connect_attached_file_actions();
    m_auto_detect_action->setEnabled(true);
    // The setting is read once, while the actions are made, and exactly one of the two handlers is
    // connected. Changing the setting later does not change what the menu entry runs in this
    // window.
    if (cfg_is_on("PGM_REVERT_OLD_AUTO_DETECT_FLOW"))
        connect_action(m_auto_detect_action, [this] { on_auto_detect_action_old(); });
    else
        connect_action(m_auto_detect_action, [this] { on_auto_detect_action(); });
    // Borrows the picture of the framework's own Properties entry, since the table gives this
    // command none. If the framework has no such entry, the action simply stays without an icon.
    if (QAction* properties = get_standard_item(ZUI_MENU_EDIT, ZUI_EDIT_ITEM_PROPERTIES))
        m_property_action->setIcon(properties->icon());
    // The framework's own Delete and Select All items: once the window
    // connects them, the framework's default call of the hooks stands back,
    // so one trigger reaches each handler once.
    m_delete_action = get_standard_item(ZUI_MENU_EDIT, ZUI_EDIT_ITEM_DELETE);
    m_delete_action->setIcon(QIcon(icon_path("pgmwq_delete_icon.png")));
    m_delete_action->setStatusTip(tr("Delete the selection"));
    connect_action(m_delete_action, [this] { on_delete_action(); });
    m_select_all_action = get_standard_item(ZUI_MENU_EDIT, ZUI_EDIT_ITEM_SELECT_ALL);
    connect_action(m_select_all_action, [this] { on_select_all_action(); });
    create_option_actions();
    // Found by its text among the menu actions and triggered for each
    // progress report of the engine (pgmwq_set_progress).
    m_update_progress_action = new QAction(tr("Update Progress Bar"), this);
    // Kept out of the user's sight, yet place_file_menu still inserts it into the File menu,
    // because it is looked up among the menu actions.
    m_update_progress_action->setVisible(false);
    connect_action(m_update_progress_action, [this] { on_update_progress_action(); });
    // The view construction turns both views on; their handlers come with
    // the chain view.
    m_show_device_tree_action = new QAction(tr("Show Device Tree"), this);
    m_show_device_tree_action->setStatusTip(tr("Show JTAG Chain in Tree View"));
    m_show_device_chain_action = new QAction(tr("Show Device Chain"), this);
    m_show_device_chain_action->setStatusTip(tr("Show JTAG Chain in Graphical View"));
    for (QAction* show : {m_show_device_tree_action, m_show_device_chain_action})
    {
        show->setCheckable(true);
        show->setChecked(true);
    }
    // These three handlers take a bool, the shape of a checked state, so they do not fit the
    // COMMAND table above.
    const struct
    {
        QAction* PGMWQ_FRAME_WND::*member;
        const char* text;
        void (PGMWQ_FRAME_WND::*slot)(bool);
    } definitions[] = {{&PGMWQ_FRAME_WND::m_define_flash_prog_flow_action, "Define Flash Programming Flow",
                        &PGMWQ_FRAME_WND::on_define_flash_prog_flow},
                       {&PGMWQ_FRAME_WND::m_define_flash_action, "Define CFI Flash Device",
                        &PGMWQ_FRAME_WND::on_define_flash},
                       {&PGMWQ_FRAME_WND::m_ufp_flash_prop_action, "UFP Flash Properties...",
                        &PGMWQ_FRAME_WND::on_ufp_flash_prop}};
    for (const auto& definition : definitions)
    {
        auto* action = new QAction(tr(definition.text), this);
        // The status tip repeats the menu text except for the UFP entry, whose menu text ends in
        // dots that do not belong in a tip.
        action->setStatusTip(definition.member == &PGMWQ_FRAME_WND::m_ufp_flash_prop_action
                                 ? tr("UFP flash properties")
                                 : tr(definition.text));
        action->setCheckable(false);
        // The actions are not checkable, so there is no state to pass on and the handlers get a
        // fixed false.
        connect_action(action, [this, slot = definition.slot] { (this->*slot)(false); });
        this->*definition.member = action;
    }
    m_key_storage.clear();
}

// Places the actions into the framework's menus, which must exist already. Most menus are optional
// and skipped when absent; only a missing Tools menu is an internal error. A standalone window
// also loses the project menus and most framework toolbars, while a window inside the larger
// program keeps them.
void PGMWQ_FRAME_WND::create_menus()
{
    const bool standalone = stands_alone();
    place_file_menu();
    place_edit_menu();
    place_view_menu();
    if (standalone)
        hide_project_menus();
    fill_options_menu();
    read_options();
    if (ZUI_QMENU* processing = get_menu(ZUI_MENU_PROCESSING))
    {
        // Switches off the entries the framework put here before this window adds its own. The
        // order matters: the list is taken before Start, Stop and Auto Detect are added, so those
        // three are not switched off with the rest.
        processing->show_all_actions(processing->actions(), false);
        processing->menuAction()->setVisible(true);
        processing->addAction(m_start_action);
        processing->addAction(m_stop_action);
        processing->addAction(m_auto_detect_action);
    }
    // The framework owns the record from here on.
    get_page_list().append(new VFCQ_PAGE_INFO(45, 479, QStringList()));
    ZUI_QMENU* tools = get_menu(ZUI_MENU_TOOLS);
    if (!tools)
        PGMWQ_INTERNAL_ERROR("tools_menu != NULL", "pgmwq_frame_wnd");
    // Works on the entries present at this moment, so anything meant to stay in Tools besides the
    // kept items has to be added after this call.
    trim_tools_menu(tools);
    if (!standalone)
        if (QAction* item = get_standard_item(ZUI_MENU_LAST, 3))
            item->setEnabled(true);
    status_display_set_visible(false);
    if (standalone)
        trim_framework_toolbars();
}

// Framework entries are addressed by number, and each lookup may return null, so an entry the
// framework lacks is passed over without upsetting the others.
void PGMWQ_FRAME_WND::place_file_menu()
{
    ZUI_QMENU* file = get_menu(ZUI_MENU_FILE);
    if (!file)
        return;
    const bool standalone = stands_alone();
    for (int number : {1, 9})
        if (QAction* item = file->get_standard_item(number))
        {
            item->setVisible(true);
            item->setEnabled(true);
        }
    if (QAction* save = file->get_standard_item(8))
    {
        // Only visibility is set here; whether Save is enabled is left as it was. The separator
        // above it is wanted only when the window is part of the larger program.
        save->setVisible(true);
        if (!standalone)
            file->insertSeparator(save);
    }
    for (int number : {16, 17, 18})
        if (QAction* item = file->get_standard_item(number))
        {
            item->setVisible(false);
            item->setEnabled(false);
        }
    // Item 18 was hidden just above but is still in the menu, so it can mark the insertion point.
    // Everything inserted before it keeps its call order: separator, Create JAM, Update Progress
    // Bar, separator, item 18. If the item is absent the pointer is null, and Qt appends at the
    // end of the menu instead.
    QAction* before = file->get_standard_item(18);
    if (!standalone)
        file->insertSeparator(before);
    file->insertAction(before, m_create_jam_action);
    file->insertAction(before, m_update_progress_action);
    file->insertSeparator(before);
    // These entries stay visible but greyed out, unlike items 16 to 18, which are hidden as well.
    if (standalone)
        for (int number : {4, 5})
            if (QAction* item = file->get_standard_item(number))
                item->setEnabled(false);
}

void PGMWQ_FRAME_WND::place_view_menu()
{
    ZUI_QMENU* view = get_menu(ZUI_MENU_VIEW);
    if (!view)
        return;
    if (stands_alone())
    {
        for (int number : {3, 4, 6, 10})
            if (QAction* item = view->get_standard_item(number))
                item->setVisible(false);
        // Standalone, the console entry shows only if the setting is turned on, its default being
        // off, or if the program runs in regression test mode.
        if (QAction* console = view->get_standard_item(ZUI_VIEW_ITEM_TCL_CONSOLE))
            console->setVisible(cfg_is_on("pgmwq_enable_tcl_console", false) || tst_is_regtest_mode());
        // Triggers the entry as a click would, so whatever is connected to it runs now, while the
        // menus are still being built.
        if (QAction* messages = view->get_standard_item(8))
            messages->activate(QAction::Trigger);
        view->addSeparator();
    }
    else
        view->menuAction()->setVisible(true);
    view->addAction(m_show_device_tree_action);
    view->addAction(m_show_device_chain_action);
}

// Hiding the menu widget only closes its popup. The title leaves the menu bar through the menu's
// own action, and the entries are switched off separately, so all three steps are needed.
void PGMWQ_FRAME_WND::hide_project_menus()
{
    for (int menu : {ZUI_MENU_PROJECT, ZUI_MENU_ASSIGNMENTS})
        if (ZUI_QMENU* qmenu = get_menu(menu))
        {
            qmenu->hide();
            qmenu->menuAction()->setVisible(false);
            qmenu->show_all_actions(qmenu->actions(), false);
        }
}

// Reduces the Tools menu to five numbered items and one separator, the first one after item 41.
// With 40, separator, 41, separator, X, separator, 50 the result is 40, 41, separator, 50. If item
// 41 is absent, no separator survives. Removing an action takes it out of the menu but does not
// delete it.
void PGMWQ_FRAME_WND::trim_tools_menu(ZUI_QMENU* tools)
{
    QAction* const item_41 = tools->get_standard_item(41);
    // Lookups that fail put null into this list. That is harmless, since the menu's own list of
    // actions holds no null to match it.
    const QList<QAction*> kept = {tools->get_standard_item(40), item_41, tools->get_standard_item(50),
                                  tools->get_standard_item(51), tools->get_standard_item(52)};
    bool item_41_passed = false;
    bool separator_kept = false;
    // QWidget::actions returns a list by value, so removing entries from the menu inside the loop
    // does not disturb the iteration.
    for (QAction* action : tools->actions())
    {
        bool keep = kept.contains(action);
        if (!keep && item_41_passed && action->isSeparator() && !separator_kept)
            keep = separator_kept = true;
        if (!keep)
            tools->removeAction(action);
        if (action == item_41)
            item_41_passed = true;
    }
}

// File and Utility Windows are refilled and hidden but go on existing, while Standard,
// Applications and Processing are removed altogether. A toolbar to be hidden may be missing; one
// to be removed must be there, or an internal error is raised.
void PGMWQ_FRAME_WND::trim_framework_toolbars()
{
    refill_and_hide_toolbar(QStringLiteral("File"));
    delete_toolbar(QStringLiteral("Standard"), "standard_toolbar != NULL");
    get_combo_list().clear();
    refill_and_hide_toolbar(QStringLiteral("Utility Windows"));
    delete_toolbar(QStringLiteral("Applications"), "application_toolbar != NULL");
    delete_toolbar(QStringLiteral("Processing"), "processing_toolbar != NULL");
}

void PGMWQ_FRAME_WND::refill_and_hide_toolbar(const QString& name)
{
    QToolBar* toolbar = get_toolbar(name);
    if (!toolbar)
        return;
    // The refill comes before the separators are stripped, so that separators it brings in go too.
    update_toolbar(name, get_predefined_toolbar_buttons(name));
    for (QAction* action : toolbar->actions())
        if (action->isSeparator())
            toolbar->removeAction(action);
    toolbar->hide();
}

// The condition is only the text reported with the internal error and is never evaluated. The test
// is the same for each caller: a toolbar of this name must exist.
void PGMWQ_FRAME_WND::delete_toolbar(const QString& name, const char* condition)
{
    if (!get_toolbar(name))
        PGMWQ_INTERNAL_ERROR(condition, "pgmwq_frame_wnd");
    remove_toolbar(name);
}

// Maps a toolbar name to the actions offered under it. Standalone, the keys are the two toolbars
// that trim_framework_toolbars keeps. Otherwise File offers just New and Save, and the
// Attached/Detached category is passed through only when the main window has an MDI area.
QMap<QString, QStringList> PGMWQ_FRAME_WND::get_toolbar_categories() const
{
    QMap<QString, QStringList> categories;
    if (stands_alone())
    {
        categories[QStringLiteral("File")] = QStringList() << VFCQ_NEW_ACTION << VFCQ_OPEN_ACTION
                                                           << VFCQ_OPEN_PROJECT_ACTION << VFCQ_NEW_PRJ_WZD_ACTION
                                                           << VFCQ_SAVE_ACTION << VFCQ_SAVE_ALL_ACTION;
        categories[QStringLiteral("Utility Windows")] = QStringList() << VFCQ_MSWQ_ACTION;
        return categories;
    }
    categories[QStringLiteral("File")] = QStringList() << VFCQ_NEW_ACTION << VFCQ_SAVE_ACTION;
    if (main_wnd_has_mdi_area())
        categories[QStringLiteral("Attached/Detached")] = get_toolbar_category(QStringLiteral("Attached/Detached"));
    return categories;
}

void PGMWQ_FRAME_WND::place_edit_menu()
{
    ZUI_QMENU* edit = get_menu(ZUI_MENU_EDIT);
    if (!edit)
        return;
    edit->menuAction()->setVisible(true);
    // Standalone, the framework's entries are switched off first, and the line after it turns
    // Delete and Select All back on. In the opposite order those two would vanish with the rest.
    // They are the framework's own actions, which is why the list of entries to add does not
    // repeat them.
    if (stands_alone())
        edit->show_all_actions(edit->actions(), false);
    edit->show_all_actions({m_delete_action, m_select_all_action}, true);
    // A null entry is a separator.
    const QList<QAction*> entries = {
        nullptr,
        m_add_file_action,
        m_change_file_action,
        m_save_file_action,
        nullptr,
        m_add_ips_action,
        m_change_ips_action,
        m_delete_ips_action,
        nullptr,
        m_add_ekp_action,
        m_change_ekp_action,
        m_delete_ekp_action,
        nullptr,
        m_add_zky_action,
        m_change_zky_action,
        m_delete_zky_action,
        nullptr,
        m_add_prpof_action,
        m_change_prpof_action,
        m_delete_prpof_action,
        nullptr,
        m_attach_flash_action,
        m_change_flash_action,
        m_delete_flash_action,
        nullptr,
        m_add_device_action,
        m_change_device_action,
        nullptr,
        m_up_action,
        m_down_action,
        nullptr,
        m_hardware_setup_action,
        m_isp_editor_action,
        m_define_flash_prog_flow_action,
        m_define_flash_action,
        m_ufp_flash_prop_action,
        m_property_action,
    };
    for (QAction* entry : entries)
    {
        if (entry)
            edit->addAction(entry);
        else
            edit->addSeparator();
    }
    // Decides only whether the entry is shown, and does so once. Whether it is enabled is worked
    // out afresh in update_action.
    m_ufp_flash_prop_action->setVisible(cfg_is_on("pgm_enable_tovaii_flash_programming", false));
}

// Builds the panel above the tree: a line with hardware, mode and progress, and the ISP checkbox
// beneath it. The starting values come from the manager, so its hardware name and mode should be
// set before this runs.
void PGMWQ_FRAME_WND::create_top_panel()
{
    m_top_frame->setFrameStyle(int(QFrame::Box) | int(QFrame::Sunken));
    m_top_frame->setLineWidth(1);
    m_top_frame->setMidLineWidth(0);
    auto* panel = new QVBoxLayout(m_top_frame);
    auto* line = new QHBoxLayout;
    m_hardware_button = new QPushButton(m_hardware_setup_action->icon(), tr("Hardware Setup..."), m_top_frame);
    m_hardware_button->setObjectName(QStringLiteral("Hardware Setup..."));
    // Calls the handler directly instead of triggering the action. The two still go on and off
    // together, because update_action has both in one row.
    connect(m_hardware_button, &QPushButton::clicked, this, [this] { on_hardware_setup_action(); });
    line->addWidget(m_hardware_button);
    m_hardware_name_field = new QLineEdit(QString::fromStdString(m_manager->m_current_hardware), m_top_frame);
    m_hardware_name_field->setObjectName(QStringLiteral("Hardware"));
    m_hardware_name_field->setReadOnly(true);
    m_hardware_name_field->setAlignment(Qt::AlignLeft);
    // Reads as a label.
    QPalette palette = m_hardware_name_field->palette();
    palette.setBrush(QPalette::Base, QBrush(palette.color(QPalette::Window), Qt::SolidPattern));
    m_hardware_name_field->setPalette(palette);
    // Wide enough for the cable's whole name, whichever is chosen.
    const auto fit_name = [field = m_hardware_name_field](const QString& name) {
        // The field is captured by value, since the lambda is kept by the connection after this
        // method has returned. The 12 pixels are room beyond the text itself: a name 150 pixels
        // wide gives a minimum width of 162.
        field->setMinimumWidth(field->fontMetrics().horizontalAdvance(name) + 12);
    };
    // The first name was set in the constructor, before textChanged was connected, so it has to be
    // fitted by hand.
    fit_name(m_hardware_name_field->text());
    connect(m_hardware_name_field, &QLineEdit::textChanged, m_hardware_name_field, fit_name);
    line->addWidget(m_hardware_name_field);
    line->addSpacing(20);
    line->addWidget(new QLabel(tr("Mode: "), m_top_frame));
    m_mode_selector = create_mode_selector();
    // Done before the signal is connected, so that showing the manager's present mode does not run
    // on_jtag_mode as if the user had picked it.
    select_mode_entry(m_manager->m_mode);
    connect(m_mode_selector, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PGMWQ_FRAME_WND::on_jtag_mode);
    line->addWidget(m_mode_selector);
    line->addSpacing(20);
    line->addWidget(new QLabel(tr("Progress: "), m_top_frame));
    m_progress_bar = new PGMWQ_PROGRESS_BAR(m_top_frame);
    m_progress_bar->setRange(0, 100);
    // Room for "100%" beside the bar, whatever the style's font.
    m_progress_bar->setMinimumWidth(m_progress_bar->sizeHint().width());
    // The upper limit must not fall below the minimum just set. A size hint of 140 lets the bar
    // range from 140 to 180 pixels, while a hint of 210 fixes it at 210.
    m_progress_bar->setMaximumWidth(std::max(180, m_progress_bar->sizeHint().width()));
    m_progress_bar->setStyleSheet(PGMWQ_PASS_PROGRESS_BAR_STRING);
    m_progress_bar->set_result_state(PGMWQ_PROGRESS_BAR::IDLE);
    m_progress_bar->reset();
    line->addWidget(m_progress_bar);
    panel->addLayout(line);
    // The checkbox already exists by now. It is moved into this frame, which from then on owns it.
    m_isp_checkbox->setParent(m_top_frame);
    panel->addWidget(m_isp_checkbox);
    connect(m_isp_checkbox, &QCheckBox::stateChanged, this, &PGMWQ_FRAME_WND::on_isp_checkbox);
}

// Builds the button column from actions made earlier. The buttons start out as Qt makes them;
// their enabled state follows the actions once update_action has run.
void PGMWQ_FRAME_WND::create_toolbar()
{
    m_left_frame->setFrameStyle(int(QFrame::Box) | int(QFrame::Sunken));
    m_left_frame->setLineWidth(1);
    m_left_frame->setMidLineWidth(0);
    m_left_frame->setFixedWidth(120);
    auto* buttons = new QVBoxLayout(m_left_frame);
    m_start_button = add_button(tr("Start"), m_start_action);
    m_stop_button = add_button(tr("Stop"), m_stop_action);
    // The button runs the scratch-file Auto Detect whatever the setting that
    // brings the old one back to the menu says; it is enabled with the
    // action.
    m_auto_detect_button = add_button(tr("Auto Detect"), m_auto_detect_action, false);
    connect(m_auto_detect_button, &QPushButton::clicked, this, [this] {
        if (m_auto_detect_action->isEnabled())
            on_auto_detect_action();
    });
    m_delete_button = add_button(tr("Delete"), m_delete_action);
    m_add_file_button = add_button(tr("Add File..."), m_add_file_action);
    m_change_file_button = add_button(tr("Change File..."), m_change_file_action);
    m_save_file_button = add_button(tr("Save File"), m_save_file_action);
    m_add_device_button = add_button(tr("Add Device..."), m_add_device_action);
    m_up_button = add_button(tr("Up"), m_up_action);
    m_down_button = add_button(tr("Down"), m_down_action);
    // The column's order from top to bottom. The buttons were created as children of the window,
    // and adding them to this layout makes them children of the left frame.
    for (QPushButton* button : {m_start_button, m_stop_button, m_auto_detect_button, m_delete_button,
                                m_add_file_button, m_change_file_button, m_save_file_button, m_add_device_button,
                                m_up_button, m_down_button})
        buttons->addWidget(button);
    buttons->addStretch();
    // Wide enough for the longest caption in the style's font.
    m_left_frame->setFixedWidth(std::max(120, m_left_frame->sizeHint().width()));
}

// With an action and triggers set, a click triggers the action. With triggers false the button
// only borrows the icon, and the caller has to connect the click. Without an action the button has
// nothing to run and is disabled. The caption also serves as the object name, so the button can be
// found by it.
QPushButton* PGMWQ_FRAME_WND::add_button(const QString& text, QAction* action, bool triggers)
{
    auto* button = new QPushButton(action ? action->icon() : QIcon(), text, this);
    button->setObjectName(text);
    // A focused button that turns off hands the focus on, which could be a
    // box of the tree: the tree would then select that box's row in place
    // of the rows the command just selected.
    button->setFocusPolicy(Qt::NoFocus);
    if (action && triggers)
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
    else if (!action)
        button->setEnabled(false);
    return button;
}

// Works out every state in its table afresh, so it can be called after any change and the index is
// ignored. While the tree is busy it returns at once and the old states stand, so whoever raises
// the busy flag must see to a refresh after lowering it.
void PGMWQ_FRAME_WND::update_action(const QModelIndex&)
{
    zui_run_guarded([this] {
        if (!m_device_tree || m_device_tree->is_busy())
            return;
        // The mask is rebuilt from zero on each pass, otherwise the bit of a command that has
        // since been disabled would remain. It is cleared after the busy test, so a skipped pass
        // keeps the earlier mask.
        m_manager->m_allowed_command_mask = 0;
        // During a run the whole tree widget is disabled, so the user cannot alter the rows being
        // programmed.
        m_device_tree->setEnabled(!m_programming);
        const bool has_rows = m_device_tree_model->rowCount() > 0;
        const bool hardware = m_manager->m_hardware_selected;
        const PGMWQ_DEVICE_TREE* tree = m_device_tree;
        // Asked once and used twice: changing and deleting a flash device are allowed under the
        // same condition.
        const bool can_change_flash = tree->can_change_flash_device();
        const bool zky = tree->can_support_zky_file();
        const bool prpof = tree->can_support_prpof_file();
        const struct
        {
            QAction* action;
            QPushButton* button;
            bool enabled;
            // The command's bit in the manager's mask, or 0 for a command not reported there. The
            // values are those on_device_chain_gesture_operation takes as operations, so 0x10 here
            // and 16 there both mean Add Device; the two tables have to be changed together.
            unsigned bit;
        } commands[] = {
            {m_start_action, m_start_button, !m_programming && has_rows && hardware && tree->can_start(), 0},
            {m_stop_action, m_stop_button, m_programming && !m_stop_requested, 0},
            {m_auto_detect_action, m_auto_detect_button,
             !m_programming && hardware && m_manager->m_mode == PGM_JTAG, 0},
            {m_jtag_debugger_action, nullptr, !m_programming, 0},
            {m_delete_action, m_delete_button, tree->can_delete(), 0x100},
            {m_select_all_action, nullptr, has_rows, 0},
            {m_add_file_action, m_add_file_button, tree->can_add_file(), 0},
            {m_change_file_action, m_change_file_button, tree->can_change_file(), 0x8},
            {m_up_action, m_up_button, tree->can_shift_up(), 0x1},
            {m_down_action, m_down_button, tree->can_shift_down(), 0x2},
            {m_change_device_action, nullptr, tree->can_change_device(), 0x40},
            {m_hardware_setup_action, m_hardware_button, !m_programming, 0},
            // A file is made from the rows' elements, which a run's worker holds.
            {m_create_jam_action, nullptr, !m_programming && tree->can_create_file(), 0},
            {m_attach_flash_action, nullptr, tree->can_add_child_device(), 0x4},
            {m_change_flash_action, nullptr, can_change_flash, 0x80},
            {m_delete_flash_action, nullptr, can_change_flash, 0x200},
            {m_property_action, nullptr, tree->can_show_properties(), 0},
            {m_save_file_action, m_save_file_button, tree->can_save_file(), 0x20},
            {m_add_ips_action, nullptr, tree->can_add_ips_file(), 0},
            {m_change_ips_action, nullptr, tree->can_change_ips_file(), 0},
            {m_delete_ips_action, nullptr, tree->can_remove_ips_file(), 0},
            {m_add_ekp_action, nullptr, tree->can_add_ekp_file(), 0},
            {m_change_ekp_action, nullptr, tree->can_change_ekp_file(), 0},
            {m_delete_ekp_action, nullptr, tree->can_remove_ekp_file(), 0},
            // A kind the row does not support offers none of its commands.
            {m_add_zky_action, nullptr, zky && tree->can_add_zky_file(), 0},
            {m_change_zky_action, nullptr, zky && tree->can_change_zky_file(), 0},
            {m_delete_zky_action, nullptr, zky && tree->can_remove_zky_file(), 0},
            {m_add_prpof_action, nullptr, prpof && tree->can_add_prpof_file(), 0},
            {m_change_prpof_action, nullptr, prpof && tree->can_change_prpof_file(), 0},
            {m_delete_prpof_action, nullptr, prpof && tree->can_remove_prpof_file(), 0},
            {m_isp_editor_action, nullptr, tree->can_open_isp_clamp_state_editor(), 0},
            {m_add_device_action, m_add_device_button, tree->can_add_device(), 0x10},
            {m_define_flash_prog_flow_action, nullptr, tree->can_change_flash_prog_flow(), 0},
            {m_ufp_flash_prop_action, nullptr, tree->can_show_flash_properties(), 0},
        };
        for (const auto& command : commands)
        {
            if (command.action)
                command.action->setEnabled(command.enabled);
            if (command.button)
                command.button->setEnabled(command.enabled);
            // With only Up and Delete enabled among the commands that have a bit, the mask becomes
            // 0x1 | 0x100 = 0x101. A bit of 0 leaves it unchanged.
            if (command.enabled)
                m_manager->m_allowed_command_mask |= command.bit;
        }
    });
}

// Wraps a command that changes the tree. Both busy flags are up while it runs, so update_action
// does nothing for the intermediate states. The inner block ends before the selection is
// requested, because that refresh must find the flags down. If an error ends the command, the
// flags still fall but the request is skipped.
void PGMWQ_FRAME_WND::run_tree_command(const std::function<void()>& command)
{
    zui_run_guarded([this, &command] {
        {
            // The flags fall also when an internal error ends the command.
            struct BUSY
            {
                PGMWQ_DEVICE_TREE* tree;
                PGMWQ_DEVICE_TREE_MODEL* model;
                BUSY(PGMWQ_DEVICE_TREE* t, PGMWQ_DEVICE_TREE_MODEL* m) : tree(t), model(m) { set(true); }
                ~BUSY() { set(false); }
                void set(bool on)
                {
                    tree->set_busy(on);
                    model->set_busy(on);
                }
            } busy(m_device_tree, m_device_tree_model);
            command();
        }
        m_device_tree->on_request_device_tree_selection();
    });
}

// Connects the commands for attached files and the ISP CLAMP editor, which call the tree directly
// and need no handler in the window. The bool given to the change methods tells the two uses
// apart: false for the Add entry, true for the Change entry.
void PGMWQ_FRAME_WND::connect_attached_file_actions()
{
    using COMMAND = void (*)(PGMWQ_DEVICE_TREE*);
    const struct
    {
        QAction* action;
        COMMAND command;
    } commands[] = {
        {m_add_ips_action, [](PGMWQ_DEVICE_TREE* tree) { tree->change_ips_file(false); }},
        {m_change_ips_action, [](PGMWQ_DEVICE_TREE* tree) { tree->change_ips_file(true); }},
        {m_delete_ips_action, [](PGMWQ_DEVICE_TREE* tree) { tree->delete_ips_file(); }},
        {m_add_ekp_action, [](PGMWQ_DEVICE_TREE* tree) { tree->change_ekp_file(false); }},
        {m_change_ekp_action, [](PGMWQ_DEVICE_TREE* tree) { tree->change_ekp_file(true); }},
        {m_delete_ekp_action, [](PGMWQ_DEVICE_TREE* tree) { tree->delete_ekp_file(); }},
        {m_add_zky_action, [](PGMWQ_DEVICE_TREE* tree) { tree->change_zky_file(false); }},
        {m_change_zky_action, [](PGMWQ_DEVICE_TREE* tree) { tree->change_zky_file(true); }},
        {m_delete_zky_action, [](PGMWQ_DEVICE_TREE* tree) { tree->delete_zky_file(); }},
        {m_add_prpof_action, [](PGMWQ_DEVICE_TREE* tree) { tree->change_prpof_file(false); }},
        {m_change_prpof_action, [](PGMWQ_DEVICE_TREE* tree) { tree->change_prpof_file(true); }},
        {m_delete_prpof_action, [](PGMWQ_DEVICE_TREE* tree) { tree->delete_prpof_file(); }},
        {m_isp_editor_action, [](PGMWQ_DEVICE_TREE* tree) { tree->isp_clamp_state_editor(); }},
    };
    for (const auto& command : commands)
    {
        // Undoes the disabling that create_actions applies to rows without a slot. The next
        // update_action then sets the state that fits the selected row.
        command.action->setEnabled(true);
        // The function pointer is copied, since the table is gone when this method returns. The
        // tree is read through the window only when the action fires, so it need not exist yet at
        // this point.
        connect_action(command.action,
                       [this, run = command.command] { run_tree_command([this, run] { run(m_device_tree); }); });
    }
}

// Lets events from the views obey the states set by update_action. A null or disabled action is
// ignored without a message.
void PGMWQ_FRAME_WND::trigger_if_enabled(QAction* action)
{
    if (action && action->isEnabled())
        action->activate(QAction::Trigger);
}

// Four cases from two flags: a row to be added leads to Add File or Add Device, an existing one to
// Change File or Change Device, with the file column choosing the file command in both.
void PGMWQ_FRAME_WND::on_device_view_double_click_event(bool add_new, bool file_column)
{
    zui_run_guarded([this, add_new, file_column] {
        trigger_if_enabled(add_new ? (file_column ? m_add_file_action : m_add_device_action)
                                   : (file_column ? m_change_file_action : m_change_device_action));
    });
}

// The operation must equal one entry exactly; values are not combined. So 2 moves down, while 3,
// although it is 1 | 2, matches nothing and raises the internal error. A known operation whose
// action is disabled does nothing.
void PGMWQ_FRAME_WND::on_device_chain_gesture_operation(int operation)
{
    zui_run_guarded([this, operation] {
        const struct
        {
            int operation;
            QAction* action;
        } gestures[] = {
            {1, m_up_action},           {2, m_down_action},          {4, m_attach_flash_action},
            {8, m_change_file_action},  {16, m_add_device_action},   {32, m_save_file_action},
            {64, m_change_device_action}, {128, m_change_flash_action}, {256, m_delete_action},
            {512, m_delete_flash_action},
        };
        for (const auto& gesture : gestures)
            if (gesture.operation == operation)
                return trigger_if_enabled(gesture.action);
        PGMWQ_INTERNAL_ERROR("Invalid action", "pgmwq_frame_wnd");
    });
}

void PGMWQ_FRAME_WND::on_up_action()
{
    run_tree_command([this] { m_device_tree->shift_up_selected_items(); });
}

void PGMWQ_FRAME_WND::on_down_action()
{
    run_tree_command([this] { m_device_tree->shift_down_selected_items(); });
}

// The check and the update follow whatever add_file did, since its outcome is not looked at here.
// They come after run_tree_command, when the busy flags are down again.
void PGMWQ_FRAME_WND::on_add_file_action()
{
    run_tree_command([this] { m_device_tree->add_file(); });
    m_device_tree->check_for_update();
    m_device_tree->update(QModelIndex());
}

void PGMWQ_FRAME_WND::on_change_file_action()
{
    // Starts as false, so a command that ends early counts as no change. The lambda writes to it
    // by reference, which works only because the command has finished by the time run_tree_command
    // returns.
    bool changed = false;
    run_tree_command([this, &changed] { changed = m_device_tree->change_file(); });
    m_device_tree->check_for_update();
    m_device_tree->update(QModelIndex());
    if (!changed)
        return;
    // The bar may still show the result of a run with the former file, so it goes back to idle. If
    // no file was changed, the old result stays on display.
    m_progress_bar->set_result_state(PGMWQ_PROGRESS_BAR::IDLE);
    m_progress_bar->reset();
    m_progress_bar->update();
}

void PGMWQ_FRAME_WND::on_save_file_action()
{
    run_tree_command([this] { m_device_tree->save_file(); });
}

void PGMWQ_FRAME_WND::on_change_device_action()
{
    run_tree_command([this] { m_device_tree->change_device(); });
    m_device_tree->check_for_update();
    // Automation marks the dialog it is about to answer.
    m_open_dialog = 0;
}

void PGMWQ_FRAME_WND::on_attach_flash_action()
{
    run_tree_command([this] { m_device_tree->change_flash_device(false); });
}

void PGMWQ_FRAME_WND::on_change_flash_action()
{
    run_tree_command([this] { m_device_tree->change_flash_device(true); });
}

// Goes straight to the tree instead of through run_tree_command, so the window raises no busy
// flags here and requests no selection afterwards. Properties and Delete are called the same way.
void PGMWQ_FRAME_WND::on_delete_flash_action()
{
    m_device_tree->delete_flash_device_with_backup();
}

void PGMWQ_FRAME_WND::on_property_action()
{
    m_device_tree->get_selected_item_properties();
}

void PGMWQ_FRAME_WND::on_delete_action()
{
    // Also the framework's hook, which may come while the command is off.
    if (!m_delete_action->isEnabled())
        return;
    m_device_tree->delete_selected_items();
    m_device_tree->update(QModelIndex());
}

void PGMWQ_FRAME_WND::on_select_all_action()
{
    if (!m_select_all_action->isEnabled())
        return;
    // Raised by hand around selectAll, so that the selection changes it causes do not each refresh
    // the commands. Both flags must be down again before the last two calls, because update_action
    // returns at once while the tree is busy.
    m_device_tree->set_busy(true);
    m_device_tree_model->set_busy(true);
    m_device_tree->setFocus(Qt::OtherFocusReason);
    m_device_tree->selectAll();
    m_device_tree->set_busy(false);
    m_device_tree_model->set_busy(false);
    m_device_tree->on_request_device_tree_selection();
    update_action(QModelIndex());
}

// Keeps the checkbox and the background programming option alike. The option is triggered only
// when the two differ, so if the option was changed first and the box follows, nothing is sent
// back and no loop arises. A partly checked box would count as unchecked.
void PGMWQ_FRAME_WND::on_isp_checkbox(int state)
{
    zui_run_guarded([this, state] {
        QAction* option = m_option_actions[OPTION_BACKGROUND_PROGRAMMING];
        if ((state == Qt::Checked) != option->isChecked())
            option->activate(QAction::Trigger);
    });
}

// Opens a window of another document class through the framework's frame manager. Without an
// application object or a manager, the command does nothing.
void PGMWQ_FRAME_WND::open_window_of_class(const VFC_CLSID& clsid)
{
    ZUI_APP* app = zui_get_app();
    ZUI_FRAME_MGR* manager = app ? app->get_frame_wnd_mgr() : nullptr;
    if (manager)
        manager->create_new(clsid, false, false);
}

void PGMWQ_FRAME_WND::on_jtag_debugger_action()
{
    open_window_of_class(VFC_CLSID_PGMTQ_DEFAULT_DOC);
}

void PGMWQ_FRAME_WND::on_cof_action()
{
    open_window_of_class(VFC_CLSID_PGMW_COF_DOC);
}

void PGMWQ_FRAME_WND::on_standalone_isp_editor_action()
{
    open_window_of_class(VFC_CLSID_CSEQ_DEFAULT_DOC);
}

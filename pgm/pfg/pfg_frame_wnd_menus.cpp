// The generator window's menus and toolbars: the framework's standard set,
// with what the generator does not serve hidden. Menus are counted from 1
// and their members from 0 here, as the framework's item numbers (from 1)
// less one.
#include "pfg_frame_wnd.h"

#include "pfg_gui_internal_error.h"

#include <QMenuBar>

namespace {

constexpr const char* SOURCE = "pgm/pfg/pfg_frame_wnd";

}  // namespace

namespace {

QAction* member(const ZUI_FRAME_WND* frame, int menu, int number)
{
    return frame->get_standard_item(menu, number + 1);
}

void show_members(const ZUI_FRAME_WND* frame, int menu, std::initializer_list<int> numbers, bool show)
{
    for (int number : numbers)
        if (QAction* action = member(frame, menu, number))
        {
            action->setVisible(show);
            action->setEnabled(show);
        }
}

}  // namespace

void PFG_FRAME_WND::set_file_actions_enabled(bool enable)
{
    for (int number : {1, 7, 8})
        if (QAction* action = member(this, ZUI_MENU_FILE, number))
            action->setEnabled(enable);
}

void PFG_FRAME_WND::create_menus()
{
    for (QAction* action : menuBar()->actions())
        action->setVisible(false);
    get_menu(ZUI_MENU_FILE)->menuAction()->setVisible(true);
    show_members(this, ZUI_MENU_FILE, {7, 8}, true);
    show_members(this, ZUI_MENU_FILE, {15, 16, 17}, false);
    // Save As asks with the generator's own dialog.
    if (QAction* save_as_action = get_standard_item(ZUI_MENU_FILE, ZUI_FILE_ITEM_SAVE_AS))
    {
        // Only the framework's own behaviour goes; the menu still hears the item.
        QObject::disconnect(save_as_action, &QAction::triggered, this, nullptr);
        connect_action(save_as_action, [this] { save_as(FIO_PATH()); });
    }
    if (is_main_window())
        create_main_window_menus();
    else
    {
        show_members(this, ZUI_MENU_FILE, {0}, true);
        show_members(this, ZUI_MENU_FILE, {14}, false);
        get_menu(ZUI_MENU_FILE)->insertSeparator(member(this, ZUI_MENU_FILE, 7));
        member(this, ZUI_MENU_FILE, 7)->setVisible(true);
    }
    // Standing alone, the generator is the suite's window itself: its Help
    // menu is there too, so that About names it and its version.
    ZUI_FRAME_WND* suite = zui_get_main_frame_wnd();
    if (is_main_window() || (suite != nullptr && suite->is_zentrel_window()))
    {
        get_menu(ZUI_MENU_LAST)->menuAction()->setVisible(true);
        if (QAction* action = member(this, ZUI_MENU_LAST, 2))
            action->setEnabled(true);
    }
    if (!is_main_window())
    {
        status_display_set_visible(false);
        return;
    }
    create_main_window_toolbars();
}

void PFG_FRAME_WND::create_main_window_menus()
{
    show_members(this, ZUI_MENU_FILE, {0, 3, 4, 5, 6, 9, 10, 13, 14}, false);
    show_members(this, ZUI_MENU_FILE, {11}, false);
    if (QAction* recent = member(this, ZUI_MENU_FILE, 21))
        get_menu(ZUI_MENU_FILE)->removeAction(recent);
    get_menu(ZUI_MENU_VIEW)->menuAction()->setVisible(true);
    for (int number : {2, 3, 4, 5, 6, 9})
        if (QAction* action = member(this, ZUI_MENU_VIEW, number))
            action->setVisible(false);
    if (QAction* action = member(this, ZUI_MENU_VIEW, 7))
        action->trigger();
}

void PFG_FRAME_WND::create_main_window_toolbars()
{
    update_toolbar("File", get_predefined_toolbar_buttons("File"));
    QToolBar* file = get_toolbar("File");
    if (file != nullptr)
    {
        const QList<QAction*> actions = file->actions();
        for (int i = 1; i < actions.size(); ++i)
            if (actions[i]->isSeparator())
                file->removeAction(actions[i]);
        file->hide();
    }
    PFG_GUI_ASSERT(SOURCE, get_toolbar("Standard") != nullptr);
    remove_toolbar("Standard");
    update_toolbar("Utility Windows", get_predefined_toolbar_buttons("Utility Windows"));
    if (QToolBar* utility = get_toolbar("Utility Windows"))
        utility->hide();
    PFG_GUI_ASSERT(SOURCE, get_toolbar("Applications") != nullptr);
    remove_toolbar("Applications");
    PFG_GUI_ASSERT(SOURCE, get_toolbar("Processing") != nullptr);
    remove_toolbar("Processing");
    status_display_set_visible(false);
}

QMap<QString, QStringList> PFG_FRAME_WND::get_toolbar_categories() const
{
    if (is_main_window())
        return ZUI_FRAME_WND::get_toolbar_categories();
    QMap<QString, QStringList> categories;
    if (main_wnd_has_mdi_area())
        categories[QStringLiteral("Attached/Detached")] = get_toolbar_category(QStringLiteral("Attached/Detached"));
    return categories;
}

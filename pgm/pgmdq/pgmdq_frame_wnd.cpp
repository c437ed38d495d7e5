/*
 * Builds the diagnostics window around its three pages and adapts the framework's standard menus
 * to it. The factory first requires the Tcl package, then constructs the frame, whose constructor
 * sets up menus, toolbars and tabs and makes the tab widget its central widget. Several menu
 * choices depend on is_main_window(), so the same class serves as the main window of a process and
 * as a secondary window. The destructor deletes the pages in a set order and records each name in
 * a file-wide list, which a test hook copies out and empties.
 */
#include "pgmdq_frame_wnd.h"

#include "memtrack.h"
#include "pgmdq_debug_waveform_viewer.h"
#include "pgmdq_internal_error.h"
#include "pgmdq_pellam_trelvin.h"
#include "pgmdq_pof_checker.h"
#include "tclbind.h"
#include "testhooks.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr const char* k_source = "pgm/pgmdq/pgmdq_frame_wnd";
const MEM_INITIALIZER mem_initializer("PGMDQ");

// The tools menu keeps these standard actions; 40 is the anchor after
// which one separator may stay.
constexpr int k_kept_tools[] = {39, 40, 50, 51, 52};
constexpr int k_tools_anchor = 40;

// Shared by the frames of the process: delete_page appends to it and the test hook empties it, so
// the names of several frames may stand in it one after another.
QStringList g_deleted_pages;

// With enable false the action's enabled state is left as it is; it is not switched off. A null
// action is skipped, so callers may pass a standard item straight from the lookup.
void show_and_enable(QAction* action, bool enable = true)
{
    if (!action)
        return;
    action->setVisible(true);
    if (enable)
        action->setEnabled(true);
}

void set_visible(QAction* action, bool visible)
{
    if (action)
        action->setVisible(visible);
}

void set_enabled(QAction* action, bool enabled)
{
    if (action)
        action->setEnabled(enabled);
}

void insert_separator_before(QMenu* menu, QAction* action)
{
    // Qt appends when it is given a null action to insert before, so without this test a separator
    // would land at the end of the menu.
    if (action)
        menu->insertSeparator(action);
}

template <typename PAGE>
void delete_page(PAGE*& page, const char* name)
{
    if (!page)
        return;
    // A deleted page removes itself from its Qt parent, so the tab widget does not delete it
    // again. The pointer comes in by reference and is nulled, which makes a second call do
    // nothing.
    delete page;
    page = nullptr;
    g_deleted_pages << QString::fromLatin1(name);
}

}  // namespace

extern "C" ZUI_FRAME_WND* diag_gui_create_frame_wnd(ZUI_FW_STATE_ENUM state, ZUI_FRAME_INFO* info)
{
    // Stands before the construction because the report does not return: if the package cannot be
    // loaded, no frame is allocated.
    PGMDQ_CHECK(::vtcl_package_require(::vtcl_get_interpreter(), "pgmdq", nullptr, true, true) == TCL_OK,
                "::vtcl_package_require(::vtcl_get_interpreter(), \"pgmdq\") == TCL_OK", k_source);
    return new PGMDQ_FRAME_WND(info, state, nullptr, Qt::WindowFlags());
}

extern "C" void diag_gui_test_take_deleted_pages(QStringList* pages)
{
    *pages = g_deleted_pages;
    g_deleted_pages.clear();
}

PGMDQ_FRAME_WND::PGMDQ_FRAME_WND(ZUI_FRAME_INFO* info, ZUI_FW_STATE_ENUM state, QWidget* parent,
                                 Qt::WindowFlags flags)
    : ZUI_FRAME_WND(info, state, parent, flags)
{
    // The window names itself: its message boxes take their title from it.
    setWindowTitle(QStringLiteral("Diagnostics"));
    create_menus();
    create_toolbars();
    // Has to run before the layout below, which takes m_tab_widget. The menus and toolbars are
    // done by then and do not use the pages.
    create_tabs();
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout;
    layout->addWidget(m_tab_widget);
    central->setLayout(layout);
    setCentralWidget(central);
    // Opened wide enough to hold each page's controls whole; the height the
    // framework gives already does.
    resize(size().expandedTo(QSize(sizeHint().width(), 0)));
}

PGMDQ_FRAME_WND::~PGMDQ_FRAME_WND()
{
    // Cuts the signals these objects send before any page goes, so that a change of the current
    // tab during the deletions reaches no outside receiver. Signals sent by their child widgets
    // are not covered.
    for (QObject* part : std::initializer_list<QObject*>{m_tab_widget, m_pellam_trelvin, m_pof_checker,
                                                         m_debug_waveform_viewer})
        if (part)
            disconnect(part, nullptr, nullptr, nullptr);
    // Deleted by hand here, ahead of Qt's own child deletion in the base destructor, which fixes
    // the order the test hook reports.
    delete_page(m_pellam_trelvin, "board test");
    delete_page(m_pof_checker, "cross-checker");
    delete_page(m_debug_waveform_viewer, "viewer");
}

void PGMDQ_FRAME_WND::create_tabs()
{
    // Has no parent until the constructor lays it out. The tab added first becomes the current
    // one, so the window opens on the board-test page.
    m_tab_widget = new QTabWidget;
    m_pellam_trelvin = new PGMDQ_PELLAM_TRELVIN(m_tab_widget);
    m_tab_widget->addTab(m_pellam_trelvin, tr("Pellam Trelvin"));
    m_pof_checker = new PGMDQ_POF_CHECKER(m_tab_widget);
    m_tab_widget->addTab(m_pof_checker, tr("POF Checker"));
    m_debug_waveform_viewer = new PGMDQ_DEBUG_WAVEFORM_VIEWER(m_tab_widget);
    m_tab_widget->addTab(m_debug_waveform_viewer, tr("Debug Waveform Viewer"));
}

void PGMDQ_FRAME_WND::create_menus()
{
    const bool main = is_main_window();
    ZUI_QMENU* file = get_menu(1);
    show_and_enable(file->get_standard_item(1));
    if (!main)
        insert_separator_before(file, file->get_standard_item(8));
    // Made visible only; whether it can be used stays as the framework set it.
    show_and_enable(file->get_standard_item(8), false);
    show_and_enable(file->get_standard_item(9));
    for (int item : {16, 17, 18})
    {
        set_visible(file->get_standard_item(item), false);
        set_enabled(file->get_standard_item(item), false);
    }
    // A separator is an action of its own, so it remains although item 18, which marks its place,
    // was hidden just above.
    insert_separator_before(file, file->get_standard_item(18));
    if (main)
    {
        set_enabled(file->get_standard_item(4), false);
        set_enabled(file->get_standard_item(5), false);
    }

    ZUI_QMENU* edit = get_menu(2);
    edit->menuAction()->setVisible(true);
    if (main)
        edit->show_all_actions({}, true);
    // Comes after show_all_actions, so these two items end up visible in both kinds of window.
    set_visible(edit->get_standard_item(7), true);
    set_visible(edit->get_standard_item(8), true);

    ZUI_QMENU* view = get_menu(3);
    if (main)
    {
        for (int item : {3, 4, 6})
            set_visible(view->get_standard_item(item), false);
        set_visible(view->get_standard_item(5), tst_is_regtest_mode());
        // Runs the action's directly connected handlers at once, inside the constructor and before
        // create_tabs, so they find m_tab_widget still null.
        if (QAction* action = view->get_standard_item(8))
            action->trigger();
        view->addSeparator();
    }
    else
        view->menuAction()->setVisible(true);

    if (main)
        for (int menu : {4, 5})
        {
            // The first call hides the popup, the second its entry in the menu bar.
            get_menu(menu)->setVisible(false);
            get_menu(menu)->menuAction()->setVisible(false);
            get_menu(menu)->show_all_actions({}, true);
        }
    get_menu(6)->show_all_actions({}, true);
    get_menu(6)->menuAction()->setVisible(false);

    prune_tools_menu(get_menu(7));
    if (!main)
        set_enabled(get_menu(8)->get_standard_item(3), true);
    status_display_set_visible(false);
}

// Only the kept actions survive, in their order, with at most the first
// separator that follows the anchor.
void PGMDQ_FRAME_WND::prune_tools_menu(ZUI_QMENU* tools_menu)
{
    PGMDQ_CHECK(tools_menu != nullptr, "tools_menu != NULL", k_source);
    // If a standard item does not exist, its null entry matches no action of the menu.
    QList<QAction*> kept;
    for (int item : k_kept_tools)
        kept << tools_menu->get_standard_item(item);
    QAction* anchor = tools_menu->get_standard_item(k_tools_anchor);
    bool anchor_passed = false;
    bool separator_kept = false;
    // A copy of the list, so removing actions from the menu does not disturb the loop.
    const QList<QAction*> actions = tools_menu->actions();
    for (QAction* action : actions)
    {
        // For the sequence 39, separator, 40, separator, 41, separator, 50 this keeps 39, 40, the
        // second separator and 50.
        bool keep = kept.contains(action);
        if (!keep && anchor_passed && !separator_kept && action->isSeparator())
            keep = separator_kept = true;
        // Takes the action out of this menu without deleting it.
        if (!keep)
            tools_menu->removeAction(action);
        // Set after the tests above, so a separator in front of the anchor does not count. Without
        // an anchor in the menu the flag stays false and each separator goes.
        if (action == anchor)
            anchor_passed = true;
    }
}

void PGMDQ_FRAME_WND::create_toolbars()
{
    if (!is_main_window())
        return;
    // As the process's main window it keeps its Help menu: About names the
    // program it runs in.
    remove_all_toolbars();
}

void PGMDQ_FRAME_WND::closeEvent(QCloseEvent* event)
{
    // Closing is accepted without a question, and the base class handler is not called.
    event->accept();
}

// The window has no document: File > Save stays off, as it has nothing to write.
void PGMDQ_FRAME_WND::set_window_modified()
{
    setWindowModified(true);
}

// A call through this class does nothing; unlike QWidget::update, it schedules no repaint.
void PGMDQ_FRAME_WND::update() {}

void PGMDQ_FRAME_WND::reject()
{
    // The factory passes no parent, so a window it made closes alone unless it was given one
    // later. With a parent, that widget is asked to close too and may still refuse in its own
    // close event.
    close();
    if (QWidget* parent = parentWidget())
        parent->close();
}

#include "appframe.h"
#include "appframe_msgs.h"
#include "zui_internal.h"
#include "zui_msg_report.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolBar>

namespace {

const char* const k_toolbar_names[] = {"File", "Standard", "Utility Windows", "Applications", "Processing"};

// The framework's notifications, by the names the windows broadcast.
unsigned int g_notify_project_open = ntfq_get_message("NTFQ_MSG_POST_NOTIFY_PROJECT_OPEN");
unsigned int g_notify_project_close = ntfq_get_message("NTFQ_MSG_POST_NOTIFY_PROJECT_CLOSE");
unsigned int g_notify_flow_start = ntfq_get_message("NTFQ_MSG_NOTIFY_FLOW_START");
unsigned int g_notify_post_flow_start = ntfq_get_message("NTFQ_MSG_POST_NOTIFY_FLOW_START");
unsigned int g_notify_flow_finish = ntfq_get_message("NTFQ_MSG_POST_NOTIFY_FLOW_FINISH");
unsigned int g_notify_prdq_updated = ntfq_get_message("PRDQ_UPDATED");

// Qt's mark of a modified window, shown where the title holds it.
const QLatin1String k_modified_placeholder("[*]");

QString without_placeholder(QString title)
{
    return title.remove(k_modified_placeholder);
}

// The window's title names its document ("chain.cdf - Programmer[*]"); the
// window's own title, kept once, stands alone while it has none.
void show_document_in_title(QWidget* window, const QString& document)
{
    constexpr const char* base = "zui_base_title";
    if (!window->property(base).isValid())
        window->setProperty(base, without_placeholder(window->windowTitle()));
    const QString title = window->property(base).toString() + k_modified_placeholder;
    window->setWindowTitle(document.isEmpty() ? title : QFileInfo(document).fileName() + " - " + title);
}

// Every title a frame is given carries the placeholder, so that
// setWindowModified shows its mark (Qt warns of a title without one).
void keep_modified_placeholder(QWidget* window)
{
    const QString title = window->windowTitle();
    if (!title.isEmpty() && !title.contains(k_modified_placeholder))
        window->setWindowTitle(title + k_modified_placeholder);
}

// Save / Discard / Cancel for a modified frame: true when the window may go
// (saved, or its changes discarded). A box left unanswered is cancelled.
bool settle_unsaved_changes(ZUI_FRAME_WND* frame)
{
    const QString name = frame->get_unsaved_document_name();
    QMessageBox box(QMessageBox::Warning, without_placeholder(frame->windowTitle()),
                    QStringLiteral("Do you want to save the changes to %1?").arg(name),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, frame);
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    if (box.clickedButton() == box.button(QMessageBox::Discard))
        return true;
    return box.clickedButton() == box.button(QMessageBox::Save) && frame->save_document();
}

// The frames opened beside this one go first, each as its close asks:
// deleted with their parent, their work would end unasked.
bool close_tool_windows(ZUI_FRAME_WND* frame)
{
    for (ZUI_FRAME_WND* tool : frame->findChildren<ZUI_FRAME_WND*>(QString(), Qt::FindDirectChildrenOnly))
        if (tool->isWindow() && !tool->close())
            return false;
    return true;
}

}  // namespace

bool zui_may_replace_other_file(QWidget* parent, const QString& chosen, const QString& written)
{
    if (QFileInfo(written) == QFileInfo(chosen) || !QFileInfo::exists(written))
        return true;
    return QMessageBox::question(parent, QStringLiteral("Save As"),
                                 QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(written),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

int ZUI_STANDARD_ACTION::own_receivers() const
{
    int holders = 0;
    for (QWidget* widget : associatedWidgets())
        holders += qobject_cast<QMenu*>(widget) || qobject_cast<QToolBar*>(widget) ? 1 : 0;
    return receivers(SIGNAL(triggered(bool))) - holders;
}

void zui_connect_default(ZUI_FRAME_WND* frame, QAction* item, std::function<void()> body)
{
    auto* action = static_cast<ZUI_STANDARD_ACTION*>(item);
    frame->connect_action(action, [action, body = std::move(body)] {
        if (!action->connected_by_frame())
            body();
    });
}

// The frame's own notifications go to its virtuals (on_ntfq_notify); the
// map is the root that derived frames chain their maps to.
NTFQ_DEFINE_NOTIFY_MAP(ZUI_FRAME_WND, NTFQ_NOTIFY_TARGET){
    {nullptr, nullptr},
};

bool ZUI_FRAME_WND::on_ntfq_notify(unsigned int id, unsigned long data, bool sent)
{
    using HANDLER = bool (ZUI_FRAME_WND::*)(unsigned long, bool);
    const std::pair<unsigned int, HANDLER> handlers[] = {
        {g_notify_project_open, &ZUI_FRAME_WND::ntfq_msg_post_notify_project_open},
        {g_notify_project_close, &ZUI_FRAME_WND::ntfq_msg_post_notify_project_close},
        {g_notify_flow_start, &ZUI_FRAME_WND::ntfq_msg_notify_flow_start},
        {g_notify_post_flow_start, &ZUI_FRAME_WND::ntfq_msg_post_notify_flow_start},
        {g_notify_flow_finish, &ZUI_FRAME_WND::ntfq_msg_post_notify_flow_finish},
        {g_notify_prdq_updated, &ZUI_FRAME_WND::prdq_updated},
    };
    for (const auto& entry : handlers)
        if (id == entry.first)
        {
            // A lambda may not capture a structured binding before C++20 in clang.
            const HANDLER handler = entry.second;
            bool done = false;
            zui_run_guarded([&] { done = (this->*handler)(data, sent); });
            return done;
        }
    return NTFQ_NOTIFY_TARGET::on_ntfq_notify(id, data, sent);
}

ZUI_FRAME_WND::ZUI_FRAME_WND(ZUI_FRAME_INFO* info, ZUI_FW_STATE_ENUM state, QWidget* parent,
                             Qt::WindowFlags flags)
    : VFCQ_MAIN_WINDOW(parent, flags), m_clsid(info ? info->m_clsid : VFC_CLSID{}),
      m_state(state),
      m_main(info && info->m_main)
{
    setAttribute(Qt::WA_DeleteOnClose);
    create_menus();
    create_toolbars();
    create_docks();
    connect_standard_behaviours();
    m_status_display = new QLabel(this);
    statusBar()->addPermanentWidget(m_status_display);
    if (ZUI_APP* app = zui_get_app())
        if (VFCQ_MSG_REPORT* report = app->get_msg_report())
            connect(report, &VFCQ_MSG_REPORT::message_posted, this, &ZUI_FRAME_WND::add_message);
}

ZUI_FRAME_WND::~ZUI_FRAME_WND()
{
    qDeleteAll(m_page_list);
}

const VFC_CLSID& ZUI_FRAME_WND::get_clsid() const { return m_clsid; }
const QString& ZUI_FRAME_WND::get_document() const { return m_document; }
ZUI_FW_STATE_ENUM ZUI_FRAME_WND::get_state() const { return m_state; }

void ZUI_FRAME_WND::create_menus()
{
    for (int menu = 1; menu <= ZUI_MENU_COUNT; ++menu)
    {
        auto* qmenu = new ZUI_QMENU(QString::fromUtf8(zui_get_menu_title(menu)), this);
        for (const char* item : zui_get_standard_items(menu))
        {
            QString text = QString::fromUtf8(item);
            QAction* action;
            if (text.endsWith('>'))
                action = qmenu->addMenu(text.chopped(1))->menuAction();
            else
            {
                action = new ZUI_STANDARD_ACTION(text, qmenu);
                qmenu->addAction(action);
            }
            qmenu->add_standard_item(action);
            m_actions.append(action);
        }
        menuBar()->addMenu(qmenu);
        m_menus.push_back(qmenu);
    }
    get_standard_item(ZUI_MENU_EDIT, ZUI_EDIT_ITEM_PROPERTIES)->setIcon(vfcq_get_icon(50));
    connect_action(get_standard_item(ZUI_MENU_FILE, ZUI_FILE_ITEM_OPEN), [this] { on_open_action(); });
    connect_action(get_standard_item(ZUI_MENU_FILE, ZUI_FILE_ITEM_SAVE), [this] { save_document(); });
    connect_action(get_standard_item(ZUI_MENU_FILE, ZUI_FILE_ITEM_SAVE_AS), [this] {
        QString name = ask_save_name();
        if (!name.isEmpty())
            save_as(name);
    });
    // Delete and Select All have no base behaviour: a frame that serves them
    // connects them to its own on_delete_action and on_select_all_action, and
    // elsewhere they are disabled once the window is built.
}

void ZUI_FRAME_WND::create_toolbars()
{
    for (const char* name : k_toolbar_names)
    {
        QToolBar* toolbar = addToolBar(QString::fromUtf8(name));
        toolbar->setObjectName(QString::fromUtf8(name));
        m_toolbars[QString::fromUtf8(name)] = toolbar;
        update_toolbar(toolbar->objectName(), get_predefined_toolbar_buttons(toolbar->objectName()));
    }
}

void ZUI_FRAME_WND::create_docks()
{
    const char* const titles[VFCQ_DOCK_COUNT] = {"Project Navigator", "Messages", "Tasks", "Properties"};
    for (int dock = 0; dock < VFCQ_DOCK_COUNT; ++dock)
    {
        m_docks[dock] = new QDockWidget(QString::fromUtf8(titles[dock]), this);
        m_docks[dock]->setObjectName(QString::fromUtf8(titles[dock]));
        addDockWidget(dock == VFCQ_DOCK_MESSAGES ? Qt::BottomDockWidgetArea : Qt::LeftDockWidgetArea, m_docks[dock]);
        if (dock != VFCQ_DOCK_MESSAGES)
            m_docks[dock]->hide();
    }
    m_msg_tabs = new QTabWidget(m_docks[VFCQ_DOCK_MESSAGES]);
    m_message_view = new QListWidget(m_msg_tabs);
    m_msg_tabs->addTab(m_message_view, QStringLiteral("System"));
    m_msg_tabs->addTab(new QListWidget(m_msg_tabs), QStringLiteral("Processing"));
    m_docks[VFCQ_DOCK_MESSAGES]->setWidget(m_msg_tabs);
}

void ZUI_FRAME_WND::add_message(int kind, unsigned int id, const QString& text)
{
    const char* prefix = kind == MSG_KIND_ERROR ? "Error" : kind == MSG_KIND_WARNING ? "Warning" : "Info";
    m_message_view->addItem(QStringLiteral("%1 (%2): %3").arg(QString::fromLatin1(prefix)).arg(id).arg(text));
}

ZUI_QMENU* ZUI_FRAME_WND::get_menu(int menu) const
{
    return menu >= 1 && menu <= ZUI_MENU_COUNT ? m_menus[menu - 1] : nullptr;
}

const QList<QAction*>& ZUI_FRAME_WND::get_action_list() const { return m_actions; }

QAction* ZUI_FRAME_WND::get_standard_item(int menu, int number) const
{
    ZUI_QMENU* qmenu = get_menu(menu);
    return qmenu ? qmenu->get_standard_item(number) : nullptr;
}

QAction* ZUI_FRAME_WND::connect_action(QAction* action, std::function<void()> body)
{
    if (action)
        connect(action, &QAction::triggered, this, [body = std::move(body)] { zui_run_guarded(body); });
    return action;
}

void ZUI_FRAME_WND::status_display_set_visible(bool visible) { m_status_display->setVisible(visible); }
bool ZUI_FRAME_WND::status_display_is_visible() const { return !m_status_display->isHidden(); }
void ZUI_FRAME_WND::status_display_set_text(const QString& text) { m_status_display->setText(text); }

QToolBar* ZUI_FRAME_WND::get_toolbar(const QString& name) const
{
    auto found = m_toolbars.find(name);
    return found == m_toolbars.end() ? nullptr : found->second.data();
}

void ZUI_FRAME_WND::update_toolbar(const QString& name, const QList<QAction*>& actions)
{
    if (QToolBar* toolbar = get_toolbar(name))
    {
        toolbar->clear();
        toolbar->addActions(actions);
    }
}

QList<QAction*> ZUI_FRAME_WND::get_predefined_toolbar_buttons(const QString& name) const
{
    if (name == QLatin1String("File"))
        return {get_standard_item(ZUI_MENU_FILE, 1), get_standard_item(ZUI_MENU_FILE, ZUI_FILE_ITEM_OPEN),
                get_standard_item(ZUI_MENU_FILE, ZUI_FILE_ITEM_SAVE)};
    if (name == QLatin1String("Standard"))
        return {get_standard_item(ZUI_MENU_EDIT, 3), get_standard_item(ZUI_MENU_EDIT, 4),
                get_standard_item(ZUI_MENU_EDIT, 5)};
    if (name == QLatin1String("Utility Windows"))
        return {get_standard_item(ZUI_MENU_VIEW, 8)};
    if (name == QLatin1String("Processing"))
        return {get_standard_item(ZUI_MENU_PROCESSING, 1)};
    return {};
}

QStringList ZUI_FRAME_WND::get_toolbar_category(const QString& name) const
{
    if (name == QLatin1String("File"))
        return {VFCQ_NEW_ACTION, VFCQ_OPEN_ACTION, VFCQ_OPEN_PROJECT_ACTION, VFCQ_NEW_PRJ_WZD_ACTION,
                VFCQ_SAVE_ACTION, VFCQ_SAVE_ALL_ACTION};
    if (name == QLatin1String("Utility Windows"))
        return {VFCQ_MSWQ_ACTION};
    if (name == QLatin1String("Attached/Detached"))
        return {QStringLiteral("VFCQ_ATTACH_ACTION"), QStringLiteral("VFCQ_DETACH_ACTION")};
    return {};
}

void ZUI_FRAME_WND::remove_toolbar(const QString& name)
{
    if (QToolBar* toolbar = get_toolbar(name))
    {
        removeToolBar(toolbar);
        delete toolbar;
    }
}

void ZUI_FRAME_WND::remove_all_toolbars()
{
    for (const char* name : k_toolbar_names)
        remove_toolbar(QString::fromUtf8(name));
}

void ZUI_FRAME_WND::hide_all_toolbars()
{
    for (auto& [name, toolbar] : m_toolbars)
        if (toolbar)
            toolbar->hide();
}

QList<QComboBox*>& ZUI_FRAME_WND::get_combo_list() { return m_combo_list; }
QList<VFCQ_PAGE_INFO*>& ZUI_FRAME_WND::get_page_list() { return m_page_list; }

QDockWidget* ZUI_FRAME_WND::get_dock(VFCQ_DOCK_ENUM dock) const
{
    return dock >= 0 && dock < VFCQ_DOCK_COUNT ? m_docks[dock] : nullptr;
}

void ZUI_FRAME_WND::set_active_msg_tab(int tab)
{
    m_docks[VFCQ_DOCK_MESSAGES]->show();
    m_msg_tabs->setCurrentIndex(tab);
}

QTabWidget* ZUI_FRAME_WND::get_msg_tabs() const { return m_msg_tabs; }
QListWidget* ZUI_FRAME_WND::get_message_view() const { return m_message_view; }

bool ZUI_FRAME_WND::is_main_window() const
{
    return m_main;
}

bool ZUI_FRAME_WND::stands_alone() const
{
    return m_main || !main_wnd_has_mdi_area();
}

bool ZUI_FRAME_WND::main_wnd_has_mdi_area() const
{
    ZUI_APP* app = zui_get_app();
    return app && app->is_suite();
}

bool ZUI_FRAME_WND::is_zentrel_window()
{
    ZUI_APP* app = zui_get_app();
    return app && app->is_suite() && app->get_main_window();
}

ZUI_PRJ_UI_MGR* ZUI_FRAME_WND::get_prj_ui_mgr() const
{
    ZUI_APP* app = zui_get_app();
    return app ? app->get_prj_ui_mgr() : nullptr;
}

QString ZUI_FRAME_WND::get_filters() const
{
    return QStringLiteral("All Files (*)");
}

bool ZUI_FRAME_WND::open_file(const QString& name)
{
    m_document = name;
    m_state = ZUI_FW_STATE_OPEN;
    setWindowFilePath(name);
    show_document_in_title(this, name);
    return true;
}

bool ZUI_FRAME_WND::open_file(const QString& name, bool, bool as_new, bool hidden, bool activate, bool)
{
    ZUI_APP* app = zui_get_app();
    VFC_CLSID clsid;
    if (!app || !app->get_frame_wnd_mgr()->get_clsid_for_extension(QFileInfo(name).suffix(), &clsid))
        return false;
    if (!as_new && find_open_file(name, activate))
        return true;
    return app->get_frame_wnd_mgr()->create_new(clsid, false, !hidden, name) != nullptr;
}

bool ZUI_FRAME_WND::find_open_file(const QString& name, bool activate) const
{
    ZUI_APP* app = zui_get_app();
    if (!app)
        return false;
    QString wanted = QFileInfo(name).absoluteFilePath();
    for (ZUI_FRAME_WND* frame : app->get_frame_wnd_mgr()->get_opened_frame_wnd_list())
        if (!frame->get_document().isEmpty() && QFileInfo(frame->get_document()).absoluteFilePath() == wanted)
        {
            if (activate)
                frame->activateWindow();
            return true;
        }
    return false;
}

bool ZUI_FRAME_WND::save_file(const QString& name)
{
    if (name.isEmpty())
        return false;
    m_document = name;
    setWindowModified(false);
    show_document_in_title(this, name);
    return true;
}

bool ZUI_FRAME_WND::save_as(const QString& name)
{
    return save_file(name);
}

QString ZUI_FRAME_WND::ask_save_name()
{
    return QFileDialog::getSaveFileName(this, QStringLiteral("Save As"), m_document, get_filters());
}

bool ZUI_FRAME_WND::save_document()
{
    if (!m_document.isEmpty())
        return save_file(m_document);
    // An untitled document has no name to save under: a name the window
    // made up would land as a stray file in the working folder.
    const QString name = ask_save_name();
    if (name.isEmpty())
    {
        zui_post(MSG_ZUI::E::NO_DOCUMENT_NAME());
        return false;
    }
    return save_as(name);
}

QString ZUI_FRAME_WND::get_unsaved_document_name() const
{
    return m_document.isEmpty() ? QStringLiteral("the new document") : QFileInfo(m_document).fileName();
}

bool ZUI_FRAME_WND::stop_workers()
{
    return true;
}

void ZUI_FRAME_WND::on_open_action()
{
    QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), QString(), get_filters());
    if (!name.isEmpty())
        open_file(name);
}

QMap<QString, QStringList> ZUI_FRAME_WND::get_toolbar_categories() const
{
    QMap<QString, QStringList> categories;
    categories[QStringLiteral("File")] = get_toolbar_category(QStringLiteral("File"));
    categories[QStringLiteral("Utility Windows")] = get_toolbar_category(QStringLiteral("Utility Windows"));
    return categories;
}

QAction* ZUI_FRAME_WND::create_pgmw_jam_file_action()
{
    if (!m_jam_file_action)
        m_jam_file_action = new QAction(QStringLiteral("Create JAM, JBC, SVF or ISC File..."), this);
    return m_jam_file_action;
}

void ZUI_FRAME_WND::enable_create_pgmw_jam_file_action(bool enable)
{
    create_pgmw_jam_file_action()->setEnabled(enable);
}

bool ZUI_FRAME_WND::ntfq_msg_post_notify_project_open(unsigned long, bool) { return true; }
bool ZUI_FRAME_WND::ntfq_msg_post_notify_project_close(unsigned long, bool) { return true; }

// A flow that another window starts makes this one wait: the broadcast's
// data names the starting frame, which stays enabled.
bool ZUI_FRAME_WND::ntfq_msg_notify_flow_start(unsigned long data, bool)
{
    if (data != reinterpret_cast<unsigned long>(this))
        setEnabled(false);
    return true;
}

bool ZUI_FRAME_WND::ntfq_msg_post_notify_flow_start(unsigned long, bool) { return true; }

bool ZUI_FRAME_WND::ntfq_msg_post_notify_flow_finish(unsigned long, bool)
{
    setEnabled(true);
    return true;
}

bool ZUI_FRAME_WND::prdq_updated(unsigned long, bool) { return true; }

void ZUI_FRAME_WND::on_delete_action() {}
void ZUI_FRAME_WND::on_select_all_action() {}

bool ZUI_FRAME_WND::asks_to_save_modified() const { return false; }

void ZUI_FRAME_WND::closeEvent(QCloseEvent* event)
{
    // Refused until decided: an unwind in between keeps the window.
    event->ignore();
    if (!close_tool_windows(this))
        return;
    if (!may_drop_changes())
        return;
    m_closed = true;
    event->accept();
}

bool ZUI_FRAME_WND::may_drop_changes()
{
    return !isWindowModified() || !asks_to_save_modified() || settle_unsaved_changes(this);
}

bool ZUI_FRAME_WND::event(QEvent* event)
{
    bool handled = false;
    if (!zui_run_guarded([&] {
            handled = VFCQ_MAIN_WINDOW::event(event);
            if (event->type() == QEvent::WindowTitleChange)
                keep_modified_placeholder(this);
        }))
        return true;
    return handled;
}

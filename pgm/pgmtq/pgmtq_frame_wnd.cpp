/*
 * Assembles the window of the JTAG chain tool and decides what may be used while something runs.
 * The views share one manager, and signals wired in the constructor carry commands, log lines and
 * chain results between them. Long operations are bracketed by on_disable_all_widget_except_stop
 * and on_restore_all_widget, with m_active_tab_in_progress naming the busy tab in between. An
 * IDCODE test runs in its own thread, whose queued signals bring results back to the window. The
 * options live in the registry and are read back into the actions and the debugging tab.
 */
#include "pgmtq_frame_wnd.h"

#include "genutil.h"
#include "guisettings.h"
#include "helpviewer.h"
#include "pgm_device.h"
#include "pgmtq_chain_debugging.h"
#include "pgmtq_chain_integrity.h"
#include "pgmtq_device_chain.h"
#include "pgmtq_internal_error.h"
#include "pgmtq_manager.h"
#include "pgmtq_session_log.h"
#include "pgmtq_signal_debugging.h"
#include "pgmtq_tap_state.h"
#include "pgmtq_svf_parsing.h"
#include "tclbind.h"
#include "testhooks.h"
#include "widgets.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QSemaphore>
#include <QPushButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

constexpr const char* k_source = "pgmtq_frame_wnd";
// Value of m_active_tab_in_progress when nothing runs. Busy values are the tab indexes 0 to 2, so
// a test for greater than 2 also catches the idle state.
constexpr quint8 k_idle = 0xFF;
// The framework numbers its menus from 1; this window's from 0.
constexpr int k_menu_offset = 1;
// With the offset these become 2 and 7 in the framework's numbering.
constexpr int k_edit_menu = 1 + k_menu_offset;
constexpr int k_tools_menu = 6 + k_menu_offset;
// The tools of this family that the tools menu keeps: Programmer and Chain Test.
constexpr int k_kept_tools[] = {40, 41};

// Indexed by the busy tab, so the order must follow the order in which the tabs are added.
const QString k_close_refusals[3] = {
    "Can't close the ROVA Vezud Uzovovud window. IDCODE iteration test is in progress.",
    "Can't close the ROVA Vezud Uzovovud window. Execution of JTAG session log is in progress.",
    "Can't close the ROVA Vezud Uzovovud window. Execution of signal debug is in progress.",
};

bool read_bool(const char* name, bool fallback)
{
    // The variant starts out as the fallback, which is what the caller gets if get_value leaves it
    // untouched.
    QVariant value(fallback);
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).get_value(name, &value);
    return value.toBool();
}

void write_bool(const char* name, bool value)
{
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(name, QVariant(value));
}

// A group box holding one view in a vertical box.
QGroupBox* group_of(const QString& title, QWidget* view)
{
    auto* group = new QGroupBox(title);
    auto* box = new QVBoxLayout(group);
    box->addWidget(view);
    return group;
}

}  // namespace

// The order of the steps matters. Signals are connected once the views exist, common_init relies
// on those connections, and registration ends by setting the check marks of actions that
// create_actions must have made.
PGMTQ_FRAME_WND::PGMTQ_FRAME_WND(ZUI_FRAME_INFO* info, ZUI_FW_STATE_ENUM state, QWidget* parent,
                                 Qt::WindowFlags flags)
    : ZUI_FRAME_WND(info, state, parent, flags)
{
    setWindowTitle(QString::fromLatin1(PGMTQ_APPLICATION_NAME));
    create_views();
    lay_out();
    connect_parts();
    common_init();
    create_actions();
    create_menus();
    registration();
    // This also sets the enabled state of the TAP group, so it comes before the tab loop, whose
    // last change to tab 0 disables that group again.
    set_hardware_string();
    // Every tab's change handling runs once; tab 0 ends current.
    for (int tab : {2, 1, 0})
        m_tab_widget->setCurrentIndex(tab);
}

// Returns true if nothing was running when it was called. That is recorded first, because the
// stops below change what it is computed from.
bool PGMTQ_FRAME_WND::stop_workers()
{
    // A playback still running when the program ends is stopped and joined,
    // and so is an IDCODE test, after its round in progress.
    const bool running = is_playing() || m_idcode_thread;
    stop_execute_session_log();
    if (m_idcode_thread)
    {
        // The flag must be set before the wait, or the window would sit through all the rounds
        // still requested. The thread may be deleted only after it has ended, as Qt aborts when a
        // running QThread is destroyed.
        m_manager->set_idcode_user_stop(true);
        m_idcode_thread->wait();
        disconnect(m_idcode_thread, nullptr, nullptr, nullptr);
        delete m_idcode_thread;
        m_idcode_thread = nullptr;
    }
    return !running;
}

// The workers use the manager, so they are joined before it is deleted.
PGMTQ_FRAME_WND::~PGMTQ_FRAME_WND()
{
    stop_workers();
    // The child widgets outlive this body and are destroyed by the base classes. Their signals are
    // cut here so that none of them reaches a window that is already partly gone.
    for (QObject* part : std::initializer_list<QObject*>{m_tab_widget, m_chain_integrity, m_chain_debugging,
                                                         m_signal_debugging, m_manager, m_session_log,
                                                         m_device_chain_scene, m_tap_state_scene})
        if (part)
            disconnect(part, nullptr, nullptr, nullptr);
    delete m_options_menu;
    // The manager was created without a parent, so no Qt object tree deletes it.
    delete m_manager;
    m_manager = nullptr;
}

// The log and the chain scene come first because the manager takes them, and the three tabs come
// after the manager because they take it. The scenes belong to the window: a QGraphicsView doesn't
// own the scene it shows.
void PGMTQ_FRAME_WND::create_views()
{
    m_session_log = new PGMTQ_SESSION_LOG(this);
    m_device_chain_scene = new PGMTQ_DEVICE_CHAIN(this);
    m_tap_state_scene = new PGMTQ_TAP_STATE(this);
    m_tap_state_view = new QGraphicsView(m_tap_state_scene);
    m_tap_state_view->setAlignment(Qt::AlignCenter);
    m_tap_state_view->setMinimumSize(306, 405);
    m_device_chain_view = new QGraphicsView(m_device_chain_scene);
    m_device_chain_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_device_chain_view->setFixedHeight(150);
    m_device_chain_group = group_of(QStringLiteral("Device chain"), m_device_chain_view);
    m_session_log_group = group_of(QStringLiteral("Session log"), m_session_log);
    m_tap_state_group = group_of(QStringLiteral("TAP state"), m_tap_state_view);
    m_manager = new PGMTQ_MANAGER(m_session_log, m_device_chain_scene);
    m_tab_widget = new QTabWidget;
    m_chain_debugging = new PGMTQ_CHAIN_DEBUGGING(m_manager, m_tab_widget);
    m_chain_integrity = new PGMTQ_CHAIN_INTEGRITY(m_manager, m_tab_widget);
    m_signal_debugging = new PGMTQ_SIGNAL_DEBUGGING(m_manager, m_tab_widget);
    // The order of these calls fixes the indexes used elsewhere: 0 for integrity, 1 for chain
    // debugging, 2 for signal debugging. The tab handling, the busy state, the refusal texts and
    // the chain scene's menu depend on it.
    m_tab_widget->addTab(m_chain_integrity, QStringLiteral("JTAG Chain &Integrity"));
    m_tab_widget->addTab(m_chain_debugging, QStringLiteral("JTAG Chain &Debugging"));
    m_tab_widget->addTab(m_signal_debugging, QStringLiteral("Signal D&ebugger"));
    m_tab_widget->setFixedHeight(m_tab_widget->sizeHint().height());
    // Every tab's title whole: the widget's own hint scrolls the tab bar.
    const int tabs = m_tab_widget->tabBar()->sizeHint().width() +
                     2 * m_tab_widget->style()->pixelMetric(QStyle::PM_TabBarBaseOverlap);
    // The larger of the two widths wins. With a widget hint of 300, a tab bar of 420 and an
    // overlap of 2, the minimum becomes 424.
    m_tab_widget->setMinimumWidth(std::max(m_tab_widget->sizeHint().width(), tabs));
}

// The tabs stand above the chain on the left, the TAP group spans both rows on the right, and the
// log fills the bottom. The upper rows have fixed heights, so extra height goes to the log.
void PGMTQ_FRAME_WND::lay_out()
{
    auto* central = new QWidget;
    auto* grid = new QGridLayout(central);
    grid->addWidget(m_tab_widget, 0, 0);
    grid->addWidget(m_device_chain_group, 1, 0);
    grid->addWidget(m_tap_state_group, 0, 1, 2, 1);
    grid->addWidget(m_session_log_group, 2, 0, 1, 2);
    m_tap_state_group->setFixedSize(m_tap_state_group->sizeHint());
    m_device_chain_group->setFixedHeight(m_device_chain_group->sizeHint().height());
    setCentralWidget(central);
    resize(sizeHint());
}

void PGMTQ_FRAME_WND::connect_parts()
{
    // Turns a member taking an int into a slot that runs inside zui_run_guarded. The member
    // pointer is captured by value, since the wrapper outlives this function.
    auto guarded_int = [this](void (PGMTQ_FRAME_WND::*slot)(int)) {
        return [this, slot](int value) { zui_run_guarded([this, slot, value] { (this->*slot)(value); }); };
    };
    // Qt calls slots in the order of their connection, so the window handles a tab change before
    // the chain scene hears of it.
    connect(m_tab_widget, &QTabWidget::currentChanged, this, guarded_int(&PGMTQ_FRAME_WND::on_tab_changed));
    connect(m_tab_widget, &QTabWidget::currentChanged, m_device_chain_scene, &PGMTQ_DEVICE_CHAIN::on_change_tab);
    connect(m_chain_integrity, &PGMTQ_CHAIN_INTEGRITY::emit_update_session_log, m_session_log,
            qOverload<QString, PGMTQ_LOG_TYPE>(&PGMTQ_SESSION_LOG::update_session_log));
    connect(m_chain_integrity, &PGMTQ_CHAIN_INTEGRITY::emit_idcode_test, this,
            guarded_int(&PGMTQ_FRAME_WND::on_idcode_thread));
    connect(m_chain_integrity, &PGMTQ_CHAIN_INTEGRITY::emit_user_force_stop, this,
            &PGMTQ_FRAME_WND::stop_idcode_test);
    connect(m_chain_debugging, &PGMTQ_CHAIN_DEBUGGING::emit_update_tap_state, m_tap_state_scene,
            &PGMTQ_TAP_STATE::update_tap_state);
    connect(m_tap_state_scene, &PGMTQ_TAP_STATE::emit_update_chain_debugging, m_chain_debugging,
            [this](int command, int state, QString clk, QString tdi, bool execute) {
                // Capturing by reference is fine here, because the guarded call runs before the
                // slot's arguments go out of scope.
                zui_run_guarded([&] { m_chain_debugging->update_chain_debugging(command, state, clk, tdi, execute); });
            });
    connect(m_signal_debugging, &PGMTQ_SIGNAL_DEBUGGING::emit_signal_debugging_start, this,
            [this] { zui_run_guarded([this] { on_signal_debugging_start(); }); });
    connect(m_signal_debugging, &PGMTQ_SIGNAL_DEBUGGING::emit_signal_debugging_stop, this,
            [this] { zui_run_guarded([this] { on_signal_debugging_stop(); }); });
    connect(m_device_chain_scene, &PGMTQ_DEVICE_CHAIN::emit_update_global_padding, m_manager,
            &PGMTQ_MANAGER::update_global_padding);
    connect(m_device_chain_scene, &PGMTQ_DEVICE_CHAIN::emit_on_test_integrity, m_chain_integrity,
            [this] { zui_run_guarded([this] { m_chain_integrity->on_test_integrity(); }); });
    connect_log_and_debugging(m_manager, m_session_log, m_chain_debugging);
    connect(m_manager, &PGMTQ_MANAGER::emit_update_close_chain_action, this,
            &PGMTQ_FRAME_WND::update_close_chain_action);
    connect(m_manager, &PGMTQ_MANAGER::emit_update_jtag_setup_action, this,
            &PGMTQ_FRAME_WND::update_jtag_setup_action);
    // The manager brackets its own long operations with this signal and emit_restore_all_widget;
    // the two have to come in pairs.
    connect(m_manager, &PGMTQ_MANAGER::emit_disable_all_widget_except_stop, this,
            [this](uchar tab) { zui_run_guarded([this, tab] { on_disable_all_widget_except_stop(tab); }); });
    connect(m_manager, &PGMTQ_MANAGER::emit_restore_all_widget, this,
            [this] { zui_run_guarded([this] { on_restore_all_widget(); }); });
    // The script commands that wait for the IDCODE test end it through the tab.
    if (tst_is_regtest_mode())
        connect(m_chain_integrity, &PGMTQ_CHAIN_INTEGRITY::emit_idcode_thread_done, this,
                [this] { zui_run_guarded([this] { on_idcode_thread_done(); }); });
    connect(m_chain_debugging, &PGMTQ_CHAIN_DEBUGGING::emit_execute_session_log, this,
            [this](FIO_PATH path) { zui_run_guarded([&] { execute_session_log(path); }); });
    connect(m_chain_debugging, &PGMTQ_CHAIN_DEBUGGING::emit_stop_execute_session_log, this,
            [this] { zui_run_guarded([this] { stop_execute_session_log(); }); });
}

// Wires a manager, a log and a debugging view using nothing but its arguments. The signals and
// slots are overloaded, so qOverload has to name the pair: message posts go to the message slot,
// strings to the string slot.
void PGMTQ_FRAME_WND::connect_log_and_debugging(PGMTQ_MANAGER* manager, PGMTQ_SESSION_LOG* log,
                                                PGMTQ_CHAIN_DEBUGGING* debugging)
{
    connect(debugging, qOverload<MSG_POST*, PGMTQ_LOG_TYPE>(&PGMTQ_CHAIN_DEBUGGING::emit_update_session_log), log,
            qOverload<MSG_POST*, PGMTQ_LOG_TYPE>(&PGMTQ_SESSION_LOG::update_session_log));
    connect(debugging, qOverload<QString, PGMTQ_LOG_TYPE>(&PGMTQ_CHAIN_DEBUGGING::emit_update_session_log), log,
            qOverload<QString, PGMTQ_LOG_TYPE>(&PGMTQ_SESSION_LOG::update_session_log));
    connect(manager, qOverload<QString, PGMTQ_LOG_TYPE>(&PGMTQ_MANAGER::emit_update_session_log), log,
            qOverload<QString, PGMTQ_LOG_TYPE>(&PGMTQ_SESSION_LOG::update_session_log));
    connect(manager, &PGMTQ_MANAGER::emit_reset_chain_debugging, debugging,
            &PGMTQ_CHAIN_DEBUGGING::reset_chain_debugging);
    connect(log, &PGMTQ_SESSION_LOG::emit_blank_session_log, manager, &PGMTQ_MANAGER::blank_session_log);
    // A direct connection runs the manager's slot inside the emit, in the emitting thread. The
    // request is therefore finished when the log continues after it.
    connect(log, &PGMTQ_SESSION_LOG::emit_request_usercode, manager, &PGMTQ_MANAGER::request_usercode,
            Qt::DirectConnection);
    connect(log, &PGMTQ_SESSION_LOG::emit_update_chain_debugging, debugging,
            [debugging](int command, int state, QString clk, QString tdi, bool execute) {
                zui_run_guarded([&] { debugging->update_chain_debugging(command, state, clk, tdi, execute); });
            });
}

void PGMTQ_FRAME_WND::common_init()
{
    PGM_DEVICE_INDEX::get_user_device_list();
    // Tab 0 is already current and setting it again would emit nothing. The detour over tab 1
    // produces two real changes, so the handlers connected before run and end in the state for tab
    // 0.
    m_tab_widget->setCurrentIndex(1);
    m_tab_widget->setCurrentIndex(0);
}

void PGMTQ_FRAME_WND::create_actions()
{
    m_release_chain_action = new QAction(QStringLiteral("Release JTAG Chain"), this);
    m_hardware_setup_action = new QAction(QStringLiteral("Hardware Setup"), this);
    m_auto_signed_action = new QAction(QStringLiteral("Assign unspecified high-order TDI vector bits with MSB"), this);
    m_flush_cache_action = new QAction(QStringLiteral("Flush vector cache upon read request"), this);
    m_auto_signed_action->setCheckable(true);
    m_flush_cache_action->setCheckable(true);
    // Starts disabled and changes through update_close_chain_action, which follows the manager's
    // signal.
    m_release_chain_action->setEnabled(false);
    connect_action(m_release_chain_action, [this] {
        m_manager->close_chain();
        m_chain_debugging->reset_chain_debugging();
    });
    // The sign extension action gets two handlers, one that applies the setting to the debugging
    // tab and one that stores it. The flush action is just stored here.
    connect_action(m_auto_signed_action,
                   [this] { m_chain_debugging->on_signed_extension_change(m_auto_signed_action->isChecked()); });
    connect_action(m_hardware_setup_action, [this] {
        // The hardware may be a different one after the setup, so the title and the enabled parts
        // are brought up to date right after it.
        m_manager->on_jtag_setup();
        update_hardware_string();
    });
    connect_action(m_auto_signed_action, [this] { on_trigger_cfgq(); });
    connect_action(m_flush_cache_action, [this] { on_trigger_cfgq(); });
}

// Cuts the framework's menus down to what this tool needs and adds its own entries. It uses
// actions from create_actions, which must have run.
void PGMTQ_FRAME_WND::create_menus()
{
    status_display_set_visible(false);
    // As the process's main window it keeps its Help menu (the frame
    // manager shows it): About names the program it runs in.
    if (is_main_window())
        remove_all_toolbars();
    ZUI_QMENU* edit = get_menu(k_edit_menu);
    edit->menuAction()->setVisible(true);
    if (!is_main_window())
        edit->show_all_actions({}, true);
    // Standard items that don't exist are skipped. The others are disabled as well as hidden, so
    // that their shortcuts don't act either.
    for (int item = 1; item <= 9; ++item)
        if (QAction* action = edit->get_standard_item(item))
        {
            action->setVisible(false);
            action->setEnabled(false);
        }
    edit->addAction(m_release_chain_action);
    edit->addAction(m_hardware_setup_action);
    m_options_menu = new QMenu(QStringLiteral("&Options"), this);
    m_options_menu->addAction(m_auto_signed_action);
    m_options_menu->addAction(m_flush_cache_action);
    menuBar()->insertMenu(get_menu(k_tools_menu)->menuAction(), m_options_menu);
    ZUI_QMENU* tools = get_menu(k_tools_menu);
    if (!tools)
        PGMTQ_INTERNAL_ERROR("tools_menu != NULL", k_source);
    const QList<QAction*> kept = {tools->get_standard_item(k_kept_tools[0]), tools->get_standard_item(k_kept_tools[1])};
    // actions() returns a copy of the list, so removing entries during the loop doesn't disturb
    // it. What isn't one of the kept tools goes, separators included.
    for (QAction* action : tools->actions())
        if (!kept.contains(action))
            tools->removeAction(action);
    // These are the window's own numbers; with the offset they address the framework's menus 1, 4,
    // 5 and 6.
    for (int menu : {0, 3, 4, 5})
    {
        get_menu(menu + k_menu_offset)->menuAction()->setVisible(false);
        get_menu(menu + k_menu_offset)->setEnabled(false);
    }
    const bool regtest = tst_is_regtest_mode();
    // The window's menu 2, the framework's 3, is there for regression tests and stays hidden and
    // disabled otherwise.
    get_menu(2 + k_menu_offset)->menuAction()->setVisible(regtest);
    get_menu(2 + k_menu_offset)->setEnabled(regtest);
    get_page_list().append(new VFCQ_PAGE_INFO(46, 478, QStringList()));
}

void PGMTQ_FRAME_WND::registration()
{
    // The suite's helper beside the program, by absolute path; not waited for.
    const QString helper = QString::fromStdString(gen_get_module_path()) + "/zreg";
    // The process object is a child of the window and is destroyed with it, which also ends a
    // helper still running then.
    if (QFileInfo::exists(helper))
        (new QProcess(this))->start(helper, {QStringLiteral("--jtag")}, QIODevice::ReadWrite);
    // On the first start the marker is missing, so the defaults are stored once: sign extension
    // on, flushing off. Later starts find the marker and keep what the user chose.
    if (!read_bool(CFGQ_PGMTQ_DEFINED_VALUE_STR, false))
    {
        write_bool(CFGQ_PGMTQ_DEFINED_VALUE_STR, true);
        write_bool(CFGQ_PGMTQ_AUTO_SIGNED_STR, true);
        write_bool(CFGQ_PGMTQ_FLASH_VECTOR_CACHE_STR, false);
    }
    read_options();
}

// Brings the stored options into the actions. setChecked doesn't emit triggered, so the debugging
// tab is told about the sign extension directly.
void PGMTQ_FRAME_WND::read_options()
{
    const bool auto_signed = read_bool(CFGQ_PGMTQ_AUTO_SIGNED_STR, false);
    m_auto_signed_action->setChecked(auto_signed);
    m_chain_debugging->on_signed_extension_change(auto_signed);
    m_flush_cache_action->setChecked(read_bool(CFGQ_PGMTQ_FLASH_VECTOR_CACHE_STR, false));
}

// Neither argument is looked at: any notification leads to a fresh read of both options.
bool PGMTQ_FRAME_WND::ntfq_msg_prdq_updated(unsigned long, bool)
{
    read_options();
    return true;
}

bool PGMTQ_FRAME_WND::prdq_updated(unsigned long data, bool sent)
{
    return ntfq_msg_prdq_updated(data, sent);
}

// Stores both options whichever of the two was changed, so the registry matches the menu as a
// whole.
void PGMTQ_FRAME_WND::on_trigger_cfgq()
{
    write_bool(CFGQ_PGMTQ_AUTO_SIGNED_STR, m_auto_signed_action->isChecked());
    write_bool(CFGQ_PGMTQ_FLASH_VECTOR_CACHE_STR, m_flush_cache_action->isChecked());
}

// Shows the current hardware in the chain group's title and disables the working area while none
// is set. The menus stay usable, so the hardware setup can still be reached.
void PGMTQ_FRAME_WND::set_hardware_string()
{
    m_device_chain_group->setTitle("Device chain - " + QString::fromStdString(m_manager->get_current_hardware()));
    const bool enabled = m_manager->is_hardware_set();
    for (QWidget* part : std::initializer_list<QWidget*>{m_tab_widget, m_tap_state_group, m_device_chain_group,
                                                         m_session_log_group})
        part->setEnabled(enabled);
}

void PGMTQ_FRAME_WND::update_hardware_string()
{
    set_hardware_string();
}

void PGMTQ_FRAME_WND::update_close_chain_action(bool e)
{
    m_release_chain_action->setEnabled(e);
}

void PGMTQ_FRAME_WND::update_jtag_setup_action(bool e)
{
    m_hardware_setup_action->setEnabled(e);
}

QString PGMTQ_FRAME_WND::get_filters() const
{
    QStringList filters;
    get_filters(&filters);
    // Two semicolons are the separator that Qt's file dialogs expect between filters.
    return filters.join(";;");
}

void PGMTQ_FRAME_WND::get_filters(QStringList* filters) const
{
    // A null list is accepted and nothing is added. Existing entries are kept, as the filter is
    // appended.
    if (filters)
        filters->append(vfcq_create_filter(0xFFFFFFFFu, QStringLiteral("Programming Files"),
                                           VFCQ_EDITOR_PROGRAMMING_FILES));
}

bool PGMTQ_FRAME_WND::open_file(const QString&)
{
    QMessageBox::information(this, QStringLiteral("Zentrel"), QStringLiteral("not implement yet"), QMessageBox::Ok);
    return false;
}

// Executing the log and using the TAP diagram belong to tab 1. On the other tabs both are switched
// off, and returning to tab 1 restores the diagram. An index of -1, which Qt reports when no tab
// is left, counts as an internal error.
void PGMTQ_FRAME_WND::on_tab_changed(int index)
{
    if (index < 0 || index > 2)
        PGMTQ_INTERNAL_ERROR("Invalid tab", k_source);
    const bool debugging = index == 1;
    m_session_log->set_execute_allowed(debugging);
    m_tap_state_group->setEnabled(debugging);
    if (debugging)
        m_tap_state_scene->restore_tap_state();
    else
        m_tap_state_scene->disable_tap_state();
}

// Enters the busy state for one tab. The window must be idle: a second operation begun before
// on_restore_all_widget is reported as an internal error.
void PGMTQ_FRAME_WND::on_disable_all_widget_except_stop(quint8 active_tab)
{
    if (active_tab > 2)
        PGMTQ_INTERNAL_ERROR("active_tab >= 0 && active_tab <= 2", k_source);
    if (m_active_tab_in_progress != k_idle)
        PGMTQ_INTERNAL_ERROR("m_active_tab_in_progress == 0xFF", k_source);
    // The busy tab itself stays enabled, because its Stop button must remain within reach.
    for (int tab = 0; tab < 3; ++tab)
        if (tab != active_tab)
            m_tab_widget->setTabEnabled(tab, false);
    if (active_tab == 0)
        m_chain_integrity->set_running(true);
    if (active_tab == 1)
    {
        // A child can't be used while its parent is disabled, so the page is enabled first and its
        // controls are then disabled one by one, leaving Stop.
        m_chain_debugging->setEnabled(true);
        for (QWidget* part : std::initializer_list<QWidget*>{
                 m_chain_debugging->get_command_box(), m_chain_debugging->get_tap_state_box(),
                 m_chain_debugging->get_clocks_edit(), m_chain_debugging->get_tdi_edit(),
                 m_chain_debugging->get_tdo_edit(), m_chain_debugging->get_run_button(),
                 m_chain_debugging->get_open_button()})
            part->setEnabled(false);
        m_chain_debugging->get_stop_button()->setEnabled(true);
    }
    // From here on closeEvent refuses to close the window.
    m_active_tab_in_progress = active_tab;
    m_hardware_setup_action->setEnabled(false);
    m_tap_state_group->setEnabled(false);
    m_tap_state_scene->disable_tap_state();
    m_session_log->setEnabled(false);
    m_device_chain_view->setEnabled(false);
}

// Leaves the busy state. The idle value 0xFF is greater than 2, so a call without a matching start
// is reported too.
void PGMTQ_FRAME_WND::on_restore_all_widget()
{
    if (m_active_tab_in_progress > 2)
        PGMTQ_INTERNAL_ERROR("m_active_tab_in_progress >= 0 && m_active_tab_in_progress <= 2", k_source);
    for (int tab = 0; tab < 3; ++tab)
        m_tab_widget->setTabEnabled(tab, true);
    if (m_active_tab_in_progress == 0)
        m_chain_integrity->set_running(false);
    // The TAP diagram comes back for the debugging tab alone; on the other two on_tab_changed had
    // it disabled before the operation began.
    if (m_active_tab_in_progress == 1)
    {
        m_tap_state_group->setEnabled(true);
        m_tap_state_scene->restore_tap_state();
    }
    m_hardware_setup_action->setEnabled(true);
    m_session_log->setEnabled(true);
    m_device_chain_view->setEnabled(true);
    // Reset last, because the steps above still ask which tab was busy.
    m_active_tab_in_progress = k_idle;
}

void PGMTQ_FRAME_WND::on_signal_debugging_start()
{
    on_disable_all_widget_except_stop(2);
}

void PGMTQ_FRAME_WND::on_signal_debugging_stop()
{
    on_restore_all_widget();
}

// Just raises the flag and returns, so the window stays responsive. The end of the run arrives
// later through the thread's own signal.
void PGMTQ_FRAME_WND::stop_idcode_test()
{
    m_manager->set_idcode_user_stop(true);
}

// Starts an IDCODE test. An earlier thread is joined and deleted first, as there is one pointer
// for the current run.
void PGMTQ_FRAME_WND::on_idcode_thread(int iteration)
{
    if (m_idcode_thread)
    {
        m_idcode_thread->wait();
        disconnect(m_idcode_thread, nullptr, this, nullptr);
        delete m_idcode_thread;
    }
    m_idcode_thread = new PGMTQ_IDCODE_THREAD(m_manager);
    m_idcode_thread->set_requested_rounds(iteration);
    m_idcode_end.reset();
    // The message count at the start lets on_idcode_thread_done tell whether this run has logged
    // anything.
    m_idcode_logged = m_session_log->logged_messages();
    // A flag left from an earlier stop would carry over into the new run, so it is cleared before
    // the thread starts.
    m_manager->set_idcode_user_stop(false);
    on_disable_all_widget_except_stop(0);
    // Stop stays usable just for -1; any other count runs without it. This comes after the busy
    // state is entered, so that it has the last word on the button.
    if (iteration != -1)
        m_chain_integrity->get_stop_button()->setEnabled(false);
    // The number is raised before connecting, which makes signals still queued from an earlier run
    // stale at once.
    connect_idcode_thread(++m_idcode_run);
    if (tst_is_regtest_mode())
        m_chain_integrity->set_idcode_thread(&m_idcode_thread);
    m_idcode_thread->start(QThread::InheritPriority);
}

// A signal of an earlier thread, queued before that thread was deleted,
// finds another run current and is dropped. The window takes the thread's
// end itself in every mode, also when a script command waits for it (the
// command then ends the run first, and the thread's own end comes late).
void PGMTQ_FRAME_WND::connect_idcode_thread(unsigned run)
{
    // The run number is captured by value. A signal from run 3 that is delivered once m_idcode_run
    // is 4 fails the comparison, and one that arrives after the thread was deleted fails on the
    // null pointer.
    auto current = [this, run] { return run == m_idcode_run && m_idcode_thread; };
    connect(m_idcode_thread, &PGMTQ_IDCODE_THREAD::emit_update_device_chain, this,
            [this, current] {
                if (current())
                    zui_run_guarded([this] { on_update_device_chain(); });
            },
            Qt::QueuedConnection);
    connect(m_idcode_thread, &PGMTQ_IDCODE_THREAD::emit_update_session_log, this,
            [this, current] {
                if (current())
                    zui_run_guarded([this] { on_update_session_log(); });
            },
            Qt::QueuedConnection);
    connect(m_idcode_thread, &PGMTQ_IDCODE_THREAD::emit_idcode_thread_done, this,
            [this, current] {
                // on_idcode_thread_done delivers queued calls itself. Without the second test a
                // queued end would enter it again and delete the thread under the outer call.
                if (current() && !m_idcode_ending)
                    zui_run_guarded([this] { on_idcode_thread_done(); });
            },
            Qt::QueuedConnection);
}

// Reads the thread's latest results and redraws the chain. It runs in the window's thread, since
// the signal is queued.
void PGMTQ_FRAME_WND::on_update_device_chain()
{
    if (!m_idcode_thread)
        PGMTQ_INTERNAL_ERROR("m_idcode_thread != NULL", k_source);
    const unsigned count = m_idcode_thread->get_count();
    const PGMTQ_CHAIN_ERROR result = m_idcode_thread->get_result();
    if (count == 0)
    {
        m_device_chain_scene->update_device_chain(result, 0, m_idcode_thread->get_devices(), nullptr);
        return;
    }
    // A new array for each update, of the size just read. It is kept as a member because
    // on_update_session_log needs the names later; it is freed when the run ends.
    m_device_names.reset(new QString[count]);
    m_manager->check_brelk_device(count, m_idcode_thread->get_devices(), m_device_names.get(),
                                  result != PGMTQ_CHAIN_GOOD_CONSISTENT);
    m_device_chain_scene->update_device_chain(result, count, m_idcode_thread->get_devices(), m_device_names.get());
}

// Uses the names left by the latest on_update_device_chain. The pointer is null if no device has
// been drawn in this run.
void PGMTQ_FRAME_WND::on_update_session_log()
{
    if (!m_idcode_thread)
        PGMTQ_INTERNAL_ERROR("m_idcode_thread != NULL", k_source);
    m_session_log->update_session_log(m_idcode_thread->get_result(), m_idcode_thread->get_count(),
                                      m_idcode_thread->get_devices(), m_device_names.get(),
                                      m_idcode_thread->get_performed());
}

// Ends a run, brought here either by the thread's signal or by a waiting script command. The wait
// makes sure that the results are final and that the thread may be deleted.
void PGMTQ_FRAME_WND::on_idcode_thread_done()
{
    if (!m_idcode_thread)
        PGMTQ_INTERNAL_ERROR("m_idcode_thread != NULL", k_source);
    m_idcode_thread->wait();
    // What the thread reported before it ended is still queued when a
    // script command, not the thread's own end, brings the window here: it
    // is shown first, while the thread's results still exist.
    m_idcode_ending = true;
    // A null receiver delivers the queued calls of all objects in this thread, which includes the
    // chain and log updates of the run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    m_idcode_ending = false;
    const bool logged = m_session_log->logged_messages() != m_idcode_logged;
    // Taken before the thread is deleted. The verdict id counts only if the log has grown since
    // the start; otherwise the last one belongs to something earlier, and 0 is stored.
    m_idcode_end = IDCODE_END{m_idcode_thread->get_result() == PGMTQ_CHAIN_GOOD_CONSISTENT,
                              logged ? m_session_log->last_verdict_id() : 0u};
    disconnect(m_idcode_thread, nullptr, this, nullptr);
    delete m_idcode_thread;
    m_idcode_thread = nullptr;
    m_device_names.reset();
    // Makes the window idle again, so it can be closed and the next test can start.
    on_restore_all_widget();
}

// Hands out the outcome of a finished run once. The exchange leaves it empty, so a second call
// gets nothing until another run has ended.
std::optional<PGMTQ_FRAME_WND::IDCODE_END> PGMTQ_FRAME_WND::take_idcode_end()
{
    return std::exchange(m_idcode_end, std::nullopt);
}

// While an operation runs the close is refused with the message for its tab. The event is ignored
// before anything else, so the window stays open even if the check below reports an error.
void PGMTQ_FRAME_WND::closeEvent(QCloseEvent* event)
{
    zui_run_guarded([&] {
        if (m_active_tab_in_progress == k_idle)
        {
            ZUI_FRAME_WND::closeEvent(event);
            return;
        }
        event->ignore();
        if (m_active_tab_in_progress > 2)
            PGMTQ_INTERNAL_ERROR(
                "(m_active_tab_in_progress >= 0 && m_active_tab_in_progress <= 2) || m_active_tab_in_progress == 0xFF",
                k_source);
        QMessageBox::information(nullptr, QString::fromLatin1(PGMTQ_APPLICATION_NAME),
                                 k_close_refusals[m_active_tab_in_progress]);
    });
}

// Qt sends ShortcutOverride before it matches a key against shortcuts, so help opens on F1 ahead
// of any shortcut for that key. The event still goes on to the base class.
bool PGMTQ_FRAME_WND::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1)
        zui_run_guarded([] { hlpq_dyn_show_context(PGMTQ_APPLICATION_NAME); });
    return ZUI_FRAME_WND::event(event);
}

// C linkage keeps the name unmangled, so it can be looked up by name. The Tcl package is required
// before the window is built, and the window gets no parent that would delete it.
extern "C" ZUI_FRAME_WND* chaintest_gui_create_frame_wnd(ZUI_FW_STATE_ENUM state, ZUI_FRAME_INFO* info)
{
    if (vtcl_package_require(vtcl_get_interpreter(), "pgmtq", nullptr, true, true) != TCL_OK)
        PGMTQ_INTERNAL_ERROR("::vtcl_package_require(::vtcl_get_interpreter(), \"pgmtq\") == TCL_OK", k_source);
    return new PGMTQ_FRAME_WND(info, state, nullptr, Qt::WindowFlags());
}

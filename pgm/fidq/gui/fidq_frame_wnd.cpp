// Construction, menus, widgets, connections, first show, close and
// destruction of the fault-injection window, and its factory.
#include "fidq_frame_wnd.h"

#include "fidq_action.h"
#include "fidq_device_chain.h"
#include "fidq_engine_thread.h"
#include "fidq_ini_dlg.h"
#include "fidq_manager.h"
#include "fidq_msgs.h"
#include "fidq_password_dlg.h"
#include "fidq_programming_thread.h"
#include "fidq_progress.h"
#include "fidq_progress_bar.h"
#include "fidq_smh_dlg.h"
#include "fidq_tcl.h"

#include "filepaths.h"
#include "guisettings.h"
#include "pgme_programmer.h"
#include "settings.h"
#include "tclbind.h"
#include "threads.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGraphicsView>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr const char* k_source = "fidq_frame_wnd";
// The tools of this family that the framework's tools menu keeps:
// Programmer and Fault Injection.
constexpr int k_kept_tools[] = {40, 42};

QString frame_tr(const char* text)
{
    return QCoreApplication::translate("FIDQ_FRAME_WND", text);
}

QPushButton* push_button(const char* icon, const char* text)
{
    auto* button = new QPushButton(frame_tr(text));
    if (icon)
        button->setIcon(QIcon(QString::fromLatin1(icon)));
    return button;
}

unsigned read_hardware_id(const char* name)
{
    QVariant value(0u);
    if (!CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).get_value(name, &value))
        return 0;
    return value.toUInt();
}

// The engine calls its callbacks with signed values.
void engine_state_adapter(int state)
{
    fidq_engine_state(unsigned(state));
}
void engine_progress_adapter(int value)
{
    fidq_set_progress(unsigned(value));
}

// The programmer window's module; a test names a missing one.
std::string g_hardware_dialog_module = "prog_gui.dll";

void write_hardware_id(const char* name, unsigned id)
{
    CFGQ_REGISTRY_KEY(CFGQ_REGISTRY_KEY::SUB_KEY).set_value(name, QVariant(id));
}

}  // namespace

extern "C" void fid_gui_test_set_hardware_dialog_module(const char* name)
{
    g_hardware_dialog_module = name ? name : "prog_gui.dll";
}

FIDQ_FRAME_WND::FIDQ_FRAME_WND(ZUI_FRAME_INFO* info, ZUI_FW_STATE_ENUM state, QWidget* parent, Qt::WindowFlags flags)
    : ZUI_FRAME_WND(info, state, parent, flags)
{
    fidq_check_security(m_privileged, m_extra_enabled);
    m_manager = new FIDQ_MANAGER;
    m_manager->m_is_gui = true;
    m_manager->m_debug_mode = m_privileged;
    m_manager->m_extra_mode = m_extra_enabled;
    m_engine.m_manager = m_manager;
    m_engine.m_device_chain = &m_manager->m_device_chain;
    m_engine.m_state_func = engine_state_adapter;
    m_engine.m_progress_func = engine_progress_adapter;
    if (m_extra_enabled)
    {
        m_security = new FIDQ_SECURITY;
        m_ini_dlg = new FIDQ_INI_DLG(m_security, nullptr);
    }
    create_actions();
    create_menus();
    create_toolbars();
    create_interface();
    create_signals_slots();
    initiate_interface();
    initiate_common_setup();
    on_update_hardware_string();
    m_engine.m_security = m_security;
    m_manager->m_programmer->set_progress_func(fidq_set_progress);
    setWindowTitle(QStringLiteral("Fault Injection Debugger"));
}

FIDQ_FRAME_WND::~FIDQ_FRAME_WND()
{
    // A job still running ends first: the threads use the manager and the
    // engine, so they go before either.
    FIDQ_FRAME_WND* self = this;
    fidq_frame_wnd.compare_exchange_strong(self, nullptr);
    stop_running_job();
    initiate_smh_dlg(0);
    delete m_busy_dlg.data();
    delete m_extra_menu;
    delete m_tool_menu;
    delete m_operation_menu;
    delete m_context_menu;
    delete m_device_chain_view;
    m_device_chain_view = nullptr;
    delete m_device_chain;
    m_device_chain = nullptr;
    delete m_manager;
    m_manager = nullptr;
    m_engine.m_manager = nullptr;
    m_engine.m_device_chain = nullptr;
    delete m_security;
    delete m_ini_dlg;
}

namespace {

// A worker may be waiting for the GUI thread to answer its action lookup:
// answer while waiting for it to end.
void wait_answering(QThread* thread)
{
    while (!thread->wait(20))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

bool FIDQ_FRAME_WND::stop_workers()
{
    const bool running = m_engine_thread || m_programming_thread;
    stop_running_job();
    return !running;
}

void FIDQ_FRAME_WND::stop_running_job()
{
    if (m_engine_thread)
    {
        m_engine.set_engine_operation(true, FIDQ_ENGINE_STOP);
        m_engine_thread->disconnect(this);
        wait_answering(m_engine_thread);
        delete m_engine_thread;
        m_engine_thread = nullptr;
    }
    if (m_programming_thread)
    {
        m_manager->m_programmer->set_user_stop(true);
        m_programming_thread->disconnect(this);
        wait_answering(m_programming_thread);
        delete m_programming_thread;
        m_programming_thread = nullptr;
    }
}

// ---------------------------------------------------------------- actions and menus

QAction* FIDQ_FRAME_WND::create_action(const char* text, void (FIDQ_FRAME_WND::*slot)())
{
    auto* action = new QAction(QString::fromUtf8(text), this);
    if (slot)
        connect_guarded(action, &QAction::triggered, slot);
    return action;
}

void FIDQ_FRAME_WND::create_actions()
{
    const bool random_sequence = cfg_is_on("FID_ENABLE_RANDOM_SEQUENCE_TEST", false);
    m_update_progress_action = new QAction(QString::fromLatin1(FIDQ_UPDATE_PROGRESS_BAR_STRING), this);
    m_engine_state_action = new FIDQ_ACTION(QString::fromLatin1(FIDQ_ENGINE_THREAD_STRING), this);
    m_ini_tool_action = create_action("Open INI tool", nullptr);
    m_check_logic_action = create_action("Check logic", nullptr);
    m_check_emr_action = create_action("Check EMR", nullptr);
    m_clear_emr_array_action = create_action("Clear EMR Array", nullptr);
    m_frame_test_action = create_action("Frame test", nullptr);
    m_random_sequence_test_action = create_action("Random Sequence Test", nullptr);
    m_read_system_error_action = create_action("Read System Error", nullptr);
    m_system_reset_action = create_action("System Reset", nullptr);
    m_auto_detect_action = create_action("Auto Detect", nullptr);
    m_start_program_action = create_action("Start Programming/Configuration", nullptr);
    m_set_programming_file_action = create_action("Select Programming File...", nullptr);
    m_delete_programming_file_action = create_action("Delete Programming File...", nullptr);
    m_set_smh_file_action = create_action("Select SMH File...", nullptr);
    m_delete_smh_file_action = create_action("Delete SMH File...", nullptr);
    m_program_action = create_action("Program/Configure this Device", nullptr);
    m_program_action->setCheckable(true);
    m_program_action->setObjectName(FIDQ_FRAME_PROGRAM_ACTION_OBJECT_NAME);
    m_fault_injection_action = create_action("Inject Fault into this Device", nullptr);
    m_fault_injection_action->setCheckable(true);
    m_fault_injection_action->setObjectName(FIDQ_FRAME_FAULT_INJECT_ACTION_OBJECT_NAME);
    m_smh_setting_action = create_action(random_sequence
                                             ? "Show Device Sensitivity Map / Random Sequence Test Settings"
                                             : "Show Device Sensitivity Map",
                                         nullptr);

    m_tool_menu = new QMenu(frame_tr("Tool"));
    if (m_extra_enabled)
        m_tool_menu->addAction(m_ini_tool_action);
    m_operation_menu = new QMenu(frame_tr("Operation"));
    m_operation_menu->addAction(m_check_logic_action);
    m_operation_menu->addAction(m_check_emr_action);
    m_operation_menu->addSeparator();
    m_operation_menu->addAction(m_clear_emr_array_action);
    m_operation_menu->addSeparator();
    m_operation_menu->addAction(m_frame_test_action);
    m_operation_menu->addSeparator();
    m_operation_menu->addAction(m_read_system_error_action);
    m_operation_menu->addAction(m_system_reset_action);
    m_extra_menu = new QMenu(frame_tr("Extra"));
    m_extra_menu->addMenu(m_tool_menu);
    m_extra_menu->addSeparator();
    m_extra_menu->addMenu(m_operation_menu);

    m_context_menu = new QMenu;
    m_context_menu->addAction(m_auto_detect_action);
    m_context_menu->addAction(m_start_program_action);
    m_context_menu->addSeparator();
    m_context_menu->addAction(m_set_programming_file_action);
    m_context_menu->addAction(m_delete_programming_file_action);
    m_context_menu->addSeparator();
    m_context_menu->addAction(m_set_smh_file_action);
    m_context_menu->addAction(m_delete_smh_file_action);
    m_context_menu->addSeparator();
    m_context_menu->addAction(m_program_action);
    m_context_menu->addAction(m_fault_injection_action);
    m_context_menu->addSeparator();
    m_context_menu->addAction(m_smh_setting_action);
    if (random_sequence)
    {
        m_context_menu->addSeparator();
        m_context_menu->addAction(m_random_sequence_test_action);
    }
}

void FIDQ_FRAME_WND::create_menus()
{
    trim_framework_menus();
    get_page_list().append(new VFCQ_PAGE_INFO(FIDQ_PAGE_NUMBER, FIDQ_ICON_NUMBER, QStringList()));
    ZUI_QMENU* tools = get_menu(ZUI_MENU_TOOLS);
    FIDQ_GUI_ASSERT_TEXT(k_source, tools != nullptr, "tools_menu != NULL");
    const QList<QAction*> kept = {tools->get_standard_item(k_kept_tools[0]), tools->get_standard_item(k_kept_tools[1])};
    for (QAction* action : tools->actions())
        if (!kept.contains(action))
            tools->removeAction(action);
    if (m_privileged)
    {
        FIDQ_GUI_ASSERT_TEXT(k_source, m_extra_menu != nullptr, "m_extra_menu != NULL");
        menuBar()->insertMenu(tools->menuAction(), m_extra_menu);
    }
    for (int menu : {ZUI_MENU_FILE, ZUI_MENU_EDIT, ZUI_MENU_PROJECT, ZUI_MENU_ASSIGNMENTS, ZUI_MENU_PROCESSING})
    {
        get_menu(menu)->setEnabled(false);
        get_menu(menu)->menuAction()->setVisible(false);
    }
    get_menu(ZUI_MENU_LAST)->menuAction()->setVisible(true);
}

// The framework's own menus, by their fixed positions.
void FIDQ_FRAME_WND::trim_framework_menus()
{
    status_display_set_visible(false);
    if (is_main_window())
    {
        get_menu(ZUI_MENU_LAST)->menuAction()->setVisible(false);
        remove_all_toolbars();
    }
    ZUI_QMENU* edit = get_menu(ZUI_MENU_EDIT);
    edit->menuAction()->setVisible(true);
    if (!is_main_window())
        edit->show_all_actions({}, true);
    for (int item = 1; item <= 9; ++item)
        if (QAction* action = edit->get_standard_item(item))
        {
            action->setVisible(false);
            action->setEnabled(false);
        }
    ZUI_QMENU* view = get_menu(ZUI_MENU_VIEW);
    if (is_main_window())
    {
        for (int item : {3, 4, 6, 10})
            view->get_standard_item(item)->setVisible(false);
        for (int item : {7, 8})
            view->get_standard_item(item)->trigger();
    }
    else
        view->menuAction()->setVisible(false);
    view->get_standard_item(8)->setVisible(true);
    view->addAction(m_update_progress_action);
    view->addAction(m_engine_state_action);
    m_update_progress_action->setVisible(false);
    m_engine_state_action->setVisible(false);
    // A worker that asks while the window runs a modal box (its close
    // refusal) gets the answer last found on the GUI thread: find both now.
    get_main_menu_action(QString::fromLatin1(FIDQ_UPDATE_PROGRESS_BAR_STRING));
    get_main_menu_action(QString::fromLatin1(FIDQ_ENGINE_THREAD_STRING));
}

void FIDQ_FRAME_WND::create_toolbars()
{
    remove_all_toolbars();
    for (const char* name : {"File", "Standard", "Utility Windows", "Applications", "Processing"})
        if (get_toolbar(QString::fromLatin1(name)))
            remove_toolbar(QString::fromLatin1(name));
}

// ---------------------------------------------------------------- widgets

QWidget* FIDQ_FRAME_WND::create_chain_process_group()
{
    m_chain_process_group = new QGroupBox(frame_tr("Chain Process"));
    m_start_program_button = push_button(":icons/fidq_start_icon.png", "Start");
    m_auto_detect_button = push_button(":icons/fidq_auto_detect_icon.png", "Auto Detect");
    m_select_file_button = push_button(":icons/fidq_change_file_icon.png", "Select File...");
    m_program_check = new QCheckBox(frame_tr("Program/Configure"));
    m_program_check->setObjectName(FIDQ_FRAME_PROGRAM_CHECKBOX_OBJECT_NAME);
    auto* layout = new QVBoxLayout(m_chain_process_group);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_start_program_button, m_auto_detect_button,
                                                           m_select_file_button, m_program_check})
        layout->addWidget(widget);
    return m_chain_process_group;
}

QWidget* FIDQ_FRAME_WND::create_fault_injection_group()
{
    m_fault_injection_group = new QGroupBox(frame_tr("Fault Injection"));
    m_fault_injection_check = new QCheckBox(frame_tr("Inject Fault"));
    m_fault_injection_check->setObjectName(FIDQ_FRAME_FAULT_INJECT_CHECKBOX_OBJECT_NAME);
    m_limited_injection_radio = new QRadioButton(frame_tr("Run for"));
    m_unlimited_injection_radio = new QRadioButton(frame_tr("Run until stopped"));
    m_iteration_edit = new QLineEdit(QStringLiteral("1"));
    // A group separator would pass the validator ("5,") and then fail to convert.
    auto* count_validator = new QIntValidator(1, 50, m_iteration_edit);
    QLocale count_locale = QLocale::c();
    count_locale.setNumberOptions(QLocale::RejectGroupSeparator);
    count_validator->setLocale(count_locale);
    m_iteration_edit->setValidator(count_validator);
    m_iteration_edit->setAlignment(Qt::AlignRight);
    m_iteration_edit->setMaxLength(2);
    m_iteration_label = new QLabel(frame_tr("iterations"));
    m_start_injection_button = push_button(nullptr, "Start");
    m_stop_button = push_button(nullptr, "Stop");
    m_read_emr_button = push_button(nullptr, "Read EMR");
    m_scrub_button = push_button(nullptr, "Scrub");

    auto* layout = new QVBoxLayout(m_fault_injection_group);
    layout->addWidget(m_fault_injection_check);
    auto* count_row = new QHBoxLayout;
    count_row->addWidget(m_limited_injection_radio);
    count_row->addWidget(m_iteration_edit);
    count_row->addWidget(m_iteration_label);
    count_row->addStretch(1);
    layout->addLayout(count_row);
    layout->addWidget(m_unlimited_injection_radio);
    auto* start_row = new QHBoxLayout;
    start_row->addWidget(m_start_injection_button);
    start_row->addWidget(m_stop_button);
    layout->addLayout(start_row);
    layout->addWidget(m_read_emr_button);
    layout->addWidget(m_scrub_button);
    m_fault_injection_group->setMaximumSize(m_fault_injection_group->minimumSizeHint());
    return m_fault_injection_group;
}

void FIDQ_FRAME_WND::create_interface()
{
    m_hardware_setup_button = push_button(":icons/fidq_hardware_setup_icon.png", "Hardware Setup...");
    m_progress_bar = new FIDQ_PROGRESS_BAR;
    m_progress_bar->setRange(0, 100);
    // Wide enough for the result text, in whatever font: squeezed, it read
    // as a stub of letters.
    const QFontMetrics metrics = m_progress_bar->fontMetrics();
    const int readable =
        metrics.horizontalAdvance(QStringLiteral("100% (Successful)")) + 2 * metrics.averageCharWidth();
    m_progress_bar->setMinimumWidth(readable);
    m_progress_bar->setMaximumWidth(qMax(150, readable));
    m_progress_bar->setStyleSheet(FIDQ_PASS_PROGRESS_BAR_STRING);
    m_progress_bar->m_state = FIDQ_PROGRESS_IDLE;
    m_progress_bar->reset();
    auto* progress_row = new QHBoxLayout;
    progress_row->addStretch(1);
    progress_row->addWidget(new QLabel(frame_tr("Progress: ")));
    progress_row->addWidget(m_progress_bar);

    m_device_chain_group = new QGroupBox(frame_tr("Device Chain"));
    m_device_chain = new FIDQ_DEVICE_CHAIN(m_manager, m_context_menu, nullptr);
    m_device_chain_view = new QGraphicsView(m_device_chain);
    m_device_chain_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FIDQ_GUI_ASSERT_TEXT(k_source, m_device_chain_view->horizontalScrollBar() != nullptr,
                         "m_device_chain_view->horizontalScrollBar() != NULL");
    FIDQ_GUI_ASSERT_TEXT(k_source, m_device_chain_view->verticalScrollBar() != nullptr,
                         "m_device_chain_view->verticalScrollBar() != NULL");
    for (QScrollBar* bar : {m_device_chain_view->horizontalScrollBar(), m_device_chain_view->verticalScrollBar()})
        connect(bar, &QScrollBar::sliderMoved, m_device_chain, [this] {
            zui_run_guarded([this] { m_device_chain->on_scroll_slided(); });
        });
    auto* chain_layout = new QVBoxLayout(m_device_chain_group);
    chain_layout->addWidget(m_device_chain_view);

    auto* central = new QWidget;
    auto* grid = new QGridLayout(central);
    grid->addWidget(m_hardware_setup_button, 0, 0);
    grid->addWidget(create_chain_process_group(), 1, 0);
    grid->addWidget(create_fault_injection_group(), 2, 0);
    grid->addLayout(progress_row, 0, 1);
    grid->addWidget(m_device_chain_group, 1, 1, 2, 1);
    central->setFixedHeight(central->sizeHint().height());
    setCentralWidget(central);
}

// ---------------------------------------------------------------- connections

template <class SENDER, class SIGNAL>
void FIDQ_FRAME_WND::connect_guarded(SENDER* sender, SIGNAL signal, void (FIDQ_FRAME_WND::*slot)())
{
    connect(sender, signal, this, [this, slot] { zui_run_guarded([this, slot] { (this->*slot)(); }); });
}

void FIDQ_FRAME_WND::create_signals_slots()
{
    connect_guarded(m_update_progress_action, &QAction::triggered, &FIDQ_FRAME_WND::on_update_progress_action);
    connect(m_engine_state_action, &FIDQ_ACTION::update_engine_state, this,
            [this](unsigned int state) { zui_run_guarded([this, state] { on_update_engine_action(state); }); });
    connect(m_device_chain, &FIDQ_DEVICE_CHAIN::emit_update_device_selection, this,
            [this](int select) { zui_run_guarded([this, select] { on_update_device_selection(select); }); });
    connect_guarded(m_hardware_setup_button, &QPushButton::clicked, &FIDQ_FRAME_WND::on_jtag_setup);
    connect_guarded(m_hardware_setup_button, &QPushButton::clicked, &FIDQ_FRAME_WND::on_update_hardware_string);
    connect_guarded(m_auto_detect_button, &QPushButton::clicked, &FIDQ_FRAME_WND::on_auto_detect);
    connect_guarded(m_auto_detect_action, &QAction::triggered, &FIDQ_FRAME_WND::on_auto_detect);
    connect_guarded(m_start_program_button, &QPushButton::clicked, &FIDQ_FRAME_WND::on_start_program);
    connect_guarded(m_start_program_action, &QAction::triggered, &FIDQ_FRAME_WND::on_start_program);
    connect_guarded(m_select_file_button, &QPushButton::clicked, &FIDQ_FRAME_WND::on_set_programming_file);
    connect_guarded(m_set_programming_file_action, &QAction::triggered, &FIDQ_FRAME_WND::on_set_programming_file);
    connect_guarded(m_delete_programming_file_action, &QAction::triggered,
                    &FIDQ_FRAME_WND::on_delete_programming_file);
    connect_guarded(m_set_smh_file_action, &QAction::triggered, &FIDQ_FRAME_WND::on_set_smh_file);
    connect_guarded(m_delete_smh_file_action, &QAction::triggered, &FIDQ_FRAME_WND::on_delete_smh_file);
    connect_guarded(m_smh_setting_action, &QAction::triggered, &FIDQ_FRAME_WND::on_show_smh_setting);
    // The marking slots ask sender() which control sent: no lambda between.
    connect(m_program_check, &QCheckBox::clicked, this, &FIDQ_FRAME_WND::on_program);
    connect(m_program_action, &QAction::triggered, this, &FIDQ_FRAME_WND::on_program);
    connect(m_fault_injection_check, &QCheckBox::clicked, this, &FIDQ_FRAME_WND::on_fault_injection);
    connect(m_fault_injection_action, &QAction::triggered, this, &FIDQ_FRAME_WND::on_fault_injection);
    connect_guarded(m_start_injection_button, &QPushButton::clicked, &FIDQ_FRAME_WND::on_start_injection);
    connect_guarded(m_stop_button, &QPushButton::clicked, &FIDQ_FRAME_WND::on_stop);
    connect_guarded(m_read_emr_button, &QPushButton::clicked, &FIDQ_FRAME_WND::on_read_emr_array);
    connect_guarded(m_scrub_button, &QPushButton::clicked, &FIDQ_FRAME_WND::on_scrub_error);
    connect_guarded(m_ini_tool_action, &QAction::triggered, &FIDQ_FRAME_WND::on_ini_tool);
    connect_guarded(m_check_logic_action, &QAction::triggered, &FIDQ_FRAME_WND::on_check_logic);
    connect_guarded(m_check_emr_action, &QAction::triggered, &FIDQ_FRAME_WND::on_check_emr);
    connect_guarded(m_clear_emr_array_action, &QAction::triggered, &FIDQ_FRAME_WND::on_clear_emr_array);
    connect_guarded(m_frame_test_action, &QAction::triggered, &FIDQ_FRAME_WND::on_frame_test);
    connect_guarded(m_random_sequence_test_action, &QAction::triggered, &FIDQ_FRAME_WND::on_random_sequence_test);
    connect_guarded(m_read_system_error_action, &QAction::triggered, &FIDQ_FRAME_WND::on_read_system_error);
    connect_guarded(m_system_reset_action, &QAction::triggered, &FIDQ_FRAME_WND::on_system_reset);
}

std::vector<QAction*> FIDQ_FRAME_WND::operation_actions() const
{
    return {m_check_logic_action,       m_check_emr_action,         m_clear_emr_array_action,
            m_frame_test_action,        m_random_sequence_test_action, m_read_system_error_action,
            m_system_reset_action};
}

void FIDQ_FRAME_WND::initiate_interface()
{
    m_start_program_button->setEnabled(false);
    m_start_program_action->setEnabled(false);
    m_fault_injection_group->setEnabled(false);
    for (QWidget* widget : m_fault_injection_group->findChildren<QWidget*>())
        widget->setEnabled(false);
    for (QAction* action : operation_actions())
        action->setEnabled(false);
    for (QAction* action : {m_set_programming_file_action, m_delete_programming_file_action, m_set_smh_file_action,
                            m_delete_smh_file_action, m_program_action, m_fault_injection_action})
        action->setEnabled(false);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_select_file_button, m_program_check, m_fault_injection_check})
        widget->setEnabled(false);
    m_limited_injection_radio->setChecked(true);
    m_unlimited_injection_radio->setChecked(false);
}

void FIDQ_FRAME_WND::initiate_common_setup()
{
    const unsigned programmer_id = read_hardware_id(CFGQ_PGMWQ_VJI_PID);
    if (m_manager->set_vji_hardware(programmer_id))
        write_hardware_id(CFGQ_FIDQ_VJI_PID, programmer_id);
    else
        m_manager->set_vji_hardware(read_hardware_id(CFGQ_FIDQ_VJI_PID));
    m_manager->set_file_directory(FIO_PATH(QDir::currentPath().toLocal8Bit().toStdString()), false);
}

// The programmer window's hardware dialog, when its module is there;
// otherwise the stored choice is selected again without a word.
void FIDQ_FRAME_WND::on_jtag_setup()
{
    unsigned id = read_hardware_id(CFGQ_FIDQ_VJI_PID);
    if (THR_DRL_HANDLE module = thr_drl_load(g_hardware_dialog_module.c_str()))
        if (auto dialog = reinterpret_cast<bool (*)(unsigned*)>(thr_drl_find_function(module, "pgmwq_export_hardware_dlg")))
            dialog(&id);
    m_manager->set_vji_hardware(id);
    write_hardware_id(CFGQ_FIDQ_VJI_PID, id);
}

// ---------------------------------------------------------------- slots of the frame

void FIDQ_FRAME_WND::set_window_modified()
{
    setWindowModified(true);
    if (QAction* save = get_standard_item(ZUI_MENU_FILE, ZUI_FILE_ITEM_SAVE))
        save->setEnabled(true);
}

void FIDQ_FRAME_WND::update()
{
}

void FIDQ_FRAME_WND::reject()
{
    close();
    if (parentWidget())
        parentWidget()->close();
}

void FIDQ_FRAME_WND::on_ini_tool()
{
    FIDQ_GUI_ASSERT_TEXT(k_source, m_ini_dlg != nullptr, "m_ini_dlg != NULL");
    m_ini_dlg->read_value_from_security();
    m_ini_dlg->exec();
}

void FIDQ_FRAME_WND::on_update_hardware_string()
{
    const char* name = m_manager->m_hardware_name ? m_manager->m_hardware_name : "No Hardware";
    m_device_chain_group->setTitle(frame_tr("Device chain - ") + QString::fromLocal8Bit(name));
    enable_interface(FIDQ_HARDWARE_PROCESS, m_manager->m_hardware_selected, false);
}

void FIDQ_FRAME_WND::showEvent(QShowEvent* event)
{
    zui_run_guarded([this] {
        if (!m_first_show)
            return;
        m_first_show = false;
        m_hardware_setup_button->setFocus();
    });
    ZUI_FRAME_WND::showEvent(event);
}

void FIDQ_FRAME_WND::closeEvent(QCloseEvent* event)
{
    if (!m_engine_is_running && !m_programming_is_running)
    {
        ZUI_FRAME_WND::closeEvent(event);
        return;
    }
    const char* text = m_programming_is_running
                           ? "Can't close the Ravud Izezeduvo Vovurudi window. Device programming is in progress."
                           : "Can't close the Ravud Izezeduvo Vovurudi window. Execution of Fault Injection is in "
                             "progress.";
    QMessageBox box(QMessageBox::Warning, windowTitle(), QString::fromUtf8(text), QMessageBox::Ok);
    box.exec();
    event->ignore();
}

// ---------------------------------------------------------------- factory

extern "C" ZUI_FRAME_WND* fid_gui_create_frame_wnd(ZUI_FW_STATE_ENUM state, ZUI_FRAME_INFO* info)
{
    if (vtcl_package_require(vtcl_get_interpreter(), "fidq", nullptr, true, true) != TCL_OK)
        MSG_INTERNAL_ERROR::report("::vtcl_package_require(::vtcl_get_interpreter(), \"fidq\", NULL, true, true) == "
                                   "TCL_OK",
                                   "FIDQ", k_source, __LINE__);
    return new FIDQ_FRAME_WND(info, state, nullptr, Qt::WindowFlags());
}

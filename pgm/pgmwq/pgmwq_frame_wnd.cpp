#include "pgmwq_frame_wnd.h"

#include "flashdb.h"
#include "genutil.h"
#include "helpviewer.h"
#include "pgm_device.h"
#include "pgme_programmer.h"
#include "pgmwq.h"
#include "pgmwq_device_tree.h"
#include "pgmwq_device_tree_model.h"
#include "pgmwq_engine_callbacks.h"
#include "pgmwq_internal_error.h"
#include "pgmwq_manager.h"
#include "pgmwq_msgs.h"
#include "pgmwq_ntfq_handler.h"
#include "pgmwq_progress_bar.h"
#include "settings.h"
#include "tclbind.h"
#include "tova2_flash_programmer_engine.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include <memory>

PGMWQ_FRAME_WND* pgmwq_frame_wnd = nullptr;

namespace {

constexpr const char* k_source = "pgmwq_frame_wnd";
// The engine reads this per-user setting; every new window starts it at 0.
constexpr int k_engine_session_setting = 94;

}  // namespace

PGMWQ_FRAME_WND::PGMWQ_FRAME_WND(ZUI_FRAME_INFO* info, ZUI_FW_STATE_ENUM state, QWidget* parent,
                                 Qt::WindowFlags flags)
    : ZUI_FRAME_WND(info, state, parent, flags)
{
    setWindowTitle(QStringLiteral("Programmer"));
    cfg_set_user_ini_int_value(k_engine_session_setting, 0);
    cfg_write_user_ini_file();
    GFPDB_QSPI_MGR::set_db_custom_dir(GFPDB_QSPI_MGR::get_custom_dir_from_ini());
    create_actions();
    create_menus();
    m_manager = new PGMWQ_MANAGER(this);
    m_top_frame = new QFrame(this);
    m_left_frame = new QFrame(this);
    create_top_panel();
    create_toolbar();
    create_view();
    common_init();
    connect(m_device_tree, &PGMWQ_DEVICE_TREE::emit_update_frame_wnd, this, &PGMWQ_FRAME_WND::update);
    update_action();
    m_ntfq_handler = new PGMWQ_NTFQ_HANDLER(this);
    connect(m_manager, &PGMWQ_MANAGER::emit_device_chain_set, this, &PGMWQ_FRAME_WND::set_window_modified);
    connect(m_device_tree, &PGMWQ_DEVICE_TREE::emit_device_tree_emit_modified, this,
            &PGMWQ_FRAME_WND::set_window_modified);
    connect(this, &ZUI_FRAME_WND::modified, this, &PGMWQ_FRAME_WND::update);
    start_companion_program();
}

PGMWQ_FRAME_WND::~PGMWQ_FRAME_WND()
{
    // The engine's callbacks find the window through this global; it must
    // not outlive the window.
    if (pgmwq_frame_wnd == this)
        pgmwq_frame_wnd = nullptr;
    disconnect(m_manager, nullptr, nullptr, nullptr);
    // The rows only point at the elements, which the manager deletes: the
    // rows are the chain (an edit not yet handed over included), and the
    // views go first so that nothing refreshes a deleted element.
    if (m_device_tree_model)
        m_manager->m_device_chain = m_device_tree_model->get_device_chain();
    if (m_device_tree)
        disconnect(m_device_tree, nullptr, this, nullptr);
    delete m_device_tree;
    m_device_tree = nullptr;
    delete m_device_tree_model;
    m_device_tree_model = nullptr;
    delete m_manager;
    m_manager = nullptr;
    delete m_ntfq_handler;
    m_ntfq_handler = nullptr;
}

void PGMWQ_FRAME_WND::create_view()
{
    if (!m_top_frame)
        PGMWQ_INTERNAL_ERROR("m_top_frame != NULL", k_source);
    if (!m_left_frame)
        PGMWQ_INTERNAL_ERROR("m_left_frame != NULL", k_source);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_top_frame);
    m_context_menu = new QMenu(this);
    m_device_tree_model = new PGMWQ_DEVICE_TREE_MODEL(central);
    m_device_tree = new PGMWQ_DEVICE_TREE(m_manager, m_device_tree_model, m_context_menu, central);
    auto* row = new QHBoxLayout;
    row->addWidget(m_left_frame);
    row->addWidget(m_device_tree, 1);
    layout->addLayout(row, 1);
    setCentralWidget(central);
}

void PGMWQ_FRAME_WND::common_init()
{
    PGM_DEVICE_INDEX::get_user_device_list();
    PGME_PROGRAMMER* programmer = m_manager->m_programmer;
    programmer->set_progress_func(pgmwq_set_progress);
    programmer->get_tova2_engine()->set_progress_func(pgmwq_set_progress);
    programmer->set_remove_element_callback(pgmwq_remove_element_callback);
    programmer->set_programming_done_device_chain_callback(pgmwq_set_programming_done_device_chain_callback);
    m_device_tree->common_init();
}

void PGMWQ_FRAME_WND::set_programming_done_device_chain(std::vector<PGM_CHAIN_ELEMENT*> chain)
{
    std::lock_guard<std::mutex> lock(m_run_mutex);
    m_programming_done_device_chain = std::move(chain);
}

bool PGMWQ_FRAME_WND::was_removed_by_run(const PGM_CHAIN_ELEMENT* element) const
{
    std::lock_guard<std::mutex> lock(m_run_mutex);
    return std::find(m_removed_elements.begin(), m_removed_elements.end(), element) != m_removed_elements.end();
}

std::vector<PGM_CHAIN_ELEMENT*> PGMWQ_FRAME_WND::take_programming_done_device_chain()
{
    std::lock_guard<std::mutex> lock(m_run_mutex);
    return std::exchange(m_programming_done_device_chain, {});
}

void PGMWQ_FRAME_WND::start_companion_program()
{
    // The program's folder comes without a trailing separator.
    const QString path = QString::fromStdString(gen_get_module_path()) + "/zreg";
    if (!QFileInfo::exists(path))
        return;
    auto* process = new QProcess(this);
    process->start(path, {QStringLiteral("--jtag")}, QIODevice::ReadWrite);
}

void PGMWQ_FRAME_WND::update()
{
    zui_run_guarded([this] {
        select_mode_entry(m_manager->m_mode);
        if (m_hardware_name_field)
            m_hardware_name_field->setText(QString::fromStdString(m_manager->m_current_hardware));
        update_action();
    });
}

void PGMWQ_FRAME_WND::create_actions()
{
    m_start_action = new QAction(QIcon(QStringLiteral(":icons/pgmwq_start_icon.png")), tr("Start"), this);
    m_start_action->setStatusTip(tr("Start Programming"));
    connect_action(m_start_action, [this] { on_start_action(); });
    m_stop_action = new QAction(QIcon(QStringLiteral(":icons/pgmwq_stop_icon.png")), tr("Stop"), this);
    m_stop_action->setStatusTip(tr("Stop Programming"));
    connect_action(m_stop_action, [this] { on_stop_action(); });
    // Until the comparing Auto Detect comes, both slots replace the chain.
    m_auto_detect_action =
        new QAction(QIcon(QStringLiteral(":icons/pgmwq_auto_detect_icon.png")), tr("Auto Detect"), this);
    m_auto_detect_action->setStatusTip(tr("Detect devices in a chain"));
    connect_action(m_auto_detect_action, [this] { on_auto_detect_action(); });
    // Found by its text among the menu actions and triggered for each
    // progress report of the engine (pgmwq_set_progress).
    m_update_progress_action = new QAction(tr("Update Progress Bar"), this);
    m_update_progress_action->setVisible(false);
    connect_action(m_update_progress_action, [this] { on_update_progress_action(); });
    m_hardware_setup_action =
        new QAction(QIcon(QStringLiteral(":icons/pgmwq_hardware_setup_icon.png")), tr("Hardware Setup"), this);
    m_hardware_setup_action->setStatusTip(tr("Hardware setup for device programming and/or configuration"));
    connect_action(m_hardware_setup_action, [this] { on_hardware_setup_action(); });
    m_up_action = new QAction(QIcon(QStringLiteral(":icons/pgmwq_up_icon.png")), tr("Up"), this);
    m_up_action->setStatusTip(tr("Moves the selected items up one line in the programming list"));
    connect_action(m_up_action, [this] { on_up_action(); });
    m_down_action = new QAction(QIcon(QStringLiteral(":icons/pgmwq_down_icon.png")), tr("Down"), this);
    m_down_action->setStatusTip(tr("Moves the selected items down one line in the programming list"));
    connect_action(m_down_action, [this] { on_down_action(); });
}

void PGMWQ_FRAME_WND::create_menus()
{
    if (ZUI_QMENU* file = get_menu(ZUI_MENU_FILE))
    {
        QAction* before = file->get_standard_item(18);
        file->insertAction(before, m_update_progress_action);
        file->insertSeparator(before);
    }
    if (ZUI_QMENU* edit = get_menu(ZUI_MENU_EDIT))
    {
        edit->addSeparator();
        edit->addAction(m_up_action);
        edit->addAction(m_down_action);
        edit->addSeparator();
        edit->addAction(m_hardware_setup_action);
    }
    if (ZUI_QMENU* processing = get_menu(ZUI_MENU_PROCESSING))
    {
        processing->show_all_actions(processing->actions(), false);
        processing->menuAction()->setVisible(true);
        processing->addAction(m_start_action);
        processing->addAction(m_stop_action);
        processing->addAction(m_auto_detect_action);
    }
}

void PGMWQ_FRAME_WND::create_top_panel()
{
    m_top_frame->setFrameStyle(int(QFrame::Box) | int(QFrame::Sunken));
    m_top_frame->setLineWidth(1);
    m_top_frame->setMidLineWidth(0);
    auto* panel = new QVBoxLayout(m_top_frame);
    auto* line = new QHBoxLayout;
    m_hardware_button = new QPushButton(m_hardware_setup_action->icon(), tr("Hardware Setup..."), m_top_frame);
    m_hardware_button->setObjectName(QStringLiteral("Hardware Setup..."));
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
    line->addWidget(m_hardware_name_field);
    line->addSpacing(20);
    line->addWidget(new QLabel(tr("Mode: "), m_top_frame));
    m_mode_selector = create_mode_selector();
    select_mode_entry(m_manager->m_mode);
    connect(m_mode_selector, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PGMWQ_FRAME_WND::on_jtag_mode);
    line->addWidget(m_mode_selector);
    line->addSpacing(20);
    line->addWidget(new QLabel(tr("Progress: "), m_top_frame));
    m_progress_bar = new PGMWQ_PROGRESS_BAR(m_top_frame);
    m_progress_bar->setRange(0, 100);
    m_progress_bar->setMaximumWidth(180);
    m_progress_bar->setStyleSheet(PGMWQ_PASS_PROGRESS_BAR_STRING);
    m_progress_bar->set_result_state(PGMWQ_PROGRESS_BAR::IDLE);
    m_progress_bar->reset();
    line->addWidget(m_progress_bar);
    panel->addLayout(line);
}

void PGMWQ_FRAME_WND::create_toolbar()
{
    m_left_frame->setFrameStyle(int(QFrame::Box) | int(QFrame::Sunken));
    m_left_frame->setLineWidth(1);
    m_left_frame->setMidLineWidth(0);
    m_left_frame->setFixedWidth(120);
    auto* buttons = new QVBoxLayout(m_left_frame);
    m_start_button = add_button(tr("Start"), m_start_action);
    m_stop_button = add_button(tr("Stop"), m_stop_action);
    m_auto_detect_button = add_button(tr("Auto Detect"), m_auto_detect_action);
    m_up_button = add_button(tr("Up"), m_up_action);
    m_down_button = add_button(tr("Down"), m_down_action);
    buttons->addWidget(m_start_button);
    buttons->addWidget(m_stop_button);
    buttons->addWidget(m_auto_detect_button);
    buttons->addWidget(m_up_button);
    buttons->addWidget(m_down_button);
    buttons->addStretch();
}

QPushButton* PGMWQ_FRAME_WND::add_button(const QString& text, QAction* action)
{
    // A button triggers its command's action, so it runs only while the
    // action is enabled and through the same guarded handler.
    auto* button = new QPushButton(action->icon(), text, this);
    button->setObjectName(text);
    // A focused button that turns off hands the focus on, which could be a
    // box of the tree: the tree would then select that box's row in place
    // of the rows the command just selected.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return button;
}

void PGMWQ_FRAME_WND::update_action(const QModelIndex&)
{
    zui_run_guarded([this] {
        if (!m_device_tree || m_device_tree->is_busy())
            return;
        m_manager->m_allowed_command_mask = 0;
        m_device_tree->setEnabled(!m_programming);
        const bool has_rows = m_device_tree_model->rowCount() > 0;
        const bool can_start = !m_programming && has_rows && m_manager->m_hardware_selected &&
                               m_device_tree->can_start();
        const bool can_stop = m_programming && !m_stop_requested;
        const struct
        {
            QAction* action;
            QPushButton* button;
            bool enabled;
            unsigned bit;
        } commands[] = {
            {m_start_action, m_start_button, can_start, 0},
            {m_stop_action, m_stop_button, can_stop, 0},
            {m_auto_detect_action, m_auto_detect_button,
             !m_programming && m_manager->m_hardware_selected && m_manager->m_mode == PGM_JTAG, 0},
            {m_hardware_setup_action, m_hardware_button, !m_programming, 0},
            {m_up_action, m_up_button, m_device_tree->can_shift_up(), 0x1},
            {m_down_action, m_down_button, m_device_tree->can_shift_down(), 0x2},
        };
        for (const auto& command : commands)
        {
            command.action->setEnabled(command.enabled);
            command.button->setEnabled(command.enabled);
            if (command.enabled)
                m_manager->m_allowed_command_mask |= command.bit;
        }
    });
}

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

void PGMWQ_FRAME_WND::on_up_action()
{
    run_tree_command([this] { m_device_tree->shift_up_selected_items(); });
}

void PGMWQ_FRAME_WND::on_down_action()
{
    run_tree_command([this] { m_device_tree->shift_down_selected_items(); });
}

void PGMWQ_FRAME_WND::set_window_modified()
{
    zui_run_guarded([this] {
        setWindowModified(true);
        if (QAction* save = get_standard_item(ZUI_MENU_FILE, ZUI_FILE_ITEM_SAVE))
            save->setEnabled(true);
        emit modified();
    });
}

bool PGMWQ_FRAME_WND::ntfq_msg_pgmwq_start_programming(unsigned long, bool)
{
    if (!m_programming)
        setEnabled(false);
    return true;
}

bool PGMWQ_FRAME_WND::ntfq_msg_pgmwq_finish_programming(unsigned long, bool)
{
    setEnabled(true);
    return true;
}

void PGMWQ_FRAME_WND::closeEvent(QCloseEvent* event)
{
    if (!m_programming)
    {
        ZUI_FRAME_WND::closeEvent(event);
        return;
    }
    std::unique_ptr<MSG_O> message(MSG_PGMWQ::O::NEED_STOP_CONFIG());
    if (!message)
        PGMWQ_INTERNAL_ERROR("no msg", k_source);
    message->show(nullptr);
    event->ignore();
}

bool PGMWQ_FRAME_WND::event(QEvent* event)
{
    const bool help_key = event->type() == QEvent::ShortcutOverride && gen_get_is_zentrel_exe() &&
                          static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1;
    if (!help_key)
        return ZUI_FRAME_WND::event(event);
    zui_run_guarded([&] { hlpq_dyn_show_context("pgmw main window"); });
    event->ignore();
    return true;
}

PGMWQ_FRAME_WND* find_pgmwq_frame(const QList<ZUI_FRAME_WND*>* frames, const VFC_CLSID& clsid,
                                  PGMWQ_FRAME_WND* exclude)
{
    PGMWQ_FRAME_WND* found = nullptr;
    for (ZUI_FRAME_WND* frame : *frames)
    {
        auto* candidate = qobject_cast<PGMWQ_FRAME_WND*>(frame);
        if (candidate && candidate != exclude && frame->get_clsid() == clsid)
            found = candidate;
    }
    return found;
}

extern "C" ZUI_FRAME_WND* prog_gui_create_frame_wnd(ZUI_FW_STATE_ENUM state, ZUI_FRAME_INFO* info)
{
    if (vtcl_package_require(vtcl_get_interpreter(), "pgmwq", nullptr, true, true) != TCL_OK)
        PGMWQ_INTERNAL_ERROR("::vtcl_package_require(::vtcl_get_interpreter(), \"pgmwq\") == TCL_OK", "pgmwq");
    return new PGMWQ_FRAME_WND(info, state, nullptr, Qt::WindowFlags());
}

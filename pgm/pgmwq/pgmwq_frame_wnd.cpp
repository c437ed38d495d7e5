#include "pgmwq_frame_wnd.h"

#include "flashdb.h"
#include "genutil.h"
#include "helpviewer.h"
#include "pgm_device.h"
#include "pgme_programmer.h"
#include "pgmwq.h"
#include "pgmwq_device_chain.h"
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
#include <QGraphicsView>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include <QHeaderView>

#include <memory>

PGMWQ_FRAME_WND* pgmwq_frame_wnd = nullptr;

namespace {

constexpr const char* k_source = "pgmwq_frame_wnd";
// The engine reads this per-user setting; every new window starts it at 0.
constexpr int k_engine_session_setting = 94;

// The user's custom flash database folder, when all of it reads; else the
// window goes on with the built-in database and says so once, naming the
// setting's folder and what of it cannot be read.
void pgmwq_take_custom_db_dir_from_settings()
{
    std::string directory;
    const std::string unreadable = GFPDB_QSPI_MGR::take_custom_dir_from_ini(directory);
    if (!unreadable.empty())
        std::unique_ptr<MSG_W>(MSG_PGMWQ::W::CUSTOM_DB_DIR_NOT_READ(directory, unreadable))->post();
}

}  // namespace

PGMWQ_FRAME_WND::PGMWQ_FRAME_WND(ZUI_FRAME_INFO* info, ZUI_FW_STATE_ENUM state, QWidget* parent,
                                 Qt::WindowFlags flags)
    : ZUI_FRAME_WND(info, state, parent, flags)
{
    setWindowTitle(QStringLiteral("Programmer"));
    cfg_set_user_ini_int_value(k_engine_session_setting, 0);
    cfg_write_user_ini_file();
    pgmwq_take_custom_db_dir_from_settings();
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
    // A window opened while another runs missed its start notification.
    if (pgmwq_frame_wnd && pgmwq_frame_wnd->is_programming())
        setEnabled(false);
    connect(m_manager, &PGMWQ_MANAGER::emit_device_chain_set, this, &PGMWQ_FRAME_WND::set_window_modified);
    connect(m_device_tree, &PGMWQ_DEVICE_TREE::emit_device_tree_emit_modified, this,
            &PGMWQ_FRAME_WND::set_window_modified);
    connect(this, &ZUI_FRAME_WND::modified, this, &PGMWQ_FRAME_WND::update);
    start_companion_program();
    connect_view_actions();
    restore_visible_views();
    // Opens wide enough for every column of the chain beside the buttons.
    const int chain_width = m_left_frame->width() + m_device_tree->header()->length() + 48;
    resize(sizeHint().expandedTo(QSize(chain_width, 666)));
}

PGMWQ_FRAME_WND::~PGMWQ_FRAME_WND()
{
    // The worker runs over the manager's engine and chain.
    stop_workers();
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
    delete m_options_menu;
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
    m_chain_scene = new PGMWQ_DEVICE_CHAIN(m_manager, m_device_tree_model, get_menu(ZUI_MENU_EDIT), this);
    m_chain_view = new QGraphicsView(m_chain_scene);
    m_chain_view->setObjectName(QStringLiteral("PGMWQ_DEVICE_CHAIN_VIEW"));
    m_chain_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(m_device_tree);
    splitter->addWidget(m_chain_view);
    splitter->setStretchFactor(1, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(m_left_frame);
    row->addWidget(splitter, 1);
    layout->addLayout(row, 1);
    setCentralWidget(central);
    connect_chain_view();
    connect(m_device_tree, &PGMWQ_DEVICE_TREE::emit_device_tree_double_click_event, this,
            &PGMWQ_FRAME_WND::on_device_view_double_click_event);
    connect(m_chain_scene, &PGMWQ_DEVICE_CHAIN::emit_device_chain_double_click_event, this,
            &PGMWQ_FRAME_WND::on_device_view_double_click_event);
    connect(m_chain_scene, &PGMWQ_DEVICE_CHAIN::emit_device_chain_gesture_operation, this,
            &PGMWQ_FRAME_WND::on_device_chain_gesture_operation);
}

void PGMWQ_FRAME_WND::connect_chain_view()
{
    // Unique: the resynchronisation makes them again over those that stand.
    const Qt::ConnectionType unique = Qt::UniqueConnection;
    connect(m_device_tree, &PGMWQ_DEVICE_TREE::emit_update_device_chain_selection, m_chain_scene,
            &PGMWQ_DEVICE_CHAIN::on_update_device_chain_selection, unique);
    connect(m_device_tree, &PGMWQ_DEVICE_TREE::emit_update_device_chain_mask, m_chain_scene,
            &PGMWQ_DEVICE_CHAIN::on_update_device_chain_mask, unique);
    connect(m_manager, &PGMWQ_MANAGER::emit_update_device_chain, m_chain_scene,
            &PGMWQ_DEVICE_CHAIN::on_update_device_chain, unique);
    connect(m_chain_scene, &PGMWQ_DEVICE_CHAIN::emit_update_device_tree_selection, m_device_tree,
            QOverload<QList<QModelIndex>>::of(&PGMWQ_DEVICE_TREE::on_update_device_tree_selection), unique);
    connect(m_chain_scene, &PGMWQ_DEVICE_CHAIN::emit_request_device_tree_selection, m_device_tree,
            &PGMWQ_DEVICE_TREE::on_request_device_tree_selection, unique);
    connect(m_chain_scene, &PGMWQ_DEVICE_CHAIN::emit_update_device_tree_mask, m_device_tree,
            &PGMWQ_DEVICE_TREE::on_update_device_tree_mask, unique);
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

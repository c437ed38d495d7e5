// PGMTQ_FRAME_WND, the chain test window: a frame of the application
// framework for VFC_CLSID_PGMTQ_DEFAULT_DOC that owns the manager and every
// view: the tabs (chain integrity, chain debugging, signal debugger), the
// TAP state and device chain views and the session log. While one tab runs
// a long operation the rest of the window is disabled and the window
// refuses to close with a text naming the operation.
//
// The integrity and signal debugger tabs, the TAP state scene and the device
// chain scene are still frames without content here; the session-log
// playback slots come with the playback threads.
#pragma once

#include "appframe.h"
#include "filepaths.h"
#include "pgmtq.h"

class PGMTQ_CHAIN_DEBUGGING;
class PGMTQ_MANAGER;
class PGMTQ_SESSION_LOG;
class QGraphicsScene;
class QGraphicsView;
class QGroupBox;
class QTabWidget;

class PGMTQ_FRAME_WND : public ZUI_FRAME_WND
{
    Q_OBJECT
public:
    PGMTQ_FRAME_WND(ZUI_FRAME_INFO* info, ZUI_FW_STATE_ENUM state, QWidget* parent, Qt::WindowFlags flags);
    ~PGMTQ_FRAME_WND() override;

    QString get_filters() const override;
    void get_filters(QStringList* filters) const;
    bool open_file(const QString& name) override;
    bool ntfq_msg_prdq_updated(unsigned long data, bool sent);
    bool prdq_updated(unsigned long data, bool sent) override;

    PGMTQ_MANAGER* get_manager() const { return m_manager; }
    PGMTQ_SESSION_LOG* get_session_log() const { return m_session_log; }
    PGMTQ_CHAIN_DEBUGGING* get_chain_debugging() const { return m_chain_debugging; }
    QTabWidget* get_tab_widget() const { return m_tab_widget; }
    QGroupBox* get_device_chain_group() const { return m_device_chain_group; }
    QGroupBox* get_tap_state_group() const { return m_tap_state_group; }
    QGroupBox* get_session_log_group() const { return m_session_log_group; }
    QAction* get_release_chain_action() const { return m_release_chain_action; }
    QAction* get_hardware_setup_action() const { return m_hardware_setup_action; }
    QAction* get_auto_signed_action() const { return m_auto_signed_action; }
    QAction* get_flush_cache_action() const { return m_flush_cache_action; }
    QMenu* get_options_menu() const { return m_options_menu; }
    quint8 get_active_tab_in_progress() const { return m_active_tab_in_progress; }

    // What the manager, the session log and the debugging tab say to each other.
    static void connect_log_and_debugging(PGMTQ_MANAGER* manager, PGMTQ_SESSION_LOG* log,
                                          PGMTQ_CHAIN_DEBUGGING* debugging);

public slots:
    void on_tab_changed(int index);
    void update_close_chain_action(bool e);
    void update_jtag_setup_action(bool e);
    void on_disable_all_widget_except_stop(quint8 active_tab);
    void on_restore_all_widget();
    void update_hardware_string();
    void on_trigger_cfgq();
    void on_signal_debugging_start();
    void on_signal_debugging_stop();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void create_views();
    void lay_out();
    void connect_parts();
    void common_init();
    void create_actions();
    void create_menus();
    void registration();
    void set_hardware_string();
    void read_options();

    quint8 m_active_tab_in_progress = 0xFF;
    FIO_PATH m_file_path;
    QGroupBox* m_tap_state_group = nullptr;
    QGroupBox* m_device_chain_group = nullptr;
    QGroupBox* m_session_log_group = nullptr;
    QGraphicsView* m_tap_state_view = nullptr;
    QGraphicsView* m_device_chain_view = nullptr;
    QTabWidget* m_tab_widget = nullptr;
    PGMTQ_MANAGER* m_manager = nullptr;
    QGraphicsScene* m_tap_state_scene = nullptr;
    PGMTQ_CHAIN_DEBUGGING* m_chain_debugging = nullptr;
    QWidget* m_chain_integrity = nullptr;
    QWidget* m_signal_debugging = nullptr;
    QGraphicsScene* m_device_chain_scene = nullptr;
    PGMTQ_SESSION_LOG* m_session_log = nullptr;
    QMenu* m_options_menu = nullptr;
    QAction* m_release_chain_action = nullptr;
    QAction* m_auto_signed_action = nullptr;
    QAction* m_hardware_setup_action = nullptr;
    QAction* m_flush_cache_action = nullptr;
};

// The frame manager's factory; it first requires the Tcl package "pgmtq".
extern "C" ZUI_FRAME_WND* chaintest_gui_create_frame_wnd(ZUI_FW_STATE_ENUM state, ZUI_FRAME_INFO* info);

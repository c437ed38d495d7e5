// PGMTQ_FRAME_WND, the chain test window: a frame of the application
// framework for VFC_CLSID_PGMTQ_DEFAULT_DOC that owns the manager and every
// view: the tabs (chain integrity, chain debugging, signal debugger), the
// TAP state and device chain views and the session log. While one tab runs
// a long operation the rest of the window is disabled and the window
// refuses to close with a text naming the operation.
//
// A session-log playback (pgmtq_frame_wnd_playback.cpp) runs a parser and an
// engine thread over one stream buffer; the frame starts them, turns their
// queued signals into log entries, changes the TCK frequency for the engine
// on the GUI thread, and on every ending waits for both, closes the chain and
// restores the window. Signals of a playback that has ended are ignored.
//
// The IDCODE iteration test runs on its own thread; the frame shows its
// result in the device chain and the session log and waits for it (no
// time-out) before deleting it. In regression-test mode the integrity tab
// knows the thread, so that the script commands can wait for a run and end
// it; what the thread reported is shown before it is deleted either way.
// The end of each run is kept until a script command takes it, so a run
// that ended by itself (a round that differed) still answers its script.
#pragma once

#include "appframe.h"
#include "filepaths.h"
#include "pgmtq.h"

#include <cstdint>
#include <memory>
#include <optional>

class PGMTQ_CHAIN_DEBUGGING;
class PGMTQ_CHAIN_INTEGRITY;
class PGMTQ_DEVICE_CHAIN;
class PGMTQ_IDCODE_THREAD;
class PGMTQ_TAP_STATE;
class PGMTQ_SIGNAL_DEBUGGING;
class PGMTQ_MANAGER;
class PGMTQ_SESSION_LOG;
class PGMTQ_SVF_ENGINE;
class PGMTQ_SVF_PARSING;
class QSemaphore;
class QGraphicsScene;
class QGraphicsView;
class QGroupBox;
class QTabWidget;
class QThread;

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
    PGMTQ_CHAIN_INTEGRITY* get_chain_integrity() const { return m_chain_integrity; }
    PGMTQ_DEVICE_CHAIN* get_device_chain() const { return m_device_chain_scene; }
    QGraphicsView* get_device_chain_view() const { return m_device_chain_view; }
    PGMTQ_IDCODE_THREAD* get_idcode_thread() const { return m_idcode_thread; }
    PGMTQ_TAP_STATE* get_tap_state() const { return m_tap_state_scene; }
    PGMTQ_SIGNAL_DEBUGGING* get_signal_debugging() const { return m_signal_debugging; }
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
    bool is_playing() const { return m_parser != nullptr || m_counting != nullptr; }
    // The playbacks started so far, and how the last one ended: whether the
    // whole file ran, and the session log's word on its end.
    unsigned playbacks_started() const { return m_playback; }
    bool playback_passed() const { return m_playback_passed; }
    const QString& playback_ending() const { return m_playback_ending; }
    // A playback or IDCODE test still running is stopped and joined; false
    // when one was.
    bool stop_workers() override;
    // How the last IDCODE test ended: whether it found the chain good and
    // consistent, and the id of the log's line on it (0 when it logged
    // none). Given once per run; a new run forgets an end not taken.
    struct IDCODE_END
    {
        bool consistent;
        unsigned int verdict_id;
    };
    std::optional<IDCODE_END> take_idcode_end();
    bool is_counting() const { return m_counting != nullptr; }

    // The file's lines as the player counts them (line feeds + 1), 0 for a
    // missing or empty file or one with a line of 300 characters or more;
    // size is the file's size in bytes.
    static unsigned int file_total_line(const FIO_PATH& path, unsigned int& size);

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
    void stop_idcode_test();
    void on_idcode_thread(int iteration);
    void on_update_device_chain();
    void on_update_session_log();
    void on_idcode_thread_done();

    // Session-log playback.
    void execute_session_log(FIO_PATH filepath);
    void stop_execute_session_log();
    void on_parser_error();
    void on_executor_error();
    void on_executor_done();
    void on_set_total_command(uint total_command);
    void on_update_session_log(QString text, int type);
    void on_update_parser_progress(QString text);
    void on_update_executor_progress(QString text);
    bool executor_on_manager_set_freq_khz(int freq);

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
    void start_counting(const FIO_PATH& path);
    void on_counting_done();
    void stop_counting();
    bool continue_session_log(const FIO_PATH& path, unsigned int lines, uint64_t capacity);
    void start_playback(const FIO_PATH& path, unsigned int lines, uint64_t capacity);
    void connect_playback();
    void end_playback(const QString& entry, PGMTQ_LOG_TYPE type);
    void end_of_svf_execution();
    void give_back_window();
    void connect_idcode_thread(unsigned run);

    quint8 m_active_tab_in_progress = 0xFF;
    FIO_PATH m_file_path;
    QGroupBox* m_tap_state_group = nullptr;
    QGroupBox* m_device_chain_group = nullptr;
    QGroupBox* m_session_log_group = nullptr;
    QGraphicsView* m_tap_state_view = nullptr;
    QGraphicsView* m_device_chain_view = nullptr;
    QTabWidget* m_tab_widget = nullptr;
    PGMTQ_MANAGER* m_manager = nullptr;
    PGMTQ_TAP_STATE* m_tap_state_scene = nullptr;
    PGMTQ_CHAIN_DEBUGGING* m_chain_debugging = nullptr;
    PGMTQ_CHAIN_INTEGRITY* m_chain_integrity = nullptr;
    PGMTQ_SIGNAL_DEBUGGING* m_signal_debugging = nullptr;
    PGMTQ_DEVICE_CHAIN* m_device_chain_scene = nullptr;
    PGMTQ_SESSION_LOG* m_session_log = nullptr;
    QMenu* m_options_menu = nullptr;
    QAction* m_release_chain_action = nullptr;
    QAction* m_auto_signed_action = nullptr;
    QAction* m_hardware_setup_action = nullptr;
    QAction* m_flush_cache_action = nullptr;

    // The pass that counts the file's lines and sizes the stream, on its
    // own thread so that a large file does not freeze the window.
    QThread* m_counting = nullptr;
    std::unique_ptr<PGMTQ_SVF_PARSING> m_counter;
    unsigned int m_counted_lines = 0;
    unsigned int m_counted_size = 0;
    uint64_t m_counted_capacity = 0;
    PGMTQ_SVF_PARSING* m_parser = nullptr;
    PGMTQ_SVF_ENGINE* m_executor = nullptr;
    std::unique_ptr<unsigned char[]> m_stream;
    unsigned char* m_stream_pointer = nullptr;
    std::unique_ptr<QSemaphore> m_produced;
    std::unique_ptr<QSemaphore> m_frequency;
    FIO_PATH m_running_file;
    // The start on the suite's clock (virtual in tests).
    uint64_t m_start_us = 0;
    int m_parser_progress_row = -1;
    int m_executor_progress_row = -1;
    // Tells a late signal of an ended playback from one of the current one.
    unsigned m_playback = 0;
    bool m_playback_passed = false;
    QString m_playback_ending;
    PGMTQ_IDCODE_THREAD* m_idcode_thread = nullptr;
    // Tells a late signal of a deleted IDCODE thread from one of the current.
    unsigned m_idcode_run = 0;
    // While the end of a run delivers what its thread reported.
    bool m_idcode_ending = false;
    unsigned long m_idcode_logged = 0;
    std::optional<IDCODE_END> m_idcode_end;
    std::unique_ptr<QString[]> m_device_names;
};

// The frame manager's factory; it first requires the Tcl package "pgmtq".
extern "C" ZUI_FRAME_WND* chaintest_gui_create_frame_wnd(ZUI_FW_STATE_ENUM state, ZUI_FRAME_INFO* info);

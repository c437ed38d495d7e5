// FIDQ_FRAME_WND, the fault-injection window: the JTAG chain as a scene,
// the chain panel (hardware, scan, programming files, programming) and the
// injection panel (counted and unlimited injection, EMR read, scrub), the
// privileged Extra menu, and the factory the frame manager calls.
//
// fidq_frame_wnd.cpp builds and tears the window down; the operations that
// prepare a job (hardware, scan, files, marks, selection rules) are in
// fidq_frame_wnd_operations.cpp, the jobs (programming, engine runs, the
// Tcl command's user faults, enabling) in fidq_frame_wnd_jobs.cpp. Device
// work runs on the worker threads; every slot runs through the guard.
#pragma once

#include "fidq_engine.h"

#include <appframe.h>

#include <QPointer>

#include <string>
#include <vector>

class FIDQ_ACTION;
class FIDQ_DEVICE_CHAIN;
class FIDQ_ENGINE_THREAD;
class FIDQ_INI_DLG;
class FIDQ_MANAGER;
class FIDQ_PROGRAMMING_THREAD;
class FIDQ_PROGRESS_BAR;
class FIDQ_SMH_DLG;
class QCheckBox;
class QGraphicsView;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

constexpr char FIDQ_UPDATE_PROGRESS_BAR_STRING[] = "Update Progress Bar";
constexpr char FIDQ_ENGINE_THREAD_STRING[] = "FIDQ Engine Thread";
constexpr char FIDQ_FRAME_PROGRAM_CHECKBOX_OBJECT_NAME[] = "FIDQ_FRAME_PROGRAM_CHECKBOX_OBJECT_NAME";
constexpr char FIDQ_FRAME_PROGRAM_ACTION_OBJECT_NAME[] = "FIDQ_FRAME_PROGRAM_ACTION_OBJECT_NAME";
constexpr char FIDQ_FRAME_FAULT_INJECT_CHECKBOX_OBJECT_NAME[] = "FIDQ_FRAME_FAULT_INJECT_CHECKBOX_OBJECT_NAME";
constexpr char FIDQ_FRAME_FAULT_INJECT_ACTION_OBJECT_NAME[] = "FIDQ_FRAME_FAULT_INJECT_ACTION_OBJECT_NAME";
constexpr char FIDQ_BUSY_TEXT[] = "Please wait while Zazozodizu Vadir Eridezavi Zuzazire is processing...";
constexpr char FIDQ_BUSY_TITLE[] = "Zazozodizu Vadir Eridezavi Zuzazire";

// Processes of enable_interface.
enum FIDQ_PROCESS
{
    FIDQ_PROGRAM_PROCESS = 1,
    FIDQ_HARDWARE_PROCESS = 2,
    FIDQ_INJECTION_PROCESS = 4,
    FIDQ_NO_PROCESS = 6,
};

// The window's icon number (file dialogs, the hardware dialog) and page.
constexpr int FIDQ_ICON_NUMBER = 479;
constexpr int FIDQ_PAGE_NUMBER = 47;

class FIDQ_FRAME_WND : public ZUI_FRAME_WND
{
    Q_OBJECT
public:
    FIDQ_FRAME_WND(ZUI_FRAME_INFO* info, ZUI_FW_STATE_ENUM state, QWidget* parent, Qt::WindowFlags flags);
    ~FIDQ_FRAME_WND() override;

    // The Tcl command's faults, injected on the calling (GUI) thread. False
    // (with the reason in error) for a text the manager refuses, while a
    // job runs, or when an injection run failed; ran tells whether any
    // injection run began.
    bool set_user_specific_fault(const std::string& fault_string, std::string* error = nullptr,
                                 bool* ran = nullptr);
    // What a script does in the user's place, on the calling (GUI) thread:
    // Auto Detect; a programming file (and, when smh is not empty, its
    // sensitivity map) attached to the device at the position and the device
    // marked for programming; Start of the programming,
    // served until its worker ends (ran tells whether it began). False,
    // with the reason in error, when the window cannot do it now or it did
    // not happen.
    bool script_auto_detect(std::string* error);
    bool script_program_file(int position, const std::string& file, const std::string& smh, std::string* error);
    bool script_start_program(std::string* error, bool* ran);
    void enable_interface(int process, bool e, bool keep_stop);
    // Wait cursor and busy dialog on (the dialog only when none is open), or off.
    void set_wait_cursor(bool on);
    void on_operation(unsigned int operation);
    void initiate_smh_dlg(unsigned int count);
    bool is_job_running() const { return m_engine_is_running || m_programming_is_running; }
    // A job still running is stopped and joined; false when one was.
    bool stop_workers() override;

    // What the tests look at.
    FIDQ_MANAGER* get_manager() const { return m_manager; }
    FIDQ_ENGINE& get_engine() { return m_engine; }
    FIDQ_DEVICE_CHAIN* get_device_chain() const { return m_device_chain; }
    QGraphicsView* get_device_chain_view() const { return m_device_chain_view; }
    FIDQ_PROGRESS_BAR* get_progress_bar() const { return m_progress_bar; }
    QGroupBox* get_device_chain_group() const { return m_device_chain_group; }
    QWidget* get_busy_dlg() const { return m_busy_dlg; }
    QMenu* get_context_menu() const { return m_context_menu; }
    QMenu* get_extra_menu() const { return m_extra_menu; }
    QLineEdit* get_iteration_edit() const { return m_iteration_edit; }
    FIDQ_SMH_DLG* get_smh_dlg(unsigned int position) const
    {
        return position < m_smh_dlg.size() ? m_smh_dlg[position] : nullptr;
    }
    bool is_privileged() const { return m_privileged; }

public slots:
    void set_window_modified();
    void update();
    void reject();
    void on_jtag_setup();
    void on_update_hardware_string();
    void on_update_progress_action();
    void on_update_engine_action(unsigned int state);
    void on_engine_done(int status);
    void on_update_device_selection(int select);
    void on_auto_detect();
    void on_start_program();
    void on_programming_done(bool result);
    void on_start_injection();
    void on_check_logic();
    void on_check_emr();
    void on_scrubbing();
    void on_clear_emr_array();
    void on_read_emr_array();
    void on_scrub_error();
    void on_frame_test();
    void on_random_sequence_test();
    void on_read_system_error();
    void on_system_reset();
    void on_stop();
    void on_set_programming_file();
    void on_delete_programming_file();
    void on_set_smh_file();
    void on_delete_smh_file();
    void on_show_smh_setting();
    void on_program();
    void on_fault_injection();
    void on_ini_tool();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Whether the device at this position (from 1) takes user faults: an
    // injectable device with its design attached.
    bool takes_user_faults(uint32_t device) const;
    void create_actions();
    QAction* create_action(const char* text, void (FIDQ_FRAME_WND::*slot)());
    void create_menus();
    void trim_framework_menus();
    void create_toolbars();
    void create_interface();
    QWidget* create_chain_process_group();
    QWidget* create_fault_injection_group();
    void create_signals_slots();
    template <class SENDER, class SIGNAL>
    void connect_guarded(SENDER* sender, SIGNAL signal, void (FIDQ_FRAME_WND::*slot)());
    void initiate_interface();
    void initiate_common_setup();
    void on_programming_start();
    bool detect_chain();
    bool attach_programming_file(int position, const std::string& file);
    bool attach_smh_file(int position, const std::string& file);
    void require_selection() const;
    void set_mark(uint32_t bit, QCheckBox* check, QAction* action, const char* check_name, const char* action_name,
                  bool program);
    void delete_smh_dlg(unsigned int position);
    void check_idle_controls() const;
    void stop_running_job();
    std::vector<QAction*> operation_actions() const;

    FIDQ_MANAGER* m_manager = nullptr;
    FIDQ_SECURITY* m_security = nullptr;
    FIDQ_ENGINE m_engine;
    FIDQ_DEVICE_CHAIN* m_device_chain = nullptr;
    QGraphicsView* m_device_chain_view = nullptr;
    FIDQ_PROGRESS_BAR* m_progress_bar = nullptr;
    FIDQ_INI_DLG* m_ini_dlg = nullptr;
    FIDQ_PROGRAMMING_THREAD* m_programming_thread = nullptr;
    FIDQ_ENGINE_THREAD* m_engine_thread = nullptr;
    QGroupBox* m_chain_process_group = nullptr;
    QGroupBox* m_fault_injection_group = nullptr;
    QGroupBox* m_device_chain_group = nullptr;
    QAction* m_update_progress_action = nullptr;
    FIDQ_ACTION* m_engine_state_action = nullptr;
    QPushButton* m_hardware_setup_button = nullptr;
    QPushButton* m_auto_detect_button = nullptr;
    QPushButton* m_start_program_button = nullptr;
    QRadioButton* m_limited_injection_radio = nullptr;
    QRadioButton* m_unlimited_injection_radio = nullptr;
    QLineEdit* m_iteration_edit = nullptr;
    QLabel* m_iteration_label = nullptr;
    QPushButton* m_start_injection_button = nullptr;
    QPushButton* m_stop_button = nullptr;
    QPushButton* m_read_emr_button = nullptr;
    QPushButton* m_scrub_button = nullptr;
    QPushButton* m_select_file_button = nullptr;
    QCheckBox* m_program_check = nullptr;
    QCheckBox* m_fault_injection_check = nullptr;
    QAction* m_check_logic_action = nullptr;
    QAction* m_check_emr_action = nullptr;
    QAction* m_clear_emr_array_action = nullptr;
    QAction* m_frame_test_action = nullptr;
    QAction* m_random_sequence_test_action = nullptr;
    QAction* m_ini_tool_action = nullptr;
    QAction* m_read_system_error_action = nullptr;
    QAction* m_system_reset_action = nullptr;
    QMenu* m_extra_menu = nullptr;
    QMenu* m_tool_menu = nullptr;
    QMenu* m_operation_menu = nullptr;
    QMenu* m_context_menu = nullptr;
    QAction* m_auto_detect_action = nullptr;
    QAction* m_start_program_action = nullptr;
    QAction* m_set_programming_file_action = nullptr;
    QAction* m_delete_programming_file_action = nullptr;
    QAction* m_set_smh_file_action = nullptr;
    QAction* m_delete_smh_file_action = nullptr;
    QAction* m_program_action = nullptr;
    QAction* m_fault_injection_action = nullptr;
    QAction* m_smh_setting_action = nullptr;
    QPointer<VFCQ_BUSY_DLG> m_busy_dlg;
    bool m_wait_cursor = false;
    bool m_engine_is_running = false;
    bool m_programming_is_running = false;
    uint32_t m_limited_injection_iteration = 1;
    int32_t m_selected_device = -1;
    bool m_privileged = false;
    bool m_extra_enabled = false;
    bool m_first_show = true;
    std::vector<FIDQ_SMH_DLG*> m_smh_dlg;
};

// Test hook: the module the hardware setup loads its dialog from (null:
// the programmer window's "prog_gui.dll").
extern "C" void fid_gui_test_set_hardware_dialog_module(const char* name);

// The factory of module "fid_gui": requires the Tcl package "fidq" first.
extern "C" ZUI_FRAME_WND* fid_gui_create_frame_wnd(ZUI_FW_STATE_ENUM state, ZUI_FRAME_INFO* info);

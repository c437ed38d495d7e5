// PGMWQ_FRAME_WND, the programmer window: a frame of the application
// framework for VFC_CLSID_PGMW_CDF_DOC that owns its manager (and through it
// the engine object and the chain) and its notification handler, starts the
// companion program "zreg", refuses to close during a run and keeps every
// other programmer window disabled while one of them programs.
#pragma once

#include "appframe.h"
#include "jtaglink.h"
#include "pgm_chain_element.h"

#include <QList>
#include <QModelIndex>

#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class MSG_O;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class PGMWQ_CREATE_FILE_DLG;
class PGMWQ_DEVICE_CHAIN;
class PGMWQ_DEVICE_DLG;
class PGMWQ_DEVICE_TREE;
class QGraphicsView;
class PGMWQ_PROGRAMMING_THREAD;
class PGMWQ_PROGRESS_BAR;
class PGMWQ_DEVICE_TREE_MODEL;
class PGMWQ_MANAGER;
class PGMWQ_NTFQ_HANDLER;
class PGMWQ_VIRTUAL_DEVICE_DLG;
class PGM_DEVICE;
struct PGMWQ_CHAIN_SNAPSHOT;
struct PGMWQ_FLASH_MARKS;

class PGMWQ_FRAME_WND : public ZUI_FRAME_WND
{
    Q_OBJECT
    friend class PGMWQ_TEST_FRAME_WND;  // the Tcl commands' test operations reach the actions
public:
    PGMWQ_FRAME_WND(ZUI_FRAME_INFO* info, ZUI_FW_STATE_ENUM state, QWidget* parent, Qt::WindowFlags flags);
    ~PGMWQ_FRAME_WND() override;

    void create_view();
    void common_init();

    bool ntfq_msg_pgmwq_start_programming(unsigned long data, bool sent);
    bool ntfq_msg_pgmwq_finish_programming(unsigned long data, bool sent);

    PGMWQ_MANAGER* get_manager() const { return m_manager; }
    PGMWQ_DEVICE_TREE* get_device_tree() const { return m_device_tree; }
    PGMWQ_DEVICE_TREE_MODEL* get_device_tree_model() const { return m_device_tree_model; }
    PGMWQ_DEVICE_CHAIN* get_chain_scene() const { return m_chain_scene; }
    QGraphicsView* get_chain_view() const { return m_chain_view; }
    // A programming run of this window is active.
    bool is_programming() const { return m_programming; }
    // A run still going is stopped at the engine's next stop check and
    // joined; false when one had to be stopped so.
    bool stop_workers() override;
    void set_programming(bool on) { m_programming = on; }
    // How a run of this window ended (the id of its final message, of its
    // cause when it failed; 0 when it posted none), kept until a script's wait takes it: a run that ended
    // before the wait began is still answered.
    struct RUN_OUTCOME
    {
        bool passed = false;
        unsigned int final_id = 0;
    };
    std::optional<RUN_OUTCOME> take_finished_run() { return std::exchange(m_finished_run, std::nullopt); }
    bool is_stop_requested() const { return m_stop_requested; }
    // What the last Auto Detect did: whether it ran, why its scan failed
    // (empty when the chain was read) and how many devices it read.
    struct DETECT_OUTCOME
    {
        bool ran = false;
        std::string failure;
        unsigned count = 0;
    };
    const DETECT_OUTCOME& last_detect() const { return m_last_detect; }
    void forget_last_detect() { m_last_detect = DETECT_OUTCOME(); }
    // Whether the last Create JAM, JBC, SVF or ISC File... wrote its file,
    // and the text of the box that refused the chain (empty when none did).
    bool last_file_created() const { return m_file_created; }
    const std::string& last_file_refusal() const { return m_file_refusal; }
    // Why the last Start began no run: "(id) text" of its box, or what was
    // declined; empty when it started one.
    const std::string& last_start_refusal() const { return m_start_refusal; }
    PGMWQ_PROGRESS_BAR* get_progress_bar() const { return m_progress_bar; }
    // The dialog that automation opened and answers: 0 none, 1 device
    // selection, 2 file creation, 3 Hardware Setup.
    int get_open_dialog() const { return m_open_dialog; }
    void set_open_dialog(int dialog) { m_open_dialog = dialog; }

    // The framework's document hooks (pgmwq_frame_wnd_cdf.cpp): the chain
    // is saved as a chain description file; a file opened into the window
    // makes it the window's document only when it was read here.
    bool save_file(const QString& path) override;
    QString get_filters() const override;
    bool open_file(const QString& path) override;
    using ZUI_FRAME_WND::open_file;
    // Why the last save wrote nothing, for a script: the text of the box
    // that refused the chain, else that it was not saved. Taken once.
    std::string take_save_failure();

    // The flow-finish notification re-reads changed files; during a run it
    // waits until the run has ended.
    bool ntfq_msg_post_notify_flow_finish(unsigned long data, bool sent) override;

    // The window's ends of the engine's chain callbacks; both may be called
    // on the run's worker thread.
    // The engine deletes the element next: its row lets go of it (on the GUI
    // thread, before the engine goes on) and it is remembered so that
    // nothing touches it again.
    void clear_device_element(PGM_CHAIN_ELEMENT* element);
    void set_programming_done_device_chain(std::vector<PGM_CHAIN_ELEMENT*> chain);
    bool was_removed_by_run(const PGM_CHAIN_ELEMENT* element) const;
    // The chain the run left, handed over once.
    std::vector<PGM_CHAIN_ELEMENT*> take_programming_done_device_chain();

    // The cable's device list (pgmwq_frame_wnd_hardware.cpp). Locks the
    // chain, scans it when the server has not yet, reads it and unlocks it;
    // a new[] array whose names point into the JTAG client, or null with
    // the client's code in error (when given).
    VJI_DEVICE* read_vji_devices(VJI_CHAIN* chain, unsigned int* count, VJI_ERROR* error);
    // The scanned devices for auto-detect: the cable's, or the fixed list of
    // the setting "PGMWQ_REGTEST_REQUEST_HARDWARE_INFO" (then hardware may
    // be null and error is left alone). The caller owns the new[] array and
    // each new[] name in it (release_device_list).
    VJI_DEVICE* request_hardware(VJI_HARDWARE* hardware, unsigned int* count, VJI_ERROR* error);
    static void release_device_list(VJI_DEVICE* devices, unsigned int count);

    // Auto-detect (pgmwq_frame_wnd_auto_detect.cpp). Scans the cable and
    // replaces the whole chain by what it found; quiet: a failed scan is not
    // told.
    void standalone_auto_detect(bool resolve, std::string* names, bool quiet);
    // The messages of a failed scan by its code.
    static void tell_scan_failure(VJI_ERROR error);
    // Keeps what a scan found for last_detect().
    void note_detect(VJI_ERROR error, const VJI_DEVICE* devices, unsigned count);
    // Auto Detect over rows (pgmwq_frame_wnd_auto_detect_compare.cpp): the
    // chain is kept in a scratch chain description (in_memory: in a
    // snapshot, the old version) and comes back when the scan finds the
    // same devices and flashes or the user keeps it.
    void run_auto_detect(bool in_memory);
    void auto_detect_over_chain(bool in_memory);
    // false: the rows of the scan stand (the list cannot be compared, the
    // user allowed overwriting, or the scratch file is lost).
    bool compare_with_scan(VJI_HARDWARE* hardware, VJI_DEVICE* devices, unsigned count, bool in_memory);
    bool scanned_device_matches(VJI_HARDWARE* hardware, VJI_DEVICE* devices, unsigned count, unsigned j,
                                const PGM_CHAIN_ELEMENT* element, bool siid_allowed);
    // Puts the scratch file's rows back; false when it does not open and a
    // new scan stands instead.
    bool restore_chain(const std::string& cdf_path);
    // Makes the snapshot's rows again over the scanned chain's elements
    // (pgmwq_frame_wnd_auto_detect_old.cpp): devices, names, flashes, the
    // files through the normal file change, then the ticks.
    bool restore_chain(const PGMWQ_CHAIN_SNAPSHOT& snapshot);
    void restore_flashes(PGM_CHAIN_ELEMENT* element, const PGMWQ_FLASH_MARKS& flashes);
    void restore_files(const PGMWQ_CHAIN_SNAPSHOT& snapshot);
    void restore_masks(const PGMWQ_CHAIN_SNAPSHOT& snapshot);
    // Rebuilds the rows from a scanned list (names of unknown devices are
    // replaced in it); true when every device resolved. resolve: a shared
    // id is chosen by the user or by silicon id, else taken from names (one
    // per device, may be null) or as its first device. listing: only the
    // regression listing file is written. quiet: no dialog, no flash probes.
    bool add_device_list(unsigned int count, VJI_DEVICE* devices, bool resolve, std::string* names, bool listing,
                         bool quiet);
    // Puts the rows back in scan order.
    void sort(VJI_DEVICE* devices, unsigned int count);
    // Probes every element for flashes behind a loader design and makes
    // them its flash children.
    void add_child_devices(std::vector<PGM_CHAIN_ELEMENT*> chain);

public slots:
    // Recomputes what depends on the manager's mode.
    void update();
    void set_window_modified();
    // Enables the commands the tree's state allows and records them in the
    // manager's allowed-command mask (the chain view's gestures read it).
    void update_action(const QModelIndex& index = QModelIndex());
    // The commands (pgmwq_frame_wnd_actions.cpp).
    void on_up_action();
    void on_down_action();
    void on_add_file_action();
    void on_change_file_action();
    void on_change_device_action();
    void on_save_file_action();
    // A double click in the tree or the chain, and a finished chain gesture:
    // the action of that command, only when it is enabled.
    void on_device_view_double_click_event(bool add_new, bool file_column);
    void on_device_chain_gesture_operation(int operation);
    void on_attach_flash_action();
    void on_change_flash_action();
    void on_delete_flash_action();
    void on_property_action();
    void on_delete_action() override;
    void on_select_all_action() override;
    void on_isp_checkbox(int state);
    // Open the chain test, the converter and the pin state editor as
    // windows of their own.
    void on_jtag_debugger_action();
    void on_cof_action();
    void on_standalone_isp_editor_action();
    // The cable and the programming mode (pgmwq_frame_wnd_hardware.cpp).
    void on_hardware_setup_action();
    void on_jtag_mode(int index);
    void on_auto_detect_action();
    void on_auto_detect_action_old();
    // The programming run: Start's checks, the worker, progress, Stop and
    // what follows the run (pgmwq_frame_wnd_run.cpp).
    void on_start_action();
    void on_stop_action();
    void on_programming_done(bool result);
    // After a successful run: the first element that examined gets its
    // untitled names and its Examine boxes cleared.
    void follow_up_examine();
    void on_update_progress_action();
    // The flash and device definition commands
    // (pgmwq_frame_wnd_definitions.cpp); the bool of the first three is
    // the actions' triggered argument, not used.
    void on_define_flash_prog_flow(bool);
    void on_define_flash(bool);
    void on_ufp_flash_prop(bool);
    // "Add Device...": the device dialog, modal, or kept open without
    // blocking while the open-dialog marker is set (the automation answers
    // it and calls on_add_device_confirm). A second call while it is open
    // brings it to the front.
    void on_add_device_action();
    // Ends the Add Device dialog: the user-device edits reach the rows
    // whatever the answer; accepted, the chosen devices become rows.
    void on_add_device_confirm(bool accepted);
    // "Create JAM, JBC, SVF or ISC File..." (pgmwq_frame_wnd_create_file.cpp):
    // the chain's checks, the create-file dialog, and the file written by
    // the engine under a busy box with the helper images of loader devices
    // attached for the run only.
    void on_create_jam_action();

signals:
    // A run of this window has ended and the window is idle again.
    void programming_done(bool result);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public:
    // The programmer options (pgmwq_frame_wnd_options.cpp), in the order of
    // their actions.
    enum OPTION
    {
        OPTION_CHECKSUM_WITHOUT_USERCODE,
        OPTION_INITIATE_CONFIGURATION,
        OPTION_MSG_BOX_WHEN_DONE,
        OPTION_BACKGROUND_PROGRAMMING,
        OPTION_HALT_ON_CHIP_CONTROLLER,
        OPTION_AUTO_CHECK_PROGRAM,
        OPTION_VOLATILE_SECURITY_KEY,
        OPTION_SECURITY_KEY_STORAGE,
        OPTION_BITSTREAM_COMPRESSION,
        OPTION_ENHANCED_SFL,
        OPTION_PR_DECOMPRESSION,
        OPTION_CRC_VERIFY,
        OPTION_UNPROTECT_KELSO,
        OPTION_COUNT
    };
    QAction* get_option_action(OPTION option) const { return m_option_actions[option]; }
    // The framework's preferences-updated notification: the actions follow
    // the stored values (nothing is written back but the engine's block-CRC
    // setting), and a change reloads the changed files once.
    bool ntfq_msg_prdq_updated(unsigned long data, bool sent);
    // The frame base's end of that notification ("PRDQ_UPDATED").
    bool prdq_updated(unsigned long data, bool sent) override;
    QCheckBox* get_isp_checkbox() const { return m_isp_checkbox; }
    QMenu* get_options_menu() const { return m_options_menu; }
    // The Add Device dialog while its flow runs; null otherwise.
    PGMWQ_DEVICE_DLG* get_device_dlg() const { return m_device_dlg; }

    // The framework's create-file command is this window's action; whether
    // it is enabled.
    QAction* create_pgmw_jam_file_action() override;
    using ZUI_FRAME_WND::enable_create_pgmw_jam_file_action;
    bool enable_create_pgmw_jam_file_action() const;

    // The framework's query: the framework actions of each toolbar category.
    QMap<QString, QStringList> get_toolbar_categories() const override;
    // Keeps the framework's items 40, 41, 50, 51 and 52 of the tools menu and
    // the first separator after item 41; every other item leaves the menu
    // (the items live on).
    static void trim_tools_menu(ZUI_QMENU* tools);

private:
    void start_companion_program();
    // A stored option value that a preferences update brings to the tree.
    void take_preference(OPTION option, bool on);
    void create_actions();
    void create_option_actions();
    void create_menus();
    void place_file_menu();
    void place_edit_menu();
    void place_view_menu();
    void hide_project_menus();
    void trim_framework_toolbars();
    void refill_and_hide_toolbar(const QString& name);
    // Takes the toolbar out of the window and deletes it; a missing one is
    // an internal error with the condition text.
    void delete_toolbar(const QString& name, const char* condition);
    void fill_options_menu();
    // The options' stored states, read once while the window is built.
    void read_options();
    void on_option_changed(OPTION option);
    // The passes that follow an option change (the helper-image check
    // first, when asked); put off while a run is active.
    void reload_after_options(bool helper_images);
    void open_window_of_class(const VFC_CLSID& clsid);
    // The button column left of the tree.
    void create_toolbar();
    // The IPS, EKP, key and PR file commands and the pin state editor, each
    // one device-tree operation in the busy bracket.
    void connect_attached_file_actions();
    // A button with the action's icon that triggers it (unless told not
    // to: its caller connects it).
    QPushButton* add_button(const QString& text, QAction* action, bool triggers = true);
    void create_top_panel();
    QComboBox* create_mode_selector();
    // Shows the manager's mode in the selector without reacting to it.
    void select_mode_entry(PGM_PROGRAMMING_MODE mode);
    bool accept_mode(PGM_PROGRAMMING_MODE mode);

    // What every device of one auto-detect scan shares.
    struct SCAN_CONTEXT
    {
        VJI_HARDWARE* hardware;
        VJI_DEVICE* devices;
        unsigned int count;
        bool resolve;
        std::string* names;
        std::FILE* listing;
        bool quiet;
        bool siid_allowed;
    };
    void scan_and_replace(VJI_HARDWARE* hardware, bool resolve, std::string* names, bool quiet);
    bool add_scanned_device(const SCAN_CONTEXT& context, unsigned i);
    bool resolve_shared_id(const SCAN_CONTEXT& context, unsigned i, std::string& lookup_name, std::string& row_name);
    bool resolve_by_silicon_id(const SCAN_CONTEXT& context, unsigned i, const PGMWQ_VIRTUAL_DEVICE_DLG& dialog,
                               std::string& lookup_name, std::string& row_name, const std::function<void()>& choose);
    // Adds the scanned device the index lacks as "UNKNOWN_<id>" and renames
    // its record.
    const PGM_DEVICE* add_unknown_device(VJI_DEVICE& scanned);
    void add_loader_child(PGM_CHAIN_ELEMENT* element, unsigned kind, bool old_node_ids,
                          const std::vector<PGM_CHAIN_ELEMENT*>& chain);

    bool start_checks_pass();
    // Records why Start began no run, then shows the box; false.
    bool refuse_start(MSG_O* made);
    void launch_programming_thread();
    void set_widget_while_programming(bool enable);
    // Asks about devices whose secure device manager is already configured;
    // false: the run does not start (the cleared Program bits are back).
    bool check_sdm_flash_program();
    void restore_device_op_mask(std::vector<unsigned int> op_list);
    void show_run_result(bool result);
    void run_reload_pass();
    // A tree command with the tree and its model busy, then the selection
    // read again (which refreshes the rows and the commands).
    void run_tree_command(const std::function<void()>& command);
    // File creation (pgmwq_frame_wnd_create_file.cpp). The chain's checks
    // before the dialog: false after the first refusal's message, whose
    // text is kept; the SDM marks choose the types offered.
    bool check_chain_for_file_creation(const std::vector<PGM_CHAIN_ELEMENT*>& chain, bool& all_sdm,
                                       bool& sdm_with_operations);
    FIO_PATH default_programming_file_path();
    void write_programming_file(const PGMWQ_CREATE_FILE_DLG& dialog);
    void attach_helper_images(const std::vector<PGM_CHAIN_ELEMENT*>& chain);
    void remove_helper_images();
    static bool generate_programming_file(const PGMWQ_CREATE_FILE_DLG& dialog,
                                          const std::vector<PGM_CHAIN_ELEMENT*>& chain);

    QFrame* m_top_frame = nullptr;
    QFrame* m_left_frame = nullptr;
    PGMWQ_MANAGER* m_manager = nullptr;
    DETECT_OUTCOME m_last_detect;
    bool m_file_created = false;
    std::string m_file_refusal;
    std::string m_start_refusal;
    PGMWQ_DEVICE_TREE_MODEL* m_device_tree_model = nullptr;
    PGMWQ_DEVICE_TREE* m_device_tree = nullptr;
    QMenu* m_context_menu = nullptr;
    QAction* m_up_action = nullptr;
    QAction* m_down_action = nullptr;
    QAction* m_jtag_debugger_action = nullptr;
    // The framework's own Delete and Select All items.
    QAction* m_delete_action = nullptr;
    QAction* m_select_all_action = nullptr;
    QAction* m_add_file_action = nullptr;
    QAction* m_change_file_action = nullptr;
    QAction* m_save_file_action = nullptr;
    QAction* m_add_device_action = nullptr;
    QAction* m_change_device_action = nullptr;
    QAction* m_create_jam_action = nullptr;
    QAction* m_add_ips_action = nullptr;
    QAction* m_change_ips_action = nullptr;
    QAction* m_delete_ips_action = nullptr;
    QAction* m_add_ekp_action = nullptr;
    QAction* m_change_ekp_action = nullptr;
    QAction* m_delete_ekp_action = nullptr;
    QAction* m_add_zky_action = nullptr;
    QAction* m_change_zky_action = nullptr;
    QAction* m_delete_zky_action = nullptr;
    QAction* m_add_prpof_action = nullptr;
    QAction* m_change_prpof_action = nullptr;
    QAction* m_delete_prpof_action = nullptr;
    QAction* m_attach_flash_action = nullptr;
    QAction* m_change_flash_action = nullptr;
    QAction* m_delete_flash_action = nullptr;
    QAction* m_isp_editor_action = nullptr;
    QAction* m_property_action = nullptr;
    QAction* m_define_flash_prog_flow_action = nullptr;
    QAction* m_define_flash_action = nullptr;
    QAction* m_ufp_flash_prop_action = nullptr;
    QAction* m_option_actions[OPTION_COUNT] = {};
    QMenu* m_options_menu = nullptr;
    QCheckBox* m_isp_checkbox = nullptr;
    // The key-storage text while option 8 is on (user setting 86).
    std::string m_key_storage;
    QPushButton* m_up_button = nullptr;
    QPushButton* m_down_button = nullptr;
    QPushButton* m_delete_button = nullptr;
    QPushButton* m_add_file_button = nullptr;
    QPushButton* m_change_file_button = nullptr;
    QPushButton* m_save_file_button = nullptr;
    QPushButton* m_add_device_button = nullptr;
    QAction* m_hardware_setup_action = nullptr;
    QPushButton* m_hardware_button = nullptr;
    QLineEdit* m_hardware_name_field = nullptr;
    QComboBox* m_mode_selector = nullptr;
    QAction* m_auto_detect_action = nullptr;
    // The graphical chain below the tree and its six connections with the
    // tree and the manager.
    PGMWQ_DEVICE_CHAIN* m_chain_scene = nullptr;
    QGraphicsView* m_chain_view = nullptr;
    void connect_chain_view();
    // The Show commands (pgmwq_frame_wnd_views.cpp).
    void connect_view_actions();
    void restore_visible_views();

public:
    void on_show_device_tree(bool check);
    void on_show_device_chain(bool check);
    void resync_device_tree_and_chain();
    QAction* get_show_device_tree_action() const { return m_show_device_tree_action; }
    QAction* get_show_device_chain_action() const { return m_show_device_chain_action; }

private:
    static void trigger_if_enabled(QAction* action);
    QPushButton* m_auto_detect_button = nullptr;
    QAction* m_start_action = nullptr;
    QAction* m_stop_action = nullptr;
    QAction* m_update_progress_action = nullptr;
    QAction* m_show_device_tree_action = nullptr;
    QAction* m_show_device_chain_action = nullptr;
    QPushButton* m_start_button = nullptr;
    QPushButton* m_stop_button = nullptr;
    PGMWQ_PROGRESS_BAR* m_progress_bar = nullptr;
    PGMWQ_PROGRAMMING_THREAD* m_programming_thread = nullptr;
    // A reload pass asked for during the run, run once it has ended.
    bool m_reload_pending = false;
    bool m_programming = false;
    bool m_stop_requested = false;
    // The final word of the run going on, and the end of the last run that
    // no wait has taken yet.
    std::optional<ZUI_FINAL_MESSAGE> m_run_final_word;
    std::optional<RUN_OUTCOME> m_finished_run;
    // Guards what the engine's callbacks hand over from the worker thread.
    mutable std::mutex m_run_mutex;
    std::vector<PGM_CHAIN_ELEMENT*> m_programming_done_device_chain;
    std::vector<const PGM_CHAIN_ELEMENT*> m_removed_elements;
    std::vector<unsigned int> m_saved_op_masks;
    int m_open_dialog = 0;
    // The open Add Device dialog, owned from on_add_device_action until
    // on_add_device_confirm deletes it.
    PGMWQ_DEVICE_DLG* m_device_dlg = nullptr;
    void add_chosen_devices();
    void apply_user_device_edits();
    void follow_kept_dialog_edits();
    PGMWQ_NTFQ_HANDLER* m_ntfq_handler = nullptr;
};

// The window whose run the engine's callbacks serve; null when it is gone.
extern PGMWQ_FRAME_WND* pgmwq_frame_wnd;

// The last frame of the list other than exclude whose class id is clsid;
// null when there is none.
PGMWQ_FRAME_WND* find_pgmwq_frame(const QList<ZUI_FRAME_WND*>* frames, const VFC_CLSID& clsid,
                                  PGMWQ_FRAME_WND* exclude);

// Test hook: the module "Define Flash Programming Flow" loads in place of
// "flowdlg_gui.dll" (null restores it).
extern "C" void prog_gui_test_set_flow_dialog_module(const char* name);

// The frame manager's factory.
extern "C" ZUI_FRAME_WND* prog_gui_create_frame_wnd(ZUI_FW_STATE_ENUM state, ZUI_FRAME_INFO* info);

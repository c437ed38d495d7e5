// Application framework of the GUI programs: the application object, the
// frame manager that opens a window module by document class id, the frame
// window base, the guard of every entry where Qt or Tcl calls the system,
// and the test mode that answers modal dialogs from Tcl.
//
// Start-up (ZUI_APP::init_instance). The options are read in command-line
// order: --regtest (test mode), --script F (runs F in the interpreter once
// the event loop runs; its end quits with 0, a Tcl error with 1, `exit n`
// with n's low byte, 1 for a non-zero n whose low byte is 0; nothing of the
// script runs after its exit; at most one --script), --suite (the main window holds a multiple-document area),
// --project D (an existing folder: the project UI manager's directory) and
// at most one document. The interpreter is created, the windows' message
// report installed (restored by exit_instance), and the window of the
// application's class id opened as the main window. Any failure posts its
// cause and answers false; a launcher then exits 1, not 0, so that a failed
// start cannot pass for a clean run. When the event loop ends (a script's
// end or exit included) every open frame stops and joins its workers before
// anything is torn down; a run stopped so did not finish, and the launcher
// then exits 1 instead of 0.
//
// Frame manager. A document class id names a window module and its
// factory "<module>_create_frame_wnd(state, info)"; the module is loaded
// once by its ".dll" name beside this library (thr_drl_load). The first
// frame becomes the main window; later ones are top-level windows parented
// to it, so finders searching from the main window find them. A failure
// (unknown id, a module or factory that is missing, an internal error of the
// factory such as a refused package, a null frame) posts an error and opens
// no window. A document named for the frame is opened by the frame's
// open_file after the factory returns; the frame knows no document until it
// opened one, so a failed open leaves it untitled and no later Save writes
// over the file it could not read. The failure is posted; the main window
// stays (untitled), any other frame is deleted again.
//
// The guard. The system's code unwinds only through internal errors, and no
// unwind may cross Qt's signal or event code or Tcl. Every entry where they
// call the system therefore runs through zui_run_guarded: action slots
// connected with ZUI_FRAME_WND::connect_action, event overrides of the
// frame, Tcl commands (tclbind's trampoline), the factory call, and worker
// bodies (zui_run_worker_guarded hands the report to the GUI thread). After
// the unwind a critical box "Internal Error" shows the recorded report
// (condition, module, file, line); the window stays open and usable.
//
// Test mode (--regtest, or zui_set_test_mode). zui_prepare_for_modal_dlg_if_in_test
// queues a Tcl answer; every modal dialog or box that opens (an application
// event filter sees each QDialog shown modally, QMessageBox and the file
// dialogs included) takes the next answer and runs it as Tcl inside its own
// loop: the result "1" accepts it (a box: its Yes, else its accepting
// button), "0" rejects it, any other result leaves it to what the answer did;
// one still open timeout_ms after its answer (also one that refused the
// accept its answer asked for) is rejected and recorded.
// Answers nest: a dialog opened by an answer takes the next one. A modal
// dialog with no answer queued is rejected and recorded
// (zui_get_unanswered_dialogs). Outside test mode nothing is queued.
// Answers are never logged: they may carry passwords.
#pragma once

#include <notify.h>
#include <widgets.h>

#include <QComboBox>
#include <QDockWidget>
#include <QList>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QToolBar>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QLabel;
class ZUI_FRAME_MGR;
class ZUI_FRAME_WND;

enum ZUI_FW_STATE_ENUM
{
    ZUI_FW_STATE_NEW = 0,   // a new, empty document
    ZUI_FW_STATE_OPEN = 1,  // the document named in the frame information
};

// What the frame manager hands a factory.
struct ZUI_FRAME_INFO
{
    VFC_CLSID m_clsid;
    QString m_document;   // empty for a new document
    bool m_main = false;  // the frame becomes the main window
};

// ---------------------------------------------------------------- menus

class ZUI_QMENU : public QMenu
{
    Q_OBJECT
public:
    ZUI_QMENU(const QString& title, QWidget* parent);
    ~ZUI_QMENU() override;

    // Shows (or hides) each of the actions; with an empty list every action
    // of the menu.
    void show_all_actions(const QList<QAction*>& actions, bool show);
    // The standard items of the menu, counted from 1 (null outside).
    QAction* get_standard_item(int number) const;
    int get_standard_item_count() const;
    void add_standard_item(QAction* action);

private:
    QList<QAction*> m_standard_items;
};

// The standard items: per framework menu (1 to ZUI_MENU_COUNT) the texts of
// its items in order; a text ending in ">" is a submenu.
constexpr int ZUI_MENU_COUNT = 8;
enum ZUI_MENU_ENUM
{
    ZUI_MENU_FILE = 1,
    ZUI_MENU_EDIT = 2,
    ZUI_MENU_VIEW = 3,
    ZUI_MENU_PROJECT = 4,
    ZUI_MENU_ASSIGNMENTS = 5,
    ZUI_MENU_PROCESSING = 6,
    ZUI_MENU_TOOLS = 7,
    ZUI_MENU_LAST = 8,
};
const char* zui_get_menu_title(int menu);
const std::vector<const char*>& zui_get_standard_items(int menu);
// Numbers of the items the framework itself serves.
constexpr int ZUI_FILE_ITEM_OPEN = 2;
constexpr int ZUI_FILE_ITEM_SAVE = 8;
constexpr int ZUI_FILE_ITEM_SAVE_AS = 9;
constexpr int ZUI_EDIT_ITEM_DELETE = 7;
constexpr int ZUI_EDIT_ITEM_SELECT_ALL = 8;
constexpr int ZUI_EDIT_ITEM_PROPERTIES = 9;
constexpr int ZUI_VIEW_ITEM_TCL_CONSOLE = 5;

// ---------------------------------------------------------------- project

// The suite's current project: its folder, empty when none is open.
class ZUI_PRJ_UI_MGR
{
public:
    QString get_project_directory() const;
    void set_project_directory(const QString& folder);

private:
    QString m_directory;
};

// ---------------------------------------------------------------- frame

class ZUI_FRAME_WND : public VFCQ_MAIN_WINDOW, public NTFQ_NOTIFY_TARGET
{
    Q_OBJECT
public:
    ZUI_FRAME_WND(ZUI_FRAME_INFO* info, ZUI_FW_STATE_ENUM state, QWidget* parent, Qt::WindowFlags flags);
    ~ZUI_FRAME_WND() override;

    const VFC_CLSID& get_clsid() const;
    const QString& get_document() const;
    ZUI_FW_STATE_ENUM get_state() const;

    // Menus 1 to ZUI_MENU_COUNT (null outside), every action of the frame's
    // menus, and the standard item n of menu m.
    ZUI_QMENU* get_menu(int menu) const;
    const QList<QAction*>& get_action_list() const;
    QAction* get_standard_item(int menu, int number) const;

    // Disables every standard item that nothing serves (nor a submenu with
    // no item): the frame manager calls it once the window is built, and
    // from then on the window counts as built.
    void disable_unserved_standard_items();
    // Opens a new window of the class beside this one (its cause posted
    // when none opened).
    ZUI_FRAME_WND* open_tool_window(const VFC_CLSID& clsid);

    // Connects the action's triggered() to the body through the guard.
    QAction* connect_action(QAction* action, std::function<void()> body);

    void status_display_set_visible(bool visible);
    bool status_display_is_visible() const;
    void status_display_set_text(const QString& text);

    // Toolbars "File", "Standard", "Utility Windows", "Applications",
    // "Processing"; null once removed.
    QToolBar* get_toolbar(const QString& name) const;
    void update_toolbar(const QString& name, const QList<QAction*>& actions);
    QList<QAction*> get_predefined_toolbar_buttons(const QString& name) const;
    QStringList get_toolbar_category(const QString& name) const;
    void remove_toolbar(const QString& name);
    void remove_all_toolbars();
    void hide_all_toolbars();
    QList<QComboBox*>& get_combo_list();
    QList<VFCQ_PAGE_INFO*>& get_page_list();

    QDockWidget* get_dock(VFCQ_DOCK_ENUM dock) const;
    // The Messages dock's tabs; the first shows the posted messages.
    void set_active_msg_tab(int tab);
    QTabWidget* get_msg_tabs() const;
    QListWidget* get_message_view() const;

    // The frame was opened as the application's main window (known from construction on).
    bool is_main_window() const;
    // The frame is a window of its own: the main window, or any frame
    // outside the suite's host (without --suite every frame opened from a
    // menu is a top-level window), so it lays itself out as one.
    bool stands_alone() const;
    bool main_wnd_has_mdi_area() const;
    // Shows the Help menu, whatever the frame made of the menu bar: the
    // frame manager keeps it on the process's main window, whose About
    // names the program.
    void show_help_menu();
    static bool is_zentrel_window();
    ZUI_PRJ_UI_MGR* get_prj_ui_mgr() const;

    // Document operations with the framework's bookkeeping.
    virtual QString get_filters() const;
    virtual bool open_file(const QString& name);
    // Opens the file in a window of the class of its extension (a new one
    // unless one holds it already).
    virtual bool open_file(const QString& name, bool read_only, bool as_new, bool hidden, bool activate,
                           bool add_recent);
    virtual bool find_open_file(const QString& name, bool activate) const;
    virtual bool save_file(const QString& name);
    virtual bool save_as(const QString& name);
    // File > Save: the document under its name; an untitled one under the
    // name the Save As dialog gives (none given: nothing is written, false).
    // A frame that keeps its document itself (its own file dialogs) saves
    // it here; the close question's Save runs it too.
    virtual bool save_document();
    // The document's name as the close question names it.
    virtual QString get_unsaved_document_name() const;
    // The name the Save As dialog gives, empty when it was not accepted.
    QString ask_save_name();
    // Stops the frame's workers and waits for their end; a window calls it
    // before it goes, the application before it ends. False when a worker
    // was still running and had to be stopped before its end.
    virtual bool stop_workers();
    // Whether closing the window while it is modified asks Save / Discard /
    // Cancel first: off by default; a frame whose document is the user's
    // work turns it on. Cancel, a Save that wrote nothing, or no answer in
    // test mode keeps the window open.
    virtual bool asks_to_save_modified() const;
    // Whether the window's changes may go (to close it, or before its
    // document is replaced): true when unmodified, not asking, saved or
    // discarded by the Save / Discard / Cancel question.
    bool may_drop_changes();
    // The window's close was accepted: it goes once the event loop runs
    // again, and a script's commands until then find it closed.
    bool is_closed() const { return m_closed; }
    virtual void on_open_action();
    virtual QMap<QString, QStringList> get_toolbar_categories() const;
    virtual QAction* create_pgmw_jam_file_action();
    virtual void enable_create_pgmw_jam_file_action(bool enable);

    virtual bool ntfq_msg_post_notify_project_open(unsigned long data, bool sent);
    virtual bool ntfq_msg_post_notify_project_close(unsigned long data, bool sent);
    virtual bool ntfq_msg_notify_flow_start(unsigned long data, bool sent);
    virtual bool ntfq_msg_post_notify_flow_start(unsigned long data, bool sent);
    virtual bool ntfq_msg_post_notify_flow_finish(unsigned long data, bool sent);
    virtual bool prdq_updated(unsigned long data, bool sent);
    // The notifications above go to those virtuals, guarded; others to the maps.
    bool on_ntfq_notify(unsigned int id, unsigned long data, bool sent) override;

    NTFQ_DECLARE_NOTIFY_MAP()

public slots:
    virtual void on_delete_action();
    virtual void on_select_all_action();

signals:
    void modified();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void create_menus();
    void create_toolbars();
    void create_docks();
    void connect_standard_behaviours();
    void run_script_from_dialog(const QString& folder, const QString& filter);
    void customize_toolbars();
    void show_about();
    void add_message(int kind, unsigned int id, const QString& text);

    VFC_CLSID m_clsid;
    QString m_document;
    ZUI_FW_STATE_ENUM m_state;
    bool m_main;
    std::vector<ZUI_QMENU*> m_menus;
    QList<QAction*> m_actions;
    std::map<QString, QPointer<QToolBar>> m_toolbars;
    QList<QComboBox*> m_combo_list;
    QList<VFCQ_PAGE_INFO*> m_page_list;
    QDockWidget* m_docks[VFCQ_DOCK_COUNT] = {};
    QTabWidget* m_msg_tabs = nullptr;
    QListWidget* m_message_view = nullptr;
    QLabel* m_status_display = nullptr;
    QAction* m_jam_file_action = nullptr;
    bool m_built = false;
    bool m_closed = false;
};

// ---------------------------------------------------------------- frame manager

using ZUI_FRAME_FACTORY = ZUI_FRAME_WND* (*)(ZUI_FW_STATE_ENUM state, ZUI_FRAME_INFO* info);

class ZUI_FRAME_MGR
{
public:
    ZUI_FRAME_MGR();
    ~ZUI_FRAME_MGR();
    ZUI_FRAME_MGR(const ZUI_FRAME_MGR&) = delete;
    ZUI_FRAME_MGR& operator=(const ZUI_FRAME_MGR&) = delete;

    // Adds (or replaces) a class: its window module's name (factory
    // "<module>_create_frame_wnd") and the file extensions it opens.
    void add_document_class(const VFC_CLSID& clsid, const std::string& module,
                            const QStringList& extensions = QStringList());
    bool has_document_class(const VFC_CLSID& clsid) const;
    // The class that opens files of the extension (no dot, any case); false when none.
    bool get_clsid_for_extension(const QString& extension, VFC_CLSID* clsid) const;

    // Opens a window of the class: null (with its cause posted) on failure.
    // as_main makes it the application's main window.
    ZUI_FRAME_WND* create_new(const VFC_CLSID& clsid, bool as_main, bool show,
                              const QString& document = QString());
    // The last create_new was given a document that did not open (its main
    // window stays, untitled).
    bool last_document_refused() const { return m_last_document_refused; }
    // The open frames of the class, oldest first.
    QList<ZUI_FRAME_WND*> get_opened_frame_wnd_list(const VFC_CLSID& clsid) const;
    QList<ZUI_FRAME_WND*> get_opened_frame_wnd_list() const;

private:
    struct DOCUMENT_CLASS
    {
        VFC_CLSID clsid;
        std::string module;
        QStringList extensions;
    };
    const DOCUMENT_CLASS* find_class(const VFC_CLSID& clsid) const;
    ZUI_FRAME_FACTORY find_factory(const DOCUMENT_CLASS& document_class);
    bool open_document(ZUI_FRAME_WND* frame, const QString& document);

    bool m_last_document_refused = false;
    std::vector<DOCUMENT_CLASS> m_classes;
    std::map<std::string, ZUI_FRAME_FACTORY> m_factories;
    QList<QPointer<ZUI_FRAME_WND>> m_frames;
};

// A hook that adds classes to every new frame manager (a test module's class).
void zui_set_frame_mgr_hook(void (*hook)(ZUI_FRAME_MGR& manager));
// The document class of a window by the name --window takes ("pinstate",
// "faultinjection", ...; any case); false for no such window.
bool zui_find_window_class(const QString& window, VFC_CLSID* clsid);
// Those names, for a refusal to list.
QString zui_window_names();

// ---------------------------------------------------------------- application

class ZUI_APP : public VFCQ_APP
{
    Q_OBJECT
public:
    ZUI_APP(int& argc, char** argv);
    ~ZUI_APP() override;

    // The document class of the main window; the launcher sets it before init_instance.
    VFC_CLSID m_clsid = {};
    // Set by the programmer's launcher: the application is the programmer.
    bool m_is_programmer = false;

    bool init_instance(int argc, const char** argv);
    int exit_instance();

    // A GUI launcher's whole body: the application with its main window of
    // `clsid`, the event loop's result, or 1 when start-up failed (its cause
    // posted): a start-up failure must not pass for a clean run.
    // --help and --version are answered (0) before the window system
    // starts, so that they need no display; app_name heads their text.
    static int run_launcher(int argc, const char** argv, const VFC_CLSID& clsid, bool is_programmer = false,
                            const char* app_name = "Zentrel window");
    // The status of a --help or --version answer, or 1 for a line with a word
    // no option knows; -1 when the line asks for neither and may start the window.
    static int answer_help_request(int argc, const char** argv, const char* app_name);

    ZUI_FRAME_MGR* get_frame_wnd_mgr() const;
    ZUI_PRJ_UI_MGR* get_prj_ui_mgr() const;
    ZUI_FRAME_WND* get_main_window() const;
    void set_main_window(ZUI_FRAME_WND* frame);
    // --suite: the main window stands for the suite's multiple-document host.
    bool is_suite() const;
    VFCQ_MSG_REPORT* get_msg_report() const;
    // Every open frame's stop_workers; false when one stopped a running worker.
    bool stop_frame_workers();
    // The status a --script run asked for, -1 while none did.
    int get_script_status() const;
    void set_script_status(int status);

    // Option handlers' access to the application being initialised.
    static ZUI_APP* initialising();
    void set_suite(bool on) { m_suite = on; }
    void set_script(const QString& file)
    {
        m_script = file;
        m_script_file = file.toLocal8Bit();
    }
    const QString& get_script() const { return m_script; }
    // The name as the file system knows it, also when it is no valid text.
    void set_script_file(const QByteArray& file)
    {
        m_script = QString::fromLocal8Bit(file);
        m_script_file = file;
    }
    bool set_document(const QString& file);
    // --window: the main window is of this class, whatever the launcher's.
    void set_window_class(const VFC_CLSID& clsid)
    {
        m_window_clsid = clsid;
        m_window_chosen = true;
    }
    bool window_chosen() const { return m_window_chosen; }
    // Runs a Tcl file in the application's interpreter, as --script does
    // (its exit ends the program): false, with the cause posted, when it failed.
    bool run_script_file(const QByteArray& file);
    // The program's name and version, as --version gives them.
    QString get_app_name() const { return m_app_name; }
    static QString get_version();

private:
    bool open_main_window();
    void run_script();

    ZUI_FRAME_MGR* m_frame_mgr = nullptr;
    ZUI_PRJ_UI_MGR* m_prj_ui_mgr = nullptr;
    class ZUI_MSG_REPORT* m_report = nullptr;
    MSG_REPORT* m_previous_report = nullptr;
    bool m_report_installed = false;
    int m_script_status = -1;
    bool m_document_refused = false;  // a script does not run over a document that did not open
    QPointer<ZUI_FRAME_WND> m_main_window;
    bool m_suite = false;
    QString m_script;
    QByteArray m_script_file;
    QString m_document;
    VFC_CLSID m_window_clsid = {};
    bool m_window_chosen = false;
    QString m_app_name = QStringLiteral("Zentrel window");
};

ZUI_APP* zui_get_app();

// The frame of a widget (itself or its nearest frame ancestor); without a
// widget the application's main window. Null when none.
ZUI_FRAME_WND* zui_get_main_frame_wnd(QWidget* widget = nullptr);
// The latest open frame of the class, null when none.
ZUI_FRAME_WND* zui_get_main_frame_wnd_with_clsid(const VFC_CLSID& clsid);
// The window a window's Tcl package drives: the main window when it is one
// of FRAME, else the latest open window of the class; null when none is open.
template <class FRAME>
FRAME* zui_find_frame_wnd(const VFC_CLSID& clsid)
{
    if (auto* main = qobject_cast<FRAME*>(zui_get_main_frame_wnd()))
        return main;
    return qobject_cast<FRAME*>(zui_get_main_frame_wnd_with_clsid(clsid));
}

// ---------------------------------------------------------------- final word

// The id of the last message the windows posted, showed or asked while it
// lives (0 when none): an automation command answers its script with the
// window's final word on what the command ran.
class ZUI_FINAL_MESSAGE
{
public:
    ZUI_FINAL_MESSAGE();
    ~ZUI_FINAL_MESSAGE();
    ZUI_FINAL_MESSAGE(const ZUI_FINAL_MESSAGE&) = delete;
    ZUI_FINAL_MESSAGE& operator=(const ZUI_FINAL_MESSAGE&) = delete;
    unsigned int id() const;
    // "(id) text" of that message, empty when none.
    std::string said() const;
    // What a failure answers: the id of the first error posted or box
    // shown while it lives (the cause, not the end message that follows
    // it), else id(); cause_said() is its "(id) text", else said().
    unsigned int cause_id() const;
    std::string cause_said() const;
    // The report's call for every error posted and box shown.
    static void note_cause(const MSG_BASE& message);

private:
    unsigned long m_before;
    unsigned int m_cause = 0;
    std::string m_cause_text;
};

// ---------------------------------------------------------------- guard

// Runs the body; after an internal error shows the box (see the top) and
// answers false.
bool zui_run_guarded(const std::function<void()>& body);
// On a worker: runs the body; an internal error's box is shown by the GUI thread.
bool zui_run_worker_guarded(const std::function<void()>& body);
// Conditions of the boxes shown so far, for tests (oldest first).
std::vector<std::string> zui_get_internal_error_boxes();

// A document saved under its own extension may land on another file than
// the one the user chose (and the file dialog asked about): true when it is
// the chosen file, does not exist, or the user answered Yes to replacing it
// (an unanswered question keeps it).
bool zui_may_replace_other_file(QWidget* parent, const QString& chosen, const QString& written);

// ---------------------------------------------------------------- test mode

bool zui_is_test_mode();
void zui_set_test_mode(bool on);
// Queues the answer in test mode; does nothing otherwise.
void zui_prepare_for_modal_dlg_if_in_test(const QString& answer, int timeout_ms);
// Titles (else class names) of the modal dialogs that found no answer.
QStringList zui_get_unanswered_dialogs();
// Drops queued answers and the unanswered list.
void zui_clear_modal_answers();
// A command that arms answers for the dialogs of its own action: the
// answers queued while the outermost scope lives that no dialog took by its
// end are dropped, so that they cannot answer a later, unrelated dialog
// (an action that opened no dialog, an answer that queued itself again).
// Answers queued before it are left alone; inner scopes (a command run as
// an answer) drop nothing, since their answers may be meant for the
// outer action's later dialogs.
class ZUI_MODAL_ANSWER_SCOPE
{
public:
    ZUI_MODAL_ANSWER_SCOPE();
    ~ZUI_MODAL_ANSWER_SCOPE();
    ZUI_MODAL_ANSWER_SCOPE(const ZUI_MODAL_ANSWER_SCOPE&) = delete;
    ZUI_MODAL_ANSWER_SCOPE& operator=(const ZUI_MODAL_ANSWER_SCOPE&) = delete;

private:
    qulonglong m_first;
    bool m_outermost;
};

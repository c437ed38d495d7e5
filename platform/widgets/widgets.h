// Widget library: the application base, the main-window base, dialog bases,
// file dialogs, the wait cursor, the busy dialog, the hexadecimal edit, the
// tree model and view bases, icons, file filters, the document class ids and
// the windows' message report.
//
// Threads. Widgets live on the GUI thread. The calls that workers make
// (VFCQ_MAIN_WINDOW::get_main_menu_action, VFCQ_WAIT_CURSOR::begin/end, the
// message report) are carried over to the GUI thread: a lookup or a message
// box waits there for its answer (so the GUI thread must be running its
// event loop, as it does during a run), a cursor change is queued and the
// worker goes on at once.
//
// File dialogs are always Qt's own widget-based dialog, never the desktop's:
// its layout is a QGridLayout that callers extend, its first QLineEdit is the
// file name field, and tests drive it offscreen.
#pragma once

#include <messaging.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QIcon>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QStandardItemModel>
#include <QString>
#include <QStringList>
#include <QTreeView>

#include <cstdint>
#include <memory>
#include <atomic>
#include <mutex>
#include <string>

class QAction;
class QCheckBox;
class QGridLayout;
class QLabel;

// ---------------------------------------------------------------- application

// The application object of every GUI program; the framework derives its
// own. While it lives, gen_get_is_qt() answers true.
class VFCQ_APP : public QApplication
{
    Q_OBJECT
public:
    // argc and argv must outlive the application (copy_argv_for_qt gives such).
    VFCQ_APP(int& argc, char** argv);
    ~VFCQ_APP() override;

    // A copy of the arguments that Qt may keep and reorder; it stays valid
    // until the process ends, whatever becomes of the application.
    static char** copy_argv_for_qt(int argc, char** argv);
};

// The application object, null when there is none (or it is not a VFCQ_APP).
VFCQ_APP* vfcq_get_app();

// True on the thread that runs the application's event loop, and when there
// is no application at all.
bool vfcq_is_gui_thread();

// ---------------------------------------------------------------- main window

class VFCQ_MAIN_WINDOW : public QMainWindow
{
    Q_OBJECT
public:
    explicit VFCQ_MAIN_WINDOW(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~VFCQ_MAIN_WINDOW() override;

    // The first action of the menu bar, at any depth of submenus, whose text
    // is exactly the given one; hidden actions count. Null when none has it.
    // A worker's call is answered by the GUI thread. Once the window is
    // closing or destroyed the GUI thread may be waiting for that worker, so
    // the worker waits no longer: it gets the action the GUI thread last
    // found for the text (null when none, or when it is gone).
    QAction* get_main_menu_action(const QString& text);

protected:
    // Marks the window closing while its close event runs, and after it
    // when the close is accepted (until it is shown again).
    bool event(QEvent* event) override;

private:
    std::shared_ptr<struct VFCQ_MENU_LOOKUP> m_lookup;
};

// ---------------------------------------------------------------- dialogs

class VFCQ_DIALOG : public QDialog
{
    Q_OBJECT
public:
    explicit VFCQ_DIALOG(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~VFCQ_DIALOG() override;
};

// Qt's widget-based file dialog with an optional check box under its
// controls.
class VFCQ_FILE_DLG : public QFileDialog
{
    Q_OBJECT
public:
    explicit VFCQ_FILE_DLG(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~VFCQ_FILE_DLG() override;

    // Adds the check box in a new row of the dialog's grid (once; a second
    // call only changes its text and state) and returns it.
    QCheckBox* add_checkbox(const QString& text, bool checked = false);
    // Null until add_checkbox.
    QCheckBox* get_checkbox() const;
    // False without a check box.
    bool is_checkbox_checked() const;

    // A new file (file mode AnyFile) is refused, with a box that says why,
    // when its folder does not exist or its name is longer than the folder
    // takes; Qt's dialog would give back the first and ignore the second
    // without a word.
    void accept() override;

protected:
    // The dialog's grid, where callers append their own rows.
    QGridLayout* grid_layout() const;

private:
    QCheckBox* m_checkbox = nullptr;
};

// The file dialog as the windows' "native" call sites use it. Special modes
// (our choice): 0 plain; 1 a dialog for one existing file (the caller still
// sets the file mode it wants); 2 a dialog with the option check box, which
// enable_checkbox enables or disables.
class VFCQ_NATIVE_FILE_DLG : public VFCQ_FILE_DLG
{
    Q_OBJECT
public:
    explicit VFCQ_NATIVE_FILE_DLG(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~VFCQ_NATIVE_FILE_DLG() override;

    void set_special_mode(int mode);
    int get_special_mode() const;
    // Enables or disables the option check box; does nothing without one.
    void enable_checkbox(bool enable);

private:
    int m_special_mode = 0;
};

// ---------------------------------------------------------------- wait cursor

// Shows the wait cursor while it lives (when constructed with true). begin
// and end push and pop one wait cursor of this class on Qt's override-cursor
// stack; end never pops a cursor that begin did not push, so cursors pushed
// by others stay as they were. A worker's call is queued to the GUI thread.
class VFCQ_WAIT_CURSOR
{
public:
    explicit VFCQ_WAIT_CURSOR(bool on = true);
    ~VFCQ_WAIT_CURSOR();
    VFCQ_WAIT_CURSOR(const VFCQ_WAIT_CURSOR&) = delete;
    VFCQ_WAIT_CURSOR& operator=(const VFCQ_WAIT_CURSOR&) = delete;

    static void begin();
    static void end();

private:
    bool m_on;
};

// ---------------------------------------------------------------- busy dialog

// A small window with a text and a title that is visible from construction
// until it is destroyed. It is not modal and runs no event loop of its own,
// so nothing queued for other widgets is delivered while it is built. Like
// every widget it is built and destroyed on the GUI thread; a worker that
// ends it calls deleteLater.
class VFCQ_BUSY_DLG : public QDialog
{
    Q_OBJECT
public:
    VFCQ_BUSY_DLG(const QString& text, const QString& title, QWidget* parent = nullptr);
    ~VFCQ_BUSY_DLG() override;

private:
    QLabel* m_label;
};

// ---------------------------------------------------------------- hex edit

// A line edit for a hexadecimal number: its text is always "0x" followed by
// at most the given number of hexadecimal digits (0: any number). Other
// characters are refused as they are typed. A typed or pasted text with a
// "0x" of its own or blanks around it keeps its digits ("0x" then "0x1f"
// gives "0x1f"), as does one that replaces the whole text; a paste with
// more digits than the limit or other characters is refused whole.
class VFCQ_HEX_EDIT : public QLineEdit
{
    Q_OBJECT
public:
    explicit VFCQ_HEX_EDIT(int digits, QWidget* parent = nullptr);
    ~VFCQ_HEX_EDIT() override;

    // Takes digits with or without "0x"; characters that are not hexadecimal
    // digits, and digits beyond the limit, are dropped. QLineEdit::setText,
    // called through the base, ends the same way.
    void setText(const QString& text);
    // Shows the value in lower-case digits; of a value with more digits than
    // the limit only the low digits are shown.
    void set_value(unsigned int value);
    // The value of the digits, 0 when there are none; of more than eight
    // digits only the last eight count.
    unsigned int get_hex_uint() const;
    // The digits without "0x", empty when there are none.
    QString get_hex_string() const;
    int get_digit_limit() const;

private:
    int m_digits;
};

// ---------------------------------------------------------------- trees

// Display order of a tree is depth-first: a row, its children in order
// (each followed by its own children), then the next row.
class VFCQ_TREE_MODEL : public QStandardItemModel
{
    Q_OBJECT
public:
    explicit VFCQ_TREE_MODEL(QObject* parent = nullptr);
    ~VFCQ_TREE_MODEL() override;

    // An index of another model is no row of this one: its level is -1,
    // nothing follows it and nothing lies under it.

    // -1 for an invalid index, 0 for a top-level row, 1 for its children,
    // 2 for theirs (and so on).
    int get_level(const QModelIndex& index) const;
    // The row after this one in display order (column 0); for an invalid
    // index the first row. Invalid after the last row.
    QModelIndex get_next(const QModelIndex& index) const;
    // Rows of every level under the parent (the root: the whole tree).
    int get_total_count(const QModelIndex& parent = QModelIndex()) const;

private:
    bool is_foreign(const QModelIndex& index) const;
};

// True when a lies before b in display order (an invalid index lies before
// every valid one). Rows compare by their rows from the root; the column
// does not count.
bool vfcq_tree_order_indexes(const QModelIndex& a, const QModelIndex& b);

class VFCQ_TREE_VIEW : public QTreeView
{
    Q_OBJECT
public:
    // The context menu, when given, is shown at the mouse on a right click;
    // the view does not own it (once it is destroyed, none is shown).
    explicit VFCQ_TREE_VIEW(QWidget* parent = nullptr, QMenu* context_menu = nullptr);
    ~VFCQ_TREE_VIEW() override;

    using QTreeView::update;
    // Repaints the row of the index; derived views refresh its contents.
    virtual void update(const QModelIndex& index);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QPointer<QMenu> m_context_menu;
};

// ---------------------------------------------------------------- helpers

// Our icons: 50 (a programming file), 477 (the converter), 478 (the chain
// tester), 479 (the programmer). Any other number gives an empty icon.
QIcon vfcq_get_icon(int number);

// Editor kinds of vfcq_create_filter.
constexpr unsigned VFCQ_EDITOR_PROGRAMMING_FILES = 64;

// A file-dialog filter "description (*.a *.b ...)": the file types of the
// editor kind (for 64 the programming files the programmer opens: .sof .pof
// .jam .jbc .ekp .jic .rbf, in that order), bit n of flags keeping the n-th
// of them. A kind without types, or flags that keep none, gives "description (*)".
QString vfcq_create_filter(unsigned flags, const QString& description, unsigned kind);

// QObject::connect with SIGNAL()/SLOT() texts; on failure a warning that
// names the signal, the slot and the caller's file and line, and false.
bool vfcq_safe_connect(const QObject* sender, const char* signal, const QObject* receiver,
                       const char* method, Qt::ConnectionType type, const char* file, int line);

// The text as UTF-8.
std::string vfcq_qstring_to_stl_string(const QString& text);

// ---------------------------------------------------------------- documents

// A document class id of the frame manager: 16 bytes, compared bytewise.
struct VFC_CLSID
{
    uint8_t bytes[16];
    bool operator==(const VFC_CLSID& other) const;
    bool operator!=(const VFC_CLSID& other) const { return !(*this == other); }
};

extern const VFC_CLSID VFC_CLSID_PGMW_CDF_DOC;       // programmer window
extern const VFC_CLSID VFC_CLSID_PFG_DEFAULT_DOC;    // programming-file generator
extern const VFC_CLSID VFC_CLSID_PGMW_COF_DOC;       // converter window
extern const VFC_CLSID VFC_CLSID_PGMTQ_DEFAULT_DOC;  // chain test window
extern const VFC_CLSID VFC_CLSID_CSEQ_DEFAULT_DOC;   // pin state editor
extern const VFC_CLSID VFC_CLSID_FIDQ_DEFAULT_DOC;   // fault injection window
extern const VFC_CLSID VFC_CLSID_PGMDQ_DEFAULT_DOC;  // diagnostics window

// A page of a frame window as the framework lists it.
struct VFCQ_PAGE_INFO
{
    VFCQ_PAGE_INFO(int number, int icon, const QStringList& list);
    int m_number;
    int m_icon;
    QStringList m_list;
};

// The framework's dock windows by number.
enum VFCQ_DOCK_ENUM
{
    VFCQ_DOCK_PROJECT = 0,
    VFCQ_DOCK_MESSAGES = 1,
    VFCQ_DOCK_TASKS = 2,
    VFCQ_DOCK_PROPERTIES = 3,
    VFCQ_DOCK_COUNT = 4,
};

// Names of the framework's standard actions, as toolbar categories list them.
constexpr char VFCQ_NEW_ACTION[] = "VFCQ_NEW_ACTION";
constexpr char VFCQ_OPEN_ACTION[] = "VFCQ_OPEN_ACTION";
constexpr char VFCQ_OPEN_PROJECT_ACTION[] = "VFCQ_OPEN_PROJECT_ACTION";
constexpr char VFCQ_NEW_PRJ_WZD_ACTION[] = "VFCQ_NEW_PRJ_WZD_ACTION";
constexpr char VFCQ_SAVE_ACTION[] = "VFCQ_SAVE_ACTION";
constexpr char VFCQ_SAVE_ALL_ACTION[] = "VFCQ_SAVE_ALL_ACTION";
constexpr char VFCQ_MSWQ_ACTION[] = "VFCQ_MSWQ_ACTION";

// ---------------------------------------------------------------- messages

// The windows' message report (the framework installs it with
// msg_set_default_report). Errors, warnings and information keep their
// console lines and are also emitted as message_posted on the GUI thread,
// where the framework's message view shows them. An acknowledged message is
// a modal box (over the given parent widget, else none) answering 1; a
// yes/no question is a Yes/No box whose default button is the question's
// default, answering MSG_ANSWER_YES or MSG_ANSWER_NO. An internal error is
// printed and recorded, not shown: the framework's guard shows it once the
// unwind has reached it (take_internal_error).
class VFCQ_MSG_REPORT : public QObject, public MSG_REPORT
{
    Q_OBJECT
public:
    explicit VFCQ_MSG_REPORT(QObject* parent = nullptr);
    ~VFCQ_MSG_REPORT() override;

    void post(const MSG_BASE& message) override;
    int show(const MSG_BASE& message, void* parent) override;
    int ask(const MSG_YN& question, void* parent) override;

    // The condition of the last internal error not yet taken; false when none.
    bool take_internal_error(std::string* condition);
    // How many messages were posted, shown or asked so far, and the id of
    // the last one (0 before the first), from any thread.
    unsigned long reported_count() const { return m_reported; }
    unsigned int last_reported_id() const { return m_last_id; }
    // Its text.
    std::string last_reported_text() const;

signals:
    void message_posted(int kind, unsigned int id, const QString& text);

private:
    void note_reported(const MSG_BASE& message);

    MSG_CONSOLE_REPORT m_console;
    std::atomic<unsigned long> m_reported{0};
    std::atomic<unsigned int> m_last_id{0};
    mutable std::mutex m_mutex;
    std::string m_last_text;
    bool m_has_internal_error = false;
    std::string m_internal_error;
};

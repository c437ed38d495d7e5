#include "appframe.h"
#include "appframe_msgs.h"
#include "zui_internal.h"
#include "zui_msg_report.h"

#include <cliframe.h>
#include <cliframe_msgs.h>
#include <filepaths.h>
#include <genutil.h>
#include <tclbind.h>

#include <QDir>
#include <QGuiApplication>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

ZUI_APP* g_initialising = nullptr;
QString g_project;
bool g_regtest = false;

// "--regtest=0" must not turn the test mode on: a switch takes no value.
bool has_no_value(const char* option, const char* value)
{
    if (!value)
        return true;
    zexe_post(MSG_ZEXE::E::UNEXPECTED_VALUE(option, std::string(option) + "=" + value));
    return false;
}

bool on_regtest(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    if (!has_no_value("--regtest", value))
        return false;
    g_regtest = true;
    return true;
}

// "--script=" names nothing: running on without a script would open the
// window and wait instead of failing.
bool has_value(const char* option, const char* value)
{
    if (value && *value)
        return true;
    zexe_post(MSG_ZEXE::E::MISSING_VALUE(option));
    return false;
}

bool on_script(ACF_VARIABLE_TYPE_ENUM, const char* file)
{
    if (!has_value("--script", file))
        return false;
    ZUI_APP* app = ZUI_APP::initialising();
    // Only one script runs: a second one would be dropped without a word.
    if (!app->get_script().isEmpty())
    {
        zui_post(MSG_ZUI::E::SECOND_SCRIPT(file));
        return false;
    }
    app->set_script_file(QByteArray(file));
    return true;
}

bool on_suite(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    if (!has_no_value("--suite", value))
        return false;
    ZUI_APP::initialising()->set_suite(true);
    return true;
}

// A value option given twice would take the last one without a word.
bool is_first(const char* option, bool given_before, const char* value)
{
    if (!given_before)
        return true;
    zui_post(MSG_ZUI::E::SECOND_OPTION(option, std::string(option) + "=" + value));
    return false;
}

bool on_project(ACF_VARIABLE_TYPE_ENUM, const char* folder)
{
    if (!has_value("--project", folder) || !is_first("--project", !g_project.isEmpty(), folder))
        return false;
    if (!QDir(QString::fromLocal8Bit(folder)).exists())
    {
        zui_post(MSG_ZUI::E::NO_PROJECT_FOLDER(folder));
        return false;
    }
    g_project = QDir(QString::fromLocal8Bit(folder)).absolutePath();
    return true;
}

bool on_window(ACF_VARIABLE_TYPE_ENUM, const char* window)
{
    if (!has_value("--window", window) || !is_first("--window", ZUI_APP::initialising()->window_chosen(), window))
        return false;
    VFC_CLSID clsid;
    if (!zui_find_window_class(QString::fromLocal8Bit(window), &clsid))
    {
        zui_post(MSG_ZUI::E::UNKNOWN_WINDOW(window, zui_window_names().toStdString()));
        return false;
    }
    ZUI_APP::initialising()->set_window_class(clsid);
    return true;
}

bool on_document(const char* word)
{
    return ZUI_APP::initialising()->set_document(QString::fromLocal8Bit(word));
}

// The value options' topics (--help=script) sit beside the program.
const char* const k_help_file = "zui.options.hlp";

const ZEXE_OPTION_DEFINITION k_options[] = {
    {.long_name = "regtest",
     .description = "regression-test mode: the script answers every modal dialog",
     .handler = on_regtest},
    {.long_name = "script",
     .description = "file",  // shown as --script=<file>: the Tcl script run once the window is open
     .kind = ACF_VARIABLE_TYPE_STRING,
     .handler = on_script,
     .help_id = "ZUI_SCRIPT",
     .help_file = k_help_file},
    {.long_name = "suite", .description = "run inside the suite's window", .hidden = true, .handler = on_suite},
    {.long_name = "project",
     .description = "folder",  // shown as --project=<folder>: an existing project folder
     .kind = ACF_VARIABLE_TYPE_STRING,
     .handler = on_project,
     .help_id = "ZUI_PROJECT",
     .help_file = k_help_file},
    {.long_name = "window",
     .description = "name",  // shown as --window=<name>: the window to open instead of the program's own
     .kind = ACF_VARIABLE_TYPE_STRING,
     .handler = on_window,
     .help_id = "ZUI_WINDOW",
     .help_file = k_help_file},
    {},
};
const ZEXE_OPTION_DEFINITION* const k_tables[] = {k_options, nullptr};

// The value options are also written "--script F" (as Qt's own options are);
// the command-line framework reads "--script=F".
std::vector<std::string> join_option_values(int argc, const char** argv)
{
    std::vector<std::string> words;
    for (int i = 0; i < argc; ++i)
    {
        std::string word = argv[i] ? argv[i] : "";
        // Option names compare without regard to case, as the framework reads them.
        bool takes_value = gen_stricmp(word.c_str(), "--script") == 0 || gen_stricmp(word.c_str(), "--project") == 0 ||
                           gen_stricmp(word.c_str(), "--window") == 0;
        if (i > 0 && i + 1 < argc && takes_value)
            word += std::string("=") + argv[++i];
        words.push_back(word);
    }
    return words;
}

bool accept_any(ACF_VARIABLE_TYPE_ENUM, const char*)
{
    return true;
}

// The launcher's command line read for --help and --version only: options
// are listed from the launcher's table but none of them acts, and a line
// without either reaches execute, which marks it for the window's start-up.
class ZUI_HELP_ONLY : public ZEXE_FRAMEWORK
{
public:
    ZUI_HELP_ONLY(std::string exe_name, const char* app_name) : m_exe_name(std::move(exe_name)), m_app_name(app_name)
    {
    }
    const char* get_exe_name() const override { return m_exe_name.c_str(); }
    const char* get_app_name() const override { return m_app_name; }
    const char* get_dbg_name() const override { return "ZUI"; }
    const char* const* get_usages() const override { return m_usages; }
    bool process_file_argument(const char*) override { return true; }
    bool post_check_arguments() override { return true; }
    bool execute() override
    {
        m_reached_execute = true;
        return true;
    }
    bool reached_execute() const { return m_reached_execute; }

private:
    std::string m_exe_name;
    const char* m_app_name;
    const char* const m_usages[2] = {
        "[--regtest] [--script <file>] [--project <folder>] [--window <name>] [<document>]", nullptr};
    bool m_reached_execute = false;
};

bool asks_for_help(const std::vector<std::string>& words)
{
    for (size_t i = 1; i < words.size(); ++i)
    {
        const QString word = QString::fromLocal8Bit(words[i].c_str()).toLower();
        if (word == QLatin1String("-h") || word == QLatin1String("--version") || word == QLatin1String("--help") ||
            word.startsWith(QLatin1String("--help=")))
            return true;
    }
    return false;
}

// A process keeps the low byte of its status: a failing status must not
// reach the caller as 0 (256), nor stand for "no status yet" (-1).
int process_status(int status)
{
    int low = status & 0xFF;
    return status != 0 && low == 0 ? 1 : low;
}

// Tcl's own exit would end the process under the windows; a script's exit
// ends the event loop with its status instead, and unwinds the whole script
// (procedures and catch included), as nothing after an exit may run.
int script_exit(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    int status = 0;
    if (objc > 2 || (objc == 2 && Tcl_GetIntFromObj(interp, objv[1], &status) != TCL_OK))
    {
        Tcl_SetResult(interp, const_cast<char*>("usage: exit ?status?"), TCL_STATIC);
        return TCL_ERROR;
    }
    status = process_status(status);
    if (ZUI_APP* app = zui_get_app())
        app->set_script_status(status);
    QCoreApplication::exit(status);
    Tcl_CancelEval(interp, Tcl_NewStringObj("exit", -1), nullptr, TCL_CANCEL_UNWIND);
    Tcl_SetResult(interp, const_cast<char*>("exit"), TCL_STATIC);
    return TCL_ERROR;
}

}  // namespace

ZUI_APP::ZUI_APP(int& argc, char** argv) : VFCQ_APP(argc, argv) {}

ZUI_APP::~ZUI_APP()
{
    exit_instance();
}

ZUI_APP* ZUI_APP::initialising()
{
    return g_initialising;
}

bool ZUI_APP::set_document(const QString& file)
{
    if (!m_document.isEmpty())
    {
        zui_post(MSG_ZUI::E::SECOND_DOCUMENT(file.toStdString()));
        return false;
    }
    m_document = file;
    return true;
}

bool ZUI_APP::init_instance(int argc, const char** argv)
{
    // A second start-up begins from scratch rather than stacking reports.
    if (m_frame_mgr || m_report_installed)
        exit_instance();
    g_initialising = this;
    m_script.clear();
    m_script_file.clear();
    m_document.clear();
    m_window_chosen = false;
    m_script_status = -1;
    g_project.clear();
    g_regtest = false;
    std::vector<std::string> words = join_option_values(argc, argv);
    std::vector<const char*> word_texts;
    for (const std::string& word : words)
        word_texts.push_back(word.c_str());
    bool parsed = zexe_parse_arguments(k_tables, static_cast<int>(word_texts.size()), word_texts.data(), on_document);
    g_initialising = nullptr;
    if (!parsed)
        return false;
    if (g_regtest)
        zui_set_test_mode(true);
    m_prj_ui_mgr = new ZUI_PRJ_UI_MGR;
    m_prj_ui_mgr->set_project_directory(g_project);
    m_report = new ZUI_MSG_REPORT;
    m_previous_report = msg_set_default_report(m_report);
    m_report_installed = true;
    vtcl_create_interpreter();
    zui_install_tcl_guard_box();
    zui_register_framework_commands();
    Tcl_CreateObjCommand(vtcl_get_interpreter(), "exit", script_exit, nullptr, nullptr);
    zui_install_modal_answers();
    m_frame_mgr = new ZUI_FRAME_MGR;
    if (!open_main_window())
        return false;
    if (!m_script.isEmpty())
        QTimer::singleShot(0, this, [this] { run_script(); });
    return true;
}

bool ZUI_APP::open_main_window()
{
    // A zero class id opens nothing: test programs open their windows later.
    if (m_clsid == VFC_CLSID{} && !m_window_chosen)
        return true;
    // The window named by --window, else the one of the document's kind,
    // else the program's own.
    VFC_CLSID clsid = m_clsid;
    VFC_CLSID of_document;
    if (m_window_chosen)
        clsid = m_window_clsid;
    else if (!m_document.isEmpty() && m_frame_mgr->get_clsid_for_extension(QFileInfo(m_document).suffix(), &of_document))
        clsid = of_document;
    const bool opened = m_frame_mgr->create_new(clsid, true, true, m_document) != nullptr;
    m_document_refused = m_frame_mgr->last_document_refused();
    return opened;
}

// A script meant for the document named beside it does not run over an
// empty window: the program ends with the refusal already told.
void ZUI_APP::run_script()
{
    const bool ran = !m_document_refused && run_script_file(m_script_file);
    if (m_script_status >= 0)
        return;
    m_script_status = ran ? 0 : 1;
    QCoreApplication::exit(m_script_status);
}

bool ZUI_APP::run_script_file(const QByteArray& file)
{
    // A FIFO or a device would hold the window waiting for input for good.
    uint64_t size = 0;
    FIO_READ_ERROR refused;
    if (!fio_check_input_file(file.toStdString(), size, refused))
    {
        // Worded as Tcl words a file it cannot read, as zentrel_sh -t does.
        const std::string reason = "couldn't read file \"" + file.toStdString() + "\": " + refused.reason;
        zui_post(MSG_ZUI::E::SCRIPT_FAILED(file.toStdString(), reason));
        return false;
    }
    Tcl_Interp* interp = vtcl_get_interpreter();
    // A script's exit unwinds it with an error that is no failure.
    if (Tcl_EvalFile(interp, file.constData()) != TCL_ERROR || m_script_status >= 0)
        return true;
    const char* info = Tcl_GetVar(interp, "errorInfo", TCL_GLOBAL_ONLY);
    // The trace quotes the failing commands, which may carry a password.
    const std::string reason = vtcl_hide_passwords(info ? info : Tcl_GetStringResult(interp));
    zui_post(MSG_ZUI::E::SCRIPT_FAILED(file.toStdString(), reason));
    return false;
}

QString ZUI_APP::get_version()
{
    return QStringLiteral(ZUI_VERSION_TEXT);
}

void ZUI_APP::set_script_status(int status)
{
    m_script_status = status;
}

int ZUI_APP::get_script_status() const
{
    return m_script_status;
}

int ZUI_APP::answer_help_request(int argc, const char** argv, const char* app_name)
{
    const std::vector<std::string> words = join_option_values(argc, argv);
    std::vector<ZEXE_OPTION_DEFINITION> rows(std::begin(k_options), std::end(k_options));
    for (ZEXE_OPTION_DEFINITION& row : rows)
        if (row.long_name)
            row.handler = accept_any;
    std::vector<const char*> word_texts;
    for (const std::string& word : words)
        word_texts.push_back(word.c_str());
    if (!asks_for_help(words))
    {
        // A word no option knows is refused here too: without a display the
        // window system would end the program before the refusal was told.
        const ZEXE_OPTION_DEFINITION* const own[] = {rows.data(), nullptr};
        const bool known = zexe_parse_arguments(own, int(word_texts.size()), word_texts.data(),
                                                [](const char*) { return true; });
        return known ? -1 : 1;
    }
    const ZEXE_OPTION_DEFINITION* const tables[] = {zexe_get_common_options(), rows.data(), nullptr};
    const std::string program = argc > 0 && argv[0] ? argv[0] : "";
    ZUI_HELP_ONLY framework(QFileInfo(QString::fromLocal8Bit(program.c_str())).fileName().toStdString(), app_name);
    const int status = zexe_standard_main(&framework, tables, int(word_texts.size()), word_texts.data());
    if (framework.reached_execute())
        return -1;
    // A refused line is a failed start, as it is for the window.
    return status == 0 ? 0 : 1;
}

int ZUI_APP::run_launcher(int argc, const char** argv, const VFC_CLSID& clsid, bool is_programmer,
                          const char* app_name)
{
    // Help and a refused word need no display: both are answered before the
    // window system starts.
    const int help_status = answer_help_request(argc, argv, app_name);
    if (help_status >= 0)
        return help_status;
    char** qt_argv = VFCQ_APP::copy_argv_for_qt(argc, const_cast<char**>(argv));
    int result = 1;
    {
        ZUI_APP app(argc, qt_argv);
        app.m_clsid = clsid;
        app.m_is_programmer = is_programmer;
        app.m_app_name = QString::fromUtf8(app_name);
        // Boxes without a window of their own are titled by the program.
        QGuiApplication::setApplicationDisplayName(app.m_app_name);
        if (app.init_instance(argc, argv))
        {
            result = QApplication::exec();
            if (!app.stop_frame_workers() && result == 0)
                result = 1;
        }
        app.exit_instance();
    }
    return result;
}

bool ZUI_APP::stop_frame_workers()
{
    bool all_finished = true;
    if (m_frame_mgr)
        for (ZUI_FRAME_WND* frame : m_frame_mgr->get_opened_frame_wnd_list())
        {
            bool finished = true;
            zui_run_guarded([&] { finished = frame->stop_workers(); });
            all_finished = all_finished && finished;
        }
    if (!all_finished)
        zui_post(MSG_ZUI::E::RUN_STOPPED_AT_END());
    return all_finished;
}

int ZUI_APP::exit_instance()
{
    // Nothing that a worker uses (the interpreter, the report) may go first.
    stop_frame_workers();
    delete m_frame_mgr;
    m_frame_mgr = nullptr;
    if (m_report_installed)
    {
        msg_set_default_report(m_previous_report);
        m_report_installed = false;
    }
    delete m_report;
    m_report = nullptr;
    delete m_prj_ui_mgr;
    m_prj_ui_mgr = nullptr;
    vtcl_delete_interpreter();
    return 0;
}

ZUI_FRAME_MGR* ZUI_APP::get_frame_wnd_mgr() const { return m_frame_mgr; }
ZUI_PRJ_UI_MGR* ZUI_APP::get_prj_ui_mgr() const { return m_prj_ui_mgr; }
ZUI_FRAME_WND* ZUI_APP::get_main_window() const { return m_main_window; }
void ZUI_APP::set_main_window(ZUI_FRAME_WND* frame) { m_main_window = frame; }
bool ZUI_APP::is_suite() const { return m_suite; }
VFCQ_MSG_REPORT* ZUI_APP::get_msg_report() const { return m_report; }

namespace {

unsigned long reported_count()
{
    ZUI_APP* app = zui_get_app();
    return app && app->get_msg_report() ? app->get_msg_report()->reported_count() : 0;
}

// The final words alive, which the report tells of each cause.
std::mutex g_final_words_mutex;
std::vector<ZUI_FINAL_MESSAGE*> g_final_words;

}  // namespace

ZUI_FINAL_MESSAGE::ZUI_FINAL_MESSAGE() : m_before(reported_count())
{
    const std::lock_guard<std::mutex> lock(g_final_words_mutex);
    g_final_words.push_back(this);
}

ZUI_FINAL_MESSAGE::~ZUI_FINAL_MESSAGE()
{
    const std::lock_guard<std::mutex> lock(g_final_words_mutex);
    g_final_words.erase(std::find(g_final_words.begin(), g_final_words.end(), this));
}

void ZUI_FINAL_MESSAGE::note_cause(const MSG_BASE& message)
{
    const std::lock_guard<std::mutex> lock(g_final_words_mutex);
    for (ZUI_FINAL_MESSAGE* word : g_final_words)
        if (word->m_cause == 0)
        {
            word->m_cause = message.get_id();
            word->m_cause_text = message.get_text();
        }
}

unsigned int ZUI_FINAL_MESSAGE::cause_id() const
{
    {
        const std::lock_guard<std::mutex> lock(g_final_words_mutex);
        if (m_cause != 0)
            return m_cause;
    }
    return id();
}

std::string ZUI_FINAL_MESSAGE::cause_said() const
{
    {
        const std::lock_guard<std::mutex> lock(g_final_words_mutex);
        if (m_cause != 0)
            return "(" + std::to_string(m_cause) + ") " + m_cause_text;
    }
    return said();
}

unsigned int ZUI_FINAL_MESSAGE::id() const
{
    return reported_count() != m_before ? zui_get_app()->get_msg_report()->last_reported_id() : 0u;
}

std::string ZUI_FINAL_MESSAGE::said() const
{
    const unsigned int last = id();
    if (last == 0)
        return std::string();
    return "(" + std::to_string(last) + ") " + zui_get_app()->get_msg_report()->last_reported_text();
}

ZUI_APP* zui_get_app()
{
    return qobject_cast<ZUI_APP*>(QCoreApplication::instance());
}

ZUI_FRAME_WND* zui_get_main_frame_wnd(QWidget* widget)
{
    for (QWidget* at = widget; at; at = at->parentWidget())
        if (auto* frame = qobject_cast<ZUI_FRAME_WND*>(at))
            return frame;
    ZUI_APP* app = zui_get_app();
    return !widget && app ? app->get_main_window() : nullptr;
}

ZUI_FRAME_WND* zui_get_main_frame_wnd_with_clsid(const VFC_CLSID& clsid)
{
    ZUI_APP* app = zui_get_app();
    if (!app || !app->get_frame_wnd_mgr())
        return nullptr;
    QList<ZUI_FRAME_WND*> frames = app->get_frame_wnd_mgr()->get_opened_frame_wnd_list(clsid);
    return frames.isEmpty() ? nullptr : frames.last();
}

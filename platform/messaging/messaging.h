// Message service: error, warning, information, acknowledged and yes/no
// messages with numeric ids, the per-module debug channel, per-id
// suppression, id registration, internal-error reports and the wrapper that
// every program's main runs through.
//
// Message objects. A module's catalog function creates a message on the heap
// (kind class given a null MSG_REPORT: the default report), fills it from one
// stored literal with fill_args, sets its numeric id and returns it. The
// caller posts it (MSG_E, MSG_W, MSG_I, MSG_D), shows it (MSG_O) or asks it
// (MSG_YN, answered MSG_ANSWER_YES 6 or MSG_ANSWER_NO 7), then deletes it.
//
// Stored literals hold numbered placeholders "%n!conv!": n is the argument's
// position counting from 1, conv is s (text, const char*), d or i (int),
// u, x, X or o (unsigned), c (character, passed as int), optionally preceded
// by printf flags, width and precision ("%1!08X!"). A placeholder may appear
// in any order and any number of times; "%n" without "!conv!" is a text and
// "%%" is one percent sign. A literal may end with "/" and its key: the kind
// letters (E, W, I, O, YN), the module tag and the message name, as in
// "Specify a Chain Description File/EZPGM_NEED_CDF". The key is split off
// before the text is filled and kept (get_key). Debug messages (MSG_D) take a
// plain printf format instead and keep no key.
//
// Default report (console): errors and warnings go to standard error,
// information and acknowledged messages to standard output, one line each:
// "Error (213010): text", "Warning (id): text", "Info (id): text",
// "Message (id): text" (no "(id)" when the id is 0). A yes/no question is
// printed to standard output as "Question (id): text [y/n]" and the answer is
// read from standard input; an empty line or no input gives the question's
// default (MSG_ANSWER_NO unless set). A window framework replaces the
// default report (msg_set_default_report) to show message boxes.
//
// Internal errors. MSG_INTERNAL_ERROR::report prints "Internal Error:
// <condition>" and "Module: <tag>, File: <file>, Line: <line>" to standard
// error and never returns: it unwinds to the innermost msg_run_guarded of the
// calling thread (msg_exe_main runs the program body inside one and then
// returns MSG_EXIT_INTERNAL_ERROR). Only this layer unwinds; the unwinding
// type is private to it. A thread with no guard ends the process with
// status MSG_EXIT_INTERNAL_ERROR after the report.
//
// Suppression. MSG_INDEX::get_default_index().is_suppressed(id) is true for
// the ids listed in the setting "MSG_SUPPRESSED_IDS" (decimal ids separated
// by commas, blanks or semicolons) and for ids a test suppressed with
// MSG_TEST_SUPPRESS. Catalog I and W functions ask it and return MSG_I_NULL
// or MSG_W_NULL for a suppressed id; posting an MSG_I or MSG_W whose id is
// suppressed posts nothing either.
//
// Debug channel. Off by default. The environment variable ZENTREL_DEBUG, or
// when it is empty or unset the setting "MSG_DEBUG" (a trusted one, never from
// a zentrel.ini that merely lies in the working folder), switches it: "1", "on",
// "yes", "true" or "stderr" write to standard error; "0", "off", "no",
// "false" keep it off; any other value names a file that lines are appended
// to. Lines read "Debug (<module>): text". The choice is read at the first
// debug line and again by msg_debug_reconfigure (msg_exe_main calls it).
//
// Test hook: while an MSG_CAPTURE lives, every posted, shown or asked message
// and every internal-error report (and, when asked, every debug line) is
// recorded as {kind, id, text, ...} instead of being printed; yes/no
// questions take the answers queued on the capture, else their default.
//
// Every function may be called from several threads.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

class MSG_BASE;
class MSG_YN;

// Kind of a message object, as the report targets and the capture see it.
enum MSG_KIND
{
    MSG_KIND_ERROR,
    MSG_KIND_WARNING,
    MSG_KIND_INFO,
    MSG_KIND_OUTPUT,          // MSG_O: a message the user acknowledges
    MSG_KIND_YES_NO,          // MSG_YN
    MSG_KIND_DEBUG,           // MSG_D and msg_local_vdebug lines
    MSG_KIND_INTERNAL_ERROR,  // MSG_INTERNAL_ERROR::report
};

// Post type of a registered id.
enum MSG_POST_TYPE
{
    MSG_POST_TYPE_ERROR = 0,
    MSG_POST_TYPE_INFO = 1,
    MSG_POST_TYPE_WARNING = 2,
};

// Debug level of a debug line; the system's modules pass 2.
using MSG_D_LEVEL = int;
constexpr MSG_D_LEVEL MSG_D_LEVEL_ROUTINE = 2;

// Answers of a yes/no question.
constexpr int MSG_ANSWER_YES = 6;
constexpr int MSG_ANSWER_NO = 7;

// Exit status of msg_exe_main when an internal error ended the program body.
constexpr int MSG_EXIT_INTERNAL_ERROR = 3;

// ---------------------------------------------------------------- targets

// Where a message goes when it is posted, shown or asked. A message created
// with a null target goes to the default report.
class MSG_REPORT
{
public:
    virtual ~MSG_REPORT();
    // An error, warning or information message, or an internal-error report.
    virtual void post(const MSG_BASE& message) = 0;
    // A message the user acknowledges; parent is the window to show it over.
    // Returns what showing it answered: 1 (OK) when the user acknowledged it.
    virtual int show(const MSG_BASE& message, void* parent) = 0;
    // A yes/no question; returns MSG_ANSWER_YES or MSG_ANSWER_NO.
    virtual int ask(const MSG_YN& question, void* parent) = 0;
};

// The console report described at the top; streams are given for tests.
class MSG_CONSOLE_REPORT : public MSG_REPORT
{
public:
    explicit MSG_CONSOLE_REPORT(FILE* out = stdout, FILE* err = stderr, FILE* in = stdin);
    void post(const MSG_BASE& message) override;
    // Prints the line and answers 1.
    int show(const MSG_BASE& message, void* parent) override;
    int ask(const MSG_YN& question, void* parent) override;

private:
    FILE* m_out;
    FILE* m_err;
    FILE* m_in;
};

// Replaces the default report for the whole process and returns the one
// before (null stands for the console report). The caller keeps ownership
// and restores the previous report before destroying its own.
MSG_REPORT* msg_set_default_report(MSG_REPORT* report);

// ---------------------------------------------------------------- messages

class MSG_BASE
{
public:
    explicit MSG_BASE(MSG_REPORT* report = nullptr);
    virtual ~MSG_BASE();
    MSG_BASE(const MSG_BASE&) = delete;
    MSG_BASE& operator=(const MSG_BASE&) = delete;

    virtual MSG_KIND get_kind() const = 0;

    // Fills the text from a stored literal and its arguments (see the top).
    void fill_args(const char* format, ...);
    void fill_args(const char* format, va_list args);

    void set_id(unsigned int id);
    unsigned int get_id() const;
    void set_text(const std::string& text);
    const std::string& get_text() const;
    // The key split off the literal ("EZPGM_NEED_CDF"), empty when none.
    const std::string& get_key() const;
    // A mark of the message kept for its report target; 0 unless set.
    void set_flag(int flag);
    int get_flag() const;
    MSG_REPORT* get_report() const;

protected:
    // Debug messages fill their text printf-style.
    virtual bool uses_printf_format() const;

private:
    MSG_REPORT* m_report;
    unsigned int m_id = 0;
    int m_flag = 0;
    std::string m_text;
    std::string m_key;
};

// A message that is posted: errors, warnings, information, debug lines.
class MSG_POST : public MSG_BASE
{
public:
    using MSG_BASE::MSG_BASE;
    virtual void post();
};

class MSG_E : public MSG_POST
{
public:
    explicit MSG_E(MSG_REPORT* report = nullptr);
    MSG_KIND get_kind() const override;
};

class MSG_W : public MSG_POST
{
public:
    explicit MSG_W(MSG_REPORT* report = nullptr);
    MSG_KIND get_kind() const override;
    // Posts nothing when the id is suppressed.
    void post() override;
};

class MSG_I : public MSG_POST
{
public:
    explicit MSG_I(MSG_REPORT* report = nullptr);
    MSG_KIND get_kind() const override;
    // Posts nothing when the id is suppressed.
    void post() override;
};

// What a catalog returns for a suppressed warning or information id.
class MSG_W_NULL : public MSG_W
{
public:
    explicit MSG_W_NULL(MSG_REPORT* report = nullptr);
    void post() override;
};

class MSG_I_NULL : public MSG_I
{
public:
    explicit MSG_I_NULL(MSG_REPORT* report = nullptr);
    void post() override;
};

class MSG_O : public MSG_BASE
{
public:
    explicit MSG_O(MSG_REPORT* report = nullptr);
    MSG_KIND get_kind() const override;
    // Returns what the report answered (1 on the console and in a capture).
    virtual int show(void* parent = nullptr);
};

class MSG_YN : public MSG_BASE
{
public:
    explicit MSG_YN(MSG_REPORT* report = nullptr);
    MSG_KIND get_kind() const override;
    // Returns MSG_ANSWER_YES or MSG_ANSWER_NO.
    virtual int ask(void* parent = nullptr);
    void set_default_answer(int answer);
    int get_default_answer() const;

private:
    int m_default_answer = MSG_ANSWER_NO;
};

// One line of a module's debug channel.
class MSG_D : public MSG_POST
{
public:
    explicit MSG_D(MSG_REPORT* report = nullptr);
    MSG_KIND get_kind() const override;
    void set_module(const char* module);
    const std::string& get_module() const;
    void set_level(MSG_D_LEVEL level);
    MSG_D_LEVEL get_level() const;
    // Writes the line to the debug channel (the report target is not used).
    void post() override;

protected:
    bool uses_printf_format() const override;

private:
    std::string m_module;
    MSG_D_LEVEL m_level = MSG_D_LEVEL_ROUTINE;
};

// A broken invariant or a refused input that the caller treats as impossible.
class MSG_INTERNAL_ERROR : public MSG_BASE
{
public:
    // Reports and unwinds; never returns (see the top).
    [[noreturn]] static void report(const char* condition, const char* module,
                                    const char* file, int line);

    MSG_KIND get_kind() const override;
    const std::string& get_condition() const;  // also get_text()
    const std::string& get_module() const;
    const std::string& get_file() const;
    int get_line() const;

private:
    MSG_INTERNAL_ERROR(const char* condition, const char* module, const char* file, int line);
    std::string m_module;
    std::string m_file;
    int m_line;
};

// Runs body; true when it ran to its end, false when an internal error
// ended it. The top levels other than msg_exe_main (window event handlers,
// worker threads, tests) run their work through it.
// Catalog helper: a new message of the given kind for the default report,
// filled from a stored literal and its arguments, with its numeric id set -
// what every catalog function of E, O and YN messages does.
template <class MESSAGE>
MESSAGE* msg_new(unsigned id, const char* literal, ...)
{
    MESSAGE* message = new MESSAGE(nullptr);
    va_list args;
    va_start(args, literal);
    message->fill_args(literal, args);
    va_end(args);
    message->set_id(id);
    return message;
}

template <class BODY>
bool msg_run_guarded(BODY&& body);

// ---------------------------------------------------------------- index

class MSG_INDEX
{
public:
    static MSG_INDEX& get_default_index();

    // True when information and warning messages with this id post nothing.
    bool is_suppressed(unsigned int id) const;

    // Registered ids and their post types (MSG_ID_REGISTRAR).
    bool is_registered(unsigned int id) const;
    // False when the id is not registered.
    bool get_post_type(unsigned int id, MSG_POST_TYPE& type) const;

    MSG_INDEX(const MSG_INDEX&) = delete;
    MSG_INDEX& operator=(const MSG_INDEX&) = delete;

private:
    MSG_INDEX() = default;
};

// Registers a module's E, W and I ids with their post types for its
// lifetime; a module holds one as a static object. An id registered by
// several modules stays registered until the last of them goes away.
class MSG_ID_REGISTRAR
{
public:
    MSG_ID_REGISTRAR(const unsigned int* ids, const MSG_POST_TYPE* types, unsigned int count);
    ~MSG_ID_REGISTRAR();
    MSG_ID_REGISTRAR(const MSG_ID_REGISTRAR&) = delete;
    MSG_ID_REGISTRAR& operator=(const MSG_ID_REGISTRAR&) = delete;

private:
    std::vector<unsigned int> m_ids;
};

// Test hook: while the object lives, the ids read as suppressed.
class MSG_TEST_SUPPRESS
{
public:
    MSG_TEST_SUPPRESS(std::initializer_list<unsigned int> ids);
    ~MSG_TEST_SUPPRESS();
    MSG_TEST_SUPPRESS(const MSG_TEST_SUPPRESS&) = delete;
    MSG_TEST_SUPPRESS& operator=(const MSG_TEST_SUPPRESS&) = delete;

private:
    std::vector<unsigned int> m_ids;
};

// ---------------------------------------------------------------- debug

// One printf-style line on the module's debug channel.
void msg_local_vdebug(const char* module, MSG_D_LEVEL level, const char* format, va_list args);
// A debug message of the module at the level, its text filled from the
// printf-style format (what the catalogs' DEBUG_MSG functions return).
MSG_D* msg_new_debug(const char* module, MSG_D_LEVEL level, const char* format, va_list args);
// Defines the two DEBUG_MSG functions every catalog class declares, with
// and without a level, on the module's debug channel: written once here
// instead of once a catalog. Use at namespace scope of the catalog's source
// (it needs <cstdarg>).
#define MSG_DEFINE_CATALOG_DEBUG(CATALOG, MODULE)                                      \
    MSG_D* CATALOG::DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...)              \
    {                                                                                  \
        va_list args;                                                                  \
        va_start(args, format);                                                        \
        MSG_D* message = msg_new_debug(MODULE, level, format, args);                   \
        va_end(args);                                                                  \
        return message;                                                                \
    }                                                                                  \
    MSG_D* CATALOG::DEBUG_MSG(const char* format, ...)                                 \
    {                                                                                  \
        va_list args;                                                                  \
        va_start(args, format);                                                        \
        MSG_D* message = msg_new_debug(MODULE, MSG_D_LEVEL_ROUTINE, format, args);     \
        va_end(args);                                                                  \
        return message;                                                                \
    }
// Reads ZENTREL_DEBUG and "MSG_DEBUG" again.
void msg_debug_reconfigure();
bool msg_debug_is_on();

// Errors (E messages and internal-error reports) posted by the calling
// thread so far; lets a caller tell whether a step reported its failure.
unsigned int msg_get_error_count();

// ---------------------------------------------------------------- programs

using MSG_EXE_BODY = int (*)(int argc, char** argv);

// Stack size in bytes for the program body of msg_exe_main; 0 (the default)
// runs the body on the calling thread, any other size on a thread of its
// own with that stack.
void msg_set_stack_size(size_t bytes);
// Runs the body guarded and returns its status, or MSG_EXIT_INTERNAL_ERROR
// when an internal error ended it. Output streams are flushed at the end.
int msg_exe_main(int argc, char** argv, MSG_EXE_BODY body);

// ---------------------------------------------------------------- capture

struct MSG_CAPTURED
{
    MSG_KIND kind = MSG_KIND_ERROR;
    unsigned int id = 0;
    std::string text;    // filled text; the condition of an internal error
    std::string key;     // key split off the literal
    std::string module;  // debug lines and internal errors
    std::string file;    // internal errors
    int line = 0;        // internal errors
    MSG_D_LEVEL level = 0;  // debug lines
    int flag = 0;
};

class MSG_CAPTURE
{
public:
    enum OPTION
    {
        ALSO_PRINT = 1,  // also print the messages as without a capture
        WITH_DEBUG = 2,  // also record debug lines
    };
    explicit MSG_CAPTURE(unsigned int options = 0);
    ~MSG_CAPTURE();
    MSG_CAPTURE(const MSG_CAPTURE&) = delete;
    MSG_CAPTURE& operator=(const MSG_CAPTURE&) = delete;

    std::vector<MSG_CAPTURED> messages() const;
    std::vector<MSG_CAPTURED> of_kind(MSG_KIND kind) const;
    bool contains(MSG_KIND kind, unsigned int id) const;
    // Texts of the messages of one kind, in posting order.
    std::vector<std::string> texts(MSG_KIND kind) const;
    void clear();
    // Queues the answer of the next yes/no question.
    void push_answer(int answer);

private:
    friend struct MSG_CAPTURE_ACCESS;
    unsigned int m_options;
    struct STATE;
    STATE* m_state;
};

// ---------------------------------------------------------------- inline

namespace msg_detail {
// Marks the calling thread as guarded while it lives.
class GUARD_SCOPE
{
public:
    GUARD_SCOPE();
    ~GUARD_SCOPE();
    GUARD_SCOPE(const GUARD_SCOPE&) = delete;
    GUARD_SCOPE& operator=(const GUARD_SCOPE&) = delete;
};
// True when the exception in flight is this layer's unwinding.
bool is_internal_error_unwind();
}  // namespace msg_detail

template <class BODY>
bool msg_run_guarded(BODY&& body)
{
    msg_detail::GUARD_SCOPE scope;
    try
    {
        body();
        return true;
    }
    catch (...)
    {
        if (!msg_detail::is_internal_error_unwind())
            throw;
        return false;
    }
}

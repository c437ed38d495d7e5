// Command-line program framework: a program derives its singleton from
// ZEXE_FRAMEWORK, describes its options in tables of ZEXE_OPTION_DEFINITION
// and hands both to zexe_standard_main, which runs the command line:
//
//  1. Every word after the program name, in command-line order: an option
//     goes to its handler, any other word (also "" and "-") to
//     process_file_argument. A false result refuses the command line.
//  2. post_check_arguments; false refuses the command line.
//  3. Tcl mode and grunt mode are not supported: when is_tcl_mode or
//     is_grunt_mode answers true, an internal error ends the run.
//  4. create_facade, initialize_databases, the usage-report start hook,
//     the mode-information message (posted when there is one), execute
//     (between parallel_begin and parallel_end when the program supports
//     parallel runs), write_reports, write_databases, the usage-report end
//     hook and release_databases.
//
// Exit status: ZEXE_EXIT_SUCCESS 0; ZEXE_EXIT_REFUSED 2 for a refused
// command line (unknown option, missing value, a handler,
// process_file_argument or post_check_arguments answering false);
// ZEXE_EXIT_FAILED 3 when a step of 4 answers false or an internal error
// ends the run. When a refusing step posted no error itself, the framework
// posts one that names the refused word.
//
// Option words: "--name=value" or "-x value" / "-xvalue" for an option that
// takes a value (kind ACF_VARIABLE_TYPE_STRING); "--name" or "-x" for one
// that does not (its handler gets a null value; "--name=value" hands the
// value over). Long names compare without regard to case, letters with
// regard to it; the first table that holds a name wins, so the common
// options come first. A help-topic entry (ACF_VARIABLE_TYPE_HELP_TOPIC) is
// no option: it only gives --help a topic.
//
// Common options (zexe_get_common_options): "--help" / "-h" prints the
// usage built from the program's usage lines and option tables (hidden
// options and help topics left out of the listing, topics named at its end)
// and ends with 0; "--help=<name>" prints the help of one option or topic,
// found by long name or letter, with its text from the help file when
// there is one; "--version" prints the application name and the version.
// Both end the run right where they stand: handlers of options before them
// have run, nothing after them is read.
//
// Help files: the help text of a topic is looked up in the entry's help
// file, beside the program or in "<install>/help". The file holds topics,
// each a line "[HELP_ID]" followed by its text up to the next topic.
//
// Debug lines of the framework go to the debug channel under the program's
// debug name (get_dbg_name).
#pragma once

#include "messaging.h"

#include <string>
#include <vector>

// Kind of an option's value.
enum ACF_VARIABLE_TYPE_ENUM
{
    ACF_VARIABLE_TYPE_FLAG = 0,        // named without a value of its own
    ACF_VARIABLE_TYPE_STRING = 4,      // takes a text value
    ACF_VARIABLE_TYPE_HELP_TOPIC = 5,  // help-only entry without handler
};

// Returns true to accept the option; value is null for an option given
// without one.
using ZEXE_OPTION_HANDLER = bool (*)(ACF_VARIABLE_TYPE_ENUM kind, const char* value);

// One row of an option table; a table ends with a row whose letter is 0 and
// whose long name is null ({}). Every field has a default, so rows can name
// only the fields they fill.
struct ZEXE_OPTION_DEFINITION
{
    char short_name = 0;                 // letter of "-x", 0 for none
    const char* long_name = nullptr;     // name of "--name"
    const void* reserved_1 = nullptr;
    const void* reserved_2 = nullptr;
    const char* description = nullptr;   // usage text: the value's name for a value option
    ACF_VARIABLE_TYPE_ENUM kind = ACF_VARIABLE_TYPE_FLAG;
    bool hidden = false;                 // left out of the usage listing
    ZEXE_OPTION_HANDLER handler = nullptr;
    const char* help_id = nullptr;       // topic in the help file
    const char* help_file = nullptr;
    const void* reserved_3 = nullptr;
    const void* reserved_4 = nullptr;
    const void* reserved_5 = nullptr;
};

constexpr int ZEXE_EXIT_SUCCESS = 0;
constexpr int ZEXE_EXIT_REFUSED = 2;
constexpr int ZEXE_EXIT_FAILED = 3;

// Base of every command-line program's framework object. The virtual
// operations stand in the order the framework's callers rely on.
class ZEXE_FRAMEWORK
{
public:
    ZEXE_FRAMEWORK();
    virtual ~ZEXE_FRAMEWORK();
    ZEXE_FRAMEWORK(const ZEXE_FRAMEWORK&) = delete;
    ZEXE_FRAMEWORK& operator=(const ZEXE_FRAMEWORK&) = delete;

    virtual const char* get_exe_name() const = 0;
    virtual const char* get_app_name() const = 0;
    virtual const char* get_dbg_name() const = 0;
    // Null-terminated list of usage lines, each shown after the program name.
    virtual const char* const* get_usages() const = 0;
    virtual bool allows_tcl() const;  // false
    virtual bool process_file_argument(const char* word) = 0;
    virtual bool post_check_arguments() = 0;
    virtual bool is_tcl_mode() const;  // false
    // Tcl mode is not supported here: an internal error.
    virtual void set_tcl_mode(bool on);
    virtual bool create_facade();         // true
    virtual bool initialize_databases();  // true
    // Usage-report start hook; its result does not change the run.
    virtual bool initialize_hearsay();
    virtual bool execute() = 0;
    virtual bool write_reports(bool ok, const char* exe_name);  // ok
    virtual bool write_databases(bool ok);                      // ok
    // Usage-report end hook; its result does not change the run.
    virtual bool cleanup_hearsay();
    virtual bool release_databases();  // true
    virtual bool parallel_publicly_supported() const;  // false
    virtual bool parallel_begin();                     // true
    virtual void parallel_end();
    virtual bool is_grunt_mode() const;  // false
    // Grunt mode is not supported here: an internal error.
    virtual void set_grunt_mode(bool on);
    // A message about the mode of the run, posted before execute and then
    // deleted by the framework; null (the base) for none.
    virtual MSG_I* get_mode_info_message();
};

// The common options --help (-h) and --version.
const ZEXE_OPTION_DEFINITION* zexe_get_common_options();

// Runs the command line (see the top). tables is a null-terminated list of
// option tables, the common options first.
int zexe_standard_main(ZEXE_FRAMEWORK* framework, const ZEXE_OPTION_DEFINITION* const* tables,
                       int argc, const char* const* argv);

// Parses a command line without running a program, for frameworks that run
// their own (the window framework): the option handlers and file_word (for
// every other word) are called in command-line order, with the same option
// syntax and refusal messages as zexe_standard_main. False when a word is
// refused; refused_word (when given) then names it. With the common options
// in the tables, --help and --version print and answer true (false, with
// the message posted, when the text could not reach the standard output).
bool zexe_parse_arguments(const ZEXE_OPTION_DEFINITION* const* tables, int argc,
                          const char* const* argv, bool (*file_word)(const char* word),
                          std::string* refused_word = nullptr);


// Runs the utility program of that name that lies beside the running
// program, with the arguments as an argument vector (no shell), its output
// going to this program's. True when it exited with status 0; started (when
// given) tells whether it could be started at all.
bool zexe_run_utility(const std::string& name, const std::vector<std::string>& arguments, bool* started = nullptr);

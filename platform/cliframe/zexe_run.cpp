/*
 * Walks the command line word by word, calls the option handlers and the framework's file
 * operation, and then drives the program through its fixed sequence of steps. Each word yields a
 * STEP, and anything but STEP_NEXT stops the walk and decides the exit status or the result of a
 * parse. The handlers of --help and --version get no context argument, so they find the active run
 * through a thread-local pointer and leave a request in it, which is answered as soon as the
 * handler returns.
 */
#include "zexe_run.h"

#include "cliframe_msgs.h"
#include "zexe_usage.h"

#include <cstdio>

namespace {

// One pointer per thread, so runs on different threads do not see each other's requests.
thread_local ZEXE_RUN* t_current_run = nullptr;

bool zexe_help(ACF_VARIABLE_TYPE_ENUM, const char* topic)
{
    // Called outside a run there is nobody to print the help, so the option is refused.
    if (!ZEXE_RUN::current())
        return false;
    ZEXE_RUN::current()->request_help(topic);
    return true;
}

bool zexe_version(ACF_VARIABLE_TYPE_ENUM, const char*)
{
    if (!ZEXE_RUN::current())
        return false;
    ZEXE_RUN::current()->request_version();
    return true;
}

const ZEXE_OPTION_DEFINITION zexe_common_option_def[] = {
    {.short_name = 'h',
     .long_name = "help",
     .description = "display this help, or with --help=<option> the help of one option",
     .handler = zexe_help,
     .help_id = "ZEXE_HELP",
     .help_file = "zexe.options.hlp"},
    {.long_name = "version",
     .description = "display the version",
     .handler = zexe_version,
     .help_id = "ZEXE_VERSION",
     .help_file = "zexe.options.hlp"},
    {},
};

// False when the text did not reach the standard output (a full disk, a
// closed pipe): help that was not shown is no success.
bool print(const std::string& text)
{
    const bool written = std::fputs(text.c_str(), stdout) >= 0;
    // fputs may only fill the buffer, so the flush is what brings a full disk to light. An error
    // flag left by earlier output also makes this false.
    return std::fflush(stdout) == 0 && written && !std::ferror(stdout);
}

}  // namespace

const ZEXE_OPTION_DEFINITION* zexe_get_common_options()
{
    return zexe_common_option_def;
}

ZEXE_RUN::ZEXE_RUN(ZEXE_FRAMEWORK& framework, const ZEXE_OPTION_DEFINITION* const* tables)
    : m_framework(framework), m_tables(tables), m_outer_run(t_current_run)
{
    // The previous pointer was saved in m_outer_run first, so a handler may start a run of its
    // own. Nested runs must end in reverse order for the pointer to be restored correctly.
    t_current_run = this;
}

ZEXE_RUN::~ZEXE_RUN()
{
    t_current_run = m_outer_run;
}

ZEXE_RUN* ZEXE_RUN::current()
{
    return t_current_run;
}

void ZEXE_RUN::request_help(const char* topic)
{
    m_help_requested = true;
    // A plain --help passes null and "--help=" passes empty text. Both end up empty here, which
    // asks for the full usage.
    m_help_topic = topic ? topic : "";
}

void ZEXE_RUN::request_version()
{
    m_version_requested = true;
}

const char* ZEXE_RUN::dbg_name() const
{
    const char* name = m_framework.get_dbg_name();
    return name ? name : "ZEXE";
}

int ZEXE_RUN::run(int argc, const char* const* argv)
{
    switch (take_words(argc, argv))
    {
    case STEP_REFUSED:
        return ZEXE_EXIT_REFUSED;
    case STEP_ANSWERED:
        return ZEXE_EXIT_SUCCESS;
    case STEP_FAILED:
        return ZEXE_EXIT_FAILED;
    default:
        break;
    }
    // The count before the call shows whether the framework explained its refusal. The general
    // message is posted only if it did not, so the user gets a reason but not two.
    unsigned int errors = msg_get_error_count();
    bool checked = m_framework.post_check_arguments();
    zexe_msg_debug(dbg_name(), "post_check_arguments: %s", checked ? "true" : "false");
    if (!checked)
    {
        if (msg_get_error_count() == errors)
            zexe_post(MSG_ZEXE::E::ARGUMENTS_REFUSED());
        return ZEXE_EXIT_REFUSED;
    }
    return run_program();
}

bool ZEXE_RUN::parse(int argc, const char* const* argv, std::string* refused_word)
{
    // Help that could not be printed is no answer either (the message is
    // posted); the word stays unnamed, since it was not refused.
    const STEP step = take_words(argc, argv);
    // Written on success as well, so the caller never reads a word left from an earlier parse.
    if (refused_word)
        *refused_word = step == STEP_REFUSED ? m_refused_word : std::string();
    return step != STEP_REFUSED && step != STEP_FAILED;
}

ZEXE_RUN::STEP ZEXE_RUN::take_words(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i)
    {
        // A null entry is treated as an empty word, which goes to the file operation below.
        const char* word = argv[i] ? argv[i] : "";
        std::string text = word;
        STEP step;
        // "--name" is a long option and "-x" a short one. A bare "--" is refused, while a single
        // "-" and an empty word count as file arguments.
        if (text.size() > 2 && text.compare(0, 2, "--") == 0)
            step = take_long_option(text);
        else if (text.size() >= 2 && text[0] == '-' && text[1] != '-')
        {
            bool used_next = false;
            step = take_short_option(text, i + 1 < argc ? argv[i + 1] : nullptr, used_next);
            // The next word was the option's value, so it must not be read again as an option or a
            // file.
            if (used_next)
                ++i;
        }
        else if (text == "--")
        {
            zexe_post(MSG_ZEXE::E::UNKNOWN_OPTION(text));
            step = STEP_REFUSED;
        }
        else
            step = take_file_argument(word);
        // Just the option word is kept: if "-v" has its value in the next word and that is
        // refused, the caller gets "-v".
        if (step == STEP_REFUSED)
            m_refused_word = text;
        if (step != STEP_NEXT)
            return step;
    }
    return STEP_NEXT;
}

ZEXE_RUN::STEP ZEXE_RUN::take_long_option(const std::string& word)
{
    size_t equal = word.find('=');
    // In "--script=s.tcl" the sign is at index 8, so 6 characters from index 2 give "script".
    // Without a sign the rest of the word is the name.
    std::string name = word.substr(2, equal == std::string::npos ? std::string::npos : equal - 2);
    const ZEXE_OPTION_DEFINITION* row = m_tables.find_long(name);
    if (!row)
    {
        zexe_post(MSG_ZEXE::E::UNKNOWN_OPTION("--" + name));
        return STEP_REFUSED;
    }
    // Such a row exists to be named in --help=topic and can't be used as an option itself.
    if (row->kind == ACF_VARIABLE_TYPE_HELP_TOPIC)
        return refuse_help_topic(*row, "--" + name);
    if (equal == std::string::npos)
    {
        if (row->kind == ACF_VARIABLE_TYPE_STRING)
        {
            zexe_post(MSG_ZEXE::E::MISSING_VALUE("--" + name));
            return STEP_REFUSED;
        }
        return call_handler(*row, nullptr, word);
    }
    // The value starts after the first "=", so "--script=a=b" gives "a=b" and "--script=" an empty
    // value, not a missing one. It is passed on for any kind, which is how --help=flag reaches its
    // handler.
    std::string value = word.substr(equal + 1);
    return call_handler(*row, value.c_str(), word);
}

ZEXE_RUN::STEP ZEXE_RUN::take_short_option(const std::string& word, const char* next,
                                           bool& used_next)
{
    std::string option = word.substr(0, 2);
    const ZEXE_OPTION_DEFINITION* row = m_tables.find_short(word[1]);
    if (!row)
    {
        zexe_post(MSG_ZEXE::E::UNKNOWN_OPTION(option));
        return STEP_REFUSED;
    }
    if (row->kind == ACF_VARIABLE_TYPE_HELP_TOPIC)
        return refuse_help_topic(*row, option);
    if (row->kind != ACF_VARIABLE_TYPE_STRING)
    {
        // Letters can't be bundled: "-fv" is refused as a value given to -f, not read as -f and
        // -v.
        if (word.size() > 2)
        {
            zexe_post(MSG_ZEXE::E::UNEXPECTED_VALUE(option, word));
            return STEP_REFUSED;
        }
        return call_handler(*row, nullptr, word);
    }
    // An attached value begins at the third character, so "-vz" gives "z".
    if (word.size() > 2)
        return call_handler(*row, word.c_str() + 2, word);
    if (!next)
    {
        zexe_post(MSG_ZEXE::E::MISSING_VALUE(option));
        return STEP_REFUSED;
    }
    // The next word is taken whatever it looks like: "-v --flag" passes "--flag" as the value.
    used_next = true;
    return call_handler(*row, next, word + " " + next);
}

ZEXE_RUN::STEP ZEXE_RUN::take_file_argument(const char* word)
{
    unsigned int errors = msg_get_error_count();
    bool taken = m_framework.process_file_argument(word);
    zexe_msg_debug(dbg_name(), "process_file_argument(%s): %s", word, taken ? "true" : "false");
    if (taken)
        return STEP_NEXT;
    if (msg_get_error_count() == errors)
        zexe_post(MSG_ZEXE::E::ARGUMENT_REFUSED(word));
    return STEP_REFUSED;
}

ZEXE_RUN::STEP ZEXE_RUN::call_handler(const ZEXE_OPTION_DEFINITION& row, const char* value,
                                      const std::string& written)
{
    // Checked before the call, since a row without a handler is an error in the program's table
    // and not in the user's words.
    if (!row.handler)
        MSG_INTERNAL_ERROR::report("option handler != NULL", "ZEXE", __FILE__, __LINE__);
    unsigned int errors = msg_get_error_count();
    bool accepted = row.handler(row.kind, value);
    zexe_msg_debug(dbg_name(), "option %s: %s", written.c_str(), accepted ? "true" : "false");
    if (!accepted)
    {
        if (msg_get_error_count() == errors)
            zexe_post(MSG_ZEXE::E::OPTION_REFUSED(written));
        return STEP_REFUSED;
    }
    // Tested after each accepted handler, so a request is answered at its place in the line and
    // later words are ignored, even faulty ones.
    if (m_help_requested || m_version_requested)
        return answer_request();
    return STEP_NEXT;
}

ZEXE_RUN::STEP ZEXE_RUN::refuse_help_topic(const ZEXE_OPTION_DEFINITION& row,
                                           const std::string& written)
{
    zexe_post(MSG_ZEXE::E::HELP_ONLY_OPTION(written, row.long_name ? row.long_name : ""));
    return STEP_REFUSED;
}

ZEXE_RUN::STEP ZEXE_RUN::answer_request()
{
    ZEXE_USAGE usage(m_framework, m_tables);
    std::string text;
    if (m_version_requested)
        text = usage.version();
    else if (m_help_topic.empty())
        text = usage.usage();
    else if (!usage.topic_help(m_help_topic, text))
    {
        // An unknown topic is the user's mistake and refuses the line, whereas failed printing
        // below is a failure of the run.
        zexe_post(MSG_ZEXE::E::UNKNOWN_HELP_TOPIC(m_help_topic));
        return STEP_REFUSED;
    }
    if (print(text))
        return STEP_ANSWERED;
    zexe_post(MSG_ZEXE::E::OUTPUT_FAILED());
    return STEP_FAILED;
}

int ZEXE_RUN::run_program()
{
    if (m_framework.is_tcl_mode())
        MSG_INTERNAL_ERROR::report("Tcl mode is not supported", "ZEXE", __FILE__, __LINE__);
    if (m_framework.is_grunt_mode())
        MSG_INTERNAL_ERROR::report("grunt mode is not supported", "ZEXE", __FILE__, __LINE__);
    // This early return skips release_databases, so an override that fails must clean up what it
    // created itself.
    if (!m_framework.create_facade())
        return ZEXE_EXIT_FAILED;
    // From here on a returning step always leads to release_databases, even if this one fails, so
    // the release must cope with databases that are only partly set up.
    bool ok = m_framework.initialize_databases();
    if (ok)
    {
        m_framework.initialize_hearsay();
        if (MSG_I* info = m_framework.get_mode_info_message())
        {
            info->post();
            delete info;
        }
        bool parallel = m_framework.parallel_publicly_supported();
        // If the parallel start fails, execute and parallel_end are both skipped, but the write
        // steps below still run with ok false.
        ok = !parallel || m_framework.parallel_begin();
        if (ok)
        {
            ok = m_framework.execute();
            zexe_msg_debug(dbg_name(), "execute: %s", ok ? "true" : "false");
            if (parallel)
                m_framework.parallel_end();
        }
        // Both write steps run after a failure too. They receive the state so far and their answer
        // replaces it.
        ok = m_framework.write_reports(ok, m_framework.get_exe_name());
        ok = m_framework.write_databases(ok);
        m_framework.cleanup_hearsay();
    }
    // The release stands on the left so that it is called even when ok is false; the other way
    // round, && would skip it.
    ok = m_framework.release_databases() && ok;
    return ok ? ZEXE_EXIT_SUCCESS : ZEXE_EXIT_FAILED;
}

int zexe_standard_main(ZEXE_FRAMEWORK* framework, const ZEXE_OPTION_DEFINITION* const* tables,
                       int argc, const char* const* argv)
{
    // Failed until a run has returned its own status, so an early end can't look like success.
    int status = ZEXE_EXIT_FAILED;
    bool finished = msg_run_guarded([&] {
        if (!framework)
            MSG_INTERNAL_ERROR::report("framework != NULL", "ZEXE", __FILE__, __LINE__);
        if (!tables)
            MSG_INTERNAL_ERROR::report("tables != NULL", "ZEXE", __FILE__, __LINE__);
        if (argc > 0 && !argv)
            MSG_INTERNAL_ERROR::report("argv != NULL", "ZEXE", __FILE__, __LINE__);
        ZEXE_RUN run(*framework, tables);
        status = run.run(argc, argv);
    });
    std::fflush(stdout);
    std::fflush(stderr);
    // If the guarded part did not finish, the result is failed whatever status holds.
    return finished ? status : ZEXE_EXIT_FAILED;
}

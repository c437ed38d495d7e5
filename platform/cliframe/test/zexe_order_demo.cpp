// A small program on the command-line framework. It prints one line per
// call the framework makes, so tests can see the order of the calls.
#include "cliframe.h"

#include <cstdio>
#include <string>

namespace {

// Flushes after each line, so lines printed before an abrupt end are not lost in the buffer and
// keep their place relative to output written elsewhere.
void say(const std::string& line)
{
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Overrides only what the base leaves pure virtual, so the steps in between, such as
// create_facade, run with their base versions and print nothing. A single instance is shared,
// because handlers have no other way to reach the object.
class ZDEMO_FRAMEWORK : public ZEXE_FRAMEWORK
{
public:
    static ZDEMO_FRAMEWORK& instance()
    {
        static ZDEMO_FRAMEWORK framework;
        return framework;
    }

    const char* get_exe_name() const override { return "zexe_order_demo"; }
    const char* get_app_name() const override { return "Order demo"; }
    const char* get_dbg_name() const override { return "ZDEMO"; }
    const char* const* get_usages() const override
    {
        static const char* const usages[] = {"[-f] [-v <text>] <file>... --- show the calls",
                                             nullptr};
        return usages;
    }
    // Prints the word before judging it, so "refused.txt" appears in the output although it ends
    // the command line.
    bool process_file_argument(const char* word) override
    {
        say(std::string("file ") + word);
        return std::string(word) != "refused.txt";
    }
    bool post_check_arguments() override
    {
        say("post_check_arguments");
        return !m_no_check;
    }
    // The internal error is checked first, so it wins when both --internal and --fail are given.
    bool execute() override
    {
        say("execute");
        if (m_internal)
            MSG_INTERNAL_ERROR::report("demo invariant broken", "ZDEMO", __FILE__, __LINE__);
        return !m_fail;
    }

    // Set by option handlers during parsing and read only in post_check_arguments and execute.
    // Both come after the last word, so an option works the same wherever it stands among the
    // files.
    bool m_no_check = false;
    bool m_internal = false;
    bool m_fail = false;
};

bool zdemo_flag(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    say(std::string("handler flag") + (value ? std::string("=") + value : ""));
    return true;
}

bool zdemo_value(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    say(std::string("handler value=") + value);
    return true;
}

bool zdemo_secret(ACF_VARIABLE_TYPE_ENUM, const char*)
{
    say("handler secret");
    return true;
}

// Like the handlers of --internal and --fail, it prints nothing; the effect shows only in the
// later step.
bool zdemo_no_check(ACF_VARIABLE_TYPE_ENUM, const char*)
{
    ZDEMO_FRAMEWORK::instance().m_no_check = true;
    return true;
}

bool zdemo_internal(ACF_VARIABLE_TYPE_ENUM, const char*)
{
    ZDEMO_FRAMEWORK::instance().m_internal = true;
    return true;
}

bool zdemo_fail(ACF_VARIABLE_TYPE_ENUM, const char*)
{
    ZDEMO_FRAMEWORK::instance().m_fail = true;
    return true;
}

// Rows are filled by position, so the values must follow the field order of
// ZEXE_OPTION_DEFINITION, with the two zeros after the name standing for its reserved pointers.
// The true in the "secret" row is the hidden field.
const ZEXE_OPTION_DEFINITION zdemo_option_def[] = {
    {'f', "flag", 0, 0, "a flag option", ACF_VARIABLE_TYPE_FLAG, false, zdemo_flag, "DEMO_FLAG",
     "zdemo.options.hlp"},
    {'v', "value", 0, 0, "text", ACF_VARIABLE_TYPE_STRING, false, zdemo_value, "DEMO_VALUE",
     "zdemo.options.hlp"},
    {0, "secret", 0, 0, "a hidden option", ACF_VARIABLE_TYPE_FLAG, true, zdemo_secret,
     "DEMO_SECRET", "zdemo.options.hlp"},
    {0, "no_check", 0, 0, "refuse the command line after the arguments", ACF_VARIABLE_TYPE_FLAG,
     false, zdemo_no_check, "DEMO_NO_CHECK", "zdemo.options.hlp"},
    {0, "internal", 0, 0, "report an internal error in execute", ACF_VARIABLE_TYPE_FLAG, false,
     zdemo_internal, "DEMO_INTERNAL", "zdemo.options.hlp"},
    {0, "fail", 0, 0, "let execute fail", ACF_VARIABLE_TYPE_FLAG, false, zdemo_fail, "DEMO_FAIL",
     "zdemo.options.hlp"},
    {0, "topic", 0, 0, nullptr, ACF_VARIABLE_TYPE_HELP_TOPIC, false, nullptr, "DEMO_TOPIC",
     "zdemo.options.hlp"},
    {},
};

// The common options come first because the first table that holds a name wins, so --help and
// --version cannot be shadowed by the demo's own table.
int zdemo_main(int argc, char** argv)
{
    const ZEXE_OPTION_DEFINITION* const tables[] = {zexe_get_common_options(), zdemo_option_def,
                                                    nullptr};
    return zexe_standard_main(&ZDEMO_FRAMEWORK::instance(), tables, argc, argv);
}

}  // namespace

int main(int argc, char** argv)
{
    msg_set_stack_size(0);
    return msg_exe_main(argc, argv, zdemo_main);
}

// One run of a command line through the framework (see cliframe.h).
#pragma once

#include "zexe_option_tables.h"

#include <string>

class ZEXE_RUN
{
public:
    ZEXE_RUN(ZEXE_FRAMEWORK& framework, const ZEXE_OPTION_DEFINITION* const* tables);
    ~ZEXE_RUN();
    ZEXE_RUN(const ZEXE_RUN&) = delete;
    ZEXE_RUN& operator=(const ZEXE_RUN&) = delete;

    int run(int argc, const char* const* argv);
    // Only the words' handlers, in order (zexe_parse_arguments).
    bool parse(int argc, const char* const* argv, std::string* refused_word);

    // The run of the calling thread, for the common options' handlers.
    static ZEXE_RUN* current();
    void request_help(const char* topic);
    void request_version();

private:
    enum STEP
    {
        STEP_NEXT,     // go on with the next word
        STEP_REFUSED,  // the command line is refused
        STEP_ANSWERED, // help or version was printed
        STEP_FAILED,   // help or version could not be printed
    };

    STEP take_words(int argc, const char* const* argv);
    STEP take_long_option(const std::string& word);
    STEP take_short_option(const std::string& word, const char* next, bool& used_next);
    STEP take_file_argument(const char* word);
    STEP call_handler(const ZEXE_OPTION_DEFINITION& row, const char* value,
                      const std::string& written);
    STEP refuse_help_topic(const ZEXE_OPTION_DEFINITION& row, const std::string& written);
    STEP answer_request();
    int run_program();
    const char* dbg_name() const;

    ZEXE_FRAMEWORK& m_framework;
    ZEXE_OPTION_TABLES m_tables;
    ZEXE_RUN* m_outer_run;
    bool m_help_requested = false;
    bool m_version_requested = false;
    std::string m_help_topic;
    std::string m_refused_word;
};

/*
 * Offers the command-line parsing of a run without the program behind it. A small framework passes
 * file words to the caller's function, and ZEXE_RUN::parse calls the option handlers in order but
 * never reaches the check or execute steps.
 */
#include "zexe_run.h"

namespace {

// The framework of a parse-only run: file words go to the caller, nothing runs.
class ZEXE_PARSE_ONLY : public ZEXE_FRAMEWORK
{
public:
    explicit ZEXE_PARSE_ONLY(bool (*file_word)(const char*)) : m_file_word(file_word) {}
    const char* get_exe_name() const override { return m_name; }
    const char* get_app_name() const override { return m_name; }
    const char* get_dbg_name() const override { return "ZEXE"; }
    const char* const* get_usages() const override { return m_usages; }
    // Without a function each file word is refused, so a caller that takes options alone may pass
    // null.
    bool process_file_argument(const char* word) override { return m_file_word && m_file_word(word); }
    bool post_check_arguments() override { return true; }
    bool execute() override { return true; }

private:
    bool (*m_file_word)(const char*);
    const char* m_name = "";
    const char* const m_usages[2] = {"[options]", nullptr};
};

}  // namespace

bool zexe_parse_arguments(const ZEXE_OPTION_DEFINITION* const* tables, int argc,
                          const char* const* argv, bool (*file_word)(const char* word),
                          std::string* refused_word)
{
    // Null tables count as an empty list, which leaves each option unknown instead of crashing the
    // row search.
    static const ZEXE_OPTION_DEFINITION* const no_tables[] = {nullptr};
    ZEXE_PARSE_ONLY framework(file_word);
    ZEXE_RUN run(framework, tables ? tables : no_tables);
    return run.parse(argc, argv, refused_word);
}

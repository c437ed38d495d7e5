// The table-driven argument parser (PGM_COMMON_CMD) and its coloured
// message lines (PGM_COMMON_MSG).
#include "pgm_common_export.h"
#include "pgm_common_report.h"

#include "genutil.h"
#include "memtrack.h"
#include "settings.h"

#include <cstdarg>

// Fills a caller's table of arguments from command line words, writing each value through the
// entry's pointer, and prints messages and help from that table. The argc/argv form of
// parse_argument takes out two built-in arguments with split_arg, applies them first, then gives
// the rest to the list form, which sends each dashed word through update_argument. Mistakes in the
// words print an error line and return a code: 2 unknown, 3 duplicate, 4 clash with a built-in
// name, 5 missing or unwanted value, 6 not an integer. Zero means success.
static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

// Indexed by the entry's type, so the order must follow the enum's.
const char* const PGM_COMMON_CMD_ARG_NAMES[PGM_COMMON_CMD_ARG_MAX] = {"FLAG", "INTEGER", "STRING"};
const char* const PGM_COMMON_MSG_PRINT_THREE_SPACE = "   ";

namespace {

constexpr DWORD NOT_FOUND = DWORD(-1);
const char* const INI_ARGUMENT = "ini";

bool same_name(const std::string& a, const std::string& b)
{
    return gen_stricmp(a.c_str(), b.c_str()) == 0;
}

// Returns the first entry whose name matches without regard to case; a second entry of the same
// name could never be reached, which is why unit_test refuses one.
DWORD find_entry(const std::string& name, DWORD arg_count, const PGM_COMMON_CMD_ARG_STRUCT* arg_list)
{
    for (DWORD i = 0; i < arg_count; ++i)
        if (same_name(arg_list[i].name, name))
            return i;
    return NOT_FOUND;
}

std::string without_dashes(const std::string& word)
{
    // A word made only of dashes has no other character, so the search gives npos; the min turns
    // that into an empty name, where substr(npos) would throw.
    return word.substr(std::min(word.find_first_not_of('-'), word.size()));
}

// What printf makes of a format without arguments, without reading any.
std::string literal_of_format(const char* text)
{
    std::string literal;
    for (const char* c = text; *c; ++c)
    {
        // A doubled percent sign is copied once and its twin skipped, anything else is kept: "50%%
        // of %s" becomes "50% of %s".
        literal += *c;
        if (c[0] == '%' && c[1] == '%')
            ++c;
    }
    return literal;
}

void error_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void error_line(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = stl_vsprintf(format, args);
    va_end(args);
    // The finished text goes through "%s", so a percent sign typed by the user is not taken for a
    // format a second time.
    PGM_COMMON_MSG::print_msg(PGM_COMMON_MSG_ERROR, 0, "%s", text.c_str());
}

// Applies an INTEGER or STRING value; the word is known to hold "=".
DWORD apply_value(const std::string& name, const std::string& value, const std::string& word,
                  PGM_COMMON_CMD_ARG_STRUCT* arg_list, DWORD index, bool& ini_applied)
{
    const PGM_COMMON_CMD_ARG_STRUCT& entry = arg_list[index];
    if (value.empty())
    {
        error_line("INT and STR argument's value cannot be empty string: %s (%s)", name.c_str(), word.c_str());
        return 5;
    }
    if (entry.type == PGM_COMMON_CMD_ARG_INTEGER)
        return PGM_COMMON_CMD::update_integer_argument(value, arg_list, index);
    *static_cast<std::string*>(entry.ptr) = entry.upper_case ? stl_toupper(value) : value;
    if (name != INI_ARGUMENT)
        return 0;
    // A setting needs a name as well as the "=" before its value.
    const size_t equal = value.find('=');
    // Both sides of the first "=" must hold text: "a=b" passes with equal at 1, while "=b" (equal
    // 0) and "a=" (equal + 1 is the size) are refused. "a=b=c" sets a to "b=c".
    if (equal == std::string::npos || equal == 0 || equal + 1 == value.size())
    {
        error_line("Internal INI must follow format --ini=<ini string>=<ini value> but found \"%s\"", value.c_str());
        return 5;
    }
    cfg_set_value(value.substr(0, equal), value.substr(equal + 1));
    // Only noted here; the list form of parse_argument reports it once, after the last word.
    ini_applied = true;
    return 0;
}

}  // namespace

void PGM_COMMON_MSG::print_msg(PGM_COMMON_MSG_TYPE type, DWORD indent, const char* format, ...)
{
    // Rows are picked by the numeric value of the message type, so they must stay in the enum's
    // order.
    static const struct
    {
        const char* colour;
        const char* prefix;
    } kinds[] = {
        {"", ""},                          // normal
        {"\033[0;34m", "Warning: "},       // warning
        {"\033[0;36m", "Debug: "},         // debug
        {"\033[0;31m", "Error: "},         // error
        {"\033[0;35m", ""},                // information
    };
    va_list args;
    va_start(args, format);
    std::string text = stl_vsprintf(format, args);
    va_end(args);
    // A type outside the table prints as a normal line instead of reading past the last row.
    const auto& kind = kinds[unsigned(type) < 5 ? unsigned(type) : 0];
    std::string line = kind.colour;
    for (DWORD i = 0; i < indent; ++i)
        line += PGM_COMMON_MSG_PRINT_THREE_SPACE;
    // The colour is reset only when one was started, so normal lines carry no escape codes.
    line += kind.prefix + text + (*kind.colour ? "\033[0m" : "") + "\n";
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

void PGM_COMMON_CMD::prepare_check_list(DWORD arg_count, std::vector<bool>& check_list)
{
    // Appends and does not clear, so the list must come in empty for positions to equal entry
    // indexes.
    check_list.insert(check_list.end(), arg_count, false);
}

DWORD PGM_COMMON_CMD::check_duplicated_arg(std::vector<bool>& check_list, std::string type_name, std::string name,
                                           DWORD arg_index)
{
    PGM_COMMON_CHECK(arg_index < check_list.size(), "arg_index < check_list.size()");
    const bool seen = check_list[arg_index];
    check_list[arg_index] = true;
    // The ini argument may be repeated, since each use can name another setting.
    if (!seen || name == INI_ARGUMENT)
        return 0;
    error_line("Duplication %s argument: %s", type_name.c_str(), name.c_str());
    return 3;
}

DWORD PGM_COMMON_CMD::update_integer_argument(std::string value, PGM_COMMON_CMD_ARG_STRUCT* arg_list, DWORD arg_index)
{
    bool ok = true;
    // Takes the prefixed forms too: "0x10" stores 16. On failure the target keeps its old value.
    const int number = PGM_COMMON::convert_string_to_integer(value, false, &ok);
    if (!ok)
    {
        error_line("Unable to convert the argument's value to integer: %s", arg_list[arg_index].name.c_str());
        return 6;
    }
    *static_cast<int*>(arg_list[arg_index].ptr) = number;
    return 0;
}

// Applies one word whose dashes are already gone. The argument is rewritten to its bare name, also
// on failure, and the caller collects that: "count=0x10" leaves "count" behind and passes on the
// value "0x10".
DWORD PGM_COMMON_CMD::update_argument(std::vector<bool>& check_list, std::string& argument, DWORD arg_count,
                                      PGM_COMMON_CMD_ARG_STRUCT* arg_list, bool& ini_applied)
{
    const std::string word = argument;
    const size_t equal = word.find('=');
    const bool has_value = equal != std::string::npos;
    // Without "=" the position is npos, and substr then returns the whole word as the name.
    const std::string name = word.substr(0, equal);
    const std::string value = has_value ? word.substr(equal + 1) : std::string();
    argument = name;
    const DWORD index = find_entry(name, arg_count, arg_list);
    // The type is checked along with the lookup because it indexes the name table a few lines
    // down.
    if (index == NOT_FOUND || arg_list[index].type >= PGM_COMMON_CMD_ARG_MAX)
    {
        error_line("Argument: %s (%s) is not supported", name.c_str(), word.c_str());
        return 2;
    }
    const PGM_COMMON_CMD_ARG_STRUCT& entry = arg_list[index];
    // Comes before any look at the value, so a repeated argument returns 3 even when its value is
    // also wrong.
    if (check_duplicated_arg(check_list, PGM_COMMON_CMD_ARG_NAMES[entry.type], name, index) != 0)
        return 3;
    if (entry.type == PGM_COMMON_CMD_ARG_FLAG)
    {
        if (has_value)
        {
            error_line("FLAG argument shouldn't have \"=\" sign and any value: %s (%s)", name.c_str(), word.c_str());
            return 5;
        }
        bool& flag = *static_cast<bool*>(entry.ptr);
        // Naming a flag inverts its default, so one that starts true is switched off. This relies
        // on duplicates being refused, as a second toggle would undo the first.
        flag = !flag;
        return 0;
    }
    if (!has_value)
    {
        error_line("INT and STR argument expected to have \"=\" between argument and value: %s", name.c_str());
        return 5;
    }
    return apply_value(name, value, word, arg_list, index, ini_applied);
}

DWORD PGM_COMMON_CMD::parse_argument(PGM_STRING_LIST arguments, DWORD arg_count, PGM_COMMON_CMD_ARG_STRUCT* arg_list,
                                     PGM_STRING_LIST& filepaths, PGM_STRING_LIST* applied)
{
    // Made anew for each call, so duplicates are found only among the words of one call.
    std::vector<bool> check_list;
    prepare_check_list(arg_count, check_list);
    // An empty table is not allowed, even when there are no words to parse.
    PGM_COMMON_CHECK(check_list.size() > 0, "check_list.size() > 0");
    bool ini_applied = false;
    for (const std::string& word : arguments)
    {
        // Words without a leading dash, empty ones included, are kept as file paths in the order
        // given.
        if (word.empty() || word[0] != '-')
        {
            filepaths.push_back(word);
            continue;
        }
        std::string argument = without_dashes(word);
        DWORD result = update_argument(check_list, argument, arg_count, arg_list, ini_applied);
        // Stops at the first bad word. Values of earlier words stay written, and the ini notice
        // below is not sent.
        if (result != 0)
            return result;
        if (applied)
            applied->push_back(argument);
    }
    if (ini_applied)
        cfg_zexe_ini_applied();
    return 0;
}

void PGM_COMMON_CMD::split_arg(int argc, const char* const* argv, DWORD arg_count,
                               const PGM_COMMON_CMD_ARG_STRUCT* arg_list, PGM_STRING_LIST& others,
                               PGM_STRING_LIST& matched)
{
    // Starts at 1 to leave out the program name.
    for (int i = 1; i < argc; ++i)
    {
        const std::string word = argv[i] ? argv[i] : "";
        const std::string name = without_dashes(word).substr(0, without_dashes(word).find('='));
        // The dash is required so that a file simply called "ini" still counts as a path. The
        // whole word is passed on, value included, because it is parsed later.
        const bool names_entry = !word.empty() && word[0] == '-' && find_entry(name, arg_count, arg_list) != NOT_FOUND;
        (names_entry ? matched : others).push_back(word);
    }
}

DWORD PGM_COMMON_CMD::parse_argument(int argc, const char* const* argv, DWORD arg_count,
                                     PGM_COMMON_CMD_ARG_STRUCT* arg_list, PGM_STRING_LIST& filepaths,
                                     PGM_STRING_LIST* applied)
{
    bool unhide_all = false;
    std::string ini;
    PGM_COMMON_CMD_ARG_STRUCT built_in[] = {
        {"unhide_all_arg", PGM_COMMON_CMD_ARG_FLAG, &unhide_all, false, false, ""},
        {INI_ARGUMENT, PGM_COMMON_CMD_ARG_STRING, &ini, false, false, ""},
    };
    // Runs before any word is parsed, so a clash returns 4 with no variable touched.
    for (DWORD i = 0; i < arg_count; ++i)
        for (const PGM_COMMON_CMD_ARG_STRUCT& own : built_in)
            if (same_name(arg_list[i].name, own.name))
            {
                error_line("\"%s\" has been used for internal %s argument", own.name.c_str(),
                           PGM_COMMON_CMD_ARG_NAMES[own.type]);
                return 4;
            }
    PGM_STRING_LIST others, matched;
    split_arg(argc, argv, 2, built_in, others, matched);
    // The list form appends, so a list that already held entries would mix old paths with new
    // ones.
    PGM_COMMON_CHECK(filepaths.size() == 0, "filepaths.size() == 0");
    // Stays empty, as split_arg puts only dashed words into matched.
    PGM_STRING_LIST no_paths;
    // The built-in arguments go first, wherever they stood on the line, so ini settings are made
    // before the caller's own arguments are read.
    DWORD result = parse_argument(matched, 2, built_in, no_paths, nullptr);
    if (result != 0)
        return result;
    // Changes the caller's table itself, so a later print_help lists the formerly hidden entries
    // too.
    if (unhide_all)
        for (DWORD i = 0; i < arg_count; ++i)
            arg_list[i].hidden = false;
    return parse_argument(others, arg_count, arg_list, filepaths, applied);
}

std::string PGM_COMMON_CMD::print_arg_value(const PGM_COMMON_CMD_ARG_STRUCT* arg_list, DWORD arg_index)
{
    const PGM_COMMON_CMD_ARG_STRUCT& entry = arg_list[arg_index];
    PGM_COMMON_CHECK(entry.type < PGM_COMMON_CMD_ARG_MAX, "type < PGM_COMMON_CMD_ARG_MAX");
    PGM_COMMON_CHECK(entry.ptr != nullptr, "arg_list[arg_index].ptr != NULL");
    switch (entry.type)
    {
    case PGM_COMMON_CMD_ARG_FLAG:
        return *static_cast<const bool*>(entry.ptr) ? "TRUE" : "FALSE";
    case PGM_COMMON_CMD_ARG_INTEGER:
        return stl_sprintf("%d", *static_cast<const int*>(entry.ptr));
    // Can only be a string here, because the check above has ruled out types beyond the enum.
    default:
        return *static_cast<const std::string*>(entry.ptr);
    }
}

void PGM_COMMON_CMD::print_help(bool after_parse, DWORD arg_count, const PGM_COMMON_CMD_ARG_STRUCT* arg_list,
                                const PGM_STRING_LIST& filepaths, DWORD help_count,
                                const PGM_COMMON_CMD_HELP_STRUCT* help_list)
{
    const PGM_COMMON_MSG_TYPE info = PGM_COMMON_MSG_INFO;
    if (!after_parse)
    {
        PGM_COMMON_MSG::print_msg(info, 0, "\nFormat:\n");
        PGM_COMMON_MSG::print_msg(info, 1, "1) FLAG: --flag");
        PGM_COMMON_MSG::print_msg(info, 1, "2) INTEGER: --integer=123");
        PGM_COMMON_MSG::print_msg(info, 1, "3) STRING: --string=abc or --string=\"abc\"");
    }
    PGM_COMMON_MSG::print_msg(info, 0, "\n*********** Updated Arguments ***********");
    for (unsigned kind = 0; kind < PGM_COMMON_CMD_ARG_MAX; ++kind)
    {
        PGM_COMMON_MSG::print_msg(info, 0, "\nList of %s arguments:\n", PGM_COMMON_CMD_ARG_NAMES[kind]);
        // Numbering restarts for each type and advances only for printed entries, so hidden ones
        // leave no gap.
        int counter = 1;
        for (DWORD i = 0; i < arg_count; ++i)
            if (arg_list[i].type == kind && !arg_list[i].hidden)
                PGM_COMMON_MSG::print_msg(info, 1, "%d) %s (%s) : %s", counter++, arg_list[i].name.c_str(),
                                          print_arg_value(arg_list, i).c_str(), arg_list[i].help.c_str());
    }
    if (after_parse && !filepaths.empty())
    {
        PGM_COMMON_MSG::print_msg(info, 0, "\nList of filepaths:\n");
        for (size_t i = 0; i < filepaths.size(); ++i)
            PGM_COMMON_MSG::print_msg(info, 1, "%d) %s", int(i + 1), filepaths[i].c_str());
    }
    PGM_COMMON_MSG::print_msg(info, 0, "\n*********** Usage ***********\n");
    PGM_COMMON_MSG::print_msg(info, 0, "Usage:\n");
    // Usage texts are written as printf formats but have no arguments, so they are reduced to
    // plain text first.
    for (DWORD i = 0; i < help_count; ++i)
        PGM_COMMON_MSG::print_msg(info, help_list[i].indent, "%s", literal_of_format(help_list[i].text).c_str());
    PGM_COMMON_MSG::print_msg(info, 0, "\n");
}

// Checks a table without parsing anything: known types, non-null pointers and names that differ by
// more than case.
void PGM_COMMON_CMD::unit_test(DWORD arg_count, const PGM_COMMON_CMD_ARG_STRUCT* arg_list)
{
    for (DWORD arg_index = 0; arg_index < arg_count; ++arg_index)
    {
        const PGM_COMMON_CMD_ARG_STRUCT& entry = arg_list[arg_index];
        PGM_COMMON_CHECK(entry.type < PGM_COMMON_CMD_ARG_MAX, "arg_list[arg_index].type < PGM_COMMON_CMD_ARG_MAX");
        PGM_COMMON_CHECK(entry.ptr != nullptr, "arg_list[arg_index].ptr != NULL");
        for (DWORD earlier = 0; earlier < arg_index; ++earlier)
            if (same_name(arg_list[earlier].name, entry.name))
                PGM_COMMON_FAIL_FORMAT("Found duplicated argument %s", entry.name.c_str());
        // The text is dropped; the call reads the variable through the entry's pointer as its
        // declared type.
        print_arg_value(arg_list, arg_index);
    }
    PGM_COMMON_MSG::print_msg(PGM_COMMON_MSG_DEBUG, 1, "Total of supported argument count: %d", int(arg_count));
}

/*
 * Builds the texts that answer --help and --version from the framework's names and usage lines and
 * from the option rows. The usage text lists visible options in table order with aligned
 * descriptions, then the visible help topics. Help on one topic starts with a line from its row
 * and adds the matching section of a help file, if one is found. Nothing is printed here: the
 * texts go back to the run.
 */
#include "zexe_usage.h"

#include "genutil.h"

#include <algorithm>
#include <fstream>

#ifndef ZEXE_VERSION_TEXT
// Used when the build does not define the version text.
#define ZEXE_VERSION_TEXT "1.0.0"
#endif

namespace {

// Options wider than this put their description right after them.
const size_t MAX_COLUMN = 32;

std::string text_of(const char* text)
{
    return text ? text : "";
}

bool is_listed_option(const ZEXE_OPTION_DEFINITION& row)
{
    return !row.hidden && row.kind != ACF_VARIABLE_TYPE_HELP_TOPIC;
}

bool is_listed_topic(const ZEXE_OPTION_DEFINITION& row)
{
    return !row.hidden && row.kind == ACF_VARIABLE_TYPE_HELP_TOPIC && row.long_name;
}

// The description of a flag stands beside it; a value option names its
// value with it instead.
std::string side_text(const ZEXE_OPTION_DEFINITION& row)
{
    return row.kind == ACF_VARIABLE_TYPE_FLAG ? text_of(row.description) : std::string();
}

std::string listing_line(const std::string& left, const std::string& right, size_t column)
{
    std::string line = "  " + left;
    // Pads the left part to the column and adds two blanks: 10 characters with column 13 get 3 + 2
    // blanks. A left part wider than the column gets just the two, because the subtraction would
    // wrap around below zero.
    if (!right.empty())
        line += std::string(left.size() < column ? column - left.size() : 0, ' ') + "  " + right;
    return line + "\n";
}

bool read_topic_from(const std::string& path, const std::string& id, std::string& text)
{
    std::ifstream in(path);
    if (!in)
        return false;
    bool inside = false;
    bool found = false;
    std::string line;
    text.clear();
    while (std::getline(in, line))
    {
        // getline leaves the carriage return of files with Windows line ends, and "[id]" would
        // then not be seen as a heading.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
        {
            // Any heading closes the section before it. If the same id occurs twice, the text of
            // both sections is joined.
            inside = line.substr(1, line.size() - 2) == id;
            found = found || inside;
            continue;
        }
        if (inside)
            text += line + "\n";
    }
    // Blank lines at the end of a section are dropped, leaving one line end.
    while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\n\n") == 0)
        text.pop_back();
    // A heading with no lines under it still counts as found, with empty text.
    return found;
}

}  // namespace

bool zexe_read_help_topic(const char* help_file, const char* help_id, std::string& text)
{
    if (!help_file || !help_id || !*help_file)
        return false;
    // The folder of the program is tried before the installed help, so a file there takes
    // precedence when it has the topic.
    for (const std::string& folder : {gen_get_module_path(), gen_get_install_path() + "/help"})
        if (read_topic_from(folder + "/" + help_file, help_id, text))
            return true;
    return false;
}

ZEXE_USAGE::ZEXE_USAGE(const ZEXE_FRAMEWORK& framework, const ZEXE_OPTION_TABLES& tables)
    : m_framework(framework), m_tables(tables)
{
}

std::string ZEXE_USAGE::option_words(const ZEXE_OPTION_DEFINITION& row)
{
    // For an option with a value the description serves as the value's name: "text" gives "-v,
    // --value=<text>".
    std::string value = "<" + (row.description ? text_of(row.description) : "value") + ">";
    bool takes_value = row.kind == ACF_VARIABLE_TYPE_STRING;
    if (!row.long_name)
        return std::string("-") + row.short_name + (takes_value ? " " + value : "");
    // Four blanks take the place of "-f, ", so long names line up whether or not a row has a
    // letter.
    std::string words = row.short_name ? std::string("-") + row.short_name + ", " : "    ";
    return words + "--" + row.long_name + (takes_value ? "=" + value : "");
}

std::string ZEXE_USAGE::header() const
{
    return text_of(m_framework.get_app_name()) + " (" + text_of(m_framework.get_exe_name()) + ")";
}

std::string ZEXE_USAGE::usage() const
{
    std::string text = header() + "\n\nUsage:\n";
    for (const char* const* line = m_framework.get_usages(); line && *line; ++line)
        text += "  " + text_of(m_framework.get_exe_name()) + " " + *line + "\n";

    // Only options with text beside them widen the column, and none beyond MAX_COLUMN, so one very
    // long option can't push all descriptions to the right.
    size_t column = 0;
    for (const ZEXE_OPTION_DEFINITION* row : m_tables.rows())
        if (is_listed_option(*row) && !side_text(*row).empty())
            column = std::max(column, std::min(option_words(*row).size(), MAX_COLUMN));
    text += "\nOptions:\n";
    for (const ZEXE_OPTION_DEFINITION* row : m_tables.rows())
        if (is_listed_option(*row))
            text += listing_line(option_words(*row), side_text(*row), column);

    std::string topics;
    for (const ZEXE_OPTION_DEFINITION* row : m_tables.rows())
        if (is_listed_topic(*row))
            topics += std::string("  --help=") + row->long_name + "\n";
    if (!topics.empty())
        text += "\nHelp topics:\n" + topics;
    return text;
}

std::string ZEXE_USAGE::version() const
{
    return header() + " Version " + ZEXE_VERSION_TEXT + "\n";
}

bool ZEXE_USAGE::topic_help(const std::string& topic, std::string& text) const
{
    // A single character is tried as a letter first and then as a long name, so the letter wins if
    // both exist.
    const ZEXE_OPTION_DEFINITION* row = topic.size() == 1 ? m_tables.find_short(topic[0]) : nullptr;
    if (!row)
        row = m_tables.find_long(topic);
    if (!row)
        return false;
    text = row->kind == ACF_VARIABLE_TYPE_HELP_TOPIC
               ? header() + ": " + text_of(row->long_name) + "\n"
               : listing_line(option_words(*row), side_text(*row), 0);
    std::string details;
    // Missing help text is no failure: the row is known, so the caller still gets its line and a
    // note.
    if (zexe_read_help_topic(row->help_file, row->help_id, details))
        text += "\n" + details;
    else
        text += "\nNo further help is available.\n";
    return true;
}

// String splitting, grouping, cleaning, keyword replacement and wildcards of PGM_COMMON.
#include "pgm_common_export.h"
#include "memtrack.h"
#include "pgm_common_report.h"
#include "pgm_common_text.h"

#include "genutil.h"

#include <algorithm>
#include <cstdio>

static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

namespace {

// Removes every blank (or tab) directly after or before each occurrence of
// token. A removal can only make a new occurrence at or after the place it
// was made, so each search goes on from there instead of from the start.
void remove_white_space_after(std::string& text, const std::string& token, char white)
{
    const std::string pattern = token + white;
    for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at))
        text.erase(at + token.size(), 1);
}

void remove_white_space_before(std::string& text, const std::string& token, char white)
{
    const std::string pattern = white + token;
    for (size_t at = text.find(pattern); at != std::string::npos;
         at = text.find(pattern, at > token.size() ? at - token.size() : 0))
        text.erase(at, 1);
}

// Steps shared by both splitters before the text is cut.
std::string prepare_split(std::string string, const std::string& split, bool trim, DWORD max_count,
                          const PGM_STRING_LIST& tokens, bool remove_carriage_return)
{
    PGM_COMMON_CHECK(max_count != 0 && max_count != 1, "max_count != 0 && max_count != 1");
    PGM_COMMON_CHECK(!string.empty(), "!string.empty()");
    PGM_COMMON_CHECK(!split.empty(), "!split.empty()");
    for (const std::string& token : tokens)
    {
        if (token.empty())
            continue;
        remove_white_space_after(string, token, ' ');
        remove_white_space_after(string, token, '\t');
        remove_white_space_before(string, token, ' ');
        remove_white_space_before(string, token, '\t');
    }
    if (trim)
        string = pgm_trimmed(string);
    if (remove_carriage_return && split == "\n" && string.find("\r\n") != std::string::npos)
        string = PGM_COMMON::get_rid_carriage_return(string);
    return string;
}

// Appends a part a separator ended; true when the list is full (max_count - 1 parts).
bool add_part(PGM_STRING_LIST& list, std::string part, bool trim, bool keep_empty, DWORD max_count,
              const std::string& suffix)
{
    if (trim)
        part = pgm_trimmed(part);
    if (!part.empty())
        list.push_back(part + suffix);
    else if (keep_empty)
        list.push_back(part);
    return max_count != DWORD(-1) && list.size() == size_t(max_count) - 1;
}

void add_last_part(PGM_STRING_LIST& list, std::string part, bool trim, bool keep_empty)
{
    if (trim)
        part = pgm_trimmed(part);
    if (!part.empty() || (!list.empty() && keep_empty))
        list.push_back(part);
}

}  // namespace

PGM_STRING_LIST PGM_COMMON::split_string(std::string string, std::string split, bool trim, bool keep_empty,
                                         DWORD max_count, PGM_STRING_LIST tokens, std::string suffix,
                                         bool remove_carriage_return)
{
    string = prepare_split(string, split, trim, max_count, tokens, remove_carriage_return);
    PGM_STRING_LIST list;
    size_t part_start = 0;
    size_t at = 0;
    while (at + split.size() <= string.size())
    {
        if (string.compare(at, split.size(), split) != 0)
        {
            ++at;
            continue;
        }
        bool full = add_part(list, string.substr(part_start, at - part_start), trim, keep_empty, max_count, suffix);
        at += split.size();
        part_start = at;
        if (full)
            break;
    }
    add_last_part(list, string.substr(part_start), trim, keep_empty);
    return list;
}

PGM_STRING_LIST PGM_COMMON::backup_split_string(std::string string, std::string split, bool trim, bool keep_empty,
                                                DWORD max_count, PGM_STRING_LIST tokens, std::string suffix,
                                                bool remove_carriage_return)
{
    std::string rest = prepare_split(string, split, trim, max_count, tokens, remove_carriage_return);
    PGM_STRING_LIST list;
    for (size_t at = rest.find(split); at != std::string::npos; at = rest.find(split))
    {
        std::string part = rest.substr(0, at);
        rest = rest.substr(at + split.size());
        if (trim)
            rest = pgm_trimmed(rest);
        if (add_part(list, part, trim, keep_empty, max_count, suffix))
            break;
    }
    add_last_part(list, rest, trim, keep_empty);
    return list;
}

PGM_STRING_GROUPS PGM_COMMON::get_string_groups(std::string string, DWORD group_size)
{
    PGM_COMMON_CHECK(group_size > 0 || group_size == DWORD(-1), "group_size > 0 || group_size == DWORD(-1)");
    PGM_STRING_GROUPS groups;
    if (string.empty())
        return groups;
    for (const std::string& group : split_string(string, "),", true, false, DWORD(-1), {",", "(", ")"}, ")", true))
    {
        PGM_COMMON_CHECK(group.size() >= 3, "group.size() >= 3");
        PGM_COMMON_CHECK(group.front() == '(' && group.back() == ')',
                         "group.at(0) == '(' && group.at(group.size()-1) == ')'");
        PGM_STRING_LIST words =
            split_string(group.substr(1, group.size() - 2), ",", true, false, DWORD(-1), {}, "", true);
        PGM_COMMON_CHECK(!words.empty(), "words.size() > 0");
        PGM_COMMON_CHECK(group_size == DWORD(-1) || DWORD(words.size()) == group_size,
                         "DWORD(words.size()) == group_size");
        groups.push_back(words);
    }
    return groups;
}

PGM_DWORD_GROUPS PGM_COMMON::get_dword_groups(std::string string, DWORD group_size)
{
    PGM_DWORD_GROUPS groups;
    for (const PGM_STRING_LIST& words : get_string_groups(string, group_size))
    {
        std::vector<DWORD> values;
        for (const std::string& word : words)
            values.push_back(convert_string_to_dword(word, false, nullptr, nullptr, false));
        groups.push_back(values);
    }
    return groups;
}

std::string PGM_COMMON::get_rid_header_and_trailer_white_space_and_comment(std::string string,
                                                                           PGM_STRING_LIST comments)
{
    for (const std::string& comment : comments)
    {
        PGM_COMMON_CHECK(!comment.empty(), "comment.size()");
        size_t at = string.find(comment);
        if (at != std::string::npos)
            string.erase(at);
    }
    return pgm_trimmed(string);
}

std::string PGM_COMMON::get_rid_white_space_and_comment(std::string string, PGM_STRING_LIST comments)
{
    string = get_rid_header_and_trailer_white_space_and_comment(string, comments);
    for (char white : {' ', '\t', '\r', '\n'})
        string.erase(std::remove(string.begin(), string.end(), white), string.end());
    return string;
}

std::string PGM_COMMON::get_rid_carriage_return(std::string string)
{
    std::string result;
    result.reserve(string.size());
    for (size_t i = 0; i < string.size(); ++i)
        if (!(string[i] == '\r' && i + 1 < string.size() && string[i + 1] == '\n'))
            result += string[i];
    return result;
}

void PGM_COMMON::replacement_default_value(std::string& string, std::string key, std::string value, bool verbose)
{
    PGM_COMMON_CHECK(!key.empty(), "key.size() > 0");
    const std::string start = "__@" + key + "@__";
    const std::string end = "__!" + key + "!__";
    const std::string silent_end = "__!" + key + "!___";
    // Each search goes on behind the value put in, so a value that holds the
    // markers of its own key is left as it is instead of being replaced forever.
    size_t from = 0;
    while (true)
    {
        size_t start_index = string.find(start, from);
        size_t end_index = string.find(end, from);
        if (start_index == std::string::npos || end_index == std::string::npos || end_index < start_index)
            break;
        PGM_COMMON_CHECK(end_index - start_index >= start.size(), "(end_index - start_index) >= start.size()");
        bool silent = string.find(silent_end, from) == end_index;
        std::string default_text = string.substr(start_index + start.size(), end_index - start_index - start.size());
        string.erase(end_index, silent ? silent_end.size() : end.size());
        string.erase(start_index, start.size());
        string.replace(start_index, default_text.size(), value);
        if (verbose && !silent)
        {
            std::printf("Replace key \"%s\" from value \"%s\" to \"%s\"\n", key.c_str(), default_text.c_str(),
                        value.c_str());
            std::fflush(stdout);
        }
        from = start_index + value.size();
    }
}

void PGM_COMMON::replacement_default_value(std::string& string, std::string replacements, bool verbose)
{
    replacements = pgm_trimmed(replacements);
    if (!replacements.empty())
        for (const std::string& pair : split_string(replacements, "|", true, false, DWORD(-1), {}, "", true))
        {
            PGM_STRING_LIST key_value = split_string(pair, "=", true, true, 2, {}, "", true);
            if (key_value.size() == 2)
                replacement_default_value(string, key_value[0], key_value[1], verbose);
        }

    size_t from = 0;
    while (true)
    {
        size_t open_start, open_end, close_start, close_end, close_size;
        replacement_default_value_get_keyword_index(string, open_start, open_end, close_start, close_end, close_size,
                                                    from);
        if (close_end == std::string::npos || open_end - open_start == 3 || open_end >= close_start ||
            close_end - close_start == 3)
            break;
        std::string open_key = string.substr(open_start + 3, open_end - open_start - 3);
        std::string close_key = string.substr(close_start + 3, close_end - close_start - 3);
        if (open_key != close_key)
        {
            from = close_end + close_size;
            continue;
        }
        string.erase(close_start, close_end + close_size - close_start);
        string.erase(open_start, open_end + 3 - open_start);
    }
}

void PGM_COMMON::replacement_default_value_get_keyword_index(std::string string, size_t& open_start,
                                                             size_t& open_end, size_t& close_start,
                                                             size_t& close_end, size_t& close_size, size_t from)
{
    open_end = close_start = close_end = std::string::npos;
    close_size = 3;
    open_start = string.find("__@", from);
    if (open_start != std::string::npos)
        open_end = string.find("@__", open_start + 3);
    if (open_end != std::string::npos)
        close_start = string.find("__!", open_end + 3);
    if (close_start != std::string::npos)
        close_end = string.find("!__", close_start + 3);
    if (close_end != std::string::npos && string.find("!___", close_start + 3) == close_end)
        close_size = 4;
}

size_t PGM_COMMON::find_wildcard(std::string string, bool first)
{
    size_t star = string.find('*');
    size_t question = string.find('?');
    if (star == std::string::npos)
        return question;
    if (question == std::string::npos)
        return star;
    return first ? std::min(star, question) : std::max(star, question);
}

bool PGM_COMMON::is_wildcard(std::string string)
{
    std::string text(string.c_str());
    return text.find_first_of("*?") != std::string::npos;
}

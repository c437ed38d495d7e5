// Parameter files of `key = "value"` lines (PGM_COMMON_PARAM_FILE_MANAGER).
//
// The format has no escapes, so an entry whose key or value holds a line
// break, a double quote or "=" cannot be written: it would come back
// changed or make the whole file unreadable. write refuses such an entry
// before it touches the file. A key or value that is empty once quotes and
// blanks are gone: an empty key makes the line invalid, an empty value is
// kept (write gives an empty value as "").
#include "pgm_common_export.h"
#include "filepaths.h"
#include "pgm_common_report.h"

#include "filepaths.h"
#include "genutil.h"
#include "memtrack.h"

#include <memory>

static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

namespace {

const char* const UNWRITABLE = "\n\"=";

bool is_comment_line(const std::string& line)
{
    const size_t first = line.find_first_not_of(' ');
    return first != std::string::npos && line[first] == '#';
}

// The parts between "=" characters; a non-empty rest after the last one is
// a part too.
PGM_STRING_LIST split_at_equals(const std::string& line)
{
    PGM_STRING_LIST parts;
    size_t from = 0;
    for (size_t at = line.find('='); at != std::string::npos; at = line.find('=', from))
    {
        parts.push_back(line.substr(from, at - from));
        from = at + 1;
    }
    if (from < line.size())
        parts.push_back(line.substr(from));
    return parts;
}

std::string entry_line(const PARAM_PROPERTIES& entry)
{
    return stl_sprintf(entry.comment ? "# %-40s = \"%s\"\n" : "%-40s = \"%s\"\n", entry.param.c_str(),
                       entry.value.c_str());
}

}  // namespace

bool PGM_COMMON_PARAM_FILE_MANAGER::read(std::string file, std::string& error)
{
    m_param_map.clear();
    PGM_STRING_LIST lines;
    if (!PGM_COMMON::pgm_open_input_file(file, lines, 0, false, false))
    {
        error = stl_sprintf("Fail to read %s", file.c_str());
        return false;
    }
    for (const std::string& line : lines)
    {
        std::string key;
        std::string value;
        if (!parse_line(line, key, value))
        {
            error = stl_sprintf("Found invalid format on line \"%s\"", line.c_str());
            return false;
        }
        if (!key.empty())
            m_param_map.emplace(key, PARAM_PROPERTIES{key, value, false});
    }
    return true;
}

bool PGM_COMMON_PARAM_FILE_MANAGER::write(std::string file, std::string& error)
{
    for (const auto& [param, entry] : m_param_map)
        if (param.find_first_of(UNWRITABLE) != std::string::npos ||
            entry.value.find_first_of(UNWRITABLE) != std::string::npos)
        {
            error = stl_sprintf("Cannot write %s: the parameter \"%s\" holds a line break, a quote or \"=\", "
                                "which the file cannot keep",
                                file.c_str(), param.c_str());
            return false;
        }
    // Written beside the file and renamed into place: a failed write leaves
    // the old file whole.
    FIO_REPLACING_FILE output(file);
    bool written = output.out() != nullptr;
    for (const auto& entry : m_param_map)
        written = written && output.write(entry_line(entry.second));
    if (!written || !output.commit())
    {
        error = stl_sprintf("Fail to write %s", file.c_str());
        return false;
    }
    return true;
}

bool PGM_COMMON_PARAM_FILE_MANAGER::get_value(std::string param, std::string& value, bool& comment)
{
    value.clear();
    comment = false;
    const auto entry = m_param_map.find(param);
    if (entry == m_param_map.end())
        return false;
    value = entry->second.value;
    comment = entry->second.comment;
    return true;
}

void PGM_COMMON_PARAM_FILE_MANAGER::set_value(std::string param, std::string value, bool comment)
{
    m_param_map.erase(param);
    m_param_map.emplace(param, PARAM_PROPERTIES{param, value, comment});
    std::string read_value;
    bool read_comment = false;
    PGM_COMMON_CHECK(get_value(param, read_value, read_comment), "get_value(param, read_value, read_comment)");
    PGM_COMMON_CHECK(value.compare(read_value) == 0, "value.compare(read_value) == 0");
    PGM_COMMON_CHECK(comment == read_comment, "comment == read_comment");
}

bool PGM_COMMON_PARAM_FILE_MANAGER::parse_line(std::string line, std::string& key, std::string& value)
{
    key.clear();
    value.clear();
    if (is_comment_line(line))
        return true;
    const PGM_STRING_LIST parts = split_at_equals(line);
    if (parts.size() != 2)
        return false;
    key = reformat(parts[0]);
    if (key.empty())
        return false;
    value = reformat(parts[1]);
    return true;
}

std::string PGM_COMMON_PARAM_FILE_MANAGER::reformat(std::string text)
{
    std::erase(text, '"');
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

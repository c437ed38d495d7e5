// The indented text tree of PGM_COMMON: parsing, writing, checking,
// selecting children and changing field values.
#include "pgm_common_export.h"
#include "pgm_common_report.h"

#include "genutil.h"
#include "memtrack.h"

#include <algorithm>
#include <memory>

static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

namespace {

constexpr DWORD ALL = 0xFFFFFFFF;

PGM_STRING_LIST split(const std::string& text, const std::string& separator, bool trim, bool keep_empty)
{
    return PGM_COMMON::split_string(text, separator, trim, keep_empty, DWORD(-1), {}, "", true);
}

bool is_field(const PGM_PROTOBUF* node)
{
    return !node->value.empty() && node->childs.empty();
}

bool is_quoted(const std::string& value)
{
    return value.size() > 1 && value.front() == '"' && value.back() == '"';
}

// The nodes made while a text is parsed; they are released unless the parse
// ran to its end, so a refused text leaves nothing behind.
class NODE_OWNER
{
public:
    ~NODE_OWNER()
    {
        for (PGM_PROTOBUF* node : m_nodes)
            delete node;
    }
    PGM_PROTOBUF* add(PGM_PROTOBUF* node)
    {
        m_nodes.push_back(node);
        return node;
    }
    void release() { m_nodes.clear(); }

private:
    std::vector<PGM_PROTOBUF*> m_nodes;
};

// text is the line (a node line without its " {"); line_size the length
// of the line as read.
void check_indentation(const std::string& text, size_t line_size, const std::string& space)
{
    PGM_COMMON_CHECK(line_size > space.size(), "line_size > space.size()");
    if (space.empty())
        PGM_COMMON_CHECK(text.find(' ') != 0, "line.find(\" \") != 0");
    else if (text.compare(0, space.size(), space) != 0 || text.find(space + " ") != std::string::npos)
        PGM_COMMON_FAIL_FORMAT("Invalid !%s!, Space $%s$", text.c_str(), space.c_str());
}

class TEXT_TREE_PARSER
{
public:
    explicit TEXT_TREE_PARSER(NODE_OWNER& owner) : m_owner(owner), m_root(owner.add(new PGM_PROTOBUF())), m_current(m_root) {}

    PGM_PROTOBUF* parse(const std::string& text)
    {
        const PGM_STRING_LIST lines = split(text, "\n", false, false);
        PGM_COMMON_CHECK(lines.size() > 0, "lines.size()");
        for (const std::string& line : lines)
        {
            PGM_COMMON_CHECK(line.size() > 0, "line_size > 0");
            PGM_COMMON_CHECK(line.find('\t') == std::string::npos, "line.find(\"\\t\") == STL_STRING::npos");
            const size_t colon = line.find(": ");
            if (colon != std::string::npos && colon >= 1 && colon + 3 <= line.size())
                field_line(line);
            else if (line.size() >= 2 && line.find(" {") == line.size() - 2)
                node_line(line);
            else
                closing_line(line);
        }
        PGM_COMMON_CHECK(m_space.empty(), "space.size() == 0");
        std::string reason;
        if (!PGM_COMMON::validate_pgm_protobuf(m_root, reason, true))
            PGM_COMMON_FAIL_FORMAT("%s", reason.c_str());
        return m_root;
    }

private:
    void field_line(const std::string& line)
    {
        PGM_COMMON_CHECK(line.find('{') == std::string::npos && line.find('}') == std::string::npos,
                         "line.find(\"{\") == STL_STRING::npos && line.find(\"}\") == STL_STRING::npos");
        check_indentation(line, line.size(), m_space);
        const PGM_STRING_LIST pairs = split(line, ": ", true, false);
        PGM_COMMON_CHECK(pairs.size() == 2 && pairs.at(1).size() > 0, "pairs.size() == 2 && pairs.at(1).size() > 0");
        append(new PGM_PROTOBUF(pairs[0], pairs[1], m_current));
    }

    void node_line(const std::string& line)
    {
        PGM_COMMON_CHECK(line.find(':') == std::string::npos && line.find('}') == std::string::npos,
                         "line.find(\":\") == STL_STRING::npos && line.find(\"}\") == STL_STRING::npos");
        const std::string text = line.substr(0, line.size() - 2);
        check_indentation(text, line.size(), m_space);
        m_current = append(new PGM_PROTOBUF(text.substr(m_space.size()), "", m_current));
        m_space += "  ";
    }

    void closing_line(const std::string& line)
    {
        if (m_space.size() < 2)
            PGM_COMMON_FAIL_FORMAT("Invalid !%s!, Space $%s$", line.c_str(), m_space.c_str());
        m_space.erase(m_space.size() - 2);
        if (line != m_space + "}")
            PGM_COMMON_FAIL_FORMAT("Invalid !%s!, Space $%s$", line.c_str(), m_space.c_str());
        m_current = m_current->parent;
        PGM_COMMON_CHECK(m_current != nullptr, "parent != NULL");
    }

    PGM_PROTOBUF* append(PGM_PROTOBUF* node)
    {
        m_owner.add(node);
        PGM_COMMON_CHECK(node->parent == m_current, "parent == pgm_protobuf");
        m_current->childs.push_back(node);
        return node;
    }

    NODE_OWNER& m_owner;
    PGM_PROTOBUF* m_root;
    PGM_PROTOBUF* m_current;
    std::string m_space;
};

// One "key~value" pair of a selection's criteria.
struct CRITERION
{
    std::string key;
    std::string expected;
};

std::vector<CRITERION> parse_criteria(const std::string& criteria)
{
    const PGM_STRING_LIST pairs = split(criteria, "|", true, true);
    PGM_COMMON_CHECK(pairs.size() > 0, "criteria_pairs.size() > 0");
    std::vector<CRITERION> parsed;
    for (const std::string& pair : pairs)
    {
        const PGM_STRING_LIST parts = split(pair, "~", true, true);
        PGM_COMMON_CHECK(parts.size() == 2 && parts.at(0).size() > 0,
                         "criteria.size() == 2 && criteria.at(0).size() > 0");
        parsed.push_back({parts[0], parts[1]});
    }
    return parsed;
}

// The number of criteria the candidate's fields meet; -1 when it lacks a
// field that a criterion names.
int score(const PGM_PROTOBUF* candidate, const std::vector<CRITERION>& criteria)
{
    int points = 0;
    for (const CRITERION& criterion : criteria)
    {
        const PGM_PROTOBUF_LIST found = PGM_COMMON::find_pgm_protobuf_childs(candidate, criterion.key, 0, "");
        if (found.empty())
            return -1;
        const PGM_PROTOBUF* grandchild = found[0];
        PGM_COMMON_CHECK(grandchild->name == criterion.key && grandchild->value != "" && grandchild->childs.size() == 0,
                         "grandchild->name == criteria.at(0) && grandchild->value != \"\" && "
                         "grandchild->childs.size() == 0");
        const std::string& value = grandchild->value;
        const std::string compared = is_quoted(value) ? value.substr(1, value.size() - 2) : value;
        points += compared == criterion.expected ? 1 : 0;
    }
    return points;
}

// One element of an overwrite path: "name", "name@index" or "name#criteria".
struct PATH_ELEMENT
{
    std::string name;
    DWORD index = ALL;
    std::string criteria;
};

// The two non-empty parts of a text split (trimmed) at a separator; any
// other split is the internal error of the condition.
PGM_STRING_LIST split_pair(const std::string& text, const char* separator, const char* condition)
{
    const PGM_STRING_LIST parts = split(text, separator, true, false);
    PGM_COMMON_CHECK(parts.size() == 2 && parts.at(0).size() > 0 && parts.at(1).size() > 0, condition);
    return parts;
}

PATH_ELEMENT parse_path_element(const std::string& element)
{
    PATH_ELEMENT parsed;
    if (element.find('@') != std::string::npos)
    {
        const PGM_STRING_LIST parts = split_pair(element, "@",
                                                 "name_pair_index.size() == 2 && name_pair_index.at(0).size() > 0 && "
                                                 "name_pair_index.at(1).size() > 0");
        parsed.name = parts[0];
        parsed.index = PGM_COMMON::convert_string_to_dword(parts[1]);
    }
    else if (element.find('#') != std::string::npos)
    {
        const PGM_STRING_LIST parts = split_pair(element, "#",
                                                 "name_pair_criteria.size() == 2 && name_pair_criteria.at(0).size() > 0 && "
                                                 "name_pair_criteria.at(1).size() > 0");
        parsed.name = parts[0];
        parsed.criteria = parts[1];
    }
    else
        parsed.name = element;
    return parsed;
}

std::string selection_failure(const char* what, const std::string& path, const PATH_ELEMENT& element)
{
    return stl_sprintf("%s %s (index: %d, criteria: \"%s\"", what, path.c_str(), int(element.index),
                       element.criteria.c_str());
}

}  // namespace

PGM_PROTOBUF* PGM_COMMON::convert_string_to_pgm_protobuf(std::string string)
{
    if (string.empty())
        return nullptr;
    NODE_OWNER owner;
    PGM_PROTOBUF* root = TEXT_TREE_PARSER(owner).parse(string);
    owner.release();
    return root;
}

std::string PGM_COMMON::convert_pgm_protobuf_to_string(const PGM_PROTOBUF* protobuf, std::string& output,
                                                       std::string space)
{
    PGM_COMMON_CHECK(protobuf != nullptr, "protobuf != NULL");
    if (output.empty())
    {
        std::string failed_reason;
        if (!validate_pgm_protobuf(protobuf, failed_reason, true))
        {
            PGM_COMMON_CHECK(!failed_reason.empty(), "!failed_reason.empty()");
            return failed_reason;
        }
        PGM_COMMON_CHECK(protobuf->name == "" && protobuf->value == "" && protobuf->parent == nullptr &&
                             protobuf->childs.size() > 0 && space == "",
                         "protobuf->name == \"\" && protobuf->value == \"\" && protobuf->parent == NULL && "
                         "protobuf->childs.size() > 0 && space == \"\"");
    }
    else
        PGM_COMMON_CHECK(protobuf->name != "" && protobuf->value == "" && protobuf->parent != nullptr &&
                             protobuf->childs.size() > 0 && !space.empty() && (space.size() % 2) == 0,
                         "protobuf->name != \"\" && protobuf->value == \"\" && protobuf->parent != NULL && "
                         "protobuf->childs.size() > 0 && !space.empty() && (space.size() % 2) == 0");
    for (const PGM_PROTOBUF* child : protobuf->childs)
    {
        PGM_COMMON_CHECK(child != nullptr, "child != NULL");
        PGM_COMMON_CHECK(child->name != "", "child->name != \"\"");
        if (!child->value.empty())
        {
            PGM_COMMON_CHECK(child->childs.size() == 0, "child->childs.size() == 0");
            output += space + child->name + ": " + child->value + "\n";
            continue;
        }
        PGM_COMMON_CHECK(child->childs.size() > 0, "child->childs.size() > 0");
        output += space + child->name + " {\n";
        convert_pgm_protobuf_to_string(child, output, space + "  ");
        output += space + "}\n";
    }
    return "";
}

bool PGM_COMMON::validate_pgm_protobuf(const PGM_PROTOBUF* protobuf, std::string& reason, bool top)
{
    reason.clear();
    PGM_COMMON_CHECK(protobuf != nullptr, "protobuf != NULL");
    if (top && !(protobuf->name.empty() && protobuf->value.empty() && protobuf->parent == nullptr &&
                 !protobuf->childs.empty()))
    {
        reason = "Top should not have name, value and parent. Top should have child(s)";
        return false;
    }
    if (!top && !(!protobuf->name.empty() && protobuf->value.empty() && protobuf->parent != nullptr &&
                  !protobuf->childs.empty()))
    {
        reason = stl_sprintf("None-Top (%s) should have name, parent and child(s). None-Top should not have value",
                             protobuf->name.c_str());
        return false;
    }
    PGM_STRING_LIST fields;
    auto seen = [&fields](const std::string& name) {
        return std::find(fields.begin(), fields.end(), name) != fields.end();
    };
    for (const PGM_PROTOBUF* child : protobuf->childs)
    {
        const std::string child_name = child ? child->name : std::string();
        if (!child || child->name.empty() || child->parent != protobuf)
        {
            reason = top ? stl_sprintf("Top child (%s) should have name and matching parent pointer", child_name.c_str())
                         : stl_sprintf("None-Top (%s) child (%s) should have name and matching parent pointer",
                                       protobuf->name.c_str(), child_name.c_str());
            return false;
        }
        if (child->value.empty() && !child->childs.empty())
        {
            if (!validate_pgm_protobuf(child, reason, false))
                return false;
            if (seen(child->name))
            {
                reason = stl_sprintf("None-Top (%s) duplicates the name", child->name.c_str());
                return false;
            }
        }
        else if (is_field(child))
        {
            if (seen(child->name))
            {
                reason = stl_sprintf("Field child (%s) duplicates the name", child->name.c_str());
                return false;
            }
            fields.push_back(child->name);
        }
        else
        {
            reason = stl_sprintf("Field child (%s) should have value but not child(s)", child->name.c_str());
            return false;
        }
    }
    return true;
}

PGM_PROTOBUF_LIST PGM_COMMON::find_pgm_protobuf_childs(const PGM_PROTOBUF* protobuf, std::string name, DWORD index,
                                                       std::string criteria)
{
    PGM_COMMON_CHECK(protobuf != nullptr && !name.empty(), "protobuf != NULL && !name.empty()");
    PGM_PROTOBUF_LIST candidates;
    for (PGM_PROTOBUF* child : protobuf->childs)
        if (child && child->name == name)
            candidates.push_back(child);
    if (candidates.size() <= 1)
        return candidates;
    if (criteria.empty())
    {
        if (index == ALL)
            return candidates;
        return index < candidates.size() ? PGM_PROTOBUF_LIST{candidates[index]} : PGM_PROTOBUF_LIST{};
    }
    const std::vector<CRITERION> parsed = parse_criteria(criteria);
    std::vector<int> scores;
    for (const PGM_PROTOBUF* candidate : candidates)
    {
        scores.push_back(score(candidate, parsed));
        if (scores.back() < 0)
            return {};
    }
    const int best = *std::max_element(scores.begin(), scores.end());
    PGM_PROTOBUF_LIST selected;
    for (size_t i = 0; i < candidates.size() && best > 0; ++i)
        if (scores[i] == best)
            selected.push_back(candidates[i]);
    return selected;
}

bool PGM_COMMON::overwrite_pgm_protobuf_value(PGM_PROTOBUF* protobuf, std::string name, std::string value,
                                              std::string& failed_reason)
{
    PGM_COMMON_CHECK(protobuf != nullptr && !name.empty(), "protobuf != NULL && !name.empty()");
    auto field = std::find_if(protobuf->childs.begin(), protobuf->childs.end(),
                              [&name](const PGM_PROTOBUF* child) { return child && child->name == name && is_field(child); });
    if (field == protobuf->childs.end())
    {
        failed_reason = stl_sprintf("Fail to find replacement name %s", name.c_str());
        return false;
    }
    if (is_quoted((*field)->value))
        (*field)->value = "\"" + value + "\"";
    else
    {
        PGM_COMMON_CHECK(!value.empty(), "!value.empty()");
        (*field)->value = value;
    }
    return true;
}

bool PGM_COMMON::overwrite_pgm_protobuf(const PGM_PROTOBUF* protobuf, std::string string, std::string& failed_reason,
                                        std::string& name, std::string& value)
{
    PGM_COMMON_CHECK(protobuf != nullptr, "protobuf != NULL");
    PGM_COMMON_CHECK(!string.empty(), "!string.empty()");
    failed_reason.clear();
    name.clear();
    value.clear();
    std::string replacement = string;
    PGM_STRING_LIST path;
    if (string.find(';') != std::string::npos)
    {
        const PGM_STRING_LIST parts = split_pair(string, ";",
                                                 "parent_replacemnt.size() == 2 && parent_replacemnt.at(0).size() > 0 && "
                                                 "parent_replacemnt.at(1).size() > 0");
        path = split(parts[0], ":", true, false);
        replacement = parts[1];
    }
    PGM_COMMON_CHECK(replacement.find('=') != std::string::npos, "string.find(\"=\") != STL_STRING::npos");
    const PGM_STRING_LIST temp = split(replacement, "=", true, true);
    PGM_COMMON_CHECK(temp.size() == 2 && temp.at(0).size() > 0, "temp.size() == 2 && temp.at(0).size() > 0");
    name = temp[0];
    value = temp[1];
    // The tree is the caller's to change, whatever the constness of the root.
    PGM_PROTOBUF* current = const_cast<PGM_PROTOBUF*>(protobuf);
    if (path.empty())
        return overwrite_pgm_protobuf_value(current, name, value, failed_reason);
    std::string path_text;
    for (size_t i = 0; i < path.size(); ++i)
    {
        const PATH_ELEMENT element = parse_path_element(path[i]);
        path_text += (i ? ":" : "") + element.name;
        const PGM_PROTOBUF_LIST selected = find_pgm_protobuf_childs(current, element.name, element.index, element.criteria);
        if (selected.empty())
        {
            failed_reason = selection_failure("Could not find", path_text, element);
            return false;
        }
        if (i + 1 == path.size())
        {
            bool changed = true;
            for (size_t n = 0; n < selected.size() && changed; ++n)
                changed = overwrite_pgm_protobuf_value(selected[n], name, value, failed_reason);
            return changed;
        }
        if (selected.size() != 1)
        {
            failed_reason = selection_failure("Recursive failure", path_text, element);
            return false;
        }
        PGM_COMMON_CHECK(selected[0]->value == "", "childs.at(0)->value == \"\"");
        PGM_COMMON_CHECK(selected[0]->childs.size() > 0, "childs.at(0)->childs.size() > 0");
        current = selected[0];
    }
    pgm_common_internal_error("temp_protobuf != NULL", __FILE_NAME__, __LINE__);  // the last element returned
}

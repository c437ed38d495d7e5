// What each module of the tree may use, read from the `May use:` line of its
// README, and every link and include that goes beyond it.
//
// A module is a folder of platform/, sim/, pgm/, tools/ or h/ that holds a
// README (outside tests, fuzzers and benchmarks); a file or target belongs to
// the nearest such folder above it. The line names the other modules the
// module's own targets may link and its sources may include, each as its
// folder, separated by commas, one name optionally followed by its reason in
// parentheses; "nothing" when it uses none. The line may run on over the
// lines below it, up to a blank line.
#pragma once

#include "product_sources.h"
#include "targets_list.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace layering {

struct USE
{
    std::string module;
    std::string reason;  // empty when the line gives none
};

struct MODULE
{
    std::optional<std::vector<USE>> uses;  // none when the README has no line
    std::vector<std::string> faults;       // of the line's own shape
};
using MODULES = std::map<std::string, MODULE>;  // by folder
using FAULTS = std::vector<std::string>;

inline const char* const module_tops[] = {"platform", "sim", "pgm", "tools", "h"};

inline bool in_a_module_top(const std::filesystem::path& relative)
{
    const std::string top = relative.begin()->string();
    return std::any_of(std::begin(module_tops), std::end(module_tops), [&](const char* name) { return top == name; });
}

inline std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

constexpr std::string_view use_key = "May use:";

// The text of the `May use:` paragraph after its key, on one line.
inline std::optional<std::string> use_paragraph(const std::string& readme)
{
    std::istringstream lines(readme);
    std::string line, text;
    bool inside = false;
    while (std::getline(lines, line))
    {
        if (!inside && line.rfind(use_key, 0) == 0)
        {
            inside = true;
            text = line.substr(use_key.size());
            continue;
        }
        if (!inside)
            continue;
        if (trimmed(line).empty())
            break;
        text += " " + line;
    }
    if (!inside)
        return std::nullopt;
    return trimmed(text);
}

// "a (why), b, c." -> {a, why}, {b}, {c}; commas inside a reason do not split.
inline MODULE parse_use_line(const std::string& readme)
{
    MODULE module;
    std::optional<std::string> text = use_paragraph(readme);
    if (!text)
        return module;
    module.uses.emplace();
    if (!text->empty() && text->back() == '.')
        text->pop_back();
    if (trimmed(*text) == "nothing")
        return module;
    std::vector<std::string> items(1);
    int depth = 0;
    for (const char c : *text)
    {
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (c == ',' && depth == 0)
            items.emplace_back();
        else
            items.back() += c;
    }
    const std::regex item_form(R"re(([A-Za-z0-9_./-]+)(\s*\((.*)\))?)re");
    for (const std::string& raw : items)
    {
        const std::string item = trimmed(raw);
        std::smatch match;
        if (std::regex_match(item, match, item_form))
            module.uses->push_back({match[1].str(), trimmed(match[3].str())});
        else
            module.faults.push_back("\"" + item + "\" is not a module's folder with an optional (reason)");
    }
    return module;
}

// Every module of the tree under root, with its line.
inline MODULES read_modules(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    MODULES modules;
    for (const char* top : module_tops)
    {
        if (!fs::is_directory(root / top))
            continue;
        const auto add = [&](const fs::path& folder) {
            if (fs::is_regular_file(folder / "README.md"))
                modules[fs::relative(folder, root).generic_string()] = parse_use_line(file_text(folder / "README.md"));
        };
        add(root / top);
        for (auto entry = fs::recursive_directory_iterator(root / top); entry != fs::recursive_directory_iterator();
             ++entry)
        {
            if (!entry->is_directory())
                continue;
            if (outside_the_product(fs::relative(entry->path(), root)))
                entry.disable_recursion_pending();
            else
                add(entry->path());
        }
    }
    return modules;
}

inline bool ends_with(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The nearest module folder at or above folder, or "" for none.
inline std::string module_of(const MODULES& modules, std::filesystem::path folder)
{
    for (; !folder.empty(); folder = folder.parent_path())
        if (modules.count(folder.generic_string()))
            return folder.generic_string();
    return "";
}

inline bool may_use(const MODULES& modules, const std::string& module, const std::string& used)
{
    if (module == used)
        return true;
    const auto found = modules.find(module);
    if (found == modules.end() || !found->second.uses)
        return false;
    const std::vector<USE>& uses = *found->second.uses;
    return std::any_of(uses.begin(), uses.end(), [&](const USE& use) { return use.module == used; });
}

// A module below the system (platform/, sim/, h/) that names a system module
// (pgm/) calls back up; the line says why.
inline bool reaches_up(const std::string& module, const std::string& used)
{
    const auto top = [](const std::string& folder) { return folder.substr(0, folder.find('/')); };
    return top(used) == "pgm" && top(module) != "pgm" && top(module) != "tools";
}

// Faults of the lines themselves: a module without one, a name that is no
// module, a module naming itself, a call back up without its reason.
inline FAULTS line_faults(const MODULES& modules)
{
    FAULTS faults;
    for (const auto& [folder, module] : modules)
    {
        const std::string readme = folder + "/README.md";
        if (!module.uses)
        {
            faults.push_back(readme + " has no \"May use:\" line");
            continue;
        }
        for (const std::string& fault : module.faults)
            faults.push_back(readme + ": " + fault);
        for (const USE& use : *module.uses)
        {
            if (!modules.count(use.module))
                faults.push_back(readme + " names " + use.module + ", which is no module");
            else if (use.module == folder)
                faults.push_back(readme + " names its own module");
            else if (use.reason.empty() && reaches_up(folder, use.module))
                faults.push_back(readme + " names " + use.module + " without its reason");
        }
    }
    return faults;
}

// Every link of a target built for the product to a target of another module
// that its module's line does not name.
inline FAULTS link_faults(const MODULES& modules, const TARGETS& targets)
{
    FAULTS faults;
    for (const auto& [name, target] : targets)
    {
        if (target.test || target.folder.empty() || !in_a_module_top(target.folder))
            continue;
        const std::string module = module_of(modules, target.folder);
        if (module.empty())
        {
            faults.push_back(name + " (" + target.folder + ") belongs to no module");
            continue;
        }
        for (const std::string& link : target.links)
        {
            const auto linked = targets.find(link);
            if (linked == targets.end() || linked->second.folder.empty())
                continue;
            const std::string used = module_of(modules, linked->second.folder);
            if (!used.empty() && !may_use(modules, module, used))
                faults.push_back(name + " (" + module + ") links " + link + " (" + used + ")");
        }
    }
    return faults;
}

// Every include, quoted or in angle brackets, in a product source of a module,
// of a header of another module that its line does not name. An include
// names a header of the tree when a header's path ends with what it names.
inline FAULTS include_faults(const MODULES& modules, const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> sources = product_sources(root);
    sources.erase(std::remove_if(sources.begin(), sources.end(),
                                 [](const fs::path& source) { return !in_a_module_top(source); }),
                  sources.end());
    std::multimap<std::string, std::string> headers;  // file name -> path in the tree
    for (const fs::path& source : sources)
        if (source.extension() != ".cpp")
            headers.emplace(source.filename().string(), source.generic_string());

    const std::regex include_line(R"re(^\s*#\s*include\s*[<"]([^">]+)[">])re");
    FAULTS faults;
    for (const fs::path& source : sources)
    {
        const std::string module = module_of(modules, source.parent_path());
        if (module.empty())
        {
            faults.push_back(source.generic_string() + " belongs to no module");
            continue;
        }
        std::istringstream lines(file_text(root / source));
        std::string line;
        std::smatch match;
        while (std::getline(lines, line))
        {
            if (line.find("include") == std::string::npos || !std::regex_search(line, match, include_line))
                continue;
            const std::string named = match[1].str();
            std::set<std::string> owners;
            const auto [first, last] = headers.equal_range(fs::path(named).filename().string());
            for (auto header = first; header != last; ++header)
                if (ends_with("/" + header->second, "/" + named))
                    owners.insert(module_of(modules, fs::path(header->second).parent_path()));
            owners.erase("");
            if (owners.empty() || std::any_of(owners.begin(), owners.end(), [&](const std::string& owner) {
                    return may_use(modules, module, owner);
                }))
                continue;
            faults.push_back(source.generic_string() + " (" + module + ") includes " + named + " (" + *owners.begin() +
                             ")");
        }
    }
    return faults;
}

}  // namespace layering

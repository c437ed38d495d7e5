// The sources a scan of the tree reads: its .cpp and .h files outside tests,
// fuzzers, benchmarks, the build folders and the test support.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace layering {

inline bool outside_the_product(const std::filesystem::path& relative)
{
    const std::string top = relative.begin()->string();
    if (top == ".git" || top.rfind("build", 0) == 0 || relative.string().rfind("cmake/testsupport", 0) == 0)
        return true;
    return std::any_of(relative.begin(), relative.end(), [](const std::filesystem::path& part) {
        return part == "test" || part == "fuzz" || part == "bench";
    });
}

// Relative to root, in the order the folders list them.
inline std::vector<std::filesystem::path> product_sources(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> sources;
    for (auto entry = fs::recursive_directory_iterator(root); entry != fs::recursive_directory_iterator(); ++entry)
    {
        const fs::path relative = fs::relative(entry->path(), root);
        if (entry->is_directory() && outside_the_product(relative))
        {
            entry.disable_recursion_pending();
            continue;
        }
        const fs::path ending = relative.extension();
        if (entry->is_regular_file() && (ending == ".cpp" || ending == ".h" || ending == ".hpp"))
            sources.push_back(relative);
    }
    return sources;
}

inline std::string file_text(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace layering

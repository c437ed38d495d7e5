// The configured build's targets, as the configure step writes them to
// build/layering/targets.txt: one line a target, "<name>\t<folder>\t<links>"
// with the links joined by ';', and "\ttest" after them for a target built for
// tests only.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace layering {

struct TARGET
{
    std::string folder;  // of the CMakeLists.txt that makes it, relative to the tree
    std::vector<std::string> links;
    bool test = false;
};
using TARGETS = std::map<std::string, TARGET>;

inline TARGETS read_targets(std::istream& in)
{
    TARGETS targets;
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string name, folder, links, kind, link;
        std::getline(fields, name, '\t');
        std::getline(fields, folder, '\t');
        std::getline(fields, links, '\t');
        std::getline(fields, kind);
        TARGET& target = targets[name];
        target.folder = folder;
        target.test = kind == "test";
        std::istringstream names(links);
        while (std::getline(names, link, ';'))
            if (!link.empty())
                target.links.push_back(link);
    }
    return targets;
}

}  // namespace layering

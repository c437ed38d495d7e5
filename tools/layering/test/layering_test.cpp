// Every arrow points down: a platform layer (platform/) or the simulator
// (sim/) never links a system library (pgm/) nor includes its headers,
// except through the call-backs of the tables below, each with its reason.
// The links come from the configured build (every target's direct links,
// written at the end of configuration); the includes from the source tree.
#include "targets_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One permitted upward link, matched by link_allowed on both target names in full. A row covers
// that single pair, so renaming either target means changing the row too. The reason is for the
// reader; no check looks at it.
struct ALLOWED_LINK
{
    const char* from;
    const char* to;
    const char* reason;
};

// What remains, each as the outside service it stands for does it.
const ALLOWED_LINK allowed_links[] = {
    {"progdata", "toolcommon", "the programming-data service calls back into the common library "
                               "(XML framework, parameter files, debug lines)"},
    {"progdata", "keycipher", "the programming-data service calls the key cipher to read encrypted files"},
    {"flashdb_xml", "toolcommon_xml", "the flash database is read with the common library's XML framework"},
    {"bitasm", "toolcommon", "the bitstream assembler reads the boot loader and the firmware archive the one way the "
                              "suite reads them, with the common library's hex reader and zip reader"},
};

struct ALLOWED_INCLUDE
{
    // The first two path components without a trailing slash, in the form module_of returns,
    // because the two are compared for equality.
    const char* module;
    // The bare file name: upward_includes drops any folder written in the include before the
    // comparison.
    const char* header;
    const char* reason;
};

const ALLOWED_INCLUDE allowed_includes[] = {
    {"platform/progdata", "pgm_common_export.h", "the call-backs into the common library (see allowed_links)"},
    {"platform/progdata", "pgmio_non_vol_encryption.h", "the call-back into the key cipher"},
    {"platform/flashdb", "pgm_common_xml_export.h", "the common library's XML framework"},
    {"platform/bitasm", "pgm_common_export.h", "the common library's hex reader and zip reader"},
};

using layering::read_targets;
using layering::TARGET;
using layering::TARGETS;

bool starts_with(const std::string& text, const std::string& prefix)
{
    // A text shorter than the prefix is compared as far as it goes and comes out unequal, so no
    // length check is needed first.
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool below_the_system(const std::string& folder)
{
    // The trailing slash makes the match end at a whole folder name: "sim/tap" counts,
    // "simulation/tap" does not.
    return starts_with(folder, "platform/") || starts_with(folder, "sim/");
}

bool in_the_system(const std::string& folder)
{
    return starts_with(folder, "pgm/");
}

bool link_allowed(const std::string& from, const std::string& to)
{
    return std::any_of(std::begin(allowed_links), std::end(allowed_links),
                       [&](const ALLOWED_LINK& allowed) { return from == allowed.from && to == allowed.to; });
}

// "<target> (<folder>) links <target> (<folder>)" for each link upwards.
std::vector<std::string> upward_links(const TARGETS& targets, bool with_allowed = false)
{
    std::vector<std::string> found;
    for (const auto& [name, target] : targets)
    {
        if (!below_the_system(target.folder))
            continue;
        for (const std::string& link : target.links)
        {
            const auto linked = targets.find(link);
            // A linked name that is not in the target list, such as an outside library, has no
            // folder to judge and is passed over.
            if (linked == targets.end() || !in_the_system(linked->second.folder))
                continue;
            // With with_allowed set, the table's exceptions are reported as well, which lets a
            // test see whether each row still matches a real link.
            if (with_allowed || !link_allowed(name, link))
                found.push_back(name + " (" + target.folder + ") links " + link + " (" + linked->second.folder + ")");
        }
    }
    return found;
}

bool skipped_folder(const fs::path& relative)
{
    const std::string top = relative.begin()->string();
    // The prefix covers build folders with a suffix too, such as build-debug.
    return top == ".git" || starts_with(top, "build");
}

bool is_header(const fs::path& path)
{
    return path.extension() == ".h" || path.extension() == ".hpp";
}

bool is_source(const fs::path& path)
{
    return is_header(path) || path.extension() == ".cpp";
}

// platform/<layer> or sim/<part>: the folder a source belongs to.
std::string module_of(const fs::path& relative)
{
    // The path must have at least two components, since the second is read without a check.
    // sim/devices/hub/sim_hub.cpp gives "sim/devices": deeper folders belong to the same module.
    auto part = relative.begin();
    const std::string top = (part++)->string();
    return top + "/" + part->string();
}

bool include_allowed(const std::string& module, const std::string& header)
{
    // Module and header must match in the same row, so an exception granted to one layer does not
    // open that header to another.
    return std::any_of(std::begin(allowed_includes), std::end(allowed_includes), [&](const ALLOWED_INCLUDE& allowed) {
        return module == allowed.module && header == allowed.header;
    });
}

struct INCLUDE
{
    std::string file;  // relative to the tree
    std::string module;
    std::string header;
};

// Every include, in platform/ and sim/, of a header that exists only in pgm/.
std::vector<INCLUDE> upward_includes(const fs::path& root)
{
    // Both sets hold bare file names. A name found both in pgm/ and elsewhere is not reported, as
    // the name alone does not tell which header is meant.
    std::set<std::string> system_headers, other_headers;
    std::vector<fs::path> sources;
    for (auto entry = fs::recursive_directory_iterator(root); entry != fs::recursive_directory_iterator(); ++entry)
    {
        const fs::path relative = fs::relative(entry->path(), root);
        // Only folders directly under the root are skipped; a folder named build deeper in the
        // tree is still walked.
        if (entry->is_directory() && entry.depth() == 0 && skipped_folder(relative))
        {
            // Without this call, continue would pass over the folder's own entry but the iterator
            // would still descend into it.
            entry.disable_recursion_pending();
            continue;
        }
        if (!entry->is_regular_file() || !is_source(relative))
            continue;
        const std::string top = relative.begin()->string();
        // Headers are collected from the whole tree, not just from platform/ and sim/, so that a
        // name also present in tools/ or h/ counts as not exclusive to pgm/.
        if (is_header(relative))
            (top == "pgm" ? system_headers : other_headers).insert(relative.filename().string());
        // More than two components means the file lies inside a layer or part:
        // platform/messaging/messaging.h has three and is scanned, a file directly in platform/
        // has two and is not. This also meets what module_of needs.
        if ((top == "platform" || top == "sim") && std::distance(relative.begin(), relative.end()) > 2)
            sources.push_back(relative);
    }
    // Blanks are accepted before and after the #, and only quoted names match, not angle brackets.
    // The re delimiter is required because the pattern itself contains a parenthesis followed by a
    // quote, which would end a plain raw string.
    const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<INCLUDE> found;
    // Includes are read only after the walk has ended, because both header sets must be complete
    // before a name can be judged exclusive to pgm/.
    for (const fs::path& source : sources)
    {
        std::ifstream in(root / source);
        std::string line;
        std::smatch match;
        while (std::getline(in, line))
        {
            if (!std::regex_search(line, match, include_line))
                continue;
            // An include written as "pgme/pgme_programmer.h" is reduced to pgme_programmer.h, the
            // form the sets and the table use.
            const std::string header = fs::path(match[1].str()).filename().string();
            if (system_headers.count(header) && !other_headers.count(header))
                found.push_back({source.string(), module_of(source), header});
        }
    }
    return found;
}

std::vector<std::string> unallowed(const std::vector<INCLUDE>& includes)
{
    // An empty result means that every include found has its row in allowed_includes.
    std::vector<std::string> faults;
    for (const INCLUDE& include : includes)
        if (!include_allowed(include.module, include.header))
            faults.push_back(include.file + " includes " + include.header);
    return faults;
}

TARGETS configured_targets()
{
    std::ifstream in(ZENTREL_LAYERING_TARGETS);
    // EXPECT is used since a fatal ASSERT cannot stand in a function that returns a value. A file
    // that cannot be opened fails the test with its path, and the run goes on.
    EXPECT_TRUE(in) << ZENTREL_LAYERING_TARGETS;
    return read_targets(in);
}

using LIST = std::vector<std::string>;

}  // namespace

TEST(Layering, NoPlatformOrSimulatorTargetLinksASystemLibrary)
{
    const TARGETS targets = configured_targets();
    // An empty or cut-off list would contain no upward link and pass unnoticed, so two targets
    // known to exist are required first.
    ASSERT_TRUE(targets.count("progdata") && targets.count("toolcommon")) << "the target list is incomplete";
    // Comparing with an empty list, rather than testing for emptiness, prints the offending links
    // when the test fails.
    EXPECT_EQ(upward_links(targets), LIST{});
}

TEST(Layering, NoPlatformOrSimulatorSourceIncludesASystemHeader)
{
    EXPECT_EQ(unallowed(upward_includes(ZENTREL_SOURCE_DIR)), LIST{});
}

// A call-back that is no longer made leaves the tables, so they stay the
// true list of what reaches up.
TEST(Layering, EveryAllowedCallBackIsStillMade)
{
    // The allowed links must be included here; filtered out, they would make every row of the
    // table look unused.
    const LIST links = upward_links(configured_targets(), true);
    for (const ALLOWED_LINK& allowed : allowed_links)
    {
        // The " (" that follows each name in the text closes it, so a row for toolcommon is not
        // satisfied by a link to toolcommon_xml.
        const std::string text = std::string(allowed.from) + " (";
        const std::string to = std::string(" links ") + allowed.to + " (";
        EXPECT_TRUE(std::any_of(links.begin(), links.end(),
                                [&](const std::string& link) {
                                    return starts_with(link, text) && link.find(to) != std::string::npos;
                                }))
            << allowed.from << " -> " << allowed.to;
    }
    // This list is unfiltered, as unallowed is what applies the table, so permitted includes can
    // be found in it.
    const std::vector<INCLUDE> includes = upward_includes(ZENTREL_SOURCE_DIR);
    for (const ALLOWED_INCLUDE& allowed : allowed_includes)
        EXPECT_TRUE(std::any_of(includes.begin(), includes.end(),
                                [&](const INCLUDE& include) {
                                    return include.module == allowed.module && include.header == allowed.header;
                                }))
            << allowed.module << " " << allowed.header;
}

// The checks themselves: a layer that links the engine, and a simulator
// source that includes an engine header, are both named.
TEST(Layering, AWrongLinkAndAWrongIncludeAreNamed)
{
    // Each line gives name, folder and links, split by tabs, with semicolons between links. Just
    // one should be reported: progengine to jtaglink points down, and progdata to toolcommon has
    // its row in allowed_links.
    std::istringstream list("jtaglink\tplatform/jtaglink\tgenutil;progengine\n"
                            "genutil\tplatform/genutil\t\n"
                            "progengine\tpgm/pgme\tjtaglink\n"
                            "progdata\tplatform/progdata\ttoolcommon\n"
                            "toolcommon\tpgm/common\t\n");
    EXPECT_EQ(upward_links(read_targets(list)), LIST{"jtaglink (platform/jtaglink) links progengine (pgm/pgme)"});

    const fs::path root = fs::path(testing::TempDir()) / "layering_tree";
    // Clears what an interrupted earlier run may have left, which would otherwise be scanned as
    // part of the tree.
    fs::remove_all(root);
    fs::create_directories(root / "pgm/pgme");
    fs::create_directories(root / "sim/devices/hub");
    fs::create_directories(root / "build/pgm");
    // The temporary stream closes at the end of its statement, so the file is fully written before
    // the scan opens it.
    std::ofstream(root / "pgm/pgme/pgme_programmer.h") << "#pragma once\n";
    std::ofstream(root / "sim/devices/hub/sim_hub.h") << "#pragma once\n";
    // The first include names a header that lives in sim/ and must stay unreported; the second has
    // blanks around the # and must still be caught.
    std::ofstream(root / "sim/devices/hub/sim_hub.cpp") << "#include \"sim_hub.h\"\n"
                                                           "  #  include \"pgme_programmer.h\"\n";
    std::ofstream(root / "build/pgm/generated.h") << "\n";
    EXPECT_EQ(unallowed(upward_includes(root)), LIST{"sim/devices/hub/sim_hub.cpp includes pgme_programmer.h"});
    fs::remove_all(root);
}

// Every module says in its README what it may use (the `May use:` line), and
// nothing it builds or includes for the product goes further: not a platform
// layer reaching a system library, nor one system module another that its
// line does not name. The tests of a module (its test/ and fuzz/ folders and
// the targets built only from them) are outside the lines.
#include "module_uses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace layering;

namespace {

using LIST = std::vector<std::string>;

TARGETS configured_targets()
{
    std::ifstream in(ZENTREL_LAYERING_TARGETS);
    return read_targets(in);
}

// A tree of a few modules, each README holding the given line.
using README_LINES = std::map<std::string, std::string>;  // folder -> its line

struct SMALL_TREE
{
    // One tree per test: ctest runs the tests of this file side by side.
    fs::path root = fs::path(testing::TempDir()) /
                    (std::string("layering_uses_tree_") + testing::UnitTest::GetInstance()->current_test_info()->name());

    explicit SMALL_TREE(const README_LINES& lines)
    {
        fs::remove_all(root);
        for (const auto& [folder, line] : lines)
        {
            fs::create_directories(root / folder);
            std::ofstream(root / folder / "README.md") << "# " << folder << "\n\nWhat it is.\n\n" << line
                                                       << "\n\nTests: none.\n";
        }
    }
    ~SMALL_TREE() { fs::remove_all(root); }

    void write(const std::string& file, const std::string& text) const
    {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    }
};

}  // namespace

TEST(LayeringUses, EveryModuleSaysWhatItMayUse)
{
    const MODULES modules = read_modules(ZENTREL_SOURCE_DIR);
    ASSERT_TRUE(modules.count("platform/messaging") && modules.count("pgm/pgme") && modules.count("sim/tap"))
        << "the module list is incomplete";
    EXPECT_EQ(line_faults(modules), LIST{});
}

TEST(LayeringUses, EveryLinkIsOneItsModuleMayUse)
{
    const TARGETS targets = configured_targets();
    ASSERT_TRUE(targets.count("progengine") && targets.count("prog_gui") && targets.count("zpgm_core"))
        << "the target list is incomplete: " << ZENTREL_LAYERING_TARGETS;
    EXPECT_EQ(link_faults(read_modules(ZENTREL_SOURCE_DIR), targets), LIST{});
}

TEST(LayeringUses, EveryIncludeIsOneItsModuleMayUse)
{
    EXPECT_EQ(include_faults(read_modules(ZENTREL_SOURCE_DIR), ZENTREL_SOURCE_DIR), LIST{});
}

// The command line reaching into the programmer window: by a link, by a
// quoted and by an angle-bracket include, with or without the folder. Its
// tests may, and a header of no module of the tree is not looked at.
TEST(LayeringUses, AWrongLinkOrIncludeBetweenSystemModulesIsNamed)
{
    const SMALL_TREE tree({{"platform/messaging", "May use: nothing."},
                           {"pgm/pgme", "May use: platform/messaging."},
                           {"pgm/pgmwq", "May use: pgm/pgme,\nplatform/messaging."},
                           {"pgm/zpgm", "May use: pgm/pgme, platform/messaging."}});
    tree.write("platform/messaging/messaging.h", "#pragma once\n");
    tree.write("pgm/pgme/pgme_programmer.h", "#pragma once\n#include \"messaging.h\"\n");
    tree.write("pgm/pgmwq/pgmwq_window.h", "#pragma once\n#include <pgme_programmer.h>\n");
    tree.write("pgm/zpgm/zpgm.h", "#pragma once\n");
    tree.write("pgm/zpgm/zpgm_main.cpp", "#include \"zpgm.h\"\n"
                                         "#include \"pgme_programmer.h\"\n"
                                         "#include <vector>\n"
                                         "#include \"pgmwq_window.h\"\n"
                                         "  #  include <pgmwq/pgmwq_window.h>\n");
    tree.write("pgm/zpgm/test/zpgm_window_test.cpp", "#include <pgmwq_window.h>\n");
    const MODULES modules = read_modules(tree.root);

    std::istringstream list("zpgm_core\tpgm/zpgm\tprogengine;prog_gui;messaging\n"
                            "zentrel_pgm\tpgm/zpgm\tzpgm_core\n"
                            "zpgm_window_test\tpgm/zpgm\tzpgm_core;prog_gui\ttest\n"
                            "prog_gui\tpgm/pgmwq\tprogengine;messaging;Qt5::Widgets\n"
                            "progengine\tpgm/pgme\tmessaging\n"
                            "messaging\tplatform/messaging\t\n");
    EXPECT_EQ(link_faults(modules, read_targets(list)), LIST{"zpgm_core (pgm/zpgm) links prog_gui (pgm/pgmwq)"});
    EXPECT_EQ(include_faults(modules, tree.root),
              (LIST{"pgm/zpgm/zpgm_main.cpp (pgm/zpgm) includes pgmwq_window.h (pgm/pgmwq)",
                    "pgm/zpgm/zpgm_main.cpp (pgm/zpgm) includes pgmwq/pgmwq_window.h (pgm/pgmwq)"}));
    EXPECT_EQ(line_faults(modules), LIST{});
}

// A target or a source in a module top with no README above it belongs to
// no module, and is named rather than let through.
TEST(LayeringUses, WhatBelongsToNoModuleIsNamed)
{
    const SMALL_TREE tree(README_LINES{{"platform/messaging", "May use: nothing."}});
    tree.write("platform/stray/stray.cpp", "#include \"messaging.h\"\n");
    std::istringstream list("stray\tplatform/stray\tmessaging\n"
                            "messaging\tplatform/messaging\t\n"
                            "bench_stray\tbench/stray\tmessaging\n");
    const MODULES modules = read_modules(tree.root);
    EXPECT_EQ(link_faults(modules, read_targets(list)), LIST{"stray (platform/stray) belongs to no module"});
    EXPECT_EQ(include_faults(modules, tree.root), LIST{"platform/stray/stray.cpp belongs to no module"});
}

TEST(LayeringUses, ALineThatCannotHoldIsNamed)
{
    struct CASE
    {
        const char* line;
        LIST faults;
    };
    const std::string readme = "platform/progdata/README.md";
    const CASE cases[] = {
        {"May use: nothing.", {}},
        {"May use: platform/messaging, pgm/common (call-backs: the XML framework,\nparameter files).", {}},
        {"Tests: only.", {readme + " has no \"May use:\" line"}},
        {"May use: platform/mesaging.", {readme + " names platform/mesaging, which is no module"}},
        {"May use: platform/progdata.", {readme + " names its own module"}},
        {"May use: pgm/common.", {readme + " names pgm/common without its reason"}},
        {"May use: pgm/common ().", {readme + " names pgm/common without its reason"}},
        {"May use: the messages.", {readme + ": \"the messages\" is not a module's folder with an optional (reason)"}},
    };
    for (const CASE& c : cases)
    {
        const SMALL_TREE tree({{"platform/messaging", "May use: nothing."},
                               {"pgm/common", "May use: platform/messaging."},
                               {"platform/progdata", c.line}});
        EXPECT_EQ(line_faults(read_modules(tree.root)), c.faults) << c.line;
    }
}

// A system module naming another needs no reason, nor does a tool; the
// paragraph ends at the blank line, so the Tests line is not read as a name.
TEST(LayeringUses, ALineEndsAtItsParagraph)
{
    const MODULE module = parse_use_line("# pgm/zpgm\n\nMay use: pgm/pgme, platform/messaging\n(the catalog)\n\n"
                                         "Tests: `ctest -R Zpgm`.\n");
    ASSERT_TRUE(module.uses);
    ASSERT_EQ(module.uses->size(), 2u);
    EXPECT_EQ((*module.uses)[1].module, "platform/messaging");
    EXPECT_EQ((*module.uses)[1].reason, "the catalog");
    EXPECT_FALSE(reaches_up("pgm/zpgm", "pgm/pgme"));
    EXPECT_FALSE(reaches_up("tools/pgmfile", "pgm/common"));
    EXPECT_TRUE(reaches_up("sim/devices", "pgm/pgme"));
}

#include "internal_error.h"
#include "pgm_common_export.h"

#include "filepaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

std::string extension_of(const char* path)
{
    const char* extension = PGM_COMMON::get_extension(path);
    return extension ? extension : "null";
}

TEST(GetExtension, LastComponentOnly)
{
    struct CASE
    {
        const char* path;
        const char* extension;
    } cases[] = {
        {"a/b.c/file", "null"}, {"dir\\name.txt", ".txt"}, {".profile", ".profile"}, {"x.", "."},
        {"a.b.c", ".c"},        {"", "null"},             {"file", "null"},        {"d.d/.x", ".x"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(extension_of(c.path), c.extension) << c.path;
    EXPECT_EQ(PGM_COMMON::get_extension(nullptr), nullptr);
}

TEST(ChangeExtension, ExactEndingOnly)
{
    EXPECT_EQ(PGM_COMMON::change_extension("design.sof", ".sof", ".rbf"), "design.rbf");
    EXPECT_EQ(PGM_COMMON::change_extension("design.sof", ".pof", ".rbf"), "");
    EXPECT_EQ(PGM_COMMON::change_extension(".sof", ".sof", ".rbf"), "");
    EXPECT_EQ(PGM_COMMON::change_extension("design.SOF", ".sof", ".rbf"), "");
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::change_extension("a.b", "", ".c"); }),
              "filename.size() && src_extension.size() && des_extension.size()");
}

TEST(MatchExtension, MaskOfTheFirstMatchingEntry)
{
    const PGM_STRING_LIST hex = {".hex", ".ihex"};
    struct CASE
    {
        const char* path;
        PGM_STRING_LIST list;
        QWORD mask;
    } cases[] = {
        {"a.ihex", hex, 2},         {"a.hex", hex, 1},          {"a.txt", hex, 0},
        {"noextension", {}, 1},     {"a.txt", {}, 0},           {"noextension", hex, 0},
        {"a.tar.gz", {".gz", ".tar.gz"}, 1}, {"a.tar.gz", {".tar.gz"}, 1}, {".x", {".longer.x"}, 0},
        {"a.HEX", hex, 0},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(PGM_COMMON::match_extension(c.path, c.list), c.mask) << c.path;
    PGM_STRING_LIST many(64, ".x");
    many[63] = ".y";
    EXPECT_EQ(PGM_COMMON::match_extension("a.y", many), QWORD(1) << 63);
    many.push_back(".z");
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON::match_extension("a.z", many); }), "extension.size() <= 64");
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::match_extension("a.z", {".y", "z"}); }),
              "e.size() > 0 && e.at(0) == '.'");
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::match_extension("a.y", {".y", "z"}); }), NO_INTERNAL_ERROR);
}

TEST(CheckAndMatchFileExtension, Cases)
{
    EXPECT_TRUE(PGM_COMMON::check_extension("FILE.SOF", "sof"));
    EXPECT_TRUE(PGM_COMMON::check_extension("file.sof", "SOF"));
    EXPECT_FALSE(PGM_COMMON::check_extension("sof", "sof"));
    EXPECT_FALSE(PGM_COMMON::check_extension(".sof", "sof"));
    EXPECT_FALSE(PGM_COMMON::check_extension("file.pof", "sof"));
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::check_extension("", "sof"); }), "!filepath.empty() && !extension.empty()");
    EXPECT_TRUE(PGM_COMMON::match_file_extension("a/x.sof", "b.sof"));
    EXPECT_FALSE(PGM_COMMON::match_file_extension("a.sof", "b.SOF"));
    EXPECT_FALSE(PGM_COMMON::match_file_extension("a", "b"));
}

TEST(Paths, SlashesBackwardFoldersAndSplitting)
{
    struct SLASH_CASE
    {
        const char* path;
        const char* slashed;
        const char* backward;
    } cases[] = {
        {"a\\b//c///d", "a/b/c/d", "a/b/c/d"},
        {"/a/b/../c", "/a/b/../c", "/a/c"},
        {"/a/b/../../c", "/a/b/../../c", "/c"},
        {"\\\\a\\..\\b", "/a/../b", "/b"},
        {"/../x", "/../x", "/x"},
        {"a/../b", "a/../b", "b"},
        {"a/..", "a/..", ""},
    };
    for (const SLASH_CASE& c : cases)
    {
        std::string slashed = c.path, backward = c.path;
        PGM_COMMON::change_folder_slash(slashed);
        PGM_COMMON::remove_backward_folder(backward);
        EXPECT_EQ(slashed, c.slashed) << c.path;
        EXPECT_EQ(backward, c.backward) << c.path;
    }

    struct SPLIT_CASE
    {
        const char* path;
        const char* folder;
        const char* name;
    } splits[] = {
        {"/top.txt", "/", "top.txt"}, {"dir/", "dir", ""}, {"name", "", "name"}, {"a\\b\\c.txt", "a/b", "c.txt"},
        {"/a/b", "/a", "b"},
    };
    for (const SPLIT_CASE& c : splits)
    {
        std::string folder = "x", name = "x";
        PGM_COMMON::get_folder_and_filename(c.path, folder, name);
        EXPECT_EQ(folder, c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
    }
    std::string folder, name;
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON::get_folder_and_filename("", folder, name); }), "!filepath.empty()");
    EXPECT_EQ(PGM_COMMON::get_filename("dir/sub/file.sof"), "file.sof");
    EXPECT_EQ(fs::path(PGM_COMMON::pgm_get_bin_directory()).filename(), "tests");
}

// A real folder tree in a temporary folder; the working folder moves into
// it for the relative searches and comes back afterwards.
class FolderTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() /
                 ("pgm_tree_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_root);
        for (const char* folder : {"data/run1/log", "data/run2/log", "data/run3", "data/other/log", "dir/x.txt"})
            fs::create_directories(m_root / folder);
        for (const char* file : {"data/run1/log/a.txt", "data/run1/log/b.dat", "data/run2/log/c.txt",
                                 "data/run3/log", "dir/one.txt", "dir/two.txt", "dir/three.sof", "top.txt"})
            std::ofstream(m_root / file) << "x";
        m_previous = fs::current_path();
        fs::current_path(m_root);
    }
    void TearDown() override
    {
        fs::current_path(m_previous);
        fs::remove_all(m_root);
    }

    std::string root() const { return m_root.string(); }

    static std::set<std::string> as_set(const PGM_STRING_LIST& list) { return {list.begin(), list.end()}; }

    fs::path m_root;
    fs::path m_previous;
};

TEST_F(FolderTree, FindFoldersExpandsEveryLevel)
{
    EXPECT_EQ(PGM_COMMON::find_folders("/tmp"), PGM_STRING_LIST{"/tmp/"});
    EXPECT_EQ(PGM_COMMON::find_folders("/no/such/folder"), PGM_STRING_LIST{"/no/such/folder/"});
    EXPECT_EQ(PGM_COMMON::find_folders(root() + "/data/run*/log"),
              (PGM_STRING_LIST{root() + "/data/run1/log/", root() + "/data/run2/log/"}));
    EXPECT_EQ(PGM_COMMON::find_folders("data/run?"), (PGM_STRING_LIST{"data/run1/", "data/run2/", "data/run3/"}));
    EXPECT_EQ(PGM_COMMON::find_folders("data/*/log"),
              (PGM_STRING_LIST{"data/other/log/", "data/run1/log/", "data/run2/log/"}));
    EXPECT_TRUE(PGM_COMMON::find_folders(root() + "/data/run*/nothing*").empty());
    EXPECT_TRUE(PGM_COMMON::find_folders(root() + "/nothing*/log").empty());
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::find_folders(""); }), "!filepath.empty()");

    // Absolute patterns do not depend on the working folder.
    fs::current_path("/");
    EXPECT_EQ(PGM_COMMON::find_folders(root() + "/data/run*/log").size(), 2u);
}

TEST_F(FolderTree, FindFilesWithWildcardsInFolderAndName)
{
    EXPECT_EQ(PGM_COMMON::find_files("dir/*.txt", false), (PGM_STRING_LIST{"dir/one.txt", "dir/two.txt"}));
    EXPECT_EQ(PGM_COMMON::find_files("dir/*.txt", true),
              (PGM_STRING_LIST{"dir/one.txt", "dir/two.txt", "dir/x.txt/"}));
    EXPECT_EQ(PGM_COMMON::find_files(root() + "/data/run*/log/*.txt", false),
              (PGM_STRING_LIST{root() + "/data/run1/log/a.txt", root() + "/data/run2/log/c.txt"}));
    EXPECT_EQ(PGM_COMMON::find_files("*.txt", false), PGM_STRING_LIST{"top.txt"});
    EXPECT_EQ(PGM_COMMON::find_files("d*/", true), (PGM_STRING_LIST{"data/", "dir/"}));
    EXPECT_TRUE(PGM_COMMON::find_files("d*/", false).empty());
    EXPECT_EQ(PGM_COMMON::find_files("dir/missing.txt", false), PGM_STRING_LIST{"dir/missing.txt"});
    EXPECT_EQ(PGM_COMMON::find_files("/top.txt", false), PGM_STRING_LIST{"/top.txt"});
    // A folder part that matches nothing matches no file, not the working folder's.
    EXPECT_TRUE(PGM_COMMON::find_files("nothing*/top.txt", false).empty());

    PGM_STRING_LIST list{"kept"};
    EXPECT_TRUE(PGM_COMMON::find_files("dir/*.sof", list, false));
    EXPECT_EQ(list, (PGM_STRING_LIST{"kept", "dir/three.sof"}));
    EXPECT_FALSE(PGM_COMMON::find_files("dir/*.none", list, false));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::find_files("", false); }), "!filepath.empty()");
}

TEST_F(FolderTree, FindFilenamesGivesNamesWithoutFolders)
{
    EXPECT_EQ(PGM_COMMON::find_filenames("dir/t*"), (PGM_STRING_LIST{"three.sof", "two.txt"}));
    EXPECT_EQ(PGM_COMMON::find_filenames("dir\\o??.txt"), PGM_STRING_LIST{"one.txt"});
    EXPECT_EQ(PGM_COMMON::find_filenames("dir/unchecked.bin"), PGM_STRING_LIST{"unchecked.bin"});
    EXPECT_TRUE(PGM_COMMON::find_filenames("dir/*.none").empty());
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::find_filenames(""); }), "!filepath.empty()");
}

TEST_F(FolderTree, CreateFolderMakesOnlyTheFoldersOnTheWay)
{
    std::string made = PGM_COMMON::create_folder("out/sub/report.xml");
    EXPECT_EQ(made, root() + "/out/sub/report.xml");
    EXPECT_TRUE(fs::is_directory(m_root / "out/sub"));
    EXPECT_FALSE(fs::exists(m_root / "out/sub/report.xml"));
    EXPECT_EQ(PGM_COMMON::create_folder("new\\\\deep//"), root() + "/new/deep/");
    EXPECT_TRUE(fs::is_directory(m_root / "new/deep"));
    EXPECT_EQ(PGM_COMMON::create_folder(""), "");
    // A file stands where a folder must go.
    EXPECT_EQ(internal_error_of([] { PGM_COMMON::create_folder("top.txt/inner/file"); }),
              "Not able to create folder: " + root() + "/top.txt/");
}

// A working folder whose name holds a '\' (beside a file of the name before
// it): the folders are made below it, nothing is made beside it.
TEST_F(FolderTree, CreateFolderKeepsTheWorkingFoldersOwnName)
{
    std::ofstream(m_root / "run") << "a file, not the working folder";
    const fs::path working = m_root / "run\\1";
    fs::create_directory(working);
    const fs::path before = fs::current_path();
    fs::current_path(working);
    const std::string made = PGM_COMMON::create_folder("out/./sub/../report.xml");
    fs::current_path(before);
    EXPECT_EQ(made, working.string() + "/out/report.xml");
    EXPECT_TRUE(fs::is_directory(working / "out"));
    EXPECT_TRUE(fs::is_regular_file(m_root / "run"));
}

}  // namespace

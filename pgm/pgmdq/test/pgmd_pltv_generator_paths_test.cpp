// Path helpers: separators of both styles, joins, tests below the working
// folder, the predefined folders, and removing and copying names that a
// shell would read otherwise.
#include "pgmd_pltv_generator.h"
#include "pgmd_pltv_generator_test_support.h"

#include "genutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class PgmdPltvPaths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() / ("pgmd_paths_" + std::to_string(getpid()));
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    PGMD_PLTV_GENERATOR m_generator;
    fs::path m_folder;
};

TEST_F(PgmdPltvPaths, SeparatorsFollowTheFoldersStyle)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/tmp/a/", "/tmp/a/"}, {"C:\\a\\", "C:\\a\\"}, {"/tmp/a", "/tmp/a/"}, {"C:\\a", "C:\\a\\"},
        {"C:\\a\\b/", "C:\\a\\b/"}};
    for (const auto& [folder, result] : cases)
        EXPECT_EQ(m_generator.make_sure_folder_with_seperator(folder), result) << folder;
    expect_internal_error([&] { m_generator.make_sure_folder_with_seperator("C:\\a/b"); },
                          "linux_index == STL_STRING::npos");
    expect_internal_error([&] { m_generator.make_sure_folder_with_seperator("abc"); }, "No folder seperator");
    expect_internal_error([&] { m_generator.make_sure_folder_with_seperator(""); }, "count > 0");

    EXPECT_EQ(m_generator.make_folder_with_seperator("/x", "y"), "/x/y/");
    EXPECT_EQ(m_generator.make_folder_with_seperator("/x/", "y/"), "/x/y/");
    EXPECT_EQ(m_generator.make_folder_with_seperator("C:\\x", "y"), "C:\\x\\y\\");
    EXPECT_EQ(m_generator.make_folder_file("/x", "y", "z.v"), "/x/y/z.v");
    EXPECT_EQ(m_generator.make_sure_path_compatible_with_perl("C:\\a\\b"), "C:/a/b");
    EXPECT_EQ(m_generator.make_sure_path_compatible_with_perl("/a/b"), "/a/b");
}

TEST_F(PgmdPltvPaths, PredefinedFolders)
{
    EXPECT_EQ(m_generator.get_zentrel_path(PGMD_ZENTREL_UNSHIPPED_DATA_PATH),
              m_generator.make_sure_folder_with_seperator(gen_get_unshipped_data_fullpath()));
    EXPECT_EQ(m_generator.get_zentrel_path(PGMD_ZENTREL_DEVICE_DB_PATH).back(), '/');
    expect_internal_error([&] { m_generator.get_zentrel_path(PGMD_ZENTREL_PATH_TYPE(2)); },
                          "Invalid Zentrel predefined path");
}

TEST_F(PgmdPltvPaths, ExistenceBelowTheWorkingFolder)
{
    const std::string before = FIO_FILE_SYSTEM::get_current_directory();
    ASSERT_TRUE(FIO_FILE_SYSTEM::set_current_directory(m_folder.string()));
    fs::create_directory(m_folder / "proj");
    std::ofstream(m_folder / "proj" / "a.sof") << "x";
    EXPECT_TRUE(m_generator.dir_exist_relative_to_current_project("proj"));
    EXPECT_FALSE(m_generator.dir_exist_relative_to_current_project("other"));
    EXPECT_TRUE(m_generator.file_exist_in_dir_relative_to_current_project("proj", "a.sof"));
    EXPECT_FALSE(m_generator.file_exist_in_dir_relative_to_current_project("proj", "b.sof"));
    FIO_FILE_SYSTEM::set_current_directory(before);
}

TEST_F(PgmdPltvPaths, RemovesAndCopiesEachNameAsOnePath)
{
    // Names a shell would split, quote or expand; a neighbour that a split
    // name would hit must survive.
    for (const std::string name : {"a b", "it's", "say \"hi\"", "$HOME", "x;rm -rf y", "*"})
    {
        SCOPED_TRACE(name);
        const fs::path source = m_folder / (name + ".txt");
        const fs::path target = m_folder / (name + " copy.txt");
        std::ofstream(source) << "content";
        std::ofstream(m_folder / "a") << "neighbour";
        std::ofstream(target) << "old";
        EXPECT_TRUE(m_generator.copy_file(source.string(), target.string()));
        std::ifstream in(target);
        std::string copied((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(copied, "content");
        m_generator.remove_file(source.string());
        m_generator.remove_file(target.string());
        EXPECT_FALSE(fs::exists(source));
        EXPECT_FALSE(fs::exists(target));
        EXPECT_TRUE(fs::exists(m_folder / "a"));
    }
    EXPECT_FALSE(m_generator.copy_file((m_folder / "missing").string(), (m_folder / "t").string()));
    EXPECT_FALSE(fs::exists(m_folder / "t"));

    fs::create_directories(m_folder / "tree $x" / "deep");
    std::ofstream(m_folder / "tree $x" / "deep" / "f") << "x";
    m_generator.remove_file((m_folder / "tree $x").string());
    EXPECT_FALSE(fs::exists(m_folder / "tree $x"));
    m_generator.remove_file((m_folder / "never there").string());  // no error
    EXPECT_TRUE(fs::exists(m_folder / "a"));
}

}  // namespace

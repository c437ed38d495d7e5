/*
 * Checks how FIO_PATH takes a text apart into folder, base and extension, puts it together again,
 * and turns it absolute, relative or simplified. Most tests walk a table of inputs with their
 * expected results. Those that depend on the working folder use a fixture that moves the whole
 * process into a temporary folder and back. The tests of the setters keep changing one object, so
 * each step there starts from the result of the step before.
 */
#include "filepaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs a test inside a fresh working folder, so relative paths have a known
// meaning.
class FioPathInFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be read before the move below, since TearDown returns to it.
        m_before = fs::current_path();
        m_folder = fs::temp_directory_path() / ("fio_path_" + std::to_string(getpid()));
        fs::create_directories(m_folder);
        fs::current_path(m_folder);
        // Read back from the system instead of taken from m_folder: if the temporary folder is
        // reached through a symbolic link, the working folder is reported with the link resolved,
        // and the expected texts must match that.
        m_cwd = fs::current_path().string();
    }
    void TearDown() override
    {
        // The process leaves the folder before it is removed; otherwise later tests would stand in
        // a folder that no longer exists.
        fs::current_path(m_before);
        fs::remove_all(m_folder);
    }
    fs::path m_before;
    fs::path m_folder;
    std::string m_cwd;
};

TEST(FioPath, SplitsATextIntoFolderBaseAndExtension)
{
    struct CASE
    {
        const char* text;
        const char* directory;
        const char* base;
        const char* extension;
        // False for "a.", where nothing follows the dot, although the file name keeps that dot.
        bool has_extension;
        const char* filename;
        // The text after clean-up: backslashes become slashes and a run of slashes shrinks to one,
        // so C:\x\\y.POF gives C:/x/y.POF.
        const char* as_given;
    } cases[] = {
        {"/a/b/file.sof", "/a/b/", "file", "sof", true, "file.sof", "/a/b/file.sof"},
        {"file.tar.gz", "", "file.tar", "gz", true, "file.tar.gz", "file.tar.gz"},
        {"dir.d/name", "dir.d/", "name", "", false, "name", "dir.d/name"},
        {".profile", "", "", "profile", true, ".profile", ".profile"},
        {"a.", "", "a", "", false, "a.", "a."},
        {"C:\\x\\\\y.POF", "C:/x/", "y", "POF", true, "y.POF", "C:/x/y.POF"},
        {"folder//", "folder/", "", "", false, "", "folder/"},
        {"", "", "", "", false, "", ""},
    };
    for (const CASE& c : cases)
    {
        FIO_PATH path(c.text);
        EXPECT_EQ(path.directory(), c.directory) << c.text;
        EXPECT_EQ(path.base(), c.base) << c.text;
        EXPECT_EQ(path.extension(), c.extension) << c.text;
        EXPECT_EQ(path.has_extension(), c.has_extension) << c.text;
        EXPECT_EQ(static_cast<std::string>(path), c.as_given) << c.text;
        EXPECT_EQ(path.filename(), c.filename) << c.text;
    }
    EXPECT_EQ(FIO_PATH("/p/q", "r.jic").fullpath(), "/p/q/r.jic");
    EXPECT_EQ(FIO_PATH(static_cast<const char*>(nullptr)).fullpath(), "");
}

TEST_F(FioPathInFolder, FullPathIsTheGivenPathMadeAbsolute)
{
    struct CASE
    {
        const char* text;
        std::string full;
    } cases[] = {
        {"f.txt", m_cwd + "/f.txt"},
        {"sub/../f.txt", m_cwd + "/f.txt"},
        {"./a/./b.pof", m_cwd + "/a/b.pof"},
        {"/x/../y", "/x/../y"},  // an absolute text is kept as given
        {"", ""},
    };
    for (const CASE& c : cases)
    {
        FIO_PATH path(c.text);
        EXPECT_EQ(path.fullpath(), c.full) << c.text;
        // Asking for the full path leaves the object itself as it was, still relative.
        EXPECT_EQ(static_cast<std::string>(path), c.text);
    }
    EXPECT_EQ(FIO_PATH("f.txt").full_directory(), m_cwd + "/");
    // An empty path stays empty and does not turn into the working folder.
    EXPECT_EQ(FIO_PATH("").full_directory(), "");
    EXPECT_EQ(FIO_PATH("/r/s/t.sof").full_directory(), "/r/s/");
}

TEST_F(FioPathInFolder, BecomesAbsoluteAgainstAGivenFolderOrTheWorkingFolder)
{
    struct CASE
    {
        const char* text;
        // An empty base means the working folder, and a relative base is itself taken from there.
        // Steps above the root stop at it: "../../../f" against "/p" gives "/f".
        const char* base;
        std::string result;
    } cases[] = {
        {"f.txt", "/p/q", "/p/q/f.txt"},
        {"../f", "/p/q/", "/p/f"},
        {"../../../f", "/p", "/f"},
        {"g.sof", "", m_cwd + "/g.sof"},
        {"h.sof", "rel", m_cwd + "/rel/h.sof"},
        {"/abs/./x", "/p", "/abs/./x"},
        {"", "/p", ""},
    };
    for (const CASE& c : cases)
    {
        FIO_PATH path(c.text);
        path.become_absolute(c.base);
        EXPECT_EQ(static_cast<std::string>(path), c.result) << c.text << " against " << c.base;
    }
    FIO_PATH messy("/a/./b/../c/");
    // Unlike become_absolute, this also cleans a path that is already absolute; the closing slash
    // stays.
    messy.become_simplified();
    EXPECT_EQ(static_cast<std::string>(messy), "/a/c/");
}

TEST(FioPath, WritesAPathRelativeToAFolder)
{
    struct CASE
    {
        const char* path;
        // With or without a closing slash, the folder means the same. From "/a/b/d" to
        // "/a/b/c/f.txt" the shared part is "/a/b", so one ".." leaves "d" and "c/f.txt" follows.
        // If either side is relative, the path comes back unchanged.
        const char* folder;
        const char* relative;
    } cases[] = {
        {"/a/b/c/f.txt", "/a/b/d", "../c/f.txt"},
        {"/a/b/f", "/a/b", "f"},
        {"/a/b/f", "/a/b/", "f"},
        {"/x/f", "/a", "../x/f"},
        {"/x/f", "/", "x/f"},
        {"/a/b/./c/../f", "/a/b", "f"},
        {"rel/f", "/a", "rel/f"},
        {"/a/f", "rel", "/a/f"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(FIO_PATH(c.path).get_relative_to(c.folder), c.relative) << c.path << " from " << c.folder;
}

TEST(FioPath, TakesANewExtensionByTextOrByCatalogueType)
{
    FIO_PATH path("out/design.sof");
    // The second argument is the type the present extension must have; -1 accepts whatever is
    // there.
    EXPECT_TRUE(path.extension(85, -1));
    EXPECT_EQ(static_cast<std::string>(path), "out/design.pof");
    EXPECT_TRUE(path.extension("rbf"));
    EXPECT_EQ(path.filename(), "design.rbf");
    // A leading dot is not doubled, and the case is kept as written.
    EXPECT_TRUE(path.extension(".JIC"));
    EXPECT_EQ(path.filename(), "design.JIC");

    EXPECT_FALSE(path.extension(999, -1));  // no such type: nothing changes
    EXPECT_FALSE(path.extension(86, 91));   // it is no .rbf
    EXPECT_EQ(path.filename(), "design.JIC");
    EXPECT_TRUE(path.extension(86, 108));   // .jic in any case
    EXPECT_EQ(path.filename(), "design.jam");
    EXPECT_TRUE(path.extension("ekp", "JAM"));
    EXPECT_EQ(path.filename(), "design.ekp");

    // An empty extension takes the dot away too.
    EXPECT_TRUE(path.extension(""));
    EXPECT_EQ(static_cast<std::string>(path), "out/design");
    FIO_PATH bare("chain");
    EXPECT_TRUE(bare.extension(83));
    EXPECT_EQ(static_cast<std::string>(bare), "chain.cdf");
}

TEST(FioPath, ReplacesTheFileNameOrTheBaseAndKeepsTheFolder)
{
    FIO_PATH path("/w/old.pof");
    path.base("output_file");
    EXPECT_EQ(static_cast<std::string>(path), "/w/output_file.pof");
    path.filename("untitled.ips");
    EXPECT_EQ(static_cast<std::string>(path), "/w/untitled.ips");
    path.filename("");
    EXPECT_EQ(static_cast<std::string>(path), "/w/");
    EXPECT_EQ(path.filename(), "");

    EXPECT_TRUE(FIO_PATH::is_path_length_within_operating_system_limits("/short"));
    // Linux limits a path to 4096 bytes (PATH_MAX), which 5000 exceeds.
    EXPECT_FALSE(FIO_PATH::is_path_length_within_operating_system_limits(std::string(5000, 'a')));
}

}  // namespace

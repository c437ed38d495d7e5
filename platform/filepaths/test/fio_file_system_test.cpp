/*
 * Runs the file-system calls and the extension catalogue against real files. The fixture gives
 * each of its tests a temporary folder and removes it afterwards; a test fills it, calls the
 * functions, and checks the outcome through the standard library or a further call. Searches go
 * through a helper that walks the findfirst, findnext and findclose sequence and flattens the
 * records to strings. Two tests change the working folder, which the whole process shares, so they
 * put it back at their end. The catalogue test touches no files and does without the fixture.
 */
#include "filepaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FioFileSystem : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time apart. Tests within one
        // process get the same path again, so they rely on TearDown having emptied it.
        m_folder = fs::temp_directory_path() / ("fio_fs_" + std::to_string(getpid()));
        fs::create_directories(m_folder);
        m_dir = m_folder.string();
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // The default content is four bytes long, and the wildcard test checks that size in its search
    // record. An existing file of the name is overwritten.
    void make_file(const std::string& name, const std::string& content = "data")
    {
        std::ofstream(m_folder / name) << content;
    }

    // What a caller's loop over the search sees, as "name:attrib".
    std::vector<std::string> search(const std::string& pattern)
    {
        std::vector<std::string> found;
        _finddata_t record;
        long handle = FIO_FILE_SYSTEM::findfirst(pattern.c_str(), &record);
        // A search without a match gives no handle, so there is nothing to close on this way out.
        if (handle == -1)
            return found;
        // findfirst has already filled the record with the first match, so it is stored before
        // findnext is asked for another; a plain while loop would lose it.
        do
            found.push_back(std::string(record.name) + ":" + std::to_string(record.attrib));
        while (FIO_FILE_SYSTEM::findnext(handle, &record) == 0);
        EXPECT_EQ(FIO_FILE_SYSTEM::findclose(handle), 0);
        return found;
    }

    fs::path m_folder;
    std::string m_dir;
};

TEST_F(FioFileSystem, ExistsTellsFilesAndFoldersApart)
{
    make_file("f.sof");
    fs::create_directory(m_folder / "sub");
    EXPECT_TRUE(FIO_FILE_SYSTEM::exists(m_dir + "/f.sof"));
    EXPECT_TRUE(FIO_FILE_SYSTEM::exists(m_dir + "/sub"));
    EXPECT_TRUE(FIO_FILE_SYSTEM::exists(m_dir + "/sub/"));
    EXPECT_FALSE(FIO_FILE_SYSTEM::exists(m_dir + "/f.sof/"));  // a file is no folder
    EXPECT_FALSE(FIO_FILE_SYSTEM::exists(m_dir + "/missing"));
    // The cast passes a null C string: the answer must be false, not a crash.
    EXPECT_FALSE(FIO_FILE_SYSTEM::exists(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(FIO_FILE_SYSTEM::exists(""));
    EXPECT_TRUE(FIO_FILE_SYSTEM::exists(FIO_PATH(m_dir + "/f.sof")));
}

TEST_F(FioFileSystem, StatusGivesSizeAndModificationTime)
{
    make_file("five.bin", "12345");
    // The file is set 48 hours back and checked against 47, so the hour between absorbs rounding
    // and the time the test takes. A status that gave the current time would fail.
    fs::last_write_time(m_folder / "five.bin", fs::file_time_type::clock::now() - std::chrono::hours(48));
    struct stat record;
    ASSERT_TRUE(FIO_FILE_SYSTEM::status(m_dir + "/five.bin", &record));
    EXPECT_EQ(record.st_size, 5);
    EXPECT_LT(record.st_mtime, time(nullptr) - 47 * 3600);
    EXPECT_FALSE(FIO_FILE_SYSTEM::status(m_dir + "/missing", &record));
}

TEST_F(FioFileSystem, MkdirMakesOneFolderBelowAnExistingParent)
{
    EXPECT_FALSE(FIO_FILE_SYSTEM::mkdir(m_dir + "/x/y"));  // no parent
    EXPECT_FALSE(fs::exists(m_folder / "x"));
    EXPECT_TRUE(FIO_FILE_SYSTEM::mkdir(m_dir + "/x"));
    EXPECT_TRUE(FIO_FILE_SYSTEM::mkdir(m_dir + "/x/y z"));
    EXPECT_TRUE(fs::is_directory(m_folder / "x" / "y z"));
    // A folder that is already there counts as success, but a plain file of that name, below, does
    // not.
    EXPECT_TRUE(FIO_FILE_SYSTEM::mkdir(m_dir + "/x"));  // already there
    make_file("plain");
    EXPECT_FALSE(FIO_FILE_SYSTEM::mkdir(m_dir + "/plain"));
    EXPECT_FALSE(FIO_FILE_SYSTEM::mkdir(""));
}

TEST_F(FioFileSystem, CreatesRemovesAndRenames)
{
    // Unlike mkdir above, create makes the missing parents too: a, a/b and a/b/c in one call.
    std::string deep = m_dir + "/a/b/c";
    EXPECT_TRUE(FIO_FILE_SYSTEM::create(deep));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(FIO_FILE_SYSTEM::create(deep));  // already there
    make_file("plain");
    EXPECT_FALSE(FIO_FILE_SYSTEM::create(m_dir + "/plain"));

    EXPECT_FALSE(FIO_FILE_SYSTEM::remove(m_dir + "/a"));  // not empty
    // Only c goes; a and b stay, and TearDown clears them.
    EXPECT_TRUE(FIO_FILE_SYSTEM::remove(deep));
    EXPECT_FALSE(FIO_FILE_SYSTEM::remove(deep));  // nothing left to remove

    make_file("from", "new");
    make_file("to", "old");
    // The target exists, so this also checks that a rename replaces it: the content read back must
    // be "new", not "old".
    EXPECT_TRUE(FIO_FILE_SYSTEM::rename(m_dir + "/from", m_dir + "/to"));
    EXPECT_FALSE(fs::exists(m_folder / "from"));
    std::ifstream in(m_folder / "to");
    std::string content;
    in >> content;
    EXPECT_EQ(content, "new");
    // The first rename used up "from", so a missing source must be reported as a failure.
    EXPECT_FALSE(FIO_FILE_SYSTEM::rename(m_dir + "/from", m_dir + "/again"));
}

TEST_F(FioFileSystem, WorkingFolderCanBeReadAndChanged)
{
    std::string before = FIO_FILE_SYSTEM::get_current_directory();
    ASSERT_TRUE(FIO_FILE_SYSTEM::set_current_directory(m_dir));
    // The system reports the working folder with links resolved, so the expected path is made
    // canonical as well; a temporary folder reached through a link would otherwise differ.
    EXPECT_EQ(FIO_FILE_SYSTEM::get_current_directory(), fs::canonical(m_folder).string());
    // A relative name shows that the process itself has moved: the file must turn up in the test's
    // folder.
    FILE* file = FIO_FILE_SYSTEM::fopen("written.txt", "w");
    ASSERT_NE(file, nullptr);
    fputs("x", file);
    fclose(file);
    EXPECT_TRUE(fs::exists(m_folder / "written.txt"));
    EXPECT_FALSE(FIO_FILE_SYSTEM::set_current_directory(m_dir + "/missing"));
    // This comes before TearDown, which would otherwise remove the folder the process stands in.
    EXPECT_TRUE(FIO_FILE_SYSTEM::set_current_directory(before));
    EXPECT_EQ(FIO_FILE_SYSTEM::fopen(m_dir + "/missing/x", "r"), nullptr);
}

TEST_F(FioFileSystem, WildcardSearchDeliversMatchingNamesInOrder)
{
    for (const char* name : {"b.txt", "a2.txt", "a1.txt", ".hidden.txt", "a10.txt", "note.TXT"})
        make_file(name);
    fs::create_directory(m_folder / "sub.txt");
    // Without the owner's write permission b.txt is reported with attrib 1 instead of 0; the
    // folder sub.txt is reported with 16.
    fs::permissions(m_folder / "b.txt", fs::perms::owner_write, fs::perm_options::remove);

    struct CASE
    {
        std::string pattern;
        // Names are expected in byte order, so a10.txt comes before a2.txt ('1' is below '2') and
        // the leading dot comes first. "a?" takes exactly one character after the a, which leaves
        // a10.txt out, and note.TXT does not match "*.txt" because case counts. A missing folder
        // gives an empty result, like a pattern without matches.
        std::vector<std::string> found;
    } cases[] = {
        {"/a?.txt", {"a1.txt:0", "a2.txt:0"}},
        {"/a*.txt", {"a1.txt:0", "a10.txt:0", "a2.txt:0"}},
        {"/*.txt", {".hidden.txt:0", "a1.txt:0", "a10.txt:0", "a2.txt:0", "b.txt:1", "sub.txt:16"}},
        {"/*", {".hidden.txt:0", "a1.txt:0", "a10.txt:0", "a2.txt:0", "b.txt:1", "note.TXT:0", "sub.txt:16"}},
        {"/b.txt", {"b.txt:1"}},
        {"/*.pof", {}},
        {"/missing/*", {}},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(search(m_dir + c.pattern), c.found) << c.pattern;

    _finddata_t record;
    long handle = FIO_FILE_SYSTEM::findfirst((m_dir + "/a1.*").c_str(), &record);
    ASSERT_NE(handle, -1);
    EXPECT_EQ(record.size, 4u);
    // "a1.*" fits a1.txt but not a10.txt, where a 0 stands in place of the dot, so the second step
    // already finds the end.
    EXPECT_EQ(FIO_FILE_SYSTEM::findnext(handle, &record), -1);
    EXPECT_EQ(FIO_FILE_SYSTEM::findclose(handle), 0);
    // A closed handle must stay refused, both for a second close and for another step.
    EXPECT_EQ(FIO_FILE_SYSTEM::findclose(handle), -1);
    EXPECT_EQ(FIO_FILE_SYSTEM::findnext(handle, &record), -1);
}

TEST_F(FioFileSystem, WildcardSearchWithoutAFolderLooksInTheWorkingFolder)
{
    make_file("x1.jic");
    make_file("x2.jic");
    std::string before = FIO_FILE_SYSTEM::get_current_directory();
    ASSERT_TRUE(FIO_FILE_SYSTEM::set_current_directory(m_dir));
    // The names come back bare, just as they do when the pattern has a folder in front.
    EXPECT_EQ(search("x*.jic"), (std::vector<std::string>{"x1.jic:0", "x2.jic:0"}));
    FIO_FILE_SYSTEM::set_current_directory(before);
}

TEST(FioExtensionCatalogue, GivesTheEndingOfEveryFixedTypeAndBack)
{
    struct CASE
    {
        FIO_EXTENSION_TYPE type;
        const char* text;
    } cases[] = {
        {5, ".txt"},     {49, ".hex"},    {63, ".bin"},    {83, ".cdf"},    {84, ".sof"},   {85, ".pof"},
        {86, ".jam"},    {87, ".jbc"},    {88, ".svf"},    {89, ".hexout"}, {91, ".rbf"},   {92, ".msf"},
        {94, ".pmsf"},   {100, ".isc"},   {101, ".map"},   {103, ".ttf"},   {105, ".cof"},  {106, ".rpd"},
        {107, ".zud"},   {108, ".jic"},   {111, ".ips"},   {113, ".ekp"},   {114, ".hiof"}, {115, ".flash"},
        {241, ".zky"},   {242, ".zek"},   {243, ".fuse"},  {245, ".cert"},
    };
    for (const CASE& c : cases)
    {
        // The class and the free functions must agree, so each row is checked through both, and
        // then back from text to number.
        EXPECT_EQ(FIO_EXTENSION_TYPE_INFO::get_extension_string(c.type), c.text) << c.type;
        EXPECT_EQ(fio_get_extension_string(c.type), c.text) << c.type;
        EXPECT_EQ(fio_get_extension_type(c.text), c.type) << c.text;
    }
    EXPECT_EQ(FIO_EXTENSION_TYPE_INFO::get_extension_string(0), "");
    EXPECT_EQ(FIO_EXTENSION_TYPE_INFO::get_extension_string(-1), "");
    // The way back from text accepts a missing dot and any mix of case.
    EXPECT_EQ(FIO_EXTENSION_TYPE_INFO::get_extension_type("SOF"), 84);
    EXPECT_EQ(FIO_EXTENSION_TYPE_INFO::get_extension_type(".Pof"), 85);
    EXPECT_EQ(FIO_EXTENSION_TYPE_INFO::get_extension_type(".nothing"), FIO_INVALID_EXTENSION);
    EXPECT_EQ(FIO_EXTENSION_TYPE_INFO::get_extension_type(""), FIO_INVALID_EXTENSION);
}

}  // namespace

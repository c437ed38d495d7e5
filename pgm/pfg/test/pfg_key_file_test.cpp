// Key files through PFG_KEY_FILE_ASSISTANT: the cases of the format as a
// table over real files, the round trip of the writer, and the writer's
// care for the keys it holds (owner-only file, whole or not at all).
#include "pfg_key_file_assistant.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

const std::string KEY64 = "0123456789abcdef0123456789ABCDEF0123456789abcdef0123456789ABCDEF";

class PfgKeyFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = std::filesystem::temp_directory_path() / ("pfg_keys_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    std::string file(const std::string& name, const std::string& text)
    {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    std::filesystem::path m_dir;
};

TEST_F(PfgKeyFile, FilesReadAsTheFormatSays)
{
    struct CASE
    {
        const char* name;
        std::string text;
        unsigned bits;
        bool result;
        PFG_KEY_MAP keys;
    };
    const CASE cases[] = {
        {"the first B/4 digits kept as written", "k1 " + KEY64 + "77 more\n", 256, true, {{"k1", KEY64}}},
        {"63 digits are invalid", "k1 " + KEY64.substr(0, 63) + "\n", 256, false, {}},
        {"a digit that is no hexadecimal digit", "k1 " + KEY64.substr(0, 10) + "g" + KEY64.substr(11) + "\n", 256,
         false, {}},
        {"tabs and blanks separate alike", "\t k1 \t\t " + KEY64.substr(0, 32) + "\nk2 " + KEY64.substr(32) + "\n",
         128, true, {{"k1", KEY64.substr(0, 32)}, {"k2", KEY64.substr(32)}}},
        {"the first of two names wins", "k1 " + KEY64.substr(0, 32) + "\nk1 " + KEY64.substr(32) + "\n", 128, true,
         {{"k1", KEY64.substr(0, 32)}}},
        {"a line holding only a name makes the file false", "k1 " + KEY64.substr(0, 32) + "\nk2\n", 128, false,
         {{"k1", KEY64.substr(0, 32)}}},
        {"comments only: true with the empty name", "# keys\n\n#k1 00\n", 128, true, {{"", ""}}},
        {"an empty file is false", "", 128, false, {}},
        {"a blank before '#' makes an entry", " #k1 " + KEY64.substr(0, 32) + "\n", 128, true,
         {{"#k1", KEY64.substr(0, 32)}}},
        {"no key bits: an empty key", "k1 zz\n", 0, true, {{"k1", ""}}},
    };
    for (const CASE& c : cases)
    {
        PFG_KEY_MAP keys;
        EXPECT_EQ(PFG_KEY_FILE_ASSISTANT::parse_key_file(file("keys.txt", c.text), c.bits, keys), c.result) << c.name;
        EXPECT_EQ(keys, c.keys) << c.name;
    }
}

TEST_F(PfgKeyFile, LookupNeedsAWholeValidFile)
{
    const std::string good = file("good.txt", "a " + KEY64 + "\nb " + std::string(64, 'F') + "\n");
    EXPECT_EQ(PFG_KEY_FILE_ASSISTANT::get_key_from_key_file(good, "a", 256), KEY64);
    EXPECT_EQ(PFG_KEY_FILE_ASSISTANT::get_key_from_key_file(good, "c", 256), "");
    // A key listed above an invalid line is not handed out.
    const std::string bad = file("bad.txt", "a " + KEY64 + "\nb\n");
    EXPECT_EQ(PFG_KEY_FILE_ASSISTANT::get_key_from_key_file(bad, "a", 256), "");
    EXPECT_EQ(PFG_KEY_FILE_ASSISTANT::get_key_from_key_file(path("missing.txt"), "a", 256), "");
}

TEST_F(PfgKeyFile, APipeOrDeviceIsNotReadAsAKeyFile)
{
    // Opening a pipe waits for a writer and /dev/zero never ends its line:
    // either would hold the generation that names it as a key file.
    const std::string pipe = path("keys.fifo");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", m_dir / "zero.txt");
    for (const std::string& file : {pipe, path("zero.txt")})
    {
        PFG_KEY_MAP keys;
        EXPECT_FALSE(PFG_KEY_FILE_ASSISTANT::parse_key_file(file, 128, keys)) << file;
        EXPECT_EQ(PFG_KEY_FILE_ASSISTANT::get_key_from_key_file(file, "k1", 128), "") << file;
    }
}

// A file far beyond any key file's size is refused by its size, unread,
// whatever it holds; one just within the cap is read.
TEST_F(PfgKeyFile, AFileBeyondAnyKeyFilesSizeIsNotRead)
{
    const std::string line = "k1 " + KEY64 + "\n";
    const size_t cap = size_t(16) << 20;
    std::string text;
    while (text.size() + line.size() <= cap)
        text += line;
    PFG_KEY_MAP keys;
    EXPECT_TRUE(PFG_KEY_FILE_ASSISTANT::parse_key_file(file("within.txt", text), 256, keys));
    EXPECT_EQ(keys, (PFG_KEY_MAP{{"k1", KEY64}}));
    text.append(cap + 1 - text.size(), '#');
    EXPECT_FALSE(PFG_KEY_FILE_ASSISTANT::parse_key_file(file("beyond.txt", text), 256, keys));
    EXPECT_EQ(PFG_KEY_FILE_ASSISTANT::get_key_from_key_file(path("beyond.txt"), "k1", 256), "");
}

TEST_F(PfgKeyFile, WrittenFileReadsBackToTheSameMapAndIsTheOwnersAlone)
{
    const PFG_KEY_MAP keys = {{"zeta", KEY64}, {"alpha", std::string(64, '0')}};
    const std::string target = file("out.txt", "old\n");
    ::chmod(target.c_str(), 0644);
    ASSERT_TRUE(PFG_KEY_FILE_ASSISTANT::write_key_file(target, keys));
    std::ifstream in(target);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "alpha\t" + std::string(64, '0') + "\nzeta\t" + KEY64 + "\n");
    PFG_KEY_MAP read;
    ASSERT_TRUE(PFG_KEY_FILE_ASSISTANT::parse_key_file(target, 256, read));
    EXPECT_EQ(read, keys);
    struct stat info;
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), std::filesystem::directory_iterator()), 1);
}

TEST_F(PfgKeyFile, NamesThatWouldReadAsSomethingElseReadBack)
{
    // Each name comes first in its file: "ZTLZ" there is the magic of a
    // compressed container, and '#' begins a comment.
    for (const char* first : {"ZTLZ", "ZTLZkey", "#k1"})
    {
        const PFG_KEY_MAP keys = {{first, KEY64}, {"k1", KEY64}};
        const std::string target = path("keys.txt");
        ASSERT_TRUE(PFG_KEY_FILE_ASSISTANT::write_key_file(target, keys)) << first;
        PFG_KEY_MAP read;
        EXPECT_TRUE(PFG_KEY_FILE_ASSISTANT::parse_key_file(target, 256, read)) << first;
        EXPECT_EQ(read, keys) << first;
    }
}

TEST_F(PfgKeyFile, AFailedWriteReportsAndLeavesNoFile)
{
    EXPECT_FALSE(PFG_KEY_FILE_ASSISTANT::write_key_file(path("no/such/folder/keys.txt"), {{"a", KEY64}}));
    // A folder in the way: the new file cannot replace it and goes.
    std::filesystem::create_directories(m_dir / "taken");
    EXPECT_FALSE(PFG_KEY_FILE_ASSISTANT::write_key_file(path("taken"), {{"a", KEY64}}));
    EXPECT_TRUE(std::filesystem::is_directory(m_dir / "taken"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), std::filesystem::directory_iterator()), 1);
}

TEST_F(PfgKeyFile, AMapThatWouldNotReadBackLeavesTheFileAsItWas)
{
    struct CASE
    {
        const char* name;
        PFG_KEY_MAP keys;
    };
    const CASE cases[] = {
        {"a line break in a key adds an entry", {{"a", KEY64 + "\nb " + KEY64}}},
        {"a key without name", {{"a", KEY64}, {"", KEY64}}},
        {"a name without key", {{"a", KEY64}, {"b", ""}}},
    };
    const std::string old = "old " + KEY64 + "\n";
    const std::string target = file("keys.txt", old);
    for (const CASE& c : cases)
    {
        EXPECT_FALSE(PFG_KEY_FILE_ASSISTANT::write_key_file(target, c.keys)) << c.name;
        std::ifstream in(target);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), old) << c.name;
    }
    // The map of a file of comments only writes and reads back.
    const PFG_KEY_MAP skipped = {{"", ""}};
    ASSERT_TRUE(PFG_KEY_FILE_ASSISTANT::write_key_file(target, skipped));
    PFG_KEY_MAP read;
    EXPECT_TRUE(PFG_KEY_FILE_ASSISTANT::parse_key_file(target, 256, read));
    EXPECT_EQ(read, skipped);
}

}  // namespace

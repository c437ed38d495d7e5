// Key lists and their key files, with the keys of FIPS-197 (appendix C.1)
// and SP 800-38A (F.1) in mixed case: each line of a key file as a table of
// what it adds and shows, then a list written, its file's bytes and
// permissions, and the list read back.
#include "cpfq_key_list.h"

#include "messaging.h"
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

const std::string k_fips197 = "000102030405060708090A0B0C0D0E0F";
const std::string k_sp800 = "2b7e151628AED2A6abf7158809CF4F3C";

struct LINE_CASE
{
    const char* name;
    std::string line;
    unsigned key_bits;
    std::vector<std::pair<std::string, std::string>> added;
    std::vector<std::string> shown;
};

TEST(CpfqKeyList, EachLineAddsItsKeyOrSaysWhy)
{
    const LINE_CASE cases[] = {
        {"a comment", "# lab keys " + k_fips197, 128, {}, {}},
        {"an empty line", "", 128, {}, {}},
        {"blanks only", " \t ", 128, {}, {}},
        {"leading blanks and a tab", "  lab\t" + k_fips197, 128, {{"lab", k_fips197}}, {}},
        {"a third field", "lab " + k_sp800 + " spare", 128, {{"lab", k_sp800}}, {}},
        {"a hash after blanks is a name", "   #x 0123", 32, {},
         {"#x in Key 1 file will be ignored because it does not have enough characters."}},
        {"a name alone", "lab", 128, {}, {"Unrecognized file format"}},
        {"a name and blanks", "lab  \t", 128, {}, {"Unrecognized file format"}},
        {"a longer key is cut", "lab " + k_sp800 + "FF", 128, {{"lab", k_sp800}},
         {"lab in Key 1 file is longer than 32 characters. Only the first 32 characters will be used."}},
        {"a g inside the width", "lab " + k_sp800.substr(0, 31) + "g", 128, {},
         {"lab in Key 1 file is ignored because it contains an invalid character."}},
        {"a g beyond the width", "lab " + k_sp800 + "g", 128, {{"lab", k_sp800}},
         {"lab in Key 1 file is longer than 32 characters. Only the first 32 characters will be used."}},
        {"a shorter key", "lab " + k_sp800.substr(1), 128, {},
         {"lab in Key 1 file will be ignored because it does not have enough characters."}},
        {"no key width", "lab " + k_sp800, 0, {}, {}},
    };
    for (const LINE_CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPFQ_KEY_LIST list(c.key_bits, PGM_AES_KEY_1);
        MSG_CAPTURE capture;
        list.parse_key_file_line(c.line, nullptr);
        std::vector<std::pair<std::string, std::string>> added;
        for (const CPFQ_KEY_ENTRY& entry : list.entries())
            added.emplace_back(entry.name, entry.value);
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT), c.shown);
    }
    // Key 2's messages name key 2.
    CPFQ_KEY_LIST second(128, PGM_AES_KEY_2);
    MSG_CAPTURE capture;
    second.parse_key_file_line("lab 12", nullptr);
    EXPECT_EQ(capture.texts(MSG_KIND_OUTPUT),
              std::vector<std::string>{"lab in Key 2 file will be ignored because it does not have enough characters."});
}

TEST(CpfqKeyList, StoredKeyTextsOfTheKeysWidthShowAsKey1)
{
    CPFQ_KEY_LIST second(128, PGM_AES_KEY_2);
    second.set_key_text(k_sp800.substr(2));
    second.set_key_text(k_sp800);
    ASSERT_EQ(second.entries().size(), 1u);
    EXPECT_EQ(second.entries()[0].name, "KEY1");
    EXPECT_EQ(second.entries()[0].value, k_sp800);
    CPFQ_KEY_LIST none(0, PGM_AES_KEY_1);
    none.set_key_text("");
    EXPECT_TRUE(none.entries().empty());
}

TEST(CpfqKeyList, AWrittenListIsTheOwnersAndReadsBackTheSame)
{
    const std::filesystem::path folder = zentrel_test_folder("cpfq_keys_");
    const FIO_PATH path((folder / "lab.key").string());
    // A file there before, readable by all: its keys are replaced, and so is
    // what it let others read.
    std::ofstream(path.fullpath()) << "old " << k_fips197 << "\n";
    ::chmod(path.fullpath().c_str(), 0644);

    CPFQ_KEY_LIST list(128, PGM_AES_KEY_1);
    list.add("fips", k_fips197);
    list.add("fips", k_sp800);  // equal names make two entries
    ASSERT_TRUE(list.write_key_file(path));
    std::ifstream in(path.fullpath(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "fips\t" + k_fips197 + "\nfips\t" + k_sp800 + "\n");
    struct stat status{};
    ASSERT_EQ(::stat(path.fullpath().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename(), "lab.key") << "no file left beside it";

    CPFQ_KEY_LIST back(128, PGM_AES_KEY_1);
    MSG_CAPTURE capture;
    back.read_key_file(path, nullptr);
    ASSERT_EQ(back.entries().size(), 2u);
    EXPECT_EQ(back.entries()[0].value, k_fips197);
    EXPECT_EQ(back.entries()[1].value, k_sp800);
    EXPECT_TRUE(capture.texts(MSG_KIND_OUTPUT).empty());

    // Missing, a folder, or a file with returns and a NUL.
    CPFQ_KEY_LIST other(128, PGM_AES_KEY_1);
    other.read_key_file(FIO_PATH((folder / "none.key").string()), nullptr);
    other.read_key_file(FIO_PATH(folder.string()), nullptr);
    EXPECT_TRUE(other.entries().empty());
    std::ofstream(folder / "dos.key", std::ios::binary) << "a " << k_sp800 << "\r\nb " << k_fips197 << std::string(1, '\0')
                                                        << "junk\n";
    other.read_key_file(FIO_PATH((folder / "dos.key").string()), nullptr);
    ASSERT_EQ(other.entries().size(), 2u);
    EXPECT_EQ(other.entries()[0].value, k_sp800);
    EXPECT_EQ(other.entries()[1].value, k_fips197);
    EXPECT_TRUE(capture.texts(MSG_KIND_OUTPUT).empty());

    // A folder that cannot take the file: nothing written, false.
    EXPECT_FALSE(list.write_key_file(FIO_PATH((folder / "no" / "such.key").string())));
    // A named pipe is no key file: its reader would get the digits, and
    // without one the window would wait for ever. The test holds the
    // reading end open so that a write cannot block.
    const std::string pipe = (folder / "pipe.key").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_FALSE(list.write_key_file(FIO_PATH(pipe)));
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "key digits went into the pipe";
    ::close(reader);
    ASSERT_EQ(::stat(pipe.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    std::filesystem::remove_all(folder);
}

}  // namespace

#include "file_size_limit.h"
#include "internal_error.h"
#include "pgm_common_export.h"

#include "sealstream.h"
#include "settings.h"
#include "templates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>

namespace fs = std::filesystem;

namespace {

class Files : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("pgm_files_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string path(const char* name) const { return (m_dir / name).string(); }

    std::string write_plain(const char* name, const std::string& content) const
    {
        std::ofstream(path(name), std::ios::binary) << content;
        return path(name);
    }

    std::string write_compressed(const char* name, const std::string& content, const unsigned char* key) const
    {
        ZTL_ZOFSTREAM out(path(name).c_str(), std::ios::out | std::ios::binary, true, key, 16);
        out.write(content.data(), std::streamsize(content.size()));
        out.close();
        return path(name);
    }

    static std::string read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static std::string joined(const PGM_STRING_LIST& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += "[" + line + "]";
        return text;
    }

    fs::path m_dir;
};

TEST_F(Files, TextFileLinesWithAndWithoutEmptyLines)
{
    std::string file = write_plain("lines.txt", "a\n\nb\n");
    std::string compressed = write_compressed("lines.z", "a\n\nb\n", nullptr);
    for (const std::string& f : {file, compressed})
    {
        PGM_STRING_LIST lines{"old"};
        EXPECT_TRUE(PGM_COMMON::pgm_open_input_file(f, lines, 0, false, false));
        EXPECT_EQ(joined(lines), "[a][b]");
        EXPECT_TRUE(PGM_COMMON::pgm_open_input_file(f, lines, 0, false, true));
        EXPECT_EQ(joined(lines), "[a][][b][]");
    }
    PGM_STRING_LIST lines{"old"};
    EXPECT_TRUE(PGM_COMMON::pgm_open_input_file(write_plain("last.txt", "a\nb"), lines, 7, false, true));
    EXPECT_EQ(joined(lines), "[a][b]");
}

TEST_F(Files, TextFileFailures)
{
    PGM_STRING_LIST lines{"old"};
    std::string empty = write_plain("empty.txt", "");
    EXPECT_FALSE(PGM_COMMON::pgm_open_input_file(empty, lines, 0, false, true));
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(PGM_COMMON::pgm_open_input_file(empty, lines, 0, true, true));
    EXPECT_EQ(joined(lines), "[]");
    EXPECT_FALSE(PGM_COMMON::pgm_open_input_file(path("missing"), lines, 0, true, true));
    // A keyed file read without the key, and a sealed read of a plain file.
    const unsigned char other[16] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
    EXPECT_FALSE(PGM_COMMON::pgm_open_input_file(write_compressed("keyed.z", "x\n", other), lines, 0, false, false));
    EXPECT_FALSE(PGM_COMMON::pgm_open_input_file(write_compressed("keyed2.z", "x\n", other), lines, 1, false, false));
    EXPECT_FALSE(PGM_COMMON::pgm_open_input_file(write_plain("plain.txt", "x\n"), lines, 2, false, false));
}

TEST_F(Files, KeyedAndSealedTextFiles)
{
    // A kind-1 file written with the stream key of the setting reads back
    // through the library's key.
    CFG_TEST_OVERRIDE settings;
    settings.set("PGM_COMMON_STREAM_KEY", "sixteen-char-key");
    const unsigned char key[16] = {'s', 'i', 'x', 't', 'e', 'e', 'n', '-', 'c', 'h', 'a', 'r', '-', 'k', 'e', 'y'};
    std::string keyed = write_compressed("keyed.z", "one\ntwo\n", key);
    PGM_STRING_LIST lines;
    EXPECT_TRUE(PGM_COMMON::pgm_open_input_file(keyed, lines, 1, false, false));
    EXPECT_EQ(joined(lines), "[one][two]");
    EXPECT_FALSE(PGM_COMMON::pgm_open_input_file(keyed, lines, 0, false, false));

    std::string sealed = path("sealed");
    SEAL_OSTREAM out(SEAL_OFSTREAM::PRODUCT_DOCUMENTS, {}, {}, true);
    out.open(sealed.c_str());
    out << "<doc>\n\n</doc>\n";
    out.close();
    ASSERT_TRUE(out.good());
    EXPECT_TRUE(PGM_COMMON::pgm_open_input_file(sealed, lines, 2, false, true));
    EXPECT_EQ(joined(lines), "[<doc>][][</doc>][]");
}

TEST_F(Files, WholeFilesPlainAndCompressed)
{
    DWORD size = 99;
    std::unique_ptr<BYTE[]> plain(PGM_COMMON::pgm_open_input_bin_file(write_plain("five.bin", "ABCDE"), size));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(plain.get()), 6), std::string("ABCDE\0", 6));

    std::mt19937 generator(9);
    std::string content(300000, '\0');
    for (char& c : content)
        c = char('a' + generator() % 4);
    std::unique_ptr<BYTE[]> back(PGM_COMMON::pgm_open_input_bin_file(write_compressed("big.z", content, nullptr), size));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(size, content.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back.get()), size), content);
    EXPECT_EQ(back[size], 0);

    std::string exact(131072 * 2, 'q');
    back.reset(PGM_COMMON::pgm_open_input_bin_file(write_compressed("exact.z", exact, nullptr), size));
    EXPECT_EQ(size, exact.size());

    EXPECT_EQ(PGM_COMMON::pgm_open_input_bin_file(path("missing"), size), nullptr);
    EXPECT_EQ(size, 0u);
    size = 5;
    EXPECT_EQ(PGM_COMMON::pgm_open_input_bin_file(write_plain("empty", ""), size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(Files, DamagedCompressedFileGivesNoContent)
{
    std::string content(400000, 'z');
    for (size_t i = 0; i < content.size(); i += 7)
        content[i] = char('a' + i % 23);
    std::string file = write_compressed("cut.z", content, nullptr);
    fs::resize_file(file, fs::file_size(file) / 2);
    DWORD size = 1;
    EXPECT_EQ(PGM_COMMON::pgm_open_input_bin_file(file, size), nullptr);
    EXPECT_EQ(size, 0u);
    const unsigned char key[16] = {1};
    EXPECT_EQ(PGM_COMMON::pgm_open_input_bin_file(write_compressed("keyed.z", "secret", key), size), nullptr);
}

// A stream that unpacks to no byte is damaged input like a cut one, not a
// broken call.
TEST_F(Files, EmptyCompressedFileGivesNoContent)
{
    for (const std::string& file :
         {write_compressed("nothing.z", "", nullptr), write_plain("header.z", std::string("ZTLZ\x01\x00\x08\x00", 8))})
    {
        DWORD size = 1;
        EXPECT_EQ(internal_error_of([&] { EXPECT_EQ(PGM_COMMON::pgm_open_input_bin_file(file, size), nullptr); }),
                  NO_INTERNAL_ERROR)
            << file;
        EXPECT_EQ(size, 0u) << file;
    }
}

TEST_F(Files, DatFileLinesWithComment)
{
    const BYTE data[] = {0x01, 0x02, 0x03, 0x04, 0x05};
    PGM_COMMON::print_dat_file(path("out.dat"), data, 5, 2, "rev A", true);
    EXPECT_EQ(read(path("out.dat")), "0201\t// rev A\n0403\n05\n");
    PGM_COMMON::print_dat_file(path("out.dat"), data, 2, 4, "", false);
    EXPECT_EQ(read(path("out.dat")), "0201\t// rev A\n0403\n05\n0201\n");
    const BYTE ab[] = {0xAB, 0xCD};
    PGM_COMMON::print_dat_file(path("one.dat"), ab, 2, 1, "", true);
    EXPECT_EQ(read(path("one.dat")), "AB\nCD\n");

    struct CASE
    {
        std::string file;
        const BYTE* data;
        DWORD size;
        DWORD per_line;
        const char* condition;
    } cases[] = {
        {"", data, 5, 2, "filepath.size() > 0"},
        {path("no/such/folder/x.dat"), data, 5, 2,
         "output != NULL && data != NULL && data_byte_size > 0 && byte_per_line > 0"},
        {path("x.dat"), nullptr, 5, 2, "output != NULL && data != NULL && data_byte_size > 0 && byte_per_line > 0"},
        {path("x.dat"), data, 0, 2, "output != NULL && data != NULL && data_byte_size > 0 && byte_per_line > 0"},
        {path("x.dat"), data, 5, 0, "output != NULL && data != NULL && data_byte_size > 0 && byte_per_line > 0"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(internal_error_of([&] { PGM_COMMON::print_dat_file(c.file, c.data, c.size, c.per_line, "", true); }),
                  c.condition)
            << c.file;
}

// Writes and additions go to a file beside the old one that is renamed into
// place: one cut off by a file-size limit leaves the old file whole.
TEST_F(Files, DatFileWriteCutOffLeavesTheOldFile)
{
    const std::string file = write_plain("kept.dat", "0201\n");
    const std::vector<BYTE> data(100000, 0x5A);
    for (bool overwrite : {true, false})
    {
        std::string error;
        {
            FILE_SIZE_LIMIT limit(4096);
            error = internal_error_of(
                [&] { PGM_COMMON::print_dat_file(file, data.data(), DWORD(data.size()), 16, "", overwrite); });
        }
        EXPECT_EQ(error, "the whole file replaced filepath") << overwrite;
        EXPECT_EQ(read(file), "0201\n") << overwrite;
        EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1) << overwrite;
    }
}

TEST_F(Files, BitTextFileRowsAndOrders)
{
    const BYTE one[] = {0x0B};
    const BYTE two[] = {0xB4, 0x01};
    struct CASE
    {
        const BYTE* data;
        DWORD size;
        DWORD row;
        DWORD col;
        bool first_row_first;
        bool first_bit_left;
        DWORD alignment;
        const char* text;
    } cases[] = {
        {one, 1, 1, 4, true, true, 1, "1101\n"},
        {one, 1, 1, 4, true, false, 1, "1011\n"},
        {two, 2, 2, 3, true, true, 1, "001\n011\n"},
        {two, 2, 2, 3, false, true, 1, "011\n001\n"},
        {two, 2, 2, 3, true, true, 8, "001\n100\n"},
        {two, 2, 3, 4, true, false, 4, "0100\n1011\n0001\n"},
    };
    for (const CASE& c : cases)
    {
        PGM_COMMON::print_bin_text_file(path("bits.txt"), c.data, c.size, c.row, c.col, c.first_row_first,
                                        c.first_bit_left, c.alignment);
        EXPECT_EQ(read(path("bits.txt")), c.text) << c.row << "x" << c.col << " align " << c.alignment;
    }

    struct ERROR_CASE
    {
        std::string file;
        const BYTE* data;
        DWORD size;
        DWORD row;
        DWORD col;
        const char* condition;
    } errors[] = {
        {"", one, 1, 1, 4, "filepath.size()"},
        {path("b.txt"), nullptr, 1, 1, 4, "data != NULL && data_byte_size > 0"},
        {path("b.txt"), one, 1, 0, 4, "row > 0 && col > 0"},
        {path("no/folder/b.txt"), one, 1, 1, 4, "output != NULL"},
        {path("b.txt"), one, 1, 2, 5, "(bit + 7)/8 <= data_byte_size"},
        {path("b.txt"), one, 1, 1, 9, "(bit + 7)/8 <= data_byte_size"},
        {path("b.txt"), one, 1, 2, 4, NO_INTERNAL_ERROR},
    };
    for (const ERROR_CASE& c : errors)
        EXPECT_EQ(internal_error_of([&] {
                      PGM_COMMON::print_bin_text_file(c.file, c.data, c.size, c.row, c.col, true, true, 1);
                  }),
                  c.condition)
            << c.row << "x" << c.col;
    // The rows before the one that runs past the data were written.
    PGM_COMMON::print_bin_text_file(path("b.txt"), one, 1, 1, 4, true, true, 1);
    internal_error_of([&] { PGM_COMMON::print_bin_text_file(path("b.txt"), one, 1, 2, 5, true, true, 1); });
    EXPECT_EQ(read(path("b.txt")), "11010\n");
}

}  // namespace

#include "file_size_limit.h"
#include "internal_error.h"
#include "temp_folder_fixture.h"
#include "pgm_common_export.h"

#include "pgm_common_scramble_alphabet.h"
#include "settings.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <iterator>
#include <memory>
#include <random>

namespace {

const std::string ALPHABET = PGM_COMMON_SCRAMBLE_ALPHABET;

// Scrambled text of a packed form given byte by byte: the fixture maker for
// texts the scrambler itself would never write.
std::string pack(const std::vector<BYTE>& packed, const std::string& alphabet = ALPHABET)
{
    std::string text;
    const size_t bits = packed.size() * 8;
    for (size_t k = 0; k < bits; k += 6)
    {
        unsigned value = 0;
        for (size_t b = 0; b < 6 && k + b < bits; ++b)
            value |= unsigned((packed[(k + b) / 8] >> ((k + b) % 8)) & 1) << b;
        text += alphabet[value];
    }
    return text;
}

std::vector<BYTE> length_and_zlib(DWORD length, const std::string& data)
{
    std::vector<BYTE> packed{BYTE(length), BYTE(length >> 8), BYTE(length >> 16), BYTE(length >> 24)};
    uLongf size = compressBound(uLong(data.size()));
    std::vector<BYTE> stream(size);
    EXPECT_EQ(compress(stream.data(), &size, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size())), Z_OK);
    packed.insert(packed.end(), stream.begin(), stream.begin() + long(size));
    return packed;
}

std::string scrambled(const std::string& data)
{
    return PGM_COMMON_SECURITY::encode_string_data(reinterpret_cast<const BYTE*>(data.data()), DWORD(data.size()),
                                                   nullptr);
}

std::string random_text(size_t size, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string text(size, '\0');
    for (char& c : text)
        c = char(generator());
    return text;
}

TEST(Scrambler, RoundTripsDataOfEverySize)
{
    for (size_t size : {1, 2, 3, 100, 70000})
    {
        const std::string data = random_text(size, unsigned(size));
        const std::string text = scrambled(data);
        // Every character is of the alphabet, and the text is the length
        // field and zlib's own stream of the data, six bits a character.
        const std::vector<BYTE> packed = length_and_zlib(DWORD(size), data);
        EXPECT_EQ(text, pack(packed)) << size;
        EXPECT_EQ(text.size(), (packed.size() * 8 + 5) / 6) << size;

        QWORD length = 99;
        std::string out = "untouched";
        std::unique_ptr<BYTE[]> decoded(PGM_COMMON_SECURITY::decode_string_data(text, length, &out));
        ASSERT_NE(decoded, nullptr) << size;
        EXPECT_EQ(length, size);
        EXPECT_EQ(out, data);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded.get()), size), data);
        EXPECT_EQ(decoded[size], 0);
        EXPECT_EQ(PGM_COMMON_SECURITY::decode_string_data_string(text), data);
    }
    // One byte compresses into 9 bytes: 13 bytes packed, 18 characters.
    EXPECT_EQ(scrambled("A").size(), 18u);
    // No data cannot be scrambled.
    BYTE none = 0;
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_SECURITY::encode_string_data(&none, 0, nullptr); }),
              "original_data != NULL && original_data_size != 0");
    EXPECT_EQ(internal_error_of([] { PGM_COMMON_SECURITY::encode_string_data(nullptr, 4, nullptr); }),
              "original_data != NULL && original_data_size != 0");
}

TEST(Scrambler, TextsThatAreNoScrambledDataGiveNothing)
{
    const std::string good = scrambled("hello");
    std::string blank = good;
    blank[7] = ' ';
    std::vector<BYTE> longer = length_and_zlib(6, "hello");
    std::vector<BYTE> forged_length = length_and_zlib(0xFFFFFFF0, "hello");
    struct CASE
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"five characters give four bytes", good.substr(0, 5)},
        {"a blank", blank},
        {"a character outside the alphabet", good.substr(0, 10) + "\"" + good.substr(11)},
        {"length field 0 before a valid stream", pack(length_and_zlib(0, "hello"))},
        {"length field above the stream's length", pack(longer)},
        {"length field below the stream's length", pack(length_and_zlib(4, "hello"))},
        {"a length no short stream can fill", pack(forged_length)},
        {"a cut stream", good.substr(0, good.size() - 3)},
    };
    for (const CASE& c : cases)
    {
        QWORD length = 7;
        std::string out = "untouched";
        EXPECT_EQ(PGM_COMMON_SECURITY::decode_string_data(c.text, length, &out), nullptr) << c.what;
        EXPECT_EQ(length, 0u) << c.what;
        EXPECT_EQ(out, "untouched") << c.what;
        EXPECT_EQ(PGM_COMMON_SECURITY::decode_string_data_string(c.text), "") << c.what;
    }
}

TEST(Scrambler, SideOutputHoldsTheStreamAndNonZeroFillers)
{
    for (const std::string& data : {std::string("x"), random_text(500, 3)})
    {
        BYTE side[32] = {};
        PGM_COMMON_SECURITY::encode_string_data(reinterpret_cast<const BYTE*>(data.data()), DWORD(data.size()), side);
        const std::vector<BYTE> packed = length_and_zlib(DWORD(data.size()), data);
        const size_t stream_size = packed.size() - 4;
        for (size_t i = 0; i < 32; ++i)
        {
            EXPECT_NE(side[i], 0) << i;
            if (i < stream_size && packed[4 + i] != 0)
            {
                EXPECT_EQ(side[i], packed[4 + i]) << i;
            }
        }
    }
}

// The alphabet is a constant of the stored form: a setting under its old
// name changes no scrambled text (with another alphabet every access code
// and guarded setting would fall back to its default).
TEST(Scrambler, EncodeCharAndTheFixedAlphabet)
{
    for (BYTE v = 0; v < 64; ++v)
        EXPECT_EQ(PGM_COMMON_SECURITY::encode_char(v), ALPHABET[v]);
    EXPECT_EQ(internal_error_of([] { PGM_COMMON_SECURITY::encode_char(64); }), "Invalid CHAR encoding");

    const std::string builtin_text = scrambled("kept readable");
    CFG_TEST_OVERRIDE settings;
    settings.set("PGM_COMMON_SCRAMBLE_ALPHABET", std::string(ALPHABET.rbegin(), ALPHABET.rend()));
    EXPECT_EQ(PGM_COMMON_SECURITY::encode_char(0), ALPHABET[0]);
    EXPECT_EQ(scrambled("kept readable"), builtin_text);
    EXPECT_EQ(PGM_COMMON_SECURITY::decode_string_data_string(builtin_text), "kept readable");
}

class ScrambledFiles : public TEMP_FOLDER_TEST
{
protected:
    static std::string decode(const std::string& file, const std::string& keyword, BYTE mode, BYTE& reason)
    {
        reason = 99;
        return PGM_COMMON_SECURITY::decode_data_from_file(file, keyword, reason, mode);
    }
};

TEST_F(ScrambledFiles, WrittenFilesReadBackInEveryMode)
{
    const std::string content = random_text(3000, 5);
    const std::string text = scrambled(content);
    const std::string keyword = "KEYWORD-SIXTEEN!";
    for (BYTE mode : {0, 1, 2})
    {
        const std::string file = path("mode" + std::to_string(mode));
        ASSERT_TRUE(PGM_COMMON_SECURITY::write_encode_data_to_file(text, keyword, file, mode)) << int(mode);
        BYTE reason = 0;
        EXPECT_EQ(decode(file, keyword, mode, reason), content) << int(mode);
        EXPECT_EQ(reason, 0) << int(mode);
        // Another keyword of the same length; a keyword longer than the text.
        EXPECT_EQ(decode(file, "KEYWORD-SIXTEEN?", mode, reason), "");
        EXPECT_EQ(reason, 3);
    }

    // Without a keyword the first line holds 128 characters of the text.
    ASSERT_TRUE(PGM_COMMON_SECURITY::write_encode_data_to_file(text, "", path("bare"), 0));
    BYTE reason = 99;
    EXPECT_EQ(decode(path("bare"), "", 0, reason), content);
    EXPECT_EQ(read_file(path("bare")).find('\n'), 128u);

    // The plain file shows the layout: keyword and 112 characters, lines of
    // 128, a last line without a line end.
    const std::string written = read_file(path("mode0"));
    std::string expected = keyword + text.substr(0, 112);
    for (size_t at = 112; at < text.size(); at += 128)
        expected += "\n" + text.substr(at, 128);
    EXPECT_EQ(written, expected);
    EXPECT_NE(written.back(), '\n');
    // The keyed and sealed files are no plain text.
    EXPECT_EQ(read_file(path("mode1")).find(keyword), std::string::npos);
    EXPECT_EQ(read_file(path("mode2")).find(keyword), std::string::npos);
}

TEST_F(ScrambledFiles, ShortTextsAndEdgeLengthsKeepTheLayout)
{
    const std::string text = scrambled("x");  // 18 characters
    ASSERT_TRUE(PGM_COMMON_SECURITY::write_encode_data_to_file(text, "ZENTRELDAT", path("one"), 0));
    EXPECT_EQ(read_file(path("one")), "ZENTRELDAT" + text);

    // A text that fills the first line exactly, and one of 118 + 128.
    for (size_t size : {size_t(118), size_t(246)})
    {
        std::string filler(size, ALPHABET[5]);
        ASSERT_TRUE(PGM_COMMON_SECURITY::write_encode_data_to_file(filler, "ZENTRELDAT", path("edge"), 0));
        const std::string written = read_file(path("edge"));
        EXPECT_EQ(written.size(), 10 + size + size / 128) << size;
        EXPECT_NE(written.back(), '\n') << size;
    }
}

TEST_F(ScrambledFiles, EachLayoutFaultHasItsReason)
{
    const std::string content = random_text(400, 9);
    const std::string text = "KEY" + scrambled(content);
    ASSERT_GT(text.size(), 300u);
    ASSERT_NE(text.size() % 128, 0u);
    std::string in_lines;
    for (size_t at = 0; at < text.size(); at += 128)
        in_lines += (at ? "\n" : "") + text.substr(at, 128);
    auto lines = [&](std::initializer_list<size_t> sizes) {
        std::string file;
        size_t at = 0;
        for (size_t size : sizes)
        {
            if (at != 0)
                file += "\n";
            file += text.substr(at, size);
            at += size;
        }
        return file;
    };
    struct CASE
    {
        const char* what;
        std::string file;
        const char* keyword;
        BYTE reason;
    } cases[] = {
        {"lines of 128 and a short one", in_lines, "KEY", 0},
        {"a first line under 128 and a longer one", lines({100, 120}), "KEY", 1},
        {"first line of 127 and one of 50", lines({127, 50}), "KEY", 1},
        {"128, 60 and 128", lines({128, 60, 128}), "KEY", 1},
        {"a line of 129", lines({129, 128}), "KEY", 1},
        {"a line end after the last line", in_lines + "\n", "KEY", 1},
        {"an empty line", lines({128, 0, 128}), "KEY", 1},
        {"an empty file", "", "KEY", 1},
        {"damaged compressed data", std::string("ZTLZ\x01\x00\x08\x00", 8), "KEY", 1},
        {"no longer than the keyword", "KEY", "KEY", 2},
        {"keyword not at the start", "AKEY" + text.substr(3, 100), "KEY", 3},
        {"nothing unscrambles", "KEY" + text.substr(3, 60), "KEY", 4},
        {"no keyword, a cut text", text.substr(3, 128) + "\n" + text.substr(131, 30), "", 4},
    };
    for (const CASE& c : cases)
    {
        BYTE reason = 99;
        std::string file = write_plain("case.txt", c.file);
        std::string got = PGM_COMMON_SECURITY::decode_data_from_file(file, c.keyword, reason, 0);
        EXPECT_EQ(int(reason), int(c.reason)) << c.what;
        EXPECT_EQ(got, c.reason == 0 ? content : "") << c.what;
    }
    // Two lines of 100 pass the layout check: what fails is the content.
    BYTE reason = 99;
    PGM_COMMON_SECURITY::decode_data_from_file(write_plain("two.txt", lines({100, 100})), "KEY", reason, 0);
    EXPECT_EQ(reason, 4);
}

TEST_F(ScrambledFiles, BrokenCallsAreInternalErrors)
{
    BYTE reason = 0;
    std::string file = write_plain("x.txt", "KEYabc");
    const std::string long_keyword(17, 'K');
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_SECURITY::decode_data_from_file(file, long_keyword, reason, 0); }),
              "keyword.size() <= 16");
    EXPECT_EQ(internal_error_of([&] {
                  PGM_COMMON_SECURITY::write_encode_data_to_file("abc", long_keyword, path("y"), 0);
              }),
              "keyword.size() <= 16");
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_SECURITY::decode_data_from_file(path("missing.txt"), "KEY", reason, 0); }),
              "FIO_FILE_SYSTEM::exists(file)");
    EXPECT_EQ(internal_error_of([&] { PGM_COMMON_SECURITY::encode_text_file(path("missing.txt")); }),
              "input_data != NULL && data_size > 0");
}

TEST_F(ScrambledFiles, EncodeTextFileAndWriteFailures)
{
    const std::string content = random_text(5000, 11);
    EXPECT_EQ(PGM_COMMON_SECURITY::decode_string_data_string(
                  PGM_COMMON_SECURITY::encode_text_file(write_plain("in.bin", content))),
              content);

    for (BYTE mode : {0, 1, 2})
        EXPECT_FALSE(PGM_COMMON_SECURITY::write_encode_data_to_file("abc", "KEY", path("no/such/folder/f"), mode))
            << int(mode);
    // The disk is full: the plain writer sees it when the file is closed.
    if (fs::exists("/dev/full"))
    {
        EXPECT_FALSE(PGM_COMMON_SECURITY::write_encode_data_to_file(scrambled(content), "KEY", "/dev/full", 0));
    }
    // The plain file is written beside the old one and renamed into place:
    // a write cut off by a file-size limit leaves the old file.
    const std::string kept = write_plain("kept.dat", "old content");
    {
        FILE_SIZE_LIMIT limit(1024);
        EXPECT_FALSE(PGM_COMMON_SECURITY::write_encode_data_to_file(random_text(20000, 3), "KEY", kept, 0));
    }
    EXPECT_EQ(read_file(kept), "old content");
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(kept).parent_path()), fs::directory_iterator()), 2);
}

}  // namespace

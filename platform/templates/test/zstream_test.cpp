/*
 * Round-trip and failure tests of the two file streams, run on real files in a temporary folder
 * that is made before each test and removed after it. Data goes out through the output stream,
 * which is closed before the file is examined, and comes back through the input stream or a
 * standard reader that shows the raw bytes. For the compressed payload, zlib's own uncompress is
 * the independent judge. Failures are checked through last_error(), in places together with the
 * stream state.
 */
#include "templates.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// No terminating zero, so the length travels as a separate argument.
const unsigned char KEY[16] = {'k', 'e', 'y', '-', 'f', 'o', 'r', '-', 't', 'h', 'e', '-', 't', 'e', 's', 't'};
const unsigned char OTHER_KEY[16] = {'a', 'n', 'o', 't', 'h', 'e', 'r', '-', 'k', 'e', 'y', '-', '1', '2', '3', '4'};

class ZStream : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Named after the running test, so different tests run in parallel processes do not share
        // files.
        m_dir = fs::temp_directory_path() /
                ("ztl_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(m_dir);
    }
    // Streams local to a test body are destroyed before this runs, so their files are closed by
    // then; some platforms refuse to delete an open file.
    void TearDown() override { fs::remove_all(m_dir); }

    // In path(...).c_str() the pointer lasts until the end of the full expression: long enough for
    // a constructor call, too short to be stored.
    std::string path(const char* name) const { return (m_dir / name).string(); }

    // Numbers run 0, 919, 838, 757 and so on, and repeat after 1000 records, or 10890 bytes. That
    // is within deflate's 32 KiB window, so the text compresses well. The last record is cut to
    // reach the exact size.
    static std::string sample(size_t size)
    {
        std::string text;
        for (size_t i = 0; text.size() < size; ++i)
            text += "record " + std::to_string(i * 7919 % 1000) + "\n";
        text.resize(size);
        return text;
    }

    // Goes around the library to show the bytes on disk; binary mode keeps line ends untranslated.
    static std::string read_file(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Reads from the buffer directly, so the end of the data does not set eofbit on the input
    // stream itself.
    static std::string read_all(ZTL_ZIFSTREAM& in)
    {
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

    // The fatal assertions need a void function, and they leave this helper, not the calling test.
    void write(const std::string& file, const std::string& data, bool compressed, const unsigned char* key,
               bool flag = false)
    {
        ZTL_ZOFSTREAM out(file.c_str(), std::ios::out | std::ios::binary, compressed, key, 16, -1, flag);
        ASSERT_TRUE(out.is_open());
        out.write(data.data(), std::streamsize(data.size()));
        // Ending the payload can itself fail, so the error is checked after the close.
        out.close(false);
        ASSERT_EQ(out.last_error(), ZTL_ZSTREAM_OK);
        ASSERT_TRUE(out.good());
    }

    fs::path m_dir;
};

TEST_F(ZStream, EveryContainerFormReadsBackAsWritten)
{
    // The container column is true when the form is compressed, keyed or both.
    struct FORM
    {
        bool compressed;
        const unsigned char* key;
        bool container;
    } forms[] = {{false, nullptr, false}, {true, nullptr, true}, {true, KEY, true}, {false, KEY, true}};
    // Nothing, a single byte, a little over one ZTL_BLOCK_SIZE (65536), and more than four of
    // them.
    for (size_t size : {size_t(0), size_t(1), size_t(70000), size_t(300000)})
        for (const FORM& form : forms)
        {
            std::string data = sample(size);
            std::string file = path("data.bin");
            write(file, data, form.compressed, form.key);
            ZTL_ZIFSTREAM in(file.c_str(), std::ios::in | std::ios::binary, form.key, 16);
            ASSERT_TRUE(in.is_open());
            EXPECT_EQ(in.is_zstream(), form.container);
            // For size 0 nothing is read, so last_error() below reflects the open alone.
            if (size > 0)
            {
                EXPECT_EQ(read_all(in), data) << size << " " << form.compressed << " " << (form.key != nullptr);
            }
            EXPECT_EQ(in.last_error(), ZTL_ZSTREAM_OK);
            if (!form.container)
            {
                EXPECT_EQ(read_file(file), data);
            }
        }
}

// The payload is deflated in pieces on several threads; zlib itself must
// read it back as one stream (header, blocks, Adler-32), at every level,
// across piece ends, syncs that cut a piece short, and for no data at all.
TEST_F(ZStream, CompressedContainerHoldsOneZlibStreamAfterItsHeader)
{
    // With pieces of 1 MiB, the second case makes three full ones and a tail of 524291 bytes. The
    // third flushes after each 700001 bytes: four full steps, then 345724.
    struct CASE
    {
        int level;
        size_t size;
        size_t sync_every;  // 0: no sync
    } cases[] = {{-1, 100000, 0}, {-1, (size_t(7) << 19) + 3, 0}, {1, size_t(3) << 20, 700001},
                 {9, size_t(5) << 19, 0},  {0, size_t(3) << 19, 0},  {6, 0, 0}};
    for (const CASE& c : cases)
    {
        const std::string data = sample(c.size);
        const std::string file = path("packed.z");
        {
            ZTL_ZOFSTREAM out(file.c_str(), std::ios::out | std::ios::binary, true, nullptr, 16, c.level);
            ASSERT_TRUE(out.is_open());
            for (size_t at = 0; at < data.size();)
            {
                // Without syncs the step is all that remains, so the data goes out in one write;
                // empty data skips the loop.
                const size_t step = std::min(data.size() - at, c.sync_every ? c.sync_every : data.size());
                out.write(data.data() + at, std::streamsize(step));
                at += step;
                if (c.sync_every)
                    out.flush();
            }
            out.close(false);
            ASSERT_EQ(out.last_error(), ZTL_ZSTREAM_OK);
            ASSERT_TRUE(out.good());
        }
        const std::string raw = read_file(file);
        // Must be fatal: a shorter file would make raw.size() - 8 below wrap around.
        ASSERT_GE(raw.size(), 8u);
        EXPECT_EQ(raw.substr(0, 4), "ZTLZ");
        // The spare byte lets a result one byte too long show up in back_size, and gives empty
        // data a buffer that is not empty.
        std::string back(data.size() + 1, '\0');
        uLongf back_size = uLongf(back.size());
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(back.data()), &back_size,
                             reinterpret_cast<const Bytef*>(raw.data() + 8), uLong(raw.size() - 8)),
                  Z_OK)
            << "level " << c.level << ", " << c.size << " bytes";
        back.resize(back_size);
        // A plain comparison, so a mismatch does not print megabytes of text.
        EXPECT_TRUE(back == data) << "level " << c.level << ", " << c.size << " bytes";
        // Level 0 stores the data uncompressed, and an empty payload still has its header and
        // trailer, so neither can shrink.
        if (c.level != 0 && c.size > 0)
        {
            EXPECT_LT(raw.size(), data.size() / 2);
        }
    }
}

TEST_F(ZStream, ALevelZlibDoesNotKnowFailsTheOpen)
{
    // The nearest values on either side of the accepted range, -1 to 9.
    for (int level : {-2, 10})
    {
        ZTL_ZOFSTREAM out(path("bad.z").c_str(), std::ios::out | std::ios::binary, true, nullptr, 16, level);
        EXPECT_FALSE(out.is_open()) << level;
        EXPECT_EQ(out.last_error(), ZTL_ZSTREAM_OPEN_FAILED) << level;
        // The level has to be refused before the file is created.
        EXPECT_FALSE(fs::exists(path("bad.z"))) << level;
    }
}

TEST_F(ZStream, KeyedContainersOfEqualContentDiffer)
{
    std::string data = sample(5000);
    write(path("a"), data, true, KEY);
    write(path("b"), data, true, KEY);
    // Data, key and level are equal, which leaves the nonce to make the difference.
    EXPECT_NE(read_file(path("a")), read_file(path("b")));
    EXPECT_EQ(read_file(path("a")).find("record"), std::string::npos);
}

TEST_F(ZStream, KeyFailuresStopTheStreamAtOnce)
{
    std::string file = path("keyed");
    // Not compressed, so there is no zlib checksum to notice a wrong key; the key check has to.
    write(file, sample(1000), false, KEY);
    ZTL_ZIFSTREAM none(file.c_str(), std::ios::in, nullptr, 16);
    EXPECT_EQ(none.last_error(), ZTL_ZSTREAM_KEY_REQUIRED);
    EXPECT_TRUE(none.fail());
    ZTL_ZIFSTREAM wrong(file.c_str(), std::ios::in, OTHER_KEY, 16);
    EXPECT_EQ(wrong.last_error(), ZTL_ZSTREAM_WRONG_KEY);
    EXPECT_TRUE(wrong.fail());
}

TEST_F(ZStream, CutOffCompressedDataIsADataError)
{
    std::string data = sample(200000);
    std::string file = path("cut");
    write(file, data, true, nullptr);
    // Half the file loses the end of the zlib stream, yet what was decoded before the cut must
    // still be a true prefix of the data.
    fs::resize_file(file, fs::file_size(file) / 2);
    ZTL_ZIFSTREAM in(file.c_str());
    std::string back = read_all(in);
    EXPECT_EQ(in.last_error(), ZTL_ZSTREAM_DATA_ERROR);
    EXPECT_LT(back.size(), data.size());
    EXPECT_EQ(back, data.substr(0, back.size()));
}

TEST_F(ZStream, StreamFlagTravelsWithTheContainer)
{
    write(path("flag"), "x", true, nullptr, true);
    write(path("noflag"), "x", true, nullptr, false);
    EXPECT_TRUE(ZTL_ZIFSTREAM(path("flag").c_str()).get_stream_flag());
    EXPECT_FALSE(ZTL_ZIFSTREAM(path("noflag").c_str()).get_stream_flag());
}

TEST_F(ZStream, LinesReadThroughTheStandardReader)
{
    std::string file = path("lines");
    write(file, "a\n\nb\n", true, KEY);
    ZTL_ZIFSTREAM in(file.c_str(), std::ios::in, KEY, 16);
    std::string line;
    std::string seen;
    // The text ends in a newline, so a fourth getline finds no characters and fails instead of
    // adding another "[]".
    while (std::getline(in, line))
        seen += "[" + line + "]";
    EXPECT_EQ(seen, "[a][][b]");
}

TEST_F(ZStream, MissingFileAndMissingFolderFailToOpen)
{
    ZTL_ZIFSTREAM in(path("none").c_str());
    EXPECT_FALSE(in.is_open());
    EXPECT_EQ(in.last_error(), ZTL_ZSTREAM_OPEN_FAILED);
    // The parent folders do not exist, and opening must not create them.
    ZTL_ZOFSTREAM out(path("no/such/folder").c_str(), std::ios::out, true);
    EXPECT_FALSE(out.is_open());
    EXPECT_TRUE(out.fail());
    EXPECT_EQ(out.last_error(), ZTL_ZSTREAM_OPEN_FAILED);
}

TEST_F(ZStream, PlainOutputAppendsWhenAsked)
{
    std::string file = path("log");
    write(file, "one\n", false, nullptr);
    ZTL_ZOFSTREAM out(file.c_str(), std::ios::out | std::ios::app);
    out << "two\n";
    // Closed before reading back, since the text may still sit in the stream's buffer.
    out.close();
    EXPECT_EQ(read_file(file), "one\ntwo\n");
}

}  // namespace

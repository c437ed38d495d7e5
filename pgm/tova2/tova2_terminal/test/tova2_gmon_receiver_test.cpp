// The terminal's gmon cutter over blocks as a JTAG UART delivers them: the
// file written equals the embedded one, and the console sees exactly the
// text around it, however the stream is split.
#include "tova2_gmon_receiver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string MARKER = "**gmon.out data follows**\n";

std::string length_bytes(uint32_t length)
{
    return std::string{char(length & 0xFF), char((length >> 8) & 0xFF), char((length >> 16) & 0xFF),
                       char(length >> 24)};
}

// A gmon.out of every byte value, so no byte is taken for text.
std::string embedded_file()
{
    std::string file = std::string("gmon") + std::string("\x01\0\0\0", 4) + std::string(12, '\0');
    for (int i = 0; i < 600; ++i)
        file += char(i & 0xFF);
    return file;
}

class Tova2GmonReceiver : public testing::Test
{
protected:
    void SetUp() override
    {
        m_file = fs::path(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") /
                 ("gmon_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                  std::to_string(::getpid()) + ".out");
        fs::remove(m_file);
    }
    void TearDown() override { fs::remove(m_file); }

    // Feeds the stream cut at the given offsets; returns the console text.
    std::string feed(const std::string& stream, const std::vector<size_t>& cuts, int* failed = nullptr)
    {
        TOVA2_GMON_RECEIVER receiver(m_file.string());
        std::string console;
        size_t from = 0;
        std::vector<size_t> ends = cuts;
        ends.push_back(stream.size());
        for (size_t end : ends)
        {
            std::string block = stream.substr(from, end - from);
            const int kept = receiver.receive_gmon_out(block.data(), static_cast<int>(block.size()));
            if (kept < 0)
            {
                if (failed != nullptr)
                    *failed = 1;
                return console;
            }
            console.append(block.data(), static_cast<size_t>(kept));
            from = end;
        }
        return console;
    }
    std::string written() const
    {
        std::ifstream in(m_file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path m_file;
};

}  // namespace

TEST_F(Tova2GmonReceiver, TheFileIsCutOutWhereverTheBlocksSplitTheStream)
{
    const std::string file = embedded_file();
    const std::string before = "profile run ***gmon almost\n*";  // "***gmon.out..." holds the marker
    const std::string after = "after the data\n";
    const std::string stream = before + MARKER + length_bytes(static_cast<uint32_t>(file.size())) + file + after;
    const size_t marker_at = before.size();
    const size_t length_at = marker_at + MARKER.size();
    struct CASE
    {
        const char* name;
        std::vector<size_t> cuts;
    };
    const CASE cases[] = {
        {"one block", {}},
        {"marker split over two blocks", {marker_at + 10}},
        {"length bytes split over two blocks", {length_at + 1, length_at + 3}},
        {"marker, length and data each alone", {marker_at, length_at, length_at + 4, length_at + 4 + file.size()}},
        {"data split, text after in the last data block", {length_at + 4 + 100}},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        fs::remove(m_file);
        EXPECT_EQ(feed(stream, c.cuts), before + MARKER + after);
        EXPECT_EQ(written(), file);
    }
    // Byte by byte.
    std::vector<size_t> every;
    for (size_t i = 1; i < stream.size(); ++i)
        every.push_back(i);
    fs::remove(m_file);
    EXPECT_EQ(feed(stream, every), before + MARKER + after);
    EXPECT_EQ(written(), file);
}

TEST_F(Tova2GmonReceiver, ALengthOfZeroWritesNoFileAndTheNextMarkerIsLookedFor)
{
    const std::string file = embedded_file();
    const std::string stream = "a" + MARKER + length_bytes(0) + "b" + MARKER +
                               length_bytes(static_cast<uint32_t>(file.size())) + file + "c";
    EXPECT_EQ(feed(stream, {MARKER.size() + 3}), "a" + MARKER + "b" + MARKER + "c");
    EXPECT_EQ(written(), file);
    fs::remove(m_file);
    EXPECT_EQ(feed("x" + MARKER + length_bytes(0) + "y", {}), "x" + MARKER + "y");
    EXPECT_FALSE(fs::exists(m_file));
}

TEST_F(Tova2GmonReceiver, AFileThatCannotBeCreatedEndsTheRelay)
{
    m_file = m_file.parent_path() / "no_such_folder" / "gmon.out";
    int failed = 0;
    testing::internal::CaptureStderr();
    feed("t" + MARKER + length_bytes(3) + "abc", {}, &failed);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: unable to open gmon.out file for writing\n");
    EXPECT_EQ(failed, 1);
}

// A stream that ends inside the data (the relay stopped, the target reset)
// leaves no cut-short gmon.out for gprof to misread.
TEST_F(Tova2GmonReceiver, AStreamEndingInsideTheDataLeavesNoFile)
{
    const std::string file = embedded_file();
    const std::string stream = "t" + MARKER + length_bytes(static_cast<uint32_t>(file.size())) + file.substr(0, 100);
    EXPECT_EQ(feed(stream, {MARKER.size() + 10}), "t" + MARKER);
    EXPECT_FALSE(fs::exists(m_file));
    // A device named as the file (a node like /dev/null: writes to it pass)
    // stays after the cut-short stream.
    if (::mknod(m_file.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
    {
        EXPECT_EQ(feed(stream, {MARKER.size() + 10}), "t" + MARKER);
        EXPECT_TRUE(fs::is_character_file(m_file));
    }
}

// The memory area's ranges, lookups and S-record files.
#include "memarea.h"

#include "messaging.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::pair<uint32_t, uint32_t>> ranges_of(const MEMAREA& area)
{
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    uint32_t start = 0, length = 0;
    const unsigned char* bytes = nullptr;
    // The sum is made in 64 bits so that a range ending at 0xFFFFFFFF ends the walk instead of
    // wrapping to 0.
    for (uint64_t from = 0; area.next_range(from, start, length, bytes); from = uint64_t(start) + length)
        ranges.emplace_back(start, length);
    return ranges;
}

std::string temp_path(const char* name)
{
    return std::string(::testing::TempDir()) + name;
}

}  // namespace

TEST(MemArea, RangesSplitAtPagesAndMerge)
{
    MEMAREA area;
    std::vector<unsigned char> data(0x30, 0x5A);
    area.insert_data(0xFFF0, data.data(), 0x30);  // crosses a 64 KiB boundary
    area.insert_data(0x20000, data.data(), 4);
    area.insert_data(0x20004, data.data(), 4);   // joins the range before
    // The first insert stays two ranges although its bytes are contiguous, since a range never
    // leaves its page. The two 4-byte inserts share a page and touch, so they read as one range of
    // 8.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {0xFFF0, 0x10}, {0x10000, 0x20}, {0x20000, 8}};
    EXPECT_EQ(ranges_of(area), expected);
    EXPECT_EQ(area.total(), 0x38u);
}

TEST(MemArea, ExtractClipsToTheWindow)
{
    MEMAREA area;
    const unsigned char data[] = {1, 2, 3, 4, 5, 6, 7, 8};
    area.insert_data(0x100, data, 8);
    uint32_t found = 0, length = 0;
    const unsigned char* bytes = nullptr;
    // A window that starts inside the run: the first byte must be 3, which shows that the pointer
    // moved along with the address.
    ASSERT_TRUE(area.extract_data(0x102, 3, found, length, bytes));
    EXPECT_EQ(found, 0x102u);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(bytes[0], 3);
    // A window wider than the run: the found address may lie after the one asked for, here 0x100
    // for 0xF0.
    ASSERT_TRUE(area.extract_data(0xF0, 0x20, found, length, bytes));
    EXPECT_EQ(found, 0x100u);
    EXPECT_EQ(length, 8u);
    // Both windows only touch the run. The first starts at 0x108, one past its last byte; the
    // second ends at 0x100, which is exclusive, so the range next_range finds there is turned
    // down.
    EXPECT_FALSE(area.extract_data(0x108, 0x100, found, length, bytes));
    EXPECT_FALSE(area.extract_data(0xF0, 0x10, found, length, bytes));
}

TEST(MemArea, WrittenFileReadsBackTheSameBytes)
{
    // The width of the data records follows the highest address: base 0 reaches 0x12E and gets S1,
    // base 0x12345 reaches 0x12473 and gets S2.
    for (uint32_t base : {0x0u, 0x12345u, 0x1FFFF00u})
    {
        MEMAREA area;
        std::vector<unsigned char> data(100);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<unsigned char>(i * 7);
        area.insert_data(base, data.data(), 100);
        // Leaves 200 unfilled bytes between the two blocks. They must not be written as padding,
        // or the ranges read back would differ.
        area.insert_data(base + 300, data.data(), 3);
        // For base 0 the entry is 0x1000000, which needs four bytes, so an S7 record ends a file
        // of S1 data.
        area.set_entry(base + 0x1000000);  // wider than the data's addresses
        // Covers both header texts, since the byte order reaches the second area only through the
        // S0 record.
        area.set_endianness(base == 0 ? MEMAREA::ENDIAN_BIG : MEMAREA::ENDIAN_LITTLE);
        const std::string path = temp_path("memarea_roundtrip.srec");
        ASSERT_EQ(area.write_file(path.c_str()), MEMAREA_OK);
        MEMAREA back;
        ASSERT_EQ(back.read_file(path.c_str()), MEMAREA_OK);
        EXPECT_EQ(ranges_of(back), ranges_of(area)) << base;
        EXPECT_EQ(back.entry(), base + 0x1000000);
        EXPECT_EQ(back.endianness(), area.endianness());
        uint32_t found = 0, length = 0;
        const unsigned char* bytes = nullptr;
        ASSERT_TRUE(back.extract_data(base, 100, found, length, bytes));
        // The vector takes the length that was found, so a short run fails here just as a wrong
        // byte does.
        EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + length), data);
    }
}

TEST(MemArea, BadFilesAreRefusedWithAMessage)
{
    struct CASE { std::string text; unsigned result; };
    // In the good record 06 + 00 + 00 + 01 + 02 + 03 is 0x0C, whose complement is F3, so F2 is
    // refused. The short record announces 7 bytes after its count but has 4.
    const CASE cases[] = {
        {"S1060000010203F2\n", MEMAREA_FILE_FORMAT_ERROR},  // checksum off by one
        {"S10700000102\n", MEMAREA_FILE_FORMAT_ERROR},      // short record
        {"hello\n", MEMAREA_FILE_FORMAT_ERROR},
        {"S1060000010203F3\nS9030000FC\n", MEMAREA_OK},
    };
    for (const CASE& c : cases)
    {
        const std::string path = temp_path("memarea_bad.srec");
        std::ofstream(path) << c.text;
        MSG_CAPTURE capture;
        MEMAREA area;
        EXPECT_EQ(area.read_file(path.c_str()), c.result) << c.text.substr(0, 40);
        // A refused record must give exactly one message: the callback posts it, and read_file
        // then returns without adding a second one about the file.
        EXPECT_EQ(capture.of_kind(MSG_KIND_ERROR).size(), c.result == MEMAREA_OK ? 0u : 1u);
    }
    // A file without an end record has no entry; nor does one without a byte order.
    const std::string bare = temp_path("memarea_bare.srec");
    std::ofstream(bare) << "S1060000010203F3\n";
    MEMAREA unstated;
    ASSERT_EQ(unstated.read_file(bare.c_str()), MEMAREA_OK);
    // NO_ENTRY differs from 0 on purpose of meaning: a file ending in S9030000FC states entry 0,
    // while this one states none.
    EXPECT_EQ(unstated.entry(), MEMAREA::NO_ENTRY);
    EXPECT_EQ(unstated.endianness(), MEMAREA::ENDIAN_UNSTATED);
    MSG_CAPTURE capture;
    MEMAREA area;
    EXPECT_EQ(area.read_file("/nonexistent/x.srec"), MEMAREA_FILE_OPEN_FAILED);
    EXPECT_EQ(area.read_file(std::filesystem::temp_directory_path().c_str()), MEMAREA_FILE_OPEN_FAILED);
    EXPECT_EQ(area.read_file("/dev/zero"), MEMAREA_FILE_OPEN_FAILED);
    // Only the first message ends at the path, because read_file leaves out the reason when the
    // fault is OPEN. The folder and the device carry their reason, yet give the same result, since
    // only LINE and SIZE faults count as format errors.
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              (std::vector<std::string>{"Unable to open input file \"/nonexistent/x.srec\"",
                                        "Unable to open input file \"" + std::filesystem::temp_directory_path().string() +
                                            "\": it is a folder, not a regular file",
                                        "Unable to open input file \"/dev/zero\": it is a device, not a regular file"}));
    const std::string long_line = temp_path("memarea_long.srec");
    std::ofstream(long_line) << "S1060000010203F3\nS1" << std::string(599, '0') << "\n";
    MSG_CAPTURE long_capture;
    EXPECT_EQ(area.read_file(long_line.c_str()), MEMAREA_FILE_FORMAT_ERROR);
    EXPECT_EQ(long_capture.texts(MSG_KIND_ERROR),
              std::vector<std::string>{"Invalid S-record in \"" + long_line +
                                       "\" (line 2): the line is longer than 600 characters"});
}

// Records never replace one another, in one file or across the files read
// into one area: a byte given two values is refused naming both records and
// the address; the same value given again is taken. Data past 0xFFFFFFFF is
// refused rather than cut off.
TEST(MemArea, RecordsThatDisagreeOrRunPastTheTopAreRefused)
{
    const std::string a = temp_path("memarea_a.srec");
    const std::string b = temp_path("memarea_b.srec");
    struct CASE
    {
        const char* name;
        const char* a_text;
        const char* b_text;  // null: only a is read
        unsigned result;
        std::string error;
    };
    const CASE cases[] = {
        {"two values in one file", "S1050010AA013F\nS1040011BB2F\n", nullptr, MEMAREA_FILE_FORMAT_ERROR,
         "Address 0x00000011 is given two values: 0x01 by \"" + a + "\" (line 1) and 0xBB by \"" + a + "\" (line 2)"},
        {"two values in two files", "S00600004844521B\nS1050010AA013F\n", "S104001102E8\n",
         MEMAREA_FILE_FORMAT_ERROR,
         "Address 0x00000011 is given two values: 0x01 by \"" + a + "\" (line 2) and 0x02 by \"" + b + "\" (line 1)"},
        // A record across a 64 KiB page boundary, differing in the second page.
        {"two values across pages", "S20501000011E8\nS20600FFFF2233A6\n", nullptr, MEMAREA_FILE_FORMAT_ERROR,
         "Address 0x00010000 is given two values: 0x11 by \"" + a + "\" (line 1) and 0x33 by \"" + a + "\" (line 2)"},
        {"one value twice", "S1050010AA013F\nS104001101E9\n", "S104001101E9\n", MEMAREA_OK, ""},
        {"past the top", "S309FFFFFFFE01020304F1\n", nullptr, MEMAREA_FILE_FORMAT_ERROR,
         "Invalid S-record in \"" + a + "\" (line 1): its data runs past the end of the 32-bit address space"},
        {"up to the top", "S309FFFFFFFC01020304F3\n", nullptr, MEMAREA_OK, ""},
    };
    for (const CASE& c : cases)
    {
        // Names the case in a failure, as the checks below are the same for all of them.
        SCOPED_TRACE(c.name);
        std::ofstream(a) << c.a_text;
        MSG_CAPTURE capture;
        MEMAREA area;
        unsigned result = area.read_file(a.c_str());
        // The second file is read only after the first was taken, so result and the captured
        // message belong to the same read.
        if (result == MEMAREA_OK && c.b_text != nullptr)
        {
            std::ofstream(b) << c.b_text;
            result = area.read_file(b.c_str());
        }
        EXPECT_EQ(result, c.result);
        // Compares the whole list, so an extra message fails as well as a wrong or missing one.
        EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
                  c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        // Nothing of the refused record is stored: the earlier value stays.
        uint32_t found = 0, length = 0;
        const unsigned char* bytes = nullptr;
        // In each case with a second file, the first one stored 0x01 at 0x11. Had the refused
        // record been inserted before the check, 0x02 would be found here.
        if (c.b_text != nullptr && area.extract_data(0x11, 1, found, length, bytes))
        {
            EXPECT_EQ(bytes[0], 0x01);
        }
    }
}

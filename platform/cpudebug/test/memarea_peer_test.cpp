// S-record files written by objcopy and srec_cat, and ours read by srec_cat.
#include "memarea.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string temp_path(const std::string& name)
{
    return std::string(::testing::TempDir()) + "memarea_peer_" + name;
}

// The bytes repeat only after 512, so a 32-byte record that is lost, swapped or shifted changes
// the comparison. Seed 3 starts 1, 67, 132; another seed gives the second file of a test its own
// contents.
std::vector<unsigned char> pattern(size_t size, unsigned seed)
{
    std::vector<unsigned char> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<unsigned char>((i * 131 + seed) >> 1);
    return data;
}

void write_binary(const std::string& path, const std::vector<unsigned char>& data)
{
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a command reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                                static_cast<std::streamsize>(data.size()));
}

std::vector<unsigned char> read_binary(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// The bytes stored at [address, address + length), or an empty vector when
// they are not all there.
std::vector<unsigned char> stored(const MEMAREA& area, uint32_t address, uint32_t length)
{
    std::vector<unsigned char> bytes;
    // Needs a loop because extract_data gives at most the part in one page: 5000 bytes at 0x1FFF3
    // come as 13 bytes and then 4987.
    while (length > 0)
    {
        uint32_t found = 0, count = 0;
        const unsigned char* data = nullptr;
        // A run that begins after address means a gap, and extract_data would otherwise step over
        // it unnoticed.
        if (!area.extract_data(address, length, found, count, data) || found != address)
            return {};
        bytes.insert(bytes.end(), data, data + count);
        address += count;
        length -= count;
    }
    return bytes;
}

// Returns 0 only when the command ran and succeeded; a tool the shell can't find gives nonzero as
// well. The output is dropped, as the tests go by the status alone.
int run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

}  // namespace

TEST(MemAreaPeer, ReadsObjcopyOutput)
{
    const std::vector<unsigned char> data = pattern(5000, 3);
    const std::string bin = temp_path("objcopy.bin");
    const std::string srec = temp_path("objcopy.srec");
    write_binary(bin, data);
    // The data's addresses need two, three and four bytes in turn, and the middle block also
    // crosses a page boundary at 0x20000.
    for (const char* address : {"0x0", "0x1fff3", "0x1000000"})
    {
        ASSERT_EQ(run("objcopy -I binary -O srec --change-addresses " + std::string(address) + " " +
                      bin + " " + srec), 0);
        MEMAREA area;
        ASSERT_EQ(area.read_file(srec.c_str()), MEMAREA_OK);
        const uint32_t base = static_cast<uint32_t>(std::strtoul(address, nullptr, 16));
        // Catches bytes stored outside the expected block, which the comparison of the block
        // itself would not see.
        EXPECT_EQ(area.total(), data.size());
        EXPECT_EQ(stored(area, base, 5000), data) << address;
    }
}

TEST(MemAreaPeer, ReadsSrecCatOutputWithGaps)
{
    const std::vector<unsigned char> a = pattern(300, 1);
    const std::vector<unsigned char> b = pattern(77, 9);
    const std::string a_bin = temp_path("a.bin"), b_bin = temp_path("b.bin");
    const std::string srec = temp_path("cat.srec");
    write_binary(a_bin, a);
    write_binary(b_bin, b);
    for (const char* form : {"", "-address-length=4", "-address-length=3"})
    {
        // The second block starts on the last byte of a page, so 1 byte lands in page 2 and the
        // other 76 in page 3.
        ASSERT_EQ(run("srec_cat " + a_bin + " -binary -offset 0x10 " + b_bin +
                      " -binary -offset 0x2FFFF -o " + srec + " " + form), 0);
        MEMAREA area;
        ASSERT_EQ(area.read_file(srec.c_str()), MEMAREA_OK);
        EXPECT_EQ(area.total(), 377u) << form;
        EXPECT_EQ(stored(area, 0x10, 300), a) << form;
        EXPECT_EQ(stored(area, 0x2FFFF, 77), b) << form;
    }
}

TEST(MemAreaPeer, SrecCatReadsOurFiles)
{
    MEMAREA area;
    const std::vector<unsigned char> data = pattern(70000, 5);
    // The block runs from 0x100 to 0x1126F: it crosses a page boundary, and its highest address
    // makes write_file choose S2 records.
    area.insert_data(0x100, data.data(), static_cast<uint32_t>(data.size()));
    const std::string srec = temp_path("ours.srec");
    const std::string bin = temp_path("ours.bin");
    ASSERT_EQ(area.write_file(srec.c_str()), MEMAREA_OK);
    // Moves the data down to address 0, because a raw binary starts there and would otherwise
    // carry 0x100 bytes of filler in front.
    ASSERT_EQ(run("srec_cat " + srec + " -offset -0x100 -o " + bin + " -binary"), 0);
    EXPECT_EQ(read_binary(bin), data);
}

// srec_cat refuses a byte given two values and takes one given the same
// value twice, in one file or across two: so does the reader.
TEST(MemAreaPeer, TakesAndRefusesRepeatedBytesAsSrecCatDoes)
{
    const std::string a = temp_path("repeat_a.srec"), b = temp_path("repeat_b.srec");
    struct CASE
    {
        const char* a_text;
        const char* b_text;
    };
    // The first record stores 0xAA at 0x10 and 0x01 at 0x11, and later ones give 0x11 the same or
    // another value. The last case stores 0x02 at 0x10011, the same offset one page up, which must
    // not be taken for a conflict with 0x11.
    const CASE cases[] = {
        {"S1050010AA013F\nS1040011BB2F\n", ""},
        {"S1050010AA013F\nS104001101E9\n", ""},
        {"S1050010AA013F\n", "S104001102E8\n"},
        {"S1050010AA013F\n", "S104001101E9\n"},
        {"S20501001102E6\nS1050010AA013F\n", "S20501001102E6\n"},
    };
    for (const CASE& c : cases)
    {
        std::ofstream(a) << c.a_text;
        std::ofstream(b) << c.b_text;
        const bool peer_took = run("srec_cat " + a + " " + b + " -o /dev/null") == 0;
        MEMAREA area;
        // The second file is read into the same area, so it is checked against the bytes of the
        // first; it is not read once the first is refused.
        const bool took = area.read_file(a.c_str()) == MEMAREA_OK && area.read_file(b.c_str()) == MEMAREA_OK;
        EXPECT_EQ(took, peer_took) << c.a_text << "then\n" << c.b_text;
    }
}

// A count record that does not match the data records before it is refused
// as srec_cat refuses it (records lost or added); one that matches, in either
// width, is taken.
TEST(MemAreaPeer, ChecksCountRecordsAsSrecCatDoes)
{
    const std::string file = temp_path("count.srec");
    // The reader compares a count with the data records so far, not with the whole file. So a
    // count of 0 ahead of the only data record is taken, and the last text may count 1 and later
    // 2.
    const char* const texts[] = {
        "S1050010AA013F\nS20501001102E6\nS5030002FA\n",
        "S1050010AA013F\nS20501001102E6\nS5030001FB\n",
        "S1050010AA013F\nS20501001102E6\nS604000002F9\n",
        "S1050010AA013F\nS20501001102E6\nS604000003F8\n",
        "S5030000FC\nS1050010AA013F\n",
        "S1050010AA013F\nS5030001FB\nS20501001102E6\nS5030002FA\n",
    };
    for (const char* text : texts)
    {
        std::ofstream(file) << text;
        // Only the exit status is wanted, so the converted image is thrown away.
        const bool peer_took = run("srec_cat " + file + " -o /dev/null") == 0;
        MEMAREA area;
        EXPECT_EQ(area.read_file(file.c_str()) == MEMAREA_OK, peer_took) << text;
    }
}

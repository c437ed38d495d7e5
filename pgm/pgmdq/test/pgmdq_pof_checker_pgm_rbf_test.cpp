// The cross-checker's programmer RBF: written from SOF files that pgmfile
// makes and checked against the file's own bitstream-block packets, read
// here without the programming-data library; an unreadable SOF file gives
// no RBF; the sections' bytes in stream order, partial bytes refused.
#include "pgmdq_pof_checker.h"

#include "pgm_chain_element.h"
#include "pgm_programming_data.h"
#include "pgmdq_test_support.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Bytes come back unchanged because the stream is binary. A file that cannot be opened reads as an
// empty string, so a comparison of two reads needs its own proof that there was content.
std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Builds a little-endian number of up to four bytes, lowest byte first: 47 00 (hex) gives 71.
// Nothing checks the range, so at + width must stay within bytes.
uint32_t le(const std::string& bytes, size_t at, unsigned width)
{
    uint32_t value = 0;
    for (unsigned i = 0; i < width; ++i)
        value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    return value;
}

// The data words of the bitstream-block packets (tag 71) of a programming
// file, one packet after another: the container walked byte by byte.
std::string block_bytes_of(const std::string& file)
{
    std::string bytes;
    // The packet count sits at offset 8 and the first packet at 12. Each packet has a 6-byte
    // header, a 2-byte tag and a 4-byte length, and the loop stops early once no whole header is
    // left.
    const uint32_t packets = le(file, 8, 4);
    size_t at = 12;
    for (uint32_t i = 0; i < packets && at + 6 <= file.size(); ++i)
    {
        const uint32_t tag = le(file, at, 2), length = le(file, at + 2, 4);
        // The length includes 12 bytes ahead of the data words, which are skipped: a length of
        // 1012 adds 1000 bytes, starting at + 18.
        if (tag == 71)
            bytes += file.substr(at + 6 + 12, length - 12);
        // The length leaves out the header, so a packet at 12 with length 20 is followed by one at
        // 38.
        at += 6 + length;
    }
    return bytes;
}

class PgmdqPofPgmRbf : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name keep tests that run in parallel out of each other's folders.
        m_root = fs::temp_directory_path() / ("pgmdq-pgmrbf-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        m_page = std::make_unique<PGMDQ_POF_CHECKER>(nullptr);
    }
    void TearDown() override
    {
        m_page.reset();
        fs::remove_all(m_root);
    }
    std::string make_sof(const std::string& device, const std::string& name) const
    {
        const std::string path = (m_root / name).string();
        const std::string command = std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile make --device " + device +
                                    " --seed 7 -o '" + path + "' >/dev/null";
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return path;
    }
    fs::path m_root;
    std::unique_ptr<PGMDQ_POF_CHECKER> m_page;
};

TEST_F(PgmdqPofPgmRbf, WritesTheBitstreamOfARealSofFileAndReturnsItsElement)
{
    const std::string sof = make_sof("ZT1A", "design one.sof");
    const std::string expected = block_bytes_of(read_file(sof));
    // Without this, an empty expectation would match an empty or missing RBF.
    ASSERT_GT(expected.size(), 1000u);
    std::unique_ptr<PGM_CHAIN_ELEMENT> element(m_page->create_pgm_rbf(sof));
    ASSERT_NE(element, nullptr);
    ASSERT_NE(element->get_device(), nullptr);
    const fs::path rbf = m_root / "design one.rbf";
    EXPECT_EQ(read_file(rbf), expected);

    // A second run replaces the file instead of growing it.
    std::ofstream(rbf, std::ios::app) << "left over from an earlier run";
    // The stray text was flushed when the temporary stream closed, so it is on disk before this
    // run.
    element.reset(m_page->create_pgm_rbf(sof));
    EXPECT_EQ(read_file(rbf), expected);
}

TEST_F(PgmdqPofPgmRbf, UnreadableSofFileGivesNoElementAndNoRbf)
{
    // The explicit length 8 keeps the zero bytes; without it the string would end after "SOF".
    for (const std::string& content : {std::string(), std::string("SOF\0\1\0\0\0", 8), std::string("not a sof file")})
    {
        const fs::path sof = m_root / "broken.sof";
        std::ofstream(sof, std::ios::binary) << content;
        EXPECT_EQ(m_page->create_pgm_rbf(sof.string()), nullptr) << content.size();
        EXPECT_FALSE(fs::exists(m_root / "broken.rbf"));
    }
    EXPECT_EQ(m_page->create_pgm_rbf((m_root / "absent.sof").string()), nullptr);
}

TEST_F(PgmdqPofPgmRbf, SectionsFollowEachOtherInStreamOrder)
{
    std::vector<PGMIO_BIT_VECTOR> sections(2);
    std::vector<uint8_t> first(10), second(1000);
    for (size_t i = 0; i < first.size(); ++i)
        first[i] = uint8_t(0xA0 + i);
    for (size_t i = 0; i < second.size(); ++i)
        second[i] = uint8_t(i * 7);
    // append counts bits: 80 are the 10 bytes of first, 8000 the 1000 of second.
    sections[0].append(first.data(), 80);
    sections[1].append(second.data(), 8000);
    const std::vector<unsigned char> bytes = PGMDQ_POF_CHECKER::pgm_rbf_bytes(sections);
    ASSERT_EQ(bytes.size(), 1010u);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), bytes.begin()));
    EXPECT_TRUE(std::equal(second.begin(), second.end(), bytes.begin() + 10));
    EXPECT_TRUE(PGMDQ_POF_CHECKER::pgm_rbf_bytes({}).empty());

    // A fresh vector holds 12 bits alone, and 12 % 8 = 4 leaves a partial byte.
    sections[1] = PGMIO_BIT_VECTOR();
    sections[1].append(second.data(), 12);
    EXPECT_EQ(internal_error_of([&] { PGMDQ_POF_CHECKER::pgm_rbf_bytes(sections); }), "(bit_size%8)==0 @PGMDQ");
}

}  // namespace

// The cross-checker's DAT reader and CRCs: DAT files as tables of their
// edge cases, the frame CRC-16 and the error-detection CRC-32 against
// crcmod (python3-crcmod) over fixed and random data, and the cached CRC-16
// update against a full recompute.
#include "pgmdq_pof_checker.h"

#include "pgm_common_export.h"
#include "pgmdq_test_support.h"

#include <gmock/gmock.h>

#include <QListWidget>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

class PgmdqPofData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = fs::temp_directory_path() / ("pgmdq-pofdata-" + std::to_string(getpid()) + "-" +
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
    std::string write(const std::string& name, const std::string& text) const
    {
        const std::string path = (m_root / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // What a Python program prints, given a data file.
    std::string python(const std::string& program, const std::vector<unsigned char>& data) const
    {
        const std::string script = write("peer.py", program);
        const std::string input = write("data.bin", std::string(data.begin(), data.end()));
        FILE* pipe = popen(("/usr/bin/python3 '" + script + "' '" + input + "'").c_str(), "r");
        std::string out;
        char buffer[256];
        while (pipe && fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        EXPECT_EQ(pipe ? pclose(pipe) : -1, 0) << out;
        return out;
    }
    static std::vector<unsigned char> random_bytes(size_t count, unsigned seed)
    {
        std::mt19937 random(seed);
        std::vector<unsigned char> bytes(count);
        for (unsigned char& b : bytes)
            b = static_cast<unsigned char>(random());
        return bytes;
    }
    // The page's message list, emptied.
    std::vector<std::string> take_messages()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < m_page->m_msg_list->count(); ++i)
            texts.push_back(m_page->m_msg_list->item(i)->text().toStdString());
        m_page->on_clear_msg();
        return texts;
    }
    fs::path m_root;
    std::unique_ptr<PGMDQ_POF_CHECKER> m_page;
};

// ---------------------------------------------------------------- DAT files

TEST_F(PgmdqPofData, DatFilesAsTheirLinesGiveThem)
{
    const struct
    {
        const char* name;
        std::string text;
        std::vector<unsigned char> bytes;  // empty: not a DAT file
    } cases[] = {
        {"comments and blanks", "// header\n\n  12ab  // word\nFFFF\n", {0xAB, 0x12, 0xFF, 0xFF}},
        {"comment after a word", "1234/5678\n", {0x34, 0x12}},
        {"no line feed at the end", "0001\n00a0", {0x01, 0x00, 0xA0, 0x00}},
        {"a long comment line", "0102\n//" + std::string(70, 'c') + "\n0304\n", {0x02, 0x01, 0x04, 0x03}},
        {"a long comment after a word", "0102 //" + std::string(90, 'c') + "\n", {0x02, 0x01}},
        {"five digits", "0102\n12345\n", {}},
        {"an inner blank", "12 34\n", {}},
        {"not a digit", "12G4\n", {}},
        {"comments only", "// a\n\n/ b\n", {}},
        {"empty", "", {}},
    };
    for (const auto& c : cases)
    {
        const std::string path = write("x.dat", c.text);
        unsigned size = 99;
        std::unique_ptr<unsigned char[]> data(m_page->read_dat(path, size));
        if (c.bytes.empty())
        {
            EXPECT_EQ(data, nullptr) << c.name;
            EXPECT_EQ(size, 0u) << c.name;
            EXPECT_THAT(take_messages(), ElementsAre("Error: Fail to read " + path)) << c.name;
            continue;
        }
        ASSERT_NE(data, nullptr) << c.name;
        EXPECT_EQ(size * 2, c.bytes.size()) << c.name;
        EXPECT_EQ(std::vector<unsigned char>(data.get(), data.get() + size * 2), c.bytes) << c.name;
        EXPECT_TRUE(take_messages().empty()) << c.name;
    }
    unsigned size = 1;
    EXPECT_EQ(m_page->read_dat((m_root / "missing.dat").string(), size), nullptr);
    EXPECT_THAT(take_messages(), ElementsAre("Error: Fail to read " + (m_root / "missing.dat").string()));
}

TEST_F(PgmdqPofData, HexTextsAndComments)
{
    const struct
    {
        const char* text;
        bool ok;
        int digits;  // -1: left unwritten
        unsigned char byte0, byte1;
    } cases[] = {
        {"ABCD", true, 4, 0xCD, 0xAB},
        {"ABC", true, 3, 0xBC, 0x0A},
        {"12G4", false, -1, 0x04, 0xEE},
        {"", true, 0, 0xEE, 0xEE},
        {"ab", false, -1, 0xEE, 0xEE},
    };
    for (const auto& c : cases)
    {
        unsigned char bytes[2] = {0xEE, 0xEE};
        unsigned char* buffer = bytes;
        int digits = -1;
        EXPECT_EQ(PGMDQ_POF_CHECKER::make_sure_and_convert_hex(c.text, &digits, &buffer), c.ok) << c.text;
        EXPECT_EQ(digits, c.digits) << c.text;
        EXPECT_EQ(bytes[0], c.byte0) << c.text;
        EXPECT_EQ(bytes[1], c.byte1) << c.text;
    }
    EXPECT_EQ(PGMDQ_POF_CHECKER::get_rid_intermediate_comment("1234 // comment"), "1234 ");
    EXPECT_EQ(PGMDQ_POF_CHECKER::get_rid_intermediate_comment("1234"), "1234");
    unsigned char* none = nullptr;
    EXPECT_EQ(internal_error_of([&] { m_page->get_dat(write("y.dat", "0001\n"), &none, 1); }),
              "*data != NULL @PGMDQ");
}

// ---------------------------------------------------------------- CRCs

const char* const crc16_peer = R"(import crcmod, sys
arc = crcmod.mkCrcFun(0x18005, initCrc=0, rev=True, xorOut=0)
print('%04X' % arc(open(sys.argv[1], 'rb').read()))
)";

// The column form fed to crcmod as the bit sequence it describes: for each
// column c the bit w - 1 - c of every row, most significant first.
const char* const crc32_peer = R"(import crcmod, sys
w = int(sys.argv[2]) if len(sys.argv) > 2 else 32
data = open(sys.argv[1], 'rb').read()
bits = [(data[n // 8] >> (n % 8)) & 1 for n in range(len(data) * 8)]
rows = len(bits) // w
seq = [bits[t * w + (w - 1 - c)] for c in range(w) for t in range(rows)]
packed = bytes(int(''.join(map(str, seq[i:i + 8])), 2) for i in range(0, len(seq), 8))
print('%08X' % crcmod.mkCrcFun(0x1F4ACFB13, initCrc=1, rev=False, xorOut=0)(packed))
)";

std::string hex(uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X\n", digits, value);
    return text;
}

TEST_F(PgmdqPofData, Crc16IsArcAsCrcmodComputesIt)
{
    const std::vector<unsigned char> digits = {'1', '2', '3', '4', '5', '6', '7', '8', '9'}, one = {0x01};
    EXPECT_EQ(PGM_COMMON::calculate_crc16(digits.data(), 0, 72, 0, 0xA001), 0xBB3D);
    EXPECT_EQ(PGM_COMMON::calculate_crc16(one.data(), 0, 8, 0, 0xA001), 0xC0C1);
    for (const auto& data : {digits, one, random_bytes(301, 7)})
        EXPECT_EQ(hex(PGM_COMMON::calculate_crc16(data.data(), 0, unsigned(data.size() * 8), 0, 0xA001), 4),
                  python(crc16_peer, data));
}

TEST_F(PgmdqPofData, ColumnCrc32AsCrcmodComputesIt)
{
    const std::vector<unsigned char> zeros(4, 0), abcd = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(PGMDQ_POF_CHECKER::calculate_crc32(zeros.data(), 0, 32, 1, 32, false), 0xF4ACFB13u);
    EXPECT_EQ(PGMDQ_POF_CHECKER::calculate_crc32(abcd.data(), 0, 32, 1, 32, false), 0x63B3477Cu);
    EXPECT_EQ(PGMDQ_POF_CHECKER::calculate_crc32(abcd.data(), 0, 32, 1, 0, false), 1u) << "width 0";
    for (unsigned seed : {1u, 2u, 3u})
    {
        const std::vector<unsigned char> rows = random_bytes(4 * 37, seed);
        EXPECT_EQ(hex(PGMDQ_POF_CHECKER::calculate_crc32(rows.data(), 0, unsigned(rows.size() * 8), 1, 32, false), 8),
                  python(crc32_peer, rows))
            << seed;
    }
    // From a bit offset: the rows that start there.
    const std::vector<unsigned char> frame = random_bytes(64, 9);
    const std::vector<unsigned char> tail(frame.begin() + 8, frame.begin() + 40);
    EXPECT_EQ(PGMDQ_POF_CHECKER::calculate_crc32(frame.data(), 64, 256, 1, 32, false),
              PGMDQ_POF_CHECKER::calculate_crc32(tail.data(), 0, 256, 1, 32, false));
    EXPECT_EQ(internal_error_of([&] { PGMDQ_POF_CHECKER::calculate_crc32(frame.data(), 0, 40, 1, 32, false); }),
              "(num_bits % cb_data_width) == 0 @PGMDQ");
}

// The cached update at the three positions of a frame of b bits equals the
// CRC-16 recomputed over the changed message; one block of sixteen entries
// is cached per position and length.
TEST_F(PgmdqPofData, CachedCrc16UpdateEqualsAFullRecompute)
{
    std::mt19937 random(42);
    for (unsigned bytes : {12u, 40u, 257u})
    {
        const unsigned b = bytes * 8, bits = b - 16;
        for (int round = 0; round < 4; ++round)
        {
            std::vector<unsigned char> frame = random_bytes(bytes, unsigned(random()));
            uint32_t crc = PGM_COMMON::calculate_crc16(frame.data(), 0, bits, 0, 0xA001);
            for (unsigned position : {b - 64, b - 48, b - 32})
            {
                const uint32_t value = random() & 0xFFFF;
                frame[position / 8] ^= static_cast<unsigned char>(value);
                frame[position / 8 + 1] ^= static_cast<unsigned char>(value >> 8);
                crc = m_page->recalculate_crc(crc, value, position, bits);
                EXPECT_EQ(crc, PGM_COMMON::calculate_crc16(frame.data(), 0, bits, 0, 0xA001))
                    << bytes << " at " << position;
            }
        }
    }
    // Three frame sizes, three positions each, whatever the number of frames.
    EXPECT_EQ(m_page->m_crc_value.size(), size_t(16 * 3 * 3));
    EXPECT_EQ(m_page->recalculate_crc(0x1234, 0, 8, 80), 0x1234u) << "value 0 changes nothing";
    EXPECT_EQ(m_page->check_crc_list(8, 80), uint32_t(PGM_COMMON::calculate_crc16(
                                                 std::vector<unsigned char>{0, 1, 0, 0, 0, 0, 0, 0, 0, 0}.data(), 0,
                                                 80, 0, 0xA001)))
        << "the block was filled";
    EXPECT_EQ(m_page->check_crc_list(8, 88), 0xFFFFFFFFu);
    EXPECT_EQ(internal_error_of([&] { m_page->recalculate_crc(0, 1, 4, 80); }),
              "check_crc_list(index + i, bits) == DWORD(-1) @PGMDQ");
}

}  // namespace

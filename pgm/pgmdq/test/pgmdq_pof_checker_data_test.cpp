// The cross-checker's DAT reader and CRCs: DAT files as tables of their
// edge cases, the frame CRC-16 and the error-detection CRC-32 against
// crcmod (python3-crcmod) over fixed and random data, and the cached CRC-16
// update against a full recompute.
#include "pgmdq_pof_checker.h"

#include "pgm_common_export.h"
#include "pgmdq_test_support.h"

#include <gmock/gmock.h>

#include <QCheckBox>
#include <QListWidget>

#include <cstdio>
#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>

namespace fs = std::filesystem;
using ::testing::ElementsAre;

namespace {

// Fixture for the DAT, CRC and comparison tests: each test gets its own empty folder and a fresh
// page, so neither cached CRC values nor list messages pass from one test to the next.
class PgmdqPofData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name together keep tests that run at the same time out of each
        // other's folders.
        m_root = fs::temp_directory_path() / ("pgmdq-pofdata-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended early may have left a folder under a reused process id; removing a path
        // that does not exist is not an error.
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        // Without a parent the page belongs to the unique_ptr alone; a Qt parent would delete it
        // as well.
        m_page = std::make_unique<PGMDQ_POF_CHECKER>(nullptr);
    }
    void TearDown() override
    {
        m_page.reset();
        fs::remove_all(m_root);
    }
    // The temporary stream closes at the end of its statement, so the file is complete on disk
    // before the path is returned. A second call with the same name replaces the contents.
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
        // The single quotes keep a temporary path with blanks in one piece for the shell.
        FILE* pipe = popen(("/usr/bin/python3 '" + script + "' '" + input + "'").c_str(), "r");
        std::string out;
        char buffer[256];
        // Reading up to end of file before pclose lets the program finish its output; a pipe that
        // did not open skips the loop.
        while (pipe && fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        // Python ends with a non-zero status when the script raises, for example when crcmod is
        // not installed, so such a run fails here and not just as a puzzling mismatch. A popen
        // that failed counts as -1.
        EXPECT_EQ(pipe ? pclose(pipe) : -1, 0) << out;
        return out;
    }
    // The standard fixes the output of mt19937 for a given seed, so a failure can be repeated with
    // the same bytes; each byte is the low eight bits of one draw.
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
        // Emptying the list here means the next call reports just what was posted since this one.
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
        // A value no case expects, so the zero checked after a refusal must have been written by
        // read_dat.
        unsigned size = 99;
        // The caller owns the returned array, which is released with delete[].
        std::unique_ptr<unsigned char[]> data(m_page->read_dat(path, size));
        if (c.bytes.empty())
        {
            EXPECT_EQ(data, nullptr) << c.name;
            EXPECT_EQ(size, 0u) << c.name;
            EXPECT_THAT(take_messages(), ElementsAre("Error: Fail to read " + path)) << c.name;
            continue;
        }
        // An assertion, not an expectation, because the lines below read through the pointer.
        ASSERT_NE(data, nullptr) << c.name;
        // The size counts 16-bit words, not bytes: two DAT lines give size 2 and four bytes.
        EXPECT_EQ(size * 2, c.bytes.size()) << c.name;
        EXPECT_EQ(std::vector<unsigned char>(data.get(), data.get() + size * 2), c.bytes) << c.name;
        EXPECT_TRUE(take_messages().empty()) << c.name;
    }
    // Neither a missing file nor a folder or FIFO in its place is read (a
    // FIFO nobody writes would block the read for good).
    const fs::path fifo = m_root / "fifo.dat";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(m_root / "folder.dat");
    for (const char* name : {"missing.dat", "fifo.dat", "folder.dat"})
    {
        unsigned size = 1;
        EXPECT_EQ(m_page->read_dat((m_root / name).string(), size), nullptr) << name;
        EXPECT_THAT(take_messages(), ElementsAre("Error: Fail to read " + (m_root / name).string()));
    }
}

// The output name comes from the input name, x.dat to x.icd.rbf, and the words are stored low byte
// first, so 0102 becomes 02 01.
TEST_F(PgmdqPofData, IcdRbfHoldsTheDatWords)
{
    m_page->create_icd_rbf(write("x.dat", "0102\n// c\nA0b0\nffff\n"));
    std::ifstream rbf(m_root / "x.icd.rbf", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(rbf), std::istreambuf_iterator<char>()),
              std::string("\x02\x01\xB0\xA0\xFF\xFF", 6));
    // A refused DAT file leaves no RBF behind, and the reader's message is the single one posted.
    m_page->create_icd_rbf(write("y.dat", "12G4\n"));
    EXPECT_FALSE(fs::exists(m_root / "y.icd.rbf"));
    EXPECT_THAT(take_messages(), ElementsAre("Error: Fail to read " + (m_root / "y.dat").string()));
}

// Digits are converted from the end of the text: 12G4 has already stored its 4 as 04 in the first
// byte when the G stops it, and the digit count stays unwritten. An odd count clears the upper
// half of the last byte, so ABC gives BC 0A. Lower case is refused here, although the DAT reader
// takes 12ab.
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
        // The EE filling shows which bytes the conversion left alone.
        unsigned char bytes[2] = {0xEE, 0xEE};
        // The function takes the address of a pointer; the results are checked through the array,
        // so it does not matter whether that pointer is moved.
        unsigned char* buffer = bytes;
        int digits = -1;
        EXPECT_EQ(PGMDQ_POF_CHECKER::make_sure_and_convert_hex(c.text, &digits, &buffer), c.ok) << c.text;
        EXPECT_EQ(digits, c.digits) << c.text;
        EXPECT_EQ(bytes[0], c.byte0) << c.text;
        EXPECT_EQ(bytes[1], c.byte1) << c.text;
    }
    // The blank before the comment survives the cut, so a caller still has to deal with trailing
    // blanks.
    EXPECT_EQ(PGMDQ_POF_CHECKER::get_rid_intermediate_comment("1234 // comment"), "1234 ");
    EXPECT_EQ(PGMDQ_POF_CHECKER::get_rid_intermediate_comment("1234"), "1234");
    // The buffer must exist before get_dat is called; a null one is an internal error, not a
    // request to allocate.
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

// The line feed matches the one Python's print adds, so the two texts can be compared whole. The
// longest text, eight digits with line feed and terminator, needs 10 of the 16 characters.
std::string hex(uint32_t value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*X\n", digits, value);
    return text;
}

// The arguments are the data, the first bit, the number of bits, the starting value and the
// polynomial in reflected form: A001 is 8005 with its bits reversed.
TEST_F(PgmdqPofData, Crc16IsArcAsCrcmodComputesIt)
{
    const std::vector<unsigned char> digits = {'1', '2', '3', '4', '5', '6', '7', '8', '9'}, one = {0x01};
    // BB3D is the published check value of CRC-16/ARC for the nine digits, 72 bits, so this line
    // holds even without the Python peer.
    EXPECT_EQ(PGM_COMMON::calculate_crc16(digits.data(), 0, 72, 0, 0xA001), 0xBB3D);
    EXPECT_EQ(PGM_COMMON::calculate_crc16(one.data(), 0, 8, 0, 0xA001), 0xC0C1);
    for (const auto& data : {digits, one, random_bytes(301, 7)})
        EXPECT_EQ(hex(PGM_COMMON::calculate_crc16(data.data(), 0, unsigned(data.size() * 8), 0, 0xA001), 4),
                  python(crc16_peer, data));
}

TEST_F(PgmdqPofData, ColumnCrc32AsCrcmodComputesIt)
{
    const std::vector<unsigned char> zeros(4, 0), abcd = {'a', 'b', 'c', 'd'};
    // One row of zeros leaves just the starting value 1 at work: 31 shifts bring that bit to the
    // top, and the 32nd shifts it out and leaves the polynomial, F4ACFB13.
    EXPECT_EQ(PGMDQ_POF_CHECKER::calculate_crc32(zeros.data(), 0, 32, 1, 32, false), 0xF4ACFB13u);
    EXPECT_EQ(PGMDQ_POF_CHECKER::calculate_crc32(abcd.data(), 0, 32, 1, 32, false), 0x63B3477Cu);
    // With no columns nothing is fed in, and the starting value 1 comes back.
    EXPECT_EQ(PGMDQ_POF_CHECKER::calculate_crc32(abcd.data(), 0, 32, 1, 0, false), 1u) << "width 0";
    for (unsigned seed : {1u, 2u, 3u})
    {
        // 37 rows of 32 bits make columns of 37 bits, so columns do not end on byte boundaries in
        // the sequence given to crcmod.
        const std::vector<unsigned char> rows = random_bytes(4 * 37, seed);
        EXPECT_EQ(hex(PGMDQ_POF_CHECKER::calculate_crc32(rows.data(), 0, unsigned(rows.size() * 8), 1, 32, false), 8),
                  python(crc32_peer, rows))
            << seed;
    }
    // From a bit offset: the rows that start there.
    const std::vector<unsigned char> frame = random_bytes(64, 9);
    // Bit offset 64 is byte 8 and 256 bits are 32 bytes, hence bytes 8 up to but not including 40.
    const std::vector<unsigned char> tail(frame.begin() + 8, frame.begin() + 40);
    EXPECT_EQ(PGMDQ_POF_CHECKER::calculate_crc32(frame.data(), 64, 256, 1, 32, false),
              PGMDQ_POF_CHECKER::calculate_crc32(tail.data(), 0, 256, 1, 32, false));
    // 40 bits are one row and a quarter; the length has to be a whole number of rows.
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
        // The last 16 bits of a frame hold the CRC itself and are not part of the message. A frame
        // of 12 bytes has b = 96, bits = 80 and positions 32, 48 and 64.
        const unsigned b = bytes * 8, bits = b - 16;
        // Later rounds find the blocks filled by the first one, which is what the entry count
        // after the loops proves.
        for (int round = 0; round < 4; ++round)
        {
            std::vector<unsigned char> frame = random_bytes(bytes, unsigned(random()));
            uint32_t crc = PGM_COMMON::calculate_crc16(frame.data(), 0, bits, 0, 0xA001);
            // The first two positions are the halves of the error-detection word, the third is the
            // emulator word in front of the CRC.
            for (unsigned position : {b - 64, b - 48, b - 32})
            {
                const uint32_t value = random() & 0xFFFF;
                // The value is the difference between old and new contents, not the new contents:
                // bit i of it flips message bit position + i, low byte first.
                frame[position / 8] ^= static_cast<unsigned char>(value);
                frame[position / 8 + 1] ^= static_cast<unsigned char>(value >> 8);
                // With a starting value of 0 the CRC is linear, so the CRC of the difference can
                // be XORed onto the old one. The result feeds the next position, so a wrong update
                // would also spoil the checks after it.
                crc = m_page->recalculate_crc(crc, value, position, bits);
                EXPECT_EQ(crc, PGM_COMMON::calculate_crc16(frame.data(), 0, bits, 0, 0xA001))
                    << bytes << " at " << position;
            }
        }
    }
    // Three frame sizes, three positions each, whatever the number of frames.
    EXPECT_EQ(m_page->m_crc_value.size(), size_t(16 * 3 * 3));
    // Position 8 is new for this length, and the block for it is filled even though the value is
    // 0; the next check relies on that.
    EXPECT_EQ(m_page->recalculate_crc(0x1234, 0, 8, 80), 0x1234u) << "value 0 changes nothing";
    // A cached entry is the CRC of a message that is zero but for one bit: bit 8 of 80 is the
    // lowest bit of the second byte.
    EXPECT_EQ(m_page->check_crc_list(8, 80), uint32_t(PGM_COMMON::calculate_crc16(
                                                 std::vector<unsigned char>{0, 1, 0, 0, 0, 0, 0, 0, 0, 0}.data(), 0,
                                                 80, 0, 0xA001)))
        << "the block was filled";
    // The length is part of the key, so the same position in a message of 88 bits is not found.
    // The answer FFFFFFFF cannot be mistaken for a 16-bit CRC.
    EXPECT_EQ(m_page->check_crc_list(8, 88), 0xFFFFFFFFu);
    // A block starting at 4 would cover bits 4 to 19 and run into the entry already cached for bit
    // 8. Positions used with one length must therefore be equal or at least 16 apart.
    EXPECT_EQ(internal_error_of([&] { m_page->recalculate_crc(0, 1, 4, 80); }),
              "check_crc_list(index + i, bits) == DWORD(-1) @PGMDQ");
}

// ---------------------------------------------------------------- frame comparison

// A bitstream and the two streams made of it: the programmer's (ERAM frames
// with a zero error-detection word, a zero emulator word) and the
// emulator's (its own option section, 24 bytes longer, ERAM frames with
// their CRC-32, its own word, every CRC-16 over its own frame).
struct POF_STREAMS
{
    PGMDQ_POF_LAYOUT layout;
    std::vector<unsigned char> pgm, icd;
    // Byte offsets into icd; the end is also its size, since the closing section goes to the
    // programmer's stream alone.
    size_t icd_frames_start = 0, icd_frames_end = 0;
};

// The same seed gives the same streams, which the tests use to get an unchanged pair back after
// altering one.
POF_STREAMS make_streams(unsigned seed)
{
    POF_STREAMS s;
    s.layout.data_width = 32;
    s.layout.ed_rows = 2;
    // Core frames 1 and 2 are the ERAM frames, one of kind 3 and one of kind 4.
    s.layout.eram = {{1, 2}};
    // option, core 0, a kind-2 frame, core 1 (ERAM), core 2 (HLC4, ERAM),
    // core 3 of four bytes, closing section.
    s.layout.sections = {{0, 64}, {3, 40 * 8}, {2, 24 * 8}, {3, 40 * 8}, {4, 48 * 8}, {3, 32}, {5, 16 * 8}};
    std::mt19937 random(seed);
    auto fill = [&](std::vector<unsigned char>& bytes, size_t count) {
        for (size_t i = 0; i < count; ++i)
            bytes.push_back(static_cast<unsigned char>(random()));
    };
    // The two option sections are drawn separately and differ, so a corrected file that kept the
    // programmer's would be noticed.
    fill(s.pgm, 8);
    fill(s.icd, 8 + 24);
    s.icd_frames_start = s.icd.size();
    // Numbers the frames of kinds 3 and 4; a kind-2 frame sits between them without using up a
    // number.
    uint32_t core = 0;
    for (const PGMDQ_POF_SECTION& section : s.layout.sections)
    {
        const size_t B = size_t(section.bits / 8);
        // Both option sections were written before the loop.
        if (section.kind == 0)
            continue;
        if (section.kind == 5)
        {
            fill(s.pgm, B);
            continue;
        }
        std::vector<unsigned char> frame;
        fill(frame, B);
        // Asked before the counter moves on, while core is still the number of this frame.
        const bool eram = section.kind != 2 && s.layout.is_eram_frame(core);
        if (section.kind != 2)
            ++core;
        std::vector<unsigned char> pgm = frame, icd = frame;
        if (B >= 8 && eram)
        {
            // A kind-4 frame has twice as many rows under its CRC-32 as a kind-3 frame.
            const unsigned k = section.kind == 4 ? 2 : 1, b = unsigned(section.bits);
            // The CRC-32 covers the rows just before the last 64 bits. In the 40-byte frame, b =
            // 320 and k = 1 give bits 192 to 255, bytes 24 to 31, with the result in bytes 32 to
            // 35. In the 48-byte frame, k = 2 gives bytes 24 to 39 and the result in bytes 40 to
            // 43.
            const uint32_t ed = PGMDQ_POF_CHECKER::calculate_crc32(frame.data(), b - k * 2 * 32 - 64, k * 2 * 32, 1, 32,
                                                                   false);
            for (int j = 0; j < 4; ++j)
            {
                pgm[B - 8 + j] = 0;
                icd[B - 8 + j] = static_cast<unsigned char>(ed >> (8 * j));
            }
        }
        // The emulator's stream keeps its random word here. In the frame of four bytes this word
        // and the CRC are the whole frame.
        pgm[B - 4] = pgm[B - 3] = 0;
        // Must come after the words above are set, because the CRC-16 covers everything in the
        // frame but its own two bytes, stored low byte first.
        auto seal = [&](std::vector<unsigned char>& f) {
            const uint16_t crc = PGM_COMMON::calculate_crc16(f.data(), 0, unsigned(section.bits - 16), 0, 0xA001);
            f[B - 2] = static_cast<unsigned char>(crc);
            f[B - 1] = static_cast<unsigned char>(crc >> 8);
        };
        // Each copy is sealed over its own contents, so the CRC-16s follow the differing words and
        // a comparison has to update the programmer's to match.
        seal(pgm);
        seal(icd);
        s.pgm.insert(s.pgm.end(), pgm.begin(), pgm.end());
        s.icd.insert(s.icd.end(), icd.begin(), icd.end());
    }
    s.icd_frames_end = s.icd.size();
    return s;
}

class PgmdqPofCompare : public PgmdqPofData
{
protected:
    void SetUp() override
    {
        // The base creates the folder and the page, so it has to run before m_root is used.
        PgmdqPofData::SetUp();
        // No SOF file is written in these tests; the name serves to find x.rbf and x.icd.rbf
        // beside it and appears in the messages.
        m_sof = (m_root / "x.sof").string();
        m_streams = make_streams(5);
    }
    void write_streams() const
    {
        write("x.rbf", std::string(m_streams.pgm.begin(), m_streams.pgm.end()));
        write("x.icd.rbf", std::string(m_streams.icd.begin(), m_streams.icd.end()));
    }
    // Gives an empty vector when the file was not written.
    std::vector<unsigned char> corrected() const
    {
        std::ifstream in(m_root / "x.pgm.icd.rbf", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> difference_files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_root))
            if (entry.path().filename().string().find("core_") != std::string::npos)
                names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string m_sof;
    POF_STREAMS m_streams;
};

// The corrected stream: the emulator's option section with its 24 extra
// bytes, every frame equal to the emulator's (CRC-32 of the ERAM frames
// 1 and 2 filled in, the kind-2 frame not numbered, core frame 0 keeping
// its word, the four-byte frame all tail), the programmer's closing
// section; with the debug box on and nothing differing, no difference file.
TEST_F(PgmdqPofCompare, MatchingStreamsPass)
{
    m_page->m_debug_check->setChecked(true);
    write_streams();
    m_page->compare_rbf(m_streams.layout, m_sof);
    EXPECT_THAT(take_messages(), ElementsAre("Info: POF checking passed - " + m_sof));
    const std::vector<unsigned char> out = corrected();
    // The programmer's stream is 180 bytes, and the output 204: its option section of 8 bytes
    // gives way to the emulator's of 32.
    ASSERT_EQ(out.size(), m_streams.pgm.size() + 24);
    // Covers the option section and every frame in one go, bytes 0 to 187; the 16 bytes left over
    // are the closing section.
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + long(m_streams.icd_frames_end), m_streams.icd.begin()));
    EXPECT_TRUE(std::equal(out.begin() + long(m_streams.icd_frames_end), out.end(),
                           m_streams.pgm.end() - 16));
    EXPECT_TRUE(difference_files().empty());
}

// A byte of core frame 1 differing: failed, and with the debug box the two
// difference files of that frame alone, each the frame's bytes.
TEST_F(PgmdqPofCompare, ADifferingFrameFailsWithItsDifferenceFiles)
{
    // The round without the debug box runs first, since the files written by the other round would
    // stay in the folder and break its check for none.
    for (bool debug : {false, true})
    {
        m_page->m_debug_check->setChecked(debug);
        // Built anew each round; flipping the same bit a second time would restore it and the
        // streams would match.
        m_streams = make_streams(5);
        // Steps over core frame 0 of 40 bytes and the kind-2 frame of 24, to byte 96 of the
        // emulator's stream.
        const size_t frame1 = m_streams.icd_frames_start + 40 + 24;
        // Byte 3 lies outside the words the comparison fills in, so the correction cannot hide the
        // difference.
        m_streams.icd[frame1 + 3] ^= 0x10;
        write_streams();
        m_page->compare_rbf(m_streams.layout, m_sof);
        EXPECT_THAT(take_messages(), ElementsAre("POF Error: POF checking failed - " + m_sof));
        EXPECT_EQ(corrected().size(), m_streams.pgm.size() + 24) << "written also when failed";
        if (!debug)
        {
            EXPECT_TRUE(difference_files().empty());
            continue;
        }
        EXPECT_THAT(difference_files(), ElementsAre("x_icdcore_1.rbf", "x_pgmcore_1.rbf"));
        std::ifstream icd(m_root / "x_icdcore_1.rbf", std::ios::binary);
        const std::vector<unsigned char> icd_core{std::istreambuf_iterator<char>(icd), std::istreambuf_iterator<char>()};
        EXPECT_EQ(icd_core, std::vector<unsigned char>(m_streams.icd.begin() + long(frame1),
                                                       m_streams.icd.begin() + long(frame1 + 40)));
    }
}

// Files that do not hold what the bitstream needs are refused before they
// are read; a non-zero error-detection word in an ERAM frame of the
// programmer's stream is an internal error.
TEST_F(PgmdqPofCompare, FilesShortOfTheBitstreamAreRefused)
{
    const struct
    {
        const char* name;
        // Bytes cut from the end of each stream; a single one is enough to be refused.
        size_t icd_cut, pgm_cut;
        bool icd_missing, icd_fifo;
        std::string message;
    } cases[] = {
        {"ICD missing", 0, 0, true, false, "Fail to get source file(s) - comparison terminated : "},
        {"ICD a FIFO", 0, 0, true, true, "Fail to get source file(s) - comparison terminated : "},
        {"ICD short", 1, 0, false, false, "ICD RBF is shorter than the bitstream - comparison terminated : "},
        {"programmer short", 0, 1, false, false, "Programmer RBF is shorter than the bitstream - comparison terminated : "},
    };
    for (const auto& c : cases)
    {
        m_streams = make_streams(5);
        m_streams.icd.resize(m_streams.icd_frames_end - c.icd_cut);
        m_streams.pgm.resize(m_streams.pgm.size() - c.pgm_cut);
        // An output left by an earlier case would make the check below fail for the wrong reason.
        fs::remove(m_root / "x.pgm.icd.rbf");
        write_streams();
        if (c.icd_missing)
            fs::remove(m_root / "x.icd.rbf");
        if (c.icd_fifo)
        {
            // mkfifo fails on a name that exists, which is why the FIFO case also has icd_missing
            // set.
            ASSERT_EQ(mkfifo((m_root / "x.icd.rbf").c_str(), 0600), 0);
        }
        m_page->compare_rbf(m_streams.layout, m_sof);
        EXPECT_THAT(take_messages(), ElementsAre("POF Error: " + c.message + m_sof)) << c.name;
        EXPECT_FALSE(fs::exists(m_root / "x.pgm.icd.rbf")) << c.name;
        // If the FIFO stayed, write_streams in the next case would open it for writing and wait
        // for a reader that never comes.
        fs::remove(m_root / "x.icd.rbf");
    }
    m_streams = make_streams(5);
    // Core frame 1 starts at byte 72 of the programmer's stream, so this is its byte 34, the third
    // of the error-detection word in bytes 32 to 35.
    m_streams.pgm[8 + 40 + 24 + 40 - 6] = 1;
    write_streams();
    EXPECT_EQ(internal_error_of([&] { m_page->compare_rbf(m_streams.layout, m_sof); }),
              "edcrc1 == 0 && edcrc2 == 0 && edcrc3 == 0 && edcrc4 == 0 @PGMDQ");
}

}  // namespace

// Checks of the CRCs, digests and compression against programs nobody here
// wrote: crcmod and zlib of Debian's Python, and the coreutils sha*sum.
#include "pgm_common_export.h"

#include "threads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Debian's interpreter, which has python3-crcmod; not whatever python3 a
// developer's PATH finds first.
const char* const PYTHON = "/usr/bin/python3";

std::string run(const std::vector<std::string>& arguments)
{
    THR_PROCESS_OPTIONS options;
    options.capture_output = true;
    THR_PROCESS_RESULT result;
    bool ok = thr_run_process(arguments, options, result);
    EXPECT_TRUE(ok) << arguments[0] << " " << arguments[1] << ": " << result.error_output << result.error_text;
    return result.output;
}

std::string oracle(const char* script)
{
    return std::string(ZENTREL_SOURCE_DIR) + "/pgm/common/test/" + script;
}

std::string hex(DWORD value)
{
    std::ostringstream text;
    text << std::uppercase << std::hex << value;
    return text.str();
}

class Peer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("pgm_peer_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string write(const std::string& name, const std::vector<BYTE>& data) const
    {
        std::string file = (m_dir / name).string();
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        return file;
    }

    static std::vector<BYTE> random_bytes(size_t size, unsigned seed)
    {
        std::mt19937 generator(seed);
        std::vector<BYTE> bytes(size);
        for (BYTE& b : bytes)
            b = BYTE(generator());
        return bytes;
    }

    // variant -> value, for one file, as the oracle printed them.
    static std::map<std::string, std::string> crcmod_values(const std::string& file)
    {
        std::istringstream lines(run({PYTHON, oracle("crc_oracle.py"), file}));
        std::map<std::string, std::string> values;
        std::string name, variant, value;
        while (lines >> name >> variant >> value)
            values[variant] = value;
        return values;
    }

    fs::path m_dir;
};

TEST_F(Peer, CrcVariantsAgreeWithCrcmod)
{
    for (size_t size : {size_t(9), size_t(1), size_t(1000), size_t(1 << 20)})
    {
        std::vector<BYTE> data = size == 9 ? std::vector<BYTE>{'1', '2', '3', '4', '5', '6', '7', '8', '9'}
                                           : random_bytes(size, unsigned(size));
        std::map<std::string, std::string> expected = crcmod_values(write("data.bin", data));
        ASSERT_EQ(expected.size(), 8u);
        const BYTE* p = data.data();
        DWORD n = DWORD(data.size());
        EXPECT_EQ(hex(PGM_COMMON::calculate_sof_crc16(p, n, 0xFFFF, false)), expected["mcrf4xx"]) << size;
        EXPECT_EQ(hex(PGM_COMMON::calculate_sof_crc16(p, n, 0xFFFF, true)), expected["x-25"]) << size;
        EXPECT_EQ(hex(PGM_COMMON::calculate_sof_crc16(p, n, 0, false)), expected["kermit"]) << size;
        EXPECT_EQ(hex(crc_update(0xFFFF, reinterpret_cast<const char*>(p), n)), expected["mcrf4xx"]) << size;
        EXPECT_EQ(hex(PGM_COMMON::calculate_crc16(p, 0, 8 * n, 0xFFFF, 0xA001)), expected["modbus"]) << size;
        EXPECT_EQ(hex(PGM_COMMON::calculate_crc16(p, 0, 8 * n, 0, 0xA001)), expected["arc"]) << size;
        EXPECT_EQ(hex(~PGM_COMMON::lsb_calculate_crc32(p, 0, 8 * n, 0xFFFFFFFF, 0xEDB88320, false, true)),
                  expected["crc-32"])
            << size;
        for (bool table : {true, false})
            EXPECT_EQ(hex(PGM_COMMON::lsb_calculate_crc32(p, 0, 8 * n, 0xFFFFFFFF, 0x88010000, false, table)),
                      expected["crc-32-88010000"])
                << size;
        if (size <= 1000)
        {
            EXPECT_EQ(hex(PGM_COMMON::msb_calculate_crc32(p, 0, 8 * n, 0xFFFFFFFF, 0x04C11DB7, true)),
                      expected["crc-32-mpeg"])
                << size;
        }
    }
}

TEST_F(Peer, StaplCrcFiltersAgreeWithCrcmod)
{
    std::vector<BYTE> data = random_bytes(70001, 21);
    std::string expected = crcmod_values(write("stapl.bin", data))["mcrf4xx"];

    std::ostringstream sink;
    PGM_JAM_CRC_OUT_STREAMBUF out_filter(&sink);
    std::ostream out(&out_filter);
    for (size_t at = 0; at < data.size(); at += 333)
        out.write(reinterpret_cast<const char*>(data.data() + at), std::streamsize(std::min<size_t>(333, data.size() - at)));
    out.flush();
    EXPECT_EQ(hex(out_filter.get_crc()), expected);

    std::istringstream source(std::string(data.begin(), data.end()));
    PGM_JAM_CRC_IN_STREAMBUF in_filter(&source);
    std::istream in(&in_filter);
    std::string line;
    while (std::getline(in, line))
    {
    }
    EXPECT_EQ(hex(in_filter.get_crc()), expected);
}

TEST_F(Peer, DigestsAgreeWithCoreutils)
{
    std::vector<BYTE> data = random_bytes(1 << 20, 99);
    std::string file = write("random.bin", data);
    struct CASE
    {
        const char* program;
        DWORD size;
    } cases[] = {{"sha256sum", 32}, {"sha384sum", 48}, {"sha512sum", 64}};
    for (const CASE& c : cases)
    {
        std::string sum = run({c.program, file});
        std::unique_ptr<BYTE[]> digest(PGM_COMMON::get_block_sha(data.data(), DWORD(data.size()), c.size));
        EXPECT_EQ(PGM_COMMON::convert_byte_array_to_standard_hex_string(digest.get(), c.size, false, false),
                  sum.substr(0, sum.find(' ')))
            << c.program;
    }
}

TEST_F(Peer, RawDeflateInflatesWithPythonZlib)
{
    std::vector<BYTE> text;
    for (int i = 0; text.size() < 200000; ++i)
        for (char c : "row " + std::to_string(i % 977) + " of the table\n")
            text.push_back(BYTE(c));
    for (const std::vector<BYTE>& input : {text, random_bytes(50000, 4), std::vector<BYTE>{0xFF}})
    {
        DWORD size = 0;
        std::unique_ptr<BYTE[]> packed(PGM_COMMON::zlib_compress(input.data(), DWORD(input.size()), size, 8));
        ASSERT_NE(packed, nullptr);
        std::string packed_file = write("packed.raw", std::vector<BYTE>(packed.get(), packed.get() + size - 8));
        std::string back_file = (m_dir / "back.bin").string();
        run({PYTHON, oracle("inflate_oracle.py"), packed_file, back_file});
        std::ifstream back(back_file, std::ios::binary);
        std::vector<BYTE> inflated((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>());
        EXPECT_EQ(inflated, input) << input.size();
    }
}

}  // namespace

// The read of a hexadecimal raw file (PFG_UTIL::hex_get_start_address) on
// record files that srec_cat makes: the lowest block start in whatever
// order the blocks come, a damaged record and a missing file.
#include "pfg_util.h"

#include "zentrel_program_test.h"

#include "messaging.h"

#include <fstream>
#include <sstream>

namespace {

class PfgUtilHex : public ::testing::Test
{
protected:
    void SetUp() override { m_dir = zentrel_test_folder("pfg_hex_"); }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    // The records srec_cat writes for n bytes of data at the address.
    std::string records(const std::string& name, size_t n, unsigned address)
    {
        const std::string binary = path(name + ".bin");
        std::ofstream out(binary, std::ios::binary);
        for (size_t i = 0; i < n; ++i)
            out.put(char(i * 7 + address));
        out.close();
        const std::string hex = path(name + ".hex");
        const ZENTREL_PROGRAM_RUN run = zentrel_run_in(
            m_dir, {"srec_cat", binary, "-binary", "-offset", std::to_string(address), "-o", hex, "-i"});
        EXPECT_EQ(run.status, 0) << run.err;
        return text(hex);
    }
    static std::string text(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }
    // The data records of a file without its end record, so two files
    // join in the order given.
    static std::string without_end(const std::string& records)
    {
        const size_t end = records.find(":00000001FF");
        return records.substr(0, end);
    }
    std::string write(const std::string& name, const std::string& body)
    {
        std::ofstream(path(name), std::ios::binary) << body;
        return path(name);
    }
    static bool start_of(const std::string& file, DWORD& start)
    {
        PGM_COMMON_XML_PFG_RAW_FILE_ID id(PGM_COMMON_XML_ENUM_RAW_FILE_ID);
        start = 0x12345678;
        return PFG_UTIL::hex_get_start_address(&id, file, start);
    }
    std::filesystem::path m_dir;
};

TEST_F(PfgUtilHex, LowestBlockStartWhateverTheOrder)
{
    const std::string high = records("high", 300, 0x10000);
    const std::string low = records("low", 40, 0x100);
    const std::string end = ":00000001FF\n";
    for (const std::string& body : {without_end(high) + without_end(low) + end, without_end(low) + without_end(high) + end})
    {
        DWORD start = 0;
        MSG_CAPTURE capture;
        EXPECT_TRUE(start_of(write("two.hex", body), start));
        EXPECT_EQ(start, 0x100u);
        EXPECT_TRUE(capture.messages().empty());
    }
}

TEST_F(PfgUtilHex, DamagedAndMissingFiles)
{
    DWORD start = 0;
    std::string body = records("data", 64, 0x2000);
    size_t first = 0;
    while (first != std::string::npos && body.compare(first + 7, 2, "00") != 0)
        first = body.find(':', first + 1);
    ASSERT_NE(first, std::string::npos);
    body[first + 9] = body[first + 9] == '0' ? '1' : '0';  // a data digit: the checksum no longer holds
    MSG_CAPTURE capture;
    EXPECT_FALSE(start_of(write("bad.hex", body), start));
    EXPECT_EQ(start, 0u);
    EXPECT_FALSE(capture.messages().empty());
    EXPECT_FALSE(start_of(path("missing.hex"), start));
    EXPECT_EQ(start, 0u);
}

}  // namespace

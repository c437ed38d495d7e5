// The hidden debug option's data files (set_debug_sof).
#include "fidq_sim_fixture.h"

namespace {

std::vector<uint8_t> file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The debug option's files of a 20nm design, without hardware: a manager of
// its own builds the one-device chain from the file.
TEST_F(FidqManagerFiip, DebugDataFilesOfEachMode)
{
    const std::string sof = make_file("ZD10SX", "design.sof");
    struct CASE
    {
        const char* number;
        const char* extension;
        const char* frame_line;
        const char* mode_line;
    } const cases[] = {
        {"0", ".fid.rbf", "    Frame       : 3", "    Mode        : FI"},
        {"2", ".fid.rbf", "    Frame       : 2", "    Mode        : FI"},
        {"0xFFFFFFFE", ".scrub.rbf", "    Frame       : 4294967294", "    Mode        : Scrub"},
        {"0xFFFFFFFD", ".fullchip.scrub.rbf", "    Frame       : 4294967293", "    Mode        : FullChip Scrub"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.number);
        const std::string out = m_root + "/design" + c.extension;
        std::filesystem::remove(out);
        FIDQ_MANAGER manager;
        ::testing::internal::CaptureStdout();
        EXPECT_TRUE(manager.set_debug_sof(sof, c.number, 2, 10));
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find("SOF Device: ZD10SX\n"), std::string::npos) << printed;
        EXPECT_NE(printed.find(std::string(c.frame_line) + "\n"), std::string::npos) << printed;
        EXPECT_NE(printed.find(std::string(c.mode_line) + "\n"), std::string::npos) << printed;
        const std::vector<uint8_t> bytes = file_bytes(out);
        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(bytes.size() % 4, 0u);
        EXPECT_EQ(manager.m_device_chain.size(), 1u);
    }
    // The words go out last first, each least significant byte first.
    ASSERT_TRUE(FIDQ_MANAGER::write_debug_rbf(m_root + "/words.rbf", {0x11223344, 0x55667788}));
    EXPECT_EQ(file_bytes(m_root + "/words.rbf"), (std::vector<uint8_t>{0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}));

    // A 28nm design and a file that is no SRAM object file are refused.
    for (const std::string& refused : {make_file("ZT1A", "zt1a.sof"), m_root + "/words.rbf"})
    {
        FIDQ_MANAGER manager;
        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(manager.set_debug_sof(refused, "0", 2, 10)) << refused;
        EXPECT_NE(::testing::internal::GetCapturedStdout().find("\nDebug not supported for this device\n"),
                  std::string::npos);
    }
}

}  // namespace

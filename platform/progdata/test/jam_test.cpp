// The STAPL writer's ID-code check: compared bits for a device with IDCODE,
// one don't-care bit for a device in bypass, in shift order from the TDO
// end; and the quiet refusal.
#include "pgmio_jam.h"
#include "progdata.h"
#include "test_files.h"

#include "messaging.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace {

class JamFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = scratch_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { PGM_DEVICE_INDEX::clear_user_devices(); }

    std::filesystem::path m_folder;
};

}  // namespace

TEST_F(JamFile, TheIdCheckComparesTheDevicesThatHaveAnIdcode)
{
    // ZT4A016 (IR 10, IDCODE 0x006) nearest TDI, a user-defined device of a
    // 4-bit IR without IDCODE nearest TDO.
    ASSERT_TRUE(PGM_DEVICE_INDEX::add_user_device("ZU4", PGM_JTAG_INFO(4, 0x12345EFD, 0xFFFFFFFF, 0, 0, 0)));
    PGM_CHAIN_ELEMENT fpga(PGM_DEVICE_INDEX::lookup_device("ZT4A016"));
    PGM_CHAIN_ELEMENT other(PGM_DEVICE_INDEX::lookup_device("ZU4"));
    const std::vector<PGM_CHAIN_ELEMENT*> chain = {&fpga, &other};
    const std::string path = (m_folder / "id.jam").string();
    ASSERT_TRUE(PGMIO_JAM().create_output_file(&chain, path, false));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const uint32_t id = fpga.get_device()->get_jtag_info()->idcode(0);
    const uint32_t mask = fpga.get_device()->get_jtag_info()->idcode_mask(0);
    char expected[256];
    // Bit 0 is the bypass bit; the ID code follows it.
    std::snprintf(expected, sizeof(expected),
                  "\tBOOLEAN CHECK_IDCODE_SCAN_1[14] = $006F;\n"
                  "\tBOOLEAN CHECK_IDCODE_SCAN_2[33] = $000000000;\n"
                  "\tBOOLEAN CHECK_IDCODE_SCAN_2_EXPECTED[33] = $%09llX;\n"
                  "\tBOOLEAN CHECK_IDCODE_SCAN_2_MASK[33] = $%09llX;\n",
                  (unsigned long long)id << 1, (unsigned long long)mask << 1);
    EXPECT_NE(text.str().find(expected), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("ACTION CONFIGURE = INITIALIZE, CHECK_IDCODE;\n"), std::string::npos);
    EXPECT_NE(text.str().find("\tDRSCAN 33, CHECK_IDCODE_SCAN_2, COMPARE CHECK_IDCODE_SCAN_2_EXPECTED, "
                              "CHECK_IDCODE_SCAN_2_MASK, MATCHED;\n\tIF !MATCHED THEN EXIT 6;\n"),
              std::string::npos);
}

TEST_F(JamFile, AQuietRefusalPostsNothing)
{
    const std::vector<PGM_CHAIN_ELEMENT*> empty;
    MSG_CAPTURE capture;
    EXPECT_FALSE(PGMIO_JAM().create_output_file(&empty, (m_folder / "none.jam").string(), true));
    EXPECT_TRUE(capture.messages().empty());
    EXPECT_FALSE(std::filesystem::exists(m_folder / "none.jam"));
}

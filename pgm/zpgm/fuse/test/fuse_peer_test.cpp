// OpenOCD against the hps_fuse board through simbitbang: the bridge's
// IDCODE, instruction length and boundary length as its BSDL file gives
// them, and key rows that the fuse programming blew, read back by OpenOCD.
#include "hps_fuse_board_test.h"
#include "simbitbang_openocd.h"
#include "zpgm_fuse_option_file.h"
#include "zpgm_fuse_programmer.h"

#include "messaging.h"
#include "pgm_device.h"
#include "pgmio_bsdl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class FusePeer : public HPS_FUSE_BOARD_TEST
{
protected:
    void TearDown() override
    {
        m_openocd.reset();
        HPS_FUSE_BOARD_TEST::TearDown();
    }

    void start_server()
    {
        m_openocd = std::make_unique<SIMBITBANG_OPENOCD>();
        m_openocd->start("hps_fuse");
    }

    std::string openocd(const std::vector<std::string>& commands) { return m_openocd->run(commands); }

    std::unique_ptr<SIMBITBANG_OPENOCD> m_openocd;
};

TEST_F(FusePeer, OpenocdSeesTheBridgeAsItsBsdlFileDescribesIt)
{
    PGMIO_BSDL reader;
    std::string error;
    ASSERT_TRUE(reader.read(std::string(ZENTREL_SOURCE_DIR) + "/platform/progdata/test/data/zb8x.bsd", error))
        << error;
    const PGMIO_BSDL_DEVICE& bsdl = reader.get_device();
    unsigned sample = 0;
    ASSERT_TRUE(bsdl.scan_info.opcode_value("SAMPLE", sample));

    start_server();
    // OpenOCD counts taps from the TDO end: the bridge is auto0. A byte
    // shifted in passes the FPGA's bypass bit, then the boundary register,
    // so it comes out behind the cells and one bit more.
    const unsigned delay = bsdl.scan_info.boundary_length + 1;
    char scan[128];
    std::snprintf(scan, sizeof scan, "echo \"B [drscan auto0.tap %u 0xA5]\"", delay + 8);
    const std::string output =
        openocd({"scan_chain", "irscan auto0.tap " + std::to_string(sample), scan});
    std::smatch row;
    ASSERT_TRUE(std::regex_search(output, row, std::regex(R"(\s0 auto0\.tap\s+Y\s+0x([0-9a-f]{8}) 0x[0-9a-f]{8}\s+(\d+) )")))
        << output;
    EXPECT_EQ(std::stoul(row[1], nullptr, 16), bsdl.idcode) << output;
    EXPECT_EQ(std::stoul(row[2]), bsdl.ir_length) << output;
    std::smatch shifted;
    ASSERT_TRUE(std::regex_search(output, shifted, std::regex(R"(B ([0-9a-f]+))"))) << output;
    EXPECT_EQ(std::stoull(shifted[1], nullptr, 16) >> delay, 0xA5u) << output;
}

// A 64-bit register value, bit 0 first, from OpenOCD's two 32-bit fields.
uint64_t register_value(const std::string& low, const std::string& high)
{
    return std::stoull(low, nullptr, 16) | (std::stoull(high, nullptr, 16) << 32);
}

TEST_F(FusePeer, OpenocdReadsBackTheKeyRowsTheProgrammerBlew)
{
    const std::string key = "0x" + std::string("0123456789ABCDEF") + "FEDCBA9876543210" + "00FF00FF00FF00FF" +
                            "8000000000000001";
    std::ofstream(m_dir / "fuses.txt") << "kak_key=" << key << "\n";
    HPS_FUSE_INFO_TYPE info;
    std::string device;
    ASSERT_TRUE(ZPGM_FUSE_OPTION_FILE::fuse_option_file((m_dir / "fuses.txt").string(), device, info));
    const std::vector<uint64_t> words = info.key_words;
    ASSERT_TRUE(ZPGM_FUSE_PROGRAMMER::fuse_programing("ByteLancer II [USB-4]", 0, info,
                                                      PGM_DEVICE_INDEX::lookup_device("ZR5SX")));
    vji_test_reset();

    start_server();
    // Each read-back scan returns the row the scan before it addressed; the
    // row address n sits bit-reversed at the top of the 64 bits.
    std::vector<std::string> commands = {"irscan auto1.tap 0x132"};
    for (unsigned n = 0; n <= words.size(); ++n)
    {
        unsigned high = 0;
        for (unsigned i = 0; i < 4; ++i)
            if ((n >> i) & 1)
                high |= 1u << (31 - i);
        commands.push_back("echo \"R" + std::to_string(n) + " [drscan auto1.tap 32 0 32 " + std::to_string(high) +
                           "]\"");
    }
    const std::string output = openocd(commands);
    for (unsigned r = 0; r < words.size(); ++r)
    {
        std::smatch fields;
        ASSERT_TRUE(std::regex_search(output, fields,
                                      std::regex("R" + std::to_string(r + 1) + " ([0-9a-f]+) ([0-9a-f]+)")))
            << output;
        // Register bit i holds row bit 63 - i.
        const uint64_t captured = register_value(fields[1], fields[2]);
        uint64_t row = 0;
        for (unsigned i = 0; i < 64; ++i)
            if ((captured >> i) & 1)
                row |= uint64_t(1) << (63 - i);
        EXPECT_EQ(row, words[r]) << "row " << r << "\n" << output;
    }
}

}  // namespace

// OpenOCD against the hps_fuse board through simbitbang: the bridge's
// IDCODE, instruction length and boundary length as its BSDL file gives
// them, and key rows that the fuse programming blew, read back by OpenOCD.
#include "hps_fuse_board_test.h"
#include "zpgm_fuse_option_file.h"
#include "zpgm_fuse_programmer.h"

#include "messaging.h"
#include "pgm_device.h"
#include "pgmio_bsdl.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class FusePeer : public HPS_FUSE_BOARD_TEST
{
protected:
    void TearDown() override
    {
        if (m_server > 0)
        {
            kill(m_server, SIGKILL);
            waitpid(m_server, nullptr, 0);
        }
        HPS_FUSE_BOARD_TEST::TearDown();
    }

    // The server picks a free port and says which on its first line.
    void start_server()
    {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        m_server = fork();
        if (m_server == 0)
        {
            dup2(out[1], 1);
            close(out[0]);
            const std::string program = std::string(ZENTREL_BINARY_DIR) + "/bin/simbitbang";
            execl(program.c_str(), program.c_str(), "--board", "hps_fuse", "--port", "0", "--idle-timeout", "60",
                  nullptr);
            _exit(127);
        }
        close(out[1]);
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        std::smatch match;
        ASSERT_TRUE(std::regex_search(line, match, std::regex("127\\.0\\.0\\.1:([0-9]+)"))) << line;
        m_port = match[1];
    }

    // Runs OpenOCD quietly with the commands after "init"; what it printed.
    std::string openocd(const std::vector<std::string>& commands)
    {
        std::string line = "timeout -k 5 60 openocd -d1 -c 'adapter driver remote_bitbang' -c 'remote_bitbang host "
                           "127.0.0.1' -c 'remote_bitbang port " +
                           m_port + "' -c 'transport select jtag' -c init";
        for (const std::string& command : commands)
            line += " -c '" + command + "'";
        line += " -c shutdown 2>&1";
        FILE* pipe = popen(line.c_str(), "r");
        std::string output;
        char buffer[4096];
        size_t n;
        while (pipe && (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            output.append(buffer, n);
        if (pipe)
            pclose(pipe);
        return output;
    }

    pid_t m_server = -1;
    std::string m_port;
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
    std::ofstream(m_root / "fuses.txt") << "kak_key=" << key << "\n";
    HPS_FUSE_INFO_TYPE info;
    std::string device;
    ASSERT_TRUE(ZPGM_FUSE_OPTION_FILE::fuse_option_file((m_root / "fuses.txt").string(), device, info));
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

// Programmer object files and JTAG indirect configuration files of a
// serial configuration device written by zentrel_cpf (a child process):
// zentrel_pgm programs and verifies the .pof through the sample board's
// active-serial port and the .jic through the loader design it carries
// into the sfl board's FPGA, and either flash then holds the SRAM object's
// configuration stream in the active-serial bit order; the device checks
// refuse with their messages and leave no file.
#include "zcpg_test_files.h"
#include "zentrel_program_test.h"

#include "pgm_chain_element.h"
#include "pgm_programming_data.h"

#include <fstream>

namespace {

namespace fs = std::filesystem;

uint8_t reversed(uint8_t byte)
{
    uint8_t out = 0;
    for (int i = 0; i < 8; ++i)
        out = uint8_t(out | ((byte >> i) & 1) << (7 - i));
    return out;
}

class ZcpgPofFile : public ZENTREL_BOARD_TEST
{
protected:
    ZcpgPofFile() : ZENTREL_BOARD_TEST("zcpg_pof_", "sample") {}
    // Per-user settings of other tests (a test rig's) must not reach zentrel_pgm.
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
    }
    void make_sof(const std::string& device, const std::string& name) const
    {
        ASSERT_EQ(tool("pgmfile", {"make", "--device", device, "--seed", "6", "-o", name}).status, 0);
    }
    // The board's flash holds in.sof's stream, each byte bit-reversed, and
    // is erased past it.
    void expect_flash_holds_the_stream(const std::string& board) const
    {
        ASSERT_EQ(tool("zentrel_cpf", {"-c", "in.sof", "in.rbf"}).status, 0);
        ASSERT_EQ(tool("simboard", {"dump", board, (m_dir / "flash.bin").string()}).status, 0);
        const std::string stream = zcpg_test::read_text(m_dir / "in.rbf");
        const std::string flash = zcpg_test::read_text(m_dir / "flash.bin");
        ASSERT_EQ(flash.size(), 2097152u);
        ASSERT_FALSE(stream.empty());
        std::string expected;
        for (const char c : stream)
            expected += char(reversed(uint8_t(c)));
        EXPECT_TRUE(flash.compare(0, expected.size(), expected) == 0);
        EXPECT_EQ(flash.find_first_not_of('\xFF', expected.size()), std::string::npos);
    }
};

TEST_F(ZcpgPofFile, ASerialFlashPofProgramsTheStreamIntoTheFlash)
{
    make_sof("ZT1A", "in.sof");
    ZENTREL_PROGRAM_RUN run = tool("zentrel_cpf", {"-c", "-d", "ZS16", "in.sof", "out.pof"});
    ASSERT_EQ(run.status, 0) << run.err;
    run = tool("zentrel_pgm", {"-c", "1", "-m", "AS", "-o", "pv;out.pof"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    expect_flash_holds_the_stream("sample");
}

// The FPGA takes the .jic's loader design ("i"), then the flash behind it
// the image, verified through the loader.
TEST_F(ZcpgPofFile, AJicProgramsTheFlashBehindTheLoaderDesign)
{
    ::setenv("ZENTREL_SIM_BOARDS", "sfl", 1);
    make_sof("ZT1A", "in.sof");
    ZENTREL_PROGRAM_RUN run = tool("zentrel_cpf", {"-c", "-d", "ZS16", "-s", "ZT1A", "in.sof", "out.jic"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find("cascaded"), std::string::npos) << run.out;
    // Read back as a programmer reads it: the FPGA with the flash behind it holding the image.
    PGM_CHAIN_ELEMENT element;
    element.set_filename((m_dir / "out.jic").string());
    ASSERT_TRUE(PGM_CHAIN_ELEMENT::create_chain_element(&element, true, nullptr, true, PGMIO_CONFIG_SCHEME(0), false,
                                                        false));
    EXPECT_EQ(element.get_device_name(), "ZT1A");
    ASSERT_EQ(element.get_n_children(PGM_POF_BLOCK_FLASH), 1u);
    ASSERT_NE(element.get_sec_device(0), nullptr);
    EXPECT_EQ(element.get_sec_device(0)->get_name(), "ZS16");
    ASSERT_NE(element.get_bitfield(), nullptr);
    const PGMIO_SECTION* image = element.get_bitfield()->find_section(PGM_POF_BLOCK_FLASH);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->data.n_bits(), 1048576u);
    run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "pvi;out.jic"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Configuration succeeded -- 1 device(s) configured"), std::string::npos) << run.out;
    expect_flash_holds_the_stream("sfl");

    // 3 MiB of configuration data need two 2 MiB flashes.
    make_sof("ZC10A", "three.sof");
    run = tool("zentrel_cpf", {"-c", "-d", "ZS16", "-s", "ZT1A", "three.sof", "two.jic"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE((run.out + run.err).find("needs at least 2 cascaded serial flash devices"), std::string::npos)
        << run.out << run.err;
    EXPECT_NE(tool("pgmfile", {"print", "two.jic"}).out.find("Cascaded flashes: 2"), std::string::npos);
}

TEST_F(ZcpgPofFile, DeviceChecksRefuseWithTheirMessagesAndLeaveNoFile)
{
    make_sof("ZT1A", "in.sof");
    make_sof("ZT9B128", "big.sof");
    make_sof("ZQ02SA", "flash_fpga.sof");
    std::ofstream(m_dir / "compress.txt") << "bitstream_compression=on\n";
    const struct
    {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"in.sof", "out.pof"}, "Error (213027): Command-line arguments missing device or -d option"},
        {{"flash_fpga.sof", "out.pof"}, "into " + (m_dir / "out.pof").string() + " for internal configuration"},
        {{"-d", "ZT1A", "in.sof", "out.pof"}, "Error (213035): Configuration device ZT1A is illegal"},
        {{"-d", "ZS16", "-s", "ZT1A", "in.sof", "out.pof"}, "Error (213025): Option file contains illegal option \"sfl_device or -s\""},
        {{"-d", "ZS16", "big.sof", "out.pof"}, "is larger than ZS16 (2097152 bytes)"},
        {{"-d", "ZS16", "-o", "compress.txt", "in.sof", "out.pof"}, "Error (20612)"},
        {{"-d", "ZS16", "in.sof", "out.jic"}, "Error (213027): Command-line arguments missing sfl_device or -s option"},
        {{"-s", "ZT1A", "in.sof", "out.jic"}, "Error (213027): Command-line arguments missing device or -d option"},
        {{"-d", "ZS16", "-s", "ZS64", "in.sof", "out.jic"},
         "Error (213048): Device ZS64 does not support Serial Flash Loader scheme"},
        {{"-d", "ZT1A", "-s", "ZT1A", "in.sof", "out.jic"}, "Error (20644): Unrecognized configuration device ZT1A"},
        {{"-d", "ZS16", "-s", "ZT1A", "big.sof", "out.jic"}, "is larger than three of ZS16"},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> arguments = {"-c"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(testing::PrintToString(arguments));
        const ZENTREL_PROGRAM_RUN run = tool("zentrel_cpf", arguments);
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(m_dir / arguments.back()));
    }
}

}  // namespace

// SVF and STAPL files written by zentrel_cpf (a child process) and played
// by programs nobody here wrote where one exists: OpenOCD plays the SVF
// through simbitbang against the simulated sample board, zentrel_pgm plays
// the .jam and .jbc; simboard shows what reached the FPGA. The option
// cases and refusals are checked on the built program with their messages,
// and a refused run leaves no file.
#include "simbitbang_openocd.h"
#include "zcpg_test_files.h"
#include "zentrel_program_test.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <tuple>

namespace {

namespace fs = std::filesystem;
using zcpg_test::lines_with;

// The sample board's chain: ZT1A (configured from in.sof) and two generic
// devices of user records.
const char* const SAMPLE_CDF = R"(ChainDescriptionFile 1;
Mode JTAG;
UserDevice "ZC2B" IR 6 ID 0x1A2B3EFD/0xFFFFFFFF;
UserDevice "ZS3C" IR 8 ID 0x0C0D4EFD/0xFFFFFFFF;
Device "ZT1A" {
    File "in.sof";
    Operation 0x00000001;
}
Device "ZC2B" {
}
Device "ZS3C" {
}
)";

// A board of the sample's FPGA alone.
const char* const LONE_FPGA_BOARD = R"({
  "name": "lone_zt1a",
  "cable": {"name": "ByteLancer II", "port": "USB-0", "id": 1, "jtag_clock": 24000000, "clocks": [24000000]},
  "devices": [
    {"name": "ZT1A", "model": "sram_fpga", "boundary_length": 64, "config_bits": 1048576, "prepad_bits": 32,
     "conf_done_cell": 37, "chain_pad_bits": 0, "startup_clocks": 200, "init_wait_us": 1000}
  ]
})";

// A board of one Brelk II flash CPLD, programmed in system.
const char* const LONE_CPLD_BOARD = R"({
  "name": "lone_zb2c240",
  "cable": {"name": "ByteLancer II", "port": "USB-6", "id": 61, "jtag_clock": 6000000, "clocks": [6000000]},
  "devices": [
    {"name": "ZB2C240", "model": "brelk_cpld", "idcode": "0x02B0BEFD", "ir_length": 10, "boundary_length": 120,
     "cfm_words": 1536, "ufm_start": 2048, "ufm_bits": 8192, "address_bits": 12,
     "silicon_id": "ZENTRL2B\u0000\u0001", "isp_clamp": true}
  ]
})";

// OpenOCD's report of a failed TDO compare at the line.
std::string tdo_error_at(size_t line)
{
    return "tdo check error at line " + std::to_string(line);
}

class ZcpgVectorFiles : public ZENTREL_BOARD_TEST
{
protected:
    ZcpgVectorFiles() : ZENTREL_BOARD_TEST("zcpg_vec_", "sample") {}
    // Per-user settings of other tests must not reach zentrel_pgm.
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
    }

    // An SRAM object file for the device; its checksum as pgmfile gives it.
    std::string make_sof(const std::string& device, const std::string& name, const char* seed = "5")
    {
        const ZENTREL_PROGRAM_RUN made = tool("pgmfile", {"make", "--device", device, "--seed", seed, "-o", name});
        EXPECT_EQ(made.status, 0) << made.err;
        return made.out.substr(made.out.rfind(' ') + 1, 8);
    }
    ZENTREL_PROGRAM_RUN cpf(const std::vector<std::string>& arguments) const { return tool("zentrel_cpf", arguments); }
    // The ZT1A lines of simboard show for the board.
    std::string fpga_shown(const std::string& board = "sample") const
    {
        const std::string shown = tool("simboard", {"show", board}).out;
        return shown.substr(0, shown.find("device 2:"));
    }
    void write(const std::string& name, const std::string& text) const { std::ofstream(m_dir / name) << text; }
};

TEST_F(ZcpgVectorFiles, TheSvfOfTheSampleChainConfiguresTheFpgaThroughOpenOcd)
{
    const std::string checksum = make_sof("ZT1A", "in.sof");
    write("chain.cdf", SAMPLE_CDF);
    const ZENTREL_PROGRAM_RUN run = cpf({"-c", "chain.cdf", "out.svf", "-n", "p", "-g", "3.3", "-q", "10MHz"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svf = zcpg_test::read_text(m_dir / "out.svf");
    EXPECT_NE(svf.find("FREQUENCY 1.00E+07 HZ;"), std::string::npos);
    // The initialisation wait as clocks at 10 MHz, so a player that only clocks keeps it.
    EXPECT_NE(svf.find("RUNTEST 10000 TCK 1.00E-03 SEC;"), std::string::npos);
    std::string played;
    EXPECT_TRUE(simbitbang_svf_plays("sample", (m_dir / "out.svf").string(), &played)) << played;
    const std::string fpga = fpga_shown();
    EXPECT_NE(fpga.find("configuration  user mode"), std::string::npos) << fpga;
    EXPECT_NE(fpga.find("configured image 1048576 of 1048576 bits, CRC-32 0x" + checksum), std::string::npos) << fpga;

    // CONF_DONE that never rises fails the file at its status compare.
    ASSERT_EQ(tool("simboard", {"fault", "sample", "ZT1A", "conf_done_low"}).status, 0);
    EXPECT_FALSE(simbitbang_svf_plays("sample", (m_dir / "out.svf").string(), &played));
    const std::vector<size_t> compares = lines_with(svf, "MASK");
    ASSERT_EQ(compares.size(), 2u);  // the ID codes, then CONF_DONE
    EXPECT_NE(played.find(tdo_error_at(compares[1])), std::string::npos) << played;
}

TEST_F(ZcpgVectorFiles, AnSvfOfTheFileAlonePlaysOnItsOwnBoardAndFailsTheIdCheckOfAnother)
{
    write("lone.json", LONE_FPGA_BOARD);
    const std::string checksum = make_sof("ZT1A", "in.sof", "9");
    ASSERT_EQ(cpf({"-c", "in.sof", "lone.svf", "-n", "p", "-g", "1.8", "-q", "6MHz"}).status, 0);
    const std::string lone = (m_dir / "lone.json").string();
    std::string played;
    EXPECT_TRUE(simbitbang_svf_plays(lone, (m_dir / "lone.svf").string(), &played)) << played;
    const std::string fpga = fpga_shown(lone);
    EXPECT_NE(fpga.find("configuration  user mode"), std::string::npos) << fpga;
    EXPECT_NE(fpga.find("CRC-32 0x" + checksum), std::string::npos) << fpga;

    make_sof("ZT9B128", "other.sof");
    ASSERT_EQ(cpf({"-c", "other.sof", "other.svf", "-n", "p", "-g", "3.3", "-q", "10MHz"}).status, 0);
    const std::string svf = zcpg_test::read_text(m_dir / "other.svf");
    EXPECT_FALSE(simbitbang_svf_plays(lone, (m_dir / "other.svf").string(), &played));
    ASSERT_FALSE(lines_with(svf, "MASK").empty());
    EXPECT_NE(played.find(tdo_error_at(lines_with(svf, "MASK")[0])), std::string::npos) << played;
}

// A board of one FPGA with an I/O configuration register.
const char* const IOCSR_FPGA_BOARD = R"({
  "name": "lone_zt2s",
  "cable": {"name": "ByteLancer II", "port": "USB-0", "id": 1, "jtag_clock": 24000000, "clocks": [24000000]},
  "devices": [
    {"name": "ZT2S010", "model": "sram_fpga", "boundary_length": 864, "config_bits": 5120, "prepad_bits": 32,
     "conf_done_cell": 123, "chain_pad_bits": 0, "startup_clocks": 200, "init_wait_us": 1000, "iocsr_bits": 1536}
  ]
})";

// With --iocsr the SVF loads the FPGA's I/O configuration register after
// its configuration; OpenOCD plays it and the FPGA, in user mode, has it
// loaded. Without --iocsr (or for an FPGA without the register) no such scan.
TEST_F(ZcpgVectorFiles, AnIocsrSvfLoadsTheIoConfigurationAfterTheConfiguration)
{
    write("io.json", IOCSR_FPGA_BOARD);
    const std::string board = (m_dir / "io.json").string();
    const std::string checksum = make_sof("ZT2S010", "io.sof");
    ASSERT_EQ(cpf({"-c", "-n", "p", "--iocsr", "io.sof", "io.svf"}).status, 0);
    ASSERT_EQ(cpf({"-c", "-n", "p", "-g", "3.3", "-q", "10MHz", "io.sof", "plain.svf"}).status, 0);
    make_sof("ZT1A", "in.sof");
    ASSERT_EQ(cpf({"-c", "-n", "p", "--iocsr", "in.sof", "zt1a.svf"}).status, 0);
    const std::string svf = zcpg_test::read_text(m_dir / "io.svf");
    const size_t loaded = svf.find("! Load the I/O configuration of device 1: ZT2S010");
    ASSERT_NE(loaded, std::string::npos) << svf;
    EXPECT_GT(loaded, svf.find("! Configure device 1: ZT2S010"));
    EXPECT_NE(svf.find("SDR 1536 TDI (", loaded), std::string::npos);
    EXPECT_EQ(zcpg_test::read_text(m_dir / "plain.svf").find("I/O configuration"), std::string::npos);
    EXPECT_EQ(zcpg_test::read_text(m_dir / "zt1a.svf").find("! Load the I/O configuration"), std::string::npos);

    std::string played;
    EXPECT_TRUE(simbitbang_svf_plays(board, (m_dir / "plain.svf").string(), &played)) << played;
    std::string fpga = fpga_shown(board);
    EXPECT_NE(fpga.find("configuration  user mode\n"), std::string::npos) << fpga;
    EXPECT_TRUE(simbitbang_svf_plays(board, (m_dir / "io.svf").string(), &played)) << played;
    fpga = fpga_shown(board);
    EXPECT_NE(fpga.find("configuration  user mode, I/O configuration loaded"), std::string::npos) << fpga;
    EXPECT_NE(fpga.find("CRC-32 0x" + checksum), std::string::npos) << fpga;
}

// A flash CPLD's .pof as SVF and STAPL files: Program erases, programs and
// verifies both flashes and sets the done bit, so that zentrel_pgm then
// verifies the device; Verify passes on the programmed device only; with
// a blank check, Program checks its erase, as zentrel_pgm's does.
TEST_F(ZcpgVectorFiles, TheVectorFilesOfACpldPofProgramAndVerifyIt)
{
    write("cpld.json", LONE_CPLD_BOARD);
    const std::string board = (m_dir / "cpld.json").string();
    ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZB2C240", "--seed", "3", "-o", "c.pof"}).status, 0);
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZB2C240", "--seed", "4", "-o", "other.pof"}).status, 0);
    for (const auto& [input, operation, output] : {std::tuple{"c.pof", "p", "p.svf"}, {"c.pof", "v", "v.svf"},
                                                   {"c.pof", "pb", "pb.svf"}, {"other.pof", "v", "other.svf"}})
    {
        const ZENTREL_PROGRAM_RUN run = cpf({"-c", input, output, "-n", operation, "-g", "3.3", "-q", "1MHz"});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    const auto plays = [&](const char* svf) {
        std::string played;
        return simbitbang_svf_plays(board, (m_dir / svf).string(), &played);
    };
    const auto verified = [&] {
        return tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "v;c.pof"}).status == 0;
    };
    EXPECT_FALSE(plays("v.svf"));  // an erased device
    EXPECT_TRUE(plays("pb.svf"));
    EXPECT_TRUE(verified());
    // ISP entry held the pins as preloaded, not from stale latches.
    const std::string shown = tool("simboard", {"show", board}).out;
    EXPECT_NE(shown.find("unloaded clamps 0\n"), std::string::npos) << shown;
    EXPECT_TRUE(plays("v.svf"));
    EXPECT_FALSE(plays("other.svf"));
    EXPECT_TRUE(plays("pb.svf"));
    EXPECT_TRUE(plays("p.svf"));
    EXPECT_TRUE(verified());

    // The STAPL file of the same .pof, played by zentrel_pgm on a new board.
    fs::remove_all(m_dir / "state");
    ASSERT_EQ(cpf({"-c", "c.pof", "c.jbc"}).status, 0);
    EXPECT_FALSE(verified());
    const ZENTREL_PROGRAM_RUN run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "p;c.jbc"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(verified());
}

// A board of one Tallow configuration device, clocked so that the file's
// waits pass on the virtual clock at its frequency.
const char* const LONE_TALLOW_BOARD = R"({
  "name": "lone_zt4",
  "cable": {"name": "ByteLancer II", "port": "USB-8", "id": 81, "jtag_clock": 1000000, "clocks": [1000000]},
  "devices": [
    {"name": "ZT4", "model": "tallow", "mbit": 4, "boundary_length": 32}
  ]
})";

// A Tallow device's .pof as SVF and STAPL files: Program erases every
// block, programs the image, reads it back and programs the done bit, so
// that zentrel_pgm then verifies the device; Verify passes on the
// programmed device only, and a word that won't program fails the file.
TEST_F(ZcpgVectorFiles, TheVectorFilesOfATallowPofProgramAndVerifyIt)
{
    write("tallow.json", LONE_TALLOW_BOARD);
    const std::string board = (m_dir / "tallow.json").string();
    ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
    for (const auto& [seed, name] : {std::pair{"3", "t.pof"}, {"4", "other.pof"}})
        ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZT4", "--seed", seed, "--size", "0x2000", "-o", name}).status,
                  0);
    for (const auto& [input, operation, output] :
         {std::tuple{"t.pof", "p", "p.svf"}, {"t.pof", "v", "v.svf"}, {"other.pof", "v", "other.svf"}})
    {
        const ZENTREL_PROGRAM_RUN run = cpf({"-c", input, output, "-n", operation, "-g", "3.3", "-q", "1MHz"});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    const auto plays = [&](const char* svf) {
        std::string played;
        return simbitbang_svf_plays(board, (m_dir / svf).string(), &played);
    };
    const auto verified = [&] {
        return tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "v;t.pof"}).status == 0;
    };
    const auto control_word = [&] {
        const std::string shown = tool("simboard", {"show", board}).out;
        const size_t at = shown.find("control word");
        return at == std::string::npos ? std::string() : shown.substr(at, shown.find('\n', at) - at);
    };
    EXPECT_FALSE(plays("v.svf"));  // an erased device
    EXPECT_TRUE(plays("p.svf"));
    EXPECT_NE(control_word().find("DFFF"), std::string::npos) << control_word();  // done bit programmed
    EXPECT_TRUE(verified());
    EXPECT_TRUE(plays("v.svf"));
    EXPECT_FALSE(plays("other.svf"));

    // The STAPL file of the other .pof, played by zentrel_pgm: it replaces
    // the first image; a word that won't program fails it with the verify's exit.
    ASSERT_EQ(cpf({"-c", "other.pof", "other.jbc"}).status, 0);
    ZENTREL_PROGRAM_RUN run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "p;other.jbc"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_FALSE(verified());
    EXPECT_EQ(tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "v;other.pof"}).status, 0);
    ASSERT_EQ(tool("simboard", {"fault", board, "ZT4", "stuck_word", "0x100"}).status, 0);
    run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "p;other.jbc"});
    EXPECT_NE(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.err.find("Error (209000): Can't verify device"), std::string::npos) << run.err;
}

// The SVF and STAPL files of a .jic configure the FPGA of the sfl sample
// board with the file's loader design, then program the flash behind it
// through the loader node: zentrel_pgm then verifies the flash with the
// same .jic. Verify passes on the programmed flash only; a flash that
// stays busy fails the file at the status read after its erase.
TEST_F(ZcpgVectorFiles, TheVectorFilesOfAJicProgramAndVerifyTheFlashBehindTheLoader)
{
    ::setenv("ZENTREL_SIM_BOARDS", "sfl", 1);
    for (const auto& [seed, name] : {std::pair{"7", "boot.jic"}, {"8", "other.jic"}})
        ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZT1A", "--flash", "ZS16", "--seed", seed, "--size", "4096", "-o",
                                   name})
                      .status,
                  0);
    for (const auto& [input, operation, output] : {std::tuple{"boot.jic", "p", "p.svf"}, {"boot.jic", "v", "v.svf"},
                                                   {"boot.jic", "pb", "pb.svf"}, {"other.jic", "v", "other.svf"}})
    {
        const ZENTREL_PROGRAM_RUN run = cpf({"-c", input, output, "-n", operation, "-g", "3.3", "-q", "1MHz"});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    const std::string program = zcpg_test::read_text(m_dir / "p.svf");
    // The sector's erase waits the flash database's 3 s, the page its 1.5 ms.
    EXPECT_NE(program.find("! Program the flash behind device 1: ZT1A"), std::string::npos);
    EXPECT_NE(program.find("RUNTEST 1500 TCK 1.50E-03 SEC;"), std::string::npos);
    EXPECT_EQ(lines_with(program, "RUNTEST 500000 TCK").size(), 6u);
    std::string played;
    const auto plays = [&](const char* svf) { return simbitbang_svf_plays("sfl", (m_dir / svf).string(), &played); };
    const auto verified = [&] {
        return tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "v;boot.jic"}).status == 0;
    };
    EXPECT_FALSE(plays("v.svf"));  // a blank flash
    EXPECT_TRUE(plays("p.svf")) << played;
    EXPECT_TRUE(verified());
    EXPECT_TRUE(plays("v.svf")) << played;
    EXPECT_FALSE(plays("other.svf"));
    EXPECT_TRUE(plays("pb.svf")) << played;
    EXPECT_TRUE(verified());

    // The status read after the sector erase fails on a flash that stays busy.
    ASSERT_EQ(tool("simboard", {"fault", "sfl", "ZT1A", "sfl_flash_busy", "1"}).status, 0);
    EXPECT_FALSE(plays("p.svf"));
    const size_t first_status = lines_with(program, "SDR 18 TDI (00000) TDO (00000) MASK (18000);").at(0);
    EXPECT_NE(played.find(tdo_error_at(first_status)), std::string::npos) << played;
    ASSERT_EQ(tool("simboard", {"fault", "sfl", "ZT1A", "sfl_flash_busy", "0"}).status, 0);

    // The STAPL file of the .jic, played by zentrel_pgm on a new board.
    fs::remove_all(m_dir / "state");
    ASSERT_EQ(cpf({"-c", "boot.jic", "boot.jbc"}).status, 0);
    EXPECT_FALSE(verified());
    const ZENTREL_PROGRAM_RUN run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "p;boot.jbc"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(verified());
}

// The sfl board with a 64 Mbit configuration flash behind its loader.
const char* const SFL_64MBIT_BOARD = R"({
  "name": "sfl_64mbit",
  "cable": {"name": "ByteLancer II", "port": "USB-8", "id": 81, "jtag_clock": 24000000, "clocks": [24000000]},
  "devices": [
    {"name": "ZT1A", "model": "sram_fpga", "usercode": "0xFFFFFFFF", "boundary_length": 64,
     "instructions": {"USER0": {"code": "0x00C", "length": 32}, "USER1": {"code": "0x00E", "length": 32}},
     "config_bits": 1048576, "prepad_bits": 32, "conf_done_cell": 37, "chain_pad_bits": 0, "startup_clocks": 200,
     "init_wait_us": 1000,
     "hub": {"nodes": [{"kind": "sfl", "version": 1,
                        "flash": {"size": "0x800000", "sector_size": "0x10000", "signature": "0x16"}}]}}
  ]
})";

// The vector files of a .jic read the flash's signature through the loader
// before the first erase: played on a board whose flash is another than
// the one the .jic was made for, they stop at that compare and the flash
// keeps what it held; on the board of that flash they program it.
TEST_F(ZcpgVectorFiles, TheVectorFilesOfAJicForAnotherFlashStopAtItsSignatureBeforeTheErase)
{
    ::setenv("ZENTREL_SIM_BOARDS", "sfl", 1);
    for (const auto& [seed, flash, name] : {std::tuple{"7", "ZS16", "boot.jic"}, {"8", "ZS64", "big.jic"}})
        ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZT1A", "--flash", flash, "--seed", seed, "--size", "4096", "-o",
                                   name})
                      .status,
                  0);
    for (const auto& [input, output] : {std::pair{"boot.jic", "boot.svf"}, {"big.jic", "big.svf"}})
        ASSERT_EQ(cpf({"-c", input, output, "-n", "p", "-g", "3.3", "-q", "1MHz"}).status, 0);
    ASSERT_EQ(cpf({"-c", "big.jic", "big.jbc"}).status, 0);
    const std::string big = zcpg_test::read_text(m_dir / "big.svf");
    // The signature read (41 bits behind the FPGA's bypass bit): 0x16 of the
    // 64 Mbit flash, then 511 bypass scans with a compare ahead of the sector
    // erase's frame, so that OpenOCD, which checks its compares in batches
    // of 512, checks it before the erase.
    const std::vector<size_t> signature = lines_with(big, "SDR 42 TDI (00000000000) TDO (0D000000000) MASK (1FE00000000);");
    ASSERT_EQ(signature.size(), 1u) << big;
    const std::vector<size_t> erase = lines_with(big, "SDR 32 TDI (0000001B);");
    ASSERT_FALSE(erase.empty());
    const std::vector<size_t> bypass = lines_with(big, "SDR 1 TDI (0) TDO (0) MASK (0);");
    EXPECT_EQ(std::count_if(bypass.begin(), bypass.end(), [&](size_t at) { return at > signature[0] && at < erase[0]; }),
              511);
    std::string played;
    const auto verified = [&](const char* jic) {
        return tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", std::string("v;") + jic}).status == 0;
    };
    ASSERT_TRUE(simbitbang_svf_plays("sfl", (m_dir / "boot.svf").string(), &played)) << played;
    ASSERT_TRUE(verified("boot.jic"));
    EXPECT_FALSE(simbitbang_svf_plays("sfl", (m_dir / "big.svf").string(), &played));
    EXPECT_NE(played.find(tdo_error_at(signature[0])), std::string::npos) << played;
    EXPECT_TRUE(verified("boot.jic"));
    const ZENTREL_PROGRAM_RUN run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "p;big.jbc"});
    EXPECT_NE(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(verified("boot.jic"));

    // The board of the 64 Mbit flash takes the .jic made for it, and refuses the other.
    write("sfl64.json", SFL_64MBIT_BOARD);
    const std::string board = (m_dir / "sfl64.json").string();
    ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
    EXPECT_FALSE(simbitbang_svf_plays(board, (m_dir / "boot.svf").string(), &played));
    EXPECT_TRUE(simbitbang_svf_plays(board, (m_dir / "big.svf").string(), &played)) << played;
    EXPECT_TRUE(verified("big.jic"));
}

// A board of one Marrele device: the Tallow core behind a Sollen CPLD's hub.
const char* const LONE_MARRELE_BOARD = R"({
  "name": "lone_zts16",
  "cable": {"name": "ByteLancer II", "port": "USB-8", "id": 81, "jtag_clock": 6000000, "clocks": [6000000]},
  "devices": [
    {"name": "ZTS16", "model": "brelk_cpld", "boundary_length": 228, "ufm_start": 8192, "ufm_bits": 16384,
     "address_bits": 14, "marrele": true, "tallow": {"mbit": 16, "silicon_id": "0x1611"}}
  ]
})";

// A Marrele device's STAPL file reaches its core through the hub's virtual
// instructions: played by zentrel_pgm, it leaves the image that zentrel_pgm
// then verifies, the done bit programmed.
TEST_F(ZcpgVectorFiles, TheStaplFileOfAMarrelePofProgramsItsCoreThroughTheHub)
{
    write("marrele.json", LONE_MARRELE_BOARD);
    const std::string board = (m_dir / "marrele.json").string();
    ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZTS16", "--seed", "5", "--size", "0x2000", "-o", "m.pof"}).status,
              0);
    const ZENTREL_PROGRAM_RUN made = cpf({"-c", "m.pof", "m.jbc"});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "v;m.pof"}).status, 0);
    const ZENTREL_PROGRAM_RUN run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "p;m.jbc"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const ZENTREL_PROGRAM_RUN verified = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "v;m.pof"});
    EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
    const std::string shown = tool("simboard", {"show", board}).out;
    EXPECT_NE(shown.find("tallow control word"), std::string::npos) << shown;
    EXPECT_NE(shown.find("DFFF"), std::string::npos) << shown;
}

// On the Tallow sample board (ZT4, ZT8, the Marrele ZTS16, ZT1A) a STAPL
// file of a chain description programs the two devices it ticks, each
// between the other devices' bypass bits, and leaves ZT4 as it was.
TEST_F(ZcpgVectorFiles, TheStaplFileOfATallowChainProgramsTheTickedDevicesBetweenTheOthersBypass)
{
    ::setenv("ZENTREL_SIM_BOARDS", "tallow", 1);
    for (const auto& [device, name] : {std::pair{"ZT8", "t8.pof"}, {"ZTS16", "m.pof"}, {"ZT4", "t4.pof"}})
        ASSERT_EQ(tool("pgmfile", {"make", "--device", device, "--seed", "6", "--size", "0x1000", "-o", name}).status,
                  0);
    write("chain.cdf", "ChainDescriptionFile 1;\nMode JTAG;\nDevice \"ZT4\" {\n}\n"
                       "Device \"ZT8\" {\n    File \"t8.pof\";\n    Operation 0x00000001;\n}\n"
                       "Device \"ZTS16\" {\n    File \"m.pof\";\n    Operation 0x00000001;\n}\n"
                       "Device \"ZT1A\" {\n}\n");
    const ZENTREL_PROGRAM_RUN made = cpf({"-c", "chain.cdf", "chain.jbc"});
    ASSERT_EQ(made.status, 0) << made.err;
    const ZENTREL_PROGRAM_RUN run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "p;chain.jbc"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const ZENTREL_PROGRAM_RUN verified =
        tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "v;t8.pof@2", "-o", "v;m.pof@3"});
    EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
    EXPECT_NE(tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "v;t4.pof@1"}).status, 0);
}

// A board of one FPGA of key-programming kind 2 with its key storage.
const char* const LONE_KEY_BOARD = R"({
  "name": "lone_zg7p12",
  "cable": {"name": "ByteLancer II", "port": "USB-10", "id": 101, "jtag_clock": 1000000, "clocks": [1000000]},
  "devices": [
    {"name": "ZG7P12", "model": "sram_fpga", "boundary_length": 864, "config_bits": 4194304, "conf_done_cell": 123,
     "chain_pad_bits": 3, "startup_clocks": 200, "init_wait_us": 1000, "key": {"kind": 2}}
  ]
})";

// A key-programming file's SVF, played by OpenOCD, leaves the device
// holding the volatile key that zentrel_pgm programs from the same file
// (its SVF and STAPL files are written 0600, as they carry the key),
// and its STAPL file of the non-volatile key (the option file's
// non_volatile_key), played by zentrel_pgm, the non-volatile one; a key
// the device does not keep fails the file at its key-state compare. Kinds
// a vector file can't express are refused naming the device, and so is
// Verify.
TEST_F(ZcpgVectorFiles, TheVectorFilesOfAKeyFileProgramTheKeyZentrelPgmProgramsFromIt)
{
    write("key.json", LONE_KEY_BOARD);
    write("nv.txt", "non_volatile_key=ON\n");
    const std::string board = (m_dir / "key.json").string();
    ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
    for (const char* device : {"ZG7P12", "ZN1F40"})
        ASSERT_EQ(tool("pgmfile", {"make", "--kind", "ekp", "--device", device, "--seed", "2", "-o",
                                   std::string(device) + ".ekp"})
                      .status,
                  0);
    // The board's line of the key, as a CRC of its bits.
    const auto key_held = [&](const std::string& which) {
        const std::string shown = tool("simboard", {"show", board}).out;
        const size_t at = shown.find("\n  " + which + " ");
        return at == std::string::npos ? std::string() : shown.substr(at + 1, shown.find('\n', at + 1) - at - 1);
    };
    const auto programmed_by_zentrel_pgm = [&](const std::string& which, std::vector<std::string> arguments) {
        fs::remove_all(m_dir / "state");
        const std::string erased = key_held(which);
        arguments.insert(arguments.end(), {"-o", "p;ZG7P12.ekp"});
        EXPECT_EQ(tool("zentrel_pgm", arguments).status, 0);
        EXPECT_NE(key_held(which), erased);
        const std::string held = key_held(which);
        fs::remove_all(m_dir / "state");
        return held;
    };
    const std::string volatile_key = programmed_by_zentrel_pgm("volatile key", {"-c", "1", "-m", "JTAG"});
    const std::string fuse_key =
        programmed_by_zentrel_pgm("non-volatile key", {"-c", "1", "-m", "JTAG", "--non_volatile_key"});

    ASSERT_EQ(cpf({"-c", "ZG7P12.ekp", "key.svf", "-n", "p", "-g", "3.3", "-q", "1MHz"}).status, 0);
    ASSERT_EQ(cpf({"-c", "-o", "nv.txt", "ZG7P12.ekp", "key.jbc"}).status, 0);
    ASSERT_EQ(cpf({"-c", "ZG7P12.ekp", "key.jam"}).status, 0);
    // Each holds the key: the owner's alone, as a key file is.
    for (const char* written : {"key.svf", "key.jbc", "key.jam"})
        EXPECT_EQ(fs::status(m_dir / written).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write)
            << written;
    std::string played;
    EXPECT_TRUE(simbitbang_svf_plays(board, (m_dir / "key.svf").string(), &played)) << played;
    EXPECT_EQ(key_held("volatile key"), volatile_key);
    fs::remove_all(m_dir / "state");
    const ZENTREL_PROGRAM_RUN run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "p;key.jbc"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(key_held("non-volatile key"), fuse_key);

    ASSERT_EQ(tool("simboard", {"fault", board, "ZG7P12", "key_not_kept", "1"}).status, 0);
    EXPECT_FALSE(simbitbang_svf_plays(board, (m_dir / "key.svf").string(), &played));
    const std::string svf = zcpg_test::read_text(m_dir / "key.svf");
    ASSERT_FALSE(lines_with(svf, "MASK").empty());
    EXPECT_NE(played.find(tdo_error_at(lines_with(svf, "MASK").back())), std::string::npos) << played;

    for (const auto& [arguments, message] :
         {std::pair<std::vector<std::string>, std::string>{
              {"-c", "ZN1F40.ekp", "refused.jam"},
              "can't program the key of device ZN1F40: its key steps drive the auxiliary pins"},
          {{"-c", "ZG7P12.ekp", "-n", "v", "-g", "3.3", "-q", "1MHz", "refused.svf"},
           "a key is programmed, not verified"}})
    {
        const ZENTREL_PROGRAM_RUN refused = cpf(arguments);
        EXPECT_EQ(refused.status, 3);
        EXPECT_NE(refused.err.find(message), std::string::npos) << refused.err;
        EXPECT_FALSE(fs::exists(m_dir / arguments.back()));
    }
}

// A board of one Rendal CPLD (a ZB3032A, whose times are not read from its
// MSR bytes), clocked so that the file's waits pass on the virtual clock.
const char* const LONE_RENDAL_BOARD = R"({
  "name": "lone_zb3032a",
  "cable": {"name": "ByteLancer II", "port": "USB-9", "id": 91, "jtag_clock": 1000000, "clocks": [1000000]},
  "devices": [
    {"name": "ZB3032A", "model": "rendal", "n_col": 16, "n_gia": 4, "n_addr": 10,
     "silicon_id": "ZB3032A", "silicon_code": "0x00032A01"}
  ]
})";

// A Rendal CPLD's .pof as SVF and STAPL files: Program erases the device,
// programs and reads back its word lines and programs its done column, so
// that zentrel_pgm then verifies it; Verify passes on the programmed
// device only. A secured device fails Verify (its design reads as ones)
// and is programmed again after the erase; one that won't erase fails
// Program at the read-back, as a file and as zentrel_pgm's STAPL run.
TEST_F(ZcpgVectorFiles, TheVectorFilesOfARendalPofProgramAndVerifyIt)
{
    write("rendal.json", LONE_RENDAL_BOARD);
    const std::string board = (m_dir / "rendal.json").string();
    ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
    for (const auto& [seed, name] : {std::pair{"3", "r.pof"}, {"4", "other.pof"}})
        ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZB3032A", "--seed", seed, "-o", name}).status, 0);
    for (const auto& [input, operation, output] :
         {std::tuple{"r.pof", "pb", "pb.svf"}, {"r.pof", "v", "v.svf"}, {"other.pof", "p", "other_p.svf"},
          {"other.pof", "v", "other.svf"}})
    {
        const ZENTREL_PROGRAM_RUN run = cpf({"-c", input, output, "-n", operation, "-g", "3.3", "-q", "1MHz"});
        ASSERT_EQ(run.status, 0) << run.err;
    }
    const auto plays = [&](const char* svf) {
        std::string played;
        return simbitbang_svf_plays(board, (m_dir / svf).string(), &played);
    };
    const auto verified = [&](const char* pof) {
        return tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", std::string("v;") + pof}).status == 0;
    };
    const auto shown = [&](const std::string& line) {
        const std::string text = tool("simboard", {"show", board}).out;
        const size_t at = text.find(line);
        return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    };
    EXPECT_FALSE(plays("v.svf"));  // an erased device
    EXPECT_TRUE(plays("pb.svf"));
    EXPECT_NE(shown("done column").find(" 80 of 80 programmed"), std::string::npos) << shown("done column");
    EXPECT_NE(shown("short pulses").find(" 0"), std::string::npos) << "every pulse lasted its program time";
    EXPECT_TRUE(verified("r.pof"));
    EXPECT_TRUE(plays("v.svf"));
    EXPECT_FALSE(plays("other.svf"));

    // Secured, the device reads its design as ones; Program erases that.
    ASSERT_EQ(tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "pvl;r.pof"}).status, 0);
    EXPECT_NE(shown("reads").find("read protected"), std::string::npos) << shown("reads");
    EXPECT_FALSE(plays("v.svf"));
    EXPECT_TRUE(plays("other_p.svf"));
    EXPECT_TRUE(verified("other.pof"));
    ASSERT_EQ(tool("simboard", {"fault", board, "ZB3032A", "erase_stuck", "1"}).status, 0);
    EXPECT_FALSE(plays("pb.svf"));
    EXPECT_FALSE(verified("r.pof"));

    // The STAPL file, played by zentrel_pgm on a new board, and its failure
    // on a device that won't erase.
    ASSERT_EQ(cpf({"-c", "r.pof", "r.jbc"}).status, 0);
    ZENTREL_PROGRAM_RUN run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "p;r.jbc"});
    EXPECT_NE(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.err.find("Error (209000): Can't verify device"), std::string::npos) << run.err;
    fs::remove_all(m_dir / "state");
    EXPECT_FALSE(verified("r.pof"));
    run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "p;r.jbc"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(verified("r.pof"));
}

// The rendal sample board's chain with its ZB3032A (device 5) ticked: the
// SVF programs it between the other six devices' bypass bits, and
// zentrel_pgm then verifies it there.
TEST_F(ZcpgVectorFiles, TheSvfOfARendalChainProgramsTheTickedDeviceBetweenTheOthersBypass)
{
    ::setenv("ZENTREL_SIM_BOARDS", "rendal", 1);
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZB3032A", "--seed", "6", "-o", "r.pof"}).status, 0);
    std::string cdf = "ChainDescriptionFile 1;\nMode JTAG;\n";
    for (const char* device : {"ZB7128AE", "ZT1A", "ZB7128AE", "ZB7256B", "ZB3032A", "ZB7032AE", "ZB7160B"})
        cdf += std::string("Device \"") + device + "\" {\n" +
               (std::string(device) == "ZB3032A" ? "    File \"r.pof\";\n    Operation 0x00000001;\n" : "") + "}\n";
    write("rendal.cdf", cdf);
    const ZENTREL_PROGRAM_RUN made = cpf({"-c", "rendal.cdf", "p.svf", "-n", "p", "-g", "3.3", "-q", "1MHz"});
    ASSERT_EQ(made.status, 0) << made.err;
    const auto verified = [&] { return tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "v;r.pof@5"}); };
    EXPECT_NE(verified().status, 0);
    std::string played;
    EXPECT_TRUE(simbitbang_svf_plays("rendal", (m_dir / "p.svf").string(), &played)) << played;
    const ZENTREL_PROGRAM_RUN run = verified();
    EXPECT_EQ(run.status, 0) << run.out << run.err;
}

// A ZB7128AE, whose times come from its MSR bytes: the file waits the
// longest pulse and erase the bytes can state, and compares the silicon id
// where both variants and both codes agree. simbitbang lets 1 us pass a
// clock, so at 100 kHz the model sees a tenth of the file's waits: it asks
// a tenth of the longest times.
const char* const LONE_ZB7128AE_BOARD = R"({
  "name": "lone_zb7128ae",
  "cable": {"name": "ByteLancer II", "port": "USB-9", "id": 91, "jtag_clock": 100000, "clocks": [100000]},
  "devices": [
    {"name": "ZB7128AE", "model": "rendal", "n_col": 32, "n_gia": 8, "n_addr": 16, "silicon_id": "ZB7128AE",
     "silicon_code": "0x07128AE2", "msr8": "0xFF", "msr9": "0xE0", "program_us": 20000, "erase_us": 50000}
  ]
})";

TEST_F(ZcpgVectorFiles, TheSvfOfARendalPofWaitsTheLongestTimesItsMsrBytesCanState)
{
    write("rendal.json", LONE_ZB7128AE_BOARD);
    const std::string board = (m_dir / "rendal.json").string();
    ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZB7128AE", "--seed", "3", "-o", "r.pof"}).status, 0);
    ASSERT_EQ(cpf({"-c", "r.pof", "p.svf", "-n", "p", "-g", "3.3", "-q", "100KHz"}).status, 0);
    const std::string svf = zcpg_test::read_text(m_dir / "p.svf");
    EXPECT_EQ(lines_with(svf, "RUNTEST 50000 TCK 5.00E-01 SEC;").size(), 1u);
    EXPECT_EQ(lines_with(svf, "RUNTEST 20000 TCK 2.00E-01 SEC;").size(), 14u) << "13 data word lines, the done column";
    std::string played;
    EXPECT_TRUE(simbitbang_svf_plays(board, (m_dir / "p.svf").string(), &played)) << played;
    const ZENTREL_PROGRAM_RUN verified = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "v;r.pof"});
    EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
    // A part of another code (none of the variants') fails the file of
    // another image before its erase (OpenOCD checks the silicon id's
    // compare before it plays on): the part keeps its image.
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZB7128AE", "--seed", "4", "-o", "other.pof"}).status, 0);
    ASSERT_EQ(cpf({"-c", "other.pof", "other.svf", "-n", "p", "-g", "3.3", "-q", "100KHz"}).status, 0);
    ASSERT_EQ(tool("simboard", {"fault", board, "ZB7128AE", "silicon_code", "0x07138AE2"}).status, 0);
    EXPECT_FALSE(simbitbang_svf_plays(board, (m_dir / "other.svf").string(), &played));
    ASSERT_EQ(tool("simboard", {"fault", board, "ZB7128AE", "silicon_code", "off"}).status, 0);
    const ZENTREL_PROGRAM_RUN kept = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "v;r.pof"});
    EXPECT_EQ(kept.status, 0) << kept.out << kept.err;
}

// A chain description of two flash CPLDs of different sizes: the SVF
// programs both, each between the other's bypass bit, and a Verify of the
// second alone passes it while the first stays in BYPASS.
TEST_F(ZcpgVectorFiles, TheSvfOfACpldChainProgramsEachDeviceBetweenTheOthersBypass)
{
    ::setenv("ZENTREL_SIM_BOARDS", "brelkii", 1);
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZB2C240", "--seed", "3", "-o", "small.pof"}).status, 0);
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZBV570", "--seed", "4", "-o", "large.pof"}).status, 0);
    const auto chain = [](const char* first_operation, const char* second_operation) {
        return std::string("ChainDescriptionFile 1;\nMode JTAG;\nDevice \"ZB2C240\" {\n    File \"small.pof\";\n"
                           "    Operation ") +
               first_operation + ";\n}\nDevice \"ZBV570\" {\n    File \"large.pof\";\n    Operation " +
               second_operation + ";\n}\n";
    };
    write("both.cdf", chain("0x00000001", "0x00000001"));
    write("second.cdf", chain("0x00000000", "0x00000002"));
    ASSERT_EQ(cpf({"-c", "both.cdf", "both.svf", "-n", "p", "-g", "3.3", "-q", "1MHz"}).status, 0);
    ASSERT_EQ(cpf({"-c", "second.cdf", "second.svf", "-n", "v", "-g", "3.3", "-q", "1MHz"}).status, 0);
    std::string played;
    EXPECT_FALSE(simbitbang_svf_plays("brelkii", (m_dir / "second.svf").string(), &played));
    EXPECT_TRUE(simbitbang_svf_plays("brelkii", (m_dir / "both.svf").string(), &played)) << played;
    const ZENTREL_PROGRAM_RUN verified =
        tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "v;small.pof@1", "-o", "v;large.pof@2"});
    EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
    EXPECT_TRUE(simbitbang_svf_plays("brelkii", (m_dir / "second.svf").string(), &played)) << played;
}

// The operation, voltage and frequency of an SVF run: what the file says,
// or the refusal with its messages and no file.
TEST_F(ZcpgVectorFiles, SvfOptionCases)
{
    make_sof("ZT1A", "in.sof");
    write("in.pof", "not read: the voltage is refused before the file");
    write("bad_option.txt", "no_such_option=on\n");
    write("k.txt", "key1 " + std::string(64, 'A') + "\nkey2 " + std::string(64, 'B') + "\n");
    const struct
    {
        std::vector<std::string> arguments;
        int status;
        std::vector<std::string> in_file_or_errors;
        const char* not_posted = nullptr;
    } cases[] = {
        {{"-n", "pb", "--iocsr", "in.sof"}, 0,
         {"FREQUENCY 1.00E+07 HZ;", "! Voltage: 3.3 V", "! Operation: Program with blank check, I/O configuration"}},
        {{"-n", "p", "-g", "2.5", "-q", "100KHz", "in.sof"}, 0, {"FREQUENCY 1.00E+05 HZ;", "RUNTEST 100 TCK"}},
        {{"-n", "p", "--iocsr", "-q", "10MHz", "in.pof"}, 3, {"Error (213029)"}, "Error (213030)"},
        // The message names the option the converter takes.
        {{"-n", "p", "in.sof"}, 3, {"Error (213029)", "Error (213030): TCK frequency value missing from command-line "
                                                      "arguments -- specify TCK frequency value using -q/--frequency option"}},
        {{"-n", "p", "-g", "1.8", "in.sof"}, 3, {"Error (213030)"}, "Error (213029)"},
        {{"in.sof"}, 3, {"Error (213031)"}},
        {{"-n", "p", "-g", "3.3", "-q", "fast", "in.sof"}, 3,
         {"TCK frequency fast of an SVF file is not a frequency", "Error (213026)"}},
        {{"-n", "v", "--iocsr", "-g", "3.3", "-q", "10MHz", "in.sof"}, 3,
         {"Error (19444): Can't generate programming file " + (m_dir / "out.svf").string() +
          " - an SRAM FPGA's configuration is not read back, so an SVF file verifies (-n v) only a flash CPLD's, "
          "a Rendal CPLD's or a Tallow configuration device's .pof, or the flash of a .jic."}},
        {{"-n", "p", "-g", "3.3", "-q", "10MHz", "-o", "bad_option.txt", "in.sof"}, 3, {"no_such_option"}},
        // Not written in the clear when keys were given.
        {{"-n", "p", "-g", "3.3", "-q", "10MHz", "-k", "k.txt:key1:key2", "in.sof"}, 3,
         {"they are not encrypted with --key", "Error (19444)"}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> arguments = {"-c"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.push_back("out.svf");
        std::string line;
        for (const std::string& a : arguments)
            line += a + " ";
        SCOPED_TRACE(line);
        fs::remove(m_dir / "out.svf");
        const ZENTREL_PROGRAM_RUN run = cpf(arguments);
        EXPECT_EQ(run.status, c.status) << run.err;
        const std::string seen = c.status == 0 ? zcpg_test::read_text(m_dir / "out.svf") : run.err;
        for (const std::string& text : c.in_file_or_errors)
            EXPECT_NE(seen.find(text), std::string::npos) << text << "\n" << run.err;
        if (c.status != 0)
        {
            EXPECT_FALSE(fs::exists(m_dir / "out.svf"));
        }
        if (c.not_posted != nullptr)
        {
            EXPECT_EQ(run.err.find(c.not_posted), std::string::npos) << run.err;
        }
    }
}

// Both STAPL forms of the sample chain configure ZT1A through zentrel_pgm,
// and a configuration whose CONF_DONE stays low fails the run.
TEST_F(ZcpgVectorFiles, TheJamAndJbcOfTheSampleChainConfigureTheFpgaThroughZentrelPgm)
{
    const std::string checksum = make_sof("ZT1A", "in.sof");
    write("chain.cdf", SAMPLE_CDF);
    for (const char* name : {"out.jam", "out.jbc"})
    {
        SCOPED_TRACE(name);
        fs::remove_all(m_dir / "state");
        ASSERT_EQ(cpf({"-c", "chain.cdf", name}).status, 0);
        ZENTREL_PROGRAM_RUN run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", std::string("p;") + name});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        const std::string fpga = fpga_shown();
        EXPECT_NE(fpga.find("configuration  user mode"), std::string::npos) << fpga;
        EXPECT_NE(fpga.find("CRC-32 0x" + checksum), std::string::npos) << fpga;

        ASSERT_EQ(tool("simboard", {"fault", "sample", "ZT1A", "conf_done_low"}).status, 0);
        run = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", std::string("p;") + name});
        EXPECT_NE(run.status, 0) << run.out;
    }
    EXPECT_EQ(zcpg_test::read_text(m_dir / "out.jam").rfind("' Zentrel Programmer STAPL file: 3 device(s)\n", 0), 0u);
    EXPECT_EQ(zcpg_test::read_text(m_dir / "out.jbc").rfind("JAM\x01", 0), 0u);
}

// Keys given for a STAPL file would be dropped and the design written in
// the clear: the run is refused and writes nothing.
TEST_F(ZcpgVectorFiles, KeysForAStaplFileAreRefused)
{
    make_sof("ZT1A", "in.sof");
    write("k.txt", "key1 " + std::string(64, 'A') + "\nkey2 " + std::string(64, 'B') + "\n");
    for (const char* name : {"out.jam", "out.jbc"})
    {
        SCOPED_TRACE(name);
        const ZENTREL_PROGRAM_RUN run = cpf({"-c", "-k", "k.txt:key1:key2", "in.sof", name});
        EXPECT_EQ(run.status, 3);
        EXPECT_NE(run.err.find("they are not encrypted with --key"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(m_dir / name));
    }
}

// The whole .jam of a one-device chain: the statements zentrel_pgm's
// reader plays, the ID check, the configuration with its wait and start-up
// clocks, and the CONF_DONE compare at the device's one status cell.
TEST_F(ZcpgVectorFiles, TheJamOfOneDeviceIsTheGoldenText)
{
    make_sof("ZT4A016", "small.sof", "3");
    ASSERT_EQ(cpf({"-c", "small.sof", "small.jam"}).status, 0);
    EXPECT_EQ(zcpg_test::read_text(m_dir / "small.jam"),
              zcpg_test::read_text(fs::path(ZENTREL_SOURCE_DIR) / "pgm/zpgm/zcpg/test/data/zt4a016_seed3.jam"));
}

TEST_F(ZcpgVectorFiles, StaplRefusalsLeaveNoFile)
{
    make_sof("ZT1A", "in.sof");
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZT1A", "--flash", "ZS16", "--seed", "2", "--cascaded", "2", "--size",
                               "8192", "-o", "flashes.jic"})
                  .status,
              0);
    ASSERT_EQ(
        tool("pgmfile", {"make", "--device", "ZT1A", "--flash", "ZS512", "--seed", "2", "--size", "4096", "-o", "large.jic"})
            .status,
        0);
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZS16", "--seed", "2", "-o", "serial.pof"}).status, 0);
    write("chain.cdf", SAMPLE_CDF);
    write("bad_option.txt", "no_such_option=on\n");
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZB3032A", "--seed", "2", "-o", "r.pof"}).status, 0);
    write("secure.cdf", "ChainDescriptionFile 1;\nMode JTAG;\nDevice \"ZB3032A\" {\n    File \"r.pof\";\n"
                        "    Operation 0x00000011;\n}\n");
    const struct
    {
        std::vector<std::string> arguments;
        const char* output;
        const char* message;
    } cases[] = {
        {{"-c", "chain.cdf"}, "out.isc", "the STAPL outputs are .jam and .jbc"},
        // The files program one flash behind the loader.
        {{"-c", "flashes.jic"}, "out.jam",
         "can't program the flash behind device ZT1A: the file's data is not the image of one serial flash"},
        {{"-c", "flashes.jic", "-n", "p", "-g", "3.3", "-q", "1MHz"}, "out.svf",
         "can't program the flash behind device ZT1A: the file's data is not the image of one serial flash"},
        {{"-c", "large.jic", "-n", "v", "-g", "3.3", "-q", "1MHz"}, "out.svf",
         "can't program the flash behind device ZT1A: its flash takes 4-byte addresses"},
        // A serial configuration device is not in the JTAG chain at all.
        {{"-c", "serial.pof"}, "out.jbc", "only a Brelk II or V flash CPLD's, a Rendal CPLD's and a Tallow "
                                          "configuration device's are written as SVF or STAPL files; program the .pof of ZS16 "
                                          "with zentrel_pgm"},
        {{"-c", "--cvp", "in.sof"}, "out.jam", "Error (213"},
        {{"-c", "-o", "bad_option.txt", "in.sof"}, "out.jbc", "no_such_option"},
        // A Rendal CPLD is programmed, verified or blank-checked, not secured.
        {{"-c", "secure.cdf"}, "out.jbc", "A STAPL file can't carry out the operations asked of device ZB3032A"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.output);
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back(c.output);
        const ZENTREL_PROGRAM_RUN run = cpf(arguments);
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(m_dir / c.output));
    }
}

}  // namespace

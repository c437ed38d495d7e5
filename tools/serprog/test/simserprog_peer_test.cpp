// flashrom, a program nobody here wrote, as the peer of the serial-flash
// runs: zentrel_pgm programs the flash behind a fresh FPGA's loader from a
// .jic, then flashrom reads that flash through simserprog and simboard dumps
// it. The flash holds each file byte in serial order (least significant bit
// first on the wire), so both reads equal the file's flash data with every
// byte bit-reversed, 0xFF after it.
#include "progdata.h"

#include "simserprog_process.h"
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// 16 Mbit. The "size" in board_json and the 2097152 bytes expected in simboard's output are the
// same number written out again, so the three have to change together.
constexpr uint32_t FLASH_BYTES = 0x200000;

// An FPGA without a design whose loader (version given) has a 16 Mbit flash
// that answers 9F as a chip flashrom knows (W25Q16.V) and AB with the
// signature zentrel_pgm identifies it by.
std::string board_json(int version)
{
    // The JSON text is joined from two raw strings with the version number between them, the one
    // value that differs from board to board.
    return R"({"name": "serprog", "cable": {"name": "ByteLancer II", "port": "USB-6", "id": 61},
      "devices": [{"name": "ZT1A", "idcode": "0x020B1EFD", "ir_length": 10, "model": "sram_fpga",
        "boundary_length": 64, "config_bits": 1048576, "prepad_bits": 32, "conf_done_cell": 37,
        "startup_clocks": 200, "init_wait_us": 1000,
        "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USERCODE": "0x007", "SAMPLE": "0x005",
                         "EXTEST": "0x00F", "USER0": {"code": "0x00C", "length": 32},
                         "USER1": {"code": "0x00E", "length": 32}},
        "sram_instructions": {"12": "0x002", "16": "0x004", "19": "0x003", "22": "0x00D",
                              "38": "0x0A8", "39": "0x0A9", "40": "0x281"},
        "hub": {"nodes": [{"kind": "sfl", "version": )" +
           std::to_string(version) + R"(,
          "flash": {"size": "0x200000", "sector_size": "0x10000", "signature": "0x14", "id": "0xEF4015"}}]}}]})";
}

// A file that cannot be opened gives an empty vector, which then fails the comparison with the
// expected flash.
std::vector<uint8_t> file_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What the flash holds once the file's flash data is programmed.
std::vector<uint8_t> expected_flash(const std::string& jic, size_t flash_bytes = FLASH_BYTES)
{
    // Starts as an erased flash, so whatever the file does not cover is expected to read 0xFF.
    std::vector<uint8_t> flash(flash_bytes, 0xFF);
    PGMIO_BITFIELD data;
    EXPECT_TRUE(PGMIO_CONTAINER::read_file(jic, data));
    const uint8_t* bytes = data.get_sec_base_address(0);
    // Stops at the shorter of the file's data and the flash. Each byte is turned round on the way:
    // 0x01 in the file is 0x80 in the flash.
    for (size_t i = 0; i < data.get_section(0)->data.n_bits() / 8 && i < flash.size(); ++i)
        flash[i] = zentrel_reversed(bytes[i]);
    return flash;
}

// Each test writes its own board.
class SimserprogPeer : public ZENTREL_BOARD_TEST
{
protected:
    SimserprogPeer() : ZENTREL_BOARD_TEST("serprog_", "") {}

    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
    }

    // Writes the board file for one loader version and points ZENTREL_SIM_BOARDS at it. Call it
    // before starting a program that is to use the board: a child process takes the environment as
    // it is when it starts. The version in the file name keeps the boards of one test apart.
    std::string board(int version) const
    {
        const std::string path = (m_dir / ("v" + std::to_string(version) + ".json")).string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a program reads it.
        std::ofstream(path) << board_json(version);
        ::setenv("ZENTREL_SIM_BOARDS", path.c_str(), 1);
        return path;
    }
    // Each call writes the same x.jic, so a test has to finish with one file before it asks for
    // the next. A failed pgmfile is recorded with EXPECT, since ASSERT cannot be used in a
    // function that returns a value.
    std::string jic(unsigned bytes, unsigned seed) const
    {
        const std::string path = (m_dir / "x.jic").string();
        const ZENTREL_PROGRAM_RUN made =
            zentrel_run_in(m_dir, {zentrel_program("pgmfile"), "make", "--device", "ZT1A", "--flash", "ZS16",
                                   "--size", std::to_string(bytes), "--seed", std::to_string(seed), "-o", path});
        EXPECT_EQ(made.status, 0) << made.err;
        return path;
    }
    // Runs flashrom with the chip named, on flashrom.bin in the test's directory, which a later
    // read overwrites. timeout ends a stuck run after 300 seconds, and kills it 5 seconds later if
    // it is still there, so the test fails on the status and does not hang.
    ZENTREL_PROGRAM_RUN flashrom(const std::string& port, const std::string& operation) const
    {
        return zentrel_run_in(m_dir, {"timeout", "-k", "5", "300", "flashrom", "-p", "serprog:ip=127.0.0.1:" + port,
                                      "-c", "W25Q16.V", operation, (m_dir / "flashrom.bin").string()});
    }
};

// The shipped active-serial board: flashrom knows its 128 Mbit flash by the
// identification alone and reads all 16 MiB of it.
TEST_F(SimserprogPeer, FlashromReadsTheActiveSerialFlashWhole)
{
    ::setenv("ZENTREL_SIM_BOARDS", "asc", 1);
    const std::string file = (m_dir / "f.pof").string();
    ASSERT_EQ(zentrel_run_in(m_dir, {zentrel_program("pgmfile"), "make", "--device", "ZS128", "--size", "300000",
                                     "--seed", "9", "-o", file})
                  .status,
              0);
    const ZENTREL_PROGRAM_RUN programmed =
        zentrel_run_in(m_dir, {zentrel_program("zentrel_pgm"), "-c", "1", "-m", "AS", "-o", "p;" + file});
    ASSERT_EQ(programmed.status, 0) << programmed.out << programmed.err;

    // Started only after the programming run has ended, because the server takes the flash from
    // the state that run left on the board. --once makes it exit when flashrom leaves, which wait
    // below relies on; the idle timeout ends it if flashrom never connects.
    SERPROG_SERVER server({"--board", "asc", "--once", "--idle-timeout", "60"});
    // The port stays empty when the server's first line of output names none, for example because
    // it refused its arguments.
    ASSERT_FALSE(server.port().empty());
    const ZENTREL_PROGRAM_RUN read =
        zentrel_run_in(m_dir, {"timeout", "-k", "5", "300", "flashrom", "-p", "serprog:ip=127.0.0.1:" + server.port(),
                               "-r", (m_dir / "flashrom.bin").string()});
    ASSERT_EQ(read.status, 0) << read.out << read.err;
    // No -c is passed in this run, so the chip name in the output comes from flashrom's own
    // probing.
    EXPECT_NE(read.out.find("M25P128"), std::string::npos) << read.out;
    // wait gives -1 for a server ended by a signal, so 0 also means it left by itself.
    EXPECT_EQ(server.wait(), 0);
    // The size is passed because the default is the 2 MiB flash of board_json. Comparing vectors
    // compares their lengths too, so a short read fails.
    EXPECT_TRUE(file_bytes(m_dir / "flashrom.bin") == expected_flash(file, 0x1000000)) << "flashrom's read";
}

// Reads the programmed flash in two ways, by simboard dump and by flashrom through simserprog, and
// holds each against the .jic. The dump does not go through serprog, so when it matches and
// flashrom's read does not, the place to look is the serving side.
TEST_F(SimserprogPeer, FlashromReadsWhatZentrelPgmProgrammed)
{
    for (int version : {0, 1})
    {
        SCOPED_TRACE(version);
        const std::string fpga = board(version);
        // 70000 bytes with seed 21, then 71000 with seed 22. Both are more than one 65536-byte
        // sector, and the change between rounds keeps a dump.bin or flashrom.bin left from the
        // first from passing in the second.
        const std::string file = jic(70000 + 1000 * unsigned(version), 21 + unsigned(version));
        const ZENTREL_PROGRAM_RUN programmed =
            zentrel_run_in(m_dir, {zentrel_program("zentrel_pgm"), "-c", "1", "-m", "JTAG", "-o", "pi;" + file + "@1"});
        ASSERT_EQ(programmed.status, 0) << programmed.out << programmed.err;
        // Worked out from the file and not from one of the reads, so an error common to both reads
        // still shows.
        const std::vector<uint8_t> expected = expected_flash(file);

        const ZENTREL_PROGRAM_RUN dumped =
            zentrel_run_in(m_dir, {zentrel_program("simboard"), "dump", fpga, (m_dir / "dump.bin").string()});
        ASSERT_EQ(dumped.status, 0) << dumped.err;
        EXPECT_NE(dumped.out.find("device 1 (ZT1A), flash 1, 2097152 bytes written"), std::string::npos)
            << dumped.out;
        EXPECT_TRUE(file_bytes(m_dir / "dump.bin") == expected) << "simboard dump";

        SERPROG_SERVER server({"--board", fpga, "--once", "--idle-timeout", "60"});
        ASSERT_FALSE(server.port().empty());
        const ZENTREL_PROGRAM_RUN read = flashrom(server.port(), "-r");
        ASSERT_EQ(read.status, 0) << read.out << read.err;
        EXPECT_EQ(server.wait(), 0);
        EXPECT_TRUE(file_bytes(m_dir / "flashrom.bin") == expected) << "flashrom's read";
    }
}

// The other way round: what zentrel_pgm examines behind each loader form
// (plain, enhanced, speed mode) is what flashrom reads, byte for byte (the
// .jic holds file order, the flash serial order).
TEST_F(SimserprogPeer, ZentrelPgmExaminesWhatFlashromReads)
{
    for (int version : {0, 1, 3})
    {
        SCOPED_TRACE(version);
        const std::string fpga = board(version);
        const std::string file = jic(90000, 31 + unsigned(version));
        const ZENTREL_PROGRAM_RUN programmed =
            zentrel_run_in(m_dir, {zentrel_program("zentrel_pgm"), "-c", "1", "-m", "JTAG", "-o", "pi;" + file + "@1"});
        ASSERT_EQ(programmed.status, 0) << programmed.out << programmed.err;
        // A name of its own per version, so a file examined in an earlier round cannot stand in
        // for this one.
        const fs::path out = m_dir / ("examined" + std::to_string(version) + ".jic");
        const ZENTREL_PROGRAM_RUN examined = zentrel_run_in(
            m_dir, {zentrel_program("zentrel_pgm"), "-c", "1", "-m", "JTAG", "-o", "e;" + out.string() + ";ZS16@1"});
        ASSERT_EQ(examined.status, 0) << examined.out << examined.err;
        EXPECT_NE(examined.out.find("Writing examined data from device ZS16 at position 1 to file " + out.string()),
                  std::string::npos)
            << examined.out;

        SERPROG_SERVER server({"--board", fpga, "--once", "--idle-timeout", "60"});
        ASSERT_FALSE(server.port().empty());
        const ZENTREL_PROGRAM_RUN read = flashrom(server.port(), "-r");
        ASSERT_EQ(read.status, 0) << read.out << read.err;
        EXPECT_EQ(server.wait(), 0);
        const std::vector<uint8_t> peer = file_bytes(m_dir / "flashrom.bin");

        PGMIO_BITFIELD data;
        ASSERT_TRUE(PGMIO_CONTAINER::read_file(out.string(), data));
        // Examining takes the whole flash, not just the 90000 bytes programmed: 0x200000 * 8 =
        // 16777216 bits. This check and the next must stop the test on failure, because the loop
        // below indexes both buffers up to FLASH_BYTES.
        ASSERT_EQ(data.get_section(0)->data.n_bits(), FLASH_BYTES * 8);
        ASSERT_EQ(peer.size(), FLASH_BYTES);
        const uint8_t* bytes = data.get_sec_base_address(0);
        // Counting gives one failure with the number of wrong bytes, where a check per byte could
        // print two million.
        size_t differ = 0;
        for (size_t i = 0; i < FLASH_BYTES; ++i)
            differ += zentrel_reversed(bytes[i]) != peer[i] ? 1 : 0;
        EXPECT_EQ(differ, 0u);
    }
}

// What the server refuses on its command line, and a flash it has not.
TEST_F(SimserprogPeer, RefusesWhatItCannotServe)
{
    const std::string fpga = board(1);
    // Status 2 is for a command line that parse refuses, 3 for one it accepts but cannot carry
    // out. Flash 0 is outside 1 to 64 and gives 2; flash 2 is inside, but this board has one
    // flash, so main finds the count too small and gives 3.
    struct ROW
    {
        std::vector<std::string> arguments;
        int status;
        // Looked for anywhere in the error output, so part of a message is enough.
        const char* says;
    } rows[] = {
        {{"--board", fpga, "--flash", "2"}, 3, "has 1 serial flash(es), no flash 2"},
        {{"--board", fpga, "--flash", "0"}, 2, "simserprog: --flash takes a whole number from 1 to 64, not \"0\""},
        {{"--board", fpga, "--port", "70000"}, 2, "simserprog: --port takes a whole number from 0 to 65535, not \"70000\""},
        {{"--board", fpga, "--port", "-1"}, 2, "simserprog: --port takes a whole number from 0 to 65535, not \"-1\""},
        {{"--board", fpga, "--port", " 5"}, 2, "--port takes a whole number"},
        {{"--board", fpga, "--idle-timeout", "5s"}, 2,
         "simserprog: --idle-timeout takes a whole number from 0 to 65535, not \"5s\""},
        {{"--board", (m_dir / "missing.json").string()}, 3, "simserprog: no board"},
        {{"--bogus"}, 2, "Usage: simserprog"},
    };
    for (const ROW& row : rows)
    {
        std::vector<std::string> command{zentrel_program("simserprog")};
        command.insert(command.end(), row.arguments.begin(), row.arguments.end());
        // Run directly and not through SERPROG_SERVER, which keeps only the port and not the error
        // output. Each row has to be one the server refuses: with neither --once nor a valid
        // --idle-timeout, an accepted one would go on listening and this call would not come back.
        const ZENTREL_PROGRAM_RUN result = zentrel_run_in(m_dir, command);
        EXPECT_EQ(result.status, row.status) << row.says;
        EXPECT_NE(result.err.find(row.says), std::string::npos) << result.err;
    }
}

}  // namespace

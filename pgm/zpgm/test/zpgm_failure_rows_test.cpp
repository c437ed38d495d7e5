// Failed runs of every family through the built zentrel_pgm, as a user
// meets them on the shipped boards: a device that differs from the file
// in pages the file leaves blank, a device fault switched on with simboard
// and a file made for another device. Each row fails with status 3, prints
// no success, names its cause in an error other than "Operation failed",
// posts that error once, and leaves the board's memories as they were when
// the run had nothing to write.
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include <sys/stat.h>

namespace {

constexpr size_t JIC_BYTES = 1 << 16;  // the data of the rows' .jic files

// The serial flash loader in speed mode at version 2 (the shipped speed
// board has version 3).
const char* const SFL_V2_BOARD = R"({"name": "sfl_v2", "cable": {"name": "ByteLancer II", "port": "USB-92", "id": 92},
 "devices": [{"name": "ZT1A", "model": "hub", "usercode": "0xFFFFFFFF",
   "instructions": {"USER0": "0x00C", "USER1": "0x00E"},
   "hub": {"nodes": [{"kind": "sfl", "version": 2,
     "flash": {"size": "0x200000", "sector_size": "0x10000", "signature": "0x14"}}]}}]})";

struct ROW
{
    const char* name;
    const char* board;
    std::vector<std::string> before;  // operations that must succeed first
    std::vector<std::string> fault;   // simboard fault TARGET NAME VALUE
    const char* user;                 // per-user settings
    std::string operation;
    std::string cause;                // the error that names the cause
    bool unchanged;                   // nothing was to be written
};

class ZpgmFailureRows : public ZENTREL_BOARD_TEST
{
protected:
    ZpgmFailureRows() : ZENTREL_BOARD_TEST("zpgm_failure_rows_", "") {}

    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
        std::ofstream(m_dir / "sfl_v2.json") << SFL_V2_BOARD;
        // Half blank, then data; and 4 KiB of data, then blank.
        std::vector<uint8_t> late(JIC_BYTES, 0xFF), early(JIC_BYTES, 0xFF);
        std::mt19937 random(7);
        for (size_t i = JIC_BYTES / 2; i < JIC_BYTES; ++i)
            late[i] = uint8_t(random());
        for (size_t i = 0; i < 4096; ++i)
            early[i] = uint8_t(random());
        raw("late.raw", late);
        raw("early.raw", early);
        pgmfile_make({"--device", "ZT1A", "--flash", "ZS16", "--input", "late.raw", "--size", std::to_string(JIC_BYTES), "-o",
              "late.jic"});
        pgmfile_make({"--device", "ZT1A", "--flash", "ZS16", "--input", "early.raw", "--size", std::to_string(JIC_BYTES), "-o",
              "early.jic"});
        pgmfile_make({"--device", "ZC10A", "--flash", "ZS16", "--seed", "9", "-o", "other.jic"});
        pgmfile_make({"--device", "ZT1A", "--flash", "ZS64", "--seed", "9", "--size", std::to_string(4 << 20), "-o",
              "larger.jic"});
        for (const auto& [kind, flash] : std::map<std::string, std::string>{
                 {"qspi", "QSPI_128Mb"}, {"nand", "NAND_512Mb"}, {"cfi", "CFI_512Mb"}})
        {
            pgmfile_make({"--device", "ZT1A", "--flash", flash, "--seed", "3", "--size", "4096", "-o", kind + ".pof"});
            pgmfile_make({"--device", "ZC10A", "--flash", flash, "--seed", "3", "--size", "4096", "-o", kind + "_other.pof"});
        }
        pgmfile_make({"--device", "ZM1C4", "--seed", "2", "-o", "ZM1C4_2.pof"});
        pgmfile_make({"--device", "ZB2C240", "--seed", "2", "-o", "ZB2C240_2.pof"});
        pgmfile_make({"--device", "ZC10A", "--seed", "1", "-o", "ZC10A.sof"});
        pgmfile_make({"--device", "ZT1A", "--flash", "QSPI_512Mb", "--seed", "3", "--size", "65536", "-o", "qspi_512.pof"});
        pgmfile_make({"--device", "ZT1A", "--flash", "CFI_512Mb,CFI_512Mb", "--seed", "3", "--size", "4096", "-o", "cfi2.pof"});
        for (const char* device : {"ZM1C4", "ZM2P32", "ZT4", "ZT8", "ZTS16", "ZQ02SA", "ZQ04SA", "ZQ08SA", "ZB2C240",
                                   "ZBV570", "ZB7128AE", "ZB7256B", "ZK7064S", "KELSO128"})
            pgmfile_make({"--device", device, "--seed", "1", "-o", std::string(device) + ".pof"});
        pgmfile_make({"--device", "ZQ08SA", "--seed", "2", "-o", "ZQ08SA_2.pof"});
    }

    bool m_in_socket = false;
    bool m_active_serial = false;
    ZENTREL_PROGRAM_RUN m_last;  // the failing run of the last row

    void raw(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream(m_dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           std::streamsize(bytes.size()));
    }
    std::string board_name(const ROW& row) const
    {
        return std::string(row.board) == "sfl_v2" ? (m_dir / "sfl_v2.json").string() : row.board;
    }
    // The in-socket unit's device runs in its own mode on its own cable,
    // the serial configuration flash of the cable in active-serial mode.
    ZENTREL_PROGRAM_RUN pgm(const std::string& operation) const
    {
        if (m_in_socket)
            return tool("zentrel_pgm", {"-c", "MasterLancer", "-m", "SD", "-o", operation});
        return tool("zentrel_pgm", {"-c", "1", "-m", m_active_serial ? "AS" : "JTAG", "-o", operation});
    }
    // What the board's memories hold, as simboard shows them.
    std::string memories(const ROW& row) const
    {
        std::vector<std::string> show = {"show", board_name(row)};
        if (m_in_socket)
            show.push_back("socket_unit");
        std::istringstream lines(tool("simboard", show).out);
        std::string line, kept;
        while (std::getline(lines, line))
            if (line.find("bytes, crc32") != std::string::npos || line.find("bytes, CRC-32") != std::string::npos ||
                line.rfind("  block ", 0) == 0 || line.rfind("  done entries ", 0) == 0 ||
                line.rfind("  row ", 0) == 0 || line.rfind("  jtag steps ", 0) == 0 ||
                line.rfind("  erase pulses ", 0) == 0 || line.rfind("  word lines ", 0) == 0)
                kept += line + "\n";
        return kept;
    }
    void run_row(const ROW& row)
    {
        SCOPED_TRACE(row.name);
        const std::string board = board_name(row);
        m_in_socket = board.rfind("socket_unit", 0) == 0;
        m_active_serial = board == "asc";
        ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
        std::filesystem::remove_all(m_dir / "state");
        user_settings(row.user);
        for (const std::string& operation : row.before)
        {
            const ZENTREL_PROGRAM_RUN before = pgm(operation);
            ASSERT_EQ(before.status, 0) << operation << "\n" << before.out << before.err;
        }
        if (!row.fault.empty())
        {
            std::vector<std::string> words = {"fault", board};
            words.insert(words.end(), row.fault.begin(), row.fault.end());
            ASSERT_EQ(tool("simboard", words).status, 0);
        }
        const std::string held = memories(row);
        const ZENTREL_PROGRAM_RUN r = m_last = pgm(row.operation);
        EXPECT_EQ(r.status, 3) << r.out << r.err;
        EXPECT_EQ(r.out.find("Successfully performed"), std::string::npos) << r.out;
        const size_t at = r.err.find(row.cause);
        EXPECT_NE(at, std::string::npos) << r.out << r.err;
        if (at != std::string::npos)
        {
            EXPECT_EQ(r.err.find(row.cause, at + 1), std::string::npos) << "posted twice:\n" << r.err;
        }
        // Every error line but the closing one names something.
        std::istringstream lines(r.err);
        std::string line;
        std::map<std::string, int> errors;
        while (std::getline(lines, line))
            if (line.rfind("Error (", 0) == 0)
                ++errors[line];
        EXPECT_EQ(errors["Error (209012): Operation failed"], 1) << r.err;
        EXPECT_GE(errors.size(), 2u) << "no error names the cause:\n" << r.err;
        for (const auto& [text, count] : errors)
            EXPECT_EQ(count, 1) << text;
        if (row.unchanged)
        {
            EXPECT_EQ(memories(row), held);
        }
    }
};

const std::string BLANK_CHECK_CAUSE = "Error (209026): Blank-Check failed on device 1";
const std::string VERIFY_CAUSE = "Error (209027): Verification failed for device number 1";
const std::string OTHER_FPGA = "Error (209081): Can't use the file for the flash memory behind device 1. The flash "
                               "file was made for device ZC10A (JTAG ID code 0x02A07EFD), but the flash loader runs "
                               "on device ZT1A (JTAG ID code 0x020B1EFD).";
const char* const CRC = "81=1\n";

// The serial flash loader in page mode (version 1) and in speed mode
// (versions 2 and 3), with and without the CRC setting: data where the file
// is blank, a file for another FPGA, a flash that stays busy.
TEST_F(ZpgmFailureRows, SerialFlashLoaders)
{
    const struct
    {
        const char* board;
        const char* user;
    } loaders[] = {{"sfl_loaded", ""}, {"sfl_v2", ""}, {"sfl_v2", CRC}, {"sfl_speed", ""}, {"sfl_speed", CRC}};
    for (const auto& loader : loaders)
    {
        SCOPED_TRACE(std::string(loader.board) + (*loader.user != '\0' ? " with CRC" : ""));
        for (const char* operation : {"b;early.jic@1", "v;early.jic@1"})
        {
            const bool blank_check = operation[0] == 'b';
            run_row({"data where the file is blank", loader.board, {"p;late.jic@1"}, {}, loader.user, operation,
                     blank_check ? BLANK_CHECK_CAUSE.c_str() : VERIFY_CAUSE.c_str(), true});
        }
    }
    for (const char* board : {"sfl_loaded", "sfl_v2", "sfl_speed"})
    {
        SCOPED_TRACE(board);
        run_row({"other FPGA", board, {}, {}, "", "pv;other.jic@1", OTHER_FPGA.c_str(), true});
        run_row({"a file larger than the flash", board, {}, {}, "", "pv;larger.jic@1",
                 "Error (209089): Can't complete the operation on device 1: its file holds 33554432 bits for its "
                 "serial flash, but the flash found (KELSO16) holds 16777216",
                 true});
        // Page mode waits out its bulk erase's minutes of board time.
        run_row({"busy flash", board, {}, {"1", "sfl_flash_busy", "1"}, "", "p;early.jic@1",
                 "Error (209083): Device 1 did not finish the erase of its serial flash in time", false});
        // Each write 2.5 s: the erase waits that out, a page write outlasts
        // its poll (the file's data starts at page 128).
        run_row({"a page write that never ends in time", board, {}, {"1", "sfl_flash_slow", "2500000"}, "",
                 "p;late.jic@1",
                 "Error (209083): Device 1 did not finish the write of page 128 (address 0x00008000) of its serial "
                 "flash in time",
                 false});
    }
}

// A flash slower than the table's page time (3 ms a write): each page is
// confirmed by its status before the next, so the program succeeds truly
// and the flash holds the file.
TEST_F(ZpgmFailureRows, ASlowSerialFlashIsWaitedForPageByPage)
{
    for (const char* board : {"sfl_loaded", "sfl_v2", "sfl_speed"})
    {
        SCOPED_TRACE(board);
        const std::string path = board_name({"", board, {}, {}, "", "", "", false});
        ::setenv("ZENTREL_SIM_BOARDS", path.c_str(), 1);
        std::filesystem::remove_all(m_dir / "state");
        ASSERT_EQ(tool("simboard", {"fault", path, "1", "sfl_flash_slow", "3000"}).status, 0);
        for (const char* operation : {"p;late.jic@1", "v;late.jic@1"})
        {
            const ZENTREL_PROGRAM_RUN r = pgm(operation);
            EXPECT_EQ(r.status, 0) << operation << "\n" << r.out << r.err;
        }
    }
}

TEST_F(ZpgmFailureRows, QuadSpiNandAndParallelFlashLoaders)
{
    const char* const ECC = "83=1\n";
    const char* const NAND_UNCORRECTABLE = "Error (209089): Can't complete the operation on device 1: page 0 of block 0 "
                                           "of its NAND flash (address 0x00000000) read 3 times with more bit errors "
                                           "in its 128-byte unit 0 than the ECC corrects";
    const ROW rows[] = {
        {"quad-SPI: other FPGA", "qpfl", {}, {}, "", "pv;qspi_other.pof@1", OTHER_FPGA.c_str(), true},
        {"quad-SPI: a file for a larger group", "qpfl", {}, {}, "", "pv;qspi_512.pof@1",
         "Error (209079): Programmer Object File (512Mb) is larger than the Quad SPI Flash device QSPI_128Mb", true},
        // The flash's first write is the loader's set-up of its registers.
        {"quad-SPI: busy flash", "qpfl", {}, {"1", "qpfl_flash_busy", "1"}, "", "p;qspi.pof@1",
         "Error (209083): Device 1 did not finish a register write of its quad-SPI flash in time", false},
        {"quad-SPI: the second flash of a pair busy", "qpfl_pair", {}, {"1", "qpfl_flash_busy", "2"}, "",
         "p;qspi_512.pof@1", "Error (209083): Device 1 did not finish a register write of its quad-SPI flash in time",
         false},
        {"NAND: other FPGA", "npfl", {}, {}, "", "pv;nand_other.pof@1", OTHER_FPGA.c_str(), true},
        {"NAND: never ready", "npfl", {}, {"1", "nand_never_ready", "1"}, "", "p;nand.pof@1",
         "Error (209083): Device 1 did not finish a write or erase of its NAND flash in time", false},
        {"NAND: write-protected", "npfl", {}, {"1", "nand_write_protected", "1"}, "", "p;nand.pof@1",
         "Error (209082): The NAND flash memory behind device 1 is write-protected", true},
        {"parallel: other FPGA", "pfl", {}, {}, "", "pv;cfi_other.pof@1", OTHER_FPGA.c_str(), true},
        {"parallel: program error", "pfl", {}, {"1", "pfl_program_error", "5"}, "", "p;cfi.pof@1",
         "Error (209048): Program (flash 1 (ZCF512P), status 0x", false},
        {"parallel: buffer overflow", "pfl", {}, {"1", "pfl_buffer_overflow", "1"}, "", "p;cfi.pof@1",
         "Error (209048): Program (flash 1 (ZCF512P), status 0x", false},
        {"parallel: never ready", "pfl", {}, {"1", "pfl_never_ready", "1"}, "", "p;cfi.pof@1",
         "Error (209083): Device 1 did not finish the erase of flash 1 (ZCF512P) in time", false},
        // Each of the two flashes fails, each named.
        {"parallel: both flashes fail", "pfl", {}, {"1", "pfl_program_error", "5"}, "", "p;cfi2.pof@1",
         "Error (209048): Program (flash 2 (ZCF512P), status 0x", false},
        {"NAND: a page the ECC can't correct, in a verify", "npfl", {"p;nand.pof@1"},
         {"1", "nand_flip_two_bits", "0x0"}, ECC, "v;nand.pof@1", NAND_UNCORRECTABLE, true},
        {"NAND: a page the ECC can't correct, in an examine", "npfl", {"p;nand.pof@1"},
         {"1", "nand_flip_two_bits", "0x0"}, ECC, "e;ex.pof;NAND_512Mb@1", NAND_UNCORRECTABLE, true},
        // The loader released the flash interface at the end of the run
        // before: this run asks for it afresh and is refused.
        {"NAND: never granted after an earlier run", "npfl", {"p;nand.pof@1"}, {"1", "nand_never_granted", "1"}, "",
         "v;nand.pof@1", "Error (209064): Failed to get access to the flash interface", true},
    };
    for (const ROW& row : rows)
        run_row(row);
}

// A secure-family FPGA, configuration devices and CPLDs: a device fault, a
// file for another device.
TEST_F(ZpgmFailureRows, CpldsAndConfigurationDevices)
{
    const std::string other = "Error (209015): Can't configure device. Expected JTAG ID code 0x";
    const char* const ERASE_NEVER_ENDS = "Error (209091): Device 1 does not read erased after the erase of its user "
                                         "flash (second sector) -- the erase did not complete in its time";
    const auto REFUSED = [](const char* what) {
        return "Error (209089): Can't complete the operation on device 1: the in-socket programming unit refused to " +
               std::string(what);
    };
    const ROW rows[] = {
        {"secure FPGA: a design for another device", "sample", {}, {}, "", "p;ZC10A.sof@1",
         "Error (209089): Can't complete the operation on device 1: Expected JTAG ID code 0x02A07EFD, but found "
         "0x020B1EFD",
         true},
        {"Marrel1: a part that holds data", "socket_unit", {"pv;ZM1C4.pof"}, {}, "", "p;ZM1C4_2.pof",
         "Error (209087): Device 1 is one-time programmable and already holds data", true},
        {"Marrel1: a verify of another file", "socket_unit", {"p;ZM1C4.pof"}, {}, "", "v;ZM1C4_2.pof",
         "Error (209048): Verify (block 0, word 0: read 0xEB25, expected 0xFA8; words differing: 1084) failure on "
         "device number 1",
         true},
        {"Marrel1: erase", "socket_unit", {}, {}, "", "r;ZM1C4.pof",
         "Error (209086): Device 1 is one-time programmable -- it can't be erased", true},
        {"Marrel1: a block that won't program", "socket_unit", {}, {"socket_unit", "stuck_block", "3"}, "",
         "p;ZM1C4.pof", "Error (209084): Device 1 reported status 0x0 after programming block 3", false},
        {"Marrel2: busy", "marrel2", {}, {"1", "busy_forever", "1"}, "", "p;ZM2P32.pof@1",
         "Error (209083): Device 1 did not finish the erase in time", false},
        {"Marrel2: error status", "marrel2", {}, {"1", "error_status", "1"}, "", "p;ZM2P32.pof@1",
         "Error (209084): Device 1 reported status 0x2 after the erase", false},
        {"Marrel2: other device", "marrel2", {}, {}, "", "p;ZT4.pof@1", other.c_str(), true},
        {"Tallow: status 11", "tallow", {}, {"1", "status_11", "1"}, "", "p;ZT4.pof@1",
         "Error (209084): Device 1 reported status 0x3 after the erase", false},
        {"Tallow: no ready at ISP entry", "tallow", {}, {"1", "no_isp_ready", "1"}, "", "p;ZT4.pof@1",
         "Error (209085): Device 1 did not show ready after entering ISP mode", true},
        {"Tallow: other device", "tallow", {}, {}, "", "p;ZM2P32.pof@1", other.c_str(), true},
        {"Tallow: a device of the shared ID code", "tallow", {}, {}, "", "p;ZT8.pof@1",
         "Error (209090): The file is for ZT8, but device 1 answers with silicon ID 0x0410", true},
        {"Tallow: a hosted device's file", "tallow", {}, {}, "", "p;ZTS16.pof@2",
         "Error (209015): Can't configure device. Expected JTAG ID code 0x020A40DD for device 2, but found JTAG ID "
         "code 0x0100A0DD.",
         true},
        {"Quenby: other device", "quenby", {}, {}, "", "p;ZQ04SA.pof@1", other.c_str(), true},
        {"BrelkII: an erase that never ends on a blank part", "brelkii", {}, {"1", "busy_forever", "1"}, "",
         "p;ZB2C240.pof@1", ERASE_NEVER_ENDS, true},
        {"BrelkII: an erase that never ends on a programmed part", "brelkii", {"p;ZB2C240.pof@1"},
         {"1", "busy_forever", "1"}, "", "p;ZB2C240_2.pof@1", ERASE_NEVER_ENDS, true},
        {"Rendal: a cell that won't program", "rendal", {}, {"1", "stuck_cell", "131072"}, "", "p;ZB7128AE.pof@1",
         "Error (209048): Verify (word line 2, column 0: read 0x9E928C4B, expected 0x9E928C4A; words differing: 1) "
         "failure on device number 1",
         false},
        {"Rendal: an erase that never ends", "rendal", {"p;ZB7128AE.pof@1"}, {"1", "erase_stuck", "1"}, "",
         "r;ZB7128AE.pof@1", "Error (209026): Blank-Check failed on device 1", true},
        {"Rendal: no silicon id", "rendal", {}, {"1", "no_silicon_id", "1"}, "", "p;ZB7128AE.pof@1",
         "Error (209025): Can't recognize silicon ID for device 1", true},
        {"BrelkII: a bit that won't program", "brelkii", {}, {"1", "stuck_bit", "5"}, "", "pv;ZB2C240.pof@1",
         "Error (209048): Verify (configuration flash, address 0x00000000) failure on device number 1", false},
        {"BrelkII: other device", "brelkii", {}, {}, "", "p;ZBV570.pof@1", other.c_str(), true},
        {"Rendal: other device", "rendal", {}, {}, "", "p;ZB7256B.pof@1", other.c_str(), true},
        {"active serial: a flash that stays busy", "asc", {}, {"active_serial", "as_busy_forever", "1"}, "",
         "pv;KELSO128.pof",
         "Error (209083): Device 1 did not finish the erase of its serial flash in time -- its status still showed "
         "it busy",
         false},
        {"active serial: protected sectors", "asc", {}, {"active_serial", "as_protected", "1"}, "", "pv;KELSO128.pof",
         "Error (209077): Can't erase or program protected sectors in the Kelso/Kelsq device", true},
        {"Sorvik in the socket: a file for another device", "socket_unit_sorvik", {}, {}, "", "pv;ZK7064S.pof",
         "Error (209089): Can't complete the operation on device 1: the file is for ZK7064S, but the device in the "
         "socket answers with silicon ID ABCDEFGH (A), that of ZK7032S",
         true},
        {"Marrel1: the unit refuses its reset", "socket_unit", {}, {"socket_unit", "failing_param", "69"}, "",
         "pv;ZM1C4.pof", REFUSED("set parameter 69 (the unit's reset)"), true},
        {"Marrel1: the unit refuses the read set-up", "socket_unit", {}, {"socket_unit", "failing_param", "110"}, "",
         "pv;ZM1C4.pof", REFUSED("set parameter 110 (the Marrel1 read set-up)"), false},
        {"Marrel1: the unit refuses the block status", "socket_unit", {}, {"socket_unit", "failing_param", "102"},
         "", "pv;ZM1C4.pof", REFUSED("read parameter 102 (the Marrel1 block status)"), false},
        {"Marrel1: the unit refuses a supply voltage", "socket_unit", {}, {"socket_unit", "failing_param", "117"},
         "", "pv;ZM1C4.pof", REFUSED("set parameter 117 (a supply voltage)"), false},
        {"Marrel1: the unit refuses a delay", "socket_unit", {}, {"socket_unit", "failing_param", "121"}, "",
         "pv;ZM1C4.pof", REFUSED("set parameter 121 (a delay)"), false},
        {"Sorvik in a chain: a file for another device", "sorvik_chain", {}, {}, "", "pv;ZK7064S.pof@2",
         "Error (209089): Can't complete the operation on device 2: the file is for ZK7064S (JTAG ID code "
         "0x02B51EFD), but the chain of the board sorvik_chain holds ZK7032S (JTAG ID code 0x02B50EFD) there",
         true},
    };
    for (const ROW& row : rows)
        run_row(row);
}

// Examine of a read-protected part: the part reads its design as ones, so
// the run fails naming the protection, and an older file of that name stays.
TEST_F(ZpgmFailureRows, ExamineOfAReadProtectedPartWritesNoFile)
{
    const std::string PROTECTED = "Error (209089): Can't complete the operation on device 1: the device is "
                                  "read-protected (its ";
    const ROW rows[] = {
        {"BrelkII", "brelkii", {"pvl;ZB2C240.pof@1"}, {}, "", "e;sec.pof;ZB2C240@1",
         PROTECTED + "security bits are programmed)", true},
        {"Rendal", "rendal", {"pvl;ZB7128AE.pof@1"}, {}, "", "e;sec.pof;ZB7128AE@1",
         PROTECTED + "security cells are programmed)", true},
    };
    for (const ROW& row : rows)
    {
        std::ofstream(m_dir / "sec.pof") << "an older file";
        run_row(row);
        std::ifstream kept(m_dir / "sec.pof");
        const std::string held((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
        EXPECT_EQ(held, "an older file") << row.name;
    }
}

// A TDO stuck high on each loader board is a broken chain, never a design
// without its flash loader.
TEST_F(ZpgmFailureRows, AStuckTdoOnALoaderBoardIsABrokenChain)
{
    const struct
    {
        const char* board;
        const char* operation;
    } boards[] = {{"sfl", "v;early.jic@1"},    {"sfl_loaded", "pv;early.jic@1"}, {"qpfl", "pv;qspi.pof@1"},
                  {"qpfl_pair", "v;qspi.pof@1"}, {"npfl", "pv;nand.pof@1"},     {"pfl", "v;cfi.pof@1"}};
    for (const auto& row : boards)
    {
        SCOPED_TRACE(row.board);
        ::setenv("ZENTREL_SIM_BOARDS", row.board, 1);
        std::filesystem::remove_all(m_dir / "state");
        ASSERT_EQ(tool("simboard", {"fault", row.board, "1", "tdo_stuck", "high"}).status, 0);
        const ZENTREL_PROGRAM_RUN r = pgm(row.operation);
        EXPECT_EQ(r.status, 3) << r.out << r.err;
        const std::string broken = "Error (209040): Can't access JTAG chain\n";
        const size_t at = r.err.find(broken);
        ASSERT_NE(at, std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(broken, at + 1), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Flash Loader IP not loaded"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("Info (209095)"), std::string::npos) << "the letter I is no cure:\n" << r.out;
        EXPECT_EQ(r.out.find("Successfully performed"), std::string::npos) << r.out;
    }
}

// A chain scan can't tell devices of one JTAG ID code apart: the listing
// names each of them and what decides, never one of them as the device.
TEST_F(ZpgmFailureRows, AutoDetectNamesEveryDeviceOfASharedIdCode)
{
    ::setenv("ZENTREL_SIM_BOARDS", "tallow", 1);
    const ZENTREL_PROGRAM_RUN listed = tool("zentrel_pgm", {"-c", "1", "-a"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    const std::string shared =
        "  0100A0DD   ZT16, ZT4 or ZT8 (they share this JTAG ID code: the silicon ID tells them apart)\n";
    const size_t first = listed.out.find(shared);
    ASSERT_NE(first, std::string::npos) << listed.out;
    EXPECT_EQ(listed.out.find(shared, first + shared.size()), first + shared.size()) << "the ZT4 and the ZT8 alike";
    EXPECT_EQ(listed.out.find("   ZT4\n"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("  020B1EFD   ZT1A\n"), std::string::npos) << "a code of one device keeps its name";
}

// Quenby flash FPGAs over JTAG (board quenby: device 2 a ZQ04SA) and in
// the fast mode through the flash-access IP of their helper images (board
// quenby_fast: device 2 a ZQ08SA), device 2 programmed before the fault:
// the helper image's configuration within a run says nothing of its own
// outcome, and a failed step names itself.
TEST_F(ZpgmFailureRows, QuenbyOverJtagAndThroughTheHelperImage)
{
    const std::vector<std::string> jtag = {"p;ZQ04SA.pof@2"}, fast = {"p;ZQ08SA.pof@2"};
    const char* const ERASE_CHECK =
        "Error (209084): Device 2 reported status 0x0 after the erase -- its configuration check reads 0";
    // The IP answers for a whole sector; over JTAG the word is named.
    const char* const PROGRAM = "Error (209048): Program (sector UFM1) failure on device number 2";
    const char* const VERIFY = "Error (209048): Verify (sector UFM1) failure on device number 2";
    const char* const DONE_ENTRIES = "Error (209048): ICB done bit programing failure on device number 2";
    const ROW rows[] = {
        {"JTAG: the configuration check reads 0", "quenby", jtag, {"2", "check_bit_zero", "1"}, "", "pv;ZQ04SA.pof@2",
         ERASE_CHECK, false},
        {"JTAG: a word that reads 0 after the erase", "quenby", jtag, {"2", "unerasable_word", "20000"}, "",
         "pv;ZQ04SA.pof@2", "Error (209048): Verify (address 0x00013880) failure on device number 2", false},
        {"JTAG: done entries that do not take", "quenby", jtag, {"2", "no_done_words", "1"}, "", "pv;ZQ04SA.pof@2",
         DONE_ENTRIES, false},
        {"fast: a memory of the IP fails a program", "quenby_fast", fast, {"2", "ip_memory_fails", "1"}, "",
         "pv;ZQ08SA.pof@2", PROGRAM, false},
        {"fast: a memory of the IP fails a verify", "quenby_fast", fast, {"2", "ip_memory_fails", "1"}, "",
         "v;ZQ08SA.pof@2", VERIFY, true},
        {"fast: the IP's counter runs ahead", "quenby_fast", fast, {"2", "ip_counter_ahead", "3"}, "",
         "pv;ZQ08SA.pof@2", PROGRAM, false},
        {"fast: background entry is refused", "quenby_fast", fast, {"2", "bgp_refused", "1"}, "", "pv;ZQ08SA.pof@2",
         ERASE_CHECK, false},
        {"fast: the configuration check reads 0", "quenby_fast", fast, {"2", "check_bit_zero", "1"}, "",
         "pv;ZQ08SA.pof@2", ERASE_CHECK, false},
        {"fast: done entries that do not take", "quenby_fast", fast, {"2", "no_done_words", "1"}, "",
         "pv;ZQ08SA.pof@2", DONE_ENTRIES, false},
        {"fast: a file the flash does not hold", "quenby_fast", fast, {}, "", "v;ZQ08SA_2.pof@2", VERIFY, true},
        {"fast: a programmed device is not blank", "quenby_fast", fast, {}, "", "b;ZQ08SA.pof@2",
         "Error (209048): Blank-Check (sector UFM1) failure on device number 2", true},
        {"fast: a file for another device", "quenby_fast", fast, {}, "", "pv;ZQ02SA.pof@2",
         "Error (209015): Can't configure device. Expected JTAG ID code 0x03100EFD for device 2, but found JTAG ID "
         "code 0x0310DEFD.",
         true},
    };
    for (const ROW& row : rows)
    {
        run_row(row);
        EXPECT_FALSE(m_last.out.find("Info (209011)") != std::string::npos ||
                     m_last.out.find("Info (209060)") != m_last.out.rfind("Info (209060)"))
            << "the helper image's configuration posted outcome lines of its own:\n"
            << m_last.out;
    }
}

// A Tallow device programmed with data all through, verified against a
// file of the same first 128 KiB and blank after: the blank tail is read
// and compared with the erased value, as a blank check would.
class ZpgmTallowBlankTail : public ZpgmFailureRows
{
protected:
    void SetUp() override
    {
        ZpgmFailureRows::SetUp();
        for (const auto& [device, bytes] : std::map<std::string, size_t>{{"ZT4", 1 << 19}, {"ZTS16", 1 << 21}})
        {
            std::vector<uint8_t> full(bytes);
            std::mt19937 random(11);
            for (uint8_t& byte : full)
                byte = uint8_t(random());
            std::vector<uint8_t> tail(full.begin(), full.begin() + (1 << 17));
            tail.resize(bytes, 0xFF);
            raw(device + "_full.raw", full);
            raw(device + "_tail.raw", tail);
            pgmfile_make({"--device", device, "--input", device + "_full.raw", "-o", device + "_full.pof"});
            pgmfile_make({"--device", device, "--input", device + "_tail.raw", "-o", device + "_tail.pof"});
        }
    }
    // The hosted ZTS16 only with the block-based algorithm: the older one
    // serves the plain devices alone.
    void verify_tails(bool hosted_too)
    {
        run_row({"ZT4", "tallow", {"p;ZT4_full.pof@1"}, {}, "", "v;ZT4_tail.pof@1",
                 "Error (209048): Verify (address 0x00020000) failure on device number 1", true});
        if (hosted_too)
            run_row({"hosted ZTS16", "tallow", {"p;ZTS16_full.pof@3"}, {}, "", "v;ZTS16_tail.pof@3",
                     "Error (209048): Verify (address 0x00020000) failure on device number 3", true});
    }
};

TEST_F(ZpgmTallowBlankTail, VerifyReadsThePagesTheFileLeavesBlank)
{
    verify_tails(true);
}

TEST_F(ZpgmTallowBlankTail, TheRevertedAlgorithmReadsThemToo)
{
    settings("PGME_REVERT_TALLOW_ALGO=1\n");
    verify_tails(false);
}

// The reverted Tallow algorithm fails with the same causes.
TEST_F(ZpgmFailureRows, TallowRevertedAlgorithm)
{
    settings("PGME_REVERT_TALLOW_ALGO=1\n");
    const ROW rows[] = {
        {"status 11", "tallow", {}, {"1", "status_11", "1"}, "", "p;ZT4.pof@1",
         "Error (209084): Device 1 reported status 0x3 after the erase", false},
        {"busy", "tallow", {}, {"1", "busy_forever", "1"}, "", "p;ZT4.pof@1",
         "Error (209085): Device 1 did not show ready after entering ISP mode", true},
        {"no ready after an address", "tallow", {}, {"1", "no_address_ready", "1"}, "", "p;ZT4.pof@1",
         "Error (209085): Device 1 did not show ready after an address shift", false},
    };
    for (const ROW& row : rows)
        run_row(row);
}

}  // namespace

namespace {

// Examine of the flashes behind a loader goes to flash_examine.pof in the
// working folder: a file there is replaced (and the line says so), the name
// the user gave is named as not used, and the examined file verifies
// against the flash it came from.
class ZpgmLoaderExamine : public ZpgmFailureRows
{
};

TEST_F(ZpgmLoaderExamine, FlashExaminePofRoundTripsOnEveryLoaderFamily)
{
    const struct
    {
        const char* board;
        const char* file;
        const char* group;
    } loaders[] = {{"qpfl", "qspi.pof", "QSPI_128Mb"}, {"npfl", "nand.pof", "NAND_512Mb"}, {"pfl", "cfi.pof", "CFI_512Mb"}};
    for (const auto& loader : loaders)
    {
        SCOPED_TRACE(loader.board);
        ::setenv("ZENTREL_SIM_BOARDS", loader.board, 1);
        std::filesystem::remove_all(m_dir / "state");
        std::filesystem::remove(m_dir / "ex.pof");
        ASSERT_EQ(pgm(std::string("p;") + loader.file + "@1").status, 0);
        std::ofstream(m_dir / "flash_examine.pof") << "an older file";
        const ZENTREL_PROGRAM_RUN examined = pgm(std::string("e;ex.pof;") + loader.group + "@1");
        ASSERT_EQ(examined.status, 0) << examined.out << examined.err;
        const std::string path = (m_dir / "flash_examine.pof").string();
        EXPECT_NE(examined.out.find("Info (213063): The file name ex.pof is not used: examined data of flash memories "
                                    "behind a flash loader goes to " + path),
                  std::string::npos)
            << examined.out;
        EXPECT_NE(examined.out.find("to file " + path + ", replacing the file there..."), std::string::npos)
            << examined.out;
        EXPECT_FALSE(std::filesystem::exists(m_dir / "ex.pof"));
        const ZENTREL_PROGRAM_RUN verified = pgm("v;flash_examine.pof@1");
        EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
    }
}

// An examined file that cannot be made (its folder is missing, a folder
// stands where it goes) fails the run before any device is touched: the
// run never reports success and then finds it has nowhere to write.
TEST_F(ZpgmLoaderExamine, AFileThatCannotBeMadeFailsBeforeTheDevicesAreRun)
{
    std::filesystem::create_directory(m_dir / "flash_examine.pof");
    const std::string missing = (m_dir / "missing" / "back.jic").string();
    // A FIFO would take the examined data only once some reader opened it.
    const std::string fifo = (m_dir / "fifo.pof").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink(fifo, m_dir / "to_fifo.jic");
    const struct
    {
        const char* board;
        std::string operation;
        std::string path;
    } rows[] = {
        {"sfl_loaded", "e;" + missing + ";ZS16@1", missing},
        {"qpfl", "e;ex.pof;QSPI_128Mb@1", (m_dir / "flash_examine.pof").string()},
        {"brelkii", "e;" + (m_dir / "missing" / "cpld.pof").string() + ";ZB2C240@1",
         (m_dir / "missing" / "cpld.pof").string()},
        {"brelkii", "e;fifo.pof;ZB2C240@1", fifo},
        {"sfl_loaded", "e;to_fifo.jic;ZS16@1", (m_dir / "to_fifo.jic").string()},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.board);
        ::setenv("ZENTREL_SIM_BOARDS", row.board, 1);
        const ZENTREL_PROGRAM_RUN r = pgm(row.operation);
        EXPECT_EQ(r.status, 3) << r.out << r.err;
        EXPECT_NE(r.err.find("Error (16109): Unable to write to file " + row.path + "\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("Successfully performed"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Info (209060)"), std::string::npos) << "the devices were run:\n" << r.out;
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir / "missing"));
}


// Active serial, the configuration devices and their chains.

// A TDO that sticks high once the chain was scanned (the run before went
// well) is a broken chain, never a device answering another ID code: the
// place reads all ones, which no device answers, on the configuration-device
// boards, in both Tallow algorithms, the hosted Tallow and Quenby alike.
TEST_F(ZpgmFailureRows, AStuckTdoAfterAGoodRunIsABrokenChain)
{
    const char* const BROKEN = "Error (209040): Can't access JTAG chain";
    const ROW rows[] = {
        {"Marrel2: first device", "marrel2", {"p;ZM2P32.pof@1"}, {"1", "tdo_stuck", "high"}, "", "v;ZM2P32.pof@1",
         BROKEN, true},
        {"Marrel2: the last device", "marrel2", {"p;ZM2P32.pof@2"}, {"4", "tdo_stuck", "high"}, "",
         "v;ZM2P32.pof@2", BROKEN, true},
        {"Tallow", "tallow", {"p;ZT4.pof@1"}, {"1", "tdo_stuck", "high"}, "", "pv;ZT4.pof@1", BROKEN, true},
        {"Tallow: the hosted device", "tallow", {"p;ZTS16.pof@3"}, {"4", "tdo_stuck", "high"}, "", "v;ZTS16.pof@3",
         BROKEN, true},
        {"Quenby", "quenby", {"p;ZQ04SA.pof@2"}, {"2", "tdo_stuck", "high"}, "", "v;ZQ04SA.pof@2", BROKEN, true},
    };
    for (const ROW& row : rows)
        run_row(row);
    settings("PGME_REVERT_TALLOW_ALGO=1\n");
    run_row({"Tallow, reverted algorithm", "tallow", {"p;ZT4.pof@1"}, {"4", "tdo_stuck", "high"}, "", "v;ZT4.pof@1",
             BROKEN, true});
}


// A command of the active-serial flash that the cable does not carry names
// the step and its address, beside the cable's own answer.
TEST_F(ZpgmFailureRows, AnActiveSerialCommandTheCableDoesNotCarry)
{
    const std::string NOT_CARRIED = "Error (209089): Can't complete the operation on device 1: the cable's "
                                    "active-serial port did not carry the serial flash's ";
    const struct
    {
        const char* opcode;
        const char* operation;
        std::string step;
        bool unchanged;
    } commands[] = {
        {"0x0B", "v;KELSO128.pof", "fast read command (0x0B) at address 0x00000000", true},
        {"0xD8", "p;KELSO128.pof", "sector erase command (0xD8) at address 0x00000000", true},
        {"0x02", "p;KELSO128.pof", "page program command (0x02) at address 0x00000000", false},
        {"0x05", "p;KELSO128.pof", "read status command (0x05)", true},
        {"0x06", "r;KELSO128.pof", "write enable command (0x06)", true},
    };
    for (const auto& command : commands)
        run_row({command.opcode, "asc", {}, {"cable", "as_command_fails", command.opcode}, "", command.operation,
                 NOT_CARRIED + command.step, command.unchanged});
}


// A chain description's flag that the device's algorithm does not take is
// named once as not used (the programmer window saves its preferences with
// every device), and the run does the rest of its work.
TEST_F(ZpgmFailureRows, AChainDescriptionFlagNoAlgorithmTakesIsNamedAsNotUsed)
{
    const struct
    {
        const char* board;
        const char* mode;
        const char* device;
        const char* flags;
        std::vector<std::string> unused;
        const char* rest;  // the devices after the first
    } rows[] = {
        {"asc", "AS", "KELSO128", "background init_configuration halt", {"background", "init_configuration", "halt"},
         ""},
        {"marrel2", "JTAG", "ZM2P32", "background halt", {"background", "halt"},
         "Device \"ZM2P32\" {\n}\nDevice \"ZM2P32\" {\n}\nDevice \"ZT1A\" {\n}\n"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.board);
        ::setenv("ZENTREL_SIM_BOARDS", row.board, 1);
        std::filesystem::remove_all(m_dir / "state");
        std::string cdf = std::string("ChainDescriptionFile 1;\nMode ") + row.mode + ";\nDevice \"" + row.device +
                          "\" {\n File \"" + row.device + ".pof\";\n Operation 0x3;\n Flags " + row.flags + ";\n}\n" + row.rest;
        std::ofstream(m_dir / "flags.cdf") << cdf;
        const ZENTREL_PROGRAM_RUN r = tool("zentrel_pgm", {"-c", "1", "flags.cdf"});
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_TRUE(has(r, "Successfully performed")) << r.out << r.err;
        for (const std::string& flag : row.unused)
        {
            const std::string named = "Warning (209096): The flag " + flag +
                                      " of device 1 is not used -- no algorithm of "
                                      "this run takes it for that device\n";
            const size_t at = r.err.find(named);
            EXPECT_NE(at, std::string::npos) << r.err;
            if (at != std::string::npos)
            {
                EXPECT_EQ(r.err.find(named, at + 1), std::string::npos) << "posted twice:\n" << r.err;
            }
        }
    }
}

}  // namespace

namespace {

// The CPLD families tried as a new user tries them (rows of h136): the
// Sorvik devices of a JTAG chain, played through generated STAPL files.
class ZpgmCpldRows : public ZpgmFailureRows
{
protected:
    void SetUp() override
    {
        ZpgmFailureRows::SetUp();
        pgmfile_make({"--device", "ZK7032S", "--seed", "1", "-o", "ZK7032S.pof"});
        pgmfile_make({"--device", "ZK7032S", "--seed", "2", "-o", "ZK7032S_2.pof"});
        pgmfile_make({"--device", "ZK7064S", "--seed", "2", "-o", "ZK7064S_2.pof"});
    }
};

TEST_F(ZpgmCpldRows, SorvikInAChainNamesTheDeviceAndPassesOverNoLetter)
{
    const std::vector<std::string> programmed = {"p;ZK7032S.pof@2"};
    const ROW rows[] = {
        {"a verify of another file", "sorvik_chain", programmed, {}, "", "v;ZK7032S_2.pof@2",
         "Error (209027): Verification failed for device number 2", true},
        {"a programmed device is not blank", "sorvik_chain", programmed, {}, "", "b;ZK7032S.pof@2",
         "Error (209026): Blank-Check failed on device 2", true},
        // The file secures only in its Program action.
        {"secure without program", "sorvik_chain", programmed, {}, "", "vl;ZK7032S.pof@2",
         "Error (209089): Can't complete the operation on device 2: in JTAG mode its security bits are programmed "
         "only together with its design",
         true},
        {"secure alone", "sorvik_chain", {}, {}, "", "l;ZK7032S.pof@2",
         "Error (209089): Can't complete the operation on device 2: in JTAG mode its security bits are programmed "
         "only together with its design",
         true},
    };
    for (const ROW& row : rows)
        run_row(row);
}

// A secured part reads its design as ones: its verify names the protection.
// A blank check names the first word that reads programmed.
TEST_F(ZpgmCpldRows, ASecuredPartNamesItsProtectionAndABlankCheckItsWord)
{
    const std::string PROTECTED = "Error (209089): Can't complete the operation on device 1: the device is "
                                  "read-protected (its ";
    const char* const VERIFIED = " are programmed): it reads its design as ones, so it can't be verified against a file";
    const ROW rows[] = {
        {"BrelkII: a verify of a secured part", "brelkii", {"pvl;ZB2C240.pof@1"}, {}, "", "v;ZB2C240.pof@1",
         PROTECTED + "security bits" + VERIFIED, true},
        {"Rendal: a verify of a secured part", "rendal", {"pvl;ZB7128AE.pof@1"}, {}, "", "v;ZB7128AE.pof@1",
         PROTECTED + "security cells" + VERIFIED, true},
        {"Rendal: a programmed part is not blank", "rendal", {"p;ZB7128AE.pof@1"}, {}, "", "b;ZB7128AE.pof@1",
         "Error (209048): Blank-Check (word line 2, column 0: read 0x9E928C4A, erased 0xFFFFFFFF) failure on device "
         "number 1",
         true},
        {"Sorvik in the socket: a programmed part is not blank", "socket_unit_sorvik", {"p;ZK7032S.pof"}, {}, "",
         "b;ZK7032S.pof",
         "Error (209048): Blank-Check (column 0, address 0x0000: read 0xEB25, erased 0xFFFF) failure on device number 1",
         true},
    };
    for (const ROW& row : rows)
        run_row(row);
}

// A Marrel2 device whose word 0 still holds its finalisation bit (erased,
// or examined while blank) differs from every file: the verify says so.
TEST_F(ZpgmCpldRows, Marrel2VerifyNamesADeviceThatIsNotFinalised)
{
    const char* const NOT_FINALISED = "Error (209089): Can't complete the operation on device 1: the device is not "
                                      "finalised (bit 30 of its word 0 reads 1)";
    const ROW rows[] = {
        {"erased after a program", "marrel2", {"p;ZM2P32.pof@1", "r;ZM2P32.pof@1"}, {}, "", "v;ZM2P32.pof@1",
         NOT_FINALISED, true},
        {"the examined file of a blank device", "marrel2", {"e;blank.pof;ZM2P32@1"}, {}, "", "v;blank.pof@1",
         NOT_FINALISED, true},
    };
    for (const ROW& row : rows)
        run_row(row);
}

// A verify of one Sorvik device beside a program of another: the verified
// device is only read, and its difference is named.
TEST_F(ZpgmCpldRows, SorvikVerifyBesideAProgramLeavesTheVerifiedDevice)
{
    ::setenv("ZENTREL_SIM_BOARDS", "sorvik_chain", 1);
    ASSERT_EQ(pgm("p;ZK7064S.pof@3").status, 0);
    // Its rows and how often it was erased and programmed.
    const auto device_3 = [this] {
        std::istringstream lines(tool("simboard", {"show", "sorvik_chain"}).out);
        std::string line, kept;
        bool third = false;
        while (std::getline(lines, line))
        {
            if (line.rfind("device ", 0) == 0)
                third = line.rfind("device 3:", 0) == 0;
            if (third && (line.rfind("  row ", 0) == 0 || line.rfind("  jtag steps ", 0) == 0))
                kept += line + "\n";
        }
        return kept;
    };
    const std::string held = device_3();
    const ZENTREL_PROGRAM_RUN r =
        tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "p;ZK7032S.pof@2", "-o", "v;ZK7064S_2.pof@3"});
    EXPECT_EQ(r.status, 3) << r.out << r.err;
    EXPECT_NE(r.err.find("Error (209027): Verification failed for device number 3"), std::string::npos) << r.err;
    EXPECT_EQ(device_3(), held) << "the verified device was written";
    EXPECT_EQ(pgm("v;ZK7064S.pof@3").status, 0);
    EXPECT_EQ(pgm("v;ZK7032S.pof@2").status, 0) << "the programmed device holds its file";
}

}  // namespace

namespace {

// An option a chain description gives its elements, that no device of the
// run takes, is named once as not used (the command line refuses it).
TEST_F(ZpgmCpldRows, AChainDescriptionsOptionNoDeviceTakesIsNamedAsNotUsed)
{
    ::setenv("ZENTREL_SIM_BOARDS", "rendal", 1);
    for (const char* flag : {"background", "init_configuration", "halt"})
    {
        SCOPED_TRACE(flag);
        std::ofstream cdf(m_dir / "r.cdf");
        cdf << "ChainDescriptionFile 1;\nMode JTAG;\nDevice \"ZB7128AE\" {\n    File \""
            << (m_dir / "ZB7128AE.pof").string() << "\";\n    Operation 0x00000001;\n    Flags " << flag
            << ";\n}\n";
        for (const char* other : {"ZT1A", "ZB7128AE", "ZB7256B", "ZB3032A", "ZB7032AE", "ZB7160B"})
            cdf << "Device \"" << other << "\" {\n    Operation 0x00000000;\n}\n";
        cdf.close();
        const ZENTREL_PROGRAM_RUN r = tool("zentrel_pgm", {"-c", "1", (m_dir / "r.cdf").string()});
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        const std::string line = "Warning (209096): The flag " + std::string(flag) +
                                 " of device 1 is not used -- no algorithm of this run takes it for that device\n";
        const size_t at = r.err.find(line);
        ASSERT_NE(at, std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(line, at + 1), std::string::npos) << r.err;
    }
}

}  // namespace

namespace {

// Active serial on the half-size flash: a 16 Mbit file is compared and read
// in its first half only, and verify and examine say so; and a device index,
// which active serial has no place for, is refused as such.
class ZpgmActiveSerialRows : public ZpgmFailureRows
{
protected:
    ZENTREL_PROGRAM_RUN as(const std::vector<std::string>& operations) const
    {
        std::vector<std::string> words = {"-c", "1", "-m", "AS"};
        for (const std::string& operation : operations)
            words.insert(words.end(), {"-o", operation});
        return tool("zentrel_pgm", words);
    }
    static size_t count_of(const std::string& text, const std::string& piece)
    {
        size_t n = 0;
        for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
            ++n;
        return n;
    }
};

TEST_F(ZpgmActiveSerialRows, AHalfSizeFlashSaysItsVerifyAndExamineCoveredTheFirstHalf)
{
    ::setenv("ZENTREL_SIM_BOARDS", "asc_half", 1);
    std::filesystem::remove_all(m_dir / "state");
    pgmfile_make({"--device", "ZS16", "--size", std::to_string(0x200000), "--seed", "4", "-o", "s16.pof"});
    const ZENTREL_PROGRAM_RUN programmed = as({"p;s16.pof"});
    ASSERT_EQ(programmed.status, 0) << programmed.out << programmed.err;
    EXPECT_EQ(count_of(programmed.err, "Warning (209074)"), 1u) << programmed.err;
    EXPECT_EQ(count_of(programmed.err, "Warning (209097)"), 0u) << programmed.err;

    const ZENTREL_PROGRAM_RUN verified = as({"v;s16.pof"});
    EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
    EXPECT_EQ(count_of(verified.err, "Warning (209097): Only the first 8Mb of the 16Mb JTAG Indirect Configuration File (.jic) or "
        "Programming Object File (.pof) data were verified: the Serial Flash device at device 1 holds 8Mb\n"), 1u)
        << verified.err;

    const ZENTREL_PROGRAM_RUN examined = as({"e;out.pof;ZS16"});
    EXPECT_EQ(examined.status, 0) << examined.out << examined.err;
    EXPECT_EQ(count_of(examined.err, "Warning (209098): Only the first 8Mb of the 16Mb examined data were read: the Serial Flash device at "
        "device 1 holds 8Mb; the rest of the examined data is blank, not read\n"), 1u)
        << examined.err;

    // A whole flash's worth says nothing of a first part.
    pgmfile_make({"--device", "ZS16", "--size", std::to_string(0x100000), "--seed", "4", "-o", "s8.pof"});
    ASSERT_EQ(as({"p;s8.pof"}).status, 0);
    const ZENTREL_PROGRAM_RUN whole = as({"v;s8.pof"});
    EXPECT_EQ(whole.status, 0) << whole.out << whole.err;
    EXPECT_EQ(whole.err.find("Warning (20909"), std::string::npos) << whole.err;
}

TEST_F(ZpgmActiveSerialRows, ADeviceIndexIsRefusedAsNoPlaceOfActiveSerial)
{
    ::setenv("ZENTREL_SIM_BOARDS", "asc", 1);
    const struct
    {
        std::vector<std::string> operations;
        int index;
    } rows[] = {
        {{"v;KELSO128.pof@1", "b;KELSO128.pof@2"}, 1},
        {{"v;KELSO128.pof@2"}, 2},
        {{"v;KELSO128.pof", "b;KELSO128.pof@1"}, 1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.operations.back());
        const ZENTREL_PROGRAM_RUN r = as(row.operations);
        EXPECT_EQ(r.status, 2) << r.out << r.err;
        const std::string index = std::to_string(row.index);
        EXPECT_EQ(count_of(r.err, "Error (213022): Device index " + index +
                                      " can be used only in JTAG mode -- remove device index " + index +
                                      " or use JTAG mode\n"),
                  1u)
            << r.err;
        EXPECT_EQ(r.err.find("213021"), std::string::npos) << "a chain the mode has not: " << r.err;
    }
}

// A device named beside a file or an examine gets the cause that holds: a
// file for another flash is named so, not the name as illegal, and a .pof
// examine of the serial flash behind a loader is refused as the mode's, not
// as another device than the one detected.
TEST_F(ZpgmActiveSerialRows, ANamedFlashIsRefusedWithItsOwnCause)
{
    ::setenv("ZENTREL_SIM_BOARDS", "sample", 1);
    pgmfile_make({"--device", "ZS16", "--size", "65536", "--seed", "4", "-o", "f.pof"});
    const ZENTREL_PROGRAM_RUN other = as({"v;f.pof;ZS64"});
    EXPECT_NE(other.status, 0);
    EXPECT_EQ(count_of(other.err, "Error (210005): "), 1u) << other.err;
    EXPECT_EQ(other.err.find("213001"), std::string::npos) << other.err;

    ::setenv("ZENTREL_SIM_BOARDS", "sfl_loaded", 1);
    const ZENTREL_PROGRAM_RUN examined = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "e;x.pof;ZS16@1"});
    EXPECT_EQ(examined.status, 2) << examined.out << examined.err;
    EXPECT_EQ(count_of(examined.err, "Error (213006): Device ZS16 is not supported in the selected programming mode"),
              1u)
        << examined.err;
    EXPECT_EQ(examined.err.find("213004"), std::string::npos) << examined.err;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "x.pof"));
}

}  // namespace

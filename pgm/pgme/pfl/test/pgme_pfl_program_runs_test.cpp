// Erase, programming, verification and blank check of the flashes behind
// the loader as a user runs them: zentrel_pgm as a child process against
// loader boards of the tests' own, with the virtual clock; what reached a
// flash is checked through simboard's CRC of its array or an examine of it.
#include "pfl_runs_fixture.h"

#include <cstdlib>

namespace {

using namespace pfl_runs;

constexpr uint32_t BLOCK = 0x10000;  // the test flashes' erase blocks

// A flash whose known record has its status checked after every write.
const char* const CHECKED_FLASH = R"({"width": 16, "size": 262144, "block_size": 65536, "command_set": 1,
                                      "manufacturer": 137, "device": 8830})";

// The same flash with the AMD command set: data polling, no status register.
const char* const AMD_FLASH = R"({"width": 16, "size": 262144, "block_size": 65536, "command_set": 2,
                                  "manufacturer": 1, "device": 8946})";

// Two x16 flashes side by side on a 32-bit bus, and an x8 flash.
const std::string PAIR = R"({"width": 16, "chips": 2, "size": 524288, "block_size": 131072, "command_set": 1,
                             "manufacturer": 137, "device": 35090})";
const std::string X8 = R"({"width": 8, "size": 262144, "block_size": 65536, "command_set": 1, "manufacturer": 137,
                           "device": 18})";

class PflProgramRuns : public PflRuns
{
protected:
    // A .pof of one flash page at start: the bytes given, the rest of its
    // bytes counted.
    std::string pages(const std::string& name, uint32_t start, uint32_t bytes,
                      const std::vector<std::pair<uint32_t, uint8_t>>& set = {},
                      const std::string& density = "CFI_2Mb") const
    {
        PGMIO_BITFIELD data;
        data.set_file_kind(PGMIO_FILE_POF);
        data.set_device_name("ZT1A");
        data.set_flash_device_name(density);
        std::vector<uint8_t> counted(bytes);
        for (uint32_t b = 0; b < bytes; ++b)
            counted[b] = uint8_t(b * 7 + 3);
        for (const auto& [at, value] : set)
            counted[at - start] = value;
        data.add_section(PGM_POF_BLOCK_FLASH, start, PGM_BIT_ARRAY(counted.data(), bytes * 8));
        const std::string path = (m_dir / name).string();
        EXPECT_TRUE(PGMIO_CONTAINER::write_file(path, data));
        return path;
    }
    // pgmfile's .pof of seeded flash pages for the densities (bytes of each
    // page: size, "" for the whole flash).
    std::string made(const std::string& name, const std::string& densities, const std::string& seed,
                     const std::string& size = "") const
    {
        const std::string path = (m_dir / name).string();
        std::vector<std::string> command = {zentrel_program("pgmfile"), "make", "--device", "ZT1A", "--flash",
                                            densities, "--seed", seed, "-o", path};
        if (!size.empty())
            command.insert(command.end(), {"--size", size});
        const ZENTREL_PROGRAM_RUN r = zentrel_run_in(m_dir, command);
        EXPECT_EQ(r.status, 0) << r.err;
        return path;
    }
    // The first flash's bytes, as an examine reads them.
    std::vector<uint8_t> examined()
    {
        fs::remove(m_dir / "flash_examine.pof");
        const ZENTREL_PROGRAM_RUN r = pgm("e;pfl.pof@1");
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        PGMIO_BITFIELD data;
        if (!PGMIO_CONTAINER::read_file((m_dir / "flash_examine.pof").string(), data) || data.get_n_sections() == 0)
            return {};
        const PGMIO_SECTION& block = *data.get_section(0);
        return std::vector<uint8_t>(block.data.get_data(), block.data.get_data() + block.data.n_bytes());
    }
    void fault(const std::string& name, const std::string& value) const
    {
        const ZENTREL_PROGRAM_RUN r =
            zentrel_run_in(m_dir, {zentrel_program("simboard"), "fault", m_board, "1", name, value});
        ASSERT_EQ(r.status, 0) << r.err;
    }
};

// A whole-flash file programmed and verified by read-back: the flash holds
// the file (its CRC-32 is the file's), and a second run verifies alone.
TEST_F(PflProgramRuns, AFileIsProgrammedAndVerifiedAndStaysInTheFlash)
{
    board(R"("version": 6, "address_bits": 25)", {flash(9)});
    const std::string file = made("full.pof", "CFI_2Mb", "5");
    for (const char* operation : {"pv", "v"})
    {
        SCOPED_TRACE(operation);
        const ZENTREL_PROGRAM_RUN r = pgm(std::string(operation) + ";" + file + "@1");
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("verify on flash device 1 (ZCF2P) at device chain position 1 is successful"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("Successfully performed operation(s)"), std::string::npos) << r.out;
    }
    EXPECT_EQ(flash_crcs(), file_crcs(file));
}

// Only the erase blocks the file's data reaches are erased: the bytes of the
// flash before and after them keep what they held, an erase alone leaves
// those blocks blank, and a blank check of the file's range then passes.
TEST_F(PflProgramRuns, OnlyTheBlocksTheFileCoversAreErased)
{
    board(R"("version": 6, "address_bits": 25)", {flash(9)});
    const std::vector<uint8_t> before = examined();
    ASSERT_EQ(before.size(), 0x40000u);
    const std::string file = pages("part.pof", BLOCK + 0x100, 0x8000);
    const ZENTREL_PROGRAM_RUN programmed = pgm("pv;" + file + "@1");
    ASSERT_EQ(programmed.status, 0) << programmed.out << programmed.err;
    std::vector<uint8_t> after = examined();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + BLOCK, after.begin())) << "the block before";
    EXPECT_TRUE(std::equal(before.begin() + 2 * BLOCK, before.end(), after.begin() + 2 * BLOCK)) << "the blocks after";
    EXPECT_EQ(after[BLOCK + 0xFF], 0xFF) << "erased before the file's first byte";
    EXPECT_EQ(after[BLOCK + 0x100], 3);
    EXPECT_EQ(after[BLOCK + 0x8100], 0xFF) << "erased after its last";

    const ZENTREL_PROGRAM_RUN erased = pgm("r;" + file + "@1");
    ASSERT_EQ(erased.status, 0) << erased.out << erased.err;
    after = examined();
    EXPECT_EQ(std::count(after.begin() + BLOCK, after.begin() + 2 * BLOCK, 0xFF), BLOCK);
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + BLOCK, after.begin()));
    EXPECT_TRUE(std::equal(before.begin() + 2 * BLOCK, before.end(), after.begin() + 2 * BLOCK));
    EXPECT_EQ(pgm("b;" + file + "@1").status, 0);
}

// What fails, and how the run says so: a mismatch names its address, or
// its 2 KiB block when verified by the IP's CRC; the flash's own status
// errors and a flash that never finishes fail the run.
TEST_F(PflProgramRuns, FailuresOfTheFlashOrOfTheDataFailTheRun)
{
    struct ROW
    {
        const char* what;
        std::string user;      // per-user settings
        std::string settings;
        std::string fault;     // a fault switch and its value
        std::string operation; // after programming good.pof
        int status;
        const char* error;
        const char* debug;
        const char* flash = CHECKED_FLASH;
    } rows[] = {
        {"a byte that differs", "", "", "", "v;bad", 3, "Verify (flash ZCF2E, address 0x00002000) failure on device number 1", ""},
        {"a byte that differs, by CRC", "81=1\n", "", "", "v;bad", 3,
         "Verify (Block 0x00002000-0x00002800) failure on device number 1", ""},
        {"by CRC through setting 94", "94=256\n", "", "", "v;good", 0,
         "verify on flash device 1  (ZCF2E) at device chain position 1 is successful", ""},
        {"a byte that is not blank", "", "", "", "b;good", 3, "Blank-Check (flash ZCF2E, address 0x00002000) failure on device number 1",
         ""},
        {"not blank, by CRC", "81=1\n", "", "", "b;good", 3,
         "Blank-Check (Block 0x00002000-0x00002800) failure on device number 1", ""},
        {"a block that never erases", "", "", "pfl_never_erases:1", "r;good", 3,
         "Erase (flash ZCF2E, block 0 at address 0x00000000-0x0000FFFF, status 0x", "erased twice"},
        {"a block that erases at the second attempt", "", "", "pfl_erase_twice:1", "r;good", 0,
         "Successfully performed operation(s)", "erased twice"},
        {"a word with the program error", "", "", "pfl_program_error:4097", "p;good", 3,
         "Program (flash ZCF2E, status 0x", "programming block again with 750us pulse"},
        {"a word with the program error, checked once", "", "PGM_PFL_PGM_N_RETRY=1\n", "pfl_program_error:4097",
         "p;good", 3, "Program (flash ZCF2E, status 0x", ""},
        {"a flash that never becomes ready", "", "", "pfl_never_ready:1", "p;good", 3,
         "Error (209083): Device 1 did not finish the erase of flash ZCF2E in time",
         "erased twice"},
        {"a write buffer that overflows", "", "", "pfl_buffer_overflow:1", "p;good", 3,
         "Program (flash ZCF2E, status 0x", "programming block again with 750us pulse"},
        {"a data-polling flash that never becomes ready", "", "", "pfl_never_ready:1", "p;good", 3,
         "Error (209083): Device 1 did not finish the erase of flash ", "", AMD_FLASH},
    };
    ::setenv("ZENTREL_DEBUG", "1", 1);
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        board(R"("version": 6, "address_bits": 25)", {row.flash});
        // The byte at 0x2000 is what good.pof and bad.pof differ in.
        const std::string good = pages("good.pof", 0x2000, 0x1000, {{0x2000, 0xFE}});
        pages("bad.pof", 0x2000, 0x1000, {{0x2000, 0xFD}});
        ASSERT_EQ(pgm("p;" + good + "@1").status, 0);
        user_settings(row.user);
        settings(row.settings);
        if (!row.fault.empty())
            fault(row.fault.substr(0, row.fault.find(':')), row.fault.substr(row.fault.find(':') + 1));
        const std::string operation = row.operation.substr(0, 2) + (m_dir / row.operation.substr(2)).string() +
                                      ".pof@1";
        const ZENTREL_PROGRAM_RUN r = pgm(operation);
        EXPECT_EQ(r.status, row.status) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(row.error), std::string::npos) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(row.debug), std::string::npos) << r.out << r.err;
        EXPECT_EQ(r.out.find("Successfully performed operation(s)") != std::string::npos, row.status == 0) << r.out;
        if (!row.settings.empty())
        {
            EXPECT_EQ(r.err.find("programming block again"), std::string::npos) << "no retry after one check";
        }
        user_settings("");
        settings("");
    }
    ::unsetenv("ZENTREL_DEBUG");
}

// An erase whose block the flash's status says failed names that block and
// its addresses, as a verify names the address that differs, whether the
// erase was asked alone or before programming.
TEST_F(PflProgramRuns, AFailedEraseNamesItsBlockAndAddresses)
{
    const struct
    {
        const char* fault;  // the block that never erases, counted from 1
        const char* operation;
        const char* error;
    } rows[] = {
        {"1", "r", "Error (209048): Erase (flash ZCF2E, block 0 at address 0x00000000-0x0000FFFF, status 0x"},
        {"2", "r", "Error (209048): Erase (flash ZCF2E, block 1 at address 0x00010000-0x0001FFFF, status 0x"},
        {"3", "p", "Error (209048): Erase (flash ZCF2E, block 2 at address 0x00020000-0x0002FFFF, status 0x"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.fault);
        board(R"("version": 6, "address_bits": 25)", {CHECKED_FLASH});
        // Blocks 0 to 2 of the flash.
        const std::string file = pages("three.pof", 0x100, 3 * BLOCK - 0x200);
        fault("pfl_never_erases", row.fault);
        const ZENTREL_PROGRAM_RUN r = pgm(std::string(row.operation) + ";" + file + "@1");
        EXPECT_EQ(r.status, 3) << r.out << r.err;
        EXPECT_NE(r.err.find(row.error), std::string::npos) << r.err;
    }
}

// The file against the flash and the IP's range, before anything is
// written: warnings for a smaller file and a flash larger than the IP's
// range, errors for a file larger than either.
TEST_F(PflProgramRuns, TheFileIsCheckedAgainstTheFlashAndTheIpsRange)
{
    struct ROW
    {
        const char* what;
        unsigned address_bits;  // 19: the IP addresses 8 Mbit of a 16-bit bus
        uint32_t flash_bytes;
        const char* density;
        int status;
        const char* text;
    } rows[] = {
        {"a file for a smaller flash", 19, 0x100000, "CFI_4Mb", 0,
         "Warning (209078): The Programmer Object File assigned to device 1 (CFI_8Mb) is for a smaller capacity "
         "device (CFI_4Mb)."},
        {"a flash larger than the IP's range", 19, 0x400000, "CFI_8Mb", 0,
         "Warning (209070): The attached CFI Flash device, CFI_32Mb, is larger than the size selected in the PFL "
         "Ipmodule, CFI_8Mb -- 2 higher-order address lines"},
        {"a file larger than the flash", 20, 0x100000, "CFI_16Mb", 3,
         "Error (209068): The attached Programmer Object File, CFI_16Mb, is larger than the CFI Flash device, "
         "CFI_8Mb"},
        {"a file larger than the IP's range", 19, 0x100000, "CFI_16Mb", 3,
         "Error (209069): The attached Programmer Object File, CFI_16Mb, is larger than the size selected in the "
         "PFL Ipmodule, CFI_8Mb"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        board(R"("version": 6, "address_bits": )" + std::to_string(row.address_bits),
              {R"({"width": 16, "size": )" + std::to_string(row.flash_bytes) +
               R"(, "block_size": 65536, "command_set": 1, "manufacturer": 137, "device": 35090})"});
        settings("PGM_PFL_IGNORE_FLASH_DEVICE_ID_MISMATCH=ON\n");
        const std::string file = made("sized.pof", row.density, "3", "4096");
        const ZENTREL_PROGRAM_RUN r = pgm("pv;" + file + "@1");
        EXPECT_EQ(r.status, row.status) << r.out << r.err;
        // Erase, program and verify each check the file; the run says it once.
        const std::string all = r.out + r.err;
        EXPECT_NE(all.find(row.text), std::string::npos) << all;
        EXPECT_EQ(all.find(row.text), all.rfind(row.text)) << "posted once\n" << all;
        EXPECT_EQ(r.out.find("programming flash device") != std::string::npos, row.status == 0) << r.out;
    }
}

// Every kind of flash the default paths drive, programmed from a whole-flash
// file and verified by read-back: the flash then holds the file.
TEST_F(PflProgramRuns, EveryKindOfFlashIsProgrammedAndVerified)
{
    struct ROW
    {
        const char* what;
        std::string flash;
        const char* density;
        const char* settings;
    } rows[] = {
        {"x16, algorithm 1/3, buffers", flash(3), "CFI_2Mb", ""},
        {"x16, algorithm 1/3, words", flash(3), "CFI_2Mb", "PGM_FLASH_USE_WORD_PGM_MODE=ON\n"},
        {"x8", R"({"width": 8, "size": 262144, "block_size": 65536, "seed": 5, "command_set": 1, "manufacturer": 137,
                   "device": 18})",
         "CFI_2Mb", ""},
        {"primary command set 0x0200", flash(3, R"("command_set": 512, "manufacturer": 137, "device": 8722)"),
         "CFI_2Mb", ""},
        {"AMD command set, buffers", flash(3, R"("command_set": 2, "manufacturer": 1, "device": 8946)"), "CFI_2Mb", ""},
        {"AMD command set, words by unlock bypass", flash(3, R"("command_set": 2, "manufacturer": 1, "device": 8946)"),
         "CFI_2Mb", "PGM_FLASH_USE_WORD_PGM_MODE=ON\n"},
        {"two x16 side by side", R"({"width": 16, "chips": 2, "size": 524288, "block_size": 131072, "command_set": 1,
                                     "manufacturer": 137, "device": 35090, "seed": 7})",
         "CFI_4Mb", ""},
        {"two AMD x16 side by side", R"({"width": 16, "chips": 2, "size": 524288, "block_size": 131072,
                                         "command_set": 2, "manufacturer": 137, "device": 8830, "seed": 7})",
         "CFI_4Mb", ""},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        board(R"("version": 6, "address_bits": 25)", {row.flash});
        settings(row.settings);
        const std::string file = made("whole.pof", row.density, "11");
        const ZENTREL_PROGRAM_RUN r = pgm("pv;" + file + "@1");
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(flash_crcs(), file_crcs(file));
    }
}

// Which path programs a flash, by IP version, cable speed, flash and
// settings, seen by the state machine's debug lines; each leaves the file
// in the flash.
TEST_F(PflProgramRuns, ThePathFollowsTheIpTheCableTheFlashAndTheSettings)
{
    const std::string amd = flash(3, R"("command_set": 2, "manufacturer": 1, "device": 8946)");
    const std::string g18 = flash(3, R"("command_set": 512, "manufacturer": 137, "device": 8722)");
    struct ROW
    {
        const char* what;
        unsigned version;
        unsigned mhz;
        std::string flash;
        const char* settings;
        bool state_machine;
        const char* line;  // a debug line the path writes ("" for none)
    } rows[] = {
        {"version 6 on a fast cable", 6, 24, flash(3), "", false, ""},
        {"version 6 on a slow cable", 6, 6, flash(3), "", false, ""},
        {"version 7 on a fast cable", 7, 24, flash(3), "", false, ""},
        {"version 7 on a slow cable: no delay, then the typical one", 7, 6, flash(3), "", true,
         "typical delay is used as default value"},
        {"version 5, its short configuration words", 5, 6, flash(3), "", true, "programming operation is successful"},
        {"version 8 on a fast cable", 8, 24, flash(3), "", true, "programming operation is successful"},
        {"version 8, the default mode", 8, 24, flash(3), "PGM_PFL_DEFAULT_MODE=ON\n", false, ""},
        {"version 8, words", 8, 24, flash(3), "PGM_FLASH_USE_WORD_PGM_MODE=ON\n", true,
         "programming operation is successful"},
        {"version 8, AMD buffers", 8, 24, amd, "", true, "issuing unlock bypass reset command"},
        {"version 8, AMD words", 8, 24, amd, "PGM_FLASH_USE_WORD_PGM_MODE=ON\n", true,
         "issuing unlock bypass reset command"},
        {"version 8, the 0x0200 set by area", 8, 24, g18, "", false, ""},
        {"version 8, the 0x0200 set by the state machine", 8, 24, g18, "PGME_PFL_G18_AREA_PROGRAMMING=OFF\n", true,
         "programming operation is successful"},
        {"version 8, a pair of x16", 8, 24, PAIR, "", true, "programming operation is successful"},
        {"version 8, x8", 8, 24, X8, "", true, "programming operation is successful"},
    };
    ::setenv("ZENTREL_DEBUG", "1", 1);
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        board(R"("version": )" + std::to_string(row.version) + R"(, "address_bits": 25)", {row.flash}, "pfl",
              RUNNING_FPGA, row.mhz * 1000000);
        settings(row.settings);
        const std::string file = made("whole.pof", row.flash == PAIR ? "CFI_4Mb" : "CFI_2Mb", "13");
        const ZENTREL_PROGRAM_RUN r = pgm("pv;" + file + "@1");
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ((r.out + r.err).find("entering state-machine-mode") != std::string::npos, row.state_machine);
        EXPECT_NE((r.out + r.err).find(row.line), std::string::npos) << r.out << r.err;
        EXPECT_EQ(flash_crcs(), file_crcs(file));
    }
    ::unsetenv("ZENTREL_DEBUG");
}

// The state machine's attempts: a start inside a write buffer is written
// word by word up to the buffer's end; a block whose FIFO overflows is
// written again, up to PGM_PFL_FIFOSM_N_RETRY more times.
TEST_F(PflProgramRuns, TheStateMachinesAttemptsAndAMisalignedStart)
{
    ::setenv("ZENTREL_DEBUG", "1", 1);
    board(R"("version": 8, "address_bits": 25)", {flash(9)});
    const std::string misaligned = pages("misaligned.pof", BLOCK + 0x12, 0x100);
    ZENTREL_PROGRAM_RUN r = pgm("pv;" + misaligned + "@1");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.err.find("programming block 0x00010000: block size 0x10E,"), std::string::npos) << r.err;

    board(R"("version": 7, "address_bits": 25)", {flash(9)}, "pfl", RUNNING_FPGA, 6000000);
    const std::string file = pages("part.pof", 0, 0x400);
    for (const auto& [retries, status] : {std::pair{"0", 3}, {"1", 0}})
    {
        SCOPED_TRACE(retries);
        settings(std::string("PGM_PFL_FIFOSM_N_RETRY=") + retries + "\n");
        r = pgm("p;" + file + "@1");
        EXPECT_EQ(r.status, status) << r.out << r.err;
        EXPECT_NE(r.err.find("error: PGME_PFL_FIFOSM_FULL, scfifo is overloaded"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("reprogramming attempt(s) failed") != std::string::npos, status != 0) << r.err;
    }
    ::unsetenv("ZENTREL_DEBUG");
}

// Blank data is not written: a blank block of the file has no program line
// on x16 and x8 flashes, and on a 32-bit bus (a pair of x16) only with
// PGME_PFL_FLASH_SKIP_EMPTY_DATA; a file of an odd length is written to its
// last byte as a whole word.
TEST_F(PflProgramRuns, BlankDataIsNotWrittenAndAnOddTailIsAWord)
{
    struct ROW
    {
        const char* what;
        std::string flash;
        uint32_t block;
        const char* settings;
        bool blank_written;
    } rows[] = {
        {"x16", flash(3), 0x10000, "", false},
        {"x8", X8, 0x10000, "", false},
        {"a pair of x16", PAIR, 0x20000, "", true},
        {"a pair of x16 skipping empty data", PAIR, 0x20000, "PGME_PFL_FLASH_SKIP_EMPTY_DATA=ON\n", false},
    };
    ::setenv("ZENTREL_DEBUG", "1", 1);
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        board(R"("version": 6, "address_bits": 25)", {row.flash});
        settings(std::string("PGM_FLASH_USE_WORD_PGM_MODE=ON\n") + row.settings);
        // Three blocks, the second blank, and one byte more.
        std::vector<std::pair<uint32_t, uint8_t>> blank;
        for (uint32_t at = row.block; at < 2 * row.block; ++at)
            blank.emplace_back(at, 0xFF);
        const std::string file =
            pages("blank_block.pof", 0, 3 * row.block - 0xFF, blank, row.flash == PAIR ? "CFI_4Mb" : "CFI_2Mb");
        const ZENTREL_PROGRAM_RUN r = pgm("pv;" + file + "@1");
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        char line[64];
        std::snprintf(line, sizeof(line), "programming flash memory at byte address 0x%08X", row.block);
        EXPECT_EQ(r.err.find(line) != std::string::npos, row.blank_written) << r.err;
        std::snprintf(line, sizeof(line), "programming flash memory at byte address 0x%08X", 2 * row.block);
        EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
    }
    ::unsetenv("ZENTREL_DEBUG");
}

// A file that names more flashes than the loader has: every operation fails
// naming the flash that is not there, and nothing is written.
TEST_F(PflProgramRuns, AFlashTheLoaderDoesNotHaveFailsTheOperation)
{
    board(R"("version": 6, "address_bits": 25)", {flash(9)});
    const std::string file = made("two.pof", "CFI_2Mb,CFI_2Mb", "5", "4096");
    const std::vector<std::string> before = flash_crcs();
    for (const char* operation : {"p", "r", "v", "b"})
    {
        SCOPED_TRACE(operation);
        const ZENTREL_PROGRAM_RUN r = pgm(std::string(operation) + ";" + file + "@1");
        EXPECT_EQ(r.status, 3) << r.out << r.err;
        EXPECT_NE(r.err.find("device 1 has no flash 2 behind its Parallel Flash Loader (it reports 1)"),
                  std::string::npos)
            << r.err;
    }
    EXPECT_EQ(flash_crcs(), before);
}

// The state machine against a FIFO status that shows FULL k times: the
// attempts' delays are none, the typical and then k - 1 times the maximum
// time; PGM_PFL_FIFOSM_N_RETRY + 1 attempts end the run; and the delays that
// failed often enough become the next blocks' defaults.
TEST_F(PflProgramRuns, TheStateMachinesDelaysGrowAndBecomeDefaults)
{
    struct ROW
    {
        const char* what;
        const char* full;  // status phases shown FULL
        const char* settings;
        std::string flash;
        const char* user_flashes;
        int status;
        std::vector<const char*> lines;
    } rows[] = {
        {"twice FULL", "2", "", flash(9), "", 0,
         {"reprogramming attempt 1, using delay of 300us (typical delay attempts=1, maximum delay attempts=0)",
          "reprogramming attempt 2, using delay of 900us (typical delay attempts=1, maximum delay attempts=1)",
          "programming block 0x00010000: block size 0x10000, using delay of 0us"}},
        {"three times FULL", "3", "", flash(9), "", 3, {"reprogramming attempt(s) failed"}},
        {"the typical delay becomes the default", "1", "PGM_PFL_FIFOSM_N_SECOND_ATTEMPTS=1\n", flash(9), "", 0,
         {"1 or more previous blocks programming attempts using no delay failed, typical delay is used as default "
          "value",
          "programming block 0x00010000: block size 0x10000, using delay of 300us"}},
        {"the maximum delay becomes the default", "2", "PGM_PFL_FIFOSM_N_THIRD_ATTEMPTS=1\n", flash(9), "", 0,
         {"1 or more previous blocks programming attempts using typical delay failed, maximum delay is used as "
          "default value",
          "programming block 0x00010000: block size 0x10000, using delay of 900us"}},
        // The 0x0200 set's 512-byte buffers go as 64-byte ones, each in an
        // eighth of the times (300 us typical).
        {"a 0x0200 flash of 512-byte buffers", "1", "PGME_PFL_G18_AREA_PROGRAMMING=OFF\n",
         flash(9, R"("command_set": 512, "manufacturer": 137, "device": 8722, "log2_buffer": 9)"),
         "BIGG18 0x89 0x2212 0 1 90 200 300 900\n", 0,
         {"Device 1 CFI Flash buffer size = 512 bytes", "entering state-machine-mode",
          "reprogramming attempt 1, using delay of 37us"}},
    };
    ::setenv("ZENTREL_DEBUG", "1", 1);
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        board(R"("version": 8, "address_bits": 25)", {row.flash});
        settings(row.settings);
        fs::create_directories(m_dir / "config" / "zentrel");
        std::ofstream(m_dir / "config" / "zentrel" / "user_flashes.txt") << row.user_flashes;
        fault("pfl_fifo_full", row.full);
        const std::string file = pages("three.pof", 0, 3 * BLOCK);
        const ZENTREL_PROGRAM_RUN r = pgm("pv;" + file + "@1");
        EXPECT_EQ(r.status, row.status) << r.out << r.err;
        for (const char* line : row.lines)
        {
            EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
        }
    }
    ::unsetenv("ZENTREL_DEBUG");
}

}  // namespace

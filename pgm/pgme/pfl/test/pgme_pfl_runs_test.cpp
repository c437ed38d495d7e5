// The parallel flashes behind the loader as a user examines them:
// zentrel_pgm run as a child process against loader boards of the tests'
// own, with the virtual clock; what the flashes held is compared through
// simboard's CRC of each flash array with pgmfile's CRC of each block of
// flash_examine.pof.
#include "pfl_runs_fixture.h"

namespace {

using namespace pfl_runs;

TEST_F(PflRuns, ExamineWritesEveryFlashToFlashExaminePofTwice)
{
    board(R"("version": 6, "address_bits": 25)", {flash(7), flash(11)});
    // The second run names no device: the density is the one the flashes report.
    for (const char* operation : {"e;out.pof;CFI_2Mb@1", "e;pfl.pof@1"})
    {
        SCOPED_TRACE(operation);
        fs::remove(m_dir / "flash_examine.pof");
        const ZENTREL_PROGRAM_RUN r = pgm(operation);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("Device 1 CFI Flash 1 is ZCF2P (16 bits data bus)"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Device 1 CFI Flash 2 is ZCF2P (16 bits data bus)"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Writing examined data from device CFI_2Mb at position 1 to file " +
                             (m_dir / "flash_examine.pof").string()),
                  std::string::npos)
            << r.out;
        const std::vector<std::string> flashes = flash_crcs();
        ASSERT_EQ(flashes.size(), 2u);
        EXPECT_NE(flashes[0], flashes[1]) << "the seeds give the flashes contents of their own";
        EXPECT_EQ(file_crcs("flash_examine.pof"), flashes);
    }
}

// Without a device each flash is read by its own density: a larger second
// flash is not cut to the first one's size.
TEST_F(PflRuns, FlashesOfTwoDensitiesAreEachExaminedWhole)
{
    const std::string larger = R"({"width": 16, "size": 8388608, "block_size": 65536, "seed": 5, "command_set": 1,
                                    "manufacturer": 137, "device": 35095})";
    board(R"("version": 6, "address_bits": 25)", {flash(7), larger});
    const ZENTREL_PROGRAM_RUN r = pgm("e;pfl.pof@1");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Device 1 CFI Flash 2 is ZCF64P (16 bits data bus)"), std::string::npos) << r.out;
    EXPECT_EQ(file_crcs("flash_examine.pof"), flash_crcs());
    const ZENTREL_PROGRAM_RUN printed =
        zentrel_run_in(m_dir, {zentrel_program("pgmfile"), "print", "flash_examine.pof"});
    EXPECT_NE(printed.out.find("Flash device: CFI_2Mb,CFI_64Mb"), std::string::npos) << printed.out;
}

// The loader's FPGA between two other devices: its scans pass their bypass
// bits through its hub.
TEST_F(PflRuns, TheLoadersFpgaAnywhereInTheChainIsExamined)
{
    const std::string other = R"("name": "ZS3C", "model": "generic", "idcode": "0x0C0D4EFD", "ir_length": 8,
        "instructions": {"BYPASS": "0xFF", "IDCODE": "0x10"})";
    board(R"("version": 6, "address_bits": 25)", {flash(7)}, "pfl",
          other + "}, {" + RUNNING_FPGA);
    std::string text = std::string(std::istreambuf_iterator<char>(std::ifstream(m_board).rdbuf()), {});
    text.replace(text.rfind("]}"), 2, ", {" + other + "}]}");
    std::ofstream(m_board) << text;
    const ZENTREL_PROGRAM_RUN r = pgm("e;pfl.pof@2");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Device 2 CFI Flash 1 is ZCF2P (16 bits data bus)"), std::string::npos) << r.out;
    EXPECT_EQ(file_crcs("flash_examine.pof"), flash_crcs());
}

// With --initcfg the release reconfigures the FPGA once: by the IP's request,
// or, for families 14, 16 and 18, by their JTAG instruction 28 (0x1D0, which
// the SRAM FPGA counts; it takes the loader's design first); without it
// nothing reconfigures.
TEST_F(PflRuns, InitiateConfigurationReconfiguresTheFpgaOnRelease)
{
    struct ROW
    {
        const char* fpga;
        bool initcfg;
        const char* reconfigured;
        const char* loaded;
    } rows[] = {
        {RUNNING_FPGA, false, "reconfigurations 0", nullptr},
        {RUNNING_FPGA, true, "reconfigurations 1", nullptr},
        {FAMILY_14_FPGA, false, "reconfigurations 0", "initiate configuration (28) 0 loads"},
        {FAMILY_14_FPGA, true, "reconfigurations 0", "initiate configuration (28) 1 loads"},
    };
    const std::string design = (m_dir / "loader.sof").string();
    ASSERT_EQ(zentrel_run_in(m_dir, {zentrel_program("pgmfile"), "make", "--device", "ZT4A016", "--seed", "3", "--hub",
                                     "1", "-o", design})
                  .status,
              0);
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(std::string(row.fpga) + (row.initcfg ? " --initcfg" : ""));
        board(R"("version": 6)", {flash(7)}, "pfl", row.fpga);
        if (row.loaded != nullptr)
        {
            const ZENTREL_PROGRAM_RUN configured = zentrel_run_in(
                m_dir, {zentrel_program("zentrel_pgm"), "-c", "1", "-m", "JTAG", "-o", "p;" + design + "@1"});
            ASSERT_EQ(configured.status, 0) << configured.out << configured.err;
        }
        std::vector<std::string> command = {zentrel_program("zentrel_pgm"), "-c", "1", "-m", "JTAG", "-o",
                                            "e;out.pof;CFI_2Mb@1"};
        if (row.initcfg)
            command.push_back("--initcfg");
        const ZENTREL_PROGRAM_RUN r = zentrel_run_in(m_dir, command);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        const std::string shown = zentrel_run_in(m_dir, {zentrel_program("simboard"), "show", m_board}).out;
        EXPECT_NE(shown.find(row.reconfigured), std::string::npos) << shown;
        if (row.loaded != nullptr)
        {
            EXPECT_NE(shown.find(row.loaded), std::string::npos) << shown;
        }
    }
}

// How each kind of flash names itself (the examine runs after it).
TEST_F(PflRuns, FlashesAreIdentifiedByTheirQuery)
{
    struct ROW
    {
        const char* what;
        std::string flash;
        const char* line;
    } rows[] = {
        {"x16, algorithm 1/3", flash(3), "Device 1 CFI Flash 1 is ZCF2P (16 bits data bus)"},
        {"x8 answering byte by byte",
         R"({"width": 8, "size": 262144, "block_size": 65536, "seed": 5, "command_set": 1, "manufacturer": 137,
             "device": 18})",
         "Device 1 CFI Flash 1 is ZCF2B (8 bits data bus)"},
        {"primary command set 0x0200", flash(3, R"("command_set": 512, "manufacturer": 137, "device": 8722)"),
         "Device 1 CFI Flash 1 is ZCF2G (16 bits data bus)"},
        {"AMD command set, named by its autoselect ids", flash(3, R"("command_set": 2, "manufacturer": 1, "device": 8946)"),
         "Device 1 CFI Flash 1 is ZCF2S (16 bits data bus)"},
        {"AMD command set, top boot",
         flash(3, R"("command_set": 2, "manufacturer": 1, "device": 8946, "boot_flag": 3)"),
         "Device 1 CFI Flash 1 is ZCF2S (16 bits data bus)"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        board(R"("version": 6, "address_bits": 25)", {row.flash});
        const ZENTREL_PROGRAM_RUN r = pgm("e;out.pof;CFI_2Mb@1");
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find(row.line), std::string::npos) << r.out;
        EXPECT_EQ(file_crcs("flash_examine.pof"), flash_crcs());
    }
}

// An id no list knows: default values and the refusal, unless the user
// lets such flashes pass; a known flash after it keeps its own timing.
TEST_F(PflRuns, AnUnknownFlashIsRefusedUnlessTheMismatchIsIgnored)
{
    board(R"("version": 6, "address_bits": 25)", {flash(3, R"("command_set": 1, "manufacturer": 137, "device": 4660)")});
    ZENTREL_PROGRAM_RUN r = pgm("e;out.pof;CFI_2Mb@1");
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.out.find("Using default flash programming values"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("Error (18591): Can't recognize the Flash device that attached to device 1."),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(m_dir / "flash_examine.pof"));

    settings("PGM_PFL_IGNORE_FLASH_DEVICE_ID_MISMATCH=on\n");
    r = pgm("e;out.pof;CFI_2Mb@1");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Device 1 CFI Flash 1 is Generic ORBISK device (16 bits data bus)"), std::string::npos)
        << r.out;
    EXPECT_EQ(file_crcs("flash_examine.pof"), flash_crcs());
}

// The user's own flashes, in user_flashes.txt beside the per-user
// settings, are looked up before the known ones: they name a flash no list
// knows and rename a known one; a record of the other command set does not
// match, and a broken line is reported while the rest still counts.
TEST_F(PflRuns, UserDefinedFlashesAreLookedUpFirst)
{
    const std::string unknown = flash(3, R"("command_set": 1, "manufacturer": 137, "device": 4660)");
    struct ROW
    {
        const char* what;
        std::string flash;
        const char* list;
        int status;
        const char* line;
    } rows[] = {
        {"an id no list knows", unknown, "# mine\nMYFLASH 0x89 0x1234 0 1 150 800 0 0\n", 0,
         "Device 1 CFI Flash 1 is MYFLASH (16 bits data bus)"},
        {"a known id renamed, the list's lines ended by CR LF", flash(3), "MINE 137 35090 0 1 150 800 240 2400\r\n", 0,
         "Device 1 CFI Flash 1 is MINE (16 bits data bus)"},
        {"a record of the AMD set", unknown, "MYFLASH 0x89 0x1234 0 2 150 800 0 0\n", 3,
         "Using default flash programming values"},
        {"a broken line before a sound one", unknown,
         "MYFLASH 0x89 0x1234 0 1 150\nMYFLASH 0x89 0x1234 0 1 150 800 0 0\n", 0,
         "Ignoring line 1 of the user-defined flash list"},
        {"a manufacturer past 16 bits", unknown,
         "WRAPPED 0x10089 0x1234 0 1 150 800 0 0\nMYFLASH 0x89 0x1234 0 1 150 800 0 0\n", 0,
         "Device 1 CFI Flash 1 is MYFLASH (16 bits data bus)"},
    };
    fs::create_directories(m_dir / "config" / "zentrel");
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        fs::remove(m_dir / "flash_examine.pof");
        std::ofstream(m_dir / "config" / "zentrel" / "user_flashes.txt") << row.list;
        board(R"("version": 6, "address_bits": 25)", {row.flash});
        const ZENTREL_PROGRAM_RUN r = pgm("e;out.pof;CFI_2Mb@1");
        EXPECT_EQ(r.status, row.status) << r.out << r.err;
        EXPECT_NE(r.out.find(row.line), std::string::npos) << r.out;
        if (row.status == 0)
        {
            EXPECT_EQ(file_crcs("flash_examine.pof"), flash_crcs());
        }
        else
        {
            EXPECT_FALSE(fs::exists(m_dir / "flash_examine.pof"));
        }
    }
}

TEST_F(PflRuns, FailuresEndTheRunWithTheirReason)
{
    struct ROW
    {
        const char* what;
        std::string keys;
        std::string kind;
        const char* text;  // in standard error or output
        const char* operation = "e;out.pof;CFI_2Mb@1";
        int status = 3;
    } rows[] = {
        {"no loader node, no device named", R"("id": 1, "version": 2)", "test",
         "Error (213008): Programming option string \"pfl.pof\"", "e;pfl.pof@1", 2},
        {"no loader node", R"("id": 1, "version": 2)", "test", "Error (209062): Flash Loader IP not loaded on device 1"},
        {"never granted", R"("version": 6, "never_granted": true)", "pfl",
         "Error (209064): Failed to get access to the flash interface"},
        {"a loader of version 2", R"("version": 2)", "pfl", "Error (209012): Operation failed"},
        {"a loader that reports no flash", R"("version": 6, "flash_count": 0)", "pfl",
         "Error (209012): Operation failed"},
        {"a flash that answers no query", R"("version": 6)", "pfl", "Error (209025): Can't recognize silicon ID for device 1."},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        const bool silent = std::string(row.what) == "a flash that answers no query";
        board(row.keys, {silent ? flash(3, R"("command_set": 1, "has_query": false)") : flash(3)}, row.kind);
        const ZENTREL_PROGRAM_RUN r = pgm(row.operation);
        EXPECT_EQ(r.status, row.status) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(row.text), std::string::npos) << r.out << r.err;
        EXPECT_FALSE(fs::exists(m_dir / "flash_examine.pof"));
    }
}

}  // namespace

// "CFI_1GB" is another spelling of the 1 Gbit density: the run takes the
// CFI_1Gb record, which this board's 2 Mbit flash behind a 512 Mbit loader
// cannot hold, so the examine is refused as a file of that density is (the
// file would claim a flash, and flash addresses, the board does not have);
// a spelling the device list lacks is refused before the run. A smaller
// density reads that much of the flash.
TEST_F(PflRuns, TheDensityCfi1GbTakesEitherSpelling)
{
    board(R"("version": 6, "address_bits": 25)", {flash(5)});
    const char* const too_large = "Error (209069): The attached Programmer Object File, CFI_1024Mb, is larger than "
                                  "the size selected in the PFL Ipmodule, CFI_512Mb";
    struct ROW
    {
        const char* operation;
        int status;
        const char* text;
    } rows[] = {
        {"e;out.pof;CFI_1GB@1", 3, too_large},
        {"e;out.pof;CFI_1Gb@1", 3, too_large},
        {"e;out.pof;cfi_1gb@1", 2, "Error (213001): Device name cfi_1gb is illegal"},
        {"e;out.pof;CFI_1Mb@1", 0, "Writing examined data from device CFI_1Mb at position 1"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.operation);
        fs::remove(m_dir / "flash_examine.pof");
        const ZENTREL_PROGRAM_RUN r = pgm(row.operation);
        EXPECT_EQ(r.status, row.status) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(row.text), std::string::npos) << r.out << r.err;
        EXPECT_EQ(fs::exists(m_dir / "flash_examine.pof"), row.status == 0);
        EXPECT_FALSE(has(r, "Successfully performed operation(s)") && row.status != 0) << r.out;
    }
    const ZENTREL_PROGRAM_RUN printed =
        zentrel_run_in(m_dir, {zentrel_program("pgmfile"), "print", "flash_examine.pof"});
    EXPECT_NE(printed.out.find("Block 0: kind 7, address 0x00000000, 1048576 bits"), std::string::npos) << printed.out;
}

// Two x16 flashes side by side on the loader's 32-bit bus (the pfl_pair
// boards, of algorithm 1/3 and of the AMD set) answer the 32-bit query with
// a command set no 32-bit flash has, so they are probed as a pair and
// examined as one flash of both: each chip's words in its half of every bus
// word. Named by the user or by the density the pair reports.
TEST_F(PflRuns, TwoX16FlashesSideBySideAreExaminedAsOnePair)
{
    struct ROW
    {
        const char* board;
        const char* cable;
        const char* part;
    } rows[] = {
        {"pfl_pair.json", "ByteLancer II [USB-23]", "ZCF2P"},
        {"pfl_pair_amd.json", "ByteLancer II [USB-24]", "ZCF2E"},
    };
    for (const ROW& row : rows)
        for (const char* operation : {"e;pfl.pof@1", "e;out.pof;CFI_4Mb@1"})
        {
            SCOPED_TRACE(std::string(row.board) + " " + operation);
            m_board = std::string(ZENTREL_SOURCE_DIR) + "/sim/boards/" + row.board;
            ::setenv("ZENTREL_SIM_BOARDS", m_board.c_str(), 1);
            fs::remove(m_dir / "flash_examine.pof");
            const ZENTREL_PROGRAM_RUN r = zentrel_run_in(
                m_dir, {zentrel_program("zentrel_pgm"), "-c", row.cable, "-m", "JTAG", "-o", operation});
            ASSERT_EQ(r.status, 0) << r.out << r.err;
            EXPECT_NE(r.out.find("Device 1 CFI Flash 1 is " + std::string(row.part) + " (32 bits data bus)"),
                      std::string::npos)
                << r.out;
            EXPECT_NE(r.out.find("Writing examined data from device"), std::string::npos) << r.out;
            const std::vector<std::string> flashes = flash_crcs();
            ASSERT_EQ(flashes.size(), 1u);
            EXPECT_EQ(file_crcs("flash_examine.pof"), flashes);
            const std::string printed =
                zentrel_run_in(m_dir, {zentrel_program("pgmfile"), "print", (m_dir / "flash_examine.pof").string()})
                    .out;
            EXPECT_NE(printed.find("Block 0: kind 7, address 0x00000000, 4194304 bits"), std::string::npos)
                << printed;
        }
}

// A pair whose chips do not answer alike is no pair, and no single 32-bit
// flash either: the run names the position it could not identify.
TEST_F(PflRuns, APairWithAChipMissingOrOfAnotherPartIsRefused)
{
    const std::string pair = R"("width": 16, "chips": 2, "size": 524288, "block_size": 131072, "command_set": 1,
        "manufacturer": 137, "device": 35090)";
    const std::string amd_pair = R"("width": 16, "chips": 2, "size": 524288, "block_size": 131072,
        "command_set": 2, "manufacturer": 137, "device": 8830)";
    struct ROW
    {
        const char* what;
        std::string flash;
    } rows[] = {
        {"the upper chip not fitted", "{" + pair + R"(, "upper_fitted": false})"},
        {"the upper chip another part", "{" + pair + R"(, "upper_device": 35094})"},
        {"neither chip answers the query", "{" + pair + R"(, "has_query": false})"},
        {"an AMD pair's upper chip not fitted", "{" + amd_pair + R"(, "upper_fitted": false})"},
        {"an AMD pair's upper chip another part", "{" + amd_pair + R"(, "upper_device": 8831})"},
        {"an AMD pair of a part no list knows", "{" + amd_pair + R"(, "device": 8831})"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        board(R"("version": 6, "address_bits": 25)", {row.flash});
        fs::remove(m_dir / "flash_examine.pof");
        const ZENTREL_PROGRAM_RUN r = pgm("e;out.pof;CFI_4Mb@1");
        EXPECT_NE(r.status, 0) << r.out;
        EXPECT_EQ(r.out.find("CFI Flash 1 is"), std::string::npos) << r.out;
        EXPECT_NE(r.err.find("Can't recognize silicon ID for device 1."), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(m_dir / "flash_examine.pof"));
    }
}

// A board file that describes the second chip of no pair, or a code wider
// than a flash shows, is refused with the reason.
TEST_F(PflRuns, ABoardsPairKeysAreChecked)
{
    struct ROW
    {
        std::string flash;
        const char* reason;
    } rows[] = {
        {flash(3, R"("command_set": 1, "upper_fitted": false)"), "describe the second chip of \"chips\": 2"},
        {flash(3, R"("command_set": 1, "chips": 2, "upper_device": "0x18912")"), "are codes of 16 bits"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.reason);
        board(R"("version": 6)", {row.flash});
        const ZENTREL_PROGRAM_RUN shown = zentrel_run_in(m_dir, {zentrel_program("simboard"), "show", m_board});
        EXPECT_NE(shown.status, 0);
        EXPECT_NE(shown.err.find(row.reason), std::string::npos) << shown.err;
    }
}

// An FPGA's .pof of flash pages (pgmfile's --flash, or the examine's own
// flash_examine.pof) is read into a flash child per flash it names: each
// operation reaches every flash (each is identified). Files whose blocks
// fit no flash they name are refused before the run.
TEST_F(PflRuns, APofOfFlashPagesGivesTheFpgaAFlashChildPerFlash)
{
    board(R"("version": 6, "address_bits": 25)", {flash(7), flash(11)});
    const std::string made = (m_dir / "pages.pof").string();
    ASSERT_EQ(zentrel_run_in(m_dir, {zentrel_program("pgmfile"), "make", "--device", "ZT1A", "--flash",
                                     "CFI_2Mb,CFI_2Mb", "--seed", "5", "--size", "4096", "-o", made})
                  .status,
              0);
    ASSERT_EQ(pgm("e;pfl.pof@1").status, 0);
    // Written before the file named its flashes: the blocks' starts tell them.
    const std::string unnamed = (m_dir / "unnamed.pof").string();
    write_pages(unnamed, "", {{0, 1024}, {0x40000, 1024}});
    struct ROW
    {
        std::string operation;
        int status;
        const char* text;
    } rows[] = {
        {"p;" + made + "@1", 0, "Successfully performed operation(s)"},
        {"v;" + made + "@1", 0, "verify on flash device 2 (ZCF2P) at device chain position 1 is successful"},
        {"b;" + (m_dir / "flash_examine.pof").string() + "@1", 3,
         "Blank-Check (flash 1 (ZCF2P), address 0x00000000) failure on device number 1"},
        {"v;" + unnamed + "@1", 3, "Verify (flash 1 (ZCF2P), address 0x00000000) failure on device number 1"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.operation);
        const ZENTREL_PROGRAM_RUN r = pgm(row.operation);
        EXPECT_EQ(r.status, row.status) << r.out << r.err;
        EXPECT_EQ((r.out + r.err).find("has no room for"), std::string::npos) << r.err;
        EXPECT_NE(r.out.find("Device 1 CFI Flash 1 is ZCF2P (16 bits data bus)"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Device 1 CFI Flash 2 is ZCF2P (16 bits data bus)"), std::string::npos) << r.out;
        EXPECT_NE((r.out + r.err).find(row.text), std::string::npos) << r.out << r.err;
    }
}

TEST_F(PflRuns, APofWhoseBlocksFitNoFlashItNamesIsRefused)
{
    board(R"("version": 6)", {flash(3)});
    struct ROW
    {
        const char* what;
        std::string names;
        std::vector<std::pair<uint32_t, uint32_t>> blocks;  // start, bytes
        const char* text;
    } rows[] = {
        {"a block larger than its flash", "CFI_1Mb", {{0, 0x20001}},
         "holds a block of 1048584 bits at byte 0 that no flash behind the parallel flash loader of device ZT1A "
         "has room for"},
        {"a block past the last flash", "CFI_1Mb,CFI_1Mb", {{0x40000, 16}}, "at byte 262144 that no flash"},
        {"two blocks in one flash", "CFI_2Mb,CFI_2Mb", {{0, 16}, {0x100, 16}}, "at byte 256 that no flash"},
        {"a name that is no density", "CFI_3Mb", {{0, 16}},
         "names the flash \"CFI_3Mb\", which is no CFI flash density"},
        {"seventeen flashes", "CFI_1Mb,CFI_1Mb,CFI_1Mb,CFI_1Mb,CFI_1Mb,CFI_1Mb,CFI_1Mb,CFI_1Mb,CFI_1Mb,CFI_1Mb,CFI_1Mb,"
                              "CFI_1Mb,CFI_1Mb,CFI_1Mb,CFI_1Mb,CFI_1Mb,CFI_1Mb",
         {{0, 16}}, "names 17 flashes behind the parallel flash loader; 1 to 16 fit"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        const std::string file = (m_dir / "bad.pof").string();
        write_pages(file, row.names, row.blocks);
        const ZENTREL_PROGRAM_RUN r = pgm("v;" + file + "@1");
        EXPECT_NE(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.err.find(row.text), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("CFI Flash 1 is"), std::string::npos) << "refused before the run";
    }
}

// Brelk II and Brelk V flash CPLDs programmed through zentrel_pgm as a child
// process, on a board of a small ZB2C240 and a larger ZBV570 (the brelkii
// board's devices, with the keys each case adds): what the run says, what
// reached the devices' flash (simboard show), and how faulty devices fail
// the run and leave ISP mode.
#include "zentrel_program_test.h"
#include "zentrel_test_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const SMALL = R"({"name": "ZB2C240", "model": "brelk_cpld", "idcode": "0x02B0BEFD", "ir_length": 10,
    "boundary_length": 120,
    "cfm_words": 1536, "ufm_start": 2048, "ufm_bits": 8192, "address_bits": 12, "silicon_id": "ZENTRL2B\u0000\u0001")";
const char* const LARGE = R"({"name": "ZBV570", "model": "brelk_cpld", "idcode": "0x02B0AEFD", "ir_length": 10,
    "boundary_length": 228,
    "cfm_words": 3840, "ufm_start": 8192, "ufm_bits": 16384, "address_bits": 14, "silicon_id": "ZENTRL04M1")";
// A density whose revision-0 silicon erases its user flash in ten pulses.
const char* const REVISION_0 = R"({"name": "ZB2C1270", "model": "brelk_cpld", "idcode": "0x02B0CEFD",
    "ir_length": 10, "cfm_words": 6656, "ufm_start": 8192, "ufm_bits": 8192, "address_bits": 14,
    "silicon_id": "ZENTRL2D\u0000\u0000", "revision_0": true)";

class PgmeBrelkiiCli : public ZENTREL_BOARD_TEST
{
protected:
    PgmeBrelkiiCli() : ZENTREL_BOARD_TEST("pgme_brelkii_", "") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        board({std::string(SMALL) + "}", std::string(LARGE) + "}"});
        tool("pgmfile", {"make", "--device", "ZB2C240", "--seed", "3", "-o", "small.pof"});
        tool("pgmfile", {"make", "--device", "ZBV570", "--seed", "4", "-o", "large.pof"});
    }

    // A board of these device entries, the one the runs see.
    void board(const std::vector<std::string>& devices)
    {
        m_board = m_dir / "board.json";
        std::ofstream out(m_board);
        out << R"({"name": "board", "cable": {"name": "ByteLancer II", "port": "USB-6", "id": 61}, "devices": [)";
        for (size_t k = 0; k < devices.size(); ++k)
            out << (k ? ", " : "") << devices[k];
        out << "]}";
        out.close();
        ::setenv("ZENTREL_SIM_BOARDS", m_board.c_str(), 1);
    }
    ZENTREL_PROGRAM_RUN both(const std::string& letters) const
    {
        return pgm({"-o", letters + ";small.pof@1", "-o", letters + ";large.pof@2"});
    }
    // A line of `simboard show` for device n ("data scans", "cfm").
    std::string shown(unsigned n, const std::string& what) const
    {
        return shown_on(m_board.string(), std::to_string(n), what);
    }
    unsigned count(unsigned n, const std::string& what) const { return unsigned(std::stoul(shown(n, what))); }
    // The CRC-32 lines of a file's blocks.
    std::string blocks(const std::string& file) const
    {
        std::string lines;
        const std::string text = tool("pgmfile", {"print", file}).out;
        for (size_t at = text.find("Block "); at != std::string::npos; at = text.find("Block ", at + 1))
            lines += text.substr(at, text.find('\n', at) - at) + "\n";
        return lines;
    }
    void fault(unsigned n, const std::string& name, const std::string& value) const
    {
        tool("simboard", {"fault", m_board.string(), std::to_string(n), name, value});
    }

    fs::path m_board;
};

// One pass erases, blank-checks, programs, verifies, secures and finalises
// both devices. The small one leaves the scans where its flash ends (its
// user flash too) and the large one's address is loaded again; an examine
// gives the files back, done and security bits shown unprogrammed.
TEST_F(PgmeBrelkiiCli, ASmallAndALargeDeviceAreProgrammedInOnePass)
{
    const ZENTREL_PROGRAM_RUN run = both("pvbl");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    for (const char* line : {"Info (209018): Device 1 silicon ID is ZENTRL2B-1", "Device 2 silicon ID is ZENTRL04-49",
                             "Info (209044): Erasing BRELKII/BRELKV configuration device(s)",
                             "Info (209019): Blank-checking device(s)", "Info (209023): Programming device(s)",
                             "Info (209021): Performing verification on device(s)",
                             "Info (209011): Successfully performed operation(s)"})
        EXPECT_TRUE(has(run.out, line)) << line << "\n" << run.out;
    // One program scan per word of each device's own flash, four for the
    // security bits and four for the done bit.
    EXPECT_EQ(count(1, "data scans"), 1536u + 512u + 8u);
    EXPECT_EQ(count(2, "data scans"), 3840u + 1024u + 8u);
    EXPECT_EQ(count(1, "lost words"), 0u) << "every word waited for the last";
    EXPECT_EQ(count(2, "lost words"), 0u);
    EXPECT_EQ(count(2, "address loads") - count(1, "address loads"), 3u)
        << "blank check, program and verify reload the large device's address where the small one ends";
    // Against the I/O sag, both were preloaded with ones (three bits a cell
    // of their 40 and 76) before ISP entry.
    EXPECT_EQ(shown(1, "boundary"), "0x" + std::string(30, 'F') + " (120 cells)");
    EXPECT_EQ(shown(2, "boundary"), "0x" + std::string(57, 'F') + " (228 cells)");
    for (unsigned n = 1; n <= 2; ++n)
    {
        EXPECT_EQ(shown(n, "done bit"), "programmed") << n;
        EXPECT_EQ(shown(n, "security bits"), "programmed") << n;
        EXPECT_EQ(shown(n, "instruction"), "0x201 I7") << "ISP mode was left";
    }

    // Secured, both parts read their design as ones: the examine fails
    // naming the protection and writes no file.
    const ZENTREL_PROGRAM_RUN secured = pgm({"-o", "e;secured1.pof;ZB2C240@1", "-o", "e;secured2.pof;ZBV570@2"});
    ASSERT_EQ(secured.status, 3) << secured.out << secured.err;
    EXPECT_TRUE(has(secured.err, "Error (209089): Can't complete the operation on device 1: the device is "
                                 "read-protected (its security bits are programmed)"))
        << secured.err;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "secured1.pof"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "secured2.pof"));

    // Programmed again without the security bits, they read back the files.
    const ZENTREL_PROGRAM_RUN open = both("pvb");
    ASSERT_EQ(open.status, 0) << open.out << open.err;
    const ZENTREL_PROGRAM_RUN examine = pgm({"-o", "e;back1.pof;ZB2C240@1", "-o", "e;back2.pof;ZBV570@2"});
    ASSERT_EQ(examine.status, 0) << examine.out << examine.err;
    EXPECT_EQ(blocks("back1.pof"), blocks("small.pof"));
    EXPECT_EQ(blocks("back2.pof"), blocks("large.pof"));
    EXPECT_FALSE(blocks("small.pof").empty());
    // One device asked for, the other left alone in the chain.
    const ZENTREL_PROGRAM_RUN alone = pgm({"-o", "e;only2.pof;ZBV570@2"});
    ASSERT_EQ(alone.status, 0) << alone.out << alone.err;
    EXPECT_EQ(blocks("only2.pof"), blocks("large.pof"));
}

// The shipped board's CPLD holds the configuration flash its device row
// describes, so a design programs and verifies on it.
TEST_F(PgmeBrelkiiCli, TheShippedBoardsCpldProgramsAndVerifies)
{
    ::setenv("ZENTREL_SIM_BOARDS", "brelk", 1);
    tool("pgmfile", {"make", "--device", "ZB2C570", "--seed", "1", "-o", "c.pof"});
    const ZENTREL_PROGRAM_RUN run = pgm({"-o", "pv;c.pof@1"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "Info (209011): Successfully performed operation(s)")) << run.out;
    const std::string shown = tool("simboard", {"show", "brelk", "1"}).out;
    EXPECT_TRUE(has(shown, "cfm            7680 bytes")) << shown;
}

// A faulty device fails the run with its message and exit status 3; the
// devices leave ISP mode and are free for the next run.
TEST_F(PgmeBrelkiiCli, FaultyDevicesFailTheRun)
{
    struct ROW
    {
        const char* what;
        std::string large;  // the large device's entry
        const char* fault;  // on the large device, or none
        const char* value;
        const char* letters;
        const char* message;
    };
    // Bit 3 of word 40 of the seed-4 image is 0: a stuck bit there shows.
    const ROW rows[] = {
        {"an unknown silicon id", std::string(LARGE) + R"(, "silicon_id": "ZENTRL04M9"})", nullptr, nullptr, "pv",
         "Error (209025): Can't recognize silicon ID for device 2."},
        {"a Marrele device on the silicon", std::string(LARGE) + R"(, "marrele": true})", nullptr, nullptr, "pv",
         "Error (11504): Device 2 is detected as Marrel device instead of Brelk II/Brelk V."},
        {"a bit that will not program", std::string(LARGE) + "}", "stuck_bit", "643", "pv",
         "Error (209048): Verify (configuration flash, address 0x00000050) failure on device number 2"},
        {"a done bit that will not program", std::string(LARGE) + "}", "stuck_bit", "5", "pv",
         "Error (209048): Verify (configuration flash, address 0x00000000) failure on device number 2"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        board({std::string(SMALL) + "}", row.large});
        tool("simboard", {"reset", m_board.string()});
        if (row.fault != nullptr)
            fault(2, row.fault, row.value);
        const ZENTREL_PROGRAM_RUN run = both(row.letters);
        EXPECT_EQ(run.status, 3) << run.out;
        EXPECT_TRUE(has(run.err, row.message)) << run.err;
        EXPECT_FALSE(has(run.out, "Successfully performed operation(s)"));
        for (unsigned n = 1; n <= 2; ++n)
            EXPECT_NE(shown(n, "instruction"), "0x2CC I5") << "device " << n << " was left in ISP mode";
        if (row.fault != nullptr)
        {
            // The freshly programmed devices were erased again.
            EXPECT_EQ(shown(2, "word 0"), "FFFF");
            EXPECT_EQ(shown(1, "done bit"), "unprogrammed");
            fault(2, row.fault, "0");
        }
        // The silicon id lives in the state, made from the board file at power-up.
        board({std::string(SMALL) + "}", std::string(LARGE) + "}"});
        tool("simboard", {"reset", m_board.string()});
        const ZENTREL_PROGRAM_RUN next = both("pv");
        EXPECT_EQ(next.status, 0) << "the devices were closed: " << next.err;
    }
}

// Once a good run has shown the chain to the JTAG server, a TDO that sticks
// makes the devices read ID codes of all zeros or all ones: a chain that no
// longer reads, not a device at another place than the chain
// description's. A device that answers another ID code is still named with
// both codes. Either way the devices are left as a next run needs them.
TEST_F(PgmeBrelkiiCli, AStuckTdoIsABrokenChainAndAnotherIdCodeNamesTheDevice)
{
    const char* const BROKEN = "Error (209040): Can't access JTAG chain";
    struct ROW
    {
        unsigned device;
        const char* fault;
        const char* value;
        const char* message;
    };
    const ROW rows[] = {
        {1, "tdo_stuck", "low", BROKEN},
        {2, "tdo_stuck", "low", BROKEN},
        {1, "tdo_stuck", "high", BROKEN},
        {2, "wrong_idcode", "0x02B0AEFE",
         "Error (209015): Can't configure device. Expected JTAG ID code 0x02B0AEFD for device 2, but found JTAG ID "
         "code 0x02B0AEFE."},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(std::string(row.fault) + " " + row.value + " on device " + std::to_string(row.device));
        tool("simboard", {"reset", m_board.string()});
        ASSERT_EQ(both("pv").status, 0);
        fault(row.device, row.fault, row.value);
        const ZENTREL_PROGRAM_RUN run = both("v");
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_TRUE(has(run.err, row.message)) << run.err;
        EXPECT_EQ(run.err.find(row.message), run.err.rfind(row.message)) << "named once\n" << run.err;
        if (row.message == BROKEN)
        {
            EXPECT_FALSE(has(run.err, "209015")) << run.err;
        }
        EXPECT_FALSE(has(run.out, "Successfully performed operation(s)"));
        tool("simboard", {"clear", m_board.string(), std::to_string(row.device), row.fault});
        const ZENTREL_PROGRAM_RUN next = both("v");
        EXPECT_EQ(next.status, 0) << "the devices left ISP mode and were closed: " << next.err;
    }
}

// A device of the families without flash constants in the database (the
// Sollen CPLD) is refused by its position before anything is scanned.
TEST_F(PgmeBrelkiiCli, ADeviceWithoutFlashConstantsIsRefused)
{
    board({R"({"name": "ZSL570", "model": "brelk_cpld", "idcode": "0x020A40DD", "ir_length": 10})",
           std::string(SMALL) + "}"});
    const ZENTREL_PROGRAM_RUN run = pgm({"-o", "e;back.pof;ZSL570@1", "-o", "p;small.pof@2"});
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(has(run.err, "Error (209025): Can't recognize silicon ID for device 1.")) << run.err;
    EXPECT_EQ(count(2, "data scans"), 0u);
    EXPECT_EQ(tool("pgmfile", {"make", "--device", "ZT1A", "--seed", "1", "--cpld-options", "2", "-o", "x.pof"}).status,
              2)
        << "CPLD options belong to a flash CPLD's file";
}

// A board entry the model cannot take is refused with a message, not a crash.
TEST_F(PgmeBrelkiiCli, BoardEntriesThatDoNotFitAreRefused)
{
    for (const char* keys : {R"("cfm_words": 99999)", R"("cfm_words": -1)", R"("revision_0": "yes")",
                             R"("program_us": "soon")"})
    {
        SCOPED_TRACE(keys);
        board({std::string(SMALL) + ", " + keys + "}"});
        const ZENTREL_PROGRAM_RUN shown = tool("simboard", {"show", m_board.string()});
        EXPECT_EQ(shown.status, 3);
        EXPECT_TRUE(has(shown.err, "simboard: device 1 (ZB2C240): ")) << shown.err;
    }
}

// An erase that never ends leaves a programmed device as it was: the blank
// check after it fails.
TEST_F(PgmeBrelkiiCli, AnEraseThatNeverEndsFailsNamingTheSector)
{
    ASSERT_EQ(both("pv").status, 0);
    fault(1, "busy_forever", "1");
    const ZENTREL_PROGRAM_RUN run = both("pvb");
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(has(run.err, "Error (209091): Device 1 does not read erased after the erase of its user flash "
                             "(second sector)"))
        << run.err;
    EXPECT_FALSE(has(run.out, "Programming device(s)")) << run.out;
}

// A revision-0 ZB2C1270 erases its user flash in ten pulses, which the
// programmer gives only to a device its silicon id shows as revision 0, and
// only for an image made for that revision.
TEST_F(PgmeBrelkiiCli, RevisionZeroSiliconTakesTenUserFlashPulses)
{
    board({std::string(REVISION_0) + "}"});
    tool("pgmfile", {"make", "--device", "ZB2C1270", "--seed", "5", "-o", "other.pof"});
    const ZENTREL_PROGRAM_RUN refused = pgm({"-o", "pv;other.pof@1"});
    EXPECT_EQ(refused.status, 3) << "the image is not for revision-0 silicon: " << refused.out;
    EXPECT_FALSE(has(refused.out, "Erasing")) << refused.out;

    tool("pgmfile", {"make", "--device", "ZB2C1270", "--seed", "5", "--cpld-options", "4", "-o", "rev0.pof"});
    tool("pgmfile", {"make", "--device", "ZB2C1270", "--seed", "6", "--cpld-options", "4", "-o", "rev0b.pof"});
    ASSERT_EQ(pgm({"-o", "pv;rev0.pof@1"}).status, 0);
    // A second design over the first: its user flash is blank again only
    // after all ten pulses.
    const ZENTREL_PROGRAM_RUN again = pgm({"-o", "pvb;rev0b.pof@1"});
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_TRUE(has(again.out, "silicon ID is ZENTRL2D-0")) << again.out;
}

// With the stringent verify on, an automotive-grade device is read at high
// and then low margin; a word wrong only at a margin fails only then.
TEST_F(PgmeBrelkiiCli, TheStringentVerifyReadsAutomotiveDevicesAtBothMargins)
{
    tool("pgmfile", {"make", "--device", "ZBV570", "--seed", "4", "--cpld-options", "2", "-o", "large.pof"});
    fault(2, "margin_word", "100");
    const ZENTREL_PROGRAM_RUN normal = both("pv");
    EXPECT_EQ(normal.status, 0) << "the normal read sees the word right: " << normal.err;

    std::ofstream(m_dir / "zentrel.ini") << "pgme_brelkii_es_stringent_verify=on\n";
    ::setenv("ZENTREL_INI", (m_dir / "zentrel.ini").c_str(), 1);
    const ZENTREL_PROGRAM_RUN stringent = both("pv");
    EXPECT_EQ(stringent.status, 3) << stringent.out;
    EXPECT_TRUE(has(stringent.out, "Performing high-margin verification on device 2")) << stringent.out;
    EXPECT_TRUE(has(stringent.err,
                    "Error (209048): Verify (configuration flash, address 0x000000C8) failure on device number 2")) << stringent.err;
    EXPECT_FALSE(has(stringent.out, "Performing high-margin verification on device 1"))
        << "the small device is not of automotive grade";

    fault(2, "margin_word", "0");
    const ZENTREL_PROGRAM_RUN clean = both("pv");
    EXPECT_EQ(clean.status, 0) << clean.err;
    EXPECT_TRUE(has(clean.out, "Performing low-margin verification on device 2")) << clean.out;
}

// Real-time ISP (an image option): the design keeps running; ISP mode is
// entered with 25 and left with 26, and the pins are not preloaded.
TEST_F(PgmeBrelkiiCli, RealTimeIspEntersAndLeavesWithItsOwnInstructions)
{
    tool("pgmfile", {"make", "--device", "ZBV570", "--seed", "4", "--cpld-options", "1", "-o", "large.pof"});
    const ZENTREL_PROGRAM_RUN run = both("pv");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(shown(1, "instruction"), "0x30E I26");
    EXPECT_EQ(shown(2, "instruction"), "0x30E I26");
    EXPECT_EQ(shown(1, "boundary"), "0x" + std::string(30, '0') + " (120 cells)")
        << "no I/O-sag preload while the design runs";
    EXPECT_EQ(count(2, "data scans"), 3840u + 1024u + 4u);
}

// The ZB2C1270 clamps its pins through its boundary-scan cells: a chain of
// it (its pin-state file in the chain description) beside the ZB2C240,
// which is preloaded against the I/O sag instead. Cells 0 and 5 read high.
class PgmeBrelkiiClamp : public PgmeBrelkiiCli
{
protected:
    void SetUp() override
    {
        PgmeBrelkiiCli::SetUp();
        board({std::string(SMALL) + "}",
               R"({"name": "ZB2C1270", "model": "brelk_cpld", "idcode": "0x02B0CEFD", "ir_length": 10,
                   "boundary_length": 348, "core_pins": "0x8001", "isp_clamp": true, "cfm_words": 6656,
                   "ufm_start": 8192, "ufm_bits": 8192, "address_bits": 14, "silicon_id": "ZENTRL2D\u0000\u0001"})"});
        tool("pgmfile", {"make", "--device", "ZB2C1270", "--seed", "5", "-o", "mid.pof"});
        pins("ZENTREL_IPS 1\nDEVICE ZB2C1270\nPIN IO1 1 reset_n\nPIN IO2 0\nPIN io3 z\n");
    }
    void pins(const std::string& text) const { std::ofstream(m_dir / "pins.ips") << text; }
    ZENTREL_PROGRAM_RUN run_chain(const std::string& mid_operations = "0x000000C3") const
    {
        std::ofstream(m_dir / "chain.cdf") << "ChainDescriptionFile 1;\nMode JTAG;\n"
                                              "Device \"ZB2C240\" {\n    File \"small.pof\";\n    Operation 0x83;\n}\n"
                                              "Device \"ZB2C1270\" {\n    File \"mid.pof\";\n    Operation "
                                           << mid_operations << ";\n    IpsFile \"pins.ips\";\n}\n";
        return tool("zentrel_pgm", {"-c", "1", "chain.cdf"});
    }
};

TEST_F(PgmeBrelkiiClamp, TheClampHoldsThePinsTheFileNamesAndTheSampledOnes)
{
    const ZENTREL_PROGRAM_RUN run = run_chain();
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "Successfully performed operation(s)")) << run.out;
    EXPECT_EQ(shown(2, "clamped pins"), "110Z01" + std::string(110, '0'))
        << "IO0 and IO5 sustain their sampled highs, IO1 to IO3 as the file says";
    EXPECT_EQ(count(2, "clamped entries"), 1u);
    EXPECT_EQ(count(2, "unloaded clamps"), 0u);
    EXPECT_EQ(shown(2, "done bit"), "programmed");
    EXPECT_EQ(shown(1, "boundary"), "0x" + std::string(30, 'F') + " (120 cells)") << "the other is preloaded";

    // A second run (the file unchanged) clamps the same way.
    ASSERT_EQ(run_chain().status, 0);
    EXPECT_EQ(count(2, "clamped entries"), 2u);
    EXPECT_EQ(shown(2, "clamped pins"), "110Z01" + std::string(110, '0'));
}

// Real-time ISP (an image option) skips the preload and the clamp, and the
// pin-state file is not read.
TEST_F(PgmeBrelkiiClamp, RealTimeIspSkipsTheClamp)
{
    tool("pgmfile", {"make", "--device", "ZB2C1270", "--seed", "5", "--cpld-options", "1", "-o", "mid.pof"});
    pins("not a pin-state file");
    const ZENTREL_PROGRAM_RUN run = run_chain();
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(shown(2, "instruction"), "0x30E I26");
    EXPECT_EQ(count(2, "clamped entries") + count(2, "unloaded clamps"), 0u) << "ISP was entered with 25";
    EXPECT_EQ(shown(1, "boundary"), "0x" + std::string(30, '0') + " (120 cells)");
}

// The background-programming option (-b) asks for real-time ISP as the
// image option does: the device keeps running, unclamped.
TEST_F(PgmeBrelkiiClamp, TheBackgroundProgrammingOptionSkipsTheClamp)
{
    const ZENTREL_PROGRAM_RUN run = pgm({"-b", "-o", "pv;small.pof@1", "-o", "pv;mid.pof@2"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "Successfully performed operation(s)")) << run.out;
    EXPECT_EQ(shown(2, "instruction"), "0x30E I26");
    EXPECT_EQ(count(2, "clamped entries") + count(2, "unloaded clamps"), 0u) << "ISP was entered with 25";
    EXPECT_EQ(shown(2, "done bit"), "programmed");
    EXPECT_EQ(shown(1, "boundary"), "0x" + std::string(30, '0') + " (120 cells)") << "nor is the other preloaded";

    // Without the option the same strings enter ISP mode, the other
    // device preloaded against the I/O sag.
    ASSERT_EQ(pgm({"-o", "pv;small.pof@1", "-o", "pv;mid.pof@2"}).status, 0);
    EXPECT_NE(shown(2, "instruction"), "0x30E I26");
    EXPECT_EQ(shown(1, "boundary"), "0x" + std::string(30, 'F') + " (120 cells)");
}

// A pin-state file that does not fit fails the run before ISP entry: its
// message, exit status 3, the flash untouched. One that is not there is
// refused when the chain description is read, before the board.
TEST_F(PgmeBrelkiiClamp, APinStateFileThatDoesNotFitFailsTheRun)
{
    std::filesystem::remove(m_dir / "pins.ips");
    const ZENTREL_PROGRAM_RUN missing = run_chain();
    EXPECT_EQ(missing.status, 2) << missing.out << missing.err;
    EXPECT_TRUE(
        has(missing.err, "Chain description file chain.cdf, line 10: I/O pin-state file pins.ips can't be read"))
        << missing.err;
    EXPECT_FALSE(has(missing.out, "Started Programmer operation")) << missing.out;
    EXPECT_EQ(shown(2, "word 0"), "FFFF");
    const struct
    {
        const char* file;
        const char* message;
    } rows[] = {
        {"ZENTREL_IPS 1\nDEVICE ZB2C1270\nPIN IO116 1\n", "line 3: device ZB2C1270 has no pin IO116"},
        {"PIN IO1 1\n", "line 1: not an I/O pin-state file"},
        {"ZENTREL_IPS 1\nDEVICE ZB2C240\n", "the file is for device ZB2C240, not ZB2C1270"},
    };
    for (const auto& row : rows)
    {
        pins(row.file);
        const ZENTREL_PROGRAM_RUN run = run_chain();
        EXPECT_EQ(run.status, 3) << row.message << "\n" << run.out << run.err;
        EXPECT_TRUE(has(run.err, "Error (209004): Programming error: ")) << run.err;
        EXPECT_TRUE(has(run.err, row.message)) << run.err;
        EXPECT_TRUE(has(run.err, "ISP Clamp failure on device number 2")) << run.err;
        EXPECT_EQ(count(2, "clamped entries") + count(2, "unloaded clamps"), 0u) << "ISP mode was not entered";
        EXPECT_EQ(shown(2, "word 0"), "FFFF");
    }
}

}  // namespace

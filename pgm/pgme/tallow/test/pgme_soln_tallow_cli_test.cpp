// Tallow and Marrele configuration devices programmed through zentrel_pgm
// as a child process on the simulated board "tallow" (ZT4, ZT8, then the
// Marrele ZTS16 behind a Sollen CPLD, ahead of an FPGA): what the run says,
// what reached the devices' memories (simboard show), the settings and
// cables the algorithm tells apart, and how faulty devices fail the run.
//
// The images hold data in a few blocks only, so that programming stays
// quick; every run still reads each device whole.
#include "pgme_tallow_cli_fixture.h"
#include "progdata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tallow_cli;

class PgmeSolnTallowCli : public FIXTURE
{
protected:
    PgmeSolnTallowCli() : FIXTURE("tallow") {}
    void SetUp() override
    {
        FIXTURE::SetUp();
        m_images["t4"] = image(4 * MBIT_WORDS, {0, 2048, 131072}, 1);
        m_images["t8"] = image(8 * MBIT_WORDS, {16384, 300000}, 2);
        m_images["m16"] = image(16 * MBIT_WORDS, {65536, 1040384}, 3);
        make("t4", "ZT4");
        make("t8", "ZT8");
        make("m16", "ZTS16");
    }
    RUN all_three(const std::string& letters, const std::vector<std::string>& more = {}) const
    {
        std::vector<std::string> arguments = {"-o", letters + ";t4.pof@1", "-o", letters + ";t8.pof@2", "-o",
                                              letters + ";m16.pof@3"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return pgm(arguments);
    }
    // The device's line of its Tallow memory: plain devices show the core's
    // lines as they are, the Marrele device with "tallow " before them.
    std::string core(unsigned n, const std::string& what) const
    {
        return shown(n, n == 3 ? "tallow " + what : what);
    }
    std::string memory_crc(unsigned n) const { return crc_in(core(n, "memory")); }
};

// The first pass serves the plain devices, the second the Marrele one; the
// memories hold the files (the done bit programmed), a later run verifies
// them and an examine gives each file back.
TEST_F(PgmeSolnTallowCli, ThreeDevicesOfTwoKindsAreProgrammedAndKeepTheirImage)
{
    const RUN run = all_three("pv");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    for (const char* line : {"Info (209017): Device 1 contains JTAG ID code 0x0100A0DD",
                             "Info (209017): Device 3 contains JTAG ID code 0x020A40DD",
                             "Info (209018): Device 1 silicon ID is 0x410", "Device 2 silicon ID is 0x810",
                             "Device 3 silicon ID is 0x1611",
                             "Info (209044): Erasing Marrel(4|8|16)/Marrele(4|8|16) configuration device(s)",
                             "Info (209021): Performing verification on device(s)",
                             "Info (209011): Successfully performed operation(s)"})
        EXPECT_TRUE(has(run.out, line)) << line << "\n" << run.out;
    // Two passes: the erase is announced once for each kind.
    EXPECT_NE(run.out.find("Erasing Marrel"), run.out.rfind("Erasing Marrel")) << run.out;
    EXPECT_EQ(memory_crc(1), crc_of(programmed(m_images["t4"])));
    EXPECT_EQ(memory_crc(2), crc_of(programmed(m_images["t8"])));
    EXPECT_EQ(memory_crc(3), crc_of(programmed(m_images["m16"])));
    EXPECT_EQ(core(3, "control word"), "0C5A") << "the done bit written by end";
    for (unsigned n = 1; n <= 3; ++n)
    {
        EXPECT_EQ(core(n, "ISP mode"), "no") << "device " << n;
        EXPECT_EQ(core(n, "words lost"), "0") << "device " << n;
        EXPECT_EQ(core(n, "configuration starts"), "0") << "no --initcfg";
    }
    EXPECT_EQ(shown(3, "tallow erase set-ups"), shown(3, "tallow block erases")) << "one set-up before each erase";

    const unsigned long loads_4 = std::stoul(core(1, "address loads")), loads_8 = std::stoul(core(2, "address loads"));
    const RUN again = all_three("v");
    EXPECT_EQ(again.status, 0) << again.out << again.err;
    // Both silicon-ID bytes, then one address for the read of every block
    // from word 0 on (those blank in the file too), and one more for the
    // larger one once the smaller one dropped out at its end.
    EXPECT_EQ(std::stoul(core(1, "address loads")) - loads_4, 2u + 1);
    EXPECT_EQ(std::stoul(core(2, "address loads")) - loads_8, 2u + 1 + 1);
    const RUN examine = pgm({"-o", "e;back4.pof;ZT4@1", "-o", "e;back16.pof;ZTS16@3"});
    ASSERT_EQ(examine.status, 0) << examine.out << examine.err;
    EXPECT_TRUE(has(examine.out, "Examining devices")) << examine.out;
    EXPECT_EQ(checksum("back4.pof"), checksum("t4.pof")) << "the done bit reads back unprogrammed";
    EXPECT_EQ(checksum("back16.pof"), checksum("m16.pof"));

    // One word changed: the device no longer verifies against the file.
    m_images["t4"][2 * 2050] ^= 0x01;
    make("t4", "ZT4");
    const RUN changed = pgm({"-o", "v;t4.pof@1"});
    EXPECT_EQ(changed.status, 3);
    EXPECT_TRUE(has(changed.err, "Error (209048): Verify (address 0x00001004) failure on device number 1"))
        << changed.err;
    EXPECT_EQ(core(1, "ISP mode"), "no") << "a failed verify leaves ISP mode before the chain is unlocked";
}

// With --initcfg the devices start the FPGA's configuration after they were
// programmed (instruction 18 and 256 idle clocks reached them); a run
// without programming would start nothing, so the option is refused there
// before any device is touched.
TEST_F(PgmeSolnTallowCli, ConfigurationStartsOnlyAfterProgramming)
{
    const RUN run = pgm({"--initcfg", "-o", "p;t4.pof@1", "-o", "p;m16.pof@3"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(core(1, "configuration starts"), "1");
    EXPECT_EQ(core(3, "configuration starts"), "1");
    EXPECT_EQ(core(2, "configuration starts"), "0") << "a device without an operation takes no part";
    const std::string programmed_words = core(1, "words programmed");

    const RUN verify = pgm({"--initcfg", "-o", "v;t4.pof@1"});
    ASSERT_EQ(verify.status, 2) << verify.out << verify.err;
    EXPECT_TRUE(has(verify.err, "Error (213041): Can't run Programmer (zentrel_pgm) -- option \"initcfg\" is illegal"))
        << verify.err;
    EXPECT_EQ(core(1, "configuration starts"), "1") << "no start without programming";
    EXPECT_EQ(core(1, "words programmed"), programmed_words) << "no control word without programming";
    EXPECT_EQ(core(1, "ISP mode"), "no");

    // Programming in the first pass starts nothing from the Marrele device
    // that the second pass only blank-checks.
    tool("simboard", {"reset", "tallow"});
    const RUN mixed = pgm({"--initcfg", "-o", "p;t4.pof@1", "-o", "b;m16.pof@3"});
    ASSERT_EQ(mixed.status, 0) << mixed.out << mixed.err;
    EXPECT_EQ(core(1, "configuration starts"), "1");
    EXPECT_EQ(core(3, "configuration starts"), "0") << "the second pass programmed nothing";
}

// Blank-check, erase and a second run: an erased device is blank, a
// programmed one is not, and erasing with "erase_blocks" touches only the
// blocks that hold data.
TEST_F(PgmeSolnTallowCli, BlankCheckAndEraseFollowTheData)
{
    RUN run = pgm({"-o", "b;t8.pof@2"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "Blank-checking device(s)")) << run.out;
    run = pgm({"-o", "p;t8.pof@2"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(core(2, "block erases"), "10") << "every block of the 8 Mbit device";
    run = pgm({"-o", "b;t8.pof@2"});
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(has(run.err, "Blank-Check (address 0x00008000) failure on device number 2")) << run.err;

    settings("erase_blocks = on\n");
    run = pgm({"-o", "r;t8.pof@2"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // Data in boot block 1, the control word's block 2 and block 6 (word
    // 300000): three blocks more, and nothing is left.
    EXPECT_EQ(core(2, "block erases"), "13");
    run = pgm({"-o", "b;t8.pof@2"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(memory_crc(2), crc_of(std::vector<uint8_t>(16 * MBIT_WORDS, 0xFF)));
}

// "tallow_skip_bottom_boot_during_program" leaves the boot area (64 KiB)
// untouched.
TEST_F(PgmeSolnTallowCli, SkippingTheBootAreaLeavesItBlank)
{
    settings("tallow_skip_bottom_boot_during_program = on\n");
    const RUN run = pgm({"-o", "p;t4.pof@1"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(core(1, "boot area"), "blank");
    settings("");
    const RUN plain = pgm({"-o", "p;t4.pof@1"});
    ASSERT_EQ(plain.status, 0) << plain.out << plain.err;
    EXPECT_EQ(core(1, "boot area"), "holds data");
}

// Cables named "USB-Lancer..." or with feature 0x400 take a wait after each
// word; the others poll the status after each word.
TEST_F(PgmeSolnTallowCli, TheCableDecidesBetweenWaitsAndStatusPolls)
{
    struct CABLE
    {
        const char* name;
        const char* features;
        bool polls;
    };
    for (const CABLE& cable : {CABLE{"USB-Lancer", "0x0", false}, CABLE{"ByteLancer II", "0x400", false},
                               CABLE{"ByteLancer II", "0x0", true}})
    {
        const fs::path board = m_dir / "one.json";
        std::ofstream(board) << R"({"name": "one", "cable": {"name": ")" << cable.name
                             << R"(", "port": "USB-9", "features": ")" << cable.features
                             << R"("}, "devices": [{"name": "ZT4", "model": "tallow", "mbit": 4}]})";
        ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
        tool("simboard", {"reset", board.string()});
        const RUN run = pgm({"-o", "p;t4.pof@1"});
        ASSERT_EQ(run.status, 0) << cable.name << run.out << run.err;
        // Every word scan captures the program register too; polls read it
        // once more for each word.
        const unsigned long reads = std::stoul(shown(1, "status reads", board.string()));
        const unsigned long words = std::stoul(shown(1, "words programmed", board.string()));
        EXPECT_EQ(words, 4u * 2048 + 1) << "four blocks hold data, and the control word";
        if (cable.polls)
            EXPECT_GE(reads, 2 * words) << "a status read after each word";
        else
            EXPECT_LT(reads, words + 2048) << cable.name << " " << cable.features << ": waits, no reads per word";
        EXPECT_EQ(shown(1, "memory", board.string()).substr(21, 8), crc_of(programmed(m_images["t4"])));
    }
}

// A device that misbehaves fails the run with the reason, and no run that
// failed says it succeeded.
TEST_F(PgmeSolnTallowCli, FaultyDevicesFailTheRun)
{
    struct ROW
    {
        unsigned device;
        const char* fault;
        const char* value;
        const char* letters;
        const char* message;  // in standard error; empty: only the failure
    };
    const ROW rows[] = {
        {3, "hub_word", "0x08086E0B", "v", "Can't recognize SLD node for device 3"},
        {1, "no_isp_ready", "1", "v", "Error (209012): Operation failed"},
        {2, "no_address_ready", "1", "v", "Error (209012): Operation failed"},
        {1, "silicon_id", "0x1620", "v", "The file is for ZT4, but device 1 answers with silicon ID 0x1620"},
        {3, "silicon_id", "0x1620", "v", "The file is for ZTS16, but device 3 answers with silicon ID 0x1620"},
        {1, "status_11", "1", "p", ""},
        {2, "busy_forever", "1", "p", ""},
        {3, "busy_forever", "1", "p", ""},
        {1, "stuck_word", "2049", "pv", "Verify (address 0x00001002) failure on device number 1"},
    };
    for (const ROW& row : rows)
    {
        tool("simboard", {"reset", "tallow"});
        fault(row.device, row.fault, row.value);
        const RUN run = all_three(row.letters);
        EXPECT_EQ(run.status, 3) << row.fault << "\n" << run.out << run.err;
        EXPECT_FALSE(has(run.out, "Successfully performed operation(s)")) << row.fault;
        if (*row.message != '\0')
        {
            EXPECT_TRUE(has(run.err, row.message)) << row.fault << "\n" << run.err;
        }
        for (unsigned n = 1; n <= 3; ++n)
            EXPECT_EQ(core(n, "ISP mode"), "no") << row.fault << ", device " << n;
    }
}

// pgmfile's seeded image holds the done bit unprogrammed, as the
// programmer expects it: programmed, the device holds the file with the
// done bit written by end.
TEST_F(PgmeSolnTallowCli, ASeededImageHoldsItsDoneBitUnprogrammed)
{
    // The first 65,536 words, the control word among them.
    ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZT4", "--seed", "5", "--size", "131072", "-o", "seeded.pof"}).status,
              0);
    PGMIO_BITFIELD file;
    ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "seeded.pof").string(), file));
    const PGM_BIT_ARRAY& data = file.get_section(0)->data;
    std::vector<uint8_t> bytes(data.get_data(), data.get_data() + data.n_bytes());
    EXPECT_NE(bytes[2 * CONTROL_WORD + 1] & 0x20, 0) << "the done bit, unprogrammed";
    bytes.resize(4 * MBIT_WORDS * 2, 0xFF);
    const RUN run = pgm({"-o", "pv;seeded.pof@1"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(memory_crc(1), crc_of(programmed(bytes)));
}

// An image that ends before the control word: the device's control word is
// neither written nor expected, and the run verifies.
TEST_F(PgmeSolnTallowCli, AnImageWithoutTheControlWordLeavesItAlone)
{
    expect_short_image_leaves_the_control_word();
}

// A file for the other kind of device: a plain file on a Marrele device is
// taken unless "PGM_ALLOW_TALLOW_POF_IN_MARRELE" is off, a Marrele file on a
// plain device only with "PGM_ALLOW_MARRELE_POF_IN_TALLOW" on.
TEST_F(PgmeSolnTallowCli, FileAndDeviceKindsMustMatchUnlessASettingAllowsIt)
{
    m_images["h4"] = m_images["t4"];
    make("h4", "ZTS4");
    m_images["p16"] = m_images["m16"];
    make("p16", "ZT16");
    struct ROW
    {
        const char* settings;
        const char* operation;
        bool passes;
        const char* message;
    };
    const ROW rows[] = {
        {"", "b;p16.pof@3", true, ""},
        {"PGM_ALLOW_TALLOW_POF_IN_MARRELE = off\n", "b;p16.pof@3", false,
         "Expected JTAG ID code 0x0100A0DD for device 3, but found JTAG ID code 0x020A40DD"},
        {"", "b;h4.pof@1", false, "Expected JTAG ID code 0x020A40DD for device 1, but found JTAG ID code 0x0100A0DD"},
        {"PGM_ALLOW_MARRELE_POF_IN_TALLOW = on\n", "b;h4.pof@1", true, ""},
        // The density is part of the silicon ID: a file of another size fails.
        {"", "b;t4.pof@2", false, "The file is for ZT4, but device 2 answers with silicon ID 0x0810"},
    };
    for (const ROW& row : rows)
    {
        settings(row.settings);
        const RUN run = pgm({"-o", row.operation});
        EXPECT_EQ(run.status, row.passes ? 0 : 3) << row.settings << row.operation << run.out << run.err;
        if (!row.passes)
        {
            EXPECT_TRUE(has(run.err, row.message)) << run.err;
        }
    }
}

}  // namespace

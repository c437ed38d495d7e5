// zentrel_cpf as a user runs it: the built program as a child process, its
// exit status and what it writes; answers of the option-file dialogue come
// from a scripted standard input. The memory-content update is followed
// through zentrel_pgm configuring the updated file into the simulated
// sram_chain board, and its CRC is checked with python3-crcmod.
#include "zcpg_test_files.h"
#include "zentrel_program_test.h"

#include "zcpg_framework.h"
#include "zcpg_update_file.h"
#include "cfg_stream.h"

#include "pgmio_ccf.h"

#include "templates.h"
#include "threads.h"

#include <zlib.h>

#include <algorithm>
#include <map>

namespace {

using namespace zcpg_test;

using RUN = ZENTREL_PROGRAM_RUN;

class ZcpgCli : public ZENTREL_BOARD_TEST
{
protected:
    ZcpgCli() : ZENTREL_BOARD_TEST("zcpg_cli_", "") {}

    // Runs a program in the test's folder with the text as its standard input.
    // The shell text runs first (a limit such as "ulimit -f 8;").
    RUN run_program(const char* name, const std::vector<std::string>& arguments, const std::string& input = "",
                    const std::string& shell = "") const
    {
        write_text(m_dir / "stdin.txt", input);
        std::vector<std::string> command = {"/bin/sh", "-c", shell + "exec \"$0\" \"$@\" < stdin.txt",
                                            zentrel_program(name)};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return zentrel_run_in(m_dir, command);
    }

    // An SRAM object file of seeded data for a device of the database
    // (options: its security options, pgmfile's --sof-options).
    void make_sof(const char* device, const char* seed, const char* name, const char* options = "0") const
    {
        THR_PROCESS_OPTIONS run;
        run.capture_output = true;
        THR_PROCESS_RESULT made;
        ASSERT_TRUE(thr_run_process({zentrel_program("pgmfile"), "make", "--device", device, "--seed", seed,
                                     "--sof-options", options, "-o", (m_dir / name).string()},
                                    run, made))
            << made.error_output;
    }

    RUN run(const std::vector<std::string>& arguments, const std::string& input = "") const
    {
        return run_program("zentrel_cpf", arguments, input);
    }

};

TEST_F(ZcpgCli, HelpPrintsTheFourUsageLines)
{
    const RUN help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* usage : {
             "zentrel_cpf -c [options] <input_file> <output_file> --- to convert file\n",
             "zentrel_cpf -w <option_filename> --- to create option file for configuration device\n",
             "zentrel_cpf -p <input_msf_file> <input_sof_file> <output_pmsf_file> -- to generate the pmsf file for "
             "partial reconfiguration\n",
             "zentrel_cpf -e -k <keyfile>:<key_id>[:<key_id>] <input_sof_file> <output_ekp_file> --- to generate an "
             "encryption key programming file\n"})
        EXPECT_NE(help.out.find(usage), std::string::npos) << usage;
    EXPECT_EQ(help.out.find("--gen_ekp"), std::string::npos) << "hidden options stay out of the listing";
    EXPECT_EQ(help.out.find("--iocsr"), std::string::npos);
    const RUN topic = run({"--help=update_emb"});
    EXPECT_EQ(topic.status, 0);
    EXPECT_NE(topic.out.find("zentrel_cpf --update_emb mem.mif mem.amif in.sof out.sof"), std::string::npos)
        << topic.out;
}

// Refused command lines exit 2 with their message; runs this version does
// not do, and failed runs, exit 3.
TEST_F(ZcpgCli, RefusedAndFailedRunsEndWithTheirMessage)
{
    write_text(m_dir / "in.sof", "not a programming file");
    make_sof("ZD5A20", "3", "good.sof");
    {
        const std::string plain = read_text(m_dir / "good.sof");
        ZTL_ZOFSTREAM packed((m_dir / "good.sof.gz").c_str(), std::ios::out | std::ios::binary, true);
        packed.write(plain.data(), std::streamsize(plain.size()));
    }
    const struct
    {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    } cases[] = {
        {{"-c", "in.sof", "out.xyz"}, 2, "Error (213024): Output programming file xyz has illegal file extension"},
        {{"in.sof", "out.rbf"}, 2, "Error (213027): Command-line arguments missing convert option"},
        {{"-o", "a.txt", "-w", "opt.txt"}, 2,
         "Error (213032): Can't use option -w and -o together -- options are mutually exclusive"},
        {{"--device=ZS128", "--frequency=10MHz"}, 2, "Can't use option device and frequency together"},
        {{"--operation=pv"}, 2, "Error (213038): Can't use program option with verify option"},
        {{"--voltage=3"}, 2, "Error (213029)"},
        {{"-c", "--device=ZT1A", "in.sof", "out.rbf"}, 2,
         "Can't use option '--device' and '.sof to .rbf' conversion together"},
        {{"--merge_msf=1"}, 2, "Error (12399)"},
        {{"--merge_msf=99999999999"}, 2, "Error (12399)"},  // no slot for each of them
        {{"-w", "opt.txt", "--update_emb", "mem.mif"}, 2, "Can't use option write and update_emb together"},
        {{"--bootloader=boot.HEX"}, 2, "Error (19443)"},
        {{"--write=", "opt.txt"}, 3, "Error (213042): Can't create option file -- file name is missing"},
        {{"-w"}, 3, "Error (213042)"},
        {{"-c", "in.sof", "out.rbf"}, 3, "Error (210003): Programming file "},
        {{"-c", "in.sof", "out.isc"}, 3, "Error (213023)"},
        {{"-c", "missing.sof", "out.rbf"}, 3, "Error (213009)"},
        {{"-c", "-d", "ZM1C4", "good.sof", "out.pof"}, 3, "is larger than ZM1C4 (8192 data bits)"},
        {{"--update_emb"}, 3, "Error (213028): The .mif file is missing from the command-line arguments"},
    };
    for (const auto& c : cases)
    {
        std::string line;
        for (const std::string& a : c.arguments)
            line += a + " ";
        SCOPED_TRACE(line);
        const RUN r = run(c.arguments);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// The information run prints the file's summary; the checksum is the one
// the file maker gives.
TEST_F(ZcpgCli, TheInformationRunSummarisesTheFile)
{
    make_sof("ZD5A20", "4", "in.sof");
    const RUN printed = run_program("pgmfile", {"print", "in.sof"});
    const size_t at = printed.out.find("Checksum: ");
    ASSERT_NE(at, std::string::npos) << printed.out;
    const std::string checksum = printed.out.substr(at + 10, 8);
    const std::string bytes = read_text(m_dir / "in.sof");
    char crc[8];
    std::snprintf(crc, sizeof crc, "0x%04X", unsigned(uint8_t(bytes[bytes.size() - 2]) | uint8_t(bytes.back()) << 8));
    const RUN info = run({"-i", "in.sof"});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out, "                File: " + (m_dir / "in.sof").string() + "\n            File CRC: " + crc +
                            "\n             Creator: pgmfile\n             Comment: seed 4\n              Device: ZD5A20\n"
                            "       Data checksum: 0x" + checksum + "\n       JTAG usercode: 0x00000000\n");
    // A summary that cannot reach standard output fails the run.
    const RUN full = run_program("zentrel_cpf", {"-i", "in.sof"}, "", "exec > /dev/full; ");
    EXPECT_EQ(full.status, 3);
    EXPECT_NE(full.err.find("Error (16109): Unable to write to file standard output"), std::string::npos) << full.err;
    const RUN second = run({"-i", "in.sof", "other.sof"});
    EXPECT_EQ(second.status, 2);
    EXPECT_NE(second.err.find("Can't use option info and convert together"), std::string::npos);
}

// The dialogue of each family on scripted answers: the exact prompts, and
// the file it writes.
TEST_F(ZcpgCli, TheOptionFileDialogueOfEachFamily)
{
    const struct
    {
        const char* transcript;
        const char* answers;
        const char* file;
    } cases[] = {
        {"writer_family22.txt", "4\nmaybe\ny\n", "USE_LOW_VOLTAGE=ON\n"},
        {"writer_family10.txt", "8\nn\nY\n", "BITSTREAM_COMPRESSION=OFF\nAUTO_CREATE_RPD=ON\n"},
        {"writer_family23.txt", "1\nN\nn\nq1234567\n1234567\n0012ABCD\ny\n",
         "DISABLE_PULLUPS=OFF\nAUTO_USERCODE=OFF\nJTAG_USERCODE=0012ABCD\nAUTO_INC_JTAG_USERCODE=ON\n"},
        // A user code is read whole, as the option file's reader reads it.
        {"writer_family23_typed.txt", "1\ny\nn\n12ZZZZZZ\n12abcdef\nn\n",
         "DISABLE_PULLUPS=ON\nAUTO_USERCODE=OFF\nJTAG_USERCODE=12abcdef\nAUTO_INC_JTAG_USERCODE=OFF\n"},
        {"writer_family64.txt", "2\n1\n20\n1\n33\n1.25\n2.5\ny\nn\nt\nn\ny\n",
         "CLOCK_SOURCE=INTERNAL\nCLOCK_SOURCE=INTERNAL\nCLOCK_FREQUENCY=33MHz\nCLOCK_DIVISOR=2.5\nCOMPRESSION=ON\n"
         "AUTO_USERCODE=OFF\nJTAG_USERCODE=FFFFFFFF\nDISABLE_PULLUPS=OFF\nMEMORY_MAP_FILE=ON\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.transcript);
        fs::remove(m_dir / "opt.txt");
        const RUN r = run({"-w", "opt.txt"}, c.answers);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, read_text(fs::path(ZENTREL_SOURCE_DIR) / "pgm/zpgm/zcpg/test/data" / c.transcript));
        EXPECT_EQ(read_text(m_dir / "opt.txt"), c.file);
        // --option applies every line the dialogue wrote.
        ZCPG_FRAMEWORK& reader = ZCPG_FRAMEWORK::instance();
        reader.reset_state();
        reader.m_option_file = FIO_PATH((m_dir / "opt.txt").string());
        PGMIO_FILE_OPTIONS options;
        PGMIO_CCF setup(FIO_PATH("out.pof"), "", &options, 1, 0, false, 10.0, 1.0, false, true);
        MSG_CAPTURE capture;
        EXPECT_TRUE(reader.parse_option_file(&setup));
        EXPECT_TRUE(capture.texts(MSG_KIND_ERROR).empty());
    }
}

// The end of the input, quitting and a refused device number write
// nothing and keep an older file.
TEST_F(ZcpgCli, TheDialogueEndsWithoutAFileOnQuitOrEndOfInput)
{
    write_text(m_dir / "opt.txt", "COMPRESSION=ON\n");
    const struct
    {
        const char* answers;
        const char* shown;
    } cases[] = {
        {"", "Please enter the selection number:"},
        {"2\n", "Please enter the clock source:"},
        {"1\ny\nq\n", "Enable Auto Usercode:"},
        {"0\n", "Invalid selection: 0\n\n"},
        {"15\n", "Invalid selection: 15\n\n"},
        {"two\n", "Invalid selection: two\n\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.answers);
        const RUN r = run({"-w", "opt.txt"}, c.answers);
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
        EXPECT_EQ(read_text(m_dir / "opt.txt"), "COMPRESSION=ON\n");
    }
    const RUN unwritable = run({"-w", "missing/opt.txt"}, "4\ny\n");
    EXPECT_EQ(unwritable.status, 3);
    EXPECT_NE(unwritable.out.find("failed to create: " + (m_dir / "missing/opt.txt").string() + "\n"),
              std::string::npos);
}

// The memory content of ZD5A20 updated from a MIF through its AMIF: the
// output is an SRAM object file whose CRC python3-crcmod agrees with, and
// zentrel_pgm configures it into the sram_chain board, whose image holds the
// input's data with the MIF's bits at the AMIF's addresses.
TEST_F(ZcpgCli, UpdatedMemoryContentsReachTheBoard)
{
    make_sof("ZD5A20", "5", "in.sof");
    THR_PROCESS_OPTIONS options;
    options.capture_output = true;
    const std::vector<std::string> words = {"A5", "3C", "FF", "00", "81", "7E", "12", "ED"};
    write_text(m_dir / "mem.mif", mif_text(8, words));
    for (const bool inversion : {false, true})
    {
        SCOPED_TRACE(inversion ? "inverted" : "plain");
        write_text(m_dir / "mem.amif", amif_text("ZD5A20", 8, 8, inversion));
        const RUN update = run({"--update_emb", "mem.mif", "mem.amif", "in.sof", "out.sof"});
        ASSERT_EQ(update.status, 0) << update.out << update.err;

        ZCPG_UPDATE_FILE reader;
        reader.m_input_path = FIO_PATH((m_dir / "out.sof").string());
        EXPECT_TRUE(reader.read_sof_file());

        const std::vector<SOF_PACKET> in = sof_packets(read_text(m_dir / "in.sof"));
        const std::vector<SOF_PACKET> out = sof_packets(read_text(m_dir / "out.sof"));
        ASSERT_EQ(in.size(), out.size());
        std::string expected_data;
        for (size_t p = 0; p < in.size(); ++p)
        {
            if (in[p].tag == 1)
            {
                EXPECT_EQ(out[p].data, in[p].data.substr(0, in[p].data.size() - 1) + " [Updated with " +
                                           (m_dir / "mem.mif").string() + " using " + (m_dir / "mem.amif").string() +
                                           "]" + std::string(1, '\0'));
            }
            else if (in[p].tag == 17)
            {
                expected_data = in[p].data;
                for (uint32_t w = 0; w < words.size(); ++w)
                    for (uint32_t i = 0; i < 8; ++i)
                    {
                        const bool bit = ((std::stoul(words[w], nullptr, 16) >> i & 1) != 0) != inversion;
                        const uint32_t a = mapped_address(8, w, i);
                        char& byte = expected_data[12 + a / 8];
                        byte = char(bit ? byte | (1 << (a % 8)) : byte & ~(1 << (a % 8)));
                    }
                // The device checks its frames, so their CRCs cover the new bits.
                ASSERT_TRUE(CFG_STREAM::reseal(reinterpret_cast<uint8_t*>(expected_data.data() + 12),
                                               (expected_data.size() - 12) * 8));
                EXPECT_EQ(out[p].data, expected_data);
            }
            else if (in[p].tag != 8)
            {
                EXPECT_EQ(out[p].raw, in[p].raw) << "packet " << p;
            }
        }

        // A peer's CRC-16/X-25 of all before the CRC bytes.
        THR_PROCESS_RESULT peer;
        ASSERT_TRUE(thr_run_process({"/usr/bin/python3", "-c",
                                     "import sys,crcmod.predefined as p; d=open(sys.argv[1],'rb').read(); "
                                     "print(p.mkCrcFun('x-25')(d[:-2]) == int.from_bytes(d[-2:],'little'))",
                                     (m_dir / "out.sof").string()},
                                    options, peer))
            << peer.error_output;
        EXPECT_EQ(peer.output, "True\n");

        ::setenv("ZENTREL_SIM_BOARDS", "sram_chain", 1);
        const RUN configure = run_program("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "p;out.sof@3"});
        EXPECT_EQ(configure.status, 0) << configure.out << configure.err;
        const RUN board = run_program("simboard", {"show", "sram_chain"});
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(expected_data.data() + 12),
                                uInt(expected_data.size() - 12));
        char expected[64];
        std::snprintf(expected, sizeof expected, "of 6634304 bits, CRC-32 0x%08lX", crc);
        const size_t third = board.out.find("device 3: ZD5A20");
        ASSERT_NE(third, std::string::npos) << board.out;
        EXPECT_NE(board.out.find(expected, third), std::string::npos) << expected << "\n" << board.out;
        ::setenv("ZENTREL_SIM_BOARDS", "", 1);
    }
}

// A compressed input gives a compressed output, which the programmer reads
// as it reads the plain file: the device takes the updated contents.
TEST_F(ZcpgCli, ACompressedUpdateReachesTheBoard)
{
    make_sof("ZD5A20", "5", "plain.sof");
    {
        const std::string plain = read_text(m_dir / "plain.sof");
        ZTL_ZOFSTREAM packed((m_dir / "in.sof").c_str(), std::ios::out | std::ios::binary, true);
        packed.write(plain.data(), std::streamsize(plain.size()));
    }
    write_text(m_dir / "mem.mif", mif_text(8, {"A5", "3C", "FF", "00", "81", "7E", "12", "ED"}));
    write_text(m_dir / "mem.amif", amif_text("ZD5A20", 8, 8, false));
    const RUN update = run({"--update_emb", "mem.mif", "mem.amif", "in.sof", "out.sof"});
    ASSERT_EQ(update.status, 0) << update.out << update.err;
    ASSERT_EQ(read_text(m_dir / "out.sof").substr(0, 4), "ZTLZ");

    ::setenv("ZENTREL_SIM_BOARDS", "sram_chain", 1);
    const RUN configure = run_program("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "p;out.sof@3"});
    ::setenv("ZENTREL_SIM_BOARDS", "", 1);
    EXPECT_EQ(configure.status, 0) << configure.out << configure.err;
    EXPECT_NE(configure.out.find("Configuration succeeded"), std::string::npos) << configure.out;
    const RUN info = run({"-i", "out.sof"});
    EXPECT_EQ(info.status, 0) << info.out << info.err;
}

// Outputs replace a regular file whole, write through a symbolic link, and
// write a device such as /dev/null in place without replacing it.
TEST_F(ZcpgCli, OutputsFollowLinksAndKeepDevices)
{
    write_text(m_dir / "real.txt", "old\n");
    fs::permissions(m_dir / "real.txt", fs::perms(0640));
    fs::create_symlink("real.txt", m_dir / "link.txt");
    const RUN linked = run({"-w", "link.txt"}, "4\nn\n");
    EXPECT_EQ(linked.status, 0) << linked.err;
    EXPECT_TRUE(fs::is_symlink(m_dir / "link.txt"));
    EXPECT_EQ(read_text(m_dir / "real.txt"), "USE_LOW_VOLTAGE=OFF\n");
    EXPECT_EQ(fs::status(m_dir / "real.txt").permissions(), fs::perms(0640));

    const RUN device = run({"-w", "/dev/null"}, "4\ny\n");
    EXPECT_EQ(device.status, 0) << device.out;
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A failed update keeps the input, also when the output bears its name.
TEST_F(ZcpgCli, AFailedUpdateKeepsTheInput)
{
    make_sof("ZD5A20", "2", "in.sof");
    const std::string before = read_text(m_dir / "in.sof");
    write_text(m_dir / "mem.mif", mif_text(8, {"01", "02"}));
    // The second word's bits lie past the configuration data.
    write_text(m_dir / "mem.amif", "DEVICE = ZD5A20;\nDEPTH = 2;\nWIDTH = 8;\nCONTENT BEGIN\n"
                                   "0: 0|1|2|3|4|5|6|7\n1: 8|9|A|B|C|D|E|FFFFFFF\nEND;\n");
    const RUN update = run({"--update_emb", "mem.mif", "mem.amif", "in.sof", "in.sof"});
    EXPECT_EQ(update.status, 3);
    EXPECT_NE(update.err.find("Error (16110): Address FFFFFFF in file " + (m_dir / "mem.amif").string() +
                              " is out of bounds"),
              std::string::npos)
        << update.err;
    EXPECT_EQ(read_text(m_dir / "in.sof"), before);
    for (const fs::directory_entry& entry : fs::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().filename().string().rfind("in.sof.", 0), std::string::npos) << "a temporary file stays";
}

// A file-size limit (a full disk alike) fails the update with its message
// instead of ending the program: the older output stays and no temporary
// file is left behind.
TEST_F(ZcpgCli, AFileSizeLimitFailsTheUpdateAndKeepsTheOlderOutput)
{
    make_sof("ZD5A20", "6", "in.sof");
    write_text(m_dir / "mem.mif", mif_text(8, {"01", "02"}));
    write_text(m_dir / "mem.amif", amif_text("ZD5A20", 2, 8));
    write_text(m_dir / "out.sof", "older output");
    const RUN update = run_program("zentrel_cpf", {"--update_emb", "mem.mif", "mem.amif", "in.sof", "out.sof"}, "",
                                   "ulimit -f 100; ");
    EXPECT_EQ(update.status, 3) << update.err;
    EXPECT_NE(update.err.find("Error (16109): Unable to write to file " + (m_dir / "out.sof").string()),
              std::string::npos)
        << update.err;
    EXPECT_EQ(read_text(m_dir / "out.sof"), "older output");
    for (const fs::directory_entry& entry : fs::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().filename().string().rfind("out.sof.", 0), std::string::npos) << "a temporary file stays";
}

}  // namespace

// An option that shapes other outputs than the one asked for would be
// dropped without a word: the run is refused naming it, before anything is
// written, and an older file of the output's name stays as it was. The
// same options with their own outputs convert.
TEST_F(ZcpgCli, AnOptionOfAnotherOutputIsRefusedNamingItAndTheOlderOutputStays)
{
    make_sof("ZT1A", "5", "in.sof");
    ASSERT_TRUE(run({"-c", "-d", "ZS16", "in.sof", "in.pof"}).status == 0);
    const struct
    {
        std::vector<std::string> arguments;
        const char* named;
    } cases[] = {
        {{"in.sof", "out.rbf", "-n", "p"}, "'--operation' and '.sof to .rbf' conversion"},
        {{"in.sof", "out.ttf", "-q", "10MHz"}, "'--frequency' and '.sof to .ttf' conversion"},
        {{"in.sof", "out.hexout", "-g", "3.3"}, "'--voltage'"},
        {{"in.sof", "out.rbf", "-u", "down"}, "'--count_dir' and '.sof to .rbf' conversion"},
        {{"in.sof", "out.rpd", "--start_address=0x100"}, "'--start_address'"},
        {{"in.sof", "out.rbf", "-s", "ZT1A"}, "'--sfl_device' and '.sof to .rbf' conversion"},
        {{"in.sof", "out.jbc", "-d", "ZS16"}, "'--device' and '.sof to .jbc' conversion"},
        {{"in.sof", "out.rbf", "--iocsr"}, "'--iocsr' and '.sof to .rbf' conversion"},
        {{"chain.cdf", "out.svf", "-n", "p", "-g", "3.3", "-q", "1MHz", "--iocsr"}, "--iocsr applies to the SVF file"},
        // -e asks for a key-programming file, which is no raw binary file.
        {{"in.sof", "out.rbf", "-e", "-k", "k.txt:key1:key2"}, "gen_ekp and '.rbf' output file"},
        // A conversion setup's outputs take the settings the file holds.
        {{"s.cof", "out.rbf", "-u", "down"}, "'--count_dir' and conversion setup file"},
        {{"s.cof", "out.rbf", "-d", "ZS16"}, "'--device' and conversion setup file"},
        {{"s.cof", "out.rbf", "-k", "k.txt:key1:key2"}, "'--key' and conversion setup file"},
        {{"in.sof", "out.jbc", "-m", "PS"}, "'--configuration_mode' and '.sof to .jbc' conversion"},
        // Firmware goes into an SRAM object file, the custom flash database
        // shapes a .jic only.
        {{"in.sof", "out.rbf", "--fw_source=nonexist.zip"}, "'--fw_source' and '.sof to .rbf' conversion"},
        {{"in.sof", "out.rbf", "--custom_db_dir=/nonexistent"}, "'--custom_db_dir' and '.sof to .rbf' conversion"},
    };
    write_text(m_dir / "k.txt", "key1 " + std::string(64, 'A') + "\nkey2 " + std::string(64, 'B') + "\n");
    write_text(m_dir / "chain.cdf", "ChainDescriptionFile 1;\nMode JTAG;\nDevice \"ZT1A\" {\n    File \"in.sof\";\n"
                                    "    Operation 0x00000001;\n}\n");
    write_text(m_dir / "s.cof", "ZENTREL_COF 1\noutput_file out.rbf\noutputs rbf\nsof 0 0 in.sof\n");
    for (const auto& c : cases)
    {
        const std::string output = c.arguments[1];
        const bool setup = c.arguments[0] == "s.cof";
        SCOPED_TRACE(output + " " + c.named);
        write_text(m_dir / output, "older");
        std::vector<std::string> arguments = {"-c"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        if (setup)
            arguments.erase(arguments.begin() + 2);  // the setup names its output
        const RUN refused = run(arguments);
        EXPECT_NE(refused.status, 0);
        EXPECT_NE(refused.err.find(c.named), std::string::npos) << refused.err;
        EXPECT_EQ(read_text(m_dir / output), "older");
    }
    // -e before the files, without -c, asks for a key-programming file as well.
    const RUN key_file = run({"-e", "-k", "k.txt:key1:key2", "in.sof", "out.rbf"});
    EXPECT_NE(key_file.status, 0);
    EXPECT_NE(key_file.err.find("gen_ekp and '.rbf' output file"), std::string::npos) << key_file.err;
    EXPECT_EQ(read_text(m_dir / "out.rbf"), "older");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-c", "-u", "down", "--start_address=0x3FFFF", "in.sof", "out.hexout"},
          {"-c", "in.sof", "out.svf", "-n", "p", "-g", "3.3", "-q", "1MHz", "--iocsr"},
          {"-c", "-d", "ZS16", "-s", "ZT1A", "in.sof", "out.jic"}, {"-c", "s.cof"},
          {"-e", "-k", "k.txt:key1:key2", "in.sof", "out.ekp"}})
    {
        const RUN made = run(arguments);
        EXPECT_EQ(made.status, 0) << arguments[arguments.size() - 1] << made.err;
    }
    EXPECT_NE(read_text(m_dir / "out.hexout").find(":"), std::string::npos);
}

// A custom database folder that cannot be read is refused naming it, and
// no .jic is written: the conversion would take the built-in database.
TEST_F(ZcpgCli, ACustomDatabaseFolderThatCannotBeReadIsRefused)
{
    make_sof("ZT1A", "5", "in.sof");
    // The folder is checked wherever it stands among the words, also before
    // the words that say the output is a .jic.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-c", "--custom_db_dir=/nonexistent", "-d", "ZS16", "-s", "ZT1A", "in.sof", "out.jic"},
          {"--custom_db_dir=/nonexistent", "-c", "-d", "ZS16", "-s", "ZT1A", "in.sof", "out.jic"}})
    {
        SCOPED_TRACE(arguments[0]);
        const RUN refused = run(arguments);
        EXPECT_EQ(refused.status, 2) << refused.out << refused.err;
        EXPECT_NE(refused.err.find("Error (213009): File name \"/nonexistent\" does not exist or can't be read"),
                  std::string::npos)
            << refused.err;
        EXPECT_FALSE(std::filesystem::exists(m_dir / "out.jic"));
    }
}

// A check made for one way in holds on every way that carries it: the
// command line, a conversion setup file and a chain description give the
// same refusal, nothing is written and every file of the folder (older
// outputs and inputs alike) stays byte-identical. A chain description's
// elements keep their own Operation.
TEST_F(ZcpgCli, EveryWayInRefusesAlikeAndKeepsEveryFile)
{
    make_sof("ZT1A", "5", "in.sof");
    make_sof("ZT1A", "5", "encrypted.sof", "2");
    // A flash FPGA, whose family is configured in active serial only.
    make_sof("ZQ02SA", "1", "q.sof");
    const auto chain = [](const char* operation) {
        return std::string("ChainDescriptionFile 1;\nMode JTAG;\nDevice \"ZT1A\" {\n    File \"in.sof\";\n"
                           "    Operation ") +
               operation + ";\n}\n";
    };
    const std::string setup = "ZENTREL_COF 1\noutputs rbf\nsof 0 0 in.sof\n";
    const std::string key_lines = "key_path k.txt\nkey_name key1\nkey_file_1 k.txt\nkey_id_1 key1\n";
    write_text(m_dir / "k.txt", "key1 " + std::string(64, 'A') + "\n");
    write_text(m_dir / "nv.txt", "non_volatile_key=ON\n");
    write_text(m_dir / "program.cdf", chain("0x00000001"));
    write_text(m_dir / "verify.cdf", chain("0x00000002"));
    write_text(m_dir / "both.cdf", chain("0x00000003"));
    write_text(m_dir / "encrypted.cdf", "ChainDescriptionFile 1;\nMode JTAG;\nDevice \"ZT1A\" {\n    File \"encrypted.sof\";\n"
                                        "    Operation 0x00000001;\n}\n");
    write_text(m_dir / "nofile.cdf", "ChainDescriptionFile 1;\nMode JTAG;\nDevice \"ZT1A\" {\n    Operation 0x00000001;\n}\n");
    write_text(m_dir / "self.cof", setup + "output_file self.cof\n");
    write_text(m_dir / "key.cof", setup + "output_file k.txt\n" + key_lines);
    write_text(m_dir / "kpf.cof", setup + "output_file a.rbf\nkey_programming_file a.rbf\n" + key_lines);
    write_text(m_dir / "twice.cof", setup + "output_file a.rbf\noutput_file b.rbf\n");
    write_text(m_dir / "scheme.cof", setup + "output_file a.rbf\nconfiguration_scheme 0\nconfiguration_scheme 6\n");
    write_text(m_dir / "option.cof", setup + "output_file nv.txt\n");
    write_text(m_dir / "start.cof", setup + "output_file a.rbf\nhexout_start_address 16\n");
    write_text(m_dir / "boot.cof", setup + "output_file a.rbf\nboot_info 1 nosuch.hex\n");
    write_text(m_dir / "named.cof", setup + "output_file s.ttf\n");
    write_text(m_dir / "passive.cof", "ZENTREL_COF 1\noutput_file a.rbf\noutputs rbf\nconfiguration_scheme 0\n"
                                      "sof 0 0 q.sof\n");
    write_text(m_dir / "encrypted.cof", "ZENTREL_COF 1\noutputs rbf\nsof 0 0 encrypted.sof\noutput_file a.rbf\n");
    // Active-serial chains the converter window does not let a setup hold:
    // a flash FPGA (no passive serial) as a slave or as a master, pages
    // that boot from a CMF and from boot pages; and a flash offered only by
    // a setting.
    make_sof("ZK10M8", "2", "cmf.sof");
    make_sof("ZH5G40", "3", "pages.sof");
    const std::string as_chain = "ZENTREL_COF 1\noutput_file a.pof\noutputs pof\ndevice ZS64\nconfiguration_scheme 7\n";
    write_text(m_dir / "slave.cof", as_chain + "sof 0 0 in.sof\nsof 0 0 q.sof\n");
    write_text(m_dir / "master.cof", as_chain + "sof 0 0 q.sof\nsof 0 0 in.sof\n");
    write_text(m_dir / "boot_kinds.cof", as_chain + "pages 2\nsof 0 0 cmf.sof\nsof 1 0 pages.sof\n");
    write_text(m_dir / "cfi.cof", "ZENTREL_COF 1\noutput_file a.pof\noutputs pof\ndevice CFI_4Gb\nhelper_device ZT1A\n"
                                  "configuration_scheme 8\nsof 0 0 in.sof\n");
    write_text(m_dir / "out.svf", "older");
    write_text(m_dir / "a.rbf", "older");
    write_text(m_dir / "b.rbf", "older");
    fs::create_symlink("in.sof", m_dir / "link.rbf");
    fs::create_symlink("nv.txt", m_dir / "nv.rbf");
    fs::create_symlink("in.sof", m_dir / "link.svf");
    fs::create_symlink("in.sof", m_dir / "link.jbc");
    // Files the option file has the run write beside its output.
    write_text(m_dir / "zlk.txt", "generate_zlk_file=lock.zlk\n");
    write_text(m_dir / "ekp.txt", "create_ekp_file=ON\n");
    fs::create_symlink("in.sof", m_dir / "lock.zlk");
    fs::create_symlink("in.sof", m_dir / "a.ekp");
    const std::vector<std::string> svf = {"-g", "3.3", "-q", "1MHz"};
    const std::string not_read_back = "an SRAM FPGA's configuration is not read back";
    const std::string over_input = "would be written over " + (m_dir / "in.sof").string();
    const struct
    {
        const char* way;
        std::vector<std::string> arguments;
        std::string refusal;
    } rows[] = {
        {"command line", {"in.sof", "out.svf", "-n", "v"}, not_read_back},
        {"chain description", {"both.cdf", "out.svf", "-n", "v"}, "device 1 ZT1A (in.sof): " + not_read_back},
        {"chain description", {"verify.cdf", "out.svf", "-n", "p"},
         "has an Operation holding Program (-n p), so the file would check the ID codes only; device 1 ZT1A "
         "(in.sof) has Operation 0x00000002"},
        {"chain description", {"program.cdf", "out.svf", "-n", "v"}, "has an Operation holding Verify (-n v)"},
        {"chain description", {"-o", "nv.txt", "program.cdf", "out.svf", "-n", "p"},
         "non_volatile_key does not apply to a chain description"},
        {"chain description", {"nofile.cdf", "out.svf", "-n", "p"},
         "device 1 ZT1A: its Operation 0x00000001 asks for Program (-n p), but it names no file to play"},
        {"chain description", {"nofile.cdf", "out.jbc"}, "but it names no file to play"},
        // The files a chain description's elements name are inputs too.
        {"chain description", {"program.cdf", "link.svf", "-n", "p"}, "would be written over in.sof"},
        {"chain description", {"program.cdf", "link.jbc"}, "would be written over in.sof"},
        {"command line", {"in.sof", "link.rbf"}, over_input},
        {"command line", {"-o", "nv.txt", "in.sof", "nv.rbf"}, "would be written over " + (m_dir / "nv.txt").string()},
        {"command line", {"-o", "zlk.txt", "-k", "k.txt:key1", "in.sof", "a.rbf"}, over_input},
        {"command line", {"-o", "ekp.txt", "-k", "k.txt:key1", "in.sof", "a.rbf"}, over_input},
        // A second option file would take the place of the first.
        {"command line", {"-o", "nv.txt", "-o", "k.txt", "in.sof", "a.rbf"}, "More than one -o (nv.txt, k.txt) option"},
        {"setup file", {"self.cof"}, "self.cof is the setup file itself"},
        {"setup file", {"key.cof"}, "k.txt is a key file of the setup"},
        {"setup file", {"kpf.cof"}, "the key-programming file " + (m_dir / "a.rbf").string() + " is the output file"},
        {"setup file", {"twice.cof"}, "a second output_file " + (m_dir / "b.rbf").string()},
        {"setup file", {"scheme.cof"}, "line 6: configuration_scheme given again (first on line 5)"},
        {"setup file", {"-o", "nv.txt", "option.cof"}, "would be written over " + (m_dir / "nv.txt").string()},
        // Settings of outputs that are not asked for.
        {"command line", {"in.sof", "a.rbf", "--start_address=0x10"}, "'--start_address' and '.sof to .rbf'"},
        // Given, if at their defaults, they still shape nothing of a .rbf.
        {"command line", {"in.sof", "a.rbf", "--start_address=0x0"}, "'--start_address' and '.sof to .rbf'"},
        {"command line", {"in.sof", "a.rbf", "-u", "up"}, "'--count_dir' and '.sof to .rbf'"},
        {"setup file", {"start.cof"}, "hexout_start_address applies to the hexout output only"},
        {"setup file", {"boot.cof"}, "boot_info 1 nosuch.hex: this setup's output carries no boot information"},
        {"setup file", {"named.cof"}, "names a .ttf file, which outputs does not list"},
        {"setup file", {"passive.cof"},
         "the design " + (m_dir / "q.sof").string() +
             " of ZQ02SA is for a family not configured in the setup's configuration_scheme 0"},
        {"setup file", {"slave.cof"}, "q.sof of ZQ02SA would be a slave of an active-serial chain"},
        {"setup file", {"master.cof"},
         "q.sof of ZQ02SA would master an active-serial chain of several devices, which its family (without "
         "passive serial) takes only with the setting pgm_allow_brelk10_as_multi_device_configuration"},
        {"setup file", {"boot_kinds.cof"},
         "pages.sof of ZH5G40 boots its active-serial page otherwise than the design " + (m_dir / "cmf.sof").string()},
        {"setup file", {"cfi.cof"}, "the output device CFI_4Gb is offered only with the setting pgm_allow_cfi4g"},
        // A design made to be encrypted is not written in the clear.
        {"command line", {"encrypted.sof", "a.rbf"}, "asks for bitstream encryption; give its key with -k"},
        {"setup file", {"encrypted.cof"}, "asks for bitstream encryption; give its key with key_file_1 and key_id_1"},
        {"command line", {"encrypted.sof", "out.svf", "-n", "p"}, "asks for bitstream encryption, which SVF and STAPL"},
        {"chain description", {"encrypted.cdf", "out.svf", "-n", "p"},
         "device 1 ZT1A (encrypted.sof): the design encrypted.sof asks for bitstream encryption"},
        {"chain description", {"encrypted.cdf", "out.jam"}, "asks for bitstream encryption, which SVF and STAPL"},
    };
    const auto folder = [this] {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_dir))
            if (entry.path().filename() != "stdin.txt")
                files[entry.path().filename().string()] = read_text(entry.path());
        return files;
    };
    const std::map<std::string, std::string> before = folder();
    for (const auto& row : rows)
    {
        std::vector<std::string> arguments = {"-c"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        if (std::find(row.arguments.begin(), row.arguments.end(), "-n") != row.arguments.end())
            arguments.insert(arguments.end(), svf.begin(), svf.end());
        SCOPED_TRACE(std::string(row.way) + ": " + row.refusal);
        const RUN refused = run(arguments);
        EXPECT_NE(refused.status, 0) << refused.out;
        EXPECT_NE(refused.err.find(row.refusal), std::string::npos) << refused.err;
        EXPECT_TRUE(folder() == before) << "a file of the folder changed";
    }
    // A chain description converts where an element asks for what the file
    // plays.
    const RUN made = run({"-c", "program.cdf", "out.svf", "-n", "p", "-g", "3.3", "-q", "1MHz"});
    EXPECT_EQ(made.status, 0) << made.err;
    // A conversion no key reaches says that non_volatile_key was not applied.
    const RUN unkeyed = run({"-c", "-o", "nv.txt", "in.sof", "plain.rbf"});
    EXPECT_EQ(unkeyed.status, 0) << unkeyed.err;
    EXPECT_NE(unkeyed.out.find("Info (213056)"), std::string::npos) << unkeyed.out;
}

// A flash FPGA's key-programming file holds the device's key area, which no
// key makes: a file written from a key would be one the programmer and the
// device refuse. The converter refuses it, naming why, and writes nothing;
// a device that takes a key still gets its file.
TEST_F(ZcpgCli, AKeyFileOfAFlashFpgaIsRefusedAndNothingIsWritten)
{
    ASSERT_EQ(run_program("pgmfile", {"make", "--device", "ZQ02SA", "--seed", "1", "-o", "q.pof"}).status, 0);
    make_sof("ZT1A", "5", "in.sof");
    write_text(m_dir / "k.txt", "key1 " + std::string(64, 'A') + "\nkey2 " + std::string(64, 'B') + "\n");
    write_text(m_dir / "q.ekp", "older");
    const RUN refused = run({"-e", "-k", "k.txt:key1", "q.pof", "q.ekp"});
    EXPECT_NE(refused.status, 0) << refused.out;
    EXPECT_NE(refused.err.find("Device ZQ02SA takes a key-programming file that holds its key area, which no key "
                               "makes"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(read_text(m_dir / "q.ekp"), "older");
    const RUN made = run({"-e", "-k", "k.txt:key1:key2", "in.sof", "in.ekp"});
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(fs::exists(m_dir / "in.ekp"));
}

// A chain description as the converter's input is the programmer's chain: a
// flash row whose file cannot go on its flash is refused as zentrel_pgm
// refuses it, and no file is written.
TEST_F(ZcpgCli, AChainDescriptionsFlashRowIsRefusedAsTheProgrammerRefusesIt)
{
    make_sof("ZT4A016", "3", "loader.sof");
    write_text(m_dir / "chain.cdf", "ChainDescriptionFile 1;\nMode JTAG;\nDevice \"ZT4A016\" {\n    File \"loader.sof\";\n"
                                    "    Operation 0x00000001;\n    Child \"CFI_2Mb\" {\n        File \"missing.pof\";\n"
                                    "        Operation 0x00000003;\n    }\n}\n");
    const std::string refusal = "Error (213009): File name \"missing.pof\" does not exist or can't be read";
    const RUN programmer = run_program("zentrel_pgm", {"-c", "1", "chain.cdf"});
    EXPECT_NE(programmer.err.find(refusal), std::string::npos) << programmer.err;
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-c", "chain.cdf", "out.svf", "-n", "p", "-g", "3.3", "-q", "1MHz"},
          {"-c", "chain.cdf", "out.jbc"}})
    {
        const std::string& output = arguments[2];
        SCOPED_TRACE(output);
        const RUN converted = run(arguments);
        EXPECT_NE(converted.status, 0);
        EXPECT_NE(converted.err.find(refusal), std::string::npos) << converted.err;
        EXPECT_FALSE(fs::exists(m_dir / output));
    }
}

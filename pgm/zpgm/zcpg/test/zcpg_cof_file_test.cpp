// Conversions through a conversion setup file, zentrel_cpf as a child
// process: a .cof written from a command line's setup converts to the same
// output bytes as that command line; the CvP and HPS I/O refusals, the keys
// read per device (one that cannot be read stops the run), and broken files
// with the reader's messages, each leaving an older output as it was.
#include "zcpg_test_files.h"
#include "zentrel_program_test.h"

#include "pgmio_ccf.h"
#include "zcpg_framework.h"

#include <functional>

namespace {

namespace fs = std::filesystem;

const std::string KEY_A = "00112233445566778899AABBCCDDEEFF0123456789ABCDEF0F1E2D3C4B5A6978";
const std::string KEY_B = "FFEEDDCCBBAA99887766554433221100FEDCBA9876543210F0E1D2C3B4A59687";

class ZcpgCofFile : public ZENTREL_BOARD_TEST
{
protected:
    ZcpgCofFile() : ZENTREL_BOARD_TEST("zcpg_cof_", "") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
        for (const auto& [device, name] : {std::pair{"ZT1A", "in.sof"}, {"ZT1A", "second.sof"}, {"ZT6S010", "plain.sof"}})
            ASSERT_EQ(tool("pgmfile", {"make", "--device", device, "--seed", "5", "-o", name}).status, 0);
        zcpg_test::write_text(m_dir / "k.txt", "key1 " + KEY_A + "\nkey2 " + KEY_B + "\n");
    }
    ZENTREL_PROGRAM_RUN cpf(const std::vector<std::string>& arguments) const { return tool("zentrel_cpf", arguments); }
    std::string file(const std::string& name) const { return zcpg_test::read_text(m_dir / name); }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    void cof(const std::string& text) const { zcpg_test::write_text(m_dir / "s.cof", "ZENTREL_COF 1\n" + text); }
};

// The setup a conversion of the command line would make, written as a
// .cof by the programming-data layer; read back by zentrel_cpf -c.
struct WRITTEN_SETUP
{
    PGMIO_FILE_OPTIONS options;
    PGMIO_CPF_ADVANCED_OPTIONS advanced;
    PGMIO_CCF ccf{FIO_PATH(""), "", &options, 1, 0, false, 10.0, 1.0, false, true};
};

TEST_F(ZcpgCofFile, AWrittenSetupConvertsAsItsCommandLine)
{
    const struct
    {
        std::vector<std::string> command_line;
        std::function<void(PGMIO_FILE_OPTIONS&)> outputs;
    } cases[] = {
        {{"-c", "in.sof", "cli.rbf"}, [](PGMIO_FILE_OPTIONS& o) { o.m_rbf_output = true; }},
        {{"-c", "in.sof", "cli.ttf"}, [](PGMIO_FILE_OPTIONS& o) { o.m_ttf_output = true; }},
        {{"-c", "-u", "down", "--start_address=0x3FFFF", "in.sof", "cli.hexout"},
         [](PGMIO_FILE_OPTIONS& o) {
             o.m_hexout_output = true;
             o.m_hexout_count_up = false;
             o.m_hexout_start_address = 0x3FFFF;
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.command_line));
        const ZENTREL_PROGRAM_RUN direct = cpf(c.command_line);
        ASSERT_EQ(direct.status, 0) << direct.err;
        const std::string extension = fs::path(c.command_line.back()).extension().string();
        WRITTEN_SETUP setup;
        setup.ccf.set_output_path(FIO_PATH(path("cof" + extension)));
        c.outputs(setup.options);
        FIO_PATH input(path("in.sof"));
        ASSERT_TRUE(setup.ccf.add_sof_file(&input, 0, 0, 0, nullptr));
        ASSERT_TRUE(setup.ccf.write_cof(FIO_PATH(path("s.cof"))));
        const ZENTREL_PROGRAM_RUN through = cpf({"-c", "s.cof"});
        ASSERT_EQ(through.status, 0) << through.err;
        EXPECT_FALSE(file("cof" + extension).empty());
        EXPECT_TRUE(file("cof" + extension) == file(c.command_line.back()));
    }
}

// Keys named per device are read from their files: the output is
// encrypted as with -k; the second key from the first key file when no
// second file is named.
TEST_F(ZcpgCofFile, ADevicesKeysEncryptItsOutput)
{
    ASSERT_EQ(cpf({"-c", "in.sof", "plain.rbf"}).status, 0);
    cof("output_file out.rbf\noutputs rbf\nsof 0 0 in.sof\nkey_path k.txt\nkey_name design\n"
        "key_file_1 k.txt\nkey_id_1 key1\nkey_id_2 key2\n");
    const ZENTREL_PROGRAM_RUN run = cpf({"-c", "s.cof"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(file("out.rbf").substr(0, 4), "ZENC");
    ASSERT_EQ(cpf({"-c", "-k", "k.txt:key1:key2", "in.sof", "cli.rbf"}).status, 0);
    EXPECT_EQ(file("out.rbf").size(), file("cli.rbf").size());
    EXPECT_EQ(file("out.rbf").find(file("plain.rbf").substr(64, 256)), std::string::npos);
}

TEST_F(ZcpgCofFile, RefusalsPostTheirMessagesAndWriteNothing)
{
    const std::string one = "output_file out.rbf\noutputs rbf\nsof 0 0 in.sof\n";
    const std::string two = "output_file out.rbf\noutputs rbf\nsof 0 0 in.sof\nsof 0 0 second.sof\n";
    const std::string pages = "output_file out.rbf\noutputs rbf\npages 2\nsof 0 0 in.sof\nsof 1 0 second.sof\n";
    const std::string keys_of = "key_path k.txt\nkey_name design\nkey_file_1 k.txt\n";
    const std::string precheck = "Error (213050): Convert Programming Files was NOT successful";
    const struct
    {
        std::vector<std::string> options;
        std::string text;
        std::vector<std::string> messages;
    } cases[] = {
        {{"--cvp"}, one, {"Error (213060): CvP is not enabled in cof."}},
        {{}, "create_cvp 1\n" + two, {"Error (213059): The cof should only include one sof for CVP."}},
        {{"--cvp"}, "create_cvp 1\n" + pages, {"Error (213059): The cof should only include one sof for CVP."}},
        {{"--hps"}, pages, {"Error (213059): The cof should only include one sof for HPS IOCSR."}},
        // A key that cannot be read stops the run before anything is
        // written, as on the command line: neither in the clear nor with
        // the first key alone.
        {{}, one + keys_of + "key_id_1 key1\nkey_id_2 gone\n",
         {"Error (213051): File " + path("k.txt") + " does not contain key gone."}},
        {{}, one + keys_of + "key_id_1 key1\n", {"Key2"}},
        {{}, one + "key_path k.txt\nkey_name design\nkey_file_1 missing.txt\nkey_id_1 key1\n", {"Error (213009)"}},
        {{}, "output_file out.rbf\noutputs rbf\nsof 0 0 plain.sof\n" + keys_of + "key_id_1 key1\n",
         {"Error (213053): Device does not support design security."}},
        {{}, one + "hex_file 0 user.hex\n",
         {"Hexadecimal data files (" + path("user.hex") + ") are not written into the outputs", precheck}},
        {{}, two, {"takes one input file, not 2", precheck}},
        // Broken files: the reader names the file and the line.
        {{}, "output_file out.rbf\noutputs rbf\nsof 0 0 nothing.sof\n",
         {"Conversion setup file " + path("s.cof") + ", line 4: SRAM object file " + path("nothing.sof") +
          " is refused"}},
        {{}, one + "sof 0 1 in.sof\n", {"line 5: width position \"1\" is not a number from 0 to 0"}},
        {{}, "pages 65\n", {"line 2: page count \"65\" is not a number from 1 to 64"}},
        {{}, "key_name k\n" + one, {"line 2: key_name before any SRAM object file"}},
        // Key lines that make no whole set would be dropped and the design
        // written in the clear: the line standing alone is refused.
        {{}, one + "key_file_1 k.txt\nkey_id_1 key1\n",
         {"line 5: key_file_1 without key_path and key_name for the same SRAM object file"}},
        {{}, one + "key_path k.txt\nkey_name design\n" + two.substr(two.rfind("sof 0 0")),
         {"line 5: key_path without key_file_1 for the same SRAM object file"}},
        {{}, one + "key_id_1 key1\nkey_path k.txt\nkey_file_1 k.txt\n",
         {"line 6: key_path without key_name for the same SRAM object file"}},
        {{}, one + keys_of + "key_id_1 key1\nkey_file_2 k.txt\n",
         {"line 9: key_file_2 without key_id_2 for the same SRAM object file"}},
        {{}, one + keys_of + "key_id_1 key1\nkey_id_2 key2\nkey_id_2 key1\n",
         {"line 10: key_id_2 given again for the same SRAM object file (first on line 9)"}},
        // Numbers are decimal, or hexadecimal after 0x: never octal, signed or 0X.
        {{}, one + "hexout_start_address 0X100\n", {"line 5: start address \"0X100\" is not a number from 0 to"}},
        {{}, one + "hexout_start_address 0100\n", {"line 5: start address \"0100\" is not a number"}},
        {{}, one + "hexout_start_address +256\n", {"line 5: start address \"+256\" is not a number"}},
        {{}, one + "hexout_start_address 0x\n", {"line 5: start address \"0x\" is not a number"}},
        {{}, one + "hexout_start_address 0x1G\n", {"line 5: start address \"0x1G\" is not a number"}},
        {{}, one + "user_code 0x100000000\n", {"line 5: user code \"0x100000000\" is not a number"}},
        {{}, one + "outputs svg\n", {"line 5: unknown output \"svg\""}},
        {{}, one + "colour blue\n", {"line 5: unknown keyword \"colour\""}},
        {{}, one + "format_level 4294967296\n", {"line 5: format level \"4294967296\" is not a number from 0 to 1000"}},
        {{}, one + "option 28 1 0\n", {"line 5: option count \"0\" is not a number from 1"}},
        {{}, one + "advanced pgmio_ekp_transport_key=00\n",
         {"line 5: advanced option \"pgmio_ekp_transport_key=00\" is not one of a conversion's settings"}},
        {{}, "outputs rbf\nsof 0 0 in.sof\n", {"line 3: no output_file line"}},
        {{}, "output_file ./second.sof\noutputs rbf\nsof 0 0 in.sof\nsof 0 0 second.sof\n",
         {"line 5: the output file " + path("second.sof") + " is an SRAM object file of the setup"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        zcpg_test::write_text(m_dir / "out.rbf", "older");
        cof(c.text);
        std::vector<std::string> arguments = {"-c"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back("s.cof");
        const ZENTREL_PROGRAM_RUN run = cpf(arguments);
        EXPECT_EQ(run.status, 3) << run.err;
        for (const std::string& message : c.messages)
            EXPECT_NE(run.err.find(message), std::string::npos) << message << "\n" << run.err;
        EXPECT_EQ(file("out.rbf"), "older");
    }
    zcpg_test::write_text(m_dir / "s.cof", "ZENTREL_COF 2\n" + one);
    EXPECT_NE(cpf({"-c", "s.cof"}).err.find("line 1: the file does not begin with \"ZENTREL_COF 1\""),
              std::string::npos);
    EXPECT_NE(cpf({"-c", "none.cof"}).err.find("Error (213009)"), std::string::npos);
}

}  // namespace

namespace {

// The run's key state after a setup of two devices that ask for keys: the
// last device's, whose second key comes from its first key file when it
// names no second file; the precheck then refuses the two inputs.
TEST_F(ZcpgCofFile, TheKeyFilesAndIdsAreTheLastDevicesAfterTheRun)
{
    zcpg_test::write_text(m_dir / "other.txt", "a " + KEY_B + "\nb " + KEY_A + "\n");
    cof("output_file out.rbf\noutputs rbf\nsof 0 0 in.sof\nkey_path k.txt\nkey_name first\nkey_file_1 k.txt\n"
        "key_file_2 k.txt\nkey_id_1 key1\nkey_id_2 key2\nsof 0 0 second.sof\nkey_path other.txt\n"
        "key_name second\nkey_file_1 other.txt\nkey_id_1 a\nkey_id_2 b\n");
    ZCPG_FRAMEWORK& f = ZCPG_FRAMEWORK::instance();
    f.reset_state();
    f.m_input_file = FIO_PATH(path("s.cof"));
    f.m_input_type = ZCPG_IN_COF;
    f.m_output_type = ZCPG_OUT_COF;
    EXPECT_FALSE(f.create_cof_out_file());
    EXPECT_EQ(f.m_key_file_1.fullpath(), path("other.txt"));
    EXPECT_EQ(f.m_key_file_2.fullpath(), "");
    EXPECT_EQ(f.m_key_id_1, "a");
    EXPECT_EQ(f.m_key_id_2, "b");
    EXPECT_TRUE(f.m_both_keys_from_first_file);
    EXPECT_FALSE(fs::exists(m_dir / "out.rbf"));
    f.reset_state();
}

}  // namespace

// zentrel_pgm as a user runs it: the built program started as a child
// process with the test's environment (its own simulated-board state, the
// virtual clock), against the built-in sample board and boards written by
// the tests. Checks the exit status and the lines the program and its
// helper chainprobe write.
#include "pgmio_cdf.h"
#include "progdata.h"
#include "threads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

struct RUN
{
    int status = -1;
    std::string out;
    std::string err;
};

class ZpgmCli : public testing::Test
{
protected:
    void SetUp() override
    {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        m_dir = fs::path(std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp") /
                (std::string("zpgm_cli_") + test->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        ::setenv("ZENTREL_VIRTUAL_CLOCK", "1", 1);
        ::setenv("ZENTREL_SIM_BOARDS", "", 1);
        ::setenv("ZENTREL_SIM_STATE", (m_dir / "state").c_str(), 1);
        ::setenv("ZENTREL_INI", "", 1);
    }

    // Runs zentrel_pgm in the test's folder.
    RUN run(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> command = {std::string(ZENTREL_BINARY_DIR) + "/bin/zentrel_pgm"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const fs::path here = fs::current_path();
        fs::current_path(m_dir);
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        THR_PROCESS_RESULT result;
        thr_run_process(command, options, result);
        fs::current_path(here);
        return {result.status, result.output, result.error_output};
    }

    // A programming file of seeded data for a device of the database.
    std::string make_file(const std::string& device, const std::string& name) const
    {
        const std::string path = (m_dir / name).string();
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        THR_PROCESS_RESULT result;
        EXPECT_TRUE(thr_run_process({std::string(ZENTREL_BINARY_DIR) + "/bin/pgmfile", "make", "--device", device,
                                     "--seed", "5", "-o", path},
                                    options, result))
            << result.error_output;
        return path;
    }

    // A board with an SRAM FPGA of the database and a second device; the
    // cable name is given as a JSON string.
    std::string write_fpga_board(const std::string& cable_json = R"("ByteLancer II")") const
    {
        const std::string path = (m_dir / "fpga.json").string();
        std::ofstream(path) << R"({"name": "fpga", "cable": {"name": )" << cable_json
                            << R"(, "port": "USB-2", "id": 21},
            "devices": [{"name": "ZD5A20", "model": "generic", "idcode": "0x02A05EFD", "ir_length": 10},
                        {"name": "ZC2B", "model": "generic", "idcode": "0x1A2B3EFD", "ir_length": 6}]})";
        return path;
    }

    void use_boards(const std::string& list) const { ::setenv("ZENTREL_SIM_BOARDS", list.c_str(), 1); }

    fs::path m_dir;
};

TEST_F(ZpgmCli, HelpListsTheUsagesAndOptions)
{
    const RUN help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("zentrel_pgm -l --- to display the list of available hardware"), std::string::npos);
    EXPECT_NE(help.out.find("zentrel_pgm -c <cable name> -a --- to display the list of devices connected to the cable"),
              std::string::npos);
    EXPECT_NE(help.out.find("--operation"), std::string::npos);
    EXPECT_EQ(help.out.find("--bkp_test"), std::string::npos) << "hidden options stay out of the listing";
}

TEST_F(ZpgmCli, ListShowsTheCablesOfTheHardwareList)
{
    const RUN builtin = run({"-l"});
    EXPECT_EQ(builtin.status, 0) << builtin.err;
    EXPECT_EQ(builtin.out, "1) ByteLancer II [USB-0]\n");

    use_boards("sample:passive_serial");
    const RUN two = run({"--list"});
    EXPECT_EQ(two.status, 0) << two.err;
    EXPECT_EQ(two.out, "1) ByteLancer II [USB-0]\n2) ByteLancer II [USB-1]\n");

    const RUN with_cable = run({"-l", "-c", "1"});
    EXPECT_EQ(with_cable.status, 2);
    EXPECT_NE(with_cable.err.find("Error (213041): Can't run Programmer (zentrel_pgm) -- option \"list\" is illegal "
                                  "or missing"),
              std::string::npos);
}

TEST_F(ZpgmCli, AutoListsTheSampleBoardsChain)
{
    const RUN probe = run({"-a"});
    EXPECT_EQ(probe.status, 0) << probe.err;
    EXPECT_EQ(probe.out, "Info (213045): Using programming cable \"ByteLancer II [USB-0]\"\n"
                         "1) ByteLancer II [USB-0]\n"
                         "  020B1EFD   ZT1A\n"
                         "  1A2B3EFD   ZC2B\n"
                         "  0C0D4EFD   ZS3C\n");
    const RUN with_mode = run({"-a", "-m", "JTAG"});
    EXPECT_EQ(with_mode.status, 2);
    EXPECT_NE(with_mode.err.find("option \"auto\" is illegal or missing"), std::string::npos);
}

// The cable name reaches chainprobe as one argument that no shell reads.
TEST_F(ZpgmCli, AnOddCableNameReachesChainprobeUnchanged)
{
    const std::string odd = R"("Odd \"cable\"; $(touch PWNED) `touch PWNED2` 'x'\nline two")";
    use_boards(write_fpga_board(odd));
    const RUN probe = run({"-c", "1", "-a"});
    EXPECT_EQ(probe.status, 0) << probe.err;
    const std::string name = "Odd \"cable\"; $(touch PWNED) `touch PWNED2` 'x'\nline two [USB-2]";
    EXPECT_NE(probe.out.find("1) " + name + "\n  02A05EFD   ZD5A20\n  1A2B3EFD   ZC2B\n"), std::string::npos)
        << probe.out << probe.err;
    EXPECT_FALSE(fs::exists(m_dir / "PWNED"));
    EXPECT_FALSE(fs::exists(m_dir / "PWNED2"));
}

TEST_F(ZpgmCli, PassiveSerialRunConfiguresEveryDevice)
{
    use_boards("passive_serial");
    const std::string first = make_file("ZD5A20", "first.sof");
    const std::string second = make_file("ZN1F40", "second.sof");
    const std::string third = make_file("ZO2G60", "third.rbf");
    const RUN ps = run({"-c", "ByteLancer II [USB-1]", "-m", "ps", "-o", first, "-o", second, "-o", third});
    EXPECT_EQ(ps.status, 0) << ps.err;
    EXPECT_EQ(ps.err, "");
    EXPECT_NE(ps.out.find("Info (213045): Using programming cable \"ByteLancer II [USB-1]\"\n"), std::string::npos);
    EXPECT_NE(ps.out.find("Info (213011): Using programming file " + first + " with checksum 0x"), std::string::npos);
    EXPECT_NE(ps.out.find(" for device ZN1F40@2\n"), std::string::npos);
    EXPECT_NE(ps.out.find("Info (209007): Configuration succeeded -- 3 device(s) configured\n"), std::string::npos);

    // A position has no place in passive serial mode.
    const RUN positioned = run({"-c", "1", "-m", "PS", "-o", first + "@1"});
    EXPECT_EQ(positioned.status, 2);
    EXPECT_NE(positioned.err.find("Error (213008): Programming option string \"" + first + "@1\" is illegal."),
              std::string::npos);
}

TEST_F(ZpgmCli, JtagRunOfADeviceThatDoesNotAnswerFailsWithAClearMessage)
{
    // The board's ZD5A20 is a generic device without instructions: it
    // answers no IDCODE, so the SRAM configuration refuses it.
    use_boards(write_fpga_board());
    const std::string sof = make_file("ZD5A20", "design.sof");
    const RUN jtag = run({"-c", "1", "-m", "JTAG", "-o", "p;" + sof});
    EXPECT_EQ(jtag.status, 3);
    EXPECT_NE(jtag.out.find(" for device ZD5A20@1\n"), std::string::npos);
    EXPECT_NE(jtag.err.find("Error (209015): Can't configure device. Expected JTAG ID code 0x02A05EFD for device 1"),
              std::string::npos)
        << jtag.err;
    EXPECT_NE(jtag.err.find("Error (209012): Operation failed"), std::string::npos);

    // An Examine of the FPGA itself is taken and reaches the run, whose
    // pre-check holds it against what the device's family allows.
    const RUN examine = run({"-c", "1", "-m", "JTAG", "-o", "e;examined.sof;ZD5A20@1"});
    EXPECT_EQ(examine.status, 3);
    EXPECT_NE(examine.err.find("Error (213002): Programming option E is illegal."), std::string::npos)
        << examine.err;
    EXPECT_FALSE(fs::exists(m_dir / "examined.sof")) << "no examined data without an examine";
}

TEST_F(ZpgmCli, RefusedRunsNameTheirFault)
{
    use_boards(write_fpga_board());
    const std::string sof = make_file("ZD5A20", "design.sof");
    struct CASE
    {
        std::vector<std::string> arguments;
        std::string error;
    };
    const CASE cases[] = {
        {{"-c", "nosuch", "-m", "JTAG", "-o", "p;" + sof}, "Error (213013): Programming hardware cable not detected"},
        {{"-c", "1", "-m", "JTAG", "-o", "p;" + sof + "@3"},
         "Error (213021): Device index 3 must be less than device index of physical JTAG chain. Check board or "
         "choose legal device index."},
        {{"-c", "1", "-m", "JTAG", "-o", "p;" + sof + "@0"}, "Error (213021): Device index 0 must be less"},
        {{"-c", "1", "-m", "JTAG", "-o", "pe;" + sof},
         "Error (213002): Programming option pe is illegal. Refer to --help for legal programming option "
         "combinations."},
        {{"-c", "1", "-m", "JTAG", "-o", "p;" + sof + "@1", "-o", "v;" + sof + "@1"},
         "Error (213014): Device index 1 is already used. Specify a unique device index."},
        {{"-c", "1", "-m", "JTAG", "-o", "p;" + sof + "@2", "-o", "v;" + sof},
         "Error (213020): Can't determine JTAG chain. Device index is missing after file name \"" + sof + "\"."},
        {{"-c", "1", "-m", "JTAG", "-o", "p;" + sof, "-o", "p;" + sof, "-o", "p;" + sof},
         "Error (213021): Device index 3 must be less"},
        {{"-c", "1", "-m", "JTAG", "-o", "p;missing.sof"},
         "Error (213009): File name \"missing.sof\" does not exist or can't be read"},
        {{"-c", "1", "-m", "JTAG", "-o", "p" + sof}, "Error (213008): Programming option string \"p" + sof},
        {{"-c", "1", "-m", "JTAG", "-o", "e;out.sof"}, "Error (213008): Programming option string \"out.sof\""},
        {{"-c", "1", "-m", "JTAG", "-o", "e;out.sof;ZQ99"}, "Error (213001): Device name ZQ99 is illegal"},
        {{"-c", "1", "-m", "JTAG", "-o", "e;out.sof;ZN1F40"},
         "Error (213004): Device ZN1F40 doesn't match device ZD5A20 detected in the hardware"},
        {{"-c", "1", "-m", "JTAG", "-o", "p;" + sof + ";ZQ99"}, "Error (213001): Device name ZQ99 is illegal"},
        {{"-c", "1", "-m", "AS", "-o", "p;" + sof},
         "Error (213047): Programming cable does not support AS (Active Serial) programming mode"},
        {{"-c", "1", "-m", "PS", "-o", "f;fuses.txt"}, "Error (213000): Programming mode PS is illegal."},
        {{"-c", "1", "-o", "p;" + sof}, "option \"mode\" is illegal or missing"},
        {{"-c", "1", "-m", "JTAG", "-o", "p;" + sof, "chain.txt"}, "Error (213012): Specify a Chain Description File"},
        {{"-c", "1", "-m", "JTAG", "--pr=" + sof}, "Error (213010): Programming file " + sof + " is not a legal"},
        {{"-c", "1", "-m", "PS", "--pr=" + sof},
         "Error (18492): Illegal programming mode specified for Partial Reconfiguration."},
        {{"-c", "1", "-m", "JTAG", "--trace=log.txt@2"},
         "Error (19946): Target device at device index 2 does not support trace log."},
        {{"-c", "1", "-m", "JTAG", "--bkp_test"}, "Error (20612): Key provisioning"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const RUN refused = run(c.arguments);
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.err.find(c.error), std::string::npos) << refused.err;
    }
}

TEST_F(ZpgmCli, TwoCablesAndNoChoiceIsRefused)
{
    use_boards("sample:passive_serial");
    const std::string sof = make_file("ZD5A20", "design.sof");
    const RUN two = run({"-m", "JTAG", "-o", "p;" + sof});
    EXPECT_EQ(two.status, 2);
    EXPECT_NE(two.err.find("Error (213043): More than one programming cable found in available hardware list"),
              std::string::npos);
    const RUN second_cable = run({"-c", "1", "-c", "2", "-m", "JTAG", "-o", "p;" + sof});
    EXPECT_EQ(second_cable.status, 2);
    EXPECT_NE(second_cable.err.find("Error (213044): More than one programming cable option specified"),
              std::string::npos);
}

// Saving a chain description file checks that the file was written.
TEST_F(ZpgmCli, SavingAChainDescriptionFileReportsAFailedWrite)
{
    const std::string sof = make_file("ZD5A20", "design.sof");
    {
        PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZD5A20"));
        element.set_filename(sof);
        element.set_operation_mask(PGM_OP_PROGRAM);
        ASSERT_TRUE(PGMIO_CDF::write((m_dir / "chain.CDF").string(), PGM_JTAG, {&element}));
    }
    std::ofstream(m_dir / "regtest.ini") << "pgmio_regtest = on\n";
    ::setenv("ZENTREL_INI", (m_dir / "regtest.ini").c_str(), 1);

    const RUN saved = run({"--cdf", "chain.CDF"});
    EXPECT_EQ(saved.status, 0) << saved.err;
    std::vector<PGM_CHAIN_ELEMENT*> chain;
    PGM_PROGRAMMING_MODE mode = PGM_MODE_NOT_GIVEN;
    ASSERT_TRUE(PGMIO_CDF::read((m_dir / "chain.cdf").string(), mode, chain));
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(chain[0]->get_device_name(), "ZD5A20");
    EXPECT_EQ(mode, PGM_JTAG);
    delete chain[0];

    fs::remove(m_dir / "chain.cdf");
    fs::create_directory(m_dir / "chain.cdf");
    const RUN failed = run({"--cdf", "chain.CDF"});
    EXPECT_EQ(failed.status, 3);
    EXPECT_NE(failed.err.find("Error (16109): Unable to write to file " + (m_dir / "chain.cdf").string()),
              std::string::npos)
        << failed.err;
}

// A soft-CPU flash run goes to the soft-CPU flash engine, which refuses
// what its options do not allow.
TEST_F(ZpgmCli, SoftCpuFlashRunIsTheEnginesToJudge)
{
    use_boards("softcpu");
    std::ofstream(m_dir / "a.srec") << "S1130000000102030405060708090A0B0C0D0E0F74\nS9030000FC\n";
    const RUN width = run({"-u", "-c", "1", "--width=24", "-P", "a.srec"});
    EXPECT_EQ(width.status, 3);
    EXPECT_NE(width.err.find("Error: Valid widths are 8, 16 and 32\n\n"), std::string::npos) << width.err;

    const RUN no_base = run({"-u", "-c", "1", "-P", "a.srec"});
    EXPECT_EQ(no_base.status, 3);
    EXPECT_NE(no_base.err.find("Error (18927): The FLASH base address must be specified"), std::string::npos)
        << no_base.err;

    const RUN found = run({"--ufp", "--cable=1", "--base=100000", "--read-bytes=0+16", "--read=back.srec"});
    EXPECT_NE(found.out.find("Using cable \"ByteLancer II [USB-3]\", device 1, instance 0x00"), std::string::npos)
        << found.out << found.err;
}

TEST_F(ZpgmCli, PartsNotInThisVersionAreRefusedNotSkipped)
{
    const RUN bsdl = run({"--bsdl=chip.bsd"});
    EXPECT_EQ(bsdl.status, 3);
    EXPECT_NE(bsdl.err.find("Error (20612): BSDL import of "), std::string::npos) << bsdl.err;
    const RUN zud = run({"--import_zud=in.zud"});
    EXPECT_EQ(zud.status, 3);
    EXPECT_NE(zud.err.find("Error (20612): Import of the user-defined device file "), std::string::npos);
}

}  // namespace

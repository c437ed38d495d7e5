// zentrel_pfg as a user runs it: the built program as a child process in a
// folder of the test's own, over inputs that pgmfile makes. What it wrote is
// compared with zentrel_cpf's conversion, validated by xmllint against the
// project schema, loaded again by the program itself, and programmed by
// zentrel_pgm into the serial flash behind a simulated loader.
#include "pfg_refusal_cases.h"
#include "pfg_xmllint.h"

#include "progdata.h"

#include "zentrel_program_test.h"
#include "zentrel_test_text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class PfgCmdCli : public ZENTREL_BOARD_TEST
{
protected:
    PfgCmdCli() : ZENTREL_BOARD_TEST("pfg_cmd_", "") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        use_own_settings();
    }

    ZENTREL_PROGRAM_RUN pfg(const std::vector<std::string>& arguments) const { return tool("zentrel_pfg", arguments); }
    // An SRAM object file of a device the generator serves.
    void make(const std::string& name, const std::string& device = "ZE7H50",
              const std::vector<std::string>& extra = {}) const
    {
        std::vector<std::string> arguments = {"make", "--device", device, "--seed", "7", "-o", name};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const ZENTREL_PROGRAM_RUN made = tool("pgmfile", arguments);
        ASSERT_EQ(made.status, 0) << made.err;
    }
    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& name) const { return fs::exists(m_dir / name); }
    std::string at(const std::string& name) const { return (m_dir / name).string(); }
    // Every run of the save step writes its project even when the run fails.
    void always_save() const { settings("PFG_ALWAYS_ALLOW_SAVE_FILE=on\n"); }
};

// The flash array of a .jic's flash image as the flash holds it: each byte
// in serial order (bit-reversed), 0xFF past the image.
std::string flash_crc_line(const std::string& jic, size_t flash_bytes)
{
    PGMIO_BITFIELD data;
    EXPECT_TRUE(PGMIO_CONTAINER::read_file(jic, data));
    std::vector<uint8_t> flash(flash_bytes, 0xFF);
    for (unsigned s = 0; s < data.get_n_sections(); ++s)
    {
        if (data.get_section(s)->kind != PGM_POF_BLOCK_FLASH)
            continue;
        const uint8_t* bytes = data.get_sec_base_address(s);
        for (size_t i = 0; i < data.get_section(s)->data.n_bits() / 8 && i < flash_bytes; ++i)
            flash[i] = zentrel_reversed(bytes[i]);
    }
    char line[64];
    std::snprintf(line, sizeof(line), "flash 1 %zu bytes, CRC-32 0x%08X", flash_bytes, unsigned(zentrel_crc32(flash)));
    return line;
}

// A board whose ZC10A runs a design with the serial flash loader, a 128 Mbit
// flash behind it.
const char* const LOADER_BOARD = R"({"name": "pfgflash", "cable": {"name": "ByteLancer II", "port": "USB-6", "id": 61},
 "devices": [{"name": "ZC10A", "idcode": "0x02A07EFD", "ir_length": 10, "model": "hub",
   "instructions": {"BYPASS": "0x3FF", "IDCODE": "0x006", "USER0": "0x00C", "USER1": "0x00E"},
   "hub": {"nodes": [{"kind": "sfl", "version": 1,
                      "flash": {"size": "0x1000000", "sector_size": "0x10000", "signature": "0x18"}}]}}]})";

}  // namespace

// Without a mode the generator writes what the converter writes for the
// passive x8 scheme.
TEST_F(PfgCmdCli, ARawBinaryFileIsTheConvertersAvstX8File)
{
    make("in.sof");
    ASSERT_EQ(tool("zentrel_cpf", {"-c", "-m", "AVSTx8", "in.sof", "reference.rbf"}).status, 0);
    const ZENTREL_PROGRAM_RUN run = pfg({"-c", "in.sof", "out.rbf"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(read("out.rbf"), read("reference.rbf"));
    EXPECT_FALSE(read("out.rbf").empty());
}

// The flash road: the .jic and its map, the saved project valid under the
// schema and generating the same bytes again, and the .jic programmed into
// the flash behind the loader.
TEST_F(PfgCmdCli, AJicWithItsMapIsSavedReloadedAndProgrammed)
{
    make("in.sof", "ZC10A");
    const ZENTREL_PROGRAM_RUN run = pfg({"-c", "-o", "mode=ASX4", "-o", "flash_loader=ZC10A", "-o", "device=ZS128",
                                         "in.sof", "out.jic", "out.map", "--save=p.pfg"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "Info (19515): Saved Vavarivurir Ivuz Edavivizi Setup File p.pfg")) << run.out;
    std::string report;
    EXPECT_TRUE(xmllint_accepts(at("p.pfg"), report)) << report << read("p.pfg");
    const std::string project = read("p.pfg");
    for (const char* part : {"<settings mode=\"ASX4\"/>", "<flash_loader>ZC10A</flash_loader>",
                             "<flash_device type=\"ZS128\" id=\"Flash_Device_1\">", "id=\"BOOT_INFO\"",
                             "<partition s_addr=\"auto\" e_addr=\"auto\" id=\"P1\"/>",
                             "<secondary_file type=\"MAP\" name=\"out\">", "<assignment partition_id=\"P1\">"})
        EXPECT_TRUE(has(project, part)) << part << "\n" << project;

    const std::string jic = read("out.jic");
    const std::string map = read("out.map");
    ASSERT_FALSE(jic.empty());
    // The design lies past the reserved BOOT_INFO, which the map lists.
    EXPECT_TRUE(has(map, "BOOT_INFO\t0x00000000\t0x0000FFFF\n")) << map;
    EXPECT_TRUE(has(map, "P1\t0x00010000\t")) << map;
    fs::remove(m_dir / "out.jic");
    fs::remove(m_dir / "out.map");
    const ZENTREL_PROGRAM_RUN again = pfg({"-c", "p.pfg"});
    ASSERT_EQ(again.status, 0) << again.out << again.err;
    EXPECT_TRUE(read("out.jic") == jic) << "the project generates another .jic";
    EXPECT_EQ(read("out.map"), map);

    write("board.json", LOADER_BOARD);
    ::setenv("ZENTREL_SIM_BOARDS", at("board.json").c_str(), 1);
    const ZENTREL_PROGRAM_RUN programmed = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "p;out.jic@1"});
    ASSERT_EQ(programmed.status, 0) << programmed.out << programmed.err;
    EXPECT_TRUE(has(programmed.out, "Successfully performed operation(s)")) << programmed.out;
    const std::string shown = tool("simboard", {"show", at("board.json")}).out;
    EXPECT_TRUE(has(shown, flash_crc_line(at("out.jic"), 0x1000000))) << shown;
}

// Settings that -o refuses end the command line (status 2) with their line
// on standard output; the framework names the refused word.
// A custom database folder whose database cannot be read (a folder named
// as one) is refused naming it when a .jic takes its flash, and no .jic is
// written: the flash would be looked up in the built-in database alone.
TEST_F(PfgCmdCli, AJicWithAnUnreadableCustomDatabaseIsRefusedNamingIt)
{
    make("in.sof", "ZC10A");
    std::filesystem::create_directories(m_dir / "flashes" / "inner.xml");
    const ZENTREL_PROGRAM_RUN run =
        pfg({"-c", "-o", "mode=ASX4", "-o", "flash_loader=ZC10A", "-o", "device=ZS128", "-o",
             "custom_db_dir=" + at("flashes"), "in.sof", "out.jic"});
    EXPECT_NE(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out + run.err, "\"" + at("flashes") + "/inner.xml\" does not exist or can't be read"))
        << run.out << run.err;
    EXPECT_FALSE(std::filesystem::exists(m_dir / "out.jic"));
}

TEST_F(PfgCmdCli, RefusedSettingsPrintWhyAndRefuseTheCommandLine)
{
    make("in.sof");
    const std::string hint = ". Use --list option to list the valid parameters and values for the options.";
    write("long.txt", "mode=ASX4 " + std::string(1020, 'x') + "\n");
    write("opt1.txt", "mode=AVSTX16\n");
    fs::create_directories(m_dir / "folder");
    ASSERT_EQ(::mkfifo((m_dir / "pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", m_dir / "zero");
    std::ofstream(m_dir / "huge.txt").close();
    fs::resize_file(m_dir / "huge.txt", uint64_t(5) << 30);
    struct CASE
    {
        std::vector<std::string> options;
        std::string line;  // empty: no line at all
    };
    const CASE cases[] = {
        {{"mode=asx4"}, "Option \"mode\" does not support value \"asx4\"" + hint},
        {{"mode=RBF"}, "Option \"mode\" does not support value \"RBF\"" + hint},
        {{"bitswap=true"}, "Option \"bitswap\" does not support value \"true\"\n"},
        // Not of the boolean class, but stored in a boolean attribute.
        {{"compression=true"}, "Option \"compression\" does not support value \"true\"\n"},
        // A name of the schema's list, not one that voltage allows.
        {{"voltage=ASX4"}, "Option \"voltage\" does not support value \"ASX4\"" + hint},
        {{"subtype=JIC"}, "Option \"subtype\" does not support value \"JIC\"" + hint},
        {{"count_dir=up"}, "Option \"count_dir\" does not support value \"up\"" + hint},
        {{"epof_only=maybe"}, "Option \"epof_only\" does not support value \"maybe\"" + hint},
        {{"secure=1"}, "Option \"secure\" does not support value \"1\"" + hint},
        // The help text's program-and-verify word is no operation a project
        // stores; it is not turned into another one.
        {{"operation=PV"},
         "Option \"operation\" does not support value \"PV\": a project stores P, V or PB, and a flash CPLD's P "
         "verifies what it programs\n"},
        // A second value would take the place of the first: both are named.
        {{"mode=PS", "mode=AVSTX8"}, "Found duplicated option: mode (\"PS\" and \"AVSTX8\")\n"},
        {{"opt1.txt", "mode=AVSTX8"}, "Found duplicated option: mode (\"AVSTX16\" and \"AVSTX8\")\n"},
        {{"nosuch=1"}, "Found unsupported option string: nosuch\n"},
        {{"custom_db_dir=nowhere"}, "Option \"custom_db_dir\" names no folder: \"nowhere\"\n"},
        {{"=x"}, "Found unsupported option string: \n"},
        {{"missing.txt"}, "\"" + at("missing.txt") + "\" is not a valid option or option file.\n"},
        {{"folder"},
         "\"" + at("folder") + "\" is not a valid option or option file: it is a folder, not a regular file.\n"},
        // Neither is waited on or read without end; each is named with the cause.
        {{"pipe"},
         "\"" + at("pipe") + "\" is not a valid option or option file: it is a FIFO, not a regular file.\n"},
        {{"zero"},
         "\"" + at("zero") + "\" is not a valid option or option file: it is a device, not a regular file.\n"},
        {{"huge.txt"},
         "\"" + at("huge.txt") + "\" is not a valid option or option file: it is larger than 1048576 bytes.\n"},
        {{"long.txt"}, ""},
        // No project can hold such text: refused where it enters.
        {{"device=\xff\xfe"}, "The value of option \"device\" is not valid UTF-8 or holds a control character: "
                               "\"\\xFF\\xFE\"\n"},
        {{"device=ZS\x01"}, "The value of option \"device\" is not valid UTF-8 or holds a control character: "
                            "\"ZS\\x01\"\n"},
        {{"dev\xc3ice=ZS"}, "An option name is not valid UTF-8 or holds a control character: \"dev\\xC3ice\"\n"},
    };
    for (const CASE& c : cases)
    {
        std::vector<std::string> arguments = {"-c"};
        for (const std::string& option : c.options)
            arguments.insert(arguments.end(), {"-o", option});
        arguments.insert(arguments.end(), {"in.sof", "out.rbf"});
        const ZENTREL_PROGRAM_RUN run = pfg(arguments);
        EXPECT_EQ(run.status, 2) << c.options.back();
        EXPECT_EQ(run.out, c.line.empty() ? "" : c.line + (c.line.back() == '\n' ? "" : "\n")) << c.options.back();
        EXPECT_TRUE(has(run.err, "Error (290003): Option -o " + c.options.back() + " is illegal")) << run.err;
        EXPECT_FALSE(exists("out.rbf")) << c.options.back();
    }
}

// A file name that is not UTF-8 cannot enter the project: the command line
// is refused with the name shown, never an internal error.
TEST_F(PfgCmdCli, AFileNameThatIsNotUtf8IsRefused)
{
    make("in.sof");
    const std::string latin1 = "zc\xff.sof";
    fs::copy_file(m_dir / "in.sof", m_dir / latin1);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-c", latin1, "out.jic"}, {"-c", "in.sof", "out\x02.rbf"}})
    {
        const ZENTREL_PROGRAM_RUN run = pfg(arguments);
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        EXPECT_TRUE(has(run.out, "A file name is not valid UTF-8 or holds a control character: \"")) << run.out;
        EXPECT_FALSE(has(run.out + run.err, "nternal error")) << run.out << run.err;
    }
    EXPECT_FALSE(exists("out.jic"));
}

// Lines of an option file: empty and blank ones skipped, a CR before the line
// end trimmed; the settings reach the project like -o ones.
TEST_F(PfgCmdCli, AnOptionFileSkipsEmptyAndBlankLinesAndTrimsCarriageReturns)
{
    make("in.sof", "ZC10A");
    write("settings.txt", "\n   \t\nmode=ASX4\r\nflash_loader = ZC10A\r\n\ndevice ZS128");
    const ZENTREL_PROGRAM_RUN run = pfg({"-c", "-o", "settings.txt", "in.sof", "out.jic", "--save=p.pfg"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string project = read("p.pfg");
    EXPECT_TRUE(has(project, "mode=\"ASX4\"") && has(project, ">ZC10A<") && has(project, "type=\"ZS128\""))
        << project;
}

// How the files of the command line become the project, seen in the project
// each run saves (PFG_ALWAYS_ALLOW_SAVE_FILE on) or in the error it posts.
TEST_F(PfgCmdCli, FilesOfTheCommandLineBuildTheProject)
{
    always_save();
    make("in.sof");
    make("c10.sof", "ZC10A");
    make("flash.sof", "ZQ04SA");
    ASSERT_EQ(tool("pgmfile", {"embed-compile", "flash.sof", "--scheme", "17"}).status, 0);
    write("partial.pmsf", "not read before the check");
    write("data.rpd", "raw data");
    write("bad.rbf", std::string(1000, '\x5A'));
    write("cut.sof", read("in.sof").substr(0, 1000));
    fs::create_directory(m_dir / "sub");
    fs::create_directory(m_dir / "folder.sof");
    const std::string unreadable = "The file is corrupted or the targeted device is not supported.";
    struct CASE
    {
        std::vector<std::string> arguments;
        std::vector<std::string> in_project;  // empty: no project saved
        std::string error;
    };
    const CASE cases[] = {
        {{"partial.pmsf", "out.rbf"}, {"type=\"PRRBF\""}, ""},
        {{"-o", "cvp=on", "in.sof", "out.rbf"}, {"type=\"PERIPH_RBF\"", "cvp=\"1\""}, ""},
        {{"-o", "hps=on", "in.sof", "out.ttf"}, {}, "Error (19511): Unsupported output file type (ttf)."},
        // The split needs the HPS I/O data that a plain design lacks.
        {{"-o", "hps=on", "in.sof", "out.rbf"}, {"type=\"PERIPH_RBF\"", "hps=\"1\""},
         "Error (210014): The image of device ZE7H50 carries no HPS I/O data"},
        {{"in.sof", "out.xyz"}, {}, "Error (19511): Unsupported output file type (xyz)."},
        {{"flash.sof", "out.ekp"}, {"encryption=\"1\"", "ekp_file=\"" + at("out.ekp") + "\"", "type=\"EKP\""}, ""},
        // A raw binary file takes no map; the file after it is not looked at.
        {{"in.sof", "out.rbf", "out.map", "out.xyz"}, {"type=\"RBF\""}, "Error (19512): Unsupported secondary file type (map)."},
        {{"-o", "flash_loader=X", "in.sof", "out.rbf"}, {"type=\"RBF\""},
         "Error (19513): Option \"flash_loader\" does not belong to any output file or secondary file(s)."},
        // A setting of two parameters that neither took is named once.
        {{"-o", "bitswap=on", "in.sof", "out.rbf"}, {"type=\"RBF\""},
         "Error (19513): Option \"bitswap\" does not belong to any output file or secondary file(s)."},
        // The flash FPGA's image of scheme 17 configures from its own flash.
        {{"-o", "mode=ASX4", "flash.sof", "out.pof"},
         {"mode=\"INTERNAL\"", "<flash_device type=\"ZQ04SA\" id=\"Flash_Device_1\">", "id=\"CFM0\"",
          "<assignment partition_id=\"CFM0\">"},
         ""},
        // No device to lay out the flash for.
        {{"data.rpd", "out.jic"}, {"type=\"JIC\""},
         "Error (20413): Failed to parse .rpd file " + at("data.rpd") + ". The file names no device for the flash device."},
        {{"missing.sof", "out.rbf"}, {}, "Error (19509): Cannot locate file " + at("missing.sof") + "."},
        {{"bad.rbf", "out.rbf"}, {}, "Error (20413): Failed to parse RBF file " + at("bad.rbf") + ". The file is corrupted."},
        // An object file that cannot be read says so before the run ends.
        {{"cut.sof", "out.rbf"}, {}, "Error (20413): Failed to parse SOF file " + at("cut.sof") + ". " + unreadable},
        {{"folder.sof", "out.rbf"}, {},
         "Error (20413): Failed to parse SOF file " + at("folder.sof") + ". The file is a folder, not a regular file."},
        // A secondary file is written beside its output file, or refused.
        {{"-o", "mode=ASX4", "-o", "flash_loader=ZT1A", "-o", "device=ZS128", "in.sof", "out.jic", "sub/out.map"},
         {"type=\"JIC\""},
         "Error (19516): Detected Vavarivurir Ivuz Edavivizi settings error: Secondary file sub/out.map must be in the "
         "folder of the output file out.jic, where it is written."},
        {{"-o", "mode=ASX4", "-o", "flash_loader=ZC10A", "-o", "device=ZS128", "c10.sof", "out.jic", "./sub/../out.map"},
         {"<secondary_file type=\"MAP\" name=\"out\">"}, ""},
        // Enumerated settings reach the project by their names.
        {{"-o", "count_dir=DOWN", "in.sof", "out.hexout"}, {"<file_options direction=\"DOWN\"/>"}, ""},
        {{"-o", "frequency=fast", "in.sof", "out.svf"}, {"frequency=\"fast\""},
         "settings error: The TCK frequency \"fast\" of the Serial Vector Format file is no frequency"},
        // A security option of families the design's is not, whose
        // encryption is not asked for either, is refused, not kept unused.
        {{"-o", "epof_only=1", "in.sof", "out.rbf"}, {"type=\"RBF\""},
         "Error (19513): Option \"epof_only\" does not belong to any output file or secondary file(s)."},
        // The output's bit swap reaches the secondary file as its own.
        {{"-o", "bitswap=on", "-o", "mode=ASX4", "-o", "flash_loader=ZC10A", "-o", "device=ZS128", "c10.sof", "out.jic",
          "out.rpd"},
         {"<secondary_file type=\"SEC_RPD\" name=\"out\">\n                <file_options bitswap=\"1\"/>"},
         ""},
    };
    for (const CASE& c : cases)
    {
        fs::remove(m_dir / "p.pfg");
        std::vector<std::string> arguments = {"-c", "--save=p.pfg"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ZENTREL_PROGRAM_RUN run = pfg(arguments);
        const std::string project = exists("p.pfg") ? read("p.pfg") : "";
        EXPECT_EQ(project.empty(), c.in_project.empty()) << c.arguments.back() << project << run.err;
        for (const std::string& part : c.in_project)
            EXPECT_TRUE(has(project, part)) << part << "\n" << project;
        if (!c.error.empty())
        {
            EXPECT_EQ(run.status, 3) << c.arguments.back();
            EXPECT_TRUE(has(run.err, c.error)) << run.err;
            EXPECT_EQ(run.err.find("Error (", run.err.find(c.error) + 1), std::string::npos)
                << "one error only:\n" << run.err;
        }
    }
}

// The helper image: built from "input_auto.sof" as type HELPER_RBF_CMD; the
// check asks for its subtype; only a raw binary output is one.
TEST_F(PfgCmdCli, AHelperImageNeedsItsSubtypeAndARawBinaryOutput)
{
    always_save();
    const ZENTREL_PROGRAM_RUN built =
        pfg({"--helper_image", "-o", "subtype=QSPI", "-o", "helper_device=ZC10A", "helper.rbf", "--save=h.pfg"});
    const std::string project = read("h.pfg");
    for (const char* part : {"type=\"HELPER_RBF_CMD\"", "subtype=\"QSPI\"", "device=\"ZC10A\"", "input_auto.sof"})
        EXPECT_TRUE(has(project, part)) << part << "\n" << project << built.err;

    settings("");
    const ZENTREL_PROGRAM_RUN plain = pfg({"--helper_image", "helper.rbf"});
    EXPECT_EQ(plain.status, 3);
    EXPECT_TRUE(has(plain.err, "Missing 'subtype' option or user have specified an invalid helper image type."))
        << plain.err;
    const ZENTREL_PROGRAM_RUN jic = pfg({"--helper_image", "-o", "subtype=QSPI", "helper.jic"});
    EXPECT_EQ(jic.status, 3);
    EXPECT_TRUE(has(jic.err, "Error (19511): Unsupported output file type (jic).")) << jic.err;
}

// The modes of a run and their exit statuses.
TEST_F(PfgCmdCli, TheModesOfARun)
{
    make("in.sof");
    const std::string design = read("in.sof");
    const std::string incomplete =
        "Error (19510): Incomplete command. Use \"-h\" or \"--help\" option to display command information.";
    struct CASE
    {
        std::vector<std::string> arguments;
        int status;
        std::string err;  // the whole of standard error
    };
    const CASE cases[] = {
        {{"--check_integrity"}, 3, incomplete + "\n"},
        {{"--check_integrity", "in.sof", "in.sof"}, 2, "Error (290004): Argument \"in.sof\" is illegal\n"},
        {{"--check_integrity", "in.sof"}, 0, ""},
        {{"-c", "--helper_image", "in.sof", "out.rbf"}, 3,
         "Error (20544): Option \"c|convert\" and \"helper_image\" must be exclusive to each other for a successful "
         "file generation.\n"},
        {{"-o", "mode=ASX4"}, 3, incomplete + "\n"},
        {{"--save=x.pfg"}, 3, incomplete + "\n"},
        {{"--save", "x.pfg"}, 2, "Error (290001): Option --save requires a value\n"},
        // The project under another name could replace the design itself.
        {{"-c", "in.sof", "out.rbf", "--save=in.sof"}, 3,
         "Error (19516): Detected Vavarivurir Ivuz Edavivizi settings error: The project file in.sof must have the "
         "extension .pfg; nothing was written.\n"},
        {{"-c"}, 3, incomplete + "\n"},
        {{"-c", "in.sof"}, 3, incomplete + "\n"},
        {{"-c", "in.sof", "p.pfg"}, 2, "Error (290004): Argument \"p.pfg\" is illegal\n"},
        // One project file a run; a second is refused naming both.
        {{"-c", "p.pfg", "q.pfg"}, 3,
         "Error (19516): Detected Vavarivurir Ivuz Edavivizi settings error: A run takes one project file, but p.pfg "
         "and q.pfg were given; none was read.\n"},
        // A project brings its own files and settings: more are refused, not ignored.
        {{"-c", "p.pfg", "out.rbf"}, 2, "Error (290004): Argument \"out.rbf\" is illegal\n"},
        {{"-c", "-o", "bitswap=on", "p.pfg"}, 3,
         "Error (19513): Option \"bitswap\" does not belong to any output file or secondary file(s).\n"},
    };
    for (const CASE& c : cases)
    {
        const ZENTREL_PROGRAM_RUN run = pfg(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments.back() << run.out << run.err;
        EXPECT_EQ(run.err, c.err) << c.arguments.back();
    }
    EXPECT_FALSE(exists("x.pfg"));
    EXPECT_EQ(read("in.sof"), design);
    EXPECT_FALSE(exists("out.rbf"));

    // The help topics lie beside the program.
    const ZENTREL_PROGRAM_RUN help = pfg({"--help=o"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(has(help.out, "One setting \"param=value\"")) << help.out;

    // -i goes first: nothing of the listing.
    const ZENTREL_PROGRAM_RUN info = pfg({"-l", "-i", "in.sof"});
    EXPECT_EQ(info.status, 0);
    EXPECT_TRUE(has(info.out, "              Device: ZE7H50\n")) << info.out;
    EXPECT_FALSE(has(info.out, "Output file type")) << info.out;
}

// A setting, key file, address or layout that cannot be applied fails the
// run with its message, writes nothing and keeps the older file of the
// output's name.
TEST_F(PfgCmdCli, WhatCannotBeAppliedFailsTheRunAndKeepsTheOlderFile)
{
    make("in.sof");
    make("c10.sof", "ZC10A");
    make("q.sof", "ZQ02SA");
    write("k.txt", "key1 00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff\n");
    fs::create_directories(m_dir / "folder");
    ASSERT_EQ(pfg({"-c", "-o", "mode=ASX4", "-o", "flash_loader=ZC10A", "-o", "device=ZS128", "c10.sof", "out.jic",
                   "--save=good.pfg"})
                  .status,
              0);
    const std::string good = read("good.pfg");
    // A project named START.pfg or START-END.pfg: P1 at those addresses.
    const auto with_range = [&](const std::string& name) {
        const std::string range = name.substr(0, name.size() - 4);
        const size_t dash = range.find('-');
        const std::string start = range.substr(0, dash);
        const std::string end = dash == std::string::npos ? "auto" : range.substr(dash + 1);
        std::string text = good;
        const std::string automatic = "<partition s_addr=\"auto\" e_addr=\"auto\" id=\"P1\"/>";
        ASSERT_NE(text.find(automatic), std::string::npos) << text;
        text.replace(text.find(automatic), automatic.size(),
                     "<partition s_addr=\"" + start + "\" e_addr=\"" + end + "\" id=\"P1\"/>");
        write(name, text);
    };
    const std::string address = "Error (19516): Detected Vavarivurir Ivuz Edavivizi settings error: Flash partition P1 "
                                "has an invalid address s_addr='";
    const struct
    {
        std::vector<std::string> arguments;
        std::string output;
        std::vector<std::string> errors;
    } cases[] = {
        // Key settings of a family that takes no key, whose encryption is
        // not asked for either.
        {{"-o", "key_file=k.txt", "-o", "key=key1", "in.sof", "out.rbf"},
         "out.rbf",
         {"Error (19513): Option \"key\" does not belong", "Error (19513): Option \"key_file\" does not belong"}},
        {{"-o", "compression=on", "in.sof", "out.rbf"},
         "out.rbf",
         {"Error (19513): Option \"compression\" does not belong to any output file or secondary file(s)."}},
        // An output's start address is read whole, not taken as 0.
        {{"-o", "start_address=0x0040000Z", "in.sof", "out.hexout"},
         "out.hexout",
         {"settings error: The output file's start address s_addr='0x0040000Z' is no number"}},
        // An SRAM FPGA's SVF verifies nothing: Verify is refused, not dropped.
        {{"-o", "operation=V", "-o", "voltage=3_3V", "-o", "frequency=10MHz", "in.sof", "out.svf"},
         "out.svf",
         {"Error (20809): Can't generate programming file " + at("out.svf") +
          " - The Serial Vector Format file can't verify device ZE7H50: an SRAM FPGA's configuration is not read "
          "back; use operation=P or PB."}},
        // A family that takes keys: the key file must be there.
        {{"-o", "key_file=missing.txt", "-o", "key=key1", "q.sof", "out.ekp"},
         "out.ekp",
         {"Error (19509): Cannot locate file " + at("missing.txt") + "."}},
        // The loader's rule and the design it loads.
        {{"-o", "mode=ASX4", "-o", "flash_loader=ZE7H50", "-o", "device=ZS128", "in.sof", "out.jic"},
         "out.jic",
         {"settings error: Device ZE7H50 does not support Serial Flash Loader scheme"}},
        {{"-o", "mode=ASX4", "-o", "flash_loader=ZT1A", "-o", "device=ZS128", "c10.sof", "out.jic"},
         "out.jic",
         {"Error (20809): Can't generate programming file " + at("out.jic") +
          " - The flash file was made for device ZC10A (JTAG ID code 0x02A07EFD), but the flash loader runs on "
          "device ZT1A (JTAG ID code 0x020B1EFD)."}},
        // Addresses are read whole; the image ends inside its one flash.
        {{"0x0040000Z.pfg"}, "out.jic", {address + "0x0040000Z'."}},
        {{"0x100010000.pfg"}, "out.jic", {address + "0x100010000'."}},
        {{"65536abc.pfg"}, "out.jic", {address + "65536abc'."}},
        {{"0X10000.pfg"}, "out.jic", {address + "0X10000'."}},
        {{"0x00F00000.pfg"},
         "out.jic",
         {"Error (20809): Can't generate programming file " + at("out.jic") +
          " - P1 ends at 0x01200000, past ZS128 (16 MiB)."}},
        // A fixed end holds the flash up to it, whatever the design needs.
        {{"0x00010000-0x01FFFFFF.pfg"},
         "out.jic",
         {"Error (20809): Can't generate programming file " + at("out.jic") +
          " - P1 ends at 0x02000000, past ZS128 (16 MiB)."}},
        {{"in.sof", "out.ekp"},
         "out.ekp",
         {"Error (19511): Unsupported output file type (ekp: device ZE7H50 takes no design-security key)."}},
        // A key the key file cannot give is named with its file.
        {{"-o", "key_file=k.txt", "-o", "key=nokey", "q.sof", "out.ekp"},
         "out.ekp",
         {"settings error: Key file k.txt does not contain key \"nokey\""}},
        {{"-o", "key_file=folder", "-o", "key=key1", "q.sof", "out.ekp"},
         "out.ekp",
         {"Key file folder is not a readable file of 256-bit keys"}},
        // A flash FPGA's key file holds its key area, which no key makes:
        // a file of the key would be one the device and the programmer refuse.
        {{"-o", "key_file=k.txt", "-o", "key=key1", "q.sof", "out.ekp"},
         "out.ekp",
         {"Device ZQ02SA takes a key-programming file that holds its key area, which no key makes"}},
    };
    for (const auto& c : cases)
    {
        if (c.arguments.size() == 1)
            with_range(c.arguments[0]);
        std::vector<std::string> arguments = {"-c"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(testing::PrintToString(arguments));
        write(c.output, "older");
        const ZENTREL_PROGRAM_RUN run = pfg(arguments);
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        for (const std::string& error : c.errors)
            EXPECT_TRUE(has(run.err, error)) << run.err;
        EXPECT_EQ(read(c.output), "older");
        for (const auto& entry : fs::directory_iterator(m_dir))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
}

// A setting that shapes none of the project's outputs is refused alike
// whether the command line gives it or a loaded project holds it, and the
// older output stays.
TEST_F(PfgCmdCli, ASettingThatShapesNoOutputIsRefusedFromTheCommandLineAndFromAProject)
{
    make("c10.sof", "ZC10A");
    const std::vector<std::string> flash = {"-c", "-o", "mode=ASX4", "-o", "flash_loader=ZC10A", "-o", "device=ZS128"};
    std::vector<std::string> saving = flash;
    saving.insert(saving.end(), {"c10.sof", "out.jic", "--save=good.pfg"});
    ASSERT_EQ(pfg(saving).status, 0);
    const std::string good = read("good.pfg");
    for (const PFG_REFUSAL_CASE& row : PFG_REFUSAL_CASES)
    {
        SCOPED_TRACE(row.insert);
        const std::string refusal = row.id ? "Error (" + std::to_string(row.id) + "): " + row.refusal : row.refusal;
        const std::string project = pfg_with_setting(good, row);
        ASSERT_NE(project, good);
        write("p.pfg", project);
        write("out.jic", "older");
        const ZENTREL_PROGRAM_RUN loaded = pfg({"-c", "p.pfg"});
        EXPECT_EQ(loaded.status, 3) << loaded.out << loaded.err;
        EXPECT_TRUE(has(loaded.err, refusal)) << loaded.err;
        EXPECT_EQ(read("out.jic"), "older");
        EXPECT_EQ(read("p.pfg"), project);
        if (row.option == nullptr)
            continue;
        std::vector<std::string> given = flash;
        given.insert(given.end(), {"-o", row.option, "c10.sof", "out.jic"});
        const ZENTREL_PROGRAM_RUN run = pfg(given);
        EXPECT_NE(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(has(run.out + run.err, refusal)) << run.out << run.err;
        EXPECT_EQ(read("out.jic"), "older");
    }
    // Options written out at their defaults ask for nothing: the project generates.
    std::string spelled = good;
    spelled.replace(spelled.find("<file_options/>"), 15,
                    "<file_options direction=\"UP\" bitswap=\"0\" s_addr=\"0\" frequency=\"6MHz\" voltage=\"3_3V\" "
                    "operation=\"P\"/>");
    spelled.insert(spelled.find("<flash_device ") + 14, "enable_jtag_security=\"0\" ");
    write("p.pfg", spelled);
    const ZENTREL_PROGRAM_RUN defaults = pfg({"-c", "p.pfg"});
    EXPECT_EQ(defaults.status, 0) << defaults.out << defaults.err;
    EXPECT_NE(read("out.jic"), "older");
}

// A design the reader does not open (a FIFO, a folder, a device, a file
// larger than any programming file) is refused naming that cause, not as
// corrupted: from the command line and from a project, and nothing is
// written.
TEST_F(PfgCmdCli, ADesignTheReaderDoesNotOpenIsRefusedWithTheCause)
{
    make("in.sof");
    ASSERT_EQ(pfg({"-c", "in.sof", "out.rbf", "--save=good.pfg"}).status, 0);
    const std::string good = read("good.pfg");
    fs::remove(m_dir / "out.rbf");
    ASSERT_EQ(::mkfifo(at("fifo.sof").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(at("fifo.rbf").c_str(), 0600), 0);
    fs::create_directory(m_dir / "folder.sof");
    fs::create_symlink("/dev/zero", m_dir / "zero.sof");
    std::ofstream(m_dir / "huge.sof").close();
    fs::resize_file(m_dir / "huge.sof", uint64_t(5) << 30);
    const struct
    {
        const char* design;
        const char* kind;
        const char* cause;
    } rows[] = {
        {"fifo.sof", "SOF", "The file is a FIFO, not a regular file."},
        {"folder.sof", "SOF", "The file is a folder, not a regular file."},
        {"zero.sof", "SOF", "The file is a device, not a regular file."},
        {"huge.sof", "SOF", "The file is larger than 1073741824 bytes."},
        {"fifo.rbf", "RBF", "The file is a FIFO, not a regular file."},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.design);
        const ZENTREL_PROGRAM_RUN run = pfg({"-c", row.design, "out.rbf"});
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_TRUE(has(run.err, "Error (20413): Failed to parse " + std::string(row.kind) + " file " + at(row.design) +
                                     ". " + row.cause))
            << run.err;
        EXPECT_FALSE(has(run.err, "corrupted")) << run.err;
        EXPECT_FALSE(exists("out.rbf"));

        std::string project = good;
        project.replace(project.find(at("in.sof")), at("in.sof").size(), at(row.design));
        write("p.pfg", project);
        const ZENTREL_PROGRAM_RUN loaded = pfg({"-c", "p.pfg"});
        EXPECT_EQ(loaded.status, 3) << loaded.out << loaded.err;
        EXPECT_TRUE(has(loaded.err, "Error (19516): Detected Vavarivurir Ivuz Edavivizi settings error: Failed to "
                                    "parse " + at(row.design) + ". " + row.cause))
            << loaded.err;
        EXPECT_FALSE(exists("out.rbf"));
    }
}

// No output is written over a file the run reads, a link to it included:
// the design (by an output or its secondary file), a key file, the project
// itself, or the project saved over the design.
TEST_F(PfgCmdCli, AnOutputThatIsAnInputIsRefusedAndTheInputsKept)
{
    make("in.sof");
    make("c10.sof", "ZC10A");
    ASSERT_EQ(pfg({"-c", "-o", "mode=ASX4", "-o", "flash_loader=ZC10A", "-o", "device=ZS128", "c10.sof", "out.jic",
                   "--save=p.pfg"})
                  .status,
              0);
    fs::remove(m_dir / "out.jic");
    const std::string design = read("in.sof");
    const std::string flash_design = read("c10.sof");
    const std::string project = read("p.pfg");
    const auto refused = [&](const std::vector<std::string>& arguments, const std::string& output,
                             const std::string& input) {
        SCOPED_TRACE(testing::PrintToString(arguments));
        const ZENTREL_PROGRAM_RUN run = pfg(arguments);
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_TRUE(has(run.err, "Error (19516): Detected Vavarivurir Ivuz Edavivizi settings error: The output file " +
                                     at(output) + " is the input file " + at(input) + "; nothing was written."))
            << run.err;
        EXPECT_EQ(read("in.sof"), design);
        EXPECT_EQ(read("c10.sof"), flash_design);
        EXPECT_EQ(read("p.pfg"), project);
    };
    fs::create_symlink("in.sof", m_dir / "link.rbf");
    refused({"-c", "in.sof", "link.rbf"}, "link.rbf", "in.sof");
    make("q.sof", "ZQ02SA");
    const std::string keys = "key1 00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff\n";
    write("k.txt", keys);
    fs::create_symlink("k.txt", m_dir / "out.ekp");
    refused({"-c", "-o", "key_file=k.txt", "-o", "key=key1", "q.sof", "out.ekp"}, "out.ekp", "k.txt");
    EXPECT_EQ(read("k.txt"), keys);
    fs::create_symlink("in.sof", m_dir / "link.pfg");
    refused({"-c", "in.sof", "in.rbf", "--save=link.pfg"}, "link.pfg", "in.sof");
    fs::create_symlink("c10.sof", m_dir / "out.map");
    refused({"-c", "-o", "mode=ASX4", "-o", "flash_loader=ZC10A", "-o", "device=ZS128", "c10.sof", "out.jic", "out.map"},
            "out.map", "c10.sof");
    fs::remove(m_dir / "out.map");
    fs::create_symlink("c10.sof", m_dir / "out.jic");
    refused({"-c", "p.pfg"}, "out.jic", "c10.sof");
    fs::remove(m_dir / "out.jic");
    fs::create_symlink("p.pfg", m_dir / "out.jic");
    refused({"-c", "p.pfg"}, "out.jic", "p.pfg");
    EXPECT_FALSE(exists("in.rbf"));
}

// Two files of one run that are one file (a link, also to a file not made
// yet) are refused: the second write would leave only one of them.
TEST_F(PfgCmdCli, TwoOutputsThatAreOneFileAreRefused)
{
    make("c10.sof", "ZC10A");
    write("p.pfg", "older project");
    fs::create_symlink("out.jic", m_dir / "out.map");
    fs::create_symlink("p.pfg", m_dir / "saved.jic");
    const std::vector<std::string> flash = {"-c", "-o", "mode=ASX4", "-o", "flash_loader=ZC10A", "-o", "device=ZS128",
                                            "c10.sof"};
    const struct
    {
        std::vector<std::string> files;
        std::string refusal;
    } rows[] = {
        {{"out.jic", "out.map"}, "The output files " + at("out.jic") + " and " + at("out.map") + " are one file"},
        {{"saved.jic", "--save=p.pfg"}, "The project file " + at("p.pfg") + " is the output file " + at("saved.jic")},
    };
    for (const auto& row : rows)
    {
        std::vector<std::string> arguments = flash;
        arguments.insert(arguments.end(), row.files.begin(), row.files.end());
        SCOPED_TRACE(row.refusal);
        const ZENTREL_PROGRAM_RUN run = pfg(arguments);
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_TRUE(has(run.err, row.refusal + "; nothing was written.")) << run.err;
        EXPECT_FALSE(exists("out.jic"));
        EXPECT_EQ(read("p.pfg"), "older project");
    }
}

// A design built to be encrypted is never written in the clear: without
// its key the command line and a project are refused alike, the older file
// kept; a Quenby project that gives the key writes it encrypted.
TEST_F(PfgCmdCli, ADesignBuiltToBeEncryptedIsNotWrittenInTheClear)
{
    make("secure.sof", "ZE7H50", {"--sof-options", "2"});
    make("qsecure.sof", "ZQ02SA", {"--sof-options", "2"});
    make("q.sof", "ZQ02SA");
    write("k.txt", "key1 00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff\n");
    ASSERT_EQ(pfg({"-c", "q.sof", "plain.rbf", "--save=q.pfg"}).status, 0);
    std::string project = read("q.pfg");
    const std::string design = "<path>" + at("q.sof");
    ASSERT_NE(project.find(design), std::string::npos) << project;
    project.replace(project.find(design), design.size(), "<path>" + at("qsecure.sof"));
    const std::string name = "name=\"plain\"";
    project.replace(project.find(name), name.size(), "name=\"out\"");
    write("clear.pfg", project);
    const auto refusal = [&](const std::string& input) {
        return "settings error: The design " + at(input) + " asks for bitstream encryption; give its key";
    };
    const struct
    {
        std::vector<std::string> arguments;
        std::string refusal;
    } rows[] = {
        {{"-c", "secure.sof", "out.rbf"}, refusal("secure.sof")},
        {{"-c", "qsecure.sof", "out.rbf"}, refusal("qsecure.sof")},
        {{"-c", "clear.pfg"}, refusal("qsecure.sof")},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::PrintToString(row.arguments));
        write("out.rbf", "older");
        const ZENTREL_PROGRAM_RUN run = pfg(row.arguments);
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_TRUE(has(run.err, row.refusal)) << run.err;
        EXPECT_EQ(read("out.rbf"), "older");
    }
    const std::string keyed = "<path encryption=\"true\" key_file1=\"" + at("k.txt") + "\" key1=\"key1\">";
    project.replace(project.find("<path>"), 6, keyed);
    write("keyed.pfg", project);
    const ZENTREL_PROGRAM_RUN run = pfg({"-c", "keyed.pfg"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(read("out.rbf"), "older");
    EXPECT_NE(read("out.rbf"), read("plain.rbf"));
}

// A second project name would replace the first: both are named.
TEST_F(PfgCmdCli, ASecondSaveNameIsRefusedNamingBoth)
{
    make("in.sof");
    const ZENTREL_PROGRAM_RUN run = pfg({"-c", "--save=a.pfg", "--save=b.pfg", "in.sof", "out.rbf"});
    EXPECT_EQ(run.status, 2) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "Option \"save\" is given twice, \"a.pfg\" and \"b.pfg\"")) << run.out;
    EXPECT_FALSE(exists("out.rbf") || exists("a.pfg") || exists("b.pfg"));
}

// Both programs refuse a .jic whose design is for another device than the
// loader's FPGA, with one text naming both devices.
// A write that the file-size limit cuts off fails the run with a message;
// the older file of the output's name and of its map stay, and no
// temporary file is left beside them.
TEST_F(PfgCmdCli, AWriteCutOffByTheFileSizeLimitFailsAndKeepsTheOlderFiles)
{
    make("in.sof");
    make("c10.sof", "ZC10A");
    const std::vector<std::vector<std::string>> runs = {
        {"-c", "in.sof", "out.rbf"},
        {"-c", "-o", "mode=ASX4", "-o", "flash_loader=ZC10A", "-o", "device=ZS128", "c10.sof", "out.jic", "out.map"},
    };
    for (const std::vector<std::string>& arguments : runs)
    {
        const std::string output = arguments[arguments.size() - (arguments.size() > 3 ? 2 : 1)];
        SCOPED_TRACE(output);
        write(output, "older");
        write("out.map", "older map");
        std::vector<std::string> command = {"/bin/sh", "-c", "ulimit -f 100; exec \"$0\" \"$@\"",
                                            zentrel_program("zentrel_pfg")};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const ZENTREL_PROGRAM_RUN run = zentrel_run_in(m_dir, command);
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_NE(run.err.find("Error (210008): Can't write"), std::string::npos) << run.err;
        EXPECT_EQ(read(output), "older");
        EXPECT_EQ(read("out.map"), "older map");
        for (const fs::directory_entry& entry : fs::directory_iterator(m_dir))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
}

TEST_F(PfgCmdCli, AWrongLoaderDeviceIsRefusedByBothProgramsWithOneText)
{
    make("c10.sof", "ZC10A");
    const ZENTREL_PROGRAM_RUN generated =
        pfg({"-c", "-o", "mode=ASX4", "-o", "flash_loader=ZT1A", "-o", "device=ZS128", "c10.sof", "pfg.jic"});
    const ZENTREL_PROGRAM_RUN converted =
        tool("zentrel_cpf", {"-c", "-d", "ZS128", "-s", "ZT1A", "c10.sof", "cpf.jic"});
    EXPECT_EQ(generated.status, 3);
    EXPECT_EQ(converted.status, 3);
    const auto reason = [](const std::string& err) {
        const size_t dash = err.find(" - ");
        return dash == std::string::npos ? err : err.substr(dash);
    };
    EXPECT_EQ(reason(generated.err), reason(converted.err)) << generated.err << converted.err;
    EXPECT_TRUE(has(generated.err, "device ZC10A (JTAG ID code 0x02A07EFD)")) << generated.err;
    EXPECT_FALSE(exists("pfg.jic") || exists("cpf.jic"));
}

// With PFG_ALWAYS_ALLOW_SAVE_FILE a run whose project holds an output file
// writes it even when the check fails, and still fails; without the setting,
// or before an output file was added, nothing is written.
TEST_F(PfgCmdCli, TheSaveStepWritesAFailedProjectOnlyWhenAlwaysAllowed)
{
    make("in.sof");
    const std::vector<std::string> failing = {"-c", "-o", "mode=PS", "in.sof", "out.jic", "--save=p.pfg"};
    const ZENTREL_PROGRAM_RUN refused = pfg(failing);
    EXPECT_EQ(refused.status, 3);
    EXPECT_TRUE(has(refused.err, "Error (19516)")) << refused.err;
    EXPECT_FALSE(exists("p.pfg"));

    always_save();
    const ZENTREL_PROGRAM_RUN saved = pfg(failing);
    EXPECT_EQ(saved.status, 3) << "a written project does not make the failed run a success";
    EXPECT_TRUE(has(saved.out, "Info (19515)")) << saved.out;
    EXPECT_TRUE(has(read("p.pfg"), "type=\"JIC\"")) << read("p.pfg");
    fs::remove(m_dir / "p.pfg");

    const ZENTREL_PROGRAM_RUN exclusive = pfg({"-c", "--helper_image", "in.sof", "out.rbf", "--save=p.pfg"});
    EXPECT_EQ(exclusive.status, 3);
    EXPECT_FALSE(exists("p.pfg"));
}

// -i prints the seven header lines of an SRAM object, programmer object or
// JTAG indirect configuration file; other kinds are refused.
TEST_F(PfgCmdCli, InformationOfAFile)
{
    make("in.sof");
    make("flash.pof", "ZQ04SA");
    make("loader.jic", "ZT1A", {"--flash", "ZS16", "--size", "4096"});
    make("in.rbf");
    for (const char* file : {"in.sof", "flash.pof", "loader.jic"})
    {
        const ZENTREL_PROGRAM_RUN run = pfg({"-i", file});
        EXPECT_EQ(run.status, 0) << file << run.err;
        std::istringstream lines(run.out);
        std::vector<std::string> labels;
        for (std::string line; std::getline(lines, line);)
            labels.push_back(line.substr(0, 22));
        EXPECT_EQ(labels, (std::vector<std::string>{"                File: ", "            File CRC: ",
                                                    "             Creator: ", "             Comment: ",
                                                    "              Device: ", "       Data checksum: ",
                                                    "       JTAG usercode: "}))
            << run.out;
        EXPECT_TRUE(has(run.out, "File: " + at(file) + "\n")) << run.out;
        EXPECT_TRUE(has(run.out, "Creator: pgmfile\n             Comment: seed 7\n")) << run.out;
    }
    const ZENTREL_PROGRAM_RUN rbf = pfg({"-i", "in.rbf"});
    EXPECT_EQ(rbf.status, 3);
    EXPECT_EQ(rbf.err, "Error (20819): Unsupported input file type (rbf). Use \"--help=i\" option to display "
                       "supported input file type(s).\n");
}

// The listing against its transcript.
TEST_F(PfgCmdCli, TheListingIsItsTranscript)
{
    const ZENTREL_PROGRAM_RUN run = pfg({"--list"});
    EXPECT_EQ(run.status, 0);
    std::ifstream golden(std::string(ZENTREL_TEST_DATA_DIR) + "/pfg_cmd_list.txt", std::ios::binary);
    EXPECT_EQ(run.out, std::string(std::istreambuf_iterator<char>(golden), {}));
}

// A flash FPGA's key-programming file holds its key area, which no key
// makes: a project asking for one from a key (as the window saves it) is
// refused as the command line is, and no file of that name is written.
TEST_F(PfgCmdCli, AFlashFpgaKeyFileFromAKeyIsRefusedFromAProjectToo)
{
    always_save();
    make("q.sof", "ZQ02SA");
    write("k.txt", "key1 00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff\n");
    const std::string refusal = "Device ZQ02SA takes a key-programming file that holds its key area, which no key makes";
    const ZENTREL_PROGRAM_RUN given = pfg({"-c", "-o", "key_file=k.txt", "-o", "key=key1", "q.sof", "qe.ekp", "--save=qe.pfg"});
    EXPECT_EQ(given.status, 3) << given.out << given.err;
    EXPECT_TRUE(has(given.err, refusal)) << given.err;
    ASSERT_TRUE(exists("qe.pfg"));
    EXPECT_TRUE(has(read("qe.pfg"), "type=\"EKP\"")) << read("qe.pfg");
    const ZENTREL_PROGRAM_RUN loaded = pfg({"-c", "qe.pfg"});
    EXPECT_EQ(loaded.status, 3) << loaded.out << loaded.err;
    EXPECT_TRUE(has(loaded.err, refusal)) << loaded.err;
    EXPECT_FALSE(exists("qe.ekp"));
}

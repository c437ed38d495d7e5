// The driver as a user runs it: a sample written, verified as it stands and
// with a flipped bit, and the report files it leaves.

#include "cfg_stream.h"
#include "progdata.h"
#include "zentrel_program_test.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

struct RESULT {
    int status;
    std::string output;
};

// Runs the driver in a folder with standard output and error joined; the
// shell command before lets a test set limits.
RESULT run_driver(const std::filesystem::path& folder, const std::string& arguments, const std::string& before = "")
{
    const std::string command =
        "cd '" + folder.string() + "' && " + before + "'" + SPPV_VERIFY_PROGRAM + "' " + arguments + " 2>&1";
    RESULT result{-1, ""};
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, got);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string read_text(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SppvVerifyDriver : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::filesystem::temp_directory_path() / ("sppv_verify_" + std::to_string(::getpid()));
        std::filesystem::remove_all(s_dir);
        std::filesystem::create_directories(s_dir / "work");
        const RESULT made = run_driver(s_dir, "--make-sample sample");
        ASSERT_EQ(made.status, 0) << made.output;
    }

    static void TearDownTestSuite() { std::filesystem::remove_all(s_dir); }

    RESULT verify(const std::string& partial, const std::string& extra = "")
    {
        return run_driver(s_dir / "work", "--spec-dir ../sample --device ZT4A016C7 " + extra + " ../sample/" + partial +
                                              " ../sample/reference.rbf");
    }

    static std::filesystem::path s_dir;
};

std::filesystem::path SppvVerifyDriver::s_dir;

TEST_F(SppvVerifyDriver, SampleHoldsSpecDatabaseAndBitstreams)
{
    for (const char* name : {"sppv_devices.spec", "gismar.ddb.sppv", "reference.rbf", "partial.rbf", "flipped.rbf",
                             "sppv_ddb_options_drviv.lst", "core.msf"})
        EXPECT_TRUE(std::filesystem::exists(s_dir / "sample" / name)) << name;
    EXPECT_THAT(read_text(s_dir / "sample/sppv_devices.spec"), HasSubstr(" { ZT4A016          , Gismar           , ZT4A016 "));
}

TEST_F(SppvVerifyDriver, MatchingPartialPassesAndTheReportRecordsTheRun)
{
    const RESULT result = verify("partial.rbf");
    EXPECT_EQ(result.status, 0) << result.output;
    const std::filesystem::path report = s_dir / "work/partial.rbf.rpt";
    ASSERT_TRUE(std::filesystem::exists(report));
    const std::string text = read_text(report);
    EXPECT_THAT(text, ::testing::StartsWith("Safety Verification Report generated on "));
    EXPECT_THAT(text, HasSubstr(" by \nOrbisk FPGA Safe POF Part Verification Tool,\nVersion 2.0.0 built on "));
    EXPECT_THAT(text, HasSubstr("Info: Running Orbisk FPGA Safe POF Part Verification Tool\n"));
    EXPECT_THAT(text, HasSubstr("Info: Command: " + std::string(SPPV_VERIFY_PROGRAM) + " --spec-dir ../sample"));
    EXPECT_THAT(text, HasSubstr("Info: Load device ZT4A016C7 database\n"));
    EXPECT_THAT(text, HasSubstr("Info: Load reference partial POF file\n"));
    EXPECT_THAT(text, HasSubstr("Info: Load partial POF file\n"));
    EXPECT_THAT(text, HasSubstr("Info: Verifying partial POF:\n"
                                "Info:     Device check PASSED\n"
                                "Info:     Device JTAG ID check PASSED\n"
                                "Info:     Device options check PASSED\n"
                                "Info:     Core bits check PASSED\n"
                                "Info:     Periphery bits check PASSED\n"
                                "Info:     Postamble check PASSED\n"
                                "Info: \n"
                                "Info: Safe POF Part Verification PASSED. 0 errors, 0 warnings\n"
                                "Info:     Processing ended: "));
    EXPECT_THAT(result.output, HasSubstr("Generated report file: \"" + report.string() + "\""));
    // The reference's lines wait for its digest, but keep their place.
    EXPECT_LT(text.find("Info: Load reference partial POF file\n"), text.find("Info: Load partial POF file\n"));
}

// A partial whose load ends the run still finds the reference's load lines,
// held back for its digest, before its error.
TEST_F(SppvVerifyDriver, AFailedPartialLoadComesAfterTheReferenceLines)
{
    const std::string whole = read_text(s_dir / "sample/partial.rbf");
    std::ofstream(s_dir / "work/cut.rbf", std::ios::binary).write(whole.data(), std::streamsize(whole.size() / 2));
    const RESULT result = run_driver(s_dir / "work", "--spec-dir ../sample --device ZT4A016C7 cut.rbf ../sample/reference.rbf");
    EXPECT_EQ(result.status, 255) << result.output;
    const std::string text = read_text(s_dir / "work/cut.rbf.rpt");
    const size_t reference = text.find("Info:     MD5 digest {");
    ASSERT_NE(reference, std::string::npos) << text;
    EXPECT_LT(reference, text.find("Error (29): Unexpected end of configuration file \"cut.rbf\"")) << text;
}

TEST_F(SppvVerifyDriver, FlippedCoreBitFailsAndTheReportNamesIt)
{
    const RESULT result = verify("flipped.rbf", "--report-dir ..");
    EXPECT_EQ(result.status, 255) << result.output;
    const std::string text = read_text(s_dir / "flipped.rbf.rpt");
    // Bit 4 of data word 5 of core frame 2 (frame bytes 51, start byte 1):
    // the data bit comes first, then the bits of the frame's CRC, which
    // the core data hold as well.
    EXPECT_THAT(text, HasSubstr("Info:     Device options check PASSED\n"
                                "Error (32): Core bit 868 (0) is different from the reference Core bit (1)\n"));
    EXPECT_THAT(text, ::testing::ContainsRegex("Error \\(37\\):     Core bits check FAILED for [0-9]+ bit\\(s\\)\n"
                                               "Info: \n"
                                               "Info: Safe POF Part Verification FAILED\\. [0-9]+ errors, 0 warnings\n"
                                               "Info:     Processing ended: "));
    EXPECT_THAT(text, Not(HasSubstr("Periphery bits check")));
}

// A partial larger than the memory the process may take is read in blocks,
// as without the read-ahead: the run ends with its report, not an abort.
TEST_F(SppvVerifyDriver, APartialLargerThanTheMemoryLimitIsStillVerified)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's own reservations exceed the limit";
#endif
    const std::filesystem::path padded = s_dir / "work/padded.rbf";
    std::filesystem::copy_file(s_dir / "sample/partial.rbf", padded, std::filesystem::copy_options::overwrite_existing);
    const uintmax_t size = std::filesystem::file_size(padded);
    std::filesystem::resize_file(padded, uintmax_t{64} << 20);
    const RESULT result = run_driver(s_dir / "work",
                                     "--spec-dir ../sample --device ZT4A016C7 padded.rbf ../sample/reference.rbf",
                                     "ulimit -v 120000 && ");
    EXPECT_EQ(result.status, 255) << result.output;
    const std::string text = read_text(s_dir / "work/padded.rbf.rpt");
    EXPECT_THAT(text, HasSubstr("Error: Bitstream file \"padded.rbf\" holds " + std::to_string((uintmax_t{64} << 20) - size) +
                                " unexpected byte(s) after its postamble\n"));
    EXPECT_THAT(text, HasSubstr("Info:     Postamble check PASSED\n"));
    EXPECT_THAT(text, HasSubstr("Info: Safe POF Part Verification FAILED. 1 errors, 0 warnings\n"));
}

TEST_F(SppvVerifyDriver, QuietRunWritesTheReportOnly)
{
    const RESULT result = verify("partial.rbf", "--quiet -r ../work");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");
    EXPECT_THAT(read_text(s_dir / "work/partial.rbf.rpt"), HasSubstr("PASSED. 0 errors"));
}

TEST_F(SppvVerifyDriver, RefusalsAndMissingFiles)
{
    for (const char* arguments : {"", "--device X only.rbf", "a.rbf b.rbf", "--reported-bits-limit x --device X a b",
                                  "--bogus"}) {
        const RESULT result = run_driver(s_dir, arguments);
        EXPECT_EQ(result.status, 2) << arguments;
        EXPECT_THAT(result.output, HasSubstr("Usage: sppv_verify")) << arguments;
    }
    EXPECT_EQ(run_driver(s_dir, "--help").status, 0);
    // An option without its value or one the command does not take is
    // named, and nothing runs.
    const struct {
        const char* arguments;
        const char* says;
    } not_taken[] = {
        {"--make-sample made --build-family Gismar", "--make-sample and --build-family are two commands: give one"},
        {"--build-family Gismar --device ZT4A016C7", "the option --device is not taken by --build-family"},
        {"--build-family Gismar -l 3", "the option --reported-bits-limit is not taken by --build-family"},
        {"--make-sample made --spec-dir sample", "the option --spec-dir is not taken by --make-sample"},
        {"--ddb other --device ZT4A016C7 a.rbf b.rbf", "the option --ddb is not taken by a verification"},
        {"--spec-dir sample a.rbf b.rbf --device", "the option \"--device\" needs a value"},
        {"--make-sample", "the option \"--make-sample\" needs a value"},
    };
    for (const auto& c : not_taken) {
        const RESULT result = run_driver(s_dir, c.arguments);
        EXPECT_EQ(result.status, 2) << c.arguments;
        EXPECT_THAT(result.output, HasSubstr(std::string("sppv_verify: ") + c.says)) << c.arguments;
        EXPECT_FALSE(std::filesystem::exists(s_dir / "made")) << c.arguments;
        EXPECT_FALSE(std::filesystem::exists(s_dir / "gismar.ddb.sppv")) << c.arguments;
    }

    const RESULT missing = verify("absent.rbf");
    EXPECT_EQ(missing.status, 255);
    EXPECT_THAT(read_text(s_dir / "work/absent.rbf.rpt"),
                HasSubstr("Error (19): Partial bitstream file \"../sample/absent.rbf\" does not exist\n"));
    const RESULT unknown = run_driver(s_dir / "work", "--spec-dir ../sample --device ZT9Z999C7 ../sample/partial.rbf ../sample/reference.rbf");
    EXPECT_EQ(unknown.status, 255);
    EXPECT_THAT(unknown.output, HasSubstr("Error (6): Device ZT9Z999 is not supported by current SPPV version"));
}

// Neither bitstream may be a file that is never done: a FIFO waits for a
// writer, a device reads without end, a folder or a huge file is no
// bitstream. Each is refused by name, at once, on either side.
TEST_F(SppvVerifyDriver, FilesThatAreNoBitstreamAreRefusedByName)
{
    const std::filesystem::path odd = s_dir / "odd";
    std::filesystem::create_directories(odd / "folder.rbf");
    ASSERT_EQ(::mkfifo((odd / "fifo.rbf").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", odd / "zero.rbf");
    std::ofstream(odd / "huge.rbf").close();
    std::filesystem::resize_file(odd / "huge.rbf", uint64_t{5} << 30);  // sparse: it takes no room
    struct CASE {
        const char* file;
        const char* reason;
    };
    const CASE cases[] = {
        {"fifo.rbf", "is a FIFO, not a regular file"},
        {"zero.rbf", "is a device, not a regular file"},
        {"folder.rbf", "is a folder, not a regular file"},
        {"huge.rbf", "holds 5368709120 bytes, more than the 1073741824 of any file it could be"},
    };
    for (const CASE& c : cases) {
        const std::string path = (odd / c.file).string();
        const std::string sample = "'" + (s_dir / "sample").string() + "/";
        for (const std::string& files : {path + " " + sample + "reference.rbf'", sample + "partial.rbf' " + path}) {
            const RESULT result = run_driver(s_dir / "work", "--spec-dir ../sample --device ZT4A016C7 " + files,
                                             "timeout 10 ");
            EXPECT_EQ(result.status, 255) << files << "\n" << result.output;
            EXPECT_THAT(result.output, HasSubstr("Error: " + path + " " + c.reason)) << files;
        }
    }
    std::filesystem::remove_all(odd);
}

// The report's place may hold no file that is never done either: a FIFO
// there would wait for a reader for ever.
TEST_F(SppvVerifyDriver, AReportPlaceThatIsNoRegularFileIsRefusedByName)
{
    const std::filesystem::path odd = s_dir / "odd_report";
    std::filesystem::create_directories(odd / "folder/partial.rbf.rpt");
    std::filesystem::create_directories(odd / "fifo");
    ASSERT_EQ(::mkfifo((odd / "fifo/partial.rbf.rpt").c_str(), 0600), 0);
    for (const auto& [folder, reason] : {std::pair{"fifo", "a FIFO"}, std::pair{"folder", "a folder"}}) {
        const RESULT result = run_driver(s_dir / "work",
                                         "--spec-dir ../sample --device ZT4A016C7 --report-dir " +
                                             (odd / folder).string() + " ../sample/partial.rbf ../sample/reference.rbf",
                                         "timeout 10 ");
        EXPECT_EQ(result.status, 255) << folder << "\n" << result.output;
        const std::string report = (odd / folder / "partial.rbf.rpt").string();
        EXPECT_THAT(result.output, HasSubstr("Error: " + report + " is " + reason + ", not a regular file\n"))
            << folder;
        EXPECT_THAT(result.output, HasSubstr("Could not open \"" + report + "\" for writing")) << folder;
    }
    std::filesystem::remove_all(odd);
}

// A file given as a bitstream that holds the report's name (a reference
// named like the partial's report) is not written over: it was, before its
// type was even checked, and was lost.
TEST_F(SppvVerifyDriver, AReportThatWouldOverwriteABitstreamIsRefused)
{
    const std::filesystem::path folder = s_dir / "named_like_report";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(s_dir / "sample/reference.rbf", folder / "partial.rbf.rpt");
    const std::string before = read_text(folder / "partial.rbf.rpt");
    const RESULT result = run_driver(folder, "--spec-dir ../sample --device ZT4A016C7 ../sample/partial.rbf partial.rbf.rpt");
    EXPECT_EQ(result.status, 255) << result.output;
    EXPECT_THAT(result.output, HasSubstr("would overwrite the reference bitstream \"partial.rbf.rpt\""));
    EXPECT_EQ(read_text(folder / "partial.rbf.rpt"), before) << "the file given is kept";
    std::filesystem::remove_all(folder);
}

TEST_F(SppvVerifyDriver, BuildsAFamilyDatabaseWithItsReport)
{
    std::filesystem::create_directories(s_dir / "build");
    std::filesystem::copy_file(s_dir / "sample/sppv_ddb_options_drvv.lst", s_dir / "build/sppv_ddb_options_drvv.lst");
    const RESULT result = run_driver(s_dir / "build", "--build-family 'Ombrel V' --spec-dir .");
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(std::filesystem::exists(s_dir / "build/ombrel_v.ddb.sppv"));
    const std::string report = read_text(s_dir / "build/ombrel_v.ddb.sppv.rpt");
    EXPECT_THAT(report, HasSubstr("Info: Running Orbisk FPGA Safe POF Part Verification Tool (Engineering's Version)\n"));
    EXPECT_THAT(report, HasSubstr("Info: Generate Certification Spec file\n"));
    EXPECT_EQ(run_driver(s_dir / "build", "--build-family Nope --spec-dir .").status, 255);
}

// The suite's own raw bitstreams, as a user makes them: a design of the
// file maker converted to .rbf verifies against itself, a copy with one
// configuration bit changed (laid out anew by the writer, so its frame CRCs
// hold) is named by the bit, and the design and the same .rbf configure
// their simulated device.
class SppvSuiteBitstreams : public ZENTREL_BOARD_TEST {
protected:
    SppvSuiteBitstreams() : ZENTREL_BOARD_TEST("sppv_suite_", "") {}

    ZENTREL_PROGRAM_RUN checked(const std::string& name, const std::vector<std::string>& arguments) const
    {
        ZENTREL_PROGRAM_RUN run = tool(name, arguments);
        EXPECT_EQ(run.status, 0) << name << "\n" << run.out << run.err;
        return run;
    }
    RESULT verify(const std::string& partial, const std::string& reference) const
    {
        return run_driver(m_dir, "--spec-dir sample --device ZT4A016C7 " + partial + " " + reference);
    }
};

TEST_F(SppvSuiteBitstreams, AConvertedDesignVerifiesNamesAFlippedBitAndConfiguresItsDevice)
{
    ASSERT_EQ(run_driver(m_dir, "--make-sample sample").status, 0);
    checked("pgmfile", {"make", "--device", "ZT4A016", "--seed", "1", "-o", "a.sof"});
    checked("zentrel_cpf", {"-c", "a.sof", "a.rbf"});
    const RESULT same = verify("a.rbf", "a.rbf");
    EXPECT_EQ(same.status, 0) << same.output;
    EXPECT_THAT(read_text(m_dir / "a.rbf.rpt"), HasSubstr("Info:     Core bits check PASSED\n"
                                                          "Info:     Periphery bits check PASSED\n"));

    // Bit 2 of payload byte 700: data byte 35 of core frame 0 (after the
    // header and preamble, the option frame of 50 bytes and three
    // periphery frames of 4 x 51), core bit 8 x 36 + 2 with its start byte.
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device("ZT4A016");
    std::string bytes = read_text(m_dir / "a.rbf");
    ASSERT_EQ(bytes.size() * 8, device->get_configuration_bit_count());
    bytes[CFG_STREAM::HEADER_BYTES + 700] ^= 0x04;
    PGM_BIT_ARRAY stream(reinterpret_cast<const uint8_t*>(bytes.data()), unsigned(bytes.size() * 8));
    std::string error;
    ASSERT_TRUE(PGMIO_CONFIG_STREAM::frame(*device, stream, 0, error)) << error;
    std::ofstream(m_dir / "flipped.rbf", std::ios::binary)
        .write(reinterpret_cast<const char*>(stream.get_data()), std::streamsize(bytes.size()));
    const RESULT flipped = verify("flipped.rbf", "a.rbf");
    EXPECT_EQ(flipped.status, 255) << flipped.output;
    EXPECT_THAT(read_text(m_dir / "flipped.rbf.rpt"),
                ::testing::ContainsRegex("Error \\(32\\): Core bit 290 \\([01]\\) is different from the reference Core "
                                         "bit \\([01]\\)\n"));

    const std::string board = (m_dir / "board.json").string();
    std::ofstream(board) << R"({"name": "pv", "cable": {"name": "ByteLancer II", "port": "USB-7", "id": 7},
 "devices": [{"name": "ZT4A016", "model": "sram_fpga", "config_bits": 7648, "boundary_length": 864,
   "conf_done_cell": 123, "prepad_bits": 0, "chain_pad_bits": 0, "startup_clocks": 200, "init_wait_us": 1000}]})";
    ::setenv("ZENTREL_SIM_BOARDS", board.c_str(), 1);
    // A raw file names no device: the programmer takes it when told to.
    const std::vector<std::vector<std::string>> runs = {{"-o", "p;a.sof"}, {"--force", "-o", "p;a.rbf"}};
    for (const std::vector<std::string>& run : runs) {
        checked("simboard", {"reset", board});
        std::vector<std::string> arguments = {"-c", "1", "-m", "jtag"};
        arguments.insert(arguments.end(), run.begin(), run.end());
        checked("zentrel_pgm", arguments);
        const std::string shown = checked("simboard", {"show", board}).out;
        EXPECT_THAT(shown, HasSubstr("configuration  user mode\n")) << run.back();
        EXPECT_THAT(shown, HasSubstr("configured image 7648 of 7648 bits")) << run.back();
    }
}

} // namespace

// A raw file that would not configure its device does not pass: a flipped
// bit the frame's CRC no longer covers, a stream cut short. One of another
// die than the named device's is named, not parsed in a layout it lacks; a
// device of the same die shares its bitstream.
TEST_F(SppvSuiteBitstreams, AStreamThatIsNoIntactBitstreamOfTheDeviceIsRefusedByName)
{
    ASSERT_EQ(run_driver(m_dir, "--make-sample sample").status, 0);
    for (const char* device : {"ZT4A016", "ZT4B016", "ZT4A025"}) {
        checked("pgmfile", {"make", "--device", device, "--seed", "1", "-o", std::string(device) + ".sof"});
        checked("zentrel_cpf", {"-c", std::string(device) + ".sof", std::string(device) + ".rbf"});
    }
    std::string bytes = read_text(m_dir / "ZT4A016.rbf");
    const size_t last = bytes.size() - 1;
    bytes[CFG_STREAM::HEADER_BYTES + 700] ^= 0x04;
    std::ofstream(m_dir / "raw_flip.rbf", std::ios::binary) << bytes;
    std::ofstream(m_dir / "cut.rbf", std::ios::binary) << bytes.substr(0, 900);
    const struct {
        const char* partial;
        std::string message;
    } rows[] = {
        {"raw_flip.rbf", "Configuration stream \"raw_flip.rbf\" fails the CRC of its frame 0 (stream bytes 20 to " +
                             std::to_string(last) + ")"},
        {"cut.rbf", "Configuration stream \"cut.rbf\" fails the CRC of its frame 0 (stream bytes 20 to 899)"},
        {"ZT4A025.rbf", "Configuration stream \"ZT4A025.rbf\" is of device ZT4A025 (die zt4p25), not of device "
                        "ZT4A016C7 (die zt4p16)"},
    };
    for (const auto& row : rows) {
        const RESULT refused = verify(row.partial, "ZT4A016.rbf");
        EXPECT_EQ(refused.status, 255) << row.partial << "\n" << refused.output;
        EXPECT_THAT(refused.output, HasSubstr("Error: " + row.message + "\n")) << row.partial;
        EXPECT_THAT(refused.output, Not(HasSubstr("PASSED."))) << row.partial;
    }
    const RESULT same_die = verify("ZT4B016.rbf", "ZT4A016.rbf");
    EXPECT_EQ(same_die.status, 0) << same_die.output;
}

// The suite's raw bitstream files are framed configuration streams: the
// verification reads the payload of the frames. The sample's bitstreams,
// framed as the programming-data layer frames a device's stream, verify as
// they do bare; a framed stream whose payload holds no such bitstream (one
// of seeded data) is named for what it is.
TEST_F(SppvVerifyDriver, FramedConfigurationStreamsAreReadForTheirPayload)
{
    const auto frame = [&](const std::string& name) {
        const std::string bare = read_text(s_dir / "sample" / name);
        const size_t frame_bytes = CFG_STREAM::FRAME_WORDS * 4;
        const size_t frames = (bare.size() + frame_bytes - 1) / frame_bytes;
        std::vector<uint8_t> stream(CFG_STREAM::HEADER_BYTES + bare.size() + 4 * frames);
        for (size_t k = 0; k < bare.size(); ++k)
            stream[CFG_STREAM::HEADER_BYTES + k / frame_bytes * (frame_bytes + 4) + k % frame_bytes] = uint8_t(bare[k]);
        std::string error;
        EXPECT_TRUE(CFG_STREAM::frame(stream.data(), stream.size() * 8, 0x02A12EFD, 0, error)) << error;
        std::ofstream(s_dir / "work" / ("framed_" + name), std::ios::binary)
            .write(reinterpret_cast<const char*>(stream.data()), std::streamsize(stream.size()));
    };
    for (const char* name : {"reference.rbf", "partial.rbf", "flipped.rbf"})
        frame(name);
    const auto run = [&](const std::string& partial, const std::string& reference) {
        return run_driver(s_dir / "work", "--spec-dir ../sample --device ZT4A016C7 --report-dir .. " + partial + " " +
                                              reference);
    };
    const RESULT passed = run("framed_partial.rbf", "framed_reference.rbf");
    EXPECT_EQ(passed.status, 0) << passed.output;
    const RESULT against_bare = run("framed_partial.rbf", "../sample/reference.rbf");
    EXPECT_EQ(against_bare.status, 0) << against_bare.output;
    const RESULT flipped = run("framed_flipped.rbf", "framed_reference.rbf");
    EXPECT_EQ(flipped.status, 255) << flipped.output;
    EXPECT_THAT(read_text(s_dir / "framed_flipped.rbf.rpt"),
                HasSubstr("Error (32): Core bit 868 (0) is different from the reference Core bit (1)\n"));

    // A stream of seeded data: no bitstream the verification reads.
    std::vector<uint8_t> seeded(240);
    for (size_t k = 0; k < seeded.size(); ++k)
        seeded[k] = uint8_t(k * 37 + 11);
    std::string error;
    ASSERT_TRUE(CFG_STREAM::frame(seeded.data(), seeded.size() * 8, 0x02A12EFD, 0, error)) << error;
    std::ofstream(s_dir / "work/seeded.rbf", std::ios::binary)
        .write(reinterpret_cast<const char*>(seeded.data()), std::streamsize(seeded.size()));
    const RESULT refused = run("seeded.rbf", "seeded.rbf");
    EXPECT_EQ(refused.status, 255) << refused.output;
    EXPECT_THAT(refused.output, HasSubstr("Configuration stream \"seeded.rbf\" holds no bitstream the part "
                                          "verification reads: its payload has 0x"));
    EXPECT_THAT(refused.output, Not(HasSubstr("Unexpected CB preamble")));
}

// Each device the database describes, of the 8-bit family (one whose
// layout needs more header words to make whole words) and of the 32-bit
// ones, the large dies among them, verifies the raw file of its seeded
// design; a device of a family without a database record is named as
// having no such layout.
TEST_F(SppvSuiteBitstreams, EachDescribedDeviceVerifiesTheRawFileOfItsDesign)
{
    ASSERT_EQ(run_driver(m_dir, "--make-sample sample").status, 0);
    for (const char* family : {"'Ombrel V'", "'Dravel V'", "'Halcor V'"})
        ASSERT_EQ(run_driver(m_dir / "sample", "--build-family " + std::string(family) + " --spec-dir .").status, 0)
            << family;
    const struct {
        const char* device;
        const char* part;
        bool laid_out;
    } rows[] = {{"ZT4B016", "ZT4B016C7", true}, {"ZT4A025", "ZT4A025C7", true}, {"ZT5S040", "ZT5S040C7", true},
                {"ZO5E80", "ZO5E80C7", true},   {"ZD5A20", "ZD5A20C7", true},   {"ZH5G40", "ZH5G40C7", true},
                {"ZO5G90", "ZO5E80C7", false}};
    for (const auto& row : rows) {
        const std::string rbf = std::string(row.device) + ".rbf";
        checked("pgmfile", {"make", "--device", row.device, "--seed", "7", "-o", rbf});
        const RESULT result =
            run_driver(m_dir, "--spec-dir sample --device " + std::string(row.part) + " " + rbf + " " + rbf);
        EXPECT_EQ(result.status, row.laid_out ? 0 : 255) << row.device << "\n" << result.output;
        if (!row.laid_out) {
            EXPECT_THAT(result.output, HasSubstr("Configuration stream \"" + rbf + "\" of device " + row.device +
                                                 " holds no bitstream the part verification reads: the device has no "
                                                 "part-verification layout (its family has none)"))
                << row.device;
            EXPECT_THAT(result.output, Not(HasSubstr("preamble"))) << row.device;
        }
    }
}

// A partial-reconfiguration stream sets the bytes of its regions; it is
// verified as the device holds it after the reconfiguration, over the
// whole reference bitstream. A design pair: a.sof and b.sof, the same design
// with one core bit changed (laid out anew, so its CRCs hold); the region
// covers the core frames.
class SppvPartialReconfiguration : public SppvSuiteBitstreams {
protected:
    void SetUp() override
    {
        SppvSuiteBitstreams::SetUp();
        ASSERT_EQ(run_driver(m_dir, "--make-sample sample").status, 0);
        checked("pgmfile", {"make", "--device", "ZT4A016", "--seed", "1", "-o", "a.sof"});
        PGMIO_BITFIELD sof;
        ASSERT_TRUE(PGMIO_CONTAINER::read_file((m_dir / "a.sof").string(), sof));
        PGM_BIT_ARRAY& bits = sof.get_section(0)->data;
        // Bit 2 of payload byte 700: core bit 290, as in the converted design.
        bits.get_data()[CFG_STREAM::HEADER_BYTES + 700] ^= 0x04;
        std::string error;
        const uint32_t design = CFG_STREAM::design_word(bits.get_data(), bits.n_bits());
        ASSERT_TRUE(PGMIO_CONFIG_STREAM::frame(*PGM_DEVICE_INDEX::lookup_device("ZT4A016"), bits, design, error))
            << error;
        ASSERT_TRUE(PGMIO_CONTAINER::write_file((m_dir / "b.sof").string(), sof));

        // The sample's mask: its one region covers the core frames.
        for (const std::string design_name : {"a", "b"}) {
            checked("zentrel_cpf", {"-c", design_name + ".sof", design_name + ".rbf"});
            checked("zentrel_cpf", {"-p", "sample/core.msf", design_name + ".sof", design_name + ".pmsf"});
            checked("zentrel_cpf", {"-c", design_name + ".pmsf", design_name + "_pr.rbf"});
        }
    }
};

TEST_F(SppvPartialReconfiguration, APartialOfTheReferencePassesAndAChangedBitIsNamed)
{
    EXPECT_NE(read_text(m_dir / "b_pr.rbf"), read_text(m_dir / "b.rbf"));
    const RESULT same = verify("b_pr.rbf", "b.rbf");
    EXPECT_EQ(same.status, 0) << same.output;
    const std::string report = read_text(m_dir / "b_pr.rbf.rpt");
    EXPECT_THAT(report, ::testing::ContainsRegex("Info: Partial-reconfiguration stream \"b_pr.rbf\" sets [0-9]+ "
                                                 "byte\\(s\\) in 1 region\\(s\\) of \"b.rbf\"\n"));
    EXPECT_THAT(report, HasSubstr("Info:     Core bits check PASSED\n"
                                  "Info:     Periphery bits check PASSED\n"));

    const RESULT changed = verify("b_pr.rbf", "a.rbf");
    EXPECT_EQ(changed.status, 255) << changed.output;
    EXPECT_THAT(read_text(m_dir / "b_pr.rbf.rpt"),
                ::testing::ContainsRegex("Error \\(32\\): Core bit 290 \\([01]\\) is different from the reference "
                                         "Core bit \\([01]\\)\n"));
    EXPECT_EQ(verify("a_pr.rbf", "a.rbf").status, 0);
}

TEST_F(SppvPartialReconfiguration, AStreamThatCannotBeLaidOverItsReferenceIsRefusedByName)
{
    std::string empty = read_text(m_dir / "a_pr.rbf");
    empty.erase(4, empty.size() - 4 - 28);  // the two words and PR_DONE, no region
    std::ofstream(m_dir / "empty_pr.rbf", std::ios::binary) << empty;
    const struct {
        const char* partial;
        const char* reference;
        const char* message;
    } rows[] = {
        {"a.rbf", "a_pr.rbf",
         "Partial-reconfiguration stream \"a_pr.rbf\" sets only the bytes of its regions: it is verified as the "
         "partial bitstream, over the whole reference bitstream"},
        // The sample's bitstream of the device, bare: shorter than the stream.
        {"a_pr.rbf", "sample/reference.rbf", "Partial-reconfiguration stream \"a_pr.rbf\" sets bytes 684 to 955, "
                                             "beyond the "},
        {"empty_pr.rbf", "a.rbf", "Partial-reconfiguration stream \"empty_pr.rbf\" sets no configuration byte"},
    };
    for (const auto& row : rows) {
        const RESULT result = verify(row.partial, row.reference);
        EXPECT_EQ(result.status, 255) << row.partial << "\n" << result.output;
        EXPECT_THAT(result.output, HasSubstr(row.message)) << row.partial;
    }
}

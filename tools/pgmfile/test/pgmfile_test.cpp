// pgmfile run as a program: the files it makes and prints, what it refuses,
// and that the simulated FPGA takes its streams and refuses damaged ones.
#include "threads.h"
#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct RUN
{
    int status = -1;
    std::string out;  // standard output and error
    std::string err;  // standard error alone
};

class Pgmfile : public ZENTREL_BOARD_TEST
{
protected:
    Pgmfile() : ZENTREL_BOARD_TEST("pgmfile_", "sample") {}

    RUN run(const std::string& program, std::vector<std::string> arguments) const
    {
        arguments.insert(arguments.begin(), std::string(ZENTREL_BINARY_DIR) + "/bin/" + program);
        THR_PROCESS_OPTIONS options;
        options.capture_output = true;
        THR_PROCESS_RESULT result;
        thr_run_process(arguments, options, result);
        return {result.status, result.output + result.error_output, result.error_output};
    }
    RUN pgmfile(const std::vector<std::string>& arguments) const { return run("pgmfile", arguments); }
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    std::vector<uint8_t> read(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream(path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          std::streamsize(bytes.size()));
    }
    static uint32_t word(const std::vector<uint8_t>& bytes, size_t offset)
    {
        uint32_t value = 0;
        std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    }
    // Configures the sample board's FPGA with a file, as the README's job does.
    RUN configure(const std::string& file) const
    {
        return run("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "p;" + path(file) + "@1"});
    }
};

TEST_F(Pgmfile, MakesAndPrintsEveryKind)
{
    struct CASE
    {
        std::vector<std::string> arguments;
        std::string file;
        std::vector<std::string> printed;
    } cases[] = {
        {{"--device", "ZT1A", "--seed", "7"}, "a.sof",
         {"Kind: SRAM Object File", "Device: ZT1A", "Block 0: kind 0, address 0x00000000, 1048576 bits"}},
        {{"--device", "ZT1A", "--seed", "7"}, "a.rbf", {"Kind: Raw Binary File", "1048576 bits"}},
        {{"--device", "ZD10SX", "--seed", "3", "--internal-scrubbing", "1", "--emr-interval", "250"}, "fi.sof",
         {"Fault injection: EDCRC divisor 2, internal scrubbing on, minimum EMR interval 250 us, PR read 4, write 8",
          "Bitstream blocks: 18438, CRAM frames 18433"}},
        {{"--device", "ZQ16SA", "--seed", "1"}, "f.pof", {"Kind: Programmer Object File", "Device: ZQ16SA"}},
        {{"--device", "ZC10A", "--flash", "ZS16", "--seed", "2", "--size", "4096"}, "b.jic",
         {"Kind: JTAG Indirect Configuration File", "Flash device: ZS16",
          "Block 0: kind 7, address 0x00000000, 32768 bits", "Block 1: kind 0, address 0x00000000, 25165824 bits"}},
        {{"--device", "ZC10A", "--seed", "2", "--sof-options", "5"}, "signed.sof",
         {"Security options: root key yes, encryption off, JTAG off"}},
        {{"--device", "ZC10A", "--seed", "2", "--sof-options", "2"}, "encrypted.sof",
         {"Security options: root key no, encryption on, JTAG on"}},
    };
    for (const CASE& c : cases)
    {
        std::vector<std::string> arguments = {"make"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        arguments.insert(arguments.end(), {"-o", path(c.file)});
        const RUN made = pgmfile(arguments);
        ASSERT_EQ(made.status, 0) << c.file << ": " << made.out;
        const RUN printed = pgmfile({"print", path(c.file)});
        EXPECT_EQ(printed.status, 0) << printed.out;
        for (const std::string& line : c.printed)
            EXPECT_NE(printed.out.find(line), std::string::npos) << c.file << " lacks " << line << ":\n" << printed.out;
    }
    // The same seed makes the same file.
    ASSERT_EQ(pgmfile({"make", "--device", "ZT1A", "--seed", "7", "-o", path("again.sof")}).status, 0);
    EXPECT_EQ(read("again.sof"), read("a.sof"));
}

TEST_F(Pgmfile, SeededConfigurationDataIsAFramedStreamForTheDevice)
{
    ASSERT_EQ(pgmfile({"make", "--device", "ZT1A", "--seed", "3", "--hub", "0x3", "-o", path("d.rbf")}).status, 0);
    const std::vector<uint8_t> stream = read("d.rbf");
    ASSERT_EQ(stream.size(), 1048576u / 8);
    EXPECT_EQ(word(stream, 0), 0x3CC3A55Au) << "sync word";
    EXPECT_EQ(word(stream, 4), 0x020B1EFDu) << "IDCODE of ZT1A";
    EXPECT_EQ(word(stream, 8), 256u) << "frame words";
    EXPECT_EQ(word(stream, 12), 0x3u) << "design word: the hub nodes";
}

// The usage asked for is the answer, on standard output; with a command
// line refused it goes to standard error.
TEST_F(Pgmfile, HelpWritesTheUsageToStandardOutput)
{
    for (const char* help : {"--help", "-h"}) {
        const RUN asked = pgmfile({help});
        EXPECT_EQ(asked.status, 0) << help;
        EXPECT_NE(asked.out.find("Usage: pgmfile make"), std::string::npos) << help;
        EXPECT_EQ(asked.err, "") << help;
    }
    const RUN refused = pgmfile({"no-such-command"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("Usage: pgmfile make"), std::string::npos) << refused.out;
}

TEST_F(Pgmfile, RefusesWhatItCannotMake)
{
    write("short.rbf", std::vector<uint8_t>(100));
    struct CASE
    {
        std::vector<std::string> arguments;
        int status;
        std::string says;
    } cases[] = {
        {{"make", "--device", "ZC10A", "--flash", "ZS16", "--seed", "1", "--size", "99999999", "-o", path("x.jic")}, 2,
         "larger than the flash memory"},
        {{"make", "--device", "ZQ16SA", "--seed", "1", "--size", "4096", "-o", path("x.pof")}, 2, "--size gives"},
        {{"make", "--device", "ZT16", "--seed", "1", "--size", "99999999", "-o", path("x.pof")}, 2, "larger than"},
        {{"make", "--device", "ZT1A", "--seed", "1", "--size", "4096", "-o", path("x.sof")}, 2, "--size gives"},
        {{"make", "--device", "ZT1A", "--input", path("short.rbf"), "-o", path("x.sof")}, 3, "holds 100 bytes"},
        {{"make", "--device", "ZT1A", "--input", path("missing.rbf"), "-o", path("x.sof")}, 3,
         "Can't open " + path("missing.rbf")},
        {{"make", "--device", "NOSUCH", "--seed", "1", "-o", path("x.sof")}, 2, "not in the device database"},
        {{"make", "--device", "ZT1A", "--seed", "1", "--hub", "0x10000", "-o", path("x.sof")}, 2, "bad value"},
        {{"make", "--device", "ZT1A", "--seed", "1", "--size", "0", "-o", path("x.sof")}, 2, "bad value"},
        {{"make", "--device", "ZT1A", "--flash", "ZS16", "--input", path("short.rbf"), "--hub", "1", "-o",
          path("x.jic")},
         2, "--hub belongs"},
        {{"make", "--device", "ZT1A", "--input", path("short.rbf"), "--hub", "1", "-o", path("x.sof")}, 2,
         "--hub belongs"},
        {{"make", "--device", "ZT1A", "--seed", "1", "--design", "mine", "-o", path("x.sof")}, 2, "bad value"},
        {{"make", "--device", "ZT1A", "--input", path("short.rbf"), "--design", "loader", "-o", path("x.sof")}, 2,
         "--design belongs"},
        {{"make", "--device", "ZT1A", "--seed", "1", "-o", path("x.bin")}, 2, "say the kind"},
        {{"make", "--device", "ZT1A", "-o", path("x.sof")}, 2, "one of --seed or --input"},
        {{"print", path("missing.sof")}, 3, ""},
        {{"frobnicate"}, 2, "Usage"},
        {{"make", "--device", "ZM2P32", "-o", path("x.fid")}, 2, "does not support fault injection"},
        {{"make", "--kind", "smh", "--seed", "1", "-o", path("x.smh")}, 2, "a .smh --sof, --seed and -o"},
        {{"make", "--sof", path("missing.sof"), "--seed", "1", "-o", path("x.smh")}, 3, "missing.sof"},
        {{"make", "--sof", path("d.sof"), "--seed", "1", "--regions", "17", "-o", path("x.smh")}, 2, "bad value"},
        {{"make", "--sof", path("cpld.pof"), "--seed", "1", "-o", path("x.smh")}, 2, "does not support fault injection"},
        // The fault-injection settings of a .sof.
        {{"make", "--device", "ZT1A", "--seed", "1", "--edcrc-divisor", "1024", "-o", path("x.sof")}, 2, "bad value"},
        {{"make", "--device", "ZT1A", "--seed", "1", "--internal-scrubbing", "2", "-o", path("x.sof")}, 2, "bad value"},
        {{"make", "--device", "ZT1A", "--seed", "1", "--pr-read", "-1", "-o", path("x.sof")}, 2, "bad value"},
        {{"make", "--device", "ZT1A", "--seed", "1", "--edcrc-divisor", "3", "-o", path("x.rbf")}, 2,
         "belong to the .sof"},
        {{"make", "--device", "ZC10A", "--seed", "1", "--internal-scrubbing", "1", "-o", path("x.sof")}, 2,
         "belong to the .sof of a frame-based device"},
        {{"make", "--device", "ZT1A", "--seed", "1", "--sof-options", "8", "-o", path("x.sof")}, 2, "bad value"},
        {{"make", "--device", "ZT1A", "--seed", "1", "--sof-options", "2", "-o", path("x.rbf")}, 2,
         "--sof-options belongs to a .sof"},
        {{"make", "--kind", "ekp", "--device", "ZQ16SA", "--seed", "1", "--sof-options", "2", "-o", path("x.ekp")}, 2,
         "--sof-options belongs to a .sof"},
        {{"make", "--device", "ZC10A", "--sof-options", "2", "-o", path("x.fid")}, 2, "--sof-options belongs to a .sof"},
        {{"make", "--sof", path("d.sof"), "--seed", "1", "--sof-options", "2", "-o", path("x.smh")}, 2,
         "--sof-options belongs to a .sof"},
    };
    ASSERT_EQ(pgmfile({"make", "--device", "ZM2P32", "--seed", "1", "-o", path("cpld.pof")}).status, 0);
    ASSERT_EQ(pgmfile({"make", "--device", "ZC10A", "--seed", "1", "-o", path("d.sof")}).status, 0);
    for (const CASE& c : cases)
    {
        const RUN refused = pgmfile(c.arguments);
        EXPECT_EQ(refused.status, c.status) << c.arguments[0] << " " << c.says << ": " << refused.out;
        EXPECT_NE(refused.out.find(c.says), std::string::npos) << refused.out;
    }
    EXPECT_FALSE(fs::exists(path("x.sof")));
    EXPECT_FALSE(fs::exists(path("x.jic")));
    EXPECT_FALSE(fs::exists(path("x.pof")));
    EXPECT_FALSE(fs::exists(path("x.fid")));
    EXPECT_FALSE(fs::exists(path("x.smh")));
    EXPECT_FALSE(fs::exists(path("x.rbf")));
    EXPECT_FALSE(fs::exists(path("x.ekp")));
}

// A key-programming file holds key material: whoever writes it, pgmfile or
// the converter, it is the owner's alone, even over a readable older file
// and under a permissive umask.
TEST_F(Pgmfile, KeyProgrammingFilesAreTheOwnersAlone)
{
    const std::string key(64, 'a');
    std::ofstream(path("k.txt")) << "key1 " << key << "\nkey2 " << key << "\n";
    ASSERT_EQ(pgmfile({"make", "--device", "ZT1A", "--seed", "9", "-o", path("two.sof")}).status, 0);
    const mode_t before = ::umask(022);
    for (const char* name : {"made.ekp", "converted.ekp"})
    {
        std::ofstream(path(name)) << "older\n";
        fs::permissions(path(name), fs::perms(0644));
    }
    const RUN made = pgmfile({"make", "--kind", "ekp", "--device", "ZG7P12", "--seed", "1", "-o", path("made.ekp")});
    const RUN converted = run("zentrel_cpf", {"-e", "-k", path("k.txt") + ":key1:key2", path("two.sof"),
                                              path("converted.ekp")});
    ::umask(before);
    EXPECT_EQ(made.status, 0) << made.out;
    EXPECT_EQ(converted.status, 0) << converted.out;
    for (const char* name : {"made.ekp", "converted.ekp"})
        EXPECT_EQ(fs::status(path(name)).permissions() & fs::perms::all, fs::perms(0600)) << name;
}

TEST_F(Pgmfile, TheFpgaTakesItsStreamAndRefusesZerosAndAFlippedBit)
{
    ASSERT_EQ(pgmfile({"make", "--device", "ZT1A", "--seed", "3", "-o", path("good.sof")}).status, 0);
    ASSERT_EQ(pgmfile({"make", "--device", "ZT1A", "--seed", "3", "-o", path("good.rbf")}).status, 0);
    std::vector<uint8_t> flipped = read("good.rbf");
    flipped[70000] ^= 0x04;
    write("flipped.rbf", flipped);
    write("zero.rbf", std::vector<uint8_t>(1048576 / 8));
    for (const char* name : {"flipped", "zero"})
        ASSERT_EQ(pgmfile({"make", "--device", "ZT1A", "--input", path(std::string(name) + ".rbf"), "-o",
                           path(std::string(name) + ".sof")})
                      .status,
                  0);

    const RUN good = configure("good.sof");
    EXPECT_EQ(good.status, 0) << good.out;
    EXPECT_NE(run("simboard", {"show", "sample", "ZT1A"}).out.find("configuration  user mode"), std::string::npos);
    struct CASE
    {
        const char* file;
        const char* refusal;
    } cases[] = {{"zero.sof", "no sync word"}, {"flipped.sof", "frame CRC wrong"}};
    for (const CASE& c : cases)
    {
        const RUN refused = configure(c.file);
        EXPECT_EQ(refused.status, 3) << c.file;
        EXPECT_NE(refused.out.find("Error (209014): CONF_DONE pin failed to go high in device 1."), std::string::npos)
            << refused.out;
        EXPECT_EQ(refused.out.find("Configuration succeeded"), std::string::npos);
        const RUN shown = run("simboard", {"show", "sample", "ZT1A"});
        EXPECT_NE(shown.out.find(std::string("unconfigured, stream refused (") + c.refusal + ")"), std::string::npos)
            << shown.out;
    }
}

}  // namespace

// tova2-flash-programmer as a user runs it: the built program as a child
// process on the simulated board softcpu_flashes (whose flashes keep their
// contents between commands), with srec_cat making the input and srec_cmp
// judging what was read back. Checks exit statuses, the streams the texts
// go to, and the flash's CRC that simboard shows.
#include "deflatewrap.h"
#include "threads.h"

#include "zentrel_program_test.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

constexpr uint32_t CFI_SIZE = 0x100000;

using RUN = ZENTREL_PROGRAM_RUN;

class Tova2FpCli : public ZENTREL_BOARD_TEST
{
protected:
    Tova2FpCli() : ZENTREL_BOARD_TEST("tova2_fp_", "softcpu_flashes") {}

    // Runs a program by its path, or a peer's by its name.
    RUN run_program(const std::string& program, const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> command = {program};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return zentrel_run_in(m_dir, command);
    }
    RUN run(const std::vector<std::string>& arguments) const
    {
        return tool("tova2-flash-programmer", arguments);
    }

    // The CRC-32 that simboard shows for the memory at base.
    std::string shown_crc(const char* base) const
    {
        const RUN shown = tool("simboard", {"show", "softcpu_flashes"});
        const std::string key = std::string("memory ") + base + " ";
        const size_t at = shown.out.find(key);
        if (at == std::string::npos)
            return "no line for " + key + " in:\n" + shown.out;
        const size_t crc = shown.out.find("CRC-32 ", at);
        return shown.out.substr(crc + 7, 10);
    }

    static std::string crc_text(const std::vector<unsigned char>& bytes)
    {
        char text[16];
        std::snprintf(text, sizeof(text), "0x%08lX", zlib_crc32(0, bytes.data(), bytes.size()));
        return text;
    }

    std::vector<unsigned char> read_binary(const std::string& name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

};

const std::string USAGE_START = "usage: tova2-flash-programmer [-h/--help] [-c/--cable <cable name>]\n";

}  // namespace

TEST_F(Tova2FpCli, ProgramVerifyAndReadBackAreThreeCommandsOnOneFlash)
{
    ASSERT_EQ(run_program("srec_cat", {"-generate", "0x20", "0x3020", "-repeat-string", "Tova flash data ", "-o",
                                       "in.srec"}).status, 0);

    const RUN programmed = run({"--base=0x200000", "in.srec"});
    ASSERT_EQ(programmed.status, 0) << programmed.out << programmed.err;
    EXPECT_NE(programmed.out.find("Programmed 12KB"), std::string::npos) << programmed.out;

    const RUN verified = run({"--base", "200000", "--verify", "in.srec"});
    ASSERT_EQ(verified.status, 0) << verified.out << verified.err;
    EXPECT_NE(verified.out.find("Verified 12KB"), std::string::npos) << verified.out;
    EXPECT_EQ(verified.out.find("Programmed"), std::string::npos);

    const RUN read = run({"-b", "0x200000", "--read", "back.srec", "--read-bytes=0x20+0x3000"});
    ASSERT_EQ(read.status, 0) << read.out << read.err;
    ASSERT_EQ(run_program("srec_cat", {"in.srec", "-crop", "0x20", "0x3020", "-o", "crop.srec"}).status, 0);
    const RUN compared = run_program("srec_cmp", {"back.srec", "crop.srec"});
    EXPECT_EQ(compared.status, 0) << compared.out << compared.err;

    // The board keeps what the first command wrote: its CRC is that of the
    // whole flash image with the rest erased.
    ASSERT_EQ(run_program("srec_cat", {"in.srec", "-fill", "0xFF", "0", "0x100000", "-o", "image.bin", "-binary"})
                  .status,
              0);
    EXPECT_EQ(shown_crc("0x200000"), crc_text(read_binary("image.bin")));

    const RUN erased = run({"--base=0x200000", "--erase-all"});
    ASSERT_EQ(erased.status, 0) << erased.out << erased.err;
    EXPECT_EQ(shown_crc("0x200000"), crc_text(std::vector<unsigned char>(CFI_SIZE, 0xFF)));
}

TEST_F(Tova2FpCli, ExitStatusesAndWhereTheTextsGo)
{
    ASSERT_EQ(run_program("srec_cat", {"-generate", "0", "0x100", "-constant", "0x5A", "-o", "in.srec"}).status, 0);
    ASSERT_EQ(run_program("srec_cat", {"-generate", "0x100000", "0x100010", "-constant", "0x5A", "-o", "past.srec"})
                  .status,
              0);
    struct CASE
    {
        const char* name;
        std::vector<std::string> arguments;
        const char* boards;
        int status;
        const char* out;  // a text standard output holds ("" : nothing)
        const char* err;  // a text standard error holds
    };
    const CASE cases[] = {
        {"help", {"--help"}, "softcpu_flashes", 0, USAGE_START.c_str(), ""},
        {"help with a bad option", {"--help", "--bogus"}, "softcpu_flashes", 16, "", USAGE_START.c_str()},
        {"-V", {"-V"}, "softcpu_flashes", 16, "", USAGE_START.c_str()},
        {"outdated option", {"--sof=x.sof"}, "softcpu_flashes", 16, "", "The flash programmer has been updated."},
        {"address not a number", {"--base=zz", "in.srec"}, "softcpu_flashes", 16, "", "argument to --base"},
        {"address too long", {"--base=99999999999", "in.srec"}, "softcpu_flashes", 16, "", "argument to --base"},
        {"read range without a read", {"--base=0x200000", "--read-bytes=0+0x10", "in.srec"}, "softcpu_flashes", 16,
         "", "Error: --read-bytes can only be specified along with --read\n"},
        {"system id mismatch", {"--base=0x200000", "--sidp=0x10000", "--id=0x1", "--verify", "in.srec"},
         "softcpu_flashes", 1, "ID value does not match", ""},
        {"16 bytes past the flash", {"--base=0x200000", "past.srec"}, "softcpu_flashes", 8, "",
         "Input file has data at offset 0x100000, outside the flash (device size = 0x100000)"},
        {"no CPU on that device", {"--base=0x200000", "--device=2", "in.srec"}, "softcpu_flashes", 2, "",
         "There are no Tova II processors available"},
        {"no such cable", {"--cable=nope", "--base=0x200000", "in.srec"}, "softcpu_flashes", 8, "",
         "There are no JTAG cables available"},
        {"two cables", {"--base=0x200000", "in.srec"}, "softcpu_flashes:softcpu", 8, "",
         "There are two or more JTAG cables"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::setenv("ZENTREL_SIM_BOARDS", c.boards, 1);
        const RUN r = run(c.arguments);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        if (*c.out == '\0')
            EXPECT_EQ(r.out.find("usage:"), std::string::npos) << r.out;
        else
            EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // The cable pulled from the board.
    ::setenv("ZENTREL_SIM_BOARDS", "softcpu_flashes", 1);
    ASSERT_EQ(run_program(std::string(ZENTREL_BINARY_DIR) + "/bin/simboard",
                          {"fault", "softcpu_flashes", "cable", "disconnected"}).status, 0);
    const RUN unplugged = run({"--base=0x200000", "in.srec"});
    EXPECT_EQ(unplugged.status, 8) << unplugged.out << unplugged.err;
    EXPECT_NE(unplugged.err.find("There is a problem with the JTAG chain"), std::string::npos) << unplugged.err;
}

// A run without a base address on a chain with no soft CPU is told that
// there is no processor; the base address is asked for where there is one.
// Both programs, on a CPLD board and on softcpu_flashes.
TEST_F(Tova2FpCli, NoProcessorIsNamedBeforeTheMissingBaseAddress)
{
    ASSERT_EQ(run_program("srec_cat", {"-generate", "0", "0x100", "-constant", "0x5A", "-o", "in.srec"}).status, 0);
    const std::string no_processor = "There are no Tova II processors available";
    const std::string no_base = "The FLASH base address must be specified";
    struct CASE
    {
        const char* program;
        std::vector<std::string> arguments;
        const char* board;
        int status;
        std::string said;
        std::string unsaid;
    };
    const CASE cases[] = {
        {"zentrel_pgm", {"-c", "1", "-u"}, "brelkii", 3, no_processor, no_base},
        {"zentrel_pgm", {"-u", "-c", "1", "-P", "in.srec"}, "brelkii", 3, no_processor, no_base},
        {"tova2-flash-programmer", {"in.srec"}, "brelkii", 2, no_processor, no_base},
        {"zentrel_pgm", {"-c", "1", "-u"}, "softcpu_flashes", 3, no_base, no_processor},
        {"tova2-flash-programmer", {"in.srec"}, "softcpu_flashes", 16, no_base, no_processor},
        {"tova2-flash-programmer", {"--mmu", "in.srec"}, "softcpu_flashes", 16, no_base, "below 0x20000000"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.program) + " on " + c.board);
        ::setenv("ZENTREL_SIM_BOARDS", c.board, 1);
        const RUN r = tool(c.program, c.arguments);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find(c.unsaid), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("Programmed"), std::string::npos) << r.out;
    }
    ::setenv("ZENTREL_SIM_BOARDS", "softcpu_flashes", 1);
}

// An input file that cannot be read stops the run with that read's status
// before anything is erased or programmed, also when a good file follows.
TEST_F(Tova2FpCli, AnUnreadableInputFileStopsTheRunBeforeTheFlashIsTouched)
{
    ASSERT_EQ(run_program("srec_cat", {"-generate", "0", "0x100", "-constant", "0x5A", "-o", "good.srec"}).status, 0);
    std::ofstream(m_dir / "bad.srec") << "S1130000FFFFFFFF\nnot a record\n";
    const std::string blank = crc_text(std::vector<unsigned char>(CFI_SIZE, 0xFF));
    ASSERT_EQ(run({"--base=0x200000", "--erase-all"}).status, 0);

    const RUN missing = run({"--base=0x200000", "missing.srec", "good.srec"});
    EXPECT_EQ(missing.status, 32) << missing.out << missing.err;
    EXPECT_NE(missing.err.find("Unable to open input file \"missing.srec\""), std::string::npos) << missing.err;
    const RUN damaged = run({"--base=0x200000", "bad.srec", "good.srec"});
    EXPECT_EQ(damaged.status, 64) << damaged.out << damaged.err;
    EXPECT_EQ(missing.out.find("Programm"), std::string::npos) << missing.out;
    // A record lost from a file its count record tells of.
    std::ofstream(m_dir / "short.srec") << "S1051000AA013F\nS5030002FA\n";
    const RUN shortened = run({"--base=0x200000", "good.srec", "short.srec"});
    EXPECT_EQ(shortened.status, 64) << shortened.out << shortened.err;
    EXPECT_NE(shortened.err.find("Invalid S-record in \"short.srec\" (line 2): its count of data records is 2, "
                                 "the file holds 1 before it"),
              std::string::npos)
        << shortened.err;
    EXPECT_EQ(shown_crc("0x200000"), blank);
}

// Ctrl-C while the flash is being programmed ends the run with 127. The
// program's output goes to a terminal, so its lines arrive as it runs.
TEST_F(Tova2FpCli, InterruptWhileProgrammingEndsWith127)
{
    ASSERT_EQ(run_program("srec_cat", {"-generate", "0", "0x100000", "-repeat-string", "abcdefgh12345", "-o",
                                       "big.srec"}).status, 0);
    const std::string program = std::string(ZENTREL_BINARY_DIR) + "/bin/tova2-flash-programmer";
    const std::string file = (m_dir / "big.srec").string();
    int terminal = -1;
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        ::execl(program.c_str(), program.c_str(), "--base=0x200000", file.c_str(), static_cast<char*>(nullptr));
        ::_exit(126);
    }
    std::string seen;
    char buffer[256];
    bool sent = false;
    for (ssize_t n; (n = ::read(terminal, buffer, sizeof(buffer))) > 0;)
    {
        seen.append(buffer, static_cast<size_t>(n));
        if (!sent && seen.find("Programming") != std::string::npos)
        {
            ::kill(child, SIGINT);
            sent = true;
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(terminal);
    ASSERT_TRUE(sent) << seen;
    ASSERT_TRUE(WIFEXITED(status)) << seen;
    EXPECT_EQ(WEXITSTATUS(status), 127) << seen;
    EXPECT_EQ(seen.find("Programmed 1024KB"), std::string::npos) << seen;
}

// The programmer's soft-CPU flash runs share the board's flash between
// commands too: one zentrel_pgm --ufp programs, a second verifies, and after
// the board is reset the same verify finds the flash erased.
TEST_F(Tova2FpCli, TwoZentrelPgmCommandsSeeOneFlash)
{
    ASSERT_EQ(run_program("srec_cat", {"-generate", "0", "0x100", "-constant", "0x5A", "-o", "in.srec"}).status, 0);
    const std::string pgm = zentrel_program("zentrel_pgm");
    const RUN programmed = run_program(pgm, {"--ufp", "--cable=1", "--base=0x200000", "in.srec"});
    ASSERT_EQ(programmed.status, 0) << programmed.out << programmed.err;
    const RUN verified = run_program(pgm, {"--ufp", "--cable=1", "--base=0x200000", "--verify", "in.srec"});
    EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
    EXPECT_NE(verified.out.find("Verified 1KB"), std::string::npos) << verified.out;

    ASSERT_EQ(run_program(std::string(ZENTREL_BINARY_DIR) + "/bin/simboard", {"reset", "softcpu_flashes"}).status, 0);
    const RUN erased = run_program(pgm, {"--ufp", "--cable=1", "--base=0x200000", "--verify", "in.srec"});
    EXPECT_EQ(erased.status, 3) << erased.out << erased.err;
    EXPECT_NE(erased.err.find("Verify failed"), std::string::npos) << erased.err;
}

// Inputs that give one flash byte two values are refused before the flash
// is touched, as srec_cat refuses them, naming both records and the
// address; inputs that agree where they overlap are programmed.
TEST_F(Tova2FpCli, InputsThatGiveAByteTwoValuesAreRefusedAsSrecCatRefusesThem)
{
    ASSERT_EQ(run_program("srec_cat", {"-generate", "0", "0x100", "-constant", "0x5A", "-o", "a.srec"}).status, 0);
    ASSERT_EQ(run_program("srec_cat", {"-generate", "0xF0", "0x180", "-constant", "0x33", "-o", "b.srec"}).status, 0);
    ASSERT_EQ(run_program("srec_cat", {"-generate", "0xF0", "0x180", "-constant", "0x5A", "-o", "same.srec"}).status,
              0);
    std::ofstream(m_dir / "one.srec") << "S1050010AA013F\nS1040011BB2F\n";
    ASSERT_EQ(run({"--base=0x200000", "--erase-all"}).status, 0);
    const std::string blank = crc_text(std::vector<unsigned char>(CFI_SIZE, 0xFF));
    struct CASE
    {
        std::vector<std::string> files;
        const char* error;
    };
    const CASE cases[] = {
        {{"a.srec", "b.srec"}, "Address 0x000000F0 is given two values: 0x5A by \"a.srec\" (line 9) and 0x33 by "
                               "\"b.srec\" (line 2)"},
        {{"one.srec"}, "Address 0x00000011 is given two values: 0x01 by \"one.srec\" (line 1) and 0xBB by "
                       "\"one.srec\" (line 2)"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.files.front());
        EXPECT_NE(run_program("srec_cat", c.files).status, 0);
        std::vector<std::string> arguments = {"--base=0x200000"};
        arguments.insert(arguments.end(), c.files.begin(), c.files.end());
        const RUN refused = run(arguments);
        EXPECT_EQ(refused.status, 64) << refused.out << refused.err;
        EXPECT_NE(refused.err.find(c.error), std::string::npos) << refused.err;
        EXPECT_EQ(refused.out.find("Programm"), std::string::npos) << refused.out;
        EXPECT_EQ(shown_crc("0x200000"), blank);
        // zentrel_pgm's soft-CPU flash mode reads its files alike.
        arguments.insert(arguments.begin(), {"-u", "--cable=1"});
        const RUN pgm = run_program(zentrel_program("zentrel_pgm"), arguments);
        EXPECT_EQ(pgm.status, 3) << pgm.out << pgm.err;
        EXPECT_NE(pgm.err.find(c.error), std::string::npos) << pgm.err;
        EXPECT_EQ(shown_crc("0x200000"), blank);
    }
    ASSERT_EQ(run_program("srec_cat", {"a.srec", "same.srec", "-o", "joined.srec"}).status, 0);
    const RUN agreed = run({"--base=0x200000", "a.srec", "same.srec"});
    ASSERT_EQ(agreed.status, 0) << agreed.out << agreed.err;
    const RUN verified = run({"--base=0x200000", "--verify", "joined.srec"});
    EXPECT_EQ(verified.status, 0) << verified.out << verified.err;
}

// A read into a FIFO that nobody reads is refused naming it, not waited on
// for ever; both programs that read the flash write it alike.
TEST_F(Tova2FpCli, AReadIntoAFifoThatNobodyReadsIsRefusedByName)
{
    ASSERT_EQ(::mkfifo((m_dir / "read.fifo").c_str(), 0600), 0);
    const std::string why = "Unable to write file \"read.fifo\": it is a FIFO that nobody reads";
    const RUN refused = run({"--base=0x200000", "--read=read.fifo", "--read-bytes=0+0x100"});
    EXPECT_EQ(refused.status, 4) << refused.out << refused.err;
    EXPECT_NE(refused.err.find(why), std::string::npos) << refused.err;
    const RUN pgm = run_program(zentrel_program("zentrel_pgm"),
                                {"-u", "--cable=1", "--base=0x200000", "--read=read.fifo", "--read-bytes=0+0x100"});
    EXPECT_EQ(pgm.status, 3) << pgm.out << pgm.err;
    EXPECT_NE(pgm.err.find(why), std::string::npos) << pgm.err;
    EXPECT_TRUE(fs::is_fifo(m_dir / "read.fifo"));
}

// An override file that is a FIFO, a folder or a device is refused by name
// before the flash is touched, without waiting on it or reading without end.
TEST_F(Tova2FpCli, AnOverrideFileThatIsNoRegularFileIsRefusedByName)
{
    ASSERT_EQ(run_program("srec_cat", {"-generate", "0", "0x100", "-constant", "0x5A", "-o", "in.srec"}).status, 0);
    ASSERT_EQ(::mkfifo((m_dir / "override.fifo").c_str(), 0600), 0);
    fs::create_directory(m_dir / "override.d");
    ASSERT_EQ(run({"--base=0x200000", "--erase-all"}).status, 0);
    const std::string blank = crc_text(std::vector<unsigned char>(CFI_SIZE, 0xFF));
    struct CASE
    {
        const char* file;
        const char* kind;
    };
    const CASE cases[] = {{"override.fifo", "a FIFO"}, {"override.d", "a folder"}, {"/dev/zero", "a device"}};
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string why =
            "Unable to open override file \"" + std::string(c.file) + "\": it is " + c.kind + ", not a regular file\n";
        const RUN refused = run({"--base=0x200000", std::string("--override=") + c.file, "in.srec"});
        EXPECT_EQ(refused.status, 4) << refused.out << refused.err;
        EXPECT_NE(refused.err.find(why), std::string::npos) << refused.err;
        EXPECT_EQ(refused.out.find("Programm"), std::string::npos) << refused.out;
        const RUN pgm = run_program(zentrel_program("zentrel_pgm"), {"-u", "--cable=1", "--base=0x200000",
                                                                     std::string("--override=") + c.file, "in.srec"});
        EXPECT_EQ(pgm.status, 3) << pgm.out << pgm.err;
        EXPECT_NE(pgm.err.find(why), std::string::npos) << pgm.err;
        EXPECT_EQ(shown_crc("0x200000"), blank);
    }
}

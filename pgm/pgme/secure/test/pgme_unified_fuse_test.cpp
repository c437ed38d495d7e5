// Fuse and root-key files through the device-algorithm library, as
// zentrel_pgm runs them: the rows of a .fuse file blown into the simulated
// manager's virtual fuses (the default) or its real, write-once fuses (-k),
// read back and verified; a root key's hash (.zky, a public key openssl
// writes) into virtual storage or the root-key fuses; a second blow of a
// real fuse is refused as the device refuses it; a file that does not read
// is refused with its reason.
#include "zentrel_program_test.h"
#include "zentrel_test_text.h"

#include "pgmio_cert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// Bank 0 starts at row 2, while bank 3 has no start_row and so starts at row 0. Its write mask
// lets through only part of the value given: 0x0000FFFF & 0x000000F0 = 0x000000F0.
const char* const ROWS = "# two banks\n"
                         "bank0.start_row = \"2\"\n"
                         "bank0.rows = \"0x00000005, 0x80000000\"\n"
                         "bank3.rows = \"0x0000FFFF\"\n"
                         "bank3.write_mask = \"0x000000F0\"\n"
                         "bank3.fuse.user_id = \"0 4 4\"\n";
// What simboard prints once ROWS is blown: one entry per row, with the masked value for bank 3.
// The fuse.user_id line adds no entry of its own.
const char* const BLOWN = "bank 0 row 2 0x00000005, bank 0 row 3 0x80000000, bank 3 row 0 0x000000F0";

class PgmeUnifiedFuses : public ZENTREL_BOARD_TEST
{
protected:
    PgmeUnifiedFuses() : ZENTREL_BOARD_TEST("pgme_unified_", "sdm") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before a program opens it.
        std::ofstream(m_dir / "rows.fuse") << ROWS;
    }
    // Runs one operation on cable 1 of the "sdm" board. The number after "@" in the operation
    // picks the device, counted from 1. Nothing is checked here, so the caller must look at the
    // status.
    ZENTREL_PROGRAM_RUN program(const std::string& operation, const std::vector<std::string>& options = {})
    {
        std::vector<std::string> arguments = {"-c", "1", "-m", "JTAG", "-o", operation};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return tool("zentrel_pgm", arguments);
    }
    // The first FPGA's state line of that name ("fuses", "virtual fuses").
    std::string state_line(const std::string& kind)
    {
        // A new simboard process reads the state, so this shows what outlasted the zentrel_pgm
        // run.
        const std::string state = tool("simboard", {"show", "sdm"}).out;
        // The line break and two spaces in front pin the name to the start of a line. Without them
        // "fuses " would also be found inside "virtual fuses ".
        const size_t at = state.find("\n  " + kind + " ");
        // A missing line gives an empty string, which differs from "none blown", so a comparison
        // with that text fails instead of passing by accident.
        if (at == std::string::npos)
            return "";
        // The 3 covers the line break and two spaces of the match. For "fuses" the search starts
        // at at + 8, the first blank after the name, and skips the padding up to the value.
        const size_t start = state.find_first_not_of(' ', at + 3 + kind.size());
        // On a last line without a line break, find gives npos; the length is then too large and
        // substr cuts it at the end of the text.
        return state.substr(start, state.find('\n', start) - start);
    }
};

}  // namespace

// The order matters: the virtual blow comes first, so that the real fuses can be seen untouched by
// it, and the real blow comes before its refused repeat.
TEST_F(PgmeUnifiedFuses, RowsAreBlownVirtualOrOnceForReal)
{
    const ZENTREL_PROGRAM_RUN run = program("pv;rows.fuse@1");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "Successfully performed operation(s)")) << run.out;
    EXPECT_EQ(state_line("virtual fuses"), BLOWN);
    EXPECT_EQ(state_line("fuses"), "none blown");
    // Virtual fuses take the same rows again.
    EXPECT_EQ(program("p;rows.fuse@1").status, 0);

    // Only -k differs from the first run, so the option alone moves the rows to the real fuses.
    const ZENTREL_PROGRAM_RUN real = program("pv;rows.fuse@1", {"-k"});
    EXPECT_EQ(real.status, 0) << real.out << real.err;
    EXPECT_EQ(state_line("fuses"), BLOWN);
    // A blown fuse cannot be blown again: the device refuses, the run fails.
    const ZENTREL_PROGRAM_RUN again = program("p;rows.fuse@1", {"-k"});
    // Status 3 stands for an operation that failed on the device; files refused for their content
    // end with 2 in the tests below.
    EXPECT_EQ(again.status, 3) << again.out << again.err;
    EXPECT_TRUE(has(again.err, "Operation failed")) << again.err;
    EXPECT_EQ(state_line("fuses"), BLOWN);
}

TEST_F(PgmeUnifiedFuses, AVerifyFindsRowsThatDifferFromTheFile)
{
    // The verify means nothing unless row 2 really holds 0x00000005, so a failure here ends the
    // test.
    ASSERT_EQ(program("p;rows.fuse@1", {"-k"}).status, 0);
    // The device holds 0x5 (binary 101) in row 2 and this file wants 0x7 (111), so the two differ
    // in bit 1 alone.
    std::ofstream(m_dir / "other.fuse") << "bank0.start_row = \"2\"\nbank0.rows = \"0x00000007\"\n";
    const ZENTREL_PROGRAM_RUN verify = program("v;other.fuse@1", {"-k"});
    EXPECT_EQ(verify.status, 3) << verify.out << verify.err;
    EXPECT_FALSE(has(verify.out, "Successfully performed")) << verify.out;
}

TEST_F(PgmeUnifiedFuses, AFileThatIsNoFuseFileIsRefused)
{
    struct CASE
    {
        const char* text;
        // Searched for as part of the message, right after the path and a full stop. It may
        // therefore stop short of the whole text, as in the cases that leave out the quoted value.
        const char* reason;
    };
    // Several cases sit just past a limit. 0x100000000 needs 33 bits; start row 30 with three
    // values reaches row 32, while the last row is 31. The fuse id "1 0 4" names row 1 where only
    // row 0 is given, and "0 30 4" would cover bits 30 to 33 of a 32-bit row.
    const CASE cases[] = {
        {"", "Fail to read"},
        {"# nothing\n", "The file names no fuse bank"},
        {"colour = \"red\"\n", "Unknown fuse file key \"colour\""},
        {"bank4.rows = \"1\"\n", "Unknown fuse file key \"bank4.rows\""},
        {"bank-1.rows = \"1\"\n", "Unknown fuse file key \"bank-1.rows\""},
        {"bank0.rows = \"0xZZ\"\n", "The rows of bank 0 do not read: \"0xZZ\""},
        {"bank0.rows = \"0x100000000\"\n", "The rows of bank 0 do not read"},
        {"bank0.rows = \"-1\"\n", "The rows of bank 0 do not read"},
        {"bank0.start_row = \"30\"\nbank0.rows = \"1 2 3\"\n", "The rows of bank 0 run past its 32 rows"},
        {"bank1.write_mask = \"0xF\"\n", "The file gives no rows for bank 1"},
        {"bank0.rows = \"1\"\nbank0.fuse.id = \"1 0 4\"\n", "The fuse id lies outside the rows of bank 0"},
        {"bank0.rows = \"1\"\nbank0.fuse.id = \"0 30 4\"\n", "The fuse id lies outside the rows of bank 0"},
        {"bank0.rows \"1\"\n", "Found invalid format on line"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Opening the stream empties the file, so nothing of the case before is left in it.
        std::ofstream(m_dir / "bad.fuse") << c.text;
        const ZENTREL_PROGRAM_RUN run = program("p;bad.fuse@1");
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        EXPECT_TRUE(has(run.err, "Error (20416): Failed to parse FUSE file " + (m_dir / "bad.fuse").string() + ". " +
                                     c.reason))
            << run.err;
    }
    // Read after the whole loop: one refused file that still blew a row would show here.
    EXPECT_EQ(state_line("virtual fuses"), "none blown");
    // A device without a secure device manager takes no fuse file.
    const ZENTREL_PROGRAM_RUN cpld = program("p;rows.fuse@2");
    EXPECT_EQ(cpld.status, 2) << cpld.out << cpld.err;
    EXPECT_TRUE(has(cpld.err, "Target device at device index 2 does not support root key file (.zky)")) << cpld.err;
    // Blank check is no fuse operation.
    const ZENTREL_PROGRAM_RUN blank = program("pb;rows.fuse@1");
    EXPECT_EQ(blank.status, 2) << blank.out << blank.err;
}

namespace {

uint32_t crc32_of(const std::vector<uint8_t>& bytes)
{
    return zentrel_crc32(bytes);
}

// Inherits program() and state_line(), so key files go through the same command line and state
// output as fuse files.
class PgmeUnifiedRootKeys : public PgmeUnifiedFuses
{
protected:
    void SetUp() override
    {
        PgmeUnifiedFuses::SetUp();
        // A skip raised in SetUp also keeps the test body from running, so the tests need no check
        // of their own for openssl.
        if (!std::filesystem::exists("/usr/bin/openssl"))
            GTEST_SKIP() << "no /usr/bin/openssl";
    }
    // Runs in m_dir, so bare file names in the arguments mean the test's own files.
    ZENTREL_PROGRAM_RUN openssl(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command = {"/usr/bin/openssl"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        return zentrel_run_in(m_dir, command);
    }
    // A root key of the curve, its public key as openssl writes it, and the
    // CRC-32 of the hash openssl takes of its DER form (as the board shows
    // the hash).
    std::string make_root_key(const std::string& curve, const std::string& file)
    {
        // owner.pem is overwritten by a second call. After the call it still holds the private
        // key, which the refusal test copies.
        EXPECT_EQ(openssl({"ecparam", "-genkey", "-name", curve, "-noout", "-out", "owner.pem"}).status, 0);
        EXPECT_EQ(openssl({"ec", "-in", "owner.pem", "-pubout", "-out", file}).status, 0);
        // The hash is taken over the DER bytes, not the PEM text, so base64 and line breaks play
        // no part in it.
        EXPECT_EQ(openssl({"pkey", "-pubin", "-in", file, "-outform", "DER", "-out", "owner.der"}).status, 0);
        EXPECT_EQ(openssl({"dgst", "-sha384", "-binary", "-out", "owner.hash", "owner.der"}).status, 0);
        std::ifstream in(m_dir / "owner.hash", std::ios::binary);
        // The extra parentheses around the first iterator keep the line from being read as a
        // function declaration.
        const std::vector<uint8_t> hash((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // SHA-384 gives 384 / 8 = 48 bytes; another size means that openssl did not write the
        // hash.
        EXPECT_EQ(hash.size(), 48u);
        char text[16];
        // The width of 8 keeps leading zeros, as the comparison is made on text. Eight digits and
        // the closing zero need 9 of the 16 characters.
        std::snprintf(text, sizeof text, "%08x", unsigned(crc32_of(hash)));
        return text;
    }
};

}  // namespace

TEST_F(PgmeUnifiedRootKeys, ARootKeysHashReachesVirtualStorageOrTheFusesOnce)
{
    const std::string crc = make_root_key("secp384r1", "root.zky");
    const ZENTREL_PROGRAM_RUN run = program("p;root.zky@1");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "Successfully performed operation(s)")) << run.out;
    EXPECT_EQ(state_line("root key hash"), "virtual crc32 " + crc);

    // A second key on another curve gives another CRC, so the next state line can tell which hash
    // lies in which storage.
    const std::string other = make_root_key("prime256v1", "other.zky");
    EXPECT_EQ(program("p;other.zky@1", {"-k"}).status, 0);
    // Blowing the fuses leaves the virtual hash from the first run in place, and both are shown.
    EXPECT_EQ(state_line("root key hash"), "fuses crc32 " + other + ", virtual crc32 " + crc);
    // The root-key fuses take one hash.
    const ZENTREL_PROGRAM_RUN again = program("p;root.zky@1", {"-k"});
    EXPECT_EQ(again.status, 3) << again.out << again.err;
    EXPECT_EQ(state_line("root key hash"), "fuses crc32 " + other + ", virtual crc32 " + crc);
}

TEST_F(PgmeUnifiedRootKeys, AFileThatHoldsNoRootKeyIsRefused)
{
    // Called for its files: root.zky is used by the "pv" run at the end and owner.pem by the
    // private key case. The CRC is not needed.
    make_root_key("secp384r1", "root.zky");
    // A well-formed public key, but of a kind that is not taken as a root key.
    ASSERT_EQ(openssl({"genpkey", "-algorithm", "ed25519", "-out", "ed.pem"}).status, 0);
    ASSERT_EQ(openssl({"pkey", "-in", "ed.pem", "-pubout", "-out", "ed.zky"}).status, 0);
    std::filesystem::copy_file(m_dir / "owner.pem", m_dir / "private.zky");
    // The PEM frame is right and only its body is not, so finding the marker lines is not enough
    // to accept a file.
    std::ofstream(m_dir / "text.zky") << "-----BEGIN PUBLIC KEY-----\nnot base64\n-----END PUBLIC KEY-----\n";
    for (const char* file : {"ed.zky", "private.zky", "text.zky"})
    {
        SCOPED_TRACE(file);
        const ZENTREL_PROGRAM_RUN run = program(std::string("p;") + file + "@1");
        EXPECT_EQ(run.status, 2) << run.out << run.err;
        EXPECT_TRUE(has(run.err, "Error (20461): The Zentrel Root Key file " + (m_dir / file).string() +
                                     " is corrupted."))
            << run.err;
    }
    // A hash is only programmed.
    EXPECT_EQ(program("pv;root.zky@1").status, 2);
    // Covers the three refused files and the refused "pv" run, which used a valid key.
    EXPECT_EQ(state_line("root key hash"), "none");
}

namespace {

class PgmeUnifiedCertificates : public PgmeUnifiedFuses
{
protected:
    PGMIO_CERT read_cert(const std::string& name)
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        PGMIO_CERT cert;
        std::string error;
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        // After a failed parse the caller still gets a cert and goes on.
        EXPECT_TRUE(PGMIO_CERT::parse(bytes.data(), bytes.size(), cert, error)) << error;
        return cert;
    }
};

// The first FPGA's uid as the sample board makes it from its IDCODE.
const std::vector<uint8_t> UID = {0xFD, 0x6E, 0xA0, 0x02, 0x00, 0x00, 0x1D, 0x5A};

}  // namespace

TEST_F(PgmeUnifiedCertificates, TheDevicesUidAndAFreshChallengeAreWrittenAndReadBack)
{
    // The file need not hold a certificate at first; the run replaces this text with one.
    std::ofstream(m_dir / "debug.cert") << "request";
    const ZENTREL_PROGRAM_RUN run = program("p;debug.cert@1");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "Successfully performed operation(s)")) << run.out;
    // Must be read before the second run, which writes to the same file.
    const PGMIO_CERT first = read_cert("debug.cert");
    EXPECT_EQ(first.text, "unsigned HPS debug certificate");
    EXPECT_EQ(first.flags, PGMIO_CERT::UNSIGNED);
    // The first four bytes, read low byte first, are 0x02A06EFD.
    EXPECT_EQ(first.uid, UID);
    EXPECT_EQ(first.challenge.size(), 12u);
    EXPECT_TRUE(first.signature.empty());
    // The certificate written goes back to the device, which answers a new
    // challenge.
    ASSERT_EQ(program("p;debug.cert@1").status, 0);
    const PGMIO_CERT second = read_cert("debug.cert");
    EXPECT_EQ(second.uid, UID);
    EXPECT_NE(second.challenge, first.challenge);
    EXPECT_TRUE(has(tool("simboard", {"show", "sdm"}).out, "2 certificate exchange(s)"));
}

TEST_F(PgmeUnifiedCertificates, ACertificateOfAnotherDeviceOrNoneIsRefused)
{
    // The other FPGA's certificate is refused by the first.
    std::ofstream(m_dir / "other.cert") << "request";
    ASSERT_EQ(program("p;other.cert@3").status, 0);
    // Kept to show later that the refused run did not replace the certificate in the file.
    const std::vector<uint8_t> kept = read_cert("other.cert").challenge;
    const ZENTREL_PROGRAM_RUN wrong = program("p;other.cert@1");
    // The file itself is acceptable and it is the device that refuses, hence 3 and not the 2 of
    // the files below.
    EXPECT_EQ(wrong.status, 3) << wrong.out << wrong.err;
    EXPECT_EQ(read_cert("other.cert").challenge, kept);

    std::ofstream(m_dir / "empty.cert");
    // One byte more than 8 KiB. The text "request" is no certificate either and is taken, so it is
    // the size that gets this file refused.
    std::ofstream(m_dir / "large.cert") << std::string(8193, 'c');
    for (const char* file : {"empty.cert", "large.cert"})
    {
        SCOPED_TRACE(file);
        const ZENTREL_PROGRAM_RUN refused = program(std::string("p;") + file + "@1");
        EXPECT_EQ(refused.status, 2) << refused.out << refused.err;
        EXPECT_TRUE(has(refused.err, "Error (20461): The Zentrel Certificate file " + (m_dir / file).string() +
                                         " is corrupted."))
            << refused.err;
    }
}

// The library bridge as a user meets it: zentrel_pgm configures an FPGA
// with a secure device manager through the device-algorithm library on a
// simulated board, follows a TAP that joins or leaves the chain once the
// FPGA is configured, and fails a run whose library key fails. simboard
// shows what reached the simulated device.
#include "zentrel_program_test.h"
#include "zentrel_test_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

class PgmeUnifiedProgram : public ZENTREL_BOARD_TEST
{
protected:
    PgmeUnifiedProgram() : ZENTREL_BOARD_TEST("pgme_unified_", "sdm") {}
    void SetUp() override
    {
        ZENTREL_BOARD_TEST::SetUp();
        ASSERT_EQ(tool("pgmfile", {"make", "--device", "ZE7H50", "--seed", "5", "-o", "new.sof"}).status, 0);
    }
    // A board of a CPLD, a TAP with this presence key and the FPGA, which
    // starts unconfigured; the device members go on the FPGA's entry. With
    // fpga_first the FPGA comes first and the CPLD last.
    void use_board(const std::string& presence, const std::string& fpga_members = "", bool fpga_first = false)
    {
        const std::string cpld = R"({"name": "ZM2P32", "model": "generic"})";
        const std::string tap = R"({"name": "ZD5A20", "model": "generic")" + presence + "}";
        const std::string fpga = R"({"name": "ZE7H50", "model": "sdm", "sdm": {"configured": false})" + fpga_members + "}";
        const std::string devices = fpga_first ? fpga + ", " + tap + ", " + cpld : cpld + ", " + tap + ", " + fpga;
        const std::string path = (m_dir / "board.json").string();
        std::ofstream(path) << R"({"name": "chain_change", "cable": {"name": "ByteLancer II", "port": "USB-5", "id": 51},
            "devices": [)" + devices + "]}";
        ::setenv("ZENTREL_SIM_BOARDS", path.c_str(), 1);
    }
    ZENTREL_PROGRAM_RUN program(const std::string& operation)
    {
        return tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", operation});
    }
    std::string board_state(const std::string& board) { return tool("simboard", {"show", board}).out; }
};

}  // namespace

TEST_F(PgmeUnifiedProgram, ConfiguresThroughTheLibraryAndChecksConfDoneLast)
{
    const ZENTREL_PROGRAM_RUN run = program("p;new.sof@1");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "Successfully performed operation(s)")) << run.out;
    const std::string state = board_state("sdm");
    EXPECT_TRUE(has(state, "configuration  CONF_DONE 1, 33554432 bits taken")) << state;
    // Start, end, then the deferred CONF_DONE key's status read.
    EXPECT_TRUE(has(state, "last commands  0x030 0x032 0x004")) << state;
}

TEST_F(PgmeUnifiedProgram, FollowsATapThatJoinsOrLeavesTheChain)
{
    struct CASE
    {
        const char* presence;
        bool fpga_first;  // the TAP behind the FPGA, else before it
        const char* operation;
        const char* message;
        const char* next;  // the FPGA's operation on the chain the run left
    };
    const CASE cases[] = {
        {R"(, "joins_when_configured": "ZE7H50")", false, "p;new.sof@2",
         "Info (20104): Added ZD5A20 at device index 2 after configuration succeeded.", "p;new.sof@3"},
        {R"(, "joins_when_configured": "ZE7H50")", true, "p;new.sof@1",
         "Info (20104): Added ZD5A20 at device index 2 after configuration succeeded.", "p;new.sof@1"},
        {R"(, "leaves_when_configured": "ZE7H50")", false, "p;new.sof@3",
         "Info (20103): Removed ZD5A20 from device index 2 after reconfiguration.", "p;new.sof@2"},
        {R"(, "leaves_when_configured": "ZE7H50")", true, "p;new.sof@1",
         "Info (20103): Removed ZD5A20 from device index 2 after reconfiguration.", "p;new.sof@1"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(std::string(c.presence) + (c.fpga_first ? ", FPGA first" : ""));
        std::filesystem::remove_all(m_dir / "state");
        use_board(c.presence, "", c.fpga_first);
        const ZENTREL_PROGRAM_RUN changed = program(c.operation);
        EXPECT_EQ(changed.status, 0) << changed.out << changed.err;
        EXPECT_TRUE(has(changed.out, c.message)) << changed.out;
        // The changed chain lasts: the next run finds it as it is.
        const ZENTREL_PROGRAM_RUN again = program(c.next);
        EXPECT_EQ(again.status, 0) << again.out << again.err;
        EXPECT_FALSE(has(again.out, "ZD5A20 at device") || has(again.out, "Removed ZD5A20")) << again.out;
    }
}

TEST_F(PgmeUnifiedProgram, AFailedKeyFailsTheRun)
{
    struct CASE
    {
        const char* faults;
        const char* state;  // of the FPGA afterwards
    };
    const CASE cases[] = {
        // The stream arrives, the status reads CONF_DONE low: the deferred
        // key fails.
        {R"({"not_configured": 1})", "33554432 bits taken"},
        // The manager never answers: nothing is configured.
        {R"({"silent_mailbox": 1})", "configuration  CONF_DONE 0\n"},
        // Another device answers at the FPGA's place: no stream is sent.
        {R"({"wrong_idcode": "0x02A05EFD"})", "configuration  CONF_DONE 0\n"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.faults);
        std::filesystem::remove_all(m_dir / "state");
        use_board("", std::string(R"(, "faults": )") + c.faults);
        const ZENTREL_PROGRAM_RUN run = program("p;new.sof@3");
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_TRUE(has(run.err, "Operation failed")) << run.err;
        EXPECT_FALSE(has(run.out, "Successfully performed")) << run.out;
        const std::string state = board_state("chain_change");
        EXPECT_TRUE(has(state, c.state)) << state;
    }
}

TEST_F(PgmeUnifiedProgram, ABoardFileNamesTheDeviceAPresenceFollows)
{
    struct CASE
    {
        const char* presence;
        const char* error;
    };
    const CASE cases[] = {
        {R"(, "joins_when_configured": "ZX9")", "device 2: \"joins_when_configured\" names no other device of the board"},
        {R"(, "leaves_when_configured": "ZD5A20")",
         "device 2: \"leaves_when_configured\" names no other device of the board"},
        {R"(, "joins_when_configured": "ZE7H50", "leaves_when_configured": "ZE7H50")",
         "device 2: a device either joins or leaves the chain when another is configured"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.presence);
        use_board(c.presence);
        const ZENTREL_PROGRAM_RUN listed = tool("simboard", {"list"});
        EXPECT_TRUE(has(listed.out + listed.err, c.error)) << listed.out << listed.err;
    }
}

namespace {

// The key the tests seal, its CRC-32 as the board shows it, and the pass
// phrase they seal it under.
const char* const KEY_HEX = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
const char* const KEY_CRC = "crc32 54c30c2a";
const char* const PASS_PHRASE = "open sesame";

class PgmeUnifiedKeys : public PgmeUnifiedProgram
{
protected:
    void SetUp() override
    {
        PgmeUnifiedProgram::SetUp();
        std::ofstream(m_dir / "right.txt") << PASS_PHRASE << "\n";
        std::ofstream(m_dir / "wrong.txt") << "open sesame!\n";
        ASSERT_EQ(tool("pgmfile", {"make-zek", KEY_HEX, "right.txt", "key.zek"}).status, 0);
    }
    ZENTREL_PROGRAM_RUN program_key(const std::vector<std::string>& options, bool debug = false)
    {
        std::vector<std::string> arguments = {"-c", "1", "-m", "JTAG", "-o", "p;key.zek@1"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        if (debug)
            ::setenv("ZENTREL_DEBUG", "1", 1);
        ZENTREL_PROGRAM_RUN run = tool("zentrel_pgm", arguments);
        ::unsetenv("ZENTREL_DEBUG");
        return run;
    }
    // The board line of the first FPGA's key storage.
    std::string keys()
    {
        const std::string state = board_state("sdm");
        const size_t at = state.find("encryption keys");
        return at == std::string::npos ? "" : state.substr(at, state.find('\n', at) - at);
    }
};

}  // namespace

TEST_F(PgmeUnifiedKeys, AnEncryptionKeyReachesTheStorageItsOptionNames)
{
    struct CASE
    {
        const char* storage;
        const char* line;
    };
    const CASE cases[] = {
        {"--key_storage=BBRAM", "storage 1 "},
        {"--key_storage=efuse", "storage 2 "},
        {"--key_storage=BBRAM_STORE", "storage 3 "},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.storage);
        std::filesystem::remove_all(m_dir / "state");
        const ZENTREL_PROGRAM_RUN run = program_key({c.storage, "--password=right.txt"}, true);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_TRUE(has(run.out, "Successfully performed operation(s)")) << run.out;
        EXPECT_EQ(keys(), std::string("encryption keys ") + c.line + KEY_CRC);
        // Neither the pass phrase nor the key reach a message or a debug line.
        EXPECT_FALSE(has(run.out + run.err, PASS_PHRASE)) << run.err;
        EXPECT_FALSE(has(run.out + run.err, "00112233") || has(run.out + run.err, "33221100")) << run.err;
    }
}

TEST_F(PgmeUnifiedKeys, AKeyThatCannotBeHadNeverReachesTheDevice)
{
    struct CASE
    {
        std::vector<std::string> options;
        int status;
        const char* message;
    };
    const char* const NO_KEY = "Error (20527): Cannot retrieve encryption key from key.zek. Make sure the encryption "
                               "key file (*.zek) is valid and you enter the correct passphrase.";
    const CASE cases[] = {
        {{"--key_storage=BBRAM", "--password=wrong.txt"}, 3, NO_KEY},
        {{"--key_storage=BBRAM", "--password=missing.txt"}, 3, NO_KEY},
        {{"--key_storage=BBRAM"}, 3, NO_KEY},
        {{"--password=right.txt"}, 2, "Error (20462): Missing key storage option"},
        {{"--key_storage=flash", "--password=right.txt"}, 2, "Error (20462): Missing key storage option"},
        // A non-volatile key in a volatile storage.
        {{"-k", "--password=right.txt", "--key_storage=BBRAM"}, 2, "Error (20462): Missing key storage option"},
        // A second storage or pass-phrase file that differs: neither is taken.
        {{"--key_storage=BBRAM", "--password=right.txt", "--key_storage=EFUSE"}, 2,
         "Error (19442): More than one --key_storage option specified"},
        {{"--password=wrong.txt", "--key_storage=BBRAM", "--password=right.txt"}, 2,
         "Error (19442): More than one --password option specified"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.options.back());
        std::filesystem::remove_all(m_dir / "state");
        const ZENTREL_PROGRAM_RUN run = program_key(c.options);
        EXPECT_EQ(run.status, c.status) << run.out << run.err;
        EXPECT_TRUE(has(run.out + run.err, c.message)) << run.out << run.err;
        EXPECT_FALSE(has(run.out, "Successfully performed")) << run.out;
        EXPECT_EQ(keys(), "encryption keys none");
    }
    // A key storage is never read back: a verify would pass unmade.
    const ZENTREL_PROGRAM_RUN verify = tool("zentrel_pgm", {"-c", "1", "-m", "JTAG", "-o", "pv;key.zek@1",
                                                            "--key_storage=BBRAM", "--password=right.txt"});
    EXPECT_EQ(verify.status, 2);
    EXPECT_TRUE(has(verify.err, "Verifying or blank-checking the encryption key file key.zek")) << verify.err;
    EXPECT_EQ(keys(), "encryption keys none");
    // A file that is no key file is refused the same way.
    std::ofstream(m_dir / "key.zek") << "Salted__ but nothing sealed";
    const ZENTREL_PROGRAM_RUN forged = program_key({"--key_storage=BBRAM", "--password=right.txt"});
    EXPECT_EQ(forged.status, 3);
    EXPECT_TRUE(has(forged.err, NO_KEY)) << forged.err;
    EXPECT_EQ(keys(), "encryption keys none");
}

TEST_F(PgmeUnifiedKeys, KeyFusesTakeOneKeyOnly)
{
    ASSERT_EQ(program_key({"--key_storage=EFUSE", "--password=right.txt"}).status, 0);
    const ZENTREL_PROGRAM_RUN again = program_key({"--key_storage=EFUSE", "--password=right.txt"});
    EXPECT_EQ(again.status, 3) << again.out;
    EXPECT_TRUE(has(again.err, "Operation failed")) << again.err;
    EXPECT_EQ(keys(), std::string("encryption keys storage 2 ") + KEY_CRC);
}

// Peer: openssl opens what pgmfile sealed, and a key openssl sealed is
// taken by the programmer.
TEST_F(PgmeUnifiedKeys, OpensslReadsAndWritesTheKeyFileForm)
{
    if (!std::filesystem::exists("/usr/bin/openssl"))
        GTEST_SKIP() << "no /usr/bin/openssl";
    const ZENTREL_PROGRAM_RUN opened = zentrel_run_in(
        m_dir, {"/usr/bin/openssl", "enc", "-d", "-aes-256-cbc", "-pbkdf2", "-md", "sha256", "-pass",
                "file:right.txt", "-in", "key.zek", "-out", "plain.bin"});
    ASSERT_EQ(opened.status, 0) << opened.err;
    std::ifstream plain(m_dir / "plain.bin", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(plain)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 48u);
    char hex[65] = {};
    for (size_t i = 0; i < 32; ++i)
        std::snprintf(hex + 2 * i, 3, "%02x", unsigned(static_cast<unsigned char>(bytes[i])));
    EXPECT_STREQ(hex, KEY_HEX);

    // openssl seals the same plain text afresh (a salt of its own).
    const ZENTREL_PROGRAM_RUN sealed = zentrel_run_in(
        m_dir, {"/usr/bin/openssl", "enc", "-aes-256-cbc", "-pbkdf2", "-md", "sha256", "-pass", "file:right.txt",
                "-in", "plain.bin", "-out", "key.zek"});
    ASSERT_EQ(sealed.status, 0) << sealed.err;
    const ZENTREL_PROGRAM_RUN run = program_key({"--key_storage=BBRAM", "--password=right.txt"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(keys(), std::string("encryption keys storage 1 ") + KEY_CRC);
}

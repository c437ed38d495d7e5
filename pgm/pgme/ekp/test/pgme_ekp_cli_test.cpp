// Key programming through zentrel_pgm as a child process on the simulated
// boards "ekp" (FPGAs of the key families 0, 2, 4 and 5 on a cable with the
// key TCK control) and "ekp_notck": what the run says and exits with, what
// the devices kept (simboard show), the model's fault switches, and that no
// key byte reaches any output.
#include "zentrel_program_test.h"
#include "zentrel_test_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <zlib.h>

namespace fs = std::filesystem;

namespace {

class PgmeEkpCli : public ZENTREL_BOARD_TEST
{
protected:
    PgmeEkpCli() : ZENTREL_BOARD_TEST("pgme_ekp_", "ekp:ekp_notck") {}
    void TearDown() override
    {
        ::unsetenv("ZENTREL_DEBUG");
        ZENTREL_BOARD_TEST::TearDown();
    }

    void key_file(const std::string& file, const std::string& device, unsigned seed,
                  const std::vector<std::string>& options = {}) const
    {
        std::vector<std::string> arguments = {"make", "--kind", "ekp", "--device", device, "--seed",
                                              std::to_string(seed), "-o", file};
        arguments.insert(arguments.end(), options.begin(), options.end());
        ASSERT_EQ(tool("pgmfile", arguments).status, 0);
    }
    // zentrel_pgm on cable 1 (ekp) or 2 (ekp_notck) with these operations.
    ZENTREL_PROGRAM_RUN pgm(const std::vector<std::string>& operations, const std::string& cable = "1") const
    {
        std::vector<std::string> arguments = {"-c", cable, "-m", "JTAG"};
        for (const std::string& operation : operations)
            arguments.insert(arguments.end(), {"-o", operation});
        return tool("zentrel_pgm", arguments);
    }
    ZENTREL_PROGRAM_RUN pgm_non_volatile(const std::vector<std::string>& operations) const
    {
        std::vector<std::string> arguments = {"-c", "1", "-m", "JTAG", "--non_volatile_key"};
        for (const std::string& operation : operations)
            arguments.insert(arguments.end(), {"-o", operation});
        return tool("zentrel_pgm", arguments);
    }
    std::string shown(unsigned device, const std::string& what, const std::string& board = "ekp") const
    {
        const std::string text = tool("simboard", {"show", board, std::to_string(device)}).out;
        const size_t at = text.find("\n  " + what + " ");
        if (at == std::string::npos)
            return "";
        const size_t from = text.find_first_not_of(' ', at + what.size() + 3);
        return text.substr(from, text.find('\n', from) - from);
    }
    void fault(unsigned device, const std::string& name, const std::string& value) const
    {
        ASSERT_EQ(tool("simboard", {"fault", "ekp", std::to_string(device), name, value}).status, 0);
    }
    // The key bytes of a key file (its key packet, tag 50: bit count, bits).
    std::vector<uint8_t> key_of(const std::string& file) const
    {
        std::ifstream in(m_dir / file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (size_t at = 12; at + 10 <= bytes.size();)
        {
            const unsigned tag = bytes[at] | bytes[at + 1] << 8;
            const size_t length = bytes[at + 2] | bytes[at + 3] << 8 | bytes[at + 4] << 16 | size_t(bytes[at + 5]) << 24;
            if (tag == 50)
                return std::vector<uint8_t>(bytes.begin() + long(at) + 10, bytes.begin() + long(at + 6 + length));
            at += 6 + length;
        }
        return {};
    }
    std::string crc_text(const std::vector<uint8_t>& key) const
    {
        char text[32];
        std::snprintf(text, sizeof(text), "CRC-32 0x%08X", unsigned(crc32(0, key.data(), unsigned(key.size()))));
        return text;
    }
};

TEST_F(PgmeEkpCli, TwoFpgasOfTwoFamiliesAreProgrammedInTurn)
{
    key_file("a.ekp", "ZN1F40", 1, {"--tck", "10000000"});
    key_file("b.ekp", "ZG7P12", 2, {"--tck", "10000000"});
    const ZENTREL_PROGRAM_RUN run = pgm_non_volatile({"p;a.ekp@1", "p;b.ekp@2"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const size_t first = run.out.find("Programming device 1");
    const size_t second = run.out.find("Programming device 2");
    EXPECT_NE(first, std::string::npos) << run.out;
    EXPECT_NE(second, std::string::npos) << run.out;
    EXPECT_LT(first, second);
    EXPECT_TRUE(has(run.out, "Successfully performed operation(s)")) << run.out;
    EXPECT_EQ(shown(1, "non-volatile key"), crc_text(key_of("a.ekp")));
    EXPECT_EQ(shown(2, "non-volatile key"), crc_text(key_of("b.ekp")));
    EXPECT_EQ(shown(3, "non-volatile key"), "none");

    // The key TCK frequency was set and its control given back.
    std::ifstream server(m_dir / "state" / "ekp" / "server.json");
    const std::string state((std::istreambuf_iterator<char>(server)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(has(state, "\"Set_TCK_Frequency_KHz\": 10000")) << state;
    EXPECT_TRUE(has(state, "\"Set_TCK_Frequency_Control\": 0")) << state;

    // A device that holds a non-volatile key takes no other: the second run
    // reports the state and fails.
    const ZENTREL_PROGRAM_RUN again = pgm_non_volatile({"p;a.ekp@1"});
    EXPECT_EQ(again.status, 3);
    EXPECT_TRUE(has(again.out, "Programming status: Device 1 has already had a non-volatile design security key "
                               "successfully programmed for optional-secure bitstream configuration.  It can accept "
                               "both secured and unsecured configuration bitstreams"))
        << again.out;
}

// The exclusive-secure step follows the file's device-type bit 0x80.
TEST_F(PgmeEkpCli, DeviceTypeBit0x80AddsTheExclusiveSecureStep)
{
    struct ROW
    {
        unsigned device;
        const char* name;
        const char* device_type;
        bool volatile_key;
        const char* state;
    };
    const ROW rows[] = {
        {1, "ZN1F40", "0x80", false, "non-volatile key, exclusive-secure, tamper protection, fuse row (register 0xE)"},
        {3, "ZO5E80", "0x80", true, "volatile key, exclusive-secure (volatile) (register 0x11)"},
        {2, "ZG7P12", "0", true, "volatile key (register 0x1)"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string file = std::string(row.name) + ".ekp";
        key_file(file, row.name, row.device, {"--device-type", row.device_type});
        const std::string operation = "p;" + file + "@" + std::to_string(row.device);
        const ZENTREL_PROGRAM_RUN run = row.volatile_key ? pgm({operation}) : pgm_non_volatile({operation});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        const std::string posted = std::string("Programming the ") + row.name + " device at position " +
                                   std::to_string(row.device) + " for exclusive-secure bitstream configuration";
        EXPECT_EQ(has(run.out, posted), std::string(row.device_type) == "0x80") << run.out;
        EXPECT_EQ(shown(row.device, "key state"), row.state);
    }
}

TEST_F(PgmeEkpCli, Family5KeepsTheKeyOfExactlyOneOf264Scans)
{
    key_file("d.ekp", "ZD10SX", 4, {"--device-type", "0x80"});
    const ZENTREL_PROGRAM_RUN run = pgm_non_volatile({"p;d.ekp@4"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(shown(4, "key scans"), "1 of 264 data scans carried a key");
    EXPECT_EQ(shown(4, "non-volatile key"), crc_text(key_of("d.ekp")));
    EXPECT_EQ(shown(4, "key state"), "non-volatile key, tamper protection (register 0x1A)");
}

TEST_F(PgmeEkpCli, AProgrammedTamperFuseIsSkippedWithAWarning)
{
    key_file("d.ekp", "ZD10SX", 4, {"--device-type", "0x80"});
    fault(4, "tamper_programmed", "1");
    const ZENTREL_PROGRAM_RUN run = pgm({"p;d.ekp@4"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(has(run.err, "The Tamper Protection Mode fuse has been programmed. Skipping programming of this "
                             "fuse for device 4."))
        << run.err;
    EXPECT_EQ(shown(4, "volatile key"), crc_text(key_of("d.ekp")));
}

// Failure rows: a mismatching or missing key state is a verification
// failure; a failing state read is not, but fails the run all the same.
TEST_F(PgmeEkpCli, KeyStateFaultsFailTheRun)
{
    struct ROW
    {
        const char* what;
        unsigned device;
        const char* name;
        const char* fault;
        const char* value;
        bool non_volatile;
        const char* device_type;
        bool verify_message;
        // What the read found, named before the verification message.
        const char* reason;
    };
    const ROW rows[] = {
        {"state 21", 4, "ZD10SX", "key_state_raw", "0x1", true, "0", true,
         "the key-state register reads 0x1 after its non-volatile key was programmed, which shows a failed attempt "
         "to program the key, not a non-volatile key"},
        {"state 22", 4, "ZD10SX", "key_state_raw", "0x2", false, "0", true,
         "the key-state register reads 0x2 after its volatile key was programmed, which shows a failed attempt to "
         "program the key, not a volatile key"},
        // A key the device did not keep reads 0: family 5 fails as the others do.
        {"family 5 key not kept", 4, "ZD10SX", "key_not_kept", "1", true, "0", true,
         "the key-state register reads 0x0 after its non-volatile key was programmed: the device did not keep the "
         "key"},
        {"family 2 key not kept", 2, "ZG7P12", "key_not_kept", "1", false, "0", true,
         "the key-state register reads 0x0 after its volatile key was programmed: the device did not keep the key"},
        {"failing state read", 3, "ZO5E80", "state_read_fails", "1", false, "0x80", false,
         "the status bit of the key-state read after its exclusive-secure fuse was programmed reports a failure"},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        SetUp();
        const std::string file = std::string(row.name) + ".ekp";
        key_file(file, row.name, 7, {"--device-type", row.device_type});
        fault(row.device, row.fault, row.value);
        const std::string operation = "p;" + file + "@" + std::to_string(row.device);
        const ZENTREL_PROGRAM_RUN run = row.non_volatile ? pgm_non_volatile({operation}) : pgm({operation});
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_EQ(has(run.err, "Verification failed for device number " + std::to_string(row.device)),
                  row.verify_message)
            << run.err;
        const std::string reason = "Error (209089): Can't complete the operation on device " +
                                   std::to_string(row.device) + ": " + row.reason + "\n";
        EXPECT_TRUE(has(run.err, reason)) << run.err;
        if (row.verify_message)
        {
            EXPECT_LT(run.err.find(reason), run.err.find("Verification failed")) << run.err;
        }
        EXPECT_FALSE(has(run.out, "Successfully performed operation(s)"));
    }
}

// A key file for a device whose family takes no key (its device takes
// key files, but no key-programming family is its family's) is refused
// before any device is touched, naming the file and the device; the whole
// run is refused, so no other device of it keeps a key either. A device of
// a key family whose key-state read shows no key after the key names that
// it did not keep it (ZT1A, of the key family 0, on a board whose ZT1A has
// no key storage).
TEST_F(PgmeEkpCli, AKeyFileForADeviceOfNoKeyFamilyIsRefusedBeforeTheRun)
{
    struct ROW
    {
        const char* what;
        const char* board;
        std::vector<std::pair<std::string, unsigned>> files;  // device, position
        const char* error;
        bool refused;
    };
    const ROW rows[] = {
        {"ZD10L16 at 1", "ekp", {{"ZD10L16", 1}},
         "Error (209089): Can't complete the operation on device 1: the key-programming file ZD10L16.ekp is for "
         "ZD10L16, whose device family takes no key-programming file",
         true},
        {"ZT4A016 at 3 beside a key family's file at 1", "ekp", {{"ZN1F40", 1}, {"ZT4A016", 3}},
         "Error (209089): Can't complete the operation on device 3: the key-programming file ZT4A016.ekp is for "
         "ZT4A016, whose device family takes no key-programming file",
         true},
        {"ZT1A without key storage", "fiip", {{"ZT1A", 1}},
         "Error (209089): Can't complete the operation on device 1: the key-state register reads 0x0 after its "
         "non-volatile key was programmed: the device did not keep the key",
         false},
    };
    for (const ROW& row : rows)
    {
        SCOPED_TRACE(row.what);
        SetUp();
        ::setenv("ZENTREL_SIM_BOARDS", row.board, 1);
        std::vector<std::string> operations;
        for (const auto& [device, position] : row.files)
        {
            key_file(device + ".ekp", device, position);
            operations.push_back("p;" + device + ".ekp@" + std::to_string(position));
        }
        const ZENTREL_PROGRAM_RUN run = pgm_non_volatile(operations);
        EXPECT_EQ(run.status, 3) << run.out << run.err;
        EXPECT_TRUE(has(run.err, row.error)) << run.err;
        EXPECT_TRUE(has(run.err, "Error (209012): Operation failed")) << run.err;
        EXPECT_EQ(has(run.out, "Programming device"), !row.refused) << run.out;
        EXPECT_EQ(has(run.out, "contains JTAG ID code"), !row.refused) << run.out;
        if (row.refused)
        {
            EXPECT_FALSE(has(run.err, "Verification failed")) << run.err;
            for (const auto& [device, position] : row.files)
                EXPECT_EQ(shown(position, "non-volatile key"), "none") << device;
        }
    }
}

// A run whose end fails (the ID code no longer answers) still gives the
// cable its TCK control back: a control left on would clock every later
// run at the key frequency.
TEST_F(PgmeEkpCli, AFailedEndGivesTheTckControlBack)
{
    key_file("a.ekp", "ZN1F40", 1, {"--tck", "10000000"});
    fault(1, "idcode_until_factory", "1");
    const ZENTREL_PROGRAM_RUN run = pgm_non_volatile({"p;a.ekp@1"});
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    std::ifstream server(m_dir / "state" / "ekp" / "server.json");
    const std::string state((std::istreambuf_iterator<char>(server)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(has(state, "\"Set_TCK_Frequency_KHz\": 10000")) << state;
    EXPECT_TRUE(has(state, "\"Set_TCK_Frequency_Control\": 0")) << state;
}

TEST_F(PgmeEkpCli, ACableWithoutTckControlFailsTheRun)
{
    key_file("a.ekp", "ZN1F40", 1, {"--tck", "10000000"});
    const ZENTREL_PROGRAM_RUN run = pgm({"p;a.ekp@1"}, "2");
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    // The cause of the failed run is its error, not only a status line.
    EXPECT_TRUE(has(run.err, "Error (209004): Programming error: Current hardware doesn't support security key "
                             "programming"))
        << run.out << run.err;
    EXPECT_EQ(shown(1, "non-volatile key", "ekp_notck"), "none");
}

// A key file for a device other than the one at its position: the run
// fails naming the ID codes, once (end does not read the refused chain
// again), and the device keeps no key.
TEST_F(PgmeEkpCli, AKeyFileAtTheWrongPositionIsRefusedOnce)
{
    key_file("k.ekp", "ZG7P12", 3);
    const ZENTREL_PROGRAM_RUN run = pgm({"p;k.ekp@3"});
    EXPECT_EQ(run.status, 3) << run.out << run.err;
    const std::string error = "Error (209015): Can't configure device. Expected JTAG ID code 0x02A08EFD for device 3";
    EXPECT_TRUE(has(run.err, error)) << run.err;
    EXPECT_EQ(run.err.find(error), run.err.rfind(error)) << "posted once\n" << run.err;
    EXPECT_FALSE(has(run.out, "Successfully performed operation(s)")) << run.out;
    EXPECT_EQ(shown(3, "non-volatile key"), "none");
}

// With the debug channel on, no byte of the key or of the fuse row appears
// in any output, as hexadecimal text in either case.
TEST_F(PgmeEkpCli, NoKeyByteReachesAnyOutput)
{
    key_file("a.ekp", "ZN1F40", 1, {"--tck", "10000000", "--device-type", "0x80"});
    key_file("d.ekp", "ZD10SX", 4);
    ::setenv("ZENTREL_DEBUG", (m_dir / "debug.txt").c_str(), 1);
    const ZENTREL_PROGRAM_RUN run = pgm_non_volatile({"p;a.ekp@1", "p;d.ekp@4"});
    ::unsetenv("ZENTREL_DEBUG");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const ZENTREL_PROGRAM_RUN printed = tool("pgmfile", {"print", "a.ekp"});
    std::ifstream in(m_dir / "debug.txt");
    const std::string debug((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string all = run.out + run.err + debug + printed.out + shown(1, "key state") + shown(1, "fuse row");
    for (const char* file : {"a.ekp", "d.ekp"})
    {
        const std::vector<uint8_t> key = key_of(file);
        ASSERT_EQ(key.size(), 32u);
        // Any 4 key bytes in a row, as the debug channel would print them.
        for (size_t i = 0; i + 4 <= key.size(); ++i)
            for (const char* format : {"%02x%02x%02x%02x", "%02X%02X%02X%02X", "%02X %02X %02X %02X"})
            {
                char text[16];
                std::snprintf(text, sizeof(text), format, key[i], key[i + 1], key[i + 2], key[i + 3]);
                EXPECT_FALSE(has(all, text)) << file << " byte " << i;
            }
    }
}

}  // namespace

// The conversion option file: option lines as a table, the file's reading
// rules (line lengths, CR LF, empty lines), the gates, the path keys, and a
// file the interactive writer writes read back.
#include "zcpg_framework.h"
#include "zcpg_test_files.h"

#include "guarded_settings.h"
#include "pgm_ddb_ini_lists.h"
#include "pgmio_ccf.h"
#include "settings.h"

#include <functional>

namespace {

using namespace zcpg_test;

// What one conversion writes its options to. The tests build a new one for each case or run, so
// what one line sets in ccf is not there for the next case.
struct SETUP
{
    // Has to stand ahead of ccf: members are built in the order they are declared, and ccf is
    // given this one's address. A copied SETUP would hand on that same address, not its own
    // options.
    PGMIO_FILE_OPTIONS options;
    PGMIO_CCF ccf{FIO_PATH("out.rbf"), "", &options, 1, 0, false, 10.0, 1.0, false, true};
};

// The framework is a single shared object, so what earlier cases set has to be reset before the
// next parse. A second call returns the same object and resets it under any reference still held
// from the first.
ZCPG_FRAMEWORK& fresh()
{
    ZCPG_FRAMEWORK& f = ZCPG_FRAMEWORK::instance();
    f.reset_state();
    return f;
}

// One row of the table: lines that go through the parser on one framework and one SETUP, so a
// later line meets what the earlier ones left. It needs at least one line, since the last is read
// with back().
struct LINE_CASE
{
    std::vector<std::string> lines;  // applied in order; the last decides
    bool accepted;
    // Runs only when the last line is accepted. The empty default lets refused rows, and rows
    // where acceptance is the whole point, leave it out; the generic lambda fits either argument
    // type.
    std::function<void(const ZCPG_FRAMEWORK&, const PGMIO_CCF&)> check = [](auto&, auto&) {};
};

// Keys and ON or OFF values are taken in any case, and blanks or a doubled "=" may separate them.
// The numeric rows pin the ranges: no_jtag takes 3 but not 4 or -1, and "none" reads as 0.
// Comments and blank lines are refused here although the file reader skips blank ones, so that
// skipping is not done by parse_option_string.
const LINE_CASE line_cases[] = {
    {{"COMPRESSION=ON"}, true, [](auto&, const PGMIO_CCF& c) { EXPECT_TRUE(c.get_use_compression()); }},
    {{"compression = on"}, true, [](auto&, const PGMIO_CCF& c) { EXPECT_TRUE(c.get_use_compression()); }},
    {{"Compression On"}, true, [](auto&, const PGMIO_CCF& c) { EXPECT_TRUE(c.get_use_compression()); }},
    {{"compression==ON\r\n"}, true, [](auto&, const PGMIO_CCF& c) { EXPECT_TRUE(c.get_use_compression()); }},
    {{"compression=yes"}, false},
    {{"compression"}, false},
    {{"compression="}, false},
    {{"# compression=ON"}, false},
    {{"   "}, false},
    {{"clock_frequency = 10 MHz "}, true,
     [](auto&, const PGMIO_CCF& c) { EXPECT_EQ(c.get_int_clk_freq(), "10 MHz"); }},
    {{"clock_source=External"}, true, [](auto&, const PGMIO_CCF& c) { EXPECT_TRUE(c.get_ext_clk()); }},
    {{"clock_source=both"}, false},
    {{"jtag_usercode=0x1F"}, true, [](auto&, const PGMIO_CCF& c) { EXPECT_EQ(c.get_user_code(), 31u); }},
    {{"jtag_usercode=1f"}, true, [](auto&, const PGMIO_CCF& c) { EXPECT_EQ(c.get_user_code(), 31u); }},
    // Hexadecimal values are read whole.
    {{"jtag_usercode=zz"}, false},
    {{"jtag_usercode=12zz"}, false},
    {{"watchdog_value=0x1G"}, false},
    {{"watchdog_value=10"}, true,
     [](const ZCPG_FRAMEWORK& f, auto&) {
         // Giving a value also switches the watchdog on, and the digits are hexadecimal without a
         // prefix: "10" is 16.
         EXPECT_TRUE(f.m_qnby_options.m_watchdog_enabled);
         EXPECT_EQ(f.m_qnby_options.m_watchdog_value, 16u);
     }},
    {{"bitstream_compression=ON", "bitstream_compression=OFF"}, true,
     [](const ZCPG_FRAMEWORK& f, const PGMIO_CCF& c) {
         // A later OFF is accepted but does not take the earlier ON back, neither in the framework
         // nor in the ccf.
         EXPECT_TRUE(f.m_bitstream_compression);
         EXPECT_TRUE(c.get_compress_bitstream());
     }},
    {{"use_clear_set_scrub=ON", "use_clear_set_scrub=OFF"}, true,
     [](auto&, const PGMIO_CCF& c) {
         // OFF clears m_clear_set_scrub alone; m_scrub is still set after it.
         EXPECT_TRUE(c.m_scrub);
         EXPECT_FALSE(c.m_clear_set_scrub);
     }},
    {{"config_from_cfm0_only=ON"}, true,
     [](const ZCPG_FRAMEWORK& f, auto&) { EXPECT_FALSE(f.m_qnby_options.m_auto_reconfig); }},
    {{"config_from_cfm0_only=ON", "auto_reconfig=ON"}, true,
     [](const ZCPG_FRAMEWORK& f, auto&) { EXPECT_TRUE(f.m_qnby_options.m_auto_reconfig); }},
    {{"enable_user_IOs_weak_pullup=OFF"}, true,
     [](const ZCPG_FRAMEWORK& f, auto&) {
         // Without the setting that makes the SPI keys known, this one line turns off both
         // pull-ups. TheGatesMakeKeysKnown has the other outcome.
         EXPECT_FALSE(f.m_qnby_options.m_user_io_weak_pullup);
         EXPECT_FALSE(f.m_qnby_options.m_spi_io_weak_pullup);
     }},
    {{"enable_SPI_mode=ON"}, false},  // gated off
    {{"enable_test=ON"}, false},
    {{"no_jtag=3"}, true, [](const ZCPG_FRAMEWORK& f, auto&) { EXPECT_EQ(f.m_no_jtag, 3u); }},
    {{"no_jtag=4"}, false},
    {{"no_jtag=-1"}, false},
    {{"no_jtag=none"}, true, [](const ZCPG_FRAMEWORK& f, auto&) { EXPECT_EQ(f.m_no_jtag, 0u); }},
    {{"power_on_scheme=3"}, false},
    {{"use_ekp_file=keys.EKP"}, true,
     [](const ZCPG_FRAMEWORK& f, auto&) {
         // The extension is compared without regard to case, so keys.EKP is taken while keys.txt
         // in the row below is refused. The name keeps its own case.
         EXPECT_TRUE(f.m_use_ekp);
         EXPECT_EQ(f.m_ekp_input.filename(), "keys.EKP");
     }},
    {{"use_ekp_file=keys.txt"}, false},
    {{"generate_zlk_file=lock.zlk"}, true, [](const ZCPG_FRAMEWORK& f, auto&) { EXPECT_TRUE(f.m_generate_zlk); }},
    {{"non_volatile_key=ON"}, true,
     [](const ZCPG_FRAMEWORK& f, const PGMIO_CCF& c) {
         // The option is the inverse of the flags: asking for a non-volatile key makes both
         // volatile flags false.
         EXPECT_FALSE(f.m_volatile_key);
         EXPECT_FALSE(c.get_volatile_encryption());
     }},
    {{"non_volatile_key=maybe"}, false},
    {{"ufm_source_file=missing.hex"}, false},
    {{"generate_signature=ON"}, true, [](auto&, const PGMIO_CCF& c) { EXPECT_TRUE(c.get_file_options()->m_signature); }},
};

TEST(ZcpgOptionFile, OptionLinesAsATable)
{
    for (const LINE_CASE& c : line_cases)
    {
        SCOPED_TRACE(c.lines.back());
        ZCPG_FRAMEWORK& f = fresh();
        SETUP setup;
        // Every line but the last has to be accepted, or the row would not test the state it means
        // to. With one line the loop does not run at all.
        for (size_t i = 0; i + 1 < c.lines.size(); ++i)
        {
            std::string line = c.lines[i];
            ASSERT_TRUE(f.parse_option_string(&setup.ccf, line));
        }
        std::string line = c.lines.back();
        EXPECT_EQ(f.parse_option_string(&setup.ccf, line), c.accepted);
        // A refused row is judged by the return value alone; what the parser left in the options
        // is not looked at.
        if (c.accepted)
            c.check(f, setup.ccf);
    }
}

// The common library's boolean setting 3 and its code-gated timing boolean
// setting 1, set as the access-code tooling makes them.
TEST(ZcpgOptionFile, TheCommonSettingsGateTheirKeys)
{
    // The settings have to be in place before the lines are parsed: enable_test=ON is refused in
    // the table above, where nothing is set.
    CFG_TEST_OVERRIDE settings;
    settings.set(plain_name(PGM_COMMON_INI_BOOLEAN_ENUM_LIST[3]), "on");
    const PGM_COMMON_INI_STRUCT& timing = PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_ENUM_LIST[1];
    settings.set(plain_name(timing), timed_value(timing, 0));
    ZCPG_FRAMEWORK& f = fresh();
    SETUP setup;
    for (std::string line : {"enable_JTAG_security=ON", "enable_test=ON", "disable_test=OFF"})
        EXPECT_TRUE(f.parse_option_string(&setup.ccf, line)) << line;
    EXPECT_TRUE(f.m_qnby_options.m_jtag_security);
    EXPECT_TRUE(f.m_qnby_options.m_test_enable);
    EXPECT_FALSE(f.m_qnby_options.m_test_disable);
}

// With the setting on, enable_SPI_mode=ON is accepted, the same line the table expects to be
// refused.
TEST(ZcpgOptionFile, TheGatesMakeKeysKnown)
{
    CFG_TEST_OVERRIDE settings;
    settings.set("ENABLE_BRELK10_ACTIVE_SERIAL", "on");
    ZCPG_FRAMEWORK& f = fresh();
    SETUP setup;
    for (std::string line : {"enable_SPI_mode=ON", "fallback_address=20", "enable_user_IOs_weak_pullup=OFF"})
        EXPECT_TRUE(f.parse_option_string(&setup.ccf, line)) << line;
    EXPECT_TRUE(f.m_qnby_options.m_spi_mode);
    // Read as hexadecimal, like the watchdog value: "20" is 32.
    EXPECT_EQ(f.m_qnby_options.m_fallback_address, 0x20u);
    EXPECT_FALSE(f.m_qnby_options.m_user_io_weak_pullup);
    // Here the OFF line reaches only the user I/O pull-up and the SPI one stays on, unlike the
    // table's row, where both go off.
    EXPECT_TRUE(f.m_qnby_options.m_spi_io_weak_pullup);
}

// A refused line of the file posts INVALID_OPTION naming it as read.
TEST(ZcpgOptionFile, TheFileIsReadLineByLine)
{
    const fs::path dir = zentrel_test_folder("zcpg_optfile_");
    // The 11 is the length of "clock_freq=", so key and filler make 1021 characters. Behind
    // "clock_frequency=", which is 16 long, substr(5) drops five of the filler to keep the same
    // total: 16 + 1005 = 1021.
    const std::string long_1021(1021 - 11, 'x');
    const std::string long_1022(1022 - 11, 'x');
    const std::string long_2000(2000 - 11, 'x');
    // The length limit counts the line feed. 1021 characters and a line feed make 1022 and pass;
    // 1022 and a line feed make 1023 and are refused; the same 1022 at the end of the file, with
    // no line feed, pass. Of the 2000-character line the message names the first 1023.
    const struct
    {
        std::string text;
        bool accepted;
        // The line as the message quotes it, leading blanks included and the line end left off;
        // not looked at for accepted files.
        std::string refused;
    } cases[] = {
        {"compression=ON\nmemory_map_file=ON\n", true, ""},
        {"compression=ON\n\nmemory_map_file=ON", true, ""},
        {"compression=ON\r\nmemory_map_file=ON\r\n", true, ""},
        // Blank lines of DOS line ends or of white space are skipped too.
        {"compression=ON\r\n\r\nmemory_map_file=ON\r\n", true, ""},
        {"compression=ON\n   \n \t\r\nmemory_map_file=ON\n", true, ""},
        {"compression=ON\n# a comment\n", false, "# a comment"},
        {"compression=ON\n   x\n", false, "   x"},
        {"compression=yes\nmemory_map_file=ON\n", false, "compression=yes"},
        {"clock_freq=" + long_1021 + "\n", false, "clock_freq=" + long_1021},  // an unknown key, read whole
        {"clock_frequency=" + long_1021.substr(5) + "\n", true, ""},
        {"clock_frequency=" + long_1022.substr(5) + "\n", false, "clock_frequency=" + long_1022.substr(5)},
        {"clock_frequency=" + long_1022.substr(5), true, ""},
        {"clock_frequency=" + long_2000.substr(5) + "\n", false, ("clock_frequency=" + long_2000.substr(5)).substr(0, 1023)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text.substr(0, 40));
        write_text(dir / "opt.txt", c.text);
        // The reset comes first and the path is set after it, as the path is part of the state of
        // the shared object.
        ZCPG_FRAMEWORK& f = fresh();
        f.m_option_file = FIO_PATH((dir / "opt.txt").string());
        SETUP setup;
        MSG_CAPTURE capture;
        EXPECT_EQ(f.parse_option_file(&setup.ccf), c.accepted);
        const std::vector<MSG_CAPTURED> errors = capture.of_kind(MSG_KIND_ERROR);
        if (c.accepted)
        {
            EXPECT_TRUE(errors.empty());
            continue;
        }
        // Exactly one error for a refused file, also where a good line follows the bad one.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].id, 213025u);
        EXPECT_EQ(errors[0].text, "Option file contains illegal option \"" + c.refused +
                                      "\". Refer to --help for legal programming options.");
    }
    // A file that can't be opened fails with a message of its own, 213009, not as an illegal
    // option.
    ZCPG_FRAMEWORK& f = fresh();
    f.m_option_file = FIO_PATH((dir / "missing.txt").string());
    SETUP setup;
    MSG_CAPTURE capture;
    EXPECT_FALSE(f.parse_option_file(&setup.ccf));
    EXPECT_TRUE(capture.contains(MSG_KIND_ERROR, 213009));
}

// A file the dialogue writes for a family-23 device applies every line.
TEST(ZcpgOptionFile, AWrittenOptionFileAppliesEveryLine)
{
    const fs::path dir = zentrel_test_folder("zcpg_optfile_");
    write_text(dir / "opt.txt",
               "DISABLE_PULLUPS=ON\nAUTO_USERCODE=OFF\nJTAG_USERCODE=0012ABCD\nAUTO_INC_JTAG_USERCODE=ON\n"
               "CLOCK_SOURCE=EXTERNAL\nCLOCK_FREQUENCY=20MHz\nCLOCK_DIVISOR=2.5\nMEMORY_MAP_FILE=ON\n"
               "USE_LOW_VOLTAGE=ON\nBITSTREAM_COMPRESSION=ON\nAUTO_CREATE_RPD=ON\n");
    ZCPG_FRAMEWORK& f = fresh();
    f.m_option_file = FIO_PATH((dir / "opt.txt").string());
    // This option is not in the file text: parse_option_file is also what applies the strings held
    // here, which the last check of the test looks for.
    f.m_option_strings = {"compression=ON"};
    SETUP setup;
    ASSERT_TRUE(f.parse_option_file(&setup.ccf));
    const PGMIO_CCF& c = setup.ccf;
    // DISABLE_PULLUPS=ON is stored inverted, as a false flag.
    EXPECT_FALSE(c.get_prog_res());
    EXPECT_FALSE(c.get_chksum_as_usercode());
    EXPECT_EQ(c.get_user_code(), 0x12ABCDu);
    EXPECT_TRUE(c.get_auto_inc_user_code());
    EXPECT_TRUE(c.get_ext_clk());
    EXPECT_EQ(c.get_int_clk_freq(), "20MHz");
    EXPECT_EQ(c.get_freq_div(), 2.5);
    EXPECT_TRUE(c.m_memory_map_file);
    EXPECT_TRUE(c.get_low_voltage_eprom());
    // This option and AUTO_CREATE_RPD are each kept twice, in the ccf and in the framework, and
    // both copies have to be set.
    EXPECT_TRUE(c.get_compress_bitstream() && f.m_bitstream_compression);
    EXPECT_TRUE(c.m_auto_rpd && f.m_auto_rpd);
    EXPECT_TRUE(c.get_use_compression());
}

TEST(ZcpgOptionFile, WhiteSpaceAndSplitting)
{
    ZCPG_FRAMEWORK& f = fresh();
    EXPECT_EQ(f.get_rid_white_space(" \t a b \t"), "a b");
    EXPECT_EQ(f.get_rid_white_space(" \t "), "");
    // Only blanks and tabs are trimmed; a line end stays and also shields whatever stands before
    // it.
    EXPECT_EQ(f.get_rid_white_space(" a\r\n"), "a\r\n");
    std::string key = "k", value = "v";
    std::string blank = " \t";
    EXPECT_TRUE(f.extract_option_value(blank, key, value));
    // A blank line counts as success but leaves key and value as they were, so a caller can't tell
    // it from a pair by the result.
    EXPECT_EQ(key + value, "kv");
    std::string pair = "  KEY = = some value \r\n";
    EXPECT_TRUE(f.extract_option_value(pair, key, value));
    // The separator is any run of blanks and "=", and the line end goes with the blanks before it,
    // while the blank inside the value stays.
    EXPECT_EQ(key, "KEY");
    EXPECT_EQ(value, "some value");
    std::string lone = "KEY";
    EXPECT_FALSE(f.extract_option_value(lone, key, value));
    // A key without a value fails and empties both strings, unlike the blank line above.
    EXPECT_EQ(key + value, "");
}

// Key-file lines: exactly a quarter as many digits as the key has bits.
TEST(ZcpgOptionFile, KeyFileLinesStoreTheirDigits)
{
    ZCPG_FRAMEWORK& f = fresh();
    PGM_CHAIN_ELEMENT element(PGM_DEVICE_INDEX::lookup_device("ZD5A20"));
    // 256 bits make 64 hexadecimal digits, the length of the string below. Its mixed case has to
    // come back unchanged.
    ASSERT_EQ(element.get_key_length(), 256u);
    const std::string digits = "00112233445566778899aabbccddeeFF00112233445566778899aabbccddeeFF";
    EXPECT_TRUE(f.set_key_value("key1 \t" + digits, PGM_AES_KEY_1, &element));
    EXPECT_EQ(element.get_key(PGM_AES_KEY_1), digits);
    const struct
    {
        std::string line;
        bool accepted;
        // The key afterwards. A wrong length or a missing separator empties it. The row with the X
        // has the right length, so its first 19 digits are stored before the X stops it, and 45 of
        // the old ones remain: 19 + 45 = 64.
        std::string kept;
    } cases[] = {
        {"key1 " + digits.substr(1), false, ""},
        {"key1 " + digits + " ", false, ""},
        {"key1" + digits, false, ""},
        // The digits before the first other character are stored; the rest
        // of the key keeps what it held.
        {"key1 0011223344556677889Xaabbccddeeff00112233445566778899aabbccddeeFF", false,
         "0011223344556677889" + std::string(45, '1')},
        {"# a comment", true, digits},
        {"", true, digits},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        // Fills the key first so that the outcome shows: the real digits where the line must leave
        // the key alone, 64 ones where it is refused, so that kept, overwritten and emptied parts
        // can be told apart.
        ASSERT_TRUE(f.set_key_value("key1 " + (c.accepted ? digits : std::string(64, '1')), PGM_AES_KEY_1, &element));
        EXPECT_EQ(f.set_key_value(c.line, PGM_AES_KEY_1, &element), c.accepted);
        EXPECT_EQ(element.get_key(PGM_AES_KEY_1), c.kept);
    }
    // For this device a line with no digits at all is accepted, where the ZD5A20 above wants 64.
    PGM_CHAIN_ELEMENT cpld(PGM_DEVICE_INDEX::lookup_device("ZM2P32"));
    EXPECT_TRUE(f.set_key_value("key1 ", PGM_AES_KEY_2, &cpld));
}

}  // namespace

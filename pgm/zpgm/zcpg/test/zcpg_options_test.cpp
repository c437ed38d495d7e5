// The option handlers of zentrel_cpf: each case starts from the defaults,
// runs the options of the case in order as the framework does, and looks at
// the result of the last, the error it posted (with its two texts) and the
// state it left.
#include "zcpg_cmd.h"
#include "zcpg_framework.h"

#include "zcpg_test_files.h"

#include "flashdb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {

using FRAMEWORK = ZCPG_FRAMEWORK;

// Scans the handler table for an exact, case-sensitive match on the long name. The table has no
// stored length: it ends at the row whose long_name is null. The result points into the table, or
// is null when no row has the name.
const ZEXE_OPTION_DEFINITION* find_option(const char* name)
{
    for (const ZEXE_OPTION_DEFINITION* row = zcpg_option_def; row->long_name != nullptr; ++row)
        if (std::strcmp(row->long_name, name) == 0)
            return row;
    return nullptr;
}

// Calls the option's handler directly with the kind from its row, so no command line is parsed. An
// unknown name, or a row without a handler, is recorded as a test failure and returns false
// instead of calling through null.
bool give(const char* name, const char* value)
{
    const ZEXE_OPTION_DEFINITION* row = find_option(name);
    // This has to be an EXPECT: an ASSERT returns without a value and can't be used in a function
    // returning bool. As the code runs on after a failure, the return below tests the same
    // pointers again.
    EXPECT_TRUE(row != nullptr && row->handler != nullptr) << name;
    return row != nullptr && row->handler != nullptr && row->handler(row->kind, value);
}

struct GIVEN
{
    const char* option;
    // Null stands for an option given without a value, which differs from an empty string: a null
    // for write leaves the file name "-w", while "" leaves it empty.
    const char* value;
};

// One row of the table. The options must hold at least one entry, since the tests call back() on
// them, and the ones before the last must be accepted, or the test stops there.
struct HANDLER_CASE
{
    std::vector<GIVEN> options;  // the last is the one under test
    bool accepted;
    // Looked for as a part of the posted text, so a row may give just the word that matters. On a
    // refused row an empty message matches any text, as for voltage "3", but one error must still
    // be posted.
    std::string message;         // the text of the error posted, empty for none
    // The default does nothing, so a row can leave its check out. Without it the call at the end
    // of each case would throw std::bad_function_call.
    std::function<void(const FRAMEWORK&)> check = [](const FRAMEWORK&) {};
};

// Must stay above handler_cases. The variables here are initialised in the order they are defined,
// and the rows of the table read this string through together().
const std::string TOGETHER = "Can't use option ";

// Builds the whole exclusion message from the names as the handler prints them, which are not
// always the names or the order given. For example, option followed by write is reported as "-w"
// and "-o", and voltage followed by sfl_device as "voltage" and "device".
std::string together(const std::string& a, const std::string& b)
{
    return TOGETHER + a + " and " + b + " together -- options are mutually exclusive";
}

// Each handler in the option table needs a row here with its option in last place;
// EveryHandlerHasItsCase fails otherwise. Rows don't depend on each other, because the state is
// reset before each one.
const HANDLER_CASE handler_cases[] = {
    // Exclusions, in both orders.
    {{{"device", "ZT1A"}, {"frequency", "10MHz"}}, false, together("device", "frequency")},
    {{{"frequency", "10MHz"}, {"device", "ZT1A"}}, false, together("frequency", "device")},
    {{{"operation", "p"}, {"write", nullptr}}, false, together("operation", "write")},
    {{{"write", nullptr}, {"operation", "p"}}, false, together("write", "operation")},
    {{{"option", "opt.txt"}, {"write", nullptr}}, false, together("-w", "-o")},
    // A second option file would take the place of the first: both are named.
    {{{"option", "opt.txt"}, {"option", "other.txt"}}, false, "More than one -o (opt.txt, other.txt) option specified"},
    {{{"option", "clock_divisor=2"}, {"option", "opt.txt"}}, true, "",
     [](const FRAMEWORK& f) {
         // A value of the form name=value goes to the option strings and doesn't count as an
         // option file, so the opt.txt after it is the first file and is accepted.
         EXPECT_EQ(f.m_option_strings, std::vector<std::string>{"clock_divisor=2"});
         EXPECT_EQ(f.m_option_file.filename(), "opt.txt");
     }},
    {{{"write", nullptr}, {"gen_ekp", nullptr}}, false, together("write", "gen_ekp")},
    {{{"gen_ekp", nullptr}, {"write", nullptr}}, false, together("gen_ekp", "write")},
    {{{"gen_ekp", nullptr}, {"convert", nullptr}}, false, together("gen_ekp", "convert")},
    {{{"voltage", "3.3"}, {"sfl_device", "ZT1A"}}, false, together("voltage", "device")},
    {{{"sfl_device", "ZT1A"}, {"count_dir", "up"}}, false, together("sfl_device", "count_dir")},
    {{{"device", "ZT1A"}, {"start_address", "0"}}, false, together("device", "start_address")},
    {{{"convert", nullptr}, {"info", nullptr}}, false, together("info", "convert")},
    // The update takes every file word: a run asked for beside it would
    // be dropped without a word.
    {{{"write", nullptr}, {"update_emb", nullptr}}, false, together("write", "update_emb")},
    {{{"update_emb", nullptr}, {"write", nullptr}}, false, together("update_emb", "write")},
    {{{"info", nullptr}, {"update_emb", nullptr}}, false, together("info", "update_emb")},
    {{{"gen_ekp", nullptr}, {"update_emb", nullptr}}, false, together("gen_ekp", "update_emb")},
    {{{"update_emb", nullptr}, {"gen_ekp", nullptr}}, false, together("update_emb", "gen_ekp")},
    {{{"convert", nullptr}, {"update_emb", nullptr}}, true, "",
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_output_type, ZCPG_OUT_UPDATE); }},
    {{{"info", nullptr}}, true, "",
     [](const FRAMEWORK& f) {
         EXPECT_EQ(f.m_output_type, ZCPG_OUT_INFO);
         // 0x41C has bits 2, 3, 4 and 10 set. It includes bit 2, the single bit update_emb leaves
         // in this mask, but not bit 0, the single bit convert leaves.
         EXPECT_EQ(f.m_accepted_input_mask, 0x41Cu);
     }},
    // Values.
    {{{"write", nullptr}}, true, "",
     [](const FRAMEWORK& f) {
         EXPECT_EQ(f.m_output_type, ZCPG_OUT_OPTION_FILE);
         EXPECT_EQ(f.m_option_file.filename(), "-w");
     }},
    {{{"write", ""}}, true, "", [](const FRAMEWORK& f) { EXPECT_TRUE(f.m_option_file.filename().empty()); }},
    {{{"operation", "pb"}}, true, "",
     [](const FRAMEWORK& f) { EXPECT_TRUE(f.m_svf_program && f.m_svf_blank_check && !f.m_svf_verify); }},
    {{{"operation", "vv"}}, true, "", [](const FRAMEWORK& f) { EXPECT_TRUE(f.m_svf_verify); }},
    {{{"operation", ""}}, true, "", [](const FRAMEWORK& f) { EXPECT_FALSE(f.m_svf_program); }},
    {{{"operation", "pv"}}, false, "Can't use program option with verify option to create Serial Vector Format File "
                                   "-- options are mutually exclusive"},
    {{{"operation", "bv"}}, false, "Can't use blank-check option"},
    {{{"operation", "p"}, {"operation", "v"}}, false, "Can't use program option with verify option"},
    {{{"operation", "ppp"}}, false, "Programming option \"ppp\" is illegal"},
    {{{"operation", "x"}}, false, "Programming option \"x\" is illegal"},
    {{{"voltage", "3.30"}}, true, "", [](const FRAMEWORK& f) { EXPECT_EQ(f.m_voltage, 3.3); }},
    {{{"voltage", "3"}}, false, "", [](const FRAMEWORK& f) { EXPECT_EQ(f.m_voltage, 3.0); }},
    {{{"start_address", "0X1F"}}, true, "", [](const FRAMEWORK& f) { EXPECT_EQ(f.m_start_address, 0x1Fu); }},
    {{{"start_address", "1f"}}, true, "", [](const FRAMEWORK& f) { EXPECT_EQ(f.m_start_address, 0x1Fu); }},
    // Read whole: a partial read would give another address.
    {{{"start_address", "12zz"}}, false, "Illegal hexadecimal address 12zz",
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_start_address, 0u); }},
    {{{"start_address", "0x1G"}}, false, "Illegal hexadecimal address 0x1G"},
    {{{"start_address", "zz"}}, false, "zz"},
    {{{"count_dir", "Down"}}, true, "", [](const FRAMEWORK& f) { EXPECT_FALSE(f.m_count_up); }},
    {{{"count_dir", "sideways"}}, false, "sideways"},
    {{{"configuration_mode", "asx4"}}, true, "",
     [](const FRAMEWORK& f) {
         // The mode name is matched without regard to case: "asx4" is taken, while the incomplete
         // "AS" in the next row is refused and leaves the default flag set.
         EXPECT_EQ(f.m_configuration_mode, 13u);
         EXPECT_FALSE(f.m_configuration_mode_default);
     }},
    {{{"configuration_mode", "AS"}}, false, "Programming option \"AS\" is illegal",
     [](const FRAMEWORK& f) { EXPECT_TRUE(f.m_configuration_mode_default); }},
    // A second value would replace the first without a word.
    {{{"configuration_mode", "AVSTx8"}, {"configuration_mode", "ASx4"}}, false,
     "More than one --configuration_mode (AVSTx8, ASx4) option specified",
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_configuration_mode, 20u); }},
    {{{"device", "ZS16"}, {"device", "ZS64"}}, false, "More than one --device (ZS16, ZS64) option specified",
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_device_name, "ZS16"); }},
    {{{"frequency", "10MHz"}, {"frequency", "1MHz"}}, false,
     "More than one --frequency (10MHz, 1MHz) option specified",
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_frequency, "10MHz"); }},
    {{{"voltage", "3.3"}, {"voltage", "2.5"}}, false, "More than one --voltage (3.3, 2.5) option specified",
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_voltage, 3.3); }},
    {{{"count_dir", "up"}, {"count_dir", "down"}}, false, "More than one --count_dir (up, down) option specified",
     [](const FRAMEWORK& f) { EXPECT_TRUE(f.m_count_up); }},
    {{{"start_address", "0x10"}, {"start_address", "0x20"}}, false,
     "More than one --start_address (0x10, 0x20) option specified",
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_start_address, 0x10u); }},
    {{{"device", "ZS128"}}, true, "",
     [](const FRAMEWORK& f) {
         // Naming this device is enough to move the mode away from the default. An unknown device
         // name, in the next row, is accepted by the handler too, but leaves the mode at 0.
         EXPECT_EQ(f.m_configuration_mode, 7u);
         EXPECT_FALSE(f.m_configuration_mode_default);
     }},
    {{{"device", "NO_SUCH_DEVICE"}}, true, "", [](const FRAMEWORK& f) { EXPECT_EQ(f.m_configuration_mode, 0u); }},
    {{{"key", "keys.txt:K1"}, {"key", "keys.txt:K2"}}, true, "",
     [](const FRAMEWORK& f) {
         // The first --key fills slot 1 and the second fills slot 2. The flag for both keys from
         // the first file stays false even though both name keys.txt, since each option brought
         // its own file.
         EXPECT_EQ(std::string(f.m_key_file_1), "keys.txt");
         EXPECT_EQ(f.m_key_id_1, "K1");
         EXPECT_EQ(std::string(f.m_key_file_2), "keys.txt");
         EXPECT_EQ(f.m_key_id_2, "K2");
         EXPECT_FALSE(f.m_both_keys_from_first_file);
     }},
    {{{"key", "C:\\keys\\k.txt:K1:K2"}}, true, "",
     [](const FRAMEWORK& f) {
         // The colon after the drive letter belongs to the path and doesn't separate a key: the
         // value splits into C:\keys\k.txt, K1 and K2. The backslashes are stored as forward
         // slashes.
         EXPECT_EQ(std::string(f.m_key_file_1), "C:/keys/k.txt");
         EXPECT_EQ(f.m_key_id_1, "K1");
         EXPECT_EQ(f.m_key_id_2, "K2");
         EXPECT_TRUE(f.m_first_key_slot_free);
     }},
    {{{"key", "keys.txt"}}, false, "keys.txt", [](const FRAMEWORK& f) { EXPECT_TRUE(f.m_key_programming); }},
    {{{"fw_source", "fw.zip@0x2"}}, true, "",
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_fw_sources, (std::map<uint32_t, std::string>{{2, "fw.zip"}})); }},
    {{{"fw_source", "fw.zip@-1"}}, true, "",
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_fw_sources, (std::map<uint32_t, std::string>{{~0u, "fw.zip"}})); }},
    {{{"fw_source", "fw.zip@x"}}, true, "",
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_fw_sources, (std::map<uint32_t, std::string>{{~0u, "fw.zip@x"}})); }},
    {{{"fw_source", "fw.zip"}, {"fw_source", "other.zip@-1"}}, false, "--fw_source"},
    {{{"bootloader", "boot.hex"}, {"bootloader", "boot.ihex"}}, false, "--bootloader"},
    {{{"bootloader", "boot.HEX"}}, false, "boot.HEX"},
    {{{"merge_msf", "1"}}, false, "1", [](const FRAMEWORK& f) { EXPECT_EQ(f.m_n_merge_in_file, 1); }},
    // More inputs than a command line holds: refused, no slots made.
    {{{"merge_msf", "2000000000"}}, false, "Total number of input files 2000000000 specified after merge_msf",
     [](const FRAMEWORK& f) { EXPECT_TRUE(f.m_merge_in_file.empty()); }},
    {{{"merge_pmsf", "3"}}, true, "",
     [](const FRAMEWORK& f) {
         // An accepted count makes one slot for each expected input at once, here 3. That is why
         // the count of 2000000000 above must be refused before the slots are made.
         EXPECT_EQ(f.m_merge_in_file.size(), 3u);
         EXPECT_EQ(f.m_output_type, ZCPG_OUT_PMSF);
     }},
    {{{"genpmsf", "missing.msf"}}, false, "missing.msf", [](const FRAMEWORK& f) { EXPECT_TRUE(f.m_gen_pmsf); }},
    {{{"smsf", "missing.smsf"}}, false, "missing.smsf", [](const FRAMEWORK& f) { EXPECT_TRUE(f.m_smsf_given); }},
    {{{"convert", nullptr}}, true, "",
     [](const FRAMEWORK& f) {
         EXPECT_TRUE(f.m_convert);
         EXPECT_EQ(f.m_output_type, ZCPG_OUT_COF);
         EXPECT_EQ(f.m_accepted_input_mask, 1u);
     }},
    {{{"frequency", "10MHz"}}, true, "", [](const FRAMEWORK& f) { EXPECT_EQ(f.m_frequency, "10MHz"); }},
    {{{"sfl_device", "ZT1A"}}, true, "", [](const FRAMEWORK& f) { EXPECT_EQ(f.m_hlpr_device_name, "ZT1A"); }},
    {{{"gen_ekp", nullptr}}, true, "",
     [](const FRAMEWORK& f) { EXPECT_TRUE(f.m_key_programming && f.m_output_type == ZCPG_OUT_EKP); }},
    {{{"genppb", "missing.psm"}}, false, "File name \"", [](const FRAMEWORK& f) { EXPECT_TRUE(f.m_gen_ppb); }},
    {{{"verify_invariance", "missing.msf"}}, false, "missing.msf",
     [](const FRAMEWORK& f) {
         // The flag and output type are set even though the missing file makes the handler refuse,
         // so a false return does not mean that the state is untouched.
         EXPECT_TRUE(f.m_verify_invariance);
         EXPECT_EQ(f.m_output_type, ZCPG_OUT_INFO);
     }},
    {{{"update_emb", nullptr}}, true, "",
     [](const FRAMEWORK& f) {
         EXPECT_TRUE(f.m_update_file && f.m_update_emb);
         EXPECT_EQ(f.m_output_type, ZCPG_OUT_UPDATE);
         EXPECT_EQ(f.m_accepted_input_mask, 4u);
     }},
    {{{"cvp", nullptr}}, true, "", [](const FRAMEWORK& f) { EXPECT_TRUE(f.m_cvp && !f.m_hps); }},
    {{{"hps", nullptr}}, true, "", [](const FRAMEWORK& f) { EXPECT_TRUE(f.m_hps && !f.m_iocsr); }},
    {{{"iocsr", nullptr}}, true, "", [](const FRAMEWORK& f) { EXPECT_TRUE(f.m_iocsr && !f.m_cvp); }},
    // Before convert the custom folder is not named at all.
    {{{"custom_db_dir", "/opt/db"}}, true, "",
     [](const FRAMEWORK&) { EXPECT_EQ(GFPDB_QSPI_MGR::get_db_custom_dir(), ""); }},
    {{{"convert", nullptr}, {"custom_db_dir", "/"}}, true, "",
     [](const FRAMEWORK&) { EXPECT_EQ(GFPDB_QSPI_MGR::get_db_custom_dir(), "/"); }},
    // A folder that cannot be read is refused naming it, and not named.
    {{{"convert", nullptr}, {"custom_db_dir", "/nonexistent"}}, false,
     "File name \"/nonexistent\" does not exist or can't be read",
     [](const FRAMEWORK&) { EXPECT_EQ(GFPDB_QSPI_MGR::get_db_custom_dir(), ""); }},
};

// Runs the table against the single framework instance. The options before the last only prepare
// the state; the last is run under a message capture and judged by its return value, its errors
// and the state it leaves. A failed ASSERT ends the whole test, so later rows are not run.
TEST(ZcpgOptions, EveryHandlerRefusesChecksAndStores)
{
    FRAMEWORK& framework = FRAMEWORK::instance();
    for (const HANDLER_CASE& c : handler_cases)
    {
        std::string line;
        // A null value is written as "(none) " because appending a null pointer to a std::string
        // is undefined.
        for (const GIVEN& g : c.options)
            line += std::string("--") + g.option + "=" + (g.value != nullptr ? g.value : "(none) ");
        SCOPED_TRACE(line);
        // The framework is shared by all cases, so what one row stored would otherwise trigger
        // exclusions or "More than one" errors in the next. The custom folder is held through
        // GFPDB_QSPI_MGR and is cleared separately.
        framework.reset_state();
        GFPDB_QSPI_MGR::set_db_custom_dir("");
        // Stops before the last option: with two options only index 0 runs here, and with one the
        // loop does nothing.
        for (size_t i = 0; i + 1 < c.options.size(); ++i)
            ASSERT_TRUE(give(c.options[i].option, c.options[i].value));
        // Created after the preparing options, so that only messages from the option under test
        // are counted.
        MSG_CAPTURE capture;
        EXPECT_EQ(give(c.options.back().option, c.options.back().value), c.accepted);
        const std::vector<std::string> errors = capture.texts(MSG_KIND_ERROR);
        if (c.accepted)
            EXPECT_TRUE(errors.empty()) << errors.front();
        else
        {
            // A refusal must post exactly one error, neither silence nor a second message. It is
            // an ASSERT because errors[0] is read next.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        }
        // Runs for refused rows too, which is how they show that a refused second value left the
        // first in place: ZS64 after ZS16 leaves ZS16.
        c.check(framework);
    }
    GFPDB_QSPI_MGR::set_db_custom_dir("");
}

// A flash of the custom database is a serial configuration device: after
// convert, the device and the custom folder move the mode to ASx1 in either
// order, and a .jic output takes the device's record from the database.
TEST(ZcpgOptions, ACustomFlashDeviceMovesTheModeToActiveSerial)
{
    namespace fs = std::filesystem;
    const fs::path dir = zentrel_test_folder("zcpg_custom_");
    std::ifstream in(fs::path(ZENTREL_SOURCE_DIR) / "h/test/schemas/data/gfpdb_required.xml");
    std::stringstream text;
    text << in.rdbuf();
    std::string document = text.str();
    // The 15 is the length of "<device_name>d<": 13 for the tag, one for the name and one for the
    // bracket that opens the closing tag. If the sample document lacks this text, find gives npos
    // and replace throws, so the test can't go on with an unchanged name.
    document.replace(document.find("<device_name>d<"), 15, "<device_name>MYQSPI<");
    zcpg_test::write_text(dir / "custom.xml", document);
    for (const bool device_first : {true, false})
    {
        SCOPED_TRACE(device_first);
        FRAMEWORK& f = FRAMEWORK::instance();
        f.reset_state();
        GFPDB_QSPI_MGR::set_db_custom_dir("");
        // Has to come before custom_db_dir in both orders, because without convert that option is
        // accepted but the folder is not set, and MYQSPI would stay unknown.
        ASSERT_TRUE(give("convert", nullptr));
        if (device_first)
        {
            ASSERT_TRUE(give("device", "MYQSPI"));
        }
        ASSERT_TRUE(give("custom_db_dir", dir.c_str()));
        if (!device_first)
        {
            ASSERT_TRUE(give("device", "MYQSPI"));
        }
        // With the device first, its name can't be found until the folder arrives, so
        // custom_db_dir must look at the device again. In the other order the device handler finds
        // it straight away. Both must end in the same mode.
        EXPECT_EQ(f.m_configuration_mode, 7u);
        EXPECT_FALSE(f.m_configuration_mode_default);
        ASSERT_TRUE(f.process_file_argument("in.sof"));
        ASSERT_TRUE(f.process_file_argument("out.jic"));
        EXPECT_TRUE(f.post_check_arguments());
    }
    // Sets the folder directly, so that the lookup below doesn't rest on what the loop left
    // behind.
    GFPDB_QSPI_MGR::set_db_custom_dir(dir.string());
    // The lookup makes a new record that the caller owns, hence the unique_ptr.
    const std::unique_ptr<PGM_DEVICE> record(PGM_DEVICE_INDEX::create_new_asc_device("MYQSPI"));
    EXPECT_EQ(record->get_family_type(), DEV_FAMILY_ASC);
    EXPECT_EQ(record->get_name(), "MYQSPI");
    EXPECT_EQ(record->get_jtag_info(), nullptr);
    GFPDB_QSPI_MGR::set_db_custom_dir("");
}

// Guards the table of cases against a handler added without a test. Only the last option of a case
// counts, since the earlier ones are not judged. Rows without a handler are help topics and are
// skipped.
TEST(ZcpgOptions, EveryHandlerHasItsCase)
{
    for (const ZEXE_OPTION_DEFINITION* row = zcpg_option_def; row->long_name != nullptr; ++row)
    {
        if (row->handler == nullptr)
            continue;
        bool found = false;
        for (const HANDLER_CASE& c : handler_cases)
            found = found || std::strcmp(c.options.back().option, row->long_name) == 0;
        EXPECT_TRUE(found) << row->long_name;
    }
}

// Pins the size and the ends of the option table. With 39 entries and 27 handlers, 12 rows are
// help topics; the closing null row is not counted, so the last entry is at index 38. Adding an
// option means changing these numbers.
TEST(ZcpgOptions, TheTableHoldsThirtyNineEntriesInOrder)
{
    size_t count = 0;
    size_t handlers = 0;
    for (const ZEXE_OPTION_DEFINITION* row = zcpg_option_def; row->long_name != nullptr; ++row, ++count)
    {
        handlers += row->handler != nullptr;
        EXPECT_STREQ(row->help_file, "zcpg.options.hlp");
        // Checks both directions: a help topic must have no handler, and any other row must have
        // one.
        EXPECT_EQ(row->handler == nullptr, row->kind == ACF_VARIABLE_TYPE_HELP_TOPIC) << row->long_name;
    }
    EXPECT_EQ(count, 39u);
    EXPECT_EQ(handlers, 27u);
    EXPECT_STREQ(zcpg_option_def[0].long_name, "app_description");
    EXPECT_STREQ(zcpg_option_def[38].long_name, "custom_db_dir");
    // find_option's result is used without a null check here and below, so these names must stay
    // in the table.
    EXPECT_EQ(find_option("write")->kind, ACF_VARIABLE_TYPE_FLAG);
    EXPECT_TRUE(find_option("gen_ekp")->hidden && find_option("iocsr")->hidden && find_option("app_description")->hidden);
}

TEST(ZcpgOptions, TheFrameworkRefusesTclAndGruntMode)
{
    MSG_CAPTURE capture;
    EXPECT_FALSE(msg_run_guarded([] { FRAMEWORK::instance().set_tcl_mode(true); }));
    EXPECT_FALSE(msg_run_guarded([] { FRAMEWORK::instance().set_grunt_mode(true); }));
    // One capture spans both calls, so this checks the two texts, their order and that no other
    // internal error was posted.
    EXPECT_EQ(capture.texts(MSG_KIND_INTERNAL_ERROR),
              (std::vector<std::string>{"TCL not support for ZCPG", "grunt mode not supported for ZCPG"}));
    EXPECT_STREQ(FRAMEWORK::instance().get_exe_name(), "zentrel_cpf");
    EXPECT_STREQ(FRAMEWORK::instance().get_app_name(), "Convert_programming_file");
}

}  // namespace

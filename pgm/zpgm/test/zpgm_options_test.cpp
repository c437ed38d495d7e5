// The option table of zentrel_pgm: every option is accepted, checked and
// recorded in the framework object. Each case calls the handlers of the
// table by long name, as the framework's parser does, and looks at the
// members, the result, the message posted and what went to standard error.
#include "zpgm_cmd.h"
#include "zpgm_framework.h"
#include "zpgm_msgs.h"

#include "flashdb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

namespace {

using FRAMEWORK = ZPGM_FRAMEWORK;

const ZEXE_OPTION_DEFINITION* find_option(const char* name)
{
    for (const ZEXE_OPTION_DEFINITION* row = zpgm_option_def; row->long_name != nullptr; ++row)
        if (std::strcmp(row->long_name, name) == 0)
            return row;
    return nullptr;
}

// Runs the option's handler; false when the option is refused.
bool give(const char* name, const char* value = nullptr)
{
    const ZEXE_OPTION_DEFINITION* row = find_option(name);
    EXPECT_NE(row, nullptr) << name;
    EXPECT_NE(row->handler, nullptr) << name;
    return row != nullptr && row->handler != nullptr && row->handler(row->kind, value);
}

struct OPTION_CASE
{
    const char* option;
    const char* value;
    std::function<void(FRAMEWORK&)> prepare;  // the state the case starts from
    std::function<void(const FRAMEWORK&)> check;
    bool accepted = true;
    unsigned message = 0;          // the error posted, 0 for none
    const char* error_output = "";  // what goes to standard error besides messages
};

void no_preparation(FRAMEWORK&) {}
void no_mode(FRAMEWORK& f)
{
    f.m_mode = PGM_MODE_NOT_GIVEN;
}

#define FLAG_CASE(option, member) \
    OPTION_CASE{option, nullptr, [](FRAMEWORK& f) { f.member = false; }, \
                [](const FRAMEWORK& f) { EXPECT_TRUE(f.member); }}

const OPTION_CASE option_cases[] = {
    FLAG_CASE("auto", m_auto_detect),
    FLAG_CASE("bgp", m_background_programming),
    FLAG_CASE("cdf", m_save_cdf),
    FLAG_CASE("initcfg", m_init_configuration),
    FLAG_CASE("non_volatile_key", m_non_volatile_key),
    FLAG_CASE("list", m_list_hardware),
    FLAG_CASE("ufp", m_ufp),
    FLAG_CASE("tova2", m_ufp),
    FLAG_CASE("haltcc", m_halt_config_controller),
    FLAG_CASE("force", m_force),
    FLAG_CASE("erase_all", m_ufp_erase_all),
    FLAG_CASE("program", m_ufp_program),
    FLAG_CASE("verify", m_ufp_verify),
    FLAG_CASE("go", m_ufp_go),
    FLAG_CASE("debug", m_ufp_debug),
    FLAG_CASE("kelso", m_ufp_kelso),
    FLAG_CASE("onchip", m_ufp_onchip),
    FLAG_CASE("kelsq", m_ufp_kelsq),
    FLAG_CASE("kelsq2", m_ufp_kelsq2),
    FLAG_CASE("mmu", m_ufp_mmu),
    FLAG_CASE("accept_bad_sysid", m_ufp_accept_bad_sysid),
    FLAG_CASE("quiet", m_ufp_quiet),
    FLAG_CASE("dualdie", m_ufp_dualdie),
    FLAG_CASE("host_mode", m_ufp_host_mode),
    {"no_keep_nearby", nullptr, [](FRAMEWORK& f) { f.m_ufp_keep_nearby = true; },
     [](const FRAMEWORK& f) { EXPECT_FALSE(f.m_ufp_keep_nearby); }},
    {"cable", "ByteLancer II [USB-0]", [](FRAMEWORK& f) { f.m_cable_name.clear(); f.m_ufp_hw_name.clear(); },
     [](const FRAMEWORK& f) {
         EXPECT_EQ(f.m_cable_name, "ByteLancer II [USB-0]");
         EXPECT_EQ(f.m_ufp_hw_name, "ByteLancer II [USB-0]");
     }},
    // A second cable is refused and the first stays.
    {"cable", "USB-1", [](FRAMEWORK& f) { f.m_cable_name = "USB-0"; },
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_cable_name, "USB-0"); }, false, 213044},
    {"mode", "JTAG", no_mode, [](const FRAMEWORK& f) { EXPECT_EQ(f.m_mode, PGM_JTAG); }},
    {"mode", "jtag", no_mode, [](const FRAMEWORK& f) { EXPECT_EQ(f.m_mode, PGM_JTAG); }},
    {"mode", "Jtag", no_mode, [](const FRAMEWORK& f) { EXPECT_EQ(f.m_mode, PGM_JTAG); }},
    {"mode", "PS", no_mode, [](const FRAMEWORK& f) { EXPECT_EQ(f.m_mode, PGM_PASSIVE_SERIAL); }},
    {"mode", "ps", no_mode, [](const FRAMEWORK& f) { EXPECT_EQ(f.m_mode, PGM_PASSIVE_SERIAL); }},
    {"mode", "sd", no_mode, [](const FRAMEWORK& f) { EXPECT_EQ(f.m_mode, PGM_IN_SOCKET); }},
    {"mode", "AS", no_mode, [](const FRAMEWORK& f) { EXPECT_EQ(f.m_mode, PGM_ACTIVE_SERIAL); }},
    {"mode", "asx4", no_mode, [](const FRAMEWORK& f) { EXPECT_EQ(f.m_mode, PGM_ACTIVE_SERIAL); }},
    {"mode", "as_x1", no_mode, [](const FRAMEWORK& f) { EXPECT_EQ(f.m_mode, PGM_ACTIVE_SERIAL); }},
    // A second mode is taken when it names the same one, and refused (the
    // first staying) when it names another.
    {"mode", "jtag", [](FRAMEWORK& f) { f.m_mode = PGM_JTAG; },
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_mode, PGM_JTAG); }},
    {"mode", "AS", [](FRAMEWORK& f) { f.m_mode = PGM_JTAG; },
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_mode, PGM_JTAG); }, false, 19442},
    {"mode", "JTAGX", [](FRAMEWORK& f) { f.m_mode = PGM_JTAG; },
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_mode, PGM_MODE_NOT_GIVEN); }, false, 213000},
    {"mode", "P", [](FRAMEWORK& f) { f.m_mode = PGM_JTAG; },
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_mode, PGM_MODE_NOT_GIVEN); }, false, 213000},
    {"operation", "p;a.sof", [](FRAMEWORK& f) { f.m_operations.clear(); },
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_operations, std::list<std::string>{"p;a.sof"}); }},
    {"pr", "a.rbf@1", [](FRAMEWORK& f) { f.m_pr_operations.clear(); f.m_pr = false; },
     [](const FRAMEWORK& f) {
         EXPECT_EQ(f.m_pr_operations, std::list<std::string>{"a.rbf@1"});
         EXPECT_TRUE(f.m_pr);
     }},
    {"trace", "log.txt", [](FRAMEWORK& f) { f.m_trace_operations.clear(); f.m_trace = false; },
     [](const FRAMEWORK& f) {
         EXPECT_EQ(f.m_trace_operations, std::list<std::string>{"log.txt"});
         EXPECT_TRUE(f.m_trace);
     }},
    {"operation", nullptr, [](FRAMEWORK& f) { f.m_operations.clear(); },
     [](const FRAMEWORK& f) { EXPECT_TRUE(f.m_operations.empty()); }, false},
    {"bsdl", "chip.bsd", [](FRAMEWORK& f) { f.m_bsdl = false; },
     [](const FRAMEWORK& f) {
         EXPECT_TRUE(f.m_bsdl);
         EXPECT_EQ(std::string(f.m_bsdl_zud_path), "chip.bsd");
     }},
    {"import_zud", "in.zud", [](FRAMEWORK& f) { f.m_import_zud = false; },
     [](const FRAMEWORK& f) {
         EXPECT_TRUE(f.m_import_zud);
         EXPECT_EQ(std::string(f.m_bsdl_zud_path), "in.zud");
     }},
    {"export_zud", "out.zud", [](FRAMEWORK& f) { f.m_export_zud = false; },
     [](const FRAMEWORK& f) {
         EXPECT_TRUE(f.m_export_zud);
         EXPECT_EQ(std::string(f.m_bsdl_zud_path), "out.zud");
     }},
    {"device", "3", no_preparation,
     [](const FRAMEWORK& f) {
         EXPECT_EQ(f.m_device_index, 3);
         EXPECT_EQ(f.m_ufp_device_index, 3);
     }},
    // A position is digits only: a soft-CPU flash run says so and lets its
    // engine refuse the run, any other run refuses the option.
    {"device", "1x", [](FRAMEWORK& f) { f.m_ufp = true; f.m_ufp_bad_argument = false; },
     [](const FRAMEWORK& f) {
         EXPECT_EQ(f.m_device_index, 3);
         EXPECT_TRUE(f.m_ufp_bad_argument);
     }, true, 0, "Error: You must pass a positive integer as an argument to --device\n\n"},
    {"device", "x", [](FRAMEWORK& f) { f.m_ufp = false; },
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_device_index, 3); }, false},
    {"instance", "2", no_preparation, [](const FRAMEWORK& f) { EXPECT_EQ(f.m_ufp_instance_id, 2); }},
    {"base", "1000", no_preparation, [](const FRAMEWORK& f) { EXPECT_EQ(f.m_ufp_base_address, 0x1000u); }},
    {"base", "0x2000", no_preparation, [](const FRAMEWORK& f) { EXPECT_EQ(f.m_ufp_base_address, 0x2000u); }},
    {"csr", "ff0", no_preparation, [](const FRAMEWORK& f) { EXPECT_EQ(f.m_ufp_csr_base_address, 0xFF0u); }},
    {"sidp", "0x40", no_preparation, [](const FRAMEWORK& f) { EXPECT_EQ(f.m_ufp_sidp_address, 0x40u); }},
    {"id", "0x10", [](FRAMEWORK& f) { f.m_ufp_sysid_given = false; },
     [](const FRAMEWORK& f) {
         EXPECT_EQ(f.m_ufp_sysid, 16u);
         EXPECT_TRUE(f.m_ufp_sysid_given);
     }},
    {"id", "010", no_preparation, [](const FRAMEWORK& f) { EXPECT_EQ(f.m_ufp_sysid, 8u); }},
    {"timestamp", "12", [](FRAMEWORK& f) { f.m_ufp_timestamp_given = false; },
     [](const FRAMEWORK& f) {
         EXPECT_EQ(f.m_ufp_timestamp, 12u);
         EXPECT_TRUE(f.m_ufp_timestamp_given);
     }},
    {"read", "back.srec", no_preparation, [](const FRAMEWORK& f) { EXPECT_EQ(f.m_ufp_read_filename, "back.srec"); }},
    {"read", "", [](FRAMEWORK& f) { f.m_ufp_read_filename = "earlier.srec"; },
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_ufp_read_filename, "earlier.srec"); }},
    {"override", "ovr.txt", no_preparation,
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_ufp_override_filename, "ovr.txt"); }},
    {"override", "", [](FRAMEWORK& f) { f.m_ufp_override_filename.clear(); },
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_ufp_override_filename, ""); }},
    {"width", "16", [](FRAMEWORK& f) { f.m_ufp_bad_argument = false; },
     [](const FRAMEWORK& f) {
         EXPECT_EQ(f.m_ufp_width, 16);
         EXPECT_FALSE(f.m_ufp_bad_argument);
     }},
    {"width", "8", no_preparation, [](const FRAMEWORK& f) { EXPECT_EQ(f.m_ufp_width, 8); }},
    {"width", "32", no_preparation, [](const FRAMEWORK& f) { EXPECT_EQ(f.m_ufp_width, 32); }},
    {"width", "0x10", no_preparation, [](const FRAMEWORK& f) { EXPECT_EQ(f.m_ufp_width, 16); }},
    {"width", "24", [](FRAMEWORK& f) { f.m_ufp_width = 8; f.m_ufp_bad_argument = false; },
     [](const FRAMEWORK& f) {
         EXPECT_EQ(f.m_ufp_width, 8);
         EXPECT_TRUE(f.m_ufp_bad_argument);
     },
     true, 0, "Error: Valid widths are 8, 16 and 32\n\n"},
    {"width", "64", [](FRAMEWORK& f) { f.m_ufp_bad_argument = false; },
     [](const FRAMEWORK& f) { EXPECT_TRUE(f.m_ufp_bad_argument); }, true, 0,
     "Error: Valid widths are 8, 16 and 32\n\n"},
    {"width", "0", [](FRAMEWORK& f) { f.m_ufp_bad_argument = false; },
     [](const FRAMEWORK& f) { EXPECT_TRUE(f.m_ufp_bad_argument); }, true, 0,
     "Error: Valid widths are 8, 16 and 32\n\n"},
    {"erase", "0x100+0x40", no_preparation,
     [](const FRAMEWORK& f) {
         EXPECT_EQ(f.m_ufp_erase_start, 0x100u);
         EXPECT_EQ(f.m_ufp_erase_length, 0x40u);
     }},
    {"erase", "16-48", no_preparation,
     [](const FRAMEWORK& f) {
         EXPECT_EQ(f.m_ufp_erase_start, 16u);
         EXPECT_EQ(f.m_ufp_erase_length, 32u);
     }},
    {"erase", "48-16", [](FRAMEWORK& f) { f.m_ufp_bad_argument = false; },
     [](const FRAMEWORK& f) { EXPECT_TRUE(f.m_ufp_bad_argument); }, true, 0,
     "Error: You must pass a valid byte range to --erase\n\n"},
    {"read_bytes", "4,8", no_preparation,
     [](const FRAMEWORK& f) {
         EXPECT_EQ(f.m_ufp_read_start, 4u);
         EXPECT_EQ(f.m_ufp_read_length, 8u);
     }},
    {"read_bytes", "four", [](FRAMEWORK& f) { f.m_ufp_bad_argument = false; },
     [](const FRAMEWORK& f) { EXPECT_TRUE(f.m_ufp_bad_argument); }, true, 0,
     "Error: You must pass a valid byte range to --read_bytes\n\n"},
    {"key_storage", "BBRAM", [](FRAMEWORK& f) { f.m_key_storage.clear(); },
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_key_storage, "BBRAM"); }},
    {"password", "pass.txt", [](FRAMEWORK& f) { f.m_password_file.clear(); },
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_password_file, "pass.txt"); }},
    // The same storage again in another case is no second value; another
    // storage or pass-phrase file is, and the first stays.
    {"key_storage", "bbram", [](FRAMEWORK& f) { f.m_key_storage = "BBRAM"; },
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_key_storage, "bbram"); }},
    {"key_storage", "EFUSE", [](FRAMEWORK& f) { f.m_key_storage = "BBRAM"; },
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_key_storage, "BBRAM"); }, false, 19442},
    {"password", "other.txt", [](FRAMEWORK& f) { f.m_password_file = "pass.txt"; },
     [](const FRAMEWORK& f) { EXPECT_EQ(f.m_password_file, "pass.txt"); }, false, 19442},
    {"bkp_options", "bkp.txt", [](FRAMEWORK& f) { f.m_bkp_options = false; },
     [](const FRAMEWORK& f) {
         EXPECT_EQ(f.m_bkp_options_file, "bkp.txt");
         EXPECT_TRUE(f.m_bkp_options);
     }},
    {"bkp_test", nullptr, [](FRAMEWORK& f) { f.m_run_device_flow = true; },
     [](const FRAMEWORK& f) {
         EXPECT_TRUE(f.m_bkp_test);
         EXPECT_FALSE(f.m_run_device_flow);
     }},
    {"custom_db_dir", "/", no_preparation,
     [](const FRAMEWORK&) { EXPECT_EQ(GFPDB_QSPI_MGR::get_db_custom_dir(), "/"); }},
    {"custom_db_dir", "/nonexistent", no_preparation,
     [](const FRAMEWORK&) { EXPECT_EQ(GFPDB_QSPI_MGR::get_db_custom_dir(), "/"); }, false, 213009},
};

TEST(ZpgmOptions, EveryOptionIsAcceptedCheckedAndRecorded)
{
    ZPGM_FRAMEWORK& framework = ZPGM_FRAMEWORK::instance();
    for (const OPTION_CASE& c : option_cases)
    {
        SCOPED_TRACE(std::string("--") + c.option + "=" + (c.value != nullptr ? c.value : "(none)"));
        c.prepare(framework);
        MSG_CAPTURE capture;
        testing::internal::CaptureStderr();
        EXPECT_EQ(give(c.option, c.value), c.accepted);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.error_output);
        c.check(framework);
        const std::vector<MSG_CAPTURED> errors = capture.of_kind(MSG_KIND_ERROR);
        if (c.message == 0)
            EXPECT_TRUE(errors.empty());
        else
        {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].id, c.message);
        }
    }
}

TEST(ZpgmOptions, EveryOptionOfTheTableIsCovered)
{
    std::set<std::string> covered;
    for (const OPTION_CASE& c : option_cases)
        covered.insert(c.option);
    unsigned rows = 0;
    for (const ZEXE_OPTION_DEFINITION* row = zpgm_option_def; row->long_name != nullptr; ++row, ++rows)
    {
        SCOPED_TRACE(row->long_name);
        EXPECT_STREQ(row->help_file, "zpgm.options.hlp");
        if (row->kind == ACF_VARIABLE_TYPE_HELP_TOPIC)
            EXPECT_EQ(row->handler, nullptr);
        else
            EXPECT_TRUE(covered.count(row->long_name)) << "no case for this option";
    }
    EXPECT_EQ(rows, 51u);
}

TEST(ZpgmOptions, ModeValueIsAnErrorNamingTheWord)
{
    MSG_CAPTURE capture;
    EXPECT_FALSE(give("mode", "serial"));
    EXPECT_EQ(capture.texts(MSG_KIND_ERROR),
              std::vector<std::string>{
                  "Programming mode serial is illegal. Refer to --help for legal programming modes."});
}

}  // namespace

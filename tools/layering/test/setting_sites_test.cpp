// Settings that name a program, a folder whose programs or scripts run, a
// host, a user or a trust file come only from the trusted lookup
// (cfg_get_trusted_value), never from a zentrel.ini that merely lies in the
// working folder. Every named setting the tree reads is on one of the two
// tables below: a new one fails the test until it is sorted, and one of the
// trusted table read by the plain lookup fails it too.
#include "product_sources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What listens, runs or is trusted: each from the user's own settings only.
const std::set<std::string> trusted_settings = {
    "ZENTREL_SIM_BOARDS",               // the boards, whose files the simulator reads and whose state it writes
    "tova2_gdb_server_listen_address",  // what the debug server listens on
    "PGM_COMMON_REPORT_MAIL_PERL",      // the interpreter the report mail runs
    "PGM_COMMON_REPORT_MAIL_RELAY",     // the host the report mail goes to
    "PGMD_PLTV_PROGRAM_FOLDER",         // the folder whose zentrel_pgm and zentrel_cpf the board test runs
    "PGMD_PLTV_SCRIPT_FOLDER",          // the folder of the power scripts the board test runs
    "PGMD_PLTV_REMOTE_UPDATE_FOLDER",   // the folder of the remote-update scripts
    "PGMD_PLTV_PYTHON_SRC",             // the interpreter of the power scripts
    "PGMD_PLTV_POWER_HOST",             // the power host and its user, logged into
    "PGMD_PLTV_POWER_USER",
    "PGMD_PLTV_SCRIPT_HOST",            // the script host and its user, logged into
    "PGMD_PLTV_SCRIPT_USER",
    "PGMDQ_POF_IMAGE_HOST",             // the cross-checker's hosts and share
    "PGMDQ_POF_IMAGE_SHARE",
    "PGMDQ_POF_EMULATOR_HOST",
    "PGMDQ_POF_KNOWN_HOSTS",            // the known-hosts file ssh's strict check trusts
    "PGMDQ_POF_FIRST_SITE_SHARE_DIR",   // the share folders whose converters the checker runs
    "PGMDQ_POF_SECOND_SITE_SHARE_DIR",
    "PGMDQ_POF_TEST_SHORT_DIR",
    "FID_REGTEST_OUTPUT_FILE",          // the file fault injection's regression output empties and writes
    "MSG_DEBUG",                        // the file debug lines are appended to
};

// How a run goes, never what runs or where it connects: any settings file.
const std::set<std::string> plain_settings = {
    "BITASM_SWIZZLE_DATA", "BITASM_THREAD_COUNT", "BITASM_UNSWIZZLE_DATA", "CPFQ_ENABLE_CPF_ADVANCED_OPTIONS",
    "ENABLE_BRELK10_ACTIVE_SERIAL", "FIDQ_CHECK_PHANTOM_BIT", "FID_ALLOW_INJECTION_INTERVAL_TIME",
    "FID_BYPASS_SIGNATURE_CHECKING", "FID_ENABLE_DA_RANDOM_SEQUENCE_TEST", "FID_ENABLE_RANDOM_SEQUENCE_TEST",
    "FID_EXTENSIVE_RANDOM_SEQUENCE_TEST", "FID_LOGIN_ACCESS_VALUE_WORDS", "FID_LOGIN_CRC16_LIST",
    "FID_LOGIN_MAIL_DOMAIN", "FID_LOGIN_MAIL_SENDER", "FID_LOGIN_SETTING_NAME_WORDS", "FID_LOGIN_SUPERUSER_WORDS",
    "FID_RANDOM_SEQUENCE_TEST_SKIP_SYSTEM_ERROR", "FID_SHOW_EXTRA_MSG", "FID_SHOW_FRAME_TEST_MSG", "HALT_ON_CHIP_CC",
    "MSG_SUPPRESSED_IDS", "PFG_ALWAYS_ALLOW_SAVE_FILE", "PGMDQ_POF_DIE_FILE",
    "PGMDQ_RECURSIVE_PERSONEL_TEST", "PGMD_PLTV_POWER_PASSWORD", "PGMD_PLTV_POWER_UNIT", "PGMD_SFL_PROJECT_ROOT",
    "PGME_ALLOW_ALL_SMALLER_FILE", "PGME_ALLOW_INVALID_FAMILY", "PGME_BRELK10_USE_PAGE_ERASE",
    "PGME_DISABLE_EKP_SNOB_MODE", "PGME_JTAG_PGM_EXTRA_TCK_CYCLES", "PGME_JTAG_PGM_POR_DELAY",
    "PGME_NPFL_DISABLE_VERIFY_WITH_HEADER", "PGME_NPFL_EXTENDED_DEBUG", "PGME_NPFL_FULL_CHIP_ERASE",
    "PGME_PFL_EXTENSIVE_DEBUG_MSG", "PGME_PFL_FLASH_SKIP_EMPTY_DATA", "PGME_PFL_G18_AREA_PROGRAMMING", "PGME_PIR_KEY",
    "PGME_REVERT_TALLOW_ALGO", "PGME_SFL_FACTORY_OPTION_ONLY", "PGMIO_CREATE_CVP_FILES", "PGM_ALLOW_MARRELE_DEVICE",
    "PGM_ALLOW_MARRELE_POF_IN_TALLOW", "PGM_ALLOW_TALLOW_DEVICE", "PGM_ALLOW_TALLOW_POF_IN_MARRELE",
    "PGM_ASC_SST_NO_POLL", "PGM_BRELK10_POF_SPEEDMODE", "PGM_COMMON_REPORT_MAIL_ADDRESSES", "PGM_COMMON_STREAM_KEY",
    "PGM_CPF_CVP_IN_FRONT", "PGM_CPF_CVP_IN_PROPERTIES", "PGM_CPF_ENABLE_CIC", "PGM_CVP_DS_ALLOW_EXT_SPI_CLK",
    "PGM_ENABLE_BRELK2_IO_SAG_WORKAROUND", "PGM_ENABLE_FAULT_INJECTION_EXTRA_FEATURE", "PGM_ENHANCED_SFL_POLL_STATUS",
    "PGM_ENHANCED_SFL_SECTOR_ERASE_STATIC_WAIT", "PGM_ENHANCED_SFL_SWITCH_VERSION", "PGM_FLASH_BUFF_PGM_PULSE_US",
    "PGM_FLASH_USE_WORD_PGM_MODE", "PGM_FLASH_WORD_PGM_PULSE_US", "PGM_IP_FAST_CABLE_EXTRA_CLK",
    "PGM_IP_FORCE_USE_FAST_LANCER", "PGM_KELSQ_COMPATIBLE_OLD_FAMILY", "PGM_KELSQ_ENABLE_FOUR_BYTE_ADDRESSING",
    "PGM_KELSQ_OPERATE_AT_SINGLE_MODE", "PGM_KELSQ_OVERWRITE_AUTO_SETTING", "PGM_KELSQ_REG_VALUE",
    "PGM_ORI_AUTO_DETECT", "PGM_PARTS_MARKER_SIGNATURE", "PGM_PFL_DEFAULT_MODE", "PGM_PFL_FIFOSM_N_READ_STATUS",
    "PGM_PFL_FIFOSM_N_RETRY", "PGM_PFL_FIFOSM_N_SECOND_ATTEMPTS", "PGM_PFL_FIFOSM_N_THIRD_ATTEMPTS",
    "PGM_PFL_IGNORE_FLASH_DEVICE_ID_MISMATCH", "PGM_PFL_OVERWRITE_FIFOSM_N_READ_STATUS", "PGM_PFL_PGM_N_RETRY",
    "PGM_PFL_QSPI_MFC", "PGM_PREVENT_SOLN_TALLOW_ON_SOLN", "PGM_QPFL_BULK_ERASE", "PGM_QPFL_NUMONYX_SPECIAL_REG_DEBUG",
    "PGM_QPFL_POLL_STATUS", "PGM_QPFL_READ_EXTRA_ID", "PGM_QSPI_GENERIC_FLASH_NAME", "PGM_REVERT_OLD_AUTO_DETECT_FLOW",
    "PGM_SFL_POLL_STATUS", "PGMWQ_REGTEST_REQUEST_HARDWARE_INFO", "ZENTREL_SIM_BENCH",
    "ZPGM_FIND_HW_TIMEOUT_MS", "auto_usercode", "brelkii_background_programming", "brelkii_override",
    "cpfq_enable_tcl_console", "cpfq_ignore_pr_region_vertical_overlap", "cpfq_test_key", "erase_blocks",
    "perform_asc_sector_erase", "perform_enhanced_asc_bulk_erase", "pgm_allow_brelk10_as_multi_device_configuration",
    "pgm_allow_cfi4g", "pgm_allow_drvv_pr_compression", "pgm_allow_int_conf_img_in_asc", "pgm_enable_old_pfl_node_id",
    "pgm_enable_tovaii_flash_programming", "pgm_uni_engine_test_device_pos", "pgme_asc_sector_mode",
    "pgme_brelkii_es_stringent_verify", "pgme_ignore_verify_after_programming", "pgme_pr_double_cycle",
    "pgme_sfl_legacy_auto_detect_flow", "pgme_sram_max_shift_size", "pgmio_ekp_transport_key", "pgmio_regtest",
    "pgmio_write_pr_text_file", "pgmtq_auto_adjust_runtest_tck", "pgmtq_force_no_freq_setting_support",
    "pgmw_add_prpof_skip_device_check", "pgmw_enable_key2", "pgmw_enable_save_file", "pgmw_show_encryption_dlg",
    "pgmwq_enable_brelk_siid_detect", "pgmwq_enable_tcl_console", "pgmwq_netlancer_search_ip",
    "pgmwq_netlancer_search_polls", "pgmwq_netlancer_search_port", "pgmwq_regtest_request_hardware_info",
    "tallow_skip_bottom_boot_during_program", "use_clkusr_during_programming",
};

// Reads whose name is made at run time, each of a family that names none of
// the trusted kind, or a helper that passes its caller's name on.
struct COMPUTED_READ
{
    const char* file;
    const char* argument;
    const char* reason;
};
const COMPUTED_READ computed_reads[] = {
    {"pgm/common/pgm_common_ini.cpp", "key.name", "the built-in table of guarded keys and switches"},
    {"pgm/common/pgm_common_ini.cpp", "key_name(PGM_COMMON_INI_BOOLEAN_ENUM_LIST", "the built-in switch table"},
    {"pgm/common/pgm_common_ini.cpp", "key_name(PGM_COMMON_INI_INTEGER_ENUM_LIST", "the built-in number table"},
    {"pgm/common/pgm_common_ini.cpp", "key_name(PGM_COMMON_INI_STRING_ENUM_LIST", "the built-in text table"},
    {"pgm/common/pgm_common_ini.cpp", "ini", "a guarded key by its name"},
    {"pgm/common/pgm_debug.cpp", "name", "the debug switch of a module"},
    {"pgm/fidq/gui/fidq_login_lock.cpp", "name", "the login's access words"},
    {"pgm/fidq/gui/fidq_login_lock.cpp", "setting_name", "the login's access words"},
    {"pgm/cpfq/cpfq_frame_wnd_device.cpp", "traits.as_setting", "a device's active-serial switch"},
    {"pgm/pgme/run_order/pgme_isp_step.cpp", "m_setting", "a programming step's switch"},
    {"platform/sealstream/seal_format.cpp", "\"SealProductKey\" +", "a product's sealing key, by its number"},
    {"pgm/pgmdq/pgmd_pltv_power.cpp", "name", "folder_setting: its callers' names are read as trusted ones"},
    {"pgm/pgmdq/pgmdq_pof_checker_tree.cpp", "name", "folder_setting: its callers' names are read as trusted ones"},
};

struct READ
{
    std::string file;
    std::string argument;  // the first argument as written
    std::string name;      // the setting's name, when it could be told
    bool trusted = false;
};

// A constant's text: `NAME = "text"` in the file itself or a header beside it.
std::string constant_text(const fs::path& file, const std::string& constant)
{
    const std::regex definition("\\b" + constant + R"re(\s*=\s*"([^"]+)")re");
    std::vector<fs::path> places = {file};
    for (const fs::directory_entry& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().extension() == ".h")
            places.push_back(entry.path());
    for (const fs::path& place : places)
    {
        std::smatch match;
        const std::string text = layering::file_text(place);
        if (std::regex_search(text, match, definition))
            return match[1];
    }
    return "";
}

// Every named-setting read of the tree (the settings layer and tests aside);
// folder_setting("...") is a trusted read of its own.
std::vector<READ> setting_reads(const fs::path& root)
{
    const std::regex call(R"(\b(cfg_get_value|cfg_get_int_value|cfg_is_on|cfg_get_trusted_value|folder_setting)\s*\(\s*([^,)]+))");
    const std::regex literal(R"(^"([^"]*)\"$)");
    const std::regex identifier(R"(^[A-Za-z_][A-Za-z0-9_]*$)");
    std::vector<READ> reads;
    for (const fs::path& source : layering::product_sources(root))
    {
        // The settings layer itself reads every name it is given.
        if (source.string().rfind("platform/settings/", 0) == 0)
            continue;
        const fs::path file = root / source;
        const std::string text = layering::file_text(file);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it)
        {
            std::string argument = (*it)[2];
            argument.erase(argument.find_last_not_of(" \t\n") + 1);
            if (argument.rfind("const char* name", 0) == 0 || argument.rfind("const std::string&", 0) == 0)
                continue;  // the declaration of a helper, not a read
            READ read{source.string(), argument, "", (*it)[1] == "cfg_get_trusted_value" || (*it)[1] == "folder_setting"};
            std::smatch match;
            if (std::regex_match(argument, match, literal))
                read.name = match[1];
            else if (std::regex_match(argument, identifier))
                read.name = constant_text(file, argument);
            reads.push_back(read);
        }
    }
    return reads;
}

bool computed_read_listed(const READ& read)
{
    return std::any_of(std::begin(computed_reads), std::end(computed_reads), [&](const COMPUTED_READ& listed) {
        return read.file == listed.file && read.argument.rfind(listed.argument, 0) == 0;
    });
}

// "<file>: <what is wrong>" for each read that is off the tables.
std::vector<std::string> unsorted(const std::vector<READ>& reads)
{
    std::vector<std::string> faults;
    for (const READ& read : reads)
    {
        if (read.name.empty())
        {
            if (!computed_read_listed(read))
                faults.push_back(read.file + ": the setting " + read.argument + " is on neither table");
        }
        else if (trusted_settings.count(read.name) && !read.trusted)
            faults.push_back(read.file + ": " + read.name + " is read by the plain lookup");
        else if (!trusted_settings.count(read.name) && !plain_settings.count(read.name))
            faults.push_back(read.file + ": the setting " + read.name + " is on neither table");
    }
    return faults;
}

}  // namespace

TEST(LayeringSettingSites, EverySettingIsSortedAndTheTrustedOnesAreReadOnlyThroughTheTrustedLookup)
{
    const std::vector<READ> reads = setting_reads(ZENTREL_SOURCE_DIR);
    EXPECT_EQ(unsorted(reads), std::vector<std::string>{});
    // The trusted table is the true list: each of its settings is read so.
    for (const std::string& name : trusted_settings)
        EXPECT_TRUE(std::any_of(reads.begin(), reads.end(),
                                [&](const READ& read) { return read.name == name && read.trusted; }))
            << name;
}

// The check itself: a trusted setting read plainly and a new setting are named.
TEST(LayeringSettingSites, APlainReadOfATrustedSettingAndANewSettingAreNamed)
{
    const fs::path root = fs::path(testing::TempDir()) / "setting_sites_tree";
    fs::remove_all(root);
    fs::create_directories(root / "pgm/pgmdq");
    std::ofstream(root / "pgm/pgmdq/pgmd_new.cpp")
        << "const char* const HOST_SETTING = \"PGMD_PLTV_POWER_HOST\";\n"
           "std::string a = cfg_get_value(HOST_SETTING);\n"
           "std::string b = cfg_get_trusted_value(\"PGMD_PLTV_POWER_HOST\");\n"
           "bool c = cfg_is_on(\n    \"BRAND_NEW_SWITCH\", false);\n"
           "int d = cfg_get_int_value(\"PGM_PFL_PGM_N_RETRY\", 3);\n";
    EXPECT_EQ(unsorted(setting_reads(root)),
              (std::vector<std::string>{"pgm/pgmdq/pgmd_new.cpp: PGMD_PLTV_POWER_HOST is read by the plain lookup",
                                        "pgm/pgmdq/pgmd_new.cpp: the setting BRAND_NEW_SWITCH is on neither table"}));
    fs::remove_all(root);
}

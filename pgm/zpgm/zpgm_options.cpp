// The option table of zentrel_pgm and its handlers. A handler only records
// its option in the framework object; the checks between options come in
// post_check_arguments, the work in execute.
//
// The soft-CPU flash group never refuses an option itself: a bad width or
// byte range is written to standard error at once and handed to the
// soft-CPU flash engine, which refuses the run.
#include "zpgm_cmd.h"
#include "zpgm_framework.h"
#include "zpgm_msgs.h"

#include "flashdb.h"
#include "genutil.h"
#include "tova2_flash_programmer_engine.h"

#include <algorithm>
#include <cstdio>

namespace {

ZPGM_FRAMEWORK& framework()
{
    return ZPGM_FRAMEWORK::instance();
}

// A soft-CPU flash option whose value can't be read: the soft-CPU flash
// engine refuses the run, and a device run refuses the option.
void refuse_soft_cpu_value(const char* option)
{
    ZPGM_FRAMEWORK& state = framework();
    state.m_ufp_bad_argument = true;
    if (state.m_ufp_bad_option.empty())
        state.m_ufp_bad_option = option;
}

// Handlers that switch one flag on.
template <bool ZPGM_FRAMEWORK::*FLAG>
bool set_flag(ACF_VARIABLE_TYPE_ENUM, const char*)
{
    framework().*FLAG = true;
    return true;
}

// A setting given twice with two values would keep the later one without a
// word, and a key's storage or pass phrase is no place to guess: a second
// value that differs from the first (a storage in any case, a file as
// written) refuses the command line.
constexpr char KEY_STORAGE[] = "--key_storage";
constexpr char PASSWORD[] = "--password";

template <std::string ZPGM_FRAMEWORK::*TEXT, const char* OPTION, bool ANY_CASE>
bool set_text_once(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    const std::string text = value != nullptr ? value : "";
    std::string& kept = framework().*TEXT;
    const bool differs = ANY_CASE ? gen_stricmp(kept.c_str(), text.c_str()) != 0 : kept != text;
    if (!kept.empty() && differs)
    {
        zpgm_post(MSG_ZPGM::E::MULTIPLE_SAME_OPTIONS_SPECIFIED(OPTION));
        return false;
    }
    kept = text;
    return true;
}

// An empty value leaves the earlier one in place.
template <std::string ZPGM_FRAMEWORK::*TEXT>
bool set_text_unless_empty(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    if (value != nullptr && *value != '\0')
        framework().*TEXT = value;
    return true;
}

// Whether the text is a hexadecimal address of 32 bits, with or without
// "0x": nothing else, and no digits that would be cut off.
bool is_address(const std::string& text)
{
    const size_t prefix = text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0 ? 2 : 0;
    const size_t first = std::min(text.find_first_not_of('0', prefix), text.size());
    return text.size() > prefix && text.find_first_not_of("0123456789abcdefABCDEF", prefix) == std::string::npos &&
           text.size() - first <= 8;
}

// Addresses are hexadecimal, with or without "0x". Any other text, or an
// address wider than 32 bits, would send the run to another address than
// the user's: it is written to standard error and refuses the run, as a
// bad range does.
template <uint32_t ZPGM_FRAMEWORK::*ADDRESS, const char* OPTION>
bool set_address(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    const std::string text = value != nullptr ? value : "";
    if (is_address(text))
        framework().*ADDRESS = uint32_t(gen_local_strtoul(text.c_str(), nullptr, 16));
    else
    {
        std::fprintf(stderr, "Error: You must pass a hexadecimal address of 32 bits to --%s\n\n", OPTION);
        refuse_soft_cpu_value(OPTION);
    }
    return true;
}

constexpr char BASE[] = "base";
constexpr char CSR[] = "csr";
constexpr char SIDP[] = "sidp";

// Numbers with base detection: "0x" hexadecimal, a leading 0 octal.
template <uint32_t ZPGM_FRAMEWORK::*NUMBER, bool ZPGM_FRAMEWORK::*GIVEN>
bool set_number(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    framework().*NUMBER = uint32_t(gen_local_strtoul(value != nullptr ? value : "", nullptr, 0));
    framework().*GIVEN = true;
    return true;
}

template <std::list<std::string> ZPGM_FRAMEWORK::*STRINGS, bool ZPGM_FRAMEWORK::*GIVEN>
bool add_string(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    if (value == nullptr)
        return false;
    (framework().*STRINGS).push_back(value);
    if constexpr (GIVEN != nullptr)
        framework().*GIVEN = true;
    return true;
}

// A byte range of the forms start+length, start,length and start-end.
template <uint32_t ZPGM_FRAMEWORK::*START, uint32_t ZPGM_FRAMEWORK::*LENGTH, bool ZPGM_FRAMEWORK::*GIVEN>
bool set_range(const char* value, const char* option)
{
    ZPGM_FRAMEWORK& state = framework();
    state.*GIVEN = true;
    unsigned start = 0;
    unsigned length = 0;
    if (state.m_tova2_flash_programmer->decode_range(start, length, value))
    {
        state.*START = start;
        state.*LENGTH = length;
    }
    else
    {
        std::fprintf(stderr, "Error: You must pass a valid byte range to --%s\n\n", option);
        refuse_soft_cpu_value(option);
    }
    return true;
}

// Options bsdl, import_zud and export_zud: the last one's file is kept.
template <bool ZPGM_FRAMEWORK::*FLAG>
bool set_bsdl_zud(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    framework().*FLAG = true;
    framework().m_bsdl_zud_path = value != nullptr ? value : "";
    return true;
}

}  // namespace

bool zpgm_set_cable(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    ZPGM_FRAMEWORK& state = framework();
    if (!state.m_cable_name.empty())
    {
        zpgm_post(MSG_ZPGM::E::MULTIPLE_HW_CABLES_SPECIFIED());
        return false;
    }
    state.m_cable_name = value != nullptr ? value : "";
    if (!state.m_cable_name.empty())
        state.m_ufp_hw_name = state.m_cable_name;
    return true;
}

// A second mode that names another one would leave the first unheard: the
// run is refused, as a second cable is. The same mode twice does no harm.
bool zpgm_set_mode(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    ZPGM_FRAMEWORK& state = framework();
    const char* word = value != nullptr ? value : "";
    PGM_PROGRAMMING_MODE mode = PGM_MODE_NOT_GIVEN;
    if (gen_stricmp(word, "JTAG") == 0)
        mode = PGM_JTAG;
    else if (gen_stricmp(word, "PS") == 0)
        mode = PGM_PASSIVE_SERIAL;
    else if (gen_stricmp(word, "SD") == 0)
        mode = PGM_IN_SOCKET;
    else if (gen_strnicmp(word, "AS", 2) == 0)
        mode = PGM_ACTIVE_SERIAL;
    else
    {
        zpgm_post(MSG_ZPGM::E::INVALID_PGM_MODE(word));
        state.m_mode = PGM_MODE_NOT_GIVEN;
        return false;
    }
    if (state.m_mode != PGM_MODE_NOT_GIVEN && state.m_mode != mode)
    {
        zpgm_post(MSG_ZPGM::E::MULTIPLE_SAME_OPTIONS_SPECIFIED("--mode"));
        return false;
    }
    state.m_mode = mode;
    return true;
}

// A soft-CPU flash run says what is wrong with the number and lets its
// engine refuse the run, like its other options; any other run refuses the
// option at once.
namespace {
bool refuse_number(const char* text)
{
    if (!framework().m_ufp)
        return false;
    std::fputs(text, stderr);
    framework().m_ufp_bad_argument = true;
    return true;
}
}  // namespace

bool zpgm_set_device_index(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    int index = 0;
    if (value == nullptr || !zpgm_read_index(value, index) || index < 1)
        return refuse_number("Error: You must pass a positive integer as an argument to --device\n\n");
    framework().m_device_index = index;
    framework().m_ufp_device_index = index;
    return true;
}

bool zpgm_set_instance_id(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    int instance = 0;
    if (value == nullptr || !zpgm_read_index(value, instance) || instance > 255)
        return refuse_number("Error: You must pass an integer between 0 and 255 as an argument to --instance\n\n");
    framework().m_ufp_instance_id = instance;
    return true;
}

bool zpgm_set_no_keep_nearby(ACF_VARIABLE_TYPE_ENUM, const char*)
{
    framework().m_ufp_keep_nearby = false;
    return true;
}

bool zpgm_bkp_options(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    framework().m_bkp_options_file = value != nullptr ? value : "";
    framework().m_bkp_options = true;
    return true;
}

bool zpgm_bkp_test_enable(ACF_VARIABLE_TYPE_ENUM, const char*)
{
    framework().m_bkp_test = true;
    framework().m_run_device_flow = false;
    return true;
}

bool zpgm_set_flash_width(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    ZPGM_FRAMEWORK& state = framework();
    int width = 0;
    if (state.m_tova2_flash_programmer->decode_int_option(width, value, 1, 255) &&
        (width == 8 || width == 16 || width == 32))
        state.m_ufp_width = width;
    else
    {
        std::fputs("Error: Valid widths are 8, 16 and 32\n\n", stderr);
        refuse_soft_cpu_value("width");
    }
    return true;
}

bool zpgm_erase(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    return set_range<&ZPGM_FRAMEWORK::m_ufp_erase_start, &ZPGM_FRAMEWORK::m_ufp_erase_length,
                     &ZPGM_FRAMEWORK::m_ufp_erase_given>(value, "erase");
}

bool zpgm_read_bytes(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    return set_range<&ZPGM_FRAMEWORK::m_ufp_read_start, &ZPGM_FRAMEWORK::m_ufp_read_length,
                     &ZPGM_FRAMEWORK::m_ufp_read_bytes_given>(value, "read_bytes");
}

// Names the folder of custom flash programming databases for the flash
// database of this run; a folder, or a database in it, that cannot be read
// is refused naming it, before any device is touched, and so is an empty
// name, which names no folder. A run that reads no serial flash refuses it
// (zpgm_option_use.cpp).
bool zpgm_gfp_custom_db_dir(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    const std::string directory = value != nullptr ? value : "";
    if (directory.empty())
    {
        zpgm_post(MSG_ZPGM::E::INCOMPATIBLE_OPTIONS("custom_db_dir"));
        return false;
    }
    const std::string unreadable = GFPDB_QSPI_MGR::take_custom_dir(directory);
    if (!unreadable.empty())
    {
        zpgm_post(MSG_ZPGM::E::FILE_IO_ERROR(unreadable));
        return false;
    }
    framework().m_custom_db_dir_given = true;
    return true;
}

#define ZPGM_FLAG(member) set_flag<&ZPGM_FRAMEWORK::member>

// The handlers that record a value or a flag as they come.
constexpr ZEXE_OPTION_HANDLER zpgm_auto_detect = ZPGM_FLAG(m_auto_detect);
constexpr ZEXE_OPTION_HANDLER zpgm_enable_bgp = ZPGM_FLAG(m_background_programming);
constexpr ZEXE_OPTION_HANDLER zpgm_save_cdf = ZPGM_FLAG(m_save_cdf);
constexpr ZEXE_OPTION_HANDLER zpgm_init_conf = ZPGM_FLAG(m_init_configuration);
constexpr ZEXE_OPTION_HANDLER zpgm_non_volatile_key = ZPGM_FLAG(m_non_volatile_key);
constexpr ZEXE_OPTION_HANDLER zpgm_display_installed_hw = ZPGM_FLAG(m_list_hardware);
constexpr ZEXE_OPTION_HANDLER zpgm_ufp_mode = ZPGM_FLAG(m_ufp);
constexpr ZEXE_OPTION_HANDLER zpgm_halt_on_chip_config_cntrl = ZPGM_FLAG(m_halt_config_controller);
constexpr ZEXE_OPTION_HANDLER zpgm_user_force = ZPGM_FLAG(m_force);
constexpr ZEXE_OPTION_HANDLER zpgm_erase_all = ZPGM_FLAG(m_ufp_erase_all);
constexpr ZEXE_OPTION_HANDLER zpgm_program = ZPGM_FLAG(m_ufp_program);
constexpr ZEXE_OPTION_HANDLER zpgm_set_verify = ZPGM_FLAG(m_ufp_verify);
constexpr ZEXE_OPTION_HANDLER zpgm_set_go = ZPGM_FLAG(m_ufp_go);
constexpr ZEXE_OPTION_HANDLER zpgm_set_debug = ZPGM_FLAG(m_ufp_debug);
constexpr ZEXE_OPTION_HANDLER zpgm_set_kelso = ZPGM_FLAG(m_ufp_kelso);
constexpr ZEXE_OPTION_HANDLER zpgm_set_onchip = ZPGM_FLAG(m_ufp_onchip);
constexpr ZEXE_OPTION_HANDLER zpgm_set_kelsq = ZPGM_FLAG(m_ufp_kelsq);
constexpr ZEXE_OPTION_HANDLER zpgm_set_kelsq2 = ZPGM_FLAG(m_ufp_kelsq2);
constexpr ZEXE_OPTION_HANDLER zpgm_set_mmu = ZPGM_FLAG(m_ufp_mmu);
constexpr ZEXE_OPTION_HANDLER zpgm_set_accept_bad_sysid = ZPGM_FLAG(m_ufp_accept_bad_sysid);
constexpr ZEXE_OPTION_HANDLER zpgm_set_quiet = ZPGM_FLAG(m_ufp_quiet);
constexpr ZEXE_OPTION_HANDLER zpgm_set_dualdie = ZPGM_FLAG(m_ufp_dualdie);
constexpr ZEXE_OPTION_HANDLER zpgm_set_hostmode = ZPGM_FLAG(m_ufp_host_mode);
constexpr ZEXE_OPTION_HANDLER zpgm_add_operation = add_string<&ZPGM_FRAMEWORK::m_operations, nullptr>;
constexpr ZEXE_OPTION_HANDLER zpgm_add_pr = add_string<&ZPGM_FRAMEWORK::m_pr_operations, &ZPGM_FRAMEWORK::m_pr>;
constexpr ZEXE_OPTION_HANDLER zpgm_trace_log =
    add_string<&ZPGM_FRAMEWORK::m_trace_operations, &ZPGM_FRAMEWORK::m_trace>;
constexpr ZEXE_OPTION_HANDLER zpgm_parsing_bsdl = set_bsdl_zud<&ZPGM_FRAMEWORK::m_bsdl>;
constexpr ZEXE_OPTION_HANDLER zpgm_import_zud = set_bsdl_zud<&ZPGM_FRAMEWORK::m_import_zud>;
constexpr ZEXE_OPTION_HANDLER zpgm_export_zud = set_bsdl_zud<&ZPGM_FRAMEWORK::m_export_zud>;
constexpr ZEXE_OPTION_HANDLER zpgm_read_all = set_text_unless_empty<&ZPGM_FRAMEWORK::m_ufp_read_filename>;
constexpr ZEXE_OPTION_HANDLER zpgm_set_override = set_text_unless_empty<&ZPGM_FRAMEWORK::m_ufp_override_filename>;
constexpr ZEXE_OPTION_HANDLER zpgm_set_base_address = set_address<&ZPGM_FRAMEWORK::m_ufp_base_address, BASE>;
constexpr ZEXE_OPTION_HANDLER zpgm_set_csr_base_address = set_address<&ZPGM_FRAMEWORK::m_ufp_csr_base_address, CSR>;
constexpr ZEXE_OPTION_HANDLER zpgm_set_sidp_address = set_address<&ZPGM_FRAMEWORK::m_ufp_sidp_address, SIDP>;
constexpr ZEXE_OPTION_HANDLER zpgm_set_sidp_id =
    set_number<&ZPGM_FRAMEWORK::m_ufp_sysid, &ZPGM_FRAMEWORK::m_ufp_sysid_given>;
constexpr ZEXE_OPTION_HANDLER zpgm_set_sidp_timestamp =
    set_number<&ZPGM_FRAMEWORK::m_ufp_timestamp, &ZPGM_FRAMEWORK::m_ufp_timestamp_given>;
constexpr ZEXE_OPTION_HANDLER zpgm_key_storage = set_text_once<&ZPGM_FRAMEWORK::m_key_storage, KEY_STORAGE, true>;
constexpr ZEXE_OPTION_HANDLER zpgm_user_password = set_text_once<&ZPGM_FRAMEWORK::m_password_file, PASSWORD, false>;

#define ZPGM_OPTION(letter, name, description, kind, hidden, handler, help) \
    {letter, name, nullptr, nullptr, description, kind, hidden, handler, help, "zpgm.options.hlp"}

namespace {
constexpr ACF_VARIABLE_TYPE_ENUM NO_VALUE = ACF_VARIABLE_TYPE_FLAG;
constexpr ACF_VARIABLE_TYPE_ENUM VALUE = ACF_VARIABLE_TYPE_STRING;
constexpr bool SHOWN = false;
constexpr bool HIDDEN = true;
}  // namespace

const ZEXE_OPTION_DEFINITION zpgm_option_def[] = {
    ZPGM_OPTION(0, "app_description", nullptr, ACF_VARIABLE_TYPE_HELP_TOPIC, HIDDEN, nullptr, "APP_DESCRIPTION_ID"),
    ZPGM_OPTION('a', "auto", "auto detect", NO_VALUE, SHOWN, zpgm_auto_detect, "PGM_AUTO_DETECT"),
    ZPGM_OPTION('b', "bgp", "enable background programming", NO_VALUE, SHOWN,
                zpgm_enable_bgp, "PGM_ENABLE_BACKGROUND_PROGRAMMING"),
    ZPGM_OPTION('c', "cable", "cable name", VALUE, SHOWN, zpgm_set_cable, "PGM_CABLE"),
    ZPGM_OPTION('d', "cdf", "save cdf", NO_VALUE, HIDDEN, zpgm_save_cdf, "PGM_SAVE_CDF"),
    ZPGM_OPTION('i', "initcfg", "initiate configuration after programming", NO_VALUE, SHOWN,
                zpgm_init_conf, "PGM_INITIATE_CONFIGURATION"),
    ZPGM_OPTION('k', "non_volatile_key", "enable non-volatile key programming", NO_VALUE, SHOWN,
                zpgm_non_volatile_key, "PGM_NON_VOLATILE_KEY"),
    ZPGM_OPTION('l', "list", "hardware list", NO_VALUE, SHOWN, zpgm_display_installed_hw, "PGM_LIST_HW"),
    ZPGM_OPTION('m', "mode", "programming mode", VALUE, SHOWN, zpgm_set_mode, "PGM_MODE"),
    ZPGM_OPTION('o', "operation", "programming operation", VALUE, SHOWN, zpgm_add_operation, "PGM_OPERATION"),
    ZPGM_OPTION('u', "ufp", "ufp mode", NO_VALUE, SHOWN, zpgm_ufp_mode, "PGM_UFP"),
    ZPGM_OPTION('w', "bsdl", "parsing bsdl", VALUE, HIDDEN, zpgm_parsing_bsdl, "PGM_PARSING_BSDL"),
    ZPGM_OPTION('x', "import_zud", "import .zud file", VALUE, HIDDEN, zpgm_import_zud, "PGM_IMPORT_ZUD"),
    ZPGM_OPTION('y', "export_zud", "export .zud file", VALUE, HIDDEN, zpgm_export_zud, "PGM_EXPORT_ZUD"),
    ZPGM_OPTION('z', "haltcc", "halt on-chip configuration controller", NO_VALUE, SHOWN,
                zpgm_halt_on_chip_config_cntrl, "PGM_HALT_ON_CHIP_CONFIGURATION_CONTROLLER"),
    ZPGM_OPTION(0, "pr", "partial reconfiguration", VALUE, SHOWN, zpgm_add_pr, "PGM_PARTIAL_RECONFIG"),
    ZPGM_OPTION(0, "tova2", "TOVA II mode", NO_VALUE, SHOWN, zpgm_ufp_mode, "PGM_TOVA2"),
    ZPGM_OPTION(0, "device", "device_index", VALUE, SHOWN, zpgm_set_device_index, "PGM_UFP_DEVICE"),
    ZPGM_OPTION(0, "instance", "instance_id", VALUE, SHOWN, zpgm_set_instance_id, "PGM_UFP_INSTANCE"),
    ZPGM_OPTION(0, "erase_all", "erase all", NO_VALUE, SHOWN, zpgm_erase_all, "PGM_UFP_ERASE_ALL"),
    ZPGM_OPTION(0, "program", "program", NO_VALUE, SHOWN, zpgm_program, "PGM_UFP_PROGRAM"),
    ZPGM_OPTION(0, "read", "read all", VALUE, SHOWN, zpgm_read_all, "PGM_UFP_READ_ALL"),
    ZPGM_OPTION(0, "verify", "verify", NO_VALUE, SHOWN, zpgm_set_verify, "PGM_UFP_VERIFY"),
    ZPGM_OPTION(0, "go", "go", NO_VALUE, SHOWN, zpgm_set_go, "PGM_UFP_GO"),
    ZPGM_OPTION(0, "no_keep_nearby", "no_keep_nearby", NO_VALUE, SHOWN,
                zpgm_set_no_keep_nearby, "PGM_UFP_NO_KEEP_NEARBY"),
    ZPGM_OPTION(0, "debug", "debug", NO_VALUE, SHOWN, zpgm_set_debug, "PGM_UFP_DEBUG"),
    ZPGM_OPTION(0, "base", "base address", VALUE, SHOWN, zpgm_set_base_address, "PGM_UFP_BASE_ADDRESS"),
    ZPGM_OPTION(0, "csr", "csr base address", VALUE, SHOWN, zpgm_set_csr_base_address, "PGM_UFP_CSR_BASE_ADDRESS"),
    ZPGM_OPTION(0, "erase", "erase", VALUE, SHOWN, zpgm_erase, "PGM_UFP_ERASE"),
    ZPGM_OPTION(0, "read_bytes", "read bytes", VALUE, SHOWN, zpgm_read_bytes, "PGM_UFP_READ_BYTE"),
    ZPGM_OPTION(0, "override", "override", VALUE, SHOWN, zpgm_set_override, "PGM_UFP_OVERRIDE"),
    ZPGM_OPTION(0, "width", "width", VALUE, SHOWN, zpgm_set_flash_width, "PGM_UFP_WIDTH"),
    ZPGM_OPTION(0, "kelso", "kelso", NO_VALUE, SHOWN, zpgm_set_kelso, "PGM_UFP_KELSO"),
    ZPGM_OPTION(0, "onchip", "onchip", NO_VALUE, SHOWN, zpgm_set_onchip, "PGM_UFP_ONCHIP"),
    ZPGM_OPTION(0, "kelsq", "kelsq", NO_VALUE, SHOWN, zpgm_set_kelsq, "PGM_UFP_KELSQ"),
    ZPGM_OPTION(0, "kelsq2", "kelsq2", NO_VALUE, SHOWN, zpgm_set_kelsq2, "PGM_UFP_KELSQ2"),
    ZPGM_OPTION(0, "mmu", "mmu", NO_VALUE, SHOWN, zpgm_set_mmu, "PGM_UFP_MMU"),
    ZPGM_OPTION(0, "sidp", "sidp", VALUE, SHOWN, zpgm_set_sidp_address, "PGM_UFP_SIDP"),
    ZPGM_OPTION(0, "id", "id", VALUE, SHOWN, zpgm_set_sidp_id, "PGM_UFP_ID"),
    ZPGM_OPTION(0, "timestamp", "timestamp", VALUE, SHOWN, zpgm_set_sidp_timestamp, "PGM_UFP_TIMESTAMP"),
    ZPGM_OPTION(0, "accept_bad_sysid", "accept_bad_sysid", NO_VALUE, SHOWN,
                zpgm_set_accept_bad_sysid, "PGM_UFP_ACCEPT_BAD_SYSID"),
    ZPGM_OPTION(0, "quiet", "quiet", NO_VALUE, SHOWN, zpgm_set_quiet, "PGM_UFP_QUIET"),
    ZPGM_OPTION(0, "dualdie", "dualdie", NO_VALUE, SHOWN, zpgm_set_dualdie, "PGM_UFP_DUALDIE"),
    ZPGM_OPTION(0, "host_mode", "host_mode", NO_VALUE, SHOWN, zpgm_set_hostmode, "PGM_UFP_HOST_MODE"),
    ZPGM_OPTION(0, "trace", "export trace log", VALUE, SHOWN, zpgm_trace_log, "PGM_TRACE_LOG"),
    ZPGM_OPTION(0, "force", "user authorization", NO_VALUE, SHOWN, zpgm_user_force, "PGM_USER_FORCE"),
    ZPGM_OPTION(0, "key_storage", "Select encryption key storage of devices that include a Secure Device Manager",
                VALUE, SHOWN, zpgm_key_storage, "PGM_KEY_STORAGE"),
    ZPGM_OPTION(0, "password", "user password file", VALUE, HIDDEN, zpgm_user_password, "PGM_USER_PASSWORD"),
    ZPGM_OPTION(0, "bkp_options", "BKP options", VALUE, HIDDEN, zpgm_bkp_options, "PGM_BKP_OPTIONS"),
    ZPGM_OPTION(0, "bkp_test", "Enable BKP plug in test without hardware", NO_VALUE, HIDDEN,
                zpgm_bkp_test_enable, "PGM_BKP_TEST"),
    ZPGM_OPTION(0, "custom_db_dir", "custom database directory", VALUE, SHOWN,
                zpgm_gfp_custom_db_dir, "PGM_GFP_CUSTOM_DB_DIR"),
    {},
};

// The -o settings of zentrel_pfg: "param=value" texts and option files,
// checked and normalised into the encodings of the project's parameter lists,
// kept per option group until execute builds the project, and the check list
// that finds settings nothing took.
//
// Beyond the plain rules: a parameter whose project attribute is a boolean
// takes only ON/on/1/OFF/off/0 even where its text is stored unchanged (any
// other text would be read as false later), an enumerated value must be one
// its attribute allows in the project schema (else the saved project is one
// its own schema refuses), and an option file that is no regular file (a
// folder, a FIFO, a device) or is larger than any option file is refused
// like a missing one, with the reader's cause.
#include "pfg_cmd.h"

#include "pfg_cmd_msgs.h"
#include "pfg_db.h"
#include "pfg_db_util.h"
#include "pgm_common_xml_utf.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>

namespace {

// A line of an option file with its line end; longer lines end the reading.
constexpr size_t OPTION_FILE_LINE_LIMIT = 1022;
// Far above any file of settings; a larger one (or a FIFO, a device, a
// folder) is no option file.
constexpr uint64_t OPTION_FILE_BYTE_LIMIT = 1u << 20;
const char* const SEPARATORS = " \t=";

bool is_boolean_class(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param)
{
    switch (param)
    {
    case PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_BITSWAP:
    case PFG_CMD_PARAM_OUTPUT_FILE_HPS:
    case PFG_CMD_PARAM_OUTPUT_FILE_CVP:
    case PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_ENCRYPTED_POF_ONLY:
    case PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_JTAG_SECURITY:
    case PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_TEST:
    case PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_VERIFY_PROTECT:
    case PFG_CMD_PARAM_FLASH_DEVICE_FORCE_SSMCLK_TO_USE_ISMCLK:
    case PFG_CMD_PARAM_FLASH_DEVICE_CONFIG_FROM_CFM0_ONLY:
    case PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_SPI_MODE:
    case PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_USER_IOS_WEAK_PULLUP:
    case PFG_CMD_PARAM_FLASH_DEVICE_DISABLE_TEST:
    case PFG_CMD_PARAM_BITSTREAM_PATH_SEU_RECOVERY:
        return true;
    default:
        return false;
    }
}

// The element class that holds an enumerated attribute.
enum ENUM_OWNER_CLASS
{
    OWNER_FILE_OPTIONS,
    OWNER_OUTPUT_FILE,
    OWNER_PATH,
};

// An enumerated parameter of the command line and the attribute whose
// schema names its allowed values.
struct ENUM_ATTRIBUTE
{
    PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param;
    ENUM_OWNER_CLASS owner;
    const char* attribute;
};

const ENUM_ATTRIBUTE ENUM_ATTRIBUTES[] = {
    {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_DIRECTION, OWNER_FILE_OPTIONS, "direction"},
    {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_VOLTAGE, OWNER_FILE_OPTIONS, "voltage"},
    {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_OPERATION, OWNER_FILE_OPTIONS, "operation"},
    {PFG_CMD_PARAM_OUTPUT_FILE_SUBTYPE, OWNER_OUTPUT_FILE, "subtype"},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING, OWNER_PATH, "signing"},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_OTP_KEY, OWNER_PATH, "security_opt_no_otp_key"},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_LOCK_BATTERY_KEY, OWNER_PATH, "security_opt_lock_battery_key"},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_JTAG_KEY, OWNER_PATH, "security_opt_no_jtag_key"},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_BATTERY_KEY, OWNER_PATH, "security_opt_no_battery_key"},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_JTAG, OWNER_PATH, "security_opt_no_jtag"},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_CONFIG, OWNER_PATH, "security_opt_no_config"},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_PR, OWNER_PATH, "security_opt_no_pr"},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_EPOF_ONLY, OWNER_PATH, "security_opt_epof_only"},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_SECURE, OWNER_PATH, "security_opt_secure"},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_JTAG_EXT, OWNER_PATH, "security_opt_no_jtag_ext"},
    {PFG_CMD_PARAM_BITSTREAM_PATH_SECURITY_OPT_NO_HPS_JTAG, OWNER_PATH, "security_opt_no_hps_jtag"},
};

const ENUM_ATTRIBUTE* enum_attribute(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param)
{
    for (const ENUM_ATTRIBUTE& row : ENUM_ATTRIBUTES)
        if (row.param == param)
            return &row;
    return nullptr;
}

std::unique_ptr<PGM_COMMON_XML_ELEMENT> make_owner(ENUM_OWNER_CLASS owner)
{
    switch (owner)
    {
    case OWNER_FILE_OPTIONS: return std::make_unique<PGM_COMMON_XML_PFG_FILE_OPTIONS>();
    case OWNER_OUTPUT_FILE: return std::make_unique<PGM_COMMON_XML_PFG_OUTPUT_FILE>();
    case OWNER_PATH: return std::make_unique<PGM_COMMON_XML_PFG_PATH>();
    }
    return nullptr;
}

// The configuration mode has a list of its own.
bool is_enumerated_class(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param)
{
    return param == PFG_CMD_PARAM_SETTINGS_MODE || enum_attribute(param) != nullptr;
}

bool names_one_of(const std::string& value, const std::string& names)
{
    std::istringstream list(names);
    for (std::string name; std::getline(list, name, '|');)
        if (name == value)
            return true;
    return false;
}

bool value_allowed(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param, const std::string& value)
{
    if (param == PFG_CMD_PARAM_SETTINGS_MODE)
        return names_one_of(value, "PS|FPP|ASX1|ASX4|AVSTX8|AVSTX16|AVSTX32|INTERNAL");
    const ENUM_ATTRIBUTE* row = enum_attribute(param);
    const std::unique_ptr<PGM_COMMON_XML_ELEMENT> owner = make_owner(row->owner);
    for (const PGM_COMMON_XML_ATTRIBUTE_INFO& info : owner->attribute_info)
        if (info.name == row->attribute)
            return names_one_of(value, info.enum_string);
    return false;
}

// The six texts of a boolean; false for any other text.
bool read_boolean(const std::string& value, bool& on)
{
    on = value == "ON" || value == "on" || value == "1";
    return on || value == "OFF" || value == "off" || value == "0";
}

void print_line(const std::string& line)
{
    std::printf("%s\n", line.c_str());
}

void refuse_value(const std::string& name, const std::string& value, bool with_hint)
{
    print_line("Option \"" + name + "\" does not support value \"" + value + "\"" +
               (with_hint ? ". Use --list option to list the valid parameters and values for the options." : ""));
}

// The text with each byte outside printable ASCII as \xNN, so that a
// refusal never writes raw control bytes to the terminal.
std::string printable(const std::string& text)
{
    std::string shown;
    for (const unsigned char c : text)
    {
        if (c >= 0x20 && c < 0x7f)
            shown.push_back(char(c));
        else
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(c));
            shown += escaped;
        }
    }
    return shown;
}

std::string trimmed(const std::string& text)
{
    const char* const white = " \t\r\n";
    const size_t first = text.find_first_not_of(white);
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(white) - first + 1);
}

}  // namespace

bool PFG_CMD_FRAMEWORK::is_storable_entry(const std::string& what, const std::string& text)
{
    if (pgm_xml_is_storable_text(text))
        return true;
    print_line(what + " is not valid UTF-8 or holds a control character: \"" + printable(text) + "\"");
    return false;
}

bool PFG_CMD_FRAMEWORK::extract_option_value(const std::string& option, std::string& name, std::string& value)
{
    const std::string text = trimmed(option);
    if (text.empty())
        return true;
    const size_t end = text.find_first_of(SEPARATORS);
    const size_t start = end == std::string::npos ? end : text.find_first_not_of(SEPARATORS, end);
    if (start == std::string::npos)
    {
        name.clear();
        value.clear();
        return false;
    }
    name = text.substr(0, end);
    value = text.substr(start);
    return true;
}

bool PFG_CMD_FRAMEWORK::normalise_value(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param, const std::string& name,
                                        std::string& value)
{
    // The help text names a program-and-verify operation PV, which a
    // project cannot store (P, V or PB, blank-check and program): taking it
    // as another operation would drop the verify the user asked for.
    if (param == PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_OPERATION && value == "PV")
    {
        print_line("Option \"" + name + "\" does not support value \"PV\": a project stores P, V or PB, and a flash "
                   "CPLD's P verifies what it programs");
        return false;
    }
    // The device database folder is read when the project is opened: one
    // that is not there would leave the run on the built-in database.
    if (param == PFG_CMD_PARAM_SETTINGS_CUSTOM_DB_DIR && !PFG_UTIL::custom_db_dir_refusal(value).empty())
    {
        print_line(PFG_UTIL::custom_db_dir_refusal(value));
        return false;
    }
    if (is_enumerated_class(param))
    {
        const PGM_COMMON_XML_ENUM number = PGM_COMMON_XML_UTIL::convert_string_to_enum(value, false);
        if (number == PGM_COMMON_XML_ENUM__INVALID__ || !value_allowed(param, value))
        {
            refuse_value(name, value, true);
            return false;
        }
        value = PFG_FILE_ASSISTANT::convert_xml_enum_to_string(number);
        return true;
    }
    if (is_boolean_class(param) || PGM_COMMON_XML_PFG_CMD_UTIL::get_type_of_param(param) == PGM_XML_TYPE_BOOL)
    {
        bool on = false;
        if (!read_boolean(value, on))
        {
            refuse_value(name, value, false);
            return false;
        }
        if (is_boolean_class(param))
            value = PFG_FILE_ASSISTANT::convert_dword_to_string(on ? 1 : 0);
    }
    return true;
}

bool PFG_CMD_FRAMEWORK::collect_options(const std::string& option)
{
    std::string name;
    std::string given;
    if (!extract_option_value(option, name, given))
    {
        print_line("Invalid format for option string: " + option + ". Expected format: param=value");
        return false;
    }
    if (trimmed(option).empty())
        return true;
    if (!is_storable_entry("An option name", name) || !is_storable_entry("The value of option \"" + name + "\"", given))
        return false;
    bool matched = false;
    bool failed = false;
    for (unsigned number = 0; number < PFG_CMD_PARAM_MAX; ++number)
    {
        const auto param = PGM_COMMON_XML_PFG_CMD_PARAM_ENUM(number);
        const std::string option_name = PFG_DB::get_option_name(param);
        if (option_name.empty() || option_name != name)
            continue;
        matched = true;
        if (failed)
            continue;
        // A second value would take the place of the first: both are named.
        if (!add_option_check_list(param))
        {
            print_line("Found duplicated option: " + name + " (\"" + m_first_values[param] + "\" and \"" + given +
                       "\")");
            failed = true;
            continue;
        }
        m_first_values[param] = given;
        std::string value = given;
        if (!normalise_value(param, name, value))
        {
            failed = true;
            continue;
        }
        const PGM_COMMON_XML_PFG_CMD_OPT_ENUM group = PGM_COMMON_XML_PFG_CMD_UTIL::get_option_enum_of_param(param);
        auto entry = std::find_if(m_options.begin(), m_options.end(),
                                  [group](const PFG_CMD_OPTION_ENTRY& e) { return e.first == group; });
        if (entry == m_options.end())
            entry = m_options.insert(m_options.end(), {group, {}});
        entry->second.emplace_back(param, value);
        if (param == PFG_CMD_PARAM_SETTINGS_MODE)
            m_config_mode = PFG_FILE_ASSISTANT::map_enum_to_config_mode(
                PFG_FILE_ASSISTANT::convert_string_to_xml_enum(value));
    }
    if (!matched)
    {
        print_line("Found unsupported option string: " + name);
        return false;
    }
    return !failed;
}

bool PFG_CMD_FRAMEWORK::parse_option_file(const FIO_PATH& file)
{
    const std::string path = file.fullpath();
    FIO_READ_ERROR refused;
    const auto take = [this](const std::string& line, unsigned) { return line.empty() || collect_options(line); };
    if (fio_read_lines(path, {.max_bytes = OPTION_FILE_BYTE_LIMIT, .max_line = OPTION_FILE_LINE_LIMIT - 1}, take,
                       refused))
        return true;
    // A refused setting has said why, and an overlong line ends the reading.
    // A name that reaches no file is no option either; any other file the
    // reader refused is named with its cause.
    if (refused.fault == FIO_READ_FAULT::STOPPED || refused.fault == FIO_READ_FAULT::LINE)
        return false;
    const bool missing = refused.fault == FIO_READ_FAULT::OPEN && !FIO_FILE_SYSTEM::exists(path);
    print_line("\"" + path + "\" is not a valid option or option file" + (missing ? "" : ": " + refused.reason) + ".");
    return false;
}

bool PFG_CMD_FRAMEWORK::add_option_check_list(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param)
{
    return m_option_check_list.emplace(param, false).second;
}

bool PFG_CMD_FRAMEWORK::set_option_check_list(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param)
{
    const auto entry = m_option_check_list.find(param);
    if (entry == m_option_check_list.end())
        return false;
    entry->second = true;
    return true;
}

bool PFG_CMD_FRAMEWORK::check_option_check_list()
{
    std::vector<std::string> left;
    for (const auto& [param, taken] : m_option_check_list)
        if (!taken && std::find(left.begin(), left.end(), PFG_DB::get_option_name(param)) == left.end())
            left.push_back(PFG_DB::get_option_name(param));
    for (const auto& [param, taken] : m_option_check_list)
        if (taken)
            std::erase(left, PFG_DB::get_option_name(param));
    for (const std::string& name : left)
        pfg_cmd_post(MSG_PFG_CMD::E::FILE_AND_OPT_MISMATCH(name));
    return left.empty();
}

bool PFG_CMD_FRAMEWORK::find_param(PGM_COMMON_XML_PFG_CMD_OPT_ENUM option, PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param,
                                   PFG_PARAM_PAIR& pair)
{
    for (const PFG_CMD_OPTION_ENTRY& entry : m_options)
    {
        if (entry.first != option)
            continue;
        for (const PFG_PARAM_PAIR& candidate : entry.second)
            if (candidate.first == param)
            {
                pair = candidate;
                return true;
            }
        return false;
    }
    return false;
}

// Whether the run's device family, the parameter's settings gate and its
// dependencies (on the element being built or the -o settings) let a
// setting be applied. One they do not is left untaken, so the check list
// refuses it rather than the run writing a file without it. Without a
// device (a raw input) the family is not known and not asked.
bool PFG_CMD_FRAMEWORK::setting_applies(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param, const PFG_PARAM_LIST& context) const
{
    PFG_PARAM_LIST settings = context;
    for (const PFG_CMD_OPTION_ENTRY& entry : m_options)
        settings.insert(settings.end(), entry.second.begin(), entry.second.end());
    const std::optional<DEV_FAMILY_ENUM> family =
        m_device != nullptr ? std::optional<DEV_FAMILY_ENUM>(m_device->get_family_type()) : std::nullopt;
    return PFG_UTIL::setting_applies(param, family, settings);
}

void PFG_CMD_FRAMEWORK::find_option(PGM_COMMON_XML_PFG_CMD_OPT_ENUM option, PFG_PARAM_LIST& params)
{
    PFG_PARAM_LIST settings;
    find_param_list(option, settings);
    const PFG_PARAM_LIST context = params;
    for (const PFG_PARAM_PAIR& pair : settings)
        if (setting_applies(pair.first, context))
        {
            params.push_back(pair);
            set_option_check_list(pair.first);
        }
}

bool PFG_CMD_FRAMEWORK::set_option(PGM_COMMON_XML_PFG_CMD_OPT_ENUM option)
{
    if (m_pfg == nullptr)
        PFG_CMD_FAIL("m_pfg");
    PFG_PARAM_LIST taken;
    find_option(option, taken);
    if (!taken.empty() && !PFG_FILE_ASSISTANT::set(m_pfg, option, taken))
        PFG_CMD_FAIL("success");
    return true;
}

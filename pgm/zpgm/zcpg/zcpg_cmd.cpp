// The program body of zentrel_cpf: its option table and the option handlers
// that fill the framework object's state. A handler that refuses its value
// posts one error and answers false; options that exclude each other are
// refused when the second of them is handled.
#include "zcpg_cmd.h"

#include "zcpg_framework.h"
#include "zpgm_msgs.h"

#include "flashdb.h"
#include "genutil.h"
#include "pgm_common_export.h"
#include "pgm_device.h"

#include <charconv>
#include <cstdio>
#include <memory>

namespace {

ZCPG_FRAMEWORK& fw()
{
    return ZCPG_FRAMEWORK::instance();
}

std::string text_of(const char* value)
{
    return value != nullptr ? value : "";
}

// ------------------------------------------------------------ exclusions

// Options that exclude others, and when each counts as present.
enum ZCPG_PRESENT
{
    P_OPERATION,
    P_FREQUENCY,
    P_VOLTAGE,
    P_DEVICE,
    P_SFL_DEVICE,
    P_WRITE,
    P_GEN_EKP,
    P_INFO,
    P_UPDATE,
    P_END,
};

const char* const PRESENT_NAMES[] = {"operation", "frequency", "voltage", "device",    "sfl_device",
                                     "write",     "gen_ekp",   "info",    "update_emb"};

bool is_present(ZCPG_PRESENT option)
{
    const ZCPG_FRAMEWORK& f = fw();
    switch (option)
    {
    case P_OPERATION: return f.m_svf_program || f.m_svf_verify || f.m_svf_blank_check;
    case P_FREQUENCY: return !f.m_frequency.empty();
    case P_VOLTAGE: return f.m_voltage != 0.0;
    case P_DEVICE: return !f.m_device_name.empty();
    case P_SFL_DEVICE: return !f.m_hlpr_device_name.empty();
    case P_WRITE: return f.m_output_type == ZCPG_OUT_OPTION_FILE;
    case P_GEN_EKP: return f.m_output_type == ZCPG_OUT_EKP;
    case P_INFO: return f.m_info;
    case P_UPDATE: return f.m_update_emb;
    default: return false;
    }
}

bool refuse_together(const std::string& present, const std::string& handled)
{
    zpgm_post(MSG_ZPGM::E::CANT_USE_TOGETHER(present, handled));
    return false;
}

// True when none of the options is present; else posts the first that is.
bool none_present(std::initializer_list<ZCPG_PRESENT> options, const char* handled)
{
    for (ZCPG_PRESENT option : options)
        if (is_present(option))
            return refuse_together(PRESENT_NAMES[option], handled);
    return true;
}

// A value given again would replace the first without a word; both are
// named. Empty first: the option was not given before.
bool refuse_second_value(const char* option, const std::string& first, const std::string& second)
{
    if (first.empty())
        return true;
    zpgm_post(MSG_ZPGM::E::MULTIPLE_SAME_OPTIONS_SPECIFIED(std::string(option) + " (" + first + ", " + second + ")"));
    return false;
}

bool option_file_named()
{
    return !fw().m_option_file.filename().empty();
}

// ------------------------------------------------------------ handlers

bool zcpg_get_option_file(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    if (!none_present({P_OPERATION, P_FREQUENCY, P_VOLTAGE, P_DEVICE, P_SFL_DEVICE}, "write"))
        return false;
    if (option_file_named())
        return refuse_together("-w", "-o");
    // The update run would take the file words and drop the dialogue.
    if (!none_present({P_GEN_EKP, P_UPDATE}, "write"))
        return false;
    fw().m_output_type = ZCPG_OUT_OPTION_FILE;
    // The framework hands a flag no value of its own ("-w", "--write"): the
    // option word ("-w") then stands for the path, and the dialogue writes
    // as the output file (the file word). "--write=" names no file.
    fw().m_option_file = FIO_PATH(value != nullptr ? value : "-w");
    return true;
}

bool zcpg_get_addr_dir(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    if (!none_present({P_OPERATION, P_WRITE, P_GEN_EKP, P_FREQUENCY, P_VOLTAGE, P_DEVICE, P_SFL_DEVICE}, "count_dir"))
        return false;
    const std::string text = text_of(value);
    if (!refuse_second_value("--count_dir", fw().m_count_dir_given, text))
        return false;
    fw().m_count_dir_given = text;
    if (gen_stricmp(text.c_str(), "up") == 0)
        fw().m_count_up = true;
    else if (gen_stricmp(text.c_str(), "down") == 0)
        fw().m_count_up = false;
    else
    {
        zpgm_post(MSG_ZPGM::E::INVALID_DIR(text));
        return false;
    }
    return true;
}

bool zcpg_get_hlpr_device(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    if (!none_present({P_OPERATION, P_WRITE, P_GEN_EKP, P_FREQUENCY, P_VOLTAGE}, "device"))
        return false;
    fw().m_hlpr_device_name = text_of(value);
    if (!fw().m_hlpr_device_name.empty())
        return true;
    // An empty name is no loader: refused with the command line.
    zpgm_post(MSG_ZPGM::E::OPTION_MISSING("sfl_device or -s"));
    return false;
}

bool zcpg_set_freq(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    if (!none_present({P_WRITE, P_GEN_EKP, P_DEVICE, P_SFL_DEVICE}, "frequency"))
        return false;
    if (!refuse_second_value("--frequency", fw().m_frequency, text_of(value)))
        return false;
    fw().m_frequency = text_of(value);
    return true;
}

bool zcpg_set_operation(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    if (!none_present({P_WRITE, P_GEN_EKP, P_DEVICE, P_SFL_DEVICE}, "operation"))
        return false;
    const std::string letters = text_of(value);
    if (letters.size() > 2 || letters.find_first_not_of("PVBpvb") != std::string::npos)
    {
        zpgm_post(MSG_ZPGM::E::INVALID_PGM_OPTION(letters));
        return false;
    }
    auto has = [&](char letter) { return letters.find_first_of(std::string{letter, char(letter + 32)}) != std::string::npos; };
    ZCPG_FRAMEWORK& f = fw();
    bool ok = true;
    if (has('P'))
    {
        if (f.m_svf_verify)
            zpgm_post(MSG_ZPGM::E::PROGRAM_VERIFY()), ok = false;
        else
            f.m_svf_program = true;
    }
    if (has('V'))
    {
        if (f.m_svf_program)
            zpgm_post(MSG_ZPGM::E::PROGRAM_VERIFY()), ok = false;
        else if (f.m_svf_blank_check)
            zpgm_post(MSG_ZPGM::E::BLANK_VERIFY()), ok = false;
        else
            f.m_svf_verify = true;
    }
    if (has('B'))
    {
        if (f.m_svf_verify)
            zpgm_post(MSG_ZPGM::E::BLANK_VERIFY()), ok = false;
        else
            f.m_svf_blank_check = true;
    }
    return ok;
}

bool zcpg_set_voltage(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    if (!none_present({P_WRITE, P_GEN_EKP, P_DEVICE, P_SFL_DEVICE}, "voltage"))
        return false;
    if (!refuse_second_value("--voltage", fw().m_voltage_given, text_of(value)))
        return false;
    fw().m_voltage_given = text_of(value);
    const double volts = gen_local_atof(fw().m_voltage_given.c_str());
    fw().m_voltage = volts;
    if (volts == 1.5 || volts == 1.8 || volts == 2.5 || volts == 3.3 || volts == 5.0)
        return true;
    zpgm_post(MSG_ZPGM::E::INVALID_VOLTAGE());
    return false;
}

// A flash device of the flash database that the device index does not know
// (a custom one): its record is made for the test and freed afterwards.
struct ZCPG_DEVICE_RECORD
{
    explicit ZCPG_DEVICE_RECORD(const std::string& name, bool custom_allowed)
    {
        if (custom_allowed)
        {
            const GFPDB_QSPI_MGR manager;
            if (manager.device_exist_in_db(name, true) && !manager.device_is_legacy(name, true))
            {
                owned.reset(PGM_DEVICE_INDEX::create_new_asc_device(name));
                if (owned == nullptr)
                ZCPG_INTERNAL_ERROR("device != NULL");
            }
        }
        device = owned != nullptr ? owned.get() : PGM_DEVICE_INDEX::lookup_device(name);
    }
    std::unique_ptr<PGM_DEVICE> owned;
    const PGM_DEVICE* device = nullptr;
};

bool zcpg_get_device(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    if (!none_present({P_OPERATION, P_WRITE, P_GEN_EKP, P_FREQUENCY, P_VOLTAGE}, "device"))
        return false;
    ZCPG_FRAMEWORK& f = fw();
    if (!refuse_second_value("--device", f.m_device_name, text_of(value)))
        return false;
    f.m_device_name = text_of(value);
    const ZCPG_DEVICE_RECORD record(f.m_device_name,
                                    f.m_output_type == ZCPG_OUT_COF || f.m_output_type == ZCPG_OUT_JIC);
    if (record.device != nullptr &&
        pgm_family_has(record.device->get_family_type(), PGM_FAMILY_FEATURE::SERIAL_CONFIG_DEVICE) &&
        f.m_configuration_mode != 7 && f.m_configuration_mode != 13)
    {
        f.m_configuration_mode = 7;
        f.m_configuration_mode_default = false;
    }
    return true;
}

bool zcpg_set_convert(ACF_VARIABLE_TYPE_ENUM, const char*)
{
    if (!none_present({P_WRITE, P_GEN_EKP}, "convert"))
        return false;
    fw().m_convert = true;
    fw().m_accepted_input_mask |= 1u << ZCPG_IN_COF;
    fw().m_output_type = ZCPG_OUT_COF;
    return true;
}

bool zcpg_get_start_addr(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    if (!none_present({P_OPERATION, P_WRITE, P_GEN_EKP, P_FREQUENCY, P_VOLTAGE, P_DEVICE, P_SFL_DEVICE},
                      "start_address"))
        return false;
    const std::string text = text_of(value);
    if (!refuse_second_value("--start_address", fw().m_start_address_given, text))
        return false;
    fw().m_start_address_given = text;
    uint32_t address = 0;
    if (!zcpg_hex_number(text, address))
    {
        zpgm_post(MSG_ZPGM::E::INVALID_HEX_ADDR(text));
        return false;
    }
    fw().m_start_address = address;
    return true;
}

bool zcpg_set_ekp(ACF_VARIABLE_TYPE_ENUM, const char*)
{
    if (option_file_named() || fw().m_output_type == ZCPG_OUT_OPTION_FILE)
        return refuse_together("write", "gen_ekp");
    if (!none_present({P_UPDATE}, "gen_ekp"))
        return false;
    // An output named before -e is written as the key-programming file.
    if (!fw().m_output_file.filename().empty() && fw().m_output_type != ZCPG_OUT_EKP)
        return refuse_together("gen_ekp", "'" + zcpg_lower_extension(fw().m_output_file) + "' output file");
    fw().m_key_programming = true;
    fw().m_output_type = ZCPG_OUT_EKP;
    return true;
}

bool zcpg_info(ACF_VARIABLE_TYPE_ENUM, const char*)
{
    if (fw().m_output_type != ZCPG_OUT_NONE)
        return refuse_together("info", "convert");
    fw().m_info = true;
    fw().m_accepted_input_mask |= 1u << ZCPG_IN_SOF | 1u << ZCPG_IN_POF | 1u << ZCPG_IN_JIC | 1u << ZCPG_IN_HIOF;
    fw().m_output_type = ZCPG_OUT_INFO;
    return true;
}

// Option strings accumulate; a second option file would take the place of
// the first, so both are named.
bool zcpg_get_options(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    if (fw().m_output_type == ZCPG_OUT_OPTION_FILE)
        return refuse_together("-w", "-o");
    const std::string text = text_of(value);
    if (text.find('=') != std::string::npos)
        fw().m_option_strings.push_back(text);
    else if (refuse_second_value("-o", option_file_named() ? std::string(fw().m_option_file) : "", text))
        fw().m_option_file = FIO_PATH(text);
    else
        return false;
    return true;
}

bool zcpg_get_configuration_mode(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    static const struct
    {
        const char* name;
        uint32_t mode;
    } MODES[] = {{"PS", 0},   {"AP", 8},   {"FPP", 6},     {"PPA", 4},      {"PPS", 5},
                 {"ASx1", 7}, {"ASx4", 13}, {"AVSTx8", 20}, {"AVSTx16", 21}, {"AVSTx32", 22}};
    const std::string text = text_of(value);
    if (!refuse_second_value("--configuration_mode", fw().m_configuration_mode_given, text))
        return false;
    for (const auto& row : MODES)
        if (gen_stricmp(text.c_str(), row.name) == 0)
        {
            fw().m_configuration_mode_given = text;
            fw().m_configuration_mode = row.mode;
            fw().m_configuration_mode_default = false;
            return true;
        }
    fw().m_configuration_mode_default = true;
    zpgm_post(MSG_ZPGM::E::INVALID_PGM_OPTION(text));
    return false;
}

bool zcpg_get_key(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    ZCPG_FRAMEWORK& f = fw();
    f.m_key_programming = true;
    const std::string text = text_of(value);
    size_t start = 0;
    if (size_t drive = text.find(":\\"); drive != std::string::npos)
        start = drive + 2;
    else if (size_t slash = text.find(":/"); slash != std::string::npos)
        start = slash + 2;
    const size_t p1 = text.find(':', start);
    if (p1 == std::string::npos)
    {
        zpgm_post(MSG_ZPGM::E::INVALID_OPR_STRING(text));
        return false;
    }
    const size_t p2 = text.find(':', p1 + 1);
    if (!f.m_first_key_slot_free)
    {
        f.m_key_file_2 = FIO_PATH(text.substr(0, p1));
        f.m_key_id_2 = text.substr(p1 + 1);
        return true;
    }
    f.m_key_file_1 = FIO_PATH(text.substr(0, p1));
    if (p2 == std::string::npos)
    {
        f.m_key_id_1 = text.substr(p1 + 1);
        f.m_first_key_slot_free = false;
        f.m_both_keys_from_first_file = false;
    }
    else
    {
        f.m_key_id_1 = text.substr(p1 + 1, p2 - p1 - 1);
        f.m_key_id_2 = text.substr(p2 + 1);
    }
    return true;
}

bool zcpg_get_pmsf(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    zpgm_msg_debug("Processing PMSF keyword");
    fw().m_gen_pmsf = true;
    fw().m_output_type = ZCPG_OUT_PMSF;
    return get_input_file(text_of(value).c_str(), zcpg_ext::MSF, fw().m_msf_file);
}

bool zcpg_setup_invariant(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    fw().m_verify_invariance = true;
    fw().m_output_type = ZCPG_OUT_INFO;
    return get_input_file(text_of(value).c_str(), zcpg_ext::MSF, fw().m_msf_file);
}

bool zcpg_gen_ppb(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    zpgm_msg_debug("Processing PPB keyword");
    fw().m_gen_ppb = true;
    fw().m_output_type = ZCPG_OUT_PPB;
    return get_input_file(text_of(value).c_str(), zcpg_ext::PSM, fw().m_psm_file);
}

bool zcpg_set_smsf(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    zpgm_msg_debug("Processing smsf keyword: %s", text_of(value).c_str());
    const bool ok = get_input_file(text_of(value).c_str(), zcpg_ext::SMSF, fw().m_msf_file);
    fw().m_smsf_given = true;
    return ok;
}

bool merge_option(bool ZCPG_STATE::*flag, uint32_t output_type, const char* name, const char* value)
{
    ZCPG_FRAMEWORK& f = fw();
    f.*flag = true;
    f.m_output_type = output_type;
    int count = 0;
    const bool ok = get_number_of_input_file(text_of(value).c_str(), count, name);
    f.m_n_merge_in_file = count;
    if (!ok)
        return false;
    if (!f.m_merge_in_file.empty())
        ZCPG_INTERNAL_ERROR("ZCPG_FRAMEWORK::instance()->m_merge_in_file == 0");
    f.m_merge_in_file.assign(size_t(count), FIO_PATH());
    return true;
}

bool zcpg_merge_msf(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    return merge_option(&ZCPG_STATE::m_merge_msf, ZCPG_OUT_MERGED_MSF, "merge_msf", value);
}

bool zcpg_merge_pmsf(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    return merge_option(&ZCPG_STATE::m_merge_pmsf, ZCPG_OUT_PMSF, "merge_pmsf", value);
}

bool zcpg_bootloader_file(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    const std::string text = text_of(value);
    if (!fw().m_bootloader_file.empty())
    {
        zpgm_post(MSG_ZPGM::E::MULTIPLE_SAME_OPTIONS_SPECIFIED("--bootloader"));
        return false;
    }
    if (!text.empty() && PGM_COMMON::match_extension(text, {".hex", ".ihex"}) != 0)
    {
        fw().m_bootloader_file = text;
        return true;
    }
    zpgm_post(MSG_ZPGM::E::INVALID_BOOTLOADER_HEX(text));
    return false;
}

bool zcpg_set_fw_source(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    const std::string text = text_of(value);
    uint32_t index = 0xFFFFFFFF;
    std::string file = text;
    const size_t at = text.rfind('@');
    if (at != std::string::npos && at != 0 && at + 1 < text.size())
    {
        const std::string after = text.substr(at + 1);
        bool ok = false;
        const uint32_t number = after == "-1" ? 0xFFFFFFFF : PGM_COMMON::convert_string_to_dword(after, true, &ok, nullptr, false);
        if (after == "-1" || ok)
        {
            file = text.substr(0, at);
            index = number;
        }
    }
    if (fw().m_fw_sources.count(index) != 0)
    {
        zpgm_post(MSG_ZPGM::E::MULTIPLE_SAME_OPTIONS_SPECIFIED("--fw_source"));
        return false;
    }
    fw().m_fw_sources[index] = file;
    return true;
}

bool zcpg_gfp_custom_db_dir(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    ZCPG_FRAMEWORK& f = fw();
    f.m_custom_db_dir_given = true;
    f.m_custom_db_dir = text_of(value);
    // An output named later is checked with the other arguments.
    return (f.m_output_type != ZCPG_OUT_COF && f.m_output_type != ZCPG_OUT_JIC) || f.take_custom_db_dir();
}

bool zcpg_update_file(ACF_VARIABLE_TYPE_ENUM, const char*)
{
    // One run per command line: the update would silently take the place
    // of a dialogue, an information run or a key file asked for before it.
    if (!none_present({P_WRITE, P_GEN_EKP, P_INFO}, "update_emb"))
        return false;
    fw().m_update_file = true;
    fw().m_update_emb = true;
    fw().m_accepted_input_mask |= 1u << ZCPG_IN_SOF;
    fw().m_output_type = ZCPG_OUT_UPDATE;
    return true;
}

template <bool ZCPG_STATE::*FLAG>
bool set_flag(ACF_VARIABLE_TYPE_ENUM, const char*)
{
    fw().*FLAG = true;
    return true;
}

constexpr const char* HELP_FILE = "zcpg.options.hlp";

constexpr ZEXE_OPTION_DEFINITION option(char letter, const char* name, const char* argument,
                                        ACF_VARIABLE_TYPE_ENUM kind, bool hidden, ZEXE_OPTION_HANDLER handler,
                                        const char* help_id)
{
    ZEXE_OPTION_DEFINITION row{};
    row.short_name = letter;
    row.long_name = name;
    row.description = argument;
    row.kind = kind;
    row.hidden = hidden;
    row.handler = handler;
    row.help_id = help_id;
    row.help_file = HELP_FILE;
    return row;
}

constexpr ZEXE_OPTION_DEFINITION topic(const char* name, bool hidden, const char* help_id)
{
    return option(0, name, nullptr, ACF_VARIABLE_TYPE_HELP_TOPIC, hidden, nullptr, help_id);
}

constexpr auto FLAG = ACF_VARIABLE_TYPE_FLAG;
constexpr auto TEXT = ACF_VARIABLE_TYPE_STRING;

}  // namespace

bool zcpg_hex_number(const std::string& text, uint32_t& value)
{
    const char* digits = gen_strnicmp(text.c_str(), "0x", 2) == 0 ? text.c_str() + 2 : text.c_str();
    const char* end = text.c_str() + text.size();
    const auto [stop, error] = std::from_chars(digits, end, value, 16);
    return digits != end && error == std::errc() && stop == end;
}

const ZEXE_OPTION_DEFINITION zcpg_option_def[] = {
    topic("app_description", true, "APP_DESCRIPTION_ID"),
    option(0, "cvp", nullptr, FLAG, false, set_flag<&ZCPG_STATE::m_cvp>, "PGM_CVP"),
    topic("design_security", false, "ZCPF_DESIGN_SECURITY_ID"),
    option(0, "genppb", "psm_filename", TEXT, false, zcpg_gen_ppb, "PGM_GEN_PPB"),
    topic("hexout", false, "ZCPF_HEXOUT_ID"),
    option(0, "hps", nullptr, FLAG, false, set_flag<&ZCPG_STATE::m_hps>, "PGM_HPS"),
    topic("isc", false, "ZCPF_ISC_ID"),
    topic("jam", false, "ZCPF_JAM_ID"),
    topic("jbc", false, "ZCPF_JBC_ID"),
    topic("jic", false, "ZCPF_PFL_ID"),
    option(0, "merge_msf", "msf_filename", TEXT, false, zcpg_merge_msf, "PGM_MERGE_MSF"),
    option(0, "merge_pmsf", "pmsf_filename", TEXT, false, zcpg_merge_pmsf, "PGM_MERGE_PMSF"),
    topic("pof", false, "ZCPF_POF_ID"),
    topic("rbf", false, "ZCPF_RBF_ID"),
    topic("rpd", false, "ZCPF_RPD_ID"),
    topic("svf", false, "ZCPF_SVF_ID"),
    topic("ttf", false, "ZCPF_TTF_ID"),
    option(0, "verify_invariance", "invariant_msf and static_sof and pr_sof", TEXT, false, zcpg_setup_invariant,
           "PGM_VERIFY_PR_INVARIANCE"),
    option('a', "start_address", "hexadecimal number", TEXT, false, zcpg_get_start_addr, "PGM_START_ADDRESS"),
    option('c', "convert", nullptr, FLAG, false, zcpg_set_convert, "PGM_COF"),
    option('d', "device", "device name", TEXT, false, zcpg_get_device, "PGM_DEVICE"),
    option('e', "gen_ekp", nullptr, FLAG, true, zcpg_set_ekp, "PGM_GENERATE_EKP"),
    option('g', "voltage", "voltage", TEXT, false, zcpg_set_voltage, "PGM_SVF_VOLTAGE"),
    option('i', "info", nullptr, FLAG, false, zcpg_info, "PGM_INFO"),
    option('k', "key", "filename and key id", TEXT, false, zcpg_get_key, "PGM_EKP_KEY"),
    option('m', "configuration_mode", "PS|AP|FPP|PPA|PPS|ASx1|ASx4|AVSTx8|AVSTx16|AVSTx32", TEXT, false,
           zcpg_get_configuration_mode, "PGM_CONFIGURATION_MODE"),
    option('n', "operation", "pb|v|p", TEXT, false, zcpg_set_operation, "PGM_SVF_OPERATION"),
    option('o', "option", "filename", TEXT, false, zcpg_get_options, "PGM_OPTION"),
    option('p', "genpmsf", "msf_filename", TEXT, false, zcpg_get_pmsf, "PGM_GEN_PMSF"),
    option('q', "frequency", "frequency with units", TEXT, false, zcpg_set_freq, "PGM_SVF_FREQUENCY"),
    option('s', "sfl_device", "device name", TEXT, false, zcpg_get_hlpr_device, "PGM_HLPR_DEVICE"),
    option('u', "count_dir", "up|down", TEXT, false, zcpg_get_addr_dir, "PGM_DIRECTION"),
    option('w', "write", "filename", FLAG, false, zcpg_get_option_file, "PGM_WRITE"),
    option(0, "iocsr", nullptr, FLAG, true, set_flag<&ZCPG_STATE::m_iocsr>, "PGM_IOCSR"),
    option(0, "update_emb", nullptr, FLAG, false, zcpg_update_file, "PGM_UPDATE_FILE"),
    option(0, "bootloader", "bootloader file", TEXT, false, zcpg_bootloader_file, "PGM_BOOLTLOADER_FILE"),
    option(0, "fw_source", "firmware zip file", TEXT, false, zcpg_set_fw_source, "PGM_CPF_FW_SOURCE"),
    option(0, "smsf", "pmsf verification file", TEXT, false, zcpg_set_smsf, "PGM_CPF_SMSF"),
    option(0, "custom_db_dir", "custom database directory", TEXT, false, zcpg_gfp_custom_db_dir,
           "PGM_CPF_GFP_CUSTOM_DB_DIR"),
    {},
};

int zcpg_main(int argc, char** argv)
{
    const ZEXE_OPTION_DEFINITION* const tables[] = {zexe_get_common_options(), zcpg_option_def, nullptr};
    return zexe_standard_main(&ZCPG_FRAMEWORK::instance(), tables, argc, argv);
}

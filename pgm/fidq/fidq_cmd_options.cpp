// The framework object of zentrel_fid, its option table with the handlers,
// the check of a command line as a whole and the cable selection. A handler
// only records its option; refusing a second value of an option is its one
// check.
#include "fidq_cmd.h"
#include "fidq_cmd_msgs.h"

#include "pgm_common_export.h"
#include "settings.h"

#include <cctype>

namespace {

// The per-user setting of the interval between injections (ms).
const int INJECTION_INTERVAL_SETTING = 89;
// The common library's boolean setting that allows user-specified faults.
const DWORD USER_FAULT_SETTING = 0;

FIDQ_FRAMEWORK& framework()
{
    return FIDQ_FRAMEWORK::instance();
}

template <uint8_t FLAG>
bool set_flag(ACF_VARIABLE_TYPE_ENUM, const char*)
{
    framework().m_flags |= FLAG;
    return true;
}

// A later occurrence replaces the value.
template <std::string FIDQ_FRAMEWORK::*TEXT>
bool set_text(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    framework().*TEXT = value != nullptr ? value : "";
    return true;
}

// A second occurrence is refused with the message the option posts; the
// first value stays.
template <std::string FIDQ_FRAMEWORK::*TEXT, MSG_E* (*REFUSAL)()>
bool set_text_once(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    if (!(framework().*TEXT).empty())
    {
        fidq_cmd_post(REFUSAL());
        return false;
    }
    framework().*TEXT = value != nullptr ? value : "";
    return true;
}

MSG_E* multiple_cables()
{
    return MSG_FIDQ_CMD::E::MULTIPLE_HW_CABLES_SPECIFIED();
}
MSG_E* multiple_device_index()
{
    return MSG_FIDQ_CMD::E::MULTIPLE_DEVICE_INDEX_SPECIFIED();
}
template <const char* LABEL>
MSG_E* multiple_index()
{
    return MSG_FIDQ_CMD::E::MULTIPLE_INDEX_SPECIFIED(LABEL);
}
template <const char* LABEL>
MSG_E* multiple_option()
{
    return MSG_FIDQ_CMD::E::MULTIPLE_OPTION_SPECIFIED(LABEL);
}
constexpr char NUMBER_LABEL[] = "injection number";
constexpr char TIME_LABEL[] = "injection time";
constexpr char WEIGHT_LABEL[] = "weight";
constexpr char SMH_LABEL[] = "SMH";
constexpr char USER_LABEL[] = "User Specific Fault";
constexpr char RANDOM_SEQUENCE_LABEL[] = "Random Sequence Test";
constexpr char SMH_TEST_LABEL[] = "SMH test";
constexpr char SOF_TEST_LABEL[] = "SOF test";

// Text that is not a number is an internal error of the conversion.
template <uint32_t FIDQ_FRAMEWORK::*NUMBER>
bool set_number(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    framework().*NUMBER = PGM_COMMON::convert_string_to_dword(value != nullptr ? value : "");
    return true;
}

bool set_smh_region(ACF_VARIABLE_TYPE_ENUM, const char* value)
{
    uint32_t region = 0;
    if (!FIDQ_FRAMEWORK::check_all_digit(fidq_cmd_trim(value != nullptr ? value : ""), region))
        return false;
    framework().m_smh_region = region;
    return true;
}

const char* const HELP_FILE = "fidq.options.hlp";

ZEXE_OPTION_DEFINITION row(char letter, const char* name, const char* description, bool text, bool hidden,
                           ZEXE_OPTION_HANDLER handler, const char* help_id)
{
    ZEXE_OPTION_DEFINITION definition;
    definition.short_name = letter;
    definition.long_name = name;
    definition.description = description;
    definition.kind = text ? ACF_VARIABLE_TYPE_STRING : ACF_VARIABLE_TYPE_FLAG;
    definition.hidden = hidden;
    definition.handler = handler;
    definition.help_id = help_id;
    definition.help_file = HELP_FILE;
    return definition;
}

using F = FIDQ_FRAMEWORK;
const bool TEXT = true, NONE = false, HIDDEN = true, SHOWN = false;

const ZEXE_OPTION_DEFINITION fidq_option_def[] = {
    row('a', "auto", "auto detect", NONE, SHOWN, set_flag<FIDQ_CMD_FLAG_AUTO>, "FIDQ_AUTO_DETECT"),
    row('c', "cable", "cable name", TEXT, SHOWN, set_text_once<&F::m_cable, multiple_cables>, "FIDQ_CABLE"),
    row('i', "index", "chain index", TEXT, SHOWN, set_text_once<&F::m_index, multiple_device_index>, "FIDQ_CHAIN"),
    row('l', "list", "hardware list", NONE, SHOWN, set_flag<FIDQ_CMD_FLAG_LIST>, "FIDQ_LIST_HW"),
    row('n', "number", "injection number", TEXT, SHOWN, set_text_once<&F::m_number_string, multiple_option<NUMBER_LABEL>>, "FIDQ_INJECTION_NUMBER"),
    row('p', "smh_type", "smh type", TEXT, HIDDEN, set_text<&F::m_smh_type>, "FIDQ_SMH_TYPE"),
    row('s', "smh", "SMH file", TEXT, SHOWN, set_text_once<&F::m_smh, multiple_index<SMH_LABEL>>, "FIDQ_SMH"),
    row('t', "time", "injection time", TEXT, SHOWN, set_text_once<&F::m_time, multiple_option<TIME_LABEL>>, "FIDQ_INJECTION_TIME"),
    row('u', "user", "User Specific Fault", TEXT, HIDDEN, set_text_once<&F::m_user, multiple_index<USER_LABEL>>,
        "FIDQ_USER"),
    row('w', "weight", "weight", TEXT, SHOWN, set_text_once<&F::m_weight, multiple_option<WEIGHT_LABEL>>, "FIDQ_ERROR_WEIGHT"),
    row(0, "index2", "chain index", TEXT, HIDDEN, set_text_once<&F::m_index, multiple_device_index>, "FIDQ_CHAIN2"),
    row(0, "random_sequence_test", "random sequence test", TEXT, HIDDEN,
        set_text_once<&F::m_random_sequence_test, multiple_index<RANDOM_SEQUENCE_LABEL>>,
        "FIDQ_RANDOM_SEQUENCE_TEST"),
    row(0, "smh_test", "smh_test", TEXT, HIDDEN, set_text_once<&F::m_smh_test, multiple_index<SMH_TEST_LABEL>>,
        "FIDQ_SMH_TEST"),
    row(0, "smh_sector", "smh_sector", TEXT, HIDDEN, set_number<&F::m_smh_sector>, "FIDQ_SMH_SECTOR"),
    row(0, "smh_frame", "smh_frame", TEXT, HIDDEN, set_number<&F::m_smh_frame>, "FIDQ_SMH_FRAME"),
    row(0, "smh_bit", "smh_bit", TEXT, HIDDEN, set_number<&F::m_smh_bit>, "FIDQ_SMH_BIT"),
    row(0, "smh_region", "smh_region", TEXT, HIDDEN, set_smh_region, "FIDQ_SMH_REGION"),
    row(0, "sof_debug", "sof_debug", TEXT, HIDDEN,
        set_text_once<&F::m_sof_debug, multiple_index<SOF_TEST_LABEL>>, "FIDQ_SOF_DEBUG"),
    {},
};

const char* const FIDQ_USAGES[] = {
    "-l --- to display the list of available hardware",
    "-c <cable name> -a --- to display the list of devices connected to the cable",
    "-c <cable name> -i @x=file_path1#operation @y=file_path2#operation @...  --- to program and/or inject fault to a "
    "device",
    nullptr,
};

}  // namespace

FIDQ_FRAMEWORK& FIDQ_FRAMEWORK::instance()
{
    static FIDQ_FRAMEWORK framework;
    return framework;
}

FIDQ_FRAMEWORK::FIDQ_FRAMEWORK()
{
    m_manager = new FIDQ_MANAGER();
    FIDQ_CMD_ASSERT_TEXT(m_manager != nullptr, "Not enough memory");
    m_engine.m_manager = m_manager;
    m_injection_time = uint32_t(cfg_get_user_ini_int_value(INJECTION_INTERVAL_SETTING));
}

FIDQ_FRAMEWORK::~FIDQ_FRAMEWORK()
{
    clear_device_info();
    delete m_manager;
}

void FIDQ_FRAMEWORK::clear_device_info()
{
    delete[] m_active_device_info;
    m_active_device_info = nullptr;
    m_active_device_count = 0;
    m_max_index = 0;
}

const char* const* FIDQ_FRAMEWORK::get_usages() const
{
    return FIDQ_USAGES;
}

bool FIDQ_FRAMEWORK::process_file_argument(const char* word)
{
    return word == nullptr || *word == '\0';
}

void FIDQ_FRAMEWORK::set_tcl_mode(bool)
{
    FIDQ_CMD_ASSERT_TEXT(false, "TCL not support for FIDQ");
}

void FIDQ_FRAMEWORK::set_grunt_mode(bool)
{
    FIDQ_CMD_ASSERT_TEXT(false, "grunt mode not supported for FIDQ");
}

bool FIDQ_FRAMEWORK::post_check_arguments()
{
    m_allow_user_fault = PGM_COMMON_INI::get_boolean(USER_FAULT_SETTING, true);
    if (!m_smh_test.empty())
    {
        const bool whole_map = m_smh_test == "test_smh_region" || m_smh_test == "compare_database";
        if (m_smh.empty() || (!whole_map && (m_smh_region == 0 || m_smh_region == FIDQ_NEG_DWORD)))
            m_smh_test.clear();
        // These test aids need no cable.
        if (!m_sof_debug.empty() || (!m_smh_test.empty() && m_smh_test != "compare_database"))
            return true;
    }
    else if (!m_sof_debug.empty())
        return true;
    // Past the test aids (the SOF debug aid reads -n as its own), -n is the
    // injection count: a wrong one is refused before any cable is used.
    if (!read_injection_number())
        return false;
    if ((m_flags & (FIDQ_CMD_FLAG_LIST | FIDQ_CMD_FLAG_AUTO)) != 0 && !lists_without_injection_options())
        return false;
    if ((m_flags & FIDQ_CMD_FLAG_LIST) != 0)
    {
        if (m_cable.empty() && (m_flags & FIDQ_CMD_FLAG_AUTO) == 0 && m_index.empty())
            return true;
        fidq_cmd_post(MSG_FIDQ_CMD::E::INCOMPATIBLE_OPTIONS("list"));
        return false;
    }
    if ((m_flags & FIDQ_CMD_FLAG_AUTO) != 0)
    {
        if (!m_index.empty())
        {
            fidq_cmd_post(MSG_FIDQ_CMD::E::INCOMPATIBLE_OPTIONS("auto"));
            return false;
        }
        return set_hardware();
    }
    if (!m_index.empty())
        return set_hardware() && parse_index_argument();
    fidq_cmd_post(MSG_FIDQ_CMD::E::NO_OPERATIONS_SPECIFIED());
    return false;
}

bool FIDQ_FRAMEWORK::set_hardware()
{
    m_flags &= uint8_t(~FIDQ_CMD_FLAG_CABLE);
    m_hardware_id = 0;
    VJI_HARDWARE hardware{};
    const VJI_ERROR found = vji_find_hardware(m_cable.c_str(), &hardware, 5000);
    if (found == VJI_MULTIPLE_HARDWARE)
    {
        fidq_cmd_post(MSG_FIDQ_CMD::E::MULTIPLE_HARDWARE());
        return false;
    }
    if (found != VJI_NO_ERROR || !m_manager->set_vji_hardware(hardware.persistent_id))
    {
        fidq_cmd_post(MSG_FIDQ_CMD::E::NO_HARDWARE());
        return false;
    }
    m_flags |= FIDQ_CMD_FLAG_CABLE;
    m_hardware_id = hardware.persistent_id;
    return true;
}

int zentrel_fid_main(int argc, char** argv)
{
    const ZEXE_OPTION_DEFINITION* const tables[] = {zexe_get_common_options(), fidq_option_def, nullptr};
    return zexe_standard_main(&FIDQ_FRAMEWORK::instance(), tables, argc, argv);
}

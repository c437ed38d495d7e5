// The file assistant's dispatch by option group, its pair lookup, value
// converters and enumeration maps.
#include "pfg_file_assistant_rows.h"

#include "genutil.h"

namespace
{

// One row of a lookup table from an enumeration value to whatever type the table yields.
template <class RESULT>
struct PFG_ENUM_MAP_ROW
{
    PGM_COMMON_XML_ENUM value;
    RESULT result;
};

// The result of the value's row; the failure text when the table has none.
template <class RESULT, size_t N>
RESULT map_enum(const PFG_ENUM_MAP_ROW<RESULT> (&rows)[N], PGM_COMMON_XML_ENUM value, const char* failure)
{
    // The array size is deduced, so a table can grow without a count to update. The first matching
    // row wins.
    for (const PFG_ENUM_MAP_ROW<RESULT>& row : rows)
        if (row.value == value)
            return row.result;
    // No return follows, so PFG_FAIL must not come back to this function.
    PFG_FAIL(failure);
}

// The invalid enumerator has a row of its own and gives the illegal scheme; a value without a row
// is a failure instead.
const PFG_ENUM_MAP_ROW<PGMIO_CONFIG_SCHEME> CONFIG_MODES[] = {
    {PGM_COMMON_XML_ENUM_PS, PGMIO_PS_X1},
    {PGM_COMMON_XML_ENUM_FPP, PGMIO_PP_X8},
    {PGM_COMMON_XML_ENUM_ASX1, PGMIO_AS},
    {PGM_COMMON_XML_ENUM_ASX4, PGMIO_AS_X4},
    {PGM_COMMON_XML_ENUM_AVSTX8, PGMIO_AVST_X8},
    {PGM_COMMON_XML_ENUM_AVSTX16, PGMIO_AVST_X16},
    {PGM_COMMON_XML_ENUM_AVSTX32, PGMIO_AVST_X32},
    {PGM_COMMON_XML_ENUM_INTERNAL, PGMIO_INTERNAL},
    {PGM_COMMON_XML_ENUM__INVALID__, PGMIO_ILLEGAL_SCHEME},
};

// The results number the voltages in ascending order, so 1.8 V gives 1 and 5.0 V gives 4.
const PFG_ENUM_MAP_ROW<DWORD> SVFE_VOLTAGES[] = {
    {PGM_COMMON_XML_ENUM_1_5V, 0}, {PGM_COMMON_XML_ENUM_1_8V, 1}, {PGM_COMMON_XML_ENUM_2_5V, 2},
    {PGM_COMMON_XML_ENUM_3_3V, 3}, {PGM_COMMON_XML_ENUM_5_0V, 4},
};

// Program 1, verify 2, blank-check 4.
const PFG_ENUM_MAP_ROW<DWORD> PGM_OP_MASKS[] = {
    {PGM_COMMON_XML_ENUM_P, 1},
    {PGM_COMMON_XML_ENUM_V, 2},
    {PGM_COMMON_XML_ENUM_PB, 5},
};

// Turns the enumerators into plain levels 0 to 3; the enumerator's own number is not the level.
const PFG_ENUM_MAP_ROW<DWORD> SECURITY_LEVELS[] = {
    {PGM_COMMON_XML_ENUM_0, 0},
    {PGM_COMMON_XML_ENUM_1, 1},
    {PGM_COMMON_XML_ENUM_2, 2},
    {PGM_COMMON_XML_ENUM_3, 3},
};

// Kept apart from the enumeration tables because its key is a file extension code.
struct PFG_EXTENSION_ROW
{
    FIO_EXTENSION_TYPE extension;
    PFG_FILE_TYPE type;
};

// The extension codes of the file-path catalogue; .rpd is told apart by the caller.
const FIO_EXTENSION_TYPE RPD_EXTENSION = 106;
// Codes may have gaps: 89 and 91 have rows, while 90 has none and is therefore reported as an
// invalid type.
const PFG_EXTENSION_ROW EXTENSIONS[] = {
    {84, PFG_SOF_FILE_TYPE},  {85, PFG_POF_FILE_TYPE},  {86, PFG_JAM_FILE_TYPE},  {87, PFG_JBC_FILE_TYPE},
    {88, PFG_SVF_FILE_TYPE},  {89, PFG_HEX_FILE_TYPE},  {91, PFG_RBF_FILE_TYPE},  {101, PFG_MAP_FILE_TYPE},
    {103, PFG_TTF_FILE_TYPE}, {108, PFG_JIC_FILE_TYPE}, {113, PFG_EKP_FILE_TYPE},
};

}  // namespace

// ---------------------------------------------------------------- dispatch

bool PFG_FILE_ASSISTANT::set(PGM_COMMON_XML_PFG_PFG* project, PGM_COMMON_XML_PFG_CMD_OPT_ENUM option,
                             PFG_PARAM_LIST params)
{
    // The project is checked before any handler sees it. The parameter list is this function's own
    // copy, so nothing a handler does to it reaches the caller's list.
    pfg_check_project(project);
    switch (option)
    {
    case PFG_CMD_OPT_RAW_FILE: return set_raw_file(project, params);
    case PFG_CMD_OPT_ASSIGNMENT: return set_assignment(project, params);
    case PFG_CMD_OPT_SETTINGS: return set_settings(project, params);
    case PFG_CMD_OPT_OUTPUT_FILE: return set_output_file(project, params);
    case PFG_CMD_OPT_FLASH_LOADER: return set_flash_loader(project, params);
    case PFG_CMD_OPT_FLASH_DEVICE: return set_flash_device(project, params);
    case PFG_CMD_OPT_BITSTREAM: return set_bitstream(project, params);
    default: PFG_FAIL("Unsupported option in psf set function");
    }
}

bool PFG_FILE_ASSISTANT::remove(PGM_COMMON_XML_PFG_PFG* project, PGM_COMMON_XML_PFG_CMD_OPT_ENUM option,
                                PFG_PARAM_LIST params)
{
    pfg_check_project(project);
    // Settings can be set but not removed, so that option ends in the failure below.
    switch (option)
    {
    case PFG_CMD_OPT_RAW_FILE: return remove_raw_file(project, params);
    case PFG_CMD_OPT_ASSIGNMENT: return remove_assignment(project, params);
    case PFG_CMD_OPT_OUTPUT_FILE: return remove_output_file(project, params);
    case PFG_CMD_OPT_FLASH_LOADER: return remove_flash_loader(project, params);
    case PFG_CMD_OPT_FLASH_DEVICE: return remove_flash_device(project, params);
    case PFG_CMD_OPT_BITSTREAM: return remove_bitstream(project, params);
    default: PFG_FAIL("Unsupported option in psf remove function");
    }
}

PFG_PARAM_LIST PFG_FILE_ASSISTANT::get(PGM_COMMON_XML_PFG_PFG* project, PGM_COMMON_XML_PFG_CMD_OPT_ENUM option,
                                       PFG_PARAM_LIST params)
{
    pfg_check_project(project);
    // Only raw files and bitstreams can be read back this way; the other options fail.
    switch (option)
    {
    case PFG_CMD_OPT_RAW_FILE: return get_raw_file(project, params);
    case PFG_CMD_OPT_BITSTREAM: return get_bitstream(project, params);
    default: PFG_FAIL("Unsupported option in psf get function");
    }
}

// ---------------------------------------------------------------- pair lookup

bool PFG_FILE_ASSISTANT::find_param_pair(const PFG_PARAM_LIST& params, PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param,
                                         PFG_PARAM_PAIR& pair)
{
    // The search runs to the end, so with duplicates the last pair wins: "a" followed by "b" for
    // one parameter gives "b". When nothing matches, pair is left untouched.
    bool found = false;
    for (const PFG_PARAM_PAIR& candidate : params)
        if (candidate.first == param)
        {
            pair = candidate;
            found = true;
        }
    return found;
}

void PFG_FILE_ASSISTANT::find_param_pair_list(const PFG_PARAM_LIST& params, PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param,
                                              PFG_PARAM_LIST& pairs)
{
    // Drops results of an earlier call, so the output must not be the same list as the input.
    // Matches keep their order, duplicates included.
    pairs.clear();
    for (const PFG_PARAM_PAIR& candidate : params)
        if (candidate.first == param)
            pairs.push_back(candidate);
}

// ---------------------------------------------------------------- converters

std::string PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PGM_COMMON_XML_ENUM value)
{
    // Writes the enumerator's number, not its name: PGM_COMMON_XML_ENUM_ON becomes "148".
    return convert_dword_to_string(DWORD(value));
}

PGM_COMMON_XML_ENUM PFG_FILE_ASSISTANT::convert_string_to_xml_enum(const std::string& text)
{
    // The number is cast without checking that an enumerator with that value exists; the map
    // functions below reject values they have no row for.
    return PGM_COMMON_XML_ENUM(gen_atoi(text.c_str()));
}

std::string PFG_FILE_ASSISTANT::convert_dword_to_string(DWORD value)
{
    // The value is printed as signed, so one above 2147483647 comes out negative.
    return stl_sprintf("%d", int(value));
}

DWORD PFG_FILE_ASSISTANT::convert_string_to_dword(const std::string& text)
{
    return DWORD(gen_atoi(text.c_str()));
}

std::string PFG_FILE_ASSISTANT::convert_bool_to_string(bool value)
{
    return value ? "1" : "0";
}

bool PFG_FILE_ASSISTANT::convert_string_to_bool(const std::string& text)
{
    // Just these three spellings count as true. "On", "true" and an enumeration number such as
    // "148" all give false, so a combo's value must go through convert_string_to_xml_enum instead.
    return text == "ON" || text == "on" || text == "1";
}

// ---------------------------------------------------------------- maps

PGMIO_CONFIG_SCHEME PFG_FILE_ASSISTANT::map_enum_to_config_mode(PGM_COMMON_XML_ENUM value)
{
    return map_enum(CONFIG_MODES, value, "Fail to map xml enum to config mode");
}

DWORD PFG_FILE_ASSISTANT::map_enum_to_svfe_voltage_type(PGM_COMMON_XML_ENUM value)
{
    return map_enum(SVFE_VOLTAGES, value, "Fail to map xml enum to svfe voltage type");
}

DWORD PFG_FILE_ASSISTANT::map_enum_to_pgm_op_mask(PGM_COMMON_XML_ENUM value)
{
    // Only the combinations in the table are accepted. PB gives 5, which is 1 + 4: program and
    // blank-check, without verify.
    return map_enum(PGM_OP_MASKS, value, "Fail to map xml enum to pgm operation mask");
}

DWORD PFG_FILE_ASSISTANT::map_enum_to_security_level(PGM_COMMON_XML_ENUM value)
{
    return map_enum(SECURITY_LEVELS, value, "Fail to map xml enum to security level");
}

PFG_FILE_TYPE PFG_FILE_ASSISTANT::map_ext_to_pfg_file_type(FIO_EXTENSION_TYPE extension, bool secondary)
{
    // The secondary flag matters for this extension alone; for the others it is ignored.
    if (extension == RPD_EXTENSION)
        return secondary ? PFG_SEC_RPD_FILE_TYPE : PFG_RPD_FILE_TYPE;
    for (const PFG_EXTENSION_ROW& row : EXTENSIONS)
        if (row.extension == extension)
            return row.type;
    // Unlike the enumeration maps, an unknown extension is an ordinary result that the caller has
    // to test for.
    return PFG_INVALID_FILE_TYPE;
}

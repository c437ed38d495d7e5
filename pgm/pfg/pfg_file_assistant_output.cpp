// The settings of a project and its output files (one per generator file
// type) with their file options, flash-device and bitstream ids and
// secondary files.
#include "pfg_file_assistant_rows.h"

#include "pfg_db.h"
#include "pfg_db_util.h"
#include "pfg_msgs.h"

namespace
{

const PFG_ATTRIBUTE_ROW SETTINGS_ROWS[] = {
    {PFG_CMD_PARAM_SETTINGS_MODE, "mode", PFG_VALUE_ENUM},
    {PFG_CMD_PARAM_SETTINGS_CUSTOM_DB_DIR, "custom_db_dir", PFG_VALUE_TEXT},
};

const PFG_ATTRIBUTE_ROW OUTPUT_FILE_ROWS[] = {
    {PFG_CMD_PARAM_OUTPUT_FILE_NAME, "name", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_OUTPUT_FILE_SUBTYPE, "subtype", PFG_VALUE_ENUM},
    {PFG_CMD_PARAM_OUTPUT_FILE_HPS, "hps", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_OUTPUT_FILE_RSU_BOOT, "rsu_boot", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_OUTPUT_FILE_CVP, "cvp", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_OUTPUT_FILE_DEVICE, "device", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_OUTPUT_FILE_DIRECTORY, "directory", PFG_VALUE_TEXT},
};

const PFG_ATTRIBUTE_ROW FILE_OPTIONS_ROWS[] = {
    {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_DIRECTION, "direction", PFG_VALUE_ENUM},
    {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_BITSWAP, "bitswap", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_S_ADDR, "s_addr", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_FREQUENCY, "frequency", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_VOLTAGE, "voltage", PFG_VALUE_ENUM},
    {PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_OPERATION, "operation", PFG_VALUE_ENUM},
};

const PFG_ATTRIBUTE_ROW SECONDARY_FILE_OPTIONS_ROWS[] = {
    {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_DIRECTION, "direction", PFG_VALUE_ENUM},
    {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_BITSWAP, "bitswap", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_S_ADDR, "s_addr", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_FREQUENCY, "frequency", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_VOLTAGE, "voltage", PFG_VALUE_ENUM},
    {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_OPERATION, "operation", PFG_VALUE_ENUM},
};

const PFG_ATTRIBUTE_ROW SECONDARY_FILE_ROWS[] = {
    {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_NAME, "name", PFG_VALUE_TEXT},
};

const PFG_ATTRIBUTE_ROW BITSTREAM_ID_ROWS[] = {
    {PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID, nullptr, PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID_SECTION, "section", PFG_VALUE_ENUM},
};

PFG_FILE_TYPE file_type_of(const std::string& type_text)
{
    if (!pfg_is_enum_number(type_text))
        return PFG_INVALID_FILE_TYPE;
    return PFG_DB_UTIL::get_pfg_file_type_enum(PFG_FILE_ASSISTANT::convert_string_to_xml_enum(type_text));
}

// Whether the text is the number of an output file type's XML name; 0 is
// not, though the types without a name of their own map to it.
bool is_output_type(const std::string& type_text)
{
    const PFG_FILE_TYPE type = file_type_of(type_text);
    return type != PFG_INVALID_FILE_TYPE && PFG_DB::get_xml_enum(type) != PGM_COMMON_XML_ENUM__INVALID__;
}

// Whether the type and the secondary file's type, when given, name output
// file types. Any other number (0 included, which writes nothing) would leave
// an output file without a type of its own, which no later call finds and no
// load accepts.
bool names_output_type(const PFG_PARAM_LIST& params, const std::string& type_text)
{
    std::string secondary_text;
    if (!is_output_type(type_text))
    {
        pfg_common_msg_debug("Set output file - invalid type %s in param list", type_text.c_str());
        return false;
    }
    if (pfg_last_value(params, PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_TYPE, secondary_text) &&
        !is_output_type(secondary_text))
    {
        pfg_common_msg_debug("Set output file - invalid secondary file type %s in param list", secondary_text.c_str());
        return false;
    }
    return true;
}

// Whether the list names a bitstream id other than the one the output file
// holds: an output file draws on one bitstream, and a load refuses a second.
bool names_second_bitstream_id(PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file, const PFG_PARAM_LIST& params)
{
    std::string id;
    if (output_file->bitstream_id.empty() || !pfg_last_value(params, PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID, id) ||
        PFG_FILE_ASSISTANT::get_bitstream_id_element(output_file, id))
        return false;
    pfg_common_msg_debug("Set output file - output file already has bitstream id %s",
                         output_file->bitstream_id.front()->value.c_str());
    return true;
}

PGM_COMMON_XML_PFG_SECONDARY_FILE* find_secondary_file(PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file,
                                                       const std::string& type_text)
{
    const DWORD type = PFG_FILE_ASSISTANT::convert_string_to_dword(type_text);
    for (PGM_COMMON_XML_PFG_SECONDARY_FILE* secondary : output_file->secondary_file)
        if (secondary->attribute.type == type)
            return secondary;
    return nullptr;
}

// One flash device id a call: the last one named.
void set_flash_device_id(PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file, const PFG_PARAM_LIST& params)
{
    std::string id;
    if (!pfg_last_value(params, PFG_CMD_PARAM_OUTPUT_FILE_FLASH_DEVICE_ID, id))
        return;
    PGM_COMMON_XML_PFG_FLASH_DEVICE_ID* element = PFG_FILE_ASSISTANT::get_flash_device_id_element(output_file, id);
    if (!element)
        element = pfg_new_child<PGM_COMMON_XML_PFG_FLASH_DEVICE_ID>(output_file);
    element->write_string(id);
}

void set_bitstream_id(PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file, const PFG_PARAM_LIST& params)
{
    std::string id;
    if (!pfg_last_value(params, PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID, id))
        return;
    PGM_COMMON_XML_PFG_BITSTREAM_ID* element = PFG_FILE_ASSISTANT::get_bitstream_id_element(output_file, id);
    if (!element)
        element = pfg_new_child<PGM_COMMON_XML_PFG_BITSTREAM_ID>(output_file);
    pfg_apply_rows(element, BITSTREAM_ID_ROWS, params);
}

void set_secondary_file(PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file, const PFG_PARAM_LIST& params)
{
    std::string type;
    if (!pfg_last_value(params, PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_TYPE, type))
        return;
    PGM_COMMON_XML_PFG_SECONDARY_FILE* secondary = find_secondary_file(output_file, type);
    if (!secondary)
        secondary = pfg_new_child<PGM_COMMON_XML_PFG_SECONDARY_FILE>(output_file);
    pfg_write_enum(secondary, "type", type);
    pfg_apply_rows(pfg_take_first(secondary, secondary->file_options), SECONDARY_FILE_OPTIONS_ROWS, params);
    pfg_apply_rows(secondary, SECONDARY_FILE_ROWS, params);
}

// The parts of the output file that the list names (a secondary file, a
// flash device id, a bitstream id), or the whole file when it names none.
void remove_from_output_file(PGM_COMMON_XML_PFG_OUTPUT_FILES* output_files, PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file,
                             const PFG_PARAM_LIST& params)
{
    std::string type;
    std::string flash_device_id;
    std::string bitstream_id;
    const bool has_secondary = pfg_last_value(params, PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_TYPE, type);
    const bool has_flash_device = pfg_last_value(params, PFG_CMD_PARAM_OUTPUT_FILE_FLASH_DEVICE_ID, flash_device_id);
    const bool has_bitstream = pfg_last_value(params, PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID, bitstream_id);
    if (!has_secondary && !has_flash_device && !has_bitstream)
    {
        pfg_delete_child(output_files, output_file);
        return;
    }
    if (PGM_COMMON_XML_PFG_SECONDARY_FILE* secondary = has_secondary ? find_secondary_file(output_file, type) : nullptr)
        pfg_delete_child(output_file, secondary);
    if (has_flash_device)
        if (PGM_COMMON_XML_PFG_FLASH_DEVICE_ID* element =
                pfg_find_by_value(output_file->flash_device_id, flash_device_id))
            pfg_delete_child(output_file, element);
    if (has_bitstream)
        if (PGM_COMMON_XML_PFG_BITSTREAM_ID* element = pfg_find_by_value(output_file->bitstream_id, bitstream_id))
            pfg_delete_child(output_file, element);
}

// Without a type: an id taken out of every output file; false when the list
// names none.
bool remove_id_from_output_files(PGM_COMMON_XML_PFG_PFG* project, const PFG_PARAM_LIST& params)
{
    std::string id;
    if (pfg_last_value(params, PFG_CMD_PARAM_OUTPUT_FILE_FLASH_DEVICE_ID, id))
        return PFG_FILE_ASSISTANT::remove_output_file_flash_device_id(project, id);
    if (pfg_last_value(params, PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID, id))
        return PFG_FILE_ASSISTANT::remove_output_file_bitstream_id(project, id);
    pfg_common_msg_debug("Remove output file - missing id in param list");
    return false;
}

template <class CHILD>
void remove_first_child_with_text(PGM_COMMON_XML_PFG_PFG* project,
                                  std::vector<CHILD*> PGM_COMMON_XML_PFG_OUTPUT_FILE::*children,
                                  const std::string& text)
{
    for (PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file : PFG_FILE_ASSISTANT::get_output_file_elements(project))
        if (CHILD* child = pfg_find_by_value(output_file->*children, text))
            pfg_delete_child(output_file, child);
}

}  // namespace

// ---------------------------------------------------------------- settings

bool PFG_FILE_ASSISTANT::set_settings(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params)
{
    pfg_check_project(project);
    if (params.empty())
    {
        pfg_common_msg_debug("Set settings - param list is empty");
        return false;
    }
    PGM_COMMON_XML_PFG_SETTINGS* settings = pfg_take_first(project, project->settings);
    return pfg_apply_all_rows(settings, SETTINGS_ROWS, params, "Set settings - unrecognized param");
}

// ---------------------------------------------------------------- output files

bool PFG_FILE_ASSISTANT::set_output_file(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params)
{
    pfg_check_project(project);
    std::string type;
    if (params.empty())
    {
        pfg_common_msg_debug("Set output file - param list is empty");
        return false;
    }
    PGM_COMMON_XML_PFG_OUTPUT_FILES* output_files = pfg_take_first(project, project->output_files);
    if (!pfg_last_value(params, PFG_CMD_PARAM_OUTPUT_FILE_TYPE, type))
    {
        pfg_common_msg_debug("Set output file - missing id in param list");
        return false;
    }
    if (!names_output_type(params, type))
        return false;
    PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file = get_output_file_element(project, file_type_of(type));
    if (output_file && names_second_bitstream_id(output_file, params))
        return false;
    if (!output_file)
    {
        output_file = pfg_new_child<PGM_COMMON_XML_PFG_OUTPUT_FILE>(output_files);
        pfg_write_enum(output_file, "type", type);
    }
    pfg_apply_rows(output_file, OUTPUT_FILE_ROWS, params);
    pfg_apply_rows(pfg_take_first(output_file, output_file->file_options), FILE_OPTIONS_ROWS, params);
    set_flash_device_id(output_file, params);
    set_bitstream_id(output_file, params);
    set_secondary_file(output_file, params);
    return true;
}

bool PFG_FILE_ASSISTANT::remove_output_file(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params)
{
    pfg_check_project(project);
    std::string type;
    if (params.empty())
    {
        pfg_common_msg_debug("Remove output file - param list is empty");
        return false;
    }
    PGM_COMMON_XML_PFG_OUTPUT_FILES* output_files = pfg_first(project->output_files);
    if (!output_files)
        return true;
    bool result = true;
    if (!pfg_last_value(params, PFG_CMD_PARAM_OUTPUT_FILE_TYPE, type))
        result = remove_id_from_output_files(project, params);
    else if (PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file = get_output_file_element(project, file_type_of(type)))
        remove_from_output_file(output_files, output_file, params);
    pfg_drop_if_empty(project, output_files, output_files->output_file.empty());
    return result;
}

bool PFG_FILE_ASSISTANT::remove_output_file_bitstream_id(PGM_COMMON_XML_PFG_PFG* project,
                                                         const std::string& bitstream_id)
{
    pfg_check_project(project);
    remove_first_child_with_text(project, &PGM_COMMON_XML_PFG_OUTPUT_FILE::bitstream_id, bitstream_id);
    return true;
}

bool PFG_FILE_ASSISTANT::remove_output_file_flash_device_id(PGM_COMMON_XML_PFG_PFG* project,
                                                            const std::string& flash_device_id)
{
    pfg_check_project(project);
    remove_first_child_with_text(project, &PGM_COMMON_XML_PFG_OUTPUT_FILE::flash_device_id, flash_device_id);
    return true;
}

PFG_OUTPUT_FILE_LIST PFG_FILE_ASSISTANT::get_output_file_elements(PGM_COMMON_XML_PFG_PFG* project)
{
    pfg_check_project(project);
    return pfg_items(project->output_files, &PGM_COMMON_XML_PFG_OUTPUT_FILES::output_file);
}

PGM_COMMON_XML_PFG_OUTPUT_FILE* PFG_FILE_ASSISTANT::get_output_file_element(PGM_COMMON_XML_PFG_PFG* project,
                                                                            PFG_FILE_TYPE type)
{
    const DWORD xml_type = DWORD(PFG_DB::get_xml_enum(type));
    for (PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file : get_output_file_elements(project))
        if (output_file->attribute.type == xml_type)
            return output_file;
    return nullptr;
}

PFG_FILE_TYPE_LIST PFG_FILE_ASSISTANT::get_output_file_types(PGM_COMMON_XML_PFG_PFG* project)
{
    PFG_FILE_TYPE_LIST types;
    for (PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file : get_output_file_elements(project))
        types.push_back(PFG_DB_UTIL::get_pfg_file_type_enum(PGM_COMMON_XML_ENUM(output_file->attribute.type)));
    return types;
}

PFG_FILE_TYPE_LIST PFG_FILE_ASSISTANT::get_output_file_types(PGM_COMMON_XML_PFG_PFG* project, bool configuration_device)
{
    PFG_FILE_TYPE_LIST types;
    for (PFG_FILE_TYPE type : get_output_file_types(project))
        if (PFG_DB::get_config_device_family(type).empty() != configuration_device)
            types.push_back(type);
    return types;
}

PFG_PARAM_LIST PFG_FILE_ASSISTANT::get_given_options(PGM_COMMON_XML_PFG_FILE_OPTIONS* options, bool secondary)
{
    PGM_COMMON_XML_PFG_FILE_OPTIONS fresh;
    return pfg_given_values(options, &fresh, secondary ? PFG_ATTRIBUTE_TABLE(SECONDARY_FILE_OPTIONS_ROWS)
                                                       : PFG_ATTRIBUTE_TABLE(FILE_OPTIONS_ROWS));
}

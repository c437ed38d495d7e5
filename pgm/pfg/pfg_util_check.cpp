// The project check: the configuration mode, the output files against the
// mode and the parameter tables, and each output file's target.
#include "pfg_util.h"

#include "pfg_db.h"
#include "pfg_db_util.h"
#include "pfg_file_assistant_rows.h"
#include "pfg_msgs.h"
#include "pfg_util_rules.h"

#include "genutil.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

const char* const CONFIG_SCHEME_NAMES[] = {
    "1-bit Passive Serial",
    "2-bit Passive Serial",
    "4-bit Passive Serial",
    "8-bit Passive Serial",
    "Passive Parallel Asynchronous",
    "Passive Parallel Synchronous",
    "Fast Passive Parallel",
    "Active Serial",
    "Active Parallel",
    "Active Parallel Cascade",
    "Passive Parallel x8",
    "Passive Parallel x16",
    "Passive Parallel x32",
    "Active Serial x4",
    "Internal Configuration",
    "Single Internal Image",
    "Single Internal Image With ERAM",
    "Single Internal Compressed Image",
    "Single Internal Compressed Image with ERAM",
    "Dual Compressed Internal Images",
    "AVST x8",
    "AVST x16",
    "AVST x32",
    "SDMMC x4",
    "SDMMC x8",
    "Illegal Configuration Scheme",
};

std::string extension_text(PFG_FILE_TYPE type)
{
    return fio_get_extension_string(PFG_DB::get_fio_ext_enum(type));
}

// The helper device of a helper image or of a key or fuse programming file.
bool check_helper_device(const std::string& device_name, PFG_FILE_TYPE type, std::string& error)
{
    if (device_name.empty())
        return pfg_fail(error, "Missing 'helper_device' option or user have specified an invalid value.");
    const PGM_DEVICE* device = PGM_DEVICE_INDEX::lookup_device(device_name);
    if (device != nullptr && !PFG_DB::get_supported_family(type).empty() &&
        !PFG_DB::supports_supported_family(type, device->get_family_type()))
        return pfg_fail(error, stl_sprintf("Helper image is not supported on device '%s'.", device_name.c_str()));
    return true;
}

bool is_helper_image(PFG_FILE_TYPE type)
{
    return type == PFG_HELPER_RBF_FILE_TYPE || type == PFG_HELPER_RBF_CMD_FILE_TYPE;
}

bool is_stapl_or_svf(PFG_FILE_TYPE type)
{
    return type == PFG_JAM_FILE_TYPE || type == PFG_JBC_FILE_TYPE || type == PFG_SVF_FILE_TYPE;
}

// The rules of one output file that need no other output file.
bool check_output_file_rules(PGM_COMMON_XML_PFG_PFG* object, const PGM_COMMON_XML_PFG_OUTPUT_FILE* output,
                             PFG_FILE_TYPE type, PGMIO_CONFIG_SCHEME mode, std::string& error)
{
    // The schema's value list is shared with other attributes: a value of it
    // that names no output file type has no row, no mode and no extension.
    if (type == PFG_INVALID_FILE_TYPE)
        return pfg_fail(error, stl_sprintf("Output file type %d is not supported.", int(output->attribute.type)));
    if (!PFG_DB::get_independent_of_mode(type) && !PFG_DB::supports_output_file_type(mode, type))
        return pfg_fail(error, stl_sprintf("Configuration mode '%s' does not support output file type '%s'",
                                       pfg_config_scheme_name(mode), extension_text(type).c_str()));
    const std::string& helper = output->attribute.device;
    if (!helper.empty() && PGM_DEVICE_INDEX::lookup_device(helper) == nullptr)
        return pfg_fail(error, stl_sprintf("Helper device '%s' is not supported.", helper.c_str()));
    if (is_helper_image(type))
    {
        const DWORD subtype = output->attribute.subtype;
        if (subtype != PGM_COMMON_XML_ENUM_QSPI && subtype != PGM_COMMON_XML_ENUM_SDMMC &&
            subtype != PGM_COMMON_XML_ENUM_FUSE)
            return pfg_fail(error, "Missing 'subtype' option or user have specified an invalid helper image type.");
        return check_helper_device(helper, type, error);
    }
    if (is_stapl_or_svf(type))
    {
        // One input only: the program configures one device from one file.
        const PFG_PATH_LIST paths = PFG_FILE_ASSISTANT::get_input_file_path(object);
        if (paths.size() != 1)
            return pfg_fail(error, stl_sprintf("Output file type '%s' takes exactly one input file, but %zu are given.",
                                           extension_text(type).c_str(), paths.size()));
        if (pfg_is_key_or_fuse_input(pfg_extension_of(paths.front())))
            return check_helper_device(helper, type, error);
    }
    return true;
}

}  // namespace

const char* pfg_config_scheme_name(PGMIO_CONFIG_SCHEME scheme)
{
    return scheme < std::size(CONFIG_SCHEME_NAMES) ? CONFIG_SCHEME_NAMES[scheme]
                                                   : CONFIG_SCHEME_NAMES[PGMIO_ILLEGAL_SCHEME];
}

PFG_FILE_TYPE pfg_first_output_type(PGM_COMMON_XML_PFG_PFG* object)
{
    const PFG_FILE_TYPE_LIST types = PFG_FILE_ASSISTANT::get_output_file_types(object);
    return types.empty() ? PFG_INVALID_FILE_TYPE : types.front();
}

bool PFG_UTIL::check(PGM_COMMON_XML_PFG_PFG* object, bool& can_save, bool& can_generate, std::string& error,
                     bool& setting_error, bool quiet, const std::string& project_file)
{
    PFG_CHECK(object != nullptr, "object");
    can_save = false;
    can_generate = false;
    PGMIO_CONFIG_SCHEME mode = PGMIO_AVST_X8;
    const PGM_COMMON_XML_PFG_SETTINGS* settings = object->settings.empty() ? nullptr : object->settings.front();
    if (settings != nullptr && settings->attribute.mode != PGM_COMMON_XML_ENUM__INVALID__)
        mode = PFG_FILE_ASSISTANT::map_enum_to_config_mode(PGM_COMMON_XML_ENUM(settings->attribute.mode));
    bool result = false;
    if (PFG_FILE_ASSISTANT::get_output_file_elements(object).empty())
    {
        error = "Missing output file setting. Please select the output file type in Output Files tab.";
        setting_error = true;
    }
    else if (!PFG_FILE_ASSISTANT::get_input_file_exists(object))
    {
        error = "Missing input file setting. Please add the input file(s) into Input Files tab.";
        setting_error = true;
    }
    else if (!check_settings(object, error))
    {
        // Each refusal was posted as it was found.
        setting_error = true;
        return false;
    }
    else if (!check_no_input_overwritten(object, project_file, error))
        setting_error = true;
    else
        result = check_output_files(object, mode, can_save, can_generate, error, setting_error);
    if (!result && !error.empty() && !quiet)
    {
        std::unique_ptr<MSG_E> message(MSG_PFG::E::SETTINGS_CHECK_ERROR(error));
        message->post();
    }
    return result;
}

bool PFG_UTIL::check_output_files(PGM_COMMON_XML_PFG_PFG* object, PGMIO_CONFIG_SCHEME mode, bool& can_save,
                                  bool& can_generate, std::string& error, bool& setting_error)
{
    PFG_CHECK(object != nullptr, "object");
    can_save = false;
    can_generate = false;
    const PFG_OUTPUT_FILE_LIST outputs = PFG_FILE_ASSISTANT::get_output_file_elements(object);
    PFG_CHECK(!outputs.empty(), "output_file_elements.size() > 0");
    PFG_FIO_FILE_TYPE_LIST input_types;
    PFG_DEV_FAMILY_LIST families;
    bool needs_flash_loader = false;
    bool result = true;
    for (const PGM_COMMON_XML_PFG_OUTPUT_FILE* output : outputs)
    {
        const PFG_FILE_TYPE type = PFG_DB_UTIL::get_pfg_file_type_enum(PGM_COMMON_XML_ENUM(output->attribute.type));
        if (!(result = check_output_file_rules(object, output, type, mode, error)))
            break;
        needs_flash_loader = needs_flash_loader || PFG_DB::get_require_flash_loader(type);
        const PFG_FIO_FILE_TYPE_LIST types = PFG_DB::get_input_file_type(type);
        if (!types.empty())
        {
            input_types = input_types.empty() ? types : check_and_merge_input_file_type(input_types, types);
            if (input_types.empty())
            {
                result = pfg_fail(error, "Output file conflict due to input file type not match");
                break;
            }
        }
        const PFG_DEV_FAMILY_LIST type_families = PFG_DB::get_config_device_family(type);
        if (!type_families.empty())
            families = check_and_merge_config_device_family(families, type_families);
    }
    if (result && needs_flash_loader)
        result = check_flash_loader(object, error, setting_error);
    for (PGM_COMMON_XML_PFG_OUTPUT_FILE* output : outputs)
        if (result)
            result = check_output_file_and_target(object, output, input_types, families, error, setting_error);
    can_save = result;
    can_generate = result;
    return result;
}

bool PFG_UTIL::check_output_file_and_target(PGM_COMMON_XML_PFG_PFG* object, PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file,
                                            PFG_FIO_FILE_TYPE_LIST input_types, PFG_DEV_FAMILY_LIST families,
                                            std::string& error, bool& setting_error)
{
    PFG_CHECK(object != nullptr, "object");
    PFG_CHECK(output_file != nullptr, "output_file");
    if (output_file->attribute.directory.empty())
        return pfg_fail(error, "Missing output file directory");
    if (output_file->attribute.name.empty())
        return pfg_fail(error, "Missing output file name");
    const PFG_FILE_TYPE type = PFG_DB_UTIL::get_pfg_file_type_enum(PGM_COMMON_XML_ENUM(output_file->attribute.type));
    if (PFG_DB::get_no_input_file(type))
        return true;
    const bool flash_output = !PFG_DB::get_config_device_family(type).empty();
    if (output_file->flash_device_id.empty())
    {
        if (output_file->bitstream_id.empty())
            return pfg_fail(error, "Missing input setting in output element");
        if (flash_output)
            return pfg_fail(error, "Conflict input setting in output element, bitstream_id is set, however the output "
                               "file is flash programming file.");
        return check_bitstream(object, output_file->bitstream_id.front(), input_types, error, setting_error);
    }
    if (!output_file->bitstream_id.empty())
        return pfg_fail(error, "Conflict input setting in output element, both flash_device_id and bitstream_id are set "
                           "in output element");
    if (!flash_output)
        return pfg_fail(error, "Conflict input setting in output element, flash_device_id is set, however the output "
                           "file is not flash programming file.");
    PFG_CHECK(!families.empty(), "supported_config_device_family.size() > 0");
    return check_partitions(object, error, setting_error) &&
           check_flash_devices(object, output_file->flash_device_id.front(), input_types, families, error,
                               setting_error);
}

PFG_FIO_FILE_TYPE_LIST PFG_UTIL::check_and_merge_input_file_type(const PFG_FIO_FILE_TYPE_LIST& supported,
                                                                 const PFG_FIO_FILE_TYPE_LIST& to_be_checked)
{
    PFG_CHECK(!supported.empty(), "supported_input_file_type.size() > 0");
    PFG_CHECK(!to_be_checked.empty(), "to_be_checked_input_file_type.size() > 0");
    PFG_FIO_FILE_TYPE_LIST merged;
    std::copy_if(supported.begin(), supported.end(), std::back_inserter(merged), [&](FIO_FILE_TYPE type) {
        return std::find(to_be_checked.begin(), to_be_checked.end(), type) != to_be_checked.end();
    });
    return merged;
}

PFG_DEV_FAMILY_LIST PFG_UTIL::check_and_merge_config_device_family(const PFG_DEV_FAMILY_LIST& first,
                                                                   const PFG_DEV_FAMILY_LIST& second)
{
    if (first.empty())
        return second;
    if (second.empty())
        return first;
    PFG_DEV_FAMILY_LIST merged;
    std::copy_if(first.begin(), first.end(), std::back_inserter(merged), [&](DEV_FAMILY_ENUM family) {
        return std::find(second.begin(), second.end(), family) != second.end();
    });
    return merged;
}

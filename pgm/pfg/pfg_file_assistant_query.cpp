// Lookups over a project tree: the items of the containers, one item by its
// key, their ids and children, the input and output paths and the values
// derived from them. They never write a message; what they do not find is
// null, empty, the empty path or false.
#include "pfg_file_assistant_rows.h"

#include "pfg_db.h"
#include "pfg_db_util.h"
#include "pfg_msgs.h"

namespace
{

template <class ELEMENT>
PFG_ID_LIST ids_of(const std::vector<ELEMENT*>& elements)
{
    PFG_ID_LIST ids;
    for (const ELEMENT* element : elements)
        ids.push_back(element->attribute.id);
    return ids;
}

void check_output_file(const PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file)
{
    PFG_CHECK(output_file != nullptr, "output_file");
}

// Whether an assignment's id child names the item; an empty id names nothing.
template <class ID_ELEMENT>
bool names_item(const ID_ELEMENT* element, const std::string& id)
{
    return element && !id.empty() && element->value == id;
}

DWORD number_or_zero(const std::string& text)
{
    return text.empty() ? 0 : PFG_FILE_ASSISTANT::convert_string_to_dword(text);
}

void fill_options(DSET_QNBY_DEV_OPTIONS_INFO& options, const PGM_COMMON_XML_PFG_FLASH_DEVICE* device)
{
    const auto& attribute = device->attribute;
    options.m_power_on_scheme = attribute.power_on_scheme;
    options.m_user_io_weak_pullup = attribute.enable_user_ios_weak_pullup;
    options.m_spi_io_weak_pullup = attribute.enable_user_ios_weak_pullup;
    options.m_auto_reconfig = !attribute.config_from_cfm0_only;
    options.m_isp_source = attribute.isp_source;
    options.m_jtag_security = attribute.enable_jtag_security;
    options.m_verify_protect = attribute.enable_verify_protect;
    options.m_encrypted_pof_only = attribute.enable_encrypted_pof_only;
    options.m_watchdog_enabled = !attribute.watchdog_value.empty();
    options.m_watchdog_value = number_or_zero(attribute.watchdog_value);
    options.m_spi_mode = attribute.enable_spi_mode;
    options.m_fallback_address_given = !attribute.fallback_address.empty();
    options.m_fallback_address = number_or_zero(attribute.fallback_address);
    options.m_force_ssmclk_to_ismclk = attribute.force_ssmclk_to_use_ismclk;
    // A memory file named for the UFM overrides the chosen source.
    options.m_ufm_source = attribute.ufm_source_file.empty() ? attribute.ufm_source : 2;
    options.m_ufm_source_file = attribute.ufm_source_file;
    options.m_test_enable = attribute.enable_test;
    options.m_test_disable = attribute.disable_test;
}

}  // namespace

// ---------------------------------------------------------------- containers and items

PFG_RAW_FILE_LIST PFG_FILE_ASSISTANT::get_raw_file_elements(PGM_COMMON_XML_PFG_PFG* project)
{
    pfg_check_project(project);
    return pfg_items(project->raw_files, &PGM_COMMON_XML_PFG_RAW_FILES::raw_file);
}

PFG_ASSIGNMENT_LIST PFG_FILE_ASSISTANT::get_assignment_elements(PGM_COMMON_XML_PFG_PFG* project)
{
    pfg_check_project(project);
    return pfg_items(project->assignments, &PGM_COMMON_XML_PFG_ASSIGNMENTS::assignment);
}

PFG_BITSTREAM_LIST PFG_FILE_ASSISTANT::get_bitstream_elements(PGM_COMMON_XML_PFG_PFG* project)
{
    pfg_check_project(project);
    return pfg_items(project->bitstreams, &PGM_COMMON_XML_PFG_BITSTREAMS::bitstream);
}

PFG_FLASH_LOADER_LIST PFG_FILE_ASSISTANT::get_flash_loader_elements(PGM_COMMON_XML_PFG_PFG* project)
{
    pfg_check_project(project);
    return pfg_items(project->flash_devices, &PGM_COMMON_XML_PFG_FLASH_DEVICES::flash_loader);
}

PFG_FLASH_DEVICE_LIST PFG_FILE_ASSISTANT::get_flash_device_elements(PGM_COMMON_XML_PFG_PFG* project)
{
    pfg_check_project(project);
    return pfg_items(project->flash_devices, &PGM_COMMON_XML_PFG_FLASH_DEVICES::flash_device);
}

PGM_COMMON_XML_PFG_RAW_FILE* PFG_FILE_ASSISTANT::get_raw_file_element(PGM_COMMON_XML_PFG_PFG* project,
                                                                      const std::string& id)
{
    return pfg_find_by_id(get_raw_file_elements(project), id);
}

PGM_COMMON_XML_PFG_ASSIGNMENT* PFG_FILE_ASSISTANT::get_assignment_element(PGM_COMMON_XML_PFG_PFG* project,
                                                                          const std::string& partition_id)
{
    for (PGM_COMMON_XML_PFG_ASSIGNMENT* assignment : get_assignment_elements(project))
        if (assignment->attribute.partition_id == partition_id)
            return assignment;
    return nullptr;
}

PGM_COMMON_XML_PFG_BITSTREAM* PFG_FILE_ASSISTANT::get_bitstream_element(PGM_COMMON_XML_PFG_PFG* project,
                                                                        const std::string& id)
{
    return pfg_find_by_id(get_bitstream_elements(project), id);
}

PGM_COMMON_XML_PFG_FLASH_DEVICE* PFG_FILE_ASSISTANT::get_flash_device_element(PGM_COMMON_XML_PFG_PFG* project,
                                                                              const std::string& id)
{
    return pfg_find_by_id(get_flash_device_elements(project), id);
}

PFG_ID_LIST PFG_FILE_ASSISTANT::get_raw_file_ids(PGM_COMMON_XML_PFG_PFG* project)
{
    return ids_of(get_raw_file_elements(project));
}

PFG_ID_LIST PFG_FILE_ASSISTANT::get_bitstream_ids(PGM_COMMON_XML_PFG_PFG* project)
{
    return ids_of(get_bitstream_elements(project));
}

PFG_ID_LIST PFG_FILE_ASSISTANT::get_flash_device_ids(PGM_COMMON_XML_PFG_PFG* project)
{
    return ids_of(get_flash_device_elements(project));
}

// ---------------------------------------------------------------- children of items

PGM_COMMON_XML_PFG_RAW_FILE_ID* PFG_FILE_ASSISTANT::get_raw_file_id_element(PGM_COMMON_XML_PFG_PFG* project,
                                                                            const std::string& partition_id)
{
    PGM_COMMON_XML_PFG_ASSIGNMENT* assignment = get_assignment_element(project, partition_id);
    return assignment ? pfg_first(assignment->raw_file_id) : nullptr;
}

PGM_COMMON_XML_PFG_BITSTREAM_ID* PFG_FILE_ASSISTANT::get_bitstream_id_element(PGM_COMMON_XML_PFG_PFG* project,
                                                                              const std::string& partition_id)
{
    PGM_COMMON_XML_PFG_ASSIGNMENT* assignment = get_assignment_element(project, partition_id);
    return assignment ? pfg_first(assignment->bitstream_id) : nullptr;
}

PFG_XML_PATH_LIST PFG_FILE_ASSISTANT::get_path_elements(PGM_COMMON_XML_PFG_PFG* project,
                                                        const std::string& bitstream_id)
{
    PGM_COMMON_XML_PFG_BITSTREAM* bitstream = get_bitstream_element(project, bitstream_id);
    return bitstream ? bitstream->path : PFG_XML_PATH_LIST();
}

PFG_XML_PATH_LIST PFG_FILE_ASSISTANT::get_path_elements(PGM_COMMON_XML_PFG_PFG* project)
{
    PFG_XML_PATH_LIST paths;
    for (PGM_COMMON_XML_PFG_BITSTREAM* bitstream : get_bitstream_elements(project))
        paths.insert(paths.end(), bitstream->path.begin(), bitstream->path.end());
    return paths;
}

PGM_COMMON_XML_PFG_PATH* PFG_FILE_ASSISTANT::get_path_element(PGM_COMMON_XML_PFG_PFG* project,
                                                              const std::string& bitstream_id, const std::string& path)
{
    return pfg_find_by_value(get_path_elements(project, bitstream_id), path);
}

PFG_PARTITION_LIST PFG_FILE_ASSISTANT::get_partition_elements(PGM_COMMON_XML_PFG_PFG* project,
                                                              const std::string& flash_device_id)
{
    PGM_COMMON_XML_PFG_FLASH_DEVICE* device = get_flash_device_element(project, flash_device_id);
    return device ? device->partition : PFG_PARTITION_LIST();
}

PGM_COMMON_XML_PFG_PARTITION* PFG_FILE_ASSISTANT::get_partition_element(PGM_COMMON_XML_PFG_PFG* project,
                                                                        const std::string& flash_device_id,
                                                                        const std::string& partition_id)
{
    return pfg_find_by_id(get_partition_elements(project, flash_device_id), partition_id);
}

PGM_COMMON_XML_PFG_PARTITION* PFG_FILE_ASSISTANT::get_partition_element(PGM_COMMON_XML_PFG_PFG* project,
                                                                        const std::string& partition_id)
{
    for (PGM_COMMON_XML_PFG_FLASH_DEVICE* device : get_flash_device_elements(project))
        if (PGM_COMMON_XML_PFG_PARTITION* partition = pfg_find_by_id(device->partition, partition_id))
            return partition;
    return nullptr;
}

PFG_MBR_LIST PFG_FILE_ASSISTANT::get_mbr_elements(PGM_COMMON_XML_PFG_PFG* project, const std::string& flash_device_id)
{
    PGM_COMMON_XML_PFG_FLASH_DEVICE* device = get_flash_device_element(project, flash_device_id);
    return device ? device->mbr : PFG_MBR_LIST();
}

PFG_PARTITION_LIST PFG_FILE_ASSISTANT::get_mbr_partition_elements(PGM_COMMON_XML_PFG_PFG* project, const std::string&,
                                                                  const std::string&)
{
    pfg_check_project(project);
    return PFG_PARTITION_LIST();
}

PFG_SECONDARY_FILE_LIST PFG_FILE_ASSISTANT::get_secondary_file_elements(PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file)
{
    check_output_file(output_file);
    return output_file->secondary_file;
}

PGM_COMMON_XML_PFG_FILE_OPTIONS* PFG_FILE_ASSISTANT::get_file_options_element(
    PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file)
{
    check_output_file(output_file);
    return pfg_first(output_file->file_options);
}

PGM_COMMON_XML_PFG_FILE_OPTIONS* PFG_FILE_ASSISTANT::get_file_options_element(
    PGM_COMMON_XML_PFG_SECONDARY_FILE* secondary_file)
{
    PFG_CHECK(secondary_file != nullptr, "secondary_file");
    return pfg_first(secondary_file->file_options);
}

PGM_COMMON_XML_PFG_FLASH_DEVICE_ID* PFG_FILE_ASSISTANT::get_flash_device_id_element(
    PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file, const std::string& id)
{
    check_output_file(output_file);
    return pfg_find_by_value(output_file->flash_device_id, id);
}

PGM_COMMON_XML_PFG_BITSTREAM_ID* PFG_FILE_ASSISTANT::get_bitstream_id_element(
    PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file, const std::string& id)
{
    check_output_file(output_file);
    return pfg_find_by_value(output_file->bitstream_id, id);
}

// ---------------------------------------------------------------- derived values

PFG_ID_LIST PFG_FILE_ASSISTANT::get_partition_ids(PGM_COMMON_XML_PFG_PFG* project, const std::string& bitstream_id,
                                                  const std::string& raw_file_id)
{
    PFG_ID_LIST ids;
    for (PGM_COMMON_XML_PFG_ASSIGNMENT* assignment : get_assignment_elements(project))
    {
        if (names_item(pfg_first(assignment->bitstream_id), bitstream_id))
            ids.push_back(assignment->attribute.partition_id);
        if (names_item(pfg_first(assignment->raw_file_id), raw_file_id))
            ids.push_back(assignment->attribute.partition_id);
    }
    return ids;
}

PGM_COMMON_XML_ENUM PFG_FILE_ASSISTANT::get_input_file_type(PGM_COMMON_XML_PFG_PFG* project, const std::string& id)
{
    if (get_bitstream_element(project, id))
        return PGM_COMMON_XML_ENUM_BITSTREAM;
    if (get_raw_file_element(project, id))
        return PGM_COMMON_XML_ENUM_RAW_FILE;
    return PGM_COMMON_XML_ENUM__INVALID__;
}

bool PFG_FILE_ASSISTANT::get_input_file_exists(PGM_COMMON_XML_PFG_PFG* project)
{
    return !get_bitstream_elements(project).empty() || !get_raw_file_elements(project).empty();
}

FIO_PATH PFG_FILE_ASSISTANT::get_input_file_path(PGM_COMMON_XML_PFG_PFG* project,
                                                 PGM_COMMON_XML_PFG_ASSIGNMENT* assignment)
{
    pfg_check_project(project);
    PFG_CHECK(assignment != nullptr, "assignment");
    if (const PGM_COMMON_XML_PFG_BITSTREAM_ID* bitstream_id = pfg_first(assignment->bitstream_id))
    {
        const PGM_COMMON_XML_PFG_BITSTREAM* bitstream = get_bitstream_element(project, bitstream_id->value);
        // A bitstream without a path places nothing (rather than a path read past its list).
        const PGM_COMMON_XML_PFG_PATH* path = bitstream ? pfg_first(bitstream->path) : nullptr;
        return path ? FIO_PATH(path->value) : FIO_PATH();
    }
    if (const PGM_COMMON_XML_PFG_RAW_FILE_ID* raw_file_id = pfg_first(assignment->raw_file_id))
    {
        const PGM_COMMON_XML_PFG_RAW_FILE* raw_file = get_raw_file_element(project, raw_file_id->value);
        return raw_file ? FIO_PATH(raw_file->value) : FIO_PATH();
    }
    return FIO_PATH();
}

PFG_PATH_LIST PFG_FILE_ASSISTANT::get_input_file_path(PGM_COMMON_XML_PFG_PFG* project)
{
    PFG_PATH_LIST paths;
    for (const PGM_COMMON_XML_PFG_PATH* path : get_path_elements(project))
        paths.emplace_back(path->value);
    return paths;
}

PFG_PATH_LIST PFG_FILE_ASSISTANT::get_output_file_path(PGM_COMMON_XML_PFG_PFG* project)
{
    PFG_PATH_LIST paths;
    for (const PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file : get_output_file_elements(project))
    {
        const PFG_FILE_TYPE type =
            PFG_DB_UTIL::get_pfg_file_type_enum(PGM_COMMON_XML_ENUM(output_file->attribute.type));
        const std::string extension = fio_get_extension_string(PFG_DB::get_fio_ext_enum(type));
        paths.emplace_back(output_file->attribute.directory, output_file->attribute.name + extension);
    }
    return paths;
}

bool PFG_FILE_ASSISTANT::get_config_mode(PGM_COMMON_XML_PFG_PFG* project, PGMIO_CONFIG_SCHEME& mode)
{
    pfg_check_project(project);
    const PGM_COMMON_XML_PFG_SETTINGS* settings = pfg_first(project->settings);
    if (!settings)
        return false;
    mode = map_enum_to_config_mode(PGM_COMMON_XML_ENUM(settings->attribute.mode));
    return true;
}

bool PFG_FILE_ASSISTANT::get_custom_db_dir(PGM_COMMON_XML_PFG_PFG* project, std::string& directory)
{
    pfg_check_project(project);
    const PGM_COMMON_XML_PFG_SETTINGS* settings = pfg_first(project->settings);
    if (!settings)
        return false;
    directory = settings->attribute.custom_db_dir;
    return true;
}

bool PFG_FILE_ASSISTANT::get_internal_configuration_options(PGM_COMMON_XML_PFG_PFG* project,
                                                            DSET_QNBY_DEV_OPTIONS_INFO& options,
                                                            const std::string& flash_device_id)
{
    const PGM_COMMON_XML_PFG_FLASH_DEVICE* device = get_flash_device_element(project, flash_device_id);
    if (!device)
        return false;
    fill_options(options, device);
    return true;
}

void PFG_FILE_ASSISTANT::dump(PGM_COMMON_XML_PFG_PFG* project)
{
    pfg_check_project(project);
    pfg_common_msg_debug("PFG element count");
    pfg_common_msg_debug("\tsettings        = %d", int(project->settings.size()));
    pfg_common_msg_debug("\traw_files       = %d", int(project->raw_files.size()));
    pfg_common_msg_debug("\tassignments     = %d", int(project->assignments.size()));
    pfg_common_msg_debug("\tbitstreams      = %d", int(project->bitstreams.size()));
    pfg_common_msg_debug("\tflash_devices   = %d", int(project->flash_devices.size()));
    if (const PGM_COMMON_XML_PFG_FLASH_DEVICES* flash_devices = pfg_first(project->flash_devices))
    {
        pfg_common_msg_debug("\t\tflash_loader    = %d", int(flash_devices->flash_loader.size()));
        pfg_common_msg_debug("\t\tflash_device    = %d", int(flash_devices->flash_device.size()));
    }
    pfg_common_msg_debug("\toutput_files    = %d", int(project->output_files.size()));
}

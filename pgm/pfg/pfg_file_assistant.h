// The file assistant: the one place where a generator project tree (rooted
// at PGM_COMMON_XML_PFG_PFG) is edited and read by name.
//
// Editing goes by option group and parameter list: set creates or updates
// the part of the project that the group names, remove deletes it (or one of
// its children), get reads it back as (parameter, text) pairs. Values travel
// as text: numbers in decimal, booleans written "1"/"0" and read true only
// for "ON", "on" and "1", enumerations as the decimal number of their
// PGM_COMMON_XML_ENUM value. Ids are free texts compared exactly; the first
// match in child order wins; containers are the root's first of their kind.
//
// Ordinary misuse (an empty list, a missing key parameter) writes one debug
// line (pfg_common_msg_debug) and returns false with the tree untouched. So
// does a call that would make what no load of the saved project accepts: an
// empty key, partition or MBR id or bitstream path, an output type that
// names no output file type, a second bitstream id of an output file, a
// fifth MBR entry of a device, a partition renamed to the empty id. A
// broken invariant (a null project, a refused group, an unmapped value) is an
// internal error of module "PFG_COMMON", which does not return.
//
// Elements the assistant creates belong to the tree; elements it removes are
// deleted at once, so pointers from the queries die with them. A container
// left without items by a remove goes too. A new child is placed where the
// project schema expects its kind among its siblings (a flash loader before
// the flash devices, partitions before MBR entries, an output file's file
// options, secondary files, flash-device ids and bitstream id in that
// order), so a project built in any order of calls saves as a valid file.
//
// No state of its own; one thread at a time works on one tree.
#pragma once

#include "pfg_db_types.h"
#include "pfg_xml_classes.h"

#include <string>
#include <utility>
#include <vector>

typedef std::pair<PGM_COMMON_XML_PFG_CMD_PARAM_ENUM, std::string> PFG_PARAM_PAIR;
typedef std::vector<PFG_PARAM_PAIR> PFG_PARAM_LIST;
typedef std::vector<std::string> PFG_ID_LIST;
typedef std::vector<FIO_PATH> PFG_PATH_LIST;

typedef std::vector<PGM_COMMON_XML_PFG_RAW_FILE*> PFG_RAW_FILE_LIST;
typedef std::vector<PGM_COMMON_XML_PFG_ASSIGNMENT*> PFG_ASSIGNMENT_LIST;
typedef std::vector<PGM_COMMON_XML_PFG_BITSTREAM*> PFG_BITSTREAM_LIST;
typedef std::vector<PGM_COMMON_XML_PFG_PATH*> PFG_XML_PATH_LIST;
typedef std::vector<PGM_COMMON_XML_PFG_FLASH_LOADER*> PFG_FLASH_LOADER_LIST;
typedef std::vector<PGM_COMMON_XML_PFG_FLASH_DEVICE*> PFG_FLASH_DEVICE_LIST;
typedef std::vector<PGM_COMMON_XML_PFG_PARTITION*> PFG_PARTITION_LIST;
typedef std::vector<PGM_COMMON_XML_PFG_MBR*> PFG_MBR_LIST;
typedef std::vector<PGM_COMMON_XML_PFG_OUTPUT_FILE*> PFG_OUTPUT_FILE_LIST;
typedef std::vector<PGM_COMMON_XML_PFG_SECONDARY_FILE*> PFG_SECONDARY_FILE_LIST;

// Exported by name although the project classes in its signatures are this
// library's hidden copy (pfg_xml_classes.h).
class __attribute__((visibility("default"))) PFG_FILE_ASSISTANT
{
public:
    PFG_FILE_ASSISTANT() = delete;

    // ------------------------------------------------------------ dispatch
    // The group's operation with its own copy of the list. Groups without
    // the operation: "Unsupported option in psf set function" (remove, get
    // likewise). get serves raw_file and bitstream only; remove all but
    // settings.
    static bool set(PGM_COMMON_XML_PFG_PFG* project, PGM_COMMON_XML_PFG_CMD_OPT_ENUM option, PFG_PARAM_LIST params);
    static bool remove(PGM_COMMON_XML_PFG_PFG* project, PGM_COMMON_XML_PFG_CMD_OPT_ENUM option, PFG_PARAM_LIST params);
    static PFG_PARAM_LIST get(PGM_COMMON_XML_PFG_PFG* project, PGM_COMMON_XML_PFG_CMD_OPT_ENUM option,
                              PFG_PARAM_LIST params);

    // ------------------------------------------------------------ raw files, bitstreams, assignments
    // Key: the raw file's id. A parameter of another group is reported,
    // makes the result false, and the other pairs are still applied.
    static bool set_raw_file(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params);
    static bool remove_raw_file(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params);
    // The query names the id and the wanted parameters; the answer starts
    // with the id. Empty when the raw file does not exist.
    static PFG_PARAM_LIST get_raw_file(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params);
    // Key: the bitstream's id; the path parameter picks the path element
    // (compared as absolute paths) that every other parameter writes.
    static bool set_bitstream(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params);
    static bool remove_bitstream(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params);
    static PFG_PARAM_LIST get_bitstream(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params);
    // Key: the partition id.
    static bool set_assignment(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params);
    static bool remove_assignment(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params);

    // ------------------------------------------------------------ flash loader and flash devices
    static bool set_flash_loader(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params);
    static bool remove_flash_loader(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params);
    // Key: the device id; one call may also set one partition, one MBR entry
    // and one partition of that entry.
    static bool set_flash_device(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params);
    static bool remove_flash_device(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params);
    // Renames a device's own partition (not one of an MBR entry); the new id
    // and the assignments that name the old one are not checked.
    static bool modify_partition_id(PGM_COMMON_XML_PFG_PFG* project, const std::string& new_id,
                                    const std::string& flash_device_id, const std::string& partition_id);

    // ------------------------------------------------------------ settings and output files
    // No key; a parameter of another group is reported and makes the result false.
    static bool set_settings(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params);
    // Key: the output type. output_files is taken or made before the key is
    // looked up, so a call without a type leaves it (empty when new).
    static bool set_output_file(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params);
    static bool remove_output_file(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params);
    // Every output file loses its first child with that id; an emptied
    // output_files stays. Always true.
    static bool remove_output_file_bitstream_id(PGM_COMMON_XML_PFG_PFG* project, const std::string& bitstream_id);
    static bool remove_output_file_flash_device_id(PGM_COMMON_XML_PFG_PFG* project, const std::string& flash_device_id);
    static PFG_OUTPUT_FILE_LIST get_output_file_elements(PGM_COMMON_XML_PFG_PFG* project);
    static PGM_COMMON_XML_PFG_OUTPUT_FILE* get_output_file_element(PGM_COMMON_XML_PFG_PFG* project, PFG_FILE_TYPE type);
    static PFG_FILE_TYPE_LIST get_output_file_types(PGM_COMMON_XML_PFG_PFG* project);
    // Only the types written for a configuration device (true) or only the others.
    static PFG_FILE_TYPE_LIST get_output_file_types(PGM_COMMON_XML_PFG_PFG* project, bool configuration_device);

    // ------------------------------------------------------------ pair lookup
    // The last pair of that parameter; false (out untouched) when none.
    static bool find_param_pair(const PFG_PARAM_LIST& params, PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param,
                                PFG_PARAM_PAIR& pair);
    // Every pair of that parameter, in list order.
    static void find_param_pair_list(const PFG_PARAM_LIST& params, PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param,
                                     PFG_PARAM_LIST& pairs);

    // ------------------------------------------------------------ converters
    static std::string convert_xml_enum_to_string(PGM_COMMON_XML_ENUM value);
    static PGM_COMMON_XML_ENUM convert_string_to_xml_enum(const std::string& text);
    // Signed decimal: 4294967295 gives "-1".
    static std::string convert_dword_to_string(DWORD value);
    // gen_atoi: "-1" gives 4294967295.
    static DWORD convert_string_to_dword(const std::string& text);
    static std::string convert_bool_to_string(bool value);
    static bool convert_string_to_bool(const std::string& text);

    // ------------------------------------------------------------ enumeration maps
    // A value outside a map's table is an internal error ("Fail to map xml
    // enum to config mode", ...); _INVALID__ is the mode map's 25.
    static PGMIO_CONFIG_SCHEME map_enum_to_config_mode(PGM_COMMON_XML_ENUM value);
    static DWORD map_enum_to_svfe_voltage_type(PGM_COMMON_XML_ENUM value);
    static DWORD map_enum_to_pgm_op_mask(PGM_COMMON_XML_ENUM value);
    static DWORD map_enum_to_security_level(PGM_COMMON_XML_ENUM value);
    // PFG_INVALID_FILE_TYPE for an extension that names no output type.
    static PFG_FILE_TYPE map_ext_to_pfg_file_type(FIO_EXTENSION_TYPE extension, bool secondary);

    // ------------------------------------------------------------ element queries
    static PFG_RAW_FILE_LIST get_raw_file_elements(PGM_COMMON_XML_PFG_PFG* project);
    static PFG_ASSIGNMENT_LIST get_assignment_elements(PGM_COMMON_XML_PFG_PFG* project);
    static PFG_BITSTREAM_LIST get_bitstream_elements(PGM_COMMON_XML_PFG_PFG* project);
    static PFG_FLASH_LOADER_LIST get_flash_loader_elements(PGM_COMMON_XML_PFG_PFG* project);
    static PFG_FLASH_DEVICE_LIST get_flash_device_elements(PGM_COMMON_XML_PFG_PFG* project);
    static PGM_COMMON_XML_PFG_RAW_FILE* get_raw_file_element(PGM_COMMON_XML_PFG_PFG* project, const std::string& id);
    static PGM_COMMON_XML_PFG_ASSIGNMENT* get_assignment_element(PGM_COMMON_XML_PFG_PFG* project,
                                                                 const std::string& partition_id);
    static PGM_COMMON_XML_PFG_BITSTREAM* get_bitstream_element(PGM_COMMON_XML_PFG_PFG* project, const std::string& id);
    static PGM_COMMON_XML_PFG_FLASH_DEVICE* get_flash_device_element(PGM_COMMON_XML_PFG_PFG* project,
                                                                     const std::string& id);
    static PFG_ID_LIST get_raw_file_ids(PGM_COMMON_XML_PFG_PFG* project);
    static PFG_ID_LIST get_bitstream_ids(PGM_COMMON_XML_PFG_PFG* project);
    static PFG_ID_LIST get_flash_device_ids(PGM_COMMON_XML_PFG_PFG* project);

    static PGM_COMMON_XML_PFG_RAW_FILE_ID* get_raw_file_id_element(PGM_COMMON_XML_PFG_PFG* project,
                                                                   const std::string& partition_id);
    static PGM_COMMON_XML_PFG_BITSTREAM_ID* get_bitstream_id_element(PGM_COMMON_XML_PFG_PFG* project,
                                                                     const std::string& partition_id);
    static PFG_XML_PATH_LIST get_path_elements(PGM_COMMON_XML_PFG_PFG* project, const std::string& bitstream_id);
    static PFG_XML_PATH_LIST get_path_elements(PGM_COMMON_XML_PFG_PFG* project);
    // Exact text, unlike the bitstream operations, which compare absolute paths.
    static PGM_COMMON_XML_PFG_PATH* get_path_element(PGM_COMMON_XML_PFG_PFG* project, const std::string& bitstream_id,
                                                     const std::string& path);
    static PFG_PARTITION_LIST get_partition_elements(PGM_COMMON_XML_PFG_PFG* project,
                                                     const std::string& flash_device_id);
    static PGM_COMMON_XML_PFG_PARTITION* get_partition_element(PGM_COMMON_XML_PFG_PFG* project,
                                                               const std::string& flash_device_id,
                                                               const std::string& partition_id);
    // The devices' own partitions, device by device.
    static PGM_COMMON_XML_PFG_PARTITION* get_partition_element(PGM_COMMON_XML_PFG_PFG* project,
                                                               const std::string& partition_id);
    static PFG_MBR_LIST get_mbr_elements(PGM_COMMON_XML_PFG_PFG* project, const std::string& flash_device_id);
    // Always empty: the project services never read MBR partitions this way.
    static PFG_PARTITION_LIST get_mbr_partition_elements(PGM_COMMON_XML_PFG_PFG* project,
                                                         const std::string& flash_device_id, const std::string& mbr_id);
    static PFG_SECONDARY_FILE_LIST get_secondary_file_elements(PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file);
    static PGM_COMMON_XML_PFG_FILE_OPTIONS* get_file_options_element(PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file);
    static PGM_COMMON_XML_PFG_FILE_OPTIONS* get_file_options_element(PGM_COMMON_XML_PFG_SECONDARY_FILE* secondary_file);
    static PGM_COMMON_XML_PFG_FLASH_DEVICE_ID* get_flash_device_id_element(PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file,
                                                                           const std::string& id);
    static PGM_COMMON_XML_PFG_BITSTREAM_ID* get_bitstream_id_element(PGM_COMMON_XML_PFG_OUTPUT_FILE* output_file,
                                                                     const std::string& id);

    // ------------------------------------------------------------ given options
    // The options the user gave an element, away from their defaults, as
    // pairs of the element's own parameters (a secondary file's file
    // options as the secondary file's).
    static PFG_PARAM_LIST get_given_options(PGM_COMMON_XML_PFG_FLASH_DEVICE* flash_device);
    static PFG_PARAM_LIST get_given_options(PGM_COMMON_XML_PFG_FILE_OPTIONS* options, bool secondary);
    // An input file's security, compression and image options.
    static PFG_PARAM_LIST get_given_options(PGM_COMMON_XML_PFG_PATH* path);
    // The project attribute a flash device's parameter writes; empty for
    // another parameter.
    static std::string get_flash_device_attribute_name(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param);
    // The attribute an input file's parameter writes; empty for another.
    static std::string get_path_attribute_name(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param);

    // ------------------------------------------------------------ derived values
    // Per assignment: its partition id once for a matching bitstream id and
    // once more for a matching raw file id; an empty id matches nothing.
    static PFG_ID_LIST get_partition_ids(PGM_COMMON_XML_PFG_PFG* project, const std::string& bitstream_id,
                                         const std::string& raw_file_id);
    // BITSTREAM, RAW_FILE (a bitstream wins) or _INVALID__.
    static PGM_COMMON_XML_ENUM get_input_file_type(PGM_COMMON_XML_PFG_PFG* project, const std::string& id);
    static bool get_input_file_exists(PGM_COMMON_XML_PFG_PFG* project);
    // The first path of the assignment's bitstream, else its raw file's
    // path; the empty path when the item or the path is missing.
    static FIO_PATH get_input_file_path(PGM_COMMON_XML_PFG_PFG* project, PGM_COMMON_XML_PFG_ASSIGNMENT* assignment);
    // Every bitstream path in tree order (raw files are not included).
    static PFG_PATH_LIST get_input_file_path(PGM_COMMON_XML_PFG_PFG* project);
    // Per output file: its directory and its name with its type's extension.
    static PFG_PATH_LIST get_output_file_path(PGM_COMMON_XML_PFG_PFG* project);
    static bool get_config_mode(PGM_COMMON_XML_PFG_PFG* project, PGMIO_CONFIG_SCHEME& mode);
    static bool get_custom_db_dir(PGM_COMMON_XML_PFG_PFG* project, std::string& directory);
    static bool get_internal_configuration_options(PGM_COMMON_XML_PFG_PFG* project, DSET_QNBY_DEV_OPTIONS_INFO& options,
                                                   const std::string& flash_device_id);
    // The element counts, to the debug channel.
    static void dump(PGM_COMMON_XML_PFG_PFG* project);
};

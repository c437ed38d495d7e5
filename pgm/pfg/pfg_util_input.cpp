// The input side of the project check: input files and their devices,
// bitstreams, raw files and assignments, signing and encryption options,
// and the remote-update layout of several SRAM object files.
#include "pfg_util.h"

#include "pfg_db_util.h"
#include "pfg_file_assistant_rows.h"
#include "pfg_util_rules.h"

#include "genutil.h"
#include "pgmdev_dev_info_manager.h"
#include "pgmio_pofio_util.h"
#include "progdata_util.h"

#include <algorithm>


namespace {

// The kinds that the programming-file pre-check reads for their device.
bool is_programming_file(FIO_EXTENSION_TYPE extension)
{
    switch (extension)
    {
    case PFG_EXT_SOF:
    case PFG_EXT_POF:
    case PFG_EXT_MSF:
    case PFG_EXT_PMSF:
    case PFG_EXT_JIC:
    case PFG_EXT_PSM:
        return true;
    default:
        return false;
    }
}

const PGM_COMMON_XML_PFG_BITSTREAM* find_bitstream_with_path(PGM_COMMON_XML_PFG_PFG* object, const std::string& id)
{
    if (object->bitstreams.empty())
        return nullptr;
    for (const PGM_COMMON_XML_PFG_BITSTREAM* bitstream : object->bitstreams.front()->bitstream)
        if (bitstream->attribute.id == id && !bitstream->path.empty())
            return bitstream;
    return nullptr;
}

const PGM_COMMON_XML_PFG_RAW_FILE* find_raw_file(PGM_COMMON_XML_PFG_PFG* object, const std::string& id)
{
    if (object->raw_files.empty())
        return nullptr;
    for (const PGM_COMMON_XML_PFG_RAW_FILE* raw_file : object->raw_files.front()->raw_file)
        if (raw_file->attribute.id == id)
            return raw_file;
    return nullptr;
}

// The device and file-type tests of a bitstream's first path, which key and
// fuse inputs skip.
bool check_bitstream_file(const FIO_PATH& file, const PFG_FIO_FILE_TYPE_LIST& input_types, std::string& error)
{
    const PGM_DEVICE* device = nullptr;
    std::string device_text;
    if (!PFG_UTIL::precheck_input_file(file, &device, device_text, error, true))
        return false;
    const FIO_EXTENSION_TYPE extension = pfg_extension_of(file);
    if (extension == PFG_EXT_CDF || extension == PFG_EXT_EKP || pfg_is_key_or_fuse_input(extension))
        return true;
    // A kind the pre-check does not read names no device to generate for.
    if (device == nullptr)
        return pfg_fail(error, stl_sprintf("Input file '%s' is not a programming file that names its device.",
                                       file.fullpath().c_str()));
    if (!PFG_DB_UTIL::is_supported_family(device->get_family_type()))
        return pfg_fail(error, stl_sprintf("Device %s is not supported.", device_text.c_str()));
    const FIO_FILE_TYPE file_type = fio_get_file_type(file.extension());
    if (std::find(input_types.begin(), input_types.end(), file_type) == input_types.end())
        return pfg_fail(error, stl_sprintf("Input file type '%s' is not supported by the specified output file type.",
                                       fio_get_extension_string(extension).c_str()));
    return true;
}

}  // namespace

FIO_EXTENSION_TYPE pfg_extension_of(const FIO_PATH& path)
{
    return path.has_extension() ? fio_get_extension_type(path.extension()) : FIO_INVALID_EXTENSION;
}

bool pfg_is_key_or_fuse_input(FIO_EXTENSION_TYPE extension)
{
    return extension == PFG_EXT_ZKY || extension == PFG_EXT_ZEK || extension == PFG_EXT_FUSE;
}

bool PFG_UTIL::check_file_exist(const FIO_PATH& path, std::string& error)
{
    const std::string absolute = path.fullpath();
    if (FIO_FILE_SYSTEM::exists(absolute))
        return true;
    return pfg_fail(error, stl_sprintf("Cannot find '%s'. Make sure the file is located at the expected location or "
                                   "update the setting.",
                                   absolute.c_str()));
}

std::string PFG_UTIL::unreadable_file_cause(const FIO_PATH& file)
{
    uint64_t size = 0;
    FIO_READ_ERROR refused;
    if (!fio_check_input_file(file.fullpath(), size, refused))
    {
        // "it is a FIFO, not a regular file", or the system's reason.
        const std::string it = "it ";
        if (refused.reason.compare(0, it.size(), it) == 0)
            return "The file " + refused.reason.substr(it.size()) + ".";
        return "The file can't be opened: " + refused.reason + ".";
    }
    if (size > PROGDATA_MAX_FILE_BYTES)
        return "The file is larger than " + std::to_string(PROGDATA_MAX_FILE_BYTES) + " bytes.";
    return "";
}

bool PFG_UTIL::precheck_input_file(const FIO_PATH& file, const PGM_DEVICE** device, std::string& device_text,
                                   std::string& error, bool check_rbf)
{
    PFG_CHECK(device != nullptr, "device");
    device_text.clear();
    error.clear();
    if (!check_file_exist(file, error))
        return false;
    const FIO_EXTENSION_TYPE extension = pfg_extension_of(file);
    const bool programming_file = is_programming_file(extension);
    const bool raw_binary = extension == PFG_EXT_RBF && check_rbf;
    if (!programming_file && !raw_binary)
        return true;
    // The programming-file reader takes a regular file only: a FIFO would
    // wait for a writer for ever.
    const PGM_DEVICE* found = nullptr;
    const bool read = programming_file ? PGMIO_POFIO_UTIL_EXPORT::precheck_pof(file, found, device_text, true, false)
                                       : PGMIO_POFIO_UTIL_EXPORT::precheck_rbf(file, found, device_text);
    if (!read)
    {
        const std::string unreadable = unreadable_file_cause(file);
        return pfg_fail(error, "Failed to parse " + file.fullpath() + ". " +
                                   (unreadable.empty() ? "The file is corrupted or the targeted device is not supported."
                                                       : unreadable));
    }
    *device = found;
    device_text = found->get_name();
    return true;
}

bool PFG_UTIL::check_bitstream(PGM_COMMON_XML_PFG_PFG* object, const PGM_COMMON_XML_PFG_BITSTREAM_ID* bitstream_id,
                               const PFG_FIO_FILE_TYPE_LIST& input_types, std::string& error, bool& setting_error)
{
    PFG_CHECK(object != nullptr, "object");
    PFG_CHECK(bitstream_id != nullptr, "bitstream_id");
    setting_error = false;
    error.clear();
    const PGM_COMMON_XML_PFG_BITSTREAM* bitstream = find_bitstream_with_path(object, bitstream_id->value);
    bool result = false;
    if (bitstream == nullptr)
        error = stl_sprintf("Missing settings for bitstream ID %s.", bitstream_id->value.c_str());
    else
    {
        const PGM_COMMON_XML_PFG_PATH* path = bitstream->path.front();
        result = check_bitstream_file(FIO_PATH(path->value), input_types, error) &&
                 check_bitstream_signing_settings(object, path, error) &&
                 check_bitstream_encryption_settings(path, error);
    }
    setting_error = !error.empty();
    return result;
}

bool PFG_UTIL::check_raw_file(PGM_COMMON_XML_PFG_PFG* object, const PGM_COMMON_XML_PFG_RAW_FILE_ID* raw_file_id,
                              const PFG_FIO_FILE_TYPE_LIST& input_types, std::string& error, bool&)
{
    PFG_CHECK(object != nullptr, "object");
    PFG_CHECK(raw_file_id != nullptr, "raw_file_id");
    const PGM_COMMON_XML_PFG_RAW_FILE* raw_file = find_raw_file(object, raw_file_id->value);
    if (raw_file == nullptr)
        return pfg_fail(error, stl_sprintf("Missing raw file setting for raw_file_id %s", raw_file_id->value.c_str()));
    const DWORD type = raw_file->attribute.type;
    FIO_FILE_TYPE file_type = FIO_INVALID_FILE;
    if (type == PGM_COMMON_XML_ENUM_HEX)
        file_type = FIO_FILE_TYPE_HEX;
    else if (type == PGM_COMMON_XML_ENUM_RBF)
        file_type = FIO_FILE_TYPE_RBF;
    else
        return pfg_fail(error, stl_sprintf("Unrecogized raw file type %d", int(type)));
    if (std::find(input_types.begin(), input_types.end(), file_type) == input_types.end())
        return pfg_fail(error, stl_sprintf("Unrecognized input file type %d", int(type)));
    return true;
}

bool PFG_UTIL::check_assignment(PGM_COMMON_XML_PFG_PFG* object, const PGM_COMMON_XML_PFG_PARTITION* partition,
                                const PFG_FIO_FILE_TYPE_LIST& input_types, bool& assigned, std::string& error,
                                bool& setting_error)
{
    PFG_CHECK(object != nullptr, "object");
    PFG_CHECK(partition != nullptr, "partition");
    assigned = false;
    PGM_COMMON_XML_PFG_ASSIGNMENT* assignment =
        PFG_FILE_ASSISTANT::get_assignment_element(object, partition->attribute.id);
    if (assignment == nullptr)
        return true;
    if (assignment->bitstream_id.empty() && assignment->raw_file_id.empty())
        return pfg_fail(error, stl_sprintf("Missing input setting for partition %s", partition->attribute.id.c_str()));
    assigned = true;
    if (!assignment->bitstream_id.empty())
        return check_bitstream(object, assignment->bitstream_id.front(), input_types, error, setting_error);
    return check_raw_file(object, assignment->raw_file_id.front(), input_types, error, setting_error);
}

bool PFG_UTIL::check_assignment_bitstream_settings(PGM_COMMON_XML_PFG_PFG* object, std::string& error,
                                                   bool& setting_error)
{
    PFG_CHECK(object != nullptr, "object");
    unsigned sram_object_files = 0;
    FIO_PATH first;
    for (PGM_COMMON_XML_PFG_ASSIGNMENT* assignment : PFG_FILE_ASSISTANT::get_assignment_elements(object))
    {
        const FIO_PATH path = PFG_FILE_ASSISTANT::get_input_file_path(object, assignment);
        if (std::string(path).empty() || pfg_extension_of(path) != PFG_EXT_SOF)
            continue;
        if (sram_object_files++ == 0)
            first = path;
    }
    if (sram_object_files < 2)
        return true;
    const PGM_DEVICE* device = nullptr;
    std::string device_text;
    if (!precheck_input_file(first, &device, device_text, error, true))
        return false;
    PGMIO_CONFIG_SCHEME mode = PGMIO_ILLEGAL_SCHEME;
    if (!PFG_FILE_ASSISTANT::get_config_mode(object, mode) || (mode != PGMIO_AS && mode != PGMIO_AS_X4))
        return true;
    const std::optional<PGMDEV_DEV_INFO> info = PGMDEV_DEV_INFO_MANAGER::get_db_by_device(device->get_die_type());
    if (!info || !info->use_sdm || PFG_FILE_ASSISTANT::get_partition_element(object, "FACTORY_IMAGE") != nullptr)
        return true;
    setting_error = true;
    return pfg_fail(error,
                "Multiple SOF files been assigned to the flash device. However, the flash device does not have remote "
                "update feature enabled. Make sure there is only one SOF file been assigned to device flash "
                "partition. If you want to create the programming file for remote update, make sure there are "
                "multiple SOF files being added into Input Files tab, then you remove the existing flash device and "
                "add the new flash device again in Configuration Device tab.");
}

bool PFG_UTIL::check_bitstream_signing_settings(PGM_COMMON_XML_PFG_PFG* object, const PGM_COMMON_XML_PFG_PATH* path,
                                                std::string& error)
{
    PFG_CHECK(object != nullptr, "object");
    PFG_CHECK(path != nullptr, "path");
    if (path->attribute.signing == PGM_COMMON_XML_ENUM_OFF)
        return true;
    if (path->attribute.sign_later)
        return pfg_fail(error, "The signing and sign_later options cannot both be enabled at the same time");
    if (path->attribute.signing_pem_file.empty())
        return pfg_fail(error, "Missing pem file");
    if (!check_file_exist(FIO_PATH(path->attribute.signing_pem_file), error))
        return false;
    if (pfg_first_output_type(object) != PFG_HELPER_RBF_FILE_TYPE)
        return true;
    if (path->attribute.zky_file.empty())
        return pfg_fail(error, "Missing zky file");
    return check_file_exist(FIO_PATH(path->attribute.zky_file), error);
}

bool PFG_UTIL::check_bitstream_encryption_settings(const PGM_COMMON_XML_PFG_PATH* path, std::string& error)
{
    PFG_CHECK(path != nullptr, "path");
    const auto& a = path->attribute;
    if (a.encryption && (a.key_file1.empty() || a.key1.empty()))
        return pfg_fail(error, "Missing key_file or key is not set.");
    if (a.finalize_encryption)
    {
        if (a.finalize_encryption_later)
            return pfg_fail(error, "The finalize_encryption and finalize_encryption_later options cannot both be enabled "
                               "at the same time");
        if (a.zek_file.empty())
            return pfg_fail(error, "Missing ZEK file");
        if (!check_file_exist(FIO_PATH(a.zek_file), error))
            return false;
    }
    else if (!a.zek_file.empty())
        return pfg_fail(error, "ZEK file is specified but finalize encryption option is not enabled");
    if (a.finalize_encryption_later && !a.sign_later)
        return pfg_fail(error, "Cannot skip encryption finalization if signing is enabled");
    return true;
}

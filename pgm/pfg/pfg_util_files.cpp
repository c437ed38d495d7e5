// The files a generation reads and the files it writes, and the check that
// no output is written over an input: each output name is compared, links
// followed, with every file the project names for reading and with the
// project file itself.
#include "pfg_util.h"

#include "pfg_db.h"
#include "pfg_db_util.h"
#include "pfg_file_assistant_rows.h"
#include "pfg_util_rules.h"

#include <algorithm>
#include <filesystem>

namespace {

void add_named(std::vector<std::string>& files, const std::string& name)
{
    if (!name.empty())
        files.push_back(FIO_PATH(name).fullpath());
}

std::string extension_of(DWORD xml_type)
{
    return fio_get_extension_string(
        PFG_DB::get_fio_ext_enum(PFG_DB_UTIL::get_pfg_file_type_enum(PGM_COMMON_XML_ENUM(xml_type))));
}

// The file a name would write: links followed, also one whose target does
// not exist yet, which the first output would create for the second.
std::filesystem::path written_target(const std::string& name)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(name, error);
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(path, error); ++hops)
    {
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
            break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path.lexically_normal() : canonical;
}

}  // namespace

bool PFG_UTIL::same_written_file(const std::string& first, const std::string& second)
{
    return written_target(first) == written_target(second) || fio_same_file(first, second);
}

std::vector<std::string> PFG_UTIL::get_read_files(PGM_COMMON_XML_PFG_PFG* object)
{
    PFG_CHECK(object != nullptr, "object");
    std::vector<std::string> files;
    for (PGM_COMMON_XML_PFG_PATH* path : PFG_FILE_ASSISTANT::get_path_elements(object))
        for (const std::string* name :
             {&path->value, &path->attribute.hps_path, &path->attribute.zlk_file, &path->attribute.key_file1,
              &path->attribute.key_file2, &path->attribute.fw_source, &path->attribute.signing_pem_file,
              &path->attribute.zek_file, &path->attribute.zky_file, &path->attribute.app_image,
              &path->attribute.app_image_hps_path})
            add_named(files, *name);
    for (PGM_COMMON_XML_PFG_RAW_FILE* raw_file : PFG_FILE_ASSISTANT::get_raw_file_elements(object))
        add_named(files, raw_file->value);
    for (PGM_COMMON_XML_PFG_FLASH_DEVICE* device : PFG_FILE_ASSISTANT::get_flash_device_elements(object))
        add_named(files, device->attribute.ufm_source_file);
    return files;
}

std::vector<std::string> PFG_UTIL::get_written_files(PGM_COMMON_XML_PFG_PFG* object)
{
    PFG_CHECK(object != nullptr, "object");
    std::vector<std::string> files;
    for (PGM_COMMON_XML_PFG_OUTPUT_FILE* output : PFG_FILE_ASSISTANT::get_output_file_elements(object))
    {
        const FIO_PATH main(output->attribute.directory, output->attribute.name + extension_of(output->attribute.type));
        files.push_back(main.fullpath());
        for (PGM_COMMON_XML_PFG_SECONDARY_FILE* secondary : output->secondary_file)
            if (!secondary->attribute.name.empty())
                files.push_back(FIO_PATH(main.full_directory(),
                                         secondary->attribute.name + extension_of(secondary->attribute.type))
                                    .fullpath());
    }
    // A key-programming file named by its design is often the .ekp output
    // itself: one file, written once.
    for (PGM_COMMON_XML_PFG_PATH* path : PFG_FILE_ASSISTANT::get_path_elements(object))
        if (!path->attribute.ekp_file.empty() &&
            std::find(files.begin(), files.end(), FIO_PATH(path->attribute.ekp_file).fullpath()) == files.end())
            add_named(files, path->attribute.ekp_file);
    return files;
}

bool PFG_UTIL::check_no_input_overwritten(PGM_COMMON_XML_PFG_PFG* object, const std::string& project_file,
                                          std::string& error)
{
    std::vector<std::string> inputs = get_read_files(object);
    add_named(inputs, project_file);
    const std::vector<std::string> outputs = get_written_files(object);
    for (size_t i = 0; i < outputs.size(); ++i)
    {
        const std::string input = fio_input_overwritten_by(outputs[i], inputs);
        if (!input.empty())
            return pfg_fail(error, overwrite_refusal(outputs[i], input));
        // A later output written over an earlier one would leave one of them.
        for (size_t later = i + 1; later < outputs.size(); ++later)
            if (same_written_file(outputs[i], outputs[later]))
                return pfg_fail(error, "The output files " + outputs[i] + " and " + outputs[later] +
                                           " are one file; nothing was written.");
    }
    return true;
}

std::string PFG_UTIL::overwrite_refusal(const std::string& output, const std::string& input)
{
    return "The output file " + output + " is the input file " + input + "; nothing was written.";
}

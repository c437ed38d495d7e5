// The settings of a project and whether they may be applied: the one
// decision that the command line asks while it builds a project and that
// the project check asks of every project, loaded from a file, built by the
// command line or edited in the window. A setting that shapes no output of
// the project is refused naming it, never kept unused.
#include "pfg_util.h"

#include "pfg_cmd_msgs.h"
#include "pfg_db.h"
#include "pfg_db_util.h"
#include "pfg_file_assistant_rows.h"
#include "pfg_msgs.h"

#include "filepaths.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

bool depends_on_none_or_holds(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param, const PFG_PARAM_LIST& settings)
{
    const PFG_CMD_PARAM_LIST needed = PFG_DB::get_dependent_param(param);
    if (needed.empty())
        return true;
    const PFG_XML_ENUM_LIST enabling = PFG_DB::get_dependent_param_enum_value(param);
    const auto enables = [&enabling](const PFG_PARAM_PAIR& pair) {
        if (!enabling.empty())
            return std::find(enabling.begin(), enabling.end(),
                             PFG_FILE_ASSISTANT::convert_string_to_xml_enum(pair.second)) != enabling.end();
        if (PGM_COMMON_XML_PFG_CMD_UTIL::get_type_of_param(pair.first) == PGM_XML_TYPE_BOOL)
            return PFG_FILE_ASSISTANT::convert_string_to_bool(pair.second);
        return !pair.second.empty();
    };
    return std::any_of(settings.begin(), settings.end(), [&](const PFG_PARAM_PAIR& pair) {
        return std::find(needed.begin(), needed.end(), pair.first) != needed.end() && enables(pair);
    });
}

// The refusals of one check, each posted as it is found; the first text is
// the check's error.
class REFUSALS
{
public:
    explicit REFUSALS(std::string& error) : m_error(error) {}
    // The message is posted; the error is its text unless told otherwise
    // (a settings error's reason without the message's frame).
    void refuse(MSG_E* message, const std::string& reason = {})
    {
        const std::unique_ptr<MSG_E> owned(message);
        if (m_none)
            m_error = reason.empty() ? owned->get_text() : reason;
        m_none = false;
        owned->post();
    }
    // A setting that shapes nothing, named once however often it is found:
    // by its option name, or by its attribute where the command line has
    // no option for it.
    void refuse_setting(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param)
    {
        std::string name = PFG_DB::get_option_name(param);
        if (name.empty())
            name = PFG_FILE_ASSISTANT::get_flash_device_attribute_name(param);
        if (name.empty())
            name = PFG_FILE_ASSISTANT::get_path_attribute_name(param);
        if (std::find(m_named.begin(), m_named.end(), name) != m_named.end())
            return;
        m_named.push_back(name);
        refuse(MSG_PFG_CMD::E::FILE_AND_OPT_MISMATCH(name));
    }
    bool none() const { return m_none; }

private:
    std::string& m_error;
    std::vector<std::string> m_named;
    bool m_none = true;
};

// Every option the project's elements were given, as the dependencies read them.
PFG_PARAM_LIST given_options(PGM_COMMON_XML_PFG_PFG* object)
{
    PFG_PARAM_LIST all;
    const auto add = [&all](const PFG_PARAM_LIST& list) { all.insert(all.end(), list.begin(), list.end()); };
    for (PGM_COMMON_XML_PFG_FLASH_DEVICE* device : PFG_FILE_ASSISTANT::get_flash_device_elements(object))
        add(PFG_FILE_ASSISTANT::get_given_options(device));
    for (PGM_COMMON_XML_PFG_OUTPUT_FILE* output : PFG_FILE_ASSISTANT::get_output_file_elements(object))
    {
        for (PGM_COMMON_XML_PFG_FILE_OPTIONS* options : output->file_options)
            add(PFG_FILE_ASSISTANT::get_given_options(options, false));
        for (PGM_COMMON_XML_PFG_SECONDARY_FILE* secondary : output->secondary_file)
            for (PGM_COMMON_XML_PFG_FILE_OPTIONS* options : secondary->file_options)
                add(PFG_FILE_ASSISTANT::get_given_options(options, true));
    }
    return all;
}

PFG_FILE_TYPE type_of(DWORD xml_type)
{
    return PFG_DB_UTIL::get_pfg_file_type_enum(PGM_COMMON_XML_ENUM(xml_type));
}

// The family of a design; none (not asked) for a file that names no
// device, a raw data file say.
std::optional<DEV_FAMILY_ENUM> family_of(const FIO_PATH& design)
{
    const PGM_DEVICE* device = nullptr;
    std::string device_text;
    std::string error;
    if (!PFG_UTIL::precheck_input_file(design, &device, device_text, error, true) || device == nullptr)
        return std::nullopt;
    return device->get_family_type();
}

// The family of the project's first design.
std::optional<DEV_FAMILY_ENUM> design_family(PGM_COMMON_XML_PFG_PFG* object)
{
    const PFG_PATH_LIST paths = PFG_FILE_ASSISTANT::get_input_file_path(object);
    return paths.empty() ? std::nullopt : family_of(paths.front());
}

// The options of each input file, decided as the command line decides them
// for its design: by that design's family, the settings gate and the
// options they depend on (the input file's own encryption for its keys).
void check_input_files(PGM_COMMON_XML_PFG_PFG* object, const PFG_PARAM_LIST& all, REFUSALS& refusals)
{
    for (PGM_COMMON_XML_PFG_BITSTREAM* bitstream : PFG_FILE_ASSISTANT::get_bitstream_elements(object))
        for (PGM_COMMON_XML_PFG_PATH* path : bitstream->path)
        {
            PFG_PARAM_LIST given = PFG_FILE_ASSISTANT::get_given_options(path);
            if (given.empty())
                continue;
            const std::optional<DEV_FAMILY_ENUM> family = family_of(FIO_PATH(path->value));
            PFG_PARAM_LIST context = all;
            context.insert(context.end(), given.begin(), given.end());
            for (const PFG_PARAM_PAIR& pair : given)
                if (!PFG_UTIL::setting_applies(pair.first, family, context))
                    refusals.refuse_setting(pair.first);
        }
}

// File options of an output or secondary file of that type.
void check_file_options(const std::vector<PGM_COMMON_XML_PFG_FILE_OPTIONS*>& list, bool secondary, PFG_FILE_TYPE type,
                        std::optional<DEV_FAMILY_ENUM> family, const PFG_PARAM_LIST& all, REFUSALS& refusals)
{
    for (PGM_COMMON_XML_PFG_FILE_OPTIONS* options : list)
        for (const PFG_PARAM_PAIR& pair : PFG_FILE_ASSISTANT::get_given_options(options, secondary))
            if ((!PFG_DB::get_supported_output_file_type(pair.first).empty() &&
                 !PFG_DB::supports_supported_output_file_type(pair.first, type)) ||
                !PFG_UTIL::setting_applies(pair.first, family, all))
                refusals.refuse_setting(pair.first);
}

// A file the generation reads: the file-path layer's check that it is a
// regular file that may be read.
bool is_readable_file(const std::string& path)
{
    uint64_t size = 0;
    FIO_READ_ERROR refused;
    return fio_check_input_file(FIO_PATH(path).fullpath(), size, refused);
}

void check_flash_device(PGM_COMMON_XML_PFG_FLASH_DEVICE* device, std::optional<DEV_FAMILY_ENUM> family,
                        const PFG_PARAM_LIST& all, REFUSALS& refusals)
{
    for (const PFG_PARAM_PAIR& pair : PFG_FILE_ASSISTANT::get_given_options(device))
    {
        // Beside its id, an option the tables do not enable is one the
        // generation never reads.
        if (pair.first == PFG_CMD_PARAM_FLASH_DEVICE_ID)
            continue;
        if (!PFG_DB::get_enabled(pair.first) || !PFG_UTIL::setting_applies(pair.first, family, all))
            refusals.refuse_setting(pair.first);
        else if (pair.first == PFG_CMD_PARAM_FLASH_DEVICE_UFM_SOURCE_FILE && !is_readable_file(pair.second))
            refusals.refuse(MSG_PFG_CMD::E::MISSING_FILE(FIO_PATH(pair.second).fullpath()));
    }
}

}  // namespace

PGM_COMMON_XML_PFG_CMD_OPT_ENUM PGM_COMMON_XML_PFG_CMD_UTIL::get_option_enum_of_param(
    PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param)
{
    const unsigned number = param;
    if (number >= 1 && number <= 4)
        return PFG_CMD_OPT_RAW_FILE;
    if (number >= 5 && number <= 11)
        return PFG_CMD_OPT_ASSIGNMENT;
    if (number >= 12 && number <= 13)
        return PFG_CMD_OPT_SETTINGS;
    if (number >= 14 && number <= 38)
        return PFG_CMD_OPT_OUTPUT_FILE;
    if (number == 39)
        return PFG_CMD_OPT_FLASH_LOADER;
    if (number >= 40 && number <= 77)
        return PFG_CMD_OPT_FLASH_DEVICE;
    if (number >= 78 && number <= 118)
        return PFG_CMD_OPT_BITSTREAM;
    return PFG_CMD_OPT_MAX;
}

PGM_XML_TYPE PGM_COMMON_XML_PFG_CMD_UTIL::get_type_of_param(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param)
{
    static const std::vector<unsigned> booleans = {2,  15, 21, 33, 34, 35, 40, 42, 45, 48, 50, 53,
                                                   61, 62, 63, 65, 68, 69, 70, 71, 72, 74, 86, 87,
                                                   88, 92, 95, 96, 98, 99, 100, 106, 110, 117};
    static const std::vector<unsigned> numbers = {10, 41, 47, 49, 55, 66, 67, 73};
    static const std::vector<unsigned> enums = {3,  6,  9,  13, 14, 18,  19,  20,  24,  25,  26,  30,  32,
                                                38, 80, 82, 89, 90, 91, 94, 101, 103, 104, 105, 109, 113};
    const unsigned number = param;
    const auto holds = [number](const std::vector<unsigned>& list) {
        return std::find(list.begin(), list.end(), number) != list.end();
    };
    if (number == 0 || number >= PFG_CMD_PARAM_MAX)
        return PGM_XML_TYPE_NONE;
    if (holds(booleans))
        return PGM_XML_TYPE_BOOL;
    if (holds(numbers))
        return PGM_XML_TYPE_DWORD;
    if (holds(enums))
        return PGM_XML_TYPE_ENUM;
    return PGM_XML_TYPE_STRING;
}

bool PFG_UTIL::setting_applies(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param, std::optional<DEV_FAMILY_ENUM> family,
                               const PFG_PARAM_LIST& settings)
{
    if (family.has_value() &&
        (PFG_DB::supports_excluded_family(param, *family) ||
         (!PFG_DB::get_supported_family(param).empty() && !PFG_DB::supports_supported_family(param, *family))))
        return false;
    return PFG_DB_UTIL::param_enabled_by_ini(param) && depends_on_none_or_holds(param, settings);
}

std::string PFG_UTIL::custom_db_dir_refusal(const std::string& directory)
{
    if (directory.empty() || std::filesystem::is_directory(directory))
        return "";
    return "Option \"" + PFG_DB::get_option_name(PFG_CMD_PARAM_SETTINGS_CUSTOM_DB_DIR) + "\" names no folder: \"" +
           directory + "\"";
}

bool PFG_UTIL::check_settings(PGM_COMMON_XML_PFG_PFG* object, std::string& error)
{
    PFG_CHECK(object != nullptr, "object");
    REFUSALS refusals(error);
    std::string directory;
    const std::string folder_refusal =
        PFG_FILE_ASSISTANT::get_custom_db_dir(object, directory) ? custom_db_dir_refusal(directory) : "";
    if (!folder_refusal.empty())
        refusals.refuse(MSG_PFG::E::SETTINGS_CHECK_ERROR(folder_refusal), folder_refusal);
    const std::optional<DEV_FAMILY_ENUM> family = design_family(object);
    const PFG_PARAM_LIST all = given_options(object);
    for (PGM_COMMON_XML_PFG_OUTPUT_FILE* output : PFG_FILE_ASSISTANT::get_output_file_elements(object))
    {
        check_file_options(output->file_options, false, type_of(output->attribute.type), family, all, refusals);
        for (PGM_COMMON_XML_PFG_SECONDARY_FILE* secondary : output->secondary_file)
            check_file_options(secondary->file_options, true, type_of(secondary->attribute.type), family, all,
                               refusals);
    }
    for (PGM_COMMON_XML_PFG_FLASH_DEVICE* device : PFG_FILE_ASSISTANT::get_flash_device_elements(object))
        check_flash_device(device, family, all, refusals);
    check_input_files(object, all, refusals);
    return refusals.none();
}

// The input file, the output file and the secondary files of zentrel_pfg's
// command line as project elements: one bitstream, one output file with its
// secondary files and, for output types written for a configuration device,
// one flash device with its reserved partitions, the partition of the
// bitstream, the flash loader and the assignment.
//
// An output type that needs a configuration device but whose input named no
// device (a raw data file, say) is refused with FAIL_TO_PARSE_FILE naming
// the input: the reserved partitions depend on the device. An object file
// that cannot be read (empty, truncated, a folder) is refused the same way
// rather than ending the run without a word; one the reader does not open
// (a folder, a FIFO, a file too large) is refused with that cause.
#include "pfg_cmd.h"

#include "pfg_cmd_msgs.h"
#include "pfg_db.h"
#include "pfg_msgs.h"
#include "pfg_util.h"

#include "progdata.h"
#include "pgmio_internal_image.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

// Turns the parsed command line into project elements in m_pfg, through two calls whose order
// matters. set_input_file comes first: it checks the input, learns m_device and, for a flash FPGA,
// m_config_mode, and stores the bitstream element. set_output_files then derives the output type,
// stores the output file with its secondary files and, when that type has a configuration device
// family, uses m_device to lay out the flash device. What the user got wrong is posted as a
// message and returned as false, whereas a change the project refuses is an internal error.
FIO_EXTENSION_TYPE extension_type(const FIO_PATH& path)
{
    return fio_get_extension_type(path.extension());
}

// The type is first mapped to its XML enum by PFG_DB, because the project's parameters carry that
// enum's value as text and not the PFG_FILE_TYPE itself.
std::string xml_name_number(PFG_FILE_TYPE type)
{
    return PFG_FILE_ASSISTANT::convert_xml_enum_to_string(PFG_DB::get_xml_enum(type));
}

// A refusal here is a broken invariant and does not return, so a value the user can get wrong must
// be refused with a message before it reaches this call.
void set_or_fail(PGM_COMMON_XML_PFG_PFG* project, PGM_COMMON_XML_PFG_CMD_OPT_ENUM option, const PFG_PARAM_LIST& list)
{
    if (!PFG_FILE_ASSISTANT::set(project, option, list))
        PFG_CMD_FAIL("success");
}

// A secondary file keeps only its name in the project: it is written in the
// folder of its output file.
bool same_folder(const FIO_PATH& first, const FIO_PATH& second)
{
    // The comparison is purely textual and never touches the disk: /w/out/../out equals /w/out,
    // but a symbolic link to /w/out counts as another folder.
    return std::filesystem::path(first.full_directory()).lexically_normal() ==
           std::filesystem::path(second.full_directory()).lexically_normal();
}

// The output types that the cvp and hps settings turn into their periphery
// forms; a type without an entry is refused.
PFG_FILE_TYPE periphery_type(PFG_FILE_TYPE type, bool cvp)
{
    switch (type)
    {
    case PFG_RBF_FILE_TYPE:
        return PFG_PERIPH_RBF_FILE_TYPE;
    case PFG_JIC_FILE_TYPE:
        return PFG_PERIPH_JIC_FILE_TYPE;
    case PFG_POF_FILE_TYPE:
        return PFG_PERIPH_POF_FILE_TYPE;
    case PFG_JAM_FILE_TYPE:
    case PFG_JBC_FILE_TYPE:
    case PFG_SVF_FILE_TYPE:
        // With cvp these three keep their type and are still accepted; with hps alone they are
        // refused.
        return cvp ? type : PFG_INVALID_FILE_TYPE;
    case PFG_RPD_FILE_TYPE:
        // The reverse of the case above: out.rpd with hps becomes the periphery type, with cvp it
        // is refused.
        return cvp ? PFG_INVALID_FILE_TYPE : PFG_PERIPH_RPD_FILE_TYPE;
    default:
        return PFG_INVALID_FILE_TYPE;
    }
}

}  // namespace

// Builds the bitstream element from one of two sources: the user's input file when converting, or
// the fixed helper input for a helper image. With neither, the command is incomplete. Only rbf and
// sof inputs are prechecked; another extension just has to exist.
bool PFG_CMD_FRAMEWORK::set_input_file()
{
    PFG_PARAM_LIST list;
    if (m_convert && !std::string(m_input_file).empty())
    {
        const std::string input = m_input_file.fullpath();
        if (!FIO_FILE_SYSTEM::exists(input))
        {
            pfg_cmd_post(MSG_PFG_CMD::E::MISSING_FILE(input));
            return false;
        }
        const FIO_EXTENSION_TYPE kind = extension_type(m_input_file);
        if (kind == fio_get_extension_type("rbf"))
        {
            std::string reason;
            if (!PGMIO_POFIO_UTIL_EXPORT::precheck_rbf(m_input_file, m_device, reason))
            {
                const std::string unreadable = PFG_UTIL::unreadable_file_cause(m_input_file);
                pfg_cmd_post(MSG_PFG_CMD::E::FAIL_TO_PARSE_FILE(
                    "RBF", input, unreadable.empty() ? "The file is corrupted." : unreadable));
                return false;
            }
        }
        else if (kind == fio_get_extension_type("sof"))
        {
            std::string device_text;
            std::string error;
            // The precheck fills m_device, which the family test after it reads, so the order of
            // these conditions matters. A sof that passes without naming a device skips the scheme
            // reading and is still accepted here.
            if (!PFG_UTIL::precheck_input_file(m_input_file, &m_device, device_text, error, false) ||
                (m_device != nullptr &&
                 pgm_family_has(m_device->get_family_type(), PGM_FAMILY_FEATURE::FLASH_FPGA) &&
                 !read_internal_scheme()))
            {
                // A cause for the file not being readable at all takes precedence; the general
                // text is used only when none is found.
                const std::string unreadable = PFG_UTIL::unreadable_file_cause(m_input_file);
                const std::string cause = unreadable.empty()
                                              ? "The file is corrupted or the targeted device is not supported."
                                              : unreadable;
                pfg_cmd_post(MSG_PFG_CMD::E::FAIL_TO_PARSE_FILE("SOF", input, cause));
                return false;
            }
        }
        list = {{PFG_CMD_PARAM_BITSTREAM_ID, m_bitstream_id}, {PFG_CMD_PARAM_BITSTREAM_PATH, input}};
        // For an ekp output the key file is a by-product of encrypting the bitstream, so
        // encryption is switched on and the output path is stored in the bitstream element too.
        if (extension_type(m_output_file) == fio_get_extension_type("ekp"))
        {
            // Else the run would ask for a key the device cannot take.
            if (m_device != nullptr && !m_device->get_device_info().support_ekp)
            {
                pfg_cmd_post(MSG_PFG_CMD::E::UNSUPPORTED_OUTPUT_FILE_TYPE(
                    "ekp: device " + m_device->get_name() + " takes no design-security key"));
                return false;
            }
            list.emplace_back(PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION, "1");
            list.emplace_back(PFG_CMD_PARAM_BITSTREAM_PATH_EKP_FILE, m_output_file.fullpath());
        }
    }
    else if (!m_helper_image)
    {
        pfg_cmd_post(MSG_PFG_CMD::E::INCOMPLETE_COMMAND());
        return false;
    }
    else
    {
        // From here on the run treats the helper name as its input. Unlike the user's file, it is
        // neither looked up on disk nor prechecked.
        m_input_file = m_helper_input_file;
        list = {{PFG_CMD_PARAM_BITSTREAM_ID, m_bitstream_id},
                {PFG_CMD_PARAM_BITSTREAM_PATH, FIO_PATH(m_helper_input_file).fullpath()}};
    }
    // The user's bitstream settings have to be in the list before the scan below, since that is
    // where key file names come from.
    find_option(PFG_CMD_OPT_BITSTREAM, list);
    // A key file that is not there is named now, not met as a settings
    // error of the generation.
    for (const PFG_PARAM_PAIR& pair : list)
        if ((pair.first == PFG_CMD_PARAM_BITSTREAM_PATH_KEY_FILE1 || pair.first == PFG_CMD_PARAM_BITSTREAM_PATH_KEY_FILE2) &&
            !FIO_FILE_SYSTEM::exists(FIO_PATH(pair.second).fullpath()))
        {
            pfg_cmd_post(MSG_PFG_CMD::E::MISSING_FILE(FIO_PATH(pair.second).fullpath()));
            return false;
        }
    set_or_fail(m_pfg, PFG_CMD_OPT_BITSTREAM, list);
    return true;
}

// A flash FPGA's image configures from its internal flash: its scheme (15 to
// 19) gives the project the mode INTERNAL, over any mode setting.
bool PFG_CMD_FRAMEWORK::read_internal_scheme()
{
    PGMIO_BITFIELD* image = nullptr;
    if (!PGMIO_DEVICE_FILE_READER::read_file(m_input_file.fullpath(), nullptr, &image, &m_device))
    {
        // The unique_ptr below does not own the image yet, so this path has to free whatever the
        // reader left; deleting null does nothing.
        delete image;
        return false;
    }
    const std::unique_ptr<PGMIO_BITFIELD> owned(image);
    if (m_device == nullptr)
        PFG_CMD_FAIL("m_device");
    // A successful read without an image, or with a scheme outside the internal range, changes
    // nothing and still counts as success.
    if (image != nullptr && pgmio_is_internal_image_scheme(image->get_prog_mode()))
    {
        // Kept in the member as well as in the project, because set_flash_device later tests it to
        // choose the partition name and the flash device type.
        m_config_mode = image->get_prog_mode();
        set_or_fail(m_pfg, PFG_CMD_OPT_SETTINGS,
                    {{PFG_CMD_PARAM_SETTINGS_MODE, PFG_FILE_ASSISTANT::convert_xml_enum_to_string(
                                                       PGM_COMMON_XML_UTIL::convert_string_to_enum("INTERNAL", true))}});
    }
    return true;
}

bool PFG_CMD_FRAMEWORK::setting_is_true(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param)
{
    // A setting the user did not give counts as false.
    PFG_PARAM_PAIR pair;
    return find_param(PFG_CMD_OPT_OUTPUT_FILE, param, pair) && PFG_FILE_ASSISTANT::convert_string_to_bool(pair.second);
}

// The extension gives a first type, which the run's circumstances may then replace. The tests are
// ordered: a helper image accepts only rbf, a pmsf input decides the type by itself, and only
// after these do cvp and hps select a periphery form. If both are true, cvp decides, so an rpd
// output is refused even though hps alone would allow it.
PFG_FILE_TYPE PFG_CMD_FRAMEWORK::output_file_type()
{
    const std::string extension = m_output_file.extension();
    const auto refuse = [&extension]() {
        pfg_cmd_post(MSG_PFG_CMD::E::UNSUPPORTED_OUTPUT_FILE_TYPE(extension));
        return PFG_INVALID_FILE_TYPE;
    };
    PFG_FILE_TYPE type = PFG_FILE_ASSISTANT::map_ext_to_pfg_file_type(extension_type(m_output_file), false);
    if (type == PFG_INVALID_FILE_TYPE)
        return refuse();
    if (m_helper_image)
        return type == PFG_RBF_FILE_TYPE ? PFG_HELPER_RBF_CMD_FILE_TYPE : refuse();
    if (extension_type(m_input_file) == fio_get_extension_type("pmsf"))
        return PFG_PRRBF_FILE_TYPE;
    const bool cvp = setting_is_true(PFG_CMD_PARAM_OUTPUT_FILE_CVP);
    if (cvp || setting_is_true(PFG_CMD_PARAM_OUTPUT_FILE_HPS))
    {
        type = periphery_type(type, cvp);
        if (type == PFG_INVALID_FILE_TYPE)
            return refuse();
    }
    return type;
}

PFG_PARAM_LIST PFG_CMD_FRAMEWORK::output_file_params(PFG_FILE_TYPE type, bool no_flash_device)
{
    // A bare name such as out.jic is stored with the folder ".", while build/out.jic gets its full
    // directory.
    const std::string directory = m_output_file.directory().empty() ? "." : m_output_file.full_directory();
    PFG_PARAM_LIST list = {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, xml_name_number(type)},
                           {PFG_CMD_PARAM_OUTPUT_FILE_DIRECTORY, directory},
                           {PFG_CMD_PARAM_OUTPUT_FILE_NAME, m_output_file.base()}};
    // The output file refers either to the bitstream directly or to the flash device that will
    // hold it, never to both.
    if (no_flash_device)
        list.emplace_back(PFG_CMD_PARAM_OUTPUT_FILE_BITSTREAM_ID, m_bitstream_id);
    else
        list.emplace_back(PFG_CMD_PARAM_OUTPUT_FILE_FLASH_DEVICE_ID, m_flash_device_id);
    PFG_PARAM_LIST settings;
    find_param_list(PFG_CMD_OPT_OUTPUT_FILE, settings);
    // Settings are judged against this copy of the built-in entries, so whether one is accepted
    // does not depend on the settings added before it.
    const PFG_PARAM_LIST context = list;
    // An empty list of supported types means the setting is not tied to a type. A setting that
    // fails the test is left out and stays unmarked here, so check_option_check_list can still
    // report it.
    for (const PFG_PARAM_PAIR& pair : settings)
        if ((PFG_DB::get_supported_output_file_type(pair.first).empty() ||
             PFG_DB::supports_supported_output_file_type(pair.first, type)) &&
            setting_applies(pair.first, context))
        {
            list.push_back(pair);
            set_option_check_list(pair.first);
        }
    return list;
}

// The collected settings of a group without marking them taken.
void PFG_CMD_FRAMEWORK::find_param_list(PGM_COMMON_XML_PFG_CMD_OPT_ENUM option, PFG_PARAM_LIST& params) const
{
    for (const PFG_CMD_OPTION_ENTRY& entry : m_options)
        if (entry.first == option)
        {
            // Replaces the caller's list rather than adding to it; without an entry for the group
            // the list stays as it was.
            params = entry.second;
            return;
        }
}

// Adds one output-file element per secondary file, in command-line order. It stops at the first
// refused one, with the earlier ones already in the project.
bool PFG_CMD_FRAMEWORK::set_secondary_files(PFG_FILE_TYPE type)
{
    PFG_PARAM_LIST settings;
    find_param_list(PFG_CMD_OPT_OUTPUT_FILE, settings);
    for (const FIO_PATH& secondary : m_secondary_files)
    {
        const PFG_FILE_TYPE secondary_type =
            PFG_FILE_ASSISTANT::map_ext_to_pfg_file_type(extension_type(secondary), true);
        if (secondary_type == PFG_INVALID_FILE_TYPE || !PFG_DB::supports_secondary_file_type(type, secondary_type))
        {
            pfg_cmd_post(MSG_PFG_CMD::E::UNSUPPORTED_SECONDARY_FILE_TYPE(secondary.extension()));
            return false;
        }
        if (!same_folder(secondary, m_output_file))
        {
            pfg_cmd_post(MSG_PFG::E::SETTINGS_CHECK_ERROR("Secondary file " + std::string(secondary) +
                                                          " must be in the folder of the output file " +
                                                          std::string(m_output_file) + ", where it is written."));
            return false;
        }
        // The element repeats the main output's type next to the secondary type, and holds only
        // the base name, which is why the folder was checked first.
        PFG_PARAM_LIST list = {{PFG_CMD_PARAM_OUTPUT_FILE_TYPE, xml_name_number(type)},
                               {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_TYPE, xml_name_number(secondary_type)},
                               {PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_NAME, secondary.base()}};
        for (const PFG_PARAM_PAIR& pair : settings)
        {
            if (!PFG_DB::supports_supported_output_file_type(pair.first, secondary_type) ||
                !setting_applies(pair.first, list))
                continue;
            set_option_check_list(pair.first);
            // The user gives a single bitswap setting; for a secondary file its value goes under
            // the secondary file's own parameter, while other settings keep theirs.
            list.emplace_back(pair.first == PFG_CMD_PARAM_OUTPUT_FILE_FILE_OPTIONS_BITSWAP
                                  ? PFG_CMD_PARAM_OUTPUT_FILE_SECONDARY_FILE_FILE_OPTIONS_BITSWAP
                                  : pair.first,
                              pair.second);
        }
        set_or_fail(m_pfg, PFG_CMD_OPT_OUTPUT_FILE, list);
    }
    return true;
}

bool PFG_CMD_FRAMEWORK::set_output_files()
{
    if (std::string(m_output_file).empty())
    {
        pfg_cmd_post(MSG_PFG_CMD::E::INCOMPLETE_COMMAND());
        return false;
    }
    const PFG_FILE_TYPE type = output_file_type();
    if (type == PFG_INVALID_FILE_TYPE)
        return false;
    // An empty configuration device family means the output is not written for such a device, so
    // the flash part below is skipped and the output refers to the bitstream.
    const bool no_flash_device = PFG_DB::get_config_device_family(type).empty();
    set_or_fail(m_pfg, PFG_CMD_OPT_OUTPUT_FILE,
                output_file_params(type, PFG_DB::get_no_input_file(type) || no_flash_device));
    if (!set_secondary_files(type))
        return false;
    if (no_flash_device)
        return true;
    if (m_device == nullptr)
    {
        pfg_cmd_post(MSG_PFG_CMD::E::FAIL_TO_PARSE_FILE(fio_get_extension_string(extension_type(m_input_file)),
                                                        m_input_file.fullpath(),
                                                        "The file names no device for the flash device."));
        return false;
    }
    set_flash_device();
    return true;
}

// Needs a non-null m_device and a project whose mode is already set. The reserved partitions go in
// first, then the bitstream's partition and the flash loader, and last the assignment.
void PFG_CMD_FRAMEWORK::set_flash_device()
{
    PGMIO_CONFIG_SCHEME mode = PGMIO_ILLEGAL_SCHEME;
    PFG_FILE_ASSISTANT::get_config_mode(m_pfg, mode);
    // Each reserved partition is stored by a separate call that repeats the flash device ID, which
    // ties them all to one device.
    for (const PFG_UTIL_PARTITION_INFO& reserved : PFG_UTIL::get_reserved_partitions(
             mode, m_device->get_family_type(), m_device->get_die_type(), false, FIO_FILE_TYPE(0)))
        set_or_fail(m_pfg, PFG_CMD_OPT_FLASH_DEVICE,
                    {{PFG_CMD_PARAM_FLASH_DEVICE_ID, m_flash_device_id},
                     {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, reserved.name},
                     {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_RESERVED, "1"},
                     {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_S_ADDR, reserved.s_addr},
                     {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_E_ADDR, reserved.e_addr},
                     {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_FIXED_S_ADDR, reserved.fixed_s_addr ? "1" : "0"},
                     {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_FIXED_E_ADDR, reserved.fixed_e_addr ? "1" : "0"},
                     {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_SIZE,
                      PFG_FILE_ASSISTANT::convert_dword_to_string(reserved.size)}});

    // Both tests are needed to recognise an image for the device's own flash: a sof input, and an
    // internal scheme as read_internal_scheme stores it.
    const bool internal = extension_type(m_input_file) == fio_get_extension_type("sof") &&
                          pgmio_is_internal_image_scheme(m_config_mode);
    // One variable feeds both the partition and the assignment, so the two names cannot drift
    // apart. By default it is P1; for an internal image it is CFM0, whatever m_partition_id holds.
    const std::string partition = internal ? "CFM0" : m_partition_id;
    PFG_PARAM_LIST list = {{PFG_CMD_PARAM_FLASH_DEVICE_ID, m_flash_device_id}};
    // The flash is part of the FPGA here, so the device's own name serves as the flash device
    // type.
    if (internal)
        list.emplace_back(PFG_CMD_PARAM_FLASH_DEVICE_TYPE, m_device->get_name());
    list.insert(list.end(), {{PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, partition},
                             {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_S_ADDR, "auto"},
                             {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_E_ADDR, "auto"}});
    find_option(PFG_CMD_OPT_FLASH_DEVICE, list);
    set_or_fail(m_pfg, PFG_CMD_OPT_FLASH_DEVICE, list);
    set_option(PFG_CMD_OPT_FLASH_LOADER);
    set_or_fail(m_pfg, PFG_CMD_OPT_ASSIGNMENT,
                {{PFG_CMD_PARAM_ASSIGNMENT_PARTITION_ID, partition},
                 {PFG_CMD_PARAM_ASSIGNMENT_BITSTREAM_ID, m_bitstream_id}});
}

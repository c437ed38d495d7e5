// Loading and saving of generator projects, and the small services the
// load, check and generate roads share.
#include "pfg_util.h"

#include "pfg_db.h"
#include "pfg_file_assistant_rows.h"
#include "pfg_msgs.h"
#include "pfg_util_rules.h"

#include "bitasm.h"
#include "filepaths.h"
#include "pgm_common_export.h"
#include "pgmio_pofio_util.h"
#include "settings.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace {

// The XML name and the extra space that the load repairs.
const char* const FACTORY_IMAGE = "FACTORY_IMAGE";
constexpr DWORD FACTORY_IMAGE_EXTRA_SPACE = 0x40000;
// Device values that stand for no device.
constexpr DEV_DEVICE_ENUM NO_DEVICE = DEV_DEVICE_ENUM(0);
constexpr DEV_DEVICE_ENUM UNSET_DEVICE = DEV_DEVICE_ENUM(867);
// Far above any project's XML text.
constexpr uint64_t PFG_MAX_PROJECT_BYTES = 64ull << 20;

// Gives the unnamed namespace a short name for pfg_post, which also frees the message.
void post(MSG_POST* message)
{
    pfg_post(message);
}

// Whether the XML framework finds a document text in the file: its reader
// stops on an internal error, not a validation error, when the file (once
// unpacked, default markers applied) holds none.
bool holds_document_text(const std::string& file)
{
    DWORD size = 0;
    std::unique_ptr<BYTE[]> bytes(PGM_COMMON::pgm_open_input_bin_file(file, size));
    if (!bytes || size == 0)
        return false;
    // Built with an explicit length, so zero bytes in the file do not cut the text short.
    std::string text(reinterpret_cast<const char*>(bytes.get()), size);
    PGM_COMMON::replacement_default_value(text, "", false);
    return !text.empty();
}

// A project file is a regular file of a sane size: a FIFO would be waited
// on, a device or a huge file read without end. The refusal names the cause.
bool readable_project_file(const std::string& file)
{
    uint64_t size = 0;
    FIO_READ_ERROR refused;
    if (!fio_check_input_file(file, size, refused))
    {
        // A file that cannot be opened is reported by its name alone; for other faults the reason
        // follows in brackets, as in "a.pfg (reason)".
        post(MSG_PFG::E::FILE_IO_ERROR(refused.fault == FIO_READ_FAULT::OPEN ? file
                                                                              : file + " (" + refused.reason + ")"));
        return false;
    }
    // The limit is 64 << 20, or 67108864 bytes; a file of exactly that size is still accepted.
    if (size > PFG_MAX_PROJECT_BYTES)
    {
        post(MSG_PFG::E::FILE_IO_ERROR(file + " (it holds " + std::to_string(size) +
                                       " bytes, more than any project file)"));
        return false;
    }
    return true;
}

// Changes the loaded object, not the file, so that later steps meet a single helper type. The
// project file gets the new type when it is next saved.
void rename_helper_secondary_files(PGM_COMMON_XML_PFG_PFG* object)
{
    for (PGM_COMMON_XML_PFG_OUTPUT_FILE* output : PFG_FILE_ASSISTANT::get_output_file_elements(object))
        for (PGM_COMMON_XML_PFG_SECONDARY_FILE* secondary : PFG_FILE_ASSISTANT::get_secondary_file_elements(output))
            if (secondary->attribute.type == PGM_COMMON_XML_ENUM_QSPI_HELPER_RBF)
                secondary->attribute.type = PGM_COMMON_XML_ENUM_HELPER_RBF;
}

// Looks for the first partition named FACTORY_IMAGE on any flash device and stops there, whether
// or not it needed the repair. A project without one counts as a success; false comes only from a
// failed set.
bool repair_factory_image_extra_space(PGM_COMMON_XML_PFG_PFG* object)
{
    for (PGM_COMMON_XML_PFG_FLASH_DEVICE* device : PFG_FILE_ASSISTANT::get_flash_device_elements(object))
        for (PGM_COMMON_XML_PFG_PARTITION* partition :
             PFG_FILE_ASSISTANT::get_partition_elements(object, device->attribute.id))
        {
            if (partition->attribute.id != FACTORY_IMAGE)
                continue;
            // Only an automatic end address with too little extra space is changed. With "auto"
            // and 0 the space is raised to 0x40000; with "auto" and 0x40000, or with a fixed end
            // address, the partition stays as it is.
            if (partition->attribute.e_addr != "auto" || partition->attribute.extra_space >= FACTORY_IMAGE_EXTRA_SPACE)
                return true;
            // The change goes through the same set call as a command option, so the value is
            // passed as decimal text, "262144".
            return PFG_FILE_ASSISTANT::set(object, PFG_CMD_OPT_FLASH_DEVICE,
                                           {{PFG_CMD_PARAM_FLASH_DEVICE_ID, device->attribute.id},
                                            {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, partition->attribute.id},
                                            {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_EXTRA_SPACE,
                                             std::to_string(FACTORY_IMAGE_EXTRA_SPACE)}});
        }
    return true;
}

}  // namespace

void pfg_post(MSG_POST* message)
{
    // The message belongs to this function from here on and is deleted even if post() throws, so
    // callers must not use it afterwards.
    std::unique_ptr<MSG_POST> owned(message);
    owned->post();
}

bool pfg_is_no_device(DEV_DEVICE_ENUM device)
{
    return device == NO_DEVICE || device == UNSET_DEVICE;
}

std::string PFG_UTIL::get_xsd_file()
{
    return PGM_COMMON::pgm_get_common_programmer() + "xsd/pfg.xsd";
}

// Checks in order of growing demands: readable file, document text, schema, and only then the real
// parse. Until the parse, *object is not touched. A false from the post-processing comes after
// *object has been set.
bool PFG_UTIL::parse(PGM_COMMON_XML_PFG_PFG** object, const std::string& pfg_file)
{
    PFG_CHECK(object != nullptr, "object");
    PFG_CHECK(!pfg_file.empty(), "pfg_file.length() > 0");
    // Comes first because the steps after it read the whole file.
    if (!readable_project_file(pfg_file))
        return false;
    pfg_common_msg_debug("Parse PFG %s ... ", pfg_file.c_str());
    const std::string xsd = get_xsd_file();
    PFG_CHECK(!xsd.empty(), "!xsd.empty()");
    std::string errors;
    std::string warnings;
    // The schema check is skipped for a file without text, and a reason of our own takes the place
    // of its errors.
    if (!holds_document_text(pfg_file))
        errors = "The file holds no text of an XML document.";
    else
        PGM_COMMON_XML::check_xsd(pfg_file, xsd, errors, warnings);
    // Warnings alone also refuse the file; they are quoted only when there are no errors.
    const std::string& reason = errors.empty() ? warnings : errors;
    if (!reason.empty())
    {
        post(MSG_PFG::E::CORRUPTED_FILE_WITH_REASON(pfg_file, reason));
        return false;
    }
    *object = static_cast<PGM_COMMON_XML_PFG_PFG*>(
        PGM_COMMON_XML::parse_xml(PGM_COMMON_XML_FILE_PFG, pfg_file, "", false, "", "", ""));
    PFG_CHECK(*object != nullptr, "*object != NULL");
    return parse_post_process(*object);
}

bool PFG_UTIL::parse_post_process(PGM_COMMON_XML_PFG_PFG* object)
{
    PFG_CHECK(object != nullptr, "object");
    // The rename cannot fail, so the result is that of the extra-space repair alone.
    rename_helper_secondary_files(object);
    return repair_factory_image_extra_space(object);
}

bool PFG_UTIL::check_integrity(const FIO_PATH& file)
{
    // An empty string means that no fault was found; other text is passed on in the message.
    const std::string fault = BITASM_MGR::check_bitstream_integrity(std::string(file));
    if (fault.empty())
        return true;
    post(MSG_PFG::E::INTEGRITY_CHECK_ERROR(fault));
    return false;
}

// The first input file alone decides the family. DEV_FAMILY_GENERIC is the answer both without
// input files and when the first one fails its precheck, whose error text is not posted here.
DEV_FAMILY_ENUM PFG_UTIL::get_family(PGM_COMMON_XML_PFG_PFG* object)
{
    PFG_CHECK(object != nullptr, "object");
    const PFG_PATH_LIST paths = PFG_FILE_ASSISTANT::get_input_file_path(object);
    if (paths.empty())
        return DEV_FAMILY_GENERIC;
    const PGM_DEVICE* device = nullptr;
    std::string device_text;
    std::string error;
    if (!precheck_input_file(paths.front(), &device, device_text, error, true))
        return DEV_FAMILY_GENERIC;
    PFG_CHECK(device != nullptr, "device");
    return device->get_family_type();
}

// A given device takes precedence; otherwise the family's first device stands in for it. When the
// family has no device the function returns without writing the three masks, so callers must give
// them a value beforehand.
void PFG_UTIL::get_family_pcf_info(DEV_FAMILY_ENUM family, DEV_DEVICE_ENUM device, unsigned& prog_mode_mask,
                                   unsigned& virtual_prog_mode_mask, unsigned& pfg_file_mask)
{
    PFG_CHECK(family != DEV_FAMILY_INVALID && family != DEV_FAMILY_GENERIC,
              "family != DEV_FAMILY_INVALID && family != DEV_FAMILY_GENERIC");
    const PGM_DEVICE* device_ptr = nullptr;
    if (!pfg_is_no_device(device))
    {
        device_ptr = PGM_DEVICE_INDEX::lookup_device(device);
        // A named device missing from the index is an internal error, unlike a family without
        // devices, which is a plain return.
        PFG_CHECK(device_ptr != nullptr, "device_ptr != NULL");
    }
    else if ((device_ptr = PGM_DEVICE_INDEX::get_first_device_of_family(family)) == nullptr)
        return;
    PFG_CHECK(device_ptr->get_pcf_info() != nullptr, "device_ptr->get_pcf_info() != NULL");
    // The constants are kept under the device's PCF name (its name in lower case).
    const std::string& pcf = device_ptr->get_pcf();
    const std::vector<PGMIO_PCF_FILE_INFO>* tree_list = PGM_PCF_CONTAINER::get_pcf_file_info(pcf);
    PFG_CHECK(tree_list != nullptr && !tree_list->empty(), "tree_list");
    // The masks are read from the first entry; further entries are not looked at.
    const PGMIO_PCF_FILE_INFO& first = tree_list->front();
    prog_mode_mask = first.prog_mode_mask;
    virtual_prog_mode_mask = first.virtual_prog_mode_mask;
    pfg_file_mask = first.pfg_file_mask;
    pfg_common_msg_debug(
        "Get pcf = %s, prog_mode_mask = 0x%08x, virtual_prog_mode_mask = 0x%08x, pfg_file_mask = 0x%08x",
        pcf.c_str(), prog_mode_mask, virtual_prog_mode_mask, pfg_file_mask);
}

// A number is read whole: decimal, or hexadecimal after a lower-case "0x",
// at most 0xFFFFFFFF. Blanks, signs, trailing characters or a "0X" make it
// no number, so an address is never taken half-read or cut to 32 bits.
bool PFG_UTIL::convert_string_to_dword(const std::string& text, DWORD& value)
{
    // Searching backwards from position 0 tests just the start of the text. "0x1F" leaves the
    // digits "1F" and gives 31; "0x" alone leaves none and is refused.
    const bool hexadecimal = text.rfind("0x", 0) == 0;
    const std::string digits = hexadecimal ? text.substr(2) : text;
    const char* const allowed = hexadecimal ? "0123456789abcdefABCDEF" : "0123456789";
    // Tested before the conversion because strtoull itself skips blanks, takes signs and stops
    // quietly at the first foreign character.
    if (digits.empty() || digits.find_first_not_of(allowed) != std::string::npos)
        return false;
    // strtoull sets errno on overflow but never clears it, so an older ERANGE would otherwise
    // refuse a good number.
    errno = 0;
    const unsigned long long read = std::strtoull(digits.c_str(), nullptr, hexadecimal ? 16 : 10);
    // Two limits are needed: "4294967296" fits 64 bits and fails the second test, while a number
    // beyond 64 bits is caught by ERANGE. On failure value keeps its old contents.
    if (errno == ERANGE || read > 0xFFFFFFFFull)
        return false;
    value = DWORD(read);
    return true;
}

DWORD PFG_UTIL::convert_string_to_dword(const std::string& text)
{
    DWORD value = 0;
    // Unreadable text gives 0, the same as "0"; a caller that must tell them apart needs the
    // two-argument form.
    return convert_string_to_dword(text, value) ? value : 0;
}

bool PFG_UTIL::save(PGM_COMMON_XML_PFG_PFG* object, const std::string& file_name)
{
    PFG_CHECK(object != nullptr, "object");
    const PFG_FILE_TYPE_LIST types = PFG_FILE_ASSISTANT::get_output_file_types(object);
    PFG_CHECK(!types.empty(), "!output_file_types.empty()");
    // The first output type decides. For a command-only type nothing is written, yet the result is
    // true with a warning, so true does not prove that a file exists.
    if (PFG_DB::get_cmd_only(types.front()) && !cfg_is_on("PFG_ALWAYS_ALLOW_SAVE_FILE", false))
    {
        post(MSG_PFG::W::FILE_TYPE_DOES_NOT_SUPPORT_PFG_SETUP_FILE(
            fio_get_extension_string(PFG_DB::get_fio_ext_enum(types.front()))));
        return true;
    }
    FIO_REPLACING_FILE file(file_name);
    if (file.out() == nullptr)
    {
        post(MSG_PFG::E::FILE_IO_ERROR(file_name));
        return false;
    }
    // Set on the object before it is turned into text, so that the version is part of the XML.
    object->write_attribute_value("version", 1);
    std::string xml;
    PGM_COMMON_XML::write_xml_element(object, xml, "", false, false, false);
    // The save counts only once commit() succeeds; a failed write skips the commit and gives the
    // same error.
    if (!file.write(xml + "\n") || !file.commit())
    {
        post(MSG_PFG::E::FILE_IO_ERROR(file_name));
        return false;
    }
    post(MSG_PFG::I::PFG_SUCCESSFULLY_SAVED(file_name));
    return true;
}

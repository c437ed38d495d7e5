// Partitions of flash programming files: the areas a configuration scheme
// and device reserve, the address-overlap rule, the page rules of
// remote-update layouts, and the checks of the flash loader and of the flash
// device an output file targets.
#include "pfg_util.h"

#include "pfg_file_assistant_rows.h"
#include "pfg_util_rules.h"

#include "flashdb.h"
#include "genutil.h"
#include "pgmdev_dev_info_manager.h"
#include "pgmio_files.h"

#include <algorithm>
#include <memory>

namespace {

const char* const AUTO = "auto";
const char* const FACTORY_IMAGE = "FACTORY_IMAGE";

// Marks the failure as one of the project's settings and returns the result of pfg_fail, so that a
// check can fail in one return statement. Checks that call pfg_fail directly leave setting_error
// as the caller had it.
bool fail_setting(std::string& error, bool& setting_error, std::string text)
{
    setting_error = true;
    return pfg_fail(error, std::move(text));
}

// Eight digits with leading zeros, the same form as the fixed addresses in the partition table:
// 0x50000 becomes "0x00050000".
std::string address_text(DWORD address)
{
    return stl_sprintf("0x%08X", address);
}

// A known device wins over the family, as its record is the more exact one. With no device and an
// invalid or generic family there is nothing to look up, and the caller gets no value.
std::optional<PGMDEV_DEV_INFO> device_info(DEV_FAMILY_ENUM family, DEV_DEVICE_ENUM device)
{
    if (!pfg_is_no_device(device))
        return PGMDEV_DEV_INFO_MANAGER::get_db_by_device(device);
    if (family != DEV_FAMILY_INVALID && family != DEV_FAMILY_GENERIC)
        return PGMDEV_DEV_INFO_MANAGER::get_db_by_family(family);
    return std::nullopt;
}

void add_active_serial_partitions(PFG_UTIL_PARTITION_INFO_LIST& list, DEV_FAMILY_ENUM family, DEV_DEVICE_ENUM device,
                                  bool multi_image, FIO_FILE_TYPE input_type)
{
    const std::optional<PGMDEV_DEV_INFO> info = device_info(family, device);
    // Without a device record no area can be sized, so the list stays empty and every partition
    // name is then treated as one of the user's own.
    if (!info)
        return;
    if (!info->use_sdm)
    {
        if (pgm_family_has(info->family, PGM_FAMILY_FEATURE::BOOT_INFO_PARTITION))
            list.emplace_back("BOOT_INFO", "0x00000000", "0x00000020", 0, 0, true, true, true, false, 0, false, false);
        return;
    }
    // A block size of 0 would make boot_end wrap round to 0xFFFFFFFF in the single-image case and
    // reserve the whole address range.
    PFG_CHECK(info->cmf_flash_block_size > 0, "cmf_flash_block_size > 0");
    const DWORD block_bytes = info->cmf_flash_block_size * 4;
    // Ends are inclusive. With cmf_flash_block_size 0x10000 the block is 0x40000 bytes, so a
    // single image ends BOOT_INFO at 0x3FFFF. With several images the area is 0x10000 bytes longer
    // and ends at 0x4FFFF.
    const DWORD boot_end = multi_image ? block_bytes + 0xFFFF : block_bytes - 1;
    const bool boot_editable = multi_image && input_type == FIO_FILE_TYPE_RBF;
    list.emplace_back("BOOT_INFO", address_text(0), address_text(boot_end), 0, 0, true, true, true, false, 0,
                      boot_editable, false);
    if (!multi_image)
        return;
    // The factory image begins directly behind BOOT_INFO, at 0x50000 in the example above. Its
    // start is derived from boot_end, so the two areas stay adjacent when the block size differs.
    list.emplace_back(FACTORY_IMAGE, address_text(boot_end + 1), AUTO, 0, 0x40000, true, true, false, true, 0, true,
                      true);
    // These four have no fixed place: both addresses are automatic and each is entered with
    // 0x8000.
    for (const char* name : {"SPT0", "SPT1", "CPB0", "CPB1"})
        list.emplace_back(name, AUTO, AUTO, 0x8000, 0, true, true, true, false, 0, false, false);
}

void add_internal_image_partitions(PFG_UTIL_PARTITION_INFO_LIST& list, PGMIO_CONFIG_SCHEME scheme)
{
    list.emplace_back("UFM", AUTO, AUTO, 0, 0, true, true, true, false, 0, true, false);
    // CFM1 exists in the dual scheme alone and is entered between UFM and CFM0. The other internal
    // schemes get UFM and CFM0.
    if (scheme == PGMIO_DUAL_COMPRESSED)
        list.emplace_back("CFM1", AUTO, AUTO, 0, 0, true, true, true, false, 1, true, true);
    list.emplace_back("CFM0", AUTO, AUTO, 0, 0, true, true, true, false, 0, true, true);
}

// The record of the named partition; null when the list has none.
const PFG_UTIL_PARTITION_INFO* find_partition(const PFG_UTIL_PARTITION_INFO_LIST& list, const std::string& name)
{
    // The returned pointer refers into the list that was passed, so it is valid just as long as
    // that list. The callers keep the list in a local variable next to it for this reason.
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const PFG_UTIL_PARTITION_INFO& info) { return info.name == name; });
    return it == list.end() ? nullptr : &*it;
}

// A partition address, refused with a text that names the partition and the
// field (s_addr, e_addr) when it is no number.
bool read_address(const PGM_COMMON_XML_PFG_PARTITION* partition, const char* field, const std::string& text,
                  DWORD& value, std::string& error, bool& setting_error)
{
    if (PFG_UTIL::convert_string_to_dword(text, value))
        return true;
    return fail_setting(error, setting_error,
                        stl_sprintf("Flash partition %s has an invalid address %s='%s'. Please enter a number or "
                                    "'auto'.",
                                    partition->attribute.id.c_str(), field, text.c_str()));
}

// A flash device with MBR entries: the layout of their partitions is not checked here.
bool refuse_mbr(const PGM_COMMON_XML_PFG_FLASH_DEVICE* device, std::string& error, bool& setting_error)
{
    if (device->mbr.empty())
        return true;
    return fail_setting(error, setting_error,
                        stl_sprintf("Flash device %s has MBR partitions, which are not supported yet.",
                                    device->attribute.id.c_str()));
}

// The device record that a configuration device's name stands for; the
// owned record is a custom flash device made for this check.
const PGM_DEVICE* configuration_device(PGM_COMMON_XML_PFG_PFG* object, const std::string& name, bool jtag_indirect,
                                       std::unique_ptr<PGM_DEVICE>& owned)
{
    // The lookup has two ways. Outside JTAG indirect use the name is looked up in the device index
    // directly. Otherwise the flash database is asked first, and a new record is made for a flash
    // that it lists as not legacy. In that case the result points into owned, which the caller
    // must keep for as long as it uses the record.
    if (!jtag_indirect)
        return PGM_DEVICE_INDEX::lookup_device(name);
    std::string custom_dir;
    // The folder is set through the class and not through an object, so it has to be in place
    // before the database object below is made and asked, and it stays set after this call.
    if (PFG_FILE_ASSISTANT::get_custom_db_dir(object, custom_dir) && !custom_dir.empty())
        GFPDB_QSPI_MGR::set_db_custom_dir(custom_dir);
    const GFPDB_QSPI_MGR database;
    // A flash that is unknown to the database, or listed there as legacy, falls back to the device
    // index. That lookup may give null, which check_flash_devices reports as an unrecognised
    // device.
    if (!database.device_exist_in_db(name, true) || database.device_is_legacy(name, true))
        return PGM_DEVICE_INDEX::lookup_device(name);
    owned.reset(PGM_DEVICE_INDEX::create_new_asc_device(name));
    PFG_CHECK(owned != nullptr, "device != NULL");
    return owned.get();
}

// The partition pass of a flash device: every partition but UFM passes its
// assignment check, and at least one is assigned.
bool check_device_partitions(PGM_COMMON_XML_PFG_PFG* object, const PGM_COMMON_XML_PFG_FLASH_DEVICE* device,
                             const PFG_FIO_FILE_TYPE_LIST& input_types, std::string& error, bool& setting_error)
{
    if (!refuse_mbr(device, error, setting_error))
        return false;
    if (device->partition.empty())
        return fail_setting(error, setting_error,
                            "Missing flash partition. Please add the partition and assign the input to the partition "
                            "in Configuration Device tab.");
    // One assigned partition is enough for the whole device; the others may stay empty. UFM is
    // passed over before this is counted, so a device with nothing but an assigned UFM is still
    // refused.
    bool any_assigned = false;
    for (const PGM_COMMON_XML_PFG_PARTITION* partition : device->partition)
    {
        if (partition->attribute.id == "UFM")
            continue;
        bool assigned = false;
        if (!PFG_UTIL::check_assignment(object, partition, input_types, assigned, error, setting_error))
            return false;
        any_assigned = any_assigned || assigned;
    }
    if (!any_assigned)
        return fail_setting(error, setting_error,
                            "There is no assignment for any flash partition. Please add the partition or assign the "
                            "input file to the partition in Configuration Device tab.");
    return true;
}

}  // namespace

// The base of the partition rules: the editable and page questions below are answered from this
// list. A scheme without a case gives an empty list, which means that nothing is reserved.
PFG_UTIL_PARTITION_INFO_LIST PFG_UTIL::get_reserved_partitions(PGMIO_CONFIG_SCHEME scheme, DEV_FAMILY_ENUM family,
                                                               DEV_DEVICE_ENUM device, bool multi_image,
                                                               FIO_FILE_TYPE input_type)
{
    PFG_UTIL_PARTITION_INFO_LIST list;
    switch (scheme)
    {
    case PGMIO_AS:
    case PGMIO_AS_X4:
        add_active_serial_partitions(list, family, device, multi_image, input_type);
        break;
    case PGMIO_PS_X1:
    case PGMIO_PP_X8:
    case PGMIO_PP_X16:
    case PGMIO_PP_X32:
    case PGMIO_AVST_X8:
    case PGMIO_AVST_X16:
    case PGMIO_AVST_X32:
        // The passive and Avalon streaming schemes reserve a single area, the option bits area,
        // with both addresses automatic. The converter treats this name specially and falls back
        // to address 0.
        list.emplace_back("OPTIONS", AUTO, AUTO, 0, 0, true, false, false, false, 0, true, false);
        break;
    case PGMIO_SINGLE_IMAGE:
    case PGMIO_SINGLE_IMAGE_ERAM:
    case PGMIO_SINGLE_COMPRESSED:
    case PGMIO_SINGLE_COMPRESSED_ERAM:
    case PGMIO_DUAL_COMPRESSED:
        add_internal_image_partitions(list, scheme);
        break;
    default:
        break;
    }
    return list;
}

PFG_UTIL_PARTITION_INFO_LIST PFG_UTIL::get_reserved_partitions(PGM_COMMON_XML_PFG_PFG* object, DEV_FAMILY_ENUM family)
{
    // A project without settings is laid out in the mode it is checked in.
    PGMIO_CONFIG_SCHEME mode = PGMIO_AVST_X8;
    PFG_FILE_ASSISTANT::get_config_mode(object, mode);
    const PFG_BITSTREAM_LIST bitstreams = PFG_FILE_ASSISTANT::get_bitstream_elements(object);
    // Two conditions have to hold: at least two bitstreams and a family that supports several
    // images in flash. Two bitstreams for a family without that feature still get the single-image
    // layout.
    const bool multi_image = bitstreams.size() >= 2 && pgm_family_has(family, PGM_FAMILY_FEATURE::MULTI_IMAGE_FLASH);
    FIO_FILE_TYPE input_type = 0;
    if (!bitstreams.empty())
    {
        PFG_CHECK(!bitstreams.front()->path.empty(), "!path_elements.empty()");
        // The type is judged from the extension of the first file of the first bitstream; the rest
        // of the bitstreams have no influence. With no bitstream at all it stays 0.
        input_type = fio_get_file_type(FIO_PATH(bitstreams.front()->path.front()->value).extension());
    }
    return get_reserved_partitions(mode, family, DEV_DEVICE_ENUM(0), multi_image, input_type);
}

bool PFG_UTIL::partition_is_editable(const std::string& name, PGMIO_CONFIG_SCHEME scheme, DEV_FAMILY_ENUM family,
                                     DEV_DEVICE_ENUM device, bool multi_image, FIO_FILE_TYPE input_type)
{
    const PFG_UTIL_PARTITION_INFO_LIST list = get_reserved_partitions(scheme, family, device, multi_image, input_type);
    const PFG_UTIL_PARTITION_INFO* info = find_partition(list, name);
    // A name that is not in the reserved list belongs to a partition the user added, and such a
    // partition may be edited.
    return info == nullptr || info->editable;
}

// As with editing, a partition that is not reserved counts as having a page, so a bitstream can be
// assigned to it. BOOT_INFO is an example of a reserved name for which the record decides.
bool PFG_UTIL::partition_has_page(const std::string& name, PGMIO_CONFIG_SCHEME scheme, DEV_FAMILY_ENUM family,
                                  DEV_DEVICE_ENUM device, bool multi_image, FIO_FILE_TYPE input_type)
{
    const PFG_UTIL_PARTITION_INFO_LIST list = get_reserved_partitions(scheme, family, device, multi_image, input_type);
    const PFG_UTIL_PARTITION_INFO* info = find_partition(list, name);
    return info == nullptr || info->has_page;
}

// Works out scheme, image count and input type from the project, so the answer can change when a
// bitstream is added or the mode is switched. The converter and the page check both ask this
// overload and so apply one rule.
bool PFG_UTIL::partition_has_page(PGM_COMMON_XML_PFG_PFG* object, const std::string& name, DEV_FAMILY_ENUM family)
{
    const PFG_UTIL_PARTITION_INFO_LIST list = get_reserved_partitions(object, family);
    const PFG_UTIL_PARTITION_INFO* info = find_partition(list, name);
    return info == nullptr || info->has_page;
}

bool PFG_UTIL::check_partitions(PGM_COMMON_XML_PFG_PFG* object, std::string& error, bool& setting_error)
{
    PFG_CHECK(object != nullptr, "object");
    if (object->flash_devices.empty())
        return pfg_fail(error, "Missing flash partition");
    // Holds the partitions that passed so far. A partition is added after its own check, so it is
    // not compared with itself, and each pair is compared once.
    std::vector<PGM_COMMON_XML_PFG_PARTITION*> checked;
    for (const PGM_COMMON_XML_PFG_FLASH_DEVICE* device : object->flash_devices.front()->flash_device)
    {
        if (!refuse_mbr(device, error, setting_error))
            return false;
        for (PGM_COMMON_XML_PFG_PARTITION* partition : device->partition)
        {
            const auto& a = partition->attribute;
            // A partition with an automatic start has no place yet that could overlap. Leaving it
            // out also keeps the list free of "auto" starts, which check_partition_address
            // requires.
            if (a.s_addr == AUTO)
                continue;
            DWORD start = 0;
            // Stays 0 when the end is automatic, and check_partition_address reads 0 as an end
            // that is not known.
            DWORD end = 0;
            // The order of the conditions matters: the addresses must have been read as numbers
            // before the overlap test uses them, and an automatic end skips the number test.
            if (!read_address(partition, "s_addr", a.s_addr, start, error, setting_error) ||
                (a.e_addr != AUTO && !read_address(partition, "e_addr", a.e_addr, end, error, setting_error)) ||
                !check_partition_address(start, end, checked, error, setting_error))
                return false;
            checked.push_back(partition);
        }
    }
    return true;
}

// Compares one range with the partitions accepted before it. An overlap sets the error text but
// not setting_error, whose parameter has no name here.
bool PFG_UTIL::check_partition_address(DWORD start, DWORD end, std::vector<PGM_COMMON_XML_PFG_PARTITION*> checked,
                                       std::string& error, bool&)
{
    for (const PGM_COMMON_XML_PFG_PARTITION* partition : checked)
    {
        PFG_CHECK(partition->attribute.s_addr != AUTO, "Should not have 'auto' in filtered partition list");
        const DWORD ps = convert_string_to_dword(partition->attribute.s_addr);
        // Both ends are inclusive, so touching areas pass and a shared address does not. Against a
        // checked 0x2000-0x2FFF, a new 0x1000-0x1FFF is accepted, while 0x1000-0x2000 is refused
        // because its end lies inside. If the checked partition has an automatic end, just its
        // start is compared with the new range.
        if (partition->attribute.e_addr != AUTO)
        {
            const DWORD pe = convert_string_to_dword(partition->attribute.e_addr);
            // An end inside the checked range, or (with a known end) a range around it.
            const bool conflict = (ps <= start && start <= pe) || (end != 0 && ps <= end && end <= pe) ||
                                  (end != 0 && start <= ps && pe <= end);
            if (conflict)
                return pfg_fail(error, stl_sprintf("Flash partition address range [%08x-%08x] conflicts with range "
                                               "[%08x-%08x]",
                                               start, end, ps, pe));
        }
        else if ((end == 0 && ps == start) || (end != 0 && start <= ps && ps <= end))
            return pfg_fail(error, stl_sprintf("Flash partition address range [%08x-%08x] conflicts with range [%08x-auto]",
                                           start, end, ps));
    }
    return true;
}

// Collects the page of each assignment that fills a page, then requires the pages to be 0, 1, 2
// and so on without a gap. Assignments of raw files, and those without an input path, take no
// part.
bool PFG_UTIL::check_assignment_page_settings(PGM_COMMON_XML_PFG_PFG* object, std::string& error,
                                              bool& setting_error)
{
    PFG_CHECK(object != nullptr, "object");
    std::vector<DWORD> pages;
    bool factory_seen = false;
    for (PGM_COMMON_XML_PFG_ASSIGNMENT* assignment : PFG_FILE_ASSISTANT::get_assignment_elements(object))
    {
        const FIO_PATH path = PFG_FILE_ASSISTANT::get_input_file_path(object, assignment);
        if (std::string(path).empty() || assignment->bitstream_id.empty())
            continue;
        const PGM_DEVICE* device = nullptr;
        std::string device_text;
        // The device found in the input decides the family and with it which partitions have
        // pages, so a file that cannot be checked ends the whole test.
        if (!precheck_input_file(path, &device, device_text, error, true))
            return false;
        const std::string& partition = assignment->attribute.partition_id;
        const DEV_FAMILY_ENUM family = device != nullptr ? device->get_family_type() : DEV_FAMILY_INVALID;
        const FIO_EXTENSION_TYPE extension = pfg_extension_of(path);
        // Both conditions are needed: a partition with a page, and an input that is a .sof or
        // .rbf. Other inputs are not counted and leave no gap in the sequence.
        const bool counted = partition_has_page(object, partition, family) &&
                             (extension == PFG_EXT_SOF || extension == PFG_EXT_RBF);
        if (!counted)
            continue;
        const DWORD page = assignment->attribute.page;
        // The factory image is tied to page 0 and skips the test for a repeated page. If another
        // partition took page 0 earlier, the sequence test at the end still refuses the project.
        if (partition == FACTORY_IMAGE)
        {
            factory_seen = true;
            if (page != 0)
                return fail_setting(error, setting_error,
                                    stl_sprintf("FACTORY_IMAGE have been assigned to page %d. However, FACTORY_IMAGE "
                                                "must always be assigned to page 0.",
                                                int(page)));
        }
        else if (std::find(pages.begin(), pages.end(), page) != pages.end())
            return fail_setting(error, setting_error,
                                stl_sprintf("There are more than one SOF files have been assigned to page %d. One page "
                                            "can only has one SOF file.",
                                            int(page)));
        pages.push_back(page);
    }
    // With no page counted there is no sequence to check, and front() below would have no element
    // to read.
    if (pages.empty())
        return true;
    // A factory image alone is refused, since a remote update layout needs at least one more image
    // beside it.
    if (factory_seen && pages.size() == 1)
        return pfg_fail(error, "RSU is enabled (FACTORY_IMAGE exists), but there is only one page. Expects to have "
                           "multiple images.");
    std::sort(pages.begin(), pages.end());
    if (pages.front() != 0)
        return fail_setting(error, setting_error, "Missing page 0. Page 0 must be presented.");
    // After sorting, page k has to stand at position k. Pages 0 and 2 stop at k = 1 with "Missing
    // page 1". A factory image and another image both on page 0 sort to 0, 0 and stop at the same
    // place.
    for (size_t k = 0; k < pages.size(); ++k)
        if (pages[k] != k)
            return fail_setting(error, setting_error,
                                stl_sprintf("Missing page %d when adding SOF file. The page must be presented in "
                                            "sequence: 0,1,2...",
                                            int(k)));
    return true;
}

// Both results are cleared first and setting_error is derived from the text at the end, so a new
// branch just has to set error. Text left over from an earlier check would otherwise count as a
// failure of this one.
bool PFG_UTIL::check_flash_loader(PGM_COMMON_XML_PFG_PFG* object, std::string& error, bool& setting_error)
{
    PFG_CHECK(object != nullptr, "object");
    setting_error = false;
    error.clear();
    if (object->flash_devices.empty())
        error = "Missing configuration device setting. Please add the device into Configuration Device tab.";
    else
    {
        // The tests build on each other: front() is used after the list is known to hold one
        // loader, and the loader scheme is asked about after the name has been found in the device
        // index.
        const auto& loaders = object->flash_devices.front()->flash_loader;
        if (loaders.empty())
            error = "Missing flash loader. Please assign the flash loader in Configuration Device tab.";
        else if (loaders.size() > 1)
            error = "Found multiple flash loaders, however only allow one.";
        else if (PGM_DEVICE_INDEX::lookup_device(loaders.front()->value) == nullptr)
            error = stl_sprintf("Unrecognized flash loader %s", loaders.front()->value.c_str());
        // The converter's rule and text for the same device.
        else if (!pgmio_runs_serial_flash_loader(PGM_DEVICE_INDEX::lookup_device(loaders.front()->value)))
            error = stl_sprintf("Device %s does not support Serial Flash Loader scheme", loaders.front()->value.c_str());
    }
    setting_error = !error.empty();
    return error.empty();
}

bool PFG_UTIL::check_flash_devices(PGM_COMMON_XML_PFG_PFG* object, PGM_COMMON_XML_PFG_FLASH_DEVICE_ID* flash_device_id,
                                   PFG_FIO_FILE_TYPE_LIST input_types, PFG_DEV_FAMILY_LIST families,
                                   std::string& error, bool& setting_error)
{
    PFG_CHECK(object != nullptr, "object");
    PFG_CHECK(flash_device_id != nullptr, "flash_device_id");
    const PGM_COMMON_XML_PFG_FLASH_DEVICE* device =
        PFG_FILE_ASSISTANT::get_flash_device_element(object, flash_device_id->value);
    if (device == nullptr)
        return fail_setting(error, setting_error,
                            stl_sprintf("Unknown configuration device ID %s.", flash_device_id->value.c_str()));
    const std::string& name = device->attribute.type;
    // An empty type is reported without setting_error, unlike an unknown id or an unrecognised
    // name.
    if (name.empty())
        return pfg_fail(error, "Missing configuration device setting.");
    const PFG_FILE_TYPE first_type = pfg_first_output_type(object);
    const bool jtag_indirect = first_type == PFG_JIC_FILE_TYPE || first_type == PFG_PERIPH_JIC_FILE_TYPE;
    // The custom folder names the flashes a .jic may take: one that cannot
    // be read would leave the device looked up in the built-in database.
    std::string custom_dir;
    // The folder is looked for just when the first output is a .jic type. The left-to-right order
    // of && fills custom_dir before it is tested; in the other cases the text stays empty and the
    // check passes.
    const std::string unreadable =
        jtag_indirect && PFG_FILE_ASSISTANT::get_custom_db_dir(object, custom_dir)
            ? GFPDB_QSPI_MGR::unreadable_custom_path(custom_dir)
            : "";
    if (!unreadable.empty())
        return fail_setting(error, setting_error,
                            stl_sprintf("Custom database directory \"%s\" cannot be used: \"%s\" does not exist or "
                                        "can't be read",
                                        custom_dir.c_str(), unreadable.c_str()));
    // Keeps a custom flash record alive while record is read below, and frees it on each way out
    // of the function.
    std::unique_ptr<PGM_DEVICE> owned;
    const PGM_DEVICE* record = configuration_device(object, name, jtag_indirect, owned);
    if (record == nullptr)
        return fail_setting(error, setting_error,
                            stl_sprintf("Unrecognized configuration device %s.%s", name.c_str(),
                                        jtag_indirect ? " If this is a custom-defined configuration device, ensure "
                                                        "that you have set the correct custom database directory."
                                                      : ""));
    // An empty family list sets no restriction. Otherwise the family of the configuration device
    // itself has to be in the list, not that of the device being configured.
    if (!families.empty() &&
        std::find(families.begin(), families.end(), record->get_family_type()) == families.end())
        return fail_setting(error, setting_error, stl_sprintf("Unrecognized configuration device %s.", name.c_str()));
    // The checks run from left to right and stop at the first failure, so error holds the text of
    // that one. The bitstream and page checks cover the assignments of the project, and the last
    // one covers the partitions of this device.
    return check_assignment_bitstream_settings(object, error, setting_error) &&
           check_assignment_page_settings(object, error, setting_error) &&
           check_device_partitions(object, device, input_types, error, setting_error);
}

bool PFG_UTIL::check_flash_devices(PGM_COMMON_XML_PFG_PFG* object, PFG_DEV_FAMILY_LIST, std::string&, bool&)
{
    PFG_CHECK(object != nullptr, "object");
    return true;
}

// Makes the lookup of this file available to the converter, so both resolve a device name in the
// same way. The caller supplies owned and must keep it while using the result, which may also be
// null.
const PGM_DEVICE* pfg_configuration_device(PGM_COMMON_XML_PFG_PFG* object, const std::string& name, bool jtag_indirect,
                                           std::unique_ptr<PGM_DEVICE>& owned)
{
    return configuration_device(object, name, jtag_indirect, owned);
}

// The configuration flash of a project: the flash loader, the flash devices
// with their options, partitions and MBR entries (which hold partitions of
// their own), and the rename of a device's partition.
#include "pfg_file_assistant_rows.h"

#include "pfg_msgs.h"

namespace
{

// Each row ties a parameter to the attribute it writes and to the form of its text. Setting,
// reading back the given options and looking up an attribute name all go through this table, so an
// option added here reaches all three.
const PFG_ATTRIBUTE_ROW FLASH_DEVICE_ROWS[] = {
    {PFG_CMD_PARAM_FLASH_DEVICE_WATCHDOG_VALUE, "watchdog_value", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_ENCRYPTED_POF_ONLY, "enable_encrypted_pof_only", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_JTAG_SECURITY, "enable_jtag_security", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_TEST, "enable_test", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_FLASH_DEVICE_UFM_SOURCE_FILE, "ufm_source_file", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_VERIFY_PROTECT, "enable_verify_protect", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_FLASH_DEVICE_UFM_SOURCE, "ufm_source", PFG_VALUE_NUMBER},
    {PFG_CMD_PARAM_FLASH_DEVICE_CHIP_SELECT, "chip_select", PFG_VALUE_NUMBER},
    {PFG_CMD_PARAM_FLASH_DEVICE_FORCE_SSMCLK_TO_USE_ISMCLK, "force_ssmclk_to_use_ismclk", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_FLASH_DEVICE_CONFIG_FROM_CFM0_ONLY, "config_from_cfm0_only", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_FLASH_DEVICE_ISP_SOURCE, "isp_source", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_SPI_MODE, "enable_spi_mode", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_USER_IOS_WEAK_PULLUP, "enable_user_ios_weak_pullup", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_FLASH_DEVICE_POWER_ON_SCHEME, "power_on_scheme", PFG_VALUE_NUMBER},
    {PFG_CMD_PARAM_FLASH_DEVICE_DISABLE_TEST, "disable_test", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_FLASH_DEVICE_FALLBACK_ADDRESS, "fallback_address", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_FLASH_DEVICE_TYPE, "type", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_FLASH_DEVICE_ID, "id", PFG_VALUE_TEXT},
};

// A device's own partitions and those of its MBR entries take the same
// attributes from two families of parameters.
const PFG_ATTRIBUTE_ROW PARTITION_ROWS[] = {
    {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, "id", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_RESERVED, "reserved", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_EXTRA_SPACE, "extra_space", PFG_VALUE_NUMBER},
    {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_FIXED_S_ADDR, "fixed_s_addr", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_S_ADDR, "s_addr", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_E_ADDR, "e_addr", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_FIXED_E_ADDR, "fixed_e_addr", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_SIZE, "size", PFG_VALUE_NUMBER},
};

// Attribute names, value kinds and order match PARTITION_ROWS; just the parameters differ. An
// attribute that both sorts of partition should take needs a row in each table. The id row has to
// stay first, because set_keyed_child takes the key from there.
const PFG_ATTRIBUTE_ROW MBR_PARTITION_ROWS[] = {
    {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_ID, "id", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_RESERVED, "reserved", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_EXTRA_SPACE, "extra_space", PFG_VALUE_NUMBER},
    {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_FIXED_S_ADDR, "fixed_s_addr", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_S_ADDR, "s_addr", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_E_ADDR, "e_addr", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_FIXED_E_ADDR, "fixed_e_addr", PFG_VALUE_BOOL},
    {PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_SIZE, "size", PFG_VALUE_NUMBER},
};

// The id row comes first for set_keyed_child. Both addresses are text rows, as in the partition
// tables, while a partition's size is a number.
const PFG_ATTRIBUTE_ROW MBR_ROWS[] = {
    {PFG_CMD_PARAM_FLASH_DEVICE_MBR_ID, "id", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_FLASH_DEVICE_MBR_E_ADDR, "e_addr", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_FLASH_DEVICE_MBR_TYPE, "type", PFG_VALUE_TEXT},
    {PFG_CMD_PARAM_FLASH_DEVICE_MBR_S_ADDR, "s_addr", PFG_VALUE_TEXT},
};

// The child of the list whose "id" is the last value of the table's first
// (key) parameter, made when missing and written by the table; null when the
// list names no such key.
template <class CHILD>
CHILD* set_keyed_child(PGM_COMMON_XML_ELEMENT* parent, const std::vector<CHILD*>& children, PFG_ATTRIBUTE_TABLE rows,
                       const PFG_PARAM_LIST& params)
{
    // With PARTITION_ID "P1" and PARTITION_SIZE "4096" in the list, the key is "P1"; the child
    // with that id is found or made, and its size is then written. One call reaches one child per
    // table: of two PARTITION_ID pairs the last one decides.
    std::string id;
    // Without the key the table's other parameters have no target and are dropped without a
    // message. The null tells set_flash_device that there is no MBR entry to put a partition in.
    if (!pfg_last_value(params, rows.front().param, id))
        return nullptr;
    // The list has to be the parent's own children of this kind, since the search runs over it
    // while a new child is attached to the parent.
    CHILD* child = pfg_take_by_id(parent, children, id);
    pfg_apply_rows(child, rows, params);
    return child;
}

// Whether a partition, MBR or MBR-partition id that the list gives is empty
// (an MBR partition counts only with an MBR id).
bool names_an_empty_child(const PFG_PARAM_LIST& params)
{
    // Called before set_flash_device makes anything, so that a refused list leaves no new device
    // behind.
    std::string id;
    // A key that is absent passes; a key that is present with an empty text is refused.
    for (PGM_COMMON_XML_PFG_CMD_PARAM_ENUM key : {PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, PFG_CMD_PARAM_FLASH_DEVICE_MBR_ID})
        if (pfg_last_value(params, key, id) && id.empty())
            return true;
    // An empty MBR partition id with no MBR id beside it passes, because set_flash_device then
    // writes no MBR partition. The lookup fills id before the empty test reads it, so the value
    // left by the loop does not matter.
    return pfg_has_param(params, PFG_CMD_PARAM_FLASH_DEVICE_MBR_ID) &&
           pfg_last_value(params, PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_ID, id) && id.empty();
}

// Whether the list names a new MBR entry for a device that holds the four a
// device may have (a load refuses a fifth).
bool names_fifth_mbr(PGM_COMMON_XML_PFG_FLASH_DEVICE* device, const PFG_PARAM_LIST& params)
{
    // The limit is tested against the count before the call: a device with three entries may still
    // get its fourth.
    const size_t MAX_MBR_COUNT = 4;
    std::string mbr_id;
    // A device that does not exist yet has no entries and passes. With entries "1" to "4" present,
    // naming "3" updates that entry and passes, while naming "5" would add one and is refused.
    if (!device || device->mbr.size() < MAX_MBR_COUNT ||
        !pfg_last_value(params, PFG_CMD_PARAM_FLASH_DEVICE_MBR_ID, mbr_id) || pfg_find_by_id(device->mbr, mbr_id))
        return false;
    pfg_common_msg_debug("Set flash device - flash device already has 4 mbr");
    return true;
}

// The loader and the devices share one container, so it may go when both lists are empty. Removing
// the last device keeps it while a loader is left, and the other way round.
bool holds_nothing(const PGM_COMMON_XML_PFG_FLASH_DEVICES* flash_devices)
{
    return flash_devices->flash_device.empty() && flash_devices->flash_loader.empty();
}

// The part of the device that the list names: a partition, an MBR entry or
// one of its partitions, or the whole device.
void remove_from_flash_device(PGM_COMMON_XML_PFG_FLASH_DEVICES* flash_devices, PGM_COMMON_XML_PFG_FLASH_DEVICE* device,
                              const PFG_PARAM_LIST& params)
{
    // The device id alone removes the device. Adding a partition id, an MBR id, or an MBR id with
    // an MBR partition id narrows the removal to that part, and the device stays even when the
    // part was its last child.
    std::string partition_id;
    std::string mbr_id;
    // Whether a part was named is kept apart from whether it is found. A partition id that matches
    // nothing must not fall through to deleting the whole device.
    const bool has_partition = pfg_last_value(params, PFG_CMD_PARAM_FLASH_DEVICE_PARTITION_ID, partition_id);
    const bool has_mbr = pfg_last_value(params, PFG_CMD_PARAM_FLASH_DEVICE_MBR_ID, mbr_id);
    if (has_partition)
        if (PGM_COMMON_XML_PFG_PARTITION* partition = pfg_find_by_id(device->partition, partition_id))
            pfg_delete_child(device, partition);
    // Independent of the partition step above: a list with both ids loses both parts in one call.
    if (has_mbr)
    {
        PGM_COMMON_XML_PFG_MBR* mbr = pfg_find_by_id(device->mbr, mbr_id);
        std::string mbr_partition_id;
        if (!mbr)
            return;
        // An MBR partition id protects the entry itself: if that partition is not found, nothing
        // is deleted, and an entry that loses its last partition stays.
        if (!pfg_last_value(params, PFG_CMD_PARAM_FLASH_DEVICE_MBR_PARTITION_ID, mbr_partition_id))
            pfg_delete_child(device, mbr);
        else if (PGM_COMMON_XML_PFG_PARTITION* partition = pfg_find_by_id(mbr->partition, mbr_partition_id))
            pfg_delete_child(mbr, partition);
    }
    if (!has_partition && !has_mbr)
        pfg_delete_child(flash_devices, device);
}

}  // namespace

// ---------------------------------------------------------------- flash loader

bool PFG_FILE_ASSISTANT::set_flash_loader(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params)
{
    // Comes first because the steps below read the project's members; a null project does not get
    // past it.
    pfg_check_project(project);
    std::string name;
    // The key is checked before the container is taken, so a refused call does not leave an empty
    // flash_devices in the tree.
    if (!pfg_key_given(params, PFG_CMD_PARAM_FLASH_LOADER_FLASH_LOADER, name, "Set flash loader - param list is empty",
                       "Set flash loader - missing flash loader param"))
        return false;
    PGM_COMMON_XML_PFG_FLASH_DEVICES* flash_devices = pfg_take_first(project, project->flash_devices);
    // A project holds one loader: another name renames it.
    pfg_take_first(flash_devices, flash_devices->flash_loader)->write_string(name);
    return true;
}

bool PFG_FILE_ASSISTANT::remove_flash_loader(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params)
{
    // Succeeds when there is nothing to delete: false means a bad list, not an unknown loader.
    pfg_check_project(project);
    std::string name;
    if (!pfg_key_given(params, PFG_CMD_PARAM_FLASH_LOADER_FLASH_LOADER, name,
                       "Remove flash loader - param list is empty", "Remove flash loader - missing id in param list"))
        return false;
    // Looks for the container without making one; a project without it has no loader to remove.
    PGM_COMMON_XML_PFG_FLASH_DEVICES* flash_devices = pfg_first(project->flash_devices);
    if (!flash_devices)
        return true;
    // The loader has no id and is matched by its text. With "A" stored, a request to remove "B"
    // leaves it in place and still returns true.
    if (PGM_COMMON_XML_PFG_FLASH_LOADER* loader = pfg_find_by_value(flash_devices->flash_loader, name))
        pfg_delete_child(flash_devices, loader);
    // The emptiness is worked out after the deletion, and the container may be gone after this
    // call, so it must not be used below.
    pfg_drop_if_empty(project, flash_devices, holds_nothing(flash_devices));
    return true;
}

// ---------------------------------------------------------------- flash devices

bool PFG_FILE_ASSISTANT::set_flash_device(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params)
{
    pfg_check_project(project);
    std::string id;
    if (!pfg_key_given(params, PFG_CMD_PARAM_FLASH_DEVICE_ID, id, "Set flash device - param list is empty",
                       "Set flash device - missing id in param list"))
        return false;
    // Both refusals, this one and the MBR count, have to stay above the first take, which may
    // already change the tree.
    if (names_an_empty_child(params))
    {
        pfg_common_msg_debug("Set flash device - empty partition or mbr id in param list");
        return false;
    }
    // Uses the query rather than a take, so that the check does not create the device; for a new
    // id the device is null, which the check accepts.
    if (names_fifth_mbr(get_flash_device_element(project, id), params))
        return false;
    PGM_COMMON_XML_PFG_FLASH_DEVICES* flash_devices = pfg_take_first(project, project->flash_devices);
    PGM_COMMON_XML_PFG_FLASH_DEVICE* device = pfg_take_by_id(flash_devices, flash_devices->flash_device, id);
    // One list mixes device, partition and MBR parameters. Each pass picks the ones in its own
    // table, so a parameter of another family is no error here.
    pfg_apply_rows(device, FLASH_DEVICE_ROWS, params);
    // For device "D", partition "P", MBR "M" and MBR partition "Q" in one list, this makes P under
    // D, and the next step makes M under D with Q inside M.
    set_keyed_child(device, device->partition, PARTITION_ROWS, params);
    // MBR partition parameters count only with an MBR id.
    if (PGM_COMMON_XML_PFG_MBR* mbr = set_keyed_child(device, device->mbr, MBR_ROWS, params))
        set_keyed_child(mbr, mbr->partition, MBR_PARTITION_ROWS, params);
    return true;
}

bool PFG_FILE_ASSISTANT::remove_flash_device(PGM_COMMON_XML_PFG_PFG* project, PFG_PARAM_LIST params)
{
    pfg_check_project(project);
    std::string id;
    if (!pfg_key_given(params, PFG_CMD_PARAM_FLASH_DEVICE_ID, id, "Remove flash device - param list is empty",
                       "Remove flash device - missing id in param list"))
        return false;
    PGM_COMMON_XML_PFG_FLASH_DEVICES* flash_devices = pfg_first(project->flash_devices);
    if (!flash_devices)
        return true;
    // An unknown device id is not an error; the call still returns true.
    if (PGM_COMMON_XML_PFG_FLASH_DEVICE* device = pfg_find_by_id(flash_devices->flash_device, id))
        remove_from_flash_device(flash_devices, device, params);
    // Removing just a partition or an MBR entry leaves the device in the list, so the container
    // stays in that case.
    pfg_drop_if_empty(project, flash_devices, holds_nothing(flash_devices));
    return true;
}

bool PFG_FILE_ASSISTANT::modify_partition_id(PGM_COMMON_XML_PFG_PFG* project, const std::string& new_id,
                                             const std::string& flash_device_id, const std::string& partition_id)
{
    pfg_check_project(project);
    PGM_COMMON_XML_PFG_PARTITION* partition = get_partition_element(project, flash_device_id, partition_id);
    // The partition is looked up before the new id is tested, so a call with both wrong reports
    // the partition.
    if (!partition)
    {
        pfg_common_msg_debug("Modify partition id - partition not found");
        return false;
    }
    if (new_id.empty())
    {
        pfg_common_msg_debug("Modify partition id - new id is empty");
        return false;
    }
    // Only the attribute changes; the partition keeps its place and its other values. After
    // renaming "P1" to "P2", an assignment made for "P1" still says "P1" and has to be changed by
    // the caller.
    partition->write_attribute_string("id", new_id);
    return true;
}

PFG_PARAM_LIST PFG_FILE_ASSISTANT::get_given_options(PGM_COMMON_XML_PFG_FLASH_DEVICE* flash_device)
{
    // A newly constructed device supplies the defaults to compare with, so they are not repeated
    // here and follow the project class when it changes.
    PGM_COMMON_XML_PFG_FLASH_DEVICE fresh;
    return pfg_given_values(flash_device, &fresh, FLASH_DEVICE_ROWS);
}

std::string PFG_FILE_ASSISTANT::get_flash_device_attribute_name(PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param)
{
    const PFG_ATTRIBUTE_ROW* row = pfg_find_row(FLASH_DEVICE_ROWS, param);
    // An unknown parameter gives no row. The name test covers rows without an attribute name, as
    // other tables have them; building a string from a null pointer would be undefined.
    return row != nullptr && row->name != nullptr ? row->name : "";
}

/*
 * Finds a device record by number or family and copies three of its columns, so callers hold no
 * pointer into the index; info_of() turns a null lookup result into nullopt for both.
 */
#include "pgmdev_dev_info_manager.h"

namespace {

std::optional<PGMDEV_DEV_INFO> info_of(const PGM_DEVICE* device)
{
    if (device == nullptr)
        return std::nullopt;
    const PGM_DEVICE_INFO& info = device->get_device_info();
    return PGMDEV_DEV_INFO{device->get_family_type(), info.use_sdm, info.cmf_flash_block_size};
}

}  // namespace

std::optional<PGMDEV_DEV_INFO> PGMDEV_DEV_INFO_MANAGER::get_db_by_device(DEV_DEVICE_ENUM device)
{
    return info_of(PGM_DEVICE_INDEX::lookup_device(device));
}

std::optional<PGMDEV_DEV_INFO> PGMDEV_DEV_INFO_MANAGER::get_db_by_family(DEV_FAMILY_ENUM family)
{
    return info_of(PGM_DEVICE_INDEX::get_first_device_of_family(family));
}

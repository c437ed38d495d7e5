#include "flashdb.h"

#include "messaging.h"

namespace {

PGMDEV_SFL_FLASH_INFO record(const char* name, uint32_t id, const char* alias)
{
    PGMDEV_SFL_FLASH_INFO info;
    info.device_name = name;
    info.name = name;
    info.manufacturer_id = uint8_t(id >> 16);
    info.memory_type = uint8_t(id >> 8);
    info.memory_capacity = uint8_t(id);
    info.id_valid = id != 0;
    info.alias = alias;
    return info;
}

}  // namespace

PGMDEV_FLASH_MANAGER::PGMDEV_FLASH_MANAGER(int serial, int quad, int, int)
{
    if (!serial && !quad)
        return;
    m_flashes = {
        record("KELSO16", 0, "NONE"),          record("KELSO64", 0, "NONE"),
        record("KELSQ128", 0xEF4018, "NONE"),  record("KELSQ256", 0xEF4019, "NONE"),
        record("KELSQ512", 0xEF4020, "NONE"),  record("KELSQL1024", 0xEF6021, "NONE"),
        // A second name for the same part: the walk goes on past it.
        record("KELSQ64A", 0xEF4017, "KELSQ64"), record("KELSQ64", 0xEF4017, "NONE"),
    };
}

const PGMDEV_SFL_FLASH_INFO& PGMDEV_FLASH_MANAGER::get_flash(unsigned i) const
{
    if (i >= m_flashes.size())
        MSG_INTERNAL_ERROR::report("i < get_flash_count()", "PGMDEV", __FILE__, __LINE__);
    return m_flashes[i];
}

#include "pgmio_adapter_manager.h"

#include <vector>

namespace {

constexpr DEV_DEVICE_ENUM ZM1C4 = DEV_DEVICE_ENUM(722);
constexpr DEV_DEVICE_ENUM ZM2P32 = DEV_DEVICE_ENUM(723);
constexpr DEV_DEVICE_ENUM ZB3032A = DEV_DEVICE_ENUM(738);

// The adapters. 7 holds the serial configuration devices of the Marrel
// families (JTAG pins for a Marrel2, data pins for a Marrel1); its "NTPW" pin
// is not wired. 40 holds the Rendal CPLD ZB3032A (and no Marrel device). 122
// powers its device from a split supply; its "VPP" pin sits on channel 0,
// which takes no direction.
const std::vector<PGMIO_ADAPTER_MAPPING>& adapters()
{
    static const std::vector<PGMIO_ADAPTER_MAPPING> table = {
        PGMIO_ADAPTER_MAPPING(7, "PLMSM-CFG",
                              {{"tck", 1}, {"tdi", 2}, {"tdo", 3}, {"tms", 4}, {"DATA", 5}, {"DCLK", 6},
                               {"NCS", 7}, {"OE", 8}, {"NTPW", -1}},
                              {{ZM1C4, 0}, {ZM2P32, 0}}, {ZM1C4, ZM2P32}, {{ZM1C4, {{"VCC", 18}}}, {ZM2P32, {{"VCC", 18}}}}),
        PGMIO_ADAPTER_MAPPING(40, "PLMJ7000-44", {{"tck", 1}, {"tdi", 2}, {"tdo", 3}, {"tms", 4}, {"NTPW", 9}},
                              {{ZB3032A, 0}}, {ZB3032A}, {}),
        PGMIO_ADAPTER_MAPPING(122, "PLMSPLIT",
                              {{"tck", 1}, {"tdi", 2}, {"tdo", 3}, {"tms", 4}, {"NTPW", 9}, {"VPP", 0}},
                              {{ZM1C4, 0}}, {ZM1C4}, {}),
    };
    return table;
}

}  // namespace

PGMIO_ADAPTER_MANAGER* PGMIO_ADAPTER_MANAGER::get_instance()
{
    static PGMIO_ADAPTER_MANAGER manager;
    return &manager;
}

void PGMIO_ADAPTER_MANAGER::begin()
{
    ++m_depth;
}

void PGMIO_ADAPTER_MANAGER::end()
{
    if (m_depth > 0)
        --m_depth;
}

const PGMIO_ADAPTER_MAPPING* PGMIO_ADAPTER_MANAGER::get_adapter_info(unsigned id) const
{
    if (!is_open())
        return nullptr;
    for (const PGMIO_ADAPTER_MAPPING& adapter : adapters())
        if (adapter.get_id() == id)
            return &adapter;
    return nullptr;
}

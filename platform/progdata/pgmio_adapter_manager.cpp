#include "pgmio_adapter_manager.h"

#include <vector>

namespace {

constexpr DEV_DEVICE_ENUM ZM1C4 = DEV_DEVICE_ENUM(722);
constexpr DEV_DEVICE_ENUM ZM2P32 = DEV_DEVICE_ENUM(723);
constexpr DEV_DEVICE_ENUM MARREL2 = DEV_DEVICE_ENUM(724);
constexpr DEV_DEVICE_ENUM ZB3032A = DEV_DEVICE_ENUM(738);
constexpr DEV_DEVICE_ENUM ZT16 = DEV_DEVICE_ENUM(764);
constexpr DEV_DEVICE_ENUM ZBP296 = DEV_DEVICE_ENUM(296);
constexpr DEV_DEVICE_ENUM ZBP808 = DEV_DEVICE_ENUM(808);

// The adapters. 7 holds the serial configuration devices of the Marrel
// families (JTAG pins for a Marrel2, data pins for a Marrel1); its "NTPW" pin
// is not wired. 40 holds the Rendal CPLD ZB3032A (and no Marrel device). 60
// is a pair adapter, whose second device answers on channels 1, 16 and 17
// (or 24 and 25): its pins leave channel 1 free. 122
// powers its device from a split supply; its "VPP" pin sits on channel 0,
// which takes no direction.
const std::vector<PGMIO_ADAPTER_MAPPING>& adapters()
{
    static const std::vector<PGMIO_ADAPTER_MAPPING> table = {
        PGMIO_ADAPTER_MAPPING(7, "PLMSM-CFG",
                              {{"tck", 1}, {"tdi", 2}, {"tdo", 3}, {"tms", 4}, {"DATA", 5}, {"DCLK", 6},
                               {"NCS", 7}, {"OE", 8}, {"NTPW", -1}},
                              {{ZM1C4, 0}, {ZM2P32, 0}, {MARREL2, 0}}, {ZM1C4, ZM2P32, MARREL2},
                              {{ZM1C4, {{"VCC", 18}}},
                               {ZM2P32, {{"VCC", 18}}},
                               {MARREL2, {{"VCC", 18}}}}),
        PGMIO_ADAPTER_MAPPING(40, "PLMJ7000-44", {{"tck", 1}, {"tdi", 2}, {"tdo", 3}, {"tms", 4}, {"NTPW", 9}},
                              {{ZB3032A, 0}}, {ZB3032A}, {}),
        PGMIO_ADAPTER_MAPPING(41, "PLMT-CFG", {{"tck", 1}, {"tdi", 2}, {"tdo", 3}, {"tms", 4}, {"NWPBBB", 5}},
                              {{ZT16, 0}}, {ZT16}, {}),
        PGMIO_ADAPTER_MAPPING(60, "PLMPAIR-44", {{"tck", 2}, {"tdi", 3}, {"tdo", 4}, {"tms", 5}, {"NTPW", -1}},
                              {{ZBP296, 0}, {ZBP808, 0}}, {ZBP296, ZBP808},
                              {{ZBP296, {{"VCC", 18}, {"VCCIO", 20}}}, {ZBP808, {{"VCC", 18}, {"VCCIO", 20}}}}),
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

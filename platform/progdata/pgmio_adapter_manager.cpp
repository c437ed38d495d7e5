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
// Sorvik: adapter 50 holds the Sorvik CPLDs (devices 404, 415 to 420) on 14
// channel ports: SDIN lines on channels 0 to 15 (data bits 0 to 15), SCO
// lines on 16 to 31 (bit i of a read word on channel 16 + i), RDIN lines on
// 32 to 36 (row-select bits 0 to 4), the control pins on 37 to 49, the
// device's RDO and SDO outputs on 53 and 54, its supply on 50. The adapter's
// own "EDT" on 52 gives way to the devices' pin on 46.
constexpr unsigned SORVIK_DEVICES[] = {404, 415, 416, 417, 418, 419, 420};

PGMIO_ADAPTER_MAPPING sorvik_adapter()
{
    std::vector<PGMIO_ADAPTER_DEVICE> devices;
    std::vector<DEV_DEVICE_ENUM> numbers;
    std::map<DEV_DEVICE_ENUM, std::vector<PGMIO_CHANNEL_PIN_PAIR>> device_pins;
    std::map<DEV_DEVICE_ENUM, PGMIO_SORVIK_LINES> lines;
    PGMIO_SORVIK_LINES data_lines;
    for (uint8_t i = 0; i < 16; ++i)
    {
        data_lines.sdin.push_back({i, 1u << i});
        data_lines.sco.push_back({uint8_t(16 + i), 1u << (i % 8)});
    }
    for (uint8_t i = 0; i < 5; ++i)
        data_lines.rdin.push_back({uint8_t(32 + i), 1u << i});
    data_lines.rdo_sdo = {{53, 1u << 5}, {54, 1u << 6}};
    for (unsigned number : SORVIK_DEVICES)
    {
        const DEV_DEVICE_ENUM device = DEV_DEVICE_ENUM(number);
        devices.push_back({device, 0});
        numbers.push_back(device);
        device_pins[device] = {{"VCC", 50}, {"EDT", 46}};
        lines[device] = data_lines;
    }
    PGMIO_ADAPTER_MAPPING adapter(50, "PLMSK-84",
                                  {{"RCK", 37}, {"SCK", 38}, {"SK", 39}, {"MT", 40}, {"SS", 41}, {"TM", 42},
                                   {"BE", 43}, {"BEM", 44}, {"NTPW", 45}, {"EDT", 52}, {"MTIN", 47},
                                   {"LPT1", 48}, {"LPT2", 49}},
                                  devices, numbers, device_pins);
    adapter.set_sorvik_lines(14, lines);
    return adapter;
}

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
        sorvik_adapter(),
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

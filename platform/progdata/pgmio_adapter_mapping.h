// One socket adapter of the in-socket programming unit: which unit channel
// each adapter pin sits on, the pins of each device the adapter holds, and
// which devices and die types it takes. Channels are 0 to 2047; a pin the
// adapter does not wire has channel -1.
#pragma once

#include "pgm_device.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PGMIO_CHANNEL_PIN_PAIR
{
    std::string pin;
    int channel = -1;
};

// A device the adapter takes: the device number and its subtype (0: any).
struct PGMIO_ADAPTER_DEVICE
{
    DEV_DEVICE_ENUM device;
    uint16_t subtype = 0;
};

// Sorvik: a data line of a device in the adapter: its unit channel and the
// bit it carries (of the data word for SDIN and RDIN lines, of the
// channel's port byte for SCO lines).
struct PGMIO_ADAPTER_LINE
{
    uint8_t channel = 0;
    uint32_t mask = 0;
};

// Sorvik: the data lines of one device.
struct PGMIO_SORVIK_LINES
{
    std::vector<PGMIO_ADAPTER_LINE> sdin, rdin, sco, rdo_sdo;
};

class PGMIO_ADAPTER_MAPPING
{
public:
    PGMIO_ADAPTER_MAPPING(unsigned id, std::string name, std::vector<PGMIO_CHANNEL_PIN_PAIR> pins,
                          std::vector<PGMIO_ADAPTER_DEVICE> devices, std::vector<DEV_DEVICE_ENUM> die_types,
                          std::map<DEV_DEVICE_ENUM, std::vector<PGMIO_CHANNEL_PIN_PAIR>> device_pins);

    unsigned get_id() const { return m_id; }
    const std::string& get_name() const { return m_name; }
    // The channel of an adapter pin by name (case counts); -1 when the
    // adapter has no such pin.
    int get_pin_to_channel(const std::string& pin) const;
    // The pin on a channel; "" when none.
    std::string get_channel_to_pin(int channel) const;
    bool is_device_supported(DEV_DEVICE_ENUM device, uint16_t subtype) const;
    bool is_die_type_supported(DEV_DEVICE_ENUM die) const;
    const std::vector<PGMIO_CHANNEL_PIN_PAIR>& get_pin_pairs() const { return m_pins; }
    // The pins of a device in the adapter (its supply and data pins beyond
    // the adapter's own); empty for a device the adapter lists none for.
    const std::vector<PGMIO_CHANNEL_PIN_PAIR>& get_p2c_list(DEV_DEVICE_ENUM device) const;

    // Sorvik: the number of channel ports (ports 3 to 7 hold channels 0 to
    // 39, ports 11 upward the others; 0 for an adapter without ports) and
    // each device's data lines; a list is null for a device the adapter
    // has no lines for.
    void set_sorvik_lines(unsigned port_count, std::map<DEV_DEVICE_ENUM, PGMIO_SORVIK_LINES> lines);
    unsigned get_port_count() const { return m_port_count; }
    const std::vector<PGMIO_ADAPTER_LINE>* get_sdin_list(DEV_DEVICE_ENUM device) const;
    const std::vector<PGMIO_ADAPTER_LINE>* get_rdin_list(DEV_DEVICE_ENUM device) const;
    const std::vector<PGMIO_ADAPTER_LINE>* get_sco_list(DEV_DEVICE_ENUM device) const;
    const std::vector<PGMIO_ADAPTER_LINE>* get_rdo_sdo_list(DEV_DEVICE_ENUM device) const;

private:
    unsigned m_id;
    std::string m_name;
    std::vector<PGMIO_CHANNEL_PIN_PAIR> m_pins;
    std::vector<PGMIO_ADAPTER_DEVICE> m_devices;
    std::vector<DEV_DEVICE_ENUM> m_die_types;
    std::map<DEV_DEVICE_ENUM, std::vector<PGMIO_CHANNEL_PIN_PAIR>> m_device_pins;
    unsigned m_port_count = 0;
    std::map<DEV_DEVICE_ENUM, PGMIO_SORVIK_LINES> m_lines;
    const PGMIO_SORVIK_LINES* lines_of(DEV_DEVICE_ENUM device) const;
};

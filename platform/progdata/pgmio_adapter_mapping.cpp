/*
 * Answers lookups about one socket adapter from the tables given to the constructor: pins by a
 * search in list order, per-device pins and data lines by map. The data lines come separately
 * through set_sorvik_lines(); before that call the port count is 0 and the four line lists are
 * null. Lists are handed out as references or pointers into the object, not as copies.
 */
#include "pgmio_adapter_mapping.h"

#include <algorithm>

PGMIO_ADAPTER_MAPPING::PGMIO_ADAPTER_MAPPING(unsigned id, std::string name, std::vector<PGMIO_CHANNEL_PIN_PAIR> pins,
                                             std::vector<PGMIO_ADAPTER_DEVICE> devices,
                                             std::vector<DEV_DEVICE_ENUM> die_types,
                                             std::map<DEV_DEVICE_ENUM, std::vector<PGMIO_CHANNEL_PIN_PAIR>> device_pins)
    : m_id(id), m_name(std::move(name)), m_pins(std::move(pins)), m_devices(std::move(devices)),
      m_die_types(std::move(die_types)), m_device_pins(std::move(device_pins))
{
}

int PGMIO_ADAPTER_MAPPING::get_pin_to_channel(const std::string& pin) const
{
    for (const PGMIO_CHANNEL_PIN_PAIR& pair : m_pins)
        if (pair.pin == pin)
            return pair.channel;
    // The same -1 comes back for a pin that is listed but not wired.
    return -1;
}

std::string PGMIO_ADAPTER_MAPPING::get_channel_to_pin(int channel) const
{
    for (const PGMIO_CHANNEL_PIN_PAIR& pair : m_pins)
        if (pair.channel == channel)
            return pair.pin;
    return std::string();
}

bool PGMIO_ADAPTER_MAPPING::is_device_supported(DEV_DEVICE_ENUM device, uint16_t subtype) const
{
    return std::any_of(m_devices.begin(), m_devices.end(), [&](const PGMIO_ADAPTER_DEVICE& entry) {
        // The wildcard works one way: an entry with subtype 0 takes any subtype, but asking for
        // subtype 0 does not match an entry that names one.
        return entry.device == device && (entry.subtype == 0 || entry.subtype == subtype);
    });
}

bool PGMIO_ADAPTER_MAPPING::is_die_type_supported(DEV_DEVICE_ENUM die) const
{
    return std::find(m_die_types.begin(), m_die_types.end(), die) != m_die_types.end();
}

const std::vector<PGMIO_CHANNEL_PIN_PAIR>& PGMIO_ADAPTER_MAPPING::get_p2c_list(DEV_DEVICE_ENUM device) const
{
    // Static, so that the reference returned for an unlisted device stays valid after the call.
    static const std::vector<PGMIO_CHANNEL_PIN_PAIR> none;
    auto found = m_device_pins.find(device);
    return found == m_device_pins.end() ? none : found->second;
}

// Sorvik
void PGMIO_ADAPTER_MAPPING::set_sorvik_lines(unsigned port_count, std::map<DEV_DEVICE_ENUM, PGMIO_SORVIK_LINES> lines)
{
    // Replaces the whole map, so pointers from the list getters before this call must not be used
    // after it.
    m_port_count = port_count;
    m_lines = std::move(lines);
}

const PGMIO_SORVIK_LINES* PGMIO_ADAPTER_MAPPING::lines_of(DEV_DEVICE_ENUM device) const
{
    // find adds no entry for an unknown device, so the four list getters can tell null (no lines
    // known) from a list that is empty.
    auto found = m_lines.find(device);
    return found == m_lines.end() ? nullptr : &found->second;
}

const std::vector<PGMIO_ADAPTER_LINE>* PGMIO_ADAPTER_MAPPING::get_sdin_list(DEV_DEVICE_ENUM device) const
{
    const PGMIO_SORVIK_LINES* lines = lines_of(device);
    return lines ? &lines->sdin : nullptr;
}

const std::vector<PGMIO_ADAPTER_LINE>* PGMIO_ADAPTER_MAPPING::get_rdin_list(DEV_DEVICE_ENUM device) const
{
    const PGMIO_SORVIK_LINES* lines = lines_of(device);
    return lines ? &lines->rdin : nullptr;
}

const std::vector<PGMIO_ADAPTER_LINE>* PGMIO_ADAPTER_MAPPING::get_sco_list(DEV_DEVICE_ENUM device) const
{
    const PGMIO_SORVIK_LINES* lines = lines_of(device);
    return lines ? &lines->sco : nullptr;
}

const std::vector<PGMIO_ADAPTER_LINE>* PGMIO_ADAPTER_MAPPING::get_rdo_sdo_list(DEV_DEVICE_ENUM device) const
{
    const PGMIO_SORVIK_LINES* lines = lines_of(device);
    return lines ? &lines->rdo_sdo : nullptr;
}

#include "sld_client.h"

#include "progdata.h"

#include <cstdio>

namespace {

// The chain is taken this long for a list or a hub's information.
const unsigned chain_wait_ms = 10000;

std::string device_text(unsigned position, const VJI_DEVICE& device)
{
    std::string name = device.device_name ? device.device_name : "";
    if (name.empty() && device.device_id)
        if (const PGM_DEVICE* known = PGM_DEVICE_INDEX::lookup_device(uint32_t(device.device_id)))
            name = known->get_name();
    char text[160];
    std::snprintf(text, sizeof(text), "@%u: %s (0x%08X)", position + 1, name.empty() ? "Unknown device" : name.c_str(),
                  device.device_id);
    return text;
}

}  // namespace

SLD_ERROR sld_error_of(VJI_ERROR error)
{
    switch (error)
    {
    case VJI_NO_ERROR:
        return SLD_NO_ERROR;
    case VJI_UNKNOWN_HARDWARE:
        return SLD_UNKNOWN_HARDWARE;
    case VJI_CHAIN_IN_USE:
    case VJI_CHAIN_LOCK_TIMEOUT:
    case VJI_DEVICE_LOCKED:
        return SLD_CHAIN_IN_USE;
    case VJI_NOT_LOCKED:
        return SLD_NOT_LOCKED;
    case VJI_INVALID_ARGUMENT:
        return SLD_INVALID_ARGUMENT;
    default:
        return SLD_JTAG_ERROR;
    }
}

bool sld_is_dummy_device(const VJI_DEVICE& device)
{
    return device.instruction_length == 1 ||
           (device.device_name && std::string(device.device_name) == PGM_DUMMY_PART_NAME);
}

char* SLD_CLIENT::keep_name(const std::string& name)
{
    for (std::string& kept : m_names)
        if (kept == name)
            return kept.data();
    m_names.push_back(name);
    return m_names.back().data();
}

VJI_ERROR SLD_CLIENT::find_chain(const char* hardware_name, VJI_CHAIN*& chain) const
{
    VJI_HARDWARE hardware{};
    VJI_ERROR error = vji_find_hardware(hardware_name, &hardware, 0);
    chain = error ? nullptr : hardware.chain_id;
    return error;
}

VJI_ERROR SLD_CLIENT::read_devices(VJI_CHAIN* chain, bool rescan)
{
    if (VJI_ERROR error = vji_lock_chain(chain, chain_wait_ms))
        return error;
    VJI_ERROR error = rescan ? vji_scan_device_chain(chain) : VJI_NO_ERROR;
    unsigned count = 0;
    std::vector<VJI_DEVICE> records;
    if (!error)
    {
        error = vji_read_device_chain(chain, &count, nullptr, true);
        if (error == VJI_BUFFER_TOO_SMALL)
        {
            records.resize(count);
            error = vji_read_device_chain(chain, &count, records.data(), true);
        }
    }
    std::vector<SLD_DEVICE_ENTRY> entries;
    for (unsigned k = 0; !error && k < count; ++k)
        if (!sld_is_dummy_device(records[k]))
            entries.push_back({device_text(k, records[k]), k, records[k].device_id});
    vji_unlock_chain(chain);
    if (error)
        return error;
    std::vector<SLD_DEVICE_ENTRY>& kept = m_devices[chain];
    bool same = kept.size() == entries.size() && m_current_list.count(chain);
    for (size_t k = 0; same && k < entries.size(); ++k)
        same = kept[k].name == entries[k].name;
    kept = entries;
    if (!same)
    {
        std::vector<char*> list;
        for (const SLD_DEVICE_ENTRY& entry : kept)
            list.push_back(keep_name(entry.name));
        m_lists.push_back(list);
        m_current_list[chain] = m_lists.size() - 1;
    }
    return VJI_NO_ERROR;
}

char** SLD_CLIENT::device_names(VJI_CHAIN* chain, unsigned& count)
{
    std::vector<char*>& list = m_lists[m_current_list[chain]];
    count = unsigned(list.size());
    return list.empty() ? nullptr : list.data();
}

SLD_HUB_HANDLE SLD_CLIENT::add_hub(SLD_HUB_RECORD record)
{
    SLD_HUB_HANDLE handle = m_next_hub++;
    m_hubs[handle] = std::move(record);
    return handle;
}

SLD_HUB_RECORD* SLD_CLIENT::find_hub(SLD_HUB_HANDLE handle)
{
    auto found = m_hubs.find(handle);
    return found == m_hubs.end() ? nullptr : &found->second;
}

SLD_NODE_HANDLE SLD_CLIENT::add_node(SLD_NODE_RECORD record)
{
    SLD_NODE_HANDLE handle = m_next_node++;
    m_hubs[record.hub].open_nodes.insert(handle);
    m_nodes[handle] = std::move(record);
    return handle;
}

SLD_NODE_RECORD* SLD_CLIENT::find_node(SLD_NODE_HANDLE handle)
{
    auto found = m_nodes.find(handle);
    return found == m_nodes.end() ? nullptr : &found->second;
}

SLD_ERROR SLD_CLIENT::close_node(SLD_NODE_HANDLE handle)
{
    SLD_NODE_RECORD* record = node(handle);
    if (!record)
        return SLD_BAD_HANDLE;
    // Closing unlocks, which runs what is queued.
    SLD_ERROR error = sld_error_of(vji_close_device(record->open));
    if (SLD_HUB_RECORD* owner = hub(record->hub))
        owner->open_nodes.erase(handle);
    m_nodes.erase(handle);
    forget_looked_up();
    return error;
}

SLD_ERROR SLD_CLIENT::close_hub(SLD_HUB_HANDLE handle)
{
    SLD_HUB_RECORD* record = hub(handle);
    if (!record)
        return SLD_BAD_HANDLE;
    SLD_ERROR first = SLD_NO_ERROR;
    std::set<SLD_NODE_HANDLE> nodes = record->open_nodes;
    for (SLD_NODE_HANDLE node_handle : nodes)
    {
        SLD_ERROR error = close_node(node_handle);
        if (!first)
            first = error;
    }
    m_hubs.erase(handle);
    forget_looked_up();
    return first;
}

void SLD_CLIENT::reset()
{
    while (!m_hubs.empty())
        close_hub(m_hubs.begin()->first);
    m_devices.clear();
    m_current_list.clear();
    m_addressed.clear();
    forget_looked_up();
}

void SLD_CLIENT::forget_looked_up()
{
    m_last_hub = {};
    m_last_node = {};
    m_last_addressed = {};
}

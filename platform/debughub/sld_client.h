// The process's side of the debug-hub layer: hardware names and device lists
// handed out, open hubs and nodes, and what the layer knows of each hub's
// addressed node.
#pragma once

#include "debughub.h"
#include "jtaglink_kept_plans.h"
#include "sld_sequence_plan.h"
#include "sld_wire.h"

#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct SLD_DEVICE_ENTRY
{
    std::string name;   // the text sld_get_device hands out
    unsigned position;  // its place in the JTAG chain, dummy bits counted
    uint32_t idcode;
};

struct SLD_HUB_RECORD
{
    VJI_CHAIN* chain = nullptr;
    unsigned position = 0;
    SLD_HUB_LAYOUT layout;
    std::vector<uint64_t> nodes;  // the 8-byte node records
    std::set<SLD_NODE_HANDLE> open_nodes;
};

struct SLD_NODE_RECORD
{
    SLD_HUB_HANDLE hub = 0;
    unsigned index = 0;
    VJI_OPEN* open = nullptr;
    bool locked = false;
    std::optional<uint64_t> instruction;  // the last one this layer gave the node
};

class SLD_CLIENT
{
public:
    // Inline: every call of the layer asks for it, some several times.
    static SLD_CLIENT& instance()
    {
        static SLD_CLIENT client;
        return client;
    }

    std::recursive_mutex& mutex() { return m_mutex; }

    // A name handed out for good.
    char* keep_name(const std::string& name);
    VJI_ERROR find_chain(const char* hardware_name, VJI_CHAIN*& chain) const;
    // Reads the chain's device list (scanning it when the server has not) and
    // hands out its names.
    VJI_ERROR read_devices(VJI_CHAIN* chain, bool rescan);
    const std::vector<SLD_DEVICE_ENTRY>& devices(VJI_CHAIN* chain) { return m_devices[chain]; }
    char** device_names(VJI_CHAIN* chain, unsigned& count);

    // A node's calls come one after another: the last record looked up is
    // kept (a map's records stay where they are until erased).
    SLD_HUB_HANDLE add_hub(SLD_HUB_RECORD record);
    SLD_HUB_RECORD* hub(SLD_HUB_HANDLE handle)
    {
        if (handle != m_last_hub.handle || !m_last_hub.record)
            m_last_hub = {handle, find_hub(handle)};
        return m_last_hub.record;
    }
    SLD_NODE_HANDLE add_node(SLD_NODE_RECORD record);
    SLD_NODE_RECORD* node(SLD_NODE_HANDLE handle)
    {
        if (handle != m_last_node.handle || !m_last_node.record)
            m_last_node = {handle, find_node(handle)};
        return m_last_node.record;
    }
    SLD_ERROR close_node(SLD_NODE_HANDLE handle);
    SLD_ERROR close_hub(SLD_HUB_HANDLE handle);

    // The address the hub of a device addresses, as far as the layer knows.
    std::optional<unsigned>& addressed(VJI_CHAIN* chain, unsigned position)
    {
        if (!m_last_addressed.slot || chain != m_last_addressed.chain || position != m_last_addressed.position)
            m_last_addressed = {chain, position, &m_addressed[{chain, position}]};
        return *m_last_addressed.slot;
    }

    // Node sequences planned lately (a NAND page's cycles and status polls,
    // a FIFO buffer's sequence), for the next ones that ask alike.
    using SEQUENCE_PLANS = JTAGLINK_KEPT_PLANS<SLD_SEQUENCE_PLAN, 16>;
    SEQUENCE_PLANS& sequence_plans() { return m_sequence_plans; }

    void reset();

private:
    SLD_HUB_RECORD* find_hub(SLD_HUB_HANDLE handle);
    SLD_NODE_RECORD* find_node(SLD_NODE_HANDLE handle);
    void forget_looked_up();

    template <typename HANDLE, typename RECORD>
    struct LOOKED_UP
    {
        HANDLE handle = 0;
        RECORD* record = nullptr;
    };
    LOOKED_UP<SLD_HUB_HANDLE, SLD_HUB_RECORD> m_last_hub;
    LOOKED_UP<SLD_NODE_HANDLE, SLD_NODE_RECORD> m_last_node;
    struct ADDRESSED
    {
        VJI_CHAIN* chain = nullptr;
        unsigned position = 0;
        std::optional<unsigned>* slot = nullptr;
    } m_last_addressed;
    SEQUENCE_PLANS m_sequence_plans;
    std::recursive_mutex m_mutex;
    std::deque<std::string> m_names;
    std::map<VJI_CHAIN*, std::vector<SLD_DEVICE_ENTRY>> m_devices;
    // Every list handed out, kept so that callers' copies stay valid.
    std::deque<std::vector<char*>> m_lists;
    std::map<VJI_CHAIN*, size_t> m_current_list;
    std::map<SLD_HUB_HANDLE, SLD_HUB_RECORD> m_hubs;
    std::map<SLD_NODE_HANDLE, SLD_NODE_RECORD> m_nodes;
    std::map<std::pair<VJI_CHAIN*, unsigned>, std::optional<unsigned>> m_addressed;
    SLD_HUB_HANDLE m_next_hub = 1;
    SLD_NODE_HANDLE m_next_node = 1;
};

// The layer's code for a JTAG client error.
SLD_ERROR sld_error_of(VJI_ERROR error);

// The sld_ calls: argument and handle checks, then the client's tables and
// the raw hub protocol (sld_client.cpp, sld_wire.cpp).
#include "debughub.h"

#include "progdata.h"
#include "sld_client.h"
#include "sld_sequence_plan.h"


namespace {

const unsigned chain_wait_ms = 10000;
const char* const application = "Debug hub";

#define SLD_GUARD std::lock_guard<std::recursive_mutex> guard(SLD_CLIENT::instance().mutex())

SLD_CLIENT& client()
{
    return SLD_CLIENT::instance();
}

// The device's user instructions, from the device database by IDCODE; false
// for a device the database does not know to have them.
bool user_instructions(uint32_t idcode, SLD_HUB_LAYOUT& layout)
{
    const PGM_DEVICE* device = idcode ? PGM_DEVICE_INDEX::lookup_device(idcode) : nullptr;
    if (!device || !device->get_jtag_info())
        return false;
    layout.user1 = device->get_instruction_code(PGM_INSTR_USER1);
    layout.user0 = device->get_instruction_code(PGM_INSTR_USER0);
    return layout.user1 != PGM_INSTR_ABSENT && layout.user0 != PGM_INSTR_ABSENT;
}

const SLD_DEVICE_ENTRY* find_device(VJI_CHAIN* chain, const std::string& name)
{
    for (const SLD_DEVICE_ENTRY& entry : client().devices(chain))
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// Reads the hub's information with the chain held for this call.
SLD_ERROR read_hub(SLD_HUB_RECORD& hub, std::vector<uint32_t>& words)
{
    VJI_OPEN* open = nullptr;
    if (VJI_ERROR error = vji_open_device(hub.chain, hub.position, &open, nullptr, 0, application))
        return sld_error_of(error);
    VJI_ERROR error = vji_lock(open, chain_wait_ms, VJI_PACK_STREAM);
    bool present = false;
    if (!error)
        error = SLD_WIRE::read_info(open, hub.layout, words, &present);
    VJI_ERROR closed = vji_close_device(open);
    client().addressed(hub.chain, hub.position).reset();
    if (error || closed)
        return sld_error_of(error ? error : closed);
    return present ? SLD_NO_ERROR : SLD_NO_HUB;
}

uint64_t node_record(uint32_t word)
{
    const SLD_NODE_INFO node = sld_decode_node_word(word);
    return uint64_t(node.instance) | uint64_t(node.manufacturer) << 16 | uint64_t(node.node_id) << 32 |
           uint64_t(node.version) << 40;
}

// A locked node of a live hub, for a scan.
SLD_ERROR scan_target(SLD_NODE_HANDLE handle, SLD_NODE_RECORD*& node, SLD_HUB_RECORD*& hub)
{
    SLD_CLIENT& sld = client();
    node = sld.node(handle);
    hub = node ? sld.hub(node->hub) : nullptr;
    if (!hub)
        return SLD_BAD_HANDLE;
    return node->locked ? SLD_NO_ERROR : SLD_NOT_LOCKED;
}

// A queued step of a locked node that does not involve the hub.
template <typename STEP>
SLD_ERROR on_locked_node(SLD_NODE_HANDLE handle, STEP step)
{
    SLD_NODE_RECORD* node = nullptr;
    SLD_HUB_RECORD* hub = nullptr;
    if (SLD_ERROR error = scan_target(handle, node, hub))
        return error;
    return sld_error_of(step(node->open));
}

// Makes the hub address the node again, with the node's last instruction.
SLD_ERROR address_node(SLD_NODE_RECORD& node, SLD_HUB_RECORD& hub)
{
    std::optional<unsigned>& addressed = client().addressed(hub.chain, hub.position);
    unsigned address = node.index + 1;
    if (addressed == address)
        return SLD_NO_ERROR;
    if (!node.instruction)
        return SLD_NO_INSTRUCTION;
    SLD_ERROR error = sld_error_of(SLD_WIRE::write_instruction(node.open, hub.layout, address, *node.instruction, nullptr));
    if (!error)
        addressed = address;
    return error;
}

}  // namespace

SLD_ERROR sld_get_hardware_name(unsigned hardware_id, char** name)
{
    SLD_GUARD;
    if (!name)
        return SLD_INVALID_ARGUMENT;
    VJI_HARDWARE hardware{};
    if (VJI_ERROR error = vji_find_hardware(hardware_id, &hardware, 0))
        return sld_error_of(error);
    char text[160] = {};
    if (VJI_ERROR error = vji_print_hardware_name(hardware.chain_id, text, sizeof(text)))
        return sld_error_of(error);
    *name = client().keep_name(text);
    return SLD_NO_ERROR;
}

SLD_ERROR sld_refresh_device(const char* hardware_name)
{
    SLD_GUARD;
    if (!hardware_name)
        return SLD_INVALID_ARGUMENT;
    VJI_CHAIN* chain = nullptr;
    if (VJI_ERROR error = client().find_chain(hardware_name, chain))
        return sld_error_of(error);
    return sld_error_of(client().read_devices(chain, true));
}

SLD_ERROR sld_get_device(const char* hardware_name, unsigned* count, char*** devices)
{
    SLD_GUARD;
    if (!hardware_name || !count || !devices)
        return SLD_INVALID_ARGUMENT;
    VJI_CHAIN* chain = nullptr;
    if (VJI_ERROR error = client().find_chain(hardware_name, chain))
        return sld_error_of(error);
    if (VJI_ERROR error = client().read_devices(chain, false))
        return sld_error_of(error);
    *devices = client().device_names(chain, *count);
    return SLD_NO_ERROR;
}

SLD_ERROR sld_hub_open(const char* hardware_name, const char* device, SLD_HUB_HANDLE* hub)
{
    SLD_GUARD;
    if (!hardware_name || !device || !hub)
        return SLD_INVALID_ARGUMENT;
    VJI_CHAIN* chain = nullptr;
    if (VJI_ERROR error = client().find_chain(hardware_name, chain))
        return sld_error_of(error);
    const SLD_DEVICE_ENTRY* entry = find_device(chain, device);
    if (!entry)
    {
        // A list of another program run, or one older than the chain.
        if (VJI_ERROR error = client().read_devices(chain, false))
            return sld_error_of(error);
        entry = find_device(chain, device);
    }
    if (!entry)
        return SLD_UNKNOWN_DEVICE;
    SLD_HUB_RECORD record;
    record.chain = chain;
    record.position = entry->position;
    if (!user_instructions(entry->idcode, record.layout))
        return SLD_NO_HUB;
    std::vector<uint32_t> words;
    if (SLD_ERROR error = read_hub(record, words))
        return error;
    for (uint32_t word : words)
        record.nodes.push_back(node_record(word));
    *hub = client().add_hub(std::move(record));
    return SLD_NO_ERROR;
}

SLD_ERROR sld_hub_get_number_of_nodes(SLD_HUB_HANDLE hub, unsigned char* count)
{
    SLD_GUARD;
    SLD_HUB_RECORD* record = client().hub(hub);
    if (!record)
        return SLD_BAD_HANDLE;
    if (!count)
        return SLD_INVALID_ARGUMENT;
    *count = static_cast<unsigned char>(record->nodes.size());
    return SLD_NO_ERROR;
}

SLD_ERROR sld_hub_get_node_info(SLD_HUB_HANDLE hub, unsigned node_index, uint64_t* info)
{
    SLD_GUARD;
    SLD_HUB_RECORD* record = client().hub(hub);
    if (!record)
        return SLD_BAD_HANDLE;
    if (!info || node_index >= record->nodes.size())
        return SLD_INVALID_ARGUMENT;
    *info = record->nodes[node_index];
    return SLD_NO_ERROR;
}

SLD_ERROR sld_hub_close(SLD_HUB_HANDLE hub)
{
    SLD_GUARD;
    return client().close_hub(hub);
}

SLD_NODE_INFO sld_decode(uint64_t info)
{
    SLD_NODE_INFO node;
    node.instance = unsigned(info & 0xFF);
    node.manufacturer = unsigned((info >> 16) & 0xFFFF);
    node.node_id = unsigned((info >> 32) & 0xFF);
    node.version = unsigned((info >> 40) & 0xFF);
    return node;
}

SLD_HUB_WORD sld_decode_hub_word(uint32_t word)
{
    SLD_HUB_WORD hub;
    hub.ir_length = word & 0xFF;
    hub.manufacturer = (word >> 8) & 0x3FF;
    hub.node_count = (word >> 19) & 0xFF;
    return hub;
}

SLD_NODE_INFO sld_decode_node_word(uint32_t word)
{
    SLD_NODE_INFO node;
    node.instance = word & 0xFF;
    node.manufacturer = (word >> 8) & 0x3FF;
    node.node_id = (word >> 19) & 0xFF;
    node.version = (word >> 27) & 0x1F;
    return node;
}

namespace {

// Hands each node of an open hub to visit, in node order, until visit
// returns false; the node count to *node_count (may be null).
SLD_ERROR each_node(SLD_HUB_HANDLE hub, const std::function<bool(const SLD_HUB_NODE&)>& visit,
                    unsigned* node_count = nullptr)
{
    unsigned char nodes = 0;
    if (SLD_ERROR error = sld_hub_get_number_of_nodes(hub, &nodes))
        return error;
    if (node_count)
        *node_count = nodes;
    SLD_HUB_NODE node;
    node.node_count = nodes;
    for (node.index = 0; node.index < nodes; ++node.index)
    {
        if (SLD_ERROR error = sld_hub_get_node_info(hub, node.index, &node.record))
            return error;
        node.info = sld_decode(node.record);
        if (!visit(node))
            break;
    }
    return SLD_NO_ERROR;
}

}  // namespace

SLD_ERROR sld_hub_find_node(SLD_HUB_HANDLE hub, const std::function<bool(const SLD_NODE_INFO&)>& wanted,
                            SLD_HUB_NODE* found)
{
    if (!found || !wanted)
        return SLD_INVALID_ARGUMENT;
    *found = SLD_HUB_NODE{};
    bool matched = false;
    const auto visit = [&](const SLD_HUB_NODE& node) {
        matched = wanted(node.info);
        if (matched)
            *found = node;
        return !matched;
    };
    if (SLD_ERROR error = each_node(hub, visit, &found->node_count))
        return error;
    return matched ? SLD_NO_ERROR : SLD_NODE_NOT_FOUND;
}

SLD_NODE_SEARCH sld_find_nodes(const char* hardware_name, char** devices, unsigned device_count, unsigned node_id,
                               int device_number, int instance)
{
    SLD_NODE_SEARCH search;
    for (unsigned d = 0; d < device_count; ++d)
    {
        if (device_number >= 0 && device_number != int(d) + 1)
            continue;
        SLD_HUB_HANDLE hub = 0;
        const SLD_ERROR opened = sld_hub_open(hardware_name, devices[d], &hub);
        search.chain_busy = search.chain_busy || opened == SLD_CHAIN_IN_USE;
        search.chain_broken = search.chain_broken || opened == SLD_JTAG_ERROR;
        if (opened != SLD_NO_ERROR)
            continue;
        each_node(hub, [&](const SLD_HUB_NODE& node) {
            const SLD_NODE_INFO& info = node.info;
            if (info.is_ours(node_id) && (instance < 0 || unsigned(instance) == info.instance))
                search.found.push_back({devices[d], int(d) + 1, node.index, info});
            return true;
        });
        sld_hub_close(hub);
    }
    return search;
}

SLD_ERROR sld_node_open(SLD_HUB_HANDLE hub, unsigned node_index, SLD_NODE_HANDLE* node)
{
    SLD_GUARD;
    SLD_HUB_RECORD* record = client().hub(hub);
    if (!record)
        return SLD_BAD_HANDLE;
    if (!node || node_index >= record->nodes.size())
        return SLD_INVALID_ARGUMENT;
    SLD_NODE_RECORD made;
    made.hub = hub;
    made.index = node_index;
    if (VJI_ERROR error = vji_open_device(record->chain, record->position, &made.open, nullptr, 0, application))
        return sld_error_of(error);
    *node = client().add_node(made);
    return SLD_NO_ERROR;
}

SLD_ERROR sld_node_lock_manual(SLD_NODE_HANDLE node, unsigned wait_ms)
{
    SLD_GUARD;
    SLD_NODE_RECORD* record = client().node(node);
    SLD_HUB_RECORD* hub = record ? client().hub(record->hub) : nullptr;
    if (!hub)
        return SLD_BAD_HANDLE;
    if (record->locked)
        return SLD_ALREADY_LOCKED;
    // Every scan is queued until the flush.
    if (VJI_ERROR error = vji_lock(record->open, wait_ms, VJI_PACK_ALL))
        return sld_error_of(error);
    record->locked = true;
    // Another program may have used the hub while it was free.
    client().addressed(hub->chain, hub->position).reset();
    return SLD_NO_ERROR;
}

SLD_ERROR sld_node_access_ir(SLD_NODE_HANDLE node, unsigned value, unsigned* captured, unsigned flags)
{
    (void)flags;
    SLD_GUARD;
    SLD_NODE_RECORD* record = nullptr;
    SLD_HUB_RECORD* hub = nullptr;
    if (SLD_ERROR error = scan_target(node, record, hub))
        return error;
    if (hub->layout.ir_length < 32 && (value >> hub->layout.ir_length))
        return SLD_INVALID_ARGUMENT;
    std::optional<unsigned>& addressed = client().addressed(hub->chain, hub->position);
    unsigned address = record->index + 1;
    // The hub captures the status of the node it addressed before the scan.
    if (captured && addressed != address)
        if (VJI_ERROR error = SLD_WIRE::write_instruction(record->open, hub->layout, address, value, nullptr))
            return sld_error_of(error);
    VJI_ERROR error = SLD_WIRE::write_instruction(record->open, hub->layout, address, value, captured);
    if (error)
        return sld_error_of(error);
    addressed = address;
    record->instruction = value;
    return SLD_NO_ERROR;
}

SLD_ERROR sld_node_access_dr(SLD_NODE_HANDLE node, unsigned bits, const unsigned char* data_in,
                             unsigned char* data_out, unsigned flags)
{
    (void)flags;
    SLD_GUARD;
    SLD_NODE_RECORD* record = nullptr;
    SLD_HUB_RECORD* hub = nullptr;
    if (SLD_ERROR error = scan_target(node, record, hub))
        return error;
    if (bits == 0)
        return SLD_INVALID_ARGUMENT;
    if (SLD_ERROR error = address_node(*record, *hub))
        return error;
    return sld_error_of(SLD_WIRE::scan_data(record->open, hub->layout, bits, data_in, data_out));
}

namespace {

SLD_ERROR node_stream(SLD_NODE_HANDLE node, unsigned count, unsigned bits, unsigned idle_clocks,
                      const unsigned char* data_in, unsigned in_stride, unsigned char* data_out, unsigned out_stride)
{
    SLD_NODE_RECORD* record = nullptr;
    SLD_HUB_RECORD* hub = nullptr;
    if (SLD_ERROR error = scan_target(node, record, hub))
        return error;
    const unsigned bytes = (bits + 7) / 8;
    if (bits == 0 || (count > 1 && ((data_out && out_stride < bytes) || (data_in && in_stride < bytes))))
        return SLD_INVALID_ARGUMENT;
    if (count == 0)
        return SLD_NO_ERROR;
    if (SLD_ERROR error = address_node(*record, *hub))
        return error;
    return sld_error_of(SLD_WIRE::scan_data_stream(record->open, hub->layout, count, bits, idle_clocks, data_in,
                                                   in_stride, data_out, out_stride));
}

}  // namespace

SLD_ERROR sld_node_access_dr_stream(SLD_NODE_HANDLE node, unsigned count, unsigned bits, unsigned idle_clocks,
                                    unsigned char* data_out, unsigned out_stride)
{
    SLD_GUARD;
    return node_stream(node, count, bits, idle_clocks, nullptr, 0, data_out, out_stride);
}

SLD_ERROR sld_node_access_dr_write_stream(SLD_NODE_HANDLE node, unsigned count, unsigned bits, unsigned idle_clocks,
                                          const unsigned char* data_in, unsigned in_stride)
{
    SLD_GUARD;
    if (!data_in)
        return SLD_INVALID_ARGUMENT;
    return node_stream(node, count, bits, idle_clocks, data_in, in_stride, nullptr, 0);
}

SLD_ERROR sld_node_rti(SLD_NODE_HANDLE node, unsigned clocks)
{
    SLD_GUARD;
    return on_locked_node(node, [clocks](VJI_OPEN* open) { return vji_run_test_idle(open, clocks); });
}

namespace {

// With `flushed`, the queue runs right after (its error there).
SLD_ERROR node_sequence(SLD_NODE_HANDLE node, const SLD_NODE_STEP* steps, unsigned count, VJI_ERROR* flushed)
{
    SLD_NODE_RECORD* record = nullptr;
    SLD_HUB_RECORD* hub = nullptr;
    if (SLD_ERROR error = scan_target(node, record, hub))
        return error;
    if (!steps && count)
        return SLD_INVALID_ARGUMENT;
    if (count == 0)
        return SLD_NO_ERROR;
    // A hub instruction register wider than a word has no place in a step.
    if (hub->layout.ir_length + hub->layout.address_bits > 64)
        return SLD_INVALID_ARGUMENT;
    SLD_CLIENT& sld = client();
    std::optional<unsigned>& addressed = sld.addressed(hub->chain, hub->position);
    SLD_SEQUENCE_PLAN::STATE state{addressed, record->instruction};
    const unsigned address = record->index + 1;
    SLD_CLIENT::SEQUENCE_PLANS& plans = sld.sequence_plans();
    SLD_SEQUENCE_PLAN* plan = plans.find(
        [&](const SLD_SEQUENCE_PLAN& kept) { return kept.fits(hub->layout, address, state, steps, count); });
    if (!plan)
    {
        plan = &plans.fresh();
        if (SLD_ERROR error = plan->make(hub->layout, address, state, steps, count))
            return error;
    }
    const std::vector<VJI_STEP>& wire = plan->wire_for(steps);
    const unsigned size = unsigned(wire.size());
    if (VJI_ERROR error = flushed ? vji_access_sequence_flush(record->open, wire.data(), size, flushed)
                                  : vji_access_sequence(record->open, wire.data(), size))
        return sld_error_of(error);
    plan->leave(state);
    addressed = state.addressed;
    record->instruction = state.instruction;
    return SLD_NO_ERROR;
}

}  // namespace

SLD_ERROR sld_node_sequence(SLD_NODE_HANDLE node, const SLD_NODE_STEP* steps, unsigned count)
{
    SLD_GUARD;
    return node_sequence(node, steps, count, nullptr);
}

SLD_ERROR sld_node_sequence_flush(SLD_NODE_HANDLE node, const SLD_NODE_STEP* steps, unsigned count)
{
    SLD_GUARD;
    VJI_ERROR flushed = VJI_NO_ERROR;
    if (SLD_ERROR error = node_sequence(node, steps, count, &flushed))
        return error;
    if (flushed)
        return sld_error_of(flushed);
    return count == 0 ? sld_node_flush(node) : SLD_NO_ERROR;
}

SLD_ERROR sld_node_delay(SLD_NODE_HANDLE node, unsigned microseconds)
{
    SLD_GUARD;
    return on_locked_node(node, [microseconds](VJI_OPEN* open) { return vji_delay(open, microseconds); });
}

SLD_ERROR sld_node_flush(SLD_NODE_HANDLE node)
{
    SLD_GUARD;
    SLD_NODE_RECORD* record = client().node(node);
    if (!record)
        return SLD_BAD_HANDLE;
    return sld_error_of(vji_flush(record->open));
}

SLD_ERROR sld_node_unlock(SLD_NODE_HANDLE node)
{
    SLD_GUARD;
    SLD_NODE_RECORD* record = client().node(node);
    if (!record)
        return SLD_BAD_HANDLE;
    if (!record->locked)
        return SLD_NOT_LOCKED;
    record->locked = false;
    return sld_error_of(vji_unlock(record->open));
}

SLD_ERROR sld_node_close(SLD_NODE_HANDLE node)
{
    SLD_GUARD;
    return client().close_node(node);
}

void sld_test_reset()
{
    SLD_GUARD;
    client().reset();
}

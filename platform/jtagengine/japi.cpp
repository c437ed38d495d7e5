/*
 * Wraps the JTAG client and SLD hub calls in helpers that undo their own steps when a later one
 * fails. read_chain holds the chain lock around its reads, and open_vji_device falls back on it
 * when the chain has not been scanned. open_sld_node goes from the chain's hardware name to a
 * device, its hub and the matching node. The name functions search the hardware list for the chain
 * and build a readable cable name.
 */
#include "jtagengine.h"

#include <memory>

#include <cstring>

namespace {

const unsigned lock_wait_ms = 10000;

}  // namespace

VJI_ERROR JAPI::read_chain(VJI_CHAIN* chain, std::vector<VJI_DEVICE>& devices, std::vector<bool>* unlisted)
{
    devices.clear();
    if (unlisted)
        unlisted->clear();
    if (VJI_ERROR error = vji_lock_chain(chain, lock_wait_ms))
        return error;
    unsigned count = 0;
    // vector<bool> packs its bits and has no bool* to hand out, so the flags are read into a plain
    // array first.
    std::unique_ptr<bool[]> flags;
    auto read = [&](VJI_DEVICE* into) {
        return unlisted ? vji_read_chain_taps(chain, &count, into, flags.get(), true)
                        : vji_read_device_chain(chain, &count, into, true);
    };
    // The first read passes no buffer and fetches the count; the too-small error leads to the
    // second, sized read. If it succeeds instead, there is no second read and both lists stay
    // empty.
    VJI_ERROR error = read(nullptr);
    if (error == VJI_BUFFER_TOO_SMALL)
    {
        devices.resize(count);
        flags.reset(new bool[count]());
        error = read(devices.data());
    }
    // The unlock runs after a failed read too, and the read's error wins over the unlock's. If
    // just the unlock fails, devices stays filled although an error is returned.
    VJI_ERROR unlocked = vji_unlock_chain(chain);
    if (error)
        devices.clear();
    else if (unlisted)
        unlisted->assign(flags.get(), flags.get() + devices.size());
    return error ? error : unlocked;
}

VJI_ERROR JAPI::open_vji_device(VJI_CHAIN* chain, unsigned position, VJI_OPEN*& open, const VJI_CLAIM* claims,
                                unsigned claim_count, const char* application, bool lock, bool scan)
{
    open = nullptr;
    VJI_ERROR error = vji_open_device(chain, position, &open, claims, claim_count, application);
    if (error == VJI_CHAIN_NOT_SCANNED && scan)
    {
        std::vector<VJI_DEVICE> devices;
        error = read_chain(chain, devices);
        if (!error)
            error = vji_open_device(chain, position, &open, claims, claim_count, application);
    }
    if (error || !lock)
        return error;
    // A device that cannot be locked is closed again, so the caller gets a locked handle or null.
    if ((error = vji_lock(open, lock_wait_ms, VJI_PACK_STREAM)))
    {
        vji_close_device(open);
        open = nullptr;
    }
    return error;
}

SLD_ERROR JAPI::open_sld_node(VJI_CHAIN* chain, SLD_HUB_HANDLE& hub, SLD_NODE_HANDLE& node, unsigned position,
                              unsigned chain_length, unsigned node_id, bool lock, bool check_chain,
                              uint64_t* node_info, unsigned* node_index)
{
    hub = 0;
    node = 0;
    char name[160] = {};
    if (vji_print_hardware_name(chain, name, sizeof(name)))
        return SLD_UNKNOWN_HARDWARE;
    unsigned count = 0;
    char** devices = nullptr;
    if (SLD_ERROR error = sld_get_device(name, &count, &devices))
        return error;
    if (check_chain && count != chain_length)
        return SLD_UNKNOWN_DEVICE;
    if (position >= count)
        return SLD_INVALID_ARGUMENT;
    if (SLD_ERROR error = sld_hub_open(name, devices[position], &hub))
        return error;
    SLD_HUB_NODE found;
    SLD_ERROR error =
        sld_hub_find_node(hub, [node_id](const SLD_NODE_INFO& info) { return info.is_ours(node_id); }, &found);
    if (!error)
        error = sld_node_open(hub, found.index, &node);
    if (!error && lock)
        error = sld_node_lock_manual(node, lock_wait_ms);
    if (error)
    {
        sld_hub_close(hub);  // closes the node too
        hub = 0;
        node = 0;
        return error;
    }
    if (node_info)
        *node_info = found.record;
    if (node_index)
        *node_index = found.index;
    return SLD_NO_ERROR;
}

namespace {

// The hardware list's record of the cable behind a chain, looked up by the
// list places "1", "2", ... (the JTAG client has no query by chain).
bool find_hardware_of_chain(VJI_CHAIN* chain, VJI_HARDWARE& hardware)
{
    if (!chain)
        return false;
    // Ends at the first place the lookup refuses, so the list places are taken to have no gaps.
    for (unsigned place = 1;; ++place)
    {
        if (vji_find_hardware(std::to_string(place).c_str(), &hardware, 0) != VJI_NO_ERROR)
            return false;
        if (hardware.chain_id == chain)
            return true;
    }
}

std::string text_or_empty(const char* text)
{
    return text ? std::string(text) : std::string();
}

}  // namespace

std::string JAPI::get_hardware_name_string(VJI_CHAIN* chain, VJI_ERROR& error, bool with_server)
{
    VJI_HARDWARE hardware{};
    if (!find_hardware_of_chain(chain, hardware))
    {
        error = VJI_BAD_HANDLE;
        return {};
    }
    error = VJI_NO_ERROR;
    std::string name = text_or_empty(hardware.hw_name);
    const std::string server = text_or_empty(hardware.server);
    // With name "Cable", server "lab" and port "1" the result is "Cable on lab [1]"; with no
    // server, or without with_server, it is "Cable [1]".
    if (with_server && !server.empty())
        name += " on " + server;
    return name + " [" + text_or_empty(hardware.port) + "]";
}

char* JAPI::get_hardware_name(VJI_CHAIN* chain, VJI_ERROR& error, bool with_server)
{
    const std::string name = get_hardware_name_string(chain, error, with_server);
    if (error != VJI_NO_ERROR)
        return nullptr;
    // The caller owns the copy and releases it with delete[]; the extra byte carries the
    // terminating zero.
    char* copy = new char[name.size() + 1];
    std::memcpy(copy, name.c_str(), name.size() + 1);
    return copy;
}

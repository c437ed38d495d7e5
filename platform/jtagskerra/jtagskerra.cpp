// The JTAG UART connection over the debug-hub layer; the node protocol is
// the one of sim/devices/softcpu/jtag_uart_node.h: 1 STATUS (32 bits:
// bytes for the host in 0-7, space for the host's bytes in 8-15, present in
// bit 30, a read error in bit 31), 2 READ and 3 WRITE (9 bits: a byte and
// its valid bit), 4 OPEN.
#include "jtagskerra.h"

#include "debughub.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr unsigned NODE_ID = 135;
constexpr unsigned NODE_VERSION = 1;
constexpr unsigned LOCK_WAIT_MS = 10000;
enum : unsigned { IR_STATUS = 1, IR_READ = 2, IR_WRITE = 3, IR_OPEN = 4 };
enum : uint32_t { STATUS_PRESENT = 1u << 30, STATUS_ERROR = 1u << 31 };
// The claim that keeps a UART to one application: a value no instruction
// register holds, one per node of the hub.
constexpr unsigned CLAIM_BASE = 0x4A550000;

int last_error = 0;
std::string last_detail;

struct CANDIDATE
{
    std::string device;
    unsigned position;  // in the JTAG client's chain
    int device_number;
    unsigned node_index;
    int instance;
    unsigned version;
};

int fail(int error, std::string detail = "")
{
    last_error = error;
    last_detail = std::move(detail);
    return error;
}

// The cable asked for, or the open error.
int find_cable(const char* cable, VJI_HARDWARE& hardware)
{
    const std::string name = cable != nullptr ? cable : "";
    const VJI_ERROR error = vji_find_hardware(name.c_str(), &hardware, 0);
    if (error == VJI_MULTIPLE_HARDWARE)
        return -2;
    if (error == VJI_NO_ERROR)
        return 0;
    VJI_HARDWARE any = {};
    const VJI_ERROR any_error = vji_find_hardware("", &any, 0);
    return any_error == VJI_NO_ERROR || any_error == VJI_MULTIPLE_HARDWARE ? -3 : -1;
}

// The JTAG client says the chain was not free in time (another program, or
// a board state it could not take).
constexpr const char* CHAIN_BUSY = "the board's JTAG chain could not be taken in time";

int chain_error(VJI_ERROR error)
{
    if (error == VJI_HARDWARE_NOT_CONNECTED)
        return -4;
    if (error == VJI_CHAIN_IN_USE)
        return -6;
    if (error == VJI_BAD_JTAG_CHAIN)
        return -5;
    return -100 - int(error);
}

unsigned chain_position(const char* device)
{
    // "@<position from 1>: name (idcode)"
    return device[0] == '@' ? unsigned(std::strtoul(device + 1, nullptr, 10)) - 1 : 0;
}

// The UARTs of the cable's hubs; busy is set when a hub could not be read
// because another program held the chain, broken when the chain's scans
// failed.
std::vector<CANDIDATE> find_uarts(const char* hardware_name, int device, int instance, bool& busy, bool& broken)
{
    std::vector<CANDIDATE> found;
    unsigned count = 0;
    char** devices = nullptr;
    const SLD_ERROR list_error = sld_get_device(hardware_name, &count, &devices);
    busy = list_error == SLD_CHAIN_IN_USE;
    broken = list_error == SLD_JTAG_ERROR;
    if (list_error != SLD_NO_ERROR)
        return found;
    const SLD_NODE_SEARCH search = sld_find_nodes(hardware_name, devices, count, NODE_ID, device > 0 ? device : -1, instance);
    busy = busy || search.chain_busy;
    broken = broken || search.chain_broken;
    for (const SLD_FOUND_NODE& node : search.found)
        found.push_back({node.device, chain_position(node.device.c_str()), node.device_number, node.node_index,
                         int(node.info.instance), node.info.version});
    return found;
}

}  // namespace

struct JTAGSKERRA
{
    VJI_OPEN* claim = nullptr;
    SLD_HUB_HANDLE hub = 0;
    SLD_NODE_HANDLE node = 0;
    unsigned persistent_id = 0;
    std::string cable;
    int device = 0;
    int instance = 0;
    bool failed = false;

    ~JTAGSKERRA()
    {
        if (node != 0)
            sld_node_close(node);
        if (hub != 0)
            sld_hub_close(hub);
        if (claim != nullptr)
            vji_close_device(claim);
    }

    // Runs the scans under the node's lock; false when the node could not
    // be locked or the scans failed.
    template <class BODY>
    bool scans(BODY&& body)
    {
        if (sld_node_lock_manual(node, LOCK_WAIT_MS) != SLD_NO_ERROR)
            return false;
        const bool ok = body() && sld_node_flush(node) == SLD_NO_ERROR;
        sld_node_unlock(node);
        return ok;
    }

    bool status(uint32_t& word)
    {
        unsigned char out[4] = {};
        if (!scans([&] {
                return sld_node_access_ir(node, IR_STATUS) == SLD_NO_ERROR &&
                       sld_node_access_dr(node, 32, nullptr, out) == SLD_NO_ERROR;
            }))
            return false;
        word = uint32_t(out[0]) | uint32_t(out[1]) << 8 | uint32_t(out[2]) << 16 | uint32_t(out[3]) << 24;
        return true;
    }

    // count 9-bit scans under the instruction; in (may be null) the bytes
    // to give, out the bytes and valid bits captured.
    bool byte_scans(unsigned instruction, size_t count, const char* in, std::vector<unsigned char>& out)
    {
        out.assign(count * 2, 0);
        std::vector<unsigned char> data(count * 2, 0);
        for (size_t i = 0; in != nullptr && i < count; ++i)
        {
            data[2 * i] = static_cast<unsigned char>(in[i]);
            data[2 * i + 1] = 1;
        }
        return scans([&] {
            if (sld_node_access_ir(node, instruction) != SLD_NO_ERROR)
                return false;
            for (size_t i = 0; i < count; ++i)
                if (sld_node_access_dr(node, 9, &data[2 * i], &out[2 * i]) != SLD_NO_ERROR)
                    return false;
            return true;
        });
    }
};

extern "C" {

JTAGSKERRA* jtagskerra_open(const char* cable, int device, int instance, const char* application)
{
    fail(0);
    VJI_HARDWARE hardware = {};
    if (const int error = find_cable(cable, hardware))
        return fail(error), nullptr;
    if (const VJI_ERROR error = vji_scan_device_chain(hardware.chain_id))
        return fail(chain_error(error), error == VJI_CHAIN_IN_USE ? CHAIN_BUSY : ""), nullptr;
    char* hardware_name = nullptr;
    if (sld_get_hardware_name(hardware.persistent_id, &hardware_name) != SLD_NO_ERROR)
        return fail(-1), nullptr;
    bool busy = false;
    bool broken = false;
    const std::vector<CANDIDATE> found = find_uarts(hardware_name, device, instance, busy, broken);
    // A hub that could not be read may hold the UART asked for.
    if (busy && found.size() != 1)
        return fail(-6, CHAIN_BUSY), nullptr;
    if (broken && found.empty())
        return fail(-5), nullptr;
    if (found.size() != 1)
        return fail(found.empty() ? -8 : -7), nullptr;
    const CANDIDATE& uart = found.front();
    if (uart.version != NODE_VERSION)
        return fail(-9, "node version " + std::to_string(uart.version)), nullptr;

    auto handle = std::make_unique<JTAGSKERRA>();
    const std::string holder =
        std::string(application != nullptr ? application : "") + " (process " + std::to_string(::getpid()) + ")";
    const VJI_CLAIM claim = {VJI_CLAIM_INSTRUCTION, CLAIM_BASE + uart.node_index};
    const VJI_ERROR claim_error = vji_open_device(hardware.chain_id, uart.position, &handle->claim, &claim, 1,
                                                  holder.c_str());
    if (claim_error == VJI_DEVICE_IN_USE)
    {
        const char* other = vji_get_error_info();
        return fail(-6, other != nullptr ? other : ""), nullptr;
    }
    if (claim_error != VJI_NO_ERROR)
        return fail(-100 - int(claim_error)), nullptr;
    if (sld_hub_open(hardware_name, uart.device.c_str(), &handle->hub) != SLD_NO_ERROR ||
        sld_node_open(handle->hub, uart.node_index, &handle->node) != SLD_NO_ERROR)
        return fail(-5), nullptr;
    unsigned char none = 0;
    if (!handle->scans([&] {
            return sld_node_access_ir(handle->node, IR_OPEN) == SLD_NO_ERROR &&
                   sld_node_access_dr(handle->node, 8, &none, nullptr) == SLD_NO_ERROR;
        }))
        return fail(-6, CHAIN_BUSY), nullptr;
    handle->persistent_id = hardware.persistent_id;
    handle->cable = hardware_name;
    handle->device = uart.device_number;
    handle->instance = uart.instance;
    return handle.release();
}

int jtagskerra_get_error(const char** detail)
{
    if (detail != nullptr)
        *detail = last_detail.c_str();
    return last_error;
}

void jtagskerra_get_info(JTAGSKERRA* handle, const char** cable, int* device, int* instance)
{
    if (handle == nullptr)
        return;
    if (cable != nullptr)
        *cable = handle->cable.c_str();
    if (device != nullptr)
        *device = handle->device;
    if (instance != nullptr)
        *instance = handle->instance;
}

void jtagskerra_wait_open(JTAGSKERRA* handle)
{
    (void)handle;
}

int jtagskerra_read(JTAGSKERRA* handle, char* buffer, size_t size)
{
    if (handle == nullptr || buffer == nullptr || handle->failed)
        return -1;
    uint32_t word = 0;
    if (!handle->status(word))
        return 0;  // the board is busy with another program
    if (!(word & STATUS_PRESENT) || (word & STATUS_ERROR))
    {
        handle->failed = true;
        return -1;
    }
    const size_t count = std::min<size_t>(size, word & 0xFF);
    std::vector<unsigned char> out;
    if (count == 0 || !handle->byte_scans(IR_READ, count, nullptr, out))
        return 0;
    int got = 0;
    for (size_t i = 0; i < count; ++i)
        if (out[2 * i + 1] & 1)
            buffer[got++] = static_cast<char>(out[2 * i]);
    return got;
}

int jtagskerra_write(JTAGSKERRA* handle, const char* data, size_t size)
{
    if (handle == nullptr || data == nullptr || handle->failed)
        return -1;
    uint32_t word = 0;
    if (!handle->status(word))
        return 0;
    if (!(word & STATUS_PRESENT))
    {
        handle->failed = true;
        return -1;
    }
    const size_t count = std::min<size_t>(size, (word >> 8) & 0xFF);
    std::vector<unsigned char> out;
    if (count == 0 || !handle->byte_scans(IR_WRITE, count, data, out))
        return 0;
    return int(count);
}

void jtagskerra_close(JTAGSKERRA* handle)
{
    delete handle;
}

#ifndef JTAGSKERRA_NO_CABLE_WARNING
int jtagskerra_cable_warning(JTAGSKERRA* handle)
{
    VJI_HARDWARE hardware = {};
    if (handle == nullptr || vji_find_hardware(handle->persistent_id, &hardware, 0) != VJI_NO_ERROR)
        return 1;
    return hardware.hw_name != nullptr && std::strcmp(hardware.hw_name, "USB Lancer") == 0 ? 1 : 0;
}
#endif
}

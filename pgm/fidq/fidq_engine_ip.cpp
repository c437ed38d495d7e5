// The engine's access to the fault-injection IP node of each device's debug
// hub: locking, node instructions, data scans through the per-device
// buffers, the secondary status, the system error and the logic check.
#include "fidq_engine.h"

#include <cstdarg>

namespace {

// Instruction codes for the IP's node, loaded through load_ip_instruction. IP_IDLE also serves as
// the release half of a system reset.
enum : uint32_t
{
    IP_IDLE = 0,
    IP_READ_SECONDARY_STATUS = 13,
    IP_SYSTEM_RESET = 14,
    IP_WRITE_LOGIC_PATTERN = 253
};

const unsigned NODE_LOCK_WAIT_MS = 10000;
// The most tries a caller of query_system_error may ask for; a larger number trips its assertion.
const uint32_t MAX_RETRY_LIMIT = 20000;

}  // namespace

// Formats into a fixed line and hands it to the manager. Without a manager, or with show false,
// nothing is formatted or posted.
void FIDQ_ENGINE::post_debug(bool show, const char* format, ...)
{
    if (m_manager == nullptr || !show)
        return;
    char line[1024];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts a text of more than 1023 characters and still ends it with a null, so the
    // buffer cannot overflow.
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    // The finished text goes through "%s", so a percent sign in it is not read as a format a
    // second time.
    m_manager->post_debug_message(show, true, "%s", line);
}

// There is no range check here: the index must already be valid, as it is when it comes from
// active_devices.
bool FIDQ_ENGINE::takes_part(uint32_t device) const
{
    return m_sld_info[device].active && m_sld_info[device].found_ip;
}

// Turns a device argument into a list of indices, in ascending order. A single index must be in
// range and active, or the assertion fails; ALL_DEVICE_ACTIVE picks the active ones and may give
// an empty list.
std::vector<uint32_t> FIDQ_ENGINE::active_devices(uint32_t device) const
{
    std::vector<uint32_t> devices;
    if (device != ALL_DEVICE_ACTIVE)
    {
        FIDQ_ENGINE_ASSERT(device < m_sld_info.size() && m_sld_info[device].active);
        devices.push_back(device);
        return devices;
    }
    for (uint32_t i = 0; i < m_sld_info.size(); ++i)
        if (m_sld_info[i].active)
            devices.push_back(i);
    return devices;
}

// Narrows active_devices to those whose IP was found. An active device without an IP gives an
// empty list, so the loops built on it do nothing and their methods report success.
std::vector<uint32_t> FIDQ_ENGINE::addressed_devices(uint32_t device) const
{
    std::vector<uint32_t> devices;
    for (uint32_t i : active_devices(device))
        if (takes_part(i))
            devices.push_back(i);
    return devices;
}

// Posts the message for an error and changes no state; SLD_NO_ERROR posts nothing, so callers may
// pass a result on unchecked. The device only matters for SLD_NO_HUB, where ALL_DEVICE_ACTIVE
// selects the general text. Messages count devices from 1, so index 0 is shown as 1.
void FIDQ_ENGINE::decode_sld_error(SLD_ERROR error, uint32_t device)
{
    switch (error)
    {
    case SLD_NO_ERROR:
        return;
    case 1:
        return fidq_post(MSG_FIDQ_COMMON::E::UNKNOWN_HARDWARE());
    case SLD_NO_HUB:
        if (device == ALL_DEVICE_ACTIVE)
            return fidq_post(MSG_FIDQ_COMMON::E::DEVICE_HUB_NOT_FOUND());
        return fidq_post(MSG_FIDQ_COMMON::E::IP_NOT_FOUND(int(device + 1)));
    case SLD_CHAIN_IN_USE:
        return fidq_post(MSG_FIDQ_COMMON::E::CHAIN_IN_USE());
    default:
        return fidq_post(MSG_FIDQ_COMMON::E::UNEXPECTED_ERROR(int(error)));
    }
}

// Makes this device's node the locked one, first unlocking another that holds the lock. Calling it
// again for the same device costs nothing, which lets each scan method call it without tracking
// the lock. False means the error has already been posted.
bool FIDQ_ENGINE::lock_sld_node(uint32_t device)
{
    FIDQ_ENGINE_ASSERT(device < m_sld_info.size() && m_sld_info[device].active);
    FIDQ_ENGINE_ASSERT(m_sld_info[device].found_ip);
    // One node of the chain is locked at a time.
    for (uint32_t other = 0; other < m_sld_info.size(); ++other)
    {
        FIDQ_SLD_INFO& info = m_sld_info[other];
        if (other == device || !info.hapi_node_opened)
            continue;
        FIDQ_ENGINE_ASSERT(info.active && info.hapi_hub_opened);
        const SLD_ERROR error = sld_node_unlock(info.node_handle);
        // The flag is cleared before the error is looked at, so a failed unlock is not tried again
        // by the next call.
        info.hapi_node_opened = false;
        if (error)
        {
            decode_sld_error(error, ALL_DEVICE_ACTIVE);
            return false;
        }
        // At most one other node can be locked, so the search ends with the first.
        break;
    }
    FIDQ_SLD_INFO& info = m_sld_info[device];
    if (info.hapi_node_opened)
        return true;
    FIDQ_ENGINE_ASSERT(info.hapi_hub_opened);
    const SLD_ERROR error = sld_node_lock_manual(info.node_handle, NODE_LOCK_WAIT_MS);
    if (error)
    {
        decode_sld_error(error, ALL_DEVICE_ACTIVE);
        return false;
    }
    info.hapi_node_opened = true;
    return true;
}

// Takes the lock before flushing, so a caller need not hold it. The decode call posts nothing when
// the flush succeeded.
bool FIDQ_ENGINE::flush_sld(uint32_t device)
{
    if (!lock_sld_node(device))
        return false;
    FIDQ_ENGINE_ASSERT(m_sld_info[device].hapi_hub_opened && m_sld_info[device].hapi_node_opened);
    const SLD_ERROR error = sld_node_flush(m_sld_info[device].node_handle);
    decode_sld_error(error, ALL_DEVICE_ACTIVE);
    return error == SLD_NO_ERROR;
}

// Loads one instruction into each addressed node and stops at the first failure, leaving the later
// devices untouched. With flush false the instruction waits for a later flush of that node, such
// as the one that ends a read.
bool FIDQ_ENGINE::load_ip_instruction(uint32_t device, uint32_t instruction, bool flush)
{
    for (uint32_t i : addressed_devices(device))
    {
        FIDQ_ENGINE_ASSERT(m_sld_info[i].hapi_hub_opened);
        if (!lock_sld_node(i))
            return false;
        FIDQ_ENGINE_ASSERT(m_sld_info[i].hapi_node_opened);
        unsigned captured = 0;
        // The address of the local captured is passed only when a flush follows in this same pass,
        // while the variable still exists.
        SLD_ERROR error = sld_node_access_ir(m_sld_info[i].node_handle, instruction, flush ? &captured : nullptr, 0);
        if (!error && flush)
            error = sld_node_flush(m_sld_info[i].node_handle);
        if (error)
        {
            decode_sld_error(error, ALL_DEVICE_ACTIVE);
            return false;
        }
    }
    return true;
}

// Runs one data scan per addressed device from its m_data buffer, which must be prepared
// beforehand. The counts are in bits: one of them may be zero, but not both, and if both are set
// they must be equal because one scan shifts out and in together.
bool FIDQ_ENGINE::read_write_engine_data(uint32_t device)
{
    for (uint32_t i : addressed_devices(device))
    {
        FIDQ_ENGINE_ASSERT(m_sld_info[i].hapi_hub_opened);
        if (!lock_sld_node(i))
            return false;
        FIDQ_DATA_BUFFER& data = m_data[i];
        FIDQ_ENGINE_ASSERT(data.write_count > 0 || data.read_count > 0);
        if (data.write_count > 0 && data.read_count > 0)
            FIDQ_ENGINE_ASSERT(data.write_count == data.read_count);
        // The buffers are sized in bytes: a 9-bit scan needs at least 2 bytes, since 1 * 8 is less
        // than 9.
        FIDQ_ENGINE_ASSERT(data.write_count == 0 || data.write_data.size() * 8 >= data.write_count);
        FIDQ_ENGINE_ASSERT(data.read_count == 0 || data.read_data.size() * 8 >= data.read_count);
        const uint32_t count = data.write_count > 0 ? data.write_count : data.read_count;
        const SLD_NODE_HANDLE node = m_sld_info[i].node_handle;
        SLD_ERROR error = sld_node_access_dr(node, count, data.write_count ? data.write_data.data() : nullptr,
                                             data.read_count ? data.read_data.data() : nullptr, 0);
        // A read is flushed at once; a write goes with the node's next flush.
        if (!error && data.read_count > 0)
            error = sld_node_flush(node);
        if (error)
        {
            decode_sld_error(error, ALL_DEVICE_ACTIVE);
            return false;
        }
    }
    return true;
}

// Loads the instruction, then scans out the given number of bits. It needs a single device index,
// not ALL_DEVICE_ACTIVE, because the result is taken from m_data[device]. On failure value is 0.
bool FIDQ_ENGINE::read_ip_register(uint32_t device, uint32_t instruction, uint32_t bits, uint64_t& value)
{
    value = 0;
    bool ok = load_ip_instruction(device, instruction, false);
    if (ok)
    {
        initial_individual_engine_data(device, 0, bits);
        ok = read_write_engine_data(device);
        if (ok)
            value = extract_qword_from_byte_array(m_data[device].read_data.data(), 0, bits);
    }
    // The buffers are reset on failure too, so no counts are left over for the next scan.
    reset_engine_data();
    return ok;
}

// Counterpart of read_ip_register, also for a single device index. The scan is write-only, so it
// is not flushed here.
bool FIDQ_ENGINE::write_ip_register(uint32_t device, uint32_t instruction, uint32_t bits, uint64_t value)
{
    bool ok = load_ip_instruction(device, instruction, false);
    if (ok)
    {
        initial_individual_engine_data(device, bits, 0);
        // Bit k of the value goes to bit k % 8 of byte k / 8: 0x102 over 16 bits gives the bytes
        // 0x02, 0x01. The limit of 64 keeps the shift within the width of value.
        for (uint32_t k = 0; k < bits && k < 64; ++k)
            if ((value >> k) & 1)
                m_data[device].write_data[k / 8] |= uint8_t(1u << (k % 8));
        ok = read_write_engine_data(device);
    }
    reset_engine_data();
    return ok;
}

bool FIDQ_ENGINE::query_secondary_ip_status(uint32_t device, bool debug)
{
    for (uint32_t i : addressed_devices(device))
    {
        FIDQ_IP_STATUS& status = m_ip_status[i];
        // Cleared before the read, so a failed read does not leave an earlier result standing.
        status.system_error = false;
        status.logic_result = false;
        uint64_t word = 0;
        if (!read_ip_register(i, IP_READ_SECONDARY_STATUS, 16, word))
            return false;
        // Bit 0 is the system error and bit 1 the logic result: a word of 2 means no system error
        // and a logic result of true.
        status.system_error = (word & 1) != 0;
        status.logic_result = (word & 2) != 0;
        post_debug(debug, "Device %d Logic Test result: %d", int(i + 1), status.logic_result ? 1 : 0);
    }
    return true;
}

// Reads the secondary status up to tries times and stops at the first system error seen. The
// return value tells only whether the reads worked; the finding itself is in m_ip_status. An
// inactive device counts as success.
bool FIDQ_ENGINE::query_system_error(uint32_t device, uint32_t tries, uint32_t* used)
{
    FIDQ_ENGINE_ASSERT(device != ALL_DEVICE_ACTIVE && tries > 0 && tries <= MAX_RETRY_LIMIT);
    FIDQ_ENGINE_ASSERT(device < m_sld_info.size());
    if (!m_sld_info[device].active)
        return true;
    FIDQ_IP_STATUS& status = m_ip_status[device];
    status.system_error = false;
    status.logic_result = false;
    bool ok = true;
    for (uint32_t query = 1; query <= tries; ++query)
    {
        ok = query_secondary_ip_status(device, false);
        if (!ok)
        {
            fidq_post(MSG_FIDQ_COMMON::E::FAIL_TO_READ_SYSTEM_ERROR(int(device + 1)));
            break;
        }
        if (status.system_error)
        {
            // Counts from 1 and is written only when an error was seen, so the caller must set its
            // own value for the other case.
            if (used != nullptr)
                *used = query;
            break;
        }
    }
    return ok;
}

// Writes the low size bits of the pattern to each IP and reads the secondary status back. The
// return value covers the scans only; the logic result is stored and posted as a debug message.
bool FIDQ_ENGINE::check_ip_logic_bits(uint32_t size, uint32_t pattern)
{
    FIDQ_ENGINE_ASSERT(size > 0);
    FIDQ_ENGINE_ASSERT(size < 33);
    bool ok = true;
    for (uint32_t i : addressed_devices(ALL_DEVICE_ACTIVE))
    {
        // The buffer is as wide as the test, so sizes above 8 stay inside it.
        const uint32_t width = size > 8 ? size : 8;
        // Size 32 has its own mask because shifting a 32-bit value by 32 is undefined. For size 2
        // the mask is 3, and pattern 2 goes out as the byte 0x02 in an 8-bit scan.
        if (!write_ip_register(i, IP_WRITE_LOGIC_PATTERN, width, pattern & (size == 32 ? 0xFFFFFFFFu : ((1u << size) - 1))))
            return false;
        ok = query_secondary_ip_status(i, true);
        if (!ok)
            return false;
    }
    return ok;
}

bool FIDQ_ENGINE::main_check_ip_logic()
{
    // The texts must stay in numeric order: the index p is also the pattern that gets written.
    static const char* const patterns[] = {"00", "01", "10", "11"};
    bool ok = true;
    for (uint32_t p = 0; p < 4 && ok; ++p)
    {
        post_debug(true, "Testing logic - %s", patterns[p]);
        ok = check_ip_logic_bits(2, p);
    }
    return ok;
}

bool FIDQ_ENGINE::issue_system_reset(uint32_t device, bool assert_reset)
{
    return load_ip_instruction(device, assert_reset ? IP_SYSTEM_RESET : IP_IDLE, false);
}

bool FIDQ_ENGINE::main_system_reset(uint32_t device)
{
    // Assert and release are loaded without a flush of their own; the single flush_sld then
    // completes the pair before the next device is handled.
    for (uint32_t i : addressed_devices(device))
        if (!issue_system_reset(i, true) || !issue_system_reset(i, false) || !flush_sld(i))
            return false;
    return true;
}

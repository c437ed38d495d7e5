// The engine's access to the fault-injection IP, continued: finding the IP
// node of each device's hub, the information and status words, a series of
// equal data scans, the waits, clearing the error arrays, the encryption
// information and the readiness poll.
#include "fidq_engine.h"

#include <algorithm>

#include <cstring>

namespace {

enum : uint32_t
{
    IP_READ_STATUS = 5,
    IP_READ_EMR_ARRAY = 33,
    IP_READ_ERROR_QUEUE_SIZE = 34,
    IP_NEXT_EMR_ENTRY = 35,
    IP_CLEAR_EMR = 32,
    IP_CLEAR_EMR_DONE = 239,
    IP_CLEAR_EMR_ARRAY = 247,
    IP_READ_INFO2 = 251,
    IP_WRITE_ENCRYPTION_INFO = 254,
    IP_READ_INFO1 = 255
};

// The IP's node: our own IP, node id 14, version 1.
const unsigned IP_NODE_ID = 14;
const unsigned IP_NODE_VERSION = 1;

// Predicate for sld_hub_find_node; a node with the right id but another version does not match.
bool is_injection_ip(const SLD_NODE_INFO& node)
{
    return node.is_ours(IP_NODE_ID) && node.version == IP_NODE_VERSION;
}

// Device algorithms below this value need an open hub and an IP node. The value itself marks the
// family that may have an IP or be reached through the mailbox.
const uint32_t SECTOR_FAMILY = 3;
const uint32_t SECTOR_FAMILY_EMR_ARRAY_SIZE = 4;
const uint32_t READY_POLL_CLOCKS = 100;

}  // namespace

// Searches the device's hub and opens the node the first time it is found. True means the search
// worked, not that there is an IP: callers must look at info.found_ip for that.
bool FIDQ_ENGINE::find_ip_node(uint32_t device)
{
    FIDQ_SLD_INFO& info = m_sld_info[device];
    const SLD_HUB_HANDLE hub = SLD_HUB_HANDLE(info.hub_handle);
    SLD_HUB_NODE found;
    SLD_ERROR error = sld_hub_find_node(hub, is_injection_ip, &found);
    // A hub without the IP is a normal answer here; determine_sld_node_info decides whether it is
    // an error.
    if (error == SLD_NODE_NOT_FOUND)
        error = SLD_NO_ERROR;
    else if (error == SLD_NO_ERROR && !info.found_ip)
    {
        SLD_NODE_HANDLE node = 0;
        error = sld_node_open(hub, found.index, &node);
        if (!error)
        {
            info.found_ip = true;
            info.node_info = found.record;
            info.node_handle = uint32_t(node);
        }
    }
    decode_sld_error(error, ALL_DEVICE_ACTIVE);
    return error == SLD_NO_ERROR;
}

// A mailbox device without an IP gives up its hub: the mailbox serves it.
bool FIDQ_ENGINE::close_hub(uint32_t device)
{
    FIDQ_SLD_INFO& info = m_sld_info[device];
    SLD_ERROR error = SLD_NO_ERROR;
    if (info.hapi_node_opened)
    {
        error = sld_node_close(SLD_NODE_HANDLE(info.node_handle));
        info.hapi_node_opened = false;
    }
    // The hub is closed even if closing the node failed. The node goes first because it was opened
    // through the hub, and the first error is the one reported.
    const SLD_ERROR closed = sld_hub_close(SLD_HUB_HANDLE(info.hub_handle));
    info.hapi_hub_opened = false;
    if (!error)
        error = closed;
    decode_sld_error(error, ALL_DEVICE_ACTIVE);
    return error == SLD_NO_ERROR;
}

// Looks for the IP on each active device that has a hub to search. A failed access ends the loop
// through ok, while a missing IP only clears ip_found, so that each device lacking one gets its
// own message. With probe set, a missing IP is neither posted nor recorded.
bool FIDQ_ENGINE::determine_sld_node_info(bool probe, bool& ok, bool& ip_found)
{
    FIDQ_ENGINE_ASSERT(m_manager != NULL);
    ok = true;
    ip_found = true;
    for (uint32_t i = 0; i < m_sld_info.size() && ok; ++i)
    {
        FIDQ_SLD_INFO& info = m_sld_info[i];
        if (!info.active)
            continue;
        const uint32_t algo = m_manager->get_device_fid_algo(i);
        if (algo < SECTOR_FAMILY)
            FIDQ_ENGINE_ASSERT(m_sld_info[i].hapi_hub_opened);
        else if (algo != SECTOR_FAMILY || !info.hapi_hub_opened)
            continue;
        if (!find_ip_node(i))
        {
            ok = false;
            continue;
        }
        if (algo < SECTOR_FAMILY && !info.found_ip && !probe)
        {
            fidq_post(MSG_FIDQ_COMMON::E::IP_NOT_FOUND(int(i + 1)));
            ip_found = false;
        }
        // found_ip stays false here, which is what makes corv_open_device open the device through
        // the JTAG engine later.
        if (algo == SECTOR_FAMILY && !info.found_ip)
            ok = close_hub(i);
    }
    // A probe succeeds if the accesses did; otherwise the IPs must have been found as well.
    return probe ? ok : ok && ip_found;
}

// The number of waiting entries is in the low five bits, so the result is 0 to 31. A failed read
// also gives 0.
uint32_t FIDQ_ENGINE::get_error_queue_size(uint32_t device)
{
    uint64_t word = 0;
    if (!read_ip_register(device, IP_READ_ERROR_QUEUE_SIZE, 8, word))
        return 0;
    return uint32_t(word & 0x1F);
}

// Unpacks the first information word and checks it. The fields are stored before the checks, so
// after false m_ip_info holds values that must not be used.
bool FIDQ_ENGINE::decode_info1(uint32_t device, uint32_t word)
{
    FIDQ_IP_INFO& ip = m_ip_info[device];
    ip.ip_version = extract_dword_bit(word, 3, 0);
    ip.pr_data_size = extract_dword_bit(word, 7, 4) * 8;
    ip.emr_register_size = extract_dword_bit(word, 17, 8);
    const uint32_t n = extract_dword_bit(word, 21, 18);
    ip.state_size = extract_dword_bit(word, 24, 22);
    // Each error-array entry is read into a 64-bit slot: a register length
    // that leaves no entry, or one wider than its slot, is no IP we can read.
    const uint32_t algo = m_manager->get_device_fid_algo(device);
    // This subtraction wraps for a short register, for example 20 - 32. The test below compares
    // the length itself first, so such a value is rejected before the width counts. For algorithms
    // 0 and 1, lengths from 33 to 96 pass, leaving entries of 1 to 64 bits.
    const uint32_t entry_bits = ip.emr_register_size - (algo == 2 ? 73u : 32u);
    if ((ip.pr_data_size != 16 && ip.pr_data_size != 32) ||
        (algo < 3 && (ip.emr_register_size <= (algo == 2 ? 73u : 32u) || entry_bits > 64)))
    {
        fidq_post(MSG_FIDQ_COMMON::E::INVALID_IP(int(device + 1)));
        return false;
    }
    if ((ip.ip_version != 2 && ip.ip_version != 3) || n == 0)
    {
        fidq_post(MSG_FIDQ_COMMON::E::OUTDATED_IP(int(device + 1)));
        return false;
    }
    // The array size doubles with each step of n: n = 3 gives 4 << 2 = 16 entries for algorithm 2
    // and 64 << 2 = 256 for the others. The check above keeps n - 1 from wrapping at 0.
    ip.emr_array_size = (algo == 2 ? 4u : 64u) << (n - 1);
    return true;
}

// Fills in the sizes that later calls depend on: query_ip_status needs state_size and
// set_encryption_info needs pr_data_size, so it has to run before them. It walks the active
// devices rather than the addressed ones because the sector family gets its fixed size even
// without an IP.
bool FIDQ_ENGINE::query_info1(uint32_t device)
{
    for (uint32_t i : active_devices(device))
    {
        if (m_manager->get_device_fid_algo(i) == SECTOR_FAMILY)
        {
            m_ip_info[i].emr_array_size = SECTOR_FAMILY_EMR_ARRAY_SIZE;
            continue;
        }
        if (!takes_part(i))
            continue;
        uint64_t word = 0;
        if (!read_ip_register(i, IP_READ_INFO1, 32, word) || !decode_info1(i, uint32_t(word)))
            return false;
    }
    return true;
}

bool FIDQ_ENGINE::query_info2(uint32_t device)
{
    for (uint32_t i : addressed_devices(device))
    {
        uint64_t word = 0;
        if (m_manager->get_device_fid_algo(i) < SECTOR_FAMILY && !read_ip_register(i, IP_READ_INFO2, 32, word))
            return false;
    }
    return true;
}

void FIDQ_ENGINE::parse_ip_status(bool debug, uint32_t device, uint32_t word, FIDQ_IP_STATUS& status)
{
    // The order of this table is the bit order of the status word, so an entry must not be moved
    // or inserted without a matching change in the IP.
    bool* const flags[] = {&status.bit0,    &status.ready,    &status.done,     &status.error,
                           &status.crc_error, &status.pr_ready, &status.pr_done, &status.pr_error,
                           &status.pr_crc_error, &status.overflow};
    for (uint32_t bit = 0; bit < 10; ++bit)
        *flags[bit] = ((word >> bit) & 1) != 0;
    // The state sits above the ten flags: 0x0C02 gives ready (bit 1) and state 3.
    status.state = uint8_t(word >> 10);
    post_debug(debug,
               "Device %d IP status: state %d, Ready %d (PR_READY %d), Done %d (PR_DONE %d), Error %d (PR_ERROR %d), "
               "CRC Error %d (CRC_ERROR %d), Overflow %d",
               int(device + 1), status.state, status.ready, status.pr_ready, status.done, status.pr_done, status.error,
               status.pr_error, status.crc_error, status.pr_crc_error, status.overflow);
}

bool FIDQ_ENGINE::query_ip_status(uint32_t device, bool debug)
{
    for (uint32_t i : addressed_devices(device))
    {
        uint64_t word = 0;
        // The scan covers the ten flags plus the state, whose width comes from query_info1. A
        // state_size of 3 makes it 13 bits.
        if (!read_ip_register(i, IP_READ_STATUS, m_ip_info[i].state_size + 10, word))
            return false;
        parse_ip_status(debug, i, uint32_t(word), m_ip_status[i]);
        m_ip_info[i].last_status = uint32_t(word);
    }
    return true;
}

// The number of all-zero units of src from unit first on (none given: all are).
static uint32_t zero_units(const uint8_t* src, uint32_t first, uint32_t count, uint32_t unit)
{
    uint32_t k = first;
    for (; k < count && src != nullptr; ++k)
        if (std::any_of(src + size_t(k) * unit, src + size_t(k + 1) * unit, [](uint8_t b) { return b != 0; }))
            break;
    return src != nullptr ? k - first : count - first;
}

// Runs count scans of nbit bits each, with src and des advancing by their own unit in bytes. At
// least one of them must be given, and the unit of an absent one must be 0. Apart from the sector
// family, no instruction is loaded here, so the caller must have loaded the right one already.
bool FIDQ_ENGINE::fidq_dr_multiple_access(uint32_t device, uint32_t nbit, uint32_t count, const uint8_t* src,
                                          uint8_t* des, uint32_t src_unit, uint32_t des_unit)
{
    FIDQ_ENGINE_ASSERT(nbit > 0 && count > 0);
    FIDQ_ENGINE_ASSERT(src != NULL || des != NULL);
    if (src != nullptr)
        FIDQ_ENGINE_ASSERT((src_unit << 3) >= nbit);
    else
        FIDQ_ENGINE_ASSERT(src_unit == 0);
    if (des != nullptr)
    {
        // A unit must hold a whole scan: 35 bits need at least 5 bytes, since 5 << 3 is 40.
        FIDQ_ENGINE_ASSERT((des_unit << 3) >= nbit);
        std::memset(des, 0, size_t(count) * des_unit);
    }
    else
        FIDQ_ENGINE_ASSERT(des_unit == 0);
    const bool sector_family = m_manager->get_device_fid_algo(device) == SECTOR_FAMILY;
    // Read before the series starts, because this query loads an instruction of its own into the
    // same node.
    const uint32_t queue = sector_family ? get_error_queue_size(device) : 0;
    if (!lock_sld_node(device))
        return false;
    FIDQ_ENGINE_ASSERT(m_sld_info[device].hapi_hub_opened && m_sld_info[device].hapi_node_opened);
    const SLD_NODE_HANDLE node = SLD_NODE_HANDLE(m_sld_info[device].node_handle);
    SLD_ERROR error = SLD_NO_ERROR;
    for (uint32_t k = 0; k < count && !error; ++k)
    {
        uint8_t* out = des != nullptr ? des + size_t(k) * des_unit : nullptr;
        if (sector_family)
        {
            error = sld_node_access_ir(node, IP_NEXT_EMR_ENTRY, nullptr, 0);
            if (!error)
                error = sld_node_access_ir(node, IP_READ_EMR_ARRAY, nullptr, 0);
            // Entries past the end of the queue are not scanned and keep the zeros set above. With
            // a count of 4 and a queue of 2, only the first two are filled.
            if (!error && k < queue)
                error = sld_node_access_dr(node, nbit, nullptr, out, 0);
            continue;
        }
        // A run of zero words (the skip block of a late frame) goes out as
        // one stream of the same scans.
        const uint32_t zeros = des == nullptr ? zero_units(src, k, count, src_unit) : 0;
        // A single zero word is not worth a stream and takes the ordinary scan below.
        if (zeros > 1)
        {
            error = sld_node_access_dr_stream(node, zeros, nbit, 0, nullptr, 0);
            // The loop adds the last step itself: a run of 6 from k = 4 moves k to 9, and the next
            // pass starts at 10.
            k += zeros - 1;
            continue;
        }
        error = sld_node_access_dr(node, nbit, src != nullptr ? src + size_t(k) * src_unit : nullptr, out, 0);
    }
    // One flush for the whole series, which also completes the reads into des, so des must stay
    // valid until this method returns.
    if (!error)
        error = sld_node_flush(node);
    decode_sld_error(error, ALL_DEVICE_ACTIVE);
    return error == SLD_NO_ERROR;
}

// Shared body of run_test_idle and jtag_delay: amount is in clocks or in microseconds depending on
// the flag. The wait is given to the node like a scan and is not flushed here.
bool FIDQ_ENGINE::node_wait(uint32_t device, uint32_t amount, bool clocks)
{
    for (uint32_t i : addressed_devices(device))
    {
        if (!lock_sld_node(i))
            return false;
        FIDQ_ENGINE_ASSERT(m_sld_info[i].hapi_hub_opened && m_sld_info[i].hapi_node_opened);
        const SLD_NODE_HANDLE node = SLD_NODE_HANDLE(m_sld_info[i].node_handle);
        const SLD_ERROR error = clocks ? sld_node_rti(node, amount) : sld_node_delay(node, amount);
        if (error)
        {
            decode_sld_error(error, ALL_DEVICE_ACTIVE);
            return false;
        }
    }
    return true;
}

bool FIDQ_ENGINE::run_test_idle(uint32_t device, uint32_t clocks)
{
    return node_wait(device, clocks, true);
}

bool FIDQ_ENGINE::jtag_delay(uint32_t device, uint32_t microseconds)
{
    return node_wait(device, microseconds, false);
}

bool FIDQ_ENGINE::main_read_system_error()
{
    for (uint32_t i : addressed_devices(ALL_DEVICE_ACTIVE))
    {
        // Up to ten reads per device. A system error found only leads to a warning; the method
        // returns false just for a failed read.
        if (!query_system_error(i, 10, nullptr))
            return false;
        if (m_ip_status[i].system_error)
            fidq_post(MSG_FIDQ_COMMON::W::DEVICE_DETECT_SYSTEM_ERROR(int(i + 1)));
    }
    return true;
}

// Writes pr_data_size bits to each IP below the sector family, so query_info1 must have run first.
// A null key sends the buffer as initial_individual_engine_data prepared it.
bool FIDQ_ENGINE::set_encryption_info(uint32_t device, const uint8_t* key)
{
    for (uint32_t i : addressed_devices(device))
    {
        if (m_manager->get_device_fid_algo(i) >= SECTOR_FAMILY)
            continue;
        const uint32_t bits = m_ip_info[i].pr_data_size;
        bool ok = load_ip_instruction(i, IP_WRITE_ENCRYPTION_INFO, false);
        if (ok)
        {
            initial_individual_engine_data(i, bits, 0);
            // The key must supply whole bytes for the register: 2 for a size of 16 bits, 4 for 32.
            if (key != nullptr)
                std::memcpy(m_data[i].write_data.data(), key, (bits + 7) / 8);
            ok = read_write_engine_data(i);
        }
        reset_engine_data();
        if (!ok)
            return false;
    }
    return true;
}

// Polls until every addressed device shows ready or the tries run out. The return value reports
// only failed accesses, so running out of tries still gives true; the flags in m_ip_status tell
// the difference. Zero tries skips the poll and counts as success.
bool FIDQ_ENGINE::check_pr_ready(uint32_t device, uint32_t tries, bool debug)
{
    if (tries == 0)
    {
        if (debug)
            fidq_common_msg_debug("PR Ready success to go high");
        return true;
    }
    bool ok = true;
    bool ready = false;
    for (uint32_t round = 0; round < tries && ok && !ready; ++round)
    {
        ok = run_test_idle(device, READY_POLL_CLOCKS) && query_ip_status(device, false);
        // Starts from true in each round and is ANDed over the devices, so one device that is not
        // ready is enough for another round.
        ready = true;
        for (uint32_t i : addressed_devices(device))
            ready = ready && m_ip_status[i].ready;
    }
    if (debug && ok)
        fidq_common_msg_debug(ready ? "PR Ready success to go high" : "PR Ready fails to go high");
    return ok;
}

bool FIDQ_ENGINE::main_clear_emr_array(uint32_t device)
{
    for (uint32_t i : addressed_devices(device))
    {
        const uint32_t clear = m_manager->get_device_fid_algo(i) < 2 ? IP_CLEAR_EMR : IP_CLEAR_EMR_ARRAY;
        // Each instruction gets its own flush, so the clear has gone out before the instruction
        // that ends it is loaded.
        if (!load_ip_instruction(i, clear, false) || !flush_sld(i) || !load_ip_instruction(i, IP_CLEAR_EMR_DONE, false) ||
            !flush_sld(i))
            return false;
        // The time is recorded per device, and only after both instructions went through.
        record_process_current_time(i);
    }
    return true;
}

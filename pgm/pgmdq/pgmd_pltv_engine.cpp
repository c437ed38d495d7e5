// The rig engine's hardware selection, locking, chain scans, error
// reporting and scan records.
#include "pgmd_pltv_engine.h"

#include "debughub.h"
#include "messaging.h"
#include "pgmd_common_msgs.h"
#include "pgmd_engine_assert.h"
#include "genutil.h"
#include "pgme_program_device_in_chain.h"
#include "pgme_programmer.h"
#include "threads.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

const unsigned select_by_id_timeout_ms = 20000;
const unsigned select_by_name_timeout_ms = 5000;
const unsigned chain_lock_wait_ms = 10000;
const unsigned device_lock_wait_ms = 1000;
const unsigned port_text_limit = 63;
const char* const application_name = "Zentrel Programmer Fault Injection";

// Posts a catalog message and deletes it.
void post(MSG_POST* message)
{
    std::unique_ptr<MSG_POST> owned(message);
    owned->post();
}

// Holds a chain lock taken by a scan and releases it exactly once, also
// when an internal error unwinds through the scan.
class CHAIN_LOCK_HOLD
{
public:
    explicit CHAIN_LOCK_HOLD(VJI_CHAIN* chain) : m_chain(chain) {}
    ~CHAIN_LOCK_HOLD() { release(); }
    CHAIN_LOCK_HOLD(const CHAIN_LOCK_HOLD&) = delete;
    CHAIN_LOCK_HOLD& operator=(const CHAIN_LOCK_HOLD&) = delete;
    VJI_ERROR release()
    {
        VJI_CHAIN* chain = m_chain;
        m_chain = nullptr;
        return chain ? vji_unlock_chain(chain) : VJI_NO_ERROR;
    }

private:
    VJI_CHAIN* m_chain;
};

// Unlocks and closes a side's opened chain unless it is kept, also when an
// internal error unwinds through the start-up.
class OPEN_HOLD
{
public:
    explicit OPEN_HOLD(VJI_OPEN*& open) : m_open(open) {}
    ~OPEN_HOLD()
    {
        if (m_keep || m_open == nullptr)
            return;
        vji_unlock(m_open);
        vji_close_device(m_open);
        m_open = nullptr;
    }
    OPEN_HOLD(const OPEN_HOLD&) = delete;
    OPEN_HOLD& operator=(const OPEN_HOLD&) = delete;
    void keep() { m_keep = true; }

private:
    VJI_OPEN*& m_open;
    bool m_keep = false;
};

}  // namespace

PGMD_PLTV_ENGINE::PGMD_PLTV_ENGINE()
{
    for (std::string& power : m_slot_power)
        power = "1.8";
    m_programmer = new (std::nothrow) PGME_PROGRAMMER();
    PGMD_ENGINE_ASSERT(m_programmer != nullptr, "m_programmer != NULL");
}

PGMD_PLTV_ENGINE::~PGMD_PLTV_ENGINE()
{
    delete m_programmer;
    unlock_hardware(true);
    unlock_hardware(false);
    delete m_pellam_hardware;
    delete m_dut_hardware;
    mem_new_pellam(false);
    set_dut_count(0);
}

// ---------------------------------------------------------------- selection

std::string PGMD_PLTV_ENGINE::display_name(const VJI_HARDWARE& hardware)
{
    std::string name = hardware.hw_name ? hardware.hw_name : "";
    if (hardware.server && *hardware.server)
        name += std::string(" on ") + hardware.server;
    if (hardware.port && *hardware.port)
    {
        std::string port = std::string(hardware.port).substr(0, port_text_limit);
        port = port.substr(0, port.find('@'));
        name += " [" + port + "]";
    }
    return name;
}

bool PGMD_PLTV_ENGINE::set_vji_hardware(bool dut, unsigned hardware_id)
{
    VJI_HARDWARE*& hardware = side_hardware(dut);
    delete hardware;
    hardware = new VJI_HARDWARE{};
    std::string name = "No Hardware";
    unsigned id = 0;
    if (vji_find_hardware(hardware_id, hardware, select_by_id_timeout_ms) == VJI_NO_ERROR)
    {
        name = display_name(*hardware);
        id = hardware->persistent_id;
    }
    PGMD_ENGINE_ASSERT(m_programmer != nullptr, "m_programmer != NULL");
    m_hardware_set = m_programmer->set_hardware(id);
    if (!m_hardware_set)
    {
        name = "No Hardware";
        id = 0;
    }
    (dut ? m_dut_hardware_name : m_pellam_hardware_name) = name;
    (dut ? m_dut_hardware_id : m_pellam_hardware_id) = id;
    return m_hardware_set;
}

bool PGMD_PLTV_ENGINE::set_vji_hardware(bool dut, const std::string& hardware_name)
{
    VJI_HARDWARE found{};
    const VJI_ERROR result = vji_find_hardware(hardware_name.c_str(), &found, select_by_name_timeout_ms);
    if (result == VJI_NO_ERROR)
        return set_vji_hardware(dut, found.persistent_id);
    if (result == VJI_MULTIPLE_HARDWARE)
        post(MSG_PGMD_COMMON::E::MULTIPLE_HARDWARE(dut ? "DUT" : "TRELVIN"));
    return false;
}

// ---------------------------------------------------------------- locking

VJI_CHAIN* PGMD_PLTV_ENGINE::side_chain(bool dut)
{
    VJI_HARDWARE* hardware = side_hardware(dut);
    return hardware ? hardware->chain_id : nullptr;
}

bool PGMD_PLTV_ENGINE::request_hardware(VJI_HARDWARE* hardware)
{
    const VJI_ERROR result = vji_lock_chain(hardware ? hardware->chain_id : nullptr, chain_lock_wait_ms);
    if (result == VJI_NO_ERROR)
        return true;
    decode_error(result);
    return false;
}

bool PGMD_PLTV_ENGINE::release_hardware(bool dut)
{
    const VJI_ERROR result = vji_unlock_chain(dut ? m_dut_chain : m_pellam_chain);
    if (result == VJI_NO_ERROR)
        return true;
    decode_error(result);
    return false;
}

bool PGMD_PLTV_ENGINE::lock_hardware(bool dut)
{
    VJI_CHAIN* chain = side_chain(dut);
    (dut ? m_dut_chain : m_pellam_chain) = chain;
    VJI_OPEN*& device = side_device(dut);
    VJI_ERROR result = vji_lock_chain(chain, chain_lock_wait_ms);
    if (result != VJI_NO_ERROR)
    {
        decode_error(result);
        return false;
    }
    {
        CHAIN_LOCK_HOLD chain_lock(chain);
        result = vji_open_entire_device_chain(chain, &device, VJI_CHAIN_JTAG, application_name);
        if (result != VJI_NO_ERROR)
        {
            device = nullptr;
            chain_lock.release();
            decode_error(result);
            return false;
        }
        result = chain_lock.release();
    }
    // A side that did not start leaves its chain closed.
    OPEN_HOLD open(device);
    if (result != VJI_NO_ERROR)
    {
        decode_error(result);
        return false;
    }
    result = vji_lock(device, device_lock_wait_ms, VJI_PACK_STREAM);
    if (result != VJI_NO_ERROR)
    {
        decode_error(result);
        return false;
    }
    open.keep();
    side_locked(dut) = true;
    return true;
}

bool PGMD_PLTV_ENGINE::unlock_hardware(bool dut)
{
    bool& locked = side_locked(dut);
    if (!locked)
        return true;
    locked = false;
    VJI_OPEN*& device = side_device(dut);
    const VJI_ERROR unlocked = vji_unlock(device);
    const VJI_ERROR closed = vji_close_device(device);
    device = nullptr;
    return unlocked == VJI_NO_ERROR && closed == VJI_NO_ERROR;
}

// ---------------------------------------------------------------- errors

void PGMD_PLTV_ENGINE::decode_error(VJI_ERROR code)
{
    switch (code)
    {
    case 0:
    case 80:
        return;
    case 2:
        return post(MSG_PGMD_COMMON::E::NOT_RESPONDING());
    case 32:
        return post(MSG_PGMD_COMMON::E::UNKNOWN_HARDWARE());
    case 36:
    case 88:
        return post(MSG_PGMD_COMMON::E::CHAIN_IN_USE());
    case 43:
    case 50:
    {
        const char* txt = vji_get_error_info();
        PGMD_ENGINE_ASSERT(txt != nullptr, "txt != NULL");
        return post(MSG_PGMD_COMMON::E::DEVICE_IN_USE(txt));
    }
    case 81:
        return post(MSG_PGMD_COMMON::E::NET_DOWN());
    case 82:
        return post(MSG_PGMD_COMMON::I::SERVER_ERROR());
    case 83:
        return post(MSG_PGMD_COMMON::E::OUT_OF_MEMORY());
    case 85:
        return post(MSG_PGMD_COMMON::E::PORT_IN_USE());
    case 86:
        return post(MSG_PGMD_COMMON::E::SERVER_HARDWARE_UNAVAILABLE());
    case 87:
        return post(MSG_PGMD_COMMON::E::BAD_JTAG_CHAIN());
    default:
        return post(MSG_PGMD_COMMON::E::UNEXPECTED_ERROR(static_cast<int>(code)));
    }
}

void PGMD_PLTV_ENGINE::display_hardware_error(bool dut)
{
    const std::string side = dut ? "DUT" : "Pellam";
    const std::string& name = dut ? m_dut_hardware_name : m_pellam_hardware_name;
    if (m_hardware_error & HARDWARE_ERROR_REQUEST)
        post(MSG_PGMD_COMMON::E::HARDWARE_STARTUP_ERROR("request", side, name));
    if (m_hardware_error & HARDWARE_ERROR_LOCK)
        post(MSG_PGMD_COMMON::E::HARDWARE_STARTUP_ERROR("lock", side, name));
}

// ---------------------------------------------------------------- chain

VJI_DEVICE* PGMD_PLTV_ENGINE::scan_chain(bool dut, unsigned& count, VJI_ERROR& error)
{
    VJI_CHAIN* chain = side_chain(dut);
    pgmd_common_msg_debug("request_hardware(%d): Requesting hardware", dut ? 1 : 0);
    error = vji_lock_chain(chain, chain_lock_wait_ms);
    if (error != VJI_NO_ERROR)
    {
        pgmd_common_msg_debug("Error locking chain");
        return nullptr;
    }
    CHAIN_LOCK_HOLD chain_lock(chain);
    return read_chain(chain, count, error);
}

// The chain's devices while its lock is held, as the chain is now: the
// list the JTAG server kept of an earlier scan would pass a chain that has
// broken since (a stuck TDO, a device gone).
VJI_DEVICE* PGMD_PLTV_ENGINE::read_chain(VJI_CHAIN* chain, unsigned& count, VJI_ERROR& error)
{
    count = 0;
    if ((error = vji_scan_device_chain(chain)) != VJI_NO_ERROR)
    {
        pgmd_common_msg_debug("Error scanning device chain");
        return nullptr;
    }
    error = vji_read_device_chain(chain, &count, nullptr, true);
    if (error != VJI_BUFFER_TOO_SMALL)
        return nullptr;
    std::unique_ptr<VJI_DEVICE[]> devices(new (std::nothrow) VJI_DEVICE[count]);
    if (!devices)
    {
        pgmd_common_msg_debug("Out of Memory");
        return nullptr;
    }
    if ((error = vji_read_device_chain(chain, &count, devices.get(), true)) != VJI_NO_ERROR)
    {
        pgmd_common_msg_debug("Error reading device chain");
        return nullptr;
    }
    return count == 0 ? nullptr : devices.release();
}

// ---------------------------------------------------------------- records

void PGMD_PLTV_ENGINE::release_record(PGMD_PLTV_MANAGER_DATA& record)
{
    delete[] record.write_data;
    delete[] record.read_data;
    record.write_data = nullptr;
    record.read_data = nullptr;
    record.write_count = 0;
    record.read_count = 0;
}

void PGMD_PLTV_ENGINE::set_dut_count(unsigned count)
{
    for (unsigned i = 0; m_dut_data && i < m_dut_count; ++i)
        release_record(m_dut_data[i]);
    delete[] m_dut_data;
    m_dut_data = count > 0 ? new PGMD_PLTV_MANAGER_DATA[count]() : nullptr;
    m_dut_count = count;
}

void PGMD_PLTV_ENGINE::mem_new_pellam(bool create)
{
    if (m_pellam_data)
        release_record(*m_pellam_data);
    delete m_pellam_data;
    m_pellam_data = create ? new PGMD_PLTV_MANAGER_DATA() : nullptr;
}

void PGMD_PLTV_ENGINE::mem_new_member()
{
}

void PGMD_PLTV_ENGINE::mem_delete_member()
{
    delete[] m_dut_data;
    m_dut_data = nullptr;
    delete m_pellam_data;
    m_pellam_data = nullptr;
}

namespace {

bool is_empty(const PGMD_PLTV_MANAGER_DATA& record)
{
    return record.write_count == 0 && record.write_data == nullptr && record.read_count == 0 &&
           record.read_data == nullptr;
}

}  // namespace

void PGMD_PLTV_ENGINE::check_null_dut_data()
{
    PGMD_ENGINE_ASSERT(m_dut_count > 0, "m_dut_count > 0");
    PGMD_ENGINE_ASSERT(m_dut_data != nullptr, "m_dut_data != NULL");
    for (unsigned i = 0; i < m_dut_count; ++i)
        PGMD_ENGINE_ASSERT(is_empty(m_dut_data[i]), "m_dut_data[i] is empty");
}

void PGMD_PLTV_ENGINE::check_null_pellam_data()
{
    PGMD_ENGINE_ASSERT(m_pellam_data != nullptr, "m_pellam_data != NULL");
    PGMD_ENGINE_ASSERT(is_empty(*m_pellam_data), "m_pellam_data is empty");
}

// ---------------------------------------------------------------- scan records

namespace {

const unsigned ir_length = 10;
const unsigned instruction_idcode = 6;
const unsigned instruction_user0 = 12;
const unsigned instruction_user1 = 14;
const unsigned instruction_bypass = 0x3FF;
const unsigned hub_word_bits = 32;
const unsigned hub_nibble_bits = 4;
const unsigned serial_flash_loader_kind = 4;
const unsigned least_loader_ir_length = 12;
const unsigned least_loader_version = 3;

unsigned bytes_for(unsigned bits)
{
    return (bits + 7) / 8;
}

bool bit_of(const uint8_t* buffer, unsigned bit)
{
    return (buffer[bit / 8] >> (bit % 8)) & 1;
}

void set_bit(uint8_t* buffer, unsigned bit)
{
    buffer[bit / 8] = uint8_t(buffer[bit / 8] | (1u << (bit % 8)));
}

unsigned bit_length(unsigned value)
{
    unsigned length = 0;
    for (; value != 0; value >>= 1)
        ++length;
    return length;
}

// Scan buffers of one side scan, released when it ends.
struct SCAN_BUFFERS
{
    std::unique_ptr<uint8_t[]> written;
    std::unique_ptr<uint8_t[]> captured;
};

}  // namespace

PGMD_PLTV_MANAGER_DATA& PGMD_PLTV_ENGINE::record(bool dut, unsigned active)
{
    if (!dut)
    {
        PGMD_ENGINE_ASSERT(m_pellam_data != nullptr, "m_pellam_data != NULL");
        return *m_pellam_data;
    }
    PGMD_ENGINE_ASSERT(active < m_dut_count && m_dut_data != nullptr, "active < m_dut_count");
    return m_dut_data[active];
}

void PGMD_PLTV_ENGINE::reset_manager_data(bool dut, unsigned active)
{
    if (dut && active == PGMD_ALL_DUTS)
    {
        for (unsigned i = 0; m_dut_data && i < m_dut_count; ++i)
            release_record(m_dut_data[i]);
        return;
    }
    release_record(record(dut, active));
}

void PGMD_PLTV_ENGINE::initial_manager_data(bool dut, unsigned write_count, unsigned read_count, uint64_t value,
                                            unsigned active)
{
    PGMD_ENGINE_ASSERT(value == 0 || write_count <= 64, "write_count >= 0 && write_count <= 64");
    reset_manager_data(dut, active);
    PGMD_PLTV_MANAGER_DATA& data = record(dut, active);
    data.write_count = write_count;
    data.read_count = read_count;
    if (write_count)
        data.write_data = new uint8_t[bytes_for(write_count)]();
    if (read_count)
        data.read_data = new uint8_t[bytes_for(read_count)]();
    for (unsigned i = 0; i < write_count && i < 64; ++i)
        if ((value >> i) & 1)
            set_bit(data.write_data, i);
}

bool PGMD_PLTV_ENGINE::run_scan(bool dut, bool instruction, unsigned length, const uint8_t* written,
                                uint8_t* captured)
{
    VJI_OPEN* device = side_device(dut);
    const VJI_ERROR result =
        instruction ? vji_access_ir(device, length, written, captured, 0)
                    : vji_access_dr(device, length, VJI_DR_WAIT, 0, written ? length : 0, written, 0,
                                    captured ? length : 0, captured);
    if (result == VJI_NO_ERROR)
        return true;
    if (result == VJI_BAD_JTAG_CHAIN)
    {
        pgmd_common_msg_debug("Bypass VJI_BAD_JTAG_CHAIN error");
        return true;
    }
    decode_error(result);
    return false;
}

namespace {

// A record has a buffer exactly where it has a count; the condition names
// the record as the engine's field does ("m_pellam_data->", "m_dut_data[i].").
void check_buffers(const PGMD_PLTV_MANAGER_DATA& data, const std::string& field)
{
    const bool writes = data.write_count != 0, reads = data.read_count != 0;
    const std::string write_text = field + (writes ? "write_data != NULL" : "write_data == NULL");
    const std::string read_text = field + (reads ? "read_data != NULL" : "read_data == NULL");
    PGMD_ENGINE_ASSERT((data.write_data != nullptr) == writes, write_text.c_str());
    PGMD_ENGINE_ASSERT((data.read_data != nullptr) == reads, read_text.c_str());
}

}  // namespace

bool PGMD_PLTV_ENGINE::read_write_manager_data(bool dut, bool instruction)
{
    return dut ? read_write_duts(instruction) : read_write_pellam(instruction);
}

bool PGMD_PLTV_ENGINE::read_write_pellam(bool instruction)
{
    PGMD_ENGINE_ASSERT(m_pellam_data != nullptr, "m_pellam_data != NULL");
    const PGMD_PLTV_MANAGER_DATA& data = *m_pellam_data;
    PGMD_ENGINE_ASSERT(data.write_count || data.read_count, "Invalid manager data");
    if (data.write_count && data.read_count)
        PGMD_ENGINE_ASSERT(data.write_count == data.read_count,
                           "m_pellam_data->write_count == m_pellam_data->read_count");
    check_buffers(data, "m_pellam_data->");
    const unsigned length = data.write_count ? data.write_count : data.read_count;
    return run_scan(false, instruction, length, data.write_data, data.read_data);
}

bool PGMD_PLTV_ENGINE::read_write_duts(bool instruction)
{
    unsigned write_total_bit = 0, read_total_bit = 0;
    bool writes = false, reads = false;
    for (unsigned i = 0; m_dut_data && i < m_dut_count; ++i)
    {
        const PGMD_PLTV_MANAGER_DATA& data = m_dut_data[i];
        write_total_bit += data.write_count ? data.write_count : 1;
        read_total_bit += data.read_count ? data.read_count : 1;
        writes = writes || data.write_count;
        reads = reads || data.read_count;
        check_buffers(data, "m_dut_data[i].");
    }
    PGMD_ENGINE_ASSERT(writes || reads, "Invalid manager data");
    if (writes && reads)
    {
        PGMD_ENGINE_ASSERT(write_total_bit == read_total_bit, "write_total_bit == read_total_bit");
        for (unsigned i = 0; i < m_dut_count; ++i)
            PGMD_ENGINE_ASSERT(m_dut_data[i].write_count == m_dut_data[i].read_count,
                               "m_dut_data[i].write_count == m_dut_data[i].read_count");
    }
    const unsigned total_bit = writes ? write_total_bit : read_total_bit;
    SCAN_BUFFERS buffers;
    if (writes)
    {
        buffers.written.reset(new uint8_t[bytes_for(total_bit)]());
        unsigned bit_index = 0;
        for (unsigned i = m_dut_count; i-- > 0;)
        {
            const PGMD_PLTV_MANAGER_DATA& data = m_dut_data[i];
            uint8_t* combined = buffers.written.get();
            manipulate_array(data.write_count, &combined, data.write_data, bit_index, 0);
            bit_index += data.write_count ? data.write_count : 1;
        }
        PGMD_ENGINE_ASSERT(bit_index == total_bit, "bit_index == total_bit");
    }
    if (reads)
        buffers.captured.reset(new uint8_t[bytes_for(total_bit)]());
    if (!run_scan(true, instruction, total_bit, buffers.written.get(), buffers.captured.get()))
        return false;
    if (reads)
    {
        unsigned bit_index = 0;
        for (unsigned i = m_dut_count; i-- > 0;)
        {
            PGMD_PLTV_MANAGER_DATA& data = m_dut_data[i];
            manipulate_array(data.read_count, &data.read_data, buffers.captured.get(), 0, bit_index);
            bit_index += data.read_count ? data.read_count : 1;
        }
        PGMD_ENGINE_ASSERT(bit_index == total_bit, "bit_index == total_bit");
    }
    return true;
}

// ---------------------------------------------------------------- bits

void PGMD_PLTV_ENGINE::manipulate_array(unsigned count, uint8_t** destination, const uint8_t* source,
                                        unsigned destination_bit, unsigned source_bit)
{
    for (unsigned k = 0; k < count; ++k)
        if (bit_of(source, source_bit + k))
            set_bit(*destination, destination_bit + k);
}

uint64_t PGMD_PLTV_ENGINE::extract_qword_from_byte_array(const uint8_t* buffer, unsigned first, unsigned size)
{
    PGMD_ENGINE_ASSERT(size > 0 && size <= 64, "size > 0 && size <= 64");
    uint64_t value = 0;
    for (unsigned k = 0; k < size; ++k)
        value |= uint64_t(bit_of(buffer, first + k)) << k;
    return value;
}

uint32_t PGMD_PLTV_ENGINE::extract_dword_from_byte_array(const uint8_t* buffer, unsigned first, unsigned size)
{
    PGMD_ENGINE_ASSERT(size > 0 && size <= 32, "size > 0 && size <= 32");
    return uint32_t(extract_qword_from_byte_array(buffer, first, size));
}

uint32_t PGMD_PLTV_ENGINE::extract_dword_from_qword(uint64_t value, unsigned first, unsigned size)
{
    PGMD_ENGINE_ASSERT(size > 0 && size <= 32 && first < 64, "size > 0 && size <= 32");
    return uint32_t((value >> first) & ((uint64_t(1) << size) - 1));
}

// ---------------------------------------------------------------- instruction loads

bool PGMD_PLTV_ENGINE::reset_jtag_tap(bool dut)
{
    const uint8_t tms = 0xFF, tdi = 0x00;
    const VJI_ERROR result = vji_any_sequence(side_device(dut), 8, &tdi, &tms, nullptr);
    if (result == VJI_NO_ERROR)
        return true;
    decode_error(result);
    return false;
}

bool PGMD_PLTV_ENGINE::load_jtag_instruction(bool dut, unsigned instruction, unsigned active)
{
    if (!dut)
    {
        initial_manager_data(false, ir_length, 0, instruction, 0);
        const bool loaded = read_write_manager_data(false, true);
        reset_manager_data(false, 0);
        return loaded;
    }
    PGMD_ENGINE_ASSERT(active != PGMD_ALL_DUTS, "Pellam Trelvin currently does not support multiple active dut");
    for (unsigned i = 0; i < m_dut_count; ++i)
        initial_manager_data(true, ir_length, 0, i == active ? instruction : instruction_bypass, i);
    const bool loaded = read_write_manager_data(true, true);
    reset_manager_data(true, PGMD_ALL_DUTS);
    return loaded;
}

bool PGMD_PLTV_ENGINE::load_jtag_virtual_instruction(bool dut, unsigned instruction, unsigned active, bool capture,
                                                     bool select_data)
{
    if (!load_jtag_instruction(dut, instruction_user1, active))
    {
        reset_manager_data(dut, active);
        return false;
    }
    PGMD_PLTV_MANAGER_DATA& data = record(dut, active);
    const unsigned m = data.virtual_ir_length;
    const unsigned width = m + data.address_bits;
    uint64_t value = 0;
    for (unsigned i = 0; i < width && i < 64; ++i)
    {
        const unsigned bit = i < m ? (instruction >> i) & 1 : (data.node_address >> (i - m)) & 1;
        value |= uint64_t(bit) << i;
    }
    initial_manager_data(dut, width, capture ? width : 0, value, active);
    const bool scanned = read_write_manager_data(dut, false);
    reset_manager_data(dut, active);
    if (scanned && select_data)
        return load_jtag_instruction(dut, instruction_user0, active);
    return scanned;
}

// ---------------------------------------------------------------- hub nodes

// One 32-bit information word of the hub, read as eight 4-bit captures.
bool PGMD_PLTV_ENGINE::read_nibble_word(bool dut, unsigned active, uint32_t& word)
{
    word = 0;
    for (unsigned i = 0; i < hub_word_bits / hub_nibble_bits; ++i)
    {
        initial_manager_data(dut, dut ? hub_nibble_bits : 0, hub_nibble_bits, 0, active);
        if (!read_write_manager_data(dut, false))
            return false;
        word |= extract_dword_from_byte_array(record(dut, active).read_data, 0, hub_nibble_bits)
                << (i * hub_nibble_bits);
    }
    return true;
}

bool PGMD_PLTV_ENGINE::walk_nodes(bool dut, unsigned active, unsigned node_id)
{
    if (!load_jtag_instruction(dut, instruction_user1, active))
        return false;
    initial_manager_data(dut, hub_word_bits, 0, 0, active);
    if (!read_write_manager_data(dut, false))
        return false;
    PGMD_PLTV_MANAGER_DATA& data = record(dut, active);
    uint32_t hub = 0;
    if (!load_jtag_instruction(dut, instruction_user0, active) || !read_nibble_word(dut, active, hub))
    {
        post(MSG_PGMD_COMMON::E::IP_NOT_FOUND());
        return false;
    }
    const SLD_HUB_WORD hub_word = sld_decode_hub_word(hub);
    data.virtual_ir_length = hub_word.ir_length;
    const unsigned nodes = hub_word.node_count;
    data.address_bits = bit_length(nodes);
    for (unsigned k = 0; k < nodes; ++k)
    {
        uint32_t node = 0;
        if (!read_nibble_word(dut, active, node))
            break;
        const SLD_NODE_INFO info = sld_decode_node_word(node);
        if (info.node_id == node_id && hub_word.manufacturer == SLD_MANUFACTURER_ID)
        {
            data.node_address = k + 1;
            data.node_version = info.version;
            pgmd_common_msg_debug(
                "Pellam device has %d nodes (extra %d bits), which active IP at node %d, hub ir length is %d",
                int(nodes), int(data.address_bits), int(data.node_address), int(data.virtual_ir_length));
            return true;
        }
    }
    post(MSG_PGMD_COMMON::E::IP_NOT_FOUND());
    return false;
}

bool PGMD_PLTV_ENGINE::determine_sld_node(bool dut, unsigned active, unsigned node_id)
{
    record(dut, active);  // refuses a missing record before anything is scanned
    const bool found = walk_nodes(dut, active, node_id);
    reset_manager_data(dut, dut ? PGMD_ALL_DUTS : 0);
    return found;
}

bool PGMD_PLTV_ENGINE::determine_dut_sld_node(unsigned active, unsigned loader_kind)
{
    if (!determine_sld_node(true, active, loader_kind))
        return false;
    PGMD_ENGINE_ASSERT(loader_kind == serial_flash_loader_kind, "Unsupported IP");
    const PGMD_PLTV_MANAGER_DATA& data = record(true, active);
    if (data.virtual_ir_length < least_loader_ir_length)
    {
        post(MSG_PGMD_COMMON::E::INVALID_VIRTUAL_IR_LENGTH(int(least_loader_ir_length),
                                                           int(data.virtual_ir_length)));
        return false;
    }
    PGMD_ENGINE_ASSERT(data.node_version >= least_loader_version, "Only support version 3 and above SFL");
    return true;
}

// ---------------------------------------------------------------- data registers

// The record is released after the read, so that between operations the
// records hold no buffers.
bool PGMD_PLTV_ENGINE::write_read_dr_data(bool dut, unsigned write_count, unsigned read_count, uint64_t value,
                                          uint64_t* read_value, unsigned active)
{
    initial_manager_data(dut, write_count, read_count, value, active);
    const bool scanned = read_write_manager_data(dut, false);
    if (read_count == 0 || !scanned)
        return scanned;
    PGMD_ENGINE_ASSERT(read_value != nullptr, "read_value != NULL");
    *read_value = 0;
    *read_value = extract_qword_from_byte_array(record(dut, active).read_data, 0, read_count);
    reset_manager_data(dut, active);
    return true;
}

bool PGMD_PLTV_ENGINE::read_dr_data(bool dut, unsigned read_count, uint8_t* read_data, unsigned active)
{
    PGMD_ENGINE_ASSERT(read_count > 0, "read_count > 0");
    initial_manager_data(dut, 0, read_count, 0, active);
    if (!read_write_manager_data(dut, false))
        return false;
    PGMD_ENGINE_ASSERT(read_data != nullptr, "read_data != NULL");
    std::memcpy(read_data, record(dut, active).read_data, bytes_for(read_count));
    reset_manager_data(dut, active);
    return true;
}

// ---------------------------------------------------------------- raw sequences

void PGMD_PLTV_ENGINE::calculate_transition_param(uint8_t& tms, uint8_t& tck, PGMD_VJI_STATE from, PGMD_VJI_STATE to)
{
    tms = tap_transition_tms[from][to];
    tck = tap_transition_tck[from][to];
}

namespace {

// The TMS walk of a multi-scan sequence, and where each scan's data starts.
struct DR_WALK
{
    std::vector<bool> tms;
    std::vector<unsigned> data_start;

    void move(PGMD_VJI_STATE from, PGMD_VJI_STATE to)
    {
        uint8_t bits = 0, clocks = 0;
        PGMD_PLTV_ENGINE::calculate_transition_param(bits, clocks, from, to);
        for (unsigned k = 0; k < clocks; ++k)
            tms.push_back((bits >> k) & 1);
    }
};

DR_WALK plan_dr_walk(unsigned single_nbit, unsigned count, unsigned lead, unsigned trail, bool stay)
{
    DR_WALK walk;
    PGMD_VJI_STATE state = PGMD_VJI_RUN_TEST_IDLE;
    for (unsigned i = 0; i < count; ++i)
    {
        walk.move(state, PGMD_VJI_SHIFT_DR);
        walk.data_start.push_back(unsigned(walk.tms.size()) + lead);
        const unsigned shift = lead + single_nbit + trail;
        for (unsigned k = 0; k < shift; ++k)
            walk.tms.push_back(k + 1 == shift);
        if (i + 1 < count && stay)
            state = PGMD_VJI_EXIT1_DR;
        else
        {
            walk.move(PGMD_VJI_EXIT1_DR, PGMD_VJI_RUN_TEST_IDLE);
            state = PGMD_VJI_RUN_TEST_IDLE;
        }
    }
    return walk;
}

}  // namespace

bool PGMD_PLTV_ENGINE::pgmd_dr_multiple_access(VJI_OPEN* device, unsigned single_nbit, unsigned count,
                                               const uint8_t* src, uint8_t** des, unsigned src_unit,
                                               unsigned des_unit, unsigned lead, unsigned trail, bool stay)
{
    if (src)
        PGMD_ENGINE_ASSERT((src_unit << 3) >= single_nbit, "(src_unit << 3) >= single_nbit");
    else
        PGMD_ENGINE_ASSERT(src_unit == 0, "src_unit == 0");
    if (des)
    {
        PGMD_ENGINE_ASSERT((*des) != nullptr, "(*des_data) != NULL");
        PGMD_ENGINE_ASSERT((des_unit << 3) >= single_nbit, "(des_unit << 3) >= single_nbit");
        std::memset(*des, 0, size_t(count) * des_unit);
    }
    else
        PGMD_ENGINE_ASSERT(des_unit == 0, "des_unit == 0");
    if (vji_run_test_idle(device, 1) != VJI_NO_ERROR)
        return false;
    const DR_WALK walk = plan_dr_walk(single_nbit, count, lead, trail, stay);
    const unsigned tck = unsigned(walk.tms.size());
    PGMD_ENGINE_ASSERT(count > 0 && tck > 0, "tck > 0");
    std::vector<uint8_t> tms(bytes_for(tck)), tdi(src ? bytes_for(tck) : 0), tdo(des ? bytes_for(tck) : 0);
    for (unsigned k = 0; k < tck; ++k)
        if (walk.tms[k])
            set_bit(tms.data(), k);
    for (unsigned i = 0; src && i < count; ++i)
    {
        uint8_t* line = tdi.data();
        manipulate_array(single_nbit, &line, src, walk.data_start[i], i * src_unit * 8);
    }
    if (vji_any_sequence(device, tck, src ? tdi.data() : nullptr, tms.data(), des ? tdo.data() : nullptr) !=
        VJI_NO_ERROR)
        return false;
    for (unsigned i = 0; des && i < count; ++i)
        manipulate_array(single_nbit, des, tdo.data(), i * des_unit * 8, walk.data_start[i]);
    return true;
}

// ---------------------------------------------------------------- start-up

namespace {

const unsigned rig_ip_node_id = 15;
const unsigned least_rig_ir_length = 8;

// Unlocks a side that an operation started, also when an internal error
// unwinds through it, so that no lock outlives the operation.
class SIDE_HOLD
{
public:
    SIDE_HOLD(PGMD_PLTV_ENGINE& engine, bool dut) : m_engine(engine), m_dut(dut) {}
    ~SIDE_HOLD() { m_engine.unlock_hardware(m_dut); }
    SIDE_HOLD(const SIDE_HOLD&) = delete;
    SIDE_HOLD& operator=(const SIDE_HOLD&) = delete;

private:
    PGMD_PLTV_ENGINE& m_engine;
    bool m_dut;
};

}  // namespace

bool PGMD_PLTV_ENGINE::startup_hardware(bool dut, bool find_node)
{
    if (m_hardware_error != 0)
        return false;
    // A side still held from an operation that did not end is let go first.
    unlock_hardware(dut);
    VJI_HARDWARE* hardware = side_hardware(dut);
    // The chain lock is only a probe; a lock the request did not take is
    // not released (that would post a second, wrong error).
    if (request_hardware(hardware))
    {
        (dut ? m_dut_chain : m_pellam_chain) = hardware->chain_id;
        release_hardware(dut);
    }
    else
        m_hardware_error |= HARDWARE_ERROR_REQUEST;
    if (m_hardware_error == 0 && !lock_hardware(dut))
    {
        m_hardware_error |= HARDWARE_ERROR_LOCK;
        unlock_hardware(dut);
        release_hardware(dut);
    }
    if (m_hardware_error == 0 && !dut && find_node && !determine_pellam_sld_node())
        m_hardware_error |= HARDWARE_ERROR_NO_IP;
    return m_hardware_error == 0;
}

bool PGMD_PLTV_ENGINE::determine_pellam_sld_node()
{
    PGMD_PLTV_MANAGER_DATA& rig = record(false, 0);
    rig.virtual_ir_length = rig.address_bits = rig.node_address = rig.node_version = 0;
    if (!determine_sld_node(false, 0, rig_ip_node_id))
        return false;
    if (rig.virtual_ir_length < least_rig_ir_length)
    {
        post(MSG_PGMD_COMMON::E::INVALID_VIRTUAL_IR_LENGTH(int(least_rig_ir_length), int(rig.virtual_ir_length)));
        return false;
    }
    const bool no_slot[4] = {};
    pellam_set_config_dut_index(no_slot, false);  // the rig drives no slot's pins until asked
    return true;
}

bool PGMD_PLTV_ENGINE::dut_read_jtag_id(uint32_t& id, unsigned active)
{
    id = 0;
    SIDE_HOLD side(*this, true);
    if (!startup_hardware(true, false))
    {
        display_hardware_error(true);
        return false;
    }
    if (!load_jtag_instruction(true, instruction_idcode, active))
        return false;
    uint64_t value = 0;
    if (!write_read_dr_data(true, 0, hub_word_bits, 0, &value, active))
        return false;
    id = uint32_t(value);
    return true;
}

bool PGMD_PLTV_ENGINE::configure_pellam_image()
{
    const std::string image = gen_get_unshipped_data_fullpath() + "/pgm_db/pellam_trelvin_simple_default_image.sof";
    unsigned progress = 0;
    const unsigned the_device_itself = 0xFFFFFFFF;
    return pgme_program_device_in_chain(m_pellam_hardware_id, 0, image.c_str(), &progress, the_device_itself, nullptr);
}

// ---------------------------------------------------------------- rig IP

namespace {

const uint64_t power_off_word = 0x5555555555555555ull;
const unsigned power_bits = 48;
const unsigned slot_count = 4;
const unsigned nstatus_readings = 20;
const unsigned usermode_idle_clocks = 256;
const unsigned instruction_nconfig = 1;
const unsigned condone_readings_at_once = 10;

}  // namespace

bool PGMD_PLTV_ENGINE::pellam_simply_write(unsigned instruction, unsigned width, uint64_t value, bool restore)
{
    if (!load_jtag_virtual_instruction(false, instruction, PGMD_ALL_DUTS, false, false) ||
        !load_jtag_instruction(false, instruction_user0, 0))
        return false;
    initial_manager_data(false, width, 0, value, 0);
    const bool written = read_write_manager_data(false, false);
    reset_manager_data(false, 0);
    if (written && restore)
        return load_jtag_virtual_instruction(false, PGMD_PELLAM_IP_IDLE, PGMD_ALL_DUTS, true, false);
    return written;
}

bool PGMD_PLTV_ENGINE::pellam_simply_read(unsigned instruction, unsigned count, uint64_t& value, unsigned idle)
{
    value = 0;
    PGMD_ENGINE_ASSERT(count > 0 && count <= 64, "count > 0 && count <=64");
    if (!load_jtag_virtual_instruction(false, instruction, PGMD_ALL_DUTS, false, false))
        return false;
    if (idle != 0 && vji_run_test_idle(m_pellam_device, idle) != VJI_NO_ERROR)
        return false;
    if (!load_jtag_instruction(false, instruction_user0, 0))
        return false;
    initial_manager_data(false, 0, count, 0, 0);
    const bool read = read_write_manager_data(false, false);
    PGMD_ENGINE_ASSERT(m_pellam_data->read_count == count, "m_pellam_data->read_count == count");
    if (read)
        value = extract_qword_from_byte_array(m_pellam_data->read_data, 0, count);
    reset_manager_data(false, 0);
    return read;
}

bool PGMD_PLTV_ENGINE::pellam_set_config_dut_index(const bool slots[4], bool flag)
{
    uint64_t mask = 0;
    for (unsigned k = 0; k < slot_count; ++k)
        mask |= slots[k] ? 1u << k : 0;
    if (mask != 0 && flag)
        mask |= 0x10;
    return pellam_simply_write(PGMD_PELLAM_IP_CONFIG_DUT_INDEX, 8, mask, false);
}

bool PGMD_PLTV_ENGINE::pellam_preload_dut_data(uint32_t word)
{
    return pellam_simply_write(PGMD_PELLAM_IP_DATA_X32, 32, word, false);
}

bool PGMD_PLTV_ENGINE::powercntl_pellam(bool on)
{
    const uint64_t low_bits = (uint64_t(1) << power_bits) - 1;
    return pellam_simply_write(PGMD_PELLAM_IP_POWER, power_bits, on ? 0 : power_off_word & low_bits, true);
}

bool PGMD_PLTV_ENGINE::pellam_read_dut_count(bool** is_dut, uint32_t** id)
{
    PGMD_ENGINE_ASSERT(is_dut && id && *is_dut && *id, "(*is_dut) != NULL && (*id) != NULL");
    SIDE_HOLD side(*this, false);
    if (!startup_hardware(false, true))
    {
        display_hardware_error(false);
        return false;
    }
    uint64_t value = 0;
    if (!powercntl_pellam(true) || !pellam_simply_read(PGMD_PELLAM_IP_SLOT_INFO, 16, value, 0))
        return false;
    for (unsigned k = 0; k < slot_count; ++k)
    {
        const unsigned field = unsigned(value >> (4 * k)) & 0xF;
        PGMD_ENGINE_ASSERT(field >= 4, "Pellam Trelvin currently does not support EEPROM");
        (*is_dut)[k] = field >= 12 && field <= 14;
        (*id)[k] = field >= 4 && field <= 11 ? field : 0;
    }
    return true;
}

// A failed write of the make-up fails the set-up: the DUT chain would not be
// the one the caller goes on to scan.
bool PGMD_PLTV_ENGINE::write_active_dut(uint64_t make_up, bool started, bool find_node)
{
    std::unique_ptr<SIDE_HOLD> side(started ? nullptr : new SIDE_HOLD(*this, false));
    if (!started && !startup_hardware(false, find_node))
    {
        display_hardware_error(false);
        return false;
    }
    if (!load_jtag_virtual_instruction(false, PGMD_PELLAM_IP_ACTIVE_DUT, PGMD_ALL_DUTS, false, false) ||
        !load_jtag_instruction(false, instruction_user0, 0))
        return false;
    initial_manager_data(false, 15, 0, make_up, 0);
    const bool written = read_write_manager_data(false, false);
    reset_manager_data(false, 0);
    return written;
}

bool PGMD_PLTV_ENGINE::pellam_set_single_active_dut(unsigned slot, bool started, bool find_node)
{
    PGMD_ENGINE_ASSERT(slot < slot_count, "slot < 4");
    return write_active_dut((uint64_t(1) << (3 * slot)) + 0x1000, started, find_node);
}

bool PGMD_PLTV_ENGINE::pellam_set_active_dut(const uint8_t positions[4], bool started, bool find_node)
{
    uint64_t make_up = 0;
    unsigned connected = 0;
    for (unsigned k = 0; k < slot_count; ++k)
    {
        make_up += uint64_t(positions[k] & 0x7) << (3 * k);
        connected += positions[k] != 0 ? 1 : 0;
    }
    return write_active_dut(make_up + (uint64_t(connected) << 12), started, find_node);
}

bool PGMD_PLTV_ENGINE::pellam_reconfigure_dut(std::vector<std::string>* list, bool* stuck_low)
{
    if (stuck_low)
        *stuck_low = false;
    uint64_t status = 0;
    if (!pellam_simply_read(PGMD_PELLAM_IP_CONFIG_STATUS, 2, status, 0) ||
        !load_jtag_virtual_instruction(false, PGMD_PELLAM_IP_RECONFIGURE_DUT, PGMD_ALL_DUTS, false, false))
        return false;
    bool read = pellam_simply_read(PGMD_PELLAM_IP_CONFIG_STATUS, 2, status, 0);
    if (status & 1)
    {
        post(MSG_PGMD_COMMON::W::RECONFIGURE_DUT_WARNING());
        return read;
    }
    post(MSG_PGMD_COMMON::I::SUCCESS_RECONFIGURE_DUT());
    unsigned reading = 1;
    while (read && !(status & 1) && reading < nstatus_readings)
    {
        read = pellam_simply_read(PGMD_PELLAM_IP_CONFIG_STATUS, 2, status, 0);
        ++reading;
    }
    if (read && !(status & 1))
    {
        post_into(MSG_PGMD_COMMON::E::FAIL_CONFIGURE_CHECKOUT("NSTATUS stays low after NCONFIG was released"), list);
        if (stuck_low)
            *stuck_low = true;
    }
    return read && (status & 1) && reading < nstatus_readings;
}

bool PGMD_PLTV_ENGINE::pellam_check_condone(unsigned tries)
{
    const unsigned limit = tries ? tries : condone_readings_at_once;
    unsigned count = 0;
    bool read = false, done = false;
    do
    {
        uint64_t status = 0;
        read = pellam_simply_read(PGMD_PELLAM_IP_CONFIG_STATUS, 2, status, 0);
        done = read && (status & 3) == 3;
        if (tries != 0 && !done)
            thr_sleep(1);
        ++count;
    } while (!done && read && count < limit);
    return done && read && count < limit;
}

void PGMD_PLTV_ENGINE::pellam_read_error_count(std::vector<std::string>* list)
{
    uint64_t value = 0;
    const bool read = pellam_simply_read(PGMD_PELLAM_IP_CONFIG_DATA_COUNT, 32, value, 0);
    PGMD_ENGINE_ASSERT(read, "pellam_simply_read(PGMD_PELLAM_IP_CONFIG_DATA_COUNT, 32, value)");
    std::unique_ptr<MSG_E> message(MSG_PGMD_COMMON::E::PASSIVE_CONFIGURATION_FAIL(int(uint32_t(value))));
    message->post();
    if (list)
        list->push_back(message->get_text());
}

bool PGMD_PLTV_ENGINE::pellam_check_usermode_status(unsigned selector, uint64_t& word)
{
    word = 0;
    pellam_simply_write(PGMD_PELLAM_IP_USERMODE_SELECT, 4, selector, false);  // a failed select shows in the read
    uint64_t value = 0;
    if (!pellam_simply_read(PGMD_PELLAM_IP_USERMODE_DATA, 64, value, usermode_idle_clocks))
        return false;
    word = value;
    return vji_run_test_idle(m_pellam_device, usermode_idle_clocks) == VJI_NO_ERROR;
}

bool PGMD_PLTV_ENGINE::pellam_dut_read_dut_id(bool** is_dut, uint32_t** id)
{
    set_dut_count(1);
    check_null_dut_data();
    check_null_pellam_data();
    bool result = true;
    for (unsigned k = 0; k < slot_count && result; ++k)
    {
        if (!(*is_dut)[k])
            continue;
        uint32_t read = 0;
        result = pellam_set_single_active_dut(k, false, false) && dut_read_jtag_id(read, 0);
        if (result)
            (*id)[k] = read;
    }
    reset_manager_data(false, 0);
    return result;
}

bool PGMD_PLTV_ENGINE::read_dut_id(bool** is_dut, uint32_t** id)
{
    PGMD_ENGINE_ASSERT(is_dut && id && *is_dut && *id, "(*is_dut) != NULL && (*id) != NULL");
    // Released and unlocked on every path, also when an internal error unwinds.
    struct CLEANUP
    {
        PGMD_PLTV_ENGINE& engine;
        ~CLEANUP()
        {
            engine.mem_new_pellam(false);
            engine.set_dut_count(0);
            engine.unlock_hardware(true);
            engine.unlock_hardware(false);
        }
    } cleanup{*this};
    m_hardware_error = 0;
    mem_new_pellam(true);
    if (!configure_pellam_image() || !pellam_read_dut_count(is_dut, id))
        return false;
    if (pellam_dut_read_dut_id(is_dut, id))
        return true;
    m_hardware_error |= HARDWARE_ERROR_DUT_ID;
    return false;
}

bool PGMD_PLTV_ENGINE::pulse_dut_nconfig(unsigned active)
{
    PGMD_ENGINE_ASSERT(active == 0, "active == 0");
    set_dut_count(1);
    bool result = startup_hardware(true, false);
    if (result)
        result = load_jtag_instruction(true, instruction_nconfig, 0);
    else
        display_hardware_error(true);
    unlock_hardware(true);
    set_dut_count(0);
    return result;
}

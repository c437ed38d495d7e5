// The rig engine's hardware selection, locking, chain scans, error
// reporting and scan records.
#include "pgmd_pltv_engine.h"

#include "messaging.h"
#include "pgmd_common_msgs.h"
#include "pgme_programmer.h"

#include <memory>
#include <new>

#define PGMD_ENGINE_ASSERT(condition, text) \
    do \
    { \
        if (!(condition)) \
            MSG_INTERNAL_ERROR::report(text, PGMD_COMMON_MODULE, "pgmd_pltv_engine", __LINE__); \
    } while (0)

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

// The chain's devices while its lock is held.
VJI_DEVICE* PGMD_PLTV_ENGINE::read_chain(VJI_CHAIN* chain, unsigned& count, VJI_ERROR& error)
{
    count = 0;
    error = vji_read_device_chain(chain, &count, nullptr, true);
    if (error == VJI_CHAIN_NOT_SCANNED)
    {
        if ((error = vji_scan_device_chain(chain)) != VJI_NO_ERROR)
        {
            pgmd_common_msg_debug("Error scanning device chain");
            return nullptr;
        }
        error = vji_read_device_chain(chain, &count, nullptr, true);
    }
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

// The engine's access to devices that are reached through the JTAG scan
// engine rather than a debug-hub node (the sector family's mailbox): the
// instruction and data scans, and the messages of the JTAG client's codes.
#include "fidq_engine.h"

#include "jtagengine.h"
#include "messaging.h"

#include <cstring>

namespace {

// Run-Test/Idle clocks after each scan.
const unsigned JAPI_IDLE_CLOCKS = 8;

// Rounds up to whole bytes: 8 bits need 1 byte, 9 bits need 2.
uint32_t bytes_of(uint32_t bits)
{
    return (bits + 7) / 8;
}

}  // namespace

// Posts the message for a JTAG client code. Code 80 is silent like success, but the access methods
// still return false for it because they compare with VJI_NO_ERROR. Code 82 is posted as
// information rather than as an error.
void FIDQ_ENGINE::decode_error(VJI_ERROR code)
{
    switch (code)
    {
    case VJI_NO_ERROR:
    case 80:
        return;
    case VJI_NOT_RESPONDING:
        return fidq_post(MSG_FIDQ_COMMON::E::NOT_RESPONDING());
    case VJI_UNKNOWN_HARDWARE:
        return fidq_post(MSG_FIDQ_COMMON::E::UNKNOWN_HARDWARE());
    case VJI_CHAIN_IN_USE:
    case VJI_CHAIN_LOCK_TIMEOUT:
        return fidq_post(MSG_FIDQ_COMMON::E::CHAIN_IN_USE());
    case VJI_DEVICE_IN_USE:
    case VJI_DEVICE_LOCKED:
    {
        // A server that names no application must not end the run in an
        // internal error.
        const char* txt = vji_get_error_info();
        return fidq_post(MSG_FIDQ_COMMON::E::DEVICE_IN_USE(txt != nullptr ? txt : "<unknown>"));
    }
    case VJI_NET_DOWN:
        return fidq_post(MSG_FIDQ_COMMON::E::NET_DOWN());
    case 82:
        return fidq_post(MSG_FIDQ_COMMON::I::SERVER_ERROR());
    case VJI_OUT_OF_MEMORY:
        return fidq_post(MSG_FIDQ_COMMON::E::OUT_OF_MEMORY());
    case VJI_PORT_IN_USE:
        return fidq_post(MSG_FIDQ_COMMON::E::PORT_IN_USE());
    case VJI_HARDWARE_NOT_CONNECTED:
        return fidq_post(MSG_FIDQ_COMMON::E::SERVER_HARDWARE_UNAVAILABLE());
    case VJI_BAD_JTAG_CHAIN:
        return fidq_post(MSG_FIDQ_COMMON::E::BAD_JTAG_CHAIN());
    default:
        return fidq_post(MSG_FIDQ_COMMON::E::UNEXPECTED_ERROR(int(code)));
    }
}

// Looks up the instruction in the table of the device's family, then sets, sends and flushes it.
// Each step runs only if the one before it succeeded, so the first error is the one that gets
// decoded and posted.
bool FIDQ_ENGINE::access_japi_ir(PGM_INSTR_NAME name, uint32_t device)
{
    FIDQ_ENGINE_ASSERT(m_japi_engine != NULL);
    FIDQ_ENGINE_ASSERT(m_device_chain != NULL && device < m_device_chain->size());
    const PGM_DEVICE* record = (*m_device_chain)[device]->get_device();
    FIDQ_ENGINE_ASSERT(record != NULL);
    const JAPI_FAMILY_INSTRUCTION* table = JAPI::get_family_jtag_instruction(unsigned(record->get_family_type()));
    FIDQ_ENGINE_ASSERT(table != NULL && name < table->entries.size());
    // The name is the index into the family's table, and the first element of that entry is the
    // code to send.
    const uint32_t code = table->entries[name][0];
    VJI_ERROR error = m_japi_engine->set_instruction(1, code, device);
    if (!error)
        error = m_japi_engine->send_instruction(JAPI_IDLE_CLOCKS, device, true);
    if (!error)
        error = m_japi_engine->flush();
    decode_error(error);
    return error == VJI_NO_ERROR;
}

// One data scan of length bits through the JTAG engine. The write and read parts have their own
// bit counts, and either may be 0. With read_bits above 0, read_bytes must have room for
// bytes_of(read_bits).
bool FIDQ_ENGINE::access_japi_dr(uint32_t device, uint32_t length, uint32_t write_bits, const uint8_t* write_bytes,
                                 uint32_t read_bits, uint8_t* read_bytes)
{
    FIDQ_ENGINE_ASSERT(m_japi_engine != NULL);
    VJI_ERROR error = m_japi_engine->set_dr_access(length, write_bits, read_bits, device, 0);
    if (!error && write_bits > 0)
    {
        // The write buffer belongs to the engine, so the data is copied into it after
        // set_dr_access has set the lengths and before send_dr. A null write_bytes sends zeros.
        unsigned char* write_dr_data = m_japi_engine->get_element_write_dr_data(device);
        FIDQ_ENGINE_ASSERT(write_dr_data);
        if (write_bytes != nullptr)
            std::memcpy(write_dr_data, write_bytes, bytes_of(write_bits));
        else
            std::memset(write_dr_data, 0, bytes_of(write_bits));
    }
    if (!error)
        error = m_japi_engine->send_dr(JAPI_IDLE_CLOCKS, device);
    if (!error)
        error = m_japi_engine->flush();
    // The read data is fetched only after a successful flush; on an error read_bytes is left as it
    // was.
    if (!error && read_bits > 0)
    {
        const unsigned char* read_dr_data = m_japi_engine->get_element_read_dr_data(device);
        FIDQ_ENGINE_ASSERT(read_dr_data);
        std::memcpy(read_bytes, read_dr_data, bytes_of(read_bits));
    }
    decode_error(error);
    return error == VJI_NO_ERROR;
}

// Opens the sector family's devices that have no IP node, so it must run after
// determine_sld_node_info has settled found_ip. A failing device does not stop the loop: the
// others are still tried, and each failure is posted.
bool FIDQ_ENGINE::corv_open_device()
{
    FIDQ_ENGINE_ASSERT(m_japi_engine != NULL);
    bool result = true;
    for (uint32_t device = 0; device < m_sld_info.size(); ++device)
    {
        FIDQ_SLD_INFO& info = m_sld_info[device];
        if (!info.active || info.found_ip || m_manager->get_device_fid_algo(device) != 3)
            continue;
        const PGM_DEVICE* record = (*m_device_chain)[device]->get_device();
        VJI_ERROR error = m_japi_engine->setup_element(device, unsigned(record->get_family_type()));
        if (!error)
            error = m_japi_engine->open_vji_devices(device);
        // The flag is written on failure as well, so a device that could not be opened again does
        // not keep an old true.
        info.japi_device_opened = error == VJI_NO_ERROR;
        decode_error(error);
        result = result && error == VJI_NO_ERROR;  // any device that fails fails the step
    }
    return result;
}

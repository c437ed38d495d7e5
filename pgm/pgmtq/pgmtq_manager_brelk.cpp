// The CPLD identity check of PGMTQ_MANAGER: display names for the devices of
// a scanned chain, and the Brelk II and Brelk V CPLDs answering with one
// JTAG id told apart by the engine's silicon-id check; the raw scans of the
// whole opened chain, every other device in bypass, that the window's
// debugging tools use.
#include "pgmtq_manager.h"

#include "japi_chain_scan.h"
#include "japi_shared_id.h"
#include "pgm_bit_array.h"
#include "pgm_device.h"
#include "pgm_device_names.h"
#include "pgme_programmer.h"
#include "pgmtq_internal_error.h"

#include <algorithm>
#include <vector>

namespace {

constexpr const char* k_source = "pgmtq_manager";

std::string record_name(const VJI_DEVICE& device)
{
    return device.device_name ? device.device_name : "";
}

QString display_name(const VJI_DEVICE& device)
{
    VJI_ERROR error = VJI_NO_ERROR;
    const std::string name = japi_shared_id_display_name(device, &error);
    if (error != VJI_NO_ERROR)
        PGMTQ_INTERNAL_ERROR("vji_get_local_zentrel_devices(&i, devices) == VJI_NO_ERROR", k_source);
    return QString::fromStdString(name);
}

}  // namespace

unsigned make_last_to_first_shift_stream(const std::vector<PGM_BIT_ARRAY>& tdi, unsigned char** stream)
{
    unsigned total = 0;
    const std::vector<uint8_t> packed = japi_last_to_first_stream(tdi, &total);
    *stream = nullptr;
    if (total)
    {
        *stream = new unsigned char[(total + 7) / 8];
        std::copy_n(packed.begin(), (total + 7) / 8, *stream);
    }
    return total;
}

unsigned make_last_to_first_shift_stream(const std::vector<PGM_BIT_ARRAY>& tdi, unsigned char** stream,
                                         unsigned char** capture)
{
    const unsigned total = make_last_to_first_shift_stream(tdi, stream);
    *capture = total ? new unsigned char[(total + 7) / 8]() : nullptr;
    return total;
}

bool PGMTQ_MANAGER::send_tdi(unsigned value, unsigned length, bool ir, VJI_DEVICE* devices, unsigned count,
                             unsigned target)
{
    if (ir && target < count && devices[target].instruction_length != JAPI_CHAIN_SCAN_IR_BITS)
        PGMTQ_INTERNAL_ERROR("device_list[i].instruction_length == 10", k_source);
    const VJI_ERROR error = ir ? japi_chain_scan_ir(m_opened, value, devices, count, target)
                               : japi_chain_scan_dr(m_opened, value, length, devices, count, target);
    return error == VJI_NO_ERROR;
}

bool PGMTQ_MANAGER::get_tdo(unsigned value, unsigned& result, unsigned length, VJI_DEVICE* devices, unsigned count,
                            unsigned target)
{
    uint32_t captured = 0;
    if (japi_chain_scan_dr_read(m_opened, value, length, devices, count, target, &captured) != VJI_NO_ERROR)
        return false;
    result = captured;
    return true;
}

void PGMTQ_MANAGER::check_brelk_device(unsigned count, VJI_DEVICE* devices, QString* names, bool skip)
{
    if (!names)
        PGMTQ_INTERNAL_ERROR("devices_name != NULL", k_source);
    bool scannable = true;
    for (unsigned i = 0; i < count; ++i)
    {
        names[i] = display_name(devices[i]);
        scannable = scannable && devices[i].instruction_length != 0 && devices[i].device_id != 0;
    }
    if (!scannable || skip || count == 0)
        return;
    // The check opens each CPLD itself: an open chain would hold its lock.
    close_chain();
    VJI_HARDWARE* hardware = get_vji_hardware();
    if (!hardware)
        return;
    for (unsigned i = 0; i < count; ++i)
    {
        const std::string recorded = record_name(devices[i]);
        std::string name = names[i].toStdString();
        if (!m_programmer->name_by_brelk_siid(
                hardware, pgm_device_name_is_multiple(recorded) ? pgm_first_device_name(recorded) : recorded,
                devices[i].device_id, i, name))
            break;
        names[i] = QString::fromStdString(name);
    }
}

// The CPLD identity check of PGMTQ_MANAGER: display names for the devices of
// a scanned chain, and the Brelk II and Brelk V CPLDs answering with one
// JTAG id told apart by the engine's silicon-id check; the raw scans of the
// whole opened chain, every other device in bypass, that the window's
// debugging tools use.
#include "pgmtq_manager.h"

#include "pgm_bit_array.h"
#include "pgm_device.h"
#include "pgme_programmer.h"
#include "pgmtq_internal_error.h"
#include "pgmwq.h"

#include <memory>
#include <vector>

namespace {

constexpr const char* k_source = "pgmtq_manager";
constexpr unsigned k_instruction_bits = 10;

std::string record_name(const VJI_DEVICE& device)
{
    return device.device_name ? device.device_name : "";
}

QString display_name(const VJI_DEVICE& device)
{
    const std::string name = record_name(device);
    if (is_device_name_multiple(name))
        return QString::fromStdString(get_first_device_name(name) + "/..");
    std::string shared;
    if (check_shared_jtag_id_device_name(device.device_id, shared))
    {
        if (!is_device_name_multiple(shared))
            PGMTQ_INTERNAL_ERROR("is_device_name_multiple(shared_jtag_id_name)", k_source);
        return QString::fromStdString(get_first_device_name(shared) + "/..");
    }
    return QString::fromStdString(name);
}

PGM_BIT_ARRAY bits_of(uint32_t value, unsigned length)
{
    PGM_BIT_ARRAY bits(length);
    for (unsigned k = 0; k < length && k < 32; ++k)
        if ((value >> k) & 1)
            bits[k] = true;
    return bits;
}

// One array a device: the target's bits, the others BYPASS (instruction
// scans) or their one bypass bit (data scans).
std::vector<PGM_BIT_ARRAY> scan_arrays(unsigned value, unsigned length, bool ir, const VJI_DEVICE* devices,
                                       unsigned count, unsigned target)
{
    std::vector<PGM_BIT_ARRAY> arrays;
    for (unsigned i = 0; i < count; ++i)
    {
        if (i == target)
        {
            if (ir && devices[i].instruction_length != k_instruction_bits)
                PGMTQ_INTERNAL_ERROR("device_list[i].instruction_length == 10", k_source);
            arrays.push_back(bits_of(value, ir ? k_instruction_bits : length));
        }
        else if (ir)
        {
            PGM_BIT_ARRAY ones;
            ones.init_array(true, devices[i].instruction_length);
            arrays.push_back(ones);
        }
        else
            arrays.push_back(PGM_BIT_ARRAY(1));
    }
    return arrays;
}

}  // namespace

unsigned make_last_to_first_shift_stream(const std::vector<PGM_BIT_ARRAY>& tdi, unsigned char** stream)
{
    unsigned total = 0;
    for (const PGM_BIT_ARRAY& array : tdi)
        total += array.n_bits();
    *stream = total ? new unsigned char[(total + 7) / 8]() : nullptr;
    unsigned at = 0;
    for (auto array = tdi.rbegin(); array != tdi.rend(); ++array)
        for (unsigned k = 0; k < array->n_bits(); ++k, ++at)
            if ((*array)[k])
                (*stream)[at / 8] |= 1u << (at % 8);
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
    unsigned char* raw = nullptr;
    const unsigned total = make_last_to_first_shift_stream(scan_arrays(value, length, ir, devices, count, target), &raw);
    std::unique_ptr<unsigned char[]> stream(raw);
    if (ir)
        return vji_access_ir(m_opened, total, stream.get(), nullptr, 0) == VJI_NO_ERROR;
    return vji_access_dr(m_opened, total, VJI_DR_WAIT, 0, total, stream.get(), 0, 0, nullptr) == VJI_NO_ERROR;
}

bool PGMTQ_MANAGER::get_tdo(unsigned value, unsigned& result, unsigned length, VJI_DEVICE* devices, unsigned count,
                            unsigned target)
{
    unsigned char* raw = nullptr;
    unsigned char* raw_capture = nullptr;
    const unsigned total = make_last_to_first_shift_stream(scan_arrays(value, length, false, devices, count, target),
                                                           &raw, &raw_capture);
    std::unique_ptr<unsigned char[]> stream(raw);
    std::unique_ptr<unsigned char[]> capture(raw_capture);
    if (vji_access_dr(m_opened, total, VJI_DR_WAIT, 0, total, stream.get(), 0, total, capture.get()) != VJI_NO_ERROR)
        return false;
    // The devices after the target (nearer TDO) each put one bypass bit first.
    const unsigned start = count - target - 1;
    result = 0;
    for (unsigned k = 0; k < length; ++k)
        result |= unsigned((capture[(start + k) / 8] >> ((start + k) % 8)) & 1) << k;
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
                hardware, is_device_name_multiple(recorded) ? get_first_device_name(recorded) : recorded,
                devices[i].device_id, i, name))
            break;
        names[i] = QString::fromStdString(name);
    }
}

/*
 * Turns one value for one device into a bit stream for the whole chain and hands it to the JTAG
 * client. The scans share two steps: japi_chain_scan_arrays makes an array for each device, and
 * japi_last_to_first_stream joins them from the end of the chain. The reading scan then picks the
 * target's bits back out of the captured stream by the same layout.
 */
#include "japi_chain_scan.h"

std::vector<PGM_BIT_ARRAY> japi_chain_scan_arrays(uint32_t value, unsigned length, bool instruction,
                                                  const VJI_DEVICE* devices, unsigned count, unsigned target)
{
    std::vector<PGM_BIT_ARRAY> arrays;
    for (unsigned i = 0; i < count; ++i)
    {
        PGM_BIT_ARRAY array;
        if (i != target)
        {
            // The first argument is the fill: ones put an instruction register in BYPASS, while
            // the data bypass bit is sent as zero.
            array.init_array(instruction, instruction ? devices[i].instruction_length : 1);
        }
        else
        {
            const unsigned bits = instruction ? JAPI_CHAIN_SCAN_IR_BITS : length;
            array.init_array(false, bits);
            // Bit 9 of value lands in byte 1, bit 1. Bits from 32 on keep the zero fill, as a
            // larger shift of a 32-bit value is undefined.
            for (unsigned k = 0; k < bits && k < 32; ++k)
                if ((value >> k) & 1)
                    array.get_data()[k / 8] |= uint8_t(1u << (k % 8));
        }
        arrays.push_back(array);
    }
    return arrays;
}

std::vector<uint8_t> japi_last_to_first_stream(const std::vector<PGM_BIT_ARRAY>& arrays, unsigned* bits)
{
    unsigned total = 0;
    for (const PGM_BIT_ARRAY& array : arrays)
        total += array.n_bits();
    std::vector<uint8_t> stream((total + 7) / 8 + 1, 0);
    unsigned at = 0;
    for (auto array = arrays.rbegin(); array != arrays.rend(); ++array)
        for (unsigned k = 0; k < array->n_bits(); ++k, ++at)
            if ((*array)[k])
                stream[at / 8] |= uint8_t(1u << (at % 8));
    *bits = total;
    return stream;
}

VJI_ERROR japi_chain_scan_ir(VJI_OPEN* chain, uint32_t value, const VJI_DEVICE* devices, unsigned count,
                             unsigned target)
{
    unsigned bits = 0;
    std::vector<uint8_t> stream =
        japi_last_to_first_stream(japi_chain_scan_arrays(value, 0, true, devices, count, target), &bits);
    return vji_access_ir(chain, bits, stream.data(), nullptr, 0);
}

VJI_ERROR japi_chain_scan_dr(VJI_OPEN* chain, uint32_t value, unsigned length, const VJI_DEVICE* devices,
                             unsigned count, unsigned target)
{
    unsigned bits = 0;
    std::vector<uint8_t> stream =
        japi_last_to_first_stream(japi_chain_scan_arrays(value, length, false, devices, count, target), &bits);
    return vji_access_dr(chain, bits, VJI_DR_WAIT, 0, bits, stream.data(), 0, 0, nullptr);
}

VJI_ERROR japi_chain_scan_dr_read(VJI_OPEN* chain, uint32_t value, unsigned length, const VJI_DEVICE* devices,
                                  unsigned count, unsigned target, uint32_t* result)
{
    unsigned bits = 0;
    std::vector<uint8_t> stream =
        japi_last_to_first_stream(japi_chain_scan_arrays(value, length, false, devices, count, target), &bits);
    std::vector<uint8_t> capture(stream.size(), 0);
    const VJI_ERROR error = vji_access_dr(chain, bits, VJI_DR_WAIT, 0, bits, stream.data(), 0, bits, capture.data());
    if (error != VJI_NO_ERROR)
        return error;
    // Needs target < count, or the unsigned subtraction wraps. With 3 devices and target 0, start
    // is 2: bits 0 and 1 come from devices 2 and 1, and the target's bit 0 follows at bit 2.
    const unsigned start = count - target - 1;
    *result = 0;
    for (unsigned k = 0; k < length && k < 32; ++k)
        if ((capture[(start + k) / 8] >> ((start + k) % 8)) & 1)
            *result |= 1u << k;
    return VJI_NO_ERROR;
}

#include "sld_wire.h"

#include "debughub.h"
#include "pgmio_sfl_frames.h"

#include <algorithm>

namespace {

// Enough zeros to clear any hub's instruction register (at most 64
// instruction bits and 8 address bits).
const unsigned clear_bits = 128;

unsigned bit_length(unsigned value)
{
    unsigned bits = 0;
    for (; value; value >>= 1)
        ++bits;
    return bits;
}

}  // namespace

VJI_ERROR SLD_WIRE::read_word(VJI_OPEN* open, uint32_t& word)
{
    word = 0;
    for (unsigned k = 0; k < 8; ++k)
    {
        unsigned char nibble = 0;
        if (VJI_ERROR error = vji_access_dr(open, 4, VJI_DR_WAIT, 0, 0, nullptr, 0, 4, &nibble))
            return error;
        word |= uint32_t(nibble & 0xF) << (4 * k);
    }
    return VJI_NO_ERROR;
}

VJI_ERROR SLD_WIRE::read_info(VJI_OPEN* open, SLD_HUB_LAYOUT& layout, std::vector<uint32_t>& node_words, bool* present)
{
    *present = false;
    node_words.clear();
    // Address 0, instruction 0: the hub's own information, from its start.
    if (VJI_ERROR error = vji_access_ir(open, layout.user1, nullptr, 0))
        return error;
    if (VJI_ERROR error = vji_access_dr(open, clear_bits, 0, 0, 0, nullptr, 0, 0, nullptr))
        return error;
    if (VJI_ERROR error = vji_access_ir(open, layout.user0, nullptr, 0))
        return error;
    uint32_t hub = 0;
    if (VJI_ERROR error = read_word(open, hub))
        return error;
    const SLD_HUB_WORD info = sld_decode_hub_word(hub);
    if (info.manufacturer != SLD_MANUFACTURER_ID || info.ir_length == 0 || info.ir_length > 64)
        return VJI_NO_ERROR;
    layout.ir_length = info.ir_length;
    layout.address_bits = bit_length(info.node_count);
    for (unsigned k = 0; k < info.node_count; ++k)
    {
        uint32_t word = 0;
        if (VJI_ERROR error = read_word(open, word))
            return error;
        node_words.push_back(word);
    }
    *present = true;
    return VJI_NO_ERROR;
}

VJI_ERROR SLD_WIRE::write_instruction(VJI_OPEN* open, const SLD_HUB_LAYOUT& layout, unsigned address, uint64_t value,
                                      unsigned* capture)
{
    if (VJI_ERROR error = vji_access_ir(open, layout.user1, nullptr, 0))
        return error;
    unsigned length = layout.ir_length + layout.address_bits;
    unsigned char bits[16] = {};
    uint64_t field = layout.ir_length >= 64 ? value : value & ((uint64_t(1) << layout.ir_length) - 1);
    for (unsigned k = 0; k < length; ++k)
    {
        bool bit = k < layout.ir_length ? (field >> k) & 1 : (address >> (k - layout.ir_length)) & 1;
        if (bit)
            bits[k / 8] |= uint8_t(1u << (k % 8));
    }
    unsigned read = capture ? std::min(layout.ir_length, 32u) : 0;
    if (capture)
        *capture = 0;
    return vji_access_dr(open, length, 0, 0, length, bits, 0, read, reinterpret_cast<unsigned char*>(capture));
}

uint64_t SLD_WIRE::instruction_word(const SLD_HUB_LAYOUT& layout, unsigned address, uint64_t value)
{
    return pgmio_hub_instruction_word(layout.ir_length, address, value);
}

// A stream of node data scans pays for the device instruction only once:
// the client knows when nothing has changed it since.
VJI_ERROR SLD_WIRE::load_data_register(VJI_OPEN* open, const SLD_HUB_LAYOUT& layout)
{
    bool loaded = false;
    if (VJI_ERROR error = vji_instruction_loaded(open, layout.user0, &loaded))
        return error;
    return loaded ? VJI_NO_ERROR : vji_access_ir(open, layout.user0, nullptr, 0);
}

VJI_ERROR SLD_WIRE::scan_data(VJI_OPEN* open, const SLD_HUB_LAYOUT& layout, unsigned bits, const unsigned char* in,
                              unsigned char* out)
{
    if (VJI_ERROR error = load_data_register(open, layout))
        return error;
    return vji_access_dr(open, bits, 0, 0, in ? bits : 0, in, 0, out ? bits : 0, out);
}

VJI_ERROR SLD_WIRE::scan_data_stream(VJI_OPEN* open, const SLD_HUB_LAYOUT& layout, unsigned count, unsigned bits,
                                     unsigned idle_clocks, const unsigned char* in, unsigned in_stride,
                                     unsigned char* out, unsigned out_stride)
{
    if (VJI_ERROR error = load_data_register(open, layout))
        return error;
    return vji_access_dr_write_stream(open, count, bits, 0, idle_clocks, in, in_stride, out, out_stride);
}

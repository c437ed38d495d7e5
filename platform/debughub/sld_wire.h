// The raw protocol of a debug hub over one opened device of the JTAG client:
// the hub's instruction register behind the user instruction-register
// instruction, its data register behind the user data-register instruction.
// Every call loads the device instruction it needs first, so it works
// whatever another handle left in the device; a data scan skips that load
// when the JTAG client knows the device holds the instruction already.
#pragma once

#include "jtaglink.h"

#include <cstdint>
#include <vector>

struct SLD_HUB_LAYOUT
{
    uint32_t user0 = 0;  // device instruction: the hub's data register
    uint32_t user1 = 0;  // device instruction: the hub's instruction register
    unsigned ir_length = 0;     // the hub's instruction field (m)
    unsigned address_bits = 0;  // the node address field above it
};

class SLD_WIRE
{
public:
    // Reads the hub information word and the node words; false in *present
    // when what answers is no hub of manufacturer 110. Fills ir_length and
    // address_bits of the layout.
    static VJI_ERROR read_info(VJI_OPEN* open, SLD_HUB_LAYOUT& layout, std::vector<uint32_t>& node_words,
                               bool* present);
    // Writes value (bits 0 to m - 1) and address (above) into the hub's
    // instruction register; *capture (may be null) gets the low bits of what
    // it captured.
    static VJI_ERROR write_instruction(VJI_OPEN* open, const SLD_HUB_LAYOUT& layout, unsigned address, uint64_t value,
                                       unsigned* capture);
    // A scan of the hub's data register.
    // The hub instruction register's bits for a node's instruction (at most
    // 64 of them: ir_length + address_bits).
    static uint64_t instruction_word(const SLD_HUB_LAYOUT& layout, unsigned address, uint64_t value);
    static VJI_ERROR scan_data(VJI_OPEN* open, const SLD_HUB_LAYOUT& layout, unsigned bits, const unsigned char* in,
                               unsigned char* out);
    // `count` scans of the data register with idle clocks between, scan k
    // shifting in + k * in_stride (in null: 0s) and capturing into out + k *
    // out_stride (vji_access_dr_write_stream).
    static VJI_ERROR scan_data_stream(VJI_OPEN* open, const SLD_HUB_LAYOUT& layout, unsigned count, unsigned bits,
                                      unsigned idle_clocks, const unsigned char* in, unsigned in_stride,
                                      unsigned char* out, unsigned out_stride);

private:
    static VJI_ERROR read_word(VJI_OPEN* open, uint32_t& word);
    static VJI_ERROR load_data_register(VJI_OPEN* open, const SLD_HUB_LAYOUT& layout);
};

// Scans of a chain opened whole (vji_open_entire_device_chain) that reach
// one device of it: the target takes a value, every other device is in
// BYPASS (instruction scans: all ones over its own instruction length) or
// passes its one bypass bit (data scans). `devices` is the chain in chain
// order and `target` the place of the device among them.
#pragma once

#include "jtaglink.h"
#include "pgm_bit_array.h"

#include <cstdint>
#include <vector>

// The instruction length of a device these scans reach.
constexpr unsigned JAPI_CHAIN_SCAN_IR_BITS = 10;

// One array a device: the target's JAPI_CHAIN_SCAN_IR_BITS instruction bits
// or `length` data bits of value (bit 0 first, value's 32 bits at most), the
// others BYPASS or their bypass bit.
std::vector<PGM_BIT_ARRAY> japi_chain_scan_arrays(uint32_t value, unsigned length, bool instruction,
                                                  const VJI_DEVICE* devices, unsigned count, unsigned target);
// The arrays as one stream, the last array's bits first, each from its bit
// 0, with a spare cleared byte at the end; *bits gets the stream's length.
std::vector<uint8_t> japi_last_to_first_stream(const std::vector<PGM_BIT_ARRAY>& arrays, unsigned* bits);
// The target's instruction, or a data scan writing `length` bits of value.
VJI_ERROR japi_chain_scan_ir(VJI_OPEN* chain, uint32_t value, const VJI_DEVICE* devices, unsigned count,
                             unsigned target);
VJI_ERROR japi_chain_scan_dr(VJI_OPEN* chain, uint32_t value, unsigned length, const VJI_DEVICE* devices,
                             unsigned count, unsigned target);
// A data scan writing value that reads `length` bits (32 at most) of what
// the target captured into *result; the devices after the target, nearer
// TDO, each put their bypass bit first.
VJI_ERROR japi_chain_scan_dr_read(VJI_OPEN* chain, uint32_t value, unsigned length, const VJI_DEVICE* devices,
                                  unsigned count, unsigned target, uint32_t* result);

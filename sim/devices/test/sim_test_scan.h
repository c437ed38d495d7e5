// A scan of up to 64 bits through a simulated chain for the device tests:
// shifts value in through Shift-IR or Shift-DR, ends in Run-Test/Idle and
// returns what the scan captured.
#pragma once

#include "sim_bits.h"
#include "sim_chain.h"

#include <cstdint>

inline uint64_t sim_test_scan(SIM_CHAIN& chain, bool ir, unsigned bits, uint64_t value)
{
    uint8_t in_bits[8] = {}, out_bits[8] = {};
    sim_bits::from_value(in_bits, 0, value, bits);
    SIM_BIT_SOURCE in;
    in.add(in_bits, 0, bits);
    SIM_BIT_SINK out;
    out.add(0, out_bits, 0, bits);
    chain.go_to(ir ? SIM_TAP_IRSHIFT : SIM_TAP_DRSHIFT);
    chain.shift(in, &out, bits, true);
    chain.go_to(SIM_TAP_IDLE);
    return sim_bits::to_value(out_bits, 0, bits);
}

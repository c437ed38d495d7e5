// One data path of a simulated device: what sits between TDI and TDO while
// an instruction selects it.
//
// The chain calls capture() on entering Capture-DR, shift() for the clocks
// spent in Shift-DR, and update() on entering Update-DR. shift() moves n
// bits at once: in bit 0 enters first, out bit k is the bit that leaves at
// the k-th clock. Shifting n bits in one call must give what n single-bit
// calls would give, so the chain can cut a long scan into pieces of any
// size and models can work word by word.
#pragma once

#include "sim_scan_batch.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class SIM_DATA_REGISTER
{
public:
    virtual ~SIM_DATA_REGISTER() = default;

    virtual void capture() {}
    virtual void shift(const uint8_t* in, uint8_t* out, size_t n) = 0;
    // One clock of shift(): the bit that leaves. Pin-level streams that
    // change state on every clock come this way.
    virtual bool shift_bit(bool in)
    {
        uint8_t in_bits[16] = {uint8_t(in ? 1 : 0)}, out_bits[16] = {};
        shift(in_bits, out_bits, 1);
        return out_bits[0] & 1;
    }
    // shift() of n bits (at most 64) given and returned as a number, bit 0
    // the first in and the first out: a short scan goes through the chain's
    // devices this way, without bit buffers. Registers that can, shift the
    // number itself.
    virtual uint64_t shift_word(uint64_t in, size_t n)
    {
        uint8_t in_bits[16] = {}, out_bits[16] = {};
        std::memcpy(in_bits, &in, 8);
        shift(in_bits, out_bits, n);
        uint64_t out = 0;
        std::memcpy(&out, out_bits, 8);
        return n >= 64 ? out : out & ((uint64_t(1) << n) - 1);
    }
    // `count` whole scans of n <= 64 bits (capture, shift_word, update),
    // in[k] in and out[k] out, with what the device sees between them from
    // `gaps`: the calls the scans one by one make. A register that can
    // takes the run in a loop of its own.
    virtual void scan_words(const uint64_t* in, uint64_t* out, size_t count, size_t n, SIM_SCAN_GAPS& gaps)
    {
        for (size_t k = 0; k < count; ++k)
        {
            gaps.before_scan(k);
            capture();
            out[k] = shift_word(in[k], n);
            update();
            gaps.after_scan(k);
        }
    }
    // The bit that the next clock in Shift-DR moves out (what TDO shows).
    virtual bool next_out() const = 0;
    virtual void update() {}
    // The register's length in bits; 0 for a stream that has none (a
    // configuration port that takes any number of bits).
    virtual size_t length() const = 0;
};

// One remote_bitbang connection: turns the protocol's characters into TCK
// edges on a chain and TDO answers. The wire carries no clock rate; it is
// taken as a 1 MHz cable, so every TCK edge in Run-Test/Idle, where the
// waits of a file are clocked, lets 1 us pass for the chain's devices: a
// configuration's initialisation wait written as clocks of a file's TCK
// frequency (1 MHz or more) is kept, fewer clocks miss it.
//
// Clocks that only shift (TMS low in Shift-DR or Shift-IR) are gathered
// and handed to the chain as one pin-level sequence before anything looks
// at the chain (a TDO read, a reset, the end of the bytes fed), so a long
// scan costs what it costs the JTAG client; with a trace every clock goes
// on its own, as the trace samples TDO at each.
#pragma once

#include "bitbang_trace.h"
#include "sim_chain.h"

#include <string>
#include <vector>

class BITBANG_SESSION
{
public:
    // With a trace, every pin write is recorded in it.
    explicit BITBANG_SESSION(SIM_CHAIN& chain, BITBANG_TRACE* trace = nullptr)
        : m_chain(chain), m_trace(trace), m_tdo(chain.tdo())
    {
    }

    // Takes the client's bytes and appends the answers; false when the
    // client asked to quit.
    bool feed(const char* bytes, size_t count, std::string& replies);
    uint64_t edges() const { return m_edges; }

    static constexpr uint64_t MICROSECONDS_PER_TCK = 1;

private:
    void write_pins(unsigned value);
    void rising_edge(bool tms, bool tdi);
    void flush_shifts();

    static constexpr size_t MOST_GATHERED_BITS = size_t(1) << 20;

    SIM_CHAIN& m_chain;
    BITBANG_TRACE* m_trace;
    bool m_tck = false;
    bool m_tdo;  // the TDO pin: follows the chain while TCK is low
    uint64_t m_edges = 0;
    std::vector<uint8_t> m_gathered;  // TDI of the shifting clocks not yet given
    size_t m_gathered_bits = 0;
};

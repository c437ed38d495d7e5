// One remote_bitbang connection: turns the protocol's characters into TCK
// edges on a chain and TDO answers. The wire carries no clock rate; it is
// taken as a 1 MHz cable, so every TCK edge in Run-Test/Idle, where the
// waits of a file are clocked, lets 1 us pass for the chain's devices: a
// configuration's initialisation wait written as clocks of a file's TCK
// frequency (1 MHz or more) is kept, fewer clocks miss it.
#pragma once

#include "bitbang_trace.h"
#include "sim_chain.h"

#include <string>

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

    SIM_CHAIN& m_chain;
    BITBANG_TRACE* m_trace;
    bool m_tck = false;
    bool m_tdo;  // the TDO pin: follows the chain while TCK is low
    uint64_t m_edges = 0;
};

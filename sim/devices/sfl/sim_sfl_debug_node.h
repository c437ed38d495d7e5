// The debug-capture build of the serial flash loader ("kind": "sfl_debug"):
// the loader of sim_sfl_node.h (the same entry keys, its flashes behind it;
// version 3 unless the entry says otherwise) that also keeps a capture
// memory of its own JTAG and flash pins, one 37-bit sample per clock of the
// capture, read back over its data register.
//
//   {"kind": "sfl_debug", "version": 3, "id": 4, "ir_width": 12,
//    "flash": SERIAL,                 // or "flashes", as the loader
//    "info": "0x11",                  // the information word (default 0x11)
//    "pattern": ["0x1", "0x1F000"],   // the samples, repeated to the depth
//    "seed": 1}                       // without a pattern: seeded samples
//
// Identity: manufacturer 110, node id 4, version 3, instruction width 12.
// Instructions, besides the loader's:
// - 0xE00 resets the capture: the read-out starts again at sample 0;
// - 0xE01 selects the 32-bit information word: bits 3-0 the debug
//   feature (non-zero when present), bits 31-4 the depth in units of 1024
//   samples;
// - 0xE02 selects the capture memory: every data scan shows the next
//   sample, bit 0 first (past the depth it shows zeros);
// - 0xE03 selects the 32-bit USEDW count, the samples not yet read.
// Samples are the pattern's values cut to 37 bits, or seeded values when
// the entry has no pattern; a depth of more than 1 Mi samples holds the
// first 1 Mi and zeros after. The read position lives in the board's state,
// next to the loader's.
#pragma once

#include "sim_sfl_node.h"
#include "sim_shift_register.h"

#include <cstdint>
#include <memory>
#include <vector>

// What the capture memory holds, from the entry.
struct SIM_SFL_CAPTURE
{
    uint32_t info = 0x11;
    std::vector<uint64_t> pattern;
    uint64_t seed = 1;
};

class SIM_SFL_DEBUG_NODE : public SIM_SFL_NODE
{
public:
    static constexpr uint64_t RESET = 0xE00;
    static constexpr uint64_t INFO = 0xE01;
    static constexpr uint64_t CAPTURE = 0xE02;
    static constexpr uint64_t USEDW = 0xE03;
    static constexpr unsigned SAMPLE_BITS = 37;
    static constexpr uint64_t MAX_HELD = 1u << 20;

    static std::unique_ptr<SIM_HUB_NODE> create(const SIM_HUB_NODE_CONTEXT& context, std::string& error);
    SIM_SFL_DEBUG_NODE(const SIM_HUB_NODE_IDENTITY& identity, unsigned ir_width, SIM_SFL_FLASHES flashes,
                       bool never_granted, unsigned chip_selects, bool lane_recovery, SIM_SFL_CAPTURE capture);

    void on_instruction(uint64_t instruction) override;
    ::SIM_DATA_REGISTER* data_register(uint64_t instruction) override;
    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;

    // The depth the information word gives, in 64 bits.
    uint64_t depth() const { return uint64_t(m_info >> 4) * 1024; }
    // Sample j as the capture holds it (0 past the depth).
    uint64_t sample(uint64_t j) const;

private:
    uint32_t m_info;
    std::vector<uint64_t> m_pattern;
    uint64_t m_seed;
    uint64_t m_local = 0;
    uint64_t* m_read = &m_local;  // the next sample to show
    SIM_SHIFT_REGISTER m_info_register;
    SIM_SHIFT_REGISTER m_capture;
    SIM_SHIFT_REGISTER m_usedw;
};

// The Tallow configuration device ("model": "tallow"): a generic device
// (every key of sim_generic_device.h holds; 10-bit IR, IDCODE 0x0100A0DD
// under 0x059 from the device database) over the memory core of
// sim_tallow_core.h, whose keys, registers and fault switches it takes.
// The codes of its instructions come from the database's record (ZT4, ZT8,
// ZT16), else the Tallow codes of the core.
//
//   {"name": "ZT8", "model": "tallow", "mbit": 8}
#pragma once

#include "sim_generic_device.h"
#include "sim_tallow_core.h"

#include <memory>
#include <string>
#include <vector>

class SIM_TALLOW_DEVICE : public SIM_GENERIC_DEVICE
{
public:
    static std::unique_ptr<SIM_TAP_DEVICE> create(const SIM_MODEL_CONTEXT& context, std::string& error);

    SIM_TALLOW_DEVICE(const std::string& name, unsigned ir_length);
    ~SIM_TALLOW_DEVICE() override;

    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;
    std::vector<SIM_FAULT_SWITCH> fault_switches() const override;
    void on_time(uint64_t microseconds) override { m_core.on_time(microseconds); }
    void on_idle(uint64_t clocks) override { m_core.on_idle(clocks); }

    const SIM_TALLOW_CORE& core() const { return m_core; }

protected:
    void on_instruction(uint64_t code) override;

private:
    std::vector<std::pair<unsigned, uint64_t>> m_codes;
    SIM_TALLOW_CORE m_core;
};

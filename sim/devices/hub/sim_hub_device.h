// A device with a debug hub ("model": "hub"): an FPGA running a design whose
// IP cores are nodes of its hub, reached through the device's user
// instructions USER1 (the hub's instruction register) and USER0 (its data
// register). The standard part is small: IDCODE, USERCODE and BYPASS.
//
//   {"name": "ZN1F40", "model": "hub", "idcode": "0x02A01EFD", "ir_length": 10, "usercode": "0x00000000",
//    "instructions": {"IDCODE": "0x006", "USERCODE": "0x007", "USER0": "0x00C", "USER1": "0x00E"},
//    "hub": {"nodes": [{"kind": "test", "id": 1}, ...]}}
//
// The IDCODE, IR length and instruction codes come from the device database
// when the board file leaves them out. Other instruction names of the entry
// are known codes that select BYPASS. Besides the standard fault switches,
// "no_hub" makes the hub not answer, as an FPGA without a design does; the
// hub's "enabled" member says the same in the board file.
#pragma once

#include "sim_debug_hub.h"
#include "sim_model_registry.h"

#include <memory>
#include <string>

class SIM_HUB_DEVICE : public SIM_TAP_DEVICE
{
public:
    static std::unique_ptr<SIM_TAP_DEVICE> create(const SIM_MODEL_CONTEXT& context, std::string& error);

    SIM_HUB_DEVICE(const std::string& name, unsigned ir_length, std::unique_ptr<SIM_DEBUG_HUB> hub);

    SIM_DEBUG_HUB& hub() { return *m_hub; }

    std::vector<SIM_FAULT_SWITCH> fault_switches() const override;
    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;
    void on_idle(uint64_t clocks) override { m_hub->on_idle(clocks); }
    void on_time(uint64_t microseconds) override { m_hub->on_time(microseconds); }
    // The idle clocks and time between a batch's scans are the hub's alone.
    void dr_scan_words(SIM_DR_BATCH& batch) override
    {
        SIM_TIMED_GAPS<SIM_DEBUG_HUB> gaps(*m_hub, batch.idle, batch.bits, batch.time);
        scan_selected(batch, gaps);
    }
    void on_faults() override;

private:
    bool read_instructions(const SIM_MODEL_CONTEXT& context, std::string& error);

    std::unique_ptr<SIM_DEBUG_HUB> m_hub;
    bool m_no_hub = false;  // the "no_hub" switch, read when the switches change
};

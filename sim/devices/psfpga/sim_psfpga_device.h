// The passive-serial FPGA model ("model": "psfpga"): an SRAM FPGA that takes
// its configuration bitstream on the passive-serial port of the cable and
// has a JTAG programming register for streamed loads.
//
//   {"name": "PSF1", "model": "psfpga", "idcode": "0x02A05EFD", "ir_length": 10,
//    "config_bits": 4000,          // bits the device takes before CONF_DONE rises
//    "refuse_at": 1500,            // optional: nSTATUS falls after this many of its bits
//                                  // (the fault switch of that name overrides it)
//    "instructions": {"IDCODE": "0x006", "PROGRAM": "0x002"},
//    "program_length": 16,         // bits of the programming register
//    "program_size": 8192}         // bytes the programming log keeps
//
// The configuration data is a configuration stream (pgm_programming_data.h):
// the device checks its sync word, its IDCODE and the frame CRCs as the
// bits arrive, and a fault pulls nSTATUS low; CONF_DONE rises only on a whole
// intact stream. The configuration data the device took is kept in the state
// region "config" (eight bytes of the bit count, then the bits; at its end
// the bytes checked and the refusal), so a refusal lasts until the next
// nCONFIG. The programming
// register (PROGRAM) is a shift register that captures the ready status
// 0b10 in its first two bits and appends every bit shifted into it to the region "program" (count and
// bits, as for "config"), across scans, so streamed loads can be read back.
#pragma once

#include "sim_model_registry.h"

#include <memory>
#include <string>

class SIM_PSFPGA_DEVICE : public SIM_TAP_DEVICE
{
public:
    static std::unique_ptr<SIM_TAP_DEVICE> create(const SIM_MODEL_CONTEXT& context, std::string& error);

    SIM_PSFPGA_DEVICE(const std::string& name, unsigned ir_length, uint64_t config_bits, uint64_t refuse_at,
                      size_t program_length, size_t program_bytes);
    ~SIM_PSFPGA_DEVICE() override;

    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;
    std::vector<SIM_FAULT_SWITCH> fault_switches() const override;
    bool ps_capable() const override { return true; }
    void ps_reset() override;
    SIM_PS_STEP ps_data(const uint8_t* bits, size_t first, size_t n) override;
    bool conf_done() const override;
    bool nstatus() const override;

    void define_program_instruction(uint64_t code);

private:
    class PROGRAM_REGISTER;

    uint64_t taken() const;
    // The check of the stream, kept with it in the state: the bytes checked
    // and the refusal, words at these distances from the region's end.
    static constexpr size_t CHECKED_FROM_END = 16;
    static constexpr size_t REFUSAL_FROM_END = 8;
    uint64_t state_word(size_t from_end) const;
    void set_state_word(size_t from_end, uint64_t word);
    uint64_t refusal() const;
    // Where nSTATUS falls (the switch, else the board file's); 0: never.
    uint64_t refuse_at() const;
    void stop_at_fault(uint64_t& count, size_t& taken, uint64_t checked_bytes) const;

    uint64_t m_config_bits;
    uint64_t m_refuse_at;
    size_t m_program_bytes;
    uint8_t* m_config = nullptr;
    std::unique_ptr<PROGRAM_REGISTER> m_program;
};

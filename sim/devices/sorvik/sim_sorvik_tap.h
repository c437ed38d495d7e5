// A Sorvik CPLD in a JTAG chain ("model": "sorvik"): a generic device (every
// key of sim_generic_device.h holds) whose array is the socket model's
// (SIM_SORVIK, sim_sorvik.h: its rows, SBI and ignore-data cells, silicon
// id and faults), reached through the in-system protocol that PGMIO_JAM
// writes for Sorvik devices (pgmio_jam.h):
//
//   {"name": "ZK7032S", "model": "sorvik", "idcode": "0x02B50EFD", "ir_length": 10, "device": 404}
//
// Instructions by their database names (the defaults are the CPLD codes):
// ISC_ENABLE (0x2CC) enters ISP mode, ISC_DISABLE (0x201) leaves it; in ISP
// mode only: ERASE (0x2F2) erases rows 0 to 249 once the device's bulk-erase
// time passed while it is current; ISC_ADDRESS_SHIFT (0x203) an 8-bit row;
// ISC_PROGRAM (0x2F4) takes the row's 80 positions (1280 bits, position p's
// 16 bits at 16p) at Update-DR and programs them once the device's program
// time passed while it stays current (a row only clears); ISC_READ (0x205)
// captures the row as a read gives it. The times are the socket's, from the
// silicon id (sim_sorvik.h).
// Waits are vji_delay time and Run-Test/Idle clocks, a clock a microsecond.
// `simboard show` gives the socket model's lines and the counts of erases,
// programmed rows and refused pulses.
#pragma once

#include "sim_generic_device.h"
#include "sim_sorvik.h"

class SIM_SORVIK_TAP : public SIM_GENERIC_DEVICE
{
public:
    static constexpr unsigned ROW_BITS = SIM_SORVIK::POSITIONS * 16;

    static std::unique_ptr<SIM_TAP_DEVICE> create(const SIM_MODEL_CONTEXT& context, std::string& error);
    SIM_SORVIK_TAP(const std::string& name, unsigned ir_length);
    ~SIM_SORVIK_TAP() override;

    bool attach(SIM_STATE_STORE& store, const std::string& prefix) override;
    void describe_state(SIM_STATE_LINES& lines) const override;
    std::vector<SIM_FAULT_SWITCH> fault_switches() const override;
    void on_time(uint64_t microseconds) override;
    void on_idle(uint64_t clocks) override;
    void on_faults() override;

protected:
    void on_instruction(uint64_t code) override;

private:
    enum STEP
    {
        NONE,
        ENABLE,
        DISABLE,
        ERASE,
        ADDRESS,
        PROGRAM,
        READ
    };
    void finish_step();
    void capture_row(SIM_BIT_BUFFER& bits) const;

    std::unique_ptr<SIM_SORVIK> m_array;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_address;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_program;
    std::unique_ptr<SIM_SHIFT_REGISTER> m_read;
    std::vector<std::pair<uint64_t, STEP>> m_codes;
    STEP m_step = NONE;
    bool m_isp = false;
    unsigned m_row = 0;
    bool m_pending = false;
    std::vector<uint16_t> m_words;
    uint64_t m_waited = 0;
    // Erases, programmed rows and refused steps, kept in the state.
    std::unique_ptr<SIM_PERSISTENT_BYTES> m_counts;
    uint32_t* counts() const { return reinterpret_cast<uint32_t*>(m_counts->data()); }
};

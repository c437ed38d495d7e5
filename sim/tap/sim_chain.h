// One JTAG chain: the TAP controller that all its devices share (they see the
// same TCK and TMS), and the data path from TDI through every device to TDO.
// Devices are listed from the TDI end.
//
// Two ways in, one state machine: clock() and sequence() take TMS and TDI
// clock by clock (pin level), go_to(), idle() and shift() are the register
// level the JTAG client uses. sequence() finds runs of clocks that only shift
// data or wait and hands them to the word-wide paths, so a pin-level stream
// costs about what the same scans cost at register level.
//
// TDO as sampled before a clock's rising edge is the bit the last device
// moves out on that clock; outside the shift states TDO is not driven and
// reads high.
#pragma once

#include "sim_bit_buffer.h"
#include "sim_bit_sink.h"
#include "sim_bit_source.h"
#include "sim_scan_batch.h"
#include "sim_tap_device.h"
#include "sim_tap_state.h"

#include <functional>
#include <optional>
#include <vector>

class SIM_CHAIN
{
public:
    using PROGRESS = std::function<void(size_t bits_done)>;

    SIM_CHAIN();

    void add_device(SIM_TAP_DEVICE* device);  // not owned
    // A device that is in the data path only while present() says so (a
    // TAP that joins or leaves the chain once another device is
    // configured); the chain asks when it is reset (Test-Logic-Reset) and
    // when its kept state comes back.
    void set_presence(SIM_TAP_DEVICE* device, std::function<bool()> present);
    // The index among all devices of the present device at place (from
    // the TDI end), and how many are present.
    size_t present_index(size_t place) const;
    size_t present_count() const { return m_devices.size(); }
    // Every device, present or not.
    size_t size() const { return m_all.size(); }
    SIM_TAP_DEVICE* device(size_t index) const { return m_all[index]; }
    SIM_TAP_STATE state() const { return m_state; }
    // TCK clocks given since the chain was made.
    uint64_t clocks() const { return m_clocks; }

    bool clock(bool tms, bool tdi);
    // n clocks; null tdi or tms give 0 on that pin; tdo (may be null) gets
    // one bit per clock.
    void sequence(size_t n, const uint8_t* tdi, const uint8_t* tms, uint8_t* tdo);
    void go_to(SIM_TAP_STATE target);
    // Clocks in the current state with TMS holding it (high in
    // Test-Logic-Reset, low elsewhere); meant for the stable states.
    void idle(uint64_t clocks);
    // n bits in the current shift state; with exit the last clock raises TMS
    // and the controller moves on to Exit1. Outside a shift state nothing
    // is shifted.
    void shift(const SIM_BIT_SOURCE& in, const SIM_BIT_SINK* out, size_t n, bool exit,
               const PROGRESS& progress = PROGRESS());
    // A data scan of n <= 64 bits from Run-Test/Idle back to it, as go_to
    // and shift walk it (the same clocks, the same calls to each device,
    // device by device: devices meet only through the bits), for the short
    // scans of long streams. Its TDO bits as a number; only from
    // Run-Test/Idle (elsewhere nothing is shifted and 0 comes back).
    uint64_t dr_scan_word(uint64_t in, size_t n);
    // A batch of such scans (sim_scan_batch.h), taken whole by the one
    // device it reaches: on a chain of one device, or where every other
    // present device holds BYPASS (their one-bit delays are shifts of the
    // words). The same clocks and the same calls to every device, scan by
    // scan, as dr_scan_word, idle() and pass_time() give one scan at a time
    // (the time listener of a one-device chain hears the batch's time once,
    // at its end). False, with nothing done, on any other chain or outside
    // Run-Test/Idle: the caller goes scan by scan.
    bool dr_scan_words(SIM_DR_BATCH& batch);
    // The same for an instruction scan of 1 to 64 bits (through
    // Select-IR: four clocks to Shift-IR).
    uint64_t ir_scan_word(uint64_t in, size_t n);
    bool tdo() const;
    // Tells every device that time passed (see SIM_TAP_DEVICE::on_time).
    void pass_time(uint64_t microseconds);
    // Also told when time passes: what sits beside the chain on the cable
    // (the active-serial port's flash).
    void set_time_listener(std::function<void(uint64_t microseconds)> listener) { m_time_listener = std::move(listener); }

    // The state kept between program runs: the controller state and each
    // device's current instruction.
    std::vector<uint64_t> save_state() const;
    void restore_state(const std::vector<uint64_t>& saved);

private:
    class BATCH_GAPS;

    // The place among the present devices of the one that does not hold
    // BYPASS; none when two or more do not, or none.
    std::optional<size_t> only_scanned_device() const;
    void dr_scan_words_past_bypass(SIM_DR_BATCH& batch, size_t scanned);
    // clock() without sampling TDO.
    void step(bool tms, bool tdi);
    void enter(SIM_TAP_STATE from, SIM_TAP_STATE to);
    void shift_chunk(bool ir, uint8_t* in, uint8_t* out, size_t n);
    // A shift of n <= 64 bits through every device, as a number.
    uint64_t shift_word(bool ir, uint64_t bits, size_t n);
    void stay(uint64_t clocks);
    void notify_idle(uint64_t clocks);
    void reset_devices();

    // The devices in the data path now, of all of them.
    void refresh();

    std::vector<SIM_TAP_DEVICE*> m_devices;
    std::vector<SIM_TAP_DEVICE*> m_all;
    std::vector<std::function<bool()>> m_present;  // per device of m_all; empty: always
    std::function<void(uint64_t)> m_time_listener;
    bool m_dynamic = false;
    SIM_TAP_STATE m_state = SIM_TAP_RESET;
    uint64_t m_clocks = 0;
    SIM_BIT_BUFFER m_ping;
    SIM_BIT_BUFFER m_pong;
    // A batch's words as the scanned device gets them past the devices
    // ahead of it; kept between batches.
    std::vector<uint64_t> m_batch_words;
};

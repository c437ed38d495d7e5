// What sits on the cable's active-serial port: a serial flash or another
// device that speaks SPI. One call is one transaction with chip select low:
// `write_bits` bits go out (byte 0 first, each byte most significant bit
// first), then `read_bits` bits come back into `read` the same way.
// Models of this kind are added to the model registry by the issues of the
// algorithms that need them.
#pragma once

#include "sim_tap_device.h"

class SIM_SOCKET_UNIT;
class SIM_STATE_STORE;

class SIM_SPI_TARGET
{
public:
    virtual ~SIM_SPI_TARGET() = default;
    virtual void transaction(const uint8_t* write, size_t write_bits, uint8_t* read, size_t read_bits) = 0;
    virtual bool attach(SIM_STATE_STORE& store, const std::string& prefix)
    {
        (void)store;
        (void)prefix;
        return true;
    }
    virtual void describe_state(SIM_STATE_LINES& lines) const { (void)lines; }
    // Time passed on the cable: its commands' clocks (each command's after
    // it) and its waits.
    virtual void on_time(uint64_t microseconds) { (void)microseconds; }
    // The cable drives its control pins (the VJI_PIN_* bits).
    virtual void on_cable_pins(uint32_t pins) { (void)pins; }
    virtual std::vector<SIM_FAULT_SWITCH> fault_switches() const { return {}; }
    virtual void set_faults(const SIM_FAULTS& faults) { m_faults = faults; }
    // The programming unit's socket when this target is one.
    virtual SIM_SOCKET_UNIT* socket_unit() { return nullptr; }

protected:
    SIM_FAULTS m_faults;
};

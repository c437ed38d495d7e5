// A data register of a flash loader node (sim/devices/pfl, sim/devices/npfl)
// of any length over a 64-bit value: a capture function gives what it shows,
// an update function takes what was shifted in.
#pragma once

#include "sim_data_register.h"

#include <cstddef>
#include <cstdint>
#include <functional>

class SIM_PFL_PORT : public SIM_DATA_REGISTER
{
public:
    using CAPTURE = std::function<uint64_t()>;
    using UPDATE = std::function<void(uint64_t value, size_t bits)>;
    // A length other than 0 is the register's own: an update sees the last
    // that many bits shifted in, as a shift register of that length holds
    // them (a shorter scan leaves zeros at the bottom, and its update is
    // told the bits it shifted).
    SIM_PFL_PORT(CAPTURE capture, UPDATE update, size_t fixed_length = 0)
        : m_capture(std::move(capture)), m_update(std::move(update)), m_fixed(fixed_length)
    {
    }

    void capture() override;
    void shift(const uint8_t* in, uint8_t* out, size_t n) override;
    // A short scan's bits (a node's word) as a number, no bit buffers.
    uint64_t shift_word(uint64_t in, size_t n) override;
    // A batch of whole scans in one loop: the same capture and update
    // calls, scan by scan.
    void scan_words(const uint64_t* in, uint64_t* out, size_t count, size_t n, SIM_SCAN_GAPS& gaps) override;
    bool next_out() const override { return m_shifted < 64 && ((m_out >> m_shifted) & 1) != 0; }
    void update() override;
    size_t length() const override { return 0; }

private:
    CAPTURE m_capture;
    UPDATE m_update;
    uint64_t m_out = 0;
    uint64_t m_in = 0;
    size_t m_shifted = 0;
    size_t m_fixed;
};

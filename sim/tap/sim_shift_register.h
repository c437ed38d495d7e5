// A data register of fixed length: a shift path of `length` bits whose bit 0
// sits next to TDO. What capture loads and what update does with the shifted
// bits is given by the owner as callbacks over the register's bits.
#pragma once

#include "sim_bit_buffer.h"
#include "sim_data_register.h"

#include <functional>

class SIM_SHIFT_REGISTER : public SIM_DATA_REGISTER
{
public:
    // Fills the register's bits (already cleared) at Capture-DR.
    using CAPTURE = std::function<void(SIM_BIT_BUFFER& bits)>;
    // Receives the register's bits at Update-DR.
    using UPDATE = std::function<void(const SIM_BIT_BUFFER& bits)>;

    explicit SIM_SHIFT_REGISTER(size_t length, CAPTURE capture = {}, UPDATE update = {});

    void capture() override;
    void shift(const uint8_t* in, uint8_t* out, size_t n) override;
    uint64_t shift_word(uint64_t in, size_t n) override;
    bool shift_bit(bool in) override;
    bool next_out() const override { return m_length ? m_bits.get(0) : false; }
    void update() override;
    size_t length() const override { return m_length; }

    const SIM_BIT_BUFFER& bits() const { return m_bits; }
    SIM_BIT_BUFFER& bits() { return m_bits; }

private:
    // A register of at most 64 bits: its bits and n <= 64 input bits in one
    // 128-bit number.
    uint64_t shift_short(uint64_t in, size_t n);

    size_t m_length;
    uint64_t m_mask;  // the register's bits, when it has at most 64
    SIM_BIT_BUFFER m_bits;
    CAPTURE m_capture;
    UPDATE m_update;
};

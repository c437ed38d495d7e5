// A data register without a fixed length: every bit shifted in is stored in
// a memory, one after another from the start of each scan (Capture-DR), the
// shape of a configuration port that takes a bitstream. Towards TDO it acts
// as one bit of delay. Bits beyond the memory's end are counted, not kept.
#pragma once

#include "sim_data_register.h"

class SIM_STREAM_REGISTER : public SIM_DATA_REGISTER
{
public:
    // The memory and the counter of bits received live where the owner
    // keeps them (a mapped region); until bound nothing is stored.
    void bind(uint8_t* memory, size_t capacity_bits, uint64_t* received);

    void capture() override;
    void shift(const uint8_t* in, uint8_t* out, size_t n) override;
    bool shift_bit(bool in) override;
    bool next_out() const override { return m_last; }
    size_t length() const override { return 0; }

    uint64_t received() const { return m_received ? *m_received : 0; }

private:
    uint8_t* m_memory = nullptr;
    size_t m_capacity = 0;
    uint64_t* m_received = nullptr;
    bool m_last = false;
};

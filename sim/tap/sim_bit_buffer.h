// A bit buffer that owns its bytes, with eight bytes of slack behind the last
// bit so the word-wide helpers of sim_bits can load whole words.
#pragma once

#include "sim_bits.h"

#include <algorithm>
#include <cstring>
#include <vector>

class SIM_BIT_BUFFER
{
public:
    SIM_BIT_BUFFER() = default;
    explicit SIM_BIT_BUFFER(size_t bits) { resize(bits); }

    // Clears every bit.
    void resize(size_t bits)
    {
        m_bits = bits;
        m_bytes.assign(sim_bits::bytes_for(bits) + 8, 0);
    }
    size_t size() const { return m_bits; }
    // Clears every bit, keeping the size.
    void clear()
    {
        // A short register (every capture clears one) in two word stores.
        if (m_bytes.size() >= 8 && m_bytes.size() <= 16)
        {
            std::memset(m_bytes.data(), 0, 8);
            std::memset(m_bytes.data() + m_bytes.size() - 8, 0, 8);
            return;
        }
        std::fill(m_bytes.begin(), m_bytes.end(), 0);
    }
    uint8_t* data() { return m_bytes.data(); }
    const uint8_t* data() const { return m_bytes.data(); }
    bool get(size_t bit) const { return sim_bits::get(m_bytes.data(), bit); }
    void set(size_t bit, bool value) { sim_bits::set(m_bytes.data(), bit, value); }

private:
    size_t m_bits = 0;
    std::vector<uint8_t> m_bytes;
};

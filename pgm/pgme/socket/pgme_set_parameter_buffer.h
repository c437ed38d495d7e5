// The byte buffer of a programming-unit parameter that takes a data block:
// values appended least significant byte first.
#pragma once

#include <cstdint>
#include <vector>

class SET_PARAMETER_BUFFER
{
public:
    // code: the parameter the buffer stands for as a queued command.
    explicit SET_PARAMETER_BUFFER(char code = 0) : m_code(code) {}
    char code() const { return m_code; }
    void add_byte(uint8_t value) { m_bytes.push_back(value); }
    // Appends a 32-bit value; returns the length before it.
    uint32_t add_int(uint32_t value);
    void add_raw(const uint32_t* words, uint32_t count);
    void add_raw(const uint16_t* words, uint32_t count);

    const unsigned char* data() const { return m_bytes.data(); }
    uint32_t length() const { return uint32_t(m_bytes.size()); }

private:
    std::vector<unsigned char> m_bytes;
    char m_code;
};

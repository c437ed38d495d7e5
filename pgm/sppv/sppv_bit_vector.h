// A bit array over an owned byte array; bit i is bit (i AND 7) of byte
// i >> 3, words are little-endian.
#pragma once

#include <cstdint>
#include <string>

class SPPV_BIT_VECTOR {
public:
    SPPV_BIT_VECTOR() = default;
    SPPV_BIT_VECTOR(uint32_t bits, bool value);
    ~SPPV_BIT_VECTOR();
    SPPV_BIT_VECTOR(const SPPV_BIT_VECTOR&) = delete;
    SPPV_BIT_VECTOR& operator=(const SPPV_BIT_VECTOR&) = delete;

    void allocate(uint32_t bytes, uint8_t fill);
    void allocate_bits(uint32_t bits, bool value);
    void deallocate();

    void set_bit(uint32_t offset, bool value);
    bool get_bit(uint32_t offset) const;
    void set_byte(uint32_t address, uint8_t value);
    uint8_t get_byte(uint32_t address) const;
    void set_word(uint32_t address, uint16_t value);
    uint16_t get_word(uint32_t address) const;
    void set_dword(uint32_t address, uint32_t value);
    uint32_t get_dword(uint32_t address) const;
    // Room for count bytes from address, to be filled in place.
    uint8_t* get_bytes_for_writing(uint32_t address, uint32_t count);

    uint32_t get_size() const { return m_size_bytes; }
    uint32_t get_size_bits() const { return m_size_bits; }
    const uint8_t* get_bytes() const { return m_bytes; }

    bool operator==(const SPPV_BIT_VECTOR& other) const;
    bool operator!=(const SPPV_BIT_VECTOR& other) const;

    // Lists the differing bits under the reported-bits limit and returns how
    // many differ, or 0xFFFFFFFF when the sizes differ.
    uint32_t compare(const SPPV_BIT_VECTOR& reference, const std::string& name) const;
    // The lowest differing bit at or above start, or 0xFFFFFFFF.
    uint32_t find_bit_diffs(const SPPV_BIT_VECTOR& reference, uint32_t start) const;

private:
    // A value of count bytes at an address must lie inside the array.
    void check_address(uint32_t address, uint32_t count) const;

    uint32_t m_size_bits = 0;
    uint32_t m_size_bytes = 0;
    uint8_t* m_bytes = nullptr;
};

// The reported-bits limit of the options, where 0 means no limit.
uint32_t sppv_reported_bits_limit();

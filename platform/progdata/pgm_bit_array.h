// Bit strings of the programming data.
//
// Bit order, everywhere in this layer: bit i of an array is bit (i mod 8) of
// byte i / 8, least significant bit first; bit 0 of byte 0 is the first bit
// shifted into a device. Bits of the last byte beyond the length are kept 0,
// so two arrays of the same bits have the same bytes.
#pragma once

#include <cstdint>
#include <vector>

// One bit of a PGM_BIT_ARRAY: reads as bool, takes a bool.
class PGM_BIT
{
public:
    PGM_BIT(uint8_t* byte, unsigned bit);
    operator bool() const;
    PGM_BIT& operator=(bool value);
    PGM_BIT& operator=(const PGM_BIT& other);

private:
    uint8_t* m_byte;
    uint8_t m_mask;
};

class PGM_BIT_ARRAY
{
public:
    PGM_BIT_ARRAY();
    // n_bits cleared bits.
    explicit PGM_BIT_ARRAY(unsigned n_bits);
    // The first n_bits bits of the bytes (the bytes must hold them).
    PGM_BIT_ARRAY(const uint8_t* bytes, unsigned n_bits);
    // The first n_bits bits of the bytes, which are taken over, not copied
    // (the vector is cut or padded with 0 to the bits' bytes).
    PGM_BIT_ARRAY(std::vector<uint8_t>&& bytes, unsigned n_bits);

    unsigned n_bits() const;
    unsigned n_bytes() const;
    // The bytes, n_bytes() of them; null for an empty array.
    const uint8_t* get_data() const;
    uint8_t* get_data();

    // New length; the bits that stay keep their value, new bits are 0.
    void resize(unsigned n_bits);
    // n_bits bits, all equal to fill.
    void init_array(bool fill, unsigned n_bits);
    // The first n_bits bits of the bytes; null bytes give cleared bits.
    void init_array(const uint8_t* bytes, unsigned n_bits);
    // Up to 32 bits from bit start, the bit at start becoming bit 0 of the
    // result. Bits past the end of the array read as 0; a count above 32 is
    // an internal error.
    uint32_t get_data_in_dword(unsigned start, unsigned count) const;
    // Writes the low count bits of value from bit start (count <= 32; the
    // array grows when they run past its end).
    void set_data_in_dword(unsigned start, unsigned count, uint32_t value);

    // Bit i; an index at or past the end is an internal error.
    PGM_BIT operator[](unsigned i);
    bool operator[](unsigned i) const;

    // Empties the array and frees its bytes.
    void erase();

    bool operator==(const PGM_BIT_ARRAY& other) const;
    bool operator!=(const PGM_BIT_ARRAY& other) const;
    // Whether the bits that the mask sets equal those of expected; bits past
    // the end of expected or of the mask read as 0.
    bool compare(const PGM_BIT_ARRAY& expected, const PGM_BIT_ARRAY& mask) const;

private:
    void clear_tail();

    unsigned m_n_bits;
    std::vector<uint8_t> m_bytes;
};

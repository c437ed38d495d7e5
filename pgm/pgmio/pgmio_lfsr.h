// Generic n-bit linear feedback shift register in the Galois form.
//
// The register shifts towards its high end; when the bit that leaves the top
// is 1 the tap mask is XORed into the state. State, taps and seed are packed
// bit arrays: bit i is bit i mod 8 of byte i / 8. The key cipher uses 64-bit
// registers to vary counter blocks and to derive keys and initial vectors.
//
// The static conversions hand out arrays made with new[]: the pointer passed
// in holds null or an array of an earlier conversion, which is released with
// delete[] before the new one is stored there. The caller releases the last
// one with delete[].
//
// Internal to the key cipher library; not exported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace TYPES_NS {
typedef std::uint8_t U8;
typedef char S8;
// The count type of bit counts and tap positions: 64 bits wide here.
typedef std::size_t U32;
static_assert(std::is_signed_v<S8>, "text characters are signed bytes");
} // namespace TYPES_NS

namespace LFSR_NS {

class LFSR
{
public:
    // n bits with the tap mask given as a bit array of ceil(n / 8) bytes.
    // A null seed means bit 0 set and all others clear.
    LFSR(TYPES_NS::U32 n, const TYPES_NS::U8* taps, const TYPES_NS::U8* seed);
    // n_taps listed positions, the first the highest: n is that position + 1.
    LFSR(TYPES_NS::U32 n_taps, const TYPES_NS::U32* tap_list, const TYPES_NS::U8* seed);
    ~LFSR();
    LFSR(const LFSR&) = delete;
    LFSR& operator=(const LFSR&) = delete;

    void step(TYPES_NS::U32 count);
    // Clears the unused bits of the last byte and returns the state array,
    // which stays owned by the register.
    const TYPES_NS::U8* get_state();
    void set_state(const TYPES_NS::U8* data);
    void reset();

    const TYPES_NS::S8* bin_state();
    const TYPES_NS::S8* bin_taps();
    const TYPES_NS::S8* hex_state();
    const TYPES_NS::S8* hex_taps();

    // Text from the highest bit down to bit 0, NUL-terminated.
    static TYPES_NS::S8* bin_to_ascii_bin(const TYPES_NS::U8* data, TYPES_NS::U32 n,
                                          TYPES_NS::S8** ascii_bin);
    // ceil(n / 4) digits '0'-'9', 'A'-'F', most significant first.
    static TYPES_NS::S8* bin_to_ascii_hex(const TYPES_NS::U8* data, TYPES_NS::U32 n,
                                          TYPES_NS::S8** ascii_hex);
    // Four bits per character, the last character the lowest. Lower-case
    // digits read as upper-case; any other character reads as 0.
    static TYPES_NS::U8* ascii_hex_to_bin(const TYPES_NS::S8* text, TYPES_NS::U8** data,
                                          TYPES_NS::U32* n_bits, TYPES_NS::U32* n_leading_zeros);

private:
    void allocate(TYPES_NS::U32 n, const TYPES_NS::U8* seed);
    // Registers of up to 64 bits step as one word; longer ones a word at a
    // time per step.
    void step_word(TYPES_NS::U32 count);
    void step_words(TYPES_NS::U32 count);
    std::uint64_t stepped(std::uint64_t state, std::uint64_t taps, TYPES_NS::U32 count) const;
    void build_jump(std::uint64_t taps, TYPES_NS::U32 count);

    TYPES_NS::U32 m_length;
    TYPES_NS::U32 m_n_bytes;
    TYPES_NS::U8 m_top_mask;
    TYPES_NS::U8* m_state;
    TYPES_NS::U8* m_taps;
    TYPES_NS::U8* m_seed;
    TYPES_NS::S8* m_text;
    // The same step count asked twice in a row (a counter block's): the
    // state after that many steps from each byte of the state, XORed
    // together, since the step is linear.
    TYPES_NS::U32 m_last_count = 0;
    TYPES_NS::U32 m_jump_count = 0;
    std::vector<std::uint64_t> m_jump;
};

} // namespace LFSR_NS

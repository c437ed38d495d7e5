// The shift register: stepping, masks, and the text conversions.
#include "pgmio_lfsr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using LFSR_NS::LFSR;
using TYPES_NS::S8;
using TYPES_NS::U32;
using TYPES_NS::U8;

// With a tap list the highest tap sets the length, so tap 7 gives 8 bits. Five steps move the
// single bit from 0 to 5 (0x01 to 0x20) without reaching the top bit, so no feedback occurs.
TEST(LfsrTest, NoSeedStartsAtBitZeroAndResetReturnsThere)
{
    const U32 taps[] = {7, 5};
    LFSR reg(2, taps, nullptr);
    EXPECT_EQ(reg.get_state()[0], 0x01);
    reg.step(5);
    EXPECT_EQ(reg.get_state()[0], 0x20);
    reg.reset();
    EXPECT_EQ(reg.get_state()[0], 0x01);
}

// Both texts start with the highest bit: bits 11, 9 and 3 read 1010 0000 1000, or A08.
TEST(LfsrTest, TapListSetsExactlyTheListedBits)
{
    const U32 taps[] = {11, 9, 3};
    LFSR reg(3, taps, nullptr);
    EXPECT_STREQ(reg.bin_taps(), "101000001000");
    EXPECT_STREQ(reg.hex_taps(), "A08");
}

// One step from a given state, for a 16-bit register with taps 15, 13, 12, 10.
TEST(LfsrTest, StepShiftsOrFeedsBackTheTopBit)
{
    struct CASE
    {
        U8 before[2];
        U8 after[2];
    };
    // Byte 0 holds the low bits. In the second case the state is 0x8000 and the tap mask 0xB400:
    // the XOR gives 0x3400, the shift 0x6800, and the fed-back 1 makes 0x6801, stored as 0x01,
    // 0x68.
    const CASE cases[] = {
        {{0x81, 0x40}, {0x02, 0x81}}, // top bit 0: a plain shift across the byte border
        {{0x00, 0x80}, {0x01, 0x68}}, // top bit 1: taps 12, 13, 15 XORed, then shifted; bit 0 is 1
        {{0x01, 0xC0}, {0x03, 0xE8}}, // top bit 1 with other bits set
    };
    const U32 taps[] = {15, 13, 12, 10};
    LFSR reg(4, taps, nullptr);
    for (const CASE& c : cases) {
        reg.set_state(c.before);
        reg.step(1);
        const U8* state = reg.get_state();
        EXPECT_EQ(state[0], c.after[0]) << int(c.before[0]) << " " << int(c.before[1]);
        EXPECT_EQ(state[1], c.after[1]) << int(c.before[0]) << " " << int(c.before[1]);
    }
    reg.set_state(cases[0].before);
    // A count of zero must leave the state alone.
    reg.step(0);
    EXPECT_EQ(reg.get_state()[1], 0x40);
}

// A maximal-length tap set visits every non-zero state once per period.
TEST(LfsrTest, MaximalTapsRunThroughAllNonZeroStates)
{
    const U32 taps[] = {4, 2}; // x^5 + x^3 + 1
    LFSR reg(2, taps, nullptr);
    // Indexed by the 5-bit state, hence 32 entries; entry 0 stays false, because a register at
    // zero could never leave it. The ASSERT_LT below also keeps the index in range.
    std::vector<bool> seen(32, false);
    for (int i = 0; i < 31; ++i) {
        const U8 state = reg.get_state()[0];
        ASSERT_NE(state, 0);
        ASSERT_LT(state, 32);
        EXPECT_FALSE(seen[state]) << "state " << int(state) << " again at step " << i;
        seen[state] = true;
        reg.step(1);
    }
    EXPECT_EQ(reg.get_state()[0], 0x01);
}

TEST(LfsrTest, FiveBitRegisterMasksTheBitsAboveItsTop)
{
    const U8 taps[] = {0x05}; // no tap at the top bit
    const U8 seed[] = {0x0F};
    LFSR reg(5, taps, seed);
    // From 0x0F the unmasked steps give 0x1E, 0x37 and 0x65; keeping the low five bits leaves
    // 0x05.
    reg.step(3); // without a top tap, bit 4 shifts on into bit 5
    const U8 state = reg.get_state()[0];
    EXPECT_EQ(state & 0xE0, 0);
    EXPECT_EQ(state, 0x05);
    EXPECT_STREQ(reg.bin_state(), "00101");
}

// The register's definition, a bit a step over the bytes.
void reference_step(std::vector<U8>& state, const std::vector<U8>& taps, U32 n, U32 count)
{
    for (U32 c = 0; c < count; ++c) {
        // The top bit is read before any byte changes, since it decides the XOR for the whole step
        // and also enters at bit 0.
        const bool feedback = ((state[(n - 1) / 8] >> ((n - 1) % 8)) & 1) != 0;
        U8 carry = feedback ? 1 : 0;
        for (std::size_t i = 0; i < state.size(); ++i) {
            // The taps are applied before the shift, so the carry into the next byte must come
            // from the mixed value, not from the old state.
            const U8 mixed = static_cast<U8>(state[i] ^ (feedback ? taps[i] : 0));
            state[i] = static_cast<U8>((mixed << 1) | carry);
            carry = static_cast<U8>(mixed >> 7);
        }
    }
    // Bits pushed above the top never feed back, so one mask after all steps is enough. Whole-byte
    // lengths skip it, because the mask would be (1 << 0) - 1 = 0 and clear the last byte.
    if (n % 8 != 0) {
        state.back() &= static_cast<U8>((1u << (n % 8)) - 1);
    }
}

// Word steps, multi-word steps and the jump taken for a repeated count all
// give the bit-at-a-time result, whatever the length, taps, seed and count
// sequence (repeats, changes, zero, a state set between steps).
TEST(LfsrTest, FastStepsMatchTheBitAtATimeStep)
{
    // The fixed seed makes a failing trial repeatable.
    std::mt19937 random(1234);
    // The lengths lie on and around byte, 32-bit and 64-bit borders, where carries between units
    // and the final mask matter.
    const U32 lengths[] = {1, 5, 8, 13, 32, 63, 64, 65, 100, 128, 200};
    const U32 count_runs[][6] = {{64, 64, 64, 64, 64, 64}, {97, 97, 97, 1, 97, 97}, {1, 2, 3, 3, 3, 0},
                                 {200, 200, 7, 7, 7, 64}};
    for (U32 n : lengths) {
        for (int trial = 0; trial < 20; ++trial) {
            std::vector<U8> taps((n + 7) / 8);
            std::vector<U8> seed(taps.size());
            for (std::size_t i = 0; i < taps.size(); ++i) {
                taps[i] = static_cast<U8>(random());
                seed[i] = static_cast<U8>(random());
            }
            // The top tap is forced on, so feedback cancels the old top bit before the shift; the
            // remaining taps stay random.
            taps[(n - 1) / 8] |= static_cast<U8>(1u << ((n - 1) % 8));
            for (const auto& counts : count_runs) {
                // Each count run gets a new register, so nothing remembered from an earlier run's
                // counts can carry over.
                LFSR reg(n, taps.data(), seed.data());
                std::vector<U8> expected = seed;
                expected.back() &= n % 8 == 0 ? 0xFF : static_cast<U8>((1u << (n % 8)) - 1);
                for (std::size_t k = 0; k < std::size(counts); ++k) {
                    // The fifth step follows a state change, so a jump prepared for a repeated
                    // count must work on the current state. For lengths 1 and 5, 0x5A also sets
                    // bits above the top, which the step has to drop.
                    if (k == 4) { // a state set from outside between the repeats
                        expected[0] ^= 0x5A;
                        std::vector<U8> set = expected;
                        reg.set_state(set.data());
                    }
                    reg.step(counts[k]);
                    reference_step(expected, taps, n, counts[k]);
                    ASSERT_EQ(std::vector<U8>(reg.get_state(), reg.get_state() + expected.size()), expected)
                        << "n " << n << " trial " << trial << " step " << k << " of " << counts[k];
                }
            }
        }
    }
}

// The key cipher's counter register over many blocks, seeds drawn at random.
TEST(LfsrTest, CounterRegisterMatchesTheBitAtATimeStepOverManyBlocks)
{
    const U32 tap_list[] = {63, 62, 60, 59};
    std::vector<U8> taps(8);
    for (U32 t : tap_list) {
        // Builds the byte form of the same taps for reference_step: 63, 62, 60 and 59 all fall in
        // byte 7, as 0xD8.
        taps[t / 8] |= static_cast<U8>(1u << (t % 8));
    }
    std::mt19937_64 random(99);
    for (int seed_number = 0; seed_number < 16; ++seed_number) {
        std::vector<U8> seed(8);
        const std::uint64_t value = random();
        std::memcpy(seed.data(), &value, 8);
        LFSR reg(std::size(tap_list), tap_list, seed.data());
        std::vector<U8> expected = seed;
        for (int block = 0; block < 300; ++block) {
            // One block advances the register by its full 64-bit length, and the count is the same
            // each time, so this exercises repeated equal steps.
            reg.step(64);
            reference_step(expected, taps, 64, 64);
            ASSERT_EQ(std::memcmp(reg.get_state(), expected.data(), 8), 0) << "seed " << seed_number << " block " << block;
        }
    }
}

TEST(LfsrTest, BinaryAndHexadecimalTexts)
{
    struct CASE
    {
        std::vector<U8> data;
        U32 n;
        const char* bin;
        const char* hex;
    };
    // Data is lowest byte first, text highest digit first, so 0xBC, 0x0A reads ABC. A partial
    // digit still takes a character: 6 bits give two, 9 bits give three. Length 0 gives an empty
    // text whatever the data holds.
    const CASE cases[] = {
        {{0x05}, 4, "0101", "5"},
        {{0xBC, 0x0A}, 12, "101010111100", "ABC"},
        {{45}, 6, "101101", "2D"},
        {{0xFF}, 0, "", ""},
        {{0x00, 0x01}, 9, "100000000", "100"},
    };
    // One holder serves all calls and is freed once after the loop, so the caller must not keep a
    // text pointer from an earlier call.
    S8* text = nullptr;
    for (const CASE& c : cases) {
        EXPECT_STREQ(LFSR::bin_to_ascii_bin(c.data.data(), c.n, &text), c.bin) << c.bin;
        EXPECT_EQ(std::strlen(text), c.n);
        EXPECT_STREQ(LFSR::bin_to_ascii_hex(c.data.data(), c.n, &text), c.hex) << c.hex;
    }
    delete[] text;
}

TEST(LfsrTest, HexadecimalTextToBits)
{
    struct CASE
    {
        const char* text;
        U32 zeros_in;
        std::vector<U8> bytes;
        U32 n_bits;
        U32 zeros_out;
    };
    // The last column counts leading zero bits over the whole digits: 01c is 0000 0001 1100, so 7.
    // An all-zero text leaves the count at 0, not 8.
    const CASE cases[] = {
        {"1F", 0, {0x1F}, 8, 3},
        {"81", 0, {0x81}, 8, 0},
        {"00", 0, {0x00}, 8, 0},
        {"1F", 5, {0x1F}, 8, 5}, // a count already set stays as it is
        {"ABC", 0, {0xBC, 0x0A}, 12, 0},
        {"01c", 0, {0x1C, 0x00}, 12, 7},
    };
    U8* data = nullptr;
    for (const CASE& c : cases) {
        U32 n_bits = 0;
        U32 zeros = c.zeros_in;
        U8* result = LFSR::ascii_hex_to_bin(c.text, &data, &n_bits, &zeros);
        EXPECT_EQ(result, data);
        EXPECT_EQ(n_bits, c.n_bits) << c.text;
        EXPECT_EQ(zeros, c.zeros_out) << c.text;
        EXPECT_EQ(std::vector<U8>(data, data + c.bytes.size()), c.bytes) << c.text;
    }
    U32 n_bits = 0;
    // The zero count is optional and may be null; a single digit still fills a byte.
    LFSR::ascii_hex_to_bin("7", &data, &n_bits, nullptr);
    EXPECT_EQ(data[0], 0x07);
    delete[] data;
}

TEST(LfsrTest, HexadecimalRoundTripOfTheState)
{
    const U32 taps[] = {63, 62, 60, 59};
    LFSR reg(4, taps, nullptr);
    // Enough steps to spread bits through the register, so a swapped byte or digit order would
    // show in the comparison.
    reg.step(1000);
    U8* data = nullptr;
    U32 n_bits = 0;
    LFSR::ascii_hex_to_bin(reg.hex_state(), &data, &n_bits, nullptr);
    EXPECT_EQ(n_bits, 64u);
    EXPECT_EQ(std::memcmp(data, reg.get_state(), 8), 0);
    delete[] data;
}

// EXPECT_DEATH runs each call in a child process and matches its error output. The expected text
// is that of a failed assert, so the test needs a build without NDEBUG.
TEST(LfsrDeathTest, ConversionsStopOnANullHolder)
{
    const U8 data[] = {0};
    U32 n_bits = 0;
    EXPECT_DEATH(LFSR::bin_to_ascii_bin(data, 8, nullptr), "Assertion `ascii_bin != 0' failed");
    EXPECT_DEATH(LFSR::bin_to_ascii_hex(data, 8, nullptr), "Assertion `ascii_hex != 0' failed");
    EXPECT_DEATH(LFSR::ascii_hex_to_bin("00", nullptr, &n_bits, nullptr),
                 "Assertion `data != 0' failed");
}

// PGM_AES through its interface: the own AES-128, the key-expansion
// inversion, the three ciphers, argument checks and the counter record.
#include "pgmio_lfsr.h"
#include "pgmio_non_vol_encryption.h"
#include "pgmio_test_support.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>

using namespace pgmio_test;

namespace {

// The cipher mode sits in bits 2 and 3 of the flags, and these are its two accepted values. The
// tests combine CTR with 0x1 and 0x2 for the moving counter halves and with 0x10 for a key used as
// given.
const AES_FLAGS CTR = 0x4;
const AES_FLAGS CBC = 0x8;

// Encrypts one block with the class's own AES-128: key_init expands the key into rk and returns
// the round count, which encrypt then takes. The checks are EXPECT because gtest's ASSERT macros
// return without a value and so cannot stand in a function that returns one.
BYTES aes128_block(PGM_AES& aes, const BYTES& key, const BYTES& block)
{
    // AES-128 fills 44 of these words, four for each of its eleven round keys.
    AES_DWORD rk[128] = {};
    EXPECT_EQ(aes.key_init(rk, key.data(), 128), 10);
    BYTES out(16);
    EXPECT_EQ(aes.encrypt(rk, 10, block.data(), out.data()), PGM_AES_SUCCESS);
    return out;
}

// The AES key of the 128-bit counter mode: as given, or AES-128 of key
// bytes 16 to 31 under bytes 0 to 15 (computed here by OpenSSL).
BYTES ctr128_cipher_key(const BYTES& key, bool as_given)
{
    // Only the chosen branch is evaluated, so a 16-byte key is enough when as_given is true; the
    // other branch needs 32 bytes.
    return as_given ? slice(key, 0, 16)
                    : reference_ecb(EVP_aes_128_ecb(), true, slice(key, 0, 16), slice(key, 16, 16));
}

// The 256-bit counter mode's working key: AES-256 of key bytes 32 to 63
// under bytes 0 to 31.
BYTES ctr256_working_key(const BYTES& key)
{
    return reference_ecb(EVP_aes_256_ecb(), true, slice(key, 0, 32), slice(key, 32, 32));
}

// The counter blocks a counter-mode output was made with: each key-stream
// block decrypted by OpenSSL.
BYTES counter_blocks(const EVP_CIPHER* cipher, const BYTES& cipher_key, const CALL_RESULT& call,
                     const BYTES& in, AES_DWORD n_in_bits)
{
    // Counter mode XORs the padded input with the encrypted counters. XORing the output with the
    // same padded input leaves the key stream, and decrypting that gives the counters back. With
    // 384 input bits this yields three 16-byte blocks.
    const BYTES plain = padded(in, n_in_bits);
    const BYTES key_stream = xor_bytes(slice(call.out, 0, plain.size()), plain);
    return reference_ecb(cipher, false, cipher_key, key_stream);
}

// Expected counter block of the 128-bit mode: low in bytes 0 to 3 and again in 8 to 11, high in 4
// to 7 and 12 to 15, lowest byte first. For low 0xffffffff and high 0x12345678 the bytes are
// ffffffff78563412, twice.
BYTES le32_block(AES_DWORD low, AES_DWORD high)
{
    BYTES block(16);
    for (int i = 0; i < 4; ++i) {
        block[i] = block[8 + i] = static_cast<AES_BYTE>(low >> (8 * i));
        block[4 + i] = block[12 + i] = static_cast<AES_BYTE>(high >> (8 * i));
    }
    return block;
}

AES_DWORD load_le32(const BYTES& bytes, std::size_t at)
{
    // Each byte is widened before it is shifted. Left to the usual promotion it would be an int,
    // and a top byte of 0x80 or more shifted by 24 would reach the sign bit.
    return AES_DWORD(bytes[at]) | AES_DWORD(bytes[at + 1]) << 8 | AES_DWORD(bytes[at + 2]) << 16 |
           AES_DWORD(bytes[at + 3]) << 24;
}

// Makes the regular expression for the death tests from the text of an assertion. Parentheses and
// bars get a backslash, so "(a) || (b)" is matched literally; as operators, the bars would split
// the pattern and let a part of the message match.
std::string quoted(const std::string& condition)
{
    return "Assertion `" + std::regex_replace(condition, std::regex(R"([()|])"), R"(\$&)") +
           "' failed";
}

} // namespace

TEST(PgmAesOwnCipherTest, Fips197AppendixC1)
{
    PGM_AES aes;
    EXPECT_EQ(to_hex(aes128_block(aes, from_hex("000102030405060708090a0b0c0d0e0f"),
                                  from_hex("00112233445566778899aabbccddeeff"))),
              "69c4e0d86a7b0430d8cdb78070b4c55a");
}

TEST(PgmAesOwnCipherTest, KeyExpansionOfFips197AppendixA1)
{
    PGM_AES aes;
    AES_DWORD rk[128] = {};
    EXPECT_EQ(aes.key_init(rk, from_hex("2b3f4c92420bce57e3989dce43c2c7c5").data(), 128), 10);
    // Words 0 to 3 are the key itself, so word 4 is the first derived one and word 43 the last of
    // the schedule. Checking both ends catches an error anywhere in the chain that carries through
    // to the end.
    EXPECT_EQ(rk[4], 0xa0fafe17u);
    EXPECT_EQ(rk[43], 0xb6630ca6u);
    // A 192-bit key is answered with 0 rounds instead of an assertion.
    EXPECT_EQ(aes.key_init(rk, from_hex("2b3f4c92420bce57e3989dce43c2c7c5").data(), 192), 0);
}

TEST(PgmAesOwnCipherTest, AgreesWithOpenSslOnRandomBlocks)
{
    PGM_AES aes;
    for (int i = 0; i < 200; ++i) {
        const BYTES key = random_bytes(16);
        const BYTES block = random_bytes(16);
        // The inputs are random, so the key and block are printed on failure; without them the
        // failing case could not be repeated.
        ASSERT_EQ(aes128_block(aes, key, block), reference_ecb(EVP_aes_128_ecb(), true, key, block))
            << to_hex(key) << " " << to_hex(block);
    }
}

TEST(PgmAesOwnCipherTest, RoundCountAboveTenAndOtherDirectionsAreRefused)
{
    PGM_AES aes;
    AES_DWORD rk[128] = {};
    AES_BYTE block[16] = {};
    // AES-128 has ten rounds, so 11 is the first count too many, and -1 checks that a negative
    // count is refused too.
    EXPECT_EQ(aes.encrypt(rk, 11, block, block), PGM_AES_BAD_ROUND_COUNT);
    EXPECT_EQ(aes.encrypt(rk, -1, block, block), PGM_AES_BAD_ROUND_COUNT);
    EXPECT_EQ(aes.make_key(1, 128, block, true), PGM_AES_BAD_DIRECTION);
    // The refused make_key must leave the object without a key: the round count is still 0.
    EXPECT_EQ(aes.m_key->m_rounds, 0);
}

// An AES-256 expansion has 60 words, and any eight consecutive ones determine the rest.
// gen_ke_from_kd takes the last eight, words 52 to 59, and runs the expansion backwards to words 0
// to 7, which are the cipher key.
TEST(PgmAesKeyInversionTest, GivesBackTheCipherKeyOfAnExpansionEnd)
{
    struct CASE
    {
        const char* last_words;
        const char* cipher_key;
    };
    const CASE cases[] = {
        // FIPS-197 Appendix A.3 (words 52 to 59 of its table) and C.3
        {"cafaaae3e4d59b349adf6acebd10190dfe4890d1e6188d0b046df344706c631e",
         "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"},
        {"4e5a6699a9f24fe07e572baacdf8cdea24fc79ccbf0979e9371ac23c6d68de36",
         "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"},
    };
    for (const CASE& c : cases) {
        BYTES ke(32);
        PGM_AES::gen_ke_from_kd(ke.data(), from_hex(c.last_words).data(), 256);
        EXPECT_EQ(to_hex(ke), c.cipher_key);
    }
}

TEST(PgmAesCtr128Test, StreamsArePaddedWithOneBitsToWholeBlocks)
{
    struct CASE
    {
        AES_DWORD n_in_bits;
        AES_DWORD out_bits;
    };
    // The sizes sit around the block limits. 128 bits stay at 128, so a full last block gets no
    // extra padding block, while 129 bits need a second block and 300 bits need three.
    const CASE cases[] = {{1, 128}, {7, 128}, {128, 128}, {129, 256}, {300, 384}};
    for (const CASE& c : cases) {
        const BYTES key = random_bytes(32);
        const BYTES iv = random_bytes(8);
        // Rounds up to whole bytes: 300 bits take 38 bytes, and only 4 bits of the last one are
        // data. The padding has to replace the other 4, which are random here.
        const BYTES in = random_bytes((c.n_in_bits + 7) / 8);
        const CALL_RESULT call = encrypt_once(in, c.n_in_bits, key, 128, iv, 64, CTR);
        ASSERT_EQ(call.result, PGM_AES_SUCCESS) << c.n_in_bits;
        EXPECT_EQ(call.out_bits, c.out_bits);
        // Bytes after the last whole block must keep their fill pattern, which shows that the call
        // writes no more than it reports.
        EXPECT_TRUE(untouched(call.out, c.out_bits / 8)) << c.n_in_bits;
        // OpenSSL's AES-128 over the counter blocks gives the key stream.
        BYTES counters;
        for (AES_DWORD i = 0; i < c.out_bits / 128; ++i) {
            const BYTES block = le32_block(load_le32(iv, 0) + i, load_le32(iv, 4));
            counters.insert(counters.end(), block.begin(), block.end());
        }
        const BYTES key_stream =
            reference_ecb(EVP_aes_128_ecb(), true, ctr128_cipher_key(key, false), counters);
        // Taking the key stream off the output shows the plaintext as it was encrypted, so this
        // checks the padding bits as well as the cipher.
        EXPECT_EQ(xor_bytes(slice(call.out, 0, c.out_bits / 8), key_stream), padded(in, c.n_in_bits))
            << c.n_in_bits;
    }
    // One 0 bit is the block with bit 0 clear and 127 one bits after it.
    EXPECT_EQ(padded(BYTES{0x00}, 1), from_hex("feffffffffffffffffffffffffffffff"));
}

// Counter blocks are low, high, low, high as little-endian words; the low
// word carries into the high word.
TEST(PgmAesCtr128Test, CounterBlocksCountFromTheIv)
{
    const BYTES key = random_bytes(32);
    // Read as little-endian words, the low word is 0xffffffff and the high word 0x12345678. The
    // first increment therefore wraps low to 0 and carries into high, giving 0x12345679 for the
    // second and third blocks.
    const BYTES iv = from_hex("ffffffff78563412");
    const BYTES in = random_bytes(48);
    const CALL_RESULT call = encrypt_once(in, 384, key, 128, iv, 64, CTR);
    ASSERT_EQ(call.result, PGM_AES_SUCCESS);
    const BYTES counters =
        counter_blocks(EVP_aes_128_ecb(), ctr128_cipher_key(key, false), call, in, 384);
    EXPECT_EQ(slice(counters, 0, 16), le32_block(0xffffffff, 0x12345678));
    EXPECT_EQ(slice(counters, 16, 16), le32_block(0, 0x12345679));
    EXPECT_EQ(slice(counters, 32, 16), le32_block(1, 0x12345679));
}

// With flag 0x10 only 16 key bytes are read (a 16-byte buffer shows an
// over-read under the address sanitizer), and they are the AES key.
TEST(PgmAesCtr128Test, KeyAsGivenReadsSixteenBytes)
{
    const BYTES key = random_bytes(16);
    const BYTES iv = random_bytes(8);
    const BYTES in = random_bytes(16);
    const CALL_RESULT call = encrypt_once(in, 128, key, 128, iv, 64, CTR | 0x10);
    ASSERT_EQ(call.result, PGM_AES_SUCCESS);
    // The first counter block is the IV twice: low word, high word, again.
    BYTES iv_twice = iv;
    iv_twice.insert(iv_twice.end(), iv.begin(), iv.end());
    EXPECT_EQ(xor_bytes(slice(call.out, 0, 16), in),
              reference_ecb(EVP_aes_128_ecb(), true, key, iv_twice));
}

// In the 128-bit counter mode an empty input is an error, unlike in the 256-bit modes, which
// report success. The key is set up before the length is refused, so the object ends with ten
// rounds though nothing was encrypted.
TEST(PgmAesCtr128Test, ZeroBitsAreRefusedAndKeyTheObject)
{
    PGM_AES aes;
    const BYTES key = random_bytes(32);
    BYTES out(16, UNTOUCHED);
    // Starts at a value the call would not produce, so the 0 checked below must have been written
    // by the call.
    AES_DWORD out_bits = 77;
    const AES_BYTE in = 0;
    EXPECT_EQ(aes.do_something(&in, out.data(), 0, &out_bits, key.data(), 128,
                               random_bytes(8).data(), 64, CTR),
              PGM_AES_NO_RESOURCES);
    EXPECT_EQ(out_bits, 0u);
    EXPECT_TRUE(untouched(out));
    EXPECT_EQ(aes.m_key->m_rounds, 10);
}

TEST(PgmAesCtr256Test, FirstCounterBlockIsTheIvTwiceForEveryFlag)
{
    const BYTES iv = random_bytes(8);
    const BYTES iv_twice = [&] {
        BYTES b = iv;
        b.insert(b.end(), iv.begin(), iv.end());
        return b;
    }();
    for (AES_FLAGS flags : {CTR, CTR | 0x1, CTR | 0x2, CTR | 0x3}) {
        const BYTES key = random_bytes(64);
        const BYTES in = random_bytes(32);
        const CALL_RESULT call = encrypt_once(in, 256, key, 256, iv, 64, flags);
        ASSERT_EQ(call.result, PGM_AES_SUCCESS) << flags;
        EXPECT_EQ(call.out_bits, 256u);
        const BYTES counters = counter_blocks(EVP_aes_256_ecb(), ctr256_working_key(key), call, in, 256);
        // This holds for the moving halves too. Block 0 uses the register before its first step,
        // and reversing the bits for the seed and again on reading gives back the IV.
        EXPECT_EQ(slice(counters, 0, 16), iv_twice) << "flags " << flags;
    }
}

// Flag 0x1 moves the low half, 0x2 the high half; a half that does not move
// is the IV. Block i's moving half is the register, seeded with the
// bit-reversed IV, after 64 i steps on taps 63, 62, 60, 59, read back
// bit-reversed.
TEST(PgmAesCtr256Test, RegisterFlagsChooseTheMovingHalves)
{
    const BYTES iv = random_bytes(8);
    // Moves bit k to bit 63 - k, counting from the lowest bit of byte 0. A lone 0x01 in byte 0
    // becomes 0x80 in byte 7. Applying it twice gives the input back.
    auto reversed_bits = [](const BYTES& b) {
        BYTES r(8, 0);
        for (int k = 0; k < 64; ++k) {
            if ((b[k / 8] >> (k % 8)) & 1) {
                r[(63 - k) / 8] |= static_cast<AES_BYTE>(1u << ((63 - k) % 8));
            }
        }
        return r;
    };
    const TYPES_NS::U32 taps[] = {63, 62, 60, 59};
    LFSR_NS::LFSR reg(4, taps, reversed_bits(iv).data());
    BYTES expected_moving[3];
    // The state is read before the register steps, so the three entries belong to 0, 64 and 128
    // steps, one for each block of the 48-byte input. Stepping first would shift the expectation
    // by a block.
    for (BYTES& half : expected_moving) {
        half = reversed_bits(BYTES(reg.get_state(), reg.get_state() + 8));
        reg.step(64);
    }
    struct CASE
    {
        AES_FLAGS flags;
        bool low_moves;
        bool high_moves;
    };
    for (const CASE& c : {CASE{CTR | 0x1, true, false}, CASE{CTR | 0x2, false, true},
                          CASE{CTR | 0x3, true, true}, CASE{CTR, false, false}}) {
        const BYTES key = random_bytes(64);
        const BYTES in = random_bytes(48);
        const CALL_RESULT call = encrypt_once(in, 384, key, 256, iv, 64, c.flags);
        ASSERT_EQ(call.result, PGM_AES_SUCCESS);
        const BYTES counters = counter_blocks(EVP_aes_256_ecb(), ctr256_working_key(key), call, in, 384);
        // Block i starts at byte 16 i, with its low half first and its high half 8 bytes on. Each
        // half is compared by itself, so a flag that moved the wrong half would show.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(slice(counters, 16 * i, 8), c.low_moves ? expected_moving[i] : iv)
                << "flags " << c.flags << " block " << i;
            EXPECT_EQ(slice(counters, 16 * i + 8, 8), c.high_moves ? expected_moving[i] : iv)
                << "flags " << c.flags << " block " << i;
        }
    }
    // If the register stood still, moving and fixed halves would look alike and the checks above
    // would prove nothing.
    EXPECT_NE(expected_moving[1], iv);
}

// With neither 0x1 nor 0x2 set, both counter blocks are the IV twice, so the key stream repeats
// after 16 bytes and equal plaintext blocks encrypt alike.
TEST(PgmAesCtr256Test, FixedCounterGivesEqualBlocksForEqualData)
{
    const BYTES block = random_bytes(16);
    BYTES in = block;
    in.insert(in.end(), block.begin(), block.end());
    const CALL_RESULT call = encrypt_once(in, 256, random_bytes(64), 256, random_bytes(8), 64, CTR);
    ASSERT_EQ(call.result, PGM_AES_SUCCESS);
    EXPECT_EQ(slice(call.out, 0, 16), slice(call.out, 16, 16));
}

// The derivation values are the format's: settings under their old names
// (a zentrel.ini of a site, say) change no output.
TEST(PgmAesCtr256Test, OldDerivationSettingsChangeNoCipherOutput)
{
    const BYTES key = random_bytes(64);
    const BYTES in = random_bytes(48);
    const BYTES iv = random_bytes(16);
    const BYTES info = random_bytes(16);
    // Collects two register counter outputs and one CBC output over fixed inputs. It is called
    // before and after the settings change, so only the settings can make the two results differ.
    auto outputs = [&] {
        std::vector<BYTES> out;
        for (AES_FLAGS flags : {AES_FLAGS(CTR | 0x1), AES_FLAGS(CTR | 0x3)}) {
            const CALL_RESULT call = encrypt_once(in, 384, key, 256, iv, 64, flags);
            EXPECT_EQ(call.result, PGM_AES_SUCCESS);
            out.push_back(call.out);
        }
        const CALL_RESULT cbc = encrypt_once(in, 384, key, 256, info, 128, CBC);
        EXPECT_EQ(cbc.result, PGM_AES_SUCCESS);
        out.push_back(cbc.out);
        return out;
    };
    const std::vector<BYTES> built_in = outputs();
    CFG_TEST_OVERRIDE settings;
    settings.set("PGMIO_AES_CTR_LFSR_STEPS", "1");
    // A value that is not a number checks that no attempt to parse the setting affects the result
    // either.
    settings.set("PGMIO_AES_CBC_LFSR_STEPS", "many");
    settings.set("PGMIO_AES_LFSR_TAPS", "62 60");
    settings.set("PGMIO_AES_CBC_KEY_MAP", "47 17");
    settings.set("PGMIO_AES_CBC_SEED_A_MAP", "5 3 1");
    EXPECT_EQ(outputs(), built_in);
}

TEST(PgmAesEmptyInputTest, TwoHundredFiftySixBitModesWriteNothing)
{
    const AES_BYTE in = 0;
    // One set of buffers serves both modes: the 16 bytes are passed as a 64-bit IV to the counter
    // mode and as the 128-bit information block to CBC.
    for (AES_FLAGS flags : {CTR | 0x3, CBC}) {
        PGM_AES aes;
        BYTES out(16, UNTOUCHED);
        AES_DWORD out_bits = 77;
        const BYTES key = random_bytes(64);
        const BYTES iv = random_bytes(16);
        EXPECT_EQ(aes.do_something(&in, out.data(), 0, &out_bits, key.data(), 256, iv.data(),
                                   flags == CBC ? 128 : 64, flags),
                  PGM_AES_SUCCESS);
        EXPECT_EQ(out_bits, 0u);
        EXPECT_TRUE(untouched(out));
    }
}

TEST(PgmAesCbcTest, BlocksAreChained)
{
    const BYTES key = random_bytes(32);
    const BYTES info = random_bytes(16);
    BYTES in = random_bytes(48);
    const CALL_RESULT first = encrypt_once(in, 384, key, 256, info, 128, CBC);
    ASSERT_EQ(first.result, PGM_AES_SUCCESS);
    EXPECT_EQ(first.out_bits, 384u);
    EXPECT_TRUE(untouched(first.out, 48));
    // Byte 20 lies in block 1, which covers bytes 16 to 31. Block 0 must stay equal, block 1
    // changes with its data, and block 2 changes only through the chaining, as its own data is the
    // same.
    in[20] ^= 1; // the second block
    const CALL_RESULT second = encrypt_once(in, 384, key, 256, info, 128, CBC);
    EXPECT_EQ(slice(first.out, 0, 16), slice(second.out, 0, 16));
    EXPECT_NE(slice(first.out, 16, 16), slice(second.out, 16, 16));
    EXPECT_NE(slice(first.out, 32, 16), slice(second.out, 32, 16));
}

// Seed B takes information bytes 0 to 7 as they stand below 0xC0 in byte 7,
// and a permutation of bytes 0 to 9 from there on.
TEST(PgmAesCbcTest, TopBitsOfInformationByteSevenSelectTheIvSeed)
{
    const BYTES key = random_bytes(32);
    const BYTES in = random_bytes(16);
    BYTES info = random_bytes(16);
    info[7] = 0x3F;
    const CALL_RESULT low = encrypt_once(in, 128, key, 256, info, 128, CBC);
    info[7] = 0xFF;
    const CALL_RESULT high = encrypt_once(in, 128, key, 256, info, 128, CBC);
    // Byte 7 goes back to its first value, so the third call differs from the first in byte 12
    // alone and equal outputs show that this byte has no effect.
    info[7] = 0x3F;
    info[12] ^= 0x80; // bytes 10 to 15 take no part
    const CALL_RESULT low_again = encrypt_once(in, 128, key, 256, info, 128, CBC);
    EXPECT_NE(low.out, high.out);
    EXPECT_EQ(low.out, low_again.out);
}

// Known answers recorded from this library: the derivation values are part
// of what devices decrypt with, so they must not drift.
// The register counter mode and CBC over a fixed key, IV and information
// block, with the outputs of the format's derivation values.
void expect_known_derived_outputs()
{
    // The counter mode uses all 64 bytes: two halves that make its working key. CBC takes a
    // 32-byte key, so it gets the first half.
    const BYTES key = from_hex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"
                               "202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f");
    const BYTES in = from_hex("00112233445566778899aabbccddeeff0123456789abcdef0123456789abcdef");
    // Two blocks are needed here: the first counter block is just the IV twice, so the register's
    // taps and step count first show in output bytes 16 to 31.
    const CALL_RESULT ctr = encrypt_once(in, 256, key, 256, from_hex("0123456789abcdef"), 64, CTR | 0x3);
    // Information byte 7 is 0xf7, above the 0xC0 limit, so this answer fixes the permuted form of
    // seed B.
    const CALL_RESULT cbc = encrypt_once(in, 256, slice(key, 0, 32), 256,
                                         from_hex("00112233445566f7c8990a0b0c0d0e0f"), 128, CBC);
    ASSERT_EQ(ctr.result, PGM_AES_SUCCESS);
    ASSERT_EQ(cbc.result, PGM_AES_SUCCESS);
    EXPECT_EQ(to_hex(slice(ctr.out, 0, 32)), "38127cf208bf998e9c2b96da8d24497c25c0021a8a99146a1d5b77a06ef892e5");
    EXPECT_EQ(to_hex(slice(cbc.out, 0, 32)), "6d546ea431c5bab6b7d0c98423f677c99a3a58dd6f9e5af8b6cd4851d85589b7");
}

TEST(PgmAesKnownAnswerTest, DerivationValuesStayTheSame)
{
    expect_known_derived_outputs();
}

// A site's zentrel.ini in the working folder with the derivation settings
// the library once read changes no derived key.
TEST(PgmAesKnownAnswerTest, AZentrelIniWithTheOldSettingNamesChangesNothing)
{
    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pgmio_ini_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "zentrel.ini") << "PGMIO_AES_LFSR_TAPS = 63 61\nPGMIO_AES_CTR_LFSR_STEPS = 1\n"
                                             "PGMIO_AES_CBC_LFSR_STEPS = 96\nPGMIO_AES_CBC_KEY_MAP = 47 17\n"
                                             "PGMIO_AES_CBC_SEED_A_MAP = 7 1 0x1\nPGMIO_AES_CBC_IV_MAP = 39 5\n";
    // The working folder belongs to the whole process, so it is kept here and put back on both
    // ways out; later tests would otherwise run in a deleted folder.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    ::unsetenv("ZENTREL_INI");
    // Reading back "1" proves that the file written above was loaded. Without that the outputs
    // would match for the wrong reason, so the test is skipped instead of passed.
    const std::string steps = cfg_get_value("PGMIO_AES_CTR_LFSR_STEPS");
    if (steps != "1") {
        // GTEST_SKIP returns from the test at once, so the clean-up has to come before it.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
        GTEST_SKIP() << "the settings of this process were read before the test (run it on its own, as ctest does)";
    }
    // A failed ASSERT inside this function returns only from the function, so the folder is still
    // restored and removed below.
    expect_known_derived_outputs();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

TEST(PgmAesModeTest, ModeFieldZeroOrTwelveIsRefusedUntouched)
{
    // Masked with 0xC, the first two values give mode 0 and the last two give 0xC, where both mode
    // bits are set. The other flag bits do not rescue a bad mode.
    for (AES_FLAGS flags : {AES_FLAGS(0x1), AES_FLAGS(0x10), AES_FLAGS(0xC), AES_FLAGS(0xF)}) {
        const CALL_RESULT call =
            encrypt_once(random_bytes(16), 128, random_bytes(64), 256, random_bytes(8), 64, flags);
        EXPECT_EQ(call.result, PGM_AES_BAD_MODE) << flags;
        // The bit count is not set to 0 here, as it is for an empty input.
        EXPECT_EQ(call.out_bits, 0xFFFFFFFFu);
        EXPECT_TRUE(untouched(call.out));
    }
}

TEST(PgmAesDeathTest, BrokenPreconditionsStopWithTheirCondition)
{
    // One buffer stands in for each valid pointer; its 64 bytes cover the longest key, that of the
    // 256-bit counter mode.
    AES_BYTE buffer[64] = {};
    AES_DWORD out_bits = 0;
    struct CASE
    {
        const AES_BYTE* in;
        AES_BYTE* out;
        AES_DWORD* out_bits;
        const AES_BYTE* key;
        AES_DWORD key_bits;
        const AES_BYTE* iv;
        AES_DWORD iv_bits;
        AES_FLAGS flags;
        // The text must match the assertion message exactly. __null is what NULL expands to under
        // GCC and Clang, so these strings depend on the compiler.
        const char* condition;
    };
    // The order of the checks matters where a row breaks more than one rule. An IV of 0 bits also
    // fails the 64-bit rule of the counter mode, and the row expects the general "n_iv_bits != 0"
    // to stop the call first.
    const CASE cases[] = {
        {nullptr, buffer, &out_bits, buffer, 128, buffer, 64, CTR, "in_data != __null"},
        {buffer, nullptr, &out_bits, buffer, 128, buffer, 64, CTR, "out_ptr != __null"},
        {buffer, buffer, &out_bits, nullptr, 128, buffer, 64, CTR, "key != __null"},
        {buffer, buffer, &out_bits, buffer, 192, buffer, 64, CTR,
         "(n_key_bits == 128) || (n_key_bits == 256)"},
        {buffer, buffer, &out_bits, buffer, 128, nullptr, 64, CTR, "iv != __null"},
        {buffer, buffer, &out_bits, buffer, 128, buffer, 0, CTR, "n_iv_bits != 0"},
        {buffer, buffer, &out_bits, buffer, 128, buffer, 64, 0, "flags != 0"},
        {buffer, buffer, &out_bits, buffer, 128, buffer, 32, CTR, "n_iv_bits == 64"},
        {buffer, buffer, &out_bits, buffer, 128, buffer, 128, CBC, "n_key_bits == 256"},
        {buffer, buffer, nullptr, buffer, 256, buffer, 128, CBC, "out_bit_count != __null"},
        {buffer, buffer, &out_bits, buffer, 256, buffer, 64, CBC, "n_info_bits == 128"},
    };
    for (const CASE& c : cases) {
        // EXPECT_DEATH runs the block in a child process, so the abort ends only the child and the
        // loop goes on to the next row.
        EXPECT_DEATH(
            {
                PGM_AES aes;
                aes.do_something(c.in, c.out, 8, c.out_bits, c.key, c.key_bits, c.iv, c.iv_bits,
                                 c.flags);
            },
            quoted(c.condition))
            << c.condition;
    }
    AES_BYTE ke[32];
    EXPECT_DEATH(PGM_AES::gen_ke_from_kd(ke, buffer, 128), quoted("n_key_bits == 256"));
    EXPECT_DEATH(PGM_AES::gen_ke_from_kd(nullptr, buffer, 256), quoted("ke_key != 0"));
}

// The devices fix the keys and counters of these files: the same key and
// counters encrypt other data as often as the caller asks, with the key
// stream of counter mode (equal key streams: the ciphertexts differ as the
// data does).
TEST(PgmAesCounterModeTest, TheSameKeyAndCountersEncryptOtherDataAgain)
{
    struct CASE
    {
        AES_DWORD key_bits;
        std::size_t key_bytes;
        AES_FLAGS flags;
    };
    // The key lengths are what each mode reads: 32 bytes when the 128-bit key is derived, 16 when
    // it is used as given, and 64 for the 256-bit mode.
    for (const CASE& c : {CASE{128, 32, CTR}, CASE{128, 16, CTR | 0x10}, CASE{256, 64, CTR | 0x1},
                          CASE{256, 64, CTR | 0x3}, CASE{256, 64, CTR}}) {
        const BYTES key = random_bytes(c.key_bytes);
        const BYTES iv = random_bytes(8);
        const BYTES in = random_bytes(32);
        BYTES other = in;
        other[31] ^= 0x01;
        const CALL_RESULT first = encrypt_once(in, 256, key, c.key_bits, iv, 64, c.flags);
        const CALL_RESULT second = encrypt_once(other, 256, key, c.key_bits, iv, 64, c.flags);
        ASSERT_EQ(first.result, PGM_AES_SUCCESS) << c.flags;
        ASSERT_EQ(second.result, PGM_AES_SUCCESS) << c.flags;
        EXPECT_EQ(second.out_bits, 256u);
        BYTES difference(32);
        for (std::size_t i = 0; i < 32; ++i) {
            difference[i] = first.out[i] ^ second.out[i];
        }
        // The key streams cancel in the XOR, leaving the difference of the inputs: 31 zero bytes,
        // which are 62 hexadecimal digits, and then 01 for the bit flipped in byte 31.
        EXPECT_EQ(to_hex(difference), std::string(62, '0') + "01") << c.flags;
    }
}

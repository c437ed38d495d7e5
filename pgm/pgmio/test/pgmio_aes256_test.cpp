// The library's AES-256 helpers against NIST SP 800-38A, and the derivation
// values behind their settings.
#include "pgmio_aes256.h"
#include "pgmio_key_derivation.h"
#include "pgmio_test_support.h"
#include "settings.h"

#include <gtest/gtest.h>

using namespace pgmio_test;

namespace {

// Both SP 800-38A tests share this 32-byte key and the 64-byte text below, which is four 16-byte
// blocks; hence the block count of 4 in their calls.
const char* const SP800_38A_KEY = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
const char* const SP800_38A_PLAIN = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";

} // namespace

TEST(PgmioAes256Test, CbcAes256OfSp800_38A)
{
    const BYTES plain = from_hex(SP800_38A_PLAIN);
    BYTES out(plain.size());
    // The temporaries made by from_hex live until the end of this full expression, so their data()
    // pointers hold during the call. Taken in an earlier statement, they would dangle.
    ASSERT_TRUE(PGMIO_AES256::cbc_encrypt(from_hex(SP800_38A_KEY).data(),
                                          from_hex("000102030405060708090a0b0c0d0e0f").data(),
                                          plain.data(), out.data(), 4));
    EXPECT_EQ(to_hex(out), "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
                           "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
}

TEST(PgmioAes256Test, CtrAes256OfSp800_38A)
{
    // ctr_encrypt is handed one ready-made 16-byte counter block for each data block. The carry is
    // written out in the list: the block ending in feff is followed by the one ending in ff00.
    const BYTES counters = from_hex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff"
                                    "f0f1f2f3f4f5f6f7f8f9fafbfcfdff00"
                                    "f0f1f2f3f4f5f6f7f8f9fafbfcfdff01"
                                    "f0f1f2f3f4f5f6f7f8f9fafbfcfdff02");
    BYTES data = from_hex(SP800_38A_PLAIN);
    // Input and output are the same buffer, so this also holds the helper to working in place.
    ASSERT_TRUE(PGMIO_AES256::ctr_encrypt(from_hex(SP800_38A_KEY).data(), counters.data(),
                                          data.data(), data.data(), 4));
    EXPECT_EQ(to_hex(data), "601ec313775789a5b7a7f504bbf3d228f443e3ca4d62b59aca84e990cacaf5c5"
                            "2b0930daa23de94ce87017ba2d84988ddfc9c58db67aada613c2dd08457941a6");
}

TEST(PgmioAes256Test, DecryptUndoesEncrypt)
{
    const BYTES key = random_bytes(32);
    const BYTES plain = random_bytes(64);
    BYTES cipher(64);
    BYTES back(64);
    ASSERT_TRUE(PGMIO_AES256::encrypt_blocks(key.data(), plain.data(), cipher.data(), 4));
    ASSERT_TRUE(PGMIO_AES256::decrypt_blocks(key.data(), cipher.data(), back.data(), 4));
    EXPECT_EQ(back, plain);
    // Two functions that merely copied would pass the round trip, so the ciphertext must also
    // differ from the plaintext.
    EXPECT_NE(cipher, plain);
}

TEST(PgmioKeyDerivationTest, SeedBTakesBytesZeroToSevenBelowC0)
{
    const PGMIO_KEY_DERIVATION derivation;
    BYTES info = from_hex("0102030405060708090a0b0c0d0e0f10");
    // 0xBF is the largest byte 7 below the 0xC0 limit. Seed B is then bytes 0 to 7 read
    // little-endian: byte 0 (0x01) lands lowest and byte 7 (0xBF) highest.
    info[7] = 0xBF;
    EXPECT_EQ(derivation.seed_b(info.data()), 0xBF07060504030201ull);
    const BYTES iv_block = [&] {
        BYTES b(16);
        derivation.cbc_iv_block(info.data(), b.data());
        return b;
    }();
    info[9] ^= 0x10; // not part of seed B here
    BYTES again(16);
    derivation.cbc_iv_block(info.data(), again.data());
    EXPECT_EQ(again, iv_block);

    info[7] = 0xC0; // from here on bytes 8 and 9 take part
    const std::uint64_t permuted = derivation.seed_b(info.data());
    info[9] ^= 0x10;
    EXPECT_NE(derivation.seed_b(info.data()), permuted);
}

// Seed A mixes bytes 8 and 9 with a mask whose four 16-bit quarters differ,
// so no information block gives the register a zero seed (which would never
// move).
TEST(PgmioKeyDerivationTest, SeedANeverZero)
{
    const PGMIO_KEY_DERIVATION derivation;
    BYTES info(16, 0);
    // Bytes 8 and 9 run through all 65536 pairs while the other fourteen stay 0. The ASSERT stops
    // at the first zero seed and prints the pair, byte 8 in the low half.
    for (unsigned v = 0; v < 0x10000; ++v) {
        info[8] = static_cast<AES_BYTE>(v);
        info[9] = static_cast<AES_BYTE>(v >> 8);
        ASSERT_NE(derivation.seed_a(info.data()), 0u) << v;
    }
}

// The derivation values are the format's: settings under the names they
// once had (valid or not) change no derived block.
TEST(PgmioKeyDerivationTest, SettingsWithTheOldNamesChangeNothing)
{
    const BYTES info = random_bytes(16);
    // Builds a new derivation object on each call, so a setting read in the constructor would show
    // as well as one read while deriving. The 80 bytes are 32 for the derivation block, 16 for the
    // IV block and 32 for two counter blocks from offset 48.
    auto derived = [&] {
        const PGMIO_KEY_DERIVATION derivation;
        BYTES blocks(32 + 16 + 32);
        derivation.cbc_derivation_block(info.data(), blocks.data());
        derivation.cbc_iv_block(info.data(), blocks.data() + 32);
        derivation.ctr_counter_blocks(info.data(), 0x3, 2, blocks.data() + 48);
        return blocks;
    };
    // Must run before the overrides are set, or both sides of the final comparison would be made
    // under them.
    const BYTES built_in = derived();
    CFG_TEST_OVERRIDE settings;
    const char* const old_settings[][2] = {
        {"PGMIO_AES_LFSR_TAPS", "63 61"},         {"PGMIO_AES_CTR_LFSR_STEPS", "1"},
        {"PGMIO_AES_CBC_LFSR_STEPS", "96"},       {"PGMIO_AES_CBC_SEED_A_MAP", "7 1 0x1"},
        {"PGMIO_AES_CBC_SEED_B_MAP", "3 0"},      {"PGMIO_AES_CBC_KEY_MAP", "47 17"},
        {"PGMIO_AES_CBC_IV_MAP", "not a number"},
    };
    for (const auto& setting : old_settings) {
        settings.set(setting[0], setting[1]);
    }
    EXPECT_EQ(derived(), built_in);
}

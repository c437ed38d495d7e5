// The key cipher against the openssl command on random files: its AES-256
// CBC and counter modes, and each PGM_AES cipher end to end, with every
// block-cipher step of the check done by the openssl program.
#include "pgmio_aes256.h"
#include "pgmio_key_derivation.h"
#include "pgmio_non_vol_encryption.h"
#include "pgmio_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace pgmio_test;
namespace fs = std::filesystem;

namespace {

class OpenSslPeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "keycipher_peer_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Runs "openssl enc <options>" from one file into another; the options
    // are hexadecimal keys and IVs made by the test.
    BYTES openssl_enc(const std::string& options, const BYTES& in)
    {
        const fs::path in_path = m_dir / "in.bin";
        const fs::path out_path = m_dir / "out.bin";
        std::ofstream(in_path, std::ios::binary)
            .write(reinterpret_cast<const char*>(in.data()), static_cast<std::streamsize>(in.size()));
        const std::string command = "openssl enc " + options + " -in '" + in_path.string() +
                                    "' -out '" + out_path.string() + "' 2>'" +
                                    (m_dir / "err.txt").string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream file(out_path, std::ios::binary);
        return BYTES(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    BYTES ecb(const char* cipher, bool encrypting, const BYTES& key, const BYTES& in)
    {
        return openssl_enc(std::string(encrypting ? "-e" : "-d") + " -" + cipher +
                               "-ecb -nopad -K " + to_hex(key),
                           in);
    }

    fs::path m_dir;
};

const AES_DWORD RANDOM_FILE_BITS = 8 * 4096 - 5; // whole bytes and a partial one

} // namespace

TEST_F(OpenSslPeerTest, Aes256CbcOfARandomFile)
{
    const BYTES key = random_bytes(32);
    const BYTES iv = random_bytes(16);
    const BYTES plain = random_bytes(4096);
    BYTES out(plain.size());
    ASSERT_TRUE(PGMIO_AES256::cbc_encrypt(key.data(), iv.data(), plain.data(), out.data(), 256));
    EXPECT_EQ(out, openssl_enc("-aes-256-cbc -nopad -K " + to_hex(key) + " -iv " + to_hex(iv), plain));
}

// openssl counts its counter block as a 128-bit big-endian number; the same
// blocks handed to the library's counter mode give the same file.
TEST_F(OpenSslPeerTest, Aes256CounterModeOfARandomFile)
{
    const BYTES key = random_bytes(32);
    BYTES counter = random_bytes(16);
    counter[15] = 0xF0; // let the count carry through a byte
    const BYTES first = counter;
    const BYTES plain = random_bytes(4096);
    BYTES counters;
    for (int i = 0; i < 256; ++i) {
        counters.insert(counters.end(), counter.begin(), counter.end());
        for (int b = 15; b >= 0 && ++counter[b] == 0; --b) {
        }
    }
    BYTES out(plain.size());
    ASSERT_TRUE(PGMIO_AES256::ctr_encrypt(key.data(), counters.data(), plain.data(), out.data(), 256));
    EXPECT_EQ(out, openssl_enc("-aes-256-ctr -K " + to_hex(key) + " -iv " + to_hex(first), plain));
}

TEST_F(OpenSslPeerTest, Counter128ModeEndToEnd)
{
    const BYTES key = random_bytes(32);
    const BYTES iv = random_bytes(8);
    const BYTES plain = random_bytes(4096);
    const CALL_RESULT call = encrypt_once(plain, RANDOM_FILE_BITS, key, 128, iv, 64, 0x4);
    ASSERT_EQ(call.result, PGM_AES_SUCCESS);
    const BYTES aes_key = ecb("aes-128", true, slice(key, 0, 16), slice(key, 16, 16));
    PGM_AES aes;
    BYTES counters;
    AES_DWORD low = 0;
    AES_DWORD high = 0;
    aes.init_counter(iv.data(), &low, &high);
    for (int i = 0; i < 256; ++i, high += (++low == 0)) {
        BYTES block(16);
        aes.make_counter_array(low, high, block.data());
        counters.insert(counters.end(), block.begin(), block.end());
    }
    const BYTES key_stream = ecb("aes-128", true, aes_key, counters);
    EXPECT_EQ(slice(call.out, 0, 4096), xor_bytes(padded(plain, RANDOM_FILE_BITS), key_stream));
}

TEST_F(OpenSslPeerTest, Counter256ModeEndToEnd)
{
    const BYTES key = random_bytes(64);
    const BYTES iv = random_bytes(8);
    const BYTES plain = random_bytes(4096);
    const CALL_RESULT call = encrypt_once(plain, RANDOM_FILE_BITS, key, 256, iv, 64, 0x7);
    ASSERT_EQ(call.result, PGM_AES_SUCCESS);
    const BYTES working_key = ecb("aes-256", true, slice(key, 0, 32), slice(key, 32, 32));
    const PGMIO_KEY_DERIVATION derivation;
    BYTES counters(4096);
    derivation.ctr_counter_blocks(iv.data(), 0x7, 256, counters.data());
    const BYTES key_stream = ecb("aes-256", true, working_key, counters);
    EXPECT_EQ(slice(call.out, 0, 4096), xor_bytes(padded(plain, RANDOM_FILE_BITS), key_stream));
}

// The CBC mode's key chain redone with openssl: KE1 from the reversed key,
// KD2 by decrypting the derivation block under KE1, KE2 from KD2, the first
// chaining value by decrypting the reversed IV block under KE2; then plain
// AES-256 CBC over byte-reversed blocks.
TEST_F(OpenSslPeerTest, CbcModeEndToEnd)
{
    const BYTES key = random_bytes(32);
    BYTES info = random_bytes(16);
    info[7] |= 0xC0;
    const BYTES plain = random_bytes(4096);
    const CALL_RESULT call = encrypt_once(plain, RANDOM_FILE_BITS, key, 256, info, 128, 0x8);
    ASSERT_EQ(call.result, PGM_AES_SUCCESS);
    EXPECT_EQ(call.out_bits, 8u * 4096);

    const PGMIO_KEY_DERIVATION derivation;
    BYTES derivation_block(32);
    BYTES iv_block(16);
    derivation.cbc_derivation_block(info.data(), derivation_block.data());
    derivation.cbc_iv_block(info.data(), iv_block.data());
    BYTES ke1(32);
    BYTES ke2(32);
    PGM_AES::gen_ke_from_kd(ke1.data(), reversed(key).data(), 256);
    const BYTES kd2 = ecb("aes-256", false, ke1, derivation_block);
    PGM_AES::gen_ke_from_kd(ke2.data(), kd2.data(), 256);
    const BYTES chaining = reversed(ecb("aes-256", false, ke2, reversed(iv_block)));
    const BYTES expected = reverse_each_block(
        openssl_enc("-aes-256-cbc -nopad -K " + to_hex(ke2) + " -iv " + to_hex(reversed(chaining)),
                    reverse_each_block(padded(plain, RANDOM_FILE_BITS))));
    EXPECT_EQ(slice(call.out, 0, 4096), expected);
}

// The programming-data library's use of the key cipher, played by the test
// until that library's key-programming writer exists: for each of its
// encryption modes it builds a PGM_AES on its stack, calls do_something with
// the option bits of its own mode table, and destroys the object. Only the
// exported interface is used, through the installed shared library.
#include "pgmio_non_vol_encryption.h"
#include "pgmio_test_support.h"

#include <gtest/gtest.h>

using namespace pgmio_test;

namespace {

struct CALLER_MODE
{
    const char* name;
    AES_DWORD key_bits;
    std::size_t key_bytes;
    AES_DWORD iv_bits;
    AES_FLAGS flags;
};

// The caller's per-mode table.
const CALLER_MODE CALLER_MODES[] = {
    {"counter mode, derived 128-bit key", 128, 32, 64, 0x4},
    {"counter mode, 128-bit key as given", 128, 16, 64, 0x14},
    {"counter mode, 256-bit key", 256, 64, 64, 0x7},
    {"CBC mode, 256-bit key", 256, 32, 128, 0x8},
};

} // namespace

TEST(PgmAesCallerTest, EveryModeOfTheCallerEncryptsAKeyPayload)
{
    const AES_DWORD payload_bits = 300; // a 256-bit key and its 44-bit header
    for (const CALLER_MODE& mode : CALLER_MODES) {
        const BYTES payload = random_bytes((payload_bits + 7) / 8);
        const BYTES key = random_bytes(mode.key_bytes);
        const BYTES iv = random_bytes(mode.iv_bits / 8);
        const CALL_RESULT call =
            encrypt_once(payload, payload_bits, key, mode.key_bits, iv, mode.iv_bits, mode.flags);
        ASSERT_EQ(call.result, PGM_AES_SUCCESS) << mode.name;
        EXPECT_EQ(call.out_bits, 384u) << mode.name;
        EXPECT_TRUE(untouched(call.out, 48)) << mode.name;
        EXPECT_NE(slice(call.out, 0, 48), padded(payload, payload_bits)) << mode.name;
        // Writing the same file again gives the same bytes.
        const CALL_RESULT again =
            encrypt_once(payload, payload_bits, key, mode.key_bits, iv, mode.iv_bits, mode.flags);
        EXPECT_EQ(again.result, PGM_AES_SUCCESS) << mode.name;
        EXPECT_EQ(again.out, call.out) << mode.name;
    }
}

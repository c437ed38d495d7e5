/*
 * Wraps a design key into a payload of random counter and ciphertext, and recovers the key from
 * such a payload. Both directions go through run_cipher, which fetches the transport key anew for
 * each call. A failure at any step reaches the caller as an empty vector, so callers must test for
 * that before using the result.
 */
#include "pgmio_ekp_key_wrap.h"

#include "pgmio_non_vol_encryption.h"
#include "progdata_util.h"
#include "settings.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <string>

namespace {

constexpr unsigned COUNTER_BYTES = 8;
constexpr unsigned TRANSPORT_KEY_BYTES = 16;
// Counter mode with a 128-bit key taken as it stands.
constexpr AES_FLAGS COUNTER_MODE_KEY_AS_GIVEN = 0x14;

std::vector<uint8_t> transport_key()
{
    std::string digits = cfg_get_value("pgmio_ekp_transport_key");
    if (digits.empty())
        digits = PGMIO_EKP_TRANSPORT_KEY_DEFAULT;
    std::vector<uint8_t> key = progdata_hex_bytes(digits);
    // Only a key of exactly 16 bytes is kept; an empty result is what tells run_cipher to refuse.
    if (key.size() != TRANSPORT_KEY_BYTES)
        key.clear();
    return key;
}

// Counter mode is its own inverse: the same call wraps and unwraps.
bool run_cipher(const uint8_t* counter, const uint8_t* in, unsigned n_bytes, uint8_t* out)
{
    std::vector<uint8_t> key = transport_key();
    if (key.empty() || n_bytes == 0 || n_bytes % 16 != 0)
        return false;
    AES_DWORD out_bits = 0;
    PGM_AES aes;
    // Success needs both the status and the full output length, since a short output would leave
    // part of the key buffer at zero.
    const bool done = aes.do_something(in, out, n_bytes * 8, &out_bits, key.data(), 128, counter, 64,
                                       COUNTER_MODE_KEY_AS_GIVEN) == PGM_AES_SUCCESS &&
                      out_bits == n_bytes * 8;
    OPENSSL_cleanse(key.data(), key.size());
    return done;
}

}  // namespace

std::vector<uint8_t> pgmio_wrap_ekp_key(const std::vector<uint8_t>& key)
{
    // A 16-byte key makes a 24-byte payload; an empty key is refused later by run_cipher.
    std::vector<uint8_t> payload(COUNTER_BYTES + key.size());
    if (RAND_bytes(payload.data(), int(COUNTER_BYTES)) != 1 ||
        !run_cipher(payload.data(), key.data(), unsigned(key.size()), payload.data() + COUNTER_BYTES))
        return {};
    return payload;
}

std::vector<uint8_t> pgmio_unwrap_ekp_key(const uint8_t* payload, unsigned n_bits, unsigned key_bits)
{
    if (payload == nullptr || key_bits == 0 || key_bits % 8 != 0)
        return {};
    if (n_bits == key_bits)
        return std::vector<uint8_t>(payload, payload + key_bits / 8);
    std::vector<uint8_t> key(key_bits / 8);
    // A wrapped 256-bit key must come as 64 + 256 = 320 bits; the length is tested first so that
    // the cipher never reads past a shorter payload.
    if (n_bits != key_bits + 8 * COUNTER_BYTES ||
        !run_cipher(payload, payload + COUNTER_BYTES, unsigned(key.size()), key.data()))
        return {};
    return key;
}

/*
 * Derives a salted hash from a password and checks a password against a stored one. The salt's
 * hexadecimal text, not the bytes behind it, goes into the hash, so matching needs that same text
 * again. A failure of the crypto library shows as an empty string.
 */
#include "jtaglink_password.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>

namespace {

std::string to_hex(const unsigned char* bytes, size_t size)
{
    std::string text;
    char digits[3];
    for (size_t i = 0; i < size; ++i)
    {
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        text += digits;
    }
    return text;
}

// Part of what a hash depends on: with another count, hashes stored earlier no longer match their
// passwords.
const int iterations = 10000;

}  // namespace

std::string jtaglink_new_salt()
{
    unsigned char salt[16];
    if (RAND_bytes(salt, sizeof salt) != 1)
        return {};
    return to_hex(salt, sizeof salt);
}

std::string jtaglink_password_hash(const std::string& password, const std::string& salt)
{
    unsigned char hash[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                          int(salt.size()), iterations, EVP_sha256(), sizeof hash, hash) != 1)
        return {};
    return to_hex(hash, sizeof hash);
}

bool jtaglink_password_matches(const std::string& password, const std::string& salt, const std::string& hash)
{
    const std::string computed = jtaglink_password_hash(password, salt);
    // An empty result means the derivation failed; without this test it would match an empty
    // stored hash.
    if (computed.empty() || computed.size() != hash.size())
        return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < hash.size(); ++i)
        difference |= static_cast<unsigned char>(computed[i] ^ hash[i]);
    return difference == 0;
}

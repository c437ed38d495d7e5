/*
 * Derives cipher key and key check from the caller's key with SHA-256 and runs AES-128 in counter
 * mode through OpenSSL. start() must succeed before apply(); the context then keeps the counter
 * position from one apply() to the next.
 */
#include "ztl_keystream.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <climits>
#include <cstring>
#include <vector>

ZTL_KEYSTREAM::ZTL_KEYSTREAM() : m_context(nullptr) {}

ZTL_KEYSTREAM::~ZTL_KEYSTREAM()
{
    EVP_CIPHER_CTX_free(static_cast<EVP_CIPHER_CTX*>(m_context));
}

bool ZTL_KEYSTREAM::make_nonce(unsigned char* nonce)
{
    return RAND_bytes(nonce, int(ZTL_NONCE_SIZE)) == 1;
}

void ZTL_KEYSTREAM::key_check(const unsigned char* key, unsigned key_length, const unsigned char* nonce,
                              unsigned char* check)
{
    std::vector<unsigned char> input(key, key + key_length);
    // The nonce goes into this hash but not into the cipher key's, so the stored check differs
    // from file to file under one key.
    input.insert(input.end(), nonce, nonce + ZTL_NONCE_SIZE);
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(input.data(), input.size(), digest);
    std::memcpy(check, digest, ZTL_KEY_CHECK_SIZE);
}

bool ZTL_KEYSTREAM::start(const unsigned char* key, unsigned key_length, const unsigned char* nonce)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(key, key_length, digest);
    // Allows a restart: an earlier context is released first, and freeing null does nothing.
    EVP_CIPHER_CTX_free(static_cast<EVP_CIPHER_CTX*>(m_context));
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    m_context = context;
    return context && EVP_EncryptInit_ex(context, EVP_aes_128_ctr(), nullptr, digest, nonce) == 1;
}

// Bytes must come in payload order without gaps, though how they are split between calls does not
// matter. On failure, earlier parts are already changed in place.
bool ZTL_KEYSTREAM::apply(unsigned char* data, size_t size)
{
    auto* context = static_cast<EVP_CIPHER_CTX*>(m_context);
    while (size > 0)
    {
        // OpenSSL takes the length as an int, so larger buffers go in parts.
        int part = size > size_t(INT_MAX / 2) ? INT_MAX / 2 : int(size);
        int written = 0;
        if (!context || EVP_EncryptUpdate(context, data, &written, data, part) != 1 || written != part)
            return false;
        data += part;
        size -= size_t(part);
    }
    return true;
}

bool ZTL_KEYSTREAM::is_started() const
{
    return m_context != nullptr;
}

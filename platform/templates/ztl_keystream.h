// Key handling of the keyed containers (see templates.h): derives the
// cipher key and the key check, and encrypts or decrypts the payload in
// place (counter mode, so both directions are the same operation).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t ZTL_NONCE_SIZE = 16;
constexpr size_t ZTL_KEY_CHECK_SIZE = 4;

class ZTL_KEYSTREAM
{
public:
    ZTL_KEYSTREAM();
    ~ZTL_KEYSTREAM();
    ZTL_KEYSTREAM(const ZTL_KEYSTREAM&) = delete;
    ZTL_KEYSTREAM& operator=(const ZTL_KEYSTREAM&) = delete;

    // Fills nonce from the operating system's random source; false when it cannot.
    static bool make_nonce(unsigned char* nonce);
    // The key check of key and nonce.
    static void key_check(const unsigned char* key, unsigned key_length, const unsigned char* nonce,
                          unsigned char* check);

    bool start(const unsigned char* key, unsigned key_length, const unsigned char* nonce);
    bool apply(unsigned char* data, size_t size);
    bool is_started() const;

private:
    void* m_context;  // EVP_CIPHER_CTX, kept out of the header
};

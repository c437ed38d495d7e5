// Shared helpers of the key cipher tests: hexadecimal text, fresh random
// material, reference block ciphers from OpenSSL, and one call of PGM_AES as
// the programming-data library makes it.
#pragma once

#include "pgmio_non_vol_encryption.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace pgmio_test {

typedef std::vector<AES_BYTE> BYTES;

inline BYTES from_hex(const std::string& text)
{
    BYTES bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        bytes.push_back(static_cast<AES_BYTE>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

inline std::string to_hex(const BYTES& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (AES_BYTE b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0xF];
    }
    return text;
}

// Fresh keys and IVs for every test, so the process's counter record never
// links two tests.
inline BYTES random_bytes(std::size_t n)
{
    BYTES bytes(n);
    if (n != 0 && RAND_bytes(bytes.data(), static_cast<int>(n)) != 1) {
        throw std::runtime_error("RAND_bytes failed");
    }
    return bytes;
}

inline BYTES slice(const BYTES& bytes, std::size_t from, std::size_t n)
{
    return BYTES(bytes.begin() + from, bytes.begin() + from + n);
}

inline BYTES xor_bytes(const BYTES& a, const BYTES& b)
{
    BYTES out(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        out[i] = a[i] ^ b[i];
    }
    return out;
}

inline BYTES reversed(BYTES bytes)
{
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

inline BYTES reverse_each_block(BYTES bytes)
{
    for (std::size_t i = 0; i + 16 <= bytes.size(); i += 16) {
        std::reverse(bytes.begin() + i, bytes.begin() + i + 16);
    }
    return bytes;
}

// OpenSSL's ECB over whole blocks, the reference block cipher of the tests.
inline BYTES reference_ecb(const EVP_CIPHER* cipher, bool encrypting, const BYTES& key,
                           const BYTES& data)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    BYTES out(data.size() + 16);
    int n = 0;
    int n_final = 0;
    const bool ok = EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), nullptr, encrypting) == 1 &&
                    EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
                    EVP_CipherUpdate(ctx, out.data(), &n, data.data(), static_cast<int>(data.size())) == 1 &&
                    EVP_CipherFinal_ex(ctx, out.data() + n, &n_final) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) {
        throw std::runtime_error("reference cipher failed");
    }
    out.resize(n + n_final);
    return out;
}

// The stream as the cipher sees it: padded with one bits to whole blocks.
inline BYTES padded(const BYTES& stream, AES_DWORD n_bits)
{
    BYTES blocks((n_bits + 127) / 128 * 16, 0xFF);
    for (AES_DWORD k = 0; k < n_bits; ++k) {
        if (((stream[k / 8] >> (k % 8)) & 1) == 0) {
            blocks[k / 8] &= static_cast<AES_BYTE>(~(1u << (k % 8)));
        }
    }
    return blocks;
}

struct CALL_RESULT
{
    PGM_AES_ERROR_CODE result;
    AES_DWORD out_bits;
    BYTES out;
};

const AES_BYTE UNTOUCHED = 0xA5;

// One encryption the way the programming-data library makes it: an object
// on the stack for one do_something call. The output buffer holds one block
// more than needed, filled with UNTOUCHED, so writes past the blocks show.
inline CALL_RESULT encrypt_once(const BYTES& in, AES_DWORD n_in_bits, const BYTES& key,
                                AES_DWORD n_key_bits, const BYTES& iv, AES_DWORD n_iv_bits,
                                AES_FLAGS flags)
{
    CALL_RESULT call{PGM_AES_SUCCESS, 0xFFFFFFFF, BYTES((n_in_bits + 127) / 128 * 16 + 16, UNTOUCHED)};
    PGM_AES aes;
    call.result = aes.do_something(in.data(), call.out.data(), n_in_bits, &call.out_bits,
                                   key.data(), n_key_bits, iv.data(), n_iv_bits, flags);
    return call;
}

inline bool untouched(const BYTES& bytes, std::size_t from = 0)
{
    return std::all_of(bytes.begin() + from, bytes.end(), [](AES_BYTE b) { return b == UNTOUCHED; });
}

} // namespace pgmio_test

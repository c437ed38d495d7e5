// AES-256 on OpenSSL's EVP interface, over whole 16-byte blocks.
//
// Counter mode is built here from encrypted counter blocks that the caller
// forms, so the key cipher's counter blocks (from a shift register, not an
// incrementing integer) reach the block cipher unchanged. Every function
// returns false when OpenSSL fails or a buffer cannot be allocated; in and
// out may be the same buffer.
//
// Internal to the key cipher library; not exported.
#pragma once

#include "pgmio_non_vol_encryption.h"

#include <cstddef>

class PGMIO_AES256
{
public:
    static const std::size_t BLOCK_BYTES = 16;
    static const std::size_t KEY_BYTES = 32;

    static bool encrypt_blocks(const AES_BYTE* key, const AES_BYTE* in, AES_BYTE* out,
                               std::size_t n_blocks);
    static bool decrypt_blocks(const AES_BYTE* key, const AES_BYTE* in, AES_BYTE* out,
                               std::size_t n_blocks);
    // Block i of out is block i of in XOR the encryption of counter block i.
    static bool ctr_encrypt(const AES_BYTE* key, const AES_BYTE* counter_blocks,
                            const AES_BYTE* in, AES_BYTE* out, std::size_t n_blocks);
    static bool cbc_encrypt(const AES_BYTE* key, const AES_BYTE* iv, const AES_BYTE* in,
                            AES_BYTE* out, std::size_t n_blocks);
};

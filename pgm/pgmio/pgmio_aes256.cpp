#include "pgmio_aes256.h"

#include "pgmio_wiped_buffer.h"

#include <openssl/evp.h>

#include <climits>

namespace {

// One unpadded EVP run over whole blocks. The context is freed (and so
// wiped by OpenSSL) on every path.
bool run_cipher(const EVP_CIPHER* cipher, bool encrypting, const AES_BYTE* key, const AES_BYTE* iv,
                const AES_BYTE* in, AES_BYTE* out, std::size_t n_blocks)
{
    const std::size_t n_bytes = n_blocks * PGMIO_AES256::BLOCK_BYTES;
    if (n_bytes == 0) {
        return true;
    }
    if (n_bytes > static_cast<std::size_t>(INT_MAX)) {
        return false;
    }
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (ctx == nullptr) {
        return false;
    }
    int written = 0;
    int final_written = 0;
    const bool ok = EVP_CipherInit_ex(ctx, cipher, nullptr, key, iv, encrypting ? 1 : 0) == 1 &&
                    EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
                    EVP_CipherUpdate(ctx, out, &written, in, static_cast<int>(n_bytes)) == 1 &&
                    EVP_CipherFinal_ex(ctx, out + written, &final_written) == 1 &&
                    static_cast<std::size_t>(written + final_written) == n_bytes;
    EVP_CIPHER_CTX_free(ctx);
    return ok;
}

} // namespace

bool PGMIO_AES256::encrypt_blocks(const AES_BYTE* key, const AES_BYTE* in, AES_BYTE* out,
                                  std::size_t n_blocks)
{
    return run_cipher(EVP_aes_256_ecb(), true, key, nullptr, in, out, n_blocks);
}

bool PGMIO_AES256::decrypt_blocks(const AES_BYTE* key, const AES_BYTE* in, AES_BYTE* out,
                                  std::size_t n_blocks)
{
    return run_cipher(EVP_aes_256_ecb(), false, key, nullptr, in, out, n_blocks);
}

bool PGMIO_AES256::ctr_encrypt(const AES_BYTE* key, const AES_BYTE* counter_blocks,
                               const AES_BYTE* in, AES_BYTE* out, std::size_t n_blocks)
{
    PGMIO_WIPED_BUFFER key_stream(n_blocks * BLOCK_BYTES);
    if (!key_stream.ok() || !encrypt_blocks(key, counter_blocks, key_stream.data(), n_blocks)) {
        return false;
    }
    for (std::size_t i = 0; i < key_stream.size(); ++i) {
        out[i] = in[i] ^ key_stream.data()[i];
    }
    return true;
}

bool PGMIO_AES256::cbc_encrypt(const AES_BYTE* key, const AES_BYTE* iv, const AES_BYTE* in,
                               AES_BYTE* out, std::size_t n_blocks)
{
    return run_cipher(EVP_aes_256_cbc(), true, key, iv, in, out, n_blocks);
}

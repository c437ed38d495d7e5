#include "seal_format.h"

#include "settings.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <memory>

namespace {

// Defaults of the product keys; an installation replaces them with the
// settings "SealProductKey0" to "SealProductKey2".
const char* const DEFAULT_PRODUCT_KEYS[] = {
    "zentrel suite seal 0 c3f1e07a9b42",
    "zentrel device data seal 1 58d2aa0c61e7",
    "zentrel documents seal 2 9e04b7f35c18",
};

using CONTEXT = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

bool crypt(bool encrypt, const std::vector<unsigned char>& key, const unsigned char* nonce, const std::string& aad,
           std::string& data, unsigned char* tag)
{
    CONTEXT context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    auto* bytes = reinterpret_cast<unsigned char*>(data.data());
    int length = 0;
    if (!context || data.size() > size_t(INT32_MAX) || aad.size() > size_t(INT32_MAX) ||
        EVP_CipherInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr, encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, int(SEAL_NONCE_SIZE), nullptr) != 1 ||
        EVP_CipherInit_ex(context.get(), nullptr, nullptr, key.data(), nonce, -1) != 1 ||
        EVP_CipherUpdate(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(aad.data()),
                         int(aad.size())) != 1 ||
        EVP_CipherUpdate(context.get(), bytes, &length, bytes, int(data.size())) != 1)
        return false;
    if (!encrypt && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(SEAL_TAG_SIZE), tag) != 1)
        return false;
    int tail = 0;
    if (EVP_CipherFinal_ex(context.get(), bytes + length, &tail) != 1)
        return false;
    return !encrypt || EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(SEAL_TAG_SIZE), tag) == 1;
}

}  // namespace

std::vector<unsigned char> seal_product_key(int product)
{
    std::string fallback = product >= 0 && product < 3 ? DEFAULT_PRODUCT_KEYS[product] : DEFAULT_PRODUCT_KEYS[0];
    std::string text = cfg_get_value("SealProductKey" + std::to_string(product), fallback);
    std::vector<unsigned char> key(SHA256_DIGEST_LENGTH);
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), key.data());
    return key;
}

void seal_put_u32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

void seal_put_u64(std::string& out, uint64_t value)
{
    seal_put_u32(out, uint32_t(value));
    seal_put_u32(out, uint32_t(value >> 32));
}

bool seal_get_u32(const std::string& in, size_t& pos, uint32_t& value)
{
    if (in.size() < 4 || pos > in.size() - 4)
        return false;
    value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(static_cast<unsigned char>(in[pos + i])) << (8 * i);
    pos += 4;
    return true;
}

bool seal_get_u64(const std::string& in, size_t& pos, uint64_t& value)
{
    uint32_t low = 0, high = 0;
    if (!seal_get_u32(in, pos, low) || !seal_get_u32(in, pos, high))
        return false;
    value = (uint64_t(high) << 32) | low;
    return true;
}

bool seal_encrypt(const std::vector<unsigned char>& key, const unsigned char* nonce, const std::string& aad,
                  std::string& data, unsigned char* tag)
{
    return crypt(true, key, nonce, aad, data, tag);
}

bool seal_decrypt(const std::vector<unsigned char>& key, const unsigned char* nonce, const std::string& aad,
                  std::string& data, const unsigned char* tag)
{
    return crypt(false, key, nonce, aad, data, const_cast<unsigned char*>(tag));
}

// Signing and checking configuration data with OpenSSL 3's EVP interface.
// Texts name the file and the reason only: neither OpenSSL's error queue
// (which may quote the file) nor any key byte reaches them.
#include "pgmio_signature.h"

#include "filepaths.h"

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstring>
#include <memory>

namespace {

constexpr char MAGIC[4] = {'Z', 'S', 'I', 'G'};
// Far more than the largest RSA key's PEM text.
constexpr uint64_t MAX_KEY_FILE_BYTES = 1 << 20;

struct PKEY_FREE
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct BIO_FREE
{
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct MD_CTX_FREE
{
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using PKEY = std::unique_ptr<EVP_PKEY, PKEY_FREE>;

// No pass phrase is ever asked for (OpenSSL would prompt on the terminal).
int no_pass_phrase(char*, int, int, void*)
{
    return 0;
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

bool fail(std::string& error, const std::string& text)
{
    ERR_clear_error();
    error = text;
    return false;
}

// The key of a PEM file: the private one (private_only), or the public one
// of a public or private key file.
PKEY load_key(const std::string& path, bool private_only, std::string& error)
{
    if (path.empty())
        return fail(error, "No key file is named"), nullptr;
    // The file-path layer's reader takes a regular file of a key's size
    // only: a folder or a device opens like a file but fails its reads.
    std::string text;
    FIO_READ_ERROR refused;
    if (!fio_read_file(path, MAX_KEY_FILE_BYTES, text, refused))
    {
        // A read cut short may have left part of a key.
        OPENSSL_cleanse(text.data(), text.size());
        return fail(error, refused.fault == FIO_READ_FAULT::SIZE ? "Key file " + path + " is larger than a PEM key file"
                                                                  : "Can't open key file " + path),
               nullptr;
    }
    const bool has_private = contains(text, "PRIVATE KEY-----");
    if (contains(text, "-----BEGIN ENCRYPTED PRIVATE KEY-----") || contains(text, "Proc-Type: 4,ENCRYPTED"))
        return fail(error, "Key file " + path + " holds a private key encrypted with a pass phrase; signing takes an "
                           "unencrypted PEM key"),
               nullptr;
    if (private_only && !has_private && contains(text, "-----BEGIN PUBLIC KEY-----"))
        return fail(error, "Key file " + path + " holds a public key only; signing needs the private key"), nullptr;
    const std::unique_ptr<BIO, BIO_FREE> bio(BIO_new_mem_buf(text.data(), int(text.size())));
    EVP_PKEY* key = nullptr;
    if (bio && has_private)
        key = PEM_read_bio_PrivateKey(bio.get(), nullptr, no_pass_phrase, nullptr);
    else if (bio && !private_only)
        key = PEM_read_bio_PUBKEY(bio.get(), nullptr, no_pass_phrase, nullptr);
    OPENSSL_cleanse(text.data(), text.size());
    if (key == nullptr)
        return fail(error, "Key file " + path + " holds no PEM key that can be read"), nullptr;
    ERR_clear_error();
    return PKEY(key);
}

bool algorithm_of(EVP_PKEY* key, const std::string& path, PGMIO_SIGNATURE_ALGORITHM& algorithm, std::string& error)
{
    if (EVP_PKEY_get_base_id(key) == EVP_PKEY_RSA)
        return algorithm = PGMIO_SIGNATURE_RSA_SHA256, true;
    char group[64] = {};
    if (EVP_PKEY_get_base_id(key) == EVP_PKEY_EC &&
        EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group, nullptr) == 1)
    {
        if (std::strcmp(group, "prime256v1") == 0 || std::strcmp(group, "P-256") == 0)
            return algorithm = PGMIO_SIGNATURE_ECDSA_P256_SHA256, true;
        if (std::strcmp(group, "secp384r1") == 0 || std::strcmp(group, "P-384") == 0)
            return algorithm = PGMIO_SIGNATURE_ECDSA_P384_SHA384, true;
    }
    return fail(error, "Key file " + path + " holds a key of a kind signing does not take (ECDSA P-256 or P-384, "
                       "or RSA)");
}

const EVP_MD* digest_of(PGMIO_SIGNATURE_ALGORITHM algorithm)
{
    return algorithm == PGMIO_SIGNATURE_ECDSA_P384_SHA384 ? EVP_sha384() : EVP_sha256();
}

bool key_hash(EVP_PKEY* key, std::array<uint8_t, 32>& hash)
{
    unsigned char* der = nullptr;
    const int length = i2d_PUBKEY(key, &der);
    if (length <= 0)
        return false;
    unsigned size = 0;
    const bool ok = EVP_Digest(der, size_t(length), hash.data(), &size, EVP_sha256(), nullptr) == 1 && size == 32;
    OPENSSL_free(der);
    return ok;
}

void put_le(std::vector<uint8_t>& out, uint32_t value, unsigned bytes)
{
    for (unsigned i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

uint32_t get_le(const uint8_t* bytes, unsigned n)
{
    uint32_t value = 0;
    for (unsigned i = 0; i < n; ++i)
        value |= uint32_t(bytes[i]) << (8 * i);
    return value;
}

bool known_algorithm(uint32_t value)
{
    return value >= PGMIO_SIGNATURE_ECDSA_P256_SHA256 && value <= PGMIO_SIGNATURE_RSA_SHA256;
}

}  // namespace

bool pgmio_sign_configuration(const std::vector<uint8_t>& data, const std::string& pem_path,
                              std::vector<uint8_t>& signature_section, std::string& error)
{
    const PKEY key = load_key(pem_path, true, error);
    PGMIO_SIGNATURE_ALGORITHM algorithm{};
    if (!key || !algorithm_of(key.get(), pem_path, algorithm, error))
        return false;
    std::array<uint8_t, 32> hash{};
    const std::unique_ptr<EVP_MD_CTX, MD_CTX_FREE> ctx(EVP_MD_CTX_new());
    size_t length = 0;
    if (!ctx || !key_hash(key.get(), hash) ||
        EVP_DigestSignInit(ctx.get(), nullptr, digest_of(algorithm), nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &length, data.data(), data.size()) != 1)
        return fail(error, "Can't sign with the key of " + pem_path);
    std::vector<uint8_t> signature(length);
    if (EVP_DigestSign(ctx.get(), signature.data(), &length, data.data(), data.size()) != 1 || length == 0 ||
        length > PGMIO_SIGNATURE_MAX_BYTES)
        return fail(error, "Can't sign with the key of " + pem_path);
    signature.resize(length);

    std::vector<uint8_t> section(MAGIC, MAGIC + 4);
    put_le(section, PGMIO_SIGNATURE_VERSION, 2);
    put_le(section, algorithm, 2);
    put_le(section, uint32_t(length), 4);
    section.insert(section.end(), hash.begin(), hash.end());
    section.insert(section.end(), signature.begin(), signature.end());
    put_le(section, uint32_t(section.size() + PGMIO_SIGNATURE_TRAILER_BYTES), 4);
    signature_section = std::move(section);
    return true;
}

bool pgmio_read_signature_section(const uint8_t* bytes, size_t size, PGMIO_SIGNATURE_SECTION& section,
                                  std::string& error)
{
    const size_t fixed = PGMIO_SIGNATURE_HEADER_BYTES + PGMIO_SIGNATURE_TRAILER_BYTES;
    if (bytes == nullptr || size < fixed + 1 || std::memcmp(bytes, MAGIC, 4) != 0)
        return error = "The signature section does not begin with its magic", false;
    if (get_le(bytes + 4, 2) != PGMIO_SIGNATURE_VERSION)
        return error = "The signature section is of version " + std::to_string(get_le(bytes + 4, 2)) +
                       "; this programmer reads version 1",
               false;
    const uint32_t algorithm = get_le(bytes + 6, 2);
    if (!known_algorithm(algorithm))
        return error = "The signature section names an unknown algorithm " + std::to_string(algorithm), false;
    const uint32_t length = get_le(bytes + 8, 4);
    if (length == 0 || length > PGMIO_SIGNATURE_MAX_BYTES || size != fixed + length ||
        get_le(bytes + size - PGMIO_SIGNATURE_TRAILER_BYTES, 4) != size)
        return error = "The signature section's lengths do not match its size", false;
    section.algorithm = PGMIO_SIGNATURE_ALGORITHM(algorithm);
    std::memcpy(section.key_hash.data(), bytes + 12, section.key_hash.size());
    section.signature.assign(bytes + PGMIO_SIGNATURE_HEADER_BYTES, bytes + PGMIO_SIGNATURE_HEADER_BYTES + length);
    return true;
}

bool pgmio_verify_configuration(const std::vector<uint8_t>& data, const std::vector<uint8_t>& signature_section,
                                const std::string& key_pem_path, std::string& error)
{
    PGMIO_SIGNATURE_SECTION section;
    if (!pgmio_read_signature_section(signature_section.data(), signature_section.size(), section, error))
        return false;
    const PKEY key = load_key(key_pem_path, false, error);
    PGMIO_SIGNATURE_ALGORITHM algorithm{};
    if (!key || !algorithm_of(key.get(), key_pem_path, algorithm, error))
        return false;
    std::array<uint8_t, 32> hash{};
    if (!key_hash(key.get(), hash) || hash != section.key_hash)
        return fail(error, "The configuration data is signed with another key than that of " + key_pem_path);
    if (algorithm != section.algorithm)
        return fail(error, "The signature's algorithm does not fit the key of " + key_pem_path);
    const std::unique_ptr<EVP_MD_CTX, MD_CTX_FREE> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, digest_of(algorithm), nullptr, key.get()) != 1 ||
        EVP_DigestVerify(ctx.get(), section.signature.data(), section.signature.size(), data.data(), data.size()) !=
            1)
        return fail(error, "The configuration data does not match its signature (key " + key_pem_path + ")");
    ERR_clear_error();
    return true;
}

bool pgmio_append_signature(std::vector<uint8_t>& bytes, const std::string& pem_path, std::string& error)
{
    std::vector<uint8_t> section;
    if (!pgmio_sign_configuration(bytes, pem_path, section, error))
        return false;
    bytes.insert(bytes.end(), section.begin(), section.end());
    return true;
}

bool pgmio_check_and_strip_signature(std::vector<uint8_t>& bytes, const std::string& key_pem_path,
                                     std::string& error)
{
    const size_t fixed = PGMIO_SIGNATURE_HEADER_BYTES + PGMIO_SIGNATURE_TRAILER_BYTES;
    const uint32_t length =
        bytes.size() < fixed ? 0 : get_le(bytes.data() + bytes.size() - PGMIO_SIGNATURE_TRAILER_BYTES, 4);
    if (length <= fixed || length > bytes.size() || length > fixed + PGMIO_SIGNATURE_MAX_BYTES)
        return error = "The data carries no signature section", false;
    const size_t data_size = bytes.size() - length;
    const std::vector<uint8_t> data(bytes.begin(), bytes.begin() + std::ptrdiff_t(data_size));
    const std::vector<uint8_t> section(bytes.begin() + std::ptrdiff_t(data_size), bytes.end());
    if (!pgmio_verify_configuration(data, section, key_pem_path, error))
        return false;
    bytes.resize(data_size);
    return true;
}

/*
 * Turns a PEM public key on one of two accepted elliptic curves into the SHA-384 hash of its DER
 * encoding. The path form only reads the file and passes its text on. A hash returned is a new[]
 * array the caller frees, and size is nonzero only then.
 */
#include "bitasm.h"

#include "filepaths.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>

#include <cstring>
#include <iterator>
#include <memory>

namespace {

// A root-key file is a few lines of text.
constexpr size_t LARGEST_FILE = 16384;

struct PKEY_FREE
{
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct BIO_FREE
{
    void operator()(BIO* bio) const { BIO_free(bio); }
};

bool root_key_curve(EVP_PKEY* key)
{
    char group[64] = {};
    size_t length = 0;
    // The key type is tested first, since only a key with a group has a name to compare.
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_EC ||
        EVP_PKEY_get_group_name(key, group, sizeof group, &length) != 1)
        return false;
    return std::strcmp(group, "prime256v1") == 0 || std::strcmp(group, "secp384r1") == 0;
}

}  // namespace

uint8_t* BITASM_MGR::get_zky_fuse_info_from_text(const std::string& text, size_t& size)
{
    size = 0;
    // The upper bound also keeps the int cast below exact.
    if (text.empty() || text.size() > LARGEST_FILE)
        return nullptr;
    // The BIO reads text in place without copying it, so text must outlive it.
    const std::unique_ptr<BIO, BIO_FREE> bio(BIO_new_mem_buf(text.data(), int(text.size())));
    if (!bio)
        return nullptr;
    const std::unique_ptr<EVP_PKEY, PKEY_FREE> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key || !root_key_curve(key.get()))
        return nullptr;
    // A null pointer makes i2d_PUBKEY allocate the buffer, hence OPENSSL_free below. Hashing this
    // encoding keeps PEM line breaks out of the result.
    unsigned char* der = nullptr;
    const int der_bytes = i2d_PUBKEY(key.get(), &der);
    if (der_bytes <= 0)
        return nullptr;
    uint8_t* hash = new uint8_t[ZKY_HASH_BYTES];
    SHA384(der, size_t(der_bytes), hash);
    OPENSSL_free(der);
    size = ZKY_HASH_BYTES;
    return hash;
}

uint8_t* BITASM_MGR::get_zky_fuse_info(const std::string& path, size_t& size)
{
    size = 0;
    std::string text;
    FIO_READ_ERROR refused;
    if (!fio_read_file(path, LARGEST_FILE, text, refused))
        return nullptr;
    return get_zky_fuse_info_from_text(text, size);
}

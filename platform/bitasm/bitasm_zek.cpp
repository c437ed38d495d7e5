/*
 * Seals an encryption key into a file under a pass phrase and opens it again. The file holds
 * MAGIC, the salt, and the AES-256-CBC ciphertext of the key followed by a check value cut from
 * its SHA-256. Writer and reader share derive, check_value and crypt, so a change to the rounds, a
 * digest or the layout makes files already written unreadable. The reader hands out a key only
 * after magic, padding, length and check value have all agreed.
 */
#include "bitasm.h"

#include "filepaths.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr char MAGIC[] = "Salted__";
constexpr size_t MAGIC_BYTES = 8;
constexpr size_t SALT_BYTES = 8;
constexpr size_t CHECK_BYTES = 16;
constexpr int ROUNDS = 10000;
constexpr size_t KEY_BYTES = BITASM_MGR::ZEK_KEY_BYTES;
constexpr size_t PLAIN_BYTES = KEY_BYTES + CHECK_BYTES;
constexpr size_t LARGEST_FILE = 4096;

// Wiped on every way out: key material and the cipher's key and IV.
struct SECRET
{
    explicit SECRET(size_t size) : bytes(size) {}
    ~SECRET() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
    std::vector<uint8_t> bytes;
};

// One PBKDF2 run fills the whole buffer: the callers' 48 bytes are the 32-byte cipher key, then
// the 16-byte IV. Both follow from pass phrase and salt, so the file stores the salt but no IV.
bool derive(const std::string& pass_phrase, const uint8_t* salt, SECRET& key_and_iv)
{
    return PKCS5_PBKDF2_HMAC(pass_phrase.data(), int(pass_phrase.size()), salt, int(SALT_BYTES), ROUNDS, EVP_sha256(),
                             int(key_and_iv.bytes.size()), key_and_iv.bytes.data()) == 1;
}

void check_value(const uint8_t* key, uint8_t* check)
{
    uint8_t digest[SHA256_DIGEST_LENGTH];
    SHA256(key, KEY_BYTES, digest);
    std::memcpy(check, digest, CHECK_BYTES);
}

// AES-256-CBC one way or the other; false when the cipher refuses (a
// padding that is no padding).
bool crypt(bool encrypt, const SECRET& key_and_iv, const uint8_t* in, size_t size, SECRET& out)
{
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    // CBC padding adds 1 to 16 bytes, so 48 bytes in give 64 out; the resize below cuts the buffer
    // to what the cipher really wrote.
    out.bytes.assign(size + 16, 0);
    int first = 0, last = 0;
    const bool ok = context &&
                    EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key_and_iv.bytes.data(),
                                      key_and_iv.bytes.data() + 32, encrypt ? 1 : 0) == 1 &&
                    EVP_CipherUpdate(context.get(), out.bytes.data(), &first, in, int(size)) == 1 &&
                    EVP_CipherFinal_ex(context.get(), out.bytes.data() + first, &last) == 1;
    out.bytes.resize(ok ? size_t(first + last) : 0);
    return ok;
}

}  // namespace

uint8_t* BITASM_MGR::get_zek_fuse_info(const std::string& path, const std::string& pass_phrase, size_t& size)
{
    size = 0;
    std::vector<uint8_t> file;
    FIO_READ_ERROR refused;
    // The size test must precede memcmp, which reads 8 bytes. A file of exactly 16 bytes is
    // refused too, as it has no ciphertext.
    if (!fio_read_file(path, LARGEST_FILE, file, refused) || file.size() <= MAGIC_BYTES + SALT_BYTES ||
        std::memcmp(file.data(), MAGIC, MAGIC_BYTES) != 0)
        return nullptr;
    SECRET key_and_iv(48), plain(0);
    // A wrong pass phrase mostly shows up here as bad padding. The exact length matters as well:
    // the check below reads KEY_BYTES + CHECK_BYTES from plain.
    if (!derive(pass_phrase, file.data() + MAGIC_BYTES, key_and_iv) ||
        !crypt(false, key_and_iv, file.data() + MAGIC_BYTES + SALT_BYTES, file.size() - MAGIC_BYTES - SALT_BYTES,
               plain) ||
        plain.bytes.size() != PLAIN_BYTES)
        return nullptr;
    uint8_t check[CHECK_BYTES];
    check_value(plain.bytes.data(), check);
    // Catches a wrong pass phrase whose padding came out valid by chance. CRYPTO_memcmp takes the
    // same time wherever the bytes differ.
    if (CRYPTO_memcmp(check, plain.bytes.data() + KEY_BYTES, CHECK_BYTES) != 0)
        return nullptr;
    // The caller owns this array and frees it with delete[]; size stays 0 on every path that
    // returns null.
    uint8_t* key = new uint8_t[KEY_BYTES];
    std::memcpy(key, plain.bytes.data(), KEY_BYTES);
    size = KEY_BYTES;
    return key;
}

// Returns an empty text on success, otherwise the message to show.
std::string BITASM_MGR::write_zek_file(const std::string& path, const uint8_t* key, size_t size,
                                       const std::string& pass_phrase)
{
    if (key == nullptr || size != KEY_BYTES)
        return "an encryption key has " + std::to_string(KEY_BYTES) + " bytes";
    if (pass_phrase.empty())
        return "an encryption key file needs a pass phrase";
    uint8_t salt[SALT_BYTES];
    SECRET key_and_iv(48), plain(PLAIN_BYTES), sealed(0);
    std::memcpy(plain.bytes.data(), key, KEY_BYTES);
    check_value(key, plain.bytes.data() + KEY_BYTES);
    // The salt must be drawn before derive uses it. A new one each time makes the same key and
    // pass phrase give a different file.
    if (RAND_bytes(salt, int(SALT_BYTES)) != 1 || !derive(pass_phrase, salt, key_and_iv) ||
        !crypt(true, key_and_iv, plain.bytes.data(), PLAIN_BYTES, sealed))
        return "the key could not be encrypted";
    // Sealed or not, the key is the owner's alone.
    FIO_REPLACING_FILE out(path, FIO_REPLACING_FILE::PRIVATE);
    if (out.out() == nullptr || !out.write(MAGIC, MAGIC_BYTES) || !out.write(salt, SALT_BYTES) ||
        !out.write(sealed.bytes.data(), sealed.bytes.size()) || !out.commit())
        return "cannot write " + path;
    return "";
}

bool BITASM_MGR::read_pass_phrase(const std::string& path, std::string& pass_phrase)
{
    // The first line, of a file of a few lines.
    constexpr uint64_t MOST_BYTES = 65536;
    pass_phrase.clear();
    // Stores the line, then returns false to stop the reading. Success therefore looks like a
    // failed read whose fault is STOPPED.
    const auto first = [&pass_phrase](const std::string& line, unsigned) { return pass_phrase = line, false; };
    FIO_READ_ERROR refused;
    if (fio_read_lines(path, {.max_bytes = MOST_BYTES, .max_line = MOST_BYTES}, first, refused) ||
        refused.fault != FIO_READ_FAULT::STOPPED)
        return false;
    // A line "sesame\r" from a CRLF file gives "sesame"; one holding just "\r" ends up empty and
    // is refused.
    if (!pass_phrase.empty() && pass_phrase.back() == '\r')
        pass_phrase.pop_back();
    return !pass_phrase.empty();
}

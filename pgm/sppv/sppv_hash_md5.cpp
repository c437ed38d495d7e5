/*
 * Computes an MD5 digest over successive updates, on the caller's thread or, from the first update
 * of 16384 bytes or more, on a worker unless that is switched off. Once the worker exists, later
 * updates go to it too, so the bytes are digested in the order they came. init starts a digest,
 * finalize waits for the worker and closes it, and only then can the result be read. Caller and
 * worker share one EVP context, so the caller must wait before touching it again.
 */
#include "sppv_hash_md5.h"

#include "sppv_msgs.h"

#include <openssl/evp.h>

#include <cstring>

namespace {

const char* const k_source = "pgm/sppv/sppv_hash_md5";

// Updates of at least this many bytes go to the worker; smaller ones are
// collected up to it while the worker runs.
constexpr size_t k_worker_bytes = 16384;

} // namespace

SPPV_HASH_MD5::SPPV_HASH_MD5()
{
    init();
}

SPPV_HASH_MD5::SPPV_HASH_MD5(FILE* stream)
{
    init();
    update(stream);
    finalize();
}

SPPV_HASH_MD5::SPPV_HASH_MD5(const unsigned char* bytes, unsigned int count)
{
    init();
    update(bytes, count);
    finalize();
}

SPPV_HASH_MD5::SPPV_HASH_MD5(const char* text)
{
    init();
    update(text, static_cast<unsigned int>(std::strlen(text)));
    finalize();
}

SPPV_HASH_MD5::~SPPV_HASH_MD5()
{
    m_worker.reset();  // the worker uses the context
    EVP_MD_CTX_free(m_context);
}

// The digest itself is OpenSSL's (EVP): the class keeps its interface.
void SPPV_HASH_MD5::init()
{
    // The worker may still be digesting into the context, so it must be idle before the context is
    // started again. The context itself is kept, which keeps the pointer held by the worker valid.
    if (m_worker != nullptr)
        m_worker->wait();
    m_pending.clear();
    if (m_context == nullptr)
        m_context = EVP_MD_CTX_new();
    if (m_context == nullptr || EVP_DigestInit_ex(m_context, EVP_md5(), nullptr) != 1)
        sppv_internal_error("EVP_DigestInit_ex(md5) == 1", k_source, __LINE__);
    std::memset(m_digest, 0, sizeof m_digest);
    m_finalized = false;
}

void SPPV_HASH_MD5::reset()
{
    init();
}

void SPPV_HASH_MD5::update(char byte)
{
    update(&byte, 1);
}

void SPPV_HASH_MD5::update(const char* bytes, unsigned int count)
{
    update(reinterpret_cast<const unsigned char*>(bytes), count);
}

void SPPV_HASH_MD5::update(const unsigned char* bytes, unsigned int count)
{
    if (m_finalized)
        sppv_internal_error("SPPV_HASH_MD5::update:  Can't update a finalized digest!", k_source, __LINE__);
    if (count == 0)
        return;
    // Direct digesting is allowed only while there is no worker: afterwards a small update made
    // directly could overtake bytes still queued.
    if (m_worker == nullptr && (count < k_worker_bytes || !m_on_worker)) {
        if (EVP_DigestUpdate(m_context, bytes, count) != 1)
            sppv_internal_error("EVP_DigestUpdate == 1", k_source, __LINE__);
        return;
    }
    if (m_worker == nullptr)
        m_worker = std::make_unique<SPPV_DIGEST_WORKER>(
            [context = m_context](const unsigned char* data, size_t size) {
                return EVP_DigestUpdate(context, data, size) == 1;
            });
    // Copied, so the caller may reuse its buffer at once. With 10000 bytes waiting, 7000 more make
    // 17000, and all of them are handed over; a smaller remainder waits for finalize.
    m_pending.insert(m_pending.end(), bytes, bytes + count);
    if (m_pending.size() >= k_worker_bytes)
        hand_over_pending();
}

void SPPV_HASH_MD5::hand_over_pending()
{
    if (!m_pending.empty())
        m_worker->add(m_pending.data(), m_pending.size());
    m_pending.clear();
}

void SPPV_HASH_MD5::update(FILE* stream)
{
    unsigned char block[1024];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, stream)) > 0)
        update(block, static_cast<unsigned int>(got));
    std::fclose(stream);
}

void SPPV_HASH_MD5::finalize()
{
    if (m_finalized)
        return;
    if (m_worker != nullptr) {
        // The pending bytes must be handed over before the wait, or the end of the input would be
        // missing from the digest. The result of wait also brings back a failure on the worker.
        hand_over_pending();
        if (!m_worker->wait())
            sppv_internal_error("EVP_DigestUpdate == 1", k_source, __LINE__);
    }
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(m_context, m_digest, &length) != 1 || length != sizeof m_digest)
        sppv_internal_error("EVP_DigestFinal_ex == 1", k_source, __LINE__);
    m_finalized = true;
}

bool SPPV_HASH_MD5::string_digest(std::string* out)
{
    if (!m_finalized) {
        sppv_post_error_message("SPPV_HASH_MD5::hex_digest:  Can't get digest if you haven't finalized the digest!");
        return false;
    }
    out->clear();
    sppv_conv_bytes_to_hex_string_in_little_endian(out, m_digest, sizeof m_digest);
    return true;
}

bool SPPV_HASH_MD5::raw_digest(std::vector<unsigned char>& out)
{
    if (!m_finalized) {
        sppv_post_error_message("SPPV_HASH_MD5::raw_digest:  Can't get digest if you haven't finalized the digest!");
        return false;
    }
    out.assign(m_digest, m_digest + sizeof m_digest);
    return true;
}

bool SPPV_HASH_MD5::raw_digest(unsigned char* out)
{
    if (!m_finalized) {
        sppv_post_error_message("SPPV_HASH_MD5::raw_digest:  Can't get digest if you haven't finalized the digest!");
        return false;
    }
    std::memcpy(out, m_digest, sizeof m_digest);
    return true;
}

const char* SPPV_HASH_MD5::name() const
{
    return "MD5";
}

bool SPPV_HASH_MD5::is_hex_digest_well_formed(const std::string& text)
{
    // Only the length is tested: 16 digest bytes make 32 digits.
    return text.size() == 32;
}

char sppv_conv_byte_to_hex(unsigned char value)
{
    if (value < 10)
        return static_cast<char>('0' + value);
    if (value < 16)
        return static_cast<char>('a' + value - 10);
    return '?';
}

void sppv_conv_bytes_to_hex_string_in_little_endian(std::string* out, const unsigned char* bytes,
                                                    unsigned long count)
{
    // Appends to out without clearing it, first byte first and the high half of each byte first:
    // 0x3F, 0xA0 gives "3fa0".
    for (unsigned long i = 0; i < count; ++i) {
        *out += sppv_conv_byte_to_hex(static_cast<unsigned char>(bytes[i] >> 4));
        *out += sppv_conv_byte_to_hex(static_cast<unsigned char>(bytes[i] & 0x0F));
    }
}

#include "sim_packed_stream.h"

#include "deflatewrap.h"
#include "sim_bits.h"

#include <openssl/evp.h>

#include <cstring>
#include <memory>

namespace {

constexpr uint8_t COMPRESSED[SIM_PACKED_STREAM::MAGIC_BYTES] = {'Z', 'C', 'M', 'P'};
constexpr uint8_t ENCRYPTED[SIM_PACKED_STREAM::MAGIC_BYTES] = {'Z', 'E', 'N', 'C'};
constexpr size_t COMPRESSED_HEADER_BYTES = 12;
constexpr size_t ENCRYPTED_HEADER_BYTES = 28;

uint32_t read32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

}  // namespace

bool SIM_PACKED_STREAM::opens(const uint8_t* first)
{
    return std::memcmp(first, COMPRESSED, MAGIC_BYTES) == 0 || std::memcmp(first, ENCRYPTED, MAGIC_BYTES) == 0;
}

void SIM_PACKED_STREAM::start(const uint8_t* first, uint64_t plain_bytes)
{
    m_bytes.assign(first, first + MAGIC_BYTES);
    m_plain_bytes = plain_bytes;
    m_payload_bytes = 0;
    m_refused = false;
    m_bytes.resize(header_bytes(), 0);
}

bool SIM_PACKED_STREAM::encrypted() const
{
    return std::memcmp(m_bytes.data(), ENCRYPTED, MAGIC_BYTES) == 0;
}

size_t SIM_PACKED_STREAM::header_bytes() const
{
    return encrypted() ? ENCRYPTED_HEADER_BYTES : COMPRESSED_HEADER_BYTES;
}

uint64_t SIM_PACKED_STREAM::total_bits() const
{
    return uint64_t(header_bytes() + m_payload_bytes) * 8;
}

void SIM_PACKED_STREAM::take(const uint8_t* in, size_t from, size_t n, uint64_t at)
{
    if (at + n > uint64_t(m_bytes.size()) * 8)
        return;  // past what the header allows: the caller stops before
    sim_bits::copy(m_bytes.data(), size_t(at), in, from, n);
    if (!header_read() && !m_refused && at + n >= header_bytes() * 8)
        read_header();
}

void SIM_PACKED_STREAM::read_header()
{
    // Deflate grows incompressible data by a few bytes a block; a longer
    // stream is not one this device could hold.
    const uint64_t most = m_plain_bytes + m_plain_bytes / 1000 + 64 + COMPRESSED_HEADER_BYTES;
    uint64_t payload = 0;
    if (encrypted())
    {
        const uint64_t clear = read32(m_bytes.data() + 8);
        if (clear > 0 && clear <= most)
            payload = (clear / 16 + 1) * 16;
    }
    else if (read32(m_bytes.data() + 4) == m_plain_bytes)
    {
        payload = read32(m_bytes.data() + 8);
        if (payload < 8 || payload > most)
            payload = 0;
    }
    m_refused = payload == 0;
    m_payload_bytes = payload;
    m_bytes.resize(size_t(header_bytes() + payload), 0);
}

bool SIM_PACKED_STREAM::inflate(const uint8_t* packed, size_t size, uint8_t* image, std::string& error) const
{
    unsigned long length = (unsigned long)m_plain_bytes;
    if (zlib_uncompress(image, &length, packed, (unsigned long)size) != ZLIB_OK || length != m_plain_bytes)
    {
        error = "compressed data";
        return false;
    }
    return true;
}

// The bytes an encrypted stream held: the plain stream or a compressed one.
bool SIM_PACKED_STREAM::unpack_clear(const std::vector<uint8_t>& clear, uint8_t* image, std::string& error) const
{
    if (clear.size() >= COMPRESSED_HEADER_BYTES && std::memcmp(clear.data(), COMPRESSED, MAGIC_BYTES) == 0 &&
        read32(clear.data() + 4) == m_plain_bytes && read32(clear.data() + 8) == clear.size() - COMPRESSED_HEADER_BYTES)
        return inflate(clear.data() + COMPRESSED_HEADER_BYTES, clear.size() - COMPRESSED_HEADER_BYTES, image, error);
    if (clear.size() != m_plain_bytes)
    {
        error = "decrypted length";
        return false;
    }
    std::memcpy(image, clear.data(), clear.size());
    return true;
}

bool SIM_PACKED_STREAM::unpack(uint8_t* image, const std::vector<uint8_t>& key, std::string& error) const
{
    if (!header_read())
    {
        error = "no wrapped stream";
        return false;
    }
    const uint8_t* payload = m_bytes.data() + header_bytes();
    if (!encrypted())
        return inflate(payload, size_t(m_payload_bytes), image, error);
    const uint32_t key_bits = read32(m_bytes.data() + 4);
    const EVP_CIPHER* cipher = key_bits == 256 ? EVP_aes_256_cbc() : key_bits == 128 ? EVP_aes_128_cbc() : nullptr;
    if (cipher == nullptr || key.size() * 8 != key_bits)
    {
        error = "no key for the encrypted stream";
        return false;
    }
    std::vector<uint8_t> clear(size_t(m_payload_bytes) + 16);
    const std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int written = 0;
    int last = 0;
    // The padding check is what tells a wrong key.
    if (!context || EVP_DecryptInit_ex(context.get(), cipher, nullptr, key.data(), m_bytes.data() + 12) != 1 ||
        EVP_DecryptUpdate(context.get(), clear.data(), &written, payload, int(m_payload_bytes)) != 1 ||
        EVP_DecryptFinal_ex(context.get(), clear.data() + written, &last) != 1)
    {
        error = "encrypted data";
        return false;
    }
    clear.resize(size_t(written + last));
    if (clear.size() != read32(m_bytes.data() + 8))
    {
        error = "encrypted data";
        return false;
    }
    return unpack_clear(clear, image, error);
}

#include "sppv_hash_md5.h"

#include "sppv_msgs.h"

#include <cstring>

namespace {

const char* const k_source = "pgm/sppv/sppv_hash_md5";

// Per-round shift amounts and sine-derived constants of RFC 1321.
constexpr unsigned k_shift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                  5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                  4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                  6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t k_sine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

uint32_t rotate_left(uint32_t value, unsigned count)
{
    return (value << count) | (value >> (32 - count));
}

uint32_t decode_word(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void encode_word(uint32_t value, unsigned char* bytes)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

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

void SPPV_HASH_MD5::init()
{
    m_state[0] = 0x67452301;
    m_state[1] = 0xefcdab89;
    m_state[2] = 0x98badcfe;
    m_state[3] = 0x10325476;
    m_bit_count = 0;
    std::memset(m_buffer, 0, sizeof m_buffer);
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
    unsigned used = static_cast<unsigned>((m_bit_count >> 3) & 63);
    m_bit_count += static_cast<uint64_t>(count) << 3;
    unsigned i = 0;
    const unsigned room = 64 - used;
    if (count >= room) {
        std::memcpy(m_buffer + used, bytes, room);
        transform(m_buffer);
        for (i = room; i + 63 < count; i += 64)
            transform(bytes + i);
        used = 0;
    }
    std::memcpy(m_buffer + used, bytes + i, count - i);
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
    unsigned char length[8];
    encode_word(static_cast<uint32_t>(m_bit_count), length);
    encode_word(static_cast<uint32_t>(m_bit_count >> 32), length + 4);
    const unsigned used = static_cast<unsigned>((m_bit_count >> 3) & 63);
    const unsigned padding = used < 56 ? 56 - used : 120 - used;
    static const unsigned char k_padding[64] = {0x80};
    update(k_padding, padding);
    update(length, 8);
    for (int i = 0; i < 4; ++i)
        encode_word(m_state[i], m_digest + 4 * i);
    std::memset(m_buffer, 0, sizeof m_buffer);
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
    return text.size() == 32;
}

void SPPV_HASH_MD5::transform(const unsigned char block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = decode_word(block + 4 * i);
    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
    for (unsigned i = 0; i < 64; ++i) {
        uint32_t f;
        unsigned g;
        if (i < 16) {
            f = (b & c) | (~b & d);
            g = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            g = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
        }
        const uint32_t next = b + rotate_left(a + f + k_sine[i] + x[g], k_shift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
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
    for (unsigned long i = 0; i < count; ++i) {
        *out += sppv_conv_byte_to_hex(static_cast<unsigned char>(bytes[i] >> 4));
        *out += sppv_conv_byte_to_hex(static_cast<unsigned char>(bytes[i] & 0x0F));
    }
}

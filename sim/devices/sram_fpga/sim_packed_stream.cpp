#include "sim_packed_stream.h"

#include "deflatewrap.h"
#include "sim_bits.h"

#include <cstring>

namespace {

constexpr uint8_t MAGIC[SIM_PACKED_STREAM::MAGIC_BYTES] = {'Z', 'C', 'M', 'P'};

uint32_t read32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

}  // namespace

bool SIM_PACKED_STREAM::opens(const uint8_t* first)
{
    return std::memcmp(first, MAGIC, MAGIC_BYTES) == 0;
}

void SIM_PACKED_STREAM::start(const uint8_t* first, uint64_t plain_bytes)
{
    m_bytes.assign(first, first + MAGIC_BYTES);
    m_bytes.resize(HEADER_BYTES, 0);
    m_plain_bytes = plain_bytes;
    m_packed_bytes = 0;
    m_refused = false;
}

uint64_t SIM_PACKED_STREAM::total_bits() const
{
    return uint64_t(m_packed_bytes == 0 ? HEADER_BYTES : HEADER_BYTES + m_packed_bytes) * 8;
}

void SIM_PACKED_STREAM::take(const uint8_t* in, size_t from, size_t n, uint64_t at)
{
    if (at + n > uint64_t(m_bytes.size()) * 8)
        return;  // past what the header allows: the caller stops before
    sim_bits::copy(m_bytes.data(), size_t(at), in, from, n);
    if (m_packed_bytes == 0 && !m_refused && at + n >= HEADER_BYTES * 8)
        read_header();
}

void SIM_PACKED_STREAM::read_header()
{
    const uint64_t plain = read32(m_bytes.data() + 4);
    const uint64_t packed = read32(m_bytes.data() + 8);
    // Deflate grows incompressible data by a few bytes a block; a longer
    // packed stream is not one this device could hold.
    const uint64_t most = m_plain_bytes + m_plain_bytes / 1000 + 64;
    if (plain != m_plain_bytes || packed < 8 || packed > most)
    {
        m_refused = true;
        return;
    }
    m_packed_bytes = packed;
    m_bytes.resize(size_t(HEADER_BYTES + packed), 0);
}

bool SIM_PACKED_STREAM::unpack(uint8_t* image, std::string& error) const
{
    if (m_packed_bytes == 0)
    {
        error = "no packed stream";
        return false;
    }
    unsigned long length = (unsigned long)m_plain_bytes;
    const int status = zlib_uncompress(image, &length, m_bytes.data() + HEADER_BYTES, (unsigned long)m_packed_bytes);
    if (status != ZLIB_OK || length != m_plain_bytes)
    {
        error = "compressed data";
        return false;
    }
    return true;
}

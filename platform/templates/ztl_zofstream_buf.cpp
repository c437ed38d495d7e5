#include "ztl_zofstream_buf.h"

#include "templates.h"
#include "ztl_container.h"

#include <cstring>
#include <unistd.h>

ZTL_ZOFSTREAM_BUF::ZTL_ZOFSTREAM_BUF()
    : m_file(nullptr), m_compressed(false), m_keyed(false), m_error(ZTL_ZSTREAM_OK)
{
}

ZTL_ZOFSTREAM_BUF::~ZTL_ZOFSTREAM_BUF()
{
    close(false);
}

bool ZTL_ZOFSTREAM_BUF::open(const char* path, std::ios::openmode mode, bool compressed, const unsigned char* key,
                             unsigned key_length, int level, bool stream_flag)
{
    close(false);
    m_error = ZTL_ZSTREAM_OK;
    m_compressed = compressed;
    m_keyed = key != nullptr;
    if (m_compressed && !ZTL_DEFLATE_PIPELINE::is_valid_level(level))
        return fail(ZTL_ZSTREAM_OPEN_FAILED);
    bool container = m_compressed || m_keyed;
    bool append = !container && (mode & std::ios::app);
    m_file = path ? std::fopen(path, append ? "ab" : "wb") : nullptr;
    if (!m_file)
        return fail(ZTL_ZSTREAM_OPEN_FAILED);
    if (container && !write_header(key, key_length, stream_flag))
    {
        std::fclose(m_file);
        m_file = nullptr;
        return false;
    }
    if (m_compressed)
        m_deflater = std::make_unique<ZTL_DEFLATE_PIPELINE>(
            level, [this](char* data, size_t size) { return write_block(data, size); });
    // A compressed payload is cut into pieces of the put area's size, one
    // for each thread of the deflater.
    m_in.resize(m_compressed ? ZTL_DEFLATE_PIECE_SIZE : ZTL_BLOCK_SIZE);
    setp(m_in.data(), m_in.data() + m_in.size());
    return true;
}

bool ZTL_ZOFSTREAM_BUF::write_header(const unsigned char* key, unsigned key_length, bool stream_flag)
{
    unsigned char header[ZTL_FIXED_HEADER_SIZE] = {};
    std::memcpy(header, ZTL_MAGIC, sizeof(ZTL_MAGIC));
    header[4] = ZTL_FORMAT;
    header[5] = (m_compressed ? ZTL_FLAG_COMPRESSED : 0) | (m_keyed ? ZTL_FLAG_KEYED : 0) |
                (stream_flag ? ZTL_FLAG_STREAM : 0);
    if (std::fwrite(header, 1, sizeof(header), m_file) != sizeof(header))
        return fail(ZTL_ZSTREAM_IO_ERROR);
    if (!m_keyed)
        return true;
    unsigned char nonce[ZTL_NONCE_SIZE], check[ZTL_KEY_CHECK_SIZE];
    if (!ZTL_KEYSTREAM::make_nonce(nonce) || !m_cipher.start(key, key_length, nonce))
        return fail(ZTL_ZSTREAM_IO_ERROR);
    ZTL_KEYSTREAM::key_check(key, key_length, nonce, check);
    if (std::fwrite(nonce, 1, sizeof(nonce), m_file) != sizeof(nonce) ||
        std::fwrite(check, 1, sizeof(check), m_file) != sizeof(check))
        return fail(ZTL_ZSTREAM_IO_ERROR);
    return true;
}

bool ZTL_ZOFSTREAM_BUF::close(bool sync_to_disk)
{
    if (!m_file)
        return false;
    bool ok = flush_put_area() && (!m_deflater || m_deflater->finish());
    if (m_deflater && !ok)
        fail(ZTL_ZSTREAM_IO_ERROR);
    m_deflater.reset();
    if (ok && sync_to_disk && (std::fflush(m_file) != 0 || fsync(fileno(m_file)) != 0))
        ok = fail(ZTL_ZSTREAM_IO_ERROR);
    if (std::fclose(m_file) != 0 && ok)
        ok = fail(ZTL_ZSTREAM_IO_ERROR);
    m_file = nullptr;
    setp(nullptr, nullptr);
    return ok;
}

ZTL_ZOFSTREAM_BUF::int_type ZTL_ZOFSTREAM_BUF::overflow(int_type c)
{
    if (!m_file || !flush_put_area())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
    {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

// The payload is complete only after close: a sync hands the collected
// bytes to the compressor and the file, but does not end the stream.
int ZTL_ZOFSTREAM_BUF::sync()
{
    if (!m_file)
        return -1;
    const bool handed = flush_put_area() && (!m_deflater || m_deflater->drain() || fail(ZTL_ZSTREAM_IO_ERROR));
    return handed && std::fflush(m_file) == 0 ? 0 : -1;
}

bool ZTL_ZOFSTREAM_BUF::flush_put_area()
{
    if (m_error != ZTL_ZSTREAM_OK)
        return false;
    size_t size = size_t(pptr() - pbase());
    setp(m_in.data(), m_in.data() + m_in.size());
    if (!m_compressed)
        return write_block(m_in.data(), size);
    return m_deflater->add(m_in.data(), size) || fail(ZTL_ZSTREAM_IO_ERROR);
}

bool ZTL_ZOFSTREAM_BUF::write_block(char* data, size_t size)
{
    if (size == 0)
        return true;
    if (m_keyed && !m_cipher.apply(reinterpret_cast<unsigned char*>(data), size))
        return fail(ZTL_ZSTREAM_IO_ERROR);
    if (std::fwrite(data, 1, size, m_file) != size)
        return fail(ZTL_ZSTREAM_IO_ERROR);
    return true;
}

bool ZTL_ZOFSTREAM_BUF::fail(int error)
{
    if (m_error == ZTL_ZSTREAM_OK)
        m_error = error;
    return false;
}

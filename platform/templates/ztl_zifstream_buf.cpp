#include "ztl_zifstream_buf.h"

#include "templates.h"
#include "ztl_container.h"

#include <cstring>

ZTL_ZIFSTREAM_BUF::ZTL_ZIFSTREAM_BUF()
    : m_file(nullptr), m_container(false), m_compressed(false), m_keyed(false), m_stream_flag(false),
      m_inflating(false), m_payload_done(false), m_error(ZTL_ZSTREAM_OK), m_zstream(), m_raw(ZTL_BLOCK_SIZE),
      m_out(ZTL_BLOCK_SIZE)
{
}

ZTL_ZIFSTREAM_BUF::~ZTL_ZIFSTREAM_BUF()
{
    close();
}

bool ZTL_ZIFSTREAM_BUF::open(const char* path, const unsigned char* key, unsigned key_length)
{
    close();
    m_error = ZTL_ZSTREAM_OK;
    m_file = path ? std::fopen(path, "rb") : nullptr;
    if (!m_file)
    {
        m_error = ZTL_ZSTREAM_OPEN_FAILED;
        return false;
    }
    return read_header(key, key_length);
}

void ZTL_ZIFSTREAM_BUF::close()
{
    if (m_inflating)
        inflateEnd(&m_zstream);
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_container = m_compressed = m_keyed = m_stream_flag = m_inflating = m_payload_done = false;
    setg(nullptr, nullptr, nullptr);
}

bool ZTL_ZIFSTREAM_BUF::read_header(const unsigned char* key, unsigned key_length)
{
    unsigned char header[ZTL_FIXED_HEADER_SIZE];
    size_t got = std::fread(header, 1, sizeof(header), m_file);
    if (std::ferror(m_file))
        return fail(ZTL_ZSTREAM_IO_ERROR), false;
    if (got < sizeof(header) || std::memcmp(header, ZTL_MAGIC, sizeof(ZTL_MAGIC)) != 0)
    {
        // A plain file: what was read so far is its first data.
        std::memcpy(m_out.data(), header, got);
        setg(m_out.data(), m_out.data(), m_out.data() + got);
        return true;
    }
    m_container = true;
    if (header[4] != ZTL_FORMAT)
        return fail(ZTL_ZSTREAM_BAD_HEADER), false;
    unsigned char flags = header[5];
    m_compressed = (flags & ZTL_FLAG_COMPRESSED) != 0;
    m_keyed = (flags & ZTL_FLAG_KEYED) != 0;
    m_stream_flag = (flags & ZTL_FLAG_STREAM) != 0;
    if (m_keyed)
    {
        unsigned char nonce[ZTL_NONCE_SIZE], check[ZTL_KEY_CHECK_SIZE], expected[ZTL_KEY_CHECK_SIZE];
        if (std::fread(nonce, 1, sizeof(nonce), m_file) != sizeof(nonce) ||
            std::fread(check, 1, sizeof(check), m_file) != sizeof(check))
            return fail(ZTL_ZSTREAM_BAD_HEADER), false;
        if (!key)
            return fail(ZTL_ZSTREAM_KEY_REQUIRED), false;
        ZTL_KEYSTREAM::key_check(key, key_length, nonce, expected);
        if (std::memcmp(check, expected, sizeof(check)) != 0)
            return fail(ZTL_ZSTREAM_WRONG_KEY), false;
        if (!m_cipher.start(key, key_length, nonce))
            return fail(ZTL_ZSTREAM_IO_ERROR), false;
    }
    if (m_compressed)
    {
        std::memset(&m_zstream, 0, sizeof(m_zstream));
        if (inflateInit(&m_zstream) != Z_OK)
            return fail(ZTL_ZSTREAM_IO_ERROR), false;
        m_inflating = true;
    }
    setg(m_out.data(), m_out.data(), m_out.data());
    return true;
}

size_t ZTL_ZIFSTREAM_BUF::read_block(std::vector<char>& block)
{
    size_t got = std::fread(block.data(), 1, block.size(), m_file);
    if (std::ferror(m_file))
        return fail(ZTL_ZSTREAM_IO_ERROR), 0;
    if (m_keyed && !m_cipher.apply(reinterpret_cast<unsigned char*>(block.data()), got))
        return fail(ZTL_ZSTREAM_IO_ERROR), 0;
    return got;
}

ZTL_ZIFSTREAM_BUF::int_type ZTL_ZIFSTREAM_BUF::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (!m_file || m_error != ZTL_ZSTREAM_OK || m_payload_done)
        return traits_type::eof();
    if (m_compressed)
        return inflate_block();
    size_t got = read_block(m_out);
    if (got == 0)
        return traits_type::eof();
    setg(m_out.data(), m_out.data(), m_out.data() + got);
    return traits_type::to_int_type(*gptr());
}

ZTL_ZIFSTREAM_BUF::int_type ZTL_ZIFSTREAM_BUF::inflate_block()
{
    m_zstream.next_out = reinterpret_cast<Bytef*>(m_out.data());
    m_zstream.avail_out = uInt(m_out.size());
    while (m_zstream.avail_out == m_out.size())
    {
        if (m_zstream.avail_in == 0)
        {
            size_t got = read_block(m_raw);
            if (m_error != ZTL_ZSTREAM_OK)
                return traits_type::eof();
            if (got == 0)
                return fail(ZTL_ZSTREAM_DATA_ERROR);  // the file ends inside the compressed data
            m_zstream.next_in = reinterpret_cast<Bytef*>(m_raw.data());
            m_zstream.avail_in = uInt(got);
        }
        int err = inflate(&m_zstream, Z_NO_FLUSH);
        if (err == Z_STREAM_END)
        {
            m_payload_done = true;
            break;
        }
        if (err != Z_OK)
            return fail(ZTL_ZSTREAM_DATA_ERROR);
    }
    size_t produced = m_out.size() - m_zstream.avail_out;
    if (produced == 0)
        return traits_type::eof();
    setg(m_out.data(), m_out.data(), m_out.data() + produced);
    return traits_type::to_int_type(*gptr());
}

ZTL_ZIFSTREAM_BUF::int_type ZTL_ZIFSTREAM_BUF::fail(int error)
{
    if (m_error == ZTL_ZSTREAM_OK)
        m_error = error;
    setg(m_out.data(), m_out.data(), m_out.data());
    return traits_type::eof();
}

#include "templates.h"
#include "ztl_zofstream_buf.h"

ZTL_ZOFSTREAM::ZTL_ZOFSTREAM(const char* path, std::ios::openmode mode, bool compressed, const unsigned char* key,
                             unsigned key_length, int level, bool stream_flag)
    : std::ostream(nullptr), m_buf(std::make_unique<ZTL_ZOFSTREAM_BUF>())
{
    rdbuf(m_buf.get());
    if (path)
        open(path, mode, compressed, key, key_length, level, stream_flag);
}

ZTL_ZOFSTREAM::~ZTL_ZOFSTREAM()
{
    m_buf->close(false);
}

bool ZTL_ZOFSTREAM::open(const char* path, std::ios::openmode mode, bool compressed, const unsigned char* key,
                         unsigned key_length, int level, bool stream_flag)
{
    clear();
    if (!m_buf->open(path, mode, compressed, key, key_length, level, stream_flag))
    {
        setstate(std::ios::failbit);
        return false;
    }
    return true;
}

bool ZTL_ZOFSTREAM::is_open() const
{
    return m_buf->is_open();
}

void ZTL_ZOFSTREAM::close(bool sync_to_disk)
{
    if (m_buf->is_open() && !m_buf->close(sync_to_disk))
        setstate(std::ios::badbit);
}

int ZTL_ZOFSTREAM::last_error() const
{
    return m_buf->last_error();
}

#include "templates.h"
#include "ztl_zifstream_buf.h"

ZTL_ZIFSTREAM::ZTL_ZIFSTREAM(const char* path, std::ios::openmode mode, const unsigned char* key,
                             unsigned key_length)
    : std::istream(nullptr), m_buf(std::make_unique<ZTL_ZIFSTREAM_BUF>())
{
    rdbuf(m_buf.get());
    if (path)
        open(path, mode, key, key_length);
}

ZTL_ZIFSTREAM::~ZTL_ZIFSTREAM() = default;

bool ZTL_ZIFSTREAM::open(const char* path, std::ios::openmode, const unsigned char* key, unsigned key_length)
{
    clear();
    if (!m_buf->open(path, key, key_length))
    {
        setstate(std::ios::failbit);
        return false;
    }
    return true;
}

bool ZTL_ZIFSTREAM::is_open() const
{
    return m_buf->is_open();
}

void ZTL_ZIFSTREAM::close(bool)
{
    m_buf->close();
}

bool ZTL_ZIFSTREAM::is_zstream() const
{
    return m_buf->is_container();
}

bool ZTL_ZIFSTREAM::get_stream_flag() const
{
    return m_buf->stream_flag();
}

int ZTL_ZIFSTREAM::last_error() const
{
    return m_buf->last_error();
}

// The STAPL CRC stream filters and crc_update: a running CRC-16 of the
// reflected polynomial 0x8408 over everything that passes a stream.
#include "pgm_common_export.h"
#include "memtrack.h"
#include "gen_crc.h"

static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

namespace {
constexpr unsigned short CRC_START = 0xFFFF;
}

unsigned short crc_update(unsigned short crc, const char* data, DWORD count)
{
    if (count == 0)
        return crc;
    return static_cast<unsigned short>(gen_crc_reflected(crc, reinterpret_cast<const uint8_t*>(data), count, 0x8408));
}

PGM_JAM_CRC_OUT_STREAMBUF::PGM_JAM_CRC_OUT_STREAMBUF(std::ostream* destination)
    : m_destination(destination), m_crc(CRC_START), m_buffer()
{
    setp(m_buffer, m_buffer + sizeof(m_buffer));
}

int PGM_JAM_CRC_OUT_STREAMBUF::sync()
{
    DWORD count = DWORD(pptr() - pbase());
    m_crc = crc_update(m_crc, pbase(), count);
    // The destination keeps its own error state; the filter reports success.
    if (m_destination && count > 0)
        m_destination->write(pbase(), count);
    setp(m_buffer, m_buffer + sizeof(m_buffer));
    return 0;
}

PGM_JAM_CRC_OUT_STREAMBUF::int_type PGM_JAM_CRC_OUT_STREAMBUF::overflow(int_type c)
{
    sync();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

PGM_JAM_CRC_OUT_STREAMBUF::int_type PGM_JAM_CRC_OUT_STREAMBUF::underflow()
{
    return traits_type::eof();
}

PGM_JAM_CRC_IN_STREAMBUF::PGM_JAM_CRC_IN_STREAMBUF(std::istream* source)
    : m_source(source), m_crc(CRC_START), m_buffer()
{
    setg(m_buffer, m_buffer, m_buffer);
}

PGM_JAM_CRC_IN_STREAMBUF::int_type PGM_JAM_CRC_IN_STREAMBUF::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    if (!m_source || m_source->eof())
        return traits_type::eof();
    m_source->read(m_buffer, sizeof(m_buffer));
    DWORD got = DWORD(m_source->gcount());
    if (got == 0)
        return traits_type::eof();
    m_crc = crc_update(m_crc, m_buffer, got);
    setg(m_buffer, m_buffer, m_buffer + got);
    return traits_type::to_int_type(*gptr());
}

PGM_JAM_CRC_IN_STREAMBUF::int_type PGM_JAM_CRC_IN_STREAMBUF::overflow(int_type c)
{
    return traits_type::not_eof(c);
}

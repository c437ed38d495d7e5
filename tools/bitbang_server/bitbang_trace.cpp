#include "bitbang_trace.h"

#include "fio_output.h"

// A FIFO as the trace is refused at once unless something reads it: the
// server must not wait for a reader before it serves.
BITBANG_TRACE::BITBANG_TRACE(const std::string& path) : m_file(fio_open_output_in_place(path))
{
    // Flushed at once: a target that takes no data is refused before any
    // client is served.
    if (m_file)
    {
        std::fputs("tms tck tdi tdo\n", m_file);
        std::fflush(m_file);
    }
}

BITBANG_TRACE::~BITBANG_TRACE()
{
    if (m_file)
        std::fclose(m_file);
}

void BITBANG_TRACE::sample(bool tms, bool tck, bool tdi, bool tdo)
{
    const char line[] = {char('0' + tms), ' ', char('0' + tck), ' ', char('0' + tdi), ' ', char('0' + tdo), '\n'};
    std::fwrite(line, 1, sizeof(line), m_file);
}

void BITBANG_TRACE::flush()
{
    std::fflush(m_file);
}

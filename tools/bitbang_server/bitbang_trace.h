// A pin trace of a remote_bitbang connection: the header "tms tck tdi tdo",
// then one sample line per pin write, with the TDO the chain drives. TDO
// changes on the falling edge of TCK, as a real TAP drives it, so the value
// on a rising edge's line is the one the edge samples.
#pragma once

#include <cstdio>
#include <string>

class BITBANG_TRACE
{
public:
    // Opens (replaces) the file and writes the header; ok() tells.
    explicit BITBANG_TRACE(const std::string& path);
    ~BITBANG_TRACE();
    BITBANG_TRACE(const BITBANG_TRACE&) = delete;
    BITBANG_TRACE& operator=(const BITBANG_TRACE&) = delete;

    bool ok() const { return m_file != nullptr && !std::ferror(m_file); }
    void sample(bool tms, bool tck, bool tdi, bool tdo);
    void flush();

private:
    FILE* m_file;
};

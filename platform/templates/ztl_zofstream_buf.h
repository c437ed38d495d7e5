// Stream buffer of ZTL_ZOFSTREAM: writes a plain file, or a container whose
// payload is deflated (on several threads, as one zlib stream) and encrypted
// block by block as the put area fills.
#pragma once

#include "ztl_deflate_pipeline.h"
#include "ztl_keystream.h"

#include <cstdio>
#include <ios>
#include <memory>
#include <streambuf>
#include <vector>

class ZTL_ZOFSTREAM_BUF : public std::streambuf
{
public:
    ZTL_ZOFSTREAM_BUF();
    ~ZTL_ZOFSTREAM_BUF() override;

    bool open(const char* path, std::ios::openmode mode, bool compressed, const unsigned char* key,
              unsigned key_length, int level, bool stream_flag);
    // Ends the payload and closes the file; false with last_error set on failure.
    bool close(bool sync_to_disk);
    bool is_open() const { return m_file != nullptr; }
    int last_error() const { return m_error; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool write_header(const unsigned char* key, unsigned key_length, bool stream_flag);
    bool flush_put_area();
    bool write_block(char* data, size_t size);
    bool fail(int error);

    std::FILE* m_file;
    bool m_compressed;
    bool m_keyed;
    int m_error;
    std::unique_ptr<ZTL_DEFLATE_PIPELINE> m_deflater;
    ZTL_KEYSTREAM m_cipher;
    std::vector<char> m_in;
};

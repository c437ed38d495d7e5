// Stream buffer of ZTL_ZIFSTREAM: reads a plain file unchanged or a
// container's payload decrypted and inflated, one block at a time.
#pragma once

#include "ztl_keystream.h"

#include <zlib.h>

#include <cstdio>
#include <streambuf>
#include <vector>

class ZTL_ZIFSTREAM_BUF : public std::streambuf
{
public:
    ZTL_ZIFSTREAM_BUF();
    ~ZTL_ZIFSTREAM_BUF() override;

    // Opens the file and reads its header; false with last_error set on failure.
    bool open(const char* path, const unsigned char* key, unsigned key_length);
    void close();
    bool is_open() const { return m_file != nullptr; }
    bool is_container() const { return m_container; }
    bool stream_flag() const { return m_stream_flag; }
    int last_error() const { return m_error; }

protected:
    int_type underflow() override;

private:
    bool read_header(const unsigned char* key, unsigned key_length);
    size_t read_block(std::vector<char>& block);
    int_type inflate_block();
    int_type fail(int error);

    std::FILE* m_file;
    bool m_container;
    bool m_compressed;
    bool m_keyed;
    bool m_stream_flag;
    bool m_inflating;
    bool m_payload_done;
    int m_error;
    z_stream m_zstream;
    ZTL_KEYSTREAM m_cipher;
    std::vector<char> m_raw;
    std::vector<char> m_out;
};

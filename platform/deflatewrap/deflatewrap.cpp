#include "deflatewrap.h"

int zlib_compress(unsigned char* dest, unsigned long* dest_len, const unsigned char* source, unsigned long source_len)
{
    return compress(dest, dest_len, source, source_len);
}

int zlib_compress2(unsigned char* dest, unsigned long* dest_len, const unsigned char* source, unsigned long source_len,
                   int level)
{
    return compress2(dest, dest_len, source, source_len, level);
}

int zlib_uncompress(unsigned char* dest, unsigned long* dest_len, const unsigned char* source,
                    unsigned long source_len)
{
    return uncompress(dest, dest_len, source, source_len);
}

int zlib_deflateInit2(ZLIB_STREAM* stream, int level, int method, int window_bits, int mem_level, int strategy)
{
    return deflateInit2(stream, level, method, window_bits, mem_level, strategy);
}

int zlib_deflate(ZLIB_STREAM* stream, int flush)
{
    return deflate(stream, flush);
}

int zlib_deflateEnd(ZLIB_STREAM* stream)
{
    return deflateEnd(stream);
}

unsigned long zlib_crc32(unsigned long crc, const unsigned char* data, unsigned long size)
{
    return crc32_z(crc, data, size);
}

// Thin wrappers over zlib. The common library reaches zlib only through
// these, so the zlib version in use is a matter of this one layer.
//
// Return codes are zlib's, under the names below; sizes are in and out
// parameters as zlib's own one-call functions take them.
#pragma once

#include <zlib.h>

using ZLIB_STREAM = z_stream;

constexpr int ZLIB_OK = Z_OK;
constexpr int ZLIB_STREAM_END = Z_STREAM_END;
constexpr int ZLIB_BUF_ERROR = Z_BUF_ERROR;
constexpr int ZLIB_NO_FLUSH = Z_NO_FLUSH;
constexpr int ZLIB_FINISH = Z_FINISH;

// One-call zlib-format (RFC 1950) compression at the default level, and at a
// given level. dest_len holds the capacity on entry and the length written
// on return.
int zlib_compress(unsigned char* dest, unsigned long* dest_len, const unsigned char* source, unsigned long source_len);
int zlib_compress2(unsigned char* dest, unsigned long* dest_len, const unsigned char* source, unsigned long source_len,
                   int level);
// One-call decompression of a zlib-format stream; dest_len as above.
int zlib_uncompress(unsigned char* dest, unsigned long* dest_len, const unsigned char* source,
                    unsigned long source_len);

// zlib's CRC-32 (the zip CRC, with its pre- and post-inversion) of size
// bytes, continuing from crc (0 to start).
unsigned long zlib_crc32(unsigned long crc, const unsigned char* data, unsigned long size);

// Streaming deflate. The stream's zalloc, zfree and opaque fields are the
// caller's (null for zlib's own allocator). Every stream set up with
// zlib_deflateInit2 is released with zlib_deflateEnd.
int zlib_deflateInit2(ZLIB_STREAM* stream, int level, int method, int window_bits, int mem_level, int strategy);
int zlib_deflate(ZLIB_STREAM* stream, int flush);
int zlib_deflateEnd(ZLIB_STREAM* stream);

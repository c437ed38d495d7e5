// Template library of the suite: compressed and optionally keyed file
// streams.
//
// ZTL_ZOFSTREAM writes either a plain file (neither compressed nor keyed) or
// a container: the magic "ZTLZ", a format byte (1), a flag byte (bit 0 the
// payload is a zlib stream, bit 1 it is keyed, bit 2 the caller's stream
// flag), two zero bytes, and for a keyed container a 16-byte nonce and a
// 4-byte key check; then the payload. A keyed payload is encrypted with
// AES-128 in counter mode under the first 16 bytes of the SHA-256 of the key
// and the file's own random nonce, so equal contents never give equal
// files; the key check (the first 4 bytes of the SHA-256 of key and nonce)
// tells a wrong key from damaged data.
//
// ZTL_ZIFSTREAM reads both kinds: a file that does not begin with the
// container's header is read unchanged, a container comes back as the bytes
// that were written to it. Failures show in last_error(): a keyed container
// without a key or with a wrong key, a file that cannot be read (the stream
// fails at once), damaged or cut-off compressed data (reading ends there).
// A container is always written anew; append mode holds for plain files.
#pragma once

#include <cstdint>
#include <ios>
#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>

enum ZTL_ZSTREAM_ERROR
{
    ZTL_ZSTREAM_OK = 0,
    ZTL_ZSTREAM_OPEN_FAILED = 1,   // the file cannot be opened
    ZTL_ZSTREAM_IO_ERROR = 2,      // reading or writing the file failed
    ZTL_ZSTREAM_BAD_HEADER = 3,    // a container header of an unknown format or cut off
    ZTL_ZSTREAM_KEY_REQUIRED = 4,  // a keyed container opened without a key
    ZTL_ZSTREAM_WRONG_KEY = 5,     // the key does not match the container's key check
    ZTL_ZSTREAM_DATA_ERROR = 6,    // compressed data damaged or cut off
    ZTL_ZSTREAM_NOT_OPEN = 7       // an operation on a stream without a file
};

class ZTL_ZIFSTREAM_BUF;
class ZTL_ZOFSTREAM_BUF;

class ZTL_ZIFSTREAM : public std::istream
{
public:
    // Opens path when it is given; key may be null (no key).
    explicit ZTL_ZIFSTREAM(const char* path = nullptr, std::ios::openmode mode = std::ios::in,
                           const unsigned char* key = nullptr, unsigned key_length = 16);
    ~ZTL_ZIFSTREAM() override;

    bool open(const char* path, std::ios::openmode mode = std::ios::in, const unsigned char* key = nullptr,
              unsigned key_length = 16);
    bool is_open() const;
    // Closes the file. The flag is the same as that of ZTL_ZOFSTREAM::close
    // and changes nothing for reading.
    void close(bool sync_to_disk = false);

    // Whether the open file is a container (compressed or keyed).
    bool is_zstream() const;
    // The stream flag stored in the container (false for a plain file).
    bool get_stream_flag() const;
    int last_error() const;

private:
    std::unique_ptr<ZTL_ZIFSTREAM_BUF> m_buf;
};

class ZTL_ZOFSTREAM : public std::ostream
{
public:
    // Opens path when it is given. A stream neither compressed nor keyed
    // writes the plain file. level is zlib's (-1 its default, 0 to 9).
    explicit ZTL_ZOFSTREAM(const char* path = nullptr, std::ios::openmode mode = std::ios::out,
                           bool compressed = false, const unsigned char* key = nullptr, unsigned key_length = 16,
                           int level = -1, bool stream_flag = false);
    ~ZTL_ZOFSTREAM() override;  // closes the file when it is still open

    bool open(const char* path, std::ios::openmode mode = std::ios::out, bool compressed = false,
              const unsigned char* key = nullptr, unsigned key_length = 16, int level = -1,
              bool stream_flag = false);
    bool is_open() const;
    // Ends the payload and closes the file; with sync_to_disk the file is
    // also forced to the disk. A failure shows in last_error().
    void close(bool sync_to_disk = false);
    int last_error() const;

private:
    std::unique_ptr<ZTL_ZOFSTREAM_BUF> m_buf;
};

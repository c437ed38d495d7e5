// A buffered standard-I/O file that can feed every byte it reads or writes
// into a running hash.
#pragma once

#include "sppv_hash.h"

#include <cstdio>
#include <string>

class SPPV_FILE {
public:
    explicit SPPV_FILE(SPPV_HASH_SIGNATURE kind);
    SPPV_FILE(const char* path, const char* mode, SPPV_HASH_SIGNATURE kind);
    virtual ~SPPV_FILE();
    SPPV_FILE(const SPPV_FILE&) = delete;
    SPPV_FILE& operator=(const SPPV_FILE&) = delete;

    // Whether a stream is open afterwards. With a hash, a read mode without
    // 'b' still opens the stream in binary, so the digest sees the bytes as
    // stored.
    virtual bool open(const char* file_path, const char* mode);
    void close();

    // The next character, -1 at the end; text mode skips CR characters (they
    // still go into the hash).
    int get_char();
    void put_char(char c);
    // The characters up to the next line feed; false only at the end of the
    // data before any character.
    bool get_line(std::string& line);
    void rewind();
    bool is_open() const;
    const std::string& file_path() const;
    const char* mode_text() const;
    // Finalises the hash and gives its digest text; empty without a hash.
    std::string get_hash_signature();

protected:
    FILE* stream() const { return m_file; }

private:
    std::string m_file_path;
    const char* m_mode_text;
    FILE* m_file;
    SPPV_HASH* m_hash;
    bool m_binary;
};

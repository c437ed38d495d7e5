// A standard-I/O file read in blocks that can feed every byte it reads or
// writes into a running hash.
#pragma once

#include "sppv_hash.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Bytes of a file held in memory, read into a buffer or mapped, kept by
// their owner for as long as anyone holds them.
struct SPPV_FILE_BYTES {
    const char* data = nullptr;
    size_t size = 0;
    std::shared_ptr<const void> owner;

    static SPPV_FILE_BYTES of(std::vector<char> bytes);
};

// Opens a file to write (fopen's mode) as std::fopen does, but refuses a
// name that holds anything but a regular file: a FIFO would wait for a
// reader for ever, a folder or a device take no report. The refusal is
// posted; the caller tells what could not be written.
FILE* sppv_open_output(const char* path, const char* mode);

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
    // Takes a binary file's bytes, read ahead, with what gives the digest of
    // the file's hash (asked once, when the digest is wanted): reads come
    // from them and nothing is read from the disk.
    using DIGEST_SOURCE = std::function<std::string()>;
    void open_read_ahead(const std::string& file_path, SPPV_FILE_BYTES bytes, DIGEST_SOURCE digest);
    void close();

    // The next character, -1 at the end; text mode skips CR characters (they
    // still go into the hash).
    int get_char();
    // Up to count characters as get_char gives them, copied a block at a
    // time; fewer only at the end of the data.
    size_t get_chars(char* out, size_t count);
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
    // Reads the next block; false at the end of the data.
    bool refill();
    // Feeds the hash the bytes handed out since it was last fed: it sees
    // what was read, in blocks, never bytes read ahead.
    void hash_consumed();

    static constexpr size_t BLOCK_BYTES = 65536;
    std::unique_ptr<char[]> m_block;
    // Bytes read ahead are one block that is never refilled; their digest
    // stands for the hash.
    SPPV_FILE_BYTES m_read_ahead;
    DIGEST_SOURCE m_read_ahead_digest;
    bool m_from_read_ahead = false;
    const char* m_data = nullptr;  // the block handed out: m_block or m_read_ahead
    size_t m_block_at = 0;      // next byte to hand out
    size_t m_block_end = 0;     // bytes in the block
    size_t m_block_hashed = 0;  // bytes of the block the hash has seen
    bool m_hash_finalized = false;

    std::string m_file_path;
    const char* m_mode_text;
    FILE* m_file;
    SPPV_HASH* m_hash;
    bool m_binary;
};

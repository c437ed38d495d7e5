// The MD5 message digest of RFC 1321, computed by OpenSSL. Large updates are
// digested on a worker thread while the caller goes on; finalize waits for them.
#pragma once

#include "sppv_digest_worker.h"
#include "sppv_hash.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

struct evp_md_ctx_st;

class SPPV_HASH_MD5 : public SPPV_HASH {
public:
    SPPV_HASH_MD5();
    // These hash the whole input and finalise at once; the stream is read to
    // its end in blocks of 1024 bytes and closed.
    explicit SPPV_HASH_MD5(FILE* stream);
    SPPV_HASH_MD5(const unsigned char* bytes, unsigned int count);
    explicit SPPV_HASH_MD5(const char* text);
    ~SPPV_HASH_MD5() override;
    SPPV_HASH_MD5(const SPPV_HASH_MD5&) = delete;
    SPPV_HASH_MD5& operator=(const SPPV_HASH_MD5&) = delete;

    // Every later update is digested on the caller's thread: for callers
    // that are helper threads themselves.
    void digest_on_caller_thread() { m_on_worker = false; }

    void reset() override;
    void update(char byte) override;
    void update(const char* bytes, unsigned int count) override;
    void update(const unsigned char* bytes, unsigned int count);
    void update(FILE* stream);
    void finalize() override;
    bool string_digest(std::string* out) override;
    bool raw_digest(std::vector<unsigned char>& out);
    bool raw_digest(unsigned char* out);
    const char* name() const override;

    static bool is_hex_digest_well_formed(const std::string& text);

private:
    void init();
    void hand_over_pending();

    evp_md_ctx_st* m_context = nullptr;
    std::unique_ptr<SPPV_DIGEST_WORKER> m_worker;   // started by the first large update
    std::vector<unsigned char> m_pending;            // small updates waiting for the worker
    unsigned char m_digest[16];
    bool m_finalized;
    bool m_on_worker = true;
};

char sppv_conv_byte_to_hex(unsigned char value);
void sppv_conv_bytes_to_hex_string_in_little_endian(std::string* out, const unsigned char* bytes,
                                                    unsigned long count);

// The running hash fed by the files of the part verification.
#pragma once

#include <string>

enum SPPV_HASH_SIGNATURE : int {
    SPPV_HASH_SIGNATURE_NONE = 0,
    SPPV_HASH_SIGNATURE_MD5 = 1,
};

class SPPV_HASH {
public:
    virtual ~SPPV_HASH() = default;
    virtual void reset() = 0;
    virtual void update(char byte) = 0;
    virtual void update(const char* bytes, unsigned int count) = 0;
    virtual void finalize() = 0;
    virtual bool string_digest(std::string* out) = 0;
    virtual const char* name() const = 0;

    // Null for SPPV_HASH_SIGNATURE_NONE; the caller owns the result.
    static SPPV_HASH* create_sppv_hash(SPPV_HASH_SIGNATURE kind);
};

// A working buffer of the key cipher that is wiped before it is freed.
//
// Every buffer that can hold key material, key stream or plaintext key data
// goes through this class, so each path out of a call wipes and frees it.
// The wipe is OPENSSL_cleanse, which the compiler may not drop as a dead
// store. Allocation failure leaves the buffer empty; callers test ok().
#pragma once

#include <openssl/crypto.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

class PGMIO_WIPED_BUFFER
{
public:
    explicit PGMIO_WIPED_BUFFER(std::size_t size)
        : m_data(static_cast<unsigned char*>(std::malloc(size == 0 ? 1 : size))), m_size(size)
    {
    }
    ~PGMIO_WIPED_BUFFER()
    {
        if (m_data != nullptr) {
            OPENSSL_cleanse(m_data, m_size);
            std::free(m_data);
        }
    }
    PGMIO_WIPED_BUFFER(const PGMIO_WIPED_BUFFER&) = delete;
    PGMIO_WIPED_BUFFER& operator=(const PGMIO_WIPED_BUFFER&) = delete;

    bool ok() const { return m_data != nullptr; }
    unsigned char* data() { return m_data; }
    const unsigned char* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    void fill(unsigned char value) { std::memset(m_data, value, m_size); }

private:
    unsigned char* m_data;
    std::size_t m_size;
};

// Sealed file streams: a keyed, authenticated and optionally compressed
// file form for data files that the suite writes and reads back.
//
// File layout: the magic "ZSEAL", a format byte (1), the product type, a
// flag byte (bit 0: the data is compressed), a 12-byte random nonce, the
// header list (a 32-bit count of texts, each a 32-bit length and its bytes;
// a 32-bit count of flags, each one byte), the sealed payload and a 16-byte
// tag; integers little-endian. The payload is the data's length (64 bits)
// followed by the data, zlib-compressed when the flag says so, encrypted with
// AES-256-GCM under the SHA-256 of the product key; everything before the
// payload is authenticated with it, so a changed byte anywhere is refused.
//
// The product key of product type N is the setting "SealProductKeyN"; each
// type has a built-in default, which every installation shares unless it
// sets its own. Files must be read with the key they were written with.
//
// SEAL_OFSTREAM collects what is written and seals it into the file on
// close; SEAL_ISTREAM opens and checks the whole file at once and then
// serves its data. A file that is not sealed, damaged, or sealed under
// another key leaves the input stream open and failed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

class SEAL_OFSTREAM : public std::ostream
{
public:
    enum PRODUCT_TYPE
    {
        PRODUCT_SUITE = 0,
        PRODUCT_DEVICE_DATA = 1,
        PRODUCT_DOCUMENTS = 2
    };

    // texts and flags go into the file's header list; compress asks for the
    // data to be compressed before it is sealed.
    SEAL_OFSTREAM(PRODUCT_TYPE product, const std::vector<std::string>& texts, const std::vector<bool>& flags,
                  bool compress);
    ~SEAL_OFSTREAM() override;  // seals and closes a file still open

    // Creates the file at once, so a path that cannot be written fails here.
    bool open(const char* path, std::ios::openmode mode = std::ios::out | std::ios::binary);
    bool is_open() const;
    // Seals what was written into the file; a failure sets the bad state.
    void close();

private:
    bool seal_into_file();

    PRODUCT_TYPE m_product;
    std::vector<std::string> m_texts;
    std::vector<bool> m_flags;
    bool m_compress;
    std::FILE* m_file;
    std::stringbuf m_data;
};

// The output stream is known under both names.
using SEAL_OSTREAM = SEAL_OFSTREAM;

class SEAL_ISTREAM : public std::istream
{
public:
    SEAL_ISTREAM();
    explicit SEAL_ISTREAM(const char* path, std::ios::openmode mode = std::ios::in | std::ios::binary);

    bool open(const char* path, std::ios::openmode mode = std::ios::in | std::ios::binary);
    bool is_open() const;
    void close();

    // The header of the open file.
    int get_product_type() const;
    const std::vector<std::string>& get_texts() const;
    const std::vector<bool>& get_flags() const;

private:
    bool unseal(const std::string& file);

    bool m_open;
    int m_product;
    std::vector<std::string> m_texts;
    std::vector<bool> m_flags;
    std::stringbuf m_data;
};

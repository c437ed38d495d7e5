/*
 * Packs a certificate into one byte string closed by a CRC-32, and takes such a string apart
 * again. Parsing checks the magic and the CRC of the whole buffer first, then walks the fields
 * between them with a bounds-checked cursor into a local object. Building emits the same fields in
 * the same order, so a change to one side needs the same change on the other. Creating a file
 * fills an object, builds its bytes and writes them through a replacing file.
 */
#include "pgmio_cert.h"

#include "filepaths.h"

#include <zlib.h>

#include <algorithm>

#include <cstring>

namespace {

constexpr char MAGIC[4] = {'Z', 'C', 'R', 'T'};
constexpr uint32_t VERSION = 1;

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(uint8_t(value >> (8 * k)));
}

class READER
{
public:
    READER(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool word(uint32_t& value, unsigned bytes = 4)
    {
        // m_at stays at or below m_size, so the subtraction can't wrap. A refused read leaves
        // value and the position as they were.
        if (m_size - m_at < bytes)
            return false;
        value = 0;
        // Low byte first: with bytes = 2, the bytes 34 12 give 0x1234 and the upper half stays 0.
        for (unsigned k = 0; k < bytes; ++k)
            value |= uint32_t(m_data[m_at++]) << (8 * k);
        return true;
    }
    bool block(std::vector<uint8_t>& out, size_t length)
    {
        // The length comes from the file, so it is held against the cap and the bytes left before
        // anything is allocated.
        if (length > PGMIO_CERT::MAX_BLOCK_BYTES || m_size - m_at < length)
            return false;
        out.assign(m_data + m_at, m_data + m_at + length);
        m_at += length;
        return true;
    }
    size_t at() const { return m_at; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

}  // namespace

bool PGMIO_CERT::parse(const uint8_t* data, size_t size, PGMIO_CERT& out, std::string& error)
{
    if (data == nullptr || size < 4 || std::memcmp(data, MAGIC, 4) != 0)
        return error = "it is no certificate file", false;
    // At least 8 bytes are needed so that the stored CRC, the last four, doesn't overlap the
    // magic.
    if (size < 8 || uLong(crc32(0, data, uInt(size - 4))) !=
                        (uint32_t(data[size - 4]) | uint32_t(data[size - 3]) << 8 | uint32_t(data[size - 2]) << 16 |
                         uint32_t(data[size - 1]) << 24))
        return error = "its CRC does not match", false;
    // The cursor covers neither magic nor CRC, so no length in the file can reach into the CRC.
    READER reader(data + 4, size - 8);
    uint32_t version = 0, text_length = 0, length = 0;
    std::vector<uint8_t> text;
    PGMIO_CERT cert;
    if (!reader.word(version) || version != VERSION)
        return error = "its version is not 1", false;
    if (!reader.word(cert.flags) || !reader.word(text_length, 2) || !reader.block(text, text_length))
        return error = "it ends inside its header", false;
    cert.text.assign(text.begin(), text.end());
    // A block of length 0 passes, as the signature of a request does.
    for (std::vector<uint8_t>* part : {&cert.uid, &cert.challenge, &cert.signature})
        if (!reader.word(length) || !reader.block(*part, length))
            return error = "it ends inside a block, or a block is larger than 4096 bytes", false;
    if (reader.at() != size - 8)
        return error = "bytes follow its last block", false;
    // Reached only when every check passed; a refused file leaves out untouched.
    out = std::move(cert);
    return true;
}

std::vector<uint8_t> PGMIO_CERT::build() const
{
    std::vector<uint8_t> out(MAGIC, MAGIC + 4);
    put32(out, VERSION);
    put32(out, flags);
    const size_t text_length = std::min<size_t>(text.size(), 0xFFFF);
    out.push_back(uint8_t(text_length));
    out.push_back(uint8_t(text_length >> 8));
    out.insert(out.end(), text.begin(), text.begin() + long(text_length));
    for (const std::vector<uint8_t>* part : {&uid, &challenge, &signature})
    {
        put32(out, uint32_t(part->size()));
        out.insert(out.end(), part->begin(), part->end());
    }
    // The CRC is computed before its own bytes are appended, so this must stay the last step.
    put32(out, uint32_t(crc32(0, out.data(), uInt(out.size()))));
    return out;
}

bool PGMIO_CERT::create_cert(const std::string& text, const std::string& path, const uint8_t* uid, size_t uid_size,
                             uint32_t flags, const uint8_t* challenge, size_t challenge_size, std::string& error)
{
    // Refused here because parse() wouldn't read a larger block back.
    if (uid_size > MAX_BLOCK_BYTES || challenge_size > MAX_BLOCK_BYTES)
        return error = "a block is larger than 4096 bytes", false;
    PGMIO_CERT cert;
    cert.text = text;
    cert.flags = flags;
    cert.uid.assign(uid, uid + uid_size);
    cert.challenge.assign(challenge, challenge + challenge_size);
    const std::vector<uint8_t> bytes = cert.build();
    FIO_REPLACING_FILE file(path);
    if (file.out() == nullptr || !file.write(bytes.data(), bytes.size()) || !file.commit())
        return error = "Fail to write " + path, false;
    return true;
}

#include "sealstream.h"

#include "seal_format.h"

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>

SEAL_ISTREAM::SEAL_ISTREAM() : std::istream(nullptr), m_open(false), m_product(0)
{
    rdbuf(&m_data);
}

SEAL_ISTREAM::SEAL_ISTREAM(const char* path, std::ios::openmode mode) : SEAL_ISTREAM()
{
    open(path, mode);
}

bool SEAL_ISTREAM::open(const char* path, std::ios::openmode)
{
    close();
    clear();
    std::ifstream file;
    if (path)
        file.open(path, std::ios::in | std::ios::binary);
    if (!file.is_open())
    {
        setstate(std::ios::failbit);
        return false;
    }
    m_open = true;
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad() || !unseal(content))
    {
        m_texts.clear();
        m_flags.clear();
        m_data.str(std::string());
        setstate(std::ios::failbit);
    }
    return true;
}

bool SEAL_ISTREAM::is_open() const
{
    return m_open;
}

void SEAL_ISTREAM::close()
{
    m_open = false;
    m_data.str(std::string());
}

int SEAL_ISTREAM::get_product_type() const
{
    return m_product;
}

const std::vector<std::string>& SEAL_ISTREAM::get_texts() const
{
    return m_texts;
}

const std::vector<bool>& SEAL_ISTREAM::get_flags() const
{
    return m_flags;
}

bool SEAL_ISTREAM::unseal(const std::string& file)
{
    const size_t fixed = sizeof(SEAL_MAGIC) + 3 + SEAL_NONCE_SIZE;
    if (file.size() < fixed + 8 + SEAL_TAG_SIZE || file.compare(0, sizeof(SEAL_MAGIC), SEAL_MAGIC, sizeof(SEAL_MAGIC)) != 0 ||
        static_cast<unsigned char>(file[sizeof(SEAL_MAGIC)]) != SEAL_FORMAT)
        return false;
    m_product = static_cast<unsigned char>(file[sizeof(SEAL_MAGIC) + 1]);
    bool compressed = (file[sizeof(SEAL_MAGIC) + 2] & SEAL_FLAG_COMPRESSED) != 0;
    const auto* nonce = reinterpret_cast<const unsigned char*>(file.data() + sizeof(SEAL_MAGIC) + 3);

    size_t pos = fixed;
    uint32_t count = 0, length = 0;
    const size_t end = file.size() - SEAL_TAG_SIZE;
    // The counts and lengths are read from the part before the tag only, so
    // a field that runs into the tag cannot carry the position past its end.
    const std::string head = file.substr(0, end);
    if (!seal_get_u32(head, pos, count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!seal_get_u32(head, pos, length) || length > end - pos)
            return false;
        m_texts.push_back(file.substr(pos, length));
        pos += length;
    }
    if (!seal_get_u32(head, pos, count) || count > end - pos)
        return false;
    for (uint32_t i = 0; i < count; ++i)
        m_flags.push_back(file[pos++] != 0);

    std::string payload = file.substr(pos, end - pos);
    if (!seal_decrypt(seal_product_key(m_product), nonce, file.substr(0, pos), payload,
                      reinterpret_cast<const unsigned char*>(file.data() + end)))
        return false;
    size_t at = 0;
    uint64_t size = 0;
    if (!seal_get_u64(payload, at, size))
        return false;
    if (!compressed)
    {
        if (payload.size() - at != size)
            return false;
        m_data.str(payload.substr(at));
        return true;
    }
    std::string data(size, '\0');
    uLongf data_size = uLongf(size);
    if (uncompress(reinterpret_cast<Bytef*>(data.data()), &data_size,
                   reinterpret_cast<const Bytef*>(payload.data() + at), uLong(payload.size() - at)) != Z_OK ||
        data_size != size)
        return false;
    m_data.str(data);
    return true;
}

#include "sealstream.h"

#include "seal_format.h"

#include <openssl/rand.h>
#include <zlib.h>

SEAL_OFSTREAM::SEAL_OFSTREAM(PRODUCT_TYPE product, const std::vector<std::string>& texts,
                             const std::vector<bool>& flags, bool compress)
    : std::ostream(nullptr), m_product(product), m_texts(texts), m_flags(flags), m_compress(compress),
      m_file(nullptr)
{
    rdbuf(&m_data);
}

SEAL_OFSTREAM::~SEAL_OFSTREAM()
{
    if (m_file)
        close();
}

bool SEAL_OFSTREAM::open(const char* path, std::ios::openmode)
{
    if (m_file)
        close();
    clear();
    m_data.str(std::string());
    m_file = path ? std::fopen(path, "wb") : nullptr;
    if (!m_file)
        setstate(std::ios::failbit);
    return m_file != nullptr;
}

bool SEAL_OFSTREAM::is_open() const
{
    return m_file != nullptr;
}

void SEAL_OFSTREAM::close()
{
    if (!m_file)
    {
        setstate(std::ios::failbit);
        return;
    }
    bool ok = good() && seal_into_file();
    if (std::fclose(m_file) != 0)
        ok = false;
    m_file = nullptr;
    m_data.str(std::string());
    if (!ok)
        setstate(std::ios::badbit);
}

bool SEAL_OFSTREAM::seal_into_file()
{
    std::string data = m_data.str();
    std::string payload;
    seal_put_u64(payload, data.size());
    if (m_compress)
    {
        uLongf packed_size = compressBound(uLong(data.size()));
        std::string packed(packed_size, '\0');
        if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
                      reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()), 9) != Z_OK)
            return false;
        packed.resize(packed_size);
        payload += packed;
    }
    else
        payload += data;

    unsigned char nonce[SEAL_NONCE_SIZE];
    if (RAND_bytes(nonce, int(sizeof(nonce))) != 1)
        return false;
    std::string header(SEAL_MAGIC, sizeof(SEAL_MAGIC));
    header += char(SEAL_FORMAT);
    header += char(m_product);
    header += char(m_compress ? SEAL_FLAG_COMPRESSED : 0);
    header.append(reinterpret_cast<const char*>(nonce), sizeof(nonce));
    seal_put_u32(header, uint32_t(m_texts.size()));
    for (const std::string& text : m_texts)
    {
        seal_put_u32(header, uint32_t(text.size()));
        header += text;
    }
    seal_put_u32(header, uint32_t(m_flags.size()));
    for (bool flag : m_flags)
        header += char(flag ? 1 : 0);

    unsigned char tag[SEAL_TAG_SIZE];
    if (!seal_encrypt(seal_product_key(m_product), nonce, header, payload, tag))
        return false;
    return std::fwrite(header.data(), 1, header.size(), m_file) == header.size() &&
           std::fwrite(payload.data(), 1, payload.size(), m_file) == payload.size() &&
           std::fwrite(tag, 1, sizeof(tag), m_file) == sizeof(tag);
}

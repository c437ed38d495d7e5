// CRCs and SHA-2 digests of PGM_COMMON.
//
// The bit-serial CRC definitions hold for every range; the whole bytes
// inside a range (least significant bit first, buffer present) go to the
// general utilities' reflected CRC, which gives identical results faster.
#include "pgm_common_export.h"
#include "memtrack.h"
#include "pgm_common_report.h"

#include "gen_crc.h"

#include <openssl/evp.h>

#include <memory>

static MEM_INITIALIZER g_mem_initializer("PGM_COMMON");

namespace {

constexpr uint32_t TABLE_POLYNOMIAL = 0x88010000;
constexpr uint32_t SOF_POLYNOMIAL = 0x8408;

uint32_t reflected_step(uint32_t crc, unsigned bit, uint32_t polynomial)
{
    unsigned t = (bit ^ crc) & 1u;
    crc >>= 1;
    return t ? crc ^ polynomial : crc;
}

unsigned data_bit(const BYTE* base, uint64_t bit, bool msb_first)
{
    if (!base)
        return 0;
    unsigned shift = msb_first ? 7 - unsigned(bit % 8) : unsigned(bit % 8);
    return (base[bit / 8] >> shift) & 1u;
}

// The reflected bit step over a bit range; a null buffer gives zero bits.
uint32_t reflected_range(const BYTE* base, uint64_t start, uint64_t count, uint32_t crc, uint32_t polynomial,
                         bool msb_first)
{
    uint64_t bit = start;
    const uint64_t end = start + count;
    while (bit < end && bit % 8 != 0)
        crc = reflected_step(crc, data_bit(base, bit++, msb_first), polynomial);
    const uint64_t bytes = (end - bit) / 8;
    if (base && !msb_first && bytes > 0)
    {
        crc = gen_crc_reflected(crc, base + bit / 8, size_t(bytes), polynomial);
        bit += bytes * 8;
    }
    while (bit < end)
        crc = reflected_step(crc, data_bit(base, bit++, msb_first), polynomial);
    return crc;
}

BYTE* digest(const EVP_MD* kind, const BYTE* data, DWORD size, DWORD digest_size, const char* final_condition)
{
    std::unique_ptr<BYTE[]> sha(new BYTE[digest_size]());
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned length = 0;
    bool done = context && EVP_DigestInit_ex(context.get(), kind, nullptr) == 1 &&
                EVP_DigestUpdate(context.get(), data, size) == 1 &&
                EVP_DigestFinal_ex(context.get(), sha.get(), &length) == 1 && length == digest_size;
    PGM_COMMON_CHECK(done, final_condition);
    return sha.release();
}

}  // namespace

unsigned short PGM_COMMON::calculate_sof_crc16(const BYTE* base_address, DWORD size, unsigned short initial_value,
                                               bool invert, const unsigned short* table)
{
    PGM_COMMON_CHECK(base_address != nullptr && size > 0, "base_address != NULL && size > 0");
    uint32_t crc = initial_value;
    if (!table || table == PGM_SOF_FILE_CRC_8408_TABLE)
        crc = gen_crc_reflected(crc, base_address, size, SOF_POLYNOMIAL);
    else
        for (DWORD i = 0; i < size; ++i)
            crc = (crc >> 8) ^ table[(crc ^ base_address[i]) & 0xFF];
    return static_cast<unsigned short>(invert ? ~crc : crc);
}

unsigned short PGM_COMMON::calculate_crc16(const BYTE* base_address, DWORD start_bit, DWORD bit_count,
                                           unsigned short initial_value, unsigned short polynomial)
{
    // Whole bytes, as the frame checks ask a word at a time: straight to the
    // byte engine.
    if (base_address && (start_bit | bit_count) % 8 == 0)
        return static_cast<unsigned short>(
            gen_crc_reflected(initial_value, base_address + start_bit / 8, bit_count / 8, polynomial));
    return static_cast<unsigned short>(
        reflected_range(base_address, start_bit, bit_count, initial_value, polynomial, false));
}

DWORD PGM_COMMON::lsb_calculate_crc32(const BYTE* base_address, DWORD start_bit, DWORD bit_count,
                                      DWORD initial_value, DWORD polynomial, bool msb_first, bool allow_table)
{
    if (bit_count == 0)
        return initial_value;
    bool table_path = polynomial == TABLE_POLYNOMIAL && start_bit % 8 == 0 && bit_count % 8 == 0 && !msb_first &&
                      allow_table;
    if (table_path)
    {
        PGM_COMMON_CHECK(base_address != nullptr, "base_address != NULL");
        return gen_crc_reflected(initial_value, base_address + start_bit / 8, bit_count / 8, TABLE_POLYNOMIAL);
    }
    return reflected_range(base_address, start_bit, bit_count, initial_value, polynomial, msb_first);
}

DWORD PGM_COMMON::msb_calculate_crc32(const BYTE* base_address, DWORD start_bit, DWORD bit_count,
                                      DWORD initial_value, DWORD polynomial, bool msb_first)
{
    DWORD crc = initial_value;
    for (uint64_t bit = start_bit; bit < uint64_t(start_bit) + bit_count; ++bit)
    {
        DWORD t = crc ^ (DWORD(data_bit(base_address, bit, msb_first)) << 31);
        crc <<= 1;
        if (t & 0x80000000u)
            crc ^= polynomial;
    }
    return crc;
}

BYTE* PGM_COMMON::get_block_sha256(const BYTE* data, DWORD size)
{
    return digest(EVP_sha256(), data, size, PGM_SHA256_SIZE, "SHA256_Final(sha, &sha256) == 1");
}

BYTE* PGM_COMMON::get_block_sha384(const BYTE* data, DWORD size)
{
    return digest(EVP_sha384(), data, size, PGM_SHA384_SIZE, "SHA384_Final(sha, &sha384) == 1");
}

BYTE* PGM_COMMON::get_block_sha512(const BYTE* data, DWORD size)
{
    return digest(EVP_sha512(), data, size, PGM_SHA512_SIZE, "SHA512_Final(sha, &sha512) == 1");
}

BYTE* PGM_COMMON::get_block_sha(const BYTE* data, DWORD size, DWORD SHA_SIZE)
{
    switch (SHA_SIZE)
    {
    case PGM_SHA256_SIZE:
        return get_block_sha256(data, size);
    case PGM_SHA384_SIZE:
        return get_block_sha384(data, size);
    case PGM_SHA512_SIZE:
        return get_block_sha512(data, size);
    default:
        pgm_common_internal_error("SHA_SIZE == SHA256_DIGEST_LENGTH || SHA_SIZE == SHA384_DIGEST_LENGTH || "
                                  "SHA_SIZE == SHA512_DIGEST_LENGTH",
                                  __FILE_NAME__, __LINE__);
    }
}

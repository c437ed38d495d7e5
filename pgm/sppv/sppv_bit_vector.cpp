/*
 * Holds configuration data as bits in one owned byte array and finds where two such arrays differ.
 * A vector has no storage until one of the allocate methods runs, and it must be emptied with
 * deallocate before it is sized again. The accessors check their range first and end in an
 * internal error instead of returning a failure value. Both searches for differences skip equal
 * stretches with first_different_byte and look at single bits only inside a byte that differs.
 */
#include "sppv_bit_vector.h"

#include "sppv_control.h"
#include "sppv_huge_pages.h"
#include "sppv_msgs.h"
#include "sppv_options.h"

#include <cstring>
#include <new>

namespace {
const char* const k_source = "pgm/sppv/sppv_bit_vector";
}

uint32_t sppv_reported_bits_limit()
{
    // A limit of 0 would otherwise stop the option comparison before its
    // first difference and let a differing option register pass.
    const uint32_t limit = get_sppv_options()->m_reported_bits_limit;
    // The largest value stands for no limit, so callers can test count < limit without a special
    // case.
    return limit == 0 ? 0xFFFFFFFFu : limit;
}

SPPV_BIT_VECTOR::SPPV_BIT_VECTOR(uint32_t bits, bool value)
{
    allocate_bits(bits, value);
}

SPPV_BIT_VECTOR::~SPPV_BIT_VECTOR()
{
    deallocate();
}

// Storage still held is an error, not silently replaced. A size of 0 still allocates one byte, so
// a non-null m_bytes means allocated even for an empty vector, and the null checks elsewhere let
// it pass.
void SPPV_BIT_VECTOR::allocate(uint32_t bytes, uint8_t fill)
{
    if (m_bytes != nullptr || m_size_bytes != 0 || m_size_bits != 0)
        sppv_internal_error("Data must be deallocated first", k_source, __LINE__);
    m_bytes = new (std::nothrow) uint8_t[bytes == 0 ? 1 : bytes];
    if (m_bytes == nullptr)
        SPPV_FATAL(OUT_OF_MEMORY, k_source, __LINE__);
    m_size_bytes = bytes;
    m_size_bits = 8 * bytes;
    // Advised before memset, which is the first write to the new memory.
    sppv_advise_huge_pages(m_bytes, bytes);
    std::memset(m_bytes, fill, bytes);
}

// Rounds up to whole bytes in 64 bits, so a count near 2^32 does not wrap: 13 bits give (13 + 7) /
// 8 = 2 bytes. The exact bit count then replaces the 16 that allocate has set. The 3 spare bits
// get the fill value too and take part in the byte-wise comparisons.
void SPPV_BIT_VECTOR::allocate_bits(uint32_t bits, bool value)
{
    allocate(static_cast<uint32_t>((uint64_t(bits) + 7) / 8), value ? 0xFF : 0x00);
    m_size_bits = bits;
}

// May be called on an empty vector or twice in a row, since delete[] accepts null. Pointers
// obtained from get_bytes or get_bytes_for_writing are invalid afterwards.
void SPPV_BIT_VECTOR::deallocate()
{
    delete[] m_bytes;
    m_bytes = nullptr;
    m_size_bits = 0;
    m_size_bytes = 0;
}

void SPPV_BIT_VECTOR::set_bit(uint32_t offset, bool value)
{
    if (offset >= m_size_bits)
        sppv_internal_error("offset < m_size_bits", k_source, __LINE__);
    if (m_bytes == nullptr)
        sppv_internal_error("m_bytes", k_source, __LINE__);
    // Offset 10, for example, is byte 1 and mask 0x04.
    const uint8_t mask = static_cast<uint8_t>(1u << (offset & 7));
    if (value)
        m_bytes[offset >> 3] |= mask;
    else
        m_bytes[offset >> 3] &= static_cast<uint8_t>(~mask);
}

bool SPPV_BIT_VECTOR::get_bit(uint32_t offset) const
{
    if (offset >= m_size_bits)
        sppv_internal_error("offset < m_size_bits", k_source, __LINE__);
    if (m_bytes == nullptr)
        sppv_internal_error("m_bytes", k_source, __LINE__);
    return (m_bytes[offset >> 3] >> (offset & 7)) & 1;
}

// Compares count with the room left instead of adding it to address, where the sum could wrap.
// With 8 bytes, address 6 and count 4, the room is 2 and the access is refused. The first test
// keeps the subtraction from going below zero.
void SPPV_BIT_VECTOR::check_address(uint32_t address, uint32_t count) const
{
    // The whole value must lie inside, not only its first byte.
    if (address >= m_size_bytes || count > m_size_bytes - address)
        sppv_internal_error("address < m_size_bytes", k_source, __LINE__);
    if (m_bytes == nullptr)
        sppv_internal_error("m_bytes", k_source, __LINE__);
}

void SPPV_BIT_VECTOR::set_byte(uint32_t address, uint8_t value)
{
    check_address(address, 1);
    m_bytes[address] = value;
}

uint8_t SPPV_BIT_VECTOR::get_byte(uint32_t address) const
{
    check_address(address, 1);
    return m_bytes[address];
}

// Written byte by byte, so the layout does not depend on the host's byte order or on alignment:
// 0x1234 is stored as 34 12.
void SPPV_BIT_VECTOR::set_word(uint32_t address, uint16_t value)
{
    check_address(address, 2);
    m_bytes[address] = static_cast<uint8_t>(value);
    m_bytes[address + 1] = static_cast<uint8_t>(value >> 8);
}

uint16_t SPPV_BIT_VECTOR::get_word(uint32_t address) const
{
    check_address(address, 2);
    return static_cast<uint16_t>(m_bytes[address] | m_bytes[address + 1] << 8);
}

void SPPV_BIT_VECTOR::set_dword(uint32_t address, uint32_t value)
{
    check_address(address, 4);
    for (uint32_t i = 0; i < 4; ++i)
        m_bytes[address + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t SPPV_BIT_VECTOR::get_dword(uint32_t address) const
{
    check_address(address, 4);
    uint32_t value = 0;
    for (uint32_t i = 0; i < 4; ++i)
        value |= uint32_t(m_bytes[address + i]) << (8 * i);
    return value;
}

// Only the range is checked here; the caller must write no more than count bytes through the
// pointer.
uint8_t* SPPV_BIT_VECTOR::get_bytes_for_writing(uint32_t address, uint32_t count)
{
    check_address(address, count);
    return m_bytes + address;
}

// Both vectors must be allocated: an unallocated one is an internal error, not inequality. Sizes
// are compared first, so memcmp stays inside both arrays.
bool SPPV_BIT_VECTOR::operator==(const SPPV_BIT_VECTOR& other) const
{
    if (m_bytes == nullptr)
        sppv_internal_error("m_bytes", k_source, __LINE__);
    if (other.m_bytes == nullptr)
        sppv_internal_error("obytes", k_source, __LINE__);
    return m_size_bytes == other.m_size_bytes && m_size_bits == other.m_size_bits &&
           std::memcmp(m_bytes, other.m_bytes, m_size_bytes) == 0;
}

bool SPPV_BIT_VECTOR::operator!=(const SPPV_BIT_VECTOR& other) const
{
    return !(*this == other);
}

// The first byte from address on where the two (equally long) vectors
// differ, or their size: equal runs are passed over a chunk at a time.
static uint32_t first_different_byte(const SPPV_BIT_VECTOR& one, const SPPV_BIT_VECTOR& other, uint32_t address)
{
    const uint32_t size = one.get_size();
    if (address >= size)
        return address;
    const uint8_t* a = one.get_bytes();
    const uint8_t* b = other.get_bytes();
    constexpr uint32_t chunk = 4096;
    // Narrows a difference down in two steps. With 10000 bytes and the first difference at 5000,
    // the chunk at 0 is equal, the chunk at 4096 is not, and the byte loop goes on from 4096 to
    // 5000.
    while (size - address >= chunk && std::memcmp(a + address, b + address, chunk) == 0)
        address += chunk;
    while (address < size && a[address] == b[address])
        ++address;
    return address;
}

uint32_t SPPV_BIT_VECTOR::compare(const SPPV_BIT_VECTOR& reference, const std::string& name) const
{
    if (m_size_bytes != reference.m_size_bytes) {
        SPPV_POST(DATA_SIZE_DIFFERS, name.c_str(), m_size_bytes, name.c_str(),
                          reference.m_size_bytes);
        return 0xFFFFFFFF;
    }
    if (m_bytes == nullptr)
        sppv_internal_error("m_bytes", k_source, __LINE__);
    if (reference.m_bytes == nullptr)
        sppv_internal_error("obytes", k_source, __LINE__);
    const uint32_t limit = sppv_reported_bits_limit();
    uint32_t count = 0;
    for (uint32_t address = 0; (address = first_different_byte(*this, reference, address)) < m_size_bytes;
         ++address) {
        const uint8_t difference = m_bytes[address] ^ reference.m_bytes[address];
        if (difference == 0)
            continue;
        for (unsigned bit = 0; bit < 8; ++bit) {
            if (!((difference >> bit) & 1))
                continue;
            // The limit holds back messages only; the count goes on to the end. A difference of
            // 0x05 in byte 3 is reported as bits 24 and 26.
            if (count < limit)
                SPPV_POST(BIT_DIFFERS, name.c_str(), 8 * address + bit,
                                  (m_bytes[address] >> bit) & 1, name.c_str(),
                                  (reference.m_bytes[address] >> bit) & 1);
            ++count;
        }
    }
    return count;
}

uint32_t SPPV_BIT_VECTOR::find_bit_diffs(const SPPV_BIT_VECTOR& reference, uint32_t start) const
{
    if (m_size_bits != reference.m_size_bits)
        sppv_internal_error("Bit vector sizes are different", k_source, __LINE__);
    if (m_bytes == nullptr)
        sppv_internal_error("m_bytes", k_source, __LINE__);
    if (reference.m_bytes == nullptr)
        sppv_internal_error("obytes", k_source, __LINE__);
    // Starts at the byte that holds start and drops the lower bits of that byte by the index test:
    // for start 13 the search begins in byte 1, where bits 8 to 12 are passed over.
    for (uint32_t address = start >> 3; (address = first_different_byte(*this, reference, address)) < m_size_bytes;
         ++address) {
        const uint8_t difference = m_bytes[address] ^ reference.m_bytes[address];
        if (difference == 0)
            continue;
        for (unsigned bit = 0; bit < 8; ++bit) {
            const uint32_t index = 8 * address + bit;
            if (((difference >> bit) & 1) && index >= start)
                return index;
        }
    }
    return 0xFFFFFFFF;
}

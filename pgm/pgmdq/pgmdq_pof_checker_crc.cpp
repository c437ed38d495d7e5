// The cross-checker's CRCs. A frame's CRC-16 (CRC-16/ARC: 0xA001 shifting
// right, start 0, no final xor) is linear, so xor-ing a 16-bit value into a
// frame changes it by the xor of the unit responses of the value's set
// bits; these are cached on the page per bit position and message length,
// sixteen positions at a time. The error-detection CRC-32 of ERAM frames is
// computed column by column over the frame's data rows.
#include "pgmdq_pof_checker.h"

#include "pgm_common_export.h"
#include "pgmdq_internal_error.h"

#include <vector>

namespace {

constexpr const char* k_source = "pgm/pgmdq/pgmdq_pof_checker";
constexpr uint32_t k_no_entry = 0xFFFFFFFFu;
constexpr unsigned k_block = 16;
constexpr unsigned short k_crc16_polynomial = 0xA001;
constexpr uint32_t k_crc32_serial_polynomial = 0xE2AD894Cu;
constexpr uint32_t k_crc32_column_polynomial = 0xF4ACFB13u;

bool bit_of(const unsigned char* data, size_t n)
{
    return (data[n / 8] >> (n % 8)) & 1u;
}

}  // namespace

void PGMDQ_POF_CHECKER::calculate_crc(unsigned bits, unsigned index)
{
    PGMDQ_CHECK(index < bits, "index < bits", k_source);
    PGMDQ_CHECK(bits % 8 == 0, "(bits % 8) == 0", k_source);
    std::vector<unsigned char> message(bits / 8, 0);
    for (unsigned q = index; q < index + k_block; ++q)
    {
        // A position past the message's end has no response of its own:
        // the bit would not be in the message.
        uint32_t value = 0;
        if (q < bits)
        {
            message[q / 8] = static_cast<unsigned char>(1u << (q % 8));
            value = PGM_COMMON::calculate_crc16(message.data(), 0, bits, 0, k_crc16_polynomial);
            message[q / 8] = 0;
        }
        m_crc_index.push_back(q);
        m_crc_total_bits.push_back(bits);
        m_crc_value.push_back(value);
    }
}

uint32_t PGMDQ_POF_CHECKER::check_crc_list(unsigned index, unsigned bits) const
{
    PGMDQ_CHECK(m_crc_index.size() == m_crc_value.size(), "m_crc_index.size() == m_crc_value.size()", k_source);
    PGMDQ_CHECK(m_crc_total_bits.size() == m_crc_value.size(), "m_crc_total_bits.size() == m_crc_value.size()",
                k_source);
    for (size_t i = 0; i < m_crc_value.size(); ++i)
        if (m_crc_index[i] == index && m_crc_total_bits[i] == bits)
            return m_crc_value[i];
    return k_no_entry;
}

uint32_t PGMDQ_POF_CHECKER::recalculate_crc(uint32_t crc, uint32_t value, unsigned index, unsigned bits)
{
    if (check_crc_list(index, bits) == k_no_entry)
    {
        for (unsigned i = 1; i < k_block; ++i)
            PGMDQ_CHECK(check_crc_list(index + i, bits) == k_no_entry, "check_crc_list(index + i, bits) == DWORD(-1)",
                        k_source);
        calculate_crc(bits, index);
    }
    for (unsigned i = 0; i < k_block; ++i)
    {
        if (!((value >> i) & 1u))
            continue;
        const uint32_t temp = check_crc_list(index + i, bits);
        PGMDQ_CHECK(temp != k_no_entry, "temp != DWORD(-1)", k_source);
        crc ^= temp;
    }
    return crc;
}

uint32_t PGMDQ_POF_CHECKER::calculate_crc32(const unsigned char* data, unsigned start, unsigned num_bits,
                                            unsigned init, unsigned cb_data_width, bool lsb)
{
    uint32_t crc = init;
    if (lsb)
    {
        for (size_t n = start; n < size_t(start) + num_bits; ++n)
        {
            const bool feedback = bit_of(data, n) != bool(crc & 1u);
            crc >>= 1;
            if (feedback)
                crc ^= k_crc32_serial_polynomial;
        }
        return crc;
    }
    if (cb_data_width == 0)
        return init;
    PGMDQ_CHECK(num_bits % cb_data_width == 0, "(num_bits % cb_data_width) == 0", k_source);
    const unsigned rows = num_bits / cb_data_width;
    for (unsigned c = 0; c < cb_data_width; ++c)
        for (unsigned t = 0; t < rows; ++t)
        {
            const size_t n = size_t(start) + size_t(t) * cb_data_width + (cb_data_width - 1 - c);
            const bool feedback = bit_of(data, n) != bool(crc >> 31);
            crc <<= 1;
            if (feedback)
                crc ^= k_crc32_column_polynomial;
        }
    return crc;
}

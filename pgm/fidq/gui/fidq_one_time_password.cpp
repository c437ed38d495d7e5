// The login's one-time passwords: made from the time stamp, a random
// nibble, the user name and the site's lock; checked by undoing the steps.
#include "fidq_password_dlg.h"

#include "fidq_msgs.h"
#include "genutil.h"
#include "pgm_common_export.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Time stamps live on a ring of 2^20 seconds.
constexpr uint32_t STAMP_MASK = 0xFFFFF;

uint32_t to_word(const unsigned char (&b)[4])
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

}  // namespace

unsigned short FIDQ_PASSWORD_DLG::calculate_crc16(const unsigned char* data, unsigned int bit_count,
                                                  unsigned short polynomial)
{
    return PGM_COMMON::calculate_crc16(data, 0, bit_count, 0, polynomial);
}

void FIDQ_PASSWORD_DLG::integrate_username(unsigned char* bytes, const std::string& text, unsigned short modulus)
{
    for (size_t i = 0; i < text.size() && modulus != 0; ++i)
        bytes[i % modulus] ^= static_cast<unsigned char>(text[i]);
}

std::string FIDQ_PASSWORD_DLG::get_password(const std::string& user) const
{
    const time_t now = gen_get_seconds();
    const uint32_t stamp = uint32_t(now) & STAMP_MASK;
    GEN_RAND random{static_cast<uint64_t>(now)};
    random.get_rand();
    const unsigned char nibble = static_cast<unsigned char>(random.get_rand()) & 0x0F;
    unsigned char b[4] = {static_cast<unsigned char>(stamp), static_cast<unsigned char>(stamp >> 8),
                          static_cast<unsigned char>(((stamp >> 16) & 0x0F) | nibble << 4), 0};
    integrate_username(b, m_lock.reversed_integration + user, 3);
    b[3] |= static_cast<unsigned char>(calculate_crc16(b, 24, m_lock.crc16_list[nibble % 5]));
    integrate_username(b, user + m_lock.integration + user, 4);
    const unsigned short c = calculate_crc16(b, 8, m_lock.crc16_list[b[3] % 5]);
    b[1] ^= static_cast<unsigned char>(c >> 8);
    b[2] ^= static_cast<unsigned char>(c);
    char text[9];
    std::snprintf(text, sizeof text, "%08X", to_word(b));
    return text;
}

bool FIDQ_PASSWORD_DLG::check_password(const std::string& user, const std::string& password,
                                       unsigned int& stamp) const
{
    stamp = 0;
    const uint32_t value = uint32_t(std::strtoul(password.c_str(), nullptr, 16));
    unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                          static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    const unsigned short c = calculate_crc16(b, 8, m_lock.crc16_list[b[3] % 5]);
    b[1] ^= static_cast<unsigned char>(c >> 8);
    b[2] ^= static_cast<unsigned char>(c);
    integrate_username(b, user + m_lock.integration + user, 4);
    const unsigned char k[4] = {b[0], b[1], b[2], b[3]};
    integrate_username(b, m_lock.reversed_integration + user, 3);
    const unsigned char nibble = b[2] >> 4;
    if (static_cast<unsigned char>(calculate_crc16(k, 24, m_lock.crc16_list[nibble % 5])) != k[3])
        return false;
    stamp = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2] & 0x0F) << 16;
    return true;
}

bool FIDQ_PASSWORD_DLG::accept_password(const std::string& user, const std::string& password)
{
    unsigned int stamp = 0;
    if (password.size() != 8 || !check_password(user, password, stamp))
        return false;
    // The distance on the ring, so that a password made just before the
    // wrap stays good for its 90 seconds after it.
    const uint32_t now = uint32_t(gen_get_seconds()) & STAMP_MASK;
    const uint32_t ahead = (now - stamp) & STAMP_MASK;
    const uint32_t distance = std::min(ahead, (STAMP_MASK + 1 - ahead) & STAMP_MASK);
    if (distance <= 90)
        return true;
    fidq_msg_debug("Password expired");
    return false;
}

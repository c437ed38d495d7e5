// The privileged-mode login's site settings and the access decision.
#include "fidq_login_lock.h"

#include "settings.h"

#include <cerrno>
#include <cstdlib>

namespace {

constexpr size_t SETTING_NAME_LENGTH = 15;
constexpr size_t ACCESS_VALUE_LENGTH = 30;
constexpr size_t EXTENDED_LENGTH = 23;
constexpr size_t PRIVILEGED_LENGTH = 17;
constexpr size_t SUPERUSER_LENGTH = 13;
constexpr size_t INTEGRATION_LENGTH = 13;

uint32_t rotate_right(uint32_t word, unsigned bits)
{
    bits %= 32;
    return bits == 0 ? word : (word >> bits) | (word << (32 - bits));
}

uint32_t rotate_left(uint32_t word, unsigned bits)
{
    bits %= 32;
    return bits == 0 ? word : (word << bits) | (word >> (32 - bits));
}

bool is_printable(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x21 || c > 0x7E)
            return false;
    return true;
}

bool is_separator(char c)
{
    return c == ',' || c == ' ' || c == '\t';
}

// One decimal or "0x" hexadecimal word of 32 bits.
bool read_number(const std::string& word, uint32_t& number)
{
    const bool hexadecimal = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const std::string digits = hexadecimal ? word.substr(2) : word;
    const char* allowed = hexadecimal ? "0123456789abcdefABCDEF" : "0123456789";
    if (digits.empty() || digits.size() > 10 || digits.find_first_not_of(allowed) != std::string::npos)
        return false;
    const unsigned long long value = std::strtoull(digits.c_str(), nullptr, hexadecimal ? 16 : 10);
    if (value > 0xFFFFFFFFull)
        return false;
    number = uint32_t(value);
    return true;
}

// The words of a setting; false for anything that is not a list of numbers.
bool read_numbers(const std::string& setting, std::vector<uint32_t>& numbers)
{
    size_t at = 0;
    while (at < setting.size())
    {
        if (is_separator(setting[at]))
        {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < setting.size() && !is_separator(setting[end]))
            ++end;
        uint32_t number = 0;
        if (!read_number(setting.substr(at, end - at), number))
            return false;
        numbers.push_back(number);
        at = end;
    }
    return !numbers.empty();
}

bool read_text(const char* name, size_t length, std::string& text)
{
    text = cfg_get_trusted_value(name);
    return text.size() == length && is_printable(text);
}

}  // namespace

std::vector<uint32_t> FIDQ_LOGIN_LOCK::encode_words(const std::string& text)
{
    std::vector<uint32_t> words;
    for (size_t i = 0; i < text.size(); ++i)
        words.push_back(rotate_left(uint8_t(uint8_t(text[i]) - 65), unsigned(i + 1)));
    return words;
}

bool FIDQ_LOGIN_LOCK::decode_words(const std::string& setting, size_t length, std::string& text)
{
    std::vector<uint32_t> words;
    text.clear();
    if (!read_numbers(setting, words) || words.size() != length)
        return false;
    for (size_t i = 0; i < words.size(); ++i)
        text += char(uint8_t(rotate_right(words[i], unsigned(i + 1)) + 65));
    return is_printable(text);
}

bool FIDQ_LOGIN_LOCK::read_from_settings()
{
    std::vector<uint32_t> polynomials;
    if (!decode_words(cfg_get_trusted_value("FID_LOGIN_SETTING_NAME_WORDS"), SETTING_NAME_LENGTH, setting_name) ||
        !decode_words(cfg_get_trusted_value("FID_LOGIN_ACCESS_VALUE_WORDS"), ACCESS_VALUE_LENGTH, access_value) ||
        !decode_words(cfg_get_trusted_value("FID_LOGIN_SUPERUSER_WORDS"), SUPERUSER_LENGTH, superuser_name) ||
        !read_numbers(cfg_get_trusted_value("FID_LOGIN_CRC16_LIST"), polynomials) ||
        polynomials.size() != crc16_list.size() ||
        !read_text("FID_LOGIN_INTEGRATION", INTEGRATION_LENGTH, integration) ||
        !read_text("FID_LOGIN_REVERSED_INTEGRATION", INTEGRATION_LENGTH, reversed_integration))
        return false;
    for (size_t i = 0; i < crc16_list.size(); ++i)
    {
        if (polynomials[i] == 0 || polynomials[i] > 0xFFFF)
            return false;
        crc16_list[i] = uint16_t(polynomials[i]);
    }
    mail_sender = cfg_get_trusted_value("FID_LOGIN_MAIL_SENDER");
    mail_domain = cfg_get_trusted_value("FID_LOGIN_MAIL_DOMAIN");
    return true;
}

FIDQ_ACCESS FIDQ_LOGIN_LOCK::access() const
{
    if (setting_name.size() != SETTING_NAME_LENGTH || access_value.size() != ACCESS_VALUE_LENGTH)
        return FIDQ_ACCESS::NONE;
    const std::string value = cfg_get_trusted_value(setting_name);
    if (value.compare(0, ACCESS_VALUE_LENGTH, access_value) == 0 && value.size() >= ACCESS_VALUE_LENGTH)
        return FIDQ_ACCESS::SUPERUSER;
    if (value.size() == EXTENDED_LENGTH && access_value.compare(0, EXTENDED_LENGTH, value) == 0)
        return FIDQ_ACCESS::EXTENDED;
    if (value.size() == PRIVILEGED_LENGTH && access_value.compare(0, PRIVILEGED_LENGTH, value) == 0)
        return FIDQ_ACCESS::PRIVILEGED;
    return FIDQ_ACCESS::NONE;
}

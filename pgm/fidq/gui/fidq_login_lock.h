// FIDQ_LOGIN_LOCK: what the privileged-mode login needs of the site, read
// from site settings. Nothing of it is built into the program, and none of
// it is ever written to a message, a debug line or a log.
//
// The three lock texts are held in word form: a list of 32-bit words
// (decimal or "0x" hexadecimal, separated by commas or blanks), character i
// (from 1) being word i rotated right by i bits, plus 65, cut to 8 bits.
//   FID_LOGIN_SETTING_NAME_WORDS    the 15-character name of the access setting
//   FID_LOGIN_ACCESS_VALUE_WORDS    the 30-character access value
//   FID_LOGIN_SUPERUSER_WORDS       the 13-character superuser name
//   FID_LOGIN_CRC16_LIST            five 16-bit CRC polynomials (non-zero)
//   FID_LOGIN_INTEGRATION           a 13-character text mixed into passwords
//   FID_LOGIN_REVERSED_INTEGRATION  another 13-character text
//   FID_LOGIN_MAIL_SENDER           the local part of the mail's sender
//   FID_LOGIN_MAIL_DOMAIN           the site's mail domain
// A setting that is missing or malformed (another length, a character
// outside the printable ASCII range) means no login at all. These settings,
// and the access setting they name, decide who logs in: they come from the
// file ZENTREL_INI names, the environment or the command line, never from a
// zentrel.ini that is merely in the working folder (the settings layer says
// which it passed over).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum class FIDQ_ACCESS
{
    NONE,        // no login
    PRIVILEGED,  // 17-character form: privileged only
    EXTENDED,    // 23-character form: privileged and extended
    SUPERUSER,   // the full value: extended, with the superuser login
};

struct FIDQ_LOGIN_LOCK
{
    std::string setting_name;
    std::string access_value;
    std::string superuser_name;
    std::array<uint16_t, 5> crc16_list{};
    std::string integration;
    std::string reversed_integration;
    std::string mail_sender;
    std::string mail_domain;

    // False (the lock left incomplete) when a setting is missing or malformed.
    bool read_from_settings();
    // What the access setting grants (NONE also for an incomplete lock).
    FIDQ_ACCESS access() const;

    // The word form of a text and back; decode gives false for a text that
    // is not printable ASCII or not of the given length.
    static std::vector<uint32_t> encode_words(const std::string& text);
    static bool decode_words(const std::string& setting, size_t length, std::string& text);
};

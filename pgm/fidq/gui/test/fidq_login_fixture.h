// The site's lock for the login tests: settings of the test's own, written
// in their word form, and cleared again after each test; the virtual clock.
#pragma once

#include "fidq_login_lock.h"
#include "fidq_password_dlg.h"

#include "genutil.h"
#include "settings.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>
#include <vector>

const char* const TEST_SETTING_NAME = "FID_SITE_ACCESS";                   // 15 characters
const char* const TEST_ACCESS_VALUE = "Kq7_access-VALUE.of+the~site30";    // 30 characters
const char* const TEST_SUPERUSER = "RootOfTheLab1";                        // 13 characters
const char* const TEST_CRC16_LIST = "0xA001, 0x8408, 0xC867 0x1021,0x8005";
const char* const TEST_INTEGRATION = "MixedIntoIt13";
const char* const TEST_REVERSED_INTEGRATION = "31tIotnIdexiM";

const char* const LOCK_SETTINGS[] = {
    "FID_LOGIN_SETTING_NAME_WORDS", "FID_LOGIN_ACCESS_VALUE_WORDS", "FID_LOGIN_SUPERUSER_WORDS",
    "FID_LOGIN_CRC16_LIST",         "FID_LOGIN_INTEGRATION",        "FID_LOGIN_REVERSED_INTEGRATION",
    "FID_LOGIN_MAIL_SENDER",        "FID_LOGIN_MAIL_DOMAIN",        TEST_SETTING_NAME,
};

inline std::string fidq_words_of(const std::string& text)
{
    std::string setting;
    for (uint32_t word : FIDQ_LOGIN_LOCK::encode_words(text))
        setting += (setting.empty() ? "" : ", ") + std::to_string(word);
    return setting;
}

class FidqLogin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gen_clock_use_virtual(true);
        cfg_set_value("FID_LOGIN_SETTING_NAME_WORDS", fidq_words_of(TEST_SETTING_NAME));
        cfg_set_value("FID_LOGIN_ACCESS_VALUE_WORDS", fidq_words_of(TEST_ACCESS_VALUE));
        cfg_set_value("FID_LOGIN_SUPERUSER_WORDS", fidq_words_of(TEST_SUPERUSER));
        cfg_set_value("FID_LOGIN_CRC16_LIST", TEST_CRC16_LIST);
        cfg_set_value("FID_LOGIN_INTEGRATION", TEST_INTEGRATION);
        cfg_set_value("FID_LOGIN_REVERSED_INTEGRATION", TEST_REVERSED_INTEGRATION);
        cfg_set_value("FID_LOGIN_MAIL_SENDER", "fi-login");
        cfg_set_value("FID_LOGIN_MAIL_DOMAIN", "lab.example");
    }
    void TearDown() override
    {
        for (const char* name : LOCK_SETTINGS)
            cfg_set_value(name, "");
        gen_clock_use_virtual(false);
    }
    // Moves the virtual clock on until the seconds modulo 2^20 read `second`.
    static void advance_to_stamp(uint32_t second)
    {
        const uint32_t now = uint32_t(gen_get_seconds()) & 0xFFFFF;
        gen_clock_advance_us(uint64_t((second - now) & 0xFFFFF) * 1000000);
    }
    static void advance_seconds(unsigned seconds) { gen_clock_advance_us(uint64_t(seconds) * 1000000); }
    static QLineEdit* field(FIDQ_PASSWORD_DLG& dialog, const char* name)
    {
        return dialog.findChild<QLineEdit*>(name);
    }
};

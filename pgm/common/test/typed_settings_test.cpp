#include "guarded_settings.h"
#include "internal_error.h"

#include "genutil.h"
#include "pgm_common_scramble_alphabet.h"
#include "settings.h"
#include "version.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

const PGM_COMMON_INI_STRUCT& LEVEL_ROW = PGM_COMMON_INI_ENCRYPTED_INTEGER_ENUM_LIST[0];
const PGM_COMMON_INI_STRUCT& KEY_PROVISIONING_ROW =
    PGM_COMMON_INI_ENCRYPTED_BOOLEAN_ENUM_LIST[PGM_COMMON_INI_ENCRYPTED_BOOLEAN_PGM_KEY_PROVISIONING];
const PGM_COMMON_INI_STRUCT& TEXT_ROW = PGM_COMMON_INI_ENCRYPTED_STRING_ENUM_LIST[7];
const PGM_COMMON_INI_STRUCT& RECORDING_ROW =
    PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_ENUM_LIST[PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_DEBUG_RECORDING];

constexpr time_t DAY = 86400;

// Sets the virtual clock to a time at or after the real one: switching it
// on again starts it at the real time, then it is advanced to the target.
void set_virtual_now(time_t target)
{
    gen_clock_use_virtual(false);
    gen_clock_use_virtual(true);
    const time_t now = gen_get_seconds();
    ASSERT_LE(now, target);
    gen_clock_advance_us(uint64_t(target - now) * 1000000);
    ASSERT_EQ(gen_get_seconds(), target);
}

class TypedSettings : public ::testing::Test
{
protected:
    void SetUp() override { set_virtual_now(gen_get_seconds() + 1000); }
    void TearDown() override { gen_clock_use_virtual(false); }

    CFG_TEST_OVERRIDE m_settings;
};

TEST_F(TypedSettings, TableKeyNamesReadBackAsTheListingNamesThem)
{
    // The lists are written by a tool with Python's zlib; the library reads
    // them back.
    EXPECT_EQ(plain_name(RECORDING_ROW), "PGM_DEBUG_RECORDING");
    EXPECT_EQ(plain_name(LEVEL_ROW), "PGM_DEBUG_RECORDING_LEVEL");
    EXPECT_EQ(plain_name(PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_ENUM_LIST[4]), "PGMIO_ACCEPT_UNSIGNED_PARTS_LIST");
    EXPECT_EQ(plain_name(PGM_COMMON_INI_BOOLEAN_ENUM_LIST[1]), "FID_REGTEST_OUTPUT");
    EXPECT_EQ(PGM_COMMON_SECURITY::decode_string_data_string(PGM_COMMON_INI_DUMMY_STRING_ENUM_LIST[4].description),
              "zentrel.example");
}

TEST_F(TypedSettings, PlainGettersReadTheStoreByTableName)
{
    m_settings.set("FID_REGTEST_OUTPUT", "on");
    m_settings.set("BITASM_RESERVED_NUMBER_1", "0x20");
    m_settings.set("FID_REGTEST_OUTPUT_FILE", "out.txt");
    EXPECT_TRUE(PGM_COMMON_INI::get_boolean(PGM_COMMON_INI_BOOLEAN_FID_REGTEST, false));
    EXPECT_TRUE(PGM_COMMON_INI::get_boolean(PGM_COMMON_INI_BOOLEAN_FID_ALLOW_USER_FAULT, true));
    EXPECT_FALSE(PGM_COMMON_INI::get_boolean(PGM_COMMON_INI_BOOLEAN_FID_ALLOW_USER_FAULT, false));
    EXPECT_EQ(PGM_COMMON_INI::get_integer(PGM_COMMON_INI_INTEGER_BITASM_RESERVED_1, 5), 32);
    EXPECT_EQ(PGM_COMMON_INI::get_integer(PGM_COMMON_INI_INTEGER_BITASM_RESERVED_2, 5), 5);
    EXPECT_EQ(PGM_COMMON_INI::get_string(PGM_COMMON_INI_STRING_FID_REGTEST_FILE), "out.txt");
    EXPECT_EQ(PGM_COMMON_INI::get_string(PGM_COMMON_INI_STRING_BITASM_RESERVED_1), "");
}

TEST_F(TypedSettings, IndexAtTheBoundIsAnInternalError)
{
    std::map<std::string, std::function<void()>> calls = {
        {"ini < PGM_COMMON_INI_BOOLEAN_MAX", [] { PGM_COMMON_INI::get_boolean(PGM_COMMON_INI_BOOLEAN_MAX, false); }},
        {"ini < PGM_COMMON_INI_INTEGER_MAX", [] { PGM_COMMON_INI::get_integer(PGM_COMMON_INI_INTEGER_MAX, 0); }},
        {"ini < PGM_COMMON_INI_STRING_MAX", [] { PGM_COMMON_INI::get_string(PGM_COMMON_INI_STRING_MAX); }},
        {"ini < PGM_COMMON_INI_ENCRYPTED_BOOLEAN_MAX",
         [] { PGM_COMMON_INI::get_encrypted_boolean(PGM_COMMON_INI_ENCRYPTED_BOOLEAN_MAX, false, false); }},
        {"ini < PGM_COMMON_INI_ENCRYPTED_INTEGER_MAX",
         [] { PGM_COMMON_INI::get_encrypted_integer(PGM_COMMON_INI_ENCRYPTED_INTEGER_MAX, 0, false); }},
        {"ini < PGM_COMMON_INI_ENCRYPTED_STRING_MAX",
         [] { PGM_COMMON_INI::get_encrypted_string(PGM_COMMON_INI_ENCRYPTED_STRING_MAX, false); }},
        {"ini < PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_MAX",
         [] {
             PGM_COMMON_INI::get_encrypted_timing_boolean(PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_MAX, false, false,
                                                          true, nullptr, nullptr);
         }},
        {"!ini.empty()", [] { PGM_COMMON_INI::get_general_ini("", false, true); }},
    };
    for (const auto& [condition, call] : calls)
        EXPECT_EQ(internal_error_of(call), condition);
}

TEST_F(TypedSettings, AccessCodesHaveTheirLengthAndDependOnEveryInput)
{
    for (DWORD length = 4; length <= 32; ++length)
    {
        std::string code = PGM_COMMON_SECURITY::gen_password("user", 7, length, false, false, true);
        EXPECT_EQ(code.size(), length);
        EXPECT_EQ(code.find_first_not_of(PGM_COMMON_SCRAMBLE_ALPHABET), std::string::npos) << code;
        EXPECT_EQ(code, PGM_COMMON_SECURITY::gen_password("user", 7, length, false, false, true));
    }
    for (DWORD length : {0u, 3u, 33u})
        EXPECT_EQ(internal_error_of([&] { PGM_COMMON_SECURITY::gen_password("user", 7, length, false, false, true); }),
                  "string.size() > 0 && password_length >= 4 && password_length <= 32");
    EXPECT_EQ(internal_error_of([] { PGM_COMMON_SECURITY::gen_password("", 7, 8, false, false, true); }),
              "string.size() > 0 && password_length >= 4 && password_length <= 32");

    auto code = [](const char* user, DWORD key, bool program) {
        VER_TEST_OVERRIDE version("7.2", 222u << 8);
        return PGM_COMMON_SECURITY::gen_password(user, key, 8, program, true, true);
    };
    const std::string base = code("user", 7, false);
    EXPECT_NE(code("User", 7, false), base);
    EXPECT_NE(code("user", 8, false), base);
    EXPECT_NE(code("user", 7, true), base);

    // The suite version (text, service pack, build number) by flag.
    auto under = [](const char* text, unsigned index, bool build, bool version) {
        VER_TEST_OVERRIDE override(text, index);
        return PGM_COMMON_SECURITY::gen_password("user", 7, 8, false, build, version);
    };
    EXPECT_EQ(under("7.2", 222u << 8, true, true), base);
    EXPECT_NE(under("7.2", 223u << 8, true, true), base);
    const std::string any_build = under("7.2", 222u << 8, false, true);
    EXPECT_EQ(under("7.2", 223u << 8, false, true), any_build);
    EXPECT_NE(under("7.3", 222u << 8, false, true), any_build);
    EXPECT_NE(under("7.2", (222u << 8) | 1, false, true), any_build);
    EXPECT_EQ(under("7.3", (223u << 8) | 1, true, false), under("7.2", 222u << 8, true, false));
}

TEST_F(TypedSettings, GuardedBooleansCountOnlyWithTheirCode)
{
    const std::string name = plain_name(KEY_PROVISIONING_ROW);
    const DWORD row = PGM_COMMON_INI_ENCRYPTED_BOOLEAN_PGM_KEY_PROVISIONING;
    const std::string code = guarded_value(KEY_PROVISIONING_ROW, "");
    std::string wrong_code = code;
    wrong_code[0] = wrong_code[0] == 'N' ? 'r' : 'N';
    struct CASE
    {
        std::string value;
        bool with_default_false;
        bool with_default_true;
    } cases[] = {
        {code + "on", true, true},
        {code + "oFf", false, false},
        {code + "maybe", false, true},
        {code, false, true},  // nine characters: code and "@"
        {code.substr(0, 8) + "#ON", false, true},
        {wrong_code + "ON", false, true},
        {"ON", false, true},
        {guarded_value(KEY_PROVISIONING_ROW, "ON", true), false, true},  // made for a build
        {guarded_value(LEVEL_ROW, "ON"), false, true},                   // another row's code
    };
    for (const CASE& c : cases)
    {
        m_settings.set(name, c.value);
        EXPECT_EQ(PGM_COMMON_INI::get_encrypted_boolean(row, false, false), c.with_default_false) << c.value;
        EXPECT_EQ(PGM_COMMON_INI::get_encrypted_boolean(row, true, false), c.with_default_true) << c.value;
    }
    // A code made for the build holds with the build flag, and only for it.
    VER_TEST_OVERRIDE version("7.2", 300u << 8);
    m_settings.set(name, guarded_value(KEY_PROVISIONING_ROW, "ON", true));
    EXPECT_TRUE(PGM_COMMON_INI::get_encrypted_boolean(row, false, true));
    VER_TEST_OVERRIDE next_build("7.2", 301u << 8);
    EXPECT_FALSE(PGM_COMMON_INI::get_encrypted_boolean(row, false, true));
}

TEST_F(TypedSettings, GuardedIntegersAndTexts)
{
    const std::string name = plain_name(LEVEL_ROW);
    const DWORD row = PGM_COMMON_INI_ENCRYPTED_INTEGER_DEBUG_LEVEL;
    const std::map<std::string, int> cases = {
        {"-12", -12}, {"12", 12}, {"0x1F", 31}, {"b101", 5}, {"12a", 77}, {"-", 77}, {"", 77}, {"0xFFFFFFFF", -1},
    };
    for (const auto& [payload, expected] : cases)
    {
        m_settings.set(name, guarded_value(LEVEL_ROW, payload));
        EXPECT_EQ(PGM_COMMON_INI::get_encrypted_integer(row, 77, false), expected) << payload;
    }

    const std::string text_name = plain_name(TEXT_ROW);
    const DWORD text_row = 7;
    m_settings.set(text_name, guarded_value(TEXT_ROW, "x"));
    EXPECT_EQ(PGM_COMMON_INI::get_encrypted_string(text_row, false), "x");
    m_settings.set(text_name, guarded_value(TEXT_ROW, "a@b c"));
    EXPECT_EQ(PGM_COMMON_INI::get_encrypted_string(text_row, false), "a@b c");
    m_settings.set(text_name, guarded_value(TEXT_ROW, ""));
    EXPECT_EQ(PGM_COMMON_INI::get_encrypted_string(text_row, false), "");
    m_settings.set(text_name, guarded_value(LEVEL_ROW, "x"));
    EXPECT_EQ(PGM_COMMON_INI::get_encrypted_string(text_row, false), "");

    // A setting by plain name: its code is made from the name and key 0.
    m_settings.set("MY_SWITCH", PGM_COMMON_SECURITY::gen_password("MY_SWITCH", 0, 8, false, false, false) + "@hello");
    EXPECT_EQ(PGM_COMMON_INI::get_general_ini("MY_SWITCH", false, false), "hello");
    EXPECT_EQ(PGM_COMMON_INI::get_general_ini("MY_SWITCH", false, true), "");
    EXPECT_EQ(PGM_COMMON_INI::get_general_ini("OTHER_SWITCH", false, false), "");
}

TEST_F(TypedSettings, TimedCodesHoldForTheirDaysAcrossTheVirtualClock)
{
    const time_t issued = gen_get_seconds();
    const std::string one_day = PGM_COMMON_SECURITY::gen_timing_password("user", 1, 9, 8, false, false, true);
    const std::string no_expiry = PGM_COMMON_SECURITY::gen_timing_password("user", 0, 9, 8, false, false, true);
    const std::string code = PGM_COMMON_SECURITY::gen_password("user", 9, 8, false, false, true);
    // The code ends with four upper-case hex digits.
    EXPECT_EQ(one_day.substr(one_day.size() - 4).find_first_not_of("0123456789ABCDEF"), std::string::npos);

    struct CASE
    {
        time_t after;
        bool one_day_valid;
    } cases[] = {{0, true}, {DAY, true}, {2 * DAY, true}, {2 * DAY + 1, false}, {400 * DAY, false}};
    for (const CASE& c : cases)
    {
        set_virtual_now(issued + c.after);
        std::string password = "old";
        DWORD issue_time = 0, seconds = 0;
        BYTE days = 0;
        EXPECT_EQ(PGM_COMMON_SECURITY::decode_timing_password(one_day, password, issue_time, seconds, days),
                  c.one_day_valid)
            << c.after;
        EXPECT_EQ(password, c.one_day_valid ? code : "") << c.after;
        EXPECT_EQ(issue_time, DWORD(issued));
        EXPECT_EQ(seconds, DWORD(c.after));
        EXPECT_EQ(days, 1);
        EXPECT_TRUE(PGM_COMMON_SECURITY::decode_timing_password(no_expiry, password, issue_time, seconds, days));
        EXPECT_EQ(password, code);
        EXPECT_EQ(days, 0);
    }
}

TEST_F(TypedSettings, TimedCodesFromTheFutureHoldForOneDay)
{
    const time_t base = gen_get_seconds();
    set_virtual_now(base + DAY);
    const std::string ahead = PGM_COMMON_SECURITY::gen_timing_password("user", 3, 9, 8, false, false, true);
    std::string password;
    DWORD issue_time = 0, seconds = 0;
    BYTE days = 0;
    set_virtual_now(base);
    EXPECT_TRUE(PGM_COMMON_SECURITY::decode_timing_password(ahead, password, issue_time, seconds, days));
    EXPECT_EQ(seconds, DWORD(DAY));
    set_virtual_now(base + DAY + 5);  // a new start, so the code can lie further ahead
    const std::string further = PGM_COMMON_SECURITY::gen_timing_password("user", 3, 9, 8, false, false, true);
    set_virtual_now(base + 4);
    EXPECT_FALSE(PGM_COMMON_SECURITY::decode_timing_password(further, password, issue_time, seconds, days));
    EXPECT_EQ(seconds, DWORD(DAY + 1));
    EXPECT_EQ(password, "");
}

TEST_F(TypedSettings, DamagedTimedCodesAreRefused)
{
    // A code whose CRC digits hold a letter, so that lower case changes it.
    std::string good;
    do
    {
        gen_clock_advance_us(1000000);
        good = PGM_COMMON_SECURITY::gen_timing_password("user", 0, 9, 8, false, false, true);
    } while (good.substr(good.size() - 4).find_first_of("ABCDEF") == std::string::npos);
    std::string password;
    DWORD issue_time = 0, seconds = 0;
    BYTE days = 0;
    ASSERT_TRUE(PGM_COMMON_SECURITY::decode_timing_password(good, password, issue_time, seconds, days));
    std::string digit = good;
    digit.back() = digit.back() == '0' ? '1' : '0';
    std::string lower = good;
    for (size_t i = lower.size() - 4; i < lower.size(); ++i)
        lower[i] = char(std::tolower(lower[i]));
    std::string body = good;
    body[10] = body[10] == 'N' ? 'r' : 'N';
    for (const std::string& damaged : {digit, lower, body, good.substr(0, 4), good.substr(4), std::string("")})
        EXPECT_FALSE(PGM_COMMON_SECURITY::decode_timing_password(damaged, password, issue_time, seconds, days))
            << damaged;
}

TEST_F(TypedSettings, TimedGuardedBooleansReadSuffixAndReportExpiry)
{
    const std::string name = plain_name(RECORDING_ROW);
    const DWORD row = PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_DEBUG_RECORDING;
    auto read = [&](bool default_value, BYTE* days = nullptr, DWORD* seconds = nullptr) {
        return PGM_COMMON_INI::get_encrypted_timing_boolean(row, default_value, false, true, days, seconds);
    };
    const std::string code = timed_value(RECORDING_ROW, 0, "");
    for (const char* on : {"@ON", "@on", "@oN", "@On"})
    {
        m_settings.set(name, code + on);
        EXPECT_TRUE(read(false)) << on;
    }
    for (const char* off : {"@OFF", "@off", "@oFf"})
    {
        m_settings.set(name, code + off);
        EXPECT_FALSE(read(true)) << off;
    }
    for (const std::string& value : {code + "@NO", code + "ON", code, std::string("@ON"), code.substr(0, 12) + "@ON",
                                     timed_value(LEVEL_ROW, 0), timed_value(RECORDING_ROW, 0, "@ON", true, true)})
    {
        m_settings.set(name, value);
        EXPECT_FALSE(read(false)) << value;
        EXPECT_TRUE(read(true)) << value;
    }
    // Made without the version, it counts only when asked without it.
    m_settings.set(name, timed_value(RECORDING_ROW, 0, "@ON", false, false));
    EXPECT_FALSE(read(false));
    EXPECT_TRUE(PGM_COMMON_INI::get_encrypted_timing_boolean(row, false, false, false, nullptr, nullptr));

    // A code of two days, read on and after its last day.
    m_settings.set(name, timed_value(RECORDING_ROW, 2));
    const time_t issued = gen_get_seconds();
    BYTE days = 0;
    DWORD seconds = 0;
    set_virtual_now(issued + 3 * DAY);
    EXPECT_TRUE(read(false, &days, &seconds));
    EXPECT_EQ(days, 2);
    EXPECT_EQ(seconds, DWORD(3 * DAY));
    set_virtual_now(issued + 3 * DAY + 1);
    EXPECT_FALSE(read(false, &days, &seconds));
    EXPECT_EQ(days, 2);
    EXPECT_EQ(seconds, DWORD(3 * DAY + 1));
    // Without a day count the outs stay 0.
    m_settings.set(name, code + "@ON");
    EXPECT_TRUE(read(false, &days, &seconds));
    EXPECT_EQ(days, 0);
    EXPECT_EQ(seconds, 0u);
}

}  // namespace

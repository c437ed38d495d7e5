// Settings gates of command parameters, through the common library's typed
// settings: a test override on a setting's plain key name opens or closes
// exactly the parameters that the setting gates.
#include "pfg_db_util.h"

#include "pfg_db.h"
#include "pgm_common_export.h"
#include "settings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

// The gating settings by their plain key names, as a settings file names them.
const char* const JTAG_SECURITY = "QUENBY_ENABLE_JTAG_SECURITY_OPTION";    // boolean 3
const char* const SPI_MODE = "QUENBY_ENABLE_SPI_MODE_OPTIONS";             // boolean 6
const char* const POWER_ON_SCHEME = "QUENBY_ENABLE_POWER_ON_SCHEME_OPTION";  // boolean 7
const char* const APP_IMAGE = "PGM_ENABLE_APP_IMAGE_OPTIONS";              // guarded boolean 5
const char* const TEST_OPTIONS = "QUENBY_ENABLE_TEST_OPTIONS";             // timed guarded boolean 1

// The user text and key number of a guarded setting's access code.
std::string code_text(const PGM_COMMON_INI_STRUCT& row, const std::string& name)
{
    return row.key_name + name;
}

std::string app_image_value(bool build, const char* payload)
{
    const PGM_COMMON_INI_STRUCT& row =
        PGM_COMMON_INI_ENCRYPTED_BOOLEAN_ENUM_LIST[PGM_COMMON_INI_ENCRYPTED_BOOLEAN_PGM_APP_IMAGE];
    return PGM_COMMON_SECURITY::gen_password(code_text(row, APP_IMAGE), row.check_value, 8, false, build, true) + "@" +
           payload;
}

std::string test_options_value(bool build, const char* payload)
{
    const PGM_COMMON_INI_STRUCT& row =
        PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_ENUM_LIST[PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_QUENBY_TEST_OPTIONS];
    return PGM_COMMON_SECURITY::gen_timing_password(code_text(row, TEST_OPTIONS), 0, row.check_value, 8, false, build,
                                                    true) +
           "@" + payload;
}

// The parameters whose gate is open now.
std::set<PGM_COMMON_XML_PFG_CMD_PARAM_ENUM> open_gated_params()
{
    std::set<PGM_COMMON_XML_PFG_CMD_PARAM_ENUM> open;
    for (PGM_COMMON_XML_PFG_CMD_PARAM_ENUM param : PFG_DB::get_all_cmd_param_type_keys())
    {
        const bool enabled = PFG_DB_UTIL::param_enabled_by_ini(param);
        if (!PFG_DB::get_enabled_by_ini(param))
            EXPECT_TRUE(enabled) << PGM_COMMON_XML_PFG_CMD_PARAM[param];
        else if (enabled)
            open.insert(param);
    }
    return open;
}

typedef std::set<PGM_COMMON_XML_PFG_CMD_PARAM_ENUM> PARAMS;

}  // namespace

TEST(PfgDbGates, TheSettingListsNameTheGatesByTheseKeyNames)
{
    const std::pair<const PGM_COMMON_INI_STRUCT&, const char*> rows[] = {
        {PGM_COMMON_INI_BOOLEAN_ENUM_LIST[3], JTAG_SECURITY},
        {PGM_COMMON_INI_BOOLEAN_ENUM_LIST[6], SPI_MODE},
        {PGM_COMMON_INI_BOOLEAN_ENUM_LIST[7], POWER_ON_SCHEME},
        {PGM_COMMON_INI_ENCRYPTED_BOOLEAN_ENUM_LIST[5], APP_IMAGE},
        {PGM_COMMON_INI_ENCRYPTED_TIMING_BOOLEAN_ENUM_LIST[1], TEST_OPTIONS},
    };
    for (const auto& [row, name] : rows)
        EXPECT_EQ(PGM_COMMON_SECURITY::decode_string_data_string(row.key_name), name);
}

TEST(PfgDbGates, AreClosedWhileNoSettingOpensThem)
{
    CFG_TEST_OVERRIDE settings;
    EXPECT_EQ(open_gated_params(), PARAMS{});
    // Plain "on" does not open a guarded setting.
    settings.set(APP_IMAGE, "on");
    settings.set(TEST_OPTIONS, "ON");
    EXPECT_EQ(open_gated_params(), PARAMS{});
}

TEST(PfgDbGates, APlainBooleanSettingOpensTheParametersItGates)
{
    const std::pair<const char*, PARAMS> cases[] = {
        {JTAG_SECURITY, {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_JTAG_SECURITY}},
        {SPI_MODE,
         {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_SPI_MODE, PFG_CMD_PARAM_FLASH_DEVICE_FALLBACK_ADDRESS,
          PFG_CMD_PARAM_FLASH_DEVICE_FORCE_SSMCLK_TO_USE_ISMCLK}},
        {POWER_ON_SCHEME, {PFG_CMD_PARAM_FLASH_DEVICE_POWER_ON_SCHEME}},
    };
    for (const auto& [name, params] : cases)
    {
        CFG_TEST_OVERRIDE settings;
        settings.set(name, "on");
        EXPECT_EQ(open_gated_params(), params) << name;
        settings.set(name, "off");
        EXPECT_EQ(open_gated_params(), PARAMS{}) << name;
    }
}

TEST(PfgDbGates, AGuardedSettingOpensWithACodeWithOrWithoutTheBuildNumber)
{
    const PARAMS app_image = {PFG_CMD_PARAM_BITSTREAM_PATH_APP_IMAGE, PFG_CMD_PARAM_BITSTREAM_PATH_APP_IMAGE_HPS_PATH,
                              PFG_CMD_PARAM_BITSTREAM_PATH_APP_IMAGE_ONLY};
    CFG_TEST_OVERRIDE settings;
    settings.set(APP_IMAGE, app_image_value(true, "ON"));
    EXPECT_EQ(open_gated_params(), app_image);
    settings.set(APP_IMAGE, app_image_value(false, "on"));
    EXPECT_EQ(open_gated_params(), app_image);

    settings.set(APP_IMAGE, app_image_value(true, "OFF"));
    EXPECT_EQ(open_gated_params(), PARAMS{});
    // A code made for another setting does not open this one.
    settings.set(APP_IMAGE, test_options_value(true, "ON"));
    EXPECT_EQ(open_gated_params(), PARAMS{});
}

TEST(PfgDbGates, ATimedGuardedSettingOpensWithACodeBoundToTheBuild)
{
    const PARAMS test_options = {PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_TEST, PFG_CMD_PARAM_FLASH_DEVICE_DISABLE_TEST};
    CFG_TEST_OVERRIDE settings;
    settings.set(TEST_OPTIONS, test_options_value(true, "ON"));
    EXPECT_EQ(open_gated_params(), test_options);
    settings.set(TEST_OPTIONS, test_options_value(true, "off"));
    EXPECT_EQ(open_gated_params(), PARAMS{});
    // The gate asks for a code bound to the build number.
    settings.set(TEST_OPTIONS, test_options_value(false, "ON"));
    EXPECT_EQ(open_gated_params(), PARAMS{});
}

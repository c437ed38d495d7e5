// PFG_DB's four kinds of member: key lists, reads, compares and contains,
// for keys with and without a row.
#include "pfg_db.h"
#include "pfg_db_test_support.h"

#include <gtest/gtest.h>

namespace
{

// Keys that no table has a row for.
const auto NO_MODE = PGMIO_CONFIG_SCHEME(6);
const auto NO_TYPE = PFG_INVALID_FILE_TYPE;
// PFG_CMD_PARAM_INVALID would not do as the key without a row, because the parameter table does
// hold a row for it, as a test below shows.
const auto NO_PARAM = PFG_CMD_PARAM_MAX;

}  // namespace

// Reads fall back to false, zero, an empty text or an empty list. Compares fail even when asked
// for that same fallback: get_enabled gives false, yet is_enabled with false is false too. A
// compare therefore cannot be replaced by a read followed by ==.
TEST(PfgDbAccessors, KeysWithoutARowReadAsZeroAndCompareFalse)
{
    EXPECT_FALSE(PFG_DB::get_enabled(NO_MODE));
    EXPECT_FALSE(PFG_DB::is_enabled(NO_MODE, false));
    EXPECT_EQ(PFG_DB::get_xml_enum(NO_MODE), PGM_COMMON_XML_ENUM__INVALID__);
    EXPECT_FALSE(PFG_DB::is_xml_enum(NO_MODE, PGM_COMMON_XML_ENUM__INVALID__));
    EXPECT_TRUE(PFG_DB::get_output_file_type(NO_MODE).empty());
    EXPECT_FALSE(PFG_DB::supports_config_device_family(NO_MODE, DEV_FAMILY_ASC));

    EXPECT_FALSE(PFG_DB::get_enabled(NO_TYPE));
    EXPECT_FALSE(PFG_DB::is_virtual_type(NO_TYPE, false));
    EXPECT_EQ(PFG_DB::get_description(NO_TYPE), "");
    EXPECT_FALSE(PFG_DB::is_description(NO_TYPE, ""));
    EXPECT_EQ(PFG_DB::get_fio_ext_enum(NO_TYPE), 0);
    EXPECT_TRUE(PFG_DB::get_input_file_type(NO_TYPE).empty());
    EXPECT_FALSE(PFG_DB::supports_secondary_file_type(NO_TYPE, PFG_MAP_FILE_TYPE));

    EXPECT_FALSE(PFG_DB::get_enabled(NO_PARAM));
    EXPECT_FALSE(PFG_DB::is_enabled_by_ini(NO_PARAM, false));
    EXPECT_EQ(PFG_DB::get_ini_key(NO_PARAM), 0u);
    // A missing row reads as the boolean type, so this value alone does not tell whether the
    // parameter has a row.
    EXPECT_EQ(PFG_DB::get_ini_type(NO_PARAM), PGM_COMMON_INI_TYPE_BOOLEAN);
    // The read just above returned 0, and comparing with 0 still fails because there is no row to
    // compare.
    EXPECT_FALSE(PFG_DB::is_ini_key(NO_PARAM, 0));
    EXPECT_EQ(PFG_DB::get_option_name(NO_PARAM), "");
    EXPECT_FALSE(PFG_DB::supports_dependent_param(NO_PARAM, PFG_CMD_PARAM_INVALID));
}

TEST(PfgDbAccessors, TheInvalidParameterIsARow)
{
    // True for the value false means that the row exists and its flag is off; a key without a row
    // would answer false here.
    EXPECT_TRUE(PFG_DB::is_enabled(PFG_CMD_PARAM_INVALID, false));
    EXPECT_TRUE(PFG_DB::is_hidden(PFG_CMD_PARAM_INVALID, false));
    EXPECT_TRUE(PFG_DB::is_ini_type(PFG_CMD_PARAM_INVALID, PGM_COMMON_INI_TYPE_MAX));
    // The counterpart of the missing key: the same compare with 0 succeeds once a row holds that
    // 0.
    EXPECT_TRUE(PFG_DB::is_ini_key(PFG_CMD_PARAM_INVALID, 0));
    EXPECT_TRUE(PFG_DB::is_option_name(PFG_CMD_PARAM_INVALID, ""));
}

TEST(PfgDbAccessors, ComparesTakeTheFieldAsItIs)
{
    // Flags compare with the value given, so false asks for a row whose flag is off.
    EXPECT_TRUE(PFG_DB::is_virtual_type(PFG_RBF_FILE_TYPE, false));
    EXPECT_FALSE(PFG_DB::is_virtual_type(PFG_RBF_FILE_TYPE, true));
    EXPECT_TRUE(PFG_DB::is_virtual_type(PFG_CVP_CORE_RBF_FILE_TYPE, true));
    // This also proves that PGMIO_PS_X2 has a row, which the empty list check in the next test
    // builds on.
    EXPECT_TRUE(PFG_DB::is_enabled(PGMIO_PS_X2, false));

    // Texts match exactly: letter case and length count.
    EXPECT_TRUE(PFG_DB::is_description(PFG_RBF_FILE_TYPE, "Raw Binary File (.rbf)"));
    EXPECT_FALSE(PFG_DB::is_description(PFG_RBF_FILE_TYPE, "raw binary file (.rbf)"));
    EXPECT_FALSE(PFG_DB::is_description(PFG_RBF_FILE_TYPE, "Raw Binary File (.rbf) "));
    EXPECT_TRUE(PFG_DB::is_option_name(PFG_CMD_PARAM_SETTINGS_MODE, "mode"));
    EXPECT_FALSE(PFG_DB::is_option_name(PFG_CMD_PARAM_SETTINGS_MODE, "MODE"));
    // A split output type carries two suffixes, one for its own file and one for the child file,
    // and each has its own compare.
    EXPECT_TRUE(PFG_DB::is_file_name_suffix(PFG_HPS_CORE_RBF_FILE_TYPE, ".core"));
    EXPECT_TRUE(PFG_DB::is_child_file_name_suffix(PFG_HPS_CORE_RBF_FILE_TYPE, ".hps"));

    EXPECT_TRUE(PFG_DB::is_xml_enum(PGMIO_PP_X16, PGM_COMMON_XML_ENUM_FPP));
    EXPECT_TRUE(PFG_DB::is_fio_ext_enum(PFG_SOF_FILE_TYPE, 84));
    EXPECT_TRUE(PFG_DB::is_ini_key(PFG_CMD_PARAM_FLASH_DEVICE_POWER_ON_SCHEME, 7));
    EXPECT_TRUE(PFG_DB::is_ini_type(PFG_CMD_PARAM_FLASH_DEVICE_ENABLE_TEST,
                                    PGM_COMMON_INI_TYPE_ENCRYPTED_TIMING_BOOLEAN));
}

TEST(PfgDbAccessors, ContainsSearchesTheListField)
{
    // The output types are listed per mode: PGMIO_AS_X4 holds the helper type and PGMIO_AS does
    // not, so related modes cannot stand in for each other.
    EXPECT_TRUE(PFG_DB::supports_output_file_type(PGMIO_AS_X4, PFG_HELPER_RBF_FILE_TYPE));
    EXPECT_FALSE(PFG_DB::supports_output_file_type(PGMIO_AS, PFG_HELPER_RBF_FILE_TYPE));
    EXPECT_TRUE(PFG_DB::supports_config_device_family(PGMIO_INTERNAL, DEV_FAMILY_QUENBY));
    EXPECT_TRUE(PFG_DB::supports_secondary_file_type(PFG_JIC_FILE_TYPE, PFG_MAP_FILE_TYPE));
    EXPECT_TRUE(PFG_DB::supports_input_file_type(PFG_JIC_FILE_TYPE, 54));
    // True means that the family is in the excluded list, so the answer has the opposite sense to
    // the other supports_ calls.
    EXPECT_TRUE(PFG_DB::supports_excluded_family(PFG_EKP_FILE_TYPE, DEV_FAMILY_EBBERLY));
    EXPECT_TRUE(PFG_DB::supports_file_category(PFG_PERIPH_POF_FILE_TYPE, PFG_PERIPH_POF_FILE_CATEGORY));
    EXPECT_TRUE(PFG_DB::supports_dependent_param_enum_value(PFG_CMD_PARAM_BITSTREAM_PATH_ZKY_FILE,
                                                            PGM_COMMON_XML_ENUM_ON));
    EXPECT_TRUE(PFG_DB::supports_supported_input_file_type(PFG_CMD_PARAM_OUTPUT_FILE_DEVICE, 212));
    EXPECT_TRUE(PFG_DB::supports_supported_output_file_type(PFG_CMD_PARAM_OUTPUT_FILE_CVP, PFG_SVF_FILE_TYPE));
    // Rows whose list is empty hold nothing.
    EXPECT_FALSE(PFG_DB::supports_config_device_family(PGMIO_PS_X2, DEV_FAMILY_ASC));
    // The RBF and MAP types do have rows, as their descriptions show, so these two answers come
    // from empty lists and not from missing keys.
    EXPECT_FALSE(PFG_DB::supports_secondary_file_type(PFG_RBF_FILE_TYPE, PFG_MAP_FILE_TYPE));
    EXPECT_FALSE(PFG_DB::supports_file_category(PFG_MAP_FILE_TYPE, PFG_BITSTREAM_FILE_CATEGORY));
}

// Each part changes what it was handed and then asks again; the second answer must come from the
// untouched table.
TEST(PfgDbAccessors, HandOutCopiesThatLeaveTheTablesAlone)
{
    PFG_FILE_TYPE_LIST keys = PFG_DB::get_all_output_file_type_keys();
    keys.clear();
    // The number of output type keys in the table, which has to be adapted here when a type is
    // added or removed.
    EXPECT_EQ(PFG_DB::get_all_output_file_type_keys().size(), 29u);

    PFG_FILE_TYPE_LIST types = PFG_DB::get_output_file_type(PGMIO_INTERNAL);
    types.push_back(PFG_RBF_FILE_TYPE);
    // The RBF type appended to the local list must not turn up as a fourth number.
    EXPECT_EQ(numbers(PFG_DB::get_output_file_type(PGMIO_INTERNAL)), (std::vector<long>{5, 20, 21}));

    std::string label = PFG_DB::get_description(PFG_MAP_FILE_TYPE);
    // Changes the first letter of the local text only; the next read must still begin with "M".
    label[0] = 'X';
    EXPECT_EQ(PFG_DB::get_description(PFG_MAP_FILE_TYPE), "Memory Map File (.map)");
}

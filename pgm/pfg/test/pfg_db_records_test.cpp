// The row records: fields in constructor order, and moves that take the
// lists and texts over and leave the source empty.
#include "pfg_db_cmd_param_data.h"
#include "pfg_db_config_mode_data.h"
#include "pfg_db_output_file_type_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <utility>

TEST(PfgDbRecords, ConfigModeRowMovesItsLists)
{
    PFG_DB_CONFIG_MODE_DATA source(true, {PFG_RBF_FILE_TYPE, PFG_MAP_FILE_TYPE}, {DEV_FAMILY_ASC},
                                   PGM_COMMON_XML_ENUM_PS);
    const PFG_DB_CONFIG_MODE_DATA row(std::move(source));
    EXPECT_TRUE(row.enabled);
    EXPECT_EQ(row.output_file_type, (PFG_FILE_TYPE_LIST{PFG_RBF_FILE_TYPE, PFG_MAP_FILE_TYPE}));
    EXPECT_EQ(row.config_device_family, PFG_DEV_FAMILY_LIST{DEV_FAMILY_ASC});
    EXPECT_EQ(row.xml_enum, PGM_COMMON_XML_ENUM_PS);
    EXPECT_TRUE(source.output_file_type.empty());
    EXPECT_TRUE(source.config_device_family.empty());
}

TEST(PfgDbRecords, OutputFileTypeRowTakesItsFieldsInOrderAndMovesListsAndTexts)
{
    PFG_DB_OUTPUT_FILE_TYPE_DATA source(true, false, true, false, true, false, {PFG_MAP_FILE_TYPE}, true, {75, 85},
                                        {DEV_FAMILY_ASC}, {DEV_FAMILY_CORVANE}, {DEV_FAMILY_QUENBY},
                                        {PFG_FLASH_DEVICE_FILE_CATEGORY}, "label", false, true, PGM_COMMON_XML_ENUM_JIC,
                                        108, ".core", ".periph", "tip");
    const PFG_DB_OUTPUT_FILE_TYPE_DATA row(std::move(source));
    const bool flags[] = {row.enabled,       row.virtual_type,  row.secondary,
                          row.cmd_only,      row.independent_of_mode, row.default_checked_state,
                          row.no_input_file, row.require_flash_loader, row.has_option};
    const bool expected[] = {true, false, true, false, true, false, true, false, true};
    EXPECT_TRUE(std::equal(std::begin(flags), std::end(flags), std::begin(expected)));
    EXPECT_EQ(row.secondary_file_type, PFG_FILE_TYPE_LIST{PFG_MAP_FILE_TYPE});
    EXPECT_EQ(row.input_file_type, (PFG_FIO_FILE_TYPE_LIST{75, 85}));
    EXPECT_EQ(row.config_device_family, PFG_DEV_FAMILY_LIST{DEV_FAMILY_ASC});
    EXPECT_EQ(row.supported_family, PFG_DEV_FAMILY_LIST{DEV_FAMILY_CORVANE});
    EXPECT_EQ(row.excluded_family, PFG_DEV_FAMILY_LIST{DEV_FAMILY_QUENBY});
    EXPECT_EQ(row.file_category, PFG_FILE_CATEGORY_LIST{PFG_FLASH_DEVICE_FILE_CATEGORY});
    EXPECT_EQ(row.description, "label");
    EXPECT_EQ(row.xml_enum, PGM_COMMON_XML_ENUM_JIC);
    EXPECT_EQ(row.fio_ext_enum, 108);
    EXPECT_EQ(row.file_name_suffix, ".core");
    EXPECT_EQ(row.child_file_name_suffix, ".periph");
    EXPECT_EQ(row.tooltip, "tip");

    EXPECT_TRUE(source.secondary_file_type.empty() && source.input_file_type.empty() &&
                source.config_device_family.empty() && source.supported_family.empty() &&
                source.excluded_family.empty() && source.file_category.empty());
    EXPECT_TRUE(source.description.empty() && source.file_name_suffix.empty() &&
                source.child_file_name_suffix.empty() && source.tooltip.empty());
    // Flags and enumerations are copied, not cleared.
    EXPECT_TRUE(source.enabled);
    EXPECT_EQ(source.fio_ext_enum, 108);
}

TEST(PfgDbRecords, CmdParamRowTakesItsFieldsInOrderAndMovesListsAndTexts)
{
    PFG_DB_CMD_PARAM_DATA source{.enabled = true,
                                 .hidden = true,
                                 .dependent_param = {PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING},
                                 .dependent_param_enum_value = {PGM_COMMON_XML_ENUM_ON},
                                 .exclusive_param = {PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION},
                                 .option_name = "pem_file",
                                 .description = "help",
                                 .supported_family = {DEV_FAMILY_CORVANE},
                                 .excluded_family = {DEV_FAMILY_EBBERLY},
                                 .supported_input_file_type = {75},
                                 .supported_output_file_type = {PFG_RPD_FILE_TYPE},
                                 .enabled_by_ini = true,
                                 .ini_type = PGM_COMMON_INI_TYPE_ENCRYPTED_BOOLEAN,
                                 .ini_key = 5};
    const PFG_DB_CMD_PARAM_DATA row(std::move(source));
    EXPECT_TRUE(row.enabled);
    EXPECT_TRUE(row.hidden);
    EXPECT_EQ(row.dependent_param, PFG_CMD_PARAM_LIST{PFG_CMD_PARAM_BITSTREAM_PATH_SIGNING});
    EXPECT_EQ(row.dependent_param_enum_value, PFG_XML_ENUM_LIST{PGM_COMMON_XML_ENUM_ON});
    EXPECT_EQ(row.exclusive_param, PFG_CMD_PARAM_LIST{PFG_CMD_PARAM_BITSTREAM_PATH_ENCRYPTION});
    EXPECT_EQ(row.option_name, "pem_file");
    EXPECT_EQ(row.description, "help");
    EXPECT_EQ(row.supported_family, PFG_DEV_FAMILY_LIST{DEV_FAMILY_CORVANE});
    EXPECT_EQ(row.excluded_family, PFG_DEV_FAMILY_LIST{DEV_FAMILY_EBBERLY});
    EXPECT_EQ(row.supported_input_file_type, PFG_FIO_FILE_TYPE_LIST{75});
    EXPECT_EQ(row.supported_output_file_type, PFG_FILE_TYPE_LIST{PFG_RPD_FILE_TYPE});
    EXPECT_TRUE(row.enabled_by_ini);
    EXPECT_EQ(row.ini_type, PGM_COMMON_INI_TYPE_ENCRYPTED_BOOLEAN);
    EXPECT_EQ(row.ini_key, 5u);

    EXPECT_TRUE(source.dependent_param.empty() && source.dependent_param_enum_value.empty() &&
                source.exclusive_param.empty() && source.supported_family.empty() && source.excluded_family.empty() &&
                source.supported_input_file_type.empty() && source.supported_output_file_type.empty());
    EXPECT_TRUE(source.option_name.empty() && source.description.empty());
    EXPECT_EQ(source.ini_key, 5u);
}

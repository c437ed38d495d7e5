// The configuration-device model's own tables.
#include <gtest/gtest.h>

#include "pgm_ddb_struct_auto_export.h"
#include "pfg_config_device_model_tables.h"

namespace {

TEST(ConfigDeviceModelTables, ColumnLabelsAndIdPrefix)
{
    ASSERT_EQ(COLUMN_LABELS.size(), 4u);
    EXPECT_EQ(COLUMN_LABELS[0], QString("Device"));
    EXPECT_EQ(COLUMN_LABELS[1], QString("Start"));
    EXPECT_EQ(COLUMN_LABELS[2], QString("End"));
    EXPECT_EQ(COLUMN_LABELS[3], QString("Input File"));
    EXPECT_EQ(FLASH_DEVICE_ID_PREFIX, "Flash_Device_");
}

}  // namespace

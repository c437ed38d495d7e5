// What the engine builds when it is loaded: its memory-accounting tag, the
// column names of the flash-information table with their digest, the
// shared tables, and (tested with the message catalog) its message ids.
#include "pgme_startup_tables.h"

#include "memtrack.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

TEST(PgmeStartupTables, TheLibraryHoldsItsTablesOnceLoaded)
{
    EXPECT_GE(MEM_INITIALIZER::get_tag_count("PGME"), 1u);
    const struct
    {
        unsigned index;
        const char* name;
    } columns[] = {{0, "manufacturer_name"}, {2, "silicon_id"}, {9, "velmont_id"}, {11, "ini"},
                   {19, "device_bit_size"},  {26, "protection_mask"}, {31, "sdm_support"}, {32, "asc_voltage"}};
    for (const auto& column : columns)
        EXPECT_EQ(m_name_list[column.index], column.name) << column.index;
    for (const std::string& name : m_name_list)
        EXPECT_FALSE(name.empty());
    ASSERT_EQ(PGMDEV_FLASH_INFO_CSV_MD5.size(), 32u);
    for (char c : PGMDEV_FLASH_INFO_CSV_MD5)
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(static_cast<unsigned char>(c)));
}

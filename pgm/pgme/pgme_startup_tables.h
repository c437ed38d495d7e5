// The static objects the engine builds when it is loaded, in this order:
// its memory-accounting object (tag "PGME"), the shared option and setting
// tables, the column names of the flash-information table with the digest
// of their source, and last the registrar of the engine's message ids. They
// are destroyed in reverse order when the library is unloaded.
#pragma once

#include <string>

constexpr unsigned PGMDEV_FLASH_INFO_COLUMN_COUNT = 33;

// MD5 digest of the flash-information table source the columns follow.
extern const std::string PGMDEV_FLASH_INFO_CSV_MD5;
// The column names of the flash-information table, by column number.
extern const std::string m_name_list[PGMDEV_FLASH_INFO_COLUMN_COUNT];

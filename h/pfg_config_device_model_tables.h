// Tables of the generator window's configuration-device model, the one unit
// that includes this header (after pgm_ddb_struct_auto_export.h, so they are
// built after the shared tables).
#pragma once

#include <QString>
#include <string>
#include <vector>

#pragma GCC visibility push(hidden)

// Headers of the model's columns, in column order.
inline const std::vector<QString> COLUMN_LABELS = {"Device", "Start", "End", "Input File"};

// A flash device the model adds gets this prefix and a decimal number as id.
inline const std::string FLASH_DEVICE_ID_PREFIX = "Flash_Device_";

#pragma GCC visibility pop

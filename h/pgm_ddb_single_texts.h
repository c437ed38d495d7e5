// Alphabets, short markers and the flash kinds of the programmer device
// services.
#pragma once

#include "pgm_ddb_records.h"

#pragma GCC visibility push(hidden)

inline const std::string alphaa_string = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
inline const std::string alphaa_num_string =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

inline const std::string PGM_NONE = "NONE";
inline const std::string NO_CONNECT = "NC";

inline const std::array<std::string, 3> PGMDEV_FLASH_INI_STRING =
    pgm_ddb_names({"SFL FLASH", "HPS SPI", "HPS NAND"});

#pragma GCC visibility pop

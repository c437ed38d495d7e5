// Kinds of memory a board file can put on a soft-CPU system's memory map
// beyond the built-in "ram", "sysid" and "flash": each kind registers a
// builder under its "type" name (the flash models register theirs).
#pragma once

#include "softcpu_system.h"

#include <nlohmann/json.hpp>

#include <string>

// Adds the item at its base; false with error set on a bad item.
using SOFTCPU_MEMORY_BUILDER = bool (*)(SOFTCPU_SYSTEM& system, const nlohmann::json& item, uint32_t base,
                                        std::string& error);

struct SOFTCPU_MEMORY_REGISTRATION
{
    SOFTCPU_MEMORY_REGISTRATION(const char* type, SOFTCPU_MEMORY_BUILDER builder);
};

// The builder registered under type; null when there is none.
SOFTCPU_MEMORY_BUILDER softcpu_memory_builder(const std::string& type);
// The registered type names, comma separated, for error texts.
std::string softcpu_memory_type_names();

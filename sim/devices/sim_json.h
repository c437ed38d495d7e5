// Reading board files: numbers may be written as JSON numbers or as text in
// decimal or with 0x (IDCODEs and opcodes read best in hexadecimal).
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

// The member `key` of `object` as a number; `fallback` when it is absent.
// False (with error set) when it is there but no number.
bool sim_json_number(const nlohmann::json& object, const std::string& key, uint64_t fallback, uint64_t& value,
                     std::string& error);
// A JSON value that is a number or a text holding one.
bool sim_json_to_number(const nlohmann::json& item, uint64_t& value);
// A JSON value as the text of a fault switch ("1" for true, "low" stays).
std::string sim_json_text(const nlohmann::json& item);

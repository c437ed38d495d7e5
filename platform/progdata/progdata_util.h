// Small helpers shared by the layer's sources (internal).
#pragma once

#include <cstdint>
#include <string>

// ASCII lower case.
std::string progdata_lower(const std::string& text);
// A 32-bit little-endian number.
uint32_t progdata_read32(const uint8_t* bytes);
// Writes the bytes beside path and renames them into place, so a failed
// write leaves no half file under the name; false when it failed.
bool progdata_write_file_atomically(const std::string& path, const char* bytes, size_t size);

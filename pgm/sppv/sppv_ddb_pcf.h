// What both builder-side descriptions read of a device's programming data.
#pragma once

#include <cstdint>
#include <vector>

class PGM_DEVICE;
class PGMIO_PCF_FILE_INFO;

// The file information of the device's lower-case PCF name, or null.
const PGMIO_PCF_FILE_INFO* sppv_ddb_pcf_file_info(const PGM_DEVICE* device);
// The preservation bits; a family without them is fatal message 53.
const std::vector<uint8_t>& sppv_ddb_preservation_bits(const PGM_DEVICE* device);

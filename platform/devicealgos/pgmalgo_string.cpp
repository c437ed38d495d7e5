#include "devicealgos.h"
#include "gen_crc.h"

namespace {

const char* const ENGINE_TYPE_NAMES[PGMALGO_ENGINE_TYPE_COUNT] = {
    "CONFIGURATION", "PARTIAL_RECONFIGURATION", "QSPI", "SDM_ONLY", "VOLATILE_ROOT_KEY", "ROOT_KEY",
    "VOLATILE_FUSE", "FUSE", "AES_KEY_VOLATILE", "AES_KEY_FUSE", "AES_KEY_VOLATILE_STORE", "GENERIC_QSPI",
    "CERTIFICATE", "SDMMC", "SDM_UTIL", "TEST", "FLASH",
};

}  // namespace

const char* PGMALGO_STRING::get_engine_type_name(unsigned type)
{
    return type < PGMALGO_ENGINE_TYPE_COUNT ? ENGINE_TYPE_NAMES[type] : "UNKNOWN";
}

void PGMALGO::reverse_data_bytes(uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; ++i)
        data[i] = gen_reverse_bits(data[i]);
}

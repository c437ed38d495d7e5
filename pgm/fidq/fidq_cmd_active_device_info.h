// FIDQ_ACTIVE_DEVICE_INFO: what one device argument of zentrel_fid asks of
// one device of the chain - its position, its files, its operation, the
// targeted map region, its user faults and its random-sequence parameters.
#pragma once

#include "filepaths.h"

#include <cstdint>
#include <string>
#include <vector>

// Operation codes of a device argument.
enum : uint8_t
{
    FIDQ_CMD_OP_PROGRAM = 1,
    FIDQ_CMD_OP_INJECT = 2,
    FIDQ_CMD_OP_RANDOM_SEQUENCE_TEST = 4,
};

struct FIDQ_ACTIVE_DEVICE_INFO
{
    uint32_t pos = 0;  // 1-based position in the JTAG chain
    FIO_PATH programming_file;
    FIO_PATH smh_file;  // empty when none
    uint8_t operation = 0;
    uint32_t smh_region = 0;
    bool smh_flag_n = false;  // region 0 is targeted as well
    bool smh_flag_o = false;  // handed to the map reader with the regions
    std::vector<uint32_t> frames;
    std::vector<uint32_t> bits;
    std::vector<uint32_t> sectors;
    std::vector<uint8_t> types;
    uint32_t start_index = 0;
    uint32_t size = 0;
    std::string key;
};

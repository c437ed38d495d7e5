// Facts derived from the generator project, shared by the generator window's
// views. The frame writes the selected family and mode; the input-file model
// fills the input device's facts and limits; the output-files and
// configuration-device pages read them.
//
// The configuration-device and output pages read some fields under other
// names: `aux_limit` is their maximum number of flash devices,
// `bitstream_limit` their page count, `flags[0]` "flash loader required",
// `flags[3]` "remote update", `mode` the mode box's scheme and
// `bitstream_mode` the project's.
#pragma once

#include "pgm_device.h"
#include "pgm_programming_data.h"

#include <array>
#include <string>
#include <unordered_map>

struct PFG_FRAME_WND_CACHE
{
    DEV_FAMILY_ENUM family = DEV_FAMILY_ENUM(68);
    DEV_DEVICE_ENUM device = DEV_DEVICE_ENUM(0);
    std::string device_name;
    PGMIO_CONFIG_SCHEME bitstream_mode = PGMIO_CONFIG_SCHEME(25);
    unsigned prog_mode_mask = 0xFFFFFFFF;
    unsigned virtual_prog_mode_mask = 0xFFFFFFFF;
    unsigned pfg_file_mask = 0;
    unsigned path_limit = 16;
    unsigned aux_limit = 1;
    unsigned bitstream_limit = 1;
    bool share_signing = false;
    std::unordered_map<std::string, bool> file_flags;
    PGMIO_CONFIG_SCHEME mode = PGMIO_CONFIG_SCHEME(25);
    std::string output_directory = ".";
    std::string output_name = "output_file";
    std::array<bool, 4> flags = {false, false, false, false};
};

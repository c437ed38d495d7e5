// STAPL programs as chain-element data: a .jbc file's byte code as it is,
// a .jam file compiled by PGMIO_JAM_READER. The element's programming data
// holds the image (get_jam_buffer, get_byte_size) and its STAPL device type
// (get_jam_device_type), which the image's actions decide:
//   4 (programmable)   an action PROGRAM, ERASE, VERIFY or BLANKCHECK
//   8 (configurable)   an action CONFIGURE
//   32 (key programming)    an action KEY_PROGRAM
//   64 (key configuration)  an action KEY_CONFIGURE
//   128 (key security)  a procedure DO_KEY_SECURE (the switch the player
//                       sets for key security)
// A version-0 image has no actions and runs whole: it is programmable only,
// so that one request plays it once.
#pragma once

#include "pgmio_jbi_image.h"

#include <cstdint>
#include <string>
#include <vector>

class PGMIO_BITFIELD;
class PROGDATA_STATUS;

class PGMIO_STAPL_FILE
{
public:
    // True for the .jam and .jbc extensions (any case).
    static bool is_stapl_path(const std::string& path);
    // Reads the program at path into out. A .jbc file must begin as byte
    // code does; a .jam file must compile. The refusal goes to status.
    static bool read_file(const std::string& path, PGMIO_BITFIELD& out, const PROGDATA_STATUS& status);
    // The device type of an image by the rule above (0 when its tables lie
    // outside it).
    static uint32_t device_type(const std::vector<uint8_t>& image);
    // Where each statement of the .jam at path begins in its image, read
    // again for a run's error (empty for a .jbc or a file that no longer
    // compiles).
    static std::vector<PGMIO_JBI_STATEMENT> statements(const std::string& path);
};

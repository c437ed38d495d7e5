// The rows of the command line's message catalog (module "ZPGM") that the
// processor boot-fuse programming posts. To be folded into MSG_ZPGM when
// the command line's catalog lands: the ids, texts and arguments are the
// catalog's own.
#pragma once

#include "messaging.h"

#include <string>

class ZPGM_FUSE_MSGS
{
public:
    class E
    {
    public:
        static MSG_E* FILE_IO_ERROR(const std::string& file);                   // 213009
        static MSG_E* NO_HARDWARE();                                            // 213013
        static MSG_E* INVALID_OPTION(const std::string& option);                // 213025
        static MSG_E* INVALID_FUSE_FILE_NO_FUSE(const std::string& file);       // 18534
        static MSG_E* DEVICE_IDCODE_ERROR(int device, const std::string& expected,
                                          const std::string& found);            // 18530
    };
};

// Posts and deletes a message of the catalog.
void zpgm_fuse_post(MSG_POST* message);
// One printf-style debug line of module "ZPGM" at level 2.
void zpgm_fuse_debug(const char* format, ...) __attribute__((format(printf, 1, 2)));

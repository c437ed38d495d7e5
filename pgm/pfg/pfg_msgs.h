// Messages of the generator core library: its copy of the generator's
// message catalog MSG_PFG (the generator window extends the same catalog
// source), whose numbers the library registers when it is loaded, and the
// debug line of module "PFG_COMMON".
#pragma once

#include "messaging.h"

#include <string>

constexpr unsigned int PFG_FILE_IO_ERROR_ID = 19478;
constexpr unsigned int PFG_CORRUPTED_FILE_WITH_REASON_ID = 19504;
constexpr unsigned int PFG_PFG_SUCCESSFULLY_SAVED_ID = 19515;
constexpr unsigned int PFG_SETTINGS_CHECK_ERROR_ID = 19516;
constexpr unsigned int PFG_FILE_TYPE_DOES_NOT_SUPPORT_PFG_SETUP_FILE_ID = 19855;
constexpr unsigned int PFG_CAN_NOT_GENERATE_ID = 19856;
constexpr unsigned int PFG_INTEGRITY_CHECK_ERROR_ID = 20715;
constexpr unsigned int PFG_OUTPUT_DIRECTORY_DOES_NOT_EXISTS_ID = 20760;
constexpr unsigned int PFG_GENERIC_ERROR_ID = 20809;

// Each function makes a new message that the caller posts and deletes; the
// information and warning messages are null ones (posting nothing) when
// their number is suppressed.
struct __attribute__((visibility("default"))) MSG_PFG
{
    struct E
    {
        static MSG_E* FILE_IO_ERROR(const std::string& file);
        static MSG_E* CORRUPTED_FILE_WITH_REASON(const std::string& file, const std::string& reason);
        static MSG_E* SETTINGS_CHECK_ERROR(const std::string& text);
        static MSG_E* INTEGRITY_CHECK_ERROR(const std::string& text);
        static MSG_E* CAN_NOT_GENERATE(const std::string& file);
        static MSG_E* OUTPUT_DIRECTORY_DOES_NOT_EXISTS(const std::string& directory);
        static MSG_E* GENERIC_ERROR(const std::string& file, const std::string& reason);
    };
    struct W
    {
        static MSG_W* FILE_TYPE_DOES_NOT_SUPPORT_PFG_SETUP_FILE(const std::string& extension);
    };
    struct I
    {
        static MSG_I* PFG_SUCCESSFULLY_SAVED(const std::string& file);
    };
};

// One printf-style line on the debug channel of module "PFG_COMMON", at
// debug level 2; used by the file assistant and the project services.
void pfg_common_msg_debug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Message catalog of the soft-CPU flash programmer: one error and one
// information message that carry the programmer's own text.
#pragma once

#include "messaging.h"

#include <string>

constexpr unsigned int TOVA2_FLASH_PROGRAMMER_ERROR_ID = 18927;
constexpr unsigned int TOVA2_FLASH_PROGRAMMER_INFO_ID = 18932;

struct MSG_TOVA2_FLASH_PROGRAMMER
{
    struct E
    {
        // A new error message; the caller posts and deletes it.
        static MSG_E* TOVAII_FLASH_PROGRAMMER_ERROR(const std::string& text);
    };
    struct I
    {
        // A new information message, or a null one when the id is suppressed.
        static MSG_I* TOVAII_FLASH_PROGRAMMER_INFO(const std::string& text);
    };
    static MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...);
    static MSG_D* DEBUG_MSG(const char* format, ...);
};

// Message catalog of the tool common library (module tag "PGM_COMMON"): the
// messages of the hexadecimal record and MIF readers, the library's file
// error, the report-mail warning and two debug functions.
//
// Each function creates the message on the heap for the default report,
// fills it and sets its id; the caller posts an E or W message or shows an
// O message, then deletes it. A W function gives a message that posts
// nothing (MSG_W_NULL) when its id is suppressed.
#pragma once

#include "messaging.h"

#include <string>

class MSG_PGM
{
public:
    class O
    {
    public:
        static MSG_O* HEX_FILE_CHECKSUM_ERROR(int line);                                   // 17920
        static MSG_O* HEX_FILE_OVERLAP_ERROR(unsigned int address1, unsigned int address2);  // 17921
        static MSG_O* INVALID_HEX_FILE(const std::string& file);                            // 17922
        static MSG_O* MIF_INVALID_CHAR(const std::string& file);                            // 17924
        static MSG_O* INVALID_MIF_FILE(const std::string& file);                            // 17925
    };
    class E
    {
    public:
        static MSG_E* FILE_IO_ERROR(const std::string& file);  // 17923
        // limit: the most bytes the content may take.
        static MSG_E* FILE_TOO_LARGE(const std::string& file, unsigned long long limit);  // 17926
    };
    class W
    {
    public:
        // Depth of the content and of the flash memory, in bytes.
        static MSG_W* INIT_CONTENT_OVERFLOW(int depth, int flash_depth, const std::string& file);      // 18093
        static MSG_W* INIT_CONTENT_INSUFFICIENT(int depth, int flash_depth, const std::string& file);  // 18094
        static MSG_W* REPORT_MAIL_FAILED(const std::string& reason);                                   // 18095
    };
    // A debug line of the module "PGM_COMMON" at the level (2 without one).
    static void DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...) __attribute__((format(printf, 2, 3)));
    static void DEBUG_MSG(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

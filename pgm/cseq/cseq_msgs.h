// MSG_CSEQ, the pin state editor's message catalog (ids from 207000).
//
// Each function creates its message with its id and filled text and hands
// it to the caller, who shows it (O: the user acknowledges it) or posts it
// (W) or asks it (YN) and deletes it. No id is registered at load: the
// catalog has no error or information messages.
#pragma once

#include "messaging.h"

#include <string>

class MSG_CSEQ
{
public:
    class O
    {
    public:
        static MSG_O* DEVICE_DOES_NOT_SUPPORT_ISP_CLAMP(const std::string& device);  // 207000
        static MSG_O* INCOMPATIBLE_IPS_FILE(const std::string& path);               // 207001
        static MSG_O* CANT_SAVE_IPS_FILE(const std::string& path);                  // 207002
    };
    class W
    {
    public:
        // The state editor opened on a cell whose state text is none of its
        // choices (a record's own character such as 'X'): the editor starts
        // on its first choice.
        static MSG_W* ISP_STATE_NOT_A_CHOICE();  // 207003
    };
    class YN
    {
    public:
        // Save As completed the chosen name with the pin state extension,
        // and a file of that name is there already.
        static MSG_YN* OVERWRITE_IPS_FILE(const std::string& path);  // 207004
    };

    // A debug message tagged "CSEQ" at the level; the short form uses 2.
    static MSG_D* DEBUG_MSG(MSG_D_LEVEL level, const char* format, ...);
    static MSG_D* DEBUG_MSG(const char* format, ...);
};

// Shows the message without a parent window, then deletes it.
void cseq_show_and_delete(MSG_O* message);

// Message catalog of the command-line framework (module tag "ZEXE"); its
// ids form the block 290000 to 290008.
#pragma once

#include "messaging.h"

#include <string>

class MSG_ZEXE
{
public:
    class E
    {
    public:
        static MSG_E* UNKNOWN_OPTION(const std::string& option);
        static MSG_E* MISSING_VALUE(const std::string& option);
        static MSG_E* UNEXPECTED_VALUE(const std::string& option, const std::string& word);
        static MSG_E* OPTION_REFUSED(const std::string& word);
        static MSG_E* ARGUMENT_REFUSED(const std::string& word);
        static MSG_E* ARGUMENTS_REFUSED();
        static MSG_E* UNKNOWN_HELP_TOPIC(const std::string& topic);
        static MSG_E* HELP_ONLY_OPTION(const std::string& option, const std::string& topic);
        static MSG_E* OUTPUT_FAILED();
    };
};

// Posts and deletes a message of the catalog.
void zexe_post(MSG_E* message);
// One debug line under the program's debug name.
void zexe_msg_debug(const char* module, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// The rows of the command line's message catalog (module "ZPGM") that the
// BSDL and user-defined device imports post. To be folded into MSG_ZPGM
// when the command line's catalog lands: the ids, texts and arguments are
// the catalog's own.
#pragma once

#include "messaging.h"

#include <string>

class ZPGM_USERDEV_MSGS
{
public:
    class E
    {
    public:
        static MSG_E* IMPORT_EXPORT_ZUD_FAIL(const std::string& what);  // 213054
        static MSG_E* FILE_DOES_NOT_EXIST(const std::string& file);     // 213055
    };
};

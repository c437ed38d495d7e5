/*
 * Each function only builds its message and returns it; posting is left to the caller.
 */
#include "zpgm_userdev_msgs.h"

MSG_E* ZPGM_USERDEV_MSGS::E::IMPORT_EXPORT_ZUD_FAIL(const std::string& what)
{
    // The argument is a bare verb: "import" reads "Fail to import ZUD file".
    return msg_new<MSG_E>(213054, "Fail to %1!s! ZUD file/EZPGM_IMPORT_EXPORT_ZUD_FAIL", what.c_str());
}

MSG_E* ZPGM_USERDEV_MSGS::E::FILE_DOES_NOT_EXIST(const std::string& file)
{
    return msg_new<MSG_E>(213055, "Cannot find Zentrel User-Defined Device or BSDL File %1!s!/EZPGM_FILE_DOES_NOT_EXIST",
                          file.c_str());
}

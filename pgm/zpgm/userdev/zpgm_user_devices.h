// The command line's BSDL import and user-defined device file import and
// export (options bsdl, import_zud, export_zud). A device read in is kept
// in the user's store of user-defined devices (PGM_USER_DEVICE_STORE), so
// later runs find it by its IDCODE when they scan a chain; the framework
// loads that store before its chain scan.
//
// Each returns false after a message when the file is missing, cannot be
// read or written, or the store cannot be saved, so the run fails with it.
#pragma once

#include <string>

class ZPGM_USER_DEVICES
{
public:
    // The user-defined device file type of the file-type catalogue.
    static constexpr short ZUD_FILE_TYPE = 107;

    static bool import_bsdl(const std::string& path);
    // Imports path when import_zud is given (an export given too is not
    // run), else exports the user-defined devices to path with its
    // extension replaced by .zud.
    static bool import_export_zud(const std::string& path, bool import_zud);
};

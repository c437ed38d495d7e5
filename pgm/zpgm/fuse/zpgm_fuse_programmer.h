// Programs the processor fuses of one burn entry directly over JTAG: the
// boot fuse word, the key rows of kak_key and the UAF lockout, then reads
// the secure fuses. The device is found through the JTAG client, opened with
// the twelve fuse instructions claimed and locked until the entry is done.
//
// After key rows are written they are read back (each read-back scan
// returns the row the scan before it addressed) and compared with the key;
// a row that does not hold the key fails the entry. The debug lines name
// the rows and say whether they hold the key, blank or otherwise
// programmed; the key and the rows' contents are never written to them.
#pragma once

#include "hps_fuse_info.h"

#include <string>

class PGM_DEVICE;

class ZPGM_FUSE_PROGRAMMER
{
public:
    // The application name the device is opened with.
    static constexpr const char* APPLICATION = "Zentrel HPS Fuse Program";

    // Programs one burn entry at the chain position (counted from 0) of the
    // named cable; true when every scan, the unlock and the close
    // succeeded. The key words of this copy of info are overwritten and let
    // go; the caller releases its own (HPS_FUSE_INFO_TYPE::release_key) or
    // moves it in.
    static bool fuse_programing(const std::string& cable_name, unsigned position, HPS_FUSE_INFO_TYPE info,
                                const PGM_DEVICE* device);
};

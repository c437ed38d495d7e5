// The user's own user-defined devices, kept between program runs: a
// user-defined device file (pgmio_cdf.h) named user_devices.zud in the
// folder of the numbered per-user settings ($XDG_CONFIG_HOME/zentrel, else
// ~/.config/zentrel). Programs load it before they scan a chain, so a
// device imported from a BSDL or user-defined device file in one run is
// found by its IDCODE in the next; imports save it.
#pragma once

#include <string>

class PGM_USER_DEVICE_STORE
{
public:
    static std::string path();
    // Reads the saved devices into the device index; true when none are
    // saved yet. A broken file is reported and adds nothing.
    static bool load();
    // Writes every user-defined device of the index (the unknown-device
    // records of a chain scan too, so import runs, which scan nothing, are
    // the ones that save), with the devices another run saved meanwhile,
    // replacing the file whole; false after a message. A file there that
    // cannot be read (a folder, too large, broken, a link that leads
    // nowhere) is refused and left as it is, with the reader's message
    // naming it and why: posted once, by load() when that already met the
    // file as it still is.
    static bool save();
    // Whether the store file is there but could not be read (load() or
    // save() posted why): what the index holds of the user's devices is
    // then not the store's.
    static bool refused();
};

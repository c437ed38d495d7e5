// I/O pin-state files (.ips, file type 111): the states a device's pins are
// held in while it is programmed in system (the ISP clamp), with the user's
// names for them. A text file of our own:
//
//   # any line from '#' on is a comment; blank lines are skipped
//   ZENTREL_IPS 1                     first line: the format and its version
//   DEVICE ZB2C1270                   the device the states are for
//   PIN IO3 1 reset_n                 PIN <pin name> <state> [user name]
//   PIN IO7 Z
//
// A state is 0 (low), 1 (high), Z (tri-state) or S (sample and sustain: the
// level the pin showed before ISP entry), in either case. Pin and device
// names are compared ignoring case; a user name is the rest of the line,
// trimmed. Pins the file does not name are held by sample and sustain and
// lose their user names. A pin may also carry the state character its
// device record gives it, as the record writes it ('s', 'z', or 'X' for a pin
// the record leaves undecided); that is the only state a locked pin takes,
// so every pin, locked ones with their user names, is written and reads
// back as it was. A file is refused as a whole (the description
// unchanged, an error text with the line) when the header or the device
// line is missing, it is for another device, a pin is not one of the
// device's or is named twice, a locked pin is given another state than its
// own, a state is unknown, or the file is larger than 1 MiB. A file is
// written beside its name and renamed into place, so a failed write leaves
// the old one. A name that holds a pipe, a device or a folder is neither
// read nor written.
#pragma once

#include <string>

class PGM_JTAG_BSR;

class PGMIO_IPS
{
public:
    static constexpr size_t MAX_FILE_BYTES = 1u << 20;

    // Reads the states of a file's text into the description.
    static bool parse(const std::string& text, const std::string& device_name, PGM_JTAG_BSR& bsr, std::string& error);
    // The file's text for the description's states and names.
    static std::string format(const std::string& device_name, const PGM_JTAG_BSR& bsr);

    static bool read_ips_file(const std::string& path, const std::string& device_name, PGM_JTAG_BSR& bsr,
                              std::string& error);
    // Replaces the file whole (a failed write leaves the old one).
    static bool write_ips_file(const std::string& path, const std::string& device_name, const PGM_JTAG_BSR& bsr,
                               std::string& error);
};

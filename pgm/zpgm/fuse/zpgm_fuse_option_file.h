// The processor boot-fuse option file: a text file of one "key=value" line
// per fuse setting, read into the fuse information of a burn entry.
//
// Each line is trimmed of blanks, tabs, CR and LF and cut at its first blank
// or '/' (so "//" starts a comment); an empty result is skipped. The key is
// the text before the first tab or '='; the value follows the run of
// blanks, tabs and '=' after it. Keys ignore case:
//   device       the device name (only while none is known yet)
//   kak_key      "0x" and 64, 96 or 128 hexadecimal digits (once)
//   uaf_lockout  0 to 3 (while the lockout is still 0)
//   a field name of HPS_BOOT_FUSE_INFO_DATA: a number below 2 to its width,
//                ORed into the boot fuse word (while the field is still 0)
// Numbers are decimal, hexadecimal after "0x" or binary after "b". The file
// must set something: a boot fuse bit, a key or a lockout.
//
// An illegal line is reported with its text, except that the value of a
// kak_key line is withheld: key material never reaches a message.
#pragma once

#include "hps_fuse_info.h"

#include <string>

class ZPGM_FUSE_OPTION_FILE
{
public:
    static constexpr size_t MAX_LINE = 1022;  // a line this long or longer is illegal

    // Reads the file into info and, from a "device" line, device_name;
    // false after a message.
    static bool fuse_option_file(const std::string& path, std::string& device_name, HPS_FUSE_INFO_TYPE& info);
    // Applies one line; false when it is illegal. A line empty after
    // cutting is accepted.
    static bool parse_option_string(const std::string& line, std::string& device_name, HPS_FUSE_INFO_TYPE& info);
    // Splits one line: true with key and value untouched when the cut line
    // is empty; true with both filled for a key and a value; false with both
    // emptied otherwise.
    static bool extract_option_value(const std::string& line, std::string& key, std::string& value);
};

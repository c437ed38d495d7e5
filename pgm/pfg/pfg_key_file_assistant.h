// Key files of bitstream encryption: one key a line, its name, blanks or
// tabs and the key in hexadecimal; empty lines and lines beginning with '#'
// are skipped. A key of B bits is the first B / 4 characters of the value,
// kept as written; further characters and further fields are ignored.
//
// Keys are secret: they stay in the caller's map or result and reach no log
// or message. All failures show only in the results.
#pragma once

#include <map>
#include <string>

using PFG_KEY_MAP = std::map<std::string, std::string>;

class __attribute__((visibility("default"))) PFG_KEY_FILE_ASSISTANT
{
public:
    PFG_KEY_FILE_ASSISTANT() = delete;

    // True for a skipped line (name and key empty) and for a valid entry;
    // false for an entry without value, with a value shorter than
    // key_bits / 4 or whose first key_bits / 4 characters are not all
    // hexadecimal digits (the key is then empty). A line of blanks and tabs
    // only is skipped.
    static bool parse_key_file_line(const std::string& line, unsigned key_bits, std::string& name,
                                    std::string& key);
    // True when the file, a regular one, was read to its end, held at least
    // one line and no invalid entry (a pipe, a device or a file above 16 MiB
    // gives false unread). The first entry of a name wins; a skipped line
    // stands for the empty name. Entries before an invalid line stay in keys.
    static bool parse_key_file(const std::string& file, unsigned key_bits, PFG_KEY_MAP& keys);
    // The key of that name; empty when the file does not read or lacks it.
    static std::string get_key_from_key_file(const std::string& file, const std::string& name, unsigned key_bits);
    // Writes name, a tab and key a line, in name order (a blank before a
    // name that begins with '#' or "ZTLZ"). The file is made readable by its owner
    // only and replaced whole, or not at all: false when it could not be
    // written, a name or key holds a blank, a tab or a line break, or an
    // entry has a key without name or a name without key (either would
    // make the file unreadable).
    static bool write_key_file(const std::string& file, const PFG_KEY_MAP& keys);
};

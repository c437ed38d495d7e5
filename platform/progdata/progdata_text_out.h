// Text written as it is made: in blocks to a file that replaces its target
// only when committed (a failed or abandoned writer leaves no part of it),
// or gathered into a string.
#pragma once

#include "filepaths.h"

#include <memory>
#include <string>
#include <string_view>

class PROGDATA_TEXT_OUT
{
public:
    // Into a string (text()).
    PROGDATA_TEXT_OUT();
    // Into a new file beside path; a private file (key material) is the
    // owner's alone (0600) from its creation on.
    explicit PROGDATA_TEXT_OUT(const std::string& path, bool private_file = false);

    void put(const char* text, size_t size);
    void put(std::string_view text) { put(text.data(), text.size()); }
    void put(char c) { put(&c, 1); }

    // The file: written whole and renamed over its target; false when any
    // write failed. The string: always true.
    bool commit();
    // The text gathered into the string.
    std::string& text() { return m_buffer; }

private:
    void flush();

    std::unique_ptr<FIO_REPLACING_FILE> m_file;
    std::string m_buffer;
    bool m_good = true;
};

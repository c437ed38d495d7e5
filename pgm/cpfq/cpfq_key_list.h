// CPFQ_KEY_LIST: one of the security dialog's two lists of named keys (key
// 1 or key 2), with the key files it is read from and written to. A key
// file holds one key a line: the name, blanks or tabs, and the key as
// exactly key-width hexadecimal digits (anything after it is ignored);
// empty lines, lines of blanks and lines beginning with '#' are skipped. A
// longer key is cut with a message, a shorter or non-hexadecimal one
// refused with a message; names may repeat. Written, each entry is the
// name, a tab, the key and a line feed.
//
// A key file is written beside its name and renamed into place, readable by
// its owner only; key digits are overwritten before a list lets them go and
// never reach a message.
#pragma once

#include "filepaths.h"
#include "pgm_chain_element.h"

#include <string>
#include <vector>

struct CPFQ_KEY_ENTRY
{
    std::string name;
    std::string value;
};

class CPFQ_KEY_LIST
{
public:
    // key_bits: the device's key length; 0 takes no key from a file.
    CPFQ_KEY_LIST(unsigned key_bits, PGM_AES_KEY_TYPE type);
    ~CPFQ_KEY_LIST();
    CPFQ_KEY_LIST(const CPFQ_KEY_LIST&) = delete;
    CPFQ_KEY_LIST& operator=(const CPFQ_KEY_LIST&) = delete;

    unsigned key_width() const { return m_key_width; }
    const std::vector<CPFQ_KEY_ENTRY>& entries() const { return m_entries; }
    void add(const std::string& name, const std::string& value);
    // A key text the window kept for the file: taken as "KEY1" (in either
    // list) when it has the key's width, else left out; its characters are
    // not checked.
    void set_key_text(const std::string& text);
    void remove(size_t index);
    // The entry at index takes a new name and key (the old key overwritten).
    void replace(size_t index, const std::string& name, const std::string& value);
    void clear();

    // One line of a key file; a refused line shows its message over parent
    // and adds nothing.
    void parse_key_file_line(const std::string& line, void* parent);
    // Every line of the file in turn; a file that is missing, unreadable or
    // no regular file adds nothing and shows nothing.
    void read_key_file(const FIO_PATH& path, void* parent);
    // False when the file could not be written (a pipe or a device is not
    // written); an existing one then stays.
    bool write_key_file(const FIO_PATH& path) const;

private:
    unsigned m_key_width;
    const char* m_key_number;  // "1" or "2", as the messages name the key
    std::vector<CPFQ_KEY_ENTRY> m_entries;
};

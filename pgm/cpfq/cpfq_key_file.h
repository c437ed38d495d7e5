// Keys of a conversion setup's encrypted SRAM object file, read from the key
// files the setup names (the setup holds key names and files, never key
// values). A key file holds one key a line: the key name, blanks or tabs,
// and the key as exactly get_key_length() / 4 hexadecimal digits; empty
// lines and lines beginning with '#' are skipped, and names match in any
// case. Every key found is written to its slot and its confirmation slot.
// No key digit is ever shown, posted or logged here.
#pragma once

#include "filepaths.h"
#include "pgm_chain_element.h"

#include <string>

// A key file is read through the file-path layer's reader: a regular file
// of at most 1 MiB, a line as long as the file (a long line is the line
// reader's to refuse, with its message).
constexpr uint64_t CPFQ_KEY_FILE_MAX_BYTES = 1u << 20;
constexpr FIO_LINE_LIMITS CPFQ_KEY_FILE_LIMITS = {.max_bytes = CPFQ_KEY_FILE_MAX_BYTES,
                                                  .max_line = CPFQ_KEY_FILE_MAX_BYTES};

// What a setup names for one file's keys.
struct CPFQ_SETUP_KEYS
{
    std::string key1_name;
    std::string key2_name;
    std::string key_file1;
    std::string key_file2;
};

// One key-file line into the key of the type: true when its value has
// exactly the key's digits, all hexadecimal. A refused value leaves the
// key empty (never partly written); an empty or comment line is true and
// changes nothing.
bool cpfq_set_key_value(const std::string& line, PGM_AES_KEY_TYPE type, PGM_CHAIN_ELEMENT& element);

// Loads the keys the setup names into the element (n_keys: 1 or 2 the
// device takes), posting each problem as an error of the window's catalog;
// the extra-key note (a second key named for a one-key device) is shown
// over parent. The element gets a fresh initialisation vector in every
// case. True when every needed key was found and loaded.
bool cpfq_setup_ekp_keys(const CPFQ_SETUP_KEYS& keys, unsigned n_keys, PGM_CHAIN_ELEMENT& element, void* parent);

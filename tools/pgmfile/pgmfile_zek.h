// pgmfile's encryption-key files (pgmfile_zek.cpp).
#pragma once

#include <string>

// A .zek holding the key of 64 hexadecimal digits under the pass phrase of
// the password file (its first line); 0, or the tool's exit status.
int pgmfile_make_zek(const std::string& key_hex, const std::string& password_file, const std::string& output);

// Server passwords are kept only as a salted hash (PBKDF2 over SHA-256), so
// neither the bench file nor the per-user state holds one in clear.
#pragma once

#include <string>

// A fresh random salt, as hexadecimal digits.
std::string jtaglink_new_salt();
// The hash of the password under the salt, as hexadecimal digits.
std::string jtaglink_password_hash(const std::string& password, const std::string& salt);
// Compares in time independent of where the texts differ.
bool jtaglink_password_matches(const std::string& password, const std::string& salt, const std::string& hash);

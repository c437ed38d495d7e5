// File-system helpers of the part verification: existence (also of wildcard
// patterns), directory trees, the current directory, and a directory walk in
// the manner of the _finddata_t search functions.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <sys/stat.h>

#include "osiface.h"

class SPPV_FIO_PATH;

// The search record is the operating-system interface's _finddata_t: only
// the attribute word, the last-write time, the size and the name are filled.
// The attribute word is 16 for a directory, 1 for a file its owner may not
// write, else 0.

class SPPV_FIO_FILE_SYSTEM {
public:
    static constexpr int k_max_path = 1024;

    static bool status(const char* path, struct stat* record);
    static bool status(const std::string& path, struct stat* record);
    static bool status(const SPPV_FIO_PATH& path, struct stat* record);
    static bool exists(const char* path);
    static bool exists(const std::string& path);
    static bool exists(const SPPV_FIO_PATH& path);
    static bool create(const std::string& directory);
    static int mkdir(const char* path);
    static std::string get_current_directory();
    static bool get_current_directory(char* buffer, unsigned long size);
    static bool set_current_directory(const std::string& directory);
    static int change_current_directory(const char* directory);

    // Every output buffer may be null; each must hold the whole path.
    static void splitpath(const char* path, char* drive, char* directory, char* base, char* extension);
    static void makepath(char* buffer, const char* drive, const char* directory, const char* base,
                         const char* extension);

    static long findfirst(const char* pattern, _finddata_t* record);
    static int findnext(long handle, _finddata_t* record);
    static int findclose(long handle);
    static bool same_file(const char* name, const char* pattern);

    // Internal error for a path text of 1024 characters or more.
    static void check_path_length(const std::string& text);
};

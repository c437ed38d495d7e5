// A path value that keeps its full text and its components (drive,
// directory, base name, extension), so that one component can be replaced and
// the new full text read back. Paths are shorter than 1024 characters.
#pragma once

#include <string>

class SPPV_FIO_PATH {
public:
    enum FILE_COMPONENTS {
        FILE_COMPONENT_DRIVE = 1,
        FILE_COMPONENT_DIRECTORY = 2,
        FILE_COMPONENT_DRIVE_DIRECTORY = 3,
        FILE_COMPONENT_BASE = 4,
        FILE_COMPONENT_EXTENSION = 8,
        FILE_COMPONENT_BASE_EXTENSION = 12,
    };

    SPPV_FIO_PATH();
    SPPV_FIO_PATH(const char* text);
    SPPV_FIO_PATH(const std::string& text);
    SPPV_FIO_PATH(const SPPV_FIO_PATH& other);
    // A directory and a file name.
    SPPV_FIO_PATH(const std::string& directory, const std::string& file);
    SPPV_FIO_PATH& operator=(const SPPV_FIO_PATH& other);

    void split_full_path(const char* text);

    std::string fullpath() const;
    operator const char*() const;
    operator std::string() const;
    std::string directory() const;
    std::string full_directory() const;
    std::string base() const;
    std::string extension() const;
    std::string filename() const;
    std::string drive() const;
    bool has_drive() const;
    std::string get_path_components(int mask) const;
    int levels() const;
    std::string operator[](int index) const;
    bool absolute() const;
    bool relative() const;
    bool unc() const;

    static char default_path_separator();
    static int os_specific_comparison(const std::string& a, const std::string& b);
    static bool is_path_length_within_operating_system_limits(const std::string& text);

    void drive(const std::string& text);
    void directory(const std::string& text);
    void base(const std::string& text);
    void extension(const std::string& text);
    void filename(const std::string& text);
    void path_separator(char separator);
    std::string sync_path_separators(const std::string& text) const;
    void make_path(FILE_COMPONENTS component, const std::string& text);

    void become_simplified();
    void become_absolute(const std::string& base_directory);
    std::string get_relative_to(const std::string& directory) const;

    bool operator==(const SPPV_FIO_PATH& other) const;
    bool operator==(const std::string& other) const;
    bool operator!=(const SPPV_FIO_PATH& other) const;
    bool operator!=(const std::string& other) const;

private:
    void rebuild();
    void check_length() const;
    void set_directory_text(const std::string& text);

    std::string m_full_path;
    std::string m_drive;
    std::string m_directory;
    std::string m_base;
    std::string m_extension;
    char m_separator;
};

// The text made absolute against the current working directory.
std::string sppv_absolute_path(const std::string& text);

#include "sppv_fio_file_system.h"

#include "sppv_fio_path.h"
#include "sppv_msgs.h"
#include "sppv_text.h"

#include "osiface.h"

#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>

namespace {

const char* const k_source = "pgm/sppv/sppv_fio";

// State of one wildcard search, owned by the caller between findfirst and
// findclose.
struct SEARCH_HANDLE {
    char pattern[SPPV_FIO_FILE_SYSTEM::k_max_path];
    char directory[SPPV_FIO_FILE_SYSTEM::k_max_path];
    DIR* stream;
};

bool has_wildcards(const char* text)
{
    const size_t length = strnlen(text, SPPV_FIO_FILE_SYSTEM::k_max_path);
    for (size_t i = 0; i < length; ++i)
        if (text[i] == '*' || text[i] == '?')
            return true;
    return false;
}

void copy_text(char* out, const std::string& text)
{
    if (out != nullptr)
        std::memcpy(out, text.c_str(), text.size() + 1);
}

bool match(const char* name, size_t name_length, const char* pattern, size_t pattern_length)
{
    // Iterative wildcard match with one backtracking point for the last '*'.
    size_t n = 0, p = 0, star = std::string::npos, resume = 0;
    while (n < name_length) {
        if (p < pattern_length && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern_length && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern_length && pattern[p] == '*')
        ++p;
    return p == pattern_length;
}

} // namespace

void SPPV_FIO_FILE_SYSTEM::check_path_length(const std::string& text)
{
    if (SPPV_FIO_PATH::is_path_length_within_operating_system_limits(text))
        return;
    const std::string message =
        sppv_format("Path name is too long -- must be shorter than %d characters", k_max_path) + "\n" + text + "\n";
    sppv_internal_error(message.c_str(), k_source, __LINE__);
}

bool SPPV_FIO_FILE_SYSTEM::status(const char* path, struct stat* record)
{
    if (path == nullptr || strnlen(path, k_max_path) >= static_cast<size_t>(k_max_path))
        return false;
    return ::stat(path, record) == 0;
}

bool SPPV_FIO_FILE_SYSTEM::status(const std::string& path, struct stat* record)
{
    return status(path.c_str(), record);
}

bool SPPV_FIO_FILE_SYSTEM::status(const SPPV_FIO_PATH& path, struct stat* record)
{
    return status(path.fullpath(), record);
}

bool SPPV_FIO_FILE_SYSTEM::exists(const char* path)
{
    if (path == nullptr)
        return false;
    if (has_wildcards(path)) {
        _finddata_t record {};
        const long handle = findfirst(path, &record);
        if (handle == -1)
            return false;
        if (handle != 0)
            findclose(handle);
        return true;
    }
    return osi_exists(path) == 1;
}

bool SPPV_FIO_FILE_SYSTEM::exists(const std::string& path)
{
    return exists(path.c_str());
}

bool SPPV_FIO_FILE_SYSTEM::exists(const SPPV_FIO_PATH& path)
{
    return exists(path.fullpath());
}

bool SPPV_FIO_FILE_SYSTEM::create(const std::string& directory)
{
    if (directory.empty())
        return false;
    std::string text = directory;
    if (text.back() != '/')
        text += '/';
    const SPPV_FIO_PATH path(text);
    std::string prefix = path.absolute() ? "/" : "";
    for (int i = 0; i < path.levels(); ++i) {
        prefix += path[i];
        if (!exists(prefix) && mkdir(prefix.c_str()) != 0)
            break;
        prefix += '/';
    }
    return exists(text);
}

int SPPV_FIO_FILE_SYSTEM::mkdir(const char* path)
{
    if (path == nullptr || strnlen(path, k_max_path) >= static_cast<size_t>(k_max_path))
        return -1;
    return ::mkdir(path, 0777) == 0 ? 0 : -1;
}

std::string SPPV_FIO_FILE_SYSTEM::get_current_directory()
{
    char buffer[k_max_path];
    if (!get_current_directory(buffer, sizeof buffer))
        return std::string();
    return buffer;
}

bool SPPV_FIO_FILE_SYSTEM::get_current_directory(char* buffer, unsigned long size)
{
    return buffer != nullptr && ::getcwd(buffer, size) != nullptr;
}

bool SPPV_FIO_FILE_SYSTEM::set_current_directory(const std::string& directory)
{
    return change_current_directory(directory.c_str()) == 0;
}

int SPPV_FIO_FILE_SYSTEM::change_current_directory(const char* directory)
{
    return ::chdir(directory);
}

void SPPV_FIO_FILE_SYSTEM::splitpath(const char* path, char* drive, char* directory, char* base, char* extension)
{
    std::string rest = path != nullptr ? path : "";
    std::string drive_part;
    if (rest.size() >= 2 && rest[1] == ':') {
        drive_part = rest.substr(0, 2);
        rest.erase(0, 2);
    }
    const size_t last_separator = rest.find_last_of("/\\");
    const size_t name_start = last_separator == std::string::npos ? 0 : last_separator + 1;
    const size_t dot = rest.rfind('.');
    const size_t extension_start = dot != std::string::npos && dot >= name_start ? dot : rest.size();
    copy_text(drive, drive_part);
    copy_text(directory, rest.substr(0, name_start));
    copy_text(base, rest.substr(name_start, extension_start - name_start));
    copy_text(extension, rest.substr(extension_start));
}

void SPPV_FIO_FILE_SYSTEM::makepath(char* buffer, const char* drive, const char* directory, const char* base,
                                    const char* extension)
{
    std::string text;
    if (drive != nullptr && *drive != '\0') {
        text += drive[0];
        text += ':';
    }
    if (directory != nullptr && *directory != '\0') {
        text += directory;
        if (text.back() != '/' && text.back() != '\\')
            text += '/';
    }
    if (base != nullptr)
        text += base;
    if (extension != nullptr && *extension != '\0') {
        if (*extension != '.')
            text += '.';
        text += extension;
    }
    copy_text(buffer, text);
}

long SPPV_FIO_FILE_SYSTEM::findfirst(const char* pattern, _finddata_t* record)
{
    const std::string text = pattern != nullptr ? pattern : "";
    check_path_length(text);
    if (!has_wildcards(text.c_str())) {
        struct stat found {};
        const int result = osi_status(text.c_str(), &found);
        if (result != 0)
            return result;
        const size_t slash = text.rfind('/');
        const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
        std::memset(record, 0, sizeof *record);
        std::strncpy(record->name, name.c_str(), sizeof record->name - 1);
        record->attrib = S_ISDIR(found.st_mode) ? 16u : (found.st_mode & S_IWUSR) ? 0u : 1u;
        record->time_write = found.st_mtime;
        record->size = static_cast<uint64_t>(found.st_size);
        return 0;
    }
    const size_t slash = text.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : text.substr(0, slash);
    if (directory.size() > static_cast<size_t>(k_max_path - 1)) {
        const std::string message = sppv_format("The name %s exceeds %d characters", directory.c_str(), k_max_path);
        sppv_internal_error(message.c_str(), k_source, __LINE__);
    }
    DIR* stream = ::opendir(directory.empty() ? "/" : directory.c_str());
    if (stream == nullptr)
        return -1;
    auto* handle = new SEARCH_HANDLE;
    std::strncpy(handle->pattern, text.c_str(), sizeof handle->pattern - 1);
    handle->pattern[sizeof handle->pattern - 1] = '\0';
    std::strncpy(handle->directory, directory.c_str(), sizeof handle->directory - 1);
    handle->directory[sizeof handle->directory - 1] = '\0';
    handle->stream = stream;
    const long id = reinterpret_cast<long>(handle);
    if (findnext(id, record) != 0) {
        findclose(id);
        return -1;
    }
    return id;
}

int SPPV_FIO_FILE_SYSTEM::findnext(long handle, _finddata_t* record)
{
    if (handle == 0 || handle == 1 || handle == -1)
        return -1;
    auto* search = reinterpret_cast<SEARCH_HANDLE*>(handle);
    const bool here = std::strcmp(search->directory, ".") == 0;
    while (const dirent* entry = ::readdir(search->stream)) {
        if (here && std::strlen(entry->d_name) > static_cast<size_t>(k_max_path - 1)) {
            const std::string message = sppv_format("The filename %s exceeds %d characters", entry->d_name, k_max_path);
            sppv_internal_error(message.c_str(), k_source, __LINE__);
        }
        const std::string candidate =
            here ? std::string(entry->d_name) : std::string(search->directory) + "/" + entry->d_name;
        if (candidate.size() > static_cast<size_t>(k_max_path - 1) ||
            !same_file(candidate.c_str(), search->pattern))
            continue;
        if (findfirst(candidate.c_str(), record) == 0)
            return 0;
    }
    return -1;
}

int SPPV_FIO_FILE_SYSTEM::findclose(long handle)
{
    if (handle == 0 || handle == 1 || handle == -1)
        return -1;
    auto* search = reinterpret_cast<SEARCH_HANDLE*>(handle);
    ::closedir(search->stream);
    delete search;
    return 1;
}

bool SPPV_FIO_FILE_SYSTEM::same_file(const char* name, const char* pattern)
{
    if (name == nullptr || pattern == nullptr)
        return false;
    return match(name, strnlen(name, k_max_path), pattern, strnlen(pattern, k_max_path));
}

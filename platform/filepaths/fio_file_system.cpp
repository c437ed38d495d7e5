/*
 * Wraps the system's file calls so that they report failure by their result instead of throwing,
 * and offers a wildcard search by handle. A search reads the whole folder at the start, keeps the
 * sorted matching names under its handle and looks each one up only when it is delivered. Searches
 * sit in one shared table behind a lock, and a handle from findfirst stays there until findclose.
 */
#include "filepaths.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// '*' matches any run of characters, '?' any one; everything else itself.
bool wildcard_match(const char* name, const char* pattern)
{
    // The last '*' seen and the place in the name where its run ends at present; on a mismatch the
    // run grows by one character and matching restarts behind the star. With "abab" and "*ab", the
    // first "ab" uses up the pattern too early, so the run grows to "ab" and the second one
    // matches.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name)
    {
        // The star is tested before the literal comparison, so a '*' in the pattern stays a
        // wildcard even where the name itself has that character.
        if (*pattern == '*')
        {
            star = pattern++;
            resume = name;
        }
        else if (*pattern == '?' || *pattern == *name)
        {
            ++pattern;
            ++name;
        }
        else if (star)
        {
            pattern = star + 1;
            name = ++resume;
        }
        else
            return false;
    }
    // The name is used up, and only stars can still match nothing: "a*" accepts "a", "a?" does
    // not.
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

struct FIND_STATE
{
    std::string folder;  // with a closing '/', or empty for the working folder
    // Fixed when the search starts: a file created later is not found, and next only moves
    // forward.
    std::vector<std::string> names;
    size_t next = 0;
};

// Open searches by handle; 0, 1 and -1 are never handed out.
std::mutex g_find_lock;
std::map<long, FIND_STATE> g_finds;
long g_next_handle = 2;

std::vector<std::string> matching_names(const std::string& folder, const std::string& pattern)
{
    std::vector<std::string> names;
    // A folder that cannot be opened gives no names, so findfirst answers as it does when nothing
    // matches.
    DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
    if (!listing)
        return names;
    while (dirent* entry = readdir(listing))
    {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        if (wildcard_match(entry->d_name, pattern.c_str()))
            names.push_back(entry->d_name);
    }
    closedir(listing);
    // readdir promises no order; sorting makes the order of delivery repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

bool fill_record(const std::string& path, const std::string& name, _finddata_t* record)
{
    struct stat info;
    // stat follows links, so a link whose target is gone fails here and is skipped by
    // deliver_next. The record is still untouched at that point.
    if (::stat(path.c_str(), &info) != 0)
        return false;
    // Clearing the whole record also ends the name with a zero: strncpy below writes at most one
    // byte less than the array holds, and cuts a longer name.
    std::memset(record, 0, sizeof(*record));
    if (S_ISDIR(info.st_mode))
        record->attrib = 16;
    else if (!(info.st_mode & S_IWUSR))
        record->attrib = 1;
    record->time_write = info.st_mtime;
    record->size = static_cast<uint64_t>(info.st_size);
    std::strncpy(record->name, name.c_str(), sizeof(record->name) - 1);
    return true;
}

// Delivers the next match that still exists; false when none is left.
bool deliver_next(FIND_STATE& state, _finddata_t* record)
{
    while (state.next < state.names.size())
    {
        // The position moves on before the file is looked up, so a vanished file is passed over
        // once and not tried again.
        const std::string& name = state.names[state.next++];
        if (fill_record(state.folder + name, name, record))
            return true;
    }
    return false;
}

}  // namespace

bool FIO_FILE_SYSTEM::exists(const char* path)
{
    struct stat info;
    return path && path[0] && ::stat(path, &info) == 0;
}

bool FIO_FILE_SYSTEM::exists(const std::string& path)
{
    return exists(path.c_str());
}

bool FIO_FILE_SYSTEM::status(const char* path, struct stat* record)
{
    return path && path[0] && record && ::stat(path, record) == 0;
}

bool FIO_FILE_SYSTEM::status(const std::string& path, struct stat* record)
{
    return status(path.c_str(), record);
}

FILE* FIO_FILE_SYSTEM::fopen(const char* path, const char* mode)
{
    // A failed open leaves errno set by the system, which FIO_REPLACING_FILE reads to tell a name
    // already taken from other causes.
    return path && mode ? std::fopen(path, mode) : nullptr;
}

FILE* FIO_FILE_SYSTEM::fopen(const std::string& path, const char* mode)
{
    return fopen(path.c_str(), mode);
}

std::string FIO_FILE_SYSTEM::get_current_directory()
{
    std::error_code error;
    fs::path folder = fs::current_path(error);
    return error ? std::string() : folder.string();
}

bool FIO_FILE_SYSTEM::set_current_directory(const std::string& directory)
{
    return !directory.empty() && chdir(directory.c_str()) == 0;
}

bool FIO_FILE_SYSTEM::create(const std::string& directory)
{
    if (directory.empty())
        return false;
    std::error_code error;
    fs::create_directories(directory, error);
    // The answer is whether the folder stands there now, so one that existed before counts as
    // success.
    return fs::is_directory(directory, error);
}

bool FIO_FILE_SYSTEM::mkdir(const std::string& directory)
{
    if (directory.empty())
        return false;
    std::error_code error;
    // Makes one level only, so a missing parent is a failure. An existing folder sets no error and
    // counts as success.
    fs::create_directory(directory, error);
    return !error && fs::is_directory(directory, error);
}

bool FIO_FILE_SYSTEM::remove(const std::string& path)
{
    std::error_code error;
    // A path that names nothing gives false without an error, and a folder is removed only when it
    // is empty.
    return !path.empty() && fs::remove(path, error);
}

bool FIO_FILE_SYSTEM::rename(const std::string& from, const std::string& to)
{
    // An existing target file is replaced in one step, which FIO_REPLACING_FILE::commit relies on;
    // it also reads errno after a failure. Both names have to be on the same file system.
    return !from.empty() && !to.empty() && std::rename(from.c_str(), to.c_str()) == 0;
}

long FIO_FILE_SYSTEM::findfirst(const char* pattern, _finddata_t* record)
{
    if (!pattern || !pattern[0] || !record)
        return -1;
    // Only the last level may hold wildcards: "logs/a*.txt" lists "logs/" and matches "a*.txt",
    // while a '*' in the folder part is taken literally.
    FIO_PATH path(pattern);
    FIND_STATE state;
    state.folder = path.directory();
    state.names = matching_names(state.folder, path.filename());
    if (!deliver_next(state, record))
        return -1;
    // Until here the search is local to this call, so the folder is read without the lock. With no
    // match no handle is made, and there is nothing to close.
    std::lock_guard<std::mutex> guard(g_find_lock);
    long handle = g_next_handle++;
    g_finds[handle] = std::move(state);
    return handle;
}

int FIO_FILE_SYSTEM::findnext(long handle, _finddata_t* record)
{
    // Held during delivery too, since findclose on another thread could otherwise erase the search
    // in use.
    std::lock_guard<std::mutex> guard(g_find_lock);
    auto search = g_finds.find(handle);
    if (search == g_finds.end() || !record)
        return -1;
    // Running out of names does not close the search; its entry stays until findclose.
    return deliver_next(search->second, record) ? 0 : -1;
}

int FIO_FILE_SYSTEM::findclose(long handle)
{
    std::lock_guard<std::mutex> guard(g_find_lock);
    return g_finds.erase(handle) ? 0 : -1;
}

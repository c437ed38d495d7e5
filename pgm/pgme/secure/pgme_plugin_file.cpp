#include "pgme_plugin_file.h"

#include "filepaths.h"
#include "threads.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace {

// Whether a user other than this one (or root) could change the entry: it
// is another user's, or its group or others may write it. Others may add
// to a folder with the sticky bit (/tmp) but not replace what is ours, so
// its write bits alone do not count.
bool changeable_by_others(const std::string& path)
{
    struct stat status = {};
    if (stat(path.c_str(), &status) != 0)
        return true;
    if (status.st_uid != 0 && status.st_uid != geteuid())
        return true;
    const bool sticky_folder = S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) != 0;
    return !sticky_folder && (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// The file and every folder above it: whoever may change a folder may put
// another file (or link) in the plug-in's place.
bool path_changeable_by_others(const std::filesystem::path& file)
{
    if (changeable_by_others(file.string()))
        return true;
    for (std::filesystem::path folder = file.parent_path();; folder = folder.parent_path())
    {
        if (changeable_by_others(folder.string()))
            return true;
        if (folder == folder.root_path())
            return false;
    }
}

}  // namespace

PGME_PLUGIN_FILE pgme_check_plugin_file(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return PGME_PLUGIN_FILE::NOT_ABSOLUTE;
    if (!FIO_FILE_SYSTEM::exists(path))
        return PGME_PLUGIN_FILE::MISSING;
    // Both the path as named and where its links lead are checked: a link
    // in a folder others may write can be pointed elsewhere.
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr || path_changeable_by_others(path) ||
        path_changeable_by_others(resolved))
        return PGME_PLUGIN_FILE::WRITABLE_BY_OTHERS;
    if (thr_drl_is_loadable(path.c_str()) != 1)
        return PGME_PLUGIN_FILE::NOT_LOADABLE;
    return PGME_PLUGIN_FILE::ACCEPTABLE;
}

#include "pgme_plugin_file.h"

#include "filepaths.h"
#include "threads.h"

#include <sys/stat.h>

PGME_PLUGIN_FILE pgme_check_plugin_file(const std::string& path)
{
    if (path.empty() || path[0] != '/')
        return PGME_PLUGIN_FILE::NOT_ABSOLUTE;
    if (!FIO_FILE_SYSTEM::exists(path))
        return PGME_PLUGIN_FILE::MISSING;
    struct stat status = {};
    if (stat(path.c_str(), &status) != 0 || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return PGME_PLUGIN_FILE::WRITABLE_BY_OTHERS;
    if (thr_drl_is_loadable(path.c_str()) != 1)
        return PGME_PLUGIN_FILE::NOT_LOADABLE;
    return PGME_PLUGIN_FILE::ACCEPTABLE;
}

/*
 * Existence and status both come from one stat call, which follows symbolic links.
 */
#include "osiface.h"

#include <cerrno>

extern "C" int osi_exists(const char* path)
{
    struct stat status;
    return osi_status(path, &status) == 0 ? 1 : 0;
}

extern "C" int osi_status(const char* path, struct stat* status)
{
    if (path == nullptr || status == nullptr)
        return EINVAL;
    // stat fills a local, so a failure cannot touch the caller's record.
    struct stat found;
    if (::stat(path, &found) != 0)
        return errno != 0 ? errno : ENOENT;
    *status = found;
    return 0;
}

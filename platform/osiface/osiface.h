// Operating-system queries of the outside interface library: whether a path
// names something that exists, and its status record. Only what the part
// verification calls is here.
#pragma once

#include <sys/stat.h>

extern "C" {

// 1 when the path names an existing file or directory, else 0 (also for a
// null path).
int osi_exists(const char* path);

// 0 when the path exists, with the status record (kind, permissions,
// modification time, size) filled; otherwise the system's error number
// (never 0), and the record is left alone. A null path or record is EINVAL.
int osi_status(const char* path, struct stat* status);

}

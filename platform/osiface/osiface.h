// Operating-system queries of the outside interface library: whether a path
// names something that exists, its status record, and the record of a
// directory search in the manner of _findfirst/_findnext (the file-path
// layer and the part verification's file helpers both fill it).
#pragma once

#include <cstdint>
#include <ctime>
#include <sys/stat.h>

// Search record; only the attribute word, the times, the size and the name
// are filled.
struct _finddata_t
{
    uint32_t attrib;
    std::time_t time_create;
    std::time_t time_access;
    std::time_t time_write;
    uint64_t size;
    char name[260];
};

extern "C" {

// 1 when the path names an existing file or directory, else 0 (also for a
// null path).
int osi_exists(const char* path);

// 0 when the path exists, with the status record (kind, permissions,
// modification time, size) filled; otherwise the system's error number
// (never 0), and the record is left alone. A null path or record is EINVAL.
int osi_status(const char* path, struct stat* status);

}

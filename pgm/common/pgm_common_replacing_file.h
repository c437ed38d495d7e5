// A file written beside its target and renamed into place once it is whole,
// so a failed or cut-off write (a full disk, a file-size limit, a crash)
// leaves the old file as it was. Not exported.
#pragma once

#include "pgm_common_internal.h"

#include <cstdio>
#include <string>

class PGM_COMMON_HIDDEN PGM_COMMON_REPLACING_FILE
{
public:
    // Opens the new file beside target (beside the file a link names: the
    // link stays); out() is null when that fails. A target that is a device
    // or a pipe, or a writable file in a folder that takes no new file, is
    // written in place.
    explicit PGM_COMMON_REPLACING_FILE(const std::string& target);
    // Removes the new file unless it was committed.
    ~PGM_COMMON_REPLACING_FILE();
    PGM_COMMON_REPLACING_FILE(const PGM_COMMON_REPLACING_FILE&) = delete;
    PGM_COMMON_REPLACING_FILE& operator=(const PGM_COMMON_REPLACING_FILE&) = delete;

    FILE* out() const { return m_out; }
    // Writes size bytes; false when they did not all go out.
    bool write(const void* data, size_t size);
    bool write(const std::string& text) { return write(text.data(), text.size()); }
    // Flushes, syncs and closes the new file, gives it the permissions of the
    // file it replaces and renames it over the target; false when any of it
    // failed (the target is then untouched).
    bool commit();

private:
    std::string m_target;
    std::string m_path;
    FILE* m_out = nullptr;
    bool m_in_place = false;
    bool m_failed = false;
    bool m_committed = false;
};

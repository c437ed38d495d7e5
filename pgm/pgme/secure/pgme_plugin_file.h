// Whether a key-provisioning plug-in library may be loaded. Its code runs
// with the user's rights, so it is taken only by an absolute path (never
// searched for) and only from an existing file that no other user may
// change or put another in the place of (the file and every folder above
// it, as named and as its links resolve, are this user's or root's and
// without group or world write permission; a sticky folder such as /tmp
// may be world-writable) and that the loader can load. The engine's plug-in start and the command line's plug-in tester
// both judge a file so.
#pragma once

#include <string>

enum class PGME_PLUGIN_FILE
{
    ACCEPTABLE,
    NOT_ABSOLUTE,
    MISSING,
    WRITABLE_BY_OTHERS,
    NOT_LOADABLE,
};

PGME_PLUGIN_FILE pgme_check_plugin_file(const std::string& path);

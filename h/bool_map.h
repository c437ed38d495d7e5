// BOOL_MAP: a set of named booleans, such as the named options of an SRAM
// object file that the programming-data library puts on a chain element.
// Names match exactly, letter case included.
//
// get_value reports its failures as internal errors with the module tag of
// the deliverable that reads the map: define PGM_DDB_MODULE_TAG for all of
// its units ("PGME" in the engine, "PFG" in the generator window library).
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "messaging.h"

#ifndef PGM_DDB_MODULE_TAG
#define PGM_DDB_MODULE_TAG "PGM_DDB"
#endif

class BOOL_MAP : public std::map<std::string, bool>
{
public:
    // The value stored under name. found, when given, tells whether the name
    // is present. A missing name gives default_value when tolerate_missing
    // is set and is an internal error otherwise; so is a name of 0 or more
    // than 255 characters. Hidden, so each deliverable reports with its own
    // module tag.
    __attribute__((visibility("hidden"))) bool get_value(std::string name, bool* found,
                                                         bool tolerate_missing,
                                                         bool default_value) const;
};

inline bool BOOL_MAP::get_value(std::string name, bool* found, bool tolerate_missing,
                                bool default_value) const
{
    static const char source[] = "pgm_ddb_struct_auto_export.h";
    if (name.empty() || name.size() > 255)
        MSG_INTERNAL_ERROR::report("name.size() > 0 && name.size() < 256", PGM_DDB_MODULE_TAG,
                                   source, __LINE__);
    if (found)
        *found = false;
    const auto entry = find(name);
    if (entry != end())
    {
        if (found)
            *found = true;
        return entry->second;
    }
    if (tolerate_missing)
        return default_value;
    char text[4096];
    std::snprintf(text, sizeof text, "Cannot locate name %s", name.c_str());
    MSG_INTERNAL_ERROR::report(text, PGM_DDB_MODULE_TAG, source, __LINE__);
}

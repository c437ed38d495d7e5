// OVERRIDE: named sections of key/value pairs that supply or correct
// per-device data of the flash kinds (sector layouts, CFI table bytes).
// Sections loaded from files are searched before the built-in ones and live
// until the process ends. An OVERRIDE object is a lookup cursor.
#pragma once

#include <cstdint>

class OVERRIDE
{
public:
    struct KEY
    {
        const char* key;
        const char* value;
    };
    struct SECTION
    {
        const char* name;
        const char* file_name;  // null for a built-in section
        const KEY* keys;        // ended by a null key; null when none yet
    };

    OVERRIDE();
    ~OVERRIDE();

    static bool load_file(const char* path);
    static bool load_files(const char* directory, const char* prefix);

    bool select_section(const char* name);
    bool select_section(const SECTION* table, const char* name);
    const char* next_key(bool first);
    const char* get_value(const char* key);
    // The file the selected section came from; null when built in or none.
    const char* section_file_name() const;

    static char* alloc_and_copy(const char* text);

    // Loaded sections, ended by a null name; never freed.
    static SECTION* s_loaded;
    static uint32_t s_alloc;
    static const SECTION s_builtin[];

private:
    const SECTION* m_section;
    uint32_t m_index;
};

// What Auto Detect over rows remembers of the chain it compares with a
// scan: the flashes each element shows behind a loader design and, for the
// in-memory version, every row's device, name, file and ticks, so that the
// rows can be made again without a chain description file.
#pragma once

#include "pgm_chain_element.h"

#include <cstdint>
#include <string>
#include <vector>

class PGMWQ_DEVICE_TREE_MODEL;

// What an element says about the flashes behind it.
struct PGMWQ_FLASH_MARKS
{
    bool serial = false;
    bool parallel = false;
    std::vector<std::string> names;

    bool operator==(const PGMWQ_FLASH_MARKS& other) const
    {
        return serial == other.serial && parallel == other.parallel && (!(serial || parallel) || names == other.names);
    }
};

// flash_pages: whether the element may hold CFI page rows, which count for
// nothing (the rows of an old chain).
PGMWQ_FLASH_MARKS pgmwq_flash_marks_of(const PGM_CHAIN_ELEMENT* element, bool flash_pages);

// The name a row shows for its element: the name its caller gave (a shared
// id's choice) or its device's.
std::string pgmwq_device_name_text(const PGM_CHAIN_ELEMENT* element);

struct PGMWQ_CHAIN_SNAPSHOT
{
    // A row below an element: a flash, one of its pages, an on-chip sector.
    struct CHILD
    {
        unsigned number = 0;  // the element's child index (role 256)
        uint32_t mask = 0;
        std::string file;     // only for a flash row (level 1)
    };
    struct ROW
    {
        std::string device;   // the record's name; looked up again on restore
        std::string name;     // the device-name text the row showed
        std::string file;
        uint32_t mask = 0;
        PGMWQ_FLASH_MARKS flashes;
        std::vector<CHILD> children;
    };
    std::vector<ROW> rows;

    // Every device row of the model in display order with the rows below it.
    void take(const PGMWQ_DEVICE_TREE_MODEL& model);
};

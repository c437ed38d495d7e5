// PGME_SOFTCPU_FLASH_BRIDGE: hands the flash memories behind a soft CPU (the
// children of a chain element marked as soft-CPU flash) one by one to the
// facade's soft-CPU flash programmer, with settings taken from the element,
// the child and the selected cable.
//
// Each child starts from its own file's data alone and its own operation
// flags: a Program-only flash after an Erase child is not erased whole, and
// no data of an earlier child is programmed into it. A stop requested
// before a child starts ends the element there, with a false result.
#pragma once

#include "pgme_programmer.h"

class PGME_SOFTCPU_FLASH_BRIDGE
{
public:
    // True when every run it started ended with exit status 0 (or it started
    // none) and no read folder failed to be made. With run false it loads the
    // children's files, runs nothing and returns false.
    static bool do_ufp(PGME_PROGRAMMER& engine, PGM_CHAIN_ELEMENT* element, bool run);

private:
    struct CHILD_FLAGS
    {
        bool erase = false;
        bool program = false;
        bool verify = false;
        bool read = false;
    };
    static CHILD_FLAGS flags_of(uint32_t mask);
    static std::string cable_text(const PGME_PROGRAMMER& engine, const std::string& before);
    static bool make_read_file(const std::string& child_path, std::string& read_file);
    static bool run_child(PGME_PROGRAMMER& engine, const PGM_CHAIN_ELEMENT& element, unsigned i,
                          const CHILD_FLAGS& flags, const std::string& cable, const std::string& read_file);
};

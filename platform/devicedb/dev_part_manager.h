// DEV_PART_MANAGER: the device database's view of the orderable parts (the
// part table of the programming-data layer): parts filtered by family,
// device and package, their traits, POF ids and families.
#pragma once

#include "pgm_device.h"
#include "pgm_part_table.h"

#include <cstdint>
#include <string>
#include <vector>

class DEV_PART_MANAGER
{
public:
    DEV_PART_MANAGER();
    ~DEV_PART_MANAGER();

    // Fills parts with the parts of the family and device (display names,
    // letter case ignored) in table order. package, pin_count and speed
    // narrow the list by the part's package name, pin count and speed grade;
    // "ANY" (any case) takes every part. production_only keeps the parts
    // released for production, preferred_only those of the preferred
    // package, obsolete_only the obsolete ones. temperature names the
    // operating range by its letter (c, i, a) or "any". False (an empty
    // list) when the family or device is unknown or the device is not of
    // the family; true otherwise, also when no part fits.
    bool filter_part_list(std::vector<DEV_PART_ENUM>& parts, const std::string& family, const std::string& device,
                          const std::string& package, const std::string& pin_count, const std::string& speed,
                          bool production_only, bool preferred_only, bool obsolete_only,
                          const std::string& temperature) const;

    bool test_part_trait_of(DEV_PART_ENUM part, uint32_t trait) const;
    // The part of a display name (exact); DEV_PART_INVALID for none.
    DEV_PART_ENUM get_part_enum_by_string(const std::string& name) const;
    // The POF id of a part; 0 for no part.
    uint32_t get_pof_id_of(DEV_PART_ENUM part) const;
    // The family of a part's device; DEV_FAMILY_INVALID for no part.
    DEV_FAMILY_ENUM get_family_of(DEV_PART_ENUM part) const;

    // How many filter_part_list calls this process made (for diagnostics
    // and the tests of callers that must ask in a given number of passes).
    static uint64_t filter_call_count();
};

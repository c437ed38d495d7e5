// The device database's family manager: traits of the device families, as
// the windows ask them to decide which families they offer.
#pragma once

#include "pgm_device.h"

#include <string>

// Families whose configuration data the programming-file generator and the
// converter know (the device-parameter library describes them).
constexpr unsigned DEV_FAMILY_TRAIT_CONVERTIBLE = 20;

// What a family's traits record says about active serial configuration:
// whether the family supports it, else the setting (default off) that
// switches it on (empty: none), and whether it supports four lanes.
struct DEV_FAMILY_AS_TRAITS
{
    bool as_support = false;
    std::string as_setting;
    bool as_x4_support = false;
};

class DEV_FAMILY_MANAGER
{
public:
    // The active serial traits of a family; no support for an unknown one.
    static DEV_FAMILY_AS_TRAITS get_as_traits(DEV_FAMILY_ENUM family);
    // Whether the family carries the trait; false for a trait this layer
    // does not know and for a family outside 1 to 68.
    static bool test_trait_of(DEV_FAMILY_ENUM family, unsigned trait);
};

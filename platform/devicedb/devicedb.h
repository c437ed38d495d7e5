// The device database's family manager: traits of the device families, as
// the windows ask them to decide which families they offer.
#pragma once

#include "pgm_device.h"

// Families whose configuration data the programming-file generator and the
// converter know (the device-parameter library describes them).
constexpr unsigned DEV_FAMILY_TRAIT_CONVERTIBLE = 20;

class DEV_FAMILY_MANAGER
{
public:
    // Whether the family carries the trait; false for a trait this layer
    // does not know and for a family outside 1 to 68.
    static bool test_trait_of(DEV_FAMILY_ENUM family, unsigned trait);
};

#include "devicedb.h"

#include <array>

namespace {

// The families some built-in device of which names its family's
// programming data in the device-parameter library.
const std::array<bool, 69>& convertible_families()
{
    static const std::array<bool, 69> families = [] {
        std::array<bool, 69> found{};
        for (const PGM_DEVICE* device : PGM_DEVICE_INDEX::get_device_list())
            if (device && !device->is_user_device() && !device->get_family_pcf().empty() &&
                device->get_user_family_type() < found.size())
                found[device->get_user_family_type()] = true;
        return found;
    }();
    return families;
}

}  // namespace

bool DEV_FAMILY_MANAGER::test_trait_of(DEV_FAMILY_ENUM family, unsigned trait)
{
    if (family < 1 || family > 68)
        return false;
    if (trait == DEV_FAMILY_TRAIT_CONVERTIBLE)
        return convertible_families()[family];
    return false;
}

/*
 * Matches a device id against the JTAG client's user-defined records that stand for several
 * devices, and turns such a record into the short name a chain view shows.
 */
#include "japi_shared_id.h"

#include "pgm_device_names.h"

#include <algorithm>
#include <vector>

VJI_ERROR japi_shared_id_device_name(uint32_t device_id, std::string& name, bool* found)
{
    *found = false;
    unsigned count = 0;
    // Asked without a buffer, the client answers too small and gives the count; any other answer
    // is taken as no user device.
    if (vji_get_local_zentrel_devices(&count, nullptr) != VJI_BUFFER_TOO_SMALL || count == 0)
        return VJI_NO_ERROR;
    std::vector<VJI_DEVICE> devices(count);
    unsigned filled = count;
    if (VJI_ERROR error = vji_get_local_zentrel_devices(&filled, devices.data()))
        return error;
    for (unsigned k = 0; k < std::min(filled, count); ++k)
    {
        const std::string record_name = devices[k].device_name ? devices[k].device_name : "";
        // Bits outside the mask may differ: under 0x0FFFFFFF, 0x120B1EFD matches a record of
        // 0x020B1EFD.
        if (pgm_device_name_is_multiple(record_name) && ((device_id ^ devices[k].device_id) & devices[k].mask) == 0)
        {
            name = record_name;
            *found = true;
            return VJI_NO_ERROR;
        }
    }
    return VJI_NO_ERROR;
}

std::string japi_shared_id_display_name(const VJI_DEVICE& device, VJI_ERROR* error)
{
    *error = VJI_NO_ERROR;
    const std::string name = device.device_name ? device.device_name : "";
    if (pgm_device_name_is_multiple(name))
        return pgm_first_device_name(name) + "/..";
    std::string shared;
    bool found = false;
    *error = japi_shared_id_device_name(device.device_id, shared, &found);
    return found ? pgm_first_device_name(shared) + "/.." : name;
}

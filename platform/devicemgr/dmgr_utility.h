// DMGR_UTILITY: the device manager's housekeeping. destroy_device releases
// the device objects that database queries of this process built; the next
// query builds them anew. The stand-in's device objects are the built-in
// tables, which stay, so a release only counts.
#pragma once

#include <cstdint>

class DMGR_UTILITY
{
public:
    static void destroy_device();
    // How many releases this process made (for diagnostics and tests).
    static uint64_t destroy_count();
};

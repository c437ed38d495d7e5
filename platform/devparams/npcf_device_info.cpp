/*
 * Looks up a die's constant by linear search; the first pair of a kind wins over later duplicates.
 */
#include "devparams.h"

uint32_t NPCF_DEVICE_INFO::get_const_uint(unsigned kind, bool* found) const
{
    for (const auto& [constant, value] : m_constants)
        if (constant == kind)
        {
            if (found != nullptr)
                *found = true;
            return value;
        }
    if (found != nullptr)
        *found = false;
    return 0;
}

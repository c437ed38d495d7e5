/*
 * Walks the chain until an element is both undescribed in the database and named as unknown;
 * either sign alone passes, as does an empty chain.
 */
#include "pgme_unknown_chain.h"

#include "pgme_msgs.h"

bool pgme_chain_has_no_unknown_device(const std::vector<PGM_CHAIN_ELEMENT*>& elements)
{
    for (const PGM_CHAIN_ELEMENT* e : elements)
        if (e->get_device() != nullptr && e->get_device()->has_feature(PGM_FAMILY_FEATURE::UNDESCRIBED_DEVICE) &&
            e->get_device_name().find("UNKNOWN") != std::string::npos)
        {
            pgme_msg_debug("Unknown device chain");
            return false;
        }
    return true;
}

/*
 * Opens a chain through the JTAG scan queue, copies the name and dummy count of each TAP into the
 * caller's list and closes the chain again on both paths.
 */
#include "pgme_tap_list.h"

#include "jtagengine.h"
#include "messaging.h"

#include <memory>

bool pgme_read_tap_list(const std::string& application, VJI_CHAIN* chain, PGME_TAP_LIST& list)
{
    JAPI_MANUAL manual(application.c_str(), chain);
    if (!manual.open_chain(application.c_str()))
    {
        manual.close_chain();
        return false;
    }
    std::unique_ptr<JAPI_TAP_INFO[]> info(manual.get_chain_info(list.total, list.devices));
    manual.close_chain();
    // Tested after the close, so the chain does not stay open when the information is missing.
    if (!info)
        MSG_INTERNAL_ERROR::report("japi_info != NULL", "PGME", "pgme_engine", __LINE__);
    list.taps.clear();
    for (unsigned i = 0; i < list.total; ++i)
        list.taps.push_back({info[i].name, info[i].dummy});
    return true;
}

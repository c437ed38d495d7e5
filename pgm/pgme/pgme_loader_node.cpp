/*
 * Unlocks a held node before closing it and zeroes every closed handle, so that a second call
 * finds nothing left to release.
 */
#include "pgme_loader_node.h"

#include "pgme_msgs.h"

void pgme_release_loader_node(SLD_NODE_HANDLE& node, bool& locked, std::vector<SLD_HUB_HANDLE>& hubs)
{
    if (node != 0)
    {
        if (locked)
            pgme_decode_sld_error(sld_node_unlock(node));
        sld_node_close(node);
        node = 0;
        locked = false;
    }
    for (SLD_HUB_HANDLE& hub : hubs)
        if (hub != 0)
        {
            sld_hub_close(hub);
            hub = 0;
        }
}

// Flash-loader queries: which flash-loader IP the design in a device
// carries, found among the nodes of the device's debug hub.
#include "pgme_msgs.h"
#include "pgme_programmer.h"

#include "debughub.h"
#include "settings.h"

#include <memory>

namespace {

constexpr unsigned NODE_SFL = 4;
constexpr unsigned NODE_PFL = 5;
constexpr unsigned NODE_OLD_QPFL = 6;
constexpr unsigned NODE_OLD_NPFL = 7;
constexpr unsigned NODE_QPFL = 11;
constexpr unsigned NODE_NPFL = 12;

struct HUB_SCAN
{
    SLD_ERROR code = SLD_NO_ERROR;
    unsigned node_id = 0;
};

// The loader id a node names, or -1 to go on to the next node.
int loader_of(const SLD_NODE_INFO& node)
{
    const unsigned id = node.node_id;
    if (node.manufacturer != SLD_MANUFACTURER_ID)
        return 0;
    if (id == NODE_SFL || id == NODE_PFL || id == NODE_QPFL || id == NODE_NPFL || id == 0)
        return int(id);
    if ((id == NODE_OLD_QPFL || id == NODE_OLD_NPFL) && cfg_is_on("pgm_enable_old_pfl_node_id"))
        return int(id);
    return -1;
}

HUB_SCAN scan_nodes(SLD_HUB_HANDLE hub)
{
    HUB_SCAN scan;
    SLD_HUB_NODE found;
    scan.code = sld_hub_find_node(hub, [](const SLD_NODE_INFO& info) { return loader_of(info) >= 0; }, &found);
    if (scan.code == SLD_NO_ERROR)
        scan.node_id = unsigned(loader_of(found.info));
    else if (scan.code == SLD_NODE_NOT_FOUND)
        scan.code = SLD_NO_ERROR;
    return scan;
}

void hand_over(unsigned* device_count, char*** device_list, unsigned count, char** devices)
{
    if (device_count != nullptr && device_list != nullptr)
    {
        *device_count = count;
        *device_list = devices;
    }
}

unsigned hub_failure(SLD_ERROR code, unsigned* device_count, char*** device_list)
{
    std::unique_ptr<MSG_E> message(MSG_PGME::E::UNEXPECTED_ERROR(int(code)));
    message->post();
    hand_over(device_count, device_list, 0, nullptr);
    return 0;
}

const char* loader_name(unsigned node_id)
{
    switch (node_id)
    {
    case NODE_SFL: return "serial flash loader";
    case NODE_PFL: return "parallel flash loader";
    case NODE_QPFL:
    case NODE_OLD_QPFL: return "quad-SPI flash loader";
    case NODE_NPFL:
    case NODE_OLD_NPFL: return "NAND flash loader";
    default: return "flash loader";
    }
}

}  // namespace

bool pgme_post_loader_not_found(const char* hardware, const char* hub_device, int position, unsigned wanted_node)
{
    SLD_HUB_HANDLE hub = 0;
    const SLD_ERROR opened =
        hardware != nullptr && hub_device != nullptr ? sld_hub_open(hardware, hub_device, &hub) : SLD_UNKNOWN_HARDWARE;
    HUB_SCAN scan = opened == SLD_NO_ERROR ? scan_nodes(hub) : HUB_SCAN{opened, 0};
    if (hub != 0)
        sld_hub_close(hub);
    // A hub that does not answer may be a chain that no longer reads: the
    // chain is scanned again before the design is blamed.
    if (scan.code == SLD_NO_HUB || (scan.code == SLD_NO_ERROR && scan.node_id == 0))
        if (const SLD_ERROR rescan = sld_refresh_device(hardware); rescan != SLD_NO_ERROR)
            scan.code = rescan;
    if (scan.code != SLD_NO_ERROR && scan.code != SLD_NO_HUB)
        pgme_post(MSG_PGME::E::BAD_JTAG_CHAIN());
    else if (scan.node_id != 0 && loader_name(scan.node_id) != loader_name(wanted_node))
        pgme_post(MSG_PGME::E::OTHER_FLASH_LOADER(position, loader_name(scan.node_id), loader_name(wanted_node)));
    else
    {
        pgme_post(MSG_PGME::E::SFL_NOT_FOUND(position));
        return true;
    }
    return false;
}

unsigned PGME_PROGRAMMER::check_for_jic_ip(PGM_CHAIN_ELEMENT* element, const char* hw_name, unsigned* device_count,
                                           char*** device_list)
{
    if (hw_name == nullptr)
        PGME_INTERNAL_ERROR("hw_name != NULL");
    if (element == nullptr)
        PGME_INTERNAL_ERROR("element != NULL");
    const unsigned position = element->get_position();
    unsigned count = 0;
    char** devices = nullptr;
    const bool cached = device_count != nullptr && device_list != nullptr && *device_count > position &&
                        *device_list != nullptr && (*device_list)[position] != nullptr &&
                        (*device_list)[position][0] != '\0';
    if (cached)
    {
        count = *device_count;
        devices = *device_list;
    }
    else if (SLD_ERROR code = sld_get_device(hw_name, &count, &devices); code != SLD_NO_ERROR)
        return hub_failure(code, device_count, device_list);
    if (position >= count)
        return hub_failure(SLD_INVALID_ARGUMENT, device_count, device_list);

    SLD_HUB_HANDLE hub = 0;
    SLD_ERROR code = sld_hub_open(hw_name, devices[position], &hub);
    if (code == SLD_NO_HUB)
    {
        // A device without a hub carries no loader. Whatever the open left
        // behind is closed, so no hub stays open after the query.
        if (hub != 0)
            sld_hub_close(hub);
        hand_over(device_count, device_list, count, devices);
        return 0;
    }
    if (code != SLD_NO_ERROR)
        return hub_failure(code, device_count, device_list);
    const HUB_SCAN scan = scan_nodes(hub);
    const SLD_ERROR closed = sld_hub_close(hub);
    if (scan.code != SLD_NO_ERROR)
        return hub_failure(scan.code, device_count, device_list);
    if (closed != SLD_NO_ERROR)
    {
        hub_failure(closed, device_count, device_list);
        return scan.node_id;
    }
    hand_over(device_count, device_list, count, devices);
    return scan.node_id;
}

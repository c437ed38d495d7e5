// The check before serial flashes behind loaders are programmed: each
// flash child to operate on must name an identified flash device.
#include "pgme_msgs.h"
#include "pgme_programmer.h"

#include <memory>

namespace {

constexpr uint32_t FLASH_CHILDREN = 7;

// Each condition must hold before an element counts as unidentified: unified handling is off, the
// element is a loader or has a loader child, it has exactly one flash child, that child has an
// operation to run, and no device was found for it. A flash child with an empty operation mask
// passes even when it is unknown.
bool flash_unidentified(const PGM_CHAIN_ELEMENT* element)
{
    return !element->handled_by_unified && (element->is_sfl() || element->has_sfl_child) &&
           element->get_n_children(FLASH_CHILDREN) == 1 && element->get_child_operation_mask(0) != 0 &&
           element->get_sec_device(0) == nullptr;
}

void post_unidentified(const PGM_CHAIN_ELEMENT* element)
{
    const PGMIO_BITFIELD* data = element->get_bitfield();
    const std::string name = data != nullptr ? data->get_flash_device_name() : std::string();
    // Positions count from zero and messages from one, so position 0 is reported as device 1.
    const int device = int(element->get_position()) + 1;
    std::unique_ptr<MSG_E> message(name.empty() ? MSG_PGME::E::CANT_RECOGNIZE_FLASH_DEVICE(device)
                                                : MSG_PGME::E::INVALID_FLASH_DEVICE(name, device));
    message->post();
}

}  // namespace

// Stops at the first bad element, so one call posts at most one message. A null or empty chain
// passes.
bool PGME_PROGRAMMER::check_sfl_flash_devices(const std::vector<PGM_CHAIN_ELEMENT*>* chain)
{
    if (chain == nullptr)
        return true;
    for (const PGM_CHAIN_ELEMENT* element : *chain)
        if (flash_unidentified(element))
        {
            post_unidentified(element);
            return false;
        }
    return true;
}

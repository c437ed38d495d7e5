// The CFI flash children of an element whose FPGA runs a parallel flash
// loader: flash pages (flash-map type PGM_FLASH_MAP_PAGE), one per flash
// behind the loader.
#include "pgm_chain_element.h"

namespace {

constexpr unsigned MAX_CFI_FLASHES = 16;

}  // namespace

bool PGM_CHAIN_ELEMENT::setup_cfi_child_device(const std::string& device_name, uint32_t mask, bool replace)
{
    if (!setup_child_device(device_name, mask, replace))
        return false;
    m_children.back().flash_map_type = PGM_FLASH_MAP_PAGE;
    has_pfl_child = true;
    return true;
}

// All or none: a name the index does not know leaves the children as they were.
bool PGM_CHAIN_ELEMENT::setup_cfi_child_devices(const std::vector<std::string>& device_names, uint32_t mask,
                                                unsigned count)
{
    if (count == 0 || count > MAX_CFI_FLASHES || device_names.size() < count)
        return false;
    std::vector<PGM_CHAIN_CHILD> kept;
    kept.swap(m_children);
    for (unsigned i = 0; i < count; ++i)
        if (!setup_cfi_child_device(device_names[i], mask, false))
        {
            m_children.swap(kept);
            return false;
        }
    return true;
}

bool PGM_CHAIN_ELEMENT::is_multiple_flash() const
{
    unsigned pages = 0;
    for (const PGM_CHAIN_CHILD& child : m_children)
        pages += child.flash_map_type == PGM_FLASH_MAP_PAGE ? 1 : 0;
    return pages > 1;
}

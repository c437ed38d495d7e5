/*
 * Chooses the hardware algorithm class by the element's family number and runs its preparation, so
 * a caller needs none of the concrete classes. A null element or device counts as family 0, which
 * matches no case and gives false, as does a family not listed.
 */
#include "pgme_socket_hardware.h"

#include "pgme_asc_hw_algorithm.h"
#include "pgme_cpld_hw_algorithm.h"
#include "pgme_rendal_hw_algorithm.h"
#include "pgme_sorvik_hw_algorithm.h"
#include "pgme_tallow_hw_algorithm.h"
#include "progdata.h"

namespace {

template <class HARDWARE>
bool prepare(PGM_CHAIN_ELEMENT* element, VJI_OPEN* open, VJI_CHAIN* chain)
{
    // The object lives for this call alone: its destructor runs once the result is taken, after a
    // failure too.
    HARDWARE hardware(element, open, chain);
    return hardware.prepare_hardware_for_programming();
}

}  // namespace

bool pgme_prepare_socket_hardware(PGM_CHAIN_ELEMENT* element, VJI_OPEN* open, VJI_CHAIN* chain)
{
    const PGM_DEVICE* device = element ? element->get_device() : nullptr;
    switch (device ? unsigned(device->get_user_family_type()) : 0)
    {
    case 10: return prepare<PGME_ASC_HW_ALGORITHM>(element, open, chain);
    case 22:
    case 23: return prepare<PGME_CPLD_HW_ALGORITHM>(element, open, chain);
    case 38:
    case 40:
    case 41: return prepare<PGME_RENDAL_HW_ALGORITHM>(element, open, chain);
    case 39:
    case 42: return prepare<PGME_SORVIK_HW_ALGORITHM>(element, open, chain);
    case 64: return prepare<PGME_TALLOW_HW_ALGORITHM>(element, open, chain);
    default: return false;
    }
}

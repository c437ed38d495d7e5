/*
 * Readies the unit for an active-serial flash: the common start, the nominal supply alone, then
 * one fixed pin sequence, each stage only if the one before succeeded.
 */
#include "pgme_asc_hw_algorithm.h"

#include "pgme_adapter_catalogue_scope.h"
#include "pgme_hw_sequence.h"

PGME_ASC_HW_ALGORITHM::PGME_ASC_HW_ALGORITHM(PGM_CHAIN_ELEMENT* element, VJI_OPEN* open, VJI_CHAIN* chain)
    : PGME_HW_ALGORITHM(open, chain, element)
{
}

bool PGME_ASC_HW_ALGORITHM::prepare_hardware_for_programming()
{
    using S = PGME_HW_STEP;
    // Held to the end because the NWP, NHOLD and NCS steps look up their channels in m_mapping
    // after the common start.
    PGME_ADAPTER_CATALOGUE_SCOPE catalogue;
    return prepare_common_start() && adjust_voltages({0, 0, 0}) &&
           pgme_run_hw_sequence(*this, {{S::HEADER, 255, 4}, {S::SWITCH, 1}, {S::DELAY, 100000}, {S::JTAG_PINS},
                                        {S::PIN_DATA, 1, 0, "NWP"}, {S::PIN_DIR, 0, 0, "NWP"},
                                        {S::PIN_DATA, 1, 0, "NHOLD"}, {S::PIN_DIR, 0, 0, "NHOLD"},
                                        {S::PIN_DATA, 1, 0, "NCS"}, {S::PIN_DIR, 1, 0, "NCS"}, {S::DELAY, 10000}});
}

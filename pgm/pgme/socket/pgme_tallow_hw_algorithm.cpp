/*
 * Runs common start, voltages and pins in that order, each only if the one before succeeded.
 */
#include "pgme_tallow_hw_algorithm.h"

#include "pgme_adapter_catalogue_scope.h"
#include "pgme_hw_sequence.h"

PGME_TALLOW_HW_ALGORITHM::PGME_TALLOW_HW_ALGORITHM(PGM_CHAIN_ELEMENT* element, VJI_OPEN* open, VJI_CHAIN* chain)
    : PGME_HW_ALGORITHM(open, chain, element)
{
}

bool PGME_TALLOW_HW_ALGORITHM::prepare_hardware_for_programming()
{
    // Lives until the return, so it spans all three stages.
    PGME_ADAPTER_CATALOGUE_SCOPE catalogue;
    return prepare_common_start() && adjust_voltages({0, 0, 0}) && pgme_run_hw_sequence(*this, pgme_tallow_pins());
}

/*
 * Prepares the unit in two stages, the normal-operation set-up and then the program and verify
 * set-up, each preceded by its own voltage adjustment.
 */
#include "pgme_rendal_hw_algorithm.h"

#include "pgme_adapter_catalogue_scope.h"
#include "pgme_hw_sequence.h"
#include "pgme_msgs.h"

PGME_RENDAL_HW_ALGORITHM::PGME_RENDAL_HW_ALGORITHM(PGM_CHAIN_ELEMENT* element, VJI_OPEN* open, VJI_CHAIN* chain)
    : PGME_HW_ALGORITHM(open, chain, pgme_hw_element(element))
{
}

bool PGME_RENDAL_HW_ALGORITHM::setup_in_normop_mode()
{
    using S = PGME_HW_STEP;
    return pgme_run_hw_sequence(*this, {{S::HEADER, 255, 4}, {S::SPLIT_VCC}, {S::SWITCH, 1},
                                        {S::DELAY, 10000, 0, nullptr, false}, {S::RENDAL_PINS},
                                        {S::DELAY, 150000, 0, nullptr, false}});
}

bool PGME_RENDAL_HW_ALGORITHM::setup_in_prog_verf_mode()
{
    return setup_ntpw_prog_verf_mode();
}

bool PGME_RENDAL_HW_ALGORITHM::prepare_hardware_for_programming()
{
    PGME_ADAPTER_CATALOGUE_SCOPE catalogue;
    // The && chain fixes the order and ends at the first step that fails, so no later voltage or
    // mode is applied. The catalogue scope lasts until the chain is done.
    return prepare_common_start() && adjust_voltages({0, 0, 0}) && setup_in_normop_mode() &&
           adjust_voltages({1, 1, 0}) && setup_in_prog_verf_mode();
}

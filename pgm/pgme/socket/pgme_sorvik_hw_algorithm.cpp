/*
 * Readies the programming unit for a Sorvik device by leaning on shared start-up and mode
 * sequences, with only the normal-operation steps listed here.
 */
#include "pgme_sorvik_hw_algorithm.h"

#include "pgme_hw_sequence.h"
#include "pgme_msgs.h"

PGME_SORVIK_HW_ALGORITHM::PGME_SORVIK_HW_ALGORITHM(PGM_CHAIN_ELEMENT* element, VJI_OPEN* open, VJI_CHAIN* chain)
    : PGME_HW_ALGORITHM(open, chain, pgme_hw_element(element))
{
}

bool PGME_SORVIK_HW_ALGORITHM::setup_in_normop_mode()
{
    using S = PGME_HW_STEP;
    // The supply split comes before the switch, and both waits, 10000 then 150000, follow the
    // switch.
    return pgme_run_hw_sequence(*this, {{S::HEADER, 255, 4}, {S::SPLIT_VCC}, {S::SWITCH, 1},
                                        {S::DELAY, 10000, 0, nullptr, false}, {S::DELAY, 150000, 0, nullptr, false}});
}

bool PGME_SORVIK_HW_ALGORITHM::setup_in_prog_verf_mode()
{
    return setup_ntpw_prog_verf_mode();
}

// The Sorvik preparation ends with the continuity test; the family's
// algorithm sets its modes itself.
bool PGME_SORVIK_HW_ALGORITHM::prepare_hardware_for_programming()
{
    return prepare_common_start();
}

/*
 * Brings the unit from reset to program/verify mode for two device families. Preparation runs the
 * common start, puts the nominal supply alone on channel 3, enters normal-operation mode, sets the
 * kind 1 supplies and ends in the sequence picked by the family type. Each stage runs only if the
 * one before succeeded, and the mode methods do not check that order themselves.
 */
#include "pgme_cpld_hw_algorithm.h"

#include "pgme_adapter_catalogue_scope.h"
#include "pgme_hw_sequence.h"
#include "pgme_msgs.h"
#include "progdata.h"

namespace {

using S = PGME_HW_STEP;

}  // namespace

PGME_CPLD_HW_ALGORITHM::PGME_CPLD_HW_ALGORITHM(PGM_CHAIN_ELEMENT* element, VJI_OPEN* open, VJI_CHAIN* chain)
    : PGME_HW_ALGORITHM(open, chain, pgme_hw_element(element)),
      m_chain_element(element)
{
}

bool PGME_CPLD_HW_ALGORITHM::setup_in_normop_mode()
{
    return pgme_run_hw_sequence(
        *this, {{S::HEADER, 255, 4}, {S::SWITCH, 1}, {S::DELAY, 10000}, {S::GROUP_DATA, 0x305FA},
                {S::GROUP_DATA, 0x400FF}, {S::GROUP_DATA, 0x504FB}, {S::GROUP_DIR, 0x30DF2}, {S::GROUP_DIR, 0x400FF},
                {S::GROUP_DIR, 0x504FB}, {S::DELAY, 200000}, {S::GROUP_DATA, 0x30001}, {S::DELAY, 1000},
                {S::GROUP_DATA, 0x30100}, {S::DELAY, 200000}});
}

bool PGME_CPLD_HW_ALGORITHM::setup_marrel1_in_prog_verf_mode()
{
    return pgme_run_hw_sequence(
        *this, {{S::SWITCH, 1}, {S::DELAY, 10000}, {S::GROUP_DATA, 0x305FA}, {S::GROUP_DATA, 0x400FF},
                {S::GROUP_DATA, 0x504FB}, {S::GROUP_DIR, 0x30DF2}, {S::GROUP_DIR, 0x400FF}, {S::GROUP_DIR, 0x507F8},
                {S::HEADER, 1, 3}, {S::DELAY, 1000}});
}

bool PGME_CPLD_HW_ALGORITHM::setup_marrel2_in_prog_verf_mode()
{
    return pgme_run_hw_sequence(
        *this, {{S::GROUP_DATA, 0x30400}, {S::GROUP_DATA, 0x40000}, {S::GROUP_DATA, 0x50400}, {S::GROUP_DIR, 0x30DF2},
                {S::GROUP_DIR, 0x400FF}, {S::GROUP_DIR, 0x507F8}, {S::DELAY, 1000}, {S::GROUP_DATA, 0x30500},
                {S::DELAY, 1000}, {S::HEADER, 1, 2}, {S::HEADER, 2, 3}, {S::DELAY, 1000}});
}

bool PGME_CPLD_HW_ALGORITHM::marrel1_program_setup(HW_PGM_SETUP setup)
{
    if (set_pulse_length(setup.pulse) != VJI_NO_ERROR)
        return false;
    // The set-up is a copy, so the caller's flag stays as it was. With kind 1, channels 3 and 2
    // both get entry 5, channels 0 and 1 get entries 7 and 8; kind 0 ignores the flag.
    setup.flag = 16;
    return adjust_voltages(setup);
}

bool PGME_CPLD_HW_ALGORITHM::prepare_hardware_for_programming()
{
    PGME_ADAPTER_CATALOGUE_SCOPE catalogue;
    // Any family type other than Marrel1 takes the Marrel2 sequence. The element must have a
    // device, since it is read before the first hardware step.
    const bool marrel1 = m_chain_element->get_device()->get_user_family_type() == DEV_FAMILY_MARREL1;
    const bool result = prepare_common_start() && adjust_voltages({0, 0, 0}) && setup_in_normop_mode() &&
                        adjust_voltages({1, 1, 0}) &&
                        (marrel1 ? setup_marrel1_in_prog_verf_mode() : setup_marrel2_in_prog_verf_mode());
    return result;
}

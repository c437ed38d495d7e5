// The programming unit set up for the configuration devices of the Marrel
// families (device families 22 and 23): the normal-operation mode, the
// program/verify mode of each family and the Marrel1 programming set-up.
#pragma once

#include "pgme_hw_algorithm.h"

class PGME_CPLD_HW_ALGORITHM : public PGME_HW_ALGORITHM
{
public:
    // A null element is an internal error.
    PGME_CPLD_HW_ALGORITHM(PGM_CHAIN_ELEMENT* element, VJI_OPEN* open, VJI_CHAIN* chain);

    bool setup_in_normop_mode();
    bool setup_marrel1_in_prog_verf_mode();
    bool setup_marrel2_in_prog_verf_mode();
    // The pulse length, then the set-up's supplies with channel 2 at the
    // channel-3 value.
    bool marrel1_program_setup(HW_PGM_SETUP setup);
    // Adapter, nominal supply, continuity, normal mode, the programming
    // supplies and the family's program/verify mode; true when all did.
    bool prepare_hardware_for_programming();

private:
    PGM_CHAIN_ELEMENT* m_chain_element;
};

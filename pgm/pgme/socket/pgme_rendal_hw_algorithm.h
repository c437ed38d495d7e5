// The programming unit set up for a Rendal CPLD in the socket (families 38, 40 and 41). A null
// element is an internal error.
#pragma once

#include "pgme_hw_algorithm.h"

class PGME_RENDAL_HW_ALGORITHM : public PGME_HW_ALGORITHM
{
public:
    PGME_RENDAL_HW_ALGORITHM(PGM_CHAIN_ELEMENT* element, VJI_OPEN* open, VJI_CHAIN* chain);
    bool setup_in_normop_mode();
    bool setup_in_prog_verf_mode();
    bool prepare_hardware_for_programming();
};

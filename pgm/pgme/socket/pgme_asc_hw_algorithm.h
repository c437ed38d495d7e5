// The programming unit set up for an active-serial configuration flash in the socket (family 10).
#pragma once

#include "pgme_hw_algorithm.h"

class PGME_ASC_HW_ALGORITHM : public PGME_HW_ALGORITHM
{
public:
    PGME_ASC_HW_ALGORITHM(PGM_CHAIN_ELEMENT* element, VJI_OPEN* open, VJI_CHAIN* chain);

    bool prepare_hardware_for_programming();
};

// The programming unit set up for a Tallow configuration device in the socket (family 64).
#pragma once

#include "pgme_hw_algorithm.h"

class PGME_TALLOW_HW_ALGORITHM : public PGME_HW_ALGORITHM
{
public:
    PGME_TALLOW_HW_ALGORITHM(PGM_CHAIN_ELEMENT* element, VJI_OPEN* open, VJI_CHAIN* chain);

    bool prepare_hardware_for_programming();
};

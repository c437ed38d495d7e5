// The programming unit prepared for one device before a STAPL file is
// played on it in the socket: its own adapter start-up (no reset; the id
// read is not checked) and the set-up of the device's family. The chain is
// locked for the whole set-up.
#pragma once

#include "pgme_hw_algorithm.h"

class PGME_JBI_SINGLE_DEVICE : public PGME_HW_ALGORITHM
{
public:
    PGME_JBI_SINGLE_DEVICE(VJI_OPEN* open, VJI_CHAIN* chain, PGM_CHAIN_ELEMENT* element);

    bool initialize_adapter();
    // Locks the chain, starts the adapter and runs the set-up of the
    // device's family (22 and 23 CPLD, 40 and 41 Rendal, 64 Tallow; any
    // other family: false); the chain is unlocked in every case.
    bool jam_program_setup();
    bool jam_program_setup_cpld();
    bool jam_program_setup_rendal();
    bool jam_program_setup_tallow();
};

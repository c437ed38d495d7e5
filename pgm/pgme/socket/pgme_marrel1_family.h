// The calls of the socket serial-configuration-device step (family 22):
// the ISP calls without erase, the Marrel2 probe chain and the restore of
// the hardware parameters.
#pragma once

#include "pgme_family_step.h"
#include "pgme_isp_family.h"

#include <vector>

class PGME_MARREL1_FAMILY : public virtual PGME_ISP_FAMILY
{
public:
    // A new chain of one new "MARREL2" element with the device's
    // operations; the caller owns the vector and the element.
    virtual std::vector<PGM_CHAIN_ELEMENT*>* create_cpld_device_chain() = 0;
    // Restores the saved hardware parameter block; true.
    virtual bool finalize() = 0;
};

// The factories that the family's row of the run order names.
PGME_FAMILY_STEP* pgme_make_marrel1_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_ALGORITHM* pgme_make_marrel1_algorithm(PGME_RUN_CONTEXT& run);

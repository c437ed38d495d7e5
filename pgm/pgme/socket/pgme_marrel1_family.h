// The calls of the socket serial-configuration-device step (family 22):
// the ISP calls without erase, the Marrel2 probe chain and the restore of
// the hardware parameters.
#pragma once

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

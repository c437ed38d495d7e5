// The calls of the JTAG in-system-programming families that take all
// their devices at once (the CPLD family 23 and the Tallow configuration
// devices): the counting operations return the number of devices that
// succeeded, which the step compares with the count of the operation.
#pragma once

#include "pgme_multi_device_family.h"

class PGME_ISP_FAMILY : public virtual PGME_MULTI_DEVICE_FAMILY
{
public:
    virtual unsigned verify(unsigned index) = 0;
    virtual bool end(unsigned index) = 0;
};

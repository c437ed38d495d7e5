// The calls of the JTAG in-system-programming families that take all
// their devices at once (the CPLD family 23 and the Tallow configuration
// devices): the counting operations return the number of devices that
// succeeded, which the step compares with the count of the operation.
#pragma once

#include "pgme_family_algorithm.h"

class PGME_ISP_FAMILY : public virtual PGME_FAMILY_ALGORITHM
{
public:
    virtual bool init(unsigned index) = 0;
    virtual bool erase(unsigned index) = 0;
    virtual unsigned exam(unsigned index) = 0;
    virtual unsigned blank_check(unsigned index) = 0;
    virtual unsigned program(unsigned index) = 0;
    virtual unsigned verify(unsigned index) = 0;
    virtual bool end(unsigned index) = 0;
};

// The calls that the families which take all their devices in one
// operation share: index is a chain position or PGME_ALL_DEVICES; the
// counting operations return the number of devices that succeeded, which
// the steps compare with the count of the operation's mask.
#pragma once

#include "pgme_family_algorithm.h"

class PGME_MULTI_DEVICE_FAMILY : public virtual PGME_FAMILY_ALGORITHM
{
public:
    virtual bool init(unsigned index) = 0;
    virtual bool erase(unsigned index) = 0;
    virtual unsigned exam(unsigned index) = 0;
    virtual unsigned blank_check(unsigned index) = 0;
    virtual unsigned program(unsigned index) = 0;
};

// The calls of the key-programming step: program returns the number of
// devices whose key was programmed.
#pragma once

#include "pgme_family_algorithm.h"

class PGME_EKP_FAMILY : public virtual PGME_FAMILY_ALGORITHM
{
public:
    virtual unsigned program(unsigned index) = 0;
    virtual bool end(unsigned index) = 0;
};

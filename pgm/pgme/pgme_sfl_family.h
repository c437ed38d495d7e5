// The calls of the serial-flash-loader step and of the serial flash name
// query (serial configuration flashes behind an FPGA's loader, family 10).
// Counting operations return the number of devices that succeeded.
#pragma once

#include "pgme_family_algorithm.h"

#include <string>

class PGME_SFL_FAMILY : public virtual PGME_FAMILY_ALGORITHM
{
public:
    virtual bool init(unsigned index) = 0;
    virtual bool erase(unsigned index) = 0;
    virtual unsigned exam(unsigned index) = 0;
    virtual unsigned blank_check(unsigned index) = 0;
    virtual unsigned program(unsigned index) = 0;
    virtual unsigned verify(unsigned index) = 0;
    virtual bool end() = 0;
    // Silicon ids and data through the enhanced loader.
    virtual void set_enhanced_loader(bool on) = 0;
    // The name of the flash behind the loader of the position ("" when
    // nothing was read); sets the mapping record's silicon id and the flash
    // id the enhanced loader read.
    virtual std::string read_jic_silicon_id(unsigned position, unsigned& silicon_id, unsigned& flash_id) = 0;
};

// The calls of the serial-flash-loader step and of the serial flash name
// query (serial configuration flashes behind an FPGA's loader, family 10).
// Counting operations return the number of devices that succeeded.
#pragma once

#include "pgme_family_step.h"
#include "pgme_multi_device_family.h"

#include <string>

class PGME_SFL_FAMILY : public virtual PGME_MULTI_DEVICE_FAMILY
{
public:
    virtual unsigned verify(unsigned index) = 0;
    virtual bool end() = 0;
    // Silicon ids and data through the enhanced loader.
    virtual void set_enhanced_loader(bool on) = 0;
    // The name of the flash behind the loader of the position ("" when
    // nothing was read); sets the mapping record's silicon id and the flash
    // id the enhanced loader read.
    virtual std::string read_jic_silicon_id(unsigned position, unsigned& silicon_id, unsigned& flash_id) = 0;
};

// The factories that the family's row of the run order names.
PGME_FAMILY_STEP* pgme_make_sfl_step(PGME_RUN_CONTEXT& run);
PGME_FAMILY_ALGORITHM* pgme_make_sfl_algorithm(PGME_RUN_CONTEXT& run);

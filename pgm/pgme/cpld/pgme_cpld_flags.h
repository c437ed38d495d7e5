// The operation flags of a served CPLD element for a request, shared by the
// Marrel2, Brelk II and Tallow algorithms: bit 0 `active` (selected and asked
// for something), bits 1 and 2 selected, then the flags of each asked
// operation. A request of zero still writes bits 0 to 2.
#pragma once

#include "pgme_alg_op_mask.h"
#include "pgme_family_step.h"

#include <vector>

class PGME_FAMILY_MASK;

// Operation-flag bits of the CPLD families (bit 0 is `active`).
enum PGME_CPLD_FLAG : unsigned
{
    PGME_CPLD_FLAG_PROGRAM = 4,
    PGME_CPLD_FLAG_PROGRAM_ASKED = 7,
    PGME_CPLD_FLAG_BLANK_AFTER_PROGRAM = 5,
    PGME_CPLD_FLAG_BLANK = 6,
    PGME_CPLD_FLAG_VERIFY_PROGRAMMED = 8,
    PGME_CPLD_FLAG_VERIFY = 9,
    PGME_CPLD_FLAG_EXAMINE = 12,
    PGME_CPLD_FLAG_SECURITY = 13,
};

void pgme_write_cpld_flags(PGME_ALG_OP_MASK& flags, unsigned request, bool selected);

// The flags of every element of the family that the step serves, for a
// request: only the element at index is selected (every one for
// PGME_ALL_DEVICES). Returns how many elements it wrote; the families
// that take all their devices at once count them as their devices.
unsigned pgme_select_cpld_devices(PGME_RUN_STEP step, const std::vector<PGM_CHAIN_ELEMENT*>& chain,
                                  const PGME_FAMILY_MASK& family, PGME_ALG_OP_MASK* flags, unsigned index,
                                  unsigned request);

// The operation flags of a served CPLD element for a request, shared by the
// Marrel2 and the Brelk II algorithms: bit 0 `active` (selected and asked
// for something), bits 1 and 2 selected, then the flags of each asked
// operation. A request of zero still writes bits 0 to 2.
#pragma once

#include "pgme_alg_op_mask.h"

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

#include "pgme_cpld_flags.h"

#include "progdata.h"

void pgme_write_cpld_flags(PGME_ALG_OP_MASK& flags, unsigned request, bool selected)
{
    flags.set(0, selected && request != 0);
    flags.set(1, selected);
    flags.set(2, selected);
    if (request & PGM_OP_PROGRAM)
    {
        flags.set(PGME_CPLD_FLAG_PROGRAM, selected);
        flags.set(PGME_CPLD_FLAG_PROGRAM_ASKED, selected);
    }
    if (request & PGM_OP_BLANK_CHECK)
        flags.set(flags.get(PGME_CPLD_FLAG_PROGRAM) ? PGME_CPLD_FLAG_BLANK_AFTER_PROGRAM : PGME_CPLD_FLAG_BLANK, selected);
    if (request & PGM_OP_VERIFY)
    {
        const bool programmed = flags.get(PGME_CPLD_FLAG_PROGRAM_ASKED);
        flags.set(programmed ? PGME_CPLD_FLAG_VERIFY_PROGRAMMED : PGME_CPLD_FLAG_VERIFY, selected);
        flags.set(programmed ? PGME_CPLD_FLAG_VERIFY_PROGRAMMED + 2 : PGME_CPLD_FLAG_VERIFY + 2, selected);
    }
    if (request & PGM_OP_EXAMINE)
        flags.set(PGME_CPLD_FLAG_EXAMINE, selected);
    if (request & PGM_OP_SECURITY)
        flags.set(PGME_CPLD_FLAG_SECURITY, selected);
}

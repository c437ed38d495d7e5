#include "pgme_cpld_flags.h"

#include "pgme_family_mask.h"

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

unsigned pgme_select_cpld_devices(PGME_RUN_STEP step, const std::vector<PGM_CHAIN_ELEMENT*>& chain,
                                  const PGME_FAMILY_MASK& family, PGME_ALG_OP_MASK* flags, unsigned index,
                                  unsigned request)
{
    unsigned written = 0;
    for (const PGM_CHAIN_ELEMENT* element : chain)
    {
        const unsigned own = PGME_FAMILY_REGISTRY::served(step, PGM_JTAG, element).own;
        if (own == 0 || !family.is_set(element->get_device()->get_user_family_type()))
            continue;
        const unsigned position = element->get_position();
        pgme_write_cpld_flags(flags[position], own & request, index == 0xFFFFFFFF || position == index);
        ++written;
    }
    return written;
}

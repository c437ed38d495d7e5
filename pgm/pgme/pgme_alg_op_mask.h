// The operation flags an algorithm keeps per chain element: 14 one-bit
// flags. Flag 0, `active`, marks the elements that take part in the
// current operation; flags 1 to 13 belong to the families.
#pragma once

struct PGME_ALG_OP_MASK
{
    unsigned active : 1;
    unsigned family_flags : 13;

    PGME_ALG_OP_MASK() : active(0), family_flags(0) {}
    // Flag n, 0 to 13 (0 is `active`).
    bool get(unsigned n) const { return n == 0 ? active != 0 : ((family_flags >> (n - 1)) & 1u) != 0; }
    void set(unsigned n, bool on)
    {
        if (n == 0)
            active = on ? 1 : 0;
        else if (n < 14)
            family_flags = on ? (family_flags | (1u << (n - 1))) : (family_flags & ~(1u << (n - 1)));
    }
};

// Stand-in for the outside device-name library: family and die names of the
// families that the database builder's tests and the sample driver use.
#pragma once

// Family numbers; 68 means "no family".
enum DEV_FAMILY_ENUM : unsigned {
    DEV_FAMILY_ZETA5 = 8,
    DEV_FAMILY_ZETA2 = 9,
    DEV_FAMILY_ZETA4 = 14,
    DEV_FAMILY_ZETA3 = 19,
    DEV_FAMILY_ZETA6 = 30,
    DEV_FAMILY_ZETAQ = 67,
    DEV_FAMILY_NONE = 68,
};

enum DEV_DIE_ENUM : unsigned {
    DEV_DIE_ZT4_16 = 1,
    DEV_DIE_ZT4_25,
    DEV_DIE_ZT4_99,
    DEV_DIE_ZT5_20,
    DEV_DIE_ZT5_40,
    DEV_DIE_ZT2_10,
    DEV_DIE_ZT6_10,
    DEV_DIE_ZTQ_10,
    DEV_DIE_ZTQ_20,
};

// The family of a display name (case does not matter), DEV_FAMILY_NONE when
// the name is no family.
DEV_FAMILY_ENUM dstr_get_dev_family_enum_by_string(const char* name);
// Display names; the empty text for an unknown value.
const char* dstr_get_user_string(DEV_FAMILY_ENUM family);
const char* dstr_get_user_string(DEV_DIE_ENUM die);

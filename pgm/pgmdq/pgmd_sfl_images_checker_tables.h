// The loader-image checker's constant tables (internal to the checker): the
// family lists that sort parts into skipped, old-flow and new-flow parts,
// the per-family texts of the loader template project, and the placeholder
// markers of the loader templates.
#pragma once

#include "messaging.h"
#include "pgmd_common.h"

#include <cstdint>
#include <string>

// The checker's internal-error check: the operation goes no further.
#define PGMD_SFL_CHECK(condition, text) \
    do \
    { \
        if (!(condition)) \
            MSG_INTERNAL_ERROR::report(text, PGMD_COMMON_MODULE, "pgmd_sfl_images_checker", __LINE__); \
    } while (0)

// One row of the family mapping: the family code and the texts of the
// template's per-family keys, in key order. An empty display name means the
// row is empty.
struct PGMDQ_NAME
{
    uint32_t family;
    std::string family_name;
    std::string fake_family;
    std::string ncso_width;
    std::string io_voltage;
    std::string config_scheme;
    std::string quad;
    std::string ini_var;
};

// Family codes, each list ended by 0 (which therefore counts as a member).
extern const uint32_t UNSUPPORTED_USER_FAMILY_TYPE[44];
extern const uint32_t OLD_USER_FAMILY_TYPE[15];

extern const PGMDQ_NAME PGMD_SFL_CHECKER_FAMILY_NAME_MAPPING[8];

extern const std::string PGMD_SFL_STRING_REPLACE_START_INDICATION;
extern const std::string PGMD_SFL_STRING_REPLACE_END_INDICATION;
extern const uint32_t PGMD_SFL_STRING_REPLACE_START_INDICATION_SIZE;

// Whether the code is in the list, its end mark included.
template <size_t N>
bool pgmd_sfl_family_in(const uint32_t (&list)[N], uint32_t family)
{
    for (uint32_t entry : list)
    {
        if (entry == family)
            return true;
        if (entry == 0)
            break;
    }
    return false;
}

// The first mapping row of the family (the empty eighth row for code 0);
// null when no row has the code.
const PGMDQ_NAME* pgmd_sfl_family_mapping(uint32_t family);

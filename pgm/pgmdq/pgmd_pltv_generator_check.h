// The generator's internal-error check: a broken invariant is reported with
// the board-test module tag and the generator's source name, and the
// operation goes no further.
#pragma once

#include "messaging.h"
#include "pgmd_common.h"

#define PGMD_GENERATOR_CHECK(condition, text) \
    do \
    { \
        if (!(condition)) \
            MSG_INTERNAL_ERROR::report(text, PGMD_COMMON_MODULE, "pgmd_pltv_generator", __LINE__); \
    } while (0)

#define PGMD_GENERATOR_FAIL(text) \
    MSG_INTERNAL_ERROR::report(text, PGMD_COMMON_MODULE, "pgmd_pltv_generator", __LINE__)

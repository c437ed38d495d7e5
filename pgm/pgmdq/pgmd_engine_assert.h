// The rig engine's internal-error check: a broken precondition is reported
// with the board-test module tag and the engine's source name, and the
// operation goes no further.
#pragma once

#include "messaging.h"
#include "pgmd_common.h"

#define PGMD_ENGINE_ASSERT(condition, text) \
    do \
    { \
        if (!(condition)) \
            MSG_INTERNAL_ERROR::report(text, PGMD_COMMON_MODULE, "pgmd_pltv_engine", __LINE__); \
    } while (0)

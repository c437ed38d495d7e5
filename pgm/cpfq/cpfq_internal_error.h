// The window's internal-error report: module tag "CPFQ", the source name of
// the reporting unit and its line. It does not return.
#pragma once

#include "messaging.h"

#define CPFQ_SOURCE "pgm/cpfq/cpfq_frame_wnd"
#define CPFQ_INTERNAL_ERROR(condition) MSG_INTERNAL_ERROR::report(condition, "CPFQ", CPFQ_SOURCE, __LINE__)
#define CPFQ_ASSERT(condition)        \
    do                                \
    {                                 \
        if (!(condition))             \
            CPFQ_INTERNAL_ERROR(#condition); \
    } while (false)

// The diagnostics window's internal-error report: module tag "PGMDQ", the
// source path of the reporting unit and its line. It does not return, so
// the operation that made it ends there.
#pragma once

#include "messaging.h"

#define PGMDQ_CHECK(ok, condition, source)                                   \
    do                                                                        \
    {                                                                         \
        if (!(ok))                                                            \
            MSG_INTERNAL_ERROR::report(condition, "PGMDQ", source, __LINE__); \
    } while (false)
